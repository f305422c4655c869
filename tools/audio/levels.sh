# shellcheck shell=bash
# How loud a sound file is, in dB below full scale. Shared by the renderer and the checks.

# statistic FILE NAME [EFFECT...]: one figure of sox's statistics, over all channels.
statistic() {
    sox -V1 "$1" -n "${@:3}" stats 2>&1 | awk -v name="$2" 'index($0, name) == 1 { print $(split(name, words) + 1) }'
}

peak() { statistic "$1" "Pk lev dB"; }

# Loudness is weighted as the ear hears: little for deep bass, more for treble.
earWeighting=(gain -6 highpass 60 treble 4 1500)

# A track's loudness is its average.
trackLoudness() { calculate "$(statistic "$1" "RMS lev dB" "${earWeighting[@]}") + 6"; }

# An effect's loudness is that of its loudest twentieth of a second.
effectLoudness() {
    sox -V1 "$1" -t dat - remix - "${earWeighting[@]}" | awk -v window=2205 '
        !/^;/ {
            slot = ++count % window
            sum += $2 * $2 - power[slot]
            power[slot] = $2 * $2
            if (sum > most) most = sum
        }
        END { print 10 * log(most / window) / log(10) + 6 }'
}

calculate() { awk "BEGIN { print ($1) }"; }
