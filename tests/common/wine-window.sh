# Sourced first by the scripts that test an editor in a real window under
# Wine: runs the script again inside a virtual X display, makes a throw-away
# Wine prefix in the work folder (both removed on exit), and gives the
# checks' counting, the wait for the host's start and the reading of a drag.

if [ -z "${OSTREL_IN_XVFB:-}" ]; then
    exec env OSTREL_IN_XVFB=1 xvfb-run -a -s "-screen 0 1920x1440x24 -noreset" "$0" "$@"
fi

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
wineboot -i >/dev/null 2>&1
wineserver -p >/dev/null 2>&1 || true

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

# The mingw-w64 compiler triple of a Windows binary's width.
mingw_triple() { # binary
    case $(objdump -f "$1" 2>/dev/null | grep -o 'pei-[a-z0-9-]*' | head -1) in
        pei-i386) echo i686-w64-mingw32 ;;
        *) echo x86_64-w64-mingw32 ;;
    esac
}

# Moves the pointer outside the window at either scale, before a host starts:
# a window opening under a resting pointer shows the readout of the control
# beneath it, which no stored picture holds.
pointer_outside() {
    xdotool mousemove 1900 1400
}

# Waits, at most 10 s, for the host to log its start, then for the window
# to be drawn.
wait_for_start() { # log
    for _ in $(seq 100); do
        grep -q '^start' "$1" 2>/dev/null && break
        sleep 0.1
    done
    sleep 1.5
}

# Whether the host's log holds one edit of param (begin, values rising under
# the given word, end) that ends 0.5 above its start and is the final value.
drag_verdict() { # log, the log's word for a value sent
    awk -v p="$param" -v word="$2" '
        $1 == "start" && $2 == p { start = $3 }
        $1 == "begin" { events = events "b" ; if ($2 != p) bad = 1 }
        $1 == word { events = events "a"; if (n && $3 < last) falling = 1; last = $3; if ($2 != p) bad = 1; n++ }
        $1 == "end" { events = events "e"; if ($2 != p) bad = 1 }
        $1 == "final" { final = $3 }
        END {
            want = start + 0.5
            ok = !bad && events ~ /^ba+e$/ && !falling && (last - want < 1e-6) && (want - last < 1e-6) && final == last
            printf "%s start=%s last=%s final=%s events=%s\n", ok ? "ok" : "wrong", start, last, final, events
        }' "$1"
}
