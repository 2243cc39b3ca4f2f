#!/usr/bin/env bash
# Every path of the checkout that a contributor's document names in code
# quotes (`src/...`, `tests/...`, `.ci/...` and the other top folders) exists,
# so that a moved or renamed file cannot leave the guide pointing at nothing.
# A name with a pattern in it (`*`, `{a,b}`, `<system>`, `NAME`) must match at
# least one file or folder.
#
# usage: guide_paths_test.sh SOURCE_DIR DOCUMENT...
set -euo pipefail
cd "$1"
shift
missing=0
for document in "$@"; do
  [[ -f "$document" ]] || { echo "$document: not found" >&2; exit 1; }
  while IFS= read -r path; do
    # Placeholders stand for any one name.
    pattern="$(sed -E 's/<[a-z]+>|NAME/*/g' <<<"$path")"
    shopt -s nullglob
    # shellcheck disable=SC2086 # the pattern is meant to expand
    eval "matches=($pattern)"
    shopt -u nullglob
    found=0
    for match in "${matches[@]}"; do [[ -e "$match" ]] && found=1; done
    if ((found == 0)); then
      echo "$document names $path, which does not exist" >&2
      missing=1
    fi
  done < <(grep -oE '`(src|tests|\.ci|cmake|bench|fuzz|man|packaging|release|examples)/[^` ]*`' "$document" | tr -d '`' | sort -u)
done
exit "$missing"
