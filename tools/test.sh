#!/usr/bin/env bash
# Builds the three targets and runs every check: the Linux test suite, the
# exports and imports of the binaries, and under Wine the identity check of
# both DLLs and renders that must match the Linux plug-in sample for sample.
# Each step is one function; add a step by writing step_x and listing it in
# main. Ends with the line "N passed, M failed" and a non-zero exit on any
# failure, after naming the failed cases.
set -uo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)

source tools/wine-env.sh

logs=$repo/build/test-logs
passed=0
failed=0
failures=()

pass() {
    passed=$((passed + 1))
    echo "ok   $1"
}

fail() {
    failed=$((failed + 1))
    failures+=("$1")
    echo "FAIL $1"
}

# check NAME COMMAND...: one case; its output goes to the log and is shown
# only when it fails.
check() {
    local name=$1 log
    shift
    log=$logs/$(echo "$name" | tr -c 'A-Za-z0-9._-' '_').log
    if "$@" >"$log" 2>&1; then
        pass "$name"
    else
        fail "$name"
        sed 's/^/    | /' "$log" | tail -40
    fi
}

finish() {
    wine_stop
    if [ ${#failures[@]} -gt 0 ]; then
        echo
        echo "failed cases:"
        printf '  %s\n' "${failures[@]}"
    fi
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ]
    exit $?
}

# ------------------------------------------------------------------ steps

step_build() {
    echo "== build"
    if OSTREL_TESTS=ON bash tools/build.sh; then
        pass "build linux, win32, win64"
    else
        fail "build linux, win32, win64"
        finish
    fi
    mkdir -p "$logs"
}

# count_ctest NAME LOG BUILD: adds a ctest run's passes, and its failures by name.
count_ctest() {
    local name=$1 log=$2 build=$3 results summary total failed_here skipped case
    results=$build/Testing/Temporary/LastTestsFailed.log
    # "99% tests passed, 1 tests failed out of 1485"; the failed ones are
    # listed as "number:name" in ctest's own record of the run.
    summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1)
    if [ -z "$summary" ]; then
        fail "$name ctest ran to its summary"
        tail -30 "$log" | sed 's/^/    | /'
        return
    fi
    total=${summary##* }
    failed_here=$(sed -E 's/.* ([0-9]+) tests failed.*/\1/' <<<"$summary")
    skipped=$(grep -cE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*\*\*\*(Skipped|Not Run)' "$log")
    passed=$((passed + total - failed_here - skipped))
    [ "$skipped" -eq 0 ] || echo "note: $skipped $name ctest cases skipped or not run"
    if [ "$failed_here" -gt 0 ] && [ -f "$results" ]; then
        while IFS= read -r case; do
            fail "$name ctest ${case#*:}"
        done <"$results"
        grep -E -B2 -A20 'Failure|ERROR: |runtime error|WARNING: ThreadSanitizer' "$log" | head -80 | sed 's/^/    | /'
    fi
}

step_linux_tests() {
    echo "== Linux test suite"
    local log=$logs/ctest.log
    rm -f build/linux/Testing/Temporary/LastTestsFailed.log
    ctest --test-dir build/linux --output-on-failure --timeout 600 -j"$(nproc)" >"$log" 2>&1
    count_ctest "linux" "$log" build/linux
}

step_binaries() {
    echo "== exports and imports"
    local binary
    for binary in build/linux/OstrelSynth.so build/win32/OstrelSynth.dll build/win64/OstrelSynth64.dll \
        build/linux/OstrelSynth.vst3/Contents/x86_64-linux/OstrelSynth.so \
        build/win32/OstrelSynth.vst3/Contents/x86-win/OstrelSynth.vst3 \
        build/win64/OstrelSynth.vst3/Contents/x86_64-win/OstrelSynth.vst3 \
        build/win32/ostrel-render.exe build/win64/ostrel-render.exe \
        build/win32/ostrel-hostcheck.exe build/win64/ostrel-hostcheck.exe; do
        check "binary $binary" bash tests/host/check-binary.sh "$binary"
    done
}

step_wine_start() {
    echo "== Wine"
    if wine_start; then
        pass "wine prefix"
    else
        fail "wine prefix"
        finish
    fi
}

# The Windows build of each tool, and the DLL it goes with, per width.
dll_of() { [ "$1" = win32 ] && echo "$repo/build/win32/OstrelSynth.dll" || echo "$repo/build/win64/OstrelSynth64.dll"; }

hostcheck_under_wine() {
    local width=$1 output status
    output=$(wine_run "$repo/build/$width/ostrel-hostcheck.exe" "$(dll_of "$width")")
    status=$?
    printf '%s\n' "$output"
    [ $status -eq 0 ] && tail -n 1 <<<"$output" | grep -qE '^[0-9]+ passed, 0 failed$'
}

step_wine_hostcheck() {
    echo "== identity under Wine"
    local width
    for width in win32 win64; do
        check "hostcheck $width" hostcheck_under_wine "$width"
    done
}

# Renders compared with the Linux plug-in: a name, then ostrel-render's
# options, all separated by "|". Parameters go by name and value text, so
# each case plays what its name says (a text that reads as a number, such as
# the filter "8580", in double quotes). Every case plays the demo phrase from
# a MIDI file, so the Windows MIDI reader is part of the comparison.
filter_settings="--param|Cutoff=0.3|--param|Q=0.7"
# The heaviest sound of the peer benchmark, by index and host value: a pulse
# whose width an LFO moves every sample through the "8580", eight slots.
pulse_8580_settings="--param|5=0.75|--param|7=0.3|--param|8=0.5|--param|9=1|--param|10=0.02|--param|11=0.5|--param|12=0.2|--param|15=0.2|--param|18=1|--param|22=0|--param|25=1|--param|29=0.4|--param|39=0.005|--param|41=0.02|--param|42=0.5|--param|44=0.01|--param|46=0.03|--param|47=0.3|--param|49=0.1|--param|53=0.05|--param|61=0.5|--param|62=0.647059|--param|63=0.75|--param|64=0.1|--param|65=0.6|--param|66=0.705882|--param|67=0.7|--param|68=0.1|--param|69=0.3|--param|70=0.823529|--param|71=0.6|--param|72=0.05|--param|73=0.4|--param|74=0.882353|--param|75=0.6|--param|76=0.05|--param|77=0.1|--param|78=0.117647|--param|79=0.8|--param|80=0.2|--param|81=0.7|--param|82=0.235294|--param|83=0.55|--param|84=0.1|--param|85=0.8|--param|86=0.176471|--param|87=0.7|--param|88=0.5|--param|89=0.9|--param|90=0.058824|--param|91=0.7|--param|92=0.5"
render_cases=(
    "demo"
    "demo at 48 kHz in blocks of 100|--rate|48000|--block|100"
    "demo at 192 kHz|--rate|192000"
    "demo at 50 kHz (its longer wavetables summed at load)|--rate|50000"
    "demo at 144 kHz (every longer wavetable summed at load)|--rate|144000"
    "filter Dirty|--param|F.Type=Dirty|$filter_settings"
    "filter Moog|--param|F.Type=Moog|$filter_settings"
    "filter Moog2|--param|F.Type=Moog2|$filter_settings"
    "filter Ch12db band|--param|F.Type=Ch12db|--param|F.Mode=Band|$filter_settings"
    "filter x0x|--param|F.Type=x0x|$filter_settings|--param|F.Param.=0.8"
    "filter 8580|--param|F.Type=\"8580\"|$filter_settings"
    "filter Bw24db|--param|F.Type=Bw24db|$filter_settings"
    "pulse through the 8580 with eight slots|$pulse_8580_settings"
    "waves, LFO and arpeggio|--param|Wave 1=Sine|--param|Wave 2=Noise|--param|Wave 3=Noise|--param|L1 Speed=0.6|--param|M1 Src.=LFO 1|--param|M1 Dest.=Pitch2|--param|M1 Amnt.=\"60\"|--param|A.Mode=MinOct"
)

render_matches_linux() {
    local width=$1 folder=$2
    shift 2
    "$repo/build/linux/ostrel-render" "$repo/build/linux/OstrelSynth.so" --midi "$folder/demo.mid" \
        --out "$folder/linux.wav" -q "$@" || return 1
    (cd "$folder" && wine_run "$repo/build/$width/ostrel-render.exe" "$(dll_of "$width")" --midi demo.mid \
        --out "$width.wav" -q "$@") || return 1
    "$repo/build/linux/ostrel-wavcmp" "$folder/linux.wav" "$folder/$width.wav"
}

step_wine_renders() {
    echo "== renders under Wine against Linux"
    local folder entry width options
    folder=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-renders.XXXXXX")
    if ! build/linux/ostrel-render --write-midi "$folder/demo.mid" >/dev/null; then
        fail "write the demo MIDI file"
        return
    fi
    for entry in "${render_cases[@]}"; do
        IFS='|' read -ra options <<<"$entry"
        for width in win32 win64; do
            check "render $width: ${options[0]}" render_matches_linux "$width" "$folder" "${options[@]:1}"
        done
    done
    rm -rf "$folder"
}

# A bad input gets one line on stderr and a failing exit, never a crash.
render_refuses() {
    local width=$1 expected=$2 status lines
    shift 2
    wine_run "$repo/build/$width/ostrel-render.exe" "$@" -q >/dev/null 2>"$logs/refusal.err"
    status=$?
    cat "$logs/refusal.err"
    lines=$(wc -l <"$logs/refusal.err")
    [ "$status" -ne 0 ] && [ "$status" -lt 128 ] && [ "$lines" -eq 1 ] && grep -q "$expected" "$logs/refusal.err"
}

# Under Wine too, every tool answers --help with its usage and exit 0.
usage_under_wine() {
    local program=$1 name output status
    name=$(basename "$program" .exe)
    output=$(wine_run "$program" --help 2>&1)
    status=$?
    printf '%s\n' "$output"
    [ $status -eq 0 ] && head -n 1 <<<"$output" | grep -q "^usage: $name"
}

# The WAV on standard output is the file's bytes: no text-mode translation.
render_to_stdout() {
    local width=$1 folder
    folder=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-stdout.XXXXXX")
    (cd "$folder" && wine "$repo/build/$width/ostrel-render.exe" "$(dll_of "$width")" --tail 0 -q --out - \
        >piped.wav 2>/dev/null &&
        wine "$repo/build/$width/ostrel-render.exe" "$(dll_of "$width")" --tail 0 -q --out file.wav >/dev/null 2>&1 &&
        cmp piped.wav file.wav)
    local status=$?
    rm -rf "$folder"
    return $status
}

step_wine_bad_inputs() {
    echo "== bad input under Wine"
    local width other bits lonely program
    # A DLL alone in a folder without the DLL it imports from.
    lonely=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-lonely.XXXXXX")
    for width in win32 win64; do
        other=$([ "$width" = win32 ] && echo win64 || echo win32)
        bits=$([ "$width" = win32 ] && echo 32 || echo 64)
        check "render $width refuses a missing plug-in" render_refuses "$width" "cannot load 'missing.dll': no such file" \
            missing.dll
        check "render $width refuses a text file" render_refuses "$width" "not a $bits-bit DLL" "$repo/README.md"
        check "render $width refuses a program without the entry" render_refuses "$width" "exports neither" \
            "$repo/build/$width/ostrel-hostcheck.exe"
        check "render $width refuses the other width's DLL" render_refuses "$width" "not a $bits-bit DLL" \
            "$(dll_of "$other")"
        mkdir -p "$lonely/$width"
        if cmake --build "build/$width" --target fixture_needs_dependency >"$logs/fixture-$width.log" 2>&1; then
            cp "build/$width/fixtures/fixture_needs_dependency.dll" "$lonely/$width/"
            check "render $width names a missing dependency" render_refuses "$width" "a DLL it needs is missing" \
                "$lonely/$width/fixture_needs_dependency.dll"
        else
            fail "build the $width fixture with a missing dependency"
        fi
        check "render $width refuses a missing MIDI file" render_refuses "$width" "cannot open" "$(dll_of "$width")" \
            --midi missing.mid
        check "render $width checks the output before rendering" render_refuses "$width" "cannot create" \
            "$(dll_of "$width")" --out "$lonely/missing/x.wav"
        check "render $width writes the WAV to standard output" render_to_stdout "$width"
        for program in ostrel-render.exe ostrel-hostcheck.exe tests/validation/ostrel-validate.exe; do
            check "$(basename "$program" .exe) $width --help" usage_under_wine "$repo/build/$width/$program"
        done
    done
    rm -rf "$lonely"
}

# The unit, plug-in and validation tests again with AddressSanitizer and
# UndefinedBehaviorSanitizer (the benchmarks and the allocation counter,
# which replaces malloc, are left out of that build).
step_sanitizers_address() {
    echo "== address and undefined-behaviour sanitizers"
    local build=build/asan log=$logs/asan-ctest.log
    if ! { cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DOSTREL_SANITIZE=address,undefined -DOSTREL_BENCHMARKS=OFF >"$logs/asan-build.log" 2>&1 &&
        cmake --build "$build" >>"$logs/asan-build.log" 2>&1; }; then
        fail "asan build"
        tail -30 "$logs/asan-build.log" | sed 's/^/    | /'
        return
    fi
    pass "asan build"
    rm -f "$build/Testing/Temporary/LastTestsFailed.log"
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        ctest --test-dir "$build" --output-on-failure --timeout 900 -j"$(nproc)" >"$log" 2>&1
    count_ctest "asan" "$log" "$build"
}

# Configures the thread sanitizer's build folder and builds the given targets
# in it, the log in LOG; on failure says so as WHAT with the log's end.
tsan_build() { # what, log, targets...
    local what=$1 log=$logs/$2
    shift 2
    if ! { cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTREL_SANITIZE=thread \
            -DOSTREL_BENCHMARKS=OFF >"$log" 2>&1 &&
        cmake --build build/tsan --target "$@" >>"$log" 2>&1; }; then
        fail "$what"
        tail -30 "$log" | sed 's/^/    | /'
        return 1
    fi
}

# A test program of the thread sanitizer's build, stopping at its first report.
tsan_check() { # program below build/tsan
    check "tsan $(basename "$1")" env TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 "build/tsan/$1"
}

# The tests where threads meet, with ThreadSanitizer.
step_sanitizers_thread() {
    echo "== thread sanitizer"
    tsan_build "tsan build" tsan-build.log plugin_stress_tests editor_stress_tests || return
    pass "tsan build"
    local binary
    for binary in tests/plugin/plugin_stress_tests tests/editor/editor_stress_tests; do
        tsan_check "$binary"
    done
}

# The LV2 plug-in's state calls while its runs go on, with ThreadSanitizer.
step_sanitizers_thread_lv2() {
    echo "== thread sanitizer, LV2 state calls beside runs"
    tsan_build "tsan build of the LV2 tests" tsan-lv2-build.log lv2_plugin_tests OstrelSynthLv2 || return
    tsan_check tests/lv2/lv2_plugin_tests
}

# The VST 3 build's two threads at once, with ThreadSanitizer, in the same build.
step_sanitizers_thread_vst3() {
    echo "== thread sanitizer, the VST 3 build"
    tsan_build "tsan vst3 build" tsan-vst3-build.log vst3plugin_stress_tests || return
    tsan_check tests/vst3plugin/vst3plugin_stress_tests
}

step_fuzz() {
    echo "== fuzzing, ${OSTREL_FUZZ_SECONDS:-60} s a target"
    check "fuzz chunk and preset readers" bash fuzz/run-fuzzers.sh "${OSTREL_FUZZ_SECONDS:-60}"
}

step_real_host() {
    echo "== a real third-party host"
    check "ardour scans, plays, exports and reopens a saved state" bash tests/realhost/run-ardour.sh "$repo/build/linux/OstrelSynth.so"
}

step_real_host_lv2() {
    echo "== real hosts of the LV2 build"
    check "ardour plays the LV2 build as the VST 2 one, applies a preset, reopens its state" \
        bash tests/realhost/run-ardour-lv2.sh "$repo/build/linux/lv2/OstrelSynth.lv2" "$repo/build/linux/OstrelSynth.so" \
        "$repo/build/linux/ostrel-render"
    check "jalv runs the LV2 build on JACK's dummy backend" bash tests/realhost/run-jalv.sh "$repo/build/linux/lv2"
}

step_real_host_vst3() {
    echo "== a real third-party host, the VST 3 build"
    check "ardour scans the bundle, plays, automates, exports like VST 2 and reopens the state" \
        bash tests/realhost/run-ardour-vst3.sh "$repo/build/linux/OstrelSynth.vst3" "$repo/build/linux/OstrelSynth.so"
}

step_wine_validation() {
    echo "== validation suite under Wine"
    check "validation suite, both DLLs" bash tests/validation/run-wine.sh build/win32 build/win64
    check "chunks and renders across the three binaries" \
        bash tests/validation/cross-binary.sh build/linux build/win32 build/win64
}

step_wine_vst3() {
    echo "== VST 3 host under Wine"
    check "ostrel-render hosts the probe bundles, both widths" bash tests/vst3host/run-wine.sh "$repo"
}

step_wine_vst3_bundles() {
    echo "== VST 3 bundles under Wine"
    check "both Windows bundles render as the Linux VST 2 build, take its state and pass validation" \
        bash tests/vst3plugin/run-wine.sh "$repo"
}

step_wine_editor() {
    echo "== editor under Wine"
    check "editor window of both DLLs" bash tests/editor/run-wine-editor.sh build/linux build/win32 build/win64
}

step_wine_editor_vst3() {
    echo "== VST 3 editor view under Wine"
    check "editor view of both Windows bundles" bash tests/vst3plugin/run-wine-view.sh build/linux build/win32 build/win64
}

# Every factory program through each DLL renders what the Linux plug-in
# renders, so the sound checks of the Linux suite hold for all three.
factory_matches_linux() {
    local width=$1 program=$2 folder=$3
    "$repo/build/linux/ostrel-render" "$repo/build/linux/OstrelSynth.so" --midi "$folder/demo.mid" \
        --preset "$repo/resources/factory.fxb" --program "$program" --tail 1 --out "$folder/linux.wav" -q || return 1
    (cd "$folder" && wine_run "$repo/build/$width/ostrel-render.exe" "$(dll_of "$width")" --midi demo.mid \
        --preset factory.fxb --program "$program" --tail 1 --out "$width.wav" -q) || return 1
    "$repo/build/linux/ostrel-wavcmp" "$folder/linux.wav" "$folder/$width.wav"
}

step_wine_factory() {
    echo "== factory bank under Wine"
    local folder program width programs
    folder=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-factory.XXXXXX")
    build/linux/ostrel-render --write-midi "$folder/demo.mid" >/dev/null
    cp resources/factory.fxb "$folder/"
    programs=$(build/linux/tools/preset/ostrel-preset list resources/factory.fxb |
        awk '$1 ~ /^[0-9]+$/ && $2 != "OstrelSynth" {print $1}')
    for width in win32 win64; do
        for program in $programs; do
            check "factory program $program, $width" factory_matches_linux "$width" "$program" "$folder"
        done
    done
    rm -rf "$folder"
}

step_format() {
    echo "== source format"
    mkdir -p "$logs"
    check "every C++ file follows .clang-format" bash tools/check-format.sh
}

main() {
    step_format
    step_build
    step_linux_tests
    step_binaries
    step_wine_start
    step_wine_hostcheck
    step_wine_renders
    step_wine_bad_inputs
    step_wine_validation
    step_wine_vst3
    step_wine_vst3_bundles
    step_wine_editor
    step_wine_editor_vst3
    step_wine_factory
    step_real_host
    step_real_host_lv2
    step_real_host_vst3
    step_sanitizers_address
    step_sanitizers_thread
    step_sanitizers_thread_lv2
    step_sanitizers_thread_vst3
    step_fuzz
    finish
}

trap wine_stop EXIT
main "$@"
