#!/usr/bin/env bash
# tests/regenerated_test.sh CHECKED_IN COMMAND...: COMMAND, which writes a
# table made from the Unicode data files of Debian's unicode-data package to
# standard output, gives CHECKED_IN byte for byte. Where the files (in
# /usr/share/unicode) or COMMAND's interpreter are missing, or are of
# another version of Unicode than CHECKED_IN names, it says so and ends with
# 77, which CTest counts as skipped.
set -euo pipefail
# shellcheck source=tests/skip_note.sh
source "$(dirname "$0")/skip_note.sh"

checked_in="${1:?usage: regenerated_test.sh CHECKED_IN COMMAND...}"
shift
for file in UnicodeData.txt DerivedCoreProperties.txt PropList.txt; do
  if [[ ! -r "/usr/share/unicode/$file" ]]; then
    skip "no /usr/share/unicode/$file here (Debian's unicode-data package)"
  fi
done
interpreter="$(sed -n '1s/^#!\/usr\/bin\/env //p' "$1")"
if [[ -n "$interpreter" ]] && ! command -v "$interpreter" >/dev/null; then
  skip "no $interpreter here to run $1"
fi

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
"$@" >"$scratch/table"
# The lines that name a version of Unicode: where this machine's data files
# or Python are of another version than the checked-in table's, its table
# differs by right, and the comparison says nothing.
versions() { grep -E '[0-9]+\.[0-9]+\.[0-9]+' "$1" || true; }
if [[ "$(versions "$scratch/table")" != "$(versions "$checked_in")" ]]; then
  diff <(versions "$checked_in") <(versions "$scratch/table") || true
  skip "this machine's Unicode data are of another version than $checked_in's (above)"
fi
if ! cmp -s "$scratch/table" "$checked_in"; then
  echo "$checked_in is not what $* writes: run it again into that file" >&2
  diff "$checked_in" "$scratch/table" >&2 || true
  exit 1
fi
echo "$checked_in is what $* writes"
