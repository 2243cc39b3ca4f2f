#!/usr/bin/env bash
# The manual's recipe for a log larger than memory, taken from the page
# itself, so that the two cannot drift apart:
#   split_recipe_test.sh PAGE TOOL LOG
# PAGE is the configured manual page, TOOL the built tool, LOG a log that
# fits, of which big.log is three copies and a last line without its line
# feed. The recipe's commands follow the comment "recipe: a log larger than
# memory" between .EX and .EE, each after its prompt ("$ " or "> "); they
# are run as printed, only with fewer lines per part than a million, so that
# a small log makes many parts: on big.log, with TOOL as logreport on
# PATH, big.report must be the tool's report of the whole log byte for byte,
# and no part may be left. Then, with a logreport that fails on the second
# part, no big.report may be written, and no part left either.
set -euo pipefail
page="$1" tool="$(realpath "$2")" log="$(realpath "$3")"

recipe="$(awk '/^\.\\" recipe: a log larger than memory$/ { found = 1; next }
  found && /^\.EX$/ { inside = 1; next }
  inside && /^\.EE$/ { exit }
  inside { print }' "$page")"
[[ -n "$recipe" ]] || { echo "$page: no recipe after the comment 'recipe: a log larger than memory'" >&2; exit 1; }
if grep -vE '^[$>] ' <<<"$recipe"; then
  echo "$page: the recipe's lines above do not open with a prompt" >&2
  exit 1
fi
# The page's escapes as the reader sees them; any other would be shown
# differently, so none may be left.
commands="$(sed -E 's/^[$>] //; s/\\-/-/g; s/\\\(aq/'"'"'/g; s/\\\(ha/^/g; s/\\\(dq/"/g; s/\\e/\x01/g' <<<"$recipe")"
if grep -F '\' <<<"$commands"; then
  echo "$page: the recipe holds escapes that this test does not read (above)" >&2
  exit 1
fi
commands="${commands//$'\x01'/\\}"
grep -qF 'split -l 1000000 ' <<<"$commands" ||
  { echo "$page: the recipe does not split with 'split -l 1000000'" >&2; exit 1; }

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/bin" "$scratch/run"
ln -s "$tool" "$scratch/bin/logreport"
big="$scratch/big.log"
cat "$log" "$log" "$log" >"$big"
tail -n 1 "$log" | tr -d '\n' >>"$big"
expected="$scratch/expected.report"
"$tool" "$big" >"$expected"
lines="$(wc -l <"$big")"

failures=0
# run LINES_PER_PART: the recipe in an empty folder holding big.log alone.
run() {
  rm -rf "$scratch/run" && mkdir "$scratch/run" && cp "$big" "$scratch/run/big.log"
  (cd "$scratch/run" && PATH="$scratch/bin:$PATH" bash -c "${commands//split -l 1000000 /split -l $1 }" \
    >"$scratch/out" 2>"$scratch/err")
}
leftovers() {
  find "$scratch/run" -mindepth 1 ! -name big.log ! -name big.report | sed "s|^$scratch/run/||" | paste -sd ' ' -
}
# One line a part (more parts than one letter of suffixes counts), a few,
# and one part for the whole, whose last line has no line feed.
for per_part in 1 2 5 $((lines + 1)); do
  problems=()
  run "$per_part" || problems+=("exit status $?")
  [[ -s "$scratch/err" ]] && problems+=("standard error: $(head -c 200 "$scratch/err")")
  cmp -s "$expected" "$scratch/run/big.report" || problems+=("big.report is not the single run's report")
  [[ -z "$(leftovers)" ]] || problems+=("left behind: $(leftovers)")
  if ((${#problems[@]})); then
    printf 'split recipe, %s lines a part: %s\n' "$per_part" "$(printf '%s; ' "${problems[@]}")" >&2
    failures=$((failures + 1))
  fi
done

# A part that fails: the second one of three.
rm "$scratch/bin/logreport"
cat >"$scratch/bin/logreport" <<EOF
#!/bin/sh
[ "\$1" = part.aaab ] && { echo "Error loading \$1" >&2; exit 1; }
exec "$tool" "\$@"
EOF
chmod +x "$scratch/bin/logreport"
problems=()
run $(((lines + 2) / 3)) || problems+=("exit status $?")
[[ ! -e "$scratch/run/big.report" ]] || problems+=("big.report written")
grep -qx 'no report of big.log' "$scratch/err" || problems+=("standard error: $(head -c 200 "$scratch/err")")
[[ -z "$(leftovers)" ]] || problems+=("left behind: $(leftovers)")
if ((${#problems[@]})); then
  printf 'split recipe, a part that fails: %s\n' "$(printf '%s; ' "${problems[@]}")" >&2
  failures=$((failures + 1))
fi
((failures == 0)) && echo "split recipe: the report in parts is the single run's, and a failed part leaves nothing"
exit $((failures > 0))
