#!/usr/bin/env bash
# End to end: `devidu update` of one large item (SIZE_MIB, default 512) from
# the local nginx into its data folder, against what a careful shell script
# does with curl: `curl -o` a hidden file beside the target, `sync -f` it,
# `mv` it into place. Alternating, PAIRS pairs (default 5); prints each
# pair and the medians, and curl's time over devidu's (the speed-up).
#
# Then the resume: a run killed at 90 % of the same item served at 32 MB/s
# (nginx's "slow" location), and the bytes the next run has nginx send.
#
#   bench/update_bench.sh [BUILD-DIR]      (default: build)
#   PAIRS=3 SIZE_MIB=256 bench/update_bench.sh build
#
# Everything lives in a temporary folder on the file system of $TMPDIR
# (downloads and targets on the same one), removed at the end.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
devidu=$build/app/devidu
pairs=${PAIRS:-5}
size_mib=${SIZE_MIB:-512}
size=$((size_mib * 1024 * 1024))

[[ -x $devidu ]] || { echo "missing $devidu" >&2; exit 1; }
command -v curl >/dev/null || { echo "curl not found" >&2; exit 1; }

# shellcheck source=bench/servers.sh
source "$here/servers.sh"
bench_start_servers update-bench

for where in bench slow; do
  mkdir -p "$DOCROOT/$where"
  printf '[GLOBAL]\nKEY=CVOQEL120-DATA-UPDATE-1.0\nSECTION1=Big\n[Big]\nNAME=big\nFILE=DERAVE7:big\\big.dat\nDATA=big.dat\nSIZE=%d\nDATE=2026/12/01\n' \
    "$size" >"$DOCROOT/$where/update.ini"
done
head -c "$size" /dev/urandom >"$DOCROOT/bench/big.dat"
ln "$DOCROOT/bench/big.dat" "$DOCROOT/slow/big.dat"
cat "$DOCROOT/bench/big.dat" >/dev/null  # into the page cache

# A fresh sandbox home for one devidu run; prints nothing.
sandbox() {
  rm -rf "$work/home"
  mkdir -p "$work/home/data" "$work/home/config" "$work/home/state" "$work/home/tmp"
}
run_devidu() {  # URL; exec: in the background, $! is devidu itself
  HOME=$work/home XDG_DATA_HOME=$work/home/data XDG_CONFIG_HOME=$work/home/config \
    XDG_STATE_HOME=$work/home/state TMPDIR=$work/home/tmp \
    exec "$devidu" update --yes --no-progress --url "$1" >/dev/null 2>&1
}
now() { date +%s.%N; }

devidu_times=() curl_times=()
for ((i = 1; i <= pairs; i++)); do
  for who in devidu curl; do
    # Alternate who goes first.
    [[ $((i % 2)) -eq 0 ]] && who=$([[ $who == devidu ]] && echo curl || echo devidu)
    sync
    if [[ $who == devidu ]]; then
      sandbox
      start=$(now)
      (run_devidu "http://127.0.0.1:$HTTP_PORT/bench/update.ini")
      end=$(now)
      cmp -s "$DOCROOT/bench/big.dat" "$work/home/data/Kestrelle/CorCvo/7.0/big/big.dat"
      devidu_times+=("$(echo "$end - $start" | bc)")
    else
      rm -rf "$work/curl" && mkdir -p "$work/curl"
      start=$(now)
      curl -s -o "$work/curl/.big.dat.tmp" "http://127.0.0.1:$HTTP_PORT/bench/big.dat"
      sync -f "$work/curl/.big.dat.tmp"
      mv "$work/curl/.big.dat.tmp" "$work/curl/big.dat"
      end=$(now)
      curl_times+=("$(echo "$end - $start" | bc)")
    fi
  done
  printf 'pair %d: devidu update %6.2f s   curl -o + sync -f + mv %6.2f s\n' \
    "$i" "${devidu_times[-1]}" "${curl_times[-1]}"
done
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
md=$(median "${devidu_times[@]}")
mc=$(median "${curl_times[@]}")
printf '%d MiB, median of %d pairs: devidu %.2f s (%.0f MB/s), curl %.2f s (%.0f MB/s), speed-up %.2fx\n' \
  "$size_mib" "$pairs" "$md" "$(echo "$size / $md / 1000000" | bc -l)" "$mc" \
  "$(echo "$size / $mc / 1000000" | bc -l)" "$(echo "$mc / $md" | bc -l)"

# The resume: kill at 90 %, then run again.
sandbox
partial=$work/home/data/Kestrelle/CorCvo/7.0/big/.big.dat.partial
(run_devidu "http://127.0.0.1:$HTTP_PORT/slow/update.ini") &
pid=$!
while kill -0 "$pid" 2>/dev/null; do
  have=$(stat -c %s "$partial" 2>/dev/null || echo 0)
  ((have >= size * 9 / 10)) && break
  sleep 0.01
done
kill -KILL "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
kept=$(stat -c %s "$partial")
(run_devidu "http://127.0.0.1:$HTTP_PORT/slow/update.ini")
cmp -s "$DOCROOT/bench/big.dat" "$work/home/data/Kestrelle/CorCvo/7.0/big/big.dat"
sleep 0.2
sent=$(grep '"GET /slow/big.dat' "$ACCESS_LOG" | tail -1 | awk '{print $9, $10}')
printf 'resume: killed with %d of %d bytes kept; the next run got "%s" (status, bytes sent): %.1f %% of the item\n' \
  "$kept" "$size" "$sent" "$(echo "${sent#* } * 100 / $size" | bc -l)"
