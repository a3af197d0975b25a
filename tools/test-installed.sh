#!/usr/bin/env bash
# Installs the build into a scratch prefix, makes the prefix read-only, and runs the installed
# programs with scratch home and XDG folders:
#   - every file the install step is meant to lay down is there;
#   - the window starts under Xvfb and loads the bundled sample (its temporary picture appears
#     in the user's runtime folder), the command line decodes the PNG sample through the module;
#   - the window code, run on the installed layout, saves a response curve and edits the gear
#     into the user's data folder;
#   - nothing under the prefix changed, and every file written (settings and log included) is
#     under the XDG folders;
#   - a working folder that already holds "Starlume.ini" keeps its settings and gets the log.
# Usage: tools/test-installed.sh BUILD_FOLDER
set -uo pipefail
shopt -s extglob
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  chmod -R u+w "$scratch" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

prefix="$scratch/prefix"
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log" >&2; echo "FAIL: cmake --install" >&2; exit 1; }
for f in bin/starlume bin/starlume-cli lib/starlume/starlume-picture-decoders.so \
         share/starlume/Gear.xml share/starlume/Wavelengths.xml \
         share/starlume/UserDefinedWavelengths.xml share/starlume/SpectralTypes.xml \
         share/starlume/Starlume.ini share/starlume/Plus.png share/starlume/Logo.png \
         share/starlume/ReferenceSpectra/uka.dat share/starlume/Samples/sample_a0v.fits \
         share/doc/starlume/Starlume.pdf share/applications/starlume.desktop \
         share/icons/hicolor/128x128/apps/starlume.png share/icons/hicolor/48x48/apps/starlume.png \
         share/mime/packages/starlume.xml; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
[ -d "$prefix/share/starlume/InstrumentResponse" ] || fail "not installed: share/starlume/InstrumentResponse/"
chmod -R a-w "$prefix"
# Sizes and times of everything under the prefix (root ignores the missing write bits, so the
# prefix is compared, not trusted).
snapshot() { find "$1" -printf '%p %y %s %T@ %m\n' | sort; }
snapshot "$prefix" >"$scratch/prefix.before"

# Scratch user: home, the five XDG folders, a temporary folder and a working folder.
set_user() {
  local user="$scratch/$1"
  mkdir -p "$user/home" "$user/config" "$user/state" "$user/data" "$user/cache" "$user/runtime" \
           "$user/tmp" "$user/work"
  chmod 700 "$user/runtime"
  export HOME="$user/home" XDG_CONFIG_HOME="$user/config" XDG_STATE_HOME="$user/state" \
         XDG_DATA_HOME="$user/data" XDG_CACHE_HOME="$user/cache" XDG_RUNTIME_DIR="$user/runtime" \
         TMPDIR="$user/tmp" GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
}

# Starts the installed window on the sample in `$1`, waits (60 s at most) until the sample's
# temporary picture is written, then ends the program.
run_window() {
  local work=$1 shown="$XDG_RUNTIME_DIR/starlume/temp_fits.png"
  ( cd "$work" && exec xvfb-run -a -s "-screen 0 1280x1024x24" \
      "$prefix/bin/starlume" "$prefix/share/starlume/Samples/sample_a0v.fits" ) \
      >"$work/../window.out" 2>&1 &
  program_pid=$!
  local deadline=$((SECONDS + 60))
  while [ ! -s "$shown" ] && [ $SECONDS -lt $deadline ] && kill -0 "$program_pid" 2>/dev/null; do
    sleep 0.2
  done
  [ -s "$shown" ] || { fail "the installed window did not load the sample ($shown)"; cat "$work/../window.out" >&2; }
  # xvfb-run's child is the program: end the program, xvfb-run then stops its server.
  pkill -TERM -P "$program_pid" -x starlume 2>/dev/null
  wait "$program_pid" 2>/dev/null
  program_pid=""
}

# --- a new user, started from a folder without settings -----------------------------------------
set_user fresh
run_window "$scratch/fresh/work"
"$prefix/bin/starlume-cli" info "$prefix/share/starlume/Samples/sample_a0v.png" \
  >"$scratch/fresh/cli.out" 2>&1 || { fail "starlume-cli cannot read the PNG sample"; cat "$scratch/fresh/cli.out" >&2; }
# The shipped catalogs and pictures were found under share/starlume: the log names no failure.
log=$(ls "$scratch/fresh/work/Starlume.log" "$XDG_STATE_HOME/starlume/Starlume.log" 2>/dev/null | head -n 1)
if [ -z "$log" ]; then
  fail "no log written"
elif grep -q "Unable to load" "$log"; then
  fail "the installed program did not find its resources: $(grep "Unable to load" "$log")"
fi
# The window code on the installed layout saves a response curve and edits the gear, as a user
# does through the dialogs (the window test program drives them; it keeps its own XDG folders
# and checks the files land there). The prefix snapshot below then shows it wrote nothing there.
gui_tests="$build/starlume_gui_tests"
if [ -x "$gui_tests" ]; then
  STARLUME_INSTALLED_PREFIX="$prefix" "$here/tools/run-gui-tests.sh" "$gui_tests" \
    --gtest_filter='InstalledProgram.*' >"$scratch/gui.out" 2>&1
  if ! grep -q '^\[  PASSED  \] 1 test' "$scratch/gui.out" || grep -q 'SKIPPED' "$scratch/gui.out"; then
    fail "the window did not save a curve and gear on the installed layout"; cat "$scratch/gui.out" >&2
  fi
else
  fail "no window test program at $gui_tests"
fi
snapshot "$prefix" >"$scratch/prefix.after"
diff "$scratch/prefix.before" "$scratch/prefix.after" >&2 || fail "files under the prefix changed"

# Settings and log of a new user go to the config and state folders: nothing in the working
# folder.
[ -f "$XDG_CONFIG_HOME/starlume/Starlume.ini" ] || fail "no settings in the config folder"
[ -s "$XDG_STATE_HOME/starlume/Starlume.log" ] || fail "no log in the state folder"
still_in_working_folder=""
while IFS= read -r path; do
  case "$path" in
    "$scratch/fresh/"@(config|state|data|cache|runtime)/*) ;;
    "$scratch/fresh/work/"*)
      name=${path#"$scratch/fresh/work/"}
      [[ "$still_in_working_folder" == *" $name "* ]] || fail "written outside the XDG folders: $path" ;;
    *) fail "written outside the XDG folders: $path" ;;
  esac
done < <(find "$scratch/fresh" -type f ! -name window.out ! -name cli.out)
[ -z "$(ls -A "$scratch/fresh/tmp")" ] || fail "written into the temporary folder: $(ls -A "$scratch/fresh/tmp")"

# --- a user who keeps "Starlume.ini" in the working folder ---------------------------------------
set_user kept
printf '[GENERAL]\r\nyourName=Kept Settings\r\n' >"$scratch/kept/work/Starlume.ini"
run_window "$scratch/kept/work"
[ -s "$scratch/kept/work/Starlume.log" ] || fail "no log beside the kept settings"
grep -q "yourName=Kept Settings" "$scratch/kept/work/Starlume.ini" || fail "the kept settings were lost"
[ ! -e "$XDG_CONFIG_HOME/starlume/Starlume.ini" ] || fail "settings written to the config folder despite the kept ones"
[ ! -e "$XDG_STATE_HOME/starlume/Starlume.log" ] || fail "log written to the state folder despite the kept settings"

if [ "$failures" -gt 0 ]; then
  echo "$failures failed" >&2
  exit 1
fi
echo "installed program: every check passed"
