#!/usr/bin/env bash
# Runs the window test program on a private X server with a private home folder.
# STARLUME_TEST_SCREEN (for example 1366x768) sets the server's screen size; 1280x1024 otherwise.
set -u
prog=$1; shift
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/config" "$scratch/state" "$scratch/data" "$scratch/cache" "$scratch/runtime"
chmod 700 "$scratch/runtime"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" \
       XDG_STATE_HOME="$scratch/state" \
       XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch/runtime" \
       GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
unset DISPLAY WAYLAND_DISPLAY
screen=${STARLUME_TEST_SCREEN:-1280x1024}
case $screen in
  [0-9]*x[0-9]*) ;;
  *) echo "STARLUME_TEST_SCREEN must look like 1366x768, not '$screen'" >&2; exit 2 ;;
esac
# No exec: the shell must stay to run the exit trap that removes the scratch folder.
xvfb-run -a -s "-screen 0 ${screen}x24" timeout 900 "$prog" "$@"
exit $?
