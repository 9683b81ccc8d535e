#!/usr/bin/env bash
# Draws every page of the editor on the headless back end with the small data
# set and copies the pictures into docs/screenshots/, the README's gallery.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBELVANTINE_TESTS=ON
cmake --build "$build" -j "$(nproc)" --target tests_tools
rm -rf "$build/screenshots"
"$build/tests/tests_tools" --gtest_filter='EditorGalleryTest.*' > /dev/null
mkdir -p docs/screenshots
rm -f docs/screenshots/*.png
cp "$build"/screenshots/*.png docs/screenshots/
echo "wrote $(ls docs/screenshots | wc -l) pictures to docs/screenshots"
