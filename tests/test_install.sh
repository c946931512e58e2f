#!/usr/bin/env bash
# Installs a built tree into a staging folder and builds the Debian package,
# then checks both as a user's machine would see them.
# Usage: test_install.sh BUILD_DIR
set -euo pipefail
build="$(realpath "$1")"
source="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
source "$source/tests/check.sh"

# --- staging install ---------------------------------------------------------
stage="$work/stage"
DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
usr="$stage/usr"
check "program in its own folder" test -x "$usr/lib/zykgen/zykgen"
check "bin/zykgen is a relative link to it" \
    test "$(readlink "$usr/bin/zykgen")" = "../lib/zykgen/zykgen"
check "the link resolves" test "$(realpath "$usr/bin/zykgen")" = "$(realpath "$usr/lib/zykgen/zykgen")"
check "order form beside the program, byte for byte" \
    cmp "$source/order_window/bestellung.txt" "$usr/lib/zykgen/bestellung.txt"
check "printing module beside the program" test -s "$usr/lib/zykgen/zykgen-printing.so"
check "the program itself does not load the print stack" \
    bash -c "! ldd '$usr/lib/zykgen/zykgen' | grep -qE 'libcups|Qt6PrintSupport'"
check "the printing module's libraries are all there" \
    bash -c "ldd '$usr/lib/zykgen/zykgen-printing.so' | grep -q libcups && ! ldd '$usr/lib/zykgen/zykgen-printing.so' | grep -q 'not found'"
check "zykgen-cli in bin" test -x "$usr/bin/zykgen-cli"
check "installed zykgen-cli makes a password" \
    bash -c "'$usr/bin/zykgen-cli' --kind 2 --length 12 | grep -qxE '[0-9]{12}'"
man="$usr/share/man/man1/zykgen-cli.1.gz"
check "manual page, compressed" gzip -t "$man"
check "the window program has a manual page too" \
    bash -c "gzip -dc '$usr/share/man/man1/zykgen.1.gz' | grep -q '^\.TH ZYKGEN 1 '"
check "the copyright file is machine-readable (DEP-5)" \
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$usr/share/doc/zykgen/copyright"
check "manual page names the program" bash -c "gzip -dc '$man' | grep -q '^zykgen-cli '"
version="$("$usr/bin/zykgen-cli" --version | grep -oE '[0-9]+(\.[0-9]+)+' | head -1)"
check "manual page is of the program's version" \
    bash -c "gzip -dc '$man' | head -1 | grep -qF '\"zykgen $version\"'"
check "the changelog names this version" \
    bash -c "gzip -dc '$usr/share/doc/zykgen/changelog.gz' | head -1 | grep -qF 'zykgen ($version)'"
check "menu entry validates" desktop-file-validate "$usr/share/applications/example.quorvin.zykgen.desktop"
entry="$usr/share/applications/example.quorvin.zykgen.desktop"
check "menu entry has a German comment" grep -qx 'Comment=Zufällige Passwörter aus Buchstaben und Zahlen erzeugen' "$entry"
check "menu entry is a utility and a security tool" grep -qx 'Categories=Utility;Security;Qt;' "$entry"
if command -v appstreamcli >/dev/null; then
    check "AppStream metadata validates" \
        appstreamcli validate --no-net "$usr/share/metainfo/example.quorvin.zykgen.metainfo.xml"
fi
check "scalable icon" test -s "$usr/share/icons/hicolor/scalable/apps/zykgen.svg"
check "32x32 icon is 32x32" \
    bash -c "file '$usr/share/icons/hicolor/32x32/apps/zykgen.png' | grep -q '32 x 32'"

# --- Debian package ----------------------------------------------------------
cpack --config "$build/CPackConfig.cmake" -B "$work/pkg" >/dev/null
deb="$(ls "$work"/pkg/zykgen_*.deb)"
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"
for path in /usr/lib/zykgen/zykgen /usr/lib/zykgen/bestellung.txt /usr/lib/zykgen/zykgen-printing.so \
            /usr/bin/zykgen \
            /usr/bin/zykgen-cli /usr/share/man/man1/zykgen-cli.1.gz /usr/share/man/man1/zykgen.1.gz \
            /usr/share/doc/zykgen/copyright /usr/share/doc/zykgen/changelog.gz \
            /usr/share/applications/example.quorvin.zykgen.desktop \
            /usr/share/metainfo/example.quorvin.zykgen.metainfo.xml \
            /usr/share/icons/hicolor/scalable/apps/zykgen.svg \
            /usr/share/icons/hicolor/32x32/apps/zykgen.png; do
    check "package holds $path" grep -qx "$path" "$work/contents"
done
depends="$(dpkg-deb -f "$deb" Depends)"
# Each library the programs load, by the package that has it on this release
# (names carry the soname and, on Debian 13, t64).
owner() {
    local path="$1" package
    for candidate in "$path" "$(realpath "$path")"; do
        package="$(dpkg -S "$candidate" 2>/dev/null | head -1 | cut -d: -f1)" && [ -n "$package" ] \
            && { echo "$package"; return 0; }
    done
    return 0
}
for library in libQt6Widgets libQt6Gui libQt6Core libcups libsodium; do
    path="$(ldd "$usr/lib/zykgen/zykgen" "$usr/lib/zykgen/zykgen-printing.so" |
        awk -v l="$library.so." '!found && index($1, l) == 1 { print $3; found = 1 }')"
    package="$(owner "$path")"
    check "derived dependency on ${package:-the package of $library} ($path)" \
        grep -qE "(^|, )${package:-none} \(>=" <<<"$depends"
done
# The layout is made for Arial's and Courier New's metrics; without the
# metric-compatible faces captions are clipped.
check "depends on the metric-compatible fonts" grep -qE "(^|, )fonts-liberation2(,|$| )" <<<"$depends"
check "package dependencies are satisfiable here" apt-get install -s -qq "$deb"
if command -v lintian >/dev/null; then
    # As root lintian says so on its own; that is no finding.
    lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v '^running with root privileges' >"$work/lintian" || true
    check "lintian finds nothing: $(tr '\n' ' ' <"$work/lintian")" test ! -s "$work/lintian"
else
    echo "FAIL: lintian is needed"; failures=$((failures + 1))
fi

# The packaged program starts through its link and stays up.
root="$work/root"
dpkg-deb -x "$deb" "$root"
check "packaged program is stripped" bash -c "file '$root/usr/lib/zykgen/zykgen' | grep -q ', stripped'"
check "packaged printing module stays a loadable Qt plug-in" \
    bash -c "nm -D --defined-only '$root/usr/lib/zykgen/zykgen-printing.so' | grep -qw qt_plugin_instance"
check "packaged zykgen-cli is stripped" bash -c "file '$root/usr/bin/zykgen-cli' | grep -q ', stripped'"
QT_QPA_PLATFORM=offscreen timeout 3 "$root/usr/bin/zykgen" >"$work/run.log" 2>&1 && status=0 || status=$?
check "packaged program runs until stopped (exit $status)" test "$status" -eq 124

# Started through its link on a real X server, the packaged program opens its
# order form (access key W) with the text of the file installed beside it.
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v xclip >/dev/null; then
    iconv -f WINDOWS-1252 -t UTF-8 "$root/usr/lib/zykgen/bestellung.txt" | sed 's/\r$//' >"$work/expected"
    check "packaged program through its link shows the installed order form" \
        bash "$source/tests/private_display.sh" bash "$source/tests/order_form_through_link.sh" "$root/usr/bin/zykgen" "$work/expected"
else
    echo "FAIL: Xvfb, xdotool and xclip are needed"; failures=$((failures + 1))
fi

echo "$failures failed"
[ "$failures" -eq 0 ]
