#!/usr/bin/env bash
# One entry point for a fresh Debian/Ubuntu machine:
#   tools/starlume.sh test   install what is missing, build, run the whole suite headless
#   tools/starlume.sh run    install what is missing, build, start Starlume on a sample
# An existing build folder is reused; apt is not touched when every package is present.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="${STARLUME_BUILD_DIR:-$here/build}"

packages="build-essential cmake pkg-config googletest libgtest-dev libgmock-dev libbenchmark-dev
          libwxgtk3.2-dev libcfitsio-dev libcairo2-dev zlib1g-dev fitsverify xvfb xauth fonts-dejavu-core
          dpkg-dev procps"
missing=()
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"

case "${1:-test}" in
  test)
    ctest --test-dir "$build" --output-on-failure
    ;;
  run)
    shift || true
    # The program finds its resources next to its executable and keeps settings and log in the
    # user's XDG folders. Settings an earlier version of this command kept in its own working
    # folder stay in use by starting there.
    work="${XDG_DATA_HOME:-$HOME/.local/share}/Starlume"
    [ -f "$work/Starlume.ini" ] || work="$HOME"
    sample="${1:-$here/Resources/Samples/sample_a0v.fits}"
    cd "$work"
    exec "$build/starlume" "$sample"
    ;;
  *)
    echo "usage: $0 test|run [FILE]" >&2
    exit 2
    ;;
esac
