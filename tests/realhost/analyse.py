#!/usr/bin/env python3
"""Checks for the real-host test, on what the host left behind.

  analyse.py v2i CACHE_DIR           the host's scan cache entry for the plug-in
  analyse.py wav FILE --rate ... --start ... --step ... --notes ...
                                     the phrase the host rendered through it
  analyse.py phrase-midi OUT.mid --start ... --step ... --notes ... --velocity ...
                                     the same phrase as a MIDI file, for a reference render
  analyse.py compare FILE REFERENCE --rate ... --start ... --step ... --notes ...
                                     the host's render against a reference, note by note
  analyse.py lv2-state SAVED.ttl SESSION.ardour FXB --program N --volume V --channel C
                                     an LV2 state the host saved, and reopened

Each case prints one line; a stage ends with "N passed, M failed". The first
failure is also written, as one line, to the file given by --reason-file so
that run-ardour.sh can end on it. Exit status 1 when any case failed.

Standard library only: the test must run wherever the host is installed.
"""

import argparse
import glob
import math
import operator
import os
import base64
import re
import struct
import sys
import xml.etree.ElementTree as ElementTree


class Report:
    def __init__(self, stage, reason_file):
        self.stage = stage
        self.reason_file = reason_file
        self.passed = 0
        self.failures = []

    def check(self, case, ok, detail):
        print(f"  {'ok  ' if ok else 'FAIL'} {case}: {detail}")
        if ok:
            self.passed += 1
        else:
            self.failures.append(f"{case}: {detail}")
        return ok

    def abort(self, case, detail):
        self.check(case, False, detail)
        return self.finish()

    def finish(self):
        print(f"{self.stage}: {self.passed} passed, {len(self.failures)} failed")
        if self.failures and self.reason_file:
            with open(self.reason_file, "w") as out:
                out.write(f"{self.stage}: {self.failures[0]}\n")
        return 1 if self.failures else 0


# ---------------------------------------------------------------- scan cache

EXPECTED_INFO = {
    "name": "OstrelSynth",
    "creator": "Quarid Software",
    "is_instrument": "1",
    "n_midi_inputs": "1",
    "n_inputs": "0",
    "n_outputs": "2",
}


def check_cache(args):
    report = Report("scan", args.reason_file)
    files = sorted(glob.glob(os.path.join(args.cache_dir, "**", "*.v2i"), recursive=True))
    if len(files) != 1:
        return report.abort("cache file", f"expected one .v2i file under {args.cache_dir}, found {len(files)}")
    report.check("cache file", True, os.path.basename(files[0]))
    try:
        root = ElementTree.parse(files[0]).getroot()
    except ElementTree.ParseError as error:
        return report.abort("cache XML", f"{files[0]} does not parse: {error}")
    entries = root.findall("VST2Info")
    if len(entries) != 1:
        return report.abort("cache entry", f"expected one VST2Info element, found {len(entries)}")
    info = entries[0].attrib
    if args.binary:
        report.check("binary", root.get("binary") == args.binary,
                     f"cache is for '{root.get('binary')}', expected '{args.binary}'")
    for key, expected in EXPECTED_INFO.items():
        actual = info.get(key)
        report.check(key, actual == expected, f"'{actual}' (expected '{expected}')")
    return report.finish()


# ---------------------------------------------------------------- audio


def read_float_wav(path):
    """Returns (rate, [channel samples...]) of a 32-bit float WAV."""
    with open(path, "rb") as wav:
        data = wav.read()
    if data[0:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError("not a RIFF/WAVE file")
    fmt = None
    samples = None
    pos = 12
    while pos + 8 <= len(data):
        chunk, size = data[pos:pos + 4], struct.unpack_from("<I", data, pos + 4)[0]
        body = data[pos + 8:pos + 8 + size]
        if chunk == b"fmt ":
            fmt = struct.unpack_from("<HHIIHH", body)
            if fmt[0] == 0xFFFE and len(body) >= 26:  # WAVE_FORMAT_EXTENSIBLE: the subformat says
                fmt = (struct.unpack_from("<H", body, 24)[0],) + fmt[1:]
        elif chunk == b"data":
            samples = body
        pos += 8 + size + (size & 1)
    if fmt is None or samples is None:
        raise ValueError("no fmt or data chunk")
    tag, channels, rate, _, _, bits = fmt
    if tag != 3 or bits != 32:
        raise ValueError(f"sample format {tag}/{bits} bits, expected IEEE float (3) / 32 bits")
    count = len(samples) // 4
    values = struct.unpack(f"<{count}f", samples[:count * 4])
    return rate, [list(values[c::channels]) for c in range(channels)]


def rms(x, begin, end):
    seg = x[begin:end]
    return math.sqrt(sum(map(operator.mul, seg, seg)) / max(1, len(seg)))


def peak(x, begin=0, end=None):
    seg = x[begin:end]
    return max((abs(v) for v in seg), default=0.0)


def correlation(x, a, b, length):
    """Normalised correlation of x[a:a+length] with x[b:b+length]."""
    u = x[a:a + length]
    v = x[b:b + length]
    uv = sum(map(operator.mul, u, v))
    uu = sum(map(operator.mul, u, u))
    vv = sum(map(operator.mul, v, v))
    return uv / math.sqrt(uu * vv) if uu > 0.0 and vv > 0.0 else 0.0


def fundamental_period(x, begin, length, rate, lowest=50.0, highest=1000.0):
    """Period in samples of the lowest partial: the first autocorrelation peak
    that reaches 90 % of the best one between `highest` and `lowest` Hz, refined
    by a parabola through its neighbours. The 0 and +12 semitone saws repeat at
    a half or a quarter of this period, the -12 one does not, so their peaks
    stay well below the full period's."""
    lags = range(int(rate / highest), int(rate / lowest) + 2)
    r = {lag: correlation(x, begin, begin + lag, length) for lag in lags}
    best = max(r[lag] for lag in lags[1:-1])
    for lag in lags[1:-1]:
        if r[lag] >= 0.9 * best and r[lag] >= r[lag - 1] and r[lag] >= r[lag + 1]:
            a, b, c = r[lag - 1], r[lag], r[lag + 1]
            bend = a - 2.0 * b + c
            shift = 0.5 * (a - c) / bend if bend != 0.0 else 0.0
            return lag + shift, b
    return None, best


def predicted(x, n, period):
    """x[n] as the note's own periodicity predicts it: the sample one period
    earlier, read between samples by cubic (Catmull-Rom) interpolation."""
    t = n - period
    i = int(t)
    f = t - i
    y0, y1, y2, y3 = x[i - 1], x[i], x[i + 1], x[i + 2]
    return y1 + 0.5 * f * (y2 - y0 + f * (2.0 * y0 - 5.0 * y1 + 4.0 * y2 - y3 + f * (3.0 * (y1 - y2) + y3 - y0)))


def note_change(x, period, steady_begin, steady_length, guess, reach):
    """First sample after guess - reach that the sounding note's periodicity no
    longer predicts: where its prediction error first exceeds 1.5 times the
    largest error over its steady part (the error there comes from reading the
    band-limited edges between samples). The error of a new note grows from
    zero at its first sample, so this lands on it or a few samples late."""
    steady = max(abs(x[n] - predicted(x, n, period)) for n in range(steady_begin, steady_begin + steady_length))
    threshold = max(1.5 * steady, 1e-3 * rms(x, steady_begin, steady_begin + steady_length))
    for n in range(guess - reach, guess + reach + 1):
        if abs(x[n] - predicted(x, n, period)) > threshold:
            return n
    return None


def note_frequency(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def check_render(args):
    report = Report("render", args.reason_file)
    try:
        rate, channels = read_float_wav(args.file)
    except (OSError, ValueError, struct.error) as error:
        return report.abort("WAV", f"{args.file}: {error}")
    report.check("WAV format", True, f"32-bit float, {len(channels)} channels, {rate} Hz, "
                 f"{len(channels[0]) / rate:.2f} s")
    if not report.check("sample rate", rate == args.rate, f"{rate} Hz (expected {args.rate})"):
        return report.finish()
    if not report.check("channels", len(channels) == 2, f"{len(channels)} (expected 2, the master bus)"):
        return report.finish()
    left, right = channels
    mono = [0.5 * (l + r) for l, r in zip(left, right)]
    notes = [int(n) for n in args.notes.split(",")]
    step = int(round(args.step * rate))
    start = int(round(args.start * rate))
    length = len(mono)

    # The synth renders exact zeros while no note sounds, so the first non-zero
    # sample is the first Note On as the plug-in received it.
    onset = next((i for i, v in enumerate(mono) if abs(v) > 1e-7), None)
    if onset is None:
        return report.abort("sound", "the render is silent: no note reached the plug-in")
    latency = onset - start
    report.check("silence before the phrase", peak(left, 0, start) == 0.0 and peak(right, 0, start) == 0.0,
                 f"peak {max(peak(left, 0, start), peak(right, 0, start)):.3g} before {args.start} s")
    if not report.check("first note onset", 0 <= latency <= 4096,
                        f"sample {onset}, host latency {latency} samples ({1000.0 * latency / rate:.2f} ms, "
                        f"expected 0 to 4096)"):
        return report.finish()

    # Pitch and level in each note's sustained part: 0.1 s after its onset the
    # default envelope has finished attack, hold and decay.
    window = 4096
    periods = []
    levels = []
    for k, note in enumerate(notes):
        begin = onset + k * step + int(0.1 * rate)
        if begin + window + rate // 50 + 2 > length:
            return report.abort(f"note {note}", "the render ends before the note's steady part")
        period, strength = fundamental_period(mono, begin, window, rate)
        played = note_frequency(note)
        expected = played / 2.0  # oscillator 3 sits an octave below the played note
        if period is None:
            report.check(f"note {note} pitch", False, f"no periodic signal (best autocorrelation {strength:.3f})")
            periods.append(None)
        else:
            measured = rate / period
            error = measured / expected - 1.0
            report.check(f"note {note} pitch", abs(error) < 0.01,
                         f"lowest partial {measured:.2f} Hz, period {period:.2f} samples (autocorrelation "
                         f"{strength:.4f}), i.e. played note {2.0 * measured:.2f} Hz; expected {played:.2f} Hz, "
                         f"error {100.0 * error:+.3f} %")
            periods.append(period)
        level_l = rms(left, begin, begin + window)
        level_r = rms(right, begin, begin + window)
        levels.append(0.5 * (level_l + level_r))
        report.check(f"note {note} level", 0.02 <= level_l <= 0.7 and 0.02 <= level_r <= 0.7,
                     f"RMS left {level_l:.4f}, right {level_r:.4f} (expected 0.02 to 0.7)")
        report.check(f"note {note} centred", abs(level_l - level_r) <= 0.01 * max(level_l, level_r),
                     f"left/right RMS ratio {level_l / level_r if level_r else float('inf'):.4f} (expected 1 within 1 %)")

    mean_level = sum(levels) / len(levels)
    report.check("levels agree", all(abs(v / mean_level - 1.0) <= 0.25 for v in levels),
                 "RMS " + ", ".join(f"{v:.4f}" for v in levels) + " (expected within 25 % of their mean)")
    report.check("no clipping", peak(left) < 1.0 and peak(right) < 1.0,
                 f"peak left {peak(left):.4f}, right {peak(right):.4f} (expected below 1.0)")

    # Spacing: each later note is found where the waveform stops repeating at
    # the previous note's period.
    changes = [onset]
    if None not in periods:
        tolerance = int(0.001 * rate)
        for k in range(1, len(notes)):
            steady_begin = changes[-1] + int(0.1 * rate)
            change = note_change(mono, periods[k - 1], steady_begin, window, changes[-1] + step, int(0.05 * rate))
            if change is None:
                report.check(f"note {notes[k]} spacing", False,
                             f"no change from note {notes[k - 1]} within 0.05 s of the expected time")
                changes.append(changes[-1] + step)
                continue
            spacing = change - changes[-1]
            report.check(f"note {notes[k]} spacing", abs(spacing - step) <= tolerance,
                         f"{spacing} samples after note {notes[k - 1]} ({spacing / rate:.5f} s, expected {step} "
                         f"within {tolerance})")
            changes.append(change)

    # Release and silence: the last note ends one step after its onset; the
    # default release takes under 0.5 s, so the last 0.75 s after it is silent.
    note_off = changes[-1] + step
    quiet_from = note_off + int(0.75 * rate)
    if quiet_from + rate // 4 > length:
        return report.abort("silence after release", "the render ends too early to hear the silence")
    last_sound = max((i for i in range(note_off, length) if abs(mono[i]) > 1e-6), default=note_off)
    report.check("release", note_off < last_sound < quiet_from,
                 f"sound ends {(last_sound - note_off) / rate:.3f} s after the last Note Off "
                 f"(expected within 0.75 s)")
    tail_rms = max(rms(left, quiet_from, length), rms(right, quiet_from, length))
    tail_peak = max(peak(left, quiet_from), peak(right, quiet_from))
    report.check("silence after release", tail_rms < 1e-5 and tail_peak < 1e-4,
                 f"RMS {tail_rms:.3g}, peak {tail_peak:.3g} over the last {(length - quiet_from) / rate:.2f} s")
    return report.finish()


# ---------------------------------------------------------------- saved state

RECORD = 428
RECORDS = 128 * RECORD
TRAILER_TAG = b"OsSt"
CHUNK_RE = re.compile(r'<chunk program="(-?\d+)">([^<]*)</chunk>')


def session_chunk(path):
    """The plug-in's chunk and the program Ardour noted, from a session file."""
    with open(path) as f:
        found = CHUNK_RE.findall(f.read())
    if len(found) != 1:
        return None, None
    return int(found[0][0]), base64.b64decode(found[0][1])


def trailer(chunk):
    if len(chunk) != RECORDS + 16 or chunk[RECORDS:RECORDS + 4] != TRAILER_TAG:
        return None
    version, program, channel = struct.unpack("<Iii", chunk[RECORDS + 4:])
    return version, program, channel


def factory_records(fxb):
    with open(fxb, "rb") as f:
        data = f.read()
    size = struct.unpack(">i", data[156:160])[0]
    return data[160:160 + RECORDS] if size in (RECORDS, RECORDS + 16) else b""


def program_names(records):
    return [records[n * RECORD:n * RECORD + 24].split(b"\0")[0].decode("latin-1") for n in range(128)]


def check_state(args):
    report = Report("state", args.reason_file)
    saved_program, saved = session_chunk(args.saved)
    reopened_program, reopened = session_chunk(args.reopened)
    if saved is None or reopened is None:
        return report.abort("chunk", "each session file must hold exactly one chunk of the plug-in")
    report.check("saved chunk", len(saved) == RECORDS + 16, f"{len(saved)} bytes, records and trailer")
    report.check("saved trailer", trailer(saved) == (1, 5, 4),
                 f"version, program, channel {trailer(saved)}, expected (1, 5, 4)")
    report.check("saved program", saved_program == 5, f"the host noted program {saved_program}")
    volume = struct.unpack("<f", saved[5 * RECORD + 64:5 * RECORD + 68])[0]
    report.check("saved edit", abs(volume - 1.5) < 1e-5, f"program 5 volume {volume}, set to 1.5")
    report.check("reopened chunk", reopened == saved,
                 "the reopened session answers the saved bytes" if reopened == saved else
                 f"differs from byte {next(i for i in range(min(len(saved), len(reopened))) if saved[i] != reopened[i]) if len(saved) == len(reopened) else 'length'}")
    report.check("reopened program", reopened_program == 5, f"the host noted program {reopened_program}")
    return report.finish()


def put_factory(args):
    """Replaces the session's chunk with the factory bank's records and a trailer."""
    records = factory_records(args.fxb)
    if len(records) != RECORDS:
        print(f"put-factory: {args.fxb} holds no bank chunk", file=sys.stderr)
        return 1
    chunk = records + TRAILER_TAG + struct.pack("<Iii", 1, args.program, args.channel)
    with open(args.session) as f:
        text = f.read()
    text, count = CHUNK_RE.subn(f'<chunk program="{args.program}">' + base64.b64encode(chunk).decode() + "</chunk>",
                                text)
    if count != 1:
        print(f"put-factory: {args.session} holds {count} chunks", file=sys.stderr)
        return 1
    with open(args.session, "w") as f:
        f.write(text)
    return 0


def check_names(args):
    report = Report("factory", args.reason_file)
    expected = program_names(factory_records(args.fxb))
    shown = {}
    with open(args.log) as f:
        for line in f:
            m = re.match(r"state: name (\d+) (.*)$", line.rstrip("\n"))
            if m:
                shown[int(m.group(1))] = m.group(2)
    wrong = [n for n in range(128) if shown.get(n) != expected[n]]
    report.check("program names", not wrong,
                 "the host lists the 128 factory names" if not wrong else
                 f"{len(wrong)} differ, first program {wrong[0]}: '{shown.get(wrong[0])}' instead of '{expected[wrong[0]]}'")
    _, chunk = session_chunk(args.session)
    report.check("factory program kept", chunk is not None and trailer(chunk) == (1, args.program, args.channel),
                 f"trailer {trailer(chunk) if chunk else None}")
    return report.finish()


# ---------------------------------------------------------------- reference renders

def write_phrase_midi(args):
    """A format 0 MIDI file of the phrase: 480 ticks a quarter at 120 bpm."""
    ticks_per_second = 960
    notes = [int(n) for n in args.notes.split(",")]
    events = []
    for k, note in enumerate(notes):
        on = args.start + k * args.step
        # A Note Off sorts before a Note On at the same time.
        events.append((on, 1, bytes([0x90, note, args.velocity])))
        events.append((on + args.step, 0, bytes([0x80, note, 0])))
    events.sort(key=lambda e: (e[0], e[1]))

    def length(value):
        out = [value & 0x7F]
        value >>= 7
        while value:
            out.append((value & 0x7F) | 0x80)
            value >>= 7
        return bytes(reversed(out))

    track, last = b"", 0
    for seconds, _, message in events:
        tick = round(seconds * ticks_per_second)
        track += length(tick - last) + message
        last = tick
    track += length(0) + b"\xff\x2f\x00"
    with open(args.out, "wb") as out:
        out.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, 480) + b"MTrk" + struct.pack(">I", len(track)) + track)
    return 0


def compare_render(args):
    """Pitch and level of each note against a reference render, onsets aligned."""
    report = Report("compare", args.reason_file)
    try:
        rate, played = read_float_wav(args.file)
        reference_rate, reference = read_float_wav(args.reference)
    except (OSError, ValueError, struct.error) as error:
        return report.abort("WAV", str(error))
    if not report.check("rates", rate == reference_rate == args.rate, f"{rate} and {reference_rate} Hz"):
        return report.finish()
    mono = [0.5 * (l + r) for l, r in zip(played[0], played[1])]
    ref = [0.5 * (l + r) for l, r in zip(reference[0], reference[1])]
    onsets = [next((i for i, v in enumerate(x) if abs(v) > 1e-7), None) for x in (mono, ref)]
    if None in onsets:
        return report.abort("sound", "a render is silent")
    step = int(round(args.step * rate))
    window = 4096
    for k, note in enumerate(int(n) for n in args.notes.split(",")):
        begins = [onset + k * step + int(0.1 * rate) for onset in onsets]
        if max(b + window for b in begins) > min(len(mono), len(ref)):
            return report.abort(f"note {note}", "a render ends before the note's steady part")
        (period, _), (ref_period, _) = (fundamental_period(x, b, window, rate) for x, b in zip((mono, ref), begins))
        if period is None or ref_period is None:
            report.check(f"note {note} pitch", False, "no periodic signal")
            continue
        report.check(f"note {note} pitch", abs(period / ref_period - 1.0) < 0.001,
                     f"period {period:.2f} samples, the reference's {ref_period:.2f}")
        level, ref_level = rms(mono, begins[0], begins[0] + window), rms(ref, begins[1], begins[1] + window)
        report.check(f"note {note} level", ref_level > 0 and abs(level / ref_level - 1.0) < 0.005,
                     f"RMS {level:.5f}, the reference's {ref_level:.5f}")
    length = min(len(mono) - onsets[0], len(ref) - onsets[1])
    same = all(mono[onsets[0] + i] == ref[onsets[1] + i] for i in range(length))
    print(f"  info {'the same samples as the reference' if same else 'not sample for sample the reference'} "
          f"from the first onset ({length} frames)")
    return report.finish()


LV2_BANK_RE = re.compile(r'<urn:ostrel:synth#bank>\s*"""([^"]*)"""', re.S)
LV2_PORT_RE = re.compile(r'<Port symbol="([^"]+)" value="([^"]+)"')


def lv2_state_chunk(path):
    with open(path) as f:
        found = LV2_BANK_RE.findall(f.read())
    return base64.b64decode("".join(found[0].split())) if len(found) == 1 else None


def check_lv2_state(args):
    """The bank an LV2 state saved: the preset laid over the current program,
    the edit and the channel; the reopened session's state the same bytes."""
    report = Report("state", args.reason_file)
    saved = lv2_state_chunk(args.saved)
    if saved is None:
        return report.abort("state", f"{args.saved} holds no bank property")
    report.check("saved trailer", trailer(saved) == (1, 0, args.channel - 1),
                 f"version, program, channel {trailer(saved)}, expected (1, 0, {args.channel - 1})")
    expected = bytearray(factory_records(args.fxb)[args.program * RECORD:(args.program + 1) * RECORD])
    expected[64:68] = struct.pack("<f", args.volume)
    report.check("preset and edit", saved[:RECORD] == bytes(expected),
                 f"program 0 holds factory program {args.program} with volume {args.volume}"
                 if saved[:RECORD] == bytes(expected) else "program 0 differs from the preset with the edit")
    with open(args.session) as f:
        text = f.read()
    processor = re.search(r'<Processor id="(\d+)"[^>]*type="lv2"', text)
    directory = re.search(r'<lv2 [^>]*state-dir="([^"]+)"', text)
    if not report.check("reopened state", processor is not None and directory is not None,
                        "the reopened session names the plug-in's state folder"):
        return report.finish()
    reopened = lv2_state_chunk(os.path.join(os.path.dirname(args.session), "plugins", processor.group(1),
                                            directory.group(1), "state.ttl"))
    report.check("reopened bank", reopened == saved, "the reopened plug-in saved the same bytes"
                 if reopened == saved else "the reopened plug-in saved other bytes")
    ports = dict(LV2_PORT_RE.findall(text))
    report.check("ports", ports.get("volume") == f"{args.volume:g}" and ports.get("channel") == str(args.channel),
                 f"volume {ports.get('volume')}, channel {ports.get('channel')}")
    return report.finish()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--reason-file", help="where to write the first failure, one line")
    commands = parser.add_subparsers(dest="command", required=True)
    cache = commands.add_parser("v2i", help="check the host's scan cache entry")
    cache.add_argument("cache_dir")
    cache.add_argument("--binary", help="absolute path the entry must be for")
    render = commands.add_parser("wav", help="check the rendered phrase")
    render.add_argument("file")
    render.add_argument("--rate", type=int, required=True)
    render.add_argument("--start", type=float, required=True, help="first Note On, seconds")
    render.add_argument("--step", type=float, required=True, help="seconds from one note to the next")
    render.add_argument("--notes", required=True, help="comma-separated MIDI notes")
    state = commands.add_parser("state", help="compare the chunks of a saved and a reopened session")
    state.add_argument("saved")
    state.add_argument("reopened")
    factory = commands.add_parser("put-factory", help="give a session the factory bank as its chunk")
    factory.add_argument("session")
    factory.add_argument("fxb")
    factory.add_argument("--program", type=int, required=True)
    factory.add_argument("--channel", type=int, required=True)
    names = commands.add_parser("names", help="check the program names the host read")
    names.add_argument("log")
    names.add_argument("fxb")
    names.add_argument("session")
    names.add_argument("--program", type=int, required=True)
    names.add_argument("--channel", type=int, required=True)
    phrase = commands.add_parser("phrase-midi", help="write the phrase as a MIDI file")
    phrase.add_argument("out")
    compare = commands.add_parser("compare", help="compare a render with a reference render")
    compare.add_argument("file")
    compare.add_argument("reference")
    compare.add_argument("--rate", type=int, required=True)
    for sub in (phrase, compare):
        sub.add_argument("--start", type=float, required=True, help="first Note On, seconds")
        sub.add_argument("--step", type=float, required=True, help="seconds from one note to the next")
        sub.add_argument("--notes", required=True, help="comma-separated MIDI notes")
    phrase.add_argument("--velocity", type=int, required=True)
    lv2 = commands.add_parser("lv2-state", help="check an LV2 state the host saved and reopened")
    lv2.add_argument("saved", help="the state.ttl of the saved session")
    lv2.add_argument("session", help="the reopened session file")
    lv2.add_argument("fxb")
    lv2.add_argument("--program", type=int, required=True, help="the factory program of the preset")
    lv2.add_argument("--volume", type=float, required=True)
    lv2.add_argument("--channel", type=int, required=True, help="1..16")
    args = parser.parse_args()
    commands = {"v2i": check_cache, "wav": check_render, "state": check_state, "put-factory": put_factory,
                "names": check_names, "phrase-midi": write_phrase_midi, "compare": compare_render,
                "lv2-state": check_lv2_state}
    return commands[args.command](args)


if __name__ == "__main__":
    sys.exit(main())
