#!/usr/bin/env bash
# Redraws the manual's pictures from the built plug-in: the oscillator waves
# and filter responses from its own output, the editor and its program list
# from its headless drawing.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${OSTREL_BUILD_DIR:-build/linux}
ninja -C "$build" ostrel-manual-pictures ostrel-editor-snapshot >/dev/null
"$build/tools/manual-pictures/ostrel-manual-pictures" docs/pictures
snapshot="$build/tools/editor-snapshot/ostrel-editor-snapshot"
"$snapshot" docs/pictures/editor.png
echo "wrote docs/pictures/editor.png"
# The program list, with the factory bank loaded and program 8 chosen.
"$snapshot" docs/pictures/program-list.png --factory --program 7 --list
echo "wrote docs/pictures/program-list.png"
