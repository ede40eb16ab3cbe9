#!/usr/bin/env bash
# Instruction counts behind run-peer.sh: each plug-in's processReplacing
# under callgrind for a short line (2 s of audio, one timed run plus the
# warm-up), as instructions per rendered sample, and the ten functions of our
# plug-in with the largest inclusive cost inside its render call.
# Builds nothing.
#
#   bench/peer/callgrind-peer.sh [OURS.so [PEER.so]] [--heaviest] [--sound NAME] [--line NAME]
#
# --sound and --line take the names ostrel-peer-bench knows (default: the
# default sound on the scale line).
#
# OSTREL_BUILD_DIR names the build folder (default build/linux). The profiles
# stay in a temporary folder, printed at the end, for callgrind_annotate.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${OSTREL_BUILD_DIR:-$repo/build/linux}
bench=$build/bench/peer/ostrel-peer-bench

ours=""
peer=""
sound=()
usage="usage: $0 [OURS.so [PEER.so]] [--heaviest] [--sound NAME] [--line NAME]"
while [[ $# -gt 0 ]]; do
  arg=$1
  shift
  if [[ $arg == --heaviest ]]; then
    sound+=(--heaviest)
  elif [[ ($arg == --sound || $arg == --line) && $# -gt 0 ]]; then
    sound+=("$arg" "$1")
    shift
  elif [[ -z $ours ]]; then
    ours=$arg
  elif [[ -z $peer ]]; then
    peer=$arg
  else
    echo "$usage" >&2
    exit 2
  fi
done
ours=${ours:-$build/OstrelSynth.so}
if [[ -z $peer ]]; then
  peer=$(dpkg -L dpf-plugins-vst 2>/dev/null | grep -m1 '/Nekobi[^/]*\.so$' || true)
fi
for tool in valgrind callgrind_annotate; do
  command -v "$tool" >/dev/null || { echo "callgrind-peer: $tool is not installed (apt-get install valgrind)" >&2; exit 1; }
done
[[ -x $bench ]] || { echo "callgrind-peer: $bench is not built" >&2; exit 1; }
for file in "$ours" "$peer"; do
  [[ -n $file && -f $file ]] || { echo "callgrind-peer: plug-in '$file' not found" >&2; exit 1; }
done

out=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-callgrind.XXXXXX")
for side in ours peer; do
  # processOurs / processPeer wrap nothing but the plug-in's processReplacing
  # call, so collecting inside them measures exactly that call.
  wrapper=processOurs
  [[ $side == peer ]] && wrapper=processPeer
  valgrind --tool=callgrind --toggle-collect="*${wrapper}*" --callgrind-out-file="$out/$side.callgrind" \
    "$bench" --ours "$ours" --peer "$peer" --runs 1 --seconds 2 "${sound[@]}" >"$out/$side.log" 2>"$out/$side.valgrind"
done

frames=$(sed -n 's/^frames rendered: ours \([0-9]*\), peer \([0-9]*\)$/\1 \2/p' "$out/ours.log")
read -r ours_frames peer_frames <<<"$frames"
total() { sed -n 's/^totals: *\([0-9]*\).*/\1/p' "$1"; }
ours_ir=$(total "$out/ours.callgrind")
peer_ir=$(total "$out/peer.callgrind")

echo "sound: ${sound[*]:-default}"
awk -v oi="$ours_ir" -v of="$ours_frames" -v pi="$peer_ir" -v pf="$peer_frames" 'BEGIN {
  printf "ours: %d instructions in processReplacing over %d samples: %.1f per sample\n", oi, of, oi / of
  printf "peer: %d instructions in processReplacing over %d samples: %.1f per sample\n", pi, pf, pi / pf
  printf "ratio ours/peer: %.3f\n", (oi / of) / (pi / pf)
}'
# Entries of our binary, one per function. Profile a plain Release build: with
# debug information callgrind splits a function's cost by source file, and
# only the largest part would be shown here.
echo "top 10 functions of our plug-in by inclusive instructions inside processReplacing:"
callgrind_annotate --inclusive=yes "$out/ours.callgrind" 2>/dev/null |
  awk -v object="[$(readlink -f "$ours")]" -v of="$ours_frames" '
    index($0, object) {
      ir = $1; gsub(",", "", ir)
      name = $0; sub(/ \[[^]]*\]$/, "", name); sub(/^[^:]*:/, "", name)
      if (!(name in seen)) { seen[name] = 1; printf "  %8.1f/sample  %s\n", ir / of, name; if (++shown == 10) exit }
    }'
echo "profiles: $out"
