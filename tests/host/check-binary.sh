#!/usr/bin/env bash
# check-binary.sh FILE...: what a user's machine needs of our binaries.
#   OstrelSynth*.so / *.dll: export VSTPluginMain and main and nothing else.
#   a VST 3 bundle's binary (.../Contents/<platform>/OstrelSynth.so or .vst3):
#   export the factory and the module hooks of its platform, nothing else.
#   *.dll / *.vst3 / *.exe: import only system DLLs (the mingw runtimes are linked in).
# Prints one line per file and exits non-zero if any check fails.
set -uo pipefail

# DLLs every Windows installation has; anything else would have to ship with us.
system_dlls="kernel32.dll user32.dll gdi32.dll msvcrt.dll ole32.dll oleaut32.dll advapi32.dll shell32.dll
comctl32.dll comdlg32.dll uxtheme.dll winmm.dll msimg32.dll imm32.dll shlwapi.dll version.dll ws2_32.dll
dwmapi.dll gdiplus.dll"

failed=0

fail() {
    echo "FAIL $1: $2"
    failed=1
}

exports_of() {
    case "$1" in
        *.so) nm -D --defined-only "$1" | awk '{print $3}' ;;
        *.dll | *.vst3) objdump -p "$1" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' | awk '/^\t\[/ {print $NF}' ;;
    esac
}

# What a host looks a binary's entries up by, sorted.
wanted_exports() {
    case "$1" in
        *.vst3/Contents/*.so) echo "GetPluginFactory ModuleEntry ModuleExit" ;;
        *.vst3) echo "ExitDll GetPluginFactory InitDll" ;;
        *) echo "VSTPluginMain main" ;;
    esac
}

check_exports() {
    local got want
    got=$(exports_of "$1" | sort | tr '\n' ' ')
    want=$(wanted_exports "$1")
    if [ "$got" != "$want " ]; then
        fail "$1" "exports '${got% }', want '$want'"
        return 1
    fi
}

check_imports() {
    local dll bad=""
    for dll in $(objdump -p "$1" | awk '/DLL Name:/ {print tolower($3)}'); do
        case " $(echo $system_dlls) " in
            *" $dll "*) ;;
            *) bad="$bad $dll" ;;
        esac
    done
    if [ -n "$bad" ]; then
        fail "$1" "imports non-system DLLs:$bad"
        return 1
    fi
}

[ $# -gt 0 ] || { echo "usage: check-binary.sh FILE..." >&2; exit 2; }
for file in "$@"; do
    if [ ! -f "$file" ]; then
        fail "$file" "missing"
        continue
    fi
    ok=1
    case "$file" in
        *.so) check_exports "$file" || ok=0 ;;
        *.dll | *.vst3) { check_exports "$file" && check_imports "$file"; } || ok=0 ;;
        *.exe) check_imports "$file" || ok=0 ;;
        *) fail "$file" "unknown kind of binary"; ok=0 ;;
    esac
    [ $ok = 1 ] && echo "ok   $file"
done
exit $failed
