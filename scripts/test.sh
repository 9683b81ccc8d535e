#!/usr/bin/env bash
# Builds everything and runs every test. Options (environment):
#   BUILD_DIR   build folder (default build)
#   SANITIZE=1  build with AddressSanitizer and UndefinedBehaviorSanitizer
#   TSAN=1      build with ThreadSanitizer; every test runs under it
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${BUILD_DIR:-build}
# Every option is given, so a folder that another command configured (the
# main job turns the tests off) is set up for testing again.
sanitize=OFF
tsan=OFF
bench=ON
if [ "${SANITIZE:-0}" = 1 ]; then
  sanitize=ON
  bench=OFF
fi
if [ "${TSAN:-0}" = 1 ]; then
  tsan=ON
  bench=OFF
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBELVANTINE_TESTS=ON \
  -DBELVANTINE_SANITIZE=$sanitize -DBELVANTINE_TSAN=$tsan -DBELVANTINE_BENCH=$bench
cmake --build "$build" -j "$(nproc)"
# A run in which no test ran is a failure, not a pass.
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$(nproc)" --timeout 600
# The editor in a real X11 window: on a virtual display of its own.
xvfb-run -a -s "-screen 0 1600x1200x24" \
  ctest --test-dir "$build" --output-on-failure --timeout 600 -R X11
