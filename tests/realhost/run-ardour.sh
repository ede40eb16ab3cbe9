#!/usr/bin/env bash
# Real third-party host test: Debian's Ardour 7 scans the plug-in, then a
# headless session plays a three-note phrase through it and exports the master
# bus; analyse.py measures pitch, spacing and level from that WAV. Then the
# plug-in's state goes through the host's session files: saved on program 5
# and channel 5, reopened, and loaded with the factory bank as its chunk.
#
#   tests/realhost/run-ardour.sh PLUGIN.so
#
# Installs nothing. Without Ardour the test fails, unless
# OSTREL_ALLOW_NO_ARDOUR=1 is set, in which case it is skipped (exit 0).
# Everything the host writes stays in a temporary folder, removed at the end
# (kept when OSTREL_KEEP_TMP=1, for a look at the session and the WAV).

set -u

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
scanner=/usr/lib/ardour7/ardour-vst-scanner
ardour_lua=ardour7-lua

# The phrase: notes, velocity, first Note On and note length in seconds.
rate=48000
phrase_notes="57,64,69"
phrase_velocity=100
phrase_start=0.5
phrase_step=0.25
render_seconds=2.5

stage_failed=""

finish() {
    if [ -n "$stage_failed" ]; then
        echo "run-ardour: FAIL $stage_failed"
        exit 1
    fi
    echo "run-ardour: all stages passed"
    exit 0
}

fail() {
    stage_failed="$1"
    finish
}

plugin="${1:-}"
if [ -z "$plugin" ] || [ $# -ne 1 ]; then
    echo "usage: $0 PLUGIN.so" >&2
    exit 2
fi
if [ ! -f "$plugin" ]; then
    echo "setup: 0 passed, 1 failed"
    fail "setup: plug-in '$plugin' does not exist"
fi

if [ ! -x "$scanner" ] || ! command -v "$ardour_lua" >/dev/null 2>&1; then
    if [ "${OSTREL_ALLOW_NO_ARDOUR:-}" = "1" ]; then
        echo "run-ardour: SKIPPED: Ardour 7 is not installed ($scanner, $ardour_lua) and OSTREL_ALLOW_NO_ARDOUR=1"
        echo "run-ardour: 0 passed, 0 failed, 1 skipped"
        exit 0
    fi
    echo "setup: 0 passed, 1 failed"
    fail "setup: Ardour 7 is not installed (need $scanner and $ardour_lua; apt-get install ardour)"
fi
for tool in python3 timeout; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "setup: 0 passed, 1 failed"
        fail "setup: $tool is not installed"
    fi
done

work="$(mktemp -d "${TMPDIR:-/tmp}/ostrel-realhost.XXXXXX")"
cleanup() {
    if [ "${OSTREL_KEEP_TMP:-}" = "1" ]; then
        echo "run-ardour: kept $work"
    else
        rm -rf "$work"
    fi
}
trap cleanup EXIT

# The host's own folders, so that nothing outside $work is read or written.
export HOME="$work/home"
export XDG_CONFIG_HOME="$work/config"
export XDG_CACHE_HOME="$work/cache"
export LXVST_PATH="$work/vst"
export VST_PATH="$work/vst"
mkdir -p "$HOME" "$XDG_CONFIG_HOME/ardour7/scripts" "$XDG_CONFIG_HOME/ardour7/export" "$XDG_CACHE_HOME" "$LXVST_PATH" \
    "$work/export"
reason_file="$work/reason"

# The copy gets a whole-second modification time in the past: the scanner
# stamps its cache file with the binary's time in whole seconds, and Ardour
# ignores a cache entry that looks older than the binary it describes.
installed="$LXVST_PATH/OstrelSynth.so"
cp "$plugin" "$installed"
touch -d "@$(($(date +%s) - 60))" "$installed"

# ---------------------------------------------------------------- scan
echo "scan: $scanner $installed"
LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 60 "$scanner" -f -v "$installed" >"$work/scan.log" 2>&1
scan_status=$?
if [ $scan_status -ne 0 ]; then
    sed 's/^/  | /' "$work/scan.log" | tail -n 20
    echo "scan: 0 passed, 1 failed"
    fail "scan: the scanner exited with status $scan_status while loading the plug-in"
fi
if ! python3 "$here/analyse.py" --reason-file "$reason_file" v2i "$XDG_CACHE_HOME" --binary "$installed"; then
    sed 's/^/  | /' "$work/scan.log" | tail -n 20
    fail "$(cat "$reason_file")"
fi

# ---------------------------------------------------------------- render
sed -e "s/@PHRASE_START@/$phrase_start/" -e "s/@PHRASE_STEP@/$phrase_step/" \
    -e "s/@PHRASE_NOTES@/${phrase_notes//,/, }/" -e "s/@PHRASE_VELOCITY@/$phrase_velocity/" \
    "$here/phrase.lua" >"$XDG_CONFIG_HOME/ardour7/scripts/ostrel_test_phrase.lua"
# Our export preset names Ardour's own "BWAV 32float Export" format: 32-bit
# float samples at the session rate, no dither, no normalising.
if ! grep -qs 'id="20b4ab09-6452-4cb3-bd66-b921cdbd2942"' "/usr/share/ardour7/export/BWAV 32float Export.format"; then
    echo "render: 0 passed, 1 failed"
    fail "render: Ardour's 32-bit float export format (BWAV 32float Export) is missing"
fi
cp "$here/export/ostrel-f32.preset" "$XDG_CONFIG_HOME/ardour7/export/"

echo "render: $ardour_lua session.lua (dummy backend, $rate Hz, notes $phrase_notes)"
# The host's session tool crashes now and then during export or teardown, with
# any plug-in: a run that ended without a verdict of its own is tried again,
# up to three times.
for attempt in 1 2 3; do
    rm -rf "$work/session" "$work/export" && mkdir -p "$work/export"
    OSTREL_PLUGIN_NAME=OstrelSynth \
    OSTREL_SESSION_DIR="$work/session" \
    OSTREL_EXPORT_DIR="$work/export" \
    OSTREL_RATE=$rate \
    OSTREL_RENDER_SECONDS=$render_seconds \
    OSTREL_EXPORT_PRESET=4cf4b2ab-0c40-4e5e-9b27-6b0c4b1b9c51 \
        timeout 180 "$ardour_lua" "$here/session.lua" </dev/null >"$work/session.log" 2>&1
    session_status=$?
    grep -q '^session: exported\|^session: FAIL' "$work/session.log" && break
    echo "render: attempt $attempt ended without a verdict (status $session_status)"
done

session_passed=0
session_report() {
    echo "session: $session_passed passed, $1 failed"
}
session_case() {
    if [ "$1" = ok ]; then
        echo "  ok   $2"
        session_passed=$((session_passed + 1))
    else
        echo "  FAIL $2"
        sed 's/^/  | /' "$work/session.log" | grep -v 'Butler' | tail -n 20
        session_report 1
        fail "session: $2"
    fi
}

session_failure="$(grep -m1 '^session: FAIL' "$work/session.log" | sed 's/^session: FAIL //')"
if [ -n "$session_failure" ]; then
    session_case fail "$session_failure"
fi
if ! grep -q '^session: exported' "$work/session.log"; then
    session_case fail "the host session did not finish its export (status $session_status)"
fi
session_case ok "session created, track with the plug-in as instrument, exported (status $session_status)"
instrument="$(sed -n 's/^session: instrument //p' "$work/session.log")"
if [ "$instrument" = "OstrelSynth" ]; then
    session_case ok "instrument is '$instrument'"
else
    session_case fail "instrument is '$instrument', expected 'OstrelSynth'"
fi
parameters="$(sed -n 's/^session: parameters //p' "$work/session.log")"
if [ "$parameters" = "94" ]; then
    session_case ok "the host lists $parameters parameters"
else
    session_case fail "the host lists '$parameters' parameters, expected 94"
fi
wav="$(find "$work/export" -name '*.wav' | head -n 1)"
if [ -z "$wav" ]; then
    session_case fail "no WAV file in $work/export"
fi
session_case ok "exported $(basename "$wav")"
session_report 0

if ! python3 "$here/analyse.py" --reason-file "$reason_file" wav "$wav" --rate $rate --start $phrase_start \
    --step $phrase_step --notes "$phrase_notes"; then
    fail "$(cat "$reason_file")"
fi

# ---------------------------------------------------------------- state
# The host's save can crash now and then, with any plug-in: each run is tried
# up to three times before it counts as a failure.
factory_bank="$here/../../resources/factory.fxb"
state_dir="$work/state-session"
run_state() {
    local mode=$1 attempt
    for attempt in 1 2 3; do
        OSTREL_STATE_MODE=$mode OSTREL_STATE_DIR="$state_dir" OSTREL_PLUGIN_NAME=OstrelSynth \
        OSTREL_UNIQUE_ID=$((0x507A6C6B)) \
            timeout 180 "$ardour_lua" "$here/state.lua" </dev/null >"$work/state-$mode.log" 2>&1
        grep -q '^state: saved' "$work/state-$mode.log" && return 0
        grep -q '^state: FAIL' "$work/state-$mode.log" && break
        [ "$mode" = save ] && rm -rf "$state_dir"
    done
    sed 's/^/  | /' "$work/state-$mode.log" | grep -v 'Butler' | tail -n 20
    echo "state: 0 passed, 1 failed"
    fail "state: the $mode run did not save: $(grep -m1 '^state: FAIL' "$work/state-$mode.log" || echo "status $?")"
}
echo "state: $ardour_lua state.lua (save on program 5, reopen, factory bank)"
run_state save
cp "$state_dir/state.ardour" "$work/saved.ardour"
run_state reopen
if ! python3 "$here/analyse.py" --reason-file "$reason_file" state "$work/saved.ardour" "$state_dir/state.ardour"; then
    fail "$(cat "$reason_file")"
fi
python3 "$here/analyse.py" put-factory "$state_dir/state.ardour" "$factory_bank" --program 5 --channel 4 ||
    fail "factory: cannot give the session the factory bank"
run_state names
if ! python3 "$here/analyse.py" --reason-file "$reason_file" names "$work/state-names.log" "$factory_bank" \
    "$state_dir/state.ardour" --program 5 --channel 4; then
    fail "$(cat "$reason_file")"
fi
finish
