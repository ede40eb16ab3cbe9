#!/usr/bin/env bash
# Installs the built plug-in where hosts look for it:
#   ~/.vst/OstrelSynth.so               Linux hosts scan ~/.vst
#   ~/.vst/win32/OstrelSynth.dll        for a 32-bit Windows host under Wine
#   ~/.vst/win64/OstrelSynth64.dll      for a 64-bit Windows host under Wine
#   ~/.vst/OstrelSynth-factory.fxb      the factory bank, beside each plug-in
#   ~/.lv2/OstrelSynth.lv2/            the LV2 bundle (plug-in, UI, presets)
#   ~/.vst3/OstrelSynth.vst3/           the VST 3 bundle, one folder for every
#                                       platform built (x86_64-linux, x86_64-win, x86-win)
# OSTREL_VST_DIR replaces ~/.vst, OSTREL_LV2_DIR ~/.lv2, OSTREL_VST3_DIR ~/.vst3.
# The Windows builds and the LV2 bundle are copied when built.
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

install_lv2_bundle() {
    local bundle=build/linux/lv2/OstrelSynth.lv2
    local lv2_dest=${OSTREL_LV2_DIR:-$HOME/.lv2}
    [ -f "$bundle/OstrelSynth.so" ] || return 0
    # The whole bundle anew, so that no file of an older one stays behind.
    rm -rf "$lv2_dest/OstrelSynth.lv2"
    mkdir -p "$lv2_dest/OstrelSynth.lv2"
    install -m 644 "$bundle"/*.ttl "$lv2_dest/OstrelSynth.lv2/"
    install -m 755 "$bundle"/*.so "$lv2_dest/OstrelSynth.lv2/"
    echo "installed $lv2_dest/OstrelSynth.lv2"
}
install_lv2_bundle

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
