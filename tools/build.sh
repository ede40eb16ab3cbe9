#!/usr/bin/env bash
# Configures and builds the three targets, each in its own folder:
#   build/linux  OstrelSynth.so, the tools, the tests and benchmarks
#   build/win32  OstrelSynth.dll (32-bit) and the tools run under Wine
#   build/win64  OstrelSynth64.dll (64-bit) and the tools run under Wine
# Usage: tools/build.sh [linux] [win32] [win64]   (default: all three)
# The Linux build has its tests and benchmarks when GoogleTest and Google
# Benchmark are installed; OSTREL_TESTS=ON (or OFF) in the environment
# insists.
set -euo pipefail
cd "$(dirname "$0")/.."

configure() {
    local target=$1
    local toolchain=()
    case "$target" in
        linux) ;;
        win32) toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake) ;;
        win64) toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake) ;;
        *)
            echo "build.sh: unknown target '$target' (linux, win32, win64)" >&2
            exit 2
            ;;
    esac
    local tests=()
    [ -z "${OSTREL_TESTS:-}" ] || [ "$target" != linux ] || tests=(-DOSTREL_TESTS="$OSTREL_TESTS")
    cmake -S . -B "build/$target" -G Ninja -DCMAKE_BUILD_TYPE=Release "${toolchain[@]}" "${tests[@]}"
}

# What the Windows builds are for: the plug-in, and the host-side tools that
# test it under Wine, with the VST 3 probe bundle they host.
windows_targets=(OstrelSynth OstrelSynthVst3 ostrel-render ostrel-hostcheck ostrel-validate OstrelProbe)

targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(linux win32 win64)
for target in "${targets[@]}"; do
    echo "== build/$target"
    configure "$target"
    if [ "$target" = linux ]; then
        cmake --build "build/$target"
    else
        cmake --build "build/$target" --target "${windows_targets[@]}"
    fi
done
