#!/usr/bin/env bash
# Builds the Debian package from a configured build folder into a scratch folder and checks that
# `dpkg-deb` lists the expected files and a Depends line taken from the shared libraries.
# Exit 77 (skipped) without dpkg-deb or dpkg-shlibdeps.
# Usage: tools/test-deb.sh BUILD_FOLDER
set -uo pipefail
build=$(cd "$1" && pwd)
command -v dpkg-deb >/dev/null && command -v dpkg-shlibdeps >/dev/null ||
  { echo "dpkg-deb or dpkg-shlibdeps missing: skipped"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(cd "$scratch" && cpack -G DEB -B "$scratch/out" --config "$build/CPackConfig.cmake") \
  >"$scratch/cpack.log" 2>&1 || { cat "$scratch/cpack.log" >&2; echo "FAIL: cpack" >&2; exit 1; }
deb=$(ls "$scratch"/out/*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { cat "$scratch/cpack.log" >&2; echo "FAIL: no .deb made" >&2; exit 1; }
failures=0
dpkg-deb --contents "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$scratch/contents"
for f in /usr/bin/starlume /usr/bin/starlume-cli /usr/lib/starlume/starlume-picture-decoders.so \
         /usr/share/starlume/Gear.xml /usr/share/starlume/Samples/sample_a0v.fits \
         /usr/share/starlume/ReferenceSpectra/uka.dat /usr/share/starlume/InstrumentResponse/ \
         /usr/share/doc/starlume/Starlume.pdf /usr/share/applications/starlume.desktop \
         /usr/share/icons/hicolor/128x128/apps/starlume.png \
         /usr/share/icons/hicolor/48x48/apps/starlume.png /usr/share/mime/packages/starlume.xml; do
  grep -qxF "$f" "$scratch/contents" || { echo "FAIL: not in the package: $f" >&2; failures=$((failures + 1)); }
done
depends=$(dpkg-deb --field "$deb" Depends)
for lib in libcfitsio libwx libc6; do
  [[ "$depends" == *"$lib"* ]] || { echo "FAIL: Depends lacks $lib: $depends" >&2; failures=$((failures + 1)); }
done
[ "$failures" -eq 0 ] || exit 1
echo "package $(basename "$deb"): every check passed"
