#!/usr/bin/env bash
# An account moves between two games over a home network, as the README tells it: the server runs on one
# computer, the games on the other, and a network of their own lies between them. Each computer is a network
# namespace, joined to the other by a virtual cable and given documentation addresses (192.0.2.0/24 and
# 2001:db8::/64), so nothing leaves the two. One game uploads its account; a game on a fresh data folder
# restores it, and every value that a restore brings back is compared: once over IPv4, and once over IPv6.
# Namespaces need root: without it, or without `ip`, the test says so and is skipped.
#
# usage: two_computers.sh BIN_DIR
set -euo pipefail

bin=$1
skipped=77
port=8443
password='Ab 1&=兔 "q"'

skip() {
    echo "Skipped: $*"
    exit "$skipped"
}

((EUID == 0)) || skip "the two computers are network namespaces, which only root can make"
command -v ip >/dev/null || skip "ip, of iproute2, is not installed"

# Unique names, so that runs side by side do not meet. An interface name has at most 15 characters.
unique=$(printf '%x%04x' $$ $((RANDOM)))
server=marovelle-server-$unique
game=marovelle-game-$unique
work=$(mktemp -d)
serverPid=

cleanUp() {
    if [[ -n $serverPid ]]; then
        kill "$serverPid" 2>/dev/null || true
        wait "$serverPid" 2>/dev/null || true
    fi
    ip netns delete "$game" 2>/dev/null || true
    ip netns delete "$server" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanUp EXIT
trap 'exit 1' INT TERM HUP

ip netns add "$server" 2>/dev/null || skip "no network namespace can be made here"
ip netns add "$game" 2>/dev/null || skip "no second network namespace can be made here"
# Both ends are made inside the namespaces, so the cable never shows in this one.
ip link add "mvs$unique" netns "$server" type veth peer name "mvg$unique" netns "$game" 2>/dev/null ||
    skip "no virtual network cable can be made here"
ip -n "$server" addr add 192.0.2.1/24 dev "mvs$unique"
ip -n "$server" addr add 2001:db8::1/64 dev "mvs$unique" nodad
ip -n "$game" addr add 192.0.2.2/24 dev "mvg$unique"
ip -n "$game" addr add 2001:db8::2/64 dev "mvg$unique" nodad
for namespace in "$server" "$game"; do
    ip -n "$namespace" link set lo up
done
ip -n "$server" link set "mvs$unique" up
ip -n "$game" link set "mvg$unique" up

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

# On the players' computer: a game that sets each of them to a value of its own, and uploads.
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

# And a game on a fresh data folder there, which restores the account by its number and password and finds
# each value as it was uploaded.
restoreScript() {
    local account=$1 uploaded=$2 at
    echo "wait mapx 3"
    echo "tick 30"
    echo "tap restoredatabt"
    echo "tap agreebt"
    echo "tap continuebt"
    for ((at = 0; at < ${#account}; ++at)); do echo "tap numbt${account:at:1}"; done
    echo "type pass \"${password//\"/\\\"}\""
    echo "tap restorebt"
    echo "tick 3"
    echo "expect-text datax \"Data Transfer Success\""
    # Time and stamina go on by themselves, so those two are checked as the restore saved them.
    sed -E 's/^(o7|staminax) /expect-stored \1 /; t; s/^/expect /' "$uploaded"
}

# moveAccount ADDRESS HOST: the whole recipe, with the server on ADDRESS, which the game calls HOST.
moveAccount() {
    local address=$1 host=$2 round=$work/$1
    mkdir "$round"

    # On the server's computer: the server, as `./run server --listen ADDRESS` starts it.
    ip netns exec "$server" timeout 150 "$bin/marovelle-server" --data "$round/server" --listen "$address" \
        >"$round/listening" &
    serverPid=$!
    local tenths
    for ((tenths = 0; tenths < 300; ++tenths)); do
        grep -q . "$round/listening" && break
        sleep 0.1
    done
    local heard
    heard=$(head -n 1 "$round/listening")
    [[ $heard == "Listening on $host:$port" ]] || {
        echo "The server did not start on $address: ${heard:-no answer}" >&2
        exit 1
    }

    # Its certificate, copied to the players' computer, and the game's two settings there.
    mkdir "$round/computer"
    cp "$round/server/certificate.pem" "$round/computer/marovelle-server.pem"
    printf 'servername = %s:%s\ntrustedauthority = marovelle-server.pem\n' "$host" "$port" \
        >"$round/computer/settings.ini"

    uploadScript >"$round/upload.replay"
    ip netns exec "$game" timeout 60 "$bin/marovelle-replay" --data "$round/computer/first" \
        --settings "$round/computer/settings.ini" "$round/upload.replay" >"$round/uploaded.txt"
    local account count
    account=$(sed -n 's/^accountx //p' "$round/uploaded.txt")
    count=$(grep -c . "$round/uploaded.txt")
    [[ $count == 600 ]] || {
        echo "The upload to $address printed $count values, not 600" >&2
        exit 1
    }

    restoreScript "$account" "$round/uploaded.txt" >"$round/restore.replay"
    ip netns exec "$game" timeout 60 "$bin/marovelle-replay" --data "$round/computer/second" \
        --settings "$round/computer/settings.ini" "$round/restore.replay"
    echo "The account $account came back from $address with all 600 values."

    kill "$serverPid"
    wait "$serverPid" 2>/dev/null || true
    serverPid=
}

moveAccount 192.0.2.1 192.0.2.1
moveAccount 2001:db8::1 '[2001:db8::1]'
