#!/usr/bin/env bash
# Installs the built plug-in where hosts look for it:
#   ~/.vst/OstrelSynth.so               Linux hosts scan ~/.vst
#   ~/.vst/win32/OstrelSynth.dll        for a 32-bit Windows host under Wine
#   ~/.vst/win64/OstrelSynth64.dll      for a 64-bit Windows host under Wine
#   ~/.vst/OstrelSynth-factory.fxb      the factory bank, beside each plug-in
#   ~/.vst3/OstrelSynth.vst3/           the VST 3 bundle, one folder for every
#                                       platform built (x86_64-linux, x86_64-win, x86-win)
# OSTREL_VST_DIR replaces ~/.vst, OSTREL_VST3_DIR ~/.vst3. The Windows builds
# are copied when built.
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

# The VST 3 bundle: the Linux binary, and the Windows ones beside it in the
# same bundle where built (a host picks its platform's folder).
install_vst3() {
    local dest3=${OSTREL_VST3_DIR:-$HOME/.vst3} build binary
    local bundle=$dest3/OstrelSynth.vst3
    for build in linux win64 win32; do
        for binary in build/$build/OstrelSynth.vst3/Contents/*/OstrelSynth.*; do
            [ -f "$binary" ] || continue
            install -D -m 755 "$binary" "$bundle/${binary#build/$build/OstrelSynth.vst3/}"
            echo "installed $bundle/${binary#build/$build/OstrelSynth.vst3/}"
        done
    done
}
install_vst3
