#!/usr/bin/env bash
# The Windows programs as a Windows user gets them: the deployment folder made
# by `cmake --install`, run under Wine in a fresh prefix on an X server of its
# own, and looked at from the Windows side with wine_probe.exe.
# Usage: test_windows_program.sh BUILD_DIR WINE_PROBE_EXE VERSION
source "$(dirname "$0")/test_setup.sh"

# --- the deployment folder ---------------------------------------------------
deploy="$work/zykgen"
cmake --install "$build" --prefix "$deploy" --strip >"$work/install.log"
objdump=x86_64-w64-mingw32-objdump
subsystem() { "$objdump" -p "$1" | awk '$1 == "Subsystem" {print $3 $4}'; }
check "zykgen.exe is a GUI program (no console window)" test "$(subsystem "$deploy/zykgen.exe")" = "(WindowsGUI)"
check "zykgen-cli.exe is a console program" test "$(subsystem "$deploy/zykgen-cli.exe")" = "(WindowsCUI)"
for file in zykgen.exe zykgen-cli.exe zykgen-printing.dll bestellung.txt qt.conf \
            platforms/qwindows.dll translations/qtbase_de.qm \
            Qt6Core.dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    check "deployed: $file" test -s "$deploy/$file"
done
check "order form deployed byte for byte" cmp "$source/order_window/bestellung.txt" "$deploy/bestellung.txt"

# --- a fresh Wine prefix and a display ----------------------------------------
source "$source/tests/windows/wine_session.sh"

# Windows' font table, which DirectWrite (and so Qt) reads: the faces the
# windows and the printout are drawn in, and no font of this machine beyond
# the font set (Wine's own are listed by bare file name).
wine reg query 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts' | tr -d '\r' >"$work/fonts"
for face in "Liberation Sans" "Liberation Sans Bold" "Liberation Sans Bold Italic" "Liberation Mono"; do
    check "Windows has the font $face" grep -qE "^ +$face \(TrueType\) +REG_SZ +" "$work/fonts"
done
set_folder="Z:${zyk_wine_fonts//\//\\}\\"
check "Windows has no font from outside Wine but the font set" \
    bash -c '! grep -E "REG_SZ +[A-Za-z]:" "$0" | grep -vF "REG_SZ    $1"' "$work/fonts" "$set_folder"

# Every DLL that a deployed file imports is deployed or Windows' own. API
# sets (api-ms-…) are names that Windows itself maps onto its DLLs.
system32="$WINEPREFIX/drive_c/windows/system32"
imports_resolve() {
    local missing=0 pe dll
    while IFS= read -r pe; do
        while IFS= read -r dll; do
            [[ "${dll,,}" == api-ms-* || "${dll,,}" == ext-ms-* ]] && continue
            if ! find "$deploy" -maxdepth 1 -iname "$dll" | grep -q . \
                && ! find "$system32" -maxdepth 1 -iname "$dll" | grep -q .; then
                echo "$(basename "$pe") imports $dll: neither deployed nor Windows' own"
                missing=1
            fi
        done < <("$objdump" -p "$pe" | awk '/DLL Name:/ {print $3}')
    done < <(find "$deploy" -iname '*.exe' -o -iname '*.dll')
    return "$missing"
}
check "every import is deployed or part of Windows" imports_resolve

for program in zykgen zykgen-cli; do
    probe version "$deploy/$program.exe" >"$work/$program.version" || true
    for field in "Language 0407" "CompanyName Quorvin" "ProductName zykgen" "ProductVersion $version" \
                 "FileVersion $version" "OriginalFilename $program.exe"; do
        check "$program.exe version resource: $field" grep -qx "$field" "$work/$program.version"
    done
done

# The Qt shipped is the one the SDK was built from (Debian's qt6-base).
sdk="$(sed -n 's/^ZYK_WINDOWS_SDK:PATH=//p' "$build/CMakeCache.txt")"
qt_version="$(sed -n 's/^qt6-base \([0-9.]*\).*/\1/p' "$sdk/qt6-win/share/zykgen-sdk/versions")"
check "the SDK names its Qt version" test -n "$qt_version"
for dll in Qt6Core Qt6Gui Qt6Widgets Qt6PrintSupport platforms/qwindows; do
    probe version "$deploy/$dll.dll" >"$work/qt.version" || true
    check "$dll.dll is Qt $qt_version" grep -qE "^ProductVersion $qt_version(\.0)?$" "$work/qt.version"
done

# --- zykgen-cli.exe -------------------------------------------------------------
cli() { wine "$deploy/zykgen-cli.exe" "$@"; }
cli_lines() {  # cli_lines PATTERN COUNT ARGUMENTS...: COUNT lines, each CR LF and matching
    local pattern="$1" count="$2"; shift 2
    cli "$@" >"$work/cli.out"
    test "$(grep -c $'\r$' "$work/cli.out")" -eq "$count"
    tr -d '\r' <"$work/cli.out" | grep -cxE "$pattern" | grep -qx "$count"
}
check "zykgen-cli.exe: digits only, 8" cli_lines '[0-9]{8}' 3 --kind 2 --length 8 --count 3
check "zykgen-cli.exe: letters only, 12" cli_lines '[a-zA-Z]{12}' 2 -k 3 -l 12 -n 2
check "zykgen-cli.exe: letters and digits, default 6" cli_lines '[a-zA-Z0-9]{6}' 1
check "zykgen-cli.exe: 6,5 gives 6" cli_lines '[0-9]{6}' 1 -k 2 -l 6,5
for bad in "-k 4" "--bogus" "-l" "-n 0"; do
    # shellcheck disable=SC2086
    check "zykgen-cli.exe $bad: exit code 2 and a message" \
        bash -c 'status=0; "$@" >/dev/null 2>"$0" || status=$?; test $status -eq 2 && test -s "$0"' \
        "$work/cli.err" wine "$deploy/zykgen-cli.exe" $bad
done

# A reader that goes away (as "| head" does) has what it wants: exit 1 without
# a word. A full disk is said as such, as on Linux.
check "zykgen-cli.exe on a closed pipe: exit 1, no message" \
    bash -c 'set -o pipefail; status=0
        wine "$1" -l 1000 -n 1000000000 2>"$0" | head -c 100 >/dev/null || status=$?
        test $status -eq 1 && ! test -s "$0"' "$work/cli.err" "$deploy/zykgen-cli.exe"
check "zykgen-cli.exe on a full disk: exit 1, says so" \
    bash -c 'status=0; wine "$1" -n 1000 >/dev/full 2>"$0" || status=$?
        test $status -eq 1 && grep -q "kein Platz mehr auf dem Gerät" "$0"' "$work/cli.err" "$deploy/zykgen-cli.exe"
check "zykgen-cli.exe --help names the signals Windows has" \
    bash -c 'wine "$0" --help | tr -d "\r" | grep -q "SIGTERM oder SIGBREAK 128"' "$deploy/zykgen-cli.exe"

# On a console (Wine makes one for a terminal) the messages show as written,
# not as UTF-8 bytes read in the console's code page.
check "zykgen-cli.exe on a console: the German message as written" \
    bash -c 'LANG=C.UTF-8 script -qec "wine \"$0\" -k 4" /dev/null | grep -q "ungültige Art „4“"' \
    "$deploy/zykgen-cli.exe"

# --- zykgen.exe -----------------------------------------------------------------
# Started from another folder, with a recording stand-in for the desktop's
# opener that answers late: Wine's browser bridge hands web addresses to it.
mkdir -p "$work/elsewhere" "$work/bin"
cat >"$work/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$@" >"$work/opened.part" && mv "$work/opened.part" "$work/opened"
sleep 30
EOF
chmod +x "$work/bin/xdg-open"
# Wine's printers are CUPS queues: at first there is no print service at all.
cups="$work/cups"
mkdir -p "$cups"
export CUPS_SERVER="$cups/cups.sock" CUPS_SERVERROOT="$cups/conf"
start_zykgen() {
    (cd "$work/elsewhere" && PATH="$work/bin:$PATH" exec wine "$deploy/zykgen.exe") >>"$work/zykgen.log" 2>&1 &
}
start_zykgen

check "window with its caption and a client area of 385 × 412" \
    bash -c 'wine "$0" window "$1" 30 | tr -d "\r" | grep -qE "^client 385x412 "' "$probe" "$caption"
main="$(x_window "$caption")"
activate "$main"
sleep 1
import -window root "$work/main-window.png"

# Another program of the same user may end zykgen, not read its memory: no
# dump of it (Task Manager, procdump, the error reporter) holds a password.
probe access "$caption" >"$work/access" || true
check "other programs cannot read zykgen's memory" grep -qx "read-memory denied" "$work/access"
check "… and can still end it" grep -qx "terminate allowed" "$work/access"
# Nor may it give itself more rights by rewriting zykgen's DACL: an OWNER
# RIGHTS entry takes the owner's implicit WRITE_DAC away. Where Wine does not
# honour such entries (Wine 8 does not), the entry itself is checked.
probe owner-rights >"$work/owner-rights" || true
if grep -qx "owner-rights honoured" "$work/owner-rights"; then
    check "other programs cannot rewrite zykgen's DACL" grep -qx "write-dac denied" "$work/access"
else
    echo "note: this Wine ignores OWNER RIGHTS entries; checking that zykgen's DACL has one"
    check "zykgen's DACL limits OWNER RIGHTS as it limits the user" \
        grep -qx "allow S-1-3-4 0x00101001" "$work/access"
fi

# What a Windows screen reader gets through MSAA. Wine answers for the
# window itself only (Qt speaks UI Automation, which Wine 8 does not bridge
# to MSAA): the client, named by the caption.
probe accessible "$caption" >"$work/accessible" || true
check "MSAA: the window's client, named by its caption" grep -qxF "client | $caption" "$work/accessible"

clipboard_x() { xclip -o -selection clipboard 2>/dev/null || true; }
wait_for_new_password() {  # wait_for_new_password OLD: the clipboard holds another password
    for _ in $(seq 50); do
        local now
        now="$(clipboard_x)"
        if [[ "$now" =~ ^[A-Za-z0-9]{6}$ && "$now" != "$1" ]]; then
            echo "$now"
            return 0
        fi
        sleep 0.1
    done
    return 1
}
xdotool key --clearmodifiers alt+g
sleep 0.3
xdotool key --clearmodifiers alt+k
password="$(wait_for_new_password "")" || password=""
check "Alt+G, Alt+K: six letters or digits on the clipboard (X side)" test -n "$password"
probe clipboard >"$work/clipboard" || true
check "Windows side: CF_UNICODETEXT is the password and CR LF" grep -qx "text ${password:-none}\\\\r\\\\n" "$work/clipboard"
for format in ExcludeClipboardContentFromMonitorProcessing CanIncludeInClipboardHistory CanUploadToCloudClipboard; do
    check "Windows side: $format is set, DWORD 0" grep -qx "$format present 00 00 00 00" "$work/clipboard"
done
# Cut from the password box (Tab, Tab: from the kind to the box), the same
# marks come with it, set at once.
xdotool key --clearmodifiers Tab Tab ctrl+a ctrl+x
sleep 0.5
probe clipboard >"$work/clipboard-cut" || true
check "Ctrl+X in the password box: the password on the clipboard" grep -qx "text ${password:-none}" "$work/clipboard-cut"
for format in ExcludeClipboardContentFromMonitorProcessing CanIncludeInClipboardHistory CanUploadToCloudClipboard; do
    check "Ctrl+X: $format is set, DWORD 0" grep -qx "$format present 00 00 00 00" "$work/clipboard-cut"
done
xdotool key --clearmodifiers shift+Tab shift+Tab

# The home-page button, on the unfolded panel: the address reaches the opener
# unchanged, and the window answers at once while the opener is still busy.
xdotool key --clearmodifiers alt+i
sleep 1
import -window root "$work/main-window-unfolded.png"
# Centre of the home-page button: panel frame at 6000,720 twips, the button
# at 480,2520 in it, 3060 × 390 twips; 15 twips to a pixel.
xdotool mousemove --window "$main" $(((6000 + 480 + 1530) / 15)) $(((720 + 2520 + 195) / 15)) click 1
for _ in $(seq 100); do [ -s "$work/opened" ] && break; sleep 0.1; done
check "home page reaches xdg-open through Wine's browser bridge, unchanged" \
    grep -qx 'https://www.quorvin.example/' "$work/opened"
xdotool key --clearmodifiers alt+g
sleep 0.3
xdotool key --clearmodifiers alt+k
check "the window answers while the opener has not returned" \
    bash -c 'pgrep -f "$0/bin/xdg-open" >/dev/null && test -n "$1"' "$work" "$(wait_for_new_password "$password")"

# The order form (648 × 485): the file beside zykgen.exe, decoded from
# Windows-1252.
check "order form shows the file's text, umlauts and € decoded" order_form_shows "$deploy/bestellung.txt"
form="$(x_window "$form_title")"
import -window root "$work/order-form.png"

# --- printing through Qt's Windows print path ------------------------------------
# Presses "&Bestellung drucken" in the order form and reads the message box
# that follows with Ctrl+C, as Windows message boxes allow; the box stays up.
# (The print button and Zurück are the access keys B and Z.)
print_and_read_message() {  # print_and_read_message WHAT SECONDS OUT-FILE
    activate "$form"
    xdotool key --clearmodifiers alt+b
    check "$1: a message box" bash -c 'wine "$0" window zykgen "$1" >/dev/null' "$probe" "$2"
    activate "$(x_window zykgen)"
    xdotool key --clearmodifiers ctrl+c
    sleep 1
    probe clipboard >"$3"
}
# No printer: the German message.
print_and_read_message "no printer" 20 "$work/no-printer"
import -window root "$work/no-printer.png"
check "no printer: „Es ist kein Standarddrucker eingerichtet.“" \
    grep -q 'Die Bestellung wurde nicht gedruckt.*Es ist kein Standarddrucker eingerichtet\.' "$work/no-printer"
xdotool key --clearmodifiers Return
activate "$form"
xdotool key --clearmodifiers alt+z
check "Zurück closes the order form" x_window_gone "$form_title"
# Gone, windows and all, before the next one starts: on a busy machine the
# old main window could otherwise still be there to be found and activated.
wineserver -k
wineserver -w
for _ in $(seq 100); do xdotool search --onlyvisible --name "^$caption\$" >/dev/null 2>&1 || break; sleep 0.1; done

# A print service with one queue, the default, that makes PDF: Wine hands it
# what Qt printed through Windows' own print interface.
mkdir -p "$cups"/{conf,state,cache,spool,tmp,log}
chmod 777 "$cups" "$cups"/{state,cache,spool,tmp,log}
{
    echo "ServerRoot $cups/conf"
    for setting in StateDir:state CacheDir:cache RequestRoot:spool TempDir:tmp; do
        echo "${setting%%:*} $cups/${setting#*:}"
    done
    echo "ErrorLog $cups/log/error_log"
    echo "AccessLog $cups/log/access_log"
    echo "PageLog $cups/log/page_log"
    echo "FileDevice Yes"
    # Run by root, cupsd starts its filters as lp.
    [ "$(id -u)" -ne 0 ] || printf 'User lp\nGroup lp\nSystemGroup root\n'
} >"$cups/conf/cups-files.conf"
printf '%s\n' "Listen $CUPS_SERVER" "Browsing No" "WebInterface No" "DefaultPolicy open" \
    "<Policy open>" "<Limit All>" "Order deny,allow" "</Limit>" "</Policy>" >"$cups/conf/cupsd.conf"
/usr/sbin/cupsd -f -c "$cups/conf/cupsd.conf" -s "$cups/conf/cups-files.conf" >"$cups/log/cupsd.out" 2>&1 &
cupsd_pid=$!
stop_at_exit+=("$cupsd_pid")
for _ in $(seq 100); do lpstat -r 2>/dev/null | grep -q "is running" && break; sleep 0.1; done
install -m 666 /dev/null "$cups/out.pdf"
lpadmin -p Bestellungen -E -v "file://$cups/out.pdf" -m lsb/usr/cupsfilters/Generic-PDF_Printer-PDF.ppd 2>/dev/null
lpadmin -d Bestellungen

start_zykgen
main="$(x_window "$caption")"
activate "$main"
xdotool key --clearmodifiers alt+w
form="$(x_window "$form_title")"
activate "$form"
sleep 1
xdotool key --clearmodifiers alt+b
printed() {
    for _ in $(seq 300); do
        [ "$(lpstat -W completed -o 2>/dev/null | wc -l)" -ge 1 ] && [ -s "$cups/out.pdf" ] && return 0
        sleep 0.1
    done
    lpstat -l -o
    tail -20 "$cups/log/error_log"
    return 1
}
check "a printer: the job reaches the default queue" printed
check "… and no message box says otherwise" bash -c '! wine "$0" window zykgen 3 >/dev/null' "$probe"
pdftotext -layout "$cups/out.pdf" "$work/printed.txt" 2>/dev/null || true
check "the printout holds the form's first line" grep -q 'QUORVIN SOFTWARE – Weitere Programme von uns' "$work/printed.txt"
check "the printout has the rule of 80 underscores" grep -qE '^ *_{80}$' "$work/printed.txt"
check "the printout has the dated footer" grep -qE \
    '^ *Ausgedruckt am: [0-9]{2}-[0-9]{2}-[0-9]{4} um [0-9]{2}:[0-9]{2}:[0-9]{2} mit dem Programm ZYK V1\.0\.$' \
    "$work/printed.txt"
check "the printout is in Courier New or its stand-in" \
    bash -c 'pdffonts "$0" | grep -qiE "Courier|LiberationMono"' "$cups/out.pdf"

# The queue refuses jobs: the spooler's answer reaches the user in German.
cupsreject Bestellungen
print_and_read_message "refused job" 30 "$work/refused-print"
check "… saying the printer did not take it" \
    grep -q 'Die Bestellung wurde nicht gedruckt.*„Bestellungen“ hat den Auftrag nicht angenommen' "$work/refused-print"
xdotool key --clearmodifiers Return
cupsaccept Bestellungen

# The print service stops answering (its scheduler frozen): within the bound
# the user is told in German, the form answers and goes.
kill -STOP "$cupsd_pid"
started=$SECONDS
print_and_read_message "stuck print service" 30 "$work/stuck-print"
took=$((SECONDS - started))
check "… after about 12 s, not later (took ${took} s)" test "$took" -le 22
check "… saying it is not printed so far, and may still come out" \
    grep -q 'Die Bestellung ist bisher nicht gedruckt.*nicht innerhalb von 12 Sekunden.*kann aber noch gedruckt werden' \
    "$work/stuck-print"
xdotool key --clearmodifiers Return
activate "$form"
xdotool key --clearmodifiers alt+z
check "… and Zurück then closes the order form" x_window_gone "$form_title"
kill -CONT "$cupsd_pid"

# A printer on the FILE: port, as Microsoft Print to PDF and other file
# printers are: the system asks for the file name while the job waits. For
# as long as the user takes, zykgen must not call the job lost; the job is
# written once the name is given, and a cancelled dialog is no error.
printers='HKLM\System\CurrentControlSet\Control\Print\Printers\Bestellungen'
wine reg add "$printers" /v Port /d FILE: /f >/dev/null 2>&1
file_dialog="Print to File"  # Wine's own dialog
print_to_file() {
    activate "$(x_window "$caption")"
    xdotool key --clearmodifiers alt+w
    form="$(x_window "$form_title")"
    activate "$form"
    sleep 1
    xdotool key --clearmodifiers alt+b
    asking="$(x_window "$file_dialog")"
    check "a file printer: the system asks for the file name" test -n "$asking"
}
print_to_file
sleep 16
import -window root "$work/file-printer.png"
check "… and 16 s later zykgen has said nothing" bash -c '! wine "$0" window zykgen 1 >/dev/null' "$probe"
print_file="$work/bestellung.prn"
activate "$asking"
xdotool type --delay 20 "Z:${print_file//\//\\}"
xdotool key --clearmodifiers Return
written() {
    for _ in $(seq 100); do
        [ -s "$print_file" ] && return 0
        sleep 0.2
    done
    return 1
}
check "… the job is written to the file named" written
check "… and no message box follows" bash -c '! wine "$0" window zykgen 3 >/dev/null' "$probe"
activate "$form"
xdotool key --clearmodifiers alt+z
print_to_file
activate "$asking"
xdotool key --clearmodifiers Escape
check "a cancelled file dialog: nothing is said" bash -c '! wine "$0" window zykgen 5 >/dev/null' "$probe"
activate "$form"
xdotool key --clearmodifiers alt+z
check "… and Zurück closes the order form" x_window_gone "$form_title"

echo "$failures failed"
[ "$failures" -eq 0 ]
