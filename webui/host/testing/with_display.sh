#!/bin/sh
# Runs a window test binary under a display of its own.
# Usage: with_display.sh XVFB_RUN PROGRAM [ARGUMENT...]
#
# Listing the tests (--gtest_list_tests) opens no window, so it runs without
# a display: ctest lists every binary before it runs any test, and starting a
# virtual display for a listing can take seconds on a busy machine.
xvfb_run="$1"
shift
for argument in "$@"; do
  if [ "$argument" = "--gtest_list_tests" ]; then
    exec "$@"
  fi
done
exec "$xvfb_run" -a "$@"
