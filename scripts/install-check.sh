#!/usr/bin/env bash
# After a build with the default preset: installs into a temporary prefix, builds the minimal host
# against that installation and runs it, then builds the Debian package, unpacks it into a clean
# folder and starts the demo host from there. Nothing is installed into the machine itself.
set -euo pipefail
# shellcheck source=scripts/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$repo_root"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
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
pkg-config --with-path="$work/prefix/lib/pkgconfig" --cflags --libs QenSystemForTrel63 >/dev/null

echo "== Debian package, unpacked into a clean folder"
(cd build && cpack -G DEB -B "$work/package" >/dev/null)
package=("$work"/package/qensys_*.deb)
dpkg-deb --field "${package[0]}" Package Version Depends
dpkg -x "${package[0]}" "$work/root"
rm -rf "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
"$work/root/usr/bin/qensys-host" --screenshots "$work/shots-package" >/dev/null
test -s "$work/shots-package/host.png"
"$work/root/usr/bin/qensys" --version
echo "The package's qensys-host started and saved $(find "$work/shots-package" -name '*.png' | wc -l) screenshots."
