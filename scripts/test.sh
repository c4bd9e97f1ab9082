#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice: a normal
# build with warnings as errors, then an AddressSanitizer + UndefinedBehaviorSanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
jobs=$(nproc)

echo "== normal build"
cmake --preset ci >/dev/null
cmake --build --preset ci --parallel "$jobs"
ctest --preset ci --parallel "$jobs"

echo "== sanitizer build"
cmake --preset asan >/dev/null
cmake --build --preset asan --parallel "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --preset asan --parallel "$jobs"
