#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, address and undefined-behaviour
# sanitisers, and runs each for SECONDS seconds on its seed corpus.
# Exits non-zero when a build fails or a target finds a crash; the crashing
# input is left in the build folder as crash-* / leak-* / timeout-*.
#
#   fuzz/run-fuzzers.sh SECONDS [TARGET...]
#
# OSTREL_FUZZ_BUILD_DIR overrides the build folder (default build/fuzz).
set -euo pipefail

if [[ $# -lt 1 || ! "$1" =~ ^[0-9]+$ ]]; then
  echo "usage: $0 SECONDS [TARGET...]" >&2
  exit 2
fi
seconds=$1
shift
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(fuzz_chunk fuzz_preset fuzz_host_calls fuzz_midi_file fuzz_lv2_state)

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${OSTREL_FUZZ_BUILD_DIR:-$repo/build/fuzz}

mkdir -p "$build"
ignore=$repo/fuzz/editor-ignore.txt
extra_flags="-fno-sanitize-recover=undefined -fsanitize-coverage-ignorelist=$ignore -fsanitize-ignorelist=$ignore"
CC=clang CXX=clang++ cmake -S "$repo" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DOSTREL_FUZZ=ON -DOSTREL_TESTS=OFF \
  -DOSTREL_SANITIZE=fuzzer-no-link,address,undefined \
  -DCMAKE_C_FLAGS="$extra_flags" -DCMAKE_CXX_FLAGS="$extra_flags" >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log" >&2; exit 1; }
ninja -C "$build" "${targets[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

status=0
for target in "${targets[@]}"; do
  seeds="$repo/fuzz/corpus/$target"
  work="$build/corpus/$target"  # grows while fuzzing; the seeds in the tree stay as they are
  mkdir -p "$work"
  echo "== $target for ${seconds}s"
  options=(-max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -print_final_stats=1)
  [[ -f "$repo/fuzz/$target.dict" ]] && options+=(-dict="$repo/fuzz/$target.dict")
  if ! (cd "$build" && "./fuzz/$target" "${options[@]}" "$work" "$seeds"); then
    echo "== $target FAILED (see the crash-* file in $build)" >&2
    status=1
  fi
done
exit $status
