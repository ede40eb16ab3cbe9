#!/usr/bin/env bash
# Redraws the manual's pictures from the built plug-in: the oscillator waves
# and filter responses from its own output, the editor from its headless drawing.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${OSTREL_BUILD_DIR:-build/linux}
ninja -C "$build" ostrel-manual-pictures ostrel-editor-snapshot >/dev/null
"$build/tools/manual-pictures/ostrel-manual-pictures" docs/pictures
"$build/tools/editor-snapshot/ostrel-editor-snapshot" docs/pictures/editor.png
echo "wrote docs/pictures/editor.png"
