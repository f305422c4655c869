#!/usr/bin/env bash
# Renders one track or effect to an Ogg file at the loudness asked for. Any warning is an error.
# Usage: render.sh track|effect SOURCE LOUDNESS SOUNDFONT OUTPUT
set -euo pipefail
export LC_ALL=C

kind=$1 source=$2 loudness=$3 soundfont=$4 output=$5
tools=$(dirname "$0")
# shellcheck source=tools/audio/levels.sh
. "$tools/levels.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Peak ceilings in dB. A track at volume 1 and an effect at volume 2 fit in full scale together.
trackCeiling=-6
effectCeiling=-3.5

# Runs a tool that exits with success even when it has complaints.
strictly() {
    if ! "$@" >"$work/log" 2>&1 || grep -qiE 'warn|error' "$work/log"; then
        echo "$source: $1 complains:" >&2
        cat "$work/log" >&2
        exit 1
    fi
}

process() { strictly sox -R "$@"; }

# perform SCORE: plays it into raw.wav, ringing on past the last note.
perform() {
    strictly abc2midi "$1" -o "$work/score.mid"
    strictly fluidsynth -niq -r 44100 -g 0.4 -O s32 -C 0 -o synth.dynamic-sample-loading=1 \
        -o synth.lock-memory=0 -o synth.reverb.room-size=0.6 -o synth.reverb.damp=0.4 \
        -o synth.reverb.width=0.9 -o synth.reverb.level=0.7 -F "$work/raw.wav" "$soundfont" "$work/score.mid"
}

renderTrack() {
    local seconds gain
    awk -f "$tools/arrange.awk" "$source" >"$work/score.abc"
    seconds=$(awk -f "$tools/duration.awk" "$work/score.abc")
    perform "$work/score.abc"
    # Levels are lowered by 12 dB until the limiter has caught the few peaks above the ceiling.
    gain=$(calculate "$loudness - $(trackLoudness "$work/raw.wav") - 12")
    process "$work/raw.wav" "$work/even.wav" highpass 35 gain "$gain" pad 0 0.1 \
        compand 0,0.12 "2:-70,-70,$((trackCeiling - 15)),$((trackCeiling - 15)),0,$((trackCeiling - 13))" 12 -90 0.001
    # What rings on after the last bar is folded onto the first, so the loop has no seam.
    process "$work/even.wav" "$work/tail.wav" trim "$seconds"
    process -m -v 1 "$work/even.wav" -v 1 "$work/tail.wav" -C 4 "$work/sound.ogg" trim 0 "$seconds"
}

renderEffect() {
    local gain headroom
    if [[ $source == *.abc ]]; then
        perform "$source"
    else
        awk -f "$tools/sweep.awk" "$source" >"$work/raw.dat"
        process "$work/raw.dat" "$work/raw.wav" pad 0 0.02
    fi
    # The sound starts at once, and ends with a fade when it has died away.
    process "$work/raw.wav" "$work/cut.wav" gain -n -6 highpass 60 silence 1 1s -54d \
        reverse silence 1 1s -48d fade t 0.01 reverse pad 0 0.02
    gain=$(calculate "$loudness - $(effectLoudness "$work/cut.wav")")
    headroom=$(calculate "$effectCeiling - $(peak "$work/cut.wav")")
    process "$work/cut.wav" -C 5 "$work/sound.ogg" gain "$(calculate "$gain < $headroom ? $gain : $headroom")"
}

if [[ $kind == track ]]; then renderTrack; else renderEffect; fi
mkdir -p "$(dirname "$output")"
mv "$work/sound.ogg" "$output"
