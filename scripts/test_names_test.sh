#!/usr/bin/env bash
# Test names are stable and readable: none carries a printed parameter value
# (the bytes of a struct, pointers included, which differ from build to
# build), and none is longer than a line.
# Usage: scripts/test_names_test.sh BUILD_DIR
set -euo pipefail
names="$(ctest --test-dir "$1" -N | sed -n 's/^ *Test *#[0-9]*: //p')"
[ -n "$names" ] || { echo "FAIL: ctest lists no tests in $1" >&2; exit 1; }
bad="$(printf '%s\n' "$names" | grep -E 'GetParam|TypeParam|byte object|.{160}' || true)"
if [ -n "$bad" ]; then
  echo "FAIL: test names with printed values or over 160 characters:" >&2
  printf '%s\n' "$bad" >&2
  exit 1
fi
echo "test names: $(printf '%s\n' "$names" | wc -l) ok"
