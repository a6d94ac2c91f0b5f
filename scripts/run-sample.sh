#!/usr/bin/env bash
# The main job: sets up, then runs a data update from the bundled sample
# catalogue into a sandbox folder (./sandbox, or $DEVIDU_SANDBOX), never
# the real home. The sandbox starts with the data an installed planetarium
# ships with (samples/installed).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
root="$(pwd)"
sandbox="${DEVIDU_SANDBOX:-$root/sandbox}"
mkdir -p "$sandbox"/{data,config,tmp,run}
export XDG_DATA_HOME="$sandbox/data" XDG_CONFIG_HOME="$sandbox/config" \
       TMPDIR="$sandbox/tmp" XDG_RUNTIME_DIR="$sandbox/run"
chmod 700 "$sandbox/run"
if [ ! -d "$XDG_DATA_HOME/Kestrelle" ]; then
  mkdir -p "$XDG_DATA_HOME/Kestrelle"
  cp -r samples/installed/. "$XDG_DATA_HOME/Kestrelle/"
fi
echo "== devidu catalogue samples/catalogue/update.ini (sandbox: $sandbox)"
build/app/devidu catalogue samples/catalogue/update.ini
