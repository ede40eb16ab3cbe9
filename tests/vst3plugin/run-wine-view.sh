#!/bin/bash
# The editor view of both Windows VST 3 bundles under Wine, in a virtual X
# display, attached to a host's HWND: its screenshot must be the headless
# picture of a fresh instrument, a drag of 100 pixels up on the Attack knob
# must reach the host as one edit ending 0.5 higher, and removing the view
# must take its window away. At 192 DPI (the desktop's setting, the host
# sending no factor) the view must tell its size as 1640 x 1328 and show the
# stored picture of scale 2.
#
#   tests/vst3plugin/run-wine-view.sh LINUX_BUILD_DIR WIN_BUILD_DIR [WIN_BUILD_DIR ...]
#
# LINUX_BUILD_DIR has ostrel-editor-snapshot (the headless picture); each
# WIN_BUILD_DIR has OstrelSynth.vst3. Needs wine, xvfb-run, xdotool,
# ImageMagick and the mingw-w64 compilers. Exits non-zero on failure.
set -euo pipefail

source "$(dirname "$0")/../common/wine-window.sh"
linux_build=$(cd "$1" && pwd)
shift
"$linux_build/tools/editor-snapshot/ostrel-editor-snapshot" "$work/headless.png"

param=34 # Attack, the first knob of the amplifier envelope at (260, 150)
for build in "$@"; do
    module=$(ls "$build"/OstrelSynth.vst3/Contents/*/OstrelSynth.vst3 | head -1)
    triple=$(mingw_triple "$module")
    case $triple in
        i686-*) name=x86-win ;;
        *) name=x86_64-win ;;
    esac
    host=$work/view-host-$name.exe
    "$triple-g++-posix" -O2 -std=c++20 -I"$source_dir" -static "$source_dir/tests/vst3plugin/wine/WineViewHost.cpp" \
        -o "$host"
    log=$work/log-$name.txt
    pointer_outside
    wine "$host" "$(winepath -w "$module")" 6 $param >"$log" 2>"$work/err-$name.txt" &
    pid=$!
    wait_for_start "$log"
    import -window root -crop 820x664+0+0 +repage "$work/wine-view-$name.png"
    [ -n "${OSTREL_SHOT_DIR:-}" ] && cp "$work/wine-view-$name.png" "$OSTREL_SHOT_DIR/"
    differing=$(compare -metric AE "$work/wine-view-$name.png" "$work/headless.png" null: 2>&1 || true)
    check "$name: the view's screenshot equals the headless picture ($differing pixels differ)" \
        "$([ "$differing" = 0 ]; echo $?)"

    moves=""
    for _ in $(seq 10); do moves="$moves mousemove_relative -- 0 -10"; done
    xdotool mousemove 284 174 mousedown 1 $moves mouseup 1
    status=0
    wait $pid || status=$?
    tr -d '\r' <"$log" >"$log.unix"
    verdict=$(drag_verdict "$log.unix" edit)
    check "$name: a drag 100 px up is one edit rising to +0.5 ($verdict)" "$([ "${verdict%% *}" = ok ]; echo $?)"
    check "$name: removed takes the view's window away (exit $status)" \
        "$([ $status = 0 ] && grep -q '^removed 1' "$log.unix"; echo $?)"

    log=$work/log-dpi-$name.txt
    pointer_outside
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 192 /f >/dev/null 2>&1
    wine "$host" "$(winepath -w "$module")" 3 $param >"$log" 2>"$work/err-dpi-$name.txt" &
    pid=$!
    wait_for_start "$log"
    import -window root -crop 1640x1328+0+0 +repage "$work/wine-view-$name-192dpi.png"
    [ -n "${OSTREL_SHOT_DIR:-}" ] && cp "$work/wine-view-$name-192dpi.png" "$OSTREL_SHOT_DIR/"
    status=0
    wait $pid || status=$?
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1
    differing=$(compare -metric AE "$work/wine-view-$name-192dpi.png" \
        "$source_dir/tests/editor/reference/panel-scale2.png" null: 2>&1 || true)
    check "$name: at 192 DPI the view tells 1640 x 1328 and shows the picture of scale 2 ($differing pixels differ)" \
        "$([ $status = 0 ] && [ "$differing" = 0 ] && tr -d '\r' <"$log" | grep -qx 'size 1640 1328'; echo $?)"
done

echo "$passes passed, $failures failed"
[ "$failures" = 0 ]
