#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice: a normal
# build with warnings as errors, then an AddressSanitizer + UndefinedBehaviorSanitizer build;
# then the browser build, checked against the normal one and played in Chromium.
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
# A test that fails is run once more: LeakSanitizer's stop of every thread at exit now and
# then crashes itself ("Tracer caught signal 11") beside the GL driver's threads on a loaded
# machine, while a real fault fails again.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --preset asan --parallel "$jobs" --repeat until-pass:2

echo "== web build"
# The browser build, its traces against the desktop ones, and the page in Chromium.
scripts/web.sh test
