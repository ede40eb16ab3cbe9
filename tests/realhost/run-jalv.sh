#!/usr/bin/env bash
# jalv, Debian's LV2 host for JACK, runs the LV2 build for a few seconds
# against a JACK server on its dummy backend (no sound card): it loads the
# bundle, lists the presets, takes a control change and a preset from its
# console, and exits without an error. Then its GTK front end, under Xvfb,
# opens the plug-in's UI in its window (through suil); the screenshot is
# left in OSTREL_SHOT_DIR when that is set.
#
#   tests/realhost/run-jalv.sh BUNDLE_FOLDER    (the folder holding OstrelSynth.lv2)

set -u
uri=urn:ostrel:synth
folder="${1:-}"
fail() {
    echo "run-jalv: FAIL $1"
    exit 1
}
[ -f "$folder/OstrelSynth.lv2/manifest.ttl" ] || fail "setup: no OstrelSynth.lv2 bundle in '$folder'"
# LV2_PATH takes absolute folders only.
folder="$(cd "$folder" && pwd)"
for tool in jalv jackd jack_lsp; do
    command -v "$tool" >/dev/null 2>&1 || fail "setup: $tool is not installed (tools/setup-debian.sh --test)"
done

work="$(mktemp -d "${TMPDIR:-/tmp}/ostrel-jalv.XXXXXX")"
# A server of our own name, so that tests running at once never share one.
export JACK_DEFAULT_SERVER="ostrel-jalv-$$"
export JACK_NO_START_SERVER=1
jackd -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
jackd_pid=$!
cleanup() {
    kill "$jackd_pid" 2>/dev/null
    wait "$jackd_pid" 2>/dev/null
    [ "${OSTREL_KEEP_TMP:-}" = 1 ] || rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 50); do
    jack_lsp >/dev/null 2>&1 && break
    sleep 0.1
done
jack_lsp >/dev/null 2>&1 || fail "setup: the JACK server did not start: $(tail -n 3 "$work/jackd.log")"

preset=urn:ostrel:synth:preset:3
# The console's commands, spread over the run while JACK calls the plug-in.
{
    sleep 1
    echo "volume = 2"
    sleep 1
    echo presets
    echo "preset $preset"
    sleep 1
    echo controls
    sleep 1
} | LV2_PATH="$folder:/usr/lib/lv2" timeout 20 jalv "$uri" >"$work/jalv.log" 2>&1
status=$?
show() { sed 's/^/  | /' "$work/jalv.log" | tail -n 20; }
[ $status -eq 0 ] || { show; fail "jalv exited with status $status"; }
grep -qi 'error\|fail\|cannot' "$work/jalv.log" && { show; fail "jalv reported: $(grep -mi1 'error\|fail\|cannot' "$work/jalv.log")"; }
grep -q "^Sample rate: *48000 Hz" "$work/jalv.log" || { show; fail "jalv did not run the plug-in at 48000 Hz"; }
echo "  ok   jalv ran $uri on JACK's dummy backend and exited cleanly"
[ "$(grep -c "urn:ostrel:synth:preset:[0-9]* (" "$work/jalv.log")" = 128 ] || { show; fail "jalv does not list the 128 presets"; }
echo "  ok   jalv lists the 128 presets"
grep -q "^> volume = 2.0" "$work/jalv.log" || { show; fail "jalv did not take the volume"; }
# The preset's filter type as the last control listing shows it.
type="$(grep '^f_type = ' "$work/jalv.log" | tail -n 1)"
[ "$type" = "f_type = 7.000000" ] || { show; fail "after the preset jalv shows '$type', expected the preset's type 7"; }
echo "  ok   jalv took a control change and applied $preset"

if ! command -v jalv.gtk3 >/dev/null 2>&1 || ! command -v xvfb-run >/dev/null 2>&1 || ! command -v import >/dev/null 2>&1; then
    echo "run-jalv: the UI stage needs jalv.gtk3, xvfb-run and ImageMagick's import; left out"
    echo "run-jalv: all stages passed"
    exit 0
fi
# The GTK front end runs until it is closed: a few seconds, a screenshot, then
# its end is asked for.
cat >"$work/ui.sh" <<'SCRIPT'
LV2_PATH="$1" jalv.gtk3 urn:ostrel:synth >"$2/jalv-ui.log" 2>&1 &
ui=$!
sleep 4
import -window root "$2/jalv-ui.png"
kill "$ui" 2>/dev/null
wait "$ui" 2>/dev/null
exit 0
SCRIPT
HOME="$work" timeout 60 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/ui.sh" "$folder:/usr/lib/lv2" "$work"
grep -q "^UI: *urn:ostrel:synth:ui" "$work/jalv-ui.log" ||
    { sed 's/^/  | /' "$work/jalv-ui.log" | head -n 20; fail "jalv.gtk3 did not open the plug-in's UI"; }
grep -qi 'error\|fail\|cannot' "$work/jalv-ui.log" &&
    { sed 's/^/  | /' "$work/jalv-ui.log" | head -n 20; fail "jalv.gtk3 reported: $(grep -mi1 'error\|fail\|cannot' "$work/jalv-ui.log")"; }
[ -s "$work/jalv-ui.png" ] || fail "no screenshot of jalv.gtk3's window"
[ -n "${OSTREL_SHOT_DIR:-}" ] && cp "$work/jalv-ui.png" "$OSTREL_SHOT_DIR/"
echo "  ok   jalv.gtk3 opened the plug-in's UI in its window"
echo "run-jalv: all stages passed"
