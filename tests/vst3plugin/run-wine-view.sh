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

if [ -z "${OSTREL_IN_XVFB:-}" ]; then
    exec env OSTREL_IN_XVFB=1 xvfb-run -a -s "-screen 0 1920x1440x24 -noreset" "$0" "$@"
fi

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
linux_build=$(cd "$1" && pwd)
shift
work=$(mktemp -d)
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
wineboot -i >/dev/null 2>&1
wineserver -p >/dev/null 2>&1 || true
"$linux_build/tools/editor-snapshot/ostrel-editor-snapshot" "$work/headless.png"

param=34 # Attack, the first knob of the amplifier envelope at (260, 150)
failures=0
passes=0
check() { # name, condition result
    if [ "$2" = 0 ]; then
        echo "PASS $1"
        passes=$((passes + 1))
    else
        echo "FAIL $1"
        failures=$((failures + 1))
    fi
}

wait_for_start() { # log
    for _ in $(seq 100); do
        grep -q '^start' "$1" 2>/dev/null && break
        sleep 0.1
    done
    sleep 1.5
}

for build in "$@"; do
    module=$(ls "$build"/OstrelSynth.vst3/Contents/*/OstrelSynth.vst3 | head -1)
    case $(objdump -f "$module" 2>/dev/null | grep -o 'pei-[a-z0-9-]*' | head -1) in
        pei-i386) triple=i686-w64-mingw32 name=x86-win ;;
        *) triple=x86_64-w64-mingw32 name=x86_64-win ;;
    esac
    host=$work/view-host-$name.exe
    "$triple-g++-posix" -O2 -std=c++20 -I"$source_dir" -static "$source_dir/tests/vst3plugin/wine/WineViewHost.cpp" \
        -o "$host"
    log=$work/log-$name.txt
    # The pointer waits outside the window: resting on a control shows its
    # readout, which the pictures do not hold.
    xdotool mousemove 1900 1400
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
    verdict=$(awk -v p=$param '
        $1 == "start" { start = $3 }
        $1 == "begin" { events = events "b"; if ($2 != p) bad = 1 }
        $1 == "edit" { events = events "a"; if (n && $3 < last) falling = 1; last = $3; if ($2 != p) bad = 1; n++ }
        $1 == "end" { events = events "e"; if ($2 != p) bad = 1 }
        $1 == "final" { final = $3 }
        END {
            want = start + 0.5
            ok = !bad && events ~ /^ba+e$/ && !falling && (last - want < 1e-6) && (want - last < 1e-6) && final == last
            printf "%s start=%s last=%s final=%s events=%s\n", ok ? "ok" : "wrong", start, last, final, events
        }' "$log.unix")
    check "$name: a drag 100 px up is one edit rising to +0.5 ($verdict)" "$([ "${verdict%% *}" = ok ]; echo $?)"
    check "$name: removed takes the view's window away (exit $status)" \
        "$([ $status = 0 ] && grep -q '^removed 1' "$log.unix"; echo $?)"

    log=$work/log-dpi-$name.txt
    xdotool mousemove 1900 1400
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
