#!/usr/bin/env bash
# Sets up, builds and runs every test. The loopback servers the tests use
# (nginx, tinyproxy) are started and stopped by the test run itself.
#   scripts/test.sh              the suite, built in ./build
#   scripts/test.sh --sanitize   the same suite built with AddressSanitizer
#                                and UndefinedBehaviorSanitizer in
#                                ./build-asan, then every fuzz harness once
#                                over its corpus and then fuzzing for
#                                DEVIDU_FUZZ_SECONDS (default 20) seconds
#                                each (scripts/fuzz.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --tests

# --- Sanitizer pass (--sanitize) ---------------------------------------------
# Any memory error, leak or undefined behaviour fails the test it happens in.
# The install test runs a host program built without the sanitizers against
# the instrumented library, so the runtime may come second in its load order.
if [[ ${1:-} == --sanitize ]]; then
  sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDEVIDU_WITH_BENCH=OFF \
    -DCMAKE_C_FLAGS="$sanitizers" -DCMAKE_CXX_FLAGS="$sanitizers" \
    -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" -DCMAKE_SHARED_LINKER_FLAGS="$sanitizers" >/dev/null
  cmake --build build-asan -j"$(nproc)"
  ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:strict_string_checks=1:verify_asan_link_order=0" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    ctest --test-dir build-asan --output-on-failure -j"$(nproc)" --timeout 600
  scripts/fuzz.sh --regression
  # A short run of each harness besides the corpus: a harness whose model
  # no longer follows the code fails here, not only in a long local run.
  scripts/fuzz.sh "${DEVIDU_FUZZ_SECONDS:-20}"
  exit
fi
# -----------------------------------------------------------------------------

ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 300
