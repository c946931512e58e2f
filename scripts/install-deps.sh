#!/usr/bin/env bash
# Installs what zykgen needs on Debian 12, 13 or testing, by stage:
#   install-deps.sh build      compile and run the programs (the default)
#   install-deps.sh test       the test suite's servers and tools
#   install-deps.sh windows    build the Windows programs (in Debian 13), run them under Wine
#   install-deps.sh cross      cross-build the Windows programs (in Debian 13)
#   install-deps.sh sdk        build Qt and libsodium for Windows (in Debian 13)
#   install-deps.sh debian     a Debian system to build and test in (scripts/debian.sh)
#   install-deps.sh release    make and check the release files (scripts/release.sh)
# Installs only what is missing, so a second run costs a few seconds. Run as
# root or as a user who may use sudo.
set -euo pipefail

stage_build=(
    build-essential cmake pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libsodium-dev
    # fonts: the configuration is read ahead on a thread of its own
    libfontconfig-dev
    # printing: jobs go to CUPS through libcups
    libcups2-dev
    # the platform plug-in that draws the windows; German standard dialogs;
    # metric-compatible Arial / Courier New; the desktop's opener
    qt6-qpa-plugins qt6-translations-l10n fonts-liberation2 xdg-utils
)
stage_test=(
    # a real X server and its tools, a real print queue, PDF text
    xvfb xauth xdotool xclip imagemagick openbox x11-utils
    cups cups-client cups-filters poppler-utils
    # benchmark peers
    pwgen openssl time bc
    # install tree and Debian package checks
    file dpkg-dev desktop-file-utils appstream lintian
    # screen-reader access through a private AT-SPI bus
    at-spi2-core dbus python3-pyatspi gir1.2-atspi-2.0 python3-gi
    # a Wayland compositor, Qt's plug-in for it, its clipboard tools
    weston qt6-wayland wl-clipboard
    # formatting a change (.clang-format)
    clang-format
    # the fuzz targets (scripts/fuzz.sh): the release's clang, and below its
    # libFuzzer and sanitizer run-times of the same version
    clang
)
stage_windows=(
    # the Debian 13 system the Windows programs are built in (scripts/debian.sh);
    # Wine to run and test them, a window manager and X server for that; the
    # MinGW-w64 binutils to read their imports, unzip to test the portable zip;
    # the only fonts Wine is given there (tests/windows/wine_fonts.sh)
    debootstrap debian-archive-keyring binutils-mingw-w64-x86-64
    wine wine64 xvfb xauth openbox x11-utils xdotool unzip fonts-liberation2
)
stage_cross=(
    # cross-building the Windows programs (in the Debian 13 system): MinGW-w64
    # with POSIX threads (Qt 6 needs them), the same Qt's host tools, NSIS for
    # the setup program, osslsigncode to sign what it packs
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools
    cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools nsis osslsigncode
)
stage_sdk=(
    # Qt and libsodium for Windows from Debian's sources (scripts/windows-sdk-build.sh,
    # in the Debian 13 system): the above, the same Qt's German texts, dpkg-source
    "${stage_cross[@]}" qt6-translations-l10n
    make patch xz-utils dpkg-dev perl autoconf automake libtool
)
stage_debian=(
    # Debian systems in the cache (scripts/debian.sh)
    debootstrap debian-archive-keyring
)
stage_release=(
    # the .deb's check, the portable zip, the SBOM, signing and its test
    # (7z reads the setup program's files)
    lintian zip jq python3 osslsigncode openssl p7zip-full
)

[ $# -gt 0 ] || set -- build
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
updated=false

install_missing() {  # install_missing [APT-OPTION...] -- PACKAGE...
    local options=()
    while [ "$1" != -- ]; do options+=("$1"); shift; done
    shift
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
            || missing+=("$package")
    done
    [ ${#missing[@]} -gt 0 ] || return 0
    if ! $updated; then
        $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
        updated=true
    fi
    $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq "${options[@]}" "${missing[@]}"
}

for stage in "$@"; do
    case "$stage" in
    # Only what is listed: Recommends would pull in a desktop's worth.
    build) install_missing --no-install-recommends -- "${stage_build[@]}" ;;
    test)
        install_missing -- "${stage_test[@]}"
        # /usr/lib/llvm-NN/bin/clang: 14 on Debian 12, 19 on Debian 13
        llvm="$(readlink -f "$(command -v clang)" | sed -n 's|.*/llvm-\([0-9]*\)/.*|\1|p')"
        install_missing -- "libfuzzer-$llvm-dev" "libclang-rt-$llvm-dev"
        # GNOME's and KDE's compositors for the Wayland session, where it
        # drives them: mutter nested (43, 48) or headless (50), kwin on its X11
        # back end (5.27, 6.3, 6.7) with KDE's own title bar (and once told to
        # leave it to Qt)
        case "${ZYK_DEBIAN_SYSTEM:-$(. /etc/os-release && echo "$VERSION_CODENAME")}" in
        bookworm | trixie | testing) install_missing --no-install-recommends -- mutter kwin-wayland kwin-style-breeze ;;
        esac
        ;;
    windows) install_missing -- "${stage_windows[@]}" ;;
    cross) install_missing --no-install-recommends -- "${stage_cross[@]}" ;;
    sdk) install_missing --no-install-recommends -- "${stage_sdk[@]}" ;;
    debian) install_missing --no-install-recommends -- "${stage_debian[@]}" ;;
    release) install_missing --no-install-recommends -- "${stage_release[@]}" ;;
    *) echo "install-deps.sh: unknown stage '$stage' (build, test, windows, cross, sdk, debian, release)" >&2; exit 2 ;;
    esac
done
