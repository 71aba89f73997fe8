#!/usr/bin/env bash
# Installs every Debian package the project builds, tests and runs with, then the
# front end's npm packages. Idempotent and non-interactive; run as root (or with sudo).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang-format git
  # core libraries
  libsqlite3-dev sqlite3 nlohmann-json3-dev libpcre2-dev libicu-dev libssl-dev
  libcurl4-openssl-dev ca-certificates libpoppler-cpp-dev poppler-utils libzip-dev zip unzip
  libpugixml-dev libgumbo-dev libbrotli-dev brotli libasio-dev libxxhash-dev
  # desktop shell; the page's emoji (the hint's 💡) need a colour emoji font
  libgtk-3-dev libwebkit2gtk-4.1-dev webkit2gtk-driver fonts-noto-color-emoji
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth openbox imagemagick xdotool fonts-wqy-microhei
  chromium time openssl strace
  # real mouse clicks in the window (scripts/tests.d/42-window-hostile-book.sh)
  xdotool
  # the fuzz runs (bench/fuzz.sh): clang with libFuzzer and its sanitizers
  clang libclang-rt-dev
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then missing+=(nodejs npm); fi

if [ "${#missing[@]}" -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if [ -f frontend/package-lock.json ]; then
  stamp=frontend/node_modules/.install-stamp
  if [ ! -f "$stamp" ] || [ frontend/package-lock.json -nt "$stamp" ]; then
    (cd frontend && npm ci --no-audit --no-fund)
    touch "$stamp"
  fi
fi
