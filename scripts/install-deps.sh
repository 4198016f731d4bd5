#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail
packages=(cmake g++ make pkg-config libsimdjson-dev libcurl4-openssl-dev libarchive-dev libssl-dev libicu-dev
          googletest libgtest-dev libgmock-dev libcpp-httplib-dev libbenchmark-dev openssl ca-certificates
          default-jdk-headless
          libimgui-dev libglfw3-dev libgl-dev libgl1-mesa-dri libx11-dev libxtst-dev xvfb fonts-dejavu-core fonts-droid-fallback
          rapidjson-dev nlohmann-json3-dev)  # the last two: comparison points in bench/ only
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q || true
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
