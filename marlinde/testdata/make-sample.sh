#!/usr/bin/env bash
# Makes marlinde/testdata/sample.ofd again: cuts from DejaVu Sans the
# characters the sample's pages use, then builds and runs make_sample, which
# writes the package through the library.
#
# Developer tools, not needed to build, test or run Marlinde (the package is
# committed); install them once with
#   apt-get install fonts-dejavu-core python3-fonttools
# DejaVu Sans's licence allows cutting and embedding it.
#
# Usage: marlinde/testdata/make-sample.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build}"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
python=/usr/bin/python3  # the system Python, where Debian installs fontTools
if [ ! -f "$font" ] || ! "$python" -c 'import fontTools.subset' 2>/dev/null; then
  echo "Needs DejaVu Sans and fontTools: apt-get install fonts-dejavu-core python3-fonttools" >&2
  exit 1
fi
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target make_sample
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/marlinde/make_sample" --text >"$work/text.txt"
"$python" -m fontTools.subset "$font" --text-file="$work/text.txt" --layout-features='kern' \
  --no-hinting --desubroutinize --name-IDs='*' --output-file="$work/DejaVuSans-subset.ttf"
"$build/marlinde/make_sample" "$work/DejaVuSans-subset.ttf" marlinde/testdata/sample.ofd
echo "wrote marlinde/testdata/sample.ofd"
