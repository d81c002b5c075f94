#!/usr/bin/env bash
# Builds the libraries the browser build links from Debian's source packages with Emscripten:
# SDL2, SDL2_image, SDL2_ttf over FreeType (with Brotli, for the WOFF2 faces), SDL2_mixer, and
# libogg with libvorbis (read for a track's length). Static, optimised, only what the game uses,
# into a prefix keyed by their versions and options, so a later build finds them done; a package
# finished before an interruption is not built again.
#   tools/web/build-deps.sh BUILD_WEB_DIR JOBS    prints the prefix on its last line
set -euo pipefail

OUT="$(realpath -m "$1")"
JOBS="${2:-2}"
# In build order: each finds the ones before it in the prefix. @P@ stands for the prefix.
PACKAGES=(libsdl2 brotli freetype libsdl2-image libsdl2-ttf libsdl2-mixer libogg libvorbis)
declare -A DEV=(
  [libsdl2]=libsdl2-dev [brotli]=libbrotli-dev [freetype]=libfreetype-dev
  [libsdl2-image]=libsdl2-image-dev [libsdl2-ttf]=libsdl2-ttf-dev [libsdl2-mixer]=libsdl2-mixer-dev
  [libogg]=libogg-dev [libvorbis]=libvorbis-dev
)
SDL="-DSDL2_DIR=@P@/lib/cmake/SDL2"
declare -A OPTIONS=(
  [libsdl2]="-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF"
  [brotli]="-DBROTLI_DISABLE_TESTS=ON -DBROTLI_BUNDLED_MODE=ON"
  [freetype]="-DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_ZLIB=ON
    -DFT_REQUIRE_BROTLI=ON -DBROTLIDEC_INCLUDE_DIRS=@P@/include
    -DBROTLIDEC_LIBRARIES=@P@/lib/libbrotlidec.a;@P@/lib/libbrotlicommon.a"
  [libsdl2-image]="$SDL -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF
    -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF
    -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF
    -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF
    -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON"
  [libsdl2-ttf]="$SDL -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
    -DFREETYPE_INCLUDE_DIR_ft2build=@P@/include/freetype2 -DFREETYPE_INCLUDE_DIR_freetype2=@P@/include/freetype2
    -DFREETYPE_LIBRARY=@P@/lib/libfreetype.a"
  [libsdl2-mixer]="$SDL -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF
    -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_CMD=OFF"
  [libogg]="-DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF"
  [libvorbis]="-DBUILD_TESTING=OFF -DOGG_INCLUDE_DIR=@P@/include -DOGG_LIBRARY=@P@/lib/libogg.a
    -DOgg_DIR=@P@/lib/cmake/Ogg"
)
# Brotli installs nothing under Emscripten: only its decoder is needed, copied by hand.
declare -A TARGETS=([brotli]="brotlidec-static brotlicommon-static")

version_of() { dpkg-query -W -f='${Version}' "${DEV[$1]}"; }

key="$(emcc --version | head -1)"
for pkg in "${PACKAGES[@]}"; do key+=" $pkg=$(version_of "$pkg")"; done
key+=" options=$(declare -p OPTIONS TARGETS | sha256sum | cut -c1-12)"
PREFIX="$OUT/deps/$(printf '%s' "$key" | sha256sum | cut -c1-16)"
if [ -f "$PREFIX/.done" ]; then
  echo "$PREFIX"
  exit 0
fi

install_brotli() { # $1 source, $2 build
  mkdir -p "$PREFIX/lib" "$PREFIX/include"
  cp "$2/libbrotlidec-static.a" "$PREFIX/lib/libbrotlidec.a"
  cp "$2/libbrotlicommon-static.a" "$PREFIX/lib/libbrotlicommon.a"
  cp -r "$1/c/include/brotli" "$PREFIX/include/"
}

SOURCES="$OUT/deps/sources"
mkdir -p "$PREFIX" "$SOURCES"
printf '%s\n' "$key" >"$PREFIX/versions.txt"
# Nothing of the host's: pkg-config looks in the prefix alone.
export PKG_CONFIG_LIBDIR="$PREFIX/lib/pkgconfig:$PREFIX/share/pkgconfig" PKG_CONFIG_PATH=
for pkg in "${PACKAGES[@]}"; do
  [ -f "$PREFIX/.done-$pkg" ] && continue
  version="$(version_of "$pkg")"
  echo "web deps: $pkg $version" >&2
  dir="$SOURCES/$pkg"
  rm -rf "$dir"
  mkdir -p "$dir"
  (cd "$dir" && apt-get source -qq --download-only "$pkg=$version" >/dev/null 2>&1 &&
    dpkg-source --no-check -x ./*.dsc src >/dev/null)
  options="${OPTIONS[$pkg]//@P@/$PREFIX}"
  # Size checks run their probe under node; this Emscripten's loader would take node's own fetch
  # for a browser's, and node takes none of the flags emcmake would add.
  # shellcheck disable=SC2086
  emcmake cmake -S "$dir/src" -B "$dir/build" -G Ninja -Wno-dev \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE=-O2 -DCMAKE_CXX_FLAGS_RELEASE=-O2 \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node);--no-experimental-fetch" -DCMAKE_INSTALL_PREFIX="$PREFIX" $options >"$dir/configure.log" 2>&1 ||
    { tail -30 "$dir/configure.log" >&2; exit 1; }
  targets=()
  for target in ${TARGETS[$pkg]:-}; do targets+=(--target "$target"); done
  cmake --build "$dir/build" -j "$JOBS" "${targets[@]}" >"$dir/build.log" 2>&1 ||
    { tail -30 "$dir/build.log" >&2; exit 1; }
  if [ "$pkg" = brotli ]; then install_brotli "$dir/src" "$dir/build"; else cmake --install "$dir/build" >/dev/null; fi
  rm -rf "$dir"
  touch "$PREFIX/.done-$pkg"
done
rm -rf "$SOURCES"
touch "$PREFIX/.done"
echo "$PREFIX"
