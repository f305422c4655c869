#!/usr/bin/env bash
# A server address that no network leads to, over IPv4 and IPv6: the upload fails, and the dialog and the
# console say that no answer came and why. The game runs in a network namespace of its own, which has no
# network at all, so nothing leaves it; or, for a name, only loopback and a hosts file of its own. Namespaces need root: without it, or without `unshare`, the test is skipped.
#
# usage: no_route.sh BIN_DIR
set -euo pipefail

bin=$1
skipped=77

((EUID == 0)) || { echo "Skipped: only root can make a network namespace"; exit "$skipped"; }
command -v unshare >/dev/null || { echo "Skipped: unshare is not installed"; exit "$skipped"; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for server in 192.0.2.1:8443 '[2001:db8::1]:8443'; do
    printf 'servername = %s\n' "$server" >"$work/settings.ini"
    cat >"$work/upload.replay" <<END
home
tap chatbt
tap databt
type pass "secret"
tap transferbt
tick 3
expect-frame transfer 3
expect-text transfer.advice "No answer from $server. Try again next time."
END
    unshare --net "$bin/marovelle-replay" --data "$work/data" --settings "$work/settings.ini" "$work/upload.replay" \
        2>"$work/console"
    grep -qF "Your game could not be uploaded. No answer from $server: this computer has no way to reach it." \
        "$work/console" || { cat "$work/console"; exit 1; }
    rm -rf "$work/data"
done

# A name with a dot at its end is not looked up in /etc/hosts, which the failure says; without the dot the
# game finds the computer, where nothing listens.
printf '127.0.0.1 localhost\n127.0.0.1 family-pc\n' >"$work/hosts"
for server in family-pc.:9 family-pc:9; do
    printf 'servername = %s\n' "$server" >"$work/settings.ini"
    printf 'home\ntap chatbt\ntap databt\ntype pass "secret"\ntap transferbt\ntick 3\n' >"$work/upload.replay"
    unshare --net --mount bash -c 'ip link set lo up && mount --bind "$1/hosts" /etc/hosts &&
        "$2/marovelle-replay" --data "$1/data" --settings "$1/settings.ini" "$1/upload.replay"' - "$work" "$bin" \
        2>"$work/console"
    told="no computer is called family-pc. (a name with a dot at its end is not looked up in /etc/hosts: write it without the dot)"
    [[ $server == *.:9 ]] || told="No answer from family-pc:9: the connection was refused."
    grep -qF "$told" "$work/console" || { cat "$work/console"; exit 1; }
    rm -rf "$work/data"
done
echo "An address without a route is answered as such, over IPv4 and IPv6, and a name with a dot at its end is told."
