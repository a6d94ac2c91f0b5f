# shellcheck shell=bash
# Sourced by run-sample.sh and try-gui.sh: makes a fresh sandbox home
# (./sandbox, or $DEVIDU_SANDBOX) holding the data an installed planetarium
# ships with (samples/installed), and points XDG_DATA_HOME,
# XDG_CONFIG_HOME, XDG_STATE_HOME, XDG_RUNTIME_DIR and TMPDIR into it, so
# devidu never touches the real home. Sets $sandbox.
root="$(pwd)"
sandbox="${DEVIDU_SANDBOX:-$root/sandbox}"
if [ -e "$sandbox" ] && [ ! -e "$sandbox/.devidu-sandbox" ]; then
  echo "$(basename "$0"): $sandbox exists and is not a devidu sandbox; choose another DEVIDU_SANDBOX" >&2
  exit 2
fi
rm -rf "$sandbox"
mkdir -p "$sandbox"/{data/Kestrelle,config,state,tmp,run}
touch "$sandbox/.devidu-sandbox"
chmod 700 "$sandbox/run"
cp -r samples/installed/. "$sandbox/data/Kestrelle/"
export XDG_DATA_HOME="$sandbox/data" XDG_CONFIG_HOME="$sandbox/config" XDG_STATE_HOME="$sandbox/state" \
       TMPDIR="$sandbox/tmp" XDG_RUNTIME_DIR="$sandbox/run"
