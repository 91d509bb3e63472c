#!/usr/bin/env bash
# Builds the suite and the fuzzers with AddressSanitizer and UndefinedBehaviorSanitizer (clang,
# the "sanitize" preset, in build-sanitize/), runs the suite, then each fuzzer for
# QENSYS_FUZZ_SECONDS (default 30) from its seed corpus. Any finding fails the run.
set -euo pipefail
# shellcheck source=scripts/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$repo_root"

install_missing_packages
configure_and_build_preset sanitize
QT_QPA_PLATFORM=offscreen ctest --preset sanitize

seconds="${QENSYS_FUZZ_SECONDS:-30}"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
for seeds in fuzz/corpus/*/; do
    name="$(basename "$seeds")"
    echo "== $name for ${seconds}s"
    mkdir -p "$scratch/$name"
    # New inputs go to the scratch corpus; the committed seeds are only read.
    if ! build-sanitize/fuzz/"$name" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$scratch/$name-" "$scratch/$name" "$seeds" >"$scratch/$name.log" 2>&1; then
        tail -n 80 "$scratch/$name.log"
        mkdir -p build-sanitize/fuzz-findings
        cp "$scratch/$name"-* build-sanitize/fuzz-findings/ 2>/dev/null || true
        echo "$name found a fault; the input that shows it is in build-sanitize/fuzz-findings/" >&2
        exit 1
    fi
    grep -E "^stat::(number_of_executed_units|new_units_added|peak_rss_mb)" "$scratch/$name.log"
done
