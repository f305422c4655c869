# Synthesises a .sweep recipe (see assets/audio/README.md) and prints it in sox's text format.
# The sound is a stack of harmonics, each as loud as the resonances of a mouth let it through.

BEGIN {
    rate = 44100
    twoPi = 8 * atan2(1, 1)
    highestHarmonic = 7000
    samplesPerBlock = 16
    size = 1
    tilt = 1
    noiseSeed = 1
    # The three resonances of each mouth shape in Hz, for a grown-up. "pure" has none: a plain sine.
    split("ee:290,2300,3000 ih:420,2000,2600 eh:560,1850,2500 a:720,1700,2450 ah:780,1200,2600 " \
          "uh:620,1250,2500 oh:480,860,2500 oo:320,780,2300 m:260,1100,2300 d:300,1750,2700 pure:0,0,0", shapes)
    for (i in shapes) {
        split(shapes[i], pair, ":")
        resonancesOf[pair[1]] = pair[2]
    }
}

/^(#|$)/ { next }
$1 == "size" { size = $2; next }
$1 == "tilt" { tilt = $2; next }
$1 == "vibrato" { vibratoRate = $2; vibratoDepth = $3; next }
$1 == "rasp" { raspRate = $2; raspDepth = $3; next }
NF == 5 && ($5 in resonancesOf) && (!points || $1 / 1000 > time[points]) {
    time[++points] = $1 / 1000
    value[points, "pitch"] = log($2)
    value[points, "tone"] = $3
    value[points, "breath"] = $4
    split(resonancesOf[$5], resonances, ",")
    for (i = 1; i <= 3; i++) value[points, i] = resonances[i] * size
    next
}
{
    print FILENAME ":" FNR ": cannot read: " $0 > "/dev/stderr"
    failed = 1
    exit 1
}

END {
    if (failed) exit 1
    print "; Sample Rate " rate
    print "; Channels 1"
    point = 1
    for (n = 0; (now = n / rate) < time[points]; n++) {
        while (now >= time[point + 1]) point++
        progress = (now - time[point]) / (time[point + 1] - time[point])
        pitch = exp(glide("pitch")) * 2 ^ (vibratoDepth / 12 * sin(twoPi * vibratoRate * now))
        if (n % samplesPerBlock == 0) shapeHarmonics(pitch)
        phase += twoPi * pitch / rate
        tone = 0
        for (h = 1; h <= harmonics; h++) tone += strength[h] * sin(h * phase + h * h / 2)
        tone *= glide("tone") * (1 - raspDepth * (1 + sin(twoPi * raspRate * now)) / 2)
        printf "%.6f %.6f\n", now, 0.15 * (tone + glide("breath") * breath())
    }
}

function glide(what) { return value[point, what] + progress * (value[point + 1, what] - value[point, what]) }

function resonance(hertz, centre, width) { return 1 / (1 + ((hertz - centre) / (width * size)) ^ 2) }

# Sets the harmonics' strengths so that their total power is the same for every pitch and mouth.
function shapeHarmonics(pitch,    h, hertz, power) {
    harmonics = glide(1) ? int(highestHarmonic / pitch) : 1
    for (h = 1; h <= harmonics; h++) {
        hertz = h * pitch
        strength[h] = 0.15 * (h == 1) + resonance(hertz, glide(1), 130) + 0.9 * resonance(hertz, glide(2), 170)
        strength[h] = (strength[h] + 0.5 * resonance(hertz, glide(3), 220)) / h ^ tilt
        power += strength[h] ^ 2
    }
    for (h = 1; h <= harmonics; h++) strength[h] /= sqrt(power)
}

# Noise through a band-pass at the second resonance. The generator is our own, so every awk agrees.
function breath(    centre, filtered) {
    noiseSeed = noiseSeed * 16807 % 2147483647
    centre = glide(2) ? glide(2) : 2 * pitch
    filtered = 0.15 * (noiseSeed / 1073741824 - 1) + 1.8 * cos(twoPi * centre / rate) * previous - 0.81 * beforePrevious
    beforePrevious = previous
    return previous = filtered
}
