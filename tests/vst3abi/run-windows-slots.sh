#!/usr/bin/env bash
# Builds the vtable slot checks with each MinGW compiler given and runs the
# programs under Wine, both in one throw-away prefix.
#
#   tests/vst3abi/run-windows-slots.sh SOURCE_DIR BUILD_DIR COMPILER...
#
# Exit 77 (skipped) when Wine is not installed; the programs are still built,
# so a declaration the Windows compilers refuse fails here.
set -u
source_dir=$1 build_dir=$2
shift 2

programs=()
for compiler in "$@"; do
    arch=$(basename "$compiler" | cut -d- -f1)
    program="$build_dir/windows-slots-$arch.exe"
    flags=(-std=c++20 -O2 -Wall -Wextra -Werror -ffp-contract=off -static -static-libgcc -static-libstdc++)
    [ "$arch" = i686 ] && flags+=(-msse2 -mfpmath=sse)
    if ! "$compiler" "${flags[@]}" -I"$source_dir" "$source_dir/tests/vst3abi/WindowsSlots.cpp" -o "$program"; then
        echo "windows-slots: FAIL $arch: the slot checks do not build"
        exit 1
    fi
    programs+=("$program")
done

if ! command -v wine >/dev/null 2>&1 || ! command -v wineserver >/dev/null 2>&1; then
    echo "windows-slots: SKIPPED running: Wine is not installed (the programs built)"
    exit 77
fi
source "$source_dir/tools/wine-env.sh"
trap wine_stop EXIT
if ! wine_start; then
    echo "windows-slots: FAIL no Wine prefix"
    exit 1
fi
status=0
for program in "${programs[@]}"; do
    echo "windows-slots: $(basename "$program")"
    wine_run "$program" || status=1
done
exit $status
