#!/usr/bin/env bash
# Installs the built plug-in where hosts look for it:
#   ~/.vst/OstrelSynth.so               Linux hosts scan ~/.vst
#   ~/.vst/win32/OstrelSynth.dll        for a 32-bit Windows host under Wine
#   ~/.vst/win64/OstrelSynth64.dll      for a 64-bit Windows host under Wine
#   ~/.vst/OstrelSynth-factory.fxb      the factory bank, beside each plug-in
# OSTREL_VST_DIR replaces ~/.vst. The Windows builds are copied when built.
set -euo pipefail
cd "$(dirname "$0")/.."

dest=${OSTREL_VST_DIR:-$HOME/.vst}

if [ ! -f build/linux/OstrelSynth.so ]; then
    echo "install.sh: build/linux/OstrelSynth.so is missing; run tools/build.sh first" >&2
    exit 1
fi
install -D -m 755 build/linux/OstrelSynth.so "$dest/OstrelSynth.so"
echo "installed $dest/OstrelSynth.so"

install -D -m 644 resources/factory.fxb "$dest/OstrelSynth-factory.fxb"
echo "installed $dest/OstrelSynth-factory.fxb"

for dll in win32/OstrelSynth.dll win64/OstrelSynth64.dll; do
    if [ -f "build/$dll" ]; then
        install -D -m 644 "build/$dll" "$dest/$dll"
        install -D -m 644 resources/factory.fxb "$(dirname "$dest/$dll")/OstrelSynth-factory.fxb"
        echo "installed $dest/$dll"
    fi
done
