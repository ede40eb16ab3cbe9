#!/usr/bin/env bash
# The same saved state must mean the same sound in every build of the
# plug-in: each build's ostrel-validate saves the bank of a fixed edit
# (--dump-chunk), every build restores every saved bank and renders a fixed
# score (--render-with-chunk), and all banks and all renders must be equal
# byte for byte.
#
#   tests/validation/cross-binary.sh BUILD_LINUX BUILD_WIN32 BUILD_WIN64
#
# Each folder must hold its plug-in binary (OstrelSynth.so, OstrelSynth.dll,
# OstrelSynth64.dll) and, anywhere below it, ostrel-validate of the same
# build. The Windows builds run under Wine. Prints a case line per
# comparison and "N passed, M failed"; exits 1 on any failure.
set -u

if [ $# -ne 3 ]; then
    echo "usage: $0 BUILD_LINUX BUILD_WIN32 BUILD_WIN64" >&2
    exit 2
fi

. "$(dirname "$0")/wine-env.sh"
work_dir=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-cross.XXXXXX")

names=(linux win32 win64)
declare -A exe plugin runner
exe[linux]=$(find_one "$1" ostrel-validate)
plugin[linux]=$(find_one "$1" OstrelSynth.so)
exe[win32]=$(find_one "$2" ostrel-validate.exe)
plugin[win32]=$(find_one "$2" OstrelSynth.dll)
exe[win64]=$(find_one "$3" ostrel-validate.exe)
plugin[win64]=$(find_one "$3" OstrelSynth64.dll)

passed=0
failed=0
ok() { echo "[ OK ] $1"; passed=$((passed + 1)); }
bad() { echo "[FAIL] $1: $2"; failed=$((failed + 1)); }

for n in "${names[@]}"; do
    if [ -z "${exe[$n]}" ] || [ -z "${plugin[$n]}" ]; then
        bad "cross.$n" "no plug-in binary or ostrel-validate in the $n build"
        echo "$passed passed, $failed failed"
        exit 1
    fi
done

# run BUILD ARGS...: file arguments are given as Unix paths and translated.
run() {
    local n=$1
    shift
    if [ "$n" = linux ]; then
        "${exe[$n]}" "${plugin[$n]}" "$@"
    else
        local args=()
        for a in "$@"; do
            case "$a" in
                /*) args+=("$(winpath "$a")") ;;
                *) args+=("$a") ;;
            esac
        done
        wine "${exe[$n]}" "$(winpath "${plugin[$n]}")" "${args[@]}" 2>&1 | tr -d '\r'
        return "${PIPESTATUS[0]}"
    fi
}

# The first differing byte of two files, as a sample frame of a render.
where() {
    local first
    first=$(cmp "$1" "$2" 2>/dev/null | head -n 1 | sed -E 's/.*byte ([0-9]+).*/\1/')
    if [ -n "$first" ]; then
        echo "first difference at byte $first (frame $(((first - 1) / 8)))"
    else
        echo "sizes $(stat -c %s "$1") and $(stat -c %s "$2") bytes"
    fi
}

for n in "${names[@]}"; do
    if run "$n" --dump-chunk "$work_dir/bank-$n.bin"; then
        ok "cross.dump-chunk.$n"
    else
        bad "cross.dump-chunk.$n" "--dump-chunk failed"
    fi
done
for n in win32 win64; do
    if cmp -s "$work_dir/bank-linux.bin" "$work_dir/bank-$n.bin"; then
        ok "cross.same-bank.linux-vs-$n"
    else
        bad "cross.same-bank.linux-vs-$n" "$(cmp "$work_dir/bank-linux.bin" "$work_dir/bank-$n.bin" 2>&1 | head -n 1)"
    fi
done

for r in "${names[@]}"; do
    for s in "${names[@]}"; do
        if ! run "$r" --render-with-chunk "$work_dir/bank-$s.bin" "$work_dir/render-$r-from-$s.raw"; then
            bad "cross.render.$r-from-$s" "--render-with-chunk failed"
        fi
    done
done
reference=$work_dir/render-linux-from-linux.raw
for r in "${names[@]}"; do
    for s in "${names[@]}"; do
        [ "$r$s" = linuxlinux ] && continue
        candidate=$work_dir/render-$r-from-$s.raw
        [ -f "$candidate" ] || continue
        if cmp -s "$reference" "$candidate"; then
            ok "cross.same-render.$r-from-$s"
        else
            bad "cross.same-render.$r-from-$s" "differs from linux-from-linux: $(where "$reference" "$candidate")"
        fi
    done
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
