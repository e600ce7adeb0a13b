#!/usr/bin/env bash
# with_display.sh runs a window test under a display and lists the tests
# without one, so that ctest's listing never waits for a display to start.
# The display starter and the test binary are stubs that write down how
# they were called.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf '#!/bin/sh\necho "display $*" >> "%s/calls"\n' "$work" > "$work/xvfb-run"
printf '#!/bin/sh\necho "binary $*" >> "%s/calls"\n' "$work" > "$work/binary"
chmod +x "$work/xvfb-run" "$work/binary"
fail() { echo "FAIL: $*" >&2; exit 1; }

sh "$here/with_display.sh" "$work/xvfb-run" "$work/binary" --gtest_list_tests
[ "$(cat "$work/calls")" = "binary --gtest_list_tests" ] || fail "the listing ran as: $(cat "$work/calls")"

: > "$work/calls"
sh "$here/with_display.sh" "$work/xvfb-run" "$work/binary" --gtest_filter=Suite.Test --gtest_also_run_disabled_tests
[ "$(cat "$work/calls")" = "display -a $work/binary --gtest_filter=Suite.Test --gtest_also_run_disabled_tests" ] ||
  fail "a test ran as: $(cat "$work/calls")"
echo "with_display: ok"
