#!/bin/bash
# The editor of the Windows DLLs under Wine, in a virtual X display: the
# window's screenshot must be the headless picture, and a drag of 100 pixels
# up on the Attack knob must reach the host as one edit ending 0.5 higher.
# (Windows merges queued mouse moves, so the edit may hold fewer than ten
# automation calls; they must rise and end at the same value.) The host opens
# the editor twice without a close, which must leave one child window, and
# at the end destroys its window before the close, which the host survives.
# Then the program strip: stepping, choosing from the list, loading the
# factory bank and Escape from the host, each change from the editor followed
# by audioMasterUpdateDisplay, each screenshot the headless picture of the state.
# Then the value readout (shown after the pointer rests on a knob, gone
# without a trace once it leaves the window) and the double click that sets
# the initial program's value, against two slow clicks that change nothing.
# Last, scale 2: the host sends its factor 2, the screenshot must be the stored
# picture of scale 2, and a drag of 200 pixels up must end 0.5 higher; and
# with no factor but the desktop at 192 DPI (Wine's LogPixels), the window's
# DPI alone gives scale 2.
#
#   tests/editor/run-wine-editor.sh LINUX_BUILD_DIR WIN_BUILD_DIR [WIN_BUILD_DIR ...]
#
# LINUX_BUILD_DIR has ostrel-editor-snapshot (the headless picture); each
# WIN_BUILD_DIR has OstrelSynth.dll or OstrelSynth64.dll. Needs wine, xvfb-run,
# xdotool, ImageMagick and the mingw-w64 compilers. Exits non-zero on failure.
set -euo pipefail

source "$(dirname "$0")/../common/wine-window.sh"
linux_build=$(cd "$1" && pwd)
shift

snapshot="$linux_build/tools/editor-snapshot/ostrel-editor-snapshot"
"$snapshot" "$work/headless.png"
"$snapshot" "$work/strip-list.png" --program 1 --list
"$snapshot" "$work/strip-factory-list.png" --program 39 --factory
"$snapshot" "$work/strip-factory.png" --program 39 --factory --close
"$snapshot" "$work/strip-readout.png" --program 39 --factory --close --readout 7
"$linux_build/tools/preset/ostrel-preset" list "$source_dir/resources/factory.fxb" | tail -n +2 > "$work/factory-names.txt"

param=34        # Attack, the first knob of the amplifier envelope at (260, 150)
knob_x=284
knob_y=174

# Centres of the program strip's places (editor/EditorLayout.h): the previous
# and next buttons, the name, the list's entry of program 40, its factory and
# Close buttons.
prev_at="18 86"
next_at="190 86"
name_at="104 86"
cutoff_at="584 64"
entry40_at="312 210"
factory_at="88 567"
close_at="762 567"

click_at() {  # x y
    xdotool mousemove $1 $2 click 1
    sleep 0.4
}

# Sends a command to the host and waits, at most 10 s, for its answer (the
# Nth line starting with the given word); the checks that follow tell.
ask() {  # command, answer word, count
    echo "$1" >&3
    for _ in $(seq 100); do
        [ "$(grep -c "^$2" "$strip_log" 2>/dev/null)" -ge "$3" ] && return 0
        sleep 0.1
    done
    return 0
}

screen_is() {  # name, headless picture
    import -window root -crop 820x664+0+0 +repage "$work/$1.png"
    [ -n "${OSTREL_SHOT_DIR:-}" ] && cp "$work/$1.png" "$OSTREL_SHOT_DIR/"
    compare -metric AE "$work/$1.png" "$2" null: 2>&1 || true
}

scale2_checks() {  # name, host, dll
    local name=$1 log=$work/log2-$1.txt differing status verdict
    pointer_outside
    wine "$2" "$(winepath -w "$3")" 6 $param 2 > "$log" 2> "$work/err2-$name.txt" &
    local pid=$!
    wait_for_start "$log"
    import -window root -crop 1640x1328+0+0 +repage "$work/wine-$name-scale2.png"
    [ -n "${OSTREL_SHOT_DIR:-}" ] && cp "$work/wine-$name-scale2.png" "$OSTREL_SHOT_DIR/"
    differing=$(compare -metric AE "$work/wine-$name-scale2.png" "$source_dir/tests/editor/reference/panel-scale2.png" \
        null: 2>&1 || true)
    check "$name: at the host's factor 2 the screenshot is the stored picture of scale 2 ($differing pixels differ)" \
        "$([ "$differing" = 0 ] && grep -q '^scale 1' "$log"; echo $?)"
    local moves=""
    for _ in $(seq 10); do moves="$moves mousemove_relative -- 0 -20"; done
    xdotool mousemove $((knob_x * 2)) $((knob_y * 2)) mousedown 1 $moves mouseup 1
    status=0
    wait $pid || status=$?
    tr -d '\r' < "$log" > "$log.unix"
    verdict=$(drag_verdict "$log.unix" automate)
    check "$name: at scale 2 a drag of 200 px up ends at +0.5 ($verdict)" \
        "$([ $status = 0 ] && [ "${verdict%% *}" = ok ]; echo $?)"

    log=$work/log-dpi-$name.txt
    pointer_outside
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 192 /f >/dev/null 2>&1
    wine "$2" "$(winepath -w "$3")" 3 $param > "$log" 2> "$work/err-dpi-$name.txt" &
    pid=$!
    wait_for_start "$log"
    import -window root -crop 1640x1328+0+0 +repage "$work/wine-$name-192dpi.png"
    wait $pid || true
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1
    differing=$(compare -metric AE "$work/wine-$name-192dpi.png" "$source_dir/tests/editor/reference/panel-scale2.png" \
        null: 2>&1 || true)
    check "$name: at 192 DPI and no factor from the host the screenshot is the picture of scale 2 ($differing pixels differ)" \
        "$([ "$differing" = 0 ]; echo $?)"
}

last_program() { tr -d '\r' < "$strip_log" | awk '$1 == "program" { p = $2 } END { print p }'; }
displays() { grep -c '^display' "$strip_log" || true; }

strip_checks() {  # name, host, dll
    local name=$1
    strip_log=$work/strip-$name.txt
    local fifo=$work/commands-$name
    mkfifo "$fifo"
    pointer_outside
    wine "$2" "$(winepath -w "$3")" 60 $param < "$fifo" > "$strip_log" 2> "$work/strip-err-$name.txt" &
    local pid=$!
    exec 3> "$fifo"
    wait_for_start "$strip_log"

    click_at $next_at
    click_at $next_at
    click_at $prev_at
    ask report reported 1
    check "$name: next, next, previous: program 2, the host told 3 times ($(last_program), $(displays))" \
        "$([ "$(last_program)" = 1 ] && [ "$(displays)" = 3 ]; echo $?)"

    click_at $name_at
    local differing
    differing=$(screen_is "wine-$name-program-list" "$work/strip-list.png")
    check "$name: the list over the panel equals the headless picture ($differing pixels differ)" \
        "$([ "$differing" = 0 ]; echo $?)"
    click_at $entry40_at
    ask report reported 2
    check "$name: a click on program 40 chooses it, the host told ($(last_program), $(displays))" \
        "$([ "$(last_program)" = 39 ] && [ "$(displays)" = 4 ]; echo $?)"

    click_at $name_at
    click_at $factory_at
    ask report reported 3
    tr -d '\r' < "$strip_log" | grep '^name ' | tail -n 128 | sed 's/^name //' > "$work/names-$name.txt"
    check "$name: the factory bank loaded, program 40 kept, the host told ($(last_program), $(displays))" \
        "$([ "$(last_program)" = 39 ] && [ "$(displays)" = 5 ]; echo $?)"
    check "$name: the host reads the factory names" \
        "$(cmp -s "$work/names-$name.txt" "$work/factory-names.txt"; echo $?)"
    differing=$(screen_is "wine-$name-factory-list" "$work/strip-factory-list.png")
    check "$name: the list with the factory names equals the headless picture ($differing pixels differ)" \
        "$([ "$differing" = 0 ]; echo $?)"

    ask escape key 1
    sleep 0.4
    differing=$(screen_is "wine-$name-factory-strip" "$work/strip-factory.png")
    check "$name: Escape from the host closes the list ($(grep '^key' "$strip_log" | tr -d '\r'), $differing pixels differ)" \
        "$([ "$differing" = 0 ] && grep -q '^key 1' "$strip_log" && [ "$(displays)" = 5 ]; echo $?)"

    xdotool mousemove $cutoff_at
    sleep 0.9
    differing=$(screen_is "wine-$name-readout" "$work/strip-readout.png")
    check "$name: resting on the cutoff knob shows its readout, as the headless picture ($differing pixels differ)" \
        "$([ "$differing" = 0 ]; echo $?)"
    pointer_outside
    sleep 0.4
    differing=$(screen_is "wine-$name-readout-gone" "$work/strip-factory.png")
    check "$name: the readout leaves no trace when the pointer leaves ($differing pixels differ)" \
        "$([ "$differing" = 0 ]; echo $?)"

    local mark initial edits
    mark=$(wc -l < "$strip_log")
    initial=$(tr -d '\r' < "$strip_log" | awk '$1 == "start" { print $3 }')
    xdotool mousemove $knob_x $knob_y click 1 sleep 0.8 click 1 sleep 0.8 click --repeat 2 --delay 60 1
    sleep 0.4
    ask report reported 4
    edits=$(tail -n +$((mark + 1)) "$strip_log" | tr -d '\r' |
        awk '$1 == "begin" || $1 == "end" { printf "%s%s ", $1, $2 } $1 == "automate" { printf "%s%s=%s ", $1, $2, $3 }')
    local want="begin$param end$param begin$param end$param begin$param end$param begin$param automate$param=$initial end$param "
    check "$name: two slow clicks change nothing, a double click sets the initial $initial ($edits)" \
        "$([ "$edits" = "$want" ]; echo $?)"

    echo quit >&3
    exec 3>&-
    wait $pid || true
}

for build in "$@"; do
    dll=$(ls "$build"/OstrelSynth*.dll | head -1)
    triple=$(mingw_triple "$dll")
    name=$(basename "$dll" .dll)
    host=$work/host-$name.exe
    "$triple-g++-posix" -O2 -std=c++20 -I"$source_dir" -static \
        "$source_dir/tests/editor/wine/WineEditorHost.cpp" -o "$host"

    # The bitmaps at both scales, read out of the DLL by the toolkit's own loader.
    artcheck=$work/artcheck-$name.exe
    "$triple-g++-posix" -O2 -std=c++20 -I"$source_dir" -static "$source_dir/tests/editor/wine/WineArtCheck.cpp" \
        "$source_dir/gui/platform/win32/Win32Resources.cpp" "$source_dir/gui/PalettisedImage.cpp" -lgdi32 -o "$artcheck"
    art=$(wine "$artcheck" "$(winepath -w "$dll")" "$(winepath -w "$source_dir/resources")" 2>/dev/null | tr -d '\r' |
        tr '\n' ' ') && art_status=0 || art_status=$?
    check "$name: every bitmap at both scales loads from the DLL with the file's pixels ($art)" "$art_status"
    log=$work/log-$name.txt
    pointer_outside
    wine "$host" "$(winepath -w "$dll")" 8 $param > "$log" 2> "$work/err-$name.txt" &
    pid=$!
    wait_for_start "$log"

    import -window root -crop 820x664+0+0 +repage "$work/wine-$name.png"
    differing=$(compare -metric AE "$work/wine-$name.png" "$work/headless.png" null: 2>&1 || true)
    [ -n "${OSTREL_SHOT_DIR:-}" ] && cp "$work/wine-$name.png" "$OSTREL_SHOT_DIR/"
    check "$name: screenshot equals the headless picture ($differing pixels differ)" "$([ "$differing" = 0 ]; echo $?)"

    moves=""
    for _ in $(seq 10); do moves="$moves mousemove_relative -- 0 -10"; done
    xdotool mousemove $knob_x $knob_y mousedown 1 $moves mouseup 1
    status=0
    wait $pid || status=$?
    tr -d '\r' < "$log" > "$log.unix"
    children=$(awk '$1 == "children" { print $2 }' "$log.unix")
    check "$name: a second open without a close leaves one window ($children)" "$([ "$children" = 1 ]; echo $?)"
    check "$name: the host destroys its window before the close and lives (exit $status)" \
        "$([ $status = 0 ] && grep -q '^survived' "$log.unix"; echo $?)"

    verdict=$(drag_verdict "$log.unix" automate)
    check "$name: drag 100 px up sends begin, rising automates ending at +0.5, end ($verdict)" \
        "$([ "${verdict%% *}" = ok ]; echo $?)"

    strip_checks "$name" "$host" "$dll"
    scale2_checks "$name" "$host" "$dll"
done

echo "$passes passed, $failures failed"
[ "$failures" = 0 ]
