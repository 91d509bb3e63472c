#!/usr/bin/env bash
# Renews the guides' screenshots in docs/screenshots from the demo host's screenshot mode: every
# dialog off screen, and the settings and backup dialogs as they open on a 1600x1000 screen at
# 100 %, 150 % and 200 % (needs xvfb-run). The sample database is made afresh in a scratch home
# folder, so the pictures show the sample rows and no file of yours.
set -euo pipefail
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
host="${QENSYS_HOST:-$repo_root/build/bin/qensys-host}"
target="$repo_root/docs/screenshots"
home="${QENSYS_SCREENSHOT_HOME:-/home/admin}"

if [[ -e "$home" ]]; then
    echo "$home exists; name a scratch folder in QENSYS_SCREENSHOT_HOME" >&2
    exit 1
fi
scratch="$(mktemp -d)"
trap 'rm -rf "$home" "$scratch"' EXIT
mkdir -p "$home"

env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" "$host" --screenshots "$scratch/offscreen" >/dev/null
for scale in 100 150 200; do
    env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" QT_QPA_PLATFORM=xcb \
        QT_SCALE_FACTOR="$(awk "BEGIN { print $scale / 100 }")" \
        xvfb-run -a -s "-screen 0 1600x1000x24" "$host" --screenshots "$scratch/$scale" >/dev/null
    for code in 10 50; do
        cp "$scratch/$scale/code-$code-screen.png" "$scratch/offscreen/code-$code-screen-$scale.png"
    done
done
rm -f "$target"/*.png
cp "$scratch"/offscreen/*.png "$target/"
ls "$target"
