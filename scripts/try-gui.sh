#!/usr/bin/env bash
# Opens the data update window on the sample catalogue, safely: sets up and
# builds like run-sample.sh, makes the same sandbox home (./sandbox, or
# $DEVIDU_SANDBOX) with the sample installation, and runs `devidu gui`
# there, so nothing reaches your real home. Extra arguments go to
# `devidu gui` (e.g. --dark). Press the Scan button (スキャン) to list the
# sample updates, again to install them into the sandbox.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
source scripts/sandbox.sh
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "try-gui: no display (DISPLAY or WAYLAND_DISPLAY); on a machine without one try" >&2
  echo "  xvfb-run -a scripts/try-gui.sh   or   build/app/devidu gui --screenshot FILE.png" >&2
  exit 2
fi
echo "== devidu gui --file samples/catalogue/update.ini   (sandbox: $sandbox)"
exec build/app/devidu gui --file samples/catalogue/update.ini "$@"
