#!/usr/bin/env bash
# Redraws the manual's pictures from the built plug-in: the oscillator waves
# and filter responses from its own output, the editor, its program list and
# its value readout from its headless drawing.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${OSTREL_BUILD_DIR:-build/linux}
ninja -C "$build" ostrel-manual-pictures ostrel-editor-snapshot >/dev/null
"$build/tools/manual-pictures/ostrel-manual-pictures" docs/pictures
snapshot="$build/tools/editor-snapshot/ostrel-editor-snapshot"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$snapshot" docs/pictures/editor.png
echo "wrote docs/pictures/editor.png"
# The program list, with the factory bank loaded and program 8 chosen.
"$snapshot" docs/pictures/program-list.png --factory --program 7 --list
echo "wrote docs/pictures/program-list.png"
# The readout over the cutoff knob, cut to the Mixer, Filter and Tuning row.
"$snapshot" "$work/readout.png" --readout 7
convert "$work/readout.png" -crop 614x110+206+0 +repage docs/pictures/readout.png
echo "wrote docs/pictures/readout.png"
