#!/usr/bin/env bash
# usage: wide_instructions_test.sh OBJDUMP TOOL
#
# The tool runs on every x86-64 processor: an instruction of AVX, AVX2, BMI1
# or BMI2, or lzcnt or popcnt, may stand only in a function of the quick
# path's AVX2 build, whose names carry `avx2`, and which runs only where the
# processor has them. Such an instruction elsewhere is an inline function of
# the AVX2 file that the linker took for every caller. The AVX2 build must be
# there, with such instructions, or the check would pass on any tool.
set -euo pipefail
objdump="$1"
tool="$2"

listing="$(mktemp)"
trap 'rm -f "$listing"' EXIT
"$objdump" --disassemble --demangle --no-show-raw-insn "$tool" >"$listing"

# Each function with such an instruction, once, with the first one found.
# GNU objdump and llvm-objdump (which may add a size suffix) both list a
# function as "ADDRESS <NAME>:" and an instruction as "ADDRESS:" then, past
# spaces and tabs, its mnemonic.
wide='^(v[a-z0-9]+|(andn|bextr|blsi|blsmsk|blsr|bzhi|mulx|pdep|pext|rorx|sarx|shlx|shrx|lzcnt|popcnt)[lq]?)$'
found="$(awk -v wide="$wide" '
  /^[0-9a-f]+ <.*>:$/ { name = $0; sub(/^[0-9a-f]+ </, "", name); sub(/>:$/, "", name); next }
  /^ *[0-9a-f]+:[ \t]/ {
    line = $0
    sub(/^ *[0-9a-f]+:[ \t]+/, "", line)
    split(line, words, /[ \t]+/)
    if (words[1] ~ wide && !(name in seen)) { seen[name] = 1; print name "\t" words[1] }
  }' "$listing")"

if [[ -z "$found" ]]; then
  echo "no AVX2 instruction in $tool: its AVX2 build is missing" >&2
  exit 1
fi
outside="$(grep -v 'avx2' <<<"$found" || true)"
if [[ -n "$outside" ]]; then
  echo "instructions of AVX2 or BMI outside the AVX2 build of $tool:" >&2
  echo "$outside" >&2
  exit 1
fi
echo "AVX2 and BMI instructions only in:"
cut -f1 <<<"$found"
