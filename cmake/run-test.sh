#!/usr/bin/env bash
# Runs one test program for CTest. LeakSanitizer's tracer, which stops the
# process at exit to scan it, now and then crashes on its own ("Tracer caught
# signal 11 ... LeakSanitizer has encountered a fatal error") after every test
# has passed. Only then is the program run once more: a failed test or a leak
# report fails at once, as does a second crash.
set -uo pipefail
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
"$@" 2>&1 | tee "$out"
status=${PIPESTATUS[0]}
if [ "$status" -ne 0 ] &&
  grep -q "LeakSanitizer has encountered a fatal error" "$out" &&
  ! grep -q -e "detected memory leaks" -e "^\[  FAILED  \]" "$out"; then
  echo "run-test: the leak checker's tracer crashed after the tests passed; running the program once more" >&2
  "$@"
  status=$?
fi
exit "$status"
