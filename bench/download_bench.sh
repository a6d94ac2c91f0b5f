#!/usr/bin/env bash
# Downloads a 1 GiB file from the local nginx with the module's
# DownloadOneFile (bench/download_bench) and with `curl -o`, in the same run,
# and prints the throughput of each, their ratio and the peak RSS of each,
# best of REPS runs. The same for a 64 MiB download: the module's peak RSS
# must be the same as for 1 GiB (one receive buffer and one block, whatever
# the size).
#
#   bench/download_bench.sh [BUILD-DIR]     (default: build)
#   REPS=5 SIZE_MIB=2048 bench/download_bench.sh build
#
# Everything (servers, the served file, the downloads) lives in a temporary
# folder that is removed at the end; the servers listen on 127.0.0.1 only.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
driver=$build/bench/download_bench
reps=${REPS:-3}
size_mib=${SIZE_MIB:-1024}
small_mib=64

[[ -x $driver ]] || { echo "missing $driver (ninja -C $build download_bench)" >&2; exit 1; }
command -v curl >/dev/null || { echo "curl not found" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "/usr/bin/time not found" >&2; exit 1; }

# shellcheck source=bench/servers.sh
source "$here/servers.sh"
bench_start_servers download-bench

# The served files: zeros, allocated on disk (read through the page cache).
fallocate -l "${size_mib}M" "$DOCROOT/big.bin" 2>/dev/null || dd if=/dev/zero of="$DOCROOT/big.bin" bs=1M count="$size_mib" status=none
fallocate -l "${small_mib}M" "$DOCROOT/small.bin" 2>/dev/null || dd if=/dev/zero of="$DOCROOT/small.bin" bs=1M count="$small_mib" status=none
big_url=http://127.0.0.1:$HTTP_PORT/big.bin
small_url=http://127.0.0.1:$HTTP_PORT/small.bin
# Warm the page cache so the first contender is not penalised.
cat "$DOCROOT/big.bin" >/dev/null

# Runs a command under /usr/bin/time; prints "<seconds> <peak RSS KiB>".
measure() {
  local out=$1; shift
  /usr/bin/time -f '%e %M' -o "$work/time.txt" "$@" >"$out"
  cat "$work/time.txt"
}

# One download by the module: prints "<MB/s> <peak RSS KiB>".
run_module() {
  local url=$1 file=$work/module.bin
  local rss
  rss=$(measure "$work/module.txt" "$driver" "$url" "$file" | awk '{print $2}')
  local mbps
  mbps=$(sed -n 's/.*mbps=\([0-9.]*\).*/\1/p' "$work/module.txt")
  cmp -s "$file" "$DOCROOT/$(basename "$url")" || { echo "module download differs" >&2; exit 1; }
  rm -f "$file"
  echo "$mbps $rss"
}

# One download by curl: prints "<MB/s> <peak RSS KiB>".
run_curl() {
  local url=$1 file=$work/curl.bin
  local want
  want=$(stat -c %s "$DOCROOT/$(basename "$url")")
  local rss
  rss=$(measure "$work/curl.txt" curl -sS -o "$file" -w '%{size_download} %{time_total}\n' "$url" |
    awk '{print $2}')
  local mbps
  mbps=$(awk '{printf "%.1f", $1 / $2 / 1e6}' "$work/curl.txt")
  [[ $(stat -c %s "$file") == "$want" ]] || { echo "curl download is short" >&2; exit 1; }
  rm -f "$file"
  echo "$mbps $rss"
}

# Best of $reps alternating runs of both for one URL; prints
# "<module MB/s> <module RSS> <curl MB/s> <curl RSS>" (RSS: the highest seen).
compare() {
  local url=$1 label=$2
  local best_module=0 best_curl=0 rss_module=0 rss_curl=0
  for i in $(seq "$reps"); do
    read -r m_mbps m_rss < <(run_module "$url")
    read -r c_mbps c_rss < <(run_curl "$url")
    printf '%s run %d: DownloadOneFile %8.1f MB/s  peak RSS %6d KiB | curl -o %8.1f MB/s  peak RSS %6d KiB\n' \
      "$label" "$i" "$m_mbps" "$m_rss" "$c_mbps" "$c_rss" >&2
    best_module=$(awk -v a="$best_module" -v b="$m_mbps" 'BEGIN{print (b>a)?b:a}')
    best_curl=$(awk -v a="$best_curl" -v b="$c_mbps" 'BEGIN{print (b>a)?b:a}')
    (( m_rss > rss_module )) && rss_module=$m_rss
    (( c_rss > rss_curl )) && rss_curl=$c_rss
  done
  echo "$best_module $rss_module $best_curl $rss_curl"
}

echo "downloads from nginx on 127.0.0.1 (MB = 10^6 bytes), best of $reps runs each"
read -r big_m big_mrss big_c big_crss < <(compare "$big_url" "$size_mib MiB")
read -r small_m small_mrss small_c small_crss < <(compare "$small_url" "$small_mib MiB")

echo
printf '%-9s %18s %12s %8s %20s %14s\n' size "DownloadOneFile MB/s" "curl MB/s" ratio \
  "DownloadOneFile RSS" "curl RSS"
for row in "$size_mib $big_m $big_c $big_mrss $big_crss" "$small_mib $small_m $small_c $small_mrss $small_crss"; do
  read -r mib m c mrss crss <<<"$row"
  printf '%-9s %18.1f %12.1f %8.2f %16d KiB %10d KiB\n' "$mib MiB" "$m" "$c" \
    "$(awk -v a="$m" -v b="$c" 'BEGIN{print a/b}')" "$mrss" "$crss"
done
