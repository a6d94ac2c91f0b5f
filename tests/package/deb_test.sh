#!/usr/bin/env bash
# Builds the Debian packages as a packager does (scripts/package.sh: debian/,
# dpkg-buildpackage, the hardening flags of dpkg-buildflags) and checks them:
#   - lintian shows no error and no warning (the report is printed);
#   - the files each package holds: the libraries in libdevidu12 in the
#     multiarch folder, the program in devidu, headers, CMake and pkg-config
#     files in devidu-dev;
#   - the control data: dependencies (devidu on libdevidu12, from its shlibs),
#     Recommends: xdg-utils, the ldconfig trigger and no maintainer script;
#   - the licence and the Debian changelog in each package;
#   - the binaries carry the hardening (bind now, read-only relocations,
#     fortified calls, stack protector).
# usage: deb_test.sh SOURCE_DIR BUILD_DIR VERSION GUI(ON|OFF)
set -euo pipefail

source_dir=$1 build_dir=$2 version=$3 gui=$4
major=${version%%.*}
if [[ $gui != ON ]]; then
  echo "the Debian packages are built with the window; this build has none: skipped"
  exit 77
fi
arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
# A place that stays, so a compiler cache finds the objects of the last run.
work=$build_dir/debian-package
tmp=$(mktemp -d "${TMPDIR:-/tmp}/devidu-deb.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

status=0
"$source_dir/scripts/package.sh" "$work" >"$tmp/package.out" 2>&1 || status=$?
echo "--- lintian"
cat "$work/lintian.txt" 2>/dev/null || true
echo "---"
if [[ ! -f $work/lintian.txt ]]; then
  cat "$tmp/package.out" >&2
  exit 1
fi
grep -E '^[EW]: ' "$work/lintian.txt" >&2 && fail "lintian reports errors or warnings"
((status == 0)) || fail "scripts/package.sh exited $status"

lib=$work/libdevidu${major}_${version}-1_${arch}.deb
runtime=$work/devidu_${version}-1_${arch}.deb
dev=$work/devidu-dev_${version}-1_${arch}.deb
for deb in "$lib" "$runtime" "$dev"; do
  [[ -f $deb ]] || { fail "no $(basename "$deb"); made: $(cd "$work" && ls -- *.deb)"; exit 1; }
done

# --- Files.
for name in lib runtime dev; do
  dpkg-deb -c "${!name}" | awk '{print $6}' | sed 's|^\./|/|' >"$tmp/$name.files"
done
has() {  # has LIST REGEX
  grep -qE "$2" "$tmp/$1.files" || fail "$1 package lacks $2"
}
lacks() {
  ! grep -qE "$2" "$tmp/$1.files" || fail "$1 package holds $2: $(grep -E "$2" "$tmp/$1.files" | head -3)"
}
libdir=/usr/lib/$multiarch
has lib "^$libdir/libdevidu\.so\.$major\.0$"
has lib "^$libdir/libdevidu\.so\.$major$"
has lib "^$libdir/libdevidu_qt\.so\.$major\.0$"
has lib "^$libdir/libdevidu_qt\.so\.$major$"
lacks lib '^/usr/bin/'
lacks lib '^/usr/include/'
lacks lib '\.so$'
has runtime '^/usr/bin/devidu$'
has runtime '^/usr/share/applications/com\.example\.devidu\.desktop$'
has runtime '^/usr/share/metainfo/com\.example\.devidu\.metainfo\.xml$'
has runtime '^/usr/share/man/man1/devidu\.1\.gz$'
has runtime '^/usr/share/bash-completion/completions/devidu$'
has runtime '^/usr/lib/systemd/user/devidu-check\.service$'
has runtime '^/usr/lib/systemd/user/devidu-check\.timer$'
has runtime '^/usr/share/icons/hicolor/[0-9]+x[0-9]+/apps/devidu\.png$'
has runtime '^/usr/share/doc/devidu/help/index\.html$'
lacks runtime "^/usr/lib/$multiarch/"
lacks runtime '^/usr/include/'
has dev '^/usr/include/devidu/dialog/CQelEluDlg\.h$'
has dev '^/usr/include/devidu/checks/CQelStartCheck\.h$'
has dev '^/usr/include/devidu/Version\.h$'
has dev "^$libdir/libdevidu\.so$"
has dev "^$libdir/libdevidu_qt\.so$"
has dev "^$libdir/cmake/devidu/devidu-config\.cmake$"
has dev "^$libdir/pkgconfig/devidu\.pc$"
has dev "^$libdir/pkgconfig/devidu-qt\.pc$"
lacks dev '^/usr/bin/'
lacks dev '\.so\.'
lacks dev '^/usr/lib/pkgconfig/'
for name in lib runtime dev; do
  package=$(dpkg-deb -f "${!name}" Package)
  has "$name" "^/usr/share/doc/$package/copyright$"
  has "$name" "^/usr/share/doc/$package/changelog\.Debian\.gz$"
done

# --- Control data.
depends=$(dpkg-deb -f "$runtime" Depends)
[[ $depends =~ (^|, )libdevidu$major\ \(\>=\ $version ]] || fail "devidu does not depend on libdevidu$major: $depends"
lib_depends=$(dpkg-deb -f "$lib" Depends)
for need in libc6 libssl3 'libstdc\+\+6' libqt6widgets6; do
  [[ $lib_depends =~ (^|, )$need ]] || fail "libdevidu$major Depends lacks $need: $lib_depends"
done
[[ $(dpkg-deb -f "$runtime" Recommends) == *xdg-utils* ]] ||
  fail "devidu does not recommend xdg-utils: $(dpkg-deb -f "$runtime" Recommends)"
[[ $(dpkg-deb -f "$dev" Depends) == *"libdevidu$major (= $version-1)"* ]] ||
  fail "-dev Depends: $(dpkg-deb -f "$dev" Depends)"
[[ $(dpkg-deb -f "$lib" Multi-Arch) == same ]] || fail "libdevidu$major is not Multi-Arch: same"
mkdir "$tmp/control"
dpkg-deb -e "$lib" "$tmp/control"
grep -qx 'activate-noawait ldconfig' "$tmp/control/triggers" 2>/dev/null ||
  fail "libdevidu$major has no ldconfig trigger"
grep -q "^libdevidu $major libdevidu$major" "$tmp/control/shlibs" 2>/dev/null ||
  fail "libdevidu$major has no shlibs entry for libdevidu"
for script in preinst postinst prerm postrm; do
  [[ ! -e $tmp/control/$script ]] || fail "libdevidu$major has a $script script"
done
# Description lines within Debian's limits: a synopsis below 80 columns,
# the long lines below 80 too.
for name in lib runtime dev; do
  dpkg-deb -f "${!name}" Description >"$tmp/$name.description"
  awk -v pkg="$name" 'length($0) > 79 { print "FAIL: " pkg " description line too long: " $0; bad = 1 }
                      END { exit bad }' "$tmp/$name.description" >&2 || failures=$((failures + 1))
done

# --- Hardening in the binaries: bind now, RELRO, fortified calls.
mkdir "$tmp/root"
dpkg-deb -x "$lib" "$tmp/root"
dpkg-deb -x "$runtime" "$tmp/root"
# The daily check's user units, as the package unpacks them.
bash "$(dirname "$0")/verify_units.sh" "$tmp/root/usr/lib/systemd/user" /usr/bin/devidu \
  "$tmp/root/usr/bin/devidu" || fail "the systemd user units in the package"
for binary in usr/bin/devidu "usr/lib/$multiarch/libdevidu.so.$major.0" \
              "usr/lib/$multiarch/libdevidu_qt.so.$major.0"; do
  readelf -d "$tmp/root/$binary" >"$tmp/dynamic"
  grep -qE 'BIND_NOW|FLAGS.*NOW' "$tmp/dynamic" || fail "$binary is not linked with bind now"
  readelf -lW "$tmp/root/$binary" | grep -q GNU_RELRO || fail "$binary has no RELRO segment"
done
readelf --dyn-syms -W "$tmp/root/usr/lib/$multiarch/libdevidu.so.$major.0" >"$tmp/symbols"
grep -qE '__[a-z_]+_chk' "$tmp/symbols" || fail "libdevidu calls no fortified function"
grep -q '__stack_chk_fail' "$tmp/symbols" || fail "libdevidu has no stack protector"

if ((failures)); then
  for name in lib runtime dev; do
    echo "--- $name"; dpkg-deb -I "${!name}"; cat "$tmp/$name.files"
  done
  exit 1
fi
for deb in "$lib" "$runtime" "$dev"; do
  echo "package: $(basename "$deb") ($(dpkg-deb -c "$deb" | wc -l) entries)"
done
echo "Depends: $depends"
