#!/usr/bin/env bash
# Real third-party host test of the LV2 build: Debian's Ardour 7, headless,
# creates the instrument by its URI, plays the three-note phrase through it
# and exports the master bus; analyse.py checks the phrase and compares it,
# note by note, with the VST 2 plug-in's render of the same phrase. Then the
# state goes through the host's session files: a bundle preset applied, the
# volume and MIDI channel edited, saved, reopened and saved again.
#
#   tests/realhost/run-ardour-lv2.sh BUNDLE.lv2 VST2_PLUGIN.so RENDER_TOOL
#
# Installs nothing; everything the host writes stays in a temporary folder
# (kept when OSTREL_KEEP_TMP=1). Without Ardour the test fails, unless
# OSTREL_ALLOW_NO_ARDOUR=1 is set, in which case it is skipped.

set -u

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ardour_lua=ardour7-lua
uri=urn:ostrel:synth

rate=48000
phrase_notes="57,64,69"
phrase_velocity=100
phrase_start=0.5
phrase_step=0.25
render_seconds=2.5
# The preset applied in the state test: factory program 5, by its label.
preset_program=5
edited_volume=1.5
edited_channel=5

fail() {
    echo "run-ardour-lv2: FAIL $1"
    exit 1
}

if [ $# -ne 3 ]; then
    echo "usage: $0 BUNDLE.lv2 VST2_PLUGIN.so RENDER_TOOL" >&2
    exit 2
fi
bundle="$1" vst2="$2" render_tool="$3"
[ -f "$bundle/manifest.ttl" ] || fail "setup: '$bundle' is no LV2 bundle"
[ -f "$vst2" ] && [ -x "$render_tool" ] || fail "setup: '$vst2' or '$render_tool' is missing"
if ! command -v "$ardour_lua" >/dev/null 2>&1; then
    if [ "${OSTREL_ALLOW_NO_ARDOUR:-}" = "1" ]; then
        echo "run-ardour-lv2: SKIPPED: $ardour_lua is not installed and OSTREL_ALLOW_NO_ARDOUR=1"
        exit 0
    fi
    fail "setup: Ardour 7 is not installed (need $ardour_lua; apt-get install ardour)"
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/ostrel-realhost-lv2.XXXXXX")"
cleanup() {
    if [ "${OSTREL_KEEP_TMP:-}" = "1" ]; then echo "run-ardour-lv2: kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

export HOME="$work/home"
export XDG_CONFIG_HOME="$work/config"
export XDG_CACHE_HOME="$work/cache"
# Only this bundle, beside the LV2 specifications.
export LV2_PATH="$work/lv2:/usr/lib/lv2"
mkdir -p "$HOME" "$XDG_CONFIG_HOME/ardour7/scripts" "$XDG_CONFIG_HOME/ardour7/export" "$XDG_CACHE_HOME" "$work/lv2" \
    "$work/export"
cp -r "$bundle" "$work/lv2/"
reason_file="$work/reason"
analyse() { python3 "$here/analyse.py" --reason-file "$reason_file" "$@" || fail "$(cat "$reason_file")"; }

# ---------------------------------------------------------------- render
sed -e "s/@PHRASE_START@/$phrase_start/" -e "s/@PHRASE_STEP@/$phrase_step/" \
    -e "s/@PHRASE_NOTES@/${phrase_notes//,/, }/" -e "s/@PHRASE_VELOCITY@/$phrase_velocity/" \
    "$here/phrase.lua" >"$XDG_CONFIG_HOME/ardour7/scripts/ostrel_test_phrase.lua"
cp "$here/export/ostrel-f32.preset" "$XDG_CONFIG_HOME/ardour7/export/"
echo "render: $ardour_lua session.lua (LV2 $uri, dummy backend, $rate Hz, notes $phrase_notes)"
# The host's session tool crashes now and then, with any plug-in: a run that
# ended without a verdict of its own is tried again, up to three times.
for attempt in 1 2 3; do
    rm -rf "$work/session" "$work/export" && mkdir -p "$work/export"
    OSTREL_PLUGIN_TYPE=LV2 OSTREL_PLUGIN_NAME=$uri OSTREL_SESSION_DIR="$work/session" OSTREL_EXPORT_DIR="$work/export" \
    OSTREL_RATE=$rate OSTREL_RENDER_SECONDS=$render_seconds OSTREL_EXPORT_PRESET=4cf4b2ab-0c40-4e5e-9b27-6b0c4b1b9c51 \
        timeout 180 "$ardour_lua" "$here/session.lua" </dev/null >"$work/session.log" 2>&1
    grep -q '^session: exported\|^session: FAIL' "$work/session.log" && break
    echo "render: attempt $attempt ended without a verdict"
done
if ! grep -q '^session: exported' "$work/session.log"; then
    grep -v Butler "$work/session.log" | tail -n 20 | sed 's/^/  | /'
    fail "render: $(grep -m1 '^session: FAIL' "$work/session.log" || echo 'the host session did not finish its export')"
fi
instrument="$(sed -n 's/^session: instrument //p' "$work/session.log")"
[ "$instrument" = OstrelSynth ] || fail "render: instrument is '$instrument', expected 'OstrelSynth'"
echo "  ok   the host made the instrument '$instrument' from $uri and exported"
wav="$(find "$work/export" -name '*.wav' | head -n 1)"
[ -n "$wav" ] || fail "render: no WAV file in $work/export"
analyse wav "$wav" --rate $rate --start $phrase_start --step $phrase_step --notes "$phrase_notes"

phrase=(--start $phrase_start --step $phrase_step --notes "$phrase_notes")
analyse phrase-midi "$work/phrase.mid" "${phrase[@]}" --velocity $phrase_velocity
"$render_tool" "$vst2" --midi "$work/phrase.mid" --rate $rate --tail 1.5 --quiet --out "$work/vst2.wav" >/dev/null ||
    fail "render: ostrel-render could not render the VST 2 reference"
analyse compare "$wav" "$work/vst2.wav" --rate $rate "${phrase[@]}"

# ---------------------------------------------------------------- state
label="$(python3 -c 'import sys; sys.path.insert(0, sys.argv[1]); import analyse
print(analyse.program_names(analyse.factory_records(sys.argv[2]))[int(sys.argv[3])])' \
    "$here" "$here/../../resources/factory.fxb" $preset_program)"
state_dir="$work/state-session"
run_state() {
    local mode=$1 attempt
    for attempt in 1 2 3; do
        OSTREL_PLUGIN_TYPE=LV2 OSTREL_PLUGIN_NAME=$uri OSTREL_UNIQUE_ID=$uri OSTREL_STATE_MODE=$mode \
        OSTREL_STATE_DIR="$state_dir" OSTREL_PRESET_LABEL="$label" OSTREL_VOLUME_VALUE=$edited_volume \
        OSTREL_CHANNEL_VALUE=$edited_channel \
            timeout 180 "$ardour_lua" "$here/state.lua" </dev/null >"$work/state-$mode.log" 2>&1
        grep -q '^state: saved' "$work/state-$mode.log" && return 0
        grep -q '^state: FAIL' "$work/state-$mode.log" && break
        [ "$mode" = save ] && rm -rf "$state_dir"
    done
    grep -v Butler "$work/state-$mode.log" | tail -n 20 | sed 's/^/  | /'
    fail "state: the $mode run did not save: $(grep -m1 '^state: FAIL' "$work/state-$mode.log" || echo 'no verdict')"
}
echo "state: $ardour_lua state.lua (preset '$label', volume $edited_volume, channel $edited_channel; reopen)"
run_state save
saved="$(find "$state_dir/plugins" -name state.ttl | head -n 1)"
[ -n "$saved" ] || fail "state: the saved session holds no LV2 state"
cp "$saved" "$work/saved-state.ttl"
run_state reopen
analyse lv2-state "$work/saved-state.ttl" "$state_dir/state.ardour" "$here/../../resources/factory.fxb" \
    --program $preset_program --volume $edited_volume --channel $edited_channel
echo "run-ardour-lv2: all stages passed"
