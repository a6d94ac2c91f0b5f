#!/usr/bin/env bash
# Builds the Debian packages from this source tree (debian/) and checks them
# with lintian:
#   libdevidu12   the shared libraries, in the multiarch library folder
#   devidu        the program, the window, the launcher, manual, completion
#   devidu-dev    headers, CMake package, pkg-config files
# The build runs in a copy of the tree (the tracked files and new ones that
# are not ignored) under WORK_DIR/src, with the hardening flags of
# dpkg-buildflags; the .deb files land in WORK_DIR, lintian's report in
# WORK_DIR/lintian.txt. Exit 1 when the build fails or lintian reports an
# error or a warning.
#   scripts/package.sh [WORK_DIR]      default: ./build-deb
# Needs the build's packages (scripts/setup.sh) and debhelper and lintian
# (scripts/setup.sh --tests).
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
work=$(realpath -m "${1:-$source_dir/build-deb}")

mkdir -p "$work"
rm -rf "$work/src" "$work"/*.deb "$work"/*.ddeb "$work"/*.changes "$work"/*.buildinfo
mkdir "$work/src"
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -C "$source_dir" ls-files -z --cached --others --exclude-standard |
    tar -C "$source_dir" --null --ignore-failed-read -T - -cf - 2>/dev/null | tar -C "$work/src" -xf -
else
  tar -C "$source_dir" --exclude='./build*' --exclude=./sandbox -cf - . | tar -C "$work/src" -xf -
fi

# A developer's compiler cache serves the package build too (the copy keeps
# its place, so its objects are found again).
if [[ -n ${CCACHE_DIR:-} ]] && command -v ccache >/dev/null; then
  export DEVIDU_CMAKE_ARGS="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache ${DEVIDU_CMAKE_ARGS:-}"
fi
export DEB_BUILD_OPTIONS="parallel=$(nproc) ${DEB_BUILD_OPTIONS:-}"
if ! (cd "$work/src" && dpkg-buildpackage -b -us -uc) >"$work/build.log" 2>&1; then
  tail -40 "$work/build.log" >&2
  echo "package: the build failed; log: $work/build.log" >&2
  exit 1
fi

debs=("$work"/*.deb)
# Every tag, the informational ones too, so what is left is seen.
lintian --info --display-info --tag-display-limit 0 "${debs[@]}" >"$work/lintian.txt" 2>&1 || true
grep -v '^N: ' "$work/lintian.txt" || true
for deb in "${debs[@]}"; do echo "package: $(basename "$deb")"; done
if grep -qE '^[EW]: ' "$work/lintian.txt"; then
  echo "package: lintian reports errors or warnings" >&2
  exit 1
fi
