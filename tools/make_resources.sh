#!/usr/bin/env bash
# Regenerates everything under Resources/ that is made by a tool (and the desktop icons under
# packaging/). The outputs are committed, so the build never needs this; run it after changing
# a generator or its inputs, then review `git diff --stat` and commit.
#   tools/make_resources.sh              everything (downloads the iraf-rvsao package once)
#   tools/make_resources.sh --no-download  everything but the reference spectra
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

python3 "$here/make_catalogs.py"
python3 "$here/make_pictures.py"
if [ "${1:-}" != "--no-download" ]; then
  python3 "$here/make_reference_spectra.py"
fi
# The samples are drawn from the shipped A-class reference, so they come last.
python3 "$here/make_samples.py"
