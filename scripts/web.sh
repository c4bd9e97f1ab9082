#!/usr/bin/env bash
# The browser build: `build` writes a self-contained site to build-web/site/ that any static
# host can serve over HTTPS, `serve` serves it on 127.0.0.1 for a desktop browser, and
# `node ARGS...` runs the node build with the arguments of build/bin/tiltmaze, and `test`
# checks the web build against the desktop one and plays it in Chromium.
set -euo pipefail
source "$(dirname "$0")/lib/packages.sh"
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

usage() {
  echo "usage: scripts/web.sh build | serve [PORT] | node ARGS... | test" >&2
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
  node --no-experimental-fetch --stack-size=8000 build-web/bin/tiltmaze_node.js "${content[@]}" "${args[@]}"
}

# The same sessions and level checks under node as natively, byte for byte; then the page in
# Debian's Chromium. Needs the desktop build in build/ (scripts/test.sh makes it first).
web_test() {
  build
  local native=build/bin/tiltmaze out=build-web/test failed=0 name
  [ -x "$native" ] || { echo "no desktop build in build/: run scripts/test.sh" >&2; exit 1; }
  rm -rf "$out"
  mkdir -p "$out"
  echo "== the same traces natively and under node"
  for script in bench/sessions/*.txt; do
    name=$(basename "$script" .txt)
    "$native" --headless --script "$script" --trace "$out/$name.native.jsonl" --data-dir "$out/$name.native" >/dev/null
    node_run --headless --script "$script" --trace "$out/$name.node.jsonl" --data-dir "$out/$name.node" >/dev/null
    if cmp -s "$out/$name.native.jsonl" "$out/$name.node.jsonl"; then
      echo "ok   $name ($(wc -l <"$out/$name.native.jsonl") lines)"
    else
      echo "FAIL $name: the traces differ"; diff "$out/$name.native.jsonl" "$out/$name.node.jsonl" | head -5; failed=1
    fi
  done
  "$native" check-levels >"$out/check-levels.native" || failed=1
  node_run check-levels >"$out/check-levels.node" || failed=1
  if cmp -s "$out/check-levels.native" "$out/check-levels.node"; then
    echo "ok   check-levels ($(wc -l <"$out/check-levels.native") lines)"
  else
    echo "FAIL check-levels: the results differ"; diff "$out/check-levels.native" "$out/check-levels.node" | head -5; failed=1
  fi

  echo "== the page in Chromium"
  install_missing chromium
  command -v npm >/dev/null || install_missing npm
  # puppeteer-core drives the system's Chromium: it downloads no browser of its own.
  (cd web/test && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --silent)
  local port
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/site >"$out/serve.log" 2>&1 &
  local server=$!
  trap 'kill "$server" 2>/dev/null || true' EXIT
  for _ in $(seq 100); do (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break; sleep 0.1; done
  node web/test/browser-test.mjs "http://127.0.0.1:$port/" "$out/level1.png" || failed=1
  kill "$server" 2>/dev/null || true
  trap - EXIT
  [ "$failed" -eq 0 ] || { echo "the web build's tests failed" >&2; exit 1; }
}

[ $# -ge 1 ] || usage
command="$1"
shift
case "$command" in
  build) build ;;
  serve) serve "$@" ;;
  node) node_run "$@" ;;
  test) web_test ;;
  *) usage ;;
esac
