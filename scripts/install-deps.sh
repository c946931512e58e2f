#!/usr/bin/env bash
# Installs what building, running and testing zykgen needs on Debian 12.
# Installs only what is missing, so a second run costs a few seconds.
set -euo pipefail

packages=(
    # build
    build-essential cmake pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libsodium-dev
    # German standard dialogs; metric-compatible Arial / Courier New
    qt6-translations-l10n fonts-liberation2
    # tests: a real X server and its tools, a real print queue, PDF text
    xvfb xauth xdotool xclip imagemagick openbox x11-utils
    cups cups-client cups-filters poppler-utils
    # tests: a Wayland compositor, Qt's plug-in for it, its clipboard tools
    weston qt6-wayland wl-clipboard
    # printing: jobs go to CUPS through libcups
    libcups2-dev
    # the desktop's opener; benchmark peers
    xdg-utils pwgen openssl time bc
    # install tree and Debian package checks
    file dpkg-dev desktop-file-utils appstream
    # the Windows programs: the MinGW-w64 cross compiler with POSIX threads
    # (Qt 6 needs them), Wine to run and test them, a window manager for
    # that; autotools for libsodium when there is no prebuilt Windows SDK;
    # NSIS for the setup program, unzip to test the portable zip
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools ninja-build
    wine wine64 openbox autoconf automake libtool
    nsis unzip
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
        || missing+=("$package")
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq "${missing[@]}"
