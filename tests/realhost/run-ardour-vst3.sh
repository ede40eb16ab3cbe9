#!/usr/bin/env bash
# The VST 3 build in Debian's Ardour 7: the VST 3 scanner reports the bundle
# as an instrument; a headless session plays the three-note phrase through it
# and exports the master bus, which analyse.py measures and which must match
# the export of the VST 2 build in the same session, note by note; the volume
# automated down by a fifth is heard; switching programs, the host hears of
# each program's values; a session saved on program 5 with edited values
# comes back with the same state twice.
#
#   tests/realhost/run-ardour-vst3.sh OstrelSynth.vst3 OstrelSynth.so
#
# Installs nothing; everything the host writes stays in a temporary folder
# (kept with OSTREL_KEEP_TMP=1). Without Ardour 7 it exits 77, or 0 with
# OSTREL_ALLOW_NO_ARDOUR=1.
set -u

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
vst3_scanner=/usr/lib/ardour7/ardour-vst3-scanner
vst2_scanner=/usr/lib/ardour7/ardour-vst-scanner
ardour_lua=ardour7-lua
bundle="${1:?usage: run-ardour-vst3.sh OstrelSynth.vst3 OstrelSynth.so}"
vst2="${2:?usage: run-ardour-vst3.sh OstrelSynth.vst3 OstrelSynth.so}"
rate=48000
export_preset=4cf4b2ab-0c40-4e5e-9b27-6b0c4b1b9c51
program=5
program_label="OstrelSynth #6"
first_label="OstrelSynth #1"

if [ ! -x "$vst3_scanner" ] || [ ! -x "$vst2_scanner" ] || ! command -v "$ardour_lua" >/dev/null 2>&1; then
    echo "run-ardour-vst3: SKIPPED: Ardour 7 is not installed ($vst3_scanner, $ardour_lua)"
    [ "${OSTREL_ALLOW_NO_ARDOUR:-}" = "1" ] && exit 0
    exit 77
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/ostrel-ardour-vst3.XXXXXX")"
cleanup() {
    if [ "${OSTREL_KEEP_TMP:-}" = "1" ]; then echo "run-ardour-vst3: kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
# The host's own folders, all set before its first run: it keeps the plug-in
# folders it first saw in its configuration.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
export LXVST_PATH="$work/vst" VST_PATH="$work/vst"
mkdir -p "$HOME/.vst3" "$LXVST_PATH" "$XDG_CONFIG_HOME/ardour7/scripts" "$XDG_CONFIG_HOME/ardour7/export" \
    "$XDG_CACHE_HOME"
reason="$work/reason"
status=0

say_fail() {
    echo "run-ardour-vst3: FAIL $*"
    status=1
}

# The host reads plug-ins from its scan cache only, and ignores an entry that
# looks older than the binary: the copies get a time in the past.
installed="$HOME/.vst3/OstrelSynth.vst3"
cp -r "$bundle" "$installed"
cp "$vst2" "$LXVST_PATH/OstrelSynth.so"
find "$installed" "$LXVST_PATH" -exec touch -d "@$(($(date +%s) - 60))" {} +

# ---------------------------------------------------------------- scan
if ! LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 60 "$vst3_scanner" -f -v "$installed" >"$work/scan.log" 2>&1; then
    sed 's/^/  | /' "$work/scan.log" | tail -n 20
    say_fail "the VST 3 scanner did not scan the bundle"
    exit 1
fi
python3 "$here/vst3check.py" --reason-file "$reason" v3i "$XDG_CACHE_HOME" "$installed" ||
    { say_fail "$(cat "$reason")"; exit 1; }
LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 60 "$vst2_scanner" -f "$LXVST_PATH/OstrelSynth.so" >/dev/null 2>&1 ||
    { say_fail "the VST 2 scanner did not scan the VST 2 build"; exit 1; }

sed -e "s/@PHRASE_START@/0.5/" -e "s/@PHRASE_STEP@/0.25/" -e "s/@PHRASE_NOTES@/57, 64, 69/" \
    -e "s/@PHRASE_VELOCITY@/100/" "$here/phrase.lua" >"$XDG_CONFIG_HOME/ardour7/scripts/ostrel_test_phrase.lua"
cp "$here/export/ostrel-f32.preset" "$XDG_CONFIG_HOME/ardour7/export/"

# run NAME STAGE TYPE [VAR=VALUE...]: one host run of vst3-session.lua. The
# host's session tool corrupts its heap now and then around an export or a
# save, with any plug-in: a run that ends without its last line is tried
# again, up to five times.
run() {
    local name=$1 stage=$2 type=$3 attempt
    shift 3
    for attempt in 1 2 3 4 5; do
        [ "$stage" = reopen ] || rm -rf "$work/$name"
        mkdir -p "$work/$name/export"
        env "$@" OSTREL_STAGE="$stage" OSTREL_PLUGIN_NAME=OstrelSynth OSTREL_PLUGIN_TYPE="$type" \
            OSTREL_SESSION_DIR="$work/$name/session" OSTREL_EXPORT_DIR="$work/$name/export" \
            OSTREL_EXPORT_PRESET=$export_preset OSTREL_RENDER_SECONDS=2.5 OSTREL_PRESET="$program_label" OSTREL_FIRST_PRESET="$first_label" \
            timeout 120 "$ardour_lua" "$here/vst3-session.lua" </dev/null >"$work/$name-$stage.log" 2>&1
        grep -q '^session: FAIL' "$work/$name-$stage.log" && break
        grep -q '^session: \(exported\|saved\)$' "$work/$name-$stage.log" && return 0
        echo "run-ardour-vst3: the $stage run of $name ended without its verdict (attempt $attempt)"
    done
    grep -v '^$' "$work/$name-$stage.log" | grep -v 'parameter [0-9]' | tail -n 20 | sed 's/^/  | /'
    say_fail "the $stage run of $name: $(grep -m1 '^session: FAIL' "$work/$name-$stage.log" || echo 'no verdict')"
    return 1
}

# The WAV file a run exported.
exported() { find "$work/$1/export" -name '*.wav' | head -n 1; }

# ---------------------------------------------------------------- play
if run vst3 play VST3 && run vst2 play LXVST; then
    shown=$(sed -n 's/^session: parameters //p' "$work/vst3-play.log")
    [ "$shown" = 94 ] && echo "  ok   the host lists 94 parameters, and the hidden controllers" ||
        say_fail "the host lists '$shown' parameters, expected 94"
    python3 "$here/analyse.py" --reason-file "$reason" wav "$(exported vst3)" --rate $rate \
        --start 0.5 --step 0.25 --notes 57,64,69 || say_fail "$(cat "$reason")"
    python3 "$here/vst3check.py" --reason-file "$reason" same "$(exported vst3)" "$(exported vst2)" || say_fail "$(cat "$reason")"
fi

# ---------------------------------------------------------------- automation
if run automated play VST3 OSTREL_AUTOMATE=1; then
    python3 "$here/vst3check.py" --reason-file "$reason" automation "$(exported automated)" ||
        say_fail "$(cat "$reason")"
fi

# ---------------------------------------------------------------- state
if run state save VST3; then
    cp "$work/state/session/state.ardour" "$work/saved.ardour"
    # Programs 0 and 5: the fresh volume on one, the edited one back on the other.
    grep -qx 'session: volume on program 0 1.000000' "$work/state-save.log" &&
        grep -qx 'session: volume back on program 5 0.300000' "$work/state-save.log" &&
        echo "  ok   the host hears of each program's values when it switches programs" ||
        say_fail "the host's values after switching programs: $(grep 'session: volume' "$work/state-save.log" | tr '\n' ' ')"
    if run state reopen VST3; then
        cp "$work/state/session/state.ardour" "$work/reopened.ardour"
        if run state reopen VST3; then
            python3 "$here/vst3check.py" --reason-file "$reason" state "$work/saved.ardour" "$work/reopened.ardour" \
                "$work/state/session/state.ardour" --program $program --volume 0.3 || say_fail "$(cat "$reason")"
        fi
    fi
fi

[ $status -eq 0 ] && echo "run-ardour-vst3: all stages passed"
exit $status
