#!/usr/bin/env bash
# Checks the README's two commands without building anything: cmake, ctest,
# xvfb-run and the package query are replaced by stubs that write down how
# they were called.
#   - scripts/run-app opens a file named relative to where the user stands;
#   - scripts/run-app and scripts/run-tests configure the same build folder
#     with the same options, so neither rebuilds what the other built.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/user"
for tool in cmake ctest xvfb-run; do
  printf '#!/bin/sh\necho "%s $*" >> "%s/calls"\n' "$tool" "$work" > "$work/bin/$tool"
done
printf '#!/bin/sh\necho "install ok installed"\n' > "$work/bin/dpkg-query"
chmod +x "$work/bin/"*
export PATH="$work/bin:$PATH"
unset DISPLAY WAYLAND_DISPLAY

fail() { echo "FAIL: $*" >&2; exit 1; }

# A relative path, from another folder.
(cd "$work/user" && "$repo/scripts/run-app" invoice.ofd) 2>/dev/null
opened="$(grep '^xvfb-run ' "$work/calls" | tail -n1)"
[ "$opened" = "xvfb-run -a build/marlinde/marlinde $work/user/invoice.ofd" ] || fail "run-app opened: $opened"

# An absolute path stays as given; no path opens the sample.
(cd "$work/user" && "$repo/scripts/run-app" /elsewhere/a.ofd) 2>/dev/null
[ "$(grep '^xvfb-run ' "$work/calls" | tail -n1)" = "xvfb-run -a build/marlinde/marlinde /elsewhere/a.ofd" ] ||
  fail "run-app changed an absolute path"
(cd "$work/user" && "$repo/scripts/run-app") 2>/dev/null
sample="xvfb-run -a build/marlinde/marlinde marlinde/testdata/sample.ofd"
[ "$(grep '^xvfb-run ' "$work/calls" | tail -n1)" = "$sample" ] || fail "run-app without a path does not open the sample"

# One configuration for both commands.
: > "$work/calls"
(cd "$work/user" && "$repo/scripts/run-app" x.ofd) 2>/dev/null
app_configure="$(grep '^cmake -S ' "$work/calls")"
: > "$work/calls"
(cd "$work/user" && "$repo/scripts/run-tests")
tests_configure="$(grep '^cmake -S ' "$work/calls")"
[ -n "$app_configure" ] || fail "run-app does not configure"
[ "$app_configure" = "$tests_configure" ] ||
  fail "run-app configures '$app_configure' but run-tests '$tests_configure'"
grep -q '^ctest ' "$work/calls" || fail "run-tests runs no tests"
echo "scripts: ok"
