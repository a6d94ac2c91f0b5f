#!/usr/bin/env bash
# Builds the Debian packages with cpack from the build folder and checks
# them with dpkg-deb: the names, the files each holds (the systemd user
# units checked by verify_units.sh), and the dependencies dpkg-shlibdeps
# computed.
# usage: deb_test.sh BUILD_DIR VERSION GUI(ON|OFF)
set -euo pipefail

build_dir=$1 version=$2 gui=$3
major=${version%%.*}
arch=$(dpkg --print-architecture)
work=$(mktemp -d "${TMPDIR:-/tmp}/devidu-deb.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

if ! (cd "$work" && cpack -G DEB -B "$work" --config "$build_dir/CPackConfig.cmake") >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  exit 1
fi
runtime=$work/devidu_${version}-1_${arch}.deb
dev=$work/devidu-dev_${version}-1_${arch}.deb
for deb in "$runtime" "$dev"; do
  [[ -f $deb ]] || { fail "no $(basename "$deb"); made: $(cd "$work" && ls -- *.deb)"; exit 1; }
done

# --- Files: the program, libraries and desktop files in the runtime
# package; headers, linker names and the CMake package in -dev.
dpkg-deb -c "$runtime" | awk '{print $6}' | sed 's|^\./|/|' >"$work/runtime.files"
dpkg-deb -c "$dev" | awk '{print $6}' | sed 's|^\./|/|' >"$work/dev.files"
has() {  # has LIST REGEX
  grep -qE "$2" "$work/$1.files" || fail "$1 package lacks $2"
}
lacks() {
  ! grep -qE "$2" "$work/$1.files" || fail "$1 package holds $2: $(grep -E "$2" "$work/$1.files" | head -3)"
}
has runtime '^/usr/bin/devidu$'
has runtime "^/usr/lib/(.*/)?libdevidu\.so\.$major\.0$"
has runtime "^/usr/lib/(.*/)?libdevidu\.so\.$major$"
has runtime '^/usr/share/applications/com\.example\.devidu\.desktop$'
has runtime '^/usr/share/metainfo/com\.example\.devidu\.metainfo\.xml$'
has runtime '^/usr/share/man/man1/devidu\.1\.gz$'
has runtime '^/usr/share/bash-completion/completions/devidu$'
has runtime '^/usr/lib/systemd/user/devidu-check\.service$'
has runtime '^/usr/lib/systemd/user/devidu-check\.timer$'
has runtime '^/usr/share/icons/hicolor/[0-9]+x[0-9]+/apps/devidu\.png$'
lacks runtime '^/usr/include/'
lacks runtime '\.so$'
lacks runtime '/cmake/'
has dev '^/usr/include/devidu/dialog/CQelEluDlg\.h$'
has dev '^/usr/include/devidu/checks/CQelStartCheck\.h$'
has dev '^/usr/include/devidu/Version\.h$'
has dev "^/usr/lib/(.*/)?libdevidu\.so$"
has dev '^/usr/lib/(.*/)?cmake/devidu/devidu-config\.cmake$'
has dev '^/usr/lib/(.*/)?pkgconfig/devidu\.pc$'
lacks dev '^/usr/bin/'
lacks dev '\.so\.'
if [[ $gui == ON ]]; then
  has runtime "^/usr/lib/(.*/)?libdevidu_qt\.so\.$major$"
  has dev "^/usr/lib/(.*/)?libdevidu_qt\.so$"
fi

# --- The daily check's user units, as the package unpacks them.
dpkg-deb -x "$runtime" "$work/unpacked"
bash "$(dirname "$0")/verify_units.sh" "$work/unpacked/usr/lib/systemd/user" /usr/bin/devidu \
  "$work/unpacked/usr/bin/devidu" || fail "the systemd user units in the package"

# --- Control data.
dpkg-deb -I "$runtime" >"$work/runtime.info"
dpkg-deb -I "$dev" >"$work/dev.info"
depends=$(dpkg-deb -f "$runtime" Depends)
for need in libc6 libssl3 'libstdc\+\+6'; do
  [[ $depends =~ (^|, )$need ]] || fail "runtime Depends lacks $need: $depends"
done
if [[ $gui == ON ]]; then
  [[ $depends =~ (^|, )libqt6widgets6 ]] || fail "runtime Depends lacks libqt6widgets6: $depends"
fi
[[ ! $depends =~ (^|, )devidu ]] || fail "runtime depends on itself: $depends"
[[ $(dpkg-deb -f "$runtime" Package) == devidu ]] || fail "runtime package name"
[[ $(dpkg-deb -f "$runtime" Version) == "$version-1" ]] || fail "runtime version"
grep -q ' shlibs' "$work/runtime.info" || fail "runtime package has no shlibs file"
[[ $(dpkg-deb -f "$dev" Depends) == *"devidu (= $version-1)"* ]] ||
  fail "-dev Depends: $(dpkg-deb -f "$dev" Depends)"

if ((failures)); then
  echo "--- runtime"; cat "$work/runtime.info" "$work/runtime.files"
  echo "--- dev"; cat "$work/dev.info" "$work/dev.files"
  exit 1
fi
echo "packages: $(basename "$runtime") ($(wc -l <"$work/runtime.files") entries), $(basename "$dev")"
echo "Depends: $depends"
