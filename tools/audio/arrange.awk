# Turns a track's lead sheet into a full ABC score: plays the sections in the order of the form and
# writes out a voice for every accompaniment figure and drum. assets/audio/README.md has the notation.

BEGIN {
    split("=C ^C =D ^D =E =F ^F =G ^G =A ^A =B", spelling)
    readPairs("C:0 D:2 E:4 F:5 G:7 A:9 B:11", pitchOf)
    # Semitones above the root. Chords that would crowd the hand leave the root to the bass.
    readPairs(":0,4,7 m:0,3,7 7:0,4,7,10 m7:0,3,7,10 maj7:4,7,11 6:0,4,7,9 m6:0,3,7,9 9:4,7,10,2 " \
              "sus:0,5,7 sus2:0,2,7 7sus:0,5,7,10 dim:0,3,6,9 m7b5:0,3,6,10", tonesOf)
    readPairs("kick:36 rim:37 snare:38 clap:39 hat:42 lowtom:45 openhat:46 hightom:48 crash:49 ride:51 " \
              "tambourine:54 cowbell:56 highbongo:60 lowbongo:61 slap:62 highconga:63 lowconga:64 " \
              "shaker:70 claves:75 highblock:76 lowblock:77 triangle:81 sleighbells:83 castanets:85", drumKey)
    readPairs("X:!ff! x:!mf! o:!p!", strokeDynamic)
    # The kick is played more lightly, or it would bury the rest of the kit.
    readPairs("X:!f! x:!mp! o:!pp!", kickDynamic)
    drumChannel = 10
}

/^P:/ && !inBody { formLength = split(substr($0, 3), form, "."); next }
/^M:/ { split(substr($0, 3), meter, "/"); eighthsPerBar = 8 * meter[1] / meter[2] }
!inBody { print; inBody = /^K:/; next }

$1 == "%%player" { addVoice($2); readSettings($2, 3); next }
$1 == "%%kit" { readSettings("kit", 2); next }
/^P:/ { section = substr($0, 3); next }
$1 == "%%like" {
    chords[section] = chords[$2]
    for (v = 1; v <= voiceCount; v++) copyPart(voices[v], $2, voices[v])
    next
}
$1 == "%%chords" { chords[section] = fieldsFrom(2); next }
$1 == "%%figure" { setPart($2, "figure", fieldsFrom(3)); next }
$1 == "%%drum" || $1 == "%%fill" {
    if (!($2 in drumKey)) fail("unknown drum " $2)
    addVoice($2)
    if ($1 == "%%drum") setPart($2, "figure", fieldsFrom(3))
    else fill[section, $2] = $3
    next
}
$1 == "%%double" { copyPart($2, section, $3); next }
$1 == "%%rest" { for (f = 2; f <= NF; f++) setPart($f, "", ""); next }
/^\[V:/ {
    name = substr($1, 4, length($1) - 4)
    setPart(name, "notes", (written[section, name]++ ? part[section, name] " " : "") fieldsFrom(2))
    next
}
/^%%/ || !/^(%|$)/ { fail("cannot read: " $0) }

END {
    if (failed) exit 1
    for (s = 1; s <= formLength; s++) readChords(form[s])
    for (v = 1; v <= voiceCount; v++) {
        printVoiceHead(voices[v], v)
        firstBar = 0
        for (s = 1; s <= formLength; s++) {
            printPart(form[s], voices[v], firstBar)
            firstBar += barsIn[form[s]]
        }
    }
}

function fail(message) {
    print FILENAME ": " message > "/dev/stderr"
    failed = 1
    exit 1
}

function readPairs(text, table,    pairs, pair, i) {
    for (i = split(text, pairs); i > 0; i--) {
        split(pairs[i], pair, ":")
        table[pair[1]] = pair[2]
    }
}

function fieldsFrom(first,    text) {
    for (text = $first; ++first <= NF;) text = text " " $first
    return text
}

function readSettings(player, first,    pair) {
    for (; first <= NF; first++) {
        split($first, pair, "=")
        setting[player, pair[1]] = pair[2]
    }
}

function addVoice(name) {
    if (!(name in known)) voices[++voiceCount] = name
    known[name] = 1
}

function setPart(name, newKind, text) {
    if (!(name in known)) fail("unknown player " name)
    kind[section, name] = newKind
    part[section, name] = text
    fill[section, name] = ""
}

function copyPart(name, fromSection, fromName) {
    setPart(name, kind[fromSection, fromName], part[fromSection, fromName])
    fill[section, name] = fill[fromSection, fromName]
}

# Appends a section's chords to those of the whole track.
function readChords(name,    bars, symbols, b, i) {
    barsIn[name] = split(chords[name], bars, "|")
    if (!barsIn[name]) fail("section " name " has no chords")
    for (b = 1; b <= barsIn[name]; b++) {
        chordsInBar[++barCount] = split(bars[b], symbols)
        for (i = 1; i <= chordsInBar[barCount]; i++) chordAt[barCount, i] = symbols[i]
    }
}

function chordAtStep(bar, step, steps) {
    if (step > steps) return chordAt[bar % barCount + 1, 1]
    return chordAt[bar, 1 + int((step - 1) * chordsInBar[bar] / steps)]
}

function pitchClass(name) {
    return (pitchOf[substr(name, 1, 1)] + (name ~ /^.#/) - (name ~ /^.b/) + 12) % 12
}

function atOrAbove(class, lowest) { return lowest + (class - lowest % 12 + 24) % 12 }

function bassOf(symbol, lowest) {
    sub(/.*\//, "", symbol)
    return atOrAbove(pitchClass(symbol), lowest)
}

# Fills `tones` with the chord's notes, rising, within the octave from `lowest`. Keeping every chord
# in the same octave holds common notes and moves the others by the smallest step.
function voiceChord(symbol, lowest, tones,    quality, intervals, inChord, count, i) {
    quality = symbol
    sub(/^[A-G][#b]?/, "", quality)
    sub(/\/.*/, "", quality)
    if (symbol !~ /^[A-G]/ || !(quality in tonesOf)) fail("unknown chord " symbol)
    for (i = split(tonesOf[quality], intervals, ","); i > 0; i--)
        inChord[(pitchClass(symbol) + intervals[i]) % 12] = 1
    for (i = lowest; i < lowest + 12; i++)
        if ((i % 12) in inChord) tones[++count] = i
    return count
}

# The note of the chord nearest to `target`; of two equally near, the lower.
function nearestTone(symbol, target,    tones, best, i) {
    for (i = voiceChord(symbol, target - 6, tones); i > 0; i--)
        if (!best || (tones[i] - target) ^ 2 <= (best - target) ^ 2) best = tones[i]
    return best
}

# The note of the chord that leads to the next bass note: its nearest neighbour that is in range.
function leadingTone(symbol, target, lowest,    above, below, under) {
    voiceChord(symbol, target + 1, above)
    under = voiceChord(symbol, target - 12, below)
    under = below[under]
    return under >= lowest && target - under < above[1] - target ? under : above[1]
}

function noteName(key,    name, octave) {
    name = spelling[key % 12 + 1]
    for (octave = int(key / 12); octave < 5; octave++) name = name ","
    if (octave > 5) name = tolower(name)
    for (; octave > 6; octave--) name = name "'"
    return name
}

function figureNotes(sign, symbol, nextSymbol, lowest,    tones, count, bass, root, text, i) {
    count = voiceChord(symbol, lowest, tones)
    bass = bassOf(symbol, lowest)
    root = atOrAbove(pitchClass(symbol), bass - 8)
    if (sign == "x") {
        for (i = 1; i <= count; i++) text = text noteName(tones[i])
        return "[" text "]"
    }
    if ((i = index("abcdefgh", sign) - 1) >= 0) return noteName(tones[i % count + 1] + 12 * int(i / count))
    if (sign == "p") return "[" noteName(bass) noteName(bass + 7) noteName(bass + 12) "]"
    if (sign == "1") return noteName(bass)
    if (sign == "8") return noteName(bass + 12)
    if (sign == "3") return noteName(nearestTone(symbol, root + 4))
    if (sign == "5") return noteName(nearestTone(symbol, root + 7))
    if (sign == "7") return noteName(nearestTone(symbol, root + 10))
    if (sign == ">") return noteName(leadingTone(symbol, bassOf(nextSymbol, lowest), lowest))
    fail("unknown sign " sign " in a figure")
}

function stroke(drum, sign) {
    if (!(sign in strokeDynamic)) fail("unknown sign " sign " for the " drum)
    return (drum == "kick" ? kickDynamic[sign] : strokeDynamic[sign]) noteName(drumKey[drum])
}

function figureBar(name, pattern, bar,    steps, step, held, sign, symbol, text) {
    # Steps are divided until every chord of the bar starts on one.
    if (length(pattern) % chordsInBar[bar]) gsub(/./, "&" substr("-------", 1, chordsInBar[bar] - 1), pattern)
    steps = length(pattern)
    for (step = 1; step <= steps; step += held) {
        if (substr(pattern, step, 1) != "-") sign = substr(pattern, step, 1)
        symbol = chordAtStep(bar, step, steps)
        # A held note is struck again where the chord changes under it.
        held = 1
        while (substr(pattern, step + held, 1) == "-" &&
               (name in drumKey || chordAtStep(bar, step + held, steps) == symbol)) held++
        if (sign == ".") text = text "z"
        else if (name in drumKey) text = text stroke(name, sign)
        else text = text figureNotes(sign, symbol, chordAtStep(bar, step + held, steps), setting[name, "low"])
        text = text fraction(held * eighthsPerBar, steps) " "
    }
    return text
}

function fraction(above, below,    factor) {
    for (factor = below; above % factor || below % factor;) factor--
    return above / factor (below == factor ? "" : "/" below / factor)
}

function printVoiceHead(name, number,    player) {
    player = (name in drumKey) ? "kit" : name
    if (player != "kit" && number >= drumChannel) fail("too many players")
    print "V:" number
    print "% " name
    print "%%MIDI channel " (player == "kit" ? drumChannel : number)
    print "%%MIDI program " setting[player, "program"]
    print "%%MIDI control 7 " setting[player, "volume"]
    print "%%MIDI control 10 " setting[player, "pan"]
    print "%%MIDI control 91 " setting[player, "reverb"]
    print "%%MIDI transpose " setting[player, "shift"] + 0
    print (player == "kit" ? "%%MIDI nobeataccents" : "%%MIDI beat 92 86 76 2")
}

function printPart(sectionName, name, firstBar,    patterns, count, pattern, b) {
    if (kind[sectionName, name] == "notes") {
        pattern = part[sectionName, name]
        print pattern
        if (gsub(/\|/, "", pattern) != barsIn[sectionName])
            fail(name " and the chords differ in their number of bars in section " sectionName)
        return
    }
    count = split(part[sectionName, name], patterns, / *\| */)
    for (b = 1; b <= barsIn[sectionName]; b++) {
        pattern = count ? patterns[(b - 1) % count + 1] : "."
        if (b == barsIn[sectionName] && fill[sectionName, name] != "") pattern = fill[sectionName, name]
        print figureBar(name, pattern, firstBar + b) "|"
    }
}
