#!/usr/bin/env bash
# ostrel-render.exe hosting the Windows probe bundles under Wine, both widths,
# both probe classes: notes and mapped controllers at their sample offsets
# (read from the probe's call log), a state saved by the Linux host restored
# and saved again byte for byte, the validation suite's VST 3 cases, and a
# missing bundle refused in one line.
#
#   tests/vst3host/run-wine.sh REPO
#
# REPO holds build/linux, build/win32 and build/win64. Expects a running Wine
# prefix (tools/wine-env.sh: wine_start). Exits 1 on any failure.
set -u
repo=$1
. "$repo/tools/wine-env.sh"
. "$repo/tests/common/vst3-wine-cases.sh"

linux_render=$repo/build/linux/ostrel-render
linux_probe=$repo/build/linux/tests/vst3abi/probe/OstrelProbe.vst3

# The phrase of the Linux test: at 48 kHz, 120 bpm and 480 ticks a quarter a
# tick is 50 frames. Note on at 250, controller 1 at 750 and 900, pitch bend
# at 1500, pressure at 2000, note off at 2500, program 7 at 3000.
printf 'MThd\0\0\0\6\0\0\0\1\1\340MTrk\0\0\0\45' >phrase.mid
printf '\0\300\0\5\220\74\144\12\260\1\100\3\260\1\177\14\340\0\100\12\320\62\5\260\7\144\5\200\74\100\12\300\7\0\377\57\0' >>phrase.mid

expected_lines=(
    "block 0 id 10 points 1 first-offset 0 last 0.250000"
    "block 0 at 0 bus 0 offset 250 flags 0 note-on ch 0 pitch 60 velocity 0.787402"
    "block 1 id 15 points 2 first-offset 238 last 1.000000"
    "block 2 id 16 points 1 first-offset 476 last 0.500031"
    "block 3 id 18 points 1 first-offset 464 last 0.393701"
    "block 4 at 2048 bus 0 offset 452 flags 0 note-off ch 0 pitch 60 velocity 0.503937"
    "block 5 id 14 points 1 first-offset 440 last 0.055118"
    "setParamNormalized 14 0.055118"
)

settings=(--param Gain=0.625 --param Mode=Noise --program 3)
"$linux_render" "$linux_probe" -q --tail 0.01 "${settings[@]}" --save-state linux.state --out linux.wav >/dev/null ||
    say_fail "the Linux host saves a state"

for width in win32 win64; do
    exe=$repo/build/$width/ostrel-render.exe
    bundle=$(winepath -w "$repo/build/$width/tests/vst3abi/probe/OstrelProbe.vst3" 2>/dev/null)
    for class in "Ostrel Probe" "Ostrel Probe Split"; do
        name="$width, $class"
        rm -f probe.log
        if ! OSTREL_PROBE_LOG=$folder/probe.log wine_run "$exe" "$bundle" --class "$class" -q --midi phrase.mid \
            --rate 48000 --block 512 --tail 0.1 --param Gain=0.25 --out phrase.wav >render.out 2>&1; then
            say_fail "$name: the phrase renders"
            cat render.out
            continue
        fi
        for line in "${expected_lines[@]}"; do
            grep -qF -- "$line" probe.log || say_fail "$name: the probe saw '$line'"
        done
        grep -q '^peak 0.000000 ' render.out || say_fail "$name: silence"

        rm -f "$width.state"
        wine_run "$exe" "$bundle" --class "$class" -q --tail 0.01 --preset linux.state --save-state "$width.state" \
            --out state.wav >/dev/null 2>&1 || say_fail "$name: the Linux state restores"
        cmp -s linux.state "$width.state" || say_fail "$name: the state saved again equals the Linux one"
        listed=$(wine_run "$exe" "$bundle" --class "$class" --preset linux.state --list-params 2>&1)
        grep -qP '^0\tGain\tdB\t0.625\t' <<<"$listed" || say_fail "$name: the restored gain is listed"
        grep -qP '^4\tProgram\t\tProbe 003\t' <<<"$listed" || say_fail "$name: the restored program is listed"
    done
    validate_bundle "$width" "$bundle"

    refusal=$(wine_run "$exe" Missing.vst3 -q 2>&1 >/dev/null)
    code=$?
    if [ "$code" -ne 1 ] || [ "$(wc -l <<<"$refusal")" -ne 1 ] ||
        ! grep -qF "cannot load 'Missing.vst3': no such bundle" <<<"$refusal"; then
        say_fail "$width: a missing bundle is refused in one line (exit $code: $refusal)"
    fi
    [ $status -eq 0 ] && echo "ok   $width"
done
exit $status
