#!/usr/bin/env bash
# An account moves between two computers on a home network as a family does it, by the README: the server
# runs on one computer, whose game uploads with no settings at all; the other computer copies the server's
# authority once, sets the server's address, and restores. Then the server is started again on another
# address, plainly, and under another name, and each time the other computer restores with the same copy
# where it can reach the server, and is told it failed where it cannot. Before that, a stranger at the server's
# second address shows a certificate that the server's authority signed but that does not name that address:
# the other computer is told so, and sends it nothing. Once over IPv4 and once over IPv6.
#
# Each computer is a network namespace with its own home folder, joined to the other by a virtual cable and
# given documentation addresses (192.0.2.0/24 and 2001:db8::/64), so nothing leaves the two and nothing of
# the real user is touched. Namespaces need root: without it, or without `ip`, the test says so and is
# skipped.
#
# usage: two_computers.sh BIN_DIR
set -euo pipefail

bin=$(cd "$1" && pwd)
skipped=77
port=8443
password='Ab 1&=兔 "q"'

skip() {
    echo "Skipped: $*"
    exit "$skipped"
}

((EUID == 0)) || skip "the two computers are network namespaces, which only root can make"
command -v ip >/dev/null || skip "ip, of iproute2, is not installed"
command -v openssl >/dev/null || skip "openssl is not installed"

# Unique names, so that runs side by side do not meet. An interface name has at most 15 characters.
unique=$(printf '%x%04x' $$ $((RANDOM)))
server=marovelle-server-$unique
game=marovelle-game-$unique
work=$(mktemp -d)
serverPid=
strangerPid=

stopServer() {
    if [[ -n $serverPid ]]; then
        kill "$serverPid" 2>/dev/null || true
        wait "$serverPid" 2>/dev/null || true
        serverPid=
    fi
}

cleanUp() {
    stopServer
    [[ -z $strangerPid ]] || kill "$strangerPid" 2>/dev/null || true
    ip netns delete "$game" 2>/dev/null || true
    ip netns delete "$server" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanUp EXIT
trap 'exit 1' INT TERM HUP

fail() {
    echo "$*" >&2
    exit 1
}

ip netns add "$server" 2>/dev/null || skip "no network namespace can be made here"
ip netns add "$game" 2>/dev/null || skip "no second network namespace can be made here"
# Both ends are made inside the namespaces, so the cable never shows in this one. The server's computer has
# two addresses of each kind: the one it has first, and the one that the router hands it later.
ip link add "mvs$unique" netns "$server" type veth peer name "mvg$unique" netns "$game" 2>/dev/null ||
    skip "no virtual network cable can be made here"
for address in 192.0.2.1/24 192.0.2.7/24; do ip -n "$server" addr add "$address" dev "mvs$unique"; done
for address in 2001:db8::1/64 2001:db8::7/64; do ip -n "$server" addr add "$address" dev "mvs$unique" nodad; done
ip -n "$game" addr add 192.0.2.2/24 dev "mvg$unique"
ip -n "$game" addr add 2001:db8::2/64 dev "mvg$unique" nodad
for namespace in "$server" "$game"; do
    ip -n "$namespace" link set lo up
done
ip -n "$server" link set "mvs$unique" up
ip -n "$game" link set "mvg$unique" up

# A game built beside the server, as in a checkout: its programs find their data, the default settings among
# it, at ../share/marovelle. The programs are copied, as they find that folder from where they really are.
checkout=$work/checkout/build
mkdir -p "$checkout/bin" "$checkout/share/marovelle"
cp "$bin/marovelle-replay" "$bin/marovelle-server" "$checkout/bin/"
for entry in "$bin/../share/marovelle/"*; do
    [[ $(basename "$entry") == local-server.pem ]] || ln -s "$(readlink -f "$entry")" "$checkout/share/marovelle/"
done

# What travels: the account's texts, numbers and the look of its first character.
texts=(myprofile friendid secretid fsmall myname namex1)
numbers=(hax giftsclaimed myemote staminax totalpulls job1 trait1 relationship1 gender1
    fronthair1 rearhair1 backhair1 ponytail1 ahoge1 eyes1 eyebrows1 pupil1 mouth1 blush1 glasses1 accessory1 hat1
    other1 heightx1 shirt1 sleeves1 pants1 belt1 gloves1 shoes1 cape1 scarf1 wings1 tail1 weapon1 backweapon1
    shield1 eyehigh1 eyecam1 eyewink1 head1 chin1)
colours=()
for part in hair eye1 eye2 pupil1 pupil2 glasses accessory hat other shirt sleeves pants belt gloves shoes cape \
    scarf wings tail weapon backweapon shield skin; do
    colours+=("${part}color1")
done
for part in hair glasses accessory hat other shirt sleeves pants belt gloves shoes cape scarf wings tail weapon \
    backweapon shield; do
    colours+=("${part}coloralt1")
done
colours+=(haircolorfade1 haircoloracc1)
for ((number = 1; number <= 16; ++number)); do numbers+=("highscore$number"); done
for ((number = 1; number <= 50; ++number)); do
    ((number == 21)) || numbers+=("o$number") # the uploads, which the upload itself counts
done
for ((number = 1; number <= 140; ++number)); do numbers+=("c$number"); done
for ((number = 1; number <= 150; ++number)); do numbers+=("xp$number" "qc$number"); done

# A game that sets each of them to a value of its own, and uploads.
uploadScript() {
    echo "home"
    echo "tap chatbt"
    echo "tap databt"
    echo "type pass \"${password//\"/\\\"}\""
    echo "set o21 6"
    echo "set stance1 305"
    local name value=0
    for name in "${texts[@]}"; do echo "set $name \"$name & = 小兔 $((++value))\""; done
    for name in "${numbers[@]}"; do echo "set $name $((++value % 2 ? value : -value))"; done
    for name in "${colours[@]}"; do printf 'set %s "0x%06X"\n' "$name" $((++value * 104729 % 16777216)); done
    # What the upload posts, printed where it is read: nothing moves between these lines and the press.
    for name in accountx stance1 "${texts[@]}" "${numbers[@]}" "${colours[@]}"; do echo "print $name"; done
    echo "tap transferbt"
    echo "tick 3"
    echo "expect-frame transfer 2"
    echo "print o21"
    echo "print passx"
}

# A game on a fresh data folder, which asks for the account by its number and password. When `uploaded` names
# the upload's printout, it finds each value as it was uploaded; without it, it is told that it failed.
restoreScript() {
    local account=$1 uploaded=${2:-} at
    echo "wait mapx 3"
    echo "tick 30"
    echo "tap restoredatabt"
    echo "tap agreebt"
    echo "tap continuebt"
    for ((at = 0; at < ${#account}; ++at)); do echo "tap numbt${account:at:1}"; done
    echo "type pass \"${password//\"/\\\"}\""
    echo "tap restorebt"
    if [[ -z $uploaded ]]; then
        echo "wait datatext 3"
        echo "expect-shown resultx.datax"
        return
    fi
    echo "tick 3"
    echo "expect-text datax \"Data Transfer Success\""
    # Time and stamina go on by themselves, so those two are checked as the restore saved them.
    sed -E 's/^(o7|staminax) /expect-stored \1 /; t; s/^/expect /' "$uploaded"
}

# onComputer NAMESPACE HOME COMMAND...: runs the command there, as a user whose home folder is HOME. It takes
# the place of the shell that calls it, so that a server started in the background can be stopped.
onComputer() {
    exec ip netns exec "$1" env -u XDG_RUNTIME_DIR -u DBUS_SESSION_BUS_ADDRESS HOME="$2" \
        XDG_CONFIG_HOME="$2/.config" XDG_DATA_HOME="$2/.local/share" XDG_CACHE_HOME="$2/.cache" "${@:3}"
}

# startServer ROUND OPTION...: the server on its computer as `./run server OPTION...` starts it, which first
# points the default trust of the game beside it at the server's authority.
startServer() {
    local round=$1 data=$1/server-home/.local/share/marovelle-server
    ln -sf "$data/authority.pem" "$checkout/share/marovelle/local-server.pem"
    : >"$round/listening"
    (onComputer "$server" "$round/server-home" timeout 150 "$checkout/bin/marovelle-server" --data "$data" \
        "${@:2}" >"$round/listening" 2>"$round/said") &
    serverPid=$!
    local tenths
    for ((tenths = 0; tenths < 300; ++tenths)); do
        grep -q . "$round/listening" && break
        sleep 0.1
    done
    grep -q "^Listening on " "$round/listening" ||
        fail "The server did not start with ${*:2}: $(cat "$round/said")"
    echo "Started the server with '${*:2}': $(cat "$round/listening")"
    sed 's/^/    /' "$round/said"
    cat "$round/said" >>"$round/said-all"
}

# The game on the server's own computer, with no settings and no copy of anything.
playOnServersComputer() {
    (onComputer "$server" "$round/server-home" timeout 60 "$checkout/bin/marovelle-replay" "$@")
}

# The game on the other computer, with its settings file; its name for the server's computer comes from its
# own list of hosts.
playOnOtherComputer() {
    (onComputer "$game" "$round/other-home" timeout 60 sh -c 'mount --bind "$0" /etc/hosts && exec "$@"' \
        "$round/other-hosts" "$checkout/bin/marovelle-replay" \
        --settings "$round/other-home/.config/marovelle/settings.ini" "$@")
}

# setServer HOST: the line that the other computer's settings file holds besides the trust.
setServer() {
    printf 'servername = %s:%s\ntrustedauthority = marovelle-server.pem\n' "$1" "$port" \
        >"$round/other-home/.config/marovelle/settings.ini"
}

# refuseUnnamed ACCOUNT FIRST_ADDRESS ADDRESS HOST: at ADDRESS, the second address of the server's computer, a
# stranger shows a certificate that the server's own authority signed, under the server's usual common name,
# which is no host name, and that names FIRST_ADDRESS, loopback and family-pc, but not ADDRESS. The other
# computer, which trusts that authority, calls it HOST: it must be told that the certificate does not name
# ADDRESS, and send nothing.
refuseUnnamed() {
    local account=$1 firstAddress=$2 address=$3 host=$4 authority=$round/server-home/.local/share/marovelle-server
    local stranger=$round/stranger
    mkdir -p "$stranger"
    openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj "/CN=Marovelle server" \
        -keyout "$stranger/key.pem" -out "$stranger/request.pem" 2>/dev/null
    printf 'subjectAltName = DNS:localhost, DNS:family-pc, IP:127.0.0.1, IP:::1, IP:%s\n%s\n' "$firstAddress" \
        'basicConstraints = critical,CA:FALSE' >"$stranger/extensions"
    openssl x509 -req -in "$stranger/request.pem" -CA "$authority/authority.pem" -CAkey "$authority/authority-key.pem" \
        -CAserial "$stranger/serial" -CAcreateserial -days 2 -extfile "$stranger/extensions" \
        -out "$stranger/certificate.pem" 2>/dev/null
    # It prints what it is sent. Its input is a pipe that it holds open itself, as it stops at the end of it.
    mkfifo "$stranger/input"
    (onComputer "$server" "$round/server-home" timeout 60 openssl s_server -accept "$host:$port" \
        -cert "$stranger/certificate.pem" -key "$stranger/key.pem" <>"$stranger/input" >"$stranger/heard" 2>&1) &
    strangerPid=$!
    local tenths
    for ((tenths = 0; tenths < 300; ++tenths)); do
        grep -q '^ACCEPT' "$stranger/heard" && break
        sleep 0.1
    done
    grep -q '^ACCEPT' "$stranger/heard" || fail "No stranger could listen on $host:$port: $(cat "$stranger/heard")"

    setServer "$host"
    {
        restoreScript "$account"
        echo "expect-text resultx.advice \"The server's certificate does not name $address.\""
    } >"$round/unnamed.replay"
    playOnOtherComputer --data "$round/other-home/unnamed" "$round/unnamed.replay" 2>"$stranger/told" ||
        fail "The other computer was not refused by a stranger at $host: $(cat "$stranger/told")"
    kill "$strangerPid" 2>/dev/null || true
    wait "$strangerPid" 2>/dev/null || true
    strangerPid=
    grep -qF "The certificate of the server at $host:$port does not name $address." "$stranger/told" ||
        fail "The other computer was not told that the certificate does not name $address: $(cat "$stranger/told")"
    ! grep -q "POST" "$stranger/heard" || fail "The other computer sent its request to a stranger at $host"
    echo "A certificate that does not name $host is refused, and nothing is sent."
}

restarts=0
# restartAndRestore HOW HOST SCRIPT OPTION...: the server started again with OPTION...; the other computer
# calls it HOST and plays SCRIPT, restored or failed, with the same copy, and the server's own computer
# restores with no settings.
restartAndRestore() {
    local how=$1 host=$2 script=$3
    stopServer
    startServer "$round" "${@:4}"
    setServer "$host"
    ((++restarts))
    playOnOtherComputer --data "$round/other-home/$restarts" "$round/$script.replay" ||
        fail "Started again $how, the server was not $script on the other computer, which calls it $host"
    playOnServersComputer --data "$round/server-home/$restarts" "$round/restored.replay" >/dev/null ||
        fail "Started again $how, the server did not give the account back to its own computer"
    echo "Started again $how: $script on the other computer, with the same copy; restored on its own."
}

# familyMoves ADDRESS NEW_ADDRESS HOST NEW_HOST: the whole recipe, and the restarts after it.
familyMoves() {
    local address=$1 newAddress=$2 host=$3 newHost=$4
    round=$work/$address
    mkdir -p "$round/server-home" "$round/other-home/.config/marovelle"
    { cat /etc/hosts; echo "$newAddress family-pc"; } >"$round/other-hosts"

    # The server's computer: start the server on its address, as `hostname -I` tells it, and upload with no
    # settings.
    (onComputer "$server" "$round/server-home" hostname -I) | grep -qw -- "$address" ||
        fail "hostname -I does not tell the server's address $address"
    startServer "$round" --listen "$address"
    grep -q "Copy $round/server-home/.local/share/marovelle-server/authority.pem, once" "$round/said" ||
        fail "The server did not say which file to copy"
    uploadScript >"$round/upload.replay"
    playOnServersComputer --data "$round/server-home/game" "$round/upload.replay" >"$round/uploaded.txt"
    local account count
    account=$(sed -n 's/^accountx //p' "$round/uploaded.txt")
    count=$(grep -c . "$round/uploaded.txt")
    [[ $count == 600 ]] || fail "The upload from the server's computer printed $count values, not 600"
    restoreScript "$account" "$round/uploaded.txt" >"$round/restored.replay"
    restoreScript "$account" >"$round/failed.replay"

    # The other computer: copy the authority once, set the server, restore.
    cp "$round/server-home/.local/share/marovelle-server/authority.pem" \
        "$round/other-home/.config/marovelle/marovelle-server.pem"
    setServer "$host"
    playOnOtherComputer --data "$round/other-home/first" "$round/restored.replay" ||
        fail "The other computer could not restore from $host"
    echo "The account $account came back from $host with all 600 values."
    refuseUnnamed "$account" "$address" "$newAddress" "$newHost"

    # The router hands the server's computer another address, and only the setting changes; started plainly,
    # the server answers its own computer alone, and the other is told that it failed; under a name of its
    # own, which the other computer knows it by.
    restartAndRestore "on another address" "$newHost" restored --listen "$newAddress"
    restartAndRestore "plainly" "$newHost" failed
    restartAndRestore "under a name" family-pc restored --listen "$newAddress" --name family-pc
    stopServer

    ! grep -q "need the authority now" "$round/said-all" || fail "The server asked for a new copy"
}

familyMoves 192.0.2.1 192.0.2.7 192.0.2.1 192.0.2.7
familyMoves 2001:db8::1 2001:db8::7 '[2001:db8::1]' '[2001:db8::7]'
