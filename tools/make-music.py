#!/usr/bin/python3
"""Writes the game's music into data/sound/music/ as Ogg Vorbis: our own pieces, written here as
notes (melody, chords, bass, arpeggios and drum patterns) and played by the instruments of
tools/synth.py through a convolution reverb.

- menu.ogg, menu2.ogg, menu3.ogg: the main menu of each tank: warm and inviting (F major, 88
  beats a minute), a sunny lagoon (G major, 92), an evening over deep water (A major, 80).
- home1.ogg, home2.ogg, home3.ogg: each tank's aquarium and shop: a dreamy waltz with bubbles
  (D major, 3/4), an easy bossa (B flat major, 84), a slow lullaby of the deep (E major, 70).
- level_calm.ogg, level_drift.ogg, level_fast.ogg, level_current.ogg: the levels' tracks, which
  the levels take in turn: a light marimba groove (A minor, 100), a swinging reef (G major, 108),
  a driving pulse (E minor, 136), a current pulling onwards (D minor, 124).
- win.ogg and lose.ogg: short cues for a level won and a level lost.

The loops are rendered round a circle: every note, echo and reverb tail that runs past the end
comes in again at the start, so the loop point has no seam. All loops are brought to the same
integrated loudness (tools/sound_measure.py), the cues to a little less, with their peaks well
below full scale, then encoded by oggenc (vorbis-tools); each file's fingerprint goes into
tools/sound-fingerprints.txt. Needs Debian's python3-numpy: run it as /usr/bin/python3 (or
directly). The output is the same on every run; with names as arguments, only those pieces are
written."""

import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sound_measure  # noqa: E402
import synth  # noqa: E402
from synth import RATE, hz  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "sound", "music")
LOUDNESS = -18.0   # LUFS, every loop
CUE_LOUDNESS = -20.0  # LUFS, the cues: a level's end is no louder than the level
PEAK_LIMIT = -3.0  # dBFS before encoding; the decoded file must stay below -1
QUALITY = "3"      # oggenc quality: about 110 kbit/s for these pieces


class Piece:
    """A piece being rendered: a dry and a reverb bus, bar and beat arithmetic, note placing."""

    def __init__(self, bpm, beats_per_bar, bars, seed, looped=True, tail=0.0):
        self.beat = 60.0 / bpm
        self.bpb = beats_per_bar
        self.bars = bars
        self.looped = looped
        self.length = int(round(bars * beats_per_bar * self.beat * RATE))
        total = self.length if looped else self.length + int(tail * RATE)
        self.dry = np.zeros((total, 2))
        self.wet = np.zeros((total, 2))
        self.rng = np.random.default_rng(seed)

    def seconds(self, bar, beat=0.0):
        return (bar * self.bpb + beat) * self.beat

    def place(self, sound, at, pan=0.0, gain=1.0, send=0.25, humanize=True):
        """Adds the mono sound at `at` seconds; a loop wraps what runs past its end."""
        if humanize:
            at += self.rng.uniform(-0.004, 0.004)
            gain *= self.rng.uniform(0.92, 1.05)
        left, right = synth.pan_gains(pan)
        start = int(round(at * RATE))
        stereo = np.asarray(sound)[:, None] * np.array([left, right]) * gain
        for bus, share in ((self.dry, 1.0), (self.wet, send)):
            if share == 0:
                continue
            self._add(bus, stereo * share, start)

    def _add(self, bus, stereo, start):
        n = bus.shape[0]
        if not self.looped:
            start = max(start, 0)
            end = min(n, start + stereo.shape[0])
            bus[start:end] += stereo[: end - start]
            return
        pos = start % n
        done = 0
        while done < stereo.shape[0]:
            take = min(n - pos, stereo.shape[0] - done)
            bus[pos:pos + take] += stereo[done:done + take]
            done += take
            pos = 0

    def render(self, room_seconds, bright=0.5, wet=0.3):
        response = synth.impulse_response(room_seconds, self.rng, bright)
        mix = self.dry + wet * synth.convolve(self.wet, response, self.looped)[: self.dry.shape[0]]
        if not self.looped:
            fade = np.ones(mix.shape[0])
            fade[-int(0.3 * RATE):] = np.linspace(1.0, 0.0, int(0.3 * RATE))
            mix = mix * fade[:, None]
        return mix


def parse_line(text, bpb):
    """"E5:1 r:0.5 C#5:0.5 | ..." -> [(beat, midi or None, beats)]; every bar between bars signs
    must fill the bar."""
    notes, beat = [], 0.0
    for number, bar in enumerate(text.split("|")):
        start = beat
        for token in bar.split():
            name, _, length = token.partition(":")
            length = float(length or 1)
            notes.append((beat, None if name == "r" else synth.midi(name), length))
            beat += length
        if abs(beat - start - bpb) > 1e-6:
            raise ValueError(f"bar {number + 1} of {text[:30]!r}... holds {beat - start} beats")
    return notes


def parse_chords(text, bpb):
    """"Fmaj7 | Em7 A7 | ..." -> [(beat, symbol, beats)], the chords of a bar sharing it evenly."""
    out = []
    for number, bar in enumerate(text.split("|")):
        symbols = bar.split()
        for i, symbol in enumerate(symbols):
            out.append((number * bpb + i * bpb / len(symbols), symbol, bpb / len(symbols)))
    return out


def chord_at(chords, beat):
    for start, symbol, length in chords:
        if start <= beat < start + length:
            return symbol
    return chords[-1][1]


def play_line(piece, notes, voice, offset_bars=0, pan=0.0, gain=1.0, send=0.3, legato=0.95):
    for beat, note, length in notes:
        if note is None:
            continue
        at = piece.seconds(offset_bars, beat)
        piece.place(voice(hz(note), length * piece.beat * legato), at, pan, gain, send)


def play_chords(piece, chords, voice, pattern, around, offset_bars=0, pan=0.0, gain=1.0, send=0.3):
    """Each chord's voicing near `around`, struck at the pattern's (beat in chord, beats held)."""
    for start, symbol, length in chords:
        notes = synth.voicing(symbol, around)
        for hit, hold in pattern:
            if hit >= length:
                continue
            hold = min(hold, length - hit)
            at = piece.seconds(offset_bars, start + hit)
            for k, note in enumerate(notes):
                spread = (k - (len(notes) - 1) / 2) * 0.15
                piece.place(voice(hz(note), hold * piece.beat), at + 0.006 * k, pan + spread,
                            gain / len(notes) ** 0.5, send)


def play_bass(piece, chords, voice, pattern, octave_note=40, offset_bars=0, gain=1.0, send=0.05):
    """The pattern's (beat in chord, beats held, step): step 0 the chord's bass note, 7 its fifth,
    12 its octave, -1 a lead-in a semitone below the next chord's bass."""
    for index, (start, symbol, length) in enumerate(chords):
        root, _, low = synth.chord(symbol)
        base = synth.nearest(low, octave_note)
        nxt = chords[(index + 1) % len(chords)][1]
        for hit, hold, step in pattern:
            if hit >= length:
                continue
            hold = min(hold, length - hit)
            if step == -1:
                note = synth.nearest(synth.chord(nxt)[2], octave_note) - 1
            elif step == 7:
                note = synth.nearest((root + 7) % 12, base + 5)
            else:
                note = base + step
            piece.place(voice(hz(note), hold * piece.beat * 0.92), piece.seconds(offset_bars, start + hit),
                        0.0, gain, send)


def play_arpeggio(piece, chords, voice, step_beats, order, around, offset_bars=0, pan=0.0, gain=1.0,
                  send=0.35, accent=None):
    """Chord tones near `around` in the given order of indices (wrapping up an octave), one every
    step_beats."""
    for start, symbol, length in chords:
        notes = synth.voicing(symbol, around)
        steps = int(round(length / step_beats))
        for i in range(steps):
            k = order[i % len(order)]
            note = notes[k % len(notes)] + 12 * (k // len(notes))
            velocity = accent[i % len(accent)] if accent else 1.0
            piece.place(voice(hz(note)), piece.seconds(offset_bars, start + i * step_beats), pan,
                        gain * velocity, send)


def play_drums(piece, bars, patterns, offset_bars=0):
    """patterns: {name: (pattern text, sound maker, pan, gain, send)}; the text has one character a
    step ('.' silent, digits 1-9 a velocity, 'x' full) and repeats to fill each bar."""
    for bar in range(bars):
        for text, make, pan, gain, send in patterns.values():
            steps = len(text)
            for i, c in enumerate(text):
                if c == ".":
                    continue
                velocity = 1.0 if c == "x" else int(c) / 9.0
                at = piece.seconds(offset_bars + bar, i * piece.bpb / steps)
                piece.place(make(velocity), at, pan, gain, send)


def finish(piece, name, room, bright=0.5, wet=0.3, serial=1):
    """Renders, levels and encodes the piece; gives the fingerprint of the file written."""
    mix = piece.render(room, bright, wet)
    loudness = sound_measure.integrated_loudness(mix, RATE, looped=piece.looped)
    wanted = LOUDNESS if piece.looped else CUE_LOUDNESS
    mix *= 10.0 ** ((wanted - loudness) / 20.0)
    peak = sound_measure.peak_db(mix)
    if peak > PEAK_LIMIT:
        raise SystemExit(f"{name}: peak {peak:.1f} dBFS at {wanted} LUFS; lower its loud parts")
    os.makedirs(OUT, exist_ok=True)
    target = os.path.join(OUT, name + ".ogg")
    sound_measure.encode_ogg(target, RATE, mix, QUALITY, serial)
    print(f"{name}.ogg: {mix.shape[0] / RATE:.1f} s, peak {peak:.1f} dBFS, {os.path.getsize(target) // 1024} KB")
    rate, decoded = sound_measure.read_audio(target)
    return sound_measure.fingerprint(decoded, rate)


# The pieces. Melodies are note:beats, bars separated by '|'.

def menu():
    bpb, bpm = 4, 88
    a_chords = "Fmaj7 | Am7 | Dm7 | Bbmaj7 C | Fmaj7 | Am7 | Gm7 | C7sus4 C7"
    b_chords = "Bbmaj7 | C/Bb | Am7 | Dm7 | Gm7 | C | F/A | Bb C"
    a2_chords = "Fmaj7 | Am7 | Dm7 | Bbmaj7 C | Gm7 | Am7 | Bbmaj7 | C7sus4 C7"
    a_tune = ("r:1 C5:0.5 F5:0.5 A5:1.5 G5:0.5 | E5:2 r:0.5 C5:0.5 E5:0.5 G5:0.5 | F5:1.5 E5:0.5 D5:1 A4:1 |"
              " D5:1 C5:1 E5:1 G5:1 | A5:1.5 C6:0.5 A5:1 G5:1 | E5:2 r:1 C5:0.5 D5:0.5 |"
              " F5:1 E5:0.5 D5:0.5 Bb4:1 D5:1 | C5:3 r:1")
    b_tune = ("D6:1.5 C6:0.5 A5:1 F5:1 | G5:2 E5:1 C5:1 | E5:1.5 G5:0.5 C6:1 B5:0.5 A5:0.5 | A5:3 r:1 |"
              " Bb5:1.5 A5:0.5 G5:1 D5:1 | E5:1 G5:1 C6:1 E6:1 | D6:1.5 C6:0.5 A5:2 | G5:2 r:2")
    a2_tune = ("r:1 C5:0.5 F5:0.5 A5:1.5 G5:0.5 | E5:2 r:0.5 C5:0.5 E5:0.5 G5:0.5 | F5:1.5 E5:0.5 D5:1 A4:1 |"
               " D5:1 C5:1 E5:1 G5:1 | Bb5:1.5 A5:0.5 G5:1 F5:1 | E5:1 C5:1 E5:1 A5:1 |"
               " G5:1.5 F5:0.5 D5:1 F5:1 | E5:2 G5:1 r:1")
    piece = Piece(bpm, bpb, 24, seed=11)
    rng = piece.rng
    for offset, chord_text, tune in ((0, a_chords, a_tune), (8, b_chords, b_tune), (16, a2_chords, a2_tune)):
        chords = parse_chords(chord_text, bpb)
        notes = parse_line(tune, bpb)
        # Lead: the flute, doubled an octave down by the soft electric piano in the middle part.
        play_line(piece, notes, lambda f, s: synth.flute(f, s, rng=rng), offset, pan=0.1, gain=0.42, send=0.35)
        if offset == 8:
            play_line(piece, notes, lambda f, s: synth.vibes(f / 2, s, 0.8), offset, pan=-0.3, gain=0.22,
                      send=0.4)
        play_chords(piece, chords, lambda f, s: synth.epiano(f, s, 0.55), [(0, 1.4), (1.5, 1.0), (3, 0.9)],
                    around=62, offset_bars=offset, pan=-0.25, gain=0.34, send=0.3)
        if offset == 8:
            play_chords(piece, chords, lambda f, s: synth.pad([f], s, 0.7, rng=rng), [(0, 4)],
                        around=67, offset_bars=offset, pan=0.3, gain=0.22, send=0.5)
        play_bass(piece, chords, lambda f, s: synth.bass(f, s, 0.9), [(0, 1.5, 0), (1.5, 0.5, 0), (2, 1.0, 7),
                                                                     (3, 0.5, 12), (3.5, 0.5, -1)],
                  octave_note=41, offset_bars=offset, gain=0.4)
        play_drums(piece, 8, {
            "kick": ("8.....6.8.......", lambda v: synth.kick(v, length=0.3), 0.0, 0.45, 0.05),
            "rim": ("....6.......6..3", lambda v: synth.rim(v), 0.2, 0.22, 0.2),
            "shaker": ("5.3.6.3.5.3.6.3.", lambda v: synth.shaker(rng, v), -0.4, 0.42, 0.15),
        }, offset)
    for bar in range(0, 24, 2):
        note = synth.voicing(chord_at(parse_chords(a_chords + " | " + b_chords + " | " + a2_chords, bpb),
                                      bar * bpb + 2.5), 84)[-1]
        piece.place(synth.bell(hz(note), 0.5, 2.0), piece.seconds(bar, 2.5), 0.6, 0.12, 0.6)
    return finish(piece, "menu", room=2.0, bright=0.5, wet=0.28, serial=1)


def home():
    bpb, bpm = 3, 72
    chords_text = ("Dmaj7 | Em7 | Dmaj7 | Gmaj7 | Bm7 | Em7 | Gmaj7 | A7sus4 A |"
                   " Gmaj7 | F#m7 | Em7 | Dmaj7 | Gmaj7 | F#m7 | Em7 | Asus4 A |"
                   " Dmaj7 | Em7 | F#m7 | Gmaj7 | Bm7 | Em7 | Gm6 | A7sus4 |"
                   " Gmaj7 | Dmaj7/F# | Em7 | A7")
    tune = ("F#5:2 A5:1 | B5:2 E5:1 | F#5:1.5 E5:0.5 D5:1 | B4:3 | D5:1 F#5:1 A5:1 | G5:2 F#5:0.5 E5:0.5 |"
            " D5:1 B4:1 D5:1 | E5:3 |"
            " D6:2 B5:1 | C#6:2 A5:1 | B5:1.5 A5:0.5 G5:1 | F#5:3 | B5:1 A5:1 G5:1 | A5:1.5 G5:0.5 F#5:1 |"
            " G5:1 E5:1 B4:1 | D5:1.5 C#5:1.5 |"
            " F#5:2 A5:1 | B5:2 G5:1 | A5:1.5 F#5:0.5 C#5:1 | D5:3 | D5:1 F#5:1 B5:1 | B5:2 G5:0.5 E5:0.5 |"
            " Bb4:1 D5:1 E5:1 | E5:3 |"
            " r:1 B5:1 D6:1 | C#6:2 A5:1 | G5:1.5 F#5:0.5 E5:1 | C#5:1.5 E5:1.5")
    piece = Piece(bpm, bpb, 28, seed=23)
    rng = piece.rng
    chords = parse_chords(chords_text, bpb)
    notes = parse_line(tune, bpb)
    play_line(piece, notes, lambda f, s: synth.vibes(f, s, 0.9), 0, pan=0.15, gain=0.42, send=0.5)
    # In the second half the celesta joins the melody an octave up, quietly.
    late = [n for n in notes if n[0] >= 16 * bpb]
    play_line(piece, late, lambda f, s: synth.bell(f * 2, 0.5, 1.6), 0, pan=0.45, gain=0.1, send=0.6)
    play_arpeggio(piece, chords, lambda f: synth.mallet(f, 0.7, 0.9, 0.6), 0.5, [0, 1, 2, 3, 2, 1], 62,
                  pan=-0.35, gain=0.26, send=0.45, accent=[1.0, 0.7, 0.8, 0.75, 0.8, 0.7])
    play_chords(piece, chords, lambda f, s: synth.pad([f], s, 0.8, attack=0.9, release=1.5, brightness=4, rng=rng),
                [(0, 3)], around=57, pan=0.0, gain=0.3, send=0.6)
    play_bass(piece, chords, lambda f, s: synth.bass(f, s, 0.8, bright=0.15), [(0, 2.0, 0), (2, 1.0, 7)],
              octave_note=38, gain=0.38, send=0.1)
    # Soft hand drums on the waltz's first beat and a light second, and the bubbles.
    play_drums(piece, 28, {
        "low": ("6.....", lambda v: synth.bongo(110, v), -0.2, 0.25, 0.2),
        "high": ("...3.2", lambda v: synth.bongo(220, v), 0.3, 0.15, 0.3),
    })
    for _ in range(70):
        at = rng.uniform(0, piece.length / RATE)
        piece.place(synth.bubble(rng, rng.uniform(0.3, 0.8)), at, rng.uniform(-0.8, 0.8), 0.08, 0.5)
    return finish(piece, "home1", room=3.0, bright=0.4, wet=0.38, serial=2)


def level_calm():
    bpb, bpm = 4, 100
    a = "Am7 | Fmaj7 | C | G | Am7 | Fmaj7 | Dm7 | Esus4 E"
    b = "Fmaj7 | G | Em7 | Am7 | Dm7 | G | Cmaj7 | E7"
    c = "Fmaj7 | G | Am7 | Esus4 E"
    a_tune = ("A4:0.5 C5:0.5 E5:1 D5:0.5 C5:0.5 A4:1 | C5:0.5 E5:0.5 A5:1.5 G5:0.5 E5:1 |"
              " G5:1 E5:0.5 D5:0.5 C5:1 E5:1 | D5:3 r:1 | A4:0.5 C5:0.5 E5:1 G5:0.5 A5:0.5 G5:1 |"
              " A5:1 G5:0.5 F5:0.5 E5:1 C5:1 | D5:1 F5:1 A5:1 C6:1 | B5:2 G#5:2")
    b_tune = ("A5:1.5 G5:0.5 E5:1 C5:1 | D5:1.5 E5:0.5 G5:2 | B5:1 A5:0.5 G5:0.5 E5:2 |"
              " C6:1 B5:0.5 A5:0.5 E5:2 | F5:1 A5:1 D6:1 C6:1 | B5:1.5 A5:0.5 G5:1 D5:1 |"
              " E5:1 G5:1 B5:1 C6:1 | B5:1 G#5:1 E5:1 D5:1")
    a2_tune = ("A4:0.5 C5:0.5 E5:1 D5:0.5 C5:0.5 A4:1 | C5:0.5 E5:0.5 A5:1.5 G5:0.5 E5:1 |"
               " G5:1 E5:0.5 D5:0.5 C5:1 E5:1 | D5:1 B4:1 D5:1 G5:1 | A4:0.5 C5:0.5 E5:1 G5:0.5 A5:0.5 G5:1 |"
               " A5:1 G5:0.5 F5:0.5 E5:1 C5:1 | D5:1 F5:1 A5:1 C6:1 | E5:2 r:2")
    c_tune = "C6:1.5 A5:0.5 F5:2 | D6:1.5 B5:0.5 G5:2 | E6:1 C6:1 A5:1 E5:1 | A5:2 G#5:2"
    piece = Piece(bpm, bpb, 28, seed=37)
    rng = piece.rng
    for offset, chord_text, tune in ((0, a, a_tune), (8, b, b_tune), (16, a, a2_tune), (24, c, c_tune)):
        chords = parse_chords(chord_text, bpb)
        bars = len(chord_text.split("|"))
        notes = parse_line(tune, bpb)
        play_line(piece, notes, lambda f, s: synth.mallet(f, 1.0, 1.0, 1.0), offset, pan=0.1, gain=0.5, send=0.3)
        if offset >= 16:
            play_line(piece, notes, lambda f, s: synth.bell(f * 2, 0.6, 1.2), offset, pan=0.5, gain=0.09,
                      send=0.5)
        play_chords(piece, chords, lambda f, s: synth.pad([f], s, 0.7, attack=0.3, brightness=5, rng=rng),
                    [(0, 4)], around=60, offset_bars=offset, pan=-0.2, gain=0.22, send=0.5)
        play_arpeggio(piece, chords, lambda f: synth.pluck(f, 0.6, 0.35, 0.8), 0.5, [0, 2, 1, 2, 3, 2, 1, 2],
                      69, offset_bars=offset, pan=-0.45, gain=0.16, send=0.3,
                      accent=[1.0, 0.6, 0.8, 0.6, 0.9, 0.6, 0.8, 0.6])
        play_bass(piece, chords, lambda f, s: synth.bass(f, s, 0.95, bright=0.35),
                  [(0, 0.75, 0), (0.75, 0.5, 0), (1.5, 0.5, 7), (2, 0.75, 0), (2.75, 0.5, 12), (3.5, 0.5, -1)],
                  octave_note=40, offset_bars=offset, gain=0.5)
        play_drums(piece, bars, {
            "kick": ("x.....7.x.....5.", lambda v: synth.kick(v), 0.0, 0.5, 0.03),
            "rim": ("....7.......7...", lambda v: synth.rim(v), 0.15, 0.28, 0.2),
            "hat": ("6.4.6.4.6.4.6.47", lambda v: synth.hat(rng, v, 0.03), -0.3, 0.28, 0.1),
        }, offset)
    return finish(piece, "level_calm", room=1.6, bright=0.5, wet=0.25, serial=3)


def level_fast():
    bpb, bpm = 4, 136
    a = "Em | C | G | D | Em | C | Am | B7"
    b = "C | D | Bm | Em | C | D | B7 | B7"
    d = "Am | Em | C | D | Am | Em | C | B7"
    e = "C | G | D | Em | C | G | Am | B7"
    a_tune = ("E5:0.5 G5:0.5 B5:1 A5:0.5 G5:0.5 F#5:0.5 G5:0.5 | E5:1.5 G5:0.5 C6:1 B5:1 |"
              " D6:1 B5:0.5 G5:0.5 D5:1 G5:1 | F#5:3 r:1 | E5:0.5 G5:0.5 B5:1 E6:1 D6:0.5 B5:0.5 |"
              " C6:1 B5:0.5 A5:0.5 G5:1 E5:1 | A5:1 C6:1 E6:1 D6:0.5 C6:0.5 | B5:2 A5:1 F#5:1")
    b_tune = ("G5:1 E5:1 G5:1 C6:1 | A5:1.5 F#5:0.5 D5:2 | B5:1 D6:1 F#6:1 D6:1 | E6:2 B5:2 |"
              " C6:1 B5:1 A5:1 G5:1 | F#5:1 A5:1 D6:2 | F#5:1 A5:1 B5:1 D#6:1 | F#6:2 r:2")
    d_tune = ("r:2 E5:0.5 A5:0.5 C6:1 | B5:3 r:1 | r:2 G5:0.5 C6:0.5 E6:1 | D6:3 r:1 |"
              " r:2 A5:0.5 C6:0.5 E6:1 | G6:1.5 F#6:0.5 E6:1 B5:1 | C6:1 E6:1 G6:1 E6:1 | D#6:2 B5:2")
    piece = Piece(bpm, bpb, 40, seed=41)
    rng = piece.rng
    lead = lambda f, s: synth.brass(f, s, 0.8)  # noqa: E731
    sections = ((0, a, a_tune, "full"), (8, b, b_tune, "full"), (16, a, a_tune, "full"), (24, d, d_tune, "full"),
                (32, e, None, "break"))
    for offset, chord_text, tune, feel in sections:
        chords = parse_chords(chord_text, bpb)
        if tune:
            notes = parse_line(tune, bpb)
            play_line(piece, notes, lead, offset, pan=0.05, gain=0.2, send=0.25, legato=0.85)
            play_line(piece, notes, lambda f, s: synth.pluck(f * 2, 0.7, 0.3, 1.2), offset, pan=0.4, gain=0.08,
                      send=0.3)
        play_arpeggio(piece, chords, lambda f: synth.pluck(f, 0.8, 0.22, 1.5), 0.25,
                      [0, 1, 2, 3, 2, 1, 2, 3, 0, 1, 2, 3, 4, 3, 2, 1], 64, offset_bars=offset, pan=-0.4,
                      gain=0.18 if feel == "full" else 0.22, send=0.25,
                      accent=[1.0, 0.55, 0.7, 0.55])
        play_chords(piece, chords, lambda f, s: synth.pad([f], s, 0.8, attack=0.15, release=0.6, brightness=8,
                                                          rng=rng),
                    [(0, 4)], around=59, offset_bars=offset, pan=0.25, gain=0.2 if feel == "full" else 0.3,
                    send=0.4)
        play_bass(piece, chords, lambda f, s: synth.synth_bass(f, s, 0.9),
                  [(0, 0.45, 0), (0.5, 0.45, 12), (1, 0.45, 0), (1.5, 0.45, 12), (2, 0.45, 0), (2.5, 0.45, 12),
                   (3, 0.45, 7), (3.5, 0.45, 12)], octave_note=40, offset_bars=offset, gain=0.32)
        if feel == "full":
            drums = {
                "kick": ("x...x...x...x.5.", lambda v: synth.kick(v, length=0.25), 0.0, 0.55, 0.02),
                "snare": ("....x.......x...", lambda v: synth.snare(rng, v), 0.1, 0.36, 0.2),
                "hat": ("7474747474747474", lambda v: synth.hat(rng, v, 0.025), -0.3, 0.3, 0.08),
                "open": ("..6...6...6...6.", lambda v: synth.hat(rng, v, 0.12), 0.35, 0.16, 0.1),
            }
            play_drums(piece, 8, drums, offset)
            piece.place(synth.cymbal(rng, 0.8, 2.0), piece.seconds(offset), 0.5, 0.35, 0.3)
        else:
            play_drums(piece, 8, {
                "hat": ("6.4.6.4.6.4.6.4.", lambda v: synth.hat(rng, v, 0.03), -0.3, 0.28, 0.1),
                "clap": ("....7.......7...", lambda v: synth.clap(rng, v), 0.1, 0.3, 0.25),
            }, offset)
            play_drums(piece, 2, {"kick": ("x.......x.......", lambda v: synth.kick(v, length=0.25), 0.0, 0.5,
                                           0.02)}, offset + 4)
            play_drums(piece, 1, {"kick": ("x...x...x...x.x.", lambda v: synth.kick(v, length=0.25), 0.0, 0.55,
                                           0.02),
                                  "snare": ("....x...x.x.xxxx", lambda v: synth.snare(rng, v), 0.1, 0.3, 0.2)},
                       offset + 7)
    return finish(piece, "level_fast", room=1.3, bright=0.6, wet=0.22, serial=4)


def win():
    bpb, bpm = 4, 120
    piece = Piece(bpm, bpb, 2, seed=53, looped=False, tail=2.2)
    rng = piece.rng
    tune = parse_line("G4:0.5 C5:0.5 E5:0.5 G5:1.5 E5:0.5 G5:0.5 | C6:4", bpb)
    play_line(piece, tune, lambda f, s: synth.brass(f, s, 0.9), 0, pan=0.0, gain=0.4, send=0.3, legato=0.9)
    play_line(piece, tune, lambda f, s: synth.bell(f * 2, 0.7, 1.5), 0, pan=0.4, gain=0.12, send=0.5)
    chords = parse_chords("C F/C G/C | C", bpb)
    play_chords(piece, chords, lambda f, s: synth.brass(f, s, 0.6), [(0, 1.2)], around=60, pan=-0.3,
                gain=0.3, send=0.35)
    play_chords(piece, parse_chords("C", bpb), lambda f, s: synth.pad([f], s, 0.9, attack=0.05, release=1.5,
                                                                       rng=rng),
                [(0, 3.5)], around=64, offset_bars=1, gain=0.35, send=0.5)
    play_bass(piece, chords, lambda f, s: synth.bass(f, s, 1.0), [(0, 1.2, 0)], octave_note=36, gain=0.55)
    for i, v in enumerate([0.5, 0.6, 0.7, 0.8, 0.9, 1.0]):
        piece.place(synth.kick(v, 60, 120, 0.4), piece.seconds(0, 2 + i * 0.333), 0.0, 0.35, 0.3)
    piece.place(synth.cymbal(rng, 1.0, 3.0), piece.seconds(1), 0.3, 0.35, 0.4)
    piece.place(synth.kick(1.0, 50, 120, 0.6), piece.seconds(1), 0.0, 0.5, 0.3)
    return finish(piece, "win", room=2.2, bright=0.6, wet=0.3, serial=5)


def lose():
    bpb, bpm = 4, 96
    piece = Piece(bpm, bpb, 2, seed=59, looped=False, tail=1.6)
    rng = piece.rng
    tune = parse_line("G4:1 F4:1 Eb4:1 D4:1 | C4:3 r:1", bpb)
    play_line(piece, tune, lambda f, s: synth.flute(f, s, rng=rng), 0, pan=0.1, gain=0.45, send=0.4)
    chords = parse_chords("Cm Bb/D | Ab Cm", bpb)
    play_chords(piece, chords, lambda f, s: synth.epiano(f, s, 0.6), [(0, 1.9)], around=58, pan=-0.25,
                gain=0.4, send=0.4)
    play_bass(piece, chords, lambda f, s: synth.bass(f, s, 0.9, bright=0.15), [(0, 1.9, 0)], octave_note=36,
              gain=0.5)
    return finish(piece, "lose", room=2.4, bright=0.3, wet=0.35, serial=6)


# The later pieces share one way through their sections: every layer plays each section in turn.

def play_sections(piece, sections, layers):
    """sections: (chords, melody or None, feel) in order; each layer is called for each section
    with (offset in bars, chords, notes or None, bars, feel)."""
    offset = 0
    for chord_text, tune, feel in sections:
        chords = parse_chords(chord_text, piece.bpb)
        bars = len(chord_text.split("|"))
        notes = parse_line(tune, piece.bpb) if tune else None
        for layer in layers:
            layer(offset, chords, notes, bars, feel)
        offset += bars
    if offset != piece.bars:
        raise ValueError(f"the sections hold {offset} bars, the piece {piece.bars}")


def play_pad(piece, chords, around, offset_bars, pan=0.0, gain=1.0, send=0.5, **sound):
    """Each chord held through its length by the string pad (its velocity, attack, release and
    brightness in `sound`)."""
    play_chords(piece, chords, lambda f, s: synth.pad([f], s, rng=piece.rng, **sound), [(0, piece.bpb)], around,
                offset_bars, pan, gain, send)


def bubbles(piece, count, gain=0.08):
    """Air bubbles let go here and there over the loop."""
    rng = piece.rng
    for _ in range(count):
        at = rng.uniform(0, piece.length / RATE)
        piece.place(synth.bubble(rng, rng.uniform(0.3, 0.8)), at, rng.uniform(-0.8, 0.8), gain, 0.5)


def level_drift():
    """The second of the levels' tracks: a light, swinging reef (G major, 108 a minute)."""
    bpb = 4
    a = "Gmaj7 | Em7 | Cmaj7 | D7sus4 D | Gmaj7 | Bm7 | Cmaj7 | Am7 D"
    b = "Cmaj7 | D | Bm7 | Em7 | Am7 | D | G/B | C D"
    c = "Em7 | Cmaj7 | Am7 | D7sus4 | Em7 | D"
    a_tune = ("D5:0.5 G5:0.5 B5:1 A5:0.5 G5:0.5 D5:1 | E5:1.5 G5:0.5 B5:1 A5:1 | G5:1 E5:0.5 D5:0.5 C5:1 E5:1 |"
              " D5:3 r:1 | D5:0.5 G5:0.5 B5:1 D6:0.5 C6:0.5 B5:1 | F#5:1.5 A5:0.5 D6:1 B5:1 |"
              " C6:1 B5:0.5 A5:0.5 G5:1 E5:1 | A5:2 F#5:1 r:1")
    b_tune = ("E6:1.5 D6:0.5 B5:1 G5:1 | A5:1.5 F#5:0.5 D5:2 | D6:1 C#6:0.5 B5:0.5 F#5:2 | G5:1 B5:1 E6:2 |"
              " C6:1.5 B5:0.5 A5:1 E5:1 | F#5:1 A5:1 C6:1 D6:1 | B5:1.5 A5:0.5 G5:1 D5:1 | E5:1 G5:1 A5:1 F#5:1")
    a2_tune = a_tune.rsplit("|", 1)[0] + "| G5:3 r:1"
    piece = Piece(108, bpb, 30, seed=61)
    rng = piece.rng

    def lead(offset, chords, notes, bars, feel):
        if notes:
            play_line(piece, notes, lambda f, s: synth.mallet(f, 1.0, 1.0, 0.8), offset, pan=0.1, gain=0.45,
                      send=0.3)
            play_line(piece, notes, lambda f, s: synth.vibes(f / 2, s, 0.6), offset, pan=-0.35, gain=0.1,
                      send=0.4)

    def harmony(offset, chords, notes, bars, feel):
        play_chords(piece, chords, lambda f, s: synth.epiano(f, s, 0.5), [(0, 0.9), (1.5, 0.4), (2.5, 1.2)],
                    around=60, offset_bars=offset, pan=-0.25, gain=0.26, send=0.3)
        play_arpeggio(piece, chords, lambda f: synth.pluck(f, 0.6, 0.3, 0.9), 0.5, [0, 1, 2, 3, 2, 1, 2, 0], 67,
                      offset_bars=offset, pan=0.45, gain=0.13 if feel == "full" else 0.2, send=0.3,
                      accent=[1.0, 0.6, 0.8, 0.6])
        if feel != "full":
            play_pad(piece, chords, 62, offset, gain=0.25, velocity=0.7, attack=0.4, brightness=4)

    def rhythm(offset, chords, notes, bars, feel):
        play_bass(piece, chords, lambda f, s: synth.bass(f, s, 0.9, bright=0.3),
                  [(0, 1.0, 0), (1.5, 0.5, 7), (2, 0.75, 0), (2.75, 0.5, 12), (3.5, 0.5, -1)],
                  octave_note=43, offset_bars=offset, gain=0.46)
        drums = {"shaker": ("5.3.6.3.5.3.6.3.", lambda v: synth.shaker(rng, v), -0.4, 0.4, 0.15)}
        if feel == "full":
            drums["kick"] = ("x.....6.x.......", lambda v: synth.kick(v, length=0.3), 0.0, 0.48, 0.03)
            drums["rim"] = ("....7.......7..4", lambda v: synth.rim(v), 0.2, 0.24, 0.2)
        play_drums(piece, bars, drums, offset)

    play_sections(piece, [(a, a_tune, "full"), (b, b_tune, "full"), (a, a2_tune, "full"), (c, None, "break")],
                  [lead, harmony, rhythm])
    bubbles(piece, 30, 0.06)
    return finish(piece, "level_drift", room=1.6, bright=0.5, wet=0.26, serial=7)


def level_current():
    """The fourth of the levels' tracks: a current pulling onwards (D minor, 124 a minute)."""
    bpb = 4
    a = "Dm7 | Bbmaj7 | Gm7 | A7sus4 A7 | Dm7 | Fmaj7 | Gm7 | A7"
    b = "Bbmaj7 | C | Am7 | Dm7 | Gm7 | C7 | Fmaj7 | A7"
    d = "Dm | Dm | Bb | C | Gm | Bb | A7sus4 | A7"
    e = "Dm7 | Bbmaj7 | Gm7 | A7"
    a_tune = ("A5:1 F5:0.5 D5:0.5 E5:1 F5:1 | D5:1.5 F5:0.5 Bb5:1 A5:1 | G5:1 Bb5:0.5 A5:0.5 G5:1 D5:1 | E5:3 r:1 |"
              " A5:1 F5:0.5 D5:0.5 E5:1 F5:1 | C6:1.5 A5:0.5 F5:1 A5:1 | Bb5:1 A5:0.5 G5:0.5 F5:1 E5:1 |"
              " C#5:2 E5:1 r:1")
    b_tune = ("D6:1.5 C6:0.5 Bb5:1 F5:1 | E5:1 G5:1 C6:2 | C6:1 B5:0.5 A5:0.5 E5:2 | F5:1 A5:1 D6:2 |"
              " D6:1 Bb5:1 G5:1 D5:1 | E5:1.5 G5:0.5 Bb5:1 C6:1 | A5:2 C6:1 F6:1 | E6:2 C#6:2")
    piece = Piece(124, bpb, 36, seed=67)
    rng = piece.rng

    def lead(offset, chords, notes, bars, feel):
        if notes:
            play_line(piece, notes, lambda f, s: synth.flute(f, s, rng=rng), offset, pan=0.05, gain=0.4,
                      send=0.3, legato=0.9)
            play_line(piece, notes, lambda f, s: synth.pluck(f * 2, 0.7, 0.3, 1.0), offset, pan=0.4, gain=0.07,
                      send=0.3)

    def harmony(offset, chords, notes, bars, feel):
        play_arpeggio(piece, chords, lambda f: synth.pluck(f, 0.8, 0.22, 1.2), 0.25,
                      [0, 1, 2, 1, 3, 2, 1, 2, 0, 2, 1, 3, 4, 3, 2, 1], 62, offset_bars=offset, pan=-0.4,
                      gain=0.15 if feel == "full" else 0.2, send=0.25, accent=[1.0, 0.55, 0.7, 0.55])
        play_pad(piece, chords, 60, offset, pan=0.25, gain=0.2 if feel == "full" else 0.28, send=0.4, velocity=0.8,
                 attack=0.2, release=0.7, brightness=6)

    def rhythm(offset, chords, notes, bars, feel):
        play_bass(piece, chords, lambda f, s: synth.synth_bass(f, s, 0.85),
                  [(0, 0.45, 0), (0.75, 0.45, 0), (1.5, 0.45, 12), (2, 0.45, 0), (2.75, 0.45, 7), (3.5, 0.45, 12)],
                  octave_note=38, offset_bars=offset, gain=0.33)
        if feel == "full":
            play_drums(piece, bars, {
                "kick": ("x.......x..5....", lambda v: synth.kick(v, length=0.25), 0.0, 0.52, 0.02),
                "snare": ("....x.......x...", lambda v: synth.snare(rng, v), 0.1, 0.3, 0.2),
                "hat": ("6464646464646464", lambda v: synth.hat(rng, v, 0.025), -0.3, 0.26, 0.08),
            }, offset)
        else:
            play_drums(piece, bars, {
                "hat": ("6.4.6.4.6.4.6.4.", lambda v: synth.hat(rng, v, 0.03), -0.3, 0.26, 0.1),
                "rim": ("....7.......7...", lambda v: synth.rim(v), 0.15, 0.26, 0.2),
            }, offset)

    play_sections(piece, [(a, a_tune, "full"), (b, b_tune, "full"), (a, a_tune, "full"), (d, None, "break"),
                          (e, None, "full")], [lead, harmony, rhythm])
    piece.place(synth.cymbal(rng, 0.7, 2.0), piece.seconds(0), 0.5, 0.3, 0.3)
    return finish(piece, "level_current", room=1.4, bright=0.55, wet=0.22, serial=8)


def menu2():
    """The main menu of the second tank: a sunny lagoon (G major, 92 a minute)."""
    bpb = 4
    a = "Gmaj7 | Cmaj7 | Am7 | D7 | Bm7 | Em7 | Am7 | D7sus4 D7"
    b = "Cmaj7 | D | Bm7 | Em7 | Am7 | D/F# | G | Am7 D7"
    a2 = "Gmaj7 | Cmaj7 | Am7 | D7 | Bm7 | E7 | Am7 D7 | G"
    a_tune = ("B4:0.5 D5:0.5 G5:1.5 F#5:0.5 D5:1 | E5:1.5 G5:0.5 B5:2 | C6:1 B5:0.5 A5:0.5 E5:1 G5:1 |"
              " F#5:3 r:1 | D5:1 F#5:1 B5:1 A5:1 | G5:1.5 F#5:0.5 E5:2 | C5:1 E5:1 A5:1 G5:1 | A5:3 r:1")
    b_tune = ("E5:1 G5:1 B5:1.5 C6:0.5 | A5:2 F#5:1 D5:1 | D5:1 F#5:1 B5:1 A5:1 | G5:3 r:1 |"
              " C6:1.5 B5:0.5 A5:1 E5:1 | F#5:1 A5:1 D6:2 | B5:1.5 A5:0.5 G5:1 D5:1 | E5:1 G5:1 F#5:1 D5:1")
    a2_tune = ("B4:0.5 D5:0.5 G5:1.5 F#5:0.5 D5:1 | E5:1.5 G5:0.5 B5:2 | C6:1 B5:0.5 A5:0.5 E5:1 G5:1 |"
               " F#5:3 r:1 | D5:1 F#5:1 B5:1 A5:1 | G#5:1.5 B5:0.5 E6:2 | C6:1 A5:1 F#5:1 A5:1 | G5:3 r:1")
    piece = Piece(92, bpb, 24, seed=71)
    rng = piece.rng

    def lead(offset, chords, notes, bars, feel):
        play_line(piece, notes, lambda f, s: synth.mallet(f, 1.0, 1.1, 0.7), offset, pan=-0.1, gain=0.42,
                  send=0.35)
        if feel == "answer":
            play_line(piece, notes, lambda f, s: synth.flute(f, s, 0.8, rng=rng), offset, pan=0.3, gain=0.2,
                      send=0.4)

    def harmony(offset, chords, notes, bars, feel):
        play_chords(piece, chords, lambda f, s: synth.epiano(f, s, 0.5), [(0, 1.4), (1.5, 1.0), (3, 0.9)],
                    around=60, offset_bars=offset, pan=0.25, gain=0.3, send=0.3)
        play_pad(piece, chords, 66, offset, pan=-0.3, gain=0.16, velocity=0.6, attack=0.8, brightness=4)

    def rhythm(offset, chords, notes, bars, feel):
        play_bass(piece, chords, lambda f, s: synth.bass(f, s, 0.85), [(0, 1.5, 0), (1.5, 0.5, 7), (2, 1.5, 0),
                                                                      (3.5, 0.5, -1)],
                  octave_note=43, offset_bars=offset, gain=0.4)
        play_drums(piece, bars, {
            "kick": ("7.......6.......", lambda v: synth.kick(v, length=0.3), 0.0, 0.4, 0.05),
            "shaker": ("4.3.5.3.4.3.5.3.", lambda v: synth.shaker(rng, v), 0.4, 0.36, 0.15),
            "bongo": ("......4.....3.5.", lambda v: synth.bongo(240, v), -0.3, 0.22, 0.2),
        }, offset)

    play_sections(piece, [(a, a_tune, "plain"), (b, b_tune, "answer"), (a2, a2_tune, "answer")],
                  [lead, harmony, rhythm])
    bubbles(piece, 40)
    return finish(piece, "menu2", room=2.2, bright=0.5, wet=0.3, serial=9)


def home2():
    """The second tank's aquarium and shop: an easy bossa in the lagoon (B flat major, 84 a minute)."""
    bpb = 4
    a = "Bbmaj7 | Gm7 | Cm7 | F7 | Dm7 | G7 | Cm7 | F7sus4 F7"
    b = "Ebmaj7 | Ebm6 | Dm7 | G7 | Cm7 | F7 | Bbmaj7 | Cm7 F7"
    a2 = "Bbmaj7 | Gm7 | Cm7 | F7 | Dm7 | G7 | Cm7 F7 | Bbmaj7"
    a_tune = ("D5:1.5 F5:0.5 A5:2 | G5:1 F5:0.5 D5:0.5 Bb4:2 | C5:1 Eb5:1 G5:1 Bb5:1 | A5:3 r:1 |"
              " F5:1.5 A5:0.5 C6:1 A5:1 | B5:2 G5:1 F5:1 | Eb5:1.5 G5:0.5 Bb5:1 G5:1 | F5:2 Eb5:1 r:1")
    b_tune = ("G5:1.5 Bb5:0.5 D6:2 | C6:1 Bb5:0.5 Gb5:0.5 Eb5:2 | F5:1.5 A5:0.5 C6:2 | B5:1 D6:1 F6:1 D6:1 |"
              " Eb6:1.5 D6:0.5 C6:1 G5:1 | A5:1 C6:1 Eb6:1 C6:1 | D6:3 r:1 | C6:1 Bb5:1 A5:1 F5:1")
    a2_tune = ("D5:1.5 F5:0.5 A5:2 | G5:1 F5:0.5 D5:0.5 Bb4:2 | C5:1 Eb5:1 G5:1 Bb5:1 | A5:3 r:1 |"
               " F5:1.5 A5:0.5 C6:1 A5:1 | B5:2 G5:1 F5:1 | Eb5:1 G5:1 F5:1 A5:1 | Bb5:3 r:1")
    piece = Piece(84, bpb, 24, seed=73)
    rng = piece.rng

    def lead(offset, chords, notes, bars, feel):
        play_line(piece, notes, lambda f, s: synth.flute(f, s, 0.9, rng=rng), offset, pan=0.15, gain=0.36,
                  send=0.4)

    def harmony(offset, chords, notes, bars, feel):
        # The guitar's bossa comping, the electric piano held under it.
        play_chords(piece, chords, lambda f, s: synth.pluck(f, 0.8, min(s, 0.8), 0.7),
                    [(0, 0.9), (1.5, 0.9), (2.5, 0.9), (3.5, 0.4)], around=57, offset_bars=offset, pan=-0.35,
                    gain=0.34, send=0.3)
        play_chords(piece, chords, lambda f, s: synth.epiano(f, s, 0.4), [(0, 3.8)], around=64,
                    offset_bars=offset, pan=0.35, gain=0.18, send=0.4)

    def rhythm(offset, chords, notes, bars, feel):
        play_bass(piece, chords, lambda f, s: synth.bass(f, s, 0.8, bright=0.2),
                  [(0, 1.4, 0), (1.5, 0.5, 7), (2, 1.4, 7), (3.5, 0.5, 0)], octave_note=41, offset_bars=offset,
                  gain=0.4, send=0.08)
        play_drums(piece, bars, {
            "kick": ("6..4....6..4....", lambda v: synth.kick(v, length=0.25), 0.0, 0.32, 0.05),
            "rim": ("..6..5....6..5..", lambda v: synth.rim(v), 0.25, 0.2, 0.25),
            "shaker": ("5353535353535353", lambda v: synth.shaker(rng, v), -0.4, 0.3, 0.15),
        }, offset)

    play_sections(piece, [(a, a_tune, ""), (b, b_tune, ""), (a2, a2_tune, "")], [lead, harmony, rhythm])
    bubbles(piece, 60)
    return finish(piece, "home2", room=2.6, bright=0.45, wet=0.34, serial=10)


def menu3():
    """The main menu of the third tank: an evening over the deep water (A major, 80 a minute)."""
    bpb = 4
    a = "Amaj7 | F#m7 | Dmaj7 | E7sus4 E | Amaj7 | C#m7 | Dmaj7 | Bm7 E"
    b = "Dmaj7 | E | C#m7 | F#m7 | Bm7 | E | A/C# | D E"
    c = "F#m7 | Dmaj7 | Bm7 | E7sus4 E | F#m7 | Dmaj7"
    a_tune = ("C#5:1 E5:1 A5:1.5 G#5:0.5 | F#5:2 C#5:2 | D5:1 F#5:1 A5:1 C#6:1 | B5:3 r:1 |"
              " A5:1 C#6:1 E6:1.5 D6:0.5 | C#6:2 G#5:2 | A5:1.5 F#5:0.5 D5:2 | D5:1 F#5:1 E5:1 G#5:1")
    b_tune = ("F#5:1.5 A5:0.5 C#6:2 | B5:2 G#5:1 E5:1 | E5:1 G#5:1 B5:1 C#6:1 | A5:3 r:1 |"
              " D6:1.5 C#6:0.5 B5:1 F#5:1 | G#5:1 B5:1 E6:2 | C#6:1.5 B5:0.5 A5:1 E5:1 | F#5:1 A5:1 B5:1 G#5:1")
    piece = Piece(80, bpb, 22, seed=79)
    rng = piece.rng

    def lead(offset, chords, notes, bars, feel):
        if notes:
            play_line(piece, notes, lambda f, s: synth.vibes(f, s, 0.9), offset, pan=0.1, gain=0.42, send=0.45)
        else:
            for start, symbol, length in chords:
                note = synth.voicing(symbol, 81)[-1]
                piece.place(synth.bell(hz(note), 0.6, 2.0), piece.seconds(offset, start + 1), 0.5, 0.14, 0.6)

    def harmony(offset, chords, notes, bars, feel):
        play_pad(piece, chords, 59, offset, pan=-0.1, gain=0.28, send=0.55, velocity=0.8, attack=0.9, release=1.4,
                 brightness=4)
        play_arpeggio(piece, chords, lambda f: synth.epiano(f, 0.3, 0.45), 0.5, [0, 2, 1, 3, 2, 1, 3, 2], 64,
                      offset_bars=offset, pan=-0.4, gain=0.18, send=0.4)

    def rhythm(offset, chords, notes, bars, feel):
        play_bass(piece, chords, lambda f, s: synth.bass(f, s, 0.8, bright=0.15), [(0, 2.5, 0), (2.5, 1.4, 7)],
                  octave_note=40, offset_bars=offset, gain=0.4, send=0.1)
        play_drums(piece, bars, {
            "kick": ("6...............", lambda v: synth.kick(v, length=0.35), 0.0, 0.36, 0.08),
            "shaker": ("..3...4...3...4.", lambda v: synth.shaker(rng, v), 0.35, 0.3, 0.2),
        }, offset)

    play_sections(piece, [(a, a_tune, ""), (b, b_tune, ""), (c, None, "")], [lead, harmony, rhythm])
    bubbles(piece, 40)
    return finish(piece, "menu3", room=3.0, bright=0.4, wet=0.36, serial=11)


def home3():
    """The third tank's aquarium and shop: a slow lullaby of the deep (E major, 70 a minute)."""
    bpb = 4
    a = "Emaj7 | C#m7 | Amaj7 | Bsus4 B | Emaj7 | G#m7 | Amaj7 | F#m7 B"
    b = "C#m7 | G#m7 | Amaj7 | E/G# | F#m7 | Amaj7 | Bsus4 | B7"
    c = "Amaj7 | Emaj7 | F#m7 | Bsus4 B"
    a_tune = ("G#5:2 B5:1 D#6:1 | E6:2 C#6:2 | C#6:1.5 B5:0.5 A5:2 | F#5:3 r:1 | G#5:2 B5:1 E6:1 | D#6:2 B5:2 |"
              " C#6:1 E6:1 G#6:1 E6:1 | F#6:2 D#6:2")
    b_tune = ("E6:2 G#5:2 | B5:2 D#6:2 | C#6:2 A5:1 E5:1 | G#5:4 | A5:2 C#6:1 E6:1 | E6:1.5 C#6:0.5 A5:2 |"
              " B5:2 E6:2 | D#6:3 r:1")
    c_tune = "C#6:2 E6:2 | B5:4 | A5:2 C#6:2 | B5:2 F#5:2"
    piece = Piece(70, bpb, 20, seed=83)
    rng = piece.rng

    def lead(offset, chords, notes, bars, feel):
        play_line(piece, notes, lambda f, s: synth.bell(f, 0.8, 2.2), offset, pan=0.2, gain=0.3, send=0.55)
        play_line(piece, notes, lambda f, s: synth.vibes(f / 2, s, 0.6), offset, pan=-0.2, gain=0.16, send=0.5)

    def harmony(offset, chords, notes, bars, feel):
        play_pad(piece, chords, 56, offset, gain=0.3, send=0.6, velocity=0.8, attack=1.2, release=1.8, brightness=4)
        play_arpeggio(piece, chords, lambda f: synth.pluck(f, 0.6, 0.6, 0.6), 0.5, [0, 1, 2, 3, 4, 3, 2, 1], 55,
                      offset_bars=offset, pan=-0.35, gain=0.2, send=0.45, accent=[1.0, 0.7, 0.8, 0.7])

    def rhythm(offset, chords, notes, bars, feel):
        play_bass(piece, chords, lambda f, s: synth.bass(f, s, 0.7, bright=0.1), [(0, 3.8, 0)], octave_note=40,
                  offset_bars=offset, gain=0.3, send=0.1)
        play_drums(piece, bars, {"low": ("5...............", lambda v: synth.bongo(95, v), -0.2, 0.22, 0.3)},
                   offset)

    play_sections(piece, [(a, a_tune, ""), (b, b_tune, ""), (c, c_tune, "")], [lead, harmony, rhythm])
    bubbles(piece, 80)
    return finish(piece, "home3", room=3.4, bright=0.35, wet=0.4, serial=12)


def main():
    # Each piece's file under sound/music/ and the track ids music_resources.xml gives it.
    pieces = {"menu": (menu, ["Menu1"]), "home1": (home, ["Home1"]), "level_calm": (level_calm, ["LevelCalm"]),
              "level_fast": (level_fast, ["LevelFast"]), "win": (win, ["Win"]), "lose": (lose, ["Lose"]),
              "level_drift": (level_drift, ["LevelDrift"]), "level_current": (level_current, ["LevelCurrent"]),
              "menu2": (menu2, ["Menu2"]), "home2": (home2, ["Home2"]), "menu3": (menu3, ["Menu3"]),
              "home3": (home3, ["Home3"])}
    chosen = sys.argv[1:] or list(pieces)
    rows = {}
    for name in chosen:
        make, ids = pieces[name]
        rows["music/" + name + ".ogg"] = (ids, make())
    sound_measure.write_fingerprints(rows)


if __name__ == "__main__":
    main()
