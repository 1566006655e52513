#!/usr/bin/env bash
# tools/web-build.sh: builds the game for the browser into build-web/ (another folder with
# BUILD_DIR=folder, more CMake options with CMAKE_ARGS=...): FreeType for WebAssembly first,
# then the game with emscripten. The page is then build-web/site/, static files that any web
# server serves as they are. Installs nothing: tools/install-deps.sh web does that.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build-web}
emscripten=${EMSCRIPTEN_ROOT:-/usr/share/emscripten}
# emscripten's own tools load Debian's node modules (acorn), wherever node comes from.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs

tools/web-freetype.sh "$build/deps/freetype"
freetype=$(cd "$build/deps/freetype" && pwd)
# CMAKE_ARGS holds options separated by spaces.
read -ra extra <<<"${CMAKE_ARGS:-}"
# Not through emcmake: it hands node an option that today's node refuses.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$emscripten/cmake/Modules/Platform/Emscripten.cmake" \
  -DCMAKE_FIND_ROOT_PATH="$freetype" "${extra[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"
