#!/usr/bin/env bash
# The manual page's recipes for many logs on this machine, taken from its
# "Many logs" subsection and run as printed:
#   many_logs_recipe_test.sh MAN_PAGE TOOL EXAMPLE_LOG
# The subsection's examples but those that a `.\" recipe:` comment marks
# (they reach other machines by ssh; .ci/recipes runs them) are, in order:
# the plain logs through xargs; the report_log function and its logs list,
# then each `logs | ...` line; and the count of jobs. They run in a folder of
# plain, rotated and compressed logs, one name with a space, a rotated log
# beside its own .gz of other lines (access.log.2 and access.log.2.gz), a
# compressed log that is the largest once unpacked though not as a file,
# with a logreport on PATH that fails half-way through a block for any log
# whose name holds "fails" and a compressed log cut in half. Each log that
# can be reported must get the tool's report of it beside it, under a name
# of its own; a log that fails must get none; xargs must end with 123 and
# parallel with the number of logs that failed; the count of jobs must take
# the largest log by its bytes once unpacked.
# A line of a program that is not installed (GNU parallel) is left out, and
# said so.
set -euo pipefail
page="$1" tool="$(realpath "$2")" example_log="$(realpath "$3")"

# The subsection's examples, one file each, as the reader sees them.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
awk -v out="$scratch/example" '
  /^\.S[HS] / { inside = ($0 == ".SS Many logs"); next }
  !inside { next }
  /^\.\\" recipe:/ { marked = 1; next }
  /^\.EX$/ { if (!marked) { n++; keep = 1 }; next }
  /^\.EE$/ { keep = 0; marked = 0; next }
  keep && /^[$>] / { print substr($0, 3) > (out "." n) }
' "$page"
for example in "$scratch"/example.*; do
  sed -E 's/\\-/-/g; s/\\\(aq/'"'"'/g; s/\\\(ha/^/g; s/\\\(dq/"/g; s/\\e/\\/g' "$example" >"$example.text"
  mv "$example.text" "$example"
done
examples=("$scratch"/example.*)
if ((${#examples[@]} != 3)); then
  echo "$page: ${#examples[@]} examples of many logs on this machine, where this test knows 3" >&2
  exit 1
fi

mkdir "$scratch/bin"
cat >"$scratch/bin/logreport" <<EOF
#!/bin/sh
case "\$1" in
*fails*) printf 'Entry #1:\n  IP:      '; exit 1 ;;
esac
exec "$tool" "\$@"
EOF
chmod +x "$scratch/bin/logreport"

# The logs, and the reports they must get (none for those that fail): each
# report, the log it is of, and whether the plain logs' xargs takes it too.
work="$scratch/work"
for _ in $(seq 1 20); do cat "$example_log"; done >"$scratch/twenty.log"
gzip -c "$example_log" >"$scratch/example.log.gz"
fresh() {
  rm -rf "$work" && mkdir -p "$work/site/old"
  cp "$example_log" "$work/access.log"
  head -n 7 "$example_log" >"$work/site/error fails.log"
  tail -n 5 "$example_log" >"$work/site/access.log.1"
  cp "$scratch/example.log.gz" "$work/site/old/old access.log.2.gz"
  tail -n 3 "$example_log" >"$work/site/old/old access.log.2"
  gzip -c "$scratch/twenty.log" >"$work/site/old/twenty.log.4.gz"
  head -c 300 "$scratch/example.log.gz" >"$work/site/old/cut.log.3.gz"
}
reports=(
  "access.log.report|$example_log|plain"
  "site/access.log.1.report|$work/site/access.log.1|"
  "site/old/old access.log.2.gz.report|$example_log|"
  "site/old/old access.log.2.report|$work/site/old/old access.log.2|"
  "site/old/twenty.log.4.gz.report|$scratch/twenty.log|"
)
expect_reports() {
  local what="$1" plain_only="$2" entry report log taken found known
  for entry in "${reports[@]}"; do
    IFS='|' read -r report log taken <<<"$entry"
    if $plain_only && [[ -z "$taken" ]]; then
      [[ ! -e "$work/$report" ]] || problems+=("$what: $report, of a log it does not take")
    else
      [[ -f "$work/$report" ]] && cmp -s "$work/$report" <("$tool" "$log") ||
        problems+=("$what: $report is not the report of ${log##*/}")
    fi
  done
  while IFS= read -r -d '' found; do
    found="${found#"$work"/}"
    known=false
    for entry in "${reports[@]}"; do [[ "${entry%%|*}" != "$found" ]] || known=true; done
    $known || problems+=("$what: a report that no log should have: $found")
  done < <(find "$work" -name '*.report' -print0)
}
# run SCRIPT: bash runs it in the logs' folder; its status in $status.
run() {
  status=0
  (cd "$work" && PATH="$scratch/bin:$PATH" bash -c "$1" >"$scratch/out" 2>"$scratch/err") || status=$?
}

problems=()
plain="$(cat "${examples[0]}")"
fresh
run "$plain"
((status == 123)) || problems+=("the plain logs' xargs: status $status, not 123")
expect_reports "the plain logs' xargs" true

definitions="$(sed -n '/^logs |/q; p' "${examples[1]}")"
runs=()
while IFS= read -r line; do runs+=("$line"); done < <(grep '^logs |' "${examples[1]}")
((${#runs[@]} == 2)) || problems+=("report_log: ${#runs[@]} ways to run it, where this test knows 2")
for line in "${runs[@]}"; do
  program="$(awk '{ print $3 }' <<<"$line")"
  if ! command -v "$program" >/dev/null 2>&1; then
    echo "not run, as $program is not installed: $line"
    continue
  fi
  expected=123
  [[ "$program" == parallel ]] && expected=2
  fresh
  run "$definitions"$'\n'"$line"
  ((status == expected)) || problems+=("$line: status $status, not $expected: $(head -c 300 "$scratch/err")")
  expect_reports "$line" false
  echo "run: $line"
done

# The count of jobs, after the definitions of report_log and logs, reads
# Linux's /proc/meminfo. The largest log is twenty.log.4.gz, by its bytes
# once unpacked.
if [[ -r /proc/meminfo ]]; then
  fresh
  run "$definitions"$'\n'"$(cat "${examples[2]}")"$'\necho "$largest $jobs"'
  read -r largest jobs <"$scratch/out" || true
  if ((status != 0)) || ! [[ "$jobs" =~ ^[0-9]+$ ]] || ((jobs < 1 || jobs > $(nproc))); then
    problems+=("the count of jobs: status $status, '$jobs', not a count from 1 to $(nproc)")
  fi
  size="$(wc -c <"$scratch/twenty.log")"
  ((${largest:-0} == size)) ||
    problems+=("the count of jobs: the largest log has $largest bytes, where twenty.log.4.gz unpacks to $size")
else
  echo "not run, as this system has no /proc/meminfo: the count of jobs"
fi

if ((${#problems[@]})); then
  printf '%s\n' "${problems[@]}" >&2
  exit 1
fi
echo "the manual's recipes for many logs on this machine give every report and no other"
