#!/usr/bin/env bash
# Our plug-in against Debian's Nekobi (package dpf-plugins-vst), the peer
# always on its own default sound: on the scale line our default and our
# heaviest sound, on the chromatic line our default and the pulse through the
# "8580" (see PeerBench.cpp), each over 60 s of 16th notes.
# Builds nothing; run it on a built tree.
#
#   bench/peer/run-peer.sh [OURS.so [PEER.so]] [-- extra ostrel-peer-bench options]
#
# OURS.so defaults to the build's OstrelSynth.so, PEER.so to the Nekobi that
# dpkg lists. OSTREL_BUILD_DIR names the build folder (default build/linux);
# the bench program is taken from it. OSTREL_PEER_RUNS sets the runs per side
# (default 7).
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${OSTREL_BUILD_DIR:-$repo/build/linux}
runs=${OSTREL_PEER_RUNS:-7}

ours=""
peer=""
extra=()
while [[ $# -gt 0 ]]; do
  if [[ $1 == -- ]]; then
    shift
    extra=("$@")
    break
  elif [[ -z $ours ]]; then
    ours=$1
  elif [[ -z $peer ]]; then
    peer=$1
  else
    echo "usage: $0 [OURS.so [PEER.so]] [-- options]" >&2
    exit 2
  fi
  shift
done

bench=$build/bench/peer/ostrel-peer-bench
if [[ ! -x $bench ]]; then
  echo "run-peer: $bench is not built (ninja -C $build ostrel-peer-bench)" >&2
  exit 1
fi
if [[ -z $ours ]]; then
  ours=$build/OstrelSynth.so
fi
if [[ -z $peer ]]; then
  peer=$(dpkg -L dpf-plugins-vst 2>/dev/null | grep -m1 '/Nekobi[^/]*\.so$' || true)
  if [[ -z $peer ]]; then
    echo "run-peer: no Nekobi found (apt-get install dpf-plugins-vst) and none given" >&2
    exit 1
  fi
fi
for file in "$ours" "$peer"; do
  if [[ ! -f $file ]]; then
    echo "run-peer: $file does not exist" >&2
    exit 1
  fi
done

first=1
for case in "scale default" "scale heaviest" "chromatic default" "chromatic pulse-8580"; do
  read -r line sound <<<"$case"
  [[ $first == 1 ]] || echo
  first=0
  echo "== $line line, $sound sound"
  "$bench" --ours "$ours" --peer "$peer" --runs "$runs" --line "$line" --sound "$sound" "${extra[@]}"
done
