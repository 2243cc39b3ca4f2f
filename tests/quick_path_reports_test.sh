#!/usr/bin/env bash
# usage: quick_path_reports_test.sh QEMU TOOL BASE_TOOL STATIC_TOOL EXAMPLE_LOG CORPUS_DIR
#
# The report is the same, byte for byte, on every build of the quick path:
# the tool as the processor chooses (AVX2 where it has it), the tool made to
# take the base build (BASE_TOOL), the statically linked tool (STATIC_TOOL,
# when not empty), and the dynamic and static tools under QEMU (qemu-x86_64,
# when not empty) on its `qemu64` processor, which lacks AVX2, so that the
# tool itself picks the base build there. The logs: the example, the fuzzer's
# seeds as one log, and a hostile log whose every field ends at every offset
# of a chunk and a block of the searches, in lines of the usual form and in
# lines that leave it. Without QEMU (none installed, or a sanitized build)
# the run under it is left out and the test reports itself skipped.
set -euo pipefail
# shellcheck source=tests/skip_note.sh
source "$(dirname "$0")/skip_note.sh"
qemu="$1"
tool="$2"
base_tool="$3"
static_tool="$4"
example="$5"
corpus="$6"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cp "$example" "$work/example.log"
cat "$corpus"/* >"$work/seeds.log"
{
  for ((n = 0; n < 300; n++)); do
    echo "192.0.2.$((n % 256)) - - [22/Dec/2025:08:00:02 +0000] \"GET /$n HTTP/1.1\" 200 $n \"-\" \"Mozilla/5.0 ($n)\""
  done
  for ((width = 1; width <= 140; width++)); do
    field="$(printf '%*s' "$width" '' | tr ' ' x)"
    digits="$(printf '%*s' "$width" '' | tr ' ' 7)"
    printf '%s\n' \
      "$field - - [t] \"r\" 200 1 \"f\" \"u\"" \
      "h - - [$field] \"r\" 200 1 \"f\" \"u\"" \
      "h - - [t] \"$field\" 200 1 \"f\" \"u\"" \
      "h - - [t] \"r\" $digits $digits \"f\" \"u\"" \
      "h - - [t] \"r\" 200 - \"$field\" \"u\"" \
      "h - - [t] \"r\" 200 1 \"f\" \"$field Firefox/1\"" \
      "h  - - [t] \"r\" 200 1 \"$field\" \"u\"" \
      "h - - [t] \"r\" 200 1 \"f\" \"$field" \
      "h - - [t] \"r\"	200 1 \"f\" \"u\" $field\r"
  done
} >"$work/hostile.log"

runs=("$base_tool")
[[ -z "$static_tool" ]] || runs+=("$static_tool")
failed=0
for log in "$work"/*.log; do
  "$tool" "$log" >"$log.expected"
  [[ -s "$log.expected" ]] || { echo "no report of $log" >&2; exit 1; }
  for run in "${runs[@]}"; do
    "$run" "$log" >"$log.got"
    cmp "$log.expected" "$log.got" || { echo "$run differs on $(basename "$log")" >&2; failed=1; }
  done
  if [[ -n "$qemu" ]]; then
    for run in "$tool" "${static_tool:-$tool}"; do
      "$qemu" -cpu qemu64 "$run" "$log" >"$log.got"
      cmp "$log.expected" "$log.got" ||
        { echo "$run under $qemu -cpu qemu64 differs on $(basename "$log")" >&2; failed=1; }
    done
  fi
done
((failed == 0)) || exit 1
if [[ -z "$qemu" ]]; then
  skip "no qemu-x86_64 for this build: the run on a processor without AVX2 is left out"
fi
echo "the same reports natively, on the base build, and under qemu-x86_64 -cpu qemu64"
