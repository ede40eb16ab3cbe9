#!/usr/bin/env bash
# Redraws the manual's pictures from the built plug-in: the oscillator waves
# and filter responses from its own output, the editor, its program list and
# its value readout from its headless drawing at each scale; and the editor
# tests' reference pictures of a fresh plug-in's panel (look at them before
# committing them).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${OSTREL_BUILD_DIR:-build/linux}
ninja -C "$build" ostrel-manual-pictures ostrel-editor-snapshot >/dev/null
"$build/tools/manual-pictures/ostrel-manual-pictures" docs/pictures
snapshot="$build/tools/editor-snapshot/ostrel-editor-snapshot"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
OSTREL_EDITOR_SCALE=1 "$snapshot" docs/pictures/editor.png
echo "wrote docs/pictures/editor.png"
OSTREL_EDITOR_SCALE=2 "$snapshot" docs/pictures/editor-scale2.png
echo "wrote docs/pictures/editor-scale2.png"
# The program list, with the factory bank loaded and program 8 chosen.
OSTREL_EDITOR_SCALE=1 "$snapshot" docs/pictures/program-list.png --factory --program 7 --list
echo "wrote docs/pictures/program-list.png"
# The readout over the cutoff knob, cut to the Mixer, Filter and Tuning row.
OSTREL_EDITOR_SCALE=1 "$snapshot" "$work/readout.png" --readout 7
convert "$work/readout.png" -crop 614x110+206+0 +repage docs/pictures/readout.png
echo "wrote docs/pictures/readout.png"
for scale in 1 2; do
    OSTREL_EDITOR_SCALE=$scale "$snapshot" tests/editor/reference/panel-scale$scale.png
    echo "wrote tests/editor/reference/panel-scale$scale.png"
done
