"""Measures of the game's audio files, shared by tools/make-music.py, tools/make-sounds.py and
tools/check-sound.py: decoding (WAV, and Ogg Vorbis through oggdec of vorbis-tools), integrated
loudness after ITU-R BS.1770 (K-weighting, 400 ms blocks, absolute and relative gates), sample
peak and the step at a loop's seam. Needs numpy (Debian's python3-numpy)."""

import math
import os
import subprocess
import tempfile
import wave

import numpy as np


def read_wav(path):
    """(rate, samples): floats in -1..1, one column per channel."""
    with wave.open(path, "rb") as w:
        rate, channels, width = w.getframerate(), w.getnchannels(), w.getsampwidth()
        data = w.readframes(w.getnframes())
    if width != 2:
        raise ValueError(f"{path}: {8 * width}-bit samples, 16 expected")
    samples = np.frombuffer(data, dtype="<i2").astype(np.float64) / 32768.0
    return rate, samples.reshape(-1, channels)


def read_audio(path):
    """(rate, samples) of a WAV or Ogg Vorbis file; an Ogg file is decoded to 16 bits by oggdec."""
    if not path.lower().endswith(".ogg"):
        return read_wav(path)
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "decoded.wav")
        subprocess.run(["oggdec", "--quiet", "--bits", "16", "--output", out, path], check=True)
        return read_wav(out)


def encode_ogg(path, rate, samples, quality, serial):
    """Floats in -1..1 written as Ogg Vorbis by oggenc (vorbis-tools) at the quality, with a fixed
    stream serial and no comments, so that the same samples give the same file."""
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "encoded.wav")
        write_wav(wav, rate, samples)
        subprocess.run(["oggenc", "--quiet", "-q", str(quality), "--serial", str(serial), "--discard-comments",
                        "-o", path, wav], check=True)


def write_wav(path, rate, samples):
    """Floats in -1..1 (one column per channel, or one row for mono) as 16-bit PCM."""
    data = np.asarray(samples, dtype=np.float64)
    if data.ndim == 1:
        data = data[:, None]
    pcm = np.clip(np.round(data * 32767.0), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(data.shape[1])
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm.tobytes())


def k_weighting(rate):
    """The two biquads of BS.1770's K-weighting (a high shelf, then a high pass) for the rate,
    from their analogue prototypes: at 48 kHz they are the coefficients of the recommendation."""
    f0, gain, q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    k = math.tan(math.pi * f0 / rate)
    vh = 10.0 ** (gain / 20.0)
    vb = vh ** 0.4996667741545416
    a0 = 1.0 + k / q + k * k
    shelf = ([(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0],
             [1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0])
    f0, q = 38.13547087602444, 0.5003270373238773
    k = math.tan(math.pi * f0 / rate)
    a0 = 1.0 + k / q + k * k
    high_pass = ([1.0, -2.0, 1.0], [1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0])
    return [shelf, high_pass]


def _fast_size(n):
    """The smallest product of 2s, 3s and 5s from n on: a size the FFT handles quickly."""
    best = 1 << int(math.ceil(math.log2(n)))
    five = 1
    while five < best:
        three = five
        while three < best:
            size = three
            while size < n:
                size *= 2
            best = min(best, size)
            three *= 3
        five *= 5
    return best


def _biquad_response(b, a, z):
    zi = 1.0 / z
    return (b[0] + b[1] * zi + b[2] * zi * zi) / (a[0] + a[1] * zi + a[2] * zi * zi)


def k_weighted(samples, rate, looped):
    """The channels through the K-weighting filter, applied in the frequency domain. A looped track
    is filtered as the endless repetition it is (two seconds of its end run before its start, time
    enough for the filter to settle); anything else as preceded and followed by silence."""
    n = samples.shape[0]
    lead = 2 * rate if looped else 0
    data = samples
    if looped:
        turns = -(-lead // n)
        data = np.concatenate([np.tile(samples, (turns, 1))[-lead:], samples])
    size = _fast_size(data.shape[0] + 2 * rate)
    spectrum = np.fft.rfft(data, n=size, axis=0)
    z = np.exp(2j * math.pi * np.arange(spectrum.shape[0]) / size)
    response = np.ones_like(z)
    for b, a in k_weighting(rate):
        response = response * _biquad_response(b, a, z)
    return np.fft.irfft(spectrum * response[:, None], n=size, axis=0)[lead:lead + n]


def integrated_loudness(samples, rate, looped=False):
    """Integrated loudness in LUFS (BS.1770-4; channel weights 1, as for left and right). A looped
    track is measured over one turn of the loop, its blocks wrapping round the seam."""
    weighted = k_weighted(samples, rate, looped)
    power = np.sum(weighted * weighted, axis=1)
    block, step = int(0.4 * rate), int(0.1 * rate)
    if looped:
        power = np.concatenate([power, power[:block]])
        starts = np.arange(0, samples.shape[0], step)
    else:
        if power.shape[0] < block:
            power = np.concatenate([power, np.zeros(block - power.shape[0])])
        starts = np.arange(0, power.shape[0] - block + 1, step)
    cumulative = np.concatenate([[0.0], np.cumsum(power)])
    means = (cumulative[starts + block] - cumulative[starts]) / block
    with np.errstate(divide="ignore"):
        levels = -0.691 + 10.0 * np.log10(means)
    kept = means[levels > -70.0]
    if kept.size == 0:
        return float("-inf")
    relative = -0.691 + 10.0 * math.log10(np.mean(kept)) - 10.0
    with np.errstate(divide="ignore"):
        kept = kept[-0.691 + 10.0 * np.log10(kept) > relative]
    return -0.691 + 10.0 * math.log10(np.mean(kept))


def peak_db(samples):
    """Sample peak in dBFS."""
    peak = float(np.max(np.abs(samples))) if samples.size else 0.0
    return 20.0 * math.log10(peak) if peak > 0 else float("-inf")


def seam_step(samples, window=2048):
    """(step, normal): the change from the last sample to the first, where the loop runs on into
    its start, and the change that 999 in 1000 of the steps within `window` samples either side
    of that point stay within. A click at the loop point makes the first exceed the second."""
    around = np.concatenate([samples[-window:], samples[:window]])
    steps = np.max(np.abs(np.diff(around, axis=0)), axis=1)
    seam = float(steps[window - 1])
    return seam, float(np.quantile(np.delete(steps, window - 1), 0.999))


def true_peak_db(samples, rate=44100):
    """True peak in dBTP after BS.1770 (Annex 2): the largest magnitude of the channels
    interpolated at four times the rate (a windowed-sinc filter of 48 taps a phase, applied phase
    by phase), which finds the peaks between the samples."""
    data = np.asarray(samples, dtype=np.float64)
    if data.ndim == 1:
        data = data[:, None]
    if data.size == 0:
        return float("-inf")
    factor, taps = 4, 48
    t = (np.arange(taps * factor) - (taps * factor - 1) / 2.0) / factor
    kernel = np.sinc(t) * np.kaiser(taps * factor, 8.0)
    peak = float(np.max(np.abs(data)))
    for ch in range(data.shape[1]):
        for phase in range(factor):
            peak = max(peak, float(np.max(np.abs(np.convolve(data[:, ch], kernel[phase::factor])))))
    return 20.0 * math.log10(peak) if peak > 0 else float("-inf")


def high_share(samples, rate, cut=5000.0):
    """The share of a sound's energy above `cut` Hz (0..1): how bright it is."""
    mono = np.asarray(samples, dtype=np.float64).reshape(samples.shape[0], -1).mean(axis=1)
    size = _fast_size(mono.shape[0])
    power = np.abs(np.fft.rfft(mono, n=size)) ** 2
    freqs = np.fft.rfftfreq(size, 1.0 / rate)
    total = float(np.sum(power))
    return float(np.sum(power[freqs >= cut])) / total if total > 0 else 0.0


def fingerprint(samples, rate):
    """(seconds, spectral centroid in Hz, centre of the energy in seconds) of a sound: enough to
    tell the game's sounds from one another, so that a file swapped for another is found."""
    mono = np.asarray(samples, dtype=np.float64).reshape(samples.shape[0], -1).mean(axis=1)
    size = _fast_size(mono.shape[0])
    power = np.abs(np.fft.rfft(mono, n=size)) ** 2
    freqs = np.fft.rfftfreq(size, 1.0 / rate)
    energy = mono * mono
    centroid = float(np.sum(power * freqs) / max(np.sum(power), 1e-30))
    centre = float(np.sum(energy * np.arange(mono.shape[0])) / max(np.sum(energy), 1e-30)) / rate
    return mono.shape[0] / rate, centroid, centre


FINGERPRINTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "sound-fingerprints.txt")
FINGERPRINTS_HEAD = """\
# The game's sound files as tools/make-sounds.py and tools/make-music.py wrote them: each file under
# data/sound/, the ids it is made for, and its fingerprint (length in seconds, spectral centroid in
# Hz, centre of its energy in seconds), by which tools/check-sound.py tells that every id plays the
# file made for it. Written by the generators; do not edit.
"""


def read_fingerprints(path=FINGERPRINTS):
    """{file: (ids, (seconds, centroid, centre))}, the file relative to data/sound/."""
    table = {}
    if not os.path.exists(path):
        return table
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            file, ids, seconds, centroid, centre = line.split()
            table[file] = (ids.split(","), (float(seconds), float(centroid), float(centre)))
    return table


def write_fingerprints(rows, path=FINGERPRINTS):
    """Puts the rows {file: (ids, fingerprint)} into the table, keeping the other files' rows."""
    table = read_fingerprints(path)
    table.update(rows)
    with open(path, "w", encoding="utf-8") as f:
        f.write(FINGERPRINTS_HEAD)
        for file in sorted(table):
            ids, (seconds, centroid, centre) = table[file]
            f.write(f"{file} {','.join(ids)} {seconds:.4f} {centroid:.1f} {centre:.4f}\n")
