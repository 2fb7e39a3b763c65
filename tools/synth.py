"""Sound synthesis for tools/make-music.py and tools/make-sounds.py: notes and chords, envelopes,
instrument voices (FM electric piano, mallets, bells, pads, flute, plucks, basses, brass), drums,
noise shaped in the frequency domain, a convolution reverb and equal-power panning. Everything is
numpy arrays of floats at RATE; random choices come from generators seeded by the caller, so the
output is the same on every run."""

import math

import numpy as np

RATE = 44100
NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def midi(name):
    """"C4" (middle C, 60), "F#5", "Bb3" -> MIDI note number."""
    letter, rest = name[0].upper(), name[1:]
    shift = 0
    while rest and rest[0] in "#b":
        shift += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + NOTE_NAMES[letter] + shift


def hz(note):
    """A MIDI number or a note name -> frequency (A4 = 440 Hz)."""
    number = midi(note) if isinstance(note, str) else note
    return 440.0 * 2.0 ** ((number - 69) / 12.0)


CHORD_INTERVALS = {
    "": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "maj7": (0, 4, 7, 11), "m7": (0, 3, 7, 10),
    "6": (0, 4, 7, 9), "m6": (0, 3, 7, 9), "sus2": (0, 2, 7), "sus4": (0, 5, 7), "7sus4": (0, 5, 7, 10),
    "add9": (0, 4, 7, 14), "madd9": (0, 3, 7, 14), "dim": (0, 3, 6), "m7b5": (0, 3, 6, 10),
    "9": (0, 4, 7, 10, 14), "maj9": (0, 4, 7, 11, 14), "m9": (0, 3, 7, 10, 14), "aug": (0, 4, 8),
}


def chord(symbol):
    """"Am7", "F#m7b5", "C/E" -> (root pitch class, intervals, bass pitch class)."""
    main, _, bass = symbol.partition("/")
    length = 2 if len(main) > 1 and main[1] in "#b" else 1
    root = (NOTE_NAMES[main[0]] + (1 if main[1:2] == "#" else -1 if length == 2 else 0)) % 12
    intervals = CHORD_INTERVALS[main[length:]]
    if bass:
        blen = 2 if len(bass) > 1 and bass[1] in "#b" else 1
        low = (NOTE_NAMES[bass[0]] + (1 if bass[1:2] == "#" else -1 if blen == 2 else 0)) % 12
    else:
        low = root
    return root, intervals, low


def nearest(pitch_class, around):
    """The MIDI note of the pitch class closest to `around`."""
    base = around - ((around - pitch_class) % 12)
    return base + 12 if around - base > 6 else base


def voicing(symbol, around):
    """The chord's notes, each put as close as it can be to `around` (a MIDI number), sorted."""
    root, intervals, _ = chord(symbol)
    return sorted({nearest((root + i) % 12, around) for i in intervals})


def times(seconds):
    return np.arange(int(round(seconds * RATE))) / RATE


def adsr(n, attack, decay, sustain, release, hold):
    """Envelope of n samples: attack and decay (seconds) to the sustain level, which lasts until
    `hold` seconds, then the release to zero. Exponential decay and release, linear attack."""
    t = np.arange(n) / RATE
    env = np.where(t < attack, t / max(attack, 1e-6),
                   sustain + (1.0 - sustain) * np.exp(-(t - attack) / max(decay, 1e-6)))
    at_hold = sustain + (1.0 - sustain) * math.exp(-max(hold - attack, 0.0) / max(decay, 1e-6))
    if hold < attack:
        at_hold = hold / max(attack, 1e-6)
    after = t >= hold
    env[after] = at_hold * np.exp(-(t[after] - hold) / max(release / 4.0, 1e-6))
    return env


def fade_ends(signal, start=0.002, end=0.01):
    """Short linear fades at both ends, so that nothing starts or stops with a click."""
    out = np.array(signal, dtype=np.float64)
    a, b = min(len(out), int(start * RATE)), min(len(out), int(end * RATE))
    if a > 0:
        out[:a] *= np.linspace(0.0, 1.0, a, endpoint=False)
    if b > 0:
        out[len(out) - b:] *= np.linspace(1.0, 0.0, b)
    return out


def partials(freq, seconds, amps, ratios=None, decays=None, phases=None):
    """A sum of sines at freq x ratio (harmonics 1, 2, ... when no ratios) with their amplitudes
    and, when given, their own exponential decays (seconds). Partials above 18 kHz are left out."""
    t = times(seconds)
    out = np.zeros_like(t)
    for k, amp in enumerate(amps):
        ratio = ratios[k] if ratios else k + 1
        f = freq * ratio
        if f >= 18000.0 or amp == 0:
            continue
        wave = np.sin(2.0 * math.pi * f * t + (phases[k] if phases else 0.0))
        if decays:
            wave *= np.exp(-t / decays[k])
        out += amp * wave
    return out


def epiano(freq, hold, velocity=1.0, release=0.35):
    """FM electric piano: a sine modulated at the same frequency with a fading index, plus a
    faint bell-like tine at 14 times the frequency."""
    seconds = hold + release
    t = times(seconds)
    index = (1.2 + 1.3 * velocity) * np.exp(-t / 0.35) + 0.25
    body = np.sin(2 * math.pi * freq * t + index * np.sin(2 * math.pi * freq * t))
    tine = 0.12 * velocity * np.sin(2 * math.pi * min(freq * 14, 17000) * t) * np.exp(-t / 0.05)
    env = adsr(len(t), 0.004, 1.2, 0.25, release, hold) * np.exp(-t / 3.0)
    return fade_ends((body + tine) * env * velocity)


def mallet(freq, velocity=1.0, length=1.2, bright=1.0):
    """Marimba-like bar: the fundamental with the bar's high partials at 4 and 9.9 times it,
    which die away fast."""
    out = partials(freq, length, [1.0, 0.35 * bright, 0.12 * bright], ratios=[1.0, 3.93, 9.87],
                   decays=[0.45 * length, 0.08, 0.025])
    return fade_ends(out * velocity, 0.001, 0.05)


def bell(freq, velocity=1.0, length=2.5):
    """Celesta / glockenspiel: inharmonic partials that decay at their own rates."""
    out = partials(freq, length, [1.0, 0.5, 0.25, 0.12, 0.06], ratios=[1.0, 2.0, 3.01, 4.17, 5.43],
                   decays=[0.55 * length, 0.25 * length, 0.12 * length, 0.06 * length, 0.04 * length])
    return fade_ends(out * velocity, 0.001, 0.05)


def vibes(freq, hold, velocity=1.0, tremolo=4.5):
    """Vibraphone: a bell-like bar held for `hold` with a slow tremolo, then damped."""
    seconds = hold + 0.6
    t = times(seconds)
    out = partials(freq, seconds, [1.0, 0.25, 0.08], ratios=[1.0, 4.0, 10.0], decays=[2.5, 0.3, 0.06])
    out *= 1.0 - 0.25 * (0.5 - 0.5 * np.cos(2 * math.pi * tremolo * t))
    out *= adsr(len(t), 0.002, 10.0, 1.0, 0.5, hold)
    return fade_ends(out * velocity)


def pad(freqs, hold, velocity=1.0, attack=0.6, release=1.2, brightness=6, rng=None):
    """A soft string pad: each note three slightly detuned voices of a few harmonics (1/k), slow
    attack and release, a gentle swell."""
    rng = rng or np.random.default_rng(0)
    seconds = hold + release
    t = times(seconds)
    out = np.zeros_like(t)
    for f in freqs:
        for detune in (-0.004, 0.0, 0.0045):
            phase = rng.uniform(0, 2 * math.pi, brightness)
            amps = [1.0 / (k + 1) ** 1.3 for k in range(brightness)]
            out += partials(f * (1 + detune), seconds, amps, phases=list(phase))
    env = adsr(len(t), attack, 1.0, 1.0, release, hold)
    swell = 1.0 + 0.08 * np.sin(2 * math.pi * 0.25 * t)
    return fade_ends(out * env * swell * velocity / (3.0 * max(1, len(freqs)) ** 0.5))


def flute(freq, hold, velocity=1.0, rng=None):
    """A breathy lead: a sine with weak harmonics, delayed vibrato and a little breath noise."""
    rng = rng or np.random.default_rng(0)
    seconds = hold + 0.18
    t = times(seconds)
    depth = 0.004 * np.clip((t - 0.25) / 0.3, 0.0, 1.0)
    phase = 2 * math.pi * freq * np.cumsum(1.0 + depth * np.sin(2 * math.pi * 5.2 * t)) / RATE
    tone = np.sin(phase) + 0.18 * np.sin(2 * phase) + 0.06 * np.sin(3 * phase)
    breath = band_noise(len(t), freq * 0.8, freq * 3.0, rng) * 0.08
    env = adsr(len(t), 0.06, 0.4, 0.8, 0.18, hold)
    return fade_ends((tone + breath) * env * velocity)


def pluck(freq, velocity=1.0, length=0.5, bright=1.0):
    """A plucked string or synth pluck: harmonics whose decay shortens with their number."""
    count = max(1, min(16, int(12000 / freq)))
    amps = [(1.0 / k) * (0.7 ** ((k - 1) / max(bright, 0.1))) for k in range(1, count + 1)]
    decays = [length / (1 + 0.6 * (k - 1)) for k in range(1, count + 1)]
    return fade_ends(partials(freq, length * 1.6, amps, decays=decays) * velocity, 0.001, 0.03)


def brass(freq, hold, velocity=1.0):
    """A warm brass-like tone: harmonics that come in brighter as the attack swells."""
    seconds = hold + 0.25
    t = times(seconds)
    out = np.zeros_like(t)
    bright = np.clip(t / 0.08, 0.0, 1.0)
    for k in range(1, 12):
        f = freq * k
        if f > 16000:
            break
        out += (1.0 / k) * bright ** (0.5 * k) * np.sin(2 * math.pi * f * t)
    env = adsr(len(t), 0.035, 0.5, 0.75, 0.25, hold)
    return fade_ends(out * env * velocity)


def bass(freq, hold, velocity=1.0, bright=0.3):
    """A round electric bass: fundamental with a little 2nd and 3rd harmonic that fade faster."""
    seconds = hold + 0.09
    t = times(seconds)
    out = (np.sin(2 * math.pi * freq * t) + bright * np.sin(4 * math.pi * freq * t) * np.exp(-t / 0.25)
           + 0.5 * bright * np.sin(6 * math.pi * freq * t) * np.exp(-t / 0.12))
    env = adsr(len(t), 0.006, 0.5, 0.65, 0.09, hold)
    return fade_ends(out * env * velocity, 0.002, 0.02)


def synth_bass(freq, hold, velocity=1.0):
    """A punchy synth bass: a bright saw-like start that closes down to a round tone."""
    seconds = hold + 0.06
    t = times(seconds)
    out = np.zeros_like(t)
    for k in range(1, 10):
        out += (1.0 / k) * np.exp(-t * (6.0 * (k - 1))) * np.sin(2 * math.pi * freq * k * t)
    env = adsr(len(t), 0.004, 0.3, 0.7, 0.06, hold)
    return fade_ends(out * env * velocity, 0.002, 0.015)


def shape_noise(n, rng, gain_of_frequency):
    """White noise of n samples shaped in the frequency domain by gain_of_frequency(freqs)."""
    spectrum = np.fft.rfft(rng.standard_normal(n))
    freqs = np.fft.rfftfreq(n, 1.0 / RATE)
    shaped = np.fft.irfft(spectrum * gain_of_frequency(freqs), n=n)
    rms = math.sqrt(float(np.mean(shaped * shaped))) or 1.0
    return shaped / rms


def band_noise(n, low, high, rng):
    """Noise between low and high (Hz) with soft edges, at unit RMS."""
    def gain(f):
        rise = 1.0 / (1.0 + (low / np.maximum(f, 1.0)) ** 4)
        fall = 1.0 / (1.0 + (f / high) ** 4)
        return rise * fall
    return shape_noise(n, rng, gain)


def kick(velocity=1.0, low=48.0, high=140.0, length=0.35):
    t = times(length)
    freq = low + (high - low) * np.exp(-t / 0.03)
    phase = 2 * math.pi * np.cumsum(freq) / RATE
    body = np.sin(phase) * np.exp(-t / (length * 0.35))
    click = np.sin(2 * math.pi * 1800 * t) * np.exp(-t / 0.003) * 0.2
    return fade_ends((body + click) * velocity, 0.0005, 0.02)


def snare(rng, velocity=1.0, length=0.22, tone=185.0):
    t = times(length)
    noise = band_noise(len(t), 900, 9000, rng) * 0.35 * np.exp(-t / 0.06)
    body = np.sin(2 * math.pi * tone * t) * np.exp(-t / 0.05) * 0.7
    return fade_ends((noise + body) * velocity, 0.0005, 0.02)


def clap(rng, velocity=1.0):
    t = times(0.25)
    noise = band_noise(len(t), 800, 5000, rng) * 0.3
    env = np.exp(-t / 0.07)
    for start in (0.0, 0.011, 0.022):
        env += 0.8 * np.where(t >= start, np.exp(-(t - start) / 0.006), 0.0) * (t < 0.03)
    return fade_ends(noise * env * velocity, 0.0005, 0.02)


def hat(rng, velocity=1.0, length=0.05):
    t = times(max(length * 4, 0.04))
    noise = band_noise(len(t), 7000, 16000, rng) * 0.25
    return fade_ends(noise * np.exp(-t / length) * velocity, 0.0005, 0.01)


def shaker(rng, velocity=1.0):
    t = times(0.12)
    noise = band_noise(len(t), 4000, 12000, rng) * 0.2
    env = np.minimum(t / 0.02, 1.0) * np.exp(-np.maximum(t - 0.02, 0) / 0.03)
    return fade_ends(noise * env * velocity, 0.0005, 0.01)


def rim(velocity=1.0):
    t = times(0.08)
    out = (np.sin(2 * math.pi * 820 * t) + 0.5 * np.sin(2 * math.pi * 1650 * t)) * np.exp(-t / 0.012)
    return fade_ends(out * velocity * 0.6, 0.0005, 0.01)


def bongo(freq, velocity=1.0):
    t = times(0.3)
    f = freq * (1.0 + 0.3 * np.exp(-t / 0.01))
    out = np.sin(2 * math.pi * np.cumsum(f) / RATE) * np.exp(-t / 0.08)
    return fade_ends(out * velocity, 0.0005, 0.02)


def cymbal(rng, velocity=1.0, length=2.0):
    t = times(length)
    noise = band_noise(len(t), 3500, 15000, rng) * 0.2
    return fade_ends(noise * np.exp(-t / (length * 0.3)) * velocity, 0.001, 0.1)


def bubble(rng, velocity=1.0):
    """A rising blip, as an air bubble lets go under water."""
    length = rng.uniform(0.04, 0.09)
    t = times(length)
    start = rng.uniform(350, 700)
    freq = start * (1.0 + 2.2 * t / length) ** 1.2
    out = np.sin(2 * math.pi * np.cumsum(freq) / RATE) * np.sin(math.pi * t / length) ** 2
    return out * velocity


def impulse_response(seconds, rng, bright=0.5, early=True):
    """A stereo room: a few early reflections, then a dense noise tail whose highs die away
    faster than its lows (three bands with their own decay)."""
    n = int(seconds * RATE)
    t = np.arange(n) / RATE
    tail = np.zeros((n, 2))
    bands = [(20, 900, 1.0), (900, 4000, 0.65), (4000, 14000, 0.35 * (0.5 + bright))]
    for low, high, share in bands:
        decay = seconds * (0.22 if low < 100 else 0.16 if low < 1000 else 0.09)
        for ch in range(2):
            tail[:, ch] += band_noise(n, low, high, rng) * np.exp(-t / decay) * share
    onset = np.clip(t / 0.02, 0.0, 1.0)
    tail *= onset[:, None]
    if early:
        for delay, gain, side in ((0.011, 0.5, 0), (0.017, 0.45, 1), (0.029, 0.35, 0), (0.037, 0.3, 1)):
            tail[int(delay * RATE), side] += gain * 20
    return tail / np.sqrt(np.sum(tail * tail) / 2.0)


def convolve(signal, response, circular):
    """Stereo signal (n, 2) through a stereo response (m, 2), channel by channel. Circular for a
    loop (the tail wraps round to the start), else the result is n + m - 1 long."""
    n, m = signal.shape[0], response.shape[0]
    size = n if circular else n + m - 1
    if circular and m > n:
        raise ValueError("the response is longer than the loop")
    out = np.zeros((size, 2))
    for ch in range(2):
        a = np.fft.rfft(signal[:, ch], n=size)
        b = np.fft.rfft(response[:, ch], n=size)
        out[:, ch] = np.fft.irfft(a * b, n=size)
    return out


def pan_gains(pan):
    """Equal-power gains (left, right) for pan -1 (left) .. 1 (right)."""
    angle = (pan + 1.0) * math.pi / 4.0
    return math.cos(angle) * math.sqrt(2.0), math.sin(angle) * math.sqrt(2.0)
