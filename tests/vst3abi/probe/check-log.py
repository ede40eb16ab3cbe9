#!/usr/bin/env python3
"""Checks what a real host did with the probe: the scanner's cache file, the
headless session's report and the probe's own log of every call.

Each check is one case with a name; the script prints every case and exits 1
if any failed."""

import argparse
import re
import sys
import xml.etree.ElementTree as ET

COMBINED_UID = "4F737472656C50726F62650100000001"
SPLIT_UID = "4F737472656C50726F62650200000002"

failures = []


def case(name, ok, detail=""):
    print(("  ok   " if ok else "  FAIL ") + name + ("" if ok or not detail else ": " + detail))
    if not ok:
        failures.append(name)


def read_lines(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read().splitlines()
    except OSError as e:
        case("read " + path, False, str(e))
        return []


def in_order(lines, patterns):
    """The first pattern that does not match a line after the previous match, or None."""
    at = 0
    for pattern in patterns:
        regex = re.compile(pattern)
        while at < len(lines) and not regex.search(lines[at]):
            at += 1
        if at == len(lines):
            return pattern
        at += 1
    return None


def check_order(name, lines, patterns):
    missing = in_order(lines, patterns)
    case(name, missing is None, "no line after the earlier ones matches /%s/" % missing)


def check_scan(cache, log):
    print("scan:")
    try:
        root = ET.parse(cache).getroot()
    except (OSError, ET.ParseError) as e:
        case("the scanner wrote its cache file", False, "%s: %s" % (cache, e))
        return
    case("the scanner wrote its cache file", True)
    infos = {i.get("uid"): i for i in root.iter("VST3Info")}
    case("two classes reported, the controller class left out", sorted(infos) == sorted([COMBINED_UID, SPLIT_UID]),
         "uids %s" % sorted(infos))
    expected = {"vendor": "Ostrel Test Fixtures", "category": "Instrument|Synth", "version": "0.1.0",
                "n_inputs": "0", "n_outputs": "2", "n_midi_inputs": "1", "n_midi_outputs": "0"}
    for uid, name in ((COMBINED_UID, "Ostrel Probe"), (SPLIT_UID, "Ostrel Probe Split")):
        info = infos.get(uid)
        if info is None:
            continue
        got = {k: info.get(k) for k in expected}
        case("'%s' reported as a stereo instrument with one MIDI input" % name,
             info.get("name") == name and got == expected, "name %s, %s" % (info.get("name"), got))

    lines = read_lines(log)
    check_order("module calls in order", lines, [
        r"ModuleEntry handle set", r"GetPluginFactory #1", r"factory getFactoryInfo",
        r"factory queryInterface IPluginFactory2 -> ok", r"factory countClasses -> 3",
        r"factory getClassInfo 0", r"factory getClassInfo2 0", r"factory createInstance ProbeCombinedClass as IComponent",
        r"factory getClassInfo 1", r"factory getClassInfo2 1", r"factory createInstance ProbeSplitComponentClass",
        r"factory getClassInfo 2", r"factory release -> 0", r"ModuleExit"])
    check_order("each instance: initialize, processor, sample size, buses, switched off, terminated", lines, [
        r"C1 component.initialize #1", r"C1 queryInterface IAudioProcessor -> ok", r"C1 canProcessSampleSize 0",
        r"C1 getBusInfo audio out 0", r"C1 getBusInfo event in 0", r"C1 setProcessing 0 \(active 0\)",
        r"C1 setActive 0 \(was 0", r"C1 component.terminate", r"C1 destroyed",
        r"P2 component.initialize #1", r"P2 setActive 0 \(was 0", r"P2 component.terminate", r"P2 destroyed"])
    case("the scan never asks for the controller",
         not any(re.search(r"controller\.|getControllerClassId|IEditController", l) for l in lines))
    case("the scan never activates or sets up processing",
         not any(re.search(r"setActive 1|setProcessing 1|setupProcessing", l) for l in lines))
    case("every call on the thread that loaded the module", all(l.startswith("[main]") for l in lines if l))


def report_values(report):
    """session: parameter N LABEL VALUE lines of one stage, as (label, value)."""
    return [(m.group(2), m.group(3)) for m in
            (re.match(r"session: parameter (\d+) (.+) (\S+)$", l) for l in report) if m]


def check_session(name, create, reopen, create_log_path, reopen_log_path, tag_component, tag_controller,
                  restart_later):
    print("session (%s):" % name)
    create_lines, reopen_lines = read_lines(create), read_lines(reopen)
    create_log, reopen_log = read_lines(create_log_path), read_lines(reopen_log_path)
    for stage, report, last in (("create", create_lines, "session: saved"),
                                ("reopen", reopen_lines, "session: last preset")):
        fail_line = next((l for l in report if l.startswith("session: FAIL")), None)
        case("%s stage ran to its end" % stage, fail_line is None and any(l.startswith(last) for l in report),
             fail_line or "no '%s' line" % last)
    first = report_values(create_lines)[:6]
    case("the host lists Gain, Mode, Switch and three hidden controller parameters; not the program, the "
         "unautomatable one or a 'MIDI CC' title",
         [l for l, _ in first] == ["Gain", "Mode", "Switch", "hidden", "hidden", "hidden"], "labels %s" % first)
    case("program 5 of the list is a host preset", any(
        re.match(r"session: load preset VST3-P:[0-9A-F]{32}:0005 true", l) for l in create_lines))
    reopened = dict(enumerate(v for _, v in report_values(reopen_lines)))
    # Mode was set to its last entry; controllers 1 (64), pitch bend (centre)
    # and channel pressure (50) reached their mapped parameters and the state.
    expected = {1: "2.000000", 3: "0.503937", 4: "0.500031", 5: "0.393701"}
    case("the reopened session has the values set and played", all(reopened.get(k) == v for k, v in expected.items()),
         "values %s" % reopened)
    case("the reopened session remembers the program preset",
         any(re.match(r"session: last preset true .*:0005 Probe 005", l) for l in reopen_lines))

    c, e = tag_component, tag_controller
    build = [r"%s component.initialize #1" % c]
    if c == e:
        build += [r"%s queryInterface IEditController -> ok" % c, r"%s controller.initialize #1" % c]
    else:
        build += [r"%s queryInterface IEditController -> no" % c, r"%s getControllerClassId" % c,
                  r"factory createInstance ProbeSplitControllerClass as IEditController",
                  r"%s controller.initialize #1" % e]
    build += [r"%s setComponentHandler set" % e, r"%s queryInterface IAudioProcessor -> ok" % c]
    if c != e:
        build += [r"%s connect peer" % c, r"%s notify 'probe-hello'" % e, r"%s connect peer" % e]
    build += [r"%s setKnobMode 2" % e, r"%s getParameterCount" % e, r"%s component.getState" % c,
              r"%s setComponentState: component bytes" % e, r"%s activateBus event in 0 1" % c,
              r"%s setupProcessing mode 0 size 0 max \d+ rate 48000.0 \(active 0\)" % c,
              r"%s setBusArrangements ins 0 \(0\) outs 1 \(3\)" % c, r"%s setActive 1" % c,
              r"%s setProcessing 1" % c, r"%s queryInterface IUnitInfo -> ok" % e,
              r"%s getProgramListInfo 0" % e, r"%s getProgramName list 1 program 127" % e]
    check_order("instantiation in order", create_log, build)
    if c == e:
        case("a single object is initialized and terminated as component and as controller",
             in_order(create_log, [r"C1 controller.terminate", r"C1 component.terminate"]) is None)
    check_order("a note and the mapped controllers while exporting", create_log, [
        r"%s getMidiControllerAssignment bus 0 channel 0 controller 1 -> %d" % (e, 15),
        r"%s getMidiControllerAssignment bus 0 channel 0 controller 129 -> %d" % (e, 16),
        r"%s getMidiControllerAssignment bus 0 channel 0 controller 128 -> %d" % (e, 18),
        r"%s getMidiControllerAssignment bus 0 channel 0 controller 74 -> -1" % e,
        r"%s process events: 2" % c,
        r"%s   block \d+ at 4096 bus 0 offset 704 flags 0 note-on ch 0 pitch 60 velocity 0.787402 tuning 0.000 "
        r"length 0 noteId -1" % c,
        r"%s   block \d+ at 18432 bus 0 offset 768 flags 0 note-off ch 0 pitch 60" % c,
        r"%s   block \d+ id 15 points 1 first-offset 384 last 0.503937" % c,
        r"%s   block \d+ id 16 points 1 first-offset 736 last 0.500031" % c,
        r"%s   block \d+ id 18 points 1 first-offset 64 last 0.393701" % c])
    # A program selected through the host's preset: the host does not ask for
    # the new values by itself; told with a restart outside its program call,
    # it reads every value back and sends the changed ones to the processor.
    program_then_restart = [r"%s setParamNormalized 14 0.039370" % e,
                            r"%s restartComponent\(kParamValuesChanged\) later$" % e,
                            r"%s getParamNormalized 10 -> 0.039370" % e,
                            r"%s restartComponent\(kParamValuesChanged\) later -> 0" % e,
                            r"%s   block \d+ id 10 points 1 first-offset 0 last 0.039370" % c]
    if restart_later:
        check_order("a program's new values reach the host and the processor after a restart", create_log,
                    program_then_restart)
    else:
        case("without a restart the host does not read a program's new values",
             in_order(create_log, program_then_restart[:1]) is None and
             not any(re.search(r"getParamNormalized 10 -> 0.039370", l) for l in create_log))
    after_notify = create_log[next((i for i, l in enumerate(create_log)
                                    if re.search(r"notifyProgramListChange -> 0", l)), len(create_log)):]
    case("a renamed program list is accepted but its names are not read again", bool(after_notify) and
         not any("getProgramName" in l for l in after_notify) and "session: renamed preset false" in create_lines)
    check_order("saved: component state, then controller state", create_log,
                [r"%s component.getState" % c, r"%s controller.getState -> written" % e])
    check_order("reopened: the preset, then the component state to both halves, the controller's own, "
                "every value read back and sent to the processor", reopen_log, [
        r"%s setParamNormalized 14 0.039370" % e, r"%s component.setState: component bytes" % c,
        r"%s setComponentState: component bytes" % e, r"%s controller.setState: the controller's own bytes" % e,
        r"%s getParamNormalized 10" % e, r"%s getParamNormalized 16" % e,
        r"%s   block 0 id 11 points 1 first-offset 0 last 1.000000" % c])
    case("every object destroyed and the factory released before the module exits",
         in_order(reopen_log, [r"destroyed", r"factory release -> 0", r"ModuleExit"]) is None)


def main():
    parser = argparse.ArgumentParser()
    sub = parser.add_subparsers(dest="what", required=True)
    scan = sub.add_parser("scan")
    scan.add_argument("--cache", required=True)
    scan.add_argument("--log", required=True)
    session = sub.add_parser("session")
    session.add_argument("--name", required=True)
    session.add_argument("--create", required=True)
    session.add_argument("--reopen", required=True)
    session.add_argument("--create-log", required=True)
    session.add_argument("--reopen-log", required=True)
    session.add_argument("--component", required=True)
    session.add_argument("--controller", required=True)
    session.add_argument("--restart-later", choices=["0", "1"], default="0")
    args = parser.parse_args()
    if args.what == "scan":
        check_scan(args.cache, args.log)
    else:
        check_session(args.name, args.create, args.reopen, args.create_log, args.reopen_log, args.component,
                      args.controller, args.restart_later == "1")
    print("%s: %s" % (args.what, "FAIL " + ", ".join(failures) if failures else "all cases passed"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
