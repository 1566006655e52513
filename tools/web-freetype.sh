#!/usr/bin/env bash
# tools/web-freetype.sh PREFIX: builds FreeType for WebAssembly into PREFIX (lib/, include/ and
# its CMake package), from Debian's source package of the very version the native libfreetype6
# is, Debian's patches applied, so that the browser draws the same glyphs as the desktop.
# The source comes through apt with lists of our own beside PREFIX; the system's apt setup is
# left alone. Quick when PREFIX already holds that version.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 PREFIX" >&2
  exit 2
fi
mkdir -p "$1"
prefix=$(cd "$1" && pwd)
# Where the lists, the source and the build go: beside the prefix.
work=$(dirname "$prefix")
emscripten=${EMSCRIPTEN_ROOT:-/usr/share/emscripten}
toolchain=$emscripten/cmake/Modules/Platform/Emscripten.cmake
# emscripten's own tools load Debian's node modules (acorn), wherever node comes from.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs

version=$(dpkg-query -W -f='${source:Version}' libfreetype6)
upstream=${version%-*}         # 2.12.1+dfsg
upstream=${upstream#*:}        # without an epoch
# What decides the library: Debian's version, the options below and our module list (only what
# draws TrueType, web/freetype/garden-ftmodule.h). Changing any builds anew.
modules=$(cd "$(dirname "$0")/../web/freetype" && pwd)
options=(-DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON
  -DFT_DISABLE_BROTLI=ON "-DCMAKE_C_FLAGS=-I$modules -DFT_CONFIG_MODULES_H=\\\"garden-ftmodule.h\\\"")
stamp_text="freetype $version ${options[*]} $(md5sum <"$modules/garden-ftmodule.h")"
stamp=$prefix/.debian-source
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$stamp_text" ] && [ -f "$prefix/lib/libfreetype.a" ]; then
  exit 0
fi
if [ ! -f "$toolchain" ]; then
  echo "$0: no emscripten at $emscripten (tools/install-deps.sh web installs it)" >&2
  exit 1
fi

apt_dir=$work/apt
source_dir=$work/freetype-source
build_dir=$work/freetype-build
mkdir -p "$apt_dir/sources" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
cat >"$apt_dir/sources/debian-source.sources" <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
apt=(apt-get -q -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt_dir/sources"
  -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache")
# Root downloads as apt's sandbox user, who may not reach a folder of ours.
if [ "$(id -u)" -eq 0 ]; then
  apt+=(-o APT::Sandbox::User=root)
fi

unpacked=$source_dir/freetype-$upstream
if [ ! -f "$source_dir/.version" ] || [ "$(cat "$source_dir/.version")" != "$version" ]; then
  echo "Fetching Debian's freetype $version"
  "${apt[@]}" update >/dev/null
  rm -rf "$source_dir"
  mkdir -p "$source_dir"
  (cd "$source_dir" && "${apt[@]}" source "freetype=$version" >/dev/null)
  if [ ! -f "$unpacked/CMakeLists.txt" ]; then
    echo "$0: freetype $version did not unpack into $unpacked" >&2
    exit 1
  fi
  echo "$version" >"$source_dir/.version"
fi

echo "Building FreeType $version for WebAssembly into $prefix"
rm -rf "$build_dir"
# Debian builds with zlib for compressed PCF fonts, without bzip2 and HarfBuzz; none of these
# touch a TrueType outline. The patched source's ftoption.h carries Debian's rendering options.
cmake -S "$unpacked" -B "$build_dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "${options[@]}" >/dev/null
cmake --build "$build_dir" >/dev/null
cmake --install "$build_dir" >/dev/null
echo "$stamp_text" >"$stamp"
