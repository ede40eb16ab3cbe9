#!/usr/bin/env bash
# expect-failure.sh PATTERN COMMAND...: passes when COMMAND exits non-zero
# (and is not killed by a signal) and its output contains PATTERN.
set -u
pattern=$1
shift
output=$("$@" 2>&1)
status=$?
printf '%s\n' "$output"
if [ $status -eq 0 ] || [ $status -ge 128 ]; then
    echo "expected a failing exit, got $status"
    exit 1
fi
if ! grep -qF -- "$pattern" <<<"$output"; then
    echo "expected the output to contain: $pattern"
    exit 1
fi
