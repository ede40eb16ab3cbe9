#!/usr/bin/env bash
# Every C++ file the repository tracks follows .clang-format: lists the files
# that do not and fails, so a change that skipped the formatter is caught
# before review. Run `clang-format -i FILE` on what it lists.
set -uo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang-format >/dev/null; then
    echo "check-format: clang-format is not installed (tools/setup-debian.sh --test installs it)" >&2
    exit 2
fi

unformatted=()
while IFS= read -r -d '' file; do
    clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done < <(git ls-files -z '*.cpp' '*.h')

if [ ${#unformatted[@]} -gt 0 ]; then
    printf 'not formatted: %s\n' "${unformatted[@]}"
    echo "check-format: ${#unformatted[@]} files differ from .clang-format"
    exit 1
fi
echo "check-format: every tracked C++ file follows .clang-format"
