#!/usr/bin/env bash
# Runs ostrel-validate under Wine against the 32-bit and the 64-bit DLL.
#
#   tests/validation/run-wine.sh BUILD_WIN32 BUILD_WIN64 [ostrel-validate options...]
#
# Each build folder must hold its plug-in DLL (OstrelSynth.dll or
# OstrelSynth64.dll) and, anywhere below it, ostrel-validate.exe of the same
# width. A throw-away Wine prefix is made and removed; its server is kept
# running between the calls and stopped at the end. Prints each run's case
# lines and one "N passed, M failed" line over both; exits 1 on any failure.
set -u

if [ $# -lt 2 ]; then
    echo "usage: $0 BUILD_WIN32 BUILD_WIN64 [options for ostrel-validate]" >&2
    exit 2
fi
win32=$1
win64=$2
shift 2

. "$(dirname "$0")/wine-env.sh"

passed=0
failed=0
status=0
for pair in "$win32:OstrelSynth.dll" "$win64:OstrelSynth64.dll"; do
    build=${pair%:*}
    dll_name=${pair##*:}
    dll=$(find_one "$build" "$dll_name")
    exe=$(find_one "$build" ostrel-validate.exe)
    if [ -z "$dll" ] || [ -z "$exe" ]; then
        echo "[FAIL] wine.$dll_name: no $dll_name or ostrel-validate.exe under $build"
        failed=$((failed + 1))
        status=1
        continue
    fi
    echo "== $exe against $dll"
    out=$(wine "$exe" "$(winpath "$dll")" "$@" 2>&1 | tr -d '\r')
    code=${PIPESTATUS[0]}
    printf '%s\n' "$out" | grep -v -E '^[0-9]+ passed, [0-9]+ failed'
    summary=$(printf '%s\n' "$out" | grep -E '^[0-9]+ passed, [0-9]+ failed' | tail -n 1)
    if [ -z "$summary" ]; then
        echo "[FAIL] wine.$dll_name: ostrel-validate ended with status $code and no summary"
        failed=$((failed + 1))
        status=1
        continue
    fi
    passed=$((passed + $(echo "$summary" | sed -E 's/^([0-9]+) passed.*/\1/')))
    failed=$((failed + $(echo "$summary" | sed -E 's/.* ([0-9]+) failed.*/\1/')))
    [ "$code" -eq 0 ] || status=1
done

echo "$passed passed, $failed failed"
exit $status
