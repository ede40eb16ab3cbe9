# Sourced, after tools/wine-env.sh, by the scripts that render VST 3 bundles
# under Wine with ostrel-render.exe: they run in a throw-away folder (removed
# on exit), count failures in status, and end with the validation suite.
# Expects repo (the checkout holding build/win32 and build/win64).

folder=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-vst3wine.XXXXXX")
trap 'rm -rf "$folder"' EXIT
cd "$folder" || exit 1
status=0

say_fail() {
    echo "FAIL $*"
    status=1
}

# width, bundle (as Windows must be given it): its validation suite's VST 3
# cases all pass.
validate_bundle() {
    local validate verdict
    validate=$(find "$repo/build/$1" -name ostrel-validate.exe | head -n 1)
    verdict=$(wine_run "$validate" "$2" 2>&1)
    tail -n 1 <<<"$verdict" | grep -qE '^[0-9]+ passed, 0 failed$' ||
        say_fail "$1: the validation suite's VST 3 cases: $(grep FAIL <<<"$verdict" | head -n 3)"
}
