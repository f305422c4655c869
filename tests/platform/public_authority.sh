#!/usr/bin/env bash
# A server whose certificate a public authority signed is trusted without any setting, and still so when
# `trustedauthority` names a file of its own, as it does by default once a local server has been run. The
# game and the server run in namespaces of their own: the network has only loopback, and the system's
# authorities are replaced by a pretend public one. Namespaces need root: without it, or without `unshare` or
# `openssl`, the test is skipped.
#
# usage: public_authority.sh BIN_DIR
set -euo pipefail

bin=$(cd "$1" && pwd)
skipped=77

((EUID == 0)) || { echo "Skipped: only root can make a namespace"; exit "$skipped"; }
command -v unshare >/dev/null || { echo "Skipped: unshare is not installed"; exit "$skipped"; }
command -v openssl >/dev/null || { echo "Skipped: openssl is not installed"; exit "$skipped"; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir system server

# The pretend public authority, in a folder that stands for the system's, and the server's certificate from it.
quietly() { "$@" 2>/dev/null >/dev/null; }
quietly openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 -subj "/CN=Pretend Public Root" \
    -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign -keyout root-key.pem -out system/root.pem
quietly openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj "/CN=localhost" -keyout server/key.pem \
    -out request.pem
printf 'subjectAltName = DNS:localhost, IP:127.0.0.1\nbasicConstraints = CA:FALSE\n' >extensions
quietly openssl x509 -req -in request.pem -CA system/root.pem -CAkey root-key.pem -CAcreateserial -days 2 \
    -extfile extensions -out server/certificate.pem
quietly openssl rehash system
# An authority of the player's own, which signed nothing that this server shows.
quietly openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 -subj "/CN=Another" \
    -keyout other-key.pem -out other.pem

cat >upload.replay <<'END'
home
tap chatbt
tap databt
type pass "secret"
tap transferbt
tick 3
expect-frame transfer 2
END

cat >inside.sh <<'END'
set -euo pipefail
ip link set lo up
mount --bind system /etc/ssl/certs
timeout 60 "$1/marovelle-server" --data server --port 0 >listening 2>said &
for ((tenths = 0; tenths < 300; ++tenths)); do
    grep -q . listening && break
    sleep 0.1
done
port=$(sed -nE 's/^Listening on 127\.0\.0\.1:([0-9]+).*/\1/p' listening)
[[ -n $port ]] || { cat said; exit 1; }
for trusted in "" "$PWD/other.pem"; do
    printf 'servername = localhost:%s\ntrustedauthority = %s\n' "$port" "$trusted" >settings.ini
    rm -rf data
    timeout 60 "$1/marovelle-replay" --data data --settings settings.ini upload.replay ||
        { echo "The upload failed with trustedauthority = '$trusted'"; exit 1; }
done
END
unshare --net --mount bash inside.sh "$bin"
echo "A server that a public authority vouches for is trusted, with and without an authority of the player's own."
