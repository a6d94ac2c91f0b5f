#!/usr/bin/env bash
# Checks the daily check's systemd user units as installed in UNIT_DIR (an
# install's or a package's, below a staging folder):
#   - the service is a oneshot running "PROGRAM check --notify", where
#     PROGRAM is where the program ends up (e.g. /usr/bin/devidu);
#   - the timer is daily, randomly delayed, persistent, and wanted by
#     timers.target only once enabled (nothing is enabled by the install);
#   - both pass `systemd-analyze --user verify` without a word. verify
#     insists that the program exists, which it does below the staging
#     folder only (STAGED_PROGRAM), so it reads a copy of the units whose
#     ExecStart names that one: the only change.
# usage: verify_units.sh UNIT_DIR PROGRAM STAGED_PROGRAM
set -euo pipefail

unit_dir=$1 program=$2 staged=$3
service=$unit_dir/devidu-check.service
timer=$unit_dir/devidu-check.timer
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
for unit in "$service" "$timer"; do
  [[ -f $unit ]] || { echo "FAIL: $unit is not installed" >&2; exit 1; }
done

grep -qx 'Type=oneshot' "$service" || fail "the service is not a oneshot"
grep -qx "ExecStart=$program check --notify" "$service" ||
  fail "the service does not run $program check --notify: $(grep ExecStart "$service")"
grep -qx 'OnCalendar=daily' "$timer" || fail "the timer is not daily"
grep -qE '^RandomizedDelaySec=[1-9][0-9]*h$' "$timer" || fail "the timer has no delay of hours"
grep -qx 'Persistent=true' "$timer" || fail "the timer is not persistent"
grep -qx 'WantedBy=timers.target' "$timer" || fail "the timer is not wanted by timers.target"
if find "$unit_dir" -name '*.wants' | grep -q .; then
  fail "the install enables a unit: $(find "$unit_dir" -name '*.wants')"
fi

if ! command -v systemd-analyze >/dev/null; then
  fail "systemd-analyze is not installed (scripts/setup.sh --tests installs systemd)"
else
  work=$(mktemp -d "${TMPDIR:-/tmp}/devidu-units.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  sed "s|^ExecStart=$program |ExecStart=$staged |" "$service" >"$work/devidu-check.service"
  cp "$timer" "$work/devidu-check.timer"
  # verify runs a user manager's unit loading; it wants a runtime folder.
  # --man=no: the manual page the units name is checked where it is
  # installed, not in the system's man path.
  mkdir -p -m 700 "$work/run"
  if ! XDG_RUNTIME_DIR=$work/run systemd-analyze --user --man=no verify \
         "$work/devidu-check.service" "$work/devidu-check.timer" >"$work/verify.log" 2>&1 ||
     [[ -s $work/verify.log ]]; then
    fail "systemd-analyze --user verify:"
    cat "$work/verify.log" >&2
  fi
fi
exit $((failures > 0))
