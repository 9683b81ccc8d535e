#!/usr/bin/env bash
# Builds everything and runs every test. Options (environment):
#   BUILD_DIR   build folder (default build)
#   SANITIZE=1  build with AddressSanitizer and UndefinedBehaviorSanitizer
#   TSAN=1      build with ThreadSanitizer and run only the concurrency tests
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${BUILD_DIR:-build}
flags=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
filter=()
if [ "${SANITIZE:-0}" = 1 ]; then
  flags+=(-DBELVANTINE_SANITIZE=ON -DBELVANTINE_BENCH=OFF)
fi
if [ "${TSAN:-0}" = 1 ]; then
  flags+=(-DBELVANTINE_TSAN=ON -DBELVANTINE_BENCH=OFF)
  filter=(-R "Concurrency")
fi
cmake -S . -B "$build" "${flags[@]}"
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600 "${filter[@]}"
# The editor in a real X11 window: on a virtual display of its own.
if [ "${TSAN:-0}" != 1 ]; then
  xvfb-run -a -s "-screen 0 1600x1200x24" \
    ctest --test-dir "$build" --output-on-failure --timeout 600 -R X11
fi
