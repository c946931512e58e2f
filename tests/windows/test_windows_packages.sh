#!/usr/bin/env bash
# The setup program and the portable zip under Wine, as an administrator and
# a user with a stick use them: silent install, the installed program, the
# Start menu and Apps & Features entries, installing over it, uninstalling,
# and the zip in a folder with blanks and umlauts.
# Usage: test_windows_packages.sh BUILD_DIR WINE_PROBE_EXE VERSION
source "$(dirname "$0")/test_setup.sh"

# The packages scripts/build-windows.sh made, made again if the programs are newer.
packages="$build/packages"
setup="$packages/zykgen-$version-win64.exe"
zip="$packages/zykgen-$version-win64-portable.zip"
if [ ! -s "$setup" ] || [ ! -s "$zip" ] || [ "$build/zykgen.exe" -nt "$setup" ]; then
    cpack --config "$build/CPackConfig.cmake" -B "$packages" >"$work/cpack.log"
fi
check "setup program made: $(basename "$setup")" test -s "$setup"
check "portable zip made: $(basename "$zip")" test -s "$zip"

source "$source/tests/windows/wine_session.sh"
drive_c="$WINEPREFIX/drive_c"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\zykgen'
start_menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/zykgen.lnk"
public_desktop="$drive_c/users/Public/Desktop/zykgen.lnk"
cp "$setup" "$drive_c/setup.exe"

# /D= must come last and unquoted, blanks and all, as an administrator types
# it: through cmd, which hands the line over as written.
install_into() { wine cmd /c "C:\\setup.exe /S /D=$1" && wineserver -w; }
unix_path() { printf '%s/%s' "$drive_c" "$(tr '\\' '/' <<<"${1#C:\\}")"; }
key_value() { wine reg query "$uninstall_key" /v "$1" 2>/dev/null | tr -d '\r' | awk -v n="$1" '$1 == n {$1=""; $2=""; sub(/^  */, ""); print}'; }
same_files() {  # same_files FOLDER: the installed files are the deployment folder's
    diff <(cd "$1" && find . -type f ! -name uninstall.exe | sort) <(cd "$deploy" && find . -type f | sort)
}
deploy="$work/deploy"
cmake --install "$build" --prefix "$deploy" --strip >/dev/null

# --- silent install into a chosen folder -----------------------------------
first='C:\Mein Programme\Quorvin\zykgen'
check "silent install into „$first“" install_into "$first"
folder="$(unix_path "$first")"
check "installed: the programs, their DLLs and the order form" same_files "$folder"
check "installed: the uninstaller" test -s "$folder/uninstall.exe"
check "the order form installed byte for byte" cmp "$source/order_window/bestellung.txt" "$folder/bestellung.txt"
probe shortcut "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\zykgen.lnk" >"$work/shortcut" || true
check "Start menu entry „zykgen“ points at the installed program" grep -qxF "target $first\\zykgen.exe" "$work/shortcut"
check "… with the program's icon" grep -qxF "icon $first\\zykgen.exe,0" "$work/shortcut"
check "no desktop shortcut unless asked for" test ! -e "$public_desktop"
for entry in "DisplayName=zykgen" "Publisher=Quorvin" "DisplayVersion=$version" \
             "URLInfoAbout=https://www.quorvin.example/" "DisplayIcon=$first\\zykgen.exe,0" \
             "InstallLocation=$first" "UninstallString=\"$first\\uninstall.exe\"" \
             "QuietUninstallString=\"$first\\uninstall.exe\" /S"; do
    check "Apps & Features: $entry" test "$(key_value "${entry%%=*}")" = "${entry#*=}"
done
check "Apps & Features: a size in KiB" test "$(($(key_value EstimatedSize)))" -gt 10000

# The installed program, started from elsewhere, shows its installed form.
mkdir -p "$drive_c/Elsewhere"
(cd "$drive_c/Elsewhere" && exec wine "$first\\zykgen.exe") >"$work/zykgen.log" 2>&1 &
main_window_shows() { probe window "$caption" 30 | grep -q "^client 385x412 "; }
check "the installed zykgen.exe starts" main_window_shows
check "… and its order form shows the installed bestellung.txt" order_form_shows "$folder/bestellung.txt"
wineserver -k
wineserver -w

# --- installing over it (the same version, another folder) -----------------
second='C:\Andere Stelle\zykgen'
check "silent install over it into „$second“" install_into "$second"
check "the earlier installation is gone, its vendor folder too" test ! -e "$drive_c/Mein Programme/Quorvin"
check "… and the folder the installer made above it" test ! -e "$drive_c/Mein Programme"
check "the new one is complete" same_files "$(unix_path "$second")"
check "one Apps & Features entry, for the new folder" test "$(key_value InstallLocation)" = "$second"
probe shortcut "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\zykgen.lnk" >"$work/shortcut" || true
check "the Start menu entry points at the new one" grep -qxF "target $second\\zykgen.exe" "$work/shortcut"

# --- uninstalling while zykgen runs: refused, nothing orphaned -------------
(cd "$drive_c/Elsewhere" && exec wine "$second\\zykgen.exe") >"$work/zykgen.log" 2>&1 &
check "the installed zykgen.exe runs" main_window_shows
refused_uninstall() {  # the uninstaller in place, as the installer runs it: its own exit code
    # _?= must come last and unquoted, blanks and all: a batch file keeps
    # the line as written.
    printf '"%s\\uninstall.exe" /S _?=%s\r\nexit %%errorlevel%%\r\n' "$second" "$second" >"$drive_c/refused.bat"
    local status=0
    wine cmd /c 'C:\refused.bat' || status=$?
    rm "$drive_c/refused.bat"
    test "$status" -eq 2
}
check "silent uninstall while it runs: exit code 2" refused_uninstall
wine "$second\\uninstall.exe" /S
sleep 3
check "… the program's files all stay" same_files "$(unix_path "$second")"
check "… and so does its Apps & Features entry" test "$(key_value DisplayName)" = zykgen
check "… and its Start menu entry" test -e "$start_menu"
wineserver -k
wineserver -w

# --- the same while zykgen-cli.exe writes a long list ----------------------
rm -f "$work/cli-started"
(cd "$drive_c/Elsewhere" && exec wine "$second\\zykgen-cli.exe" -l 1000 -n 1000000000) 2>>"$work/cli.log" \
    | { head -c 1 >"$work/cli-started"; cat >/dev/null; } &
for _ in $(seq 150); do [ -s "$work/cli-started" ] && break; sleep 0.2; done
check "the installed zykgen-cli.exe runs" test -s "$work/cli-started"
check "silent uninstall while zykgen-cli.exe runs: exit code 2" refused_uninstall
check "… the program's files all stay" same_files "$(unix_path "$second")"
wineserver -k
wineserver -w

# --- silent uninstall: everything it made goes, the user's file stays ------
folder="$(unix_path "$second")"
echo "meine Notizen" >"$folder/Notizen.txt"
uninstall() { wine "$second\\uninstall.exe" /S && wineserver -w; }
check "silent uninstall" uninstall
for _ in $(seq 100); do [ -e "$folder/uninstall.exe" ] || break; sleep 0.1; done
check "only the user's file is left in the folder" test "$(cd "$folder" && find . -mindepth 1)" = "./Notizen.txt"
check "the Start menu entry is gone" test ! -e "$start_menu"
check "the Apps & Features entry is gone" test -z "$(key_value DisplayName)"
rm "$folder/Notizen.txt"
rmdir "$folder"
nothing_of_ours() {  # no file or registry entry of zykgen or Quorvin in the prefix
    local left
    # Paths inside the prefix only: the clone's own folder may be called zykgen.
    left="$(cd "$drive_c" && find . -ipath '*zykgen*' -o -ipath '*quorvin*'; grep -i 'zykgen\|quorvin' "$WINEPREFIX"/*.reg)"
    echo "$left"
    test -z "$left"
}
check "nothing of ours is left in the prefix" nothing_of_ours

# --- no folder given: Program Files\Quorvin\zykgen, for all users -----------
default='C:\Program Files\Quorvin\zykgen'
install_default() { wine cmd /c "C:\\setup.exe /S" && wineserver -w; }
check "silent install with no folder given" install_default
check "… goes to „$default“" same_files "$(unix_path "$default")"
check "… and Apps & Features says so" test "$(key_value InstallLocation)" = "$default"
uninstall_default() { wine "$default\\uninstall.exe" /S && wineserver -w; }
check "silent uninstall of it" uninstall_default
for _ in $(seq 100); do [ -e "$(unix_path "$default")/uninstall.exe" ] || break; sleep 0.1; done
check "nothing of ours is left after it" nothing_of_ours

# --- folders the installer made go with it, and only those ------------------
mkdir -p "$drive_c/Schon da"
odd='C:\Schon da\Programme Ärger\Zyk Gen Übung'
check "silent install into „$odd“" install_into "$odd"
uninstall_odd() { wine "$odd\\uninstall.exe" /S && wineserver -w; }
check "silent uninstall of it" uninstall_odd
for _ in $(seq 100); do [ -e "$(unix_path "$odd")/uninstall.exe" ] || break; sleep 0.1; done
check "the folders it made are gone" test ! -e "$drive_c/Schon da/Programme Ärger"
check "the folder that was there before stays" test -d "$drive_c/Schon da"
rmdir "$drive_c/Schon da"

# --- the portable zip: unpacked anywhere, it runs and leaves no trace -------
stick="$drive_c/Mein Stick/Prüfung äöü ß"
mkdir -p "$stick"
unzip -q "$zip" -d "$stick"
portable="$stick/zykgen-$version-win64-portable"
check "the zip holds the same folder" same_files "$portable"
touch "$work/before-start"
(cd "$drive_c/Elsewhere" && exec wine "C:\\Mein Stick\\Prüfung äöü ß\\zykgen-$version-win64-portable\\zykgen.exe") \
    >"$work/portable.log" 2>&1 &
check "zykgen.exe starts from a folder with blanks and umlauts" main_window_shows
check "… and shows the order form beside it" order_form_shows "$portable/bestellung.txt"
xdotool key --clearmodifiers alt+z
activate "$(x_window "$caption")"
xdotool key --clearmodifiers alt+p
wineserver -w
check "… and ends on „Programm beenden“" test -z "$(xdotool search --name "^$caption\$" 2>/dev/null)"
rm -rf "$drive_c/Mein Stick"
check "running it left nothing of ours in the prefix" nothing_of_ours

echo "$failures failed"
[ "$failures" -eq 0 ]
