#!/usr/bin/env bash
# zykgen on Qt's wayland plug-in under a real compositor: weston with its X11
# back end on private_display.sh's X server, which gives weston a seat that
# xdotool's keys and clicks reach. What was copied is read with wl-paste; the
# protocol (parents, selections, errors) from zykgen's WAYLAND_DEBUG log.
# PLATFORM is the Qt plug-in to run on (default wayland; Qt ships others,
# such as wayland-egl, that speak the same protocol).
#   private_display.sh wayland_session.sh PROGRAM [PLATFORM]
set -uo pipefail

program="$1"
platform="${2:-wayland}"
work="$(mktemp -d)"
pids=()
failures=0
finish() {
    [ ${#pids[@]} -gt 0 ] && kill "${pids[@]}" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap finish EXIT

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "PASS: $*"; }

export XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export WAYLAND_DISPLAY=zykgen-test
weston --backend=x11-backend.so --socket="$WAYLAND_DISPLAY" --width=1024 --height=768 --idle-time=0 \
    >"$work/weston.log" 2>&1 &
pids+=($!)
for _ in $(seq 300); do
    [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && break
    sleep 0.1
done
if [ ! -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ]; then
    echo "weston did not come up:"; cat "$work/weston.log"; exit 1
fi
# Keys go to the window under the pointer: weston's own.
xdotool mousemove 1010 750

log="$work/zykgen.log"
# The log in libwayland 1.21's spelling, which the checks read: 1.23 writes
# wl_keyboard#12 for wl_keyboard@12 and adds the queue's name in braces.
QT_QPA_PLATFORM="$platform" WAYLAND_DEBUG=1 "$program" \
    2> >(sed -uE 's/([a-z_0-9]+)#([0-9]+)/\1@\2/g; s/^(\[[^]]*\]) \{[^}]*\}/\1/' >"$log") &
zykgen=$!
pids+=("$zykgen")

# Waits up to 10 s for the log to hold PATTERN (extended regex) COUNT times.
await() {  # await PATTERN [COUNT]
    local pattern="$1" count="${2:-1}"
    for _ in $(seq 100); do
        [ "$(count "$pattern")" -ge "$count" ] && return 0
        sleep 0.1
    done
    return 1
}
count() { grep -cE -e "$1" "$log"; }
alive() { kill -0 "$zykgen" 2>/dev/null; }
key() { xdotool key --delay 80 "$@"; sleep 0.4; }

await 'wl_keyboard@[0-9]+\.enter' || { echo "zykgen's window never got the keyboard"; tail -20 "$log"; exit 1; }
main_surface="$(grep -oE 'get_xdg_surface\(new id xdg_surface@[0-9]+, wl_surface@[0-9]+' "$log" | head -1 | sed 's/.*wl_surface@//')"

# Where a surface lies on the output: the pointer is swept over the output
# until the surface reports it, and the place it reports is subtracted.
origin_of() {  # origin_of SURFACE -> "X Y"
    local surface="$1" x y line
    for y in $(seq 80 100 740); do
        for x in $(seq 50 100 1000); do
            local before
            before="$(count "wl_pointer@[0-9]+\.enter\([0-9]+, wl_surface@$surface,")"
            xdotool mousemove "$x" "$y"
            sleep 0.03
            if [ "$(count "wl_pointer@[0-9]+\.enter\([0-9]+, wl_surface@$surface,")" -gt "$before" ]; then
                line="$(grep -E "wl_pointer@[0-9]+\.enter\([0-9]+, wl_surface@$surface," "$log" | tail -1)"
                local inside
                inside="$(echo "$line" | sed -E 's/.*wl_surface@[0-9]+, ([-0-9.]+), ([-0-9.]+)\).*/\1 \2/')"
                set -- $inside
                echo "$((x - ${1%.*})) $((y - ${2%.*}))"
                return 0
            fi
        done
    done
    return 1
}

# Qt's title bar draws its buttons 18 px wide, 5 apart, 8 from the right,
# centred in the title bar: the centre of the Nth from the right.
title_button() {  # title_button SURFACE N -> "X Y"
    local surface="$1" n="$2" origin width xdg
    origin="$(origin_of "$surface")" || return 1
    xdg="$(grep -oE "get_xdg_surface\(new id xdg_surface@[0-9]+, wl_surface@$surface\)" "$log" | tail -1 |
        sed -E 's/.*xdg_surface@([0-9]+),.*/\1/')"
    width="$(grep -E "xdg_surface@$xdg\.set_window_geometry" "$log" | tail -1 |
        sed -E 's/.*\(([-0-9]+), ([-0-9]+), ([0-9]+), ([0-9]+)\).*/\3/')"
    set -- $origin
    echo "$(($1 + width - 8 - 9 - (n - 1) * 23)) $(($2 + 14))"
}

clipboard_types() { timeout 5 wl-paste --list-types 2>/dev/null; }

# One copy path: exactly one new selection, carrying the password and the mark.
copy_path() {  # copy_path NAME WITH_NEWLINE KEYS...
    local name="$1" newline="$2"
    shift 2
    local before text hint types
    before="$(count '-> wl_data_device@[0-9]+\.set_selection\(')"
    local one
    for one in "$@"; do
        case "$one" in
        menu:*) # the box's context menu, then its entry this far below its top
            xdotool mousemove $((main_x + 196)) $((main_y + 304)) click 3
            sleep 0.5
            xdotool mousemove $((main_x + 236)) $((main_y + 304 + ${one#menu:})) click 1
            sleep 0.4
            ;;
        *) key "$one" ;;
        esac
    done
    sleep 0.3
    local sets=$(($(count '-> wl_data_device@[0-9]+\.set_selection\(') - before))
    types="$(clipboard_types | tr '\n' ' ')"
    hint="$(timeout 5 wl-paste -n -t x-kde-passwordManagerHint 2>/dev/null)"
    text="$(timeout 5 wl-paste -n -t text/plain 2>/dev/null | od -An -c | tr -d ' \n')"
    local pattern='^[A-Za-z0-9]{6}$'
    $newline && pattern='^[A-Za-z0-9]{6}\\r\\n$'
    if [ "$sets" -ne 1 ]; then
        fail "$name: $sets selections set, not one"
    elif [[ "$types" != *x-kde-passwordManagerHint* || "$hint" != secret ]]; then
        fail "$name: clipboard offers [$types], mark '$hint'"
    elif ! [[ "$text" =~ $pattern ]]; then
        fail "$name: clipboard text is not the password (${#text} characters)"
    else
        pass "$name"
    fi
}

# A new password, a click into its box, all of it selected. The box's
# centre lies 196, 304 px into the window's surface (title bar included).
main_origin="$(origin_of "$main_surface")" || { echo "main window not found on the output"; exit 1; }
main_x="${main_origin% *}" main_y="${main_origin#* }"
click_main() {  # click_main X Y: a click at X, Y in the main window's surface
    xdotool mousemove $((main_x + $1)) $((main_y + $2)) click 1
    sleep 0.2
    xdotool mousemove 1010 750
}
# weston gives the keyboard back to a window only when it is clicked (after
# wl-paste's own window, after a modal window): a click on the heading.
focus_main() { click_main 196 60; }
fresh() {
    focus_main
    key alt+g
    click_main 196 304
    key ctrl+a
}

fresh; copy_path "Ctrl+C" false ctrl+c
fresh; copy_path "Ctrl+Insert" false ctrl+Insert
fresh; copy_path "Ctrl+X" false ctrl+x
fresh; copy_path "Shift+Delete" false shift+Delete
# The box's context menu, opened where the box was clicked: undo, redo, a
# rule, then cut and copy, 57 and 75 px below its top.
fresh; copy_path "menu copy" false menu:75
fresh; copy_path "menu cut" false menu:57
focus_main; key alt+g; copy_path "Passwort kopieren" true alt+k

# Maximized by the title bar's button, then folded: the compositor gets a
# window of the folded width only once it is no longer maximized.
maximize_button="$(title_button "$main_surface" 2)" || fail "main window not found on the output"
maximize() {
    # The pointer arrives first, as a hand moves it: weston takes a click on
    # its title bar where it has seen the pointer.
    xdotool mousemove ${maximize_button% *} ${maximize_button#* }
    sleep 0.3
    xdotool click 1
    sleep 0.5
    xdotool mousemove 1010 750
    await 'xdg_toplevel@[0-9]+\.configure\(1024, [0-9]+, '
}
# A click lost by a compositor busy drawing (nothing configured at all) is
# given once more.
if ! maximize && ! maximize; then
    fail "the main window did not maximize"
fi
focus_main
key alt+i
sleep 1.5
main_xdg="$(grep -oE "get_xdg_surface\(new id xdg_surface@[0-9]+, wl_surface@$main_surface\)" "$log" | head -1 |
    sed -E 's/.*xdg_surface@([0-9]+),.*/\1/')"
last_width() {
    grep -E "xdg_surface@$main_xdg\.set_window_geometry" "$log" | tail -1 |
        sed -E 's/.*\(([-0-9]+), ([-0-9]+), ([0-9]+), ([0-9]+)\).*/\3/'
}
if ! alive; then
    fail "maximized + Alt+I ended zykgen: $(grep -E 'error|broke' "$log" | head -2)"
elif [ "$(last_width)" -lt 600 ] || [ "$(last_width)" -ge 1024 ]; then
    fail "maximized + Alt+I: window $(last_width) px wide, not unfolded"
else
    pass "maximized + Alt+I unfolds a normal window ($(last_width) px)"
fi

# Modal windows name the main window as their parent.
toplevel_of_main="$(grep -oE "xdg_surface@$main_xdg\.get_toplevel\(new id xdg_toplevel@[0-9]+" "$log" | head -1 |
    sed 's/.*xdg_toplevel@//')"
modal() {  # modal NAME OPEN_KEY
    local name="$1" surfaces
    modal_toplevel=none
    surfaces="$(count 'get_xdg_surface\(')"
    key "$2"
    if ! await 'get_xdg_surface\(' $((surfaces + 1)); then
        fail "$name did not open"
        return 1
    fi
    sleep 0.5
    local toplevel
    toplevel="$(grep -oE 'get_toplevel\(new id xdg_toplevel@[0-9]+' "$log" | tail -1 | sed 's/.*xdg_toplevel@//')"
    if grep -qE "xdg_toplevel@$toplevel\.set_parent\(xdg_toplevel@$toplevel_of_main\)" "$log"; then
        pass "$name has the main window as parent"
    else
        fail "$name has no parent"
    fi
    modal_surface="$(grep -oE 'get_xdg_surface\(new id xdg_surface@[0-9]+, wl_surface@[0-9]+' "$log" | tail -1 |
        sed 's/.*wl_surface@//')"
    modal_toplevel="$toplevel"
}
focus_main
modal "the about window" alt+c
key alt+o
await "xdg_toplevel@$modal_toplevel\.destroy\(" || fail "Alt+O did not close the about window"

# The order form's close button does what Zurück does.
focus_main
modal "the order form" alt+w
if [ "$modal_toplevel" = none ]; then
    :
elif ! close_button="$(title_button "$modal_surface" 1)"; then
    fail "order form not found on the output"
    key alt+z
else
    xdotool mousemove ${close_button% *} ${close_button#* } click 1
    sleep 0.3
    xdotool mousemove 1010 750
    if await "xdg_toplevel@$modal_toplevel\.destroy\("; then
        pass "the order form's close button closes it"
    else
        fail "the order form's close button did nothing"
        key alt+z
    fi
fi

focus_main
key alt+i
sleep 0.5
if alive && [ "$(last_width)" -lt 500 ]; then pass "Alt+I folds again"; else fail "Alt+I did not fold again"; fi
focus_main
key alt+p
for _ in $(seq 50); do alive || break; sleep 0.1; done
if alive; then
    fail "Alt+P did not end zykgen"
else
    wait "$zykgen"
    status=$?
    [ "$status" -eq 0 ] && pass "Alt+P ends zykgen" || fail "zykgen ended with $status"
fi
# Qt hands the focused box's text to the compositor's input method; a
# password in it must come marked as sensitive data (bit 0x80 of the
# content type in force when the state is committed), which input methods
# may neither learn nor keep.
hint=0 pending=0 told=0 unmarked=0
while IFS= read -r line; do
    if [[ "$line" =~ set_content_type\(([0-9]+), ]]; then
        hint="${BASH_REMATCH[1]}"
    elif [[ "$line" =~ set_surrounding_text\(\"[A-Za-z0-9]{6,}\" ]]; then
        pending=1
    elif [[ "$line" =~ commit_state\( ]] && [ "$pending" -eq 1 ]; then
        pending=0
        told=$((told + 1))
        ((hint & 128)) || unmarked=$((unmarked + 1))
    fi
done < <(grep -E -e '-> zwp_text_input_v[0-9]+@[0-9]+\.(set_content_type|set_surrounding_text|commit_state)\(' "$log")
if [ "$told" -gt 0 ] && [ "$unmarked" -eq 0 ]; then
    pass "input methods get the password only marked as sensitive data ($told times)"
else
    fail "the password went to the input method $unmarked of $told times without the sensitive-data mark"
fi
if grep -qE 'wl_display@1\.error\(|Wayland connection broke|protocol error' "$log"; then
    fail "protocol error: $(grep -E 'wl_display@1\.error\(|broke|protocol error' "$log" | head -2)"
fi

echo "$failures failed"
[ "$failures" -eq 0 ]
