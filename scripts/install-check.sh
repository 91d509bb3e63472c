#!/usr/bin/env bash
# After a build with the default preset: installs into a temporary prefix, builds the minimal host
# against that installation and runs it; builds the Debian package, checks it with lintian, starts
# the demo host from the package unpacked into a clean folder, then installs the package with apt
# as a user would, runs the installed programs and removes the package again. Installing needs
# root: this runs as root or through sudo.
set -euo pipefail
# shellcheck source=scripts/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$repo_root"

install_missing_packages
work="$(mktemp -d)"
installed=""
cleanup() {
    if [[ -n "$installed" ]]; then
        as_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -o DPkg::Lock::Timeout=300 qensys >/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT
# apt reads the package as an unprivileged user.
chmod 755 "$work"
# The programs keep their files (registry, sample database) under these.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" QT_QPA_PLATFORM=offscreen

echo "== cmake --install into $work/prefix"
cmake --install build --prefix "$work/prefix" >/dev/null
"$work/prefix/bin/qensys-host" --screenshots "$work/shots-prefix" >/dev/null
test -s "$work/shots-prefix/host.png"
"$work/prefix/bin/qensys" --version
# A scheduled backup set up from the host calls the command line beside the host.
test -x "$(dirname "$(readlink -f "$work/prefix/bin/qensys-host")")/qensys"

echo "== the minimal host against the installed package"
cmake -S examples/minimal-host -B "$work/minimal" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/minimal" >/dev/null
# The sample database the demo host created; code 60 opens no dialog.
"$work/minimal/minimal-host" "$XDG_DATA_HOME/qensys-host/QenSample.db" 60 | tee "$work/minimal.out"
grep -q "ShowSystem(60) returned" "$work/minimal.out"
grep -q "Can unload: yes" "$work/minimal.out"
echo "== the minimal host built with pkg-config, as the host guide shows"
pc_file="$(find "$work/prefix" -name QenSystemForTrel63.pc)"
pkg_config=(pkg-config --with-path="$(dirname "$pc_file")")
read -ra flags <<<"$("${pkg_config[@]}" --cflags --libs QenSystemForTrel63)"
c++ -std=c++20 -fPIC examples/minimal-host/main.cpp -o "$work/minimal-pkg-config" \
    -DCOMPONENT_LIBRARY="\"$("${pkg_config[@]}" --variable=component QenSystemForTrel63)\"" "${flags[@]}"
"$work/minimal-pkg-config" "$XDG_DATA_HOME/qensys-host/QenSample.db" 60 | grep -q "ShowSystem(60) returned"

echo "== Debian package and its debug symbols, checked by lintian"
(cd build && cpack -G DEB -B "$work/package" >/dev/null)
package=("$work"/package/qensys_*.deb)
debug_package=("$work"/package/qensys-dbgsym_*.ddeb)
chmod 644 "${package[0]}"
dpkg-deb --field "${package[0]}" Package Version Installed-Size Depends
ls -l "${package[0]}" "${debug_package[0]}"
if ! lintian --fail-on error "${package[0]}" "${debug_package[0]}" >"$work/lintian.txt" 2>&1; then
    cat "$work/lintian.txt"
    echo "lintian found errors in the package." >&2
    exit 1
fi
grep -v "running with root privileges" "$work/lintian.txt" || true

echo "== the package unpacked into a clean folder"
dpkg -x "${package[0]}" "$work/root"
rm -rf "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
"$work/root/usr/bin/qensys-host" --screenshots "$work/shots-package" >/dev/null
test -s "$work/shots-package/host.png"
"$work/root/usr/bin/qensys" --version

echo "== apt-get install of the package"
if dpkg-query -W -f='${Status}' qensys 2>/dev/null | grep -q "install ok installed"; then
    echo "qensys is already installed on this machine; remove it (apt-get purge qensys) to run this check." >&2
    exit 1
fi
installed=yes
as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
    -o DPkg::Lock::Timeout=300 "${package[0]}" >/dev/null
as_root dpkg --verify qensys
rm -rf "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
/usr/bin/qensys --version
/usr/bin/qensys --db "$work/installed.db" --create-sample --app-dir "$work/app" options get CompanyName
/usr/bin/qensys-host --screenshots "$work/shots-installed" >/dev/null
test -s "$work/shots-installed/host.png"
echo "The installed qensys-host saved $(find "$work/shots-installed" -name '*.png' | wc -l) screenshots."
as_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -o DPkg::Lock::Timeout=300 qensys >/dev/null
installed=""
test ! -e /usr/lib/qensys
echo "The package installed, ran and was removed."
