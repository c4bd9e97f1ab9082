#!/usr/bin/env bash
# Builds the web build's libraries with Debian's emscripten, from the sources of the same
# Debian packages the desktop build links, into build-web/deps/prefix. Reruns only what changed.
# Usage: scripts/web-deps.sh [--clean]
set -euo pipefail
source "$(dirname "$0")/lib/packages.sh"
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build-web/deps"
src="$out/src"
work="$out/work"
prefix="$out/prefix"
stamps="$prefix/share/tiltmaze-web-deps"

if [ "${1:-}" = "--clean" ]; then
  rm -rf "$prefix" "$work"
  echo "Removed $prefix and $work (the fetched sources in $src stay)."
  exit 0
elif [ $# -gt 0 ]; then
  echo "usage: $0 [--clean]" >&2
  exit 2
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
updated=0
apt_update() {
  if [ "$updated" -eq 0 ]; then $sudo apt-get update -qq; updated=1; fi
}

# What apt fetches from where: "KIND ORIGIN COMPONENT URI SUITE" lines.
index_targets() {
  apt-get indextargets --format '$(IDENTIFIER) $(ORIGIN) $(COMPONENT) $(REPO_URI) $(RELEASE)'
}
targets="$(index_targets)"
if ! grep -q '^Packages Debian main ' <<<"$targets"; then
  apt_update
  targets="$(index_targets)"
fi
# apt-get source needs deb-src entries: mirror the system's Debian ones that have none.
missing_src="$(comm -23 \
  <(awk '$1 == "Packages" && $2 == "Debian" && $3 == "main" { print $4, $5 }' <<<"$targets" | sort -u) \
  <(awk '$1 == "Sources" && $3 == "main" { print $4, $5 }' <<<"$targets" | sort -u))"
if [ -n "$missing_src" ]; then
  list="/etc/apt/sources.list.d/tiltmaze-deb-src.sources"
  echo "Adding deb-src entries for apt-get source: $list"
  keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  stanzas=""
  for uri in $(cut -d' ' -f1 <<<"$missing_src" | sort -u); do
    suites="$(awk -v u="$uri" '$1 == u { printf "%s%s", sep, $2; sep = " " }' <<<"$missing_src")"
    stanzas+="Types: deb-src"$'\n'"URIs: $uri"$'\n'"Suites: $suites"$'\n'"Components: main"$'\n'
    if [ -f "$keyring" ]; then stanzas+="Signed-By: $keyring"$'\n'; fi
    stanzas+=$'\n'
  done
  printf '%s' "$stanzas" | $sudo tee -a "$list" >/dev/null
  updated=0
  apt_update
fi

# The -dev packages are there to tell which versions the desktop build links.
packages=(
  emscripten binaryen build-essential cmake ninja-build dpkg-dev tcl
  libsdl2-dev libbullet-dev libsqlite3-dev libimgui-dev libstb-dev libpng-dev zlib1g-dev
)
install_missing "${packages[@]}"

# Fetches the source package behind an installed binary package, at the installed version,
# or at the main suite's when the archive no longer serves that one. Sets tree[] and version[].
declare -A tree version
fetch() {
  local bin="$1" pkg want dir log
  read -r pkg want < <(dpkg-query -W -f='${source:Package} ${source:Version}\n' "$bin")
  dir="$src/$pkg"
  log="$src/$pkg.log"
  if ! { [ -f "$dir/fetched" ] && [ "$(sed -n 1p "$dir/fetched")" = "$want" ] \
         && [ -d "$dir/$(sed -n 3p "$dir/fetched")" ]; }; then
    rm -rf "$dir"
    mkdir -p "$dir"
    echo "Fetching the source of $pkg $want"
    if ! (cd "$dir" && apt-get source "$pkg=$want") >"$log" 2>&1; then
      echo "  $pkg $want cannot be fetched (any more): taking $codename's version"
      find "$dir" -mindepth 1 -delete
      if ! (cd "$dir" && apt-get source "$pkg/$codename") >"$log" 2>&1; then
        cat "$log" >&2
        exit 1
      fi
    fi
    printf '%s\n%s\n%s\n' "$want" "$(sed -n 's/^Version: //p' "$dir"/*.dsc)" \
      "$(find "$dir" -mindepth 1 -maxdepth 1 -type d -printf '%f\n')" >"$dir/fetched"
  fi
  version[$pkg]="$(sed -n 2p "$dir/fetched")"
  tree[$pkg]="$dir/$(sed -n 3p "$dir/fetched")"
}
# Dear ImGui as Debian builds it takes stb_truetype and stb_rect_pack from Debian's stb.
for bin in libsdl2-dev libbullet-dev libsqlite3-dev libimgui-dev libstb-dev libpng-dev zlib1g-dev; do
  fetch "$bin"
done

export NODE_PATH=/usr/share/nodejs
jobs="${TILTMAZE_WEB_JOBS:-6}"
if [ "$(nproc)" -lt "$jobs" ]; then jobs="$(nproc)"; fi
toolchain="emscripten $(dpkg-query -W -f='${Version}' emscripten), clang-14 $(dpkg-query -W -f='${Version}' clang-14)"

# Every library's compile flags, in one place: they go into its stamp, so changing one rebuilds it.
# The game's physics must give the same floats on every build: no fused multiply-add.
bullet_flags=(-O2 -DNDEBUG -ffp-contract=off)
# No threads and no extension loading in a page. WAL stays in: without shared memory it works
# under locking_mode=EXCLUSIVE, which keeps the WAL index in the heap.
sqlite3_flags=(-O2 -DNDEBUG -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_USE_URI=1)
zlib_flags=(-O2)
png_flags=(-O2)
stb_flags=(-O2 -fwrapv)
# As Debian builds it (stb from libstb), with the OpenGL3 backend on WebGL 2's GLES 3.
imgui_flags=(-O2 -DIMGUI_IMPL_OPENGL_ES3
  -DIMGUI_DISABLE_STB_RECT_PACK_IMPLEMENTATION '-DIMGUI_STB_RECT_PACK_FILENAME=<stb/stb_rect_pack.h>'
  -DIMGUI_DISABLE_STB_TRUETYPE_IMPLEMENTATION '-DIMGUI_STB_TRUETYPE_FILENAME=<stb/stb_truetype.h>')
# No threads: they would need SharedArrayBuffer, which only cross-origin isolated pages get.
sdl2_flags=(-DCMAKE_BUILD_TYPE=Release -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  -DSDL_PTHREADS=OFF -DSDL_CCACHE=OFF)

# Compiles each source into OBJDIR, at most $jobs at once: compile OBJDIR CC FLAGS... -- SOURCES...
compile() {
  local objdir="$1" cc="$2" flags=() cmds=() f
  shift 2
  while [ "$1" != "--" ]; do flags+=("$1"); shift; done
  shift
  mkdir -p "$objdir"
  for f in "$@"; do
    cmds+=("$(printf '%q ' "$cc" "${flags[@]}" -c "$f" -o "$objdir/$(basename "${f%.*}").o")")
  done
  printf '%s\0' "${cmds[@]}" | xargs -0 -n1 -P "$jobs" bash -c
}
archive() {
  local lib="$1"
  shift
  mkdir -p "$(dirname "$lib")"
  rm -f "$lib"
  emar rcs "$lib" "$@"
}
fresh() { rm -rf "$1"; mkdir -p "$1"; }

build_zlib() {
  local t="${tree[zlib]}" w="$work/zlib"
  fresh "$w"
  cp "$t"/*.c "$t"/*.h "$w"/
  # What zlib's configure writes where unistd.h and stdarg.h exist, so its users see the same types.
  sed -i 's|^#ifdef HAVE_UNISTD_H.*|#if 1|; s|^#ifdef HAVE_STDARG_H.*|#if 1|' "$w/zconf.h"
  local s
  compile "$w/obj" emcc "${zlib_flags[@]}" -- \
    $(for s in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast \
               inflate inftrees trees uncompr zutil; do echo "$w/$s.c"; done)
  archive "$prefix/lib/libz.a" "$w"/obj/*.o
  mkdir -p "$prefix/include"
  cp "$w/zlib.h" "$w/zconf.h" "$prefix/include/"
}

build_png() {
  local t="${tree[libpng1.6]}" w="$work/png" s
  fresh "$w"
  # The default configuration, which is what Debian's build generates too.
  cp "$t/scripts/pnglibconf.h.prebuilt" "$w/pnglibconf.h"
  compile "$w/obj" emcc "${png_flags[@]}" -I"$w" -I"$prefix/include" -- \
    $(for s in png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset \
               pngtrans pngwio pngwrite pngwtran pngwutil; do echo "$t/$s.c"; done)
  archive "$prefix/lib/libpng16.a" "$w"/obj/*.o
  mkdir -p "$prefix/include/libpng16"
  cp "$t/png.h" "$t/pngconf.h" "$w/pnglibconf.h" "$prefix/include/libpng16/"
}

build_bullet() {
  local t="${tree[bullet]}/src" w="$work/bullet" part
  fresh "$w"
  compile "$w/obj" em++ "${bullet_flags[@]}" -I"$t" -- \
    "$t/btLinearMathAll.cpp" "$t/btBulletCollisionAll.cpp" "$t/btBulletDynamicsAll.cpp"
  archive "$prefix/lib/libLinearMath.a" "$w/obj/btLinearMathAll.o"
  archive "$prefix/lib/libBulletCollision.a" "$w/obj/btBulletCollisionAll.o"
  archive "$prefix/lib/libBulletDynamics.a" "$w/obj/btBulletDynamicsAll.o"
  rm -rf "$prefix/include/bullet"
  mkdir -p "$prefix/include/bullet"
  cp "$t"/btBullet*Common.h "$prefix/include/bullet/"
  for part in LinearMath BulletCollision BulletDynamics; do
    (cd "$t" && find "$part" -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
  done
}

build_sqlite3() {
  local t="${tree[sqlite3]}" w="$work/sqlite3"
  fresh "$w/native"
  # The source package has no amalgamation: make it with the native tools, as upstream does.
  (cd "$w/native" && "$t/configure" --disable-tcl && make -j "$jobs" sqlite3.c sqlite3.h) \
    >"$w/native.log" 2>&1 || { tail -30 "$w/native.log" >&2; return 1; }
  compile "$w/obj" emcc "${sqlite3_flags[@]}" -- "$w/native/sqlite3.c"
  archive "$prefix/lib/libsqlite3.a" "$w/obj/sqlite3.o"
  mkdir -p "$prefix/include"
  cp "$w/native/sqlite3.h" "$t/src/sqlite3ext.h" "$prefix/include/"
}

build_stb() {
  local t="${tree[libstb]}" w="$work/stb"
  fresh "$w"
  compile "$w/obj" emcc "${stb_flags[@]}" -- "$t/stb_rect_pack_truetype.c"
  archive "$prefix/lib/libstb.a" "$w/obj/stb_rect_pack_truetype.o"
  rm -rf "$prefix/include/stb"
  mkdir -p "$prefix/include/stb"
  cp "$t"/*.h "$prefix/include/stb/"
}

# In two halves: the configure step runs its ~300 checks one at a time for minutes, so it
# runs beside the other libraries (see below).
configure_sdl2() {
  local t="${tree[libsdl2]}" w="$work/sdl2"
  fresh "$w"
  emcmake cmake -S "$t" -B "$w" -G Ninja -DCMAKE_INSTALL_PREFIX="$prefix" "${sdl2_flags[@]}" \
    >"$w/configure.log" 2>&1 || { tail -30 "$w/configure.log" >&2; return 1; }
}
build_sdl2() {
  local w="$work/sdl2"
  cmake --build "$w" --parallel "$jobs" >"$w/build.log" 2>&1 || { tail -30 "$w/build.log" >&2; return 1; }
  cmake --install "$w" >"$w/install.log"
}

build_imgui() {
  local t="${tree[imgui]}" w="$work/imgui"
  fresh "$w"
  compile "$w/obj" em++ "${imgui_flags[@]}" -I"$t" -I"$prefix/include/SDL2" -I"$prefix/include" -- \
    "$t"/imgui.cpp "$t"/imgui_demo.cpp "$t"/imgui_draw.cpp "$t"/imgui_tables.cpp "$t"/imgui_widgets.cpp \
    "$t"/misc/cpp/imgui_stdlib.cpp "$t"/backends/imgui_impl_sdl.cpp "$t"/backends/imgui_impl_opengl3.cpp
  archive "$prefix/lib/libimgui.a" "$w"/obj/*.o
  rm -rf "$prefix/include/imgui"
  mkdir -p "$prefix/include/imgui/backends"
  cp "$t"/*.h "$t"/misc/cpp/*.h "$prefix/include/imgui/"
  cp "$t"/backends/imgui_impl_sdl.h "$t"/backends/imgui_impl_opengl3*.h "$prefix/include/imgui/backends/"
}

# stale NAME PACKAGE FLAGS OUTPUTS...: whether build_NAME must run, because its stamp does not
# hold these inputs or an output is missing. Leaves the stamp's text in $want.
stale() {
  local name="$1" pkg="$2" flags="$3" o
  shift 3
  want="$name ${version[$pkg]}
toolchain: $toolchain
flags: $flags
recipe: $(declare -f "build_$name" "configure_$name" 2>/dev/null | sha256sum | cut -c1-16)${after:+
after: $after}"
  [ -f "$stamps/$name.stamp" ] && [ "$(cat "$stamps/$name.stamp")" = "$want" ] || return 0
  for o in "$@"; do [ -e "$prefix/$o" ] || return 0; done
  return 1
}
# step NAME PACKAGE FLAGS OUTPUTS...: runs build_NAME when stale, then stamps it.
step() {
  if stale "$@"; then
    echo "Building $1 ${version[$2]}"
    local t0=$SECONDS
    rm -f "$stamps/$1.stamp"
    "build_$1"
    mkdir -p "$stamps"
    printf '%s\n' "$want" >"$stamps/$1.stamp"
    echo "  $1: $((SECONDS - t0)) s"
  fi
}
stamp_of() { sha256sum "$stamps/$1.stamp" | cut -c1-16; }

after=""
sdl2_outputs=(lib/libSDL2.a include/SDL2/SDL.h)
sdl2_pid=""
if stale sdl2 libsdl2 "${sdl2_flags[*]}" "${sdl2_outputs[@]}"; then
  echo "Configuring sdl2 ${version[libsdl2]} (minutes), building the others beside it"
  sdl2_want="$want"
  rm -f "$stamps/sdl2.stamp"
  # In its own process group, so that a failure elsewhere stops the whole configure.
  set -m
  configure_sdl2 &
  sdl2_pid=$!
  set +m
  trap 'kill -- -"$sdl2_pid" 2>/dev/null || true' EXIT
  all_jobs="$jobs"
  jobs=$((jobs > 1 ? jobs - 1 : 1))
fi

step zlib zlib "${zlib_flags[*]}" lib/libz.a include/zlib.h
after="zlib $(stamp_of zlib)"
step png libpng1.6 "${png_flags[*]}" lib/libpng16.a include/libpng16/png.h
after=""
step bullet bullet "${bullet_flags[*]}" lib/libBulletDynamics.a lib/libBulletCollision.a \
  lib/libLinearMath.a include/bullet/btBulletDynamicsCommon.h
step sqlite3 sqlite3 "${sqlite3_flags[*]}" lib/libsqlite3.a include/sqlite3.h
step stb libstb "${stb_flags[*]}" lib/libstb.a include/stb/stb_truetype.h

if [ -n "$sdl2_pid" ]; then
  t0=$SECONDS
  wait "$sdl2_pid"
  trap - EXIT
  jobs="$all_jobs"
  echo "Building sdl2 ${version[libsdl2]} (its configure ended $((SECONDS - t0)) s after the others)"
  t0=$SECONDS
  build_sdl2
  mkdir -p "$stamps"
  printf '%s\n' "$sdl2_want" >"$stamps/sdl2.stamp"
  echo "  sdl2: $((SECONDS - t0)) s"
fi
after="sdl2 $(stamp_of sdl2), stb $(stamp_of stb)"
step imgui imgui "${imgui_flags[*]}" lib/libimgui.a include/imgui/imgui.h
after=""

# The imported targets for the game's web build. Paths are relative to this file, so the
# prefix can be moved; written only when it changes.
cmake_file="$prefix/lib/cmake/tiltmaze-web-deps.cmake"
mkdir -p "$(dirname "$cmake_file")"
cat >"$cmake_file.new" <<EOF
# Written by scripts/web-deps.sh: the web build's static libraries, compiled by Debian's
# emscripten ($toolchain) from these Debian source packages:
#   libsdl2 ${version[libsdl2]}, bullet ${version[bullet]}, sqlite3 ${version[sqlite3]},
#   imgui ${version[imgui]}, libstb ${version[libstb]}, libpng1.6 ${version[libpng1.6]}, zlib ${version[zlib]}
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "tiltmaze-web-deps.cmake holds WebAssembly libraries: configure with emcmake")
endif()
get_filename_component(TILTMAZE_WEB_DEPS_PREFIX "\${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
# Bullet's compile flags: code whose floats must come out as Bullet's does uses the same.
set(TILTMAZE_WEB_BULLET_FLAGS ${bullet_flags[*]})
set(TILTMAZE_WEB_SQLITE3_FLAGS ${sqlite3_flags[*]})
# web::imgui draws with GLES 3: a program that links it needs WebGL 2.
set(TILTMAZE_WEB_GL_LINK_OPTIONS -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1)

function(_tiltmaze_web_lib target file)
  if(TARGET \${target})
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 2 ARG "" "" "INCLUDE;LINK;DEFINE")
  add_library(\${target} STATIC IMPORTED GLOBAL)
  list(TRANSFORM ARG_INCLUDE PREPEND "\${TILTMAZE_WEB_DEPS_PREFIX}/")
  set_target_properties(\${target} PROPERTIES
    IMPORTED_LOCATION "\${TILTMAZE_WEB_DEPS_PREFIX}/lib/\${file}"
    INTERFACE_INCLUDE_DIRECTORIES "\${ARG_INCLUDE}"
    INTERFACE_LINK_LIBRARIES "\${ARG_LINK}"
    INTERFACE_COMPILE_DEFINITIONS "\${ARG_DEFINE}")
endfunction()

_tiltmaze_web_lib(web::zlib libz.a INCLUDE include)
_tiltmaze_web_lib(web::png libpng16.a INCLUDE include/libpng16 LINK web::zlib)
_tiltmaze_web_lib(web::sqlite3 libsqlite3.a INCLUDE include)
_tiltmaze_web_lib(web::LinearMath libLinearMath.a INCLUDE include/bullet)
_tiltmaze_web_lib(web::BulletCollision libBulletCollision.a INCLUDE include/bullet LINK web::LinearMath)
_tiltmaze_web_lib(web::bullet libBulletDynamics.a INCLUDE include/bullet
  LINK web::BulletCollision web::LinearMath)
_tiltmaze_web_lib(web::SDL2 libSDL2.a INCLUDE include/SDL2 include)
_tiltmaze_web_lib(web::stb libstb.a INCLUDE include include/stb)
_tiltmaze_web_lib(web::imgui libimgui.a INCLUDE include/imgui LINK web::SDL2 web::stb
  DEFINE IMGUI_IMPL_OPENGL_ES3)
EOF
if cmp -s "$cmake_file.new" "$cmake_file"; then rm "$cmake_file.new"; else mv "$cmake_file.new" "$cmake_file"; fi
echo "Web libraries ready: include($cmake_file)"
