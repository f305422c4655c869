#!/usr/bin/env bash
# Measures every rendered sound, prints the figures and fails if one would sound wrong in the game.
# Usage: measure.sh SOUNDS_TABLE RENDERED_FOLDER
set -euo pipefail
export LC_ALL=C

table=$1 folder=$2
# shellcheck source=tools/audio/levels.sh
. "$(dirname "$0")/levels.sh"
failures=0

# expect CONDITION COMPLAINT
expect() {
    if [[ $1 == *inf* || $(calculate "$1") != 1 ]]; then
        echo "FAILED: $2 ($1)"
        failures=$((failures + 1))
    fi
}

level() { statistic "$1" "RMS lev dB" trim "${@:2}"; }

# The jump from a track's last sample to its first, over the largest step in the 10 ms either side.
seamJump() {
    { sox "$1" -t dat - trim -441s remix -; sox "$1" -t dat - trim 0 441s remix -; } | awk '
        !/^;/ {
            step = ($2 - previous) ^ 2
            previous = $2
            if (++count == 442) seam = step
            else if (count > 1 && step > largest) largest = step
        }
        END { print sqrt(seam / largest) }'
}

lower() { calculate "$1 < $2 ? $1 : $2"; }
higher() { calculate "$1 > $2 ? $1 : $2"; }

softestTrack=0 loudestTrack=-99 softestEffect=0 trackPeak=-99 effectPeak=-99
printf '%-18s %8s %9s %7s\n' sound seconds loudness peak
while IFS=$'\t' read -r kind _ _ asset _; do
    [[ $kind == track || $kind == effect ]] || continue
    file=$folder/$asset.ogg
    seconds=$(sox --info -D "$file")
    highest=$(peak "$file")
    if [[ $kind == track ]]; then
        loudness=$(trackLoudness "$file")
        softestTrack=$(lower "$softestTrack" "$loudness")
        loudestTrack=$(higher "$loudestTrack" "$loudness")
        trackPeak=$(higher "$trackPeak" "$highest")
        expect "$seconds >= 35 && $seconds <= 90" "$asset should last 35 to 90 seconds"
        expect "$(level "$file" 0 0.05) > $loudness - 18" "$asset starts in silence"
        expect "$(level "$file" -0.05) > $loudness - 18" "$asset ends in silence"
        expect "$(seamJump "$file") <= 1" "$asset clicks where it loops"
    else
        loudness=$(effectLoudness "$file")
        softestEffect=$(lower "$softestEffect" "$loudness")
        effectPeak=$(higher "$effectPeak" "$highest")
        expect "$(level "$file" 0 0.03) > $loudness - 25" "$asset starts late"
        expect "$seconds <= 5" "$asset rings too long"
    fi
    printf '%-18s %8.2f %9.1f %7.1f\n' "$asset" "$seconds" "$loudness" "$highest"
done <"$table"

expect "$loudestTrack - $softestTrack <= 3" "the tracks differ too much in loudness"
expect "$softestEffect > $loudestTrack" "an effect is softer than the music"
# The mixer plays volume 1 at half of full scale and volume 2 at full scale.
expect "10 ^ ($trackPeak / 20) / 2 + 10 ^ ($effectPeak / 20) < 1" "an effect at volume 2 clips over the music"
((failures == 0))
