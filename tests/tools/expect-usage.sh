#!/usr/bin/env bash
# expect-usage.sh NAME COMMAND...: COMMAND --help must print its usage
# ("usage: NAME ...") on standard output, nothing on standard error, and
# exit 0.
set -u
name=$1
shift
err=$(mktemp)
out=$("$@" --help 2>"$err")
status=$?
printf '%s\n' "$out"
cat "$err"
problem=""
[ $status -eq 0 ] || problem="exit $status, expected 0"
[ -s "$err" ] && problem="${problem:+$problem; }output on standard error"
head -n 1 <<<"$out" | grep -q "^usage: $name\b" || problem="${problem:+$problem; }no 'usage: $name' first line"
rm -f "$err"
if [ -n "$problem" ]; then
    echo "$name --help: $problem"
    exit 1
fi
