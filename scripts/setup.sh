#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks for building and running
# devidu, then configures and builds it in ./build. Safe to run again.
#   setup.sh           build and run: compiler, CMake, Qt 6, OpenSSL, ...
#   setup.sh --tests   also what the tests need (scripts/test.sh uses it):
#                      GoogleTest, Benchmark, the loopback servers and the
#                      tools the tests call; the build then has the tests.
set -euo pipefail
cd "$(dirname "$0")/.."

with_tests=0
[[ ${1:-} == --tests ]] && with_tests=1

# Building and running.
packages=(g++ cmake ninja-build pkg-config qt6-base-dev libssl-dev libcli11-dev nlohmann-json3-dev
          ca-certificates fonts-ipafont-gothic qt6-translations-l10n)
# Tests only: test frameworks, the loopback servers (nginx, tinyproxy), the
# validators and packaging tools of the install and package tests (the
# package test builds with debhelper and checks with lintian), clang for fuzzing,
# the other Japanese fonts the window's layout is tested with.
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev nginx-light tinyproxy openssl curl time
               desktop-file-utils appstream man-db groff-base dpkg-dev file binutils bash-completion
               debhelper lintian
               clang libclang-rt-14-dev fonts-noto-cjk fonts-vlgothic)
# The notification tests' private session bus (dbus-run-session), and
# systemd-analyze for the user units of the daily check.
test_packages+=(dbus-daemon systemd)
# The locales' sources, for the Japanese EUC-JP locale some tests run in.
test_packages+=(locales)
# minisign makes the keys and signatures of the signed-catalogue tests.
test_packages+=(minisign)
((with_tests)) && packages+=("${test_packages[@]}")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "setup: installing ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests read catalogues in a Japanese EUC-JP locale as well.
if ((with_tests)) && ! locale -a 2>/dev/null | grep -qix 'ja_JP.eucjp'; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "setup: making the locale ja_JP.EUC-JP"
  $sudo localedef -i ja_JP -f EUC-JP ja_JP.EUC-JP
fi

# The tests are built when their packages are here: always after --tests;
# otherwise a build folder keeps what it had, and a new one without
# GoogleTest builds without them.
testing=()
if ((with_tests)); then
  testing=(-DBUILD_TESTING=ON)
elif ! dpkg-query -W -f='${Status}' libgtest-dev 2>/dev/null | grep -q "install ok installed"; then
  testing=(-DBUILD_TESTING=OFF)
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "${testing[@]}" >/dev/null
cmake --build build -j"$(nproc)"
