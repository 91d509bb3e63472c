#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite headless.
set -euo pipefail
# shellcheck source=scripts/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$repo_root"

install_missing_packages
# shellcheck disable=SC2119 # no targets: everything
configure_and_build
QT_QPA_PLATFORM=offscreen ctest --preset default
