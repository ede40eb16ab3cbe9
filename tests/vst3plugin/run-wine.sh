#!/usr/bin/env bash
# Both Windows VST 3 bundles under Wine, rendered by the Windows ostrel-render:
# the demo, a phrase of mapped controllers and a table of settings equal the
# Linux VST 2 build's renders sample for sample; a state saved by the Linux
# VST 3 build restores and saves again byte for byte; the validation suite's
# VST 3 cases pass.
#
#   tests/vst3plugin/run-wine.sh REPO
#
# REPO holds build/linux, build/win32 and build/win64. Expects a running Wine
# prefix (tools/wine-env.sh: wine_start). Exits 1 on any failure.
set -u
repo=$1
. "$repo/tools/wine-env.sh"
. "$repo/tests/common/vst3-wine-cases.sh"

linux=$repo/build/linux

# Glide pedal, modulation wheel, volume, cutoff and all notes off between
# legato notes, at 480 ticks a quarter (nothing on a block boundary).
printf 'MThd\0\0\0\6\0\0\0\1\1\340MTrk\0\0\0\74' >phrase.mid
printf '\0\260\101\177\0\220\71\144\62\260\1\144\24\260\7\132\24\220\74\120\12\260\113\50\12\260\1\24\12\260\101\0\12\200\74\0\0\200\71\100\12\220\76\132\50\260\173\0\12\220\105\100\132\200\105\100\0\377\57\0' >>phrase.mid

# name|arguments
cases=(
    "demo|"
    "demo, block 37 at 48 kHz|--block 37 --rate 48000"
    "controllers|--midi phrase.mid --block 256"
    "settings|--midi phrase.mid --param F.Type=Moog2 --param Cutoff=0.3 --param Wave_1=Pulse --param A.Mode=MinOct"
)

"$linux/ostrel-render" "$linux/OstrelSynth.vst3" -q --tail 0.1 --param F.Type=x0x --program 4 \
    --save-state linux.state --out state.wav >/dev/null || say_fail "the Linux build saves a state"

for width in win32 win64; do
    exe=$repo/build/$width/ostrel-render.exe
    bundle=$(winepath -w "$repo/build/$width/OstrelSynth.vst3" 2>/dev/null)
    for entry in "${cases[@]}"; do
        name=${entry%%|*}
        IFS=' ' read -r -a args <<<"${entry#*|}"
        args=("${args[@]//Wave_1/Wave 1}")
        "$linux/ostrel-render" "$linux/OstrelSynth.so" -q --tail 0.5 "${args[@]}" --out vst2.wav >/dev/null ||
            say_fail "$name: the Linux VST 2 build renders"
        if ! wine_run "$exe" "$bundle" -q --tail 0.5 "${args[@]}" --out "$width.wav" >render.out 2>&1; then
            say_fail "$width, $name: the bundle renders"
            cat render.out
            continue
        fi
        "$linux/ostrel-wavcmp" vst2.wav "$width.wav" >cmp.out 2>&1 ||
            say_fail "$width, $name: differs from the Linux VST 2 render: $(cat cmp.out)"
    done
    rm -f "$width.state"
    wine_run "$exe" "$bundle" -q --tail 0.01 --preset linux.state --save-state "$width.state" --out s.wav \
        >/dev/null 2>&1 || say_fail "$width: the Linux state restores"
    cmp -s linux.state "$width.state" || say_fail "$width: the state saved again equals the Linux one"
    validate_bundle "$width" "$bundle"
    [ $status -eq 0 ] && echo "ok   $width"
done
exit $status
