# Sourced by the suite's shell tests: `skip REASON` says why the test cannot
# run here, notes it where the suite's summary of skips reads it (the file
# that LOGREPORT_SKIP_NOTE names, as tests/skip_reasons.cpp does for the test
# programs), and ends with 77, which CTest counts as skipped.
skip() {
  echo "skipped: $1"
  if [[ -n "${LOGREPORT_SKIP_NOTE:-}" ]]; then
    mkdir -p "$(dirname "$LOGREPORT_SKIP_NOTE")"
    printf '%s: %s\n' "${LOGREPORT_TEST_NAME:?}" "$1" >"$LOGREPORT_SKIP_NOTE"
  fi
  exit 77
}
