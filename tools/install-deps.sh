#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that are missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache lld pkg-config sqlite3
  libsqlite3-dev nlohmann-json3-dev libcpp-httplib-dev libcairo2-dev libpango1.0-dev
  fonts-liberation2 fonts-noto-color-emoji fonts-noto-cjk libjpeg-dev libpng-dev libplist-dev libpugixml-dev libcurl4-openssl-dev
  libicu-dev
  libgtest-dev libgmock-dev libbenchmark-dev librsvg2-bin python3
  chromium-headless-shell
)

# The browser tests need Node.js with npm; a Node.js from elsewhere is kept.
if ! command -v node >/dev/null 2>&1; then
  packages+=(nodejs)
fi
if ! command -v npm >/dev/null 2>&1; then
  packages+=(npm)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}; run this script as root to install them." >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update -qq >/dev/null
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
