#!/usr/bin/env bash
# A server whose certificate a public authority signed is trusted without any setting, and still so when
# `trustedauthority` names a file of its own, as it does by default once a local server has been run. The
# game and the server run in namespaces of their own: the network has only loopback, and the system's
# authorities are replaced by a pretend public one. An owner's certificate that an intermediate signed is told
# while the server leaves the intermediate out, and trusted once it sends it. Namespaces need root: without
# it, or without `unshare` or `openssl`, the test is skipped.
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
# An owner's certificate that a pretend intermediate authority signed, in a file that leaves the intermediate out.
mkdir owner
quietly openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj "/CN=Pretend Intermediate" \
    -keyout intermediate-key.pem -out intermediate-request.pem
printf 'basicConstraints = critical,CA:TRUE\nkeyUsage = critical,keyCertSign\n' >signing
quietly openssl x509 -req -in intermediate-request.pem -CA system/root.pem -CAkey root-key.pem -CAcreateserial \
    -days 2 -extfile signing -out intermediate.pem
quietly openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj "/CN=localhost" -keyout owner/key.pem \
    -out request.pem
quietly openssl x509 -req -in request.pem -CA intermediate.pem -CAkey intermediate-key.pem -CAcreateserial \
    -days 2 -extfile extensions -out owner/certificate.pem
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

sed 's/expect-frame transfer 2/expect-frame transfer 3/' upload.replay >refused.replay

cat >inside.sh <<'END'
set -euo pipefail
ip link set lo up
mount --bind system /etc/ssl/certs
# serve FOLDER: starts a server on FOLDER, which ends within a minute, and sets $port and $server
serve() {
    rm -f listening
    timeout 60 "$bin/marovelle-server" --data "$1" --port 0 >listening 2>said &
    server=$!
    for ((tenths = 0; tenths < 300; ++tenths)); do
        grep -q . listening && break
        sleep 0.1
    done
    port=$(sed -nE 's/^Listening on 127\.0\.0\.1:([0-9]+).*/\1/p' listening)
    [[ -n $port ]] || { cat said; exit 1; }
}
# upload REPLAY TRUSTED
upload() {
    printf 'servername = localhost:%s\ntrustedauthority = %s\n' "$port" "$2" >settings.ini
    rm -rf data
    timeout 60 "$bin/marovelle-replay" --data data --settings settings.ini "$1" 2>console
}
bin=$1
serve server
for trusted in "" "$PWD/other.pem"; do
    upload upload.replay "$trusted" || { echo "The upload failed with trustedauthority = '$trusted'"; exit 1; }
done
kill "$server"
wait "$server" || true
# Without the intermediate, the game names it and asks the owner for the chain, even when it trusts the file
# that the server keeps beside such a certificate; once the owner does so, the game is let in.
serve owner
for trusted in "" "$PWD/owner/authority.pem"; do
    upload refused.replay "$trusted" || { cat console; exit 1; }
    grep -qF "It is signed by Pretend Intermediate, which the server did not send with it, and which this computer does not have. If Pretend Intermediate is an authority between it and a root, the server's owner must send it: put its certificate after the server's own certificate in the server's certificate.pem, and start the server again." console ||
        { cat console; exit 1; }
    ! grep -q "copy authority.pem" console || { cat console; exit 1; }
done
kill "$server"
wait "$server" || true
cat intermediate.pem >>owner/certificate.pem
serve owner
upload upload.replay "" || { echo "The upload failed with the chain sent"; cat console; exit 1; }
END
unshare --net --mount bash inside.sh "$bin"
echo "A server that a public authority vouches for is trusted, with and without an authority of the player's own; one that leaves out its chain is told, and trusted once it sends it."
