#!/usr/bin/env bash
# The main job: sets up, then runs a data update from the bundled sample
# catalogue into a sandbox folder (./sandbox, or $DEVIDU_SANDBOX), never the
# real home. The sandbox starts afresh with the data an installed
# planetarium ships with (samples/installed); a second update then reports
# that nothing can be updated.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
source scripts/sandbox.sh

echo "== devidu update --file samples/catalogue/update.ini --yes   (sandbox: $sandbox)"
build/app/devidu update --file samples/catalogue/update.ini --yes --engine-log "$sandbox/engine.log"
echo
echo "== installed (section, name, file, target, date, installed date, newer)"
build/app/devidu catalogue samples/catalogue/update.ini
echo
echo "== the engine received $(wc -l < "$sandbox/engine.log") commands: $sandbox/engine.log"
echo
echo "== the same update again"
if build/app/devidu update --file samples/catalogue/update.ini --yes; then
  echo "run-sample: the second update should have found nothing to update" >&2
  exit 1
fi
