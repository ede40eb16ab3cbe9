# Sourced by run-wine.sh and cross-binary.sh: a throw-away 64-bit Wine prefix
# (it runs both widths) with its server kept running, removed on exit.

# folder, file name: the shallowest such file below the folder, so that the
# plug-in itself is found before a copy of that name inside a bundle.
find_one() {
    find "$1" -name "$2" -type f -not -path '*/CMakeFiles/*' -printf '%d %p\n' 2>/dev/null |
        sort -n | head -n 1 | cut -d' ' -f2-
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
