#!/usr/bin/env bash
# Installs what is missing, builds the demo host and starts it. Without a display it saves
# screenshots of the host window and of every dialog instead (into $QENSYS_SCREENSHOTS, by
# default ./screenshots). Arguments are passed to qensys-host (see --help).
set -euo pipefail
# shellcheck source=scripts/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$repo_root"

install_missing_packages
configure_and_build qensys-host

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    folder="${QENSYS_SCREENSHOTS:-$repo_root/screenshots}"
    echo "No display found: saving screenshots into $folder"
    exec build/bin/qensys-host --screenshots "$folder" "$@"
fi
exec build/bin/qensys-host "$@"
