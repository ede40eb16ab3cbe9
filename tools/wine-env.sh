# Sourced by scripts that run the Windows builds under Wine, headlessly.
# wine_start makes a throw-away 64-bit prefix (it runs both widths) and keeps
# a wineserver alive so each run costs a fraction of a second; wine_stop ends
# it and removes the prefix. wine_run runs a program with Windows line ends
# turned back into plain ones.

wine_start() {
    WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-wine.XXXXXX")
    export WINEPREFIX
    export WINEARCH=win64
    export WINEDEBUG=-all
    # No Mono or Gecko prompts, no menu entries or file associations in $HOME.
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    # The persistent server first: started later, it would find wineboot's
    # server still running and leave it to exit after its idle timeout.
    wineserver -p || return 1
    timeout 300 wine wineboot -i >/dev/null 2>&1
}

wine_run() {
    wine "$@" 2> >(tr -d '\r' >&2) | tr -d '\r'
    return "${PIPESTATUS[0]}"
}

wine_stop() {
    if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
        wineserver -k 2>/dev/null || true
        wineserver -w 2>/dev/null || true
        rm -rf "$WINEPREFIX"
    fi
}
