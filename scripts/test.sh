#!/usr/bin/env bash
# Sets up, builds and runs every test. The loopback servers the tests use
# (nginx, tinyproxy) are started and stopped by the test run itself.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --tests
ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 300
