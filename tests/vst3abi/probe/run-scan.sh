#!/usr/bin/env bash
# The host's VST 3 scanner on a copy of the probe bundle: it must report both
# instrument classes, and the probe's log must show the calls in the order
# the scan makes them.
#
#   tests/vst3abi/probe/run-scan.sh BUILD/.../OstrelProbe.vst3
#
# Exit 77 (skipped) when Ardour 7 is not installed.
set -u

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
scanner=/usr/lib/ardour7/ardour-vst3-scanner
bundle="${1:?usage: run-scan.sh OstrelProbe.vst3}"

if [ ! -x "$scanner" ]; then
    echo "run-scan: SKIPPED: $scanner is not installed"
    exit 77
fi
if [ ! -f "$bundle/Contents/x86_64-linux/OstrelProbe.so" ]; then
    echo "run-scan: FAIL no probe binary in $bundle"
    exit 1
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/ostrel-vst3scan.XXXXXX")"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
export OSTREL_PROBE_LOG="$work/probe.log"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
cp -r "$bundle" "$work/OstrelProbe.vst3"
module="$work/OstrelProbe.vst3/Contents/x86_64-linux/OstrelProbe.so"

LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 60 "$scanner" -f -v "$work/OstrelProbe.vst3" >"$work/scan.log" 2>&1
status=$?
if [ $status -ne 0 ]; then
    tail -n 20 "$work/scan.log" | sed 's/^/  | /'
    echo "run-scan: FAIL the scanner exited with status $status"
    exit 1
fi
# One cache file per module, named by the SHA-1 of the module's path.
cache="$XDG_CACHE_HOME/ardour7/vst/$(printf '%s' "$module" | sha1sum | cut -d' ' -f1).v3i"
python3 "$here/check-log.py" scan --cache "$cache" --log "$OSTREL_PROBE_LOG" || {
    tail -n 20 "$work/scan.log" | sed 's/^/  | /'
    exit 1
}
