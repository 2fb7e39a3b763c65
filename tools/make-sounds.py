#!/usr/bin/python3
"""Writes the game's sound effects into data/sound/ as mono Ogg Vorbis files, one for each kind of
event (the resource lists give each sample id its file; at most three ids share one, and only ids
of the same event). Made from tones, noise and the instruments of tools/synth.py; each effect is
brought to its own loudness, so that the frequent small sounds (landings, hovers, ticks) stay
below the rare big ones (bombs, fanfares), with its peak below PEAK_LIMIT. The looping sounds (the lightning's run, the compressor,
the filter) are made round a circle and loop without a seam.

Needs Debian's python3-numpy and oggenc (vorbis-tools): run it as /usr/bin/python3 (or directly).
The output is the same on every run. With names as arguments, only those files are written."""

import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sound_measure  # noqa: E402
import synth  # noqa: E402
from synth import RATE, hz  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "sound")
QUALITY = "4"
PEAK_LIMIT = -10.0  # dBTP: room for a few sounds at once over the music
SOUNDS = {}


def sound(name, loudness, ids, loop=False):
    """Registers a maker of the file name.ogg for the sample ids the resource lists give it,
    brought to `loudness` (LUFS, BS.1770 over the sound; a loop over its turn) unless its true peak
    would pass PEAK_LIMIT first."""
    def register(make):
        SOUNDS[name] = (make, loudness, ids, loop)
        return make
    return register


def t_of(seconds):
    return synth.times(seconds)


def env_exp(seconds, decay, attack=0.001):
    t = t_of(seconds)
    return np.minimum(t / attack, 1.0) * np.exp(-t / decay)


def sweep(f0, f1, seconds, shape="exp"):
    """Sine phase of a glide from f0 to f1 Hz."""
    t = t_of(seconds)
    if shape == "exp":
        freq = f0 * (f1 / f0) ** (t / seconds)
    else:
        freq = f0 + (f1 - f0) * t / seconds
    return 2 * math.pi * np.cumsum(freq) / RATE


def arch(seconds, power=1.0):
    """A rise and fall over the sound: the sine's half wave, to the power."""
    shape = np.sin(math.pi * t_of(seconds) / seconds)
    return shape if power == 1.0 else shape ** power


def glide(f0, f1, seconds, power=1.0):
    """A tone gliding from f0 to f1 Hz that swells and fades over the sound."""
    return np.sin(sweep(f0, f1, seconds)) * arch(seconds, power)


def swish(rng, seconds, low, high, power=2.0):
    """Air through a band: noise that swells and fades over the sound."""
    return synth.band_noise(len(t_of(seconds)), low, high, rng) * arch(seconds, power)


def mix(length, *parts):
    """Sums (start seconds, signal) parts into `length` seconds."""
    out = np.zeros(int(round(length * RATE)))
    for start, signal in parts:
        a = int(round(start * RATE))
        b = min(len(out), a + len(signal))
        if b > a:
            out[a:b] += signal[: b - a]
    return out


def layer(*signals):
    """The signals summed from their starts, padded to the longest."""
    out = np.zeros(max(len(signal) for signal in signals))
    for signal in signals:
        out[: len(signal)] += signal
    return out


def saturate(signal, drive):
    """Soft clipping (tanh) with the drive: louder for its peak, with some grit, as a blast is."""
    x = signal / np.max(np.abs(signal))
    return np.tanh(drive * x) / math.tanh(drive)


def noise_burst(rng, seconds, low, high, decay, attack=0.001):
    n = int(round(seconds * RATE))
    return synth.band_noise(n, low, high, rng) * env_exp(seconds, decay, attack)[:n]


def coin(rng, base, length=0.45):
    """One coin: a struck small disc, bright inharmonic partials with a quick shimmer."""
    ratios = [1.0, 1.48, 2.21, 2.79, 3.63]
    amps = [1.0, 0.7, 0.5, 0.35, 0.2]
    decays = [0.22, 0.16, 0.11, 0.08, 0.05]
    jitter = rng.uniform(0.995, 1.005)
    return synth.partials(base * jitter, length, amps, ratios=ratios, decays=decays)


def looped(signal, fade=0.05):
    """A loop from a signal longer than the loop: its tail beyond `len - fade` is cross-faded
    into the start, so that the end runs on into the beginning."""
    n = len(signal) - int(fade * RATE)
    f = int(fade * RATE)
    out = signal[:n].copy()
    ramp = np.linspace(0.0, 1.0, f, endpoint=False)
    out[:f] = out[:f] * ramp + signal[n:n + f] * (1.0 - ramp)
    return out


# The match-three field.

@sound("piece_select", -32, ["item_click"])
def piece_select(rng):
    return layer(synth.mallet(1250, 1.0, 0.12, 0.6), 0.3 * noise_burst(rng, 0.02, 2000, 6000, 0.004))


@sound("piece_swap", -33, ["item_move"])
def piece_swap(rng):
    n = int(0.16 * RATE)
    noise = synth.band_noise(n, 900, 5000, rng)
    t = t_of(0.16)[:n]
    env = np.sin(math.pi * t / 0.16) ** 2
    tone = np.sin(sweep(500, 900, 0.16))[:n] * 0.25
    return (noise * 0.5 + tone) * env


@sound("swap_wrong", -28, ["item_wrong"])
def swap_wrong(rng):
    def bonk(freq, seconds):
        t = t_of(seconds)
        wave = sum(np.sin(2 * math.pi * freq * k * t) / k for k in (1, 3, 5))
        return wave * env_exp(seconds, 0.06, 0.004)
    return mix(0.3, (0.0, bonk(hz("E4"), 0.12)), (0.11, bonk(hz("C4"), 0.18)))


@sound("swap_match", -29, ["item_success"])
def swap_match(rng):
    return mix(0.45, (0.0, synth.bell(hz("E6"), 0.8, 0.35)), (0.06, synth.bell(hz("B6"), 0.7, 0.38)))


@sound("match", -35, ["match"])
def match(rng):
    """Three bubbles let go, over within 0.2 s. A frame may clear several matches and the next
    frame more: the list gives it copies enough (mix) for every match to be heard, and it is quiet,
    as the copies one frame starts sound in phase, each doubling of them 6 dB louder."""
    parts = []
    for i in range(3):
        parts.append((i * 0.045 + rng.uniform(0, 0.01), synth.bubble(rng, 1.0 - 0.15 * i)))
    parts.append((0.0, noise_burst(rng, 0.08, 1500, 6000, 0.015) * 0.15))
    return mix(0.2, *parts)


@sound("landing", -37, ["item_fall"])
def landing(rng):
    """A piece settling on the one below: a soft, low knock with a short wooden ring. Its one copy
    (mix 1 in the list) rings a quarter second: the landings that follow within it belong to the
    same wave of a cascade and go unheard, so a wave is one knock and not a machine gun, and a
    landing after a longer pause, the next wave's first, finds the copy free."""
    seconds = 0.25
    t = t_of(seconds)
    knock = np.sin(sweep(200, 130, seconds)) * np.exp(-t / 0.045)
    tok = synth.partials(640, seconds, [0.3, 0.12], ratios=[1.0, 2.7], decays=[0.015, 0.008])
    ring = synth.partials(hz("C4"), seconds, [0.12, 0.05], ratios=[1.0, 2.0], decays=[0.07, 0.04])
    tap = noise_burst(rng, seconds, 300, 1500, 0.005) * 0.08
    return layer(knock, tok, ring, tap)


@sound("bonus_made", -26, ["create_bonus"])
def bonus_made(rng):
    parts = [(i * 0.05, synth.bell(hz(n), 0.8, 0.6)) for i, n in enumerate(["C6", "E6", "G6", "C7"])]
    n = int(0.6 * RATE)
    shimmer = synth.band_noise(n, 6000, 14000, rng) * env_exp(0.6, 0.2, 0.05)[:n] * 0.08
    return mix(0.8, *parts, (0.0, shimmer))


@sound("bomb_cracker", -28, ["bomb1"])
def bomb_cracker(rng):
    crack = noise_burst(rng, 0.2, 700, 4500, 0.025, 0.0005)
    t = t_of(0.12)
    pop = np.sin(sweep(320, 120, 0.12)) * np.exp(-t / 0.03)
    fizz = noise_burst(rng, 0.4, 1500, 4500, 0.12, 0.02) * 0.15
    pops = [(0.05 + i * 0.03 + rng.uniform(0, 0.02), noise_burst(rng, 0.03, 1200, 4500, 0.004) * rng.uniform(0.2, 0.5))
            for i in range(8)]
    return saturate(mix(0.45, (0.0, crack), (0.0, pop * 0.8), (0.02, fizz), *pops), 1.5)


@sound("bomb_black", -25, ["bomb2"])
def bomb_black(rng):
    t = t_of(0.6)
    boom = np.sin(sweep(110, 38, 0.6)) * np.exp(-t / 0.16)
    return saturate(layer(boom, 0.45 * noise_burst(rng, 0.6, 80, 1500, 0.12, 0.002)), 2.0)


@sound("bomb_dynamite", -23, ["bomb3"])
def bomb_dynamite(rng):
    t = t_of(1.0)
    boom = np.sin(sweep(90, 30, 1.0)) * np.exp(-t / 0.28)
    crunch = noise_burst(rng, 1.0, 150, 4000, 0.18, 0.001) * 0.6
    debris = [(0.15 + rng.uniform(0, 0.6), noise_burst(rng, 0.05, 1500, 7000, 0.01) * rng.uniform(0.05, 0.2))
              for _ in range(14)]
    return saturate(mix(1.1, (0.0, layer(boom, crunch)), *debris), 3.0)


@sound("bomb_nuke", -21, ["bomb4"])
def bomb_nuke(rng):
    t = t_of(2.0)
    boom = np.sin(sweep(70, 24, 2.0)) * np.exp(-t / 0.6)
    n = len(t)
    rumble = synth.band_noise(n, 30, 500, rng) * (np.minimum(t / 0.08, 1.0) * np.exp(-t / 0.7))
    whoosh = synth.band_noise(n, 600, 3500, rng) * (np.minimum(t / 0.3, 1.0) * np.exp(-t / 0.35)) * 0.25
    return saturate(boom + 0.6 * rumble + whoosh, 4.0)


@sound("blast_debris", -31, ["item_exploid"])
def blast_debris(rng):
    return noise_burst(rng, 0.16, 300, 3000, 0.035, 0.002)


@sound("lightning_strike", -24, ["lightning"])
def lightning_strike(rng):
    t = t_of(0.7)
    zap_phase = sweep(3000, 180, 0.35)
    zap = np.sign(np.sin(zap_phase)) * 0.3 + np.sin(zap_phase)
    zap = zap * np.exp(-t_of(0.35) / 0.12)
    crack = noise_burst(rng, 0.12, 2000, 14000, 0.02, 0.0003)
    thunder = synth.band_noise(len(t), 40, 400, rng) * np.minimum(t / 0.05, 1.0) * np.exp(-t / 0.25) * 0.6
    return saturate(mix(0.7, (0.0, zap * 0.5), (0.0, crack), (0.02, thunder)), 2.5)


@sound("lightning_run", -30, ["lighting_run"], loop=True)
def lightning_run(rng):
    seconds = 1.05
    t = t_of(seconds)
    buzz = sum(np.sin(2 * math.pi * 100 * k * t) / k for k in (1, 3, 5, 7, 9))
    crackle = synth.band_noise(len(t), 1200, 4000, rng)
    gate = (rng.random(len(t) // 441 + 1) > 0.6).astype(float).repeat(441)[: len(t)]
    gate = np.convolve(gate, np.ones(64) / 64, mode="same")
    flutter = 0.7 + 0.3 * np.sin(2 * math.pi * 6 * t)
    return looped(buzz * 0.25 * flutter + crackle * gate * 0.35)


@sound("lightning_hit", -29, ["item_lighting"])
def lightning_hit(rng):
    t = t_of(0.12)
    phase = sweep(1600, 500, 0.12)
    return (np.sin(phase + 1.0 * np.sin(phase * 1.5))) * np.exp(-t / 0.04)


@sound("lock_break", -26, ["lock_destroy"])
def lock_break(rng):
    clank = synth.partials(520, 0.5, [1.0, 0.8, 0.6, 0.4], ratios=[1.0, 2.63, 5.1, 7.9],
                           decays=[0.12, 0.09, 0.06, 0.04])
    shards = [(0.02 + rng.uniform(0, 0.2), coin(rng, rng.uniform(2500, 4000), 0.12) * rng.uniform(0.1, 0.3))
              for _ in range(6)]
    hit = noise_burst(rng, 0.05, 1000, 8000, 0.008, 0.0005)
    return mix(0.5, (0.0, clank), (0.0, hit * 0.6), *shards)


@sound("paint_clear", -30, ["clear_gold"])
def paint_clear(rng):
    a = synth.partials(2600, 0.35, [1.0, 0.5], ratios=[1.0, 1.5], decays=[0.12, 0.08])
    b = synth.partials(2613, 0.35, [1.0, 0.5], ratios=[1.0, 1.5], decays=[0.12, 0.08])
    sparkle = noise_burst(rng, 0.2, 7000, 14000, 0.05) * 0.1
    return mix(0.4, (0.0, layer(a, b)), (0.03, sparkle))


@sound("last_silver", -28, ["last_gold1"])
def last_silver(rng):
    return mix(1.1, *[(i * 0.08, synth.bell(hz(n), 0.8, 0.9)) for i, n in enumerate(["G6", "B6", "D7"])])


@sound("last_gold", -27, ["last_gold2"])
def last_gold(rng):
    bells = [(i * 0.09, synth.bell(hz(n), 0.8, 1.0)) for i, n in enumerate(["C6", "E6", "G6", "C7"])]
    warm = [(0.0, synth.brass(hz(n), 0.5, 0.4)) for n in ["C4", "G4", "C5"]]
    return mix(1.4, *bells, *warm)


@sound("no_moves", -26, ["no_more_moves"])
def no_moves(rng):
    def note(name):
        tone = synth.epiano(hz(name), 0.25, 0.8)
        t = np.arange(len(tone)) / RATE
        return tone * (1.0 + 0.15 * np.sin(2 * math.pi * 7 * t))
    return mix(0.75, (0.0, note("A4")), (0.2, note("F4")))


@sound("reshuffle", -27, ["resuffle"])
def reshuffle(rng):
    clacks = [(i * 0.05 + rng.uniform(0, 0.01), synth.mallet(rng.uniform(900, 1600), rng.uniform(0.4, 0.8), 0.08, 0.5))
              for i in range(11)]
    whoosh = swish(rng, 0.6, 500, 3000) * 0.2
    return mix(0.7, *clacks, (0.0, whoosh))


@sound("move_hint", -31, ["show_help"])
def move_hint(rng):
    return mix(0.7, (0.0, synth.vibes(hz("G5"), 0.15, 0.8)), (0.14, synth.vibes(hz("D6"), 0.25, 0.7)))


@sound("hint_box", -29, ["hint_show"])
def hint_box(rng):
    return mix(0.55, (0.0, synth.bubble(rng, 1.0) * 0.7), (0.06, synth.mallet(hz("A5"), 0.8, 0.45)),
               (0.12, synth.mallet(hz("E6"), 0.6, 0.4)))


@sound("hurry_up", -26, ["time_is_out"])
def hurry_up(rng):
    def beep():
        t = t_of(0.09)
        wave = np.sin(2 * math.pi * 1760 * t) + 0.3 * np.sin(2 * math.pi * 3520 * t)
        return synth.fade_ends(wave, 0.004, 0.02)
    return mix(0.5, (0.0, beep()), (0.15, beep()), (0.3, beep()))


@sound("timer_tick", -32, ["time_shine"])
def timer_tick(rng):
    return synth.mallet(2100, 1.0, 0.05, 0.3)


@sound("time_over", -24, ["time_out"])
def time_over(rng):
    t = t_of(1.1)
    glide = hz("G3") * (hz("D3") / hz("G3")) ** np.clip((t - 0.15) / 0.8, 0.0, 1.0)
    phase = 2 * math.pi * np.cumsum(glide) / RATE
    tremolo = 1.0 - 0.3 * (0.5 + 0.5 * np.sin(2 * math.pi * 6 * t))
    wave = sum(np.sin(k * phase) * (1.0 / k) * np.minimum(t / 0.06, 1.0) ** (0.5 * k) for k in range(1, 8))
    env = np.minimum(t / 0.04, 1.0) * np.where(t > 0.85, np.exp(-(t - 0.85) / 0.08), 1.0)
    return synth.fade_ends(wave * tremolo * env)


@sound("level_start", -25, ["level_start"])
def level_start(rng):
    n = int(0.5 * RATE)
    swoosh = synth.band_noise(n, 2000, 9000, rng) * np.sin(math.pi * t_of(0.5)[:n] / 0.5) ** 2 * 0.12
    return mix(0.9, (0.0, swoosh), (0.1, synth.bell(hz("C6"), 0.8, 0.7)), (0.22, synth.bell(hz("G6"), 0.9, 0.7)))


@sound("timer_rise", -31, ["timer_rising"])
def timer_rise(rng):
    t = t_of(1.2)
    rise = np.sin(sweep(300, 1200, 1.2)) * np.minimum(t / 0.1, 1.0) * np.where(t > 1.05, (1.2 - t) / 0.15, 1.0)
    ticks = [(i * 0.1, synth.mallet(1500 + 60 * i, 0.3, 0.04, 0.3)) for i in range(12)]
    return mix(1.25, (0.0, rise * 0.5), *ticks)


@sound("field_appear", -29, ["field_appear"])
def field_appear(rng):
    n = int(0.8 * RATE)
    t = t_of(0.8)[:n]
    rising = synth.shape_noise(n, rng, lambda f: np.exp(-((np.log(np.maximum(f, 1) / 1500)) ** 2)))
    whoosh = rising * np.sin(math.pi * t / 0.8) ** 2 * 0.2
    bubbles = [(0.1 + i * 0.06 + rng.uniform(0, 0.03), synth.bubble(rng, 0.5)) for i in range(9)]
    return mix(0.9, (0.0, whoosh), *bubbles)


@sound("field_hide", -31, ["field_hide"])
def field_hide(rng):
    whoosh = swish(rng, 0.8, 400, 2500) * 0.2
    drop = glide(700, 180, 0.6, 2.0) * 0.3
    return mix(0.9, (0.0, whoosh), (0.1, drop))


@sound("level_complete", -28, ["level_complite"])
def level_complete(rng):
    notes = ["C6", "D6", "E6", "G6", "A6", "C7", "E7"]
    bells = [(i * 0.05, synth.bell(hz(n), 0.6 + 0.05 * i, 0.8)) for i, n in enumerate(notes)]
    n = int(0.9 * RATE)
    shimmer = synth.band_noise(n, 6000, 15000, rng) * env_exp(0.9, 0.3, 0.2)[:n] * 0.07
    return mix(1.2, *bells, (0.0, shimmer))


@sound("firework", -30, ["win_firework"])
def firework(rng):
    """A rocket seen from under water: a soft whistle up, a dull bang and a few muffled crackles."""
    t = t_of(0.6)
    whistle = np.sin(sweep(700, 1800, 0.6)) * np.minimum(t / 0.1, 1.0) * 0.2
    whistle += synth.band_noise(len(t), 1200, 3500, rng) * 0.04
    bang = noise_burst(rng, 0.3, 120, 2500, 0.06, 0.001)
    crackles = [(0.7 + rng.uniform(0, 0.5), noise_burst(rng, 0.02, 1500, 4500, 0.004) * rng.uniform(0.08, 0.2))
                for _ in range(12)]
    return mix(1.3, (0.0, whistle), (0.6, bang), *crackles)


# The level's results.

@sound("count_tick", -34, ["counter"])
def count_tick(rng):
    t = t_of(0.03)
    return np.sin(2 * math.pi * 3000 * t) * np.exp(-t / 0.006)


@sound("result_pop", -31, ["popup"])
def result_pop(rng):
    t = t_of(0.1)
    return glide(900, 300, 0.1, 0.5) * np.exp(-t / 0.05)


@sound("fly_text", -33, ["fly_text"])
def fly_text(rng):
    return swish(rng, 0.25, 900, 3500, 3.0) * 0.6


@sound("money_total", -27, ["total_money"])
def money_total(rng):
    thunk = synth.partials(180, 0.15, [1.0, 0.3], decays=[0.04, 0.02])
    ring = layer(synth.bell(hz("E7"), 0.7, 0.8), synth.bell(hz("G7") * 0.99, 0.5, 0.7))
    coins = [(0.12 + i * 0.04, coin(rng, rng.uniform(3000, 3600), 0.25) * 0.3) for i in range(4)]
    return mix(0.9, (0.0, thunk), (0.05, ring), *coins)


# The shop and the tank.

@sound("buy", -26, ["beauty_buy", "fish_buy", "scenery_equipment_buy"])
def buy(rng):
    coins = [(i * 0.07 + rng.uniform(0, 0.015), coin(rng, 2200 + 150 * i, 0.35) * (1.0 - 0.12 * i)) for i in range(4)]
    return mix(0.65, *coins)


@sound("sell", -26, ["beauty_sell", "fish_sell"])
def sell(rng):
    toss = coin(rng, 2900, 0.3)
    slide = glide(1800, 600, 0.4, 2.0) * 0.25
    return mix(0.6, (0.0, toss), (0.12, slide))


@sound("item_take", -32, ["beauty_take"])
def item_take(rng):
    return glide(400, 800, 0.12, 0.7)


@sound("item_cancel", -31, ["beauty_cancel"])
def item_cancel(rng):
    t = t_of(0.25)
    return glide(700, 250, 0.25, 0.7) * np.exp(-t / 0.2)


@sound("basket_open", -29, ["basket_open"])
def basket_open(rng):
    t = t_of(0.35)
    creak = np.sin(sweep(220, 320, 0.35) + 3.0 * np.sin(2 * math.pi * 37 * t)) * np.sin(math.pi * t / 0.35) * 0.4
    weave = synth.band_noise(len(t), 800, 2400, rng) * np.sin(math.pi * t / 0.35) * 0.25
    thump = synth.partials(120, 0.15, [1.0], decays=[0.04])
    return mix(0.45, (0.0, layer(creak, weave)), (0.28, thump))


@sound("not_allowed", -28, ["not_allow"])
def not_allowed(rng):
    def buzz(seconds):
        t = t_of(seconds)
        wave = sum(np.sin(2 * math.pi * hz("Bb3") * k * t) / k for k in (1, 2, 3, 4, 5))
        return synth.fade_ends(wave, 0.005, 0.03)
    return mix(0.3, (0.0, buzz(0.1)), (0.14, buzz(0.14)))


@sound("upgrade", -26, ["scenery_equipment_upgrade"])
def upgrade(rng):
    ratchet = [(i * 0.035, layer(synth.mallet(1800, 0.5, 0.04, 0.8), 0.3 * noise_burst(rng, 0.01, 3000, 9000, 0.002)))
               for i in range(8)]
    chime = [(0.3 + i * 0.07, synth.bell(hz(n), 0.8, 0.7)) for i, n in enumerate(["E6", "A6", "C#7"])]
    return mix(1.0, *ratchet, *chime)


@sound("compressor", -34, ["compressor_work"], loop=True)
def compressor(rng):
    seconds = 2.05
    t = t_of(seconds)
    hum = sum(np.sin(2 * math.pi * 50 * k * t) / k ** 1.5 for k in range(1, 8))
    pump = 0.7 + 0.3 * np.sin(2 * math.pi * 2 * t) ** 2
    parts = [(0.0, hum * pump * 0.3)]
    for _ in range(24):
        parts.append((rng.uniform(0, seconds - 0.1), synth.bubble(rng, rng.uniform(0.3, 0.8))))
    return looped(mix(seconds, *parts))


@sound("filter", -34, ["filter_work"], loop=True)
def filter_work(rng):
    seconds = 2.05
    t = t_of(seconds)
    water = synth.band_noise(len(t), 200, 1800, rng) * (0.6 + 0.4 * np.sin(2 * math.pi * 1.5 * t + 1.0) ** 2)
    parts = [(0.0, water * 0.25)]
    for _ in range(14):
        parts.append((rng.uniform(0, seconds - 0.1), synth.bubble(rng, rng.uniform(0.2, 0.5))))
    return looped(mix(seconds, *parts))


@sound("tip", -29, ["tip_show"])
def tip(rng):
    return mix(0.6, (0.0, synth.mallet(hz("E5"), 0.9, 0.5)), (0.1, synth.mallet(hz("A5"), 1.0, 0.5)))


# Buttons and dialogs.

@sound("button_hover", -40, ["button_active"])
def button_hover(rng):
    t = t_of(0.03)
    return np.sin(2 * math.pi * 1700 * t) * np.exp(-t / 0.006) + 0.3 * np.sin(2 * math.pi * 4200 * t) * np.exp(-t / 0.002)


@sound("button_press", -32, ["button_pressed"])
def button_press(rng):
    click = synth.mallet(2000, 1.0, 0.05, 0.6)
    thump = synth.partials(160, 0.06, [1.0], decays=[0.015]) * 0.6
    return mix(0.08, (0.0, click), (0.0, thump))


@sound("checkbox", -32, ["checkbox_change"])
def checkbox(rng):
    return mix(0.08, (0.0, synth.mallet(1500, 0.8, 0.04, 0.6)), (0.03, synth.mallet(2300, 1.0, 0.04, 0.6)))


@sound("tab", -34, ["tab_change"])
def tab(rng):
    return swish(rng, 0.09, 1200, 4000, 1.0) * np.exp(-t_of(0.09) / 0.04)


@sound("panel_slide", -34, ["dialog_move", "panel_moving"])
def panel_slide(rng):
    return swish(rng, 0.3, 300, 2500) * 0.6


@sound("card_lift", -36, ["button_up_moving"])
def card_lift(rng):
    air = swish(rng, 0.15, 1000, 5000) * 0.4
    return layer(air, np.sin(sweep(300, 650, 0.15)) * arch(0.15, 2.0) * 0.4)


@sound("logo", -25, ["marivel_sound"])
def logo(rng):
    notes = ["D5", "F#5", "A5", "D6"]
    parts = [(i * 0.12, synth.vibes(hz(n), 0.5 if i < 3 else 0.9, 0.8)) for i, n in enumerate(notes)]
    parts += [(rng.uniform(0.0, 1.1), synth.bubble(rng, rng.uniform(0.2, 0.5))) for _ in range(10)]
    return mix(1.7, *parts)


def write(name, make, loudness, loop, serial):
    """Makes, levels and encodes the sound; gives the fingerprint of the file written."""
    rng = np.random.default_rng(serial * 7919)
    signal = np.asarray(make(rng), dtype=np.float64)
    if not loop:
        signal = synth.fade_ends(signal, 0.0005, 0.01)
    measured = sound_measure.integrated_loudness(signal[:, None], RATE, looped=loop)
    peak = sound_measure.true_peak_db(signal, RATE)
    gain = min(10.0 ** ((loudness - measured) / 20.0), 10.0 ** ((PEAK_LIMIT - peak) / 20.0))
    signal *= gain
    target = os.path.join(OUT, name + ".ogg")
    sound_measure.encode_ogg(target, RATE, signal, QUALITY, 100 + serial)
    reached = sound_measure.integrated_loudness(signal[:, None], RATE, looped=loop)
    short = f" (peak-limited, {loudness} wanted)" if reached < loudness - 0.5 else ""
    print(f"{name}.ogg: {len(signal) / RATE:.2f} s, {reached:.1f} LUFS{short}, {os.path.getsize(target) // 1024} KB")
    rate, decoded = sound_measure.read_audio(target)
    return sound_measure.fingerprint(decoded, rate)


def main():
    chosen = sys.argv[1:] or list(SOUNDS)
    os.makedirs(OUT, exist_ok=True)
    rows = {}
    for serial, name in enumerate(SOUNDS):
        if name in chosen:
            make, loudness, ids, loop = SOUNDS[name]
            rows[name + ".ogg"] = (ids, write(name, make, loudness, loop, serial))
    sound_measure.write_fingerprints(rows)

if __name__ == "__main__":
    main()
