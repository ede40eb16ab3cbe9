#!/usr/bin/env bash
# The probe in a headless host session, once as one object and once as a
# component with a separate controller: instantiated, its parameters and
# programs listed, a program and a parameter set, a phrase played through an
# offline export, the session saved and reopened. check-log.py then holds the
# host's report and the probe's log of calls to what the VST 3 adapter relies on.
#
#   tests/vst3abi/probe/run-session.sh BUILD/.../OstrelProbe.vst3
#
# Exit 77 (skipped) when Ardour 7 is not installed. OSTREL_KEEP_TMP=1 keeps
# the logs and sessions.
set -u

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
scanner=/usr/lib/ardour7/ardour-vst3-scanner
ardour_lua=ardour7-lua
bundle="${1:?usage: run-session.sh OstrelProbe.vst3}"
# Ardour's own float WAV export format, named by the real-host test's preset.
export_preset_file="$here/../../realhost/export/ostrel-f32.preset"
export_preset_id=4cf4b2ab-0c40-4e5e-9b27-6b0c4b1b9c51

if [ ! -x "$scanner" ] || ! command -v "$ardour_lua" >/dev/null 2>&1; then
    echo "run-session: SKIPPED: Ardour 7 is not installed ($scanner, $ardour_lua)"
    exit 77
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/ostrel-vst3session.XXXXXX")"
cleanup() {
    if [ "${OSTREL_KEEP_TMP:-}" = "1" ]; then echo "run-session: kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
mkdir -p "$HOME/.vst3" "$XDG_CONFIG_HOME/ardour7/scripts" "$XDG_CONFIG_HOME/ardour7/export" "$XDG_CACHE_HOME"
cp "$here/probe-phrase.lua" "$XDG_CONFIG_HOME/ardour7/scripts/ostrel_probe_phrase.lua"
cp "$export_preset_file" "$XDG_CONFIG_HOME/ardour7/export/"

# The host reads plug-ins from its scan cache only, and ignores an entry that
# looks older than the binary: the copy gets a time in the past.
installed="$HOME/.vst3/OstrelProbe.vst3"
cp -r "$bundle" "$installed"
find "$installed" -exec touch -d "@$(($(date +%s) - 60))" {} +
if ! LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 60 "$scanner" -f -q "$installed" >"$work/scan.log" 2>&1; then
    cat "$work/scan.log"
    echo "run-session: FAIL the scanner did not scan the probe"
    exit 1
fi

# run_stage NAME STAGE: one host run, with the probe's log of it. A run that
# does not finish cleanly is tried up to five times: the host's session tool
# corrupts its heap around an export and a save in about a quarter of the
# runs, with the host's own bundled synth in place of the probe as well.
attempts=5
run_stage() {
    local name=$1 stage=$2 attempt
    for attempt in $(seq $attempts); do
        if [ "$stage" = create ]; then
            rm -rf "$work/$name/session" "$work/$name/export"
            mkdir -p "$work/$name/export"
        fi
        OSTREL_PROBE_LOG="$work/$name/probe-$stage.log" OSTREL_STAGE=$stage OSTREL_PLUGIN_NAME="$name" \
        OSTREL_SESSION_DIR="$work/$name/session" OSTREL_EXPORT_DIR="$work/$name/export" \
        OSTREL_EXPORT_PRESET=$export_preset_id \
            timeout 90 "$ardour_lua" "$here/probe-session.lua" </dev/null >"$work/$name/$stage.log" 2>&1
        [ $? -eq 0 ] && grep -q '^session: \(saved\|last preset\)' "$work/$name/$stage.log" && return 0
        echo "run-session: the $stage run of '$name' did not finish cleanly (attempt $attempt)"
        [ "$attempt" != $attempts ] && rm -f "$work/$name/probe-$stage.log"
    done
    grep -v '^$' "$work/$name/$stage.log" | tail -n 20 | sed 's/^/  | /'
}

status=0
# name:component tag:controller tag:whether the controller tells the host of a
# program's new values with the next parameter change (see ProbePlugin.cpp)
for entry in "Ostrel Probe:C1:C1:0" "Ostrel Probe Split:P1:E2:1"; do
    IFS=: read -r name component controller restart_later <<<"$entry"
    export OSTREL_PROBE_RESTART_LATER=$restart_later
    mkdir -p "$work/$name"
    run_stage "$name" create
    # The reopen stage reads the session the create stage saved.
    [ -d "$work/$name/session" ] && run_stage "$name" reopen
    python3 "$here/check-log.py" session --name "$name" --create "$work/$name/create.log" \
        --reopen "$work/$name/reopen.log" --create-log "$work/$name/probe-create.log" \
        --reopen-log "$work/$name/probe-reopen.log" \
        --component "$component" --controller "$controller" --restart-later "$restart_later" || status=1
done
exit $status
