#!/usr/bin/env bash
# Makes the user's manual docs/Starlume.pdf from docs/manual.md, with fresh pictures of the
# real program. The PDF is committed (the build links it next to the executables), so building
# never needs this; run it after changing the manual or the window, then review and commit
# docs/Starlume.pdf and docs/images/.
#
#   tools/make_manual.sh            pictures and PDF
#   tools/make_manual.sh --no-shots the PDF from the pictures already in docs/images
#
# Tools: Debian's weasyprint (HTML and CSS to PDF: pictures and tables without a TeX
# installation) and python3-markdown (the source is plain Markdown); the pictures are taken by
# the window test program under Xvfb (tools/run-gui-tests.sh). Debian's own python3 runs the
# converter (a python3 earlier on PATH may not see the Debian module).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="${STARLUME_BUILD_DIR:-$here/build}"
docs="$here/docs"

need=()
command -v weasyprint >/dev/null || need+=(weasyprint)
/usr/bin/python3 -c "import markdown" 2>/dev/null || need+=(python3-markdown)
if [ ${#need[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

if [ "${1:-}" != "--no-shots" ]; then
  cmake --build "$build" -j2 --target starlume_gui_tests >/dev/null
  mkdir -p "$docs/images"
  STARLUME_SCREENSHOT_DIR="$docs/images" "$here/tools/run-gui-tests.sh" \
    "$build/starlume_gui_tests" --gtest_also_run_disabled_tests \
    --gtest_filter='ManualScreenshots.*'
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
/usr/bin/python3 - "$docs/manual.md" "$scratch/manual.html" <<'PY'
import sys, markdown
source, target = sys.argv[1], sys.argv[2]
with open(source, encoding="utf-8") as f:
    body = markdown.markdown(f.read(), extensions=["tables"])
with open(target, "w", encoding="utf-8") as f:
    f.write('<!DOCTYPE html><html lang="en"><head><meta charset="utf-8">'
            '<title>Starlume user\'s manual</title></head><body>' + body + '</body></html>')
PY
weasyprint -q -s "$docs/manual.css" -u "$docs/" "$scratch/manual.html" "$docs/Starlume.pdf"
echo "wrote $docs/Starlume.pdf"
