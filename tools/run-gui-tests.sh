#!/usr/bin/env bash
# Runs the window test program on a private X server with a private home folder.
set -u
prog=$1; shift
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/config" "$scratch/data" "$scratch/cache" "$scratch/runtime"
chmod 700 "$scratch/runtime"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" \
       XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch/runtime" \
       GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
unset DISPLAY WAYLAND_DISPLAY
# No exec: the shell must stay to run the exit trap that removes the scratch folder.
xvfb-run -a -s "-screen 0 1280x1024x24" timeout 900 "$prog" "$@"
exit $?
