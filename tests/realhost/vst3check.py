#!/usr/bin/env python3
"""Checks for the VST 3 real-host test, on what the host left behind.
  vst3check.py v3i CACHE_DIR BUNDLE     the scanner's cache entry for the bundle
  vst3check.py same VST3.wav VST2.wav   the two builds' exports, note by note
  vst3check.py automation FILE          the volume automated down by a fifth
  vst3check.py state SAVED REOPENED AGAIN  the component state through two reopenings
Each case prints one line; a stage ends with "N passed, M failed", and its
first failure goes to --reason-file. Exit status 1 when any case failed.
Standard library only, and analyse.py's readers.
"""
import argparse
import base64
import glob
import os
import re
import struct
import xml.etree.ElementTree as ElementTree

import analyse

EXPECTED_INFO = {
    "name": "OstrelSynth",
    "vendor": "Quarid Software",
    "category": "Instrument|Synth",
    "version": "1.0.0.0",
    "n_inputs": "0",
    "n_outputs": "2",
    "n_midi_inputs": "1",
}
# The phrase of run-ardour-vst3.sh: three notes a quarter second apart from
# 0.5 s, each measured 0.1 s after it starts.
NOTE_STARTS = (0.6, 0.85, 1.1)
WINDOW = 4096
CHUNK_RE = re.compile(r"<vst3 [^>]*>.*?<chunk>([^<]*)</chunk>", re.S)
PORT_RE = re.compile(r'<Port id="(\d+)" value="([^"]*)"/>')
RECORD = 428
RECORDS = 128 * RECORD
TRAILER_TAG = b"OsSt"
VOLUME_OFFSET = 64


def check_cache(args):
    report = analyse.Report("scan", args.reason_file)
    module = os.path.join(os.path.abspath(args.bundle), "Contents", "x86_64-linux", "OstrelSynth.so")
    entries = []
    for path in glob.glob(os.path.join(args.cache, "ardour7", "vst", "*.v3i")):
        root = ElementTree.parse(path).getroot()
        if root.get("module") == module:
            entries += root.findall("VST3Info")
    if not report.check("cache entry", len(entries) == 1, f"{len(entries)} classes for {module} (expected 1)"):
        return report.finish()
    info = entries[0]
    for key, expected in EXPECTED_INFO.items():
        report.check(key, info.get(key) == expected, f"'{info.get(key)}' (expected '{expected}')")
    return report.finish()


def note_levels(path):
    rate, (left, right) = analyse.read_float_wav(path)
    return [analyse.rms(left, int(t * rate), int(t * rate) + WINDOW) for t in NOTE_STARTS]


def check_same(args):
    report = analyse.Report("compare", args.reason_file)
    three, two = note_levels(args.vst3), note_levels(args.vst2)
    for k, (a, b) in enumerate(zip(three, two)):
        report.check(f"note {k + 1} level", b > 0 and abs(a / b - 1.0) < 0.001,
                     f"RMS {a:.5f} through VST 3, {b:.5f} through VST 2 (expected equal within 0.1 %)")
    return report.finish()


def check_automation(args):
    report = analyse.Report("automation", args.reason_file)
    levels = note_levels(args.file)
    ratio = levels[2] / levels[0] if levels[0] else 0.0
    report.check("volume heard", abs(ratio - 0.2) < 0.01,
                 f"third note at {ratio:.4f} of the first (expected 0.2: the volume went to a fifth)")
    return report.finish()


def session_state(path):
    """The component state (the bank chunk with its trailer) and the port
    values of the session's instrument."""
    with open(path) as f:
        text = f.read()
    found = CHUNK_RE.findall(text)
    if len(found) != 1:
        return None, {}
    blob = base64.b64decode(found[0])
    tag = blob.find(TRAILER_TAG, RECORDS)
    state = blob[tag - RECORDS:tag + 16] if tag >= RECORDS else None
    ports = dict(PORT_RE.findall(text[text.find("<vst3 "):]))
    return state, ports


def check_state(args):
    report = analyse.Report("state", args.reason_file)
    saved, _ = session_state(args.saved)
    reopened, reopened_ports = session_state(args.reopened)
    again, again_ports = session_state(args.again)
    if not report.check("saved state", saved is not None and len(saved) == RECORDS + 16,
                        "the bank chunk with its trailer in the saved session"):
        return report.finish()
    _, program, channel = struct.unpack("<Iii", saved[RECORDS + 4:])
    report.check("program", program == args.program, f"{program} (expected {args.program})")
    volume = struct.unpack("<f", saved[program * RECORD + VOLUME_OFFSET:][:4])[0]
    report.check("edited volume", abs(volume - args.volume) < 1e-6, f"{volume:.6f} (expected {args.volume})")
    report.check("reopened state", reopened == saved and again == saved,
                 "the reopened session saves the same bytes, and once more reopened too")
    # The host notes its own copy of each value once the instrument has played
    # with it: from the first reopening on, they must stay.
    differing = sum(1 for k in reopened_ports if reopened_ports[k] != again_ports.get(k))
    report.check("values", len(reopened_ports) > 0 and differing == 0 and len(again_ports) == len(reopened_ports),
                 f"{len(reopened_ports)} values noted by the host, {differing} differ when reopened again")
    return report.finish()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--reason-file")
    commands = parser.add_subparsers(dest="command", required=True)
    cache = commands.add_parser("v3i")
    cache.add_argument("cache")
    cache.add_argument("bundle")
    same = commands.add_parser("same")
    same.add_argument("vst3")
    same.add_argument("vst2")
    automation = commands.add_parser("automation")
    automation.add_argument("file")
    state = commands.add_parser("state")
    state.add_argument("saved")
    state.add_argument("reopened")
    state.add_argument("again")
    state.add_argument("--program", type=int, required=True)
    state.add_argument("--volume", type=float, required=True)
    args = parser.parse_args()
    handlers = {"v3i": check_cache, "same": check_same, "automation": check_automation, "state": check_state}
    return handlers[args.command](args)


if __name__ == "__main__":
    raise SystemExit(main())
