#!/usr/bin/env bash
# Renders the built-in demo phrase through the installed plug-in to demo.wav
# (in the current folder) and prints its peak and RMS level.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)

plugin=${OSTREL_VST_DIR:-$HOME/.vst}/OstrelSynth.so
render=$repo/build/linux/ostrel-render
if [ ! -f "$plugin" ]; then
    echo "demo.sh: $plugin is missing; run tools/install.sh first" >&2
    exit 1
fi
"$render" "$plugin" --demo --out demo.wav "$@"
