#!/usr/bin/env bash
# Builds the fuzz harnesses of tests/fuzz with clang (libFuzzer, ASan, UBSan)
# in ./build-fuzz and runs them.
#
#   scripts/fuzz.sh [SECONDS] [HARNESS...]
#       fuzzes each harness (default: all) for SECONDS (default 60), starting
#       from its corpus in tests/fuzz/corpus/<harness>. New inputs collect in
#       build-fuzz/corpus/<harness>, inputs that break a harness in
#       build-fuzz/findings/ (copy them into the tree's corpus as
#       finding-<what> once fixed); the log of each run is build-fuzz/<harness>.log.
#   scripts/fuzz.sh --regression
#       runs every harness once over each file of its corpus (seconds).
# Needs clang and libclang-rt-14-dev (the test set-up installs them).
set -euo pipefail
cd "$(dirname "$0")/.."

harnesses=(ini http url target_name catalogue seal minisign)
# Longest input per harness: for HTTP past the receive buffer (16 KiB), the
# head limit and the redirect body limit (64 KiB each); for INI files past
# the 8191-character value cut.
declare -A maxLen=([ini]=20000 [http]=140000 [url]=4096 [target_name]=1024 [catalogue]=20000
                   [seal]=20000 [minisign]=4096)

regression=0
seconds=60
if [ "${1:-}" = "--regression" ]; then
  regression=1
  shift
elif [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
(($#)) && harnesses=("$@")

build=build-fuzz
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S tests/fuzz -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
fi
targets=()
for h in "${harnesses[@]}"; do targets+=("fuzz_$h"); done
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

# Leaks are findings too; a slow input (10 s) is one.
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

failed=()
for h in "${harnesses[@]}"; do
  seeds=tests/fuzz/corpus/$h
  if ((regression)); then
    if "$build/fuzz_$h" -timeout=10 "$seeds"/* >"$build/$h.log" 2>&1; then
      echo "fuzz: $h: $(find "$seeds" -type f | wc -l) inputs pass"
    else
      echo "fuzz: $h: FAILED (log: $build/$h.log)"
      tail -n 30 "$build/$h.log"
      failed+=("$h")
    fi
    continue
  fi
  mkdir -p "$build/corpus/$h" "$build/findings"
  dict=()
  [ -f "tests/fuzz/$h.dict" ] && dict=(-dict="tests/fuzz/$h.dict")
  echo "fuzz: $h for ${seconds} s"
  if "$build/fuzz_$h" -max_total_time="$seconds" -max_len="${maxLen[$h]}" -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$build/findings/$h-" "${dict[@]}" \
    "$build/corpus/$h" "$seeds" >"$build/$h.log" 2>&1; then
    :
  else
    failed+=("$h")
  fi
  # The final status line (executions, coverage, corpus) and any finding.
  grep -E '^#[0-9]+ +DONE|^Done [0-9]+ runs|^==[0-9]+==ERROR|^SUMMARY|invariant broken|Test unit written' \
    "$build/$h.log" | sed "s/^/fuzz: $h: /" || true
done

if ((${#failed[@]})); then
  echo "fuzz: failed: ${failed[*]}"
  exit 1
fi
