#!/usr/bin/python3
"""Checks the game's sound content in data/ (run by tools/run-tests.sh):

- every sample and track the resource lists register has its file under data/sound/ (an alias
  the sample it names), and every id the content plays (the screens' and templates' sound
  attributes, the scripts' and the program's calls with a written-out name, the tracks the
  scripts put together for each tank and list for the levels) is registered;
- no file serves more than three ids, and every file in data/sound/ serves one;
- every id plays the file made for it: the ids and the fingerprint (length, spectral centroid,
  centre of the energy) of every file are those tools/sound-fingerprints.txt holds, which the
  generators write with the files, so a file swapped for another or an id given another's file
  is found;
- every track is at least 60 s long and loops without a click: the step from its last sample to
  its first is no larger than 999 in 1000 of the steps around that point (cues, the tracks tagged
  "Cue", are played once and are exempt from both);
- the loops' integrated loudness (BS.1770) lies within 2 LU of each other, no cue is louder than
  the quietest loop, no track or sample has a true peak at -1 dBTP or above, and no sample puts
  more than a fifth of its energy above 5 kHz (bright, small sounds tire the ear).

--list prints each file with its ids, length, loudness and peak. Needs numpy (Debian's
python3-numpy) and oggdec (vorbis-tools)."""

import glob
import os
import re
import sys
from xml.etree import ElementTree

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sound_measure  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
DATA = os.path.join(ROOT, "data")
SOURCE_FOLDERS = ["platform", "core", "shell", "content", "controls", "widgets", "match3", "aquarium", "game",
                  "screensaver"]
MAX_IDS_PER_FILE = 3
MIN_LOOP_SECONDS = 60.0
LOUDNESS_SPREAD = 2.0
PEAK_LIMIT = -1.0
BRIGHT_LIMIT = 0.2
BRIGHT_FROM = 5000.0
# How far a file's fingerprint may lie from the table's: a decoder of another version rounds a little
# differently, another sound differs by far more.
SECONDS_TOLERANCE = 0.002
CENTROID_TOLERANCE = 0.03
CENTRE_TOLERANCE = 0.01
NO_SOUND = {"null", "none", ""}

ELEMENT = re.compile(r"<(sample|sampleEx|track)\b([^>]*?)/?>", re.S)
ATTRIBUTE = re.compile(r'([A-Za-z]+)="([^"]*)"')
# Ids written out where the content plays them.
NAMED_IN_XML = [
    re.compile(r"<sounds\b[^>]*?\b(?:activeId|pressedId|buy|upgrade)=\"([^\"]*)\""),
    re.compile(r"<sound\b[^>]*?\bsoundId=\"([^\"]*)\""),
    re.compile(r"<PlaySampleDefinition\b[^>]*?\bname=\"([^\"]*)\""),
]
NAMED_IN_LUA = re.compile(r"Sound:(PlaySample|PlaySampleEx|StopSample|PlayTrack|FadeInTrack|FadeOutTrack|"
                          r"DelayPlayTrack)\(\s*\"([^\"]+)\"(?!\s*\.\.)")
NAMED_IN_CODE = [
    re.compile(r"\b(?:PlaySample|PlaySampleEx|StopSample|Sound)\(\s*\"([a-z0-9_]+)\"(?!\s*\+)"),
    re.compile(r"\b[A-Z_]*(?:SOUND|SAMPLE)\s*=\s*\"([a-z0-9_]+)\""),
    re.compile(r"\b_soundId\s*=\s*\"([a-z0-9_]+)\""),
]
# Ids the program puts together: "bomb" and the bomb's kind, 1 to 4.
BUILT_IN_CODE = ["bomb1", "bomb2", "bomb3", "bomb4"]
# Ids the scripts put together: a screen's track and the tank, 1 to the number of tanks
# ("Menu" .. Tank(); data/tanks.xml lists the tanks); and the levels' tracks, which a script lists
# (LEVEL_TRACKS = {"LevelCalm", ...}).
TANK_TRACK = re.compile(r"\"(Menu|Home)\"\s*\.\.\s*Tank\(\)")
TANKS_FILE = os.path.join(DATA, "tanks.xml")
TRACK_LIST = re.compile(r"\bLEVEL_TRACKS\s*=\s*\{([^}]*)\}")
TRACK_CALLS = {"PlayTrack", "FadeInTrack", "FadeOutTrack", "DelayPlayTrack"}


def relative(path):
    return os.path.relpath(path, ROOT)


def content_files(patterns):
    found = []
    for pattern in patterns:
        found += glob.glob(os.path.join(DATA, "**", pattern), recursive=True)
    return sorted(found)


def read_text(path):
    with open(path, "rb") as f:
        return f.read().decode("cp1251", errors="replace")


def sound_file(path):
    """The file under data/sound/ that the game opens for a registered path (backslashes and any
    letter case, as the game's path normaliser takes them), or None."""
    folder = os.path.join(DATA, "sound")
    for part in path.replace("\\", "/").split("/"):
        if not os.path.isdir(folder):
            return None
        names = {name.lower(): name for name in os.listdir(folder)}
        if part.lower() not in names:
            return None
        folder = os.path.join(folder, names[part.lower()])
    return folder if os.path.isfile(folder) else None


class Report:
    def __init__(self):
        self.problems = []

    def __call__(self, text):
        self.problems.append(text)


def registrations(report):
    """{id: (kind, file or None, tag)} of every resource list, aliases resolved."""
    entries = {}
    aliases = []
    for path in content_files(["*.xml"]):
        for element in ELEMENT.finditer(read_text(path)):
            kind, attributes = element.group(1), dict(ATTRIBUTE.findall(element.group(2)))
            name = attributes.get("id")
            if name is None:
                continue
            where = f"{relative(path)}: {kind} \"{name}\""
            if "aliasOf" in attributes:
                aliases.append((name, attributes["aliasOf"], where))
                continue
            if "path" not in attributes:
                report(f"{where} has no path")
                continue
            file = sound_file(attributes["path"])
            if file is None:
                report(f"{where}: no file sound/{attributes['path']}")
            previous = entries.get(name)
            if previous is not None and previous[1] != file:
                report(f"{where}: registered elsewhere with another file")
            entries[name] = ("track" if kind == "track" else "sample", file, attributes.get("tag", "Common"))
    for name, target, where in aliases:
        if target not in entries:
            report(f"{where}: alias of \"{target}\", which no list registers")
            continue
        entries[name] = entries[target]
    return entries


def tank_numbers():
    """The tanks' numbers, 1 to the number of entries of data/tanks.xml."""
    count = len(ElementTree.parse(TANKS_FILE).getroot())
    if count == 0:
        sys.exit(f"{relative(TANKS_FILE)} lists no tank")
    return range(1, count + 1)


def named_ids():
    """{id: (kind, where)} of the ids the content and the program play by a written-out name."""
    named = {}
    for path in content_files(["*.xml"]):
        text = read_text(path)
        for pattern in NAMED_IN_XML:
            for match in pattern.finditer(text):
                named.setdefault(match.group(1), ("sample", relative(path)))
    for path in content_files(["*.lua"]):
        text = read_text(path)
        for call, name in NAMED_IN_LUA.findall(text):
            named.setdefault(name, ("track" if call in TRACK_CALLS else "sample", relative(path)))
        for screen in TANK_TRACK.findall(text):
            for tank in tank_numbers():
                named.setdefault(f"{screen}{tank}", ("track", relative(path)))
        for listed in TRACK_LIST.findall(text):
            for name in re.findall(r'"([^"]+)"', listed):
                named.setdefault(name, ("track", relative(path)))
    for folder in SOURCE_FOLDERS:
        for path in sorted(glob.glob(os.path.join(ROOT, folder, "**", "*.cpp"), recursive=True)):
            text = read_text(path)
            for pattern in NAMED_IN_CODE:
                for name in pattern.findall(text):
                    named.setdefault(name, ("sample", relative(path)))
            if re.search(r"Sound\(\"bomb\"\s*\+", text):
                for name in BUILT_IN_CODE:
                    named.setdefault(name, ("sample", relative(path)))
    for name in NO_SOUND:
        named.pop(name, None)
    return named


def check_ids(entries, report):
    for name, (kind, where) in sorted(named_ids().items()):
        if name not in entries:
            report(f"{where}: {kind} \"{name}\" is played but no resource list registers it")
        elif entries[name][0] != kind:
            report(f"{where}: \"{name}\" is played as a {kind} but registered as a {entries[name][0]}")


def files_and_ids(entries):
    served = {}
    for name, (kind, file, tag) in entries.items():
        if file is not None:
            served.setdefault(file, []).append((name, kind, tag))
    return served


def check_files(served, report):
    for file, ids in sorted(served.items()):
        if len(ids) > MAX_IDS_PER_FILE:
            report(f"{relative(file)} serves {len(ids)} ids, more than {MAX_IDS_PER_FILE}: "
                   + ", ".join(sorted(name for name, _, _ in ids)))
        kinds = {kind for _, kind, _ in ids}
        if len(kinds) > 1:
            report(f"{relative(file)} is both a track and a sample")
    for path in sorted(glob.glob(os.path.join(DATA, "sound", "**", "*"), recursive=True)):
        if os.path.isfile(path) and path not in served:
            report(f"{relative(path)} serves no id")


def check_fingerprint(file, names, samples, rate, table, report):
    """The file is the one the generators made for these ids: same ids, same fingerprint."""
    key = os.path.relpath(file, os.path.join(DATA, "sound")).replace(os.sep, "/")
    if key not in table:
        report(f"{relative(file)}: not in {relative(sound_measure.FINGERPRINTS)}; made by no generator")
        return
    made_for, (seconds, centroid, centre) = table[key]
    if sorted(made_for) != sorted(names):
        report(f"{relative(file)} is made for {', '.join(sorted(made_for))}, but the lists give it to "
               f"{', '.join(sorted(names))}")
    have_seconds, have_centroid, have_centre = sound_measure.fingerprint(samples, rate)
    if (abs(have_seconds - seconds) > SECONDS_TOLERANCE
            or abs(have_centroid - centroid) > CENTROID_TOLERANCE * centroid
            or abs(have_centre - centre) > CENTRE_TOLERANCE * max(seconds, 1.0)):
        report(f"{relative(file)} is not the sound made for {', '.join(sorted(made_for))}: {have_seconds:.3f} s, "
               f"centroid {have_centroid:.0f} Hz, centre {have_centre:.3f} s, made {seconds:.3f} s, "
               f"{centroid:.0f} Hz, {centre:.3f} s")


def measure(served, report):
    """Measures every file; gives rows (file, ids, kind, seconds, loudness or None, peak)."""
    rows = []
    loudness = {}
    cues = {}
    table = sound_measure.read_fingerprints()
    for file, ids in sorted(served.items()):
        kind = ids[0][1]
        cue = any(tag == "Cue" for _, _, tag in ids)
        try:
            rate, samples = sound_measure.read_audio(file)
        except Exception as error:  # noqa: BLE001 - any undecodable file is a finding
            report(f"{relative(file)}: cannot be read ({error})")
            continue
        check_fingerprint(file, [name for name, _, _ in ids], samples, rate, table, report)
        seconds = samples.shape[0] / rate
        peak = sound_measure.true_peak_db(samples, rate)
        if peak >= PEAK_LIMIT:
            report(f"{relative(file)}: true peak {peak:.2f} dBTP, not below {PEAK_LIMIT}")
        level = None
        if kind == "sample":
            bright = sound_measure.high_share(samples, rate, BRIGHT_FROM)
            if bright > BRIGHT_LIMIT:
                report(f"{relative(file)}: {100 * bright:.0f} % of its energy above {BRIGHT_FROM:.0f} Hz, more "
                       f"than {100 * BRIGHT_LIMIT:.0f} %")
        if kind == "track":
            looped = not cue
            level = sound_measure.integrated_loudness(samples, rate, looped=looped)
            (loudness if looped else cues)[file] = level
            if looped:
                if seconds < MIN_LOOP_SECONDS:
                    report(f"{relative(file)}: {seconds:.1f} s, a loop lasts {MIN_LOOP_SECONDS:.0f} s at least")
                step, normal = sound_measure.seam_step(samples)
                if step > normal:
                    report(f"{relative(file)}: a step of {step:.4f} at the loop point, the steps around it stay "
                           f"within {normal:.4f}")
        rows.append((file, sorted(name for name, _, _ in ids), "cue" if cue else kind, seconds, level, peak))
    if loudness:
        quiet = min(loudness, key=loudness.get)
        loud = max(loudness, key=loudness.get)
        if loudness[loud] - loudness[quiet] > LOUDNESS_SPREAD:
            report(f"loop loudness spreads {loudness[loud] - loudness[quiet]:.1f} LU, more than "
                   f"{LOUDNESS_SPREAD:.0f}: {relative(quiet)} {loudness[quiet]:.1f} LUFS, "
                   f"{relative(loud)} {loudness[loud]:.1f} LUFS")
        for file, level in sorted(cues.items()):
            if level > loudness[quiet] + 0.1:
                report(f"{relative(file)}: {level:.1f} LUFS, louder than the loop {relative(quiet)} "
                       f"({loudness[quiet]:.1f} LUFS)")
    for key in sorted(set(table) - {os.path.relpath(file, os.path.join(DATA, "sound")).replace(os.sep, "/")
                                    for file in served}):
        report(f"{relative(sound_measure.FINGERPRINTS)}: {key} serves no id of the lists")
    return rows


def main():
    listing = "--list" in sys.argv[1:]
    report = Report()
    entries = registrations(report)
    check_ids(entries, report)
    served = files_and_ids(entries)
    check_files(served, report)
    rows = measure(served, report)
    if listing:
        for file, ids, kind, seconds, level, peak in rows:
            loud = f"{level:6.1f} LUFS" if level is not None else " " * 11
            print(f"{relative(file):40} {kind:6} {seconds:6.2f} s {loud} {peak:6.1f} dBTP  {', '.join(ids)}")
    for problem in report.problems:
        print(problem, file=sys.stderr)
    tracks = sum(1 for row in rows if row[2] != "sample")
    print(f"check-sound: {len(entries)} ids, {len(rows)} files ({tracks} tracks), "
          f"{len(report.problems)} problems")
    return 1 if report.problems else 0


if __name__ == "__main__":
    sys.exit(main())
