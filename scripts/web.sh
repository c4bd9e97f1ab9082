#!/usr/bin/env bash
# The browser build: `build` writes a self-contained site to build-web/site/ that any static
# host can serve over HTTPS, `serve` serves it on 127.0.0.1 for a desktop browser, and
# `node ARGS...` runs the node build with the arguments of build/bin/tiltmaze.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

usage() {
  echo "usage: scripts/web.sh build | serve [PORT] | node ARGS..." >&2
  exit 2
}

build() {
  scripts/setup.sh
  scripts/web-deps.sh
  cmake --preset web >/dev/null
  cmake --build --preset web --parallel "$(nproc)"
  local out=build-web/bin site=build-web/site
  rm -rf "$site"
  mkdir -p "$site"
  cp web/index.html web/page.js web/manifest.webmanifest "$site/"
  cp "$out/tiltmaze.js" "$out/tiltmaze.wasm" "$out/tiltmaze.data" "$site/"
  for size in 192 512; do
    rsvg-convert -w "$size" -h "$size" packaging/io.github.tiltmaze.Tiltmaze.svg -o "$site/icon-$size.png"
  done
  # The service worker caches exactly these files, under a name that changes with them.
  local files version
  files=$(cd "$site" && ls | grep -v '^sw.js$' | sed 's/.*/"&"/' | paste -sd, -)
  version=$(cd "$site" && cat $(ls | grep -v '^sw.js$') | sha256sum | cut -c1-16)
  sed -e "s/@VERSION@/$version/" -e "s|@FILES@|[\"./\",$files]|" web/sw.js > "$site/sw.js"
  echo "The site is in $site (version $version):"
  (cd "$site" && ls -l)
}

serve() {
  local port="${1:-8080}"
  [ -f build-web/site/index.html ] || build
  echo "Serving build-web/site on http://127.0.0.1:$port/"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/site
}

node_run() {
  [ -f build-web/bin/tiltmaze_node.js ] || { scripts/web-deps.sh && cmake --preset web >/dev/null && cmake --build --preset web --parallel "$(nproc)" --target tiltmaze_node; }
  local args=("$@") content=()
  # The node build reads the source tree's content unless told another.
  if ! printf '%s\n' "${args[@]}" | grep -q -- '^--content'; then content=(--content "$root/content"); fi
  exec node --no-experimental-fetch --stack-size=8000 build-web/bin/tiltmaze_node.js "${content[@]}" "${args[@]}"
}

[ $# -ge 1 ] || usage
command="$1"
shift
case "$command" in
  build) build ;;
  serve) serve "$@" ;;
  node) node_run "$@" ;;
  *) usage ;;
esac
