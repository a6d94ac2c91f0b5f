# Sourced by the benchmark scripts: makes a temporary folder $work on the
# file system of $TMPDIR, starts the loopback test servers in it (their
# settings land in the environment: HTTP_PORT, DOCROOT, ACCESS_LOG, ...),
# and stops them and removes $work when the script exits.
#   bench_start_servers NAME      (the folder is devidu-NAME-XXXXXX)
# Needs $root, the source tree.
bench_start_servers() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/devidu-$1-XXXXXX")
  servers=$work/servers
  trap bench_stop_servers EXIT
  bash "$root/scripts/test-servers.sh" start "$servers" >/dev/null
  # shellcheck disable=SC1091
  source "$servers/servers.env"
}

bench_stop_servers() {
  bash "$root/scripts/test-servers.sh" stop "$servers" >/dev/null 2>&1 || true
  rm -rf "$work"
}
