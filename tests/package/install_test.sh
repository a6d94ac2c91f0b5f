#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks it as a packager
# and a host developer would:
#   - the list of installed files (nothing missing, nothing stray);
#   - the desktop entry, the AppStream metadata and the manual page with
#     their validators, the bash completion in a real bash;
#   - the systemd user units of the daily check: not enabled, naming the
#     installed program, passing systemd-analyze --user verify;
#   - libdevidu's SONAME and that it needs no Qt library;
#   - the installed program runs from the DESTDIR on its own libraries;
#   - every installed header compiles, and links with the pkg-config flags;
#   - examples/host builds against the install with find_package(devidu)
#     and runs headless: start-up check against the loopback nginx, yes to
#     the prompt, data update into a sandbox home, then nothing new.
# usage: install_test.sh SOURCE_DIR BUILD_DIR PREFIX LIBDIR GUI(ON|OFF) SERVERS_ENV VERSION
set -euo pipefail

source_dir=$1 build_dir=$2 prefix=$3 libdir=$4 gui=$5 servers_env=$6 project_version=$7
app_id=com.example.devidu
version_major=12

work=$(mktemp -d "${TMPDIR:-/tmp}/devidu-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
dest=$work/dest
root=$dest$prefix
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Nothing below may touch the real home.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_STATE_HOME=$work/home/.local/state XDG_RUNTIME_DIR=$work/run TMPDIR=$work/tmp
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"

DESTDIR=$dest cmake --install "$build_dir" >"$work/install.log"

# --- The file list.
expected=(
  bin/devidu
  "$libdir/libdevidu.so" "$libdir/libdevidu.so.$version_major" "$libdir/libdevidu.so.$version_major.0"
  "$libdir/cmake/devidu/devidu-config.cmake" "$libdir/cmake/devidu/devidu-config-version.cmake"
  "$libdir/cmake/devidu/devidu-targets.cmake"
  "$libdir/pkgconfig/devidu.pc"
  "share/applications/$app_id.desktop"
  "share/metainfo/$app_id.metainfo.xml"
  share/man/man1/devidu.1.gz
  share/bash-completion/completions/devidu
  lib/systemd/user/devidu-check.service
  lib/systemd/user/devidu-check.timer
)
if [[ $gui == ON ]]; then
  expected+=("$libdir/libdevidu_qt.so" "$libdir/libdevidu_qt.so.$version_major"
             "$libdir/libdevidu_qt.so.$version_major.0" "$libdir/pkgconfig/devidu-qt.pc")
fi
# The icon in every size the tree has, the help page as the tree has it.
while IFS= read -r icon; do
  expected+=("share/icons/${icon#"$source_dir/data/icons/"}")
done < <(find "$source_dir/data/icons" -name 'devidu.png' -o -name 'devidu.svg' 2>/dev/null)
if [[ -d $source_dir/docs/help ]]; then
  while IFS= read -r page; do
    expected+=("share/doc/devidu/help/${page#"$source_dir/docs/help/"}")
  done < <(find "$source_dir/docs/help" -type f)
fi
# Headers: those a host calls, with whatever they include.
public_headers=(dialog/CQelEluDlg.h checks/CQelStartCheck.h checks/CCheckOnBootDlg.h
                checks/CFailOnBootDlg.h checks/CDevIduaterCheck.h checks/CCheckUpdaterDlg.h
                host/CRegistry.h host/CCorCvo.h ui/Backend.h ui/HeadlessBackend.h devidu/Version.h)
[[ $gui == ON ]] && public_headers+=(ui/qt/QtBackend.h)
for header in "${public_headers[@]}"; do
  [[ $header == devidu/Version.h ]] && header=Version.h
  [[ -f $root/include/devidu/$header ]] || fail "header include/devidu/$header not installed"
done

(cd "$root" && find . \( -type f -o -type l \) ! -path './include/*' | sed 's|^\./||' | sort) >"$work/actual"
printf '%s\n' "${expected[@]}" | sort >"$work/expected"
# The per-configuration half of the exported targets is named after the
# build type.
grep -v '/devidu-targets-[a-z]*\.cmake$' "$work/actual" >"$work/actual.plain" || true
ls "$root/$libdir/cmake/devidu/"devidu-targets-*.cmake >/dev/null 2>&1 ||
  fail "no per-configuration targets file"
if ! diff -u "$work/expected" "$work/actual.plain" >"$work/list.diff"; then
  fail "installed files differ from the expected list (- missing, + stray):"
  sed -n '3,$p' "$work/list.diff" >&2
fi
[[ -L $root/$libdir/libdevidu.so.$version_major ]] || fail "libdevidu.so.$version_major is not a link"

# --- Validators.
desktop-file-validate "$root/share/applications/$app_id.desktop" ||
  fail "desktop-file-validate"
grep -qx 'Exec=devidu gui' "$root/share/applications/$app_id.desktop" ||
  fail "the desktop entry does not open devidu gui"
icon_name=$(sed -n 's/^Icon=//p' "$root/share/applications/$app_id.desktop")
ls "$root"/share/icons/hicolor/*/apps/"$icon_name".png >/dev/null 2>&1 ||
  fail "no hicolor icon for Icon=$icon_name"
if ! appstreamcli validate --no-net "$root/share/metainfo/$app_id.metainfo.xml" >"$work/appstream.log" 2>&1; then
  fail "appstreamcli validate:"
  cat "$work/appstream.log" >&2
fi
man_warnings=$(MANWIDTH=80 man --warnings -l "$root/share/man/man1/devidu.1.gz" 2>&1 >"$work/man.txt") || true
[[ -z $man_warnings ]] || fail "man page warnings: $man_warnings"
grep -q 'EXIT STATUS' "$work/man.txt" || fail "man page did not render"

# --- The daily check's user units (tests/package/verify_units.sh).
bash "$source_dir/tests/package/verify_units.sh" "$root/lib/systemd/user" "$prefix/bin/devidu" \
  "$root/bin/devidu" || fail "the systemd user units"

# --- Bash completion, in a real bash with the bash-completion library.
completion() {
  # completion WORD...: the candidates for the last word.
  bash -c '
    source /usr/share/bash-completion/bash_completion
    source "$0"
    COMP_WORDS=("${@}")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    _devidu devidu "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    printf "%s\n" "${COMPREPLY[@]}"
  ' "$root/share/bash-completion/completions/devidu" "$@"
}
if [[ -f /usr/share/bash-completion/bash_completion ]]; then
  # word... | expected candidate
  while IFS='|' read -r words want; do
    read -ra args <<<"$words"
    [[ $words == *' ' ]] && args+=("")
    got=$(completion "${args[@]}" | sort | tr '\n' ' ')
    [[ " $got " == *" $want "* ]] || fail "completion of '$words' gives '$got', lacks $want"
  done <<'CASES'
devidu up|update
devidu updater|updater-check
devidu sp|spacecraft-list
devidu update --e|--engine-log
devidu update --|--yes
devidu gui --|--dark
devidu check --|--prompt
devidu check --|--notify
devidu check --l|--last
devidu sch|schedule
devidu schedule |status
devidu schedule o|off
devidu settings |get
devidu settings get |1
devidu help cat|catalogue
CASES
  got=$(completion devidu scan --y | tr '\n' ' ')
  [[ -z ${got// /} ]] || fail "completion offers '$got' for scan --y"
else
  fail "bash-completion is not installed"
fi

# --- The manual page and the completion say what the program accepts: every
# command's options in its --help are completed and documented.
completion_file=$root/share/bash-completion/completions/devidu
commands=$(sed -n 's/^ *local commands="\(.*\)"$/\1/p' "$completion_file")
[[ -n $commands ]] || fail "no command list in the completion"
"$root/bin/devidu" --version >"$work/version.out" 2>&1 || fail "devidu --version failed"
grep -qx "devidu $project_version" "$work/version.out" ||
  fail "devidu --version says '$(cat "$work/version.out")', not 'devidu $project_version'"
for command in $commands; do
  [[ $command == help ]] && continue
  if ! "$root/bin/devidu" "$command" --help >"$work/help-$command.out" 2>&1; then
    fail "devidu $command --help failed"
    continue
  fi
  grep -qw -- "$command" "$work/man.txt" || fail "the manual page does not name the command $command"
  completed=$(sed -n "s/^ *$command) options=\"\(.*\)\" ;;$/\1/p" "$completion_file")
  offered=$(grep -oE -- '--[a-z][a-z0-9-]*' "$work/help-$command.out" | grep -vx -- '--help' | sort -u)
  for option in $offered; do
    [[ " $completed --verbose " == *" $option "* ]] || fail "completion of $command lacks $option"
    grep -qF -- "$option" "$work/man.txt" || fail "the manual page does not document $option"
  done
done

# --- The library: its SONAME, and no Qt in what it needs.
readelf -d "$root/$libdir/libdevidu.so.$version_major" >"$work/libdevidu.dynamic"
grep -q "Library soname: \[libdevidu.so.$version_major\]" "$work/libdevidu.dynamic" ||
  fail "libdevidu has no SONAME libdevidu.so.$version_major"
if grep -qiE 'NEEDED.*qt' "$work/libdevidu.dynamic"; then
  fail "libdevidu needs Qt: $(grep -iE 'NEEDED.*qt' "$work/libdevidu.dynamic")"
fi
if [[ $gui == ON ]]; then
  readelf -d "$root/$libdir/libdevidu_qt.so.$version_major" >"$work/libdevidu_qt.dynamic"
  grep -qE 'NEEDED.*libQt6Widgets' "$work/libdevidu_qt.dynamic" ||
    fail "libdevidu_qt does not need Qt 6 Widgets"
  readelf -d "$root/bin/devidu" >"$work/devidu.dynamic"
  grep -q "NEEDED.*\[libdevidu_qt.so.$version_major\]" "$work/devidu.dynamic" ||
    fail "devidu does not use libdevidu_qt"
fi

# --- The installed program runs on the installed libraries.
ldd "$root/bin/devidu" >"$work/devidu.ldd"
grep -qF "libdevidu.so.$version_major => $root/" "$work/devidu.ldd" ||
  fail "devidu does not load libdevidu from its install: $(grep devidu "$work/devidu.ldd")"
if ! "$root/bin/devidu" catalogue "$source_dir/samples/catalogue/update.ini" >"$work/catalogue.out"; then
  fail "installed devidu catalogue failed"
fi
grep -q '彗星軌道要素' "$work/catalogue.out" || fail "installed devidu did not list the catalogue"

# --- Every installed header compiles; the pkg-config flags build a host.
export PKG_CONFIG_PATH=$root/$libdir/pkgconfig
pc_modules=devidu
[[ $gui == ON ]] && pc_modules="devidu devidu-qt"
(cd "$root/include/devidu" && find . -name '*.h' | sed 's|^\./|#include <devidu/|; s|$|>|' | sort) >"$work/all_headers.cpp"
echo 'int main() { return devidu::CRegistry::DefaultSubKey() == 1 ? 0 : 1; }' >>"$work/all_headers.cpp"
# shellcheck disable=SC2046,SC2086
if ! c++ -std=c++20 $(pkg-config --cflags $pc_modules) "$work/all_headers.cpp" \
       $(pkg-config --libs $pc_modules) -o "$work/all_headers" 2>"$work/all_headers.log"; then
  fail "the installed headers do not build with pkg-config's flags:"
  head -30 "$work/all_headers.log" >&2
fi

# Only <prefix>/include is on a host's path: no generic top-level names.
pc_cflags=$(pkg-config --cflags devidu)
[[ $pc_cflags != *include/devidu* ]] || fail "pkg-config puts include/devidu on the path: $pc_cflags"
for generic in ui host platform net dialog checks; do
  [[ ! -e $root/include/$generic ]] || fail "include/$generic is installed at the top"
done

# --- libdevidu exports what a host calls and none of its internals, and
# leaves the process's locale alone.
nm -D -C --defined-only "$root/$libdir/libdevidu.so.$version_major" >"$work/libdevidu.symbols"
for api in 'devidu::CQelEluDlg::CQelEluDlg' 'devidu::CQelStartCheck::UpdateCheck' \
           'devidu::CRegistry::Write' 'devidu::ui::SetBackend' 'devidu::res::InstallResources'; do
  grep -qF "$api" "$work/libdevidu.symbols" || fail "libdevidu does not export $api"
done
for internal in 'devidu::platform::' 'devidu::net::' 'devidu::UpdateRun' 'devidu::WalkCatalogue' \
                'devidu::ElementFileUpdate' 'devidu::res::InstallStringTable'; do
  if grep -F "$internal" "$work/libdevidu.symbols" >"$work/leaked"; then
    fail "libdevidu exports internals ($internal): $(head -3 "$work/leaked")"
  fi
done
if nm -D --undefined-only "$root/$libdir/libdevidu.so.$version_major" | grep -qw setlocale; then
  fail "libdevidu calls setlocale"
fi

# --- examples/host against the install.
if ! cmake -S "$source_dir/examples/host" -B "$work/host" -G Ninja -DCMAKE_BUILD_TYPE=Release \
       -DCMAKE_PREFIX_PATH="$root" >"$work/host-configure.log" 2>&1 ||
   ! cmake --build "$work/host" >"$work/host-build.log" 2>&1; then
  fail "examples/host does not build against the install:"
  tail -30 "$work/host-configure.log" "$work/host-build.log" >&2
  exit 1
fi
if [[ $gui == ON ]]; then
  readelf -d "$work/host/planetarium" >"$work/planetarium.dynamic"
  grep -q "libdevidu_qt" "$work/planetarium.dynamic" || fail "examples/host did not take devidu::qt"
fi

# The sample catalogue on the loopback nginx, the sample installation in
# the sandbox home, the server address where the installer puts it.
if [[ ! -f $servers_env ]]; then
  fail "test servers not running ($servers_env)"
  exit 1
fi
# shellcheck disable=SC1090
source "$servers_env"
site=example-host-$$
cp -r "$source_dir/samples/catalogue" "$DOCROOT/$site"
trap 'rm -rf "$work" "${DOCROOT:?}/$site"' EXIT
mkdir -p "$XDG_DATA_HOME/Kestrelle"
cp -r "$source_dir/samples/installed/." "$XDG_DATA_HOME/Kestrelle/"
"$root/bin/devidu" settings set 1 Network CatalogueUrl "http://127.0.0.1:$HTTP_PORT/$site/update.ini"

status=0
"$work/host/planetarium" --headless >"$work/host-run1.log" 2>&1 || status=$?
if [[ $status != 0 ]]; then
  fail "examples/host: first run exited $status"
  cat "$work/host-run1.log" >&2
fi
for line in 'start-up check: new data' 'prompt 30103: yes' 'update completed' 'engine: show sky'; do
  grep -qF -- "$line" "$work/host-run1.log" || fail "examples/host: no '$line' in its output"
done
installed=$XDG_DATA_HOME/Kestrelle/CorCvo/7.0
cmp -s "$source_dir/samples/catalogue/solar/redspot.dat" "$installed/solar/redspot.dat" ||
  fail "examples/host: the update did not install solar/redspot.dat"
grep -q "GET /$site/update.ini" "$ACCESS_LOG" || fail "the catalogue was not fetched from nginx"

status=0
"$work/host/planetarium" --headless >"$work/host-run2.log" 2>&1 || status=$?
[[ $status == 1 ]] || fail "examples/host: second run exited $status, expected 1 (nothing new)"
grep -qF 'start-up check: nothing new' "$work/host-run2.log" ||
  fail "examples/host: the second start-up check found new data"

if ((failures)); then
  echo "$failures check(s) failed; install log: $work/install.log" >&2
  exit 1
fi
echo "install checks passed: $(wc -l <"$work/actual") files, $(find "$root/include" -name '*.h' | wc -l) headers"
