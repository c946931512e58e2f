# Sourced by the Windows tests, which run on an X server of their own with
# openbox (tests/private_display.sh --window-manager): a fresh Wine prefix in
# $work/wine, and what the Windows side sees through wine_probe.exe ($probe).
# Needs $work, $probe and check (tests/check.sh).

export WINEPREFIX="$work/wine" WINEDEBUG=-all
source "$(dirname "${BASH_SOURCE[0]}")/wine_fonts.sh"
# Unix file names (umlauts) are UTF-8 for Wine, whatever the caller's locale.
export LANG=C.UTF-8
# No Mono or Gecko installer dialogs, and no menu entries or icons written
# into the real home folder for the Start menu shortcuts made here.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset WINEPATH
# Tests add the ids of their own helpers to this list.
stop_at_exit=()
end_session() {
    wineserver -k 2>/dev/null || true
    [ ${#stop_at_exit[@]} -eq 0 ] || kill "${stop_at_exit[@]}" 2>/dev/null || true
}
trap end_session EXIT
wineboot --init >/dev/null 2>&1
wineserver -w

probe() { wine "$probe" "$@" | tr -d '\r'; }

caption="ZYK  Veltrano V1.0   -   FREEWARE"
form_title="Weitere Programme von Quorvin"

# The X window of the top-level window with this exact title, once shown.
# (xdotool gives up when a window goes away while it looks: look again.)
x_window() {
    local found=""
    for _ in $(seq 100); do
        found="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)"
        [ -n "$found" ] && break
        sleep 0.2
    done
    echo "$found"
}

# True once no window with this exact title is shown (within 5 s).
x_window_gone() {
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

# Gives WINDOW the keyboard focus and waits until it has it: a window just
# shown by a program starting in a fresh prefix may not take it at once.
activate() {
    for _ in $(seq 20); do
        xdotool windowactivate --sync "$1" 2>/dev/null || true
        [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && return 0
        sleep 0.5
    done
    echo "window $1 never got the focus"
    return 1
}

# Opens the order form from the main window, copies its whole text and
# compares it with the Windows-1252 file FORM. The probe spells CR and LF
# \r and \n; the box and the file may differ only in a final line end.
order_form_shows() {  # order_form_shows FORM
    local main form
    main="$(x_window "$caption")"
    activate "$main" || return 1
    xdotool key --clearmodifiers alt+w
    wine "$probe" window "$form_title" 20 | tr -d '\r' | grep -qE "^client 648x485 " || return 1
    form="$(x_window "$form_title")"
    activate "$form" || return 1
    sleep 1
    xdotool key --clearmodifiers ctrl+a ctrl+c
    sleep 1
    without_final_line_ends() { sed 's/\(\\r\\n\)*$//' | tr -d '\n'; }
    probe clipboard | sed -n 's/^text //p' | without_final_line_ends >"$work/form.got"
    iconv -f WINDOWS-1252 -t UTF-8 "$1" | sed -z 's/\r/\\r/g; s/\n/\\n/g' | without_final_line_ends \
        >"$work/form.expected"
    grep -q '€.*ä\|ä.*€' "$work/form.expected" || { echo "the form has no umlauts and € to decode"; return 1; }
    cmp "$work/form.expected" "$work/form.got"
}
