#!/usr/bin/env bash
# Draws every page of the editor on the headless back end with the small data
# set and copies the pictures into docs/screenshots/, the README's gallery.
# The help document goes to docs/help/; its first page is drawn by a headless
# Chromium where one is installed (Debian's `chromium`); without it the
# picture already there stays.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
help_shot=17-help.png
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBELVANTINE_TESTS=ON
cmake --build "$build" -j "$(nproc)" --target tests_tools belvantine-dataset
rm -rf "$build/screenshots"
"$build/tests/tests_tools" --gtest_filter='EditorGalleryTest.*' > /dev/null
rm -rf "$build/help-set"
"$build/belvantine-dataset" --out "$build/help-set" --size small 2> /dev/null
mkdir -p docs/help
cp "$build/help-set/help/index.html" docs/help/index.html
browser=$(command -v chromium || command -v chromium-browser || true)
if [ -n "$browser" ]; then
  "$browser" --headless --no-sandbox --disable-gpu --hide-scrollbars --window-size=900,1100 \
    --screenshot="$build/screenshots/$help_shot" "file://$(pwd)/$build/help-set/help/index.html" 2> /dev/null
elif [ -f "docs/screenshots/$help_shot" ]; then
  echo "no chromium: keeping docs/screenshots/$help_shot"
  cp "docs/screenshots/$help_shot" "$build/screenshots/"
fi
mkdir -p docs/screenshots
rm -f docs/screenshots/*.png
cp "$build"/screenshots/*.png docs/screenshots/
echo "wrote $(ls docs/screenshots | wc -l) pictures to docs/screenshots"
