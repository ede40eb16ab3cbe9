# Sourced by run-wine.sh and cross-binary.sh: a throw-away 64-bit Wine prefix
# (it runs both widths) with its server kept running, removed on exit.

find_one() {  # folder, file name: the first such file below the folder
    find "$1" -name "$2" -type f -not -path '*/CMakeFiles/*' 2>/dev/null | head -n 1
}

wine_prefix=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-wine.XXXXXX")
export WINEPREFIX=$wine_prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEARCH=win64

wine_cleanup() {
    wineserver -k >/dev/null 2>&1
    rm -rf "$wine_prefix"
    [ -z "${work_dir:-}" ] || rm -rf "$work_dir"
}
trap wine_cleanup EXIT

wineboot -i >/dev/null 2>&1
wineserver -p >/dev/null 2>&1

winpath() {  # a Unix path as the Windows programs must be given it
    winepath -w "$1" 2>/dev/null
}
