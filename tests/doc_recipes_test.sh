#!/usr/bin/env bash
# The shell recipes of a document, taken from the document itself and run
# as printed, each held to what it promises:
#   doc_recipes_test.sh DOC TOOL EXAMPLE_LOG
# DOC is README.md, the configured manual page or the tarball's README.in;
# TOOL the built tool; EXAMPLE_LOG examples/access.log. The recipes are the
# commands that run the tool on a log:
# - README.md: the lines of its code blocks that name build/example/logreport,
#   and the "$ " commands of a transcript block with the output shown;
# - the manual page: the "$ " commands of its .EX blocks, with their "> "
#   lines, but for those of "A log larger than memory" (split_recipe_test.sh
#   runs them) and "Many logs" (many_logs_recipe_test.sh runs those of this
#   machine, .ci/recipes those that reach other machines by ssh);
# - the tarball's README: the indented lines of "Using it".
# Each runs in a folder whose access.log, examples/access.log and big.log are
# one fixture: examples/access.log, a line whose address holds 4 KiB of zero
# bytes, one with other bytes that are no text, and a line whose address a
# client forged through its user name; its other_vhosts_access.log is the
# same fixture as Debian's Apache writes it in the vhost_combined format,
# each line after "localhost:80 ", and its forged line as
# "localhost:80 127.0.0.41 - 6.6.6.9 - - [...". logreport and
# build/example/logreport are TOOL. A recipe must then give, by what it
# holds:
# - shown output (a transcript): that output, on examples/access.log itself;
# - zcat: the report of the log from its .gz, and a non-zero status from a
#   .gz cut in half;
# - uniq -c: a count for every block;
# - grep -a...[: the report of the lines that begin with their address, from
#   whichever of the two logs it reads;
# - "> NAME.report": the report in that file, and no file after a run on a
#   missing log or one ended by SIGKILL half-way (whatever the status: the
#   tool or the shell has said why);
# - anything else: the report of the log on standard output, so that a
#   recipe of a new kind fails until it has a check of its own here.
# The recipes run under a UTF-8 locale where there is one, as a user's
# shell would.
set -euo pipefail
doc="$1" tool="$(realpath "$2")" example_log="$(realpath "$3")"
name="${doc##*/}"
name="${name%.in}"

# The recipes as records "LINE<US>COMMAND<US>SHOWN<RS>", SHOWN set only in
# a transcript.
roff_text() {
  sed -E 's/\\-/-/g; s/\\\(aq/'"'"'/g; s/\\\(ha/^/g; s/\\\(dq/"/g; s/\\e/\\/g'
}
recipes() {
  case "$name" in
    README.md)
      awk '
        function flush() { if (cmd != "") printf "%d\037%s\037%s\036", at, cmd, shown; cmd = ""; shown = "" }
        /^```/ { if (!fence) { fence = 1; sh = ($0 == "```sh") } else { flush(); fence = 0 }; next }
        fence && sh && /build\/example\/logreport/ { printf "%d\037%s\037\036", NR, $0; next }
        fence && !sh && /^\$ / { flush(); at = NR; cmd = substr($0, 3); next }
        fence && !sh && cmd != "" { shown = shown $0 "\n" }
      ' "$doc"
      ;;
    logreport.1)
      awk '
        function flush() { if (cmd != "") printf "%d\037%s\037\036", at, cmd; cmd = "" }
        /^\.S[HS] / { section = $0 }
        section ~ /^\.SS "?(A log larger than memory|Many logs)"?$/ { next }
        /^\.EX$/ { inside = 1; next }
        /^\.EE$/ { flush(); inside = 0; next }
        inside && /^\$ / { flush(); at = NR; cmd = substr($0, 3); next }
        inside && /^> / && cmd != "" { cmd = cmd "\n" substr($0, 3); next }
        inside { flush() }
      ' "$doc" | roff_text
      ;;
    README)
      awk '
        /^-+$/ { section = previous }
        { previous = $0 }
        section == "Using it" && /^  [^ ]/ { printf "%d\037%s\037\036", NR, substr($0, 3) }
      ' "$doc"
      ;;
    *)
      echo "$doc: a document this test does not know" >&2
      exit 1
      ;;
  esac
}

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/bin"
ln -s "$tool" "$scratch/bin/logreport"
# systemd-run without systemd: its options dropped, the command run here.
cat >"$scratch/bin/systemd-run" <<'EOF'
#!/bin/sh
while [ $# -gt 0 ]; do
  case "$1" in -p) shift 2 ;; -*) shift ;; *) break ;; esac
done
exec "$@"
EOF
chmod +x "$scratch/bin/systemd-run"

# base_lines PREFIX: the fixture's lines but the forged one, each after
# PREFIX.
base_lines() {
  local line
  while IFS= read -r line; do printf '%s%s\n' "$1" "$line"; done <"$example_log"
  printf '%s10.0.0.1' "$1"
  head -c 4096 /dev/zero
  printf ' - - [02/Jan/2027:14:20:00 +0000] "GET / HTTP/1.1" 200 512 "-" "curl/8.11.1"\n'
  printf '%s\xff\x80\x1b[2J\x7f - - [02/Jan/2027:14:20:30 +0000] "GET /\xc3\xa9 HTTP/1.1" 404 - "-" "\x01\xfe Firefox/133.0"\n' "$1"
}
base="$scratch/base.log"
base_lines '' >"$base"
fixture="$scratch/fixture.log"
{
  cat "$base"
  printf '127.0.0.67 - 6.6.6.7 - - [02/Jan/2027:14:21:07 +0000] "GET / HTTP/1.1" 200 10701 "-" "curl/8.11.1"\n'
} >"$fixture"
vhost_fixture="$scratch/vhost_fixture.log"
{
  base_lines 'localhost:80 '
  printf 'localhost:80 127.0.0.41 - 6.6.6.9 - - [02/Jan/2027:14:21:07 +0000] "GET / HTTP/1.1" 200 10701 "-" "curl/8.11.1"\n'
} >"$vhost_fixture"
"$tool" "$fixture" >"$scratch/fixture.report"
"$tool" "$base" >"$scratch/base.report"
"$tool" "$vhost_fixture" >"$scratch/vhost_fixture.report"
grep -q '^  IP:      6\.6\.6\.7$' "$scratch/fixture.report" ||
  { echo "the tool does not report the forged line under 6.6.6.7" >&2; exit 1; }
grep -q '^  IP:      6\.6\.6\.9$' "$scratch/vhost_fixture.report" ||
  { echo "the tool does not report the forged vhost_combined line under 6.6.6.9" >&2; exit 1; }

locale=C
if grep -qiE '^c\.utf-?8$' <<<"$(locale -a 2>/dev/null)"; then locale=C.UTF-8; fi

# fresh LOG: an empty working folder whose logs are LOG, and the
# vhost_combined log.
work="$scratch/work"
fresh() {
  rm -rf "$work" && mkdir -p "$work/examples" "$work/build/example"
  cp "$1" "$work/access.log" && cp "$1" "$work/examples/access.log" && cp "$1" "$work/big.log"
  cp "$vhost_fixture" "$work/other_vhosts_access.log"
  gzip -c "$1" >"$work/access.log.2.gz"
  ln -s "$scratch/bin/logreport" "$work/build/example/logreport"
}
# run COMMAND: the command by bash in the working folder; its status in
# $status, its output in $scratch/out and $scratch/err.
run() {
  status=0
  (cd "$work" && LC_ALL="$locale" PATH="$scratch/bin:$PATH" bash -c "$1" >"$scratch/out" 2>"$scratch/err") ||
    status=$?
}
# with_tool_ended: from now on, logreport writes a part of a block and is
# killed, as the kernel ends a run that other processes leave no memory.
with_tool_ended() {
  rm "$scratch/bin/logreport"
  printf '#!/bin/sh\nprintf "Entry #1:\\n  IP:      "\nkill -KILL $$\n' >"$scratch/bin/logreport"
  chmod +x "$scratch/bin/logreport"
}
with_tool() { rm "$scratch/bin/logreport" && ln -s "$tool" "$scratch/bin/logreport"; }

problems=()
problem() { problems+=("$name:$at: $1"); }
check() {
  local command="$1" shown="$2"
  if [[ -n "$shown" ]]; then
    fresh "$example_log"
    run "$command"
    ((status == 0)) || problem "exit status $status"
    printf '%s' "$shown" | cmp -s - "$scratch/out" ||
      problem "its output is not the one shown: $(diff <(printf '%s' "$shown") "$scratch/out" | head -n 6 | paste -sd '|' -)"
    return
  fi
  fresh "$fixture"
  if [[ "$command" == *zcat* ]]; then
    run "$command"
    ((status == 0)) || problem "exit status $status on a sound .gz"
    cmp -s "$scratch/out" "$scratch/fixture.report" || problem "not the log's report from its .gz"
    local size
    size="$(wc -c <"$work/access.log.2.gz")"
    head -c $((size / 2)) "$work/access.log.2.gz" >"$scratch/cut.gz"
    mv "$scratch/cut.gz" "$work/access.log.2.gz"
    run "$command"
    ((status != 0)) || problem "exit status 0 on a .gz cut in half"
  elif [[ "$command" == *"uniq -c"* ]]; then
    run "$command"
    local blocks counted
    blocks="$(grep -ac '^Entry #' "$scratch/fixture.report")"
    counted="$(awk '$1 ~ /^[0-9]+$/ { n += $1 } END { print n + 0 }' "$scratch/out")"
    ((status == 0 && counted == blocks)) ||
      problem "status $status, $counted blocks counted of $blocks: $(head -c 200 "$scratch/out")"
  elif [[ "$command" == *"grep -a"*"\\["* ]]; then
    run "$command"
    ((status == 0)) || problem "exit status $status"
    cmp -s "$scratch/out" "$scratch/base.report" ||
      problem "not the report of the lines that begin with their address"
  elif [[ "$command" =~ \>\ *([^ ]+\.report) ]]; then
    local report="${BASH_REMATCH[1]}"
    if [[ "$command" == *"ulimit -v"* && -n "${LOGREPORT_TESTS_SANITIZED:-}" ]]; then
      echo "$name:$at: the run under ulimit -v is not tried: the sanitizers reserve more address space"
    else
      run "$command"
      ((status == 0)) || problem "exit status $status: $(head -c 200 "$scratch/err")"
      cmp -s "$work/$report" "$scratch/fixture.report" || problem "$report is not the log's report"
    fi
    fresh "$fixture"
    rm "$work/access.log" "$work/examples/access.log" "$work/big.log"
    run "$command"
    [[ ! -e "$work/$report" ]] || problem "$report is left after a run on a missing log"
    fresh "$fixture"
    with_tool_ended
    run "$command"
    with_tool
    [[ ! -e "$work/$report" ]] || problem "$report is left after a run that was killed"
  else
    run "$command"
    ((status == 0)) || problem "exit status $status"
    cmp -s "$scratch/out" "$scratch/fixture.report" || problem "not the log's report"
  fi
}

found=0
while IFS=$'\037' read -r -d $'\036' at command shown; do
  found=$((found + 1))
  echo "$name:$at: $command"
  check "$command" "$shown"
done < <(recipes)
((found > 0)) || problems+=("$name: no recipe found")
if ((${#problems[@]})); then
  printf '%s\n' "${problems[@]}" >&2
  exit 1
fi
echo "$name: $found recipes run as printed"
