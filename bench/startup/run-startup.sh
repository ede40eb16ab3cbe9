#!/usr/bin/env bash
# The first instance in a fresh process at each rate, then 64 later
# instances; one core. Usage: bench/startup/run-startup.sh [PLUGIN.so]
set -euo pipefail
cd "$(dirname "$0")/../.."
plugin=${1:-build/linux/OstrelSynth.so}
bench=build/linux/bench/startup/ostrel-startup-bench
for rate in 8000 22050 44100 48000 50000 88200 96000 144000 176400 192000 191000; do
    taskset -c 0 "$bench" "$plugin" first "$rate"
done
taskset -c 0 "$bench" "$plugin" later 44100 64
taskset -c 0 "$bench" "$plugin" later 192000 64
