# Shared by demo.sh and test.sh: installs what is missing, then configures and builds.
# shellcheck shell=bash

# shellcheck disable=SC2034 # used by the scripts that source this file
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Debian 12 packages of the build, the tests and the demo.
required_packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev libqt6sql6-sqlite libqt6sql6-odbc libgl1-mesa-dev
    libsqlite3-dev libssl-dev sqlite3 unixodbc-dev odbcinst libsqliteodbc tdsodbc
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev
    fonts-wqy-microhei qt6-translations-l10n xvfb xauth
    cron # crontab: the scheduled backup where systemd does not run the session
    systemd # systemd-analyze: the tests check the timer units with systemd's own parser
    lintian # Debian's checker of the package, in the install check
    openssh-client # sftp: the scheduled backup's copies to a server
    openssh-server # sshd: the copy tests run their own on 127.0.0.1 (the system's service stays off)
)

# Runs a command as root: directly when this is root, otherwise through sudo.
as_root() {
    if [[ $(id -u) -eq 0 ]]; then
        "$@"
    elif command -v sudo >/dev/null; then
        sudo "$@"
    else
        echo "This step needs root: run it as root or install sudo." >&2
        exit 1
    fi
}

install_missing_packages() {
    local missing=() package
    for package in "${required_packages[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    if ((${#missing[@]} == 0)); then
        return
    fi
    echo "Installing missing packages: ${missing[*]}"
    as_root apt-get update
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# Configures with a preset (through ccache when it is installed) and builds the given targets, or
# everything.
configure_and_build_preset() {
    local preset="$1" launcher=()
    shift
    if command -v ccache >/dev/null; then
        launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    fi
    cmake --preset "$preset" "${launcher[@]}"
    if (($# > 0)); then
        cmake --build --preset "$preset" --target "$@"
    else
        cmake --build --preset "$preset"
    fi
}

# The same with the default preset.
configure_and_build() {
    configure_and_build_preset default "$@"
}
