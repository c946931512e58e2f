#!/usr/bin/env bash
# zykgen on Qt's wayland plug-in under a real compositor on
# private_display.sh's X server, which gives the compositor a seat that
# xdotool's keys and clicks reach: weston (its X11 back end), GNOME's mutter
# (nested; from mutter 50 on headless, with keys and clicks through its
# remote-desktop interface) or KDE's kwin_wayland (its X11 back end;
# kwin-qt-title: with no title bar of its own, which leaves it to Qt). What
# was copied is read
# with wl-paste; the protocol (parents, selections, errors) from zykgen's
# WAYLAND_DEBUG log. PLATFORM is the Qt plug-in to run on (default wayland;
# Qt ships others, such as wayland-egl, that speak the same protocol).
#   private_display.sh wayland_session.sh PROGRAM [PLATFORM] [weston|mutter|kwin|kwin-qt-title]
set -uo pipefail

program="$1"
platform="${2:-wayland}"
compositor="${3:-weston}"
work="$(mktemp -d)"
pids=()
failures=0
headless=false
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
# The desktops' compositors keep settings and want a session bus: their own.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
export WAYLAND_DISPLAY=zykgen-test
qt_title_wanted=false
if [ "$compositor" = kwin-qt-title ]; then
    mkdir -p "$XDG_CONFIG_HOME"
    printf '[org.kde.kdecoration2]\nNoPlugin=true\n' >"$XDG_CONFIG_HOME/kwinrc"
    compositor=kwin qt_title_wanted=true
fi
case "$compositor" in
weston)
    # No on-screen keyboard: it would cover the windows' lower part, where
    # the checks below look whether they show whole.
    mkdir -p "$XDG_CONFIG_HOME"
    printf '[input-method]\npath=\n' >"$XDG_CONFIG_HOME/weston.ini"
    weston --backend=x11-backend.so --socket="$WAYLAND_DISPLAY" --width=1024 --height=768 --idle-time=0 \
        >"$work/compositor.log" 2>&1 &
    pids+=($!)
    ;;
mutter | kwin)
    bus="$(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1)" ||
        { echo "no session bus for $compositor"; exit 1; }
    export DBUS_SESSION_BUS_ADDRESS="${bus%%$'\n'*}"
    pids+=("${bus##*$'\n'}")
    if [ "$compositor" = mutter ] && mutter --help 2>&1 | grep -q -- --nested; then
        MUTTER_DEBUG_DUMMY_MODE_SPECS=1024x768 mutter --nested --no-x11 --wayland-display="$WAYLAND_DISPLAY" \
            >"$work/compositor.log" 2>&1 &
    elif [ "$compositor" = mutter ]; then
        # mutter 50 runs nested no more: headless, on a monitor of its own,
        # with input through its remote-desktop interface (below).
        headless=true
        mutter --headless --wayland --no-x11 --virtual-monitor 1024x768 --wayland-display="$WAYLAND_DISPLAY" \
            >"$work/compositor.log" 2>&1 &
    else
        # The installed program carries a file capability that a restricted
        # container refuses to run; a plain copy under the same name does.
        mkdir "$work/bin"
        cp "$(command -v kwin_wayland)" "$work/bin/kwin_wayland"
        "$work/bin/kwin_wayland" --x11-display "$DISPLAY" --socket "$WAYLAND_DISPLAY" --no-lockscreen \
            --width 1024 --height 768 >"$work/compositor.log" 2>&1 &
    fi
    pids+=($!)
    ;;
*) echo "unknown compositor '$compositor' (weston, mutter, kwin, kwin-qt-title)"; exit 2 ;;
esac
for _ in $(seq 300); do
    [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && break
    sleep 0.1
done
if [ ! -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ]; then
    echo "$compositor did not come up:"; cat "$work/compositor.log"; exit 1
fi
if $headless; then
    # Keys and clicks into mutter's seat through a remote-desktop session, in
    # xdotool's words as the rest of this script speaks them.
    coproc SEAT { python3 "$(dirname "$0")/mutter_input.py"; }
    # Plain descriptors, which the subshells below inherit for sure.
    exec {seat_in}>&"${SEAT[1]}" {seat_out}<&"${SEAT[0]}"
    seat() {
        local answer
        echo "$*" >&"$seat_in"
        read -r -u "$seat_out" answer || answer="the input session ended"
        [ "$answer" = ok ] || echo "input ($*): $answer" >&2
    }
    read -r -u "$seat_out" started || started="no answer"
    [ "$started" = ok ] || { echo "mutter takes no input: $started"; cat "$work/compositor.log"; exit 1; }
    pids+=("$SEAT_PID")
    xdotool() {
        while [ $# -gt 0 ]; do
            case "$1" in
            mousemove) seat move "$2" "$3"; shift 3 ;;
            click) seat click "$2"; shift 2 ;;
            key)
                shift
                [ "$1" = --delay ] && shift 2
                local one
                for one in "$@"; do seat key "$one"; sleep 0.08; done
                return
                ;;
            *) echo "xdotool: '$1' has no stand-in for mutter's seat" >&2; return 1 ;;
            esac
        done
    }
fi
# Keys go to the X window under the pointer: the compositor's own.
xdotool mousemove 1010 750

log="$work/zykgen.log"
# Started as a launcher starts it: with an activation token from the
# compositor, where it hands them out. KWin 6 gives the keyboard to no new
# window without one.
token="$(python3 "$(dirname "$0")/activation_token.py")" && export XDG_ACTIVATION_TOKEN="$token"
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

await 'get_xdg_surface\(' || { echo "zykgen made no window"; tail -20 "$log"; exit 1; }
main_surface="$(grep -oE 'get_xdg_surface\(new id xdg_surface@[0-9]+, wl_surface@[0-9]+' "$log" | head -1 | sed 's/.*wl_surface@//')"
# Where a surface lies on the output: the pointer is swept over the output
# until the surface has it (entered now or before, as a maximized window
# has it everywhere) and reports where, which is subtracted.
origin_of() {  # origin_of SURFACE -> "X Y"
    local surface="$1" x y before focus line inside
    local events='wl_pointer@[0-9]+\.(enter|motion)\('
    for y in $(seq 80 100 740); do
        for x in $(seq 50 100 1000); do
            before="$(count "$events")"
            xdotool mousemove "$x" "$y"
            sleep 0.03
            [ "$(count "$events")" -gt "$before" ] || continue
            focus="$(grep -E 'wl_pointer@[0-9]+\.(enter|leave)\(' "$log" | tail -1)"
            [[ "$focus" == *".enter("*"wl_surface@$surface,"* ]] || continue
            line="$(grep -E "$events" "$log" | tail -1)"
            inside="$(echo "$line" | sed -E 's/.*, ([-0-9.]+), ([-0-9.]+)\).*/\1 \2/')"
            set -- $inside
            echo "$((x - ${1%.*})) $((y - ${2%.*}))"
            return 0
        done
    done
    return 1
}

# A compositor that keeps the keyboard from windows started without a
# launcher's activation token (mutter 50) gives it on a click, as a user
# clicks a window before typing into it: on the main window's heading.
if ! await 'wl_keyboard@[0-9]+\.enter'; then
    origin="$(origin_of "$main_surface")" || { echo "zykgen's window is not on the output"; exit 1; }
    xdotool mousemove $((${origin% *} + 196)) $((${origin#* } + 60)) click 1
    xdotool mousemove 1010 750
    await 'wl_keyboard@[0-9]+\.enter' || { echo "zykgen's window never got the keyboard"; tail -20 "$log"; exit 1; }
fi

# Who draws the title bar: the compositor where it says so (KWin with a
# decoration of its own, Breeze), Qt otherwise.
framed_by_compositor=false
grep -qE 'zxdg_toplevel_decoration_v1@[0-9]+\.configure\(2\)' "$log" && framed_by_compositor=true
if $qt_title_wanted && $framed_by_compositor; then
    echo "kwin drew a title bar of its own, not left to Qt"; exit 1
fi

# The centre of the Nth title-bar button from the right. Qt's own title bar
# (weston, mutter) draws them 18 px wide, 5 apart, 8 from the right, centred
# in a bar of 28; KWin's (Breeze, drawn by the compositor above the surface)
# 30 apart, the first 18 from the right, 17 above the surface.
title_bar_y() {  # title_bar_y SURFACE_Y -> the title bar's middle
    if $framed_by_compositor; then echo $(($1 - 17)); else echo $(($1 + 14)); fi
}
title_button() {  # title_button SURFACE N -> "X Y"
    local surface="$1" n="$2" origin width xdg
    origin="$(origin_of "$surface")" || return 1
    xdg="$(grep -oE "get_xdg_surface\(new id xdg_surface@[0-9]+, wl_surface@$surface\)" "$log" | tail -1 |
        sed -E 's/.*xdg_surface@([0-9]+),.*/\1/')"
    width="$(grep -E "xdg_surface@$xdg\.set_window_geometry" "$log" | tail -1 |
        sed -E 's/.*\(([-0-9]+), ([-0-9]+), ([0-9]+), ([0-9]+)\).*/\3/')"
    set -- $origin
    if $framed_by_compositor; then
        echo "$(($1 + width - 18 - (n - 1) * 30)) $(title_bar_y "$2")"
    else
        echo "$(($1 + width - 8 - 9 - (n - 1) * 23)) $(title_bar_y "$2")"
    fi
}

# The whole client area of a window is on the output and is the window's: the
# compositor tells the window's surface that the pointer entered it at each
# corner of that area, at the place in the surface where that corner lies.
# A window cut short, or laid partly off the output, loses a corner. Qt's
# title bar puts the client area 3 px in and 30 px down the surface; KDE's
# own leaves the surface to it.
corner_missing() {  # corner_missing NAME SURFACE WIDTH HEIGHT: says which, or fails
    local name="$1" surface="$2" width="$3" height="$4" origin dx=3 dy=30 corner x y line at
    local crossing='wl_pointer@[0-9]+\.(enter|leave)\(' before
    $framed_by_compositor && dx=0 dy=0
    origin="$(origin_of "$surface")" || { echo "not found on the output"; return 0; }
    for corner in "1 1" "$((width - 2)) 1" "1 $((height - 2))" "$((width - 2)) $((height - 2))"; do
        set -- $origin $corner
        x=$(($1 + dx + $3)) y=$(($2 + dy + $4))
        # From off the window onto the corner: mutter holds motion back, but
        # every compositor says where the pointer entered.
        before="$(count 'wl_pointer@[0-9]+\.leave\(')"
        xdotool mousemove 1010 750
        [[ "$(grep -E "$crossing" "$log" | tail -1)" == *".leave("* ]] ||
            await 'wl_pointer@[0-9]+\.leave\(' $((before + 1))
        before="$(count 'wl_pointer@[0-9]+\.enter\(')"
        xdotool mousemove "$x" "$y"
        await 'wl_pointer@[0-9]+\.enter\(' $((before + 1))
        line="$(grep -E "$crossing" "$log" | tail -1)"
        at="$(sed -nE 's/.*\.enter\([0-9]+, wl_surface@([0-9]+), ([-0-9.]+), ([-0-9.]+)\).*/\1 \2 \3/p' <<<"$line")"
        set -- ${at:-none none none} "$3" "$4"
        if [ "$1" != "$surface" ] || [ "${2%.*}" != $((dx + $4)) ] || [ "${3%.*}" != $((dy + $5)) ]; then
            echo "the corner ($4, $5) of its ${width}x$height client area is not shown" \
                "(at $x, $y the pointer is ${at:+on surface $1 at $2, $3}${at:-on no window of zykgen})"
            xdotool mousemove 1010 750
            return 0
        fi
    done
    xdotool mousemove 1010 750
    return 1
}
# How much of a window's inside the compositor shows, from a screenshot of
# its output (the X server's screen, the output at its top left): the inside
# less the rows and columns at its edges that show only the desktop's colour
# (the output's bottom left corner), as the part of a window cut off does.
inside_seen() {  # inside_seen SURFACE WIDTH HEIGHT -> "WIDTH HEIGHT"
    local origin width="$2" height="$3"
    origin="$(origin_of "$1")" || return 1
    set -- $origin
    $framed_by_compositor || set -- $(($1 + 3)) $(($2 + 30))
    xdotool mousemove 1010 750
    import -window root -depth 8 ppm:- 2>/dev/null | python3 -c '
import sys
data = sys.stdin.buffer.read()
fields, at = [], 0
while len(fields) < 4:
    while data[at:at + 1].isspace():
        at += 1
    start = at
    while not data[at:at + 1].isspace():
        at += 1
    fields.append(data[start:at])
screen_width, screen_height = int(fields[1]), int(fields[2])
pixels = data[at + 1:]
def pixel(x, y):
    if 0 <= x < screen_width and 0 <= y < screen_height:
        return pixels[3 * (y * screen_width + x):3 * (y * screen_width + x) + 3]
    return None
desktop = pixel(0, 767)
x, y, width, height = (int(a) for a in sys.argv[1:])
def desktop_row(r):
    return all(pixel(x + c, y + r) in (desktop, None) for c in range(width))
def desktop_column(c):
    return all(pixel(x + c, y + r) in (desktop, None) for r in range(height))
rows = [r for r in range(height) if not desktop_row(r)]
columns = [c for c in range(width) if not desktop_column(c)]
if not rows or not columns:
    print(0, 0)
else:
    print(columns[-1] - columns[0] + 1, rows[-1] - rows[0] + 1)
' "$1" "$2" "$width" "$height"
}
shows_whole() {  # shows_whole NAME SURFACE WIDTH HEIGHT
    local name="$1" surface="$2" width="$3" height="$4" problem seen=""
    # A window just mapped may still be placed or sized: looked at twice.
    if problem="$(corner_missing "$@")" && problem="$(corner_missing "$@")"; then
        fail "$name: $problem"
        return
    fi
    # Where the compositor draws into the private X server, its picture too,
    # once the window is drawn.
    if ! $headless; then
        for _ in $(seq 20); do
            seen="$(inside_seen "$surface" "$width" "$height")" || break
            [ "$seen" = "$width $height" ] && break
            sleep 0.2
        done
        if [ "$seen" != "$width $height" ]; then
            fail "$name shows ${seen/ /x} of its ${width}x$height client area on screen"
            return
        fi
    fi
    pass "$name shows its whole ${width}x$height client area"
}

clipboard_types() { timeout 5 wl-paste --list-types 2>/dev/null; }
# Where the compositor has no clipboard protocol for tools (weston, mutter),
# wl-paste takes the keyboard with a window of its own and gives it back
# within a millisecond. Qt (seen with 6.8; 6.4 has the same code) can lose
# its window's activation when the keyboard leaves and comes back in one
# batch of events: the window still gets its keys, but Qt ignores its access
# keys (its shortcut map says "context was not correct"). A person switching
# windows is slower: a window that holds the keyboard for a moment, then
# goes, lets zykgen see the two changes apart, as it would.
settle_focus() {
    command -v weston-simple-shm >/dev/null || return 0
    timeout 0.4 weston-simple-shm >/dev/null 2>&1
    sleep 0.3
}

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
    settle_focus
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
# Where the main window is now (it moves when maximized and back). The
# places below are into the surface with Qt's own title bar (a 3 px border,
# a 30 px bar); under KWin's the surface is only the window's inside.
locate_main() {
    local origin
    origin="$(origin_of "$main_surface")" || { echo "main window not found on the output"; exit 1; }
    main_x="${origin% *}" main_y="${origin#* }"
    if $framed_by_compositor; then
        main_x=$((main_x - 3)) main_y=$((main_y - 30))
    fi
}
locate_main
shows_whole "the main window" "$main_surface" 385 412
click_main() {  # click_main X Y: a click at X, Y in the main window's surface
    xdotool mousemove $((main_x + $1)) $((main_y + $2)) click 1
    sleep 0.2
    xdotool mousemove 1010 750
}
# Whether the main window holds the keyboard now: the last keyboard
# enter or leave zykgen was told of.
keyboard_on_main() {
    local last
    last="$(grep -E 'wl_keyboard@[0-9]+\.(enter|leave)\(' "$log" | tail -1)"
    [[ "$last" == *".enter("*"wl_surface@$main_surface,"* ]]
}
# weston gives the keyboard back to a window only when it is clicked (after
# wl-paste's own window, after a modal window): a click on the heading, and
# the keyboard's arrival awaited, for keys pressed before it go elsewhere.
focus_main() {
    local _
    click_main 196 60
    for _ in $(seq 30); do keyboard_on_main && return 0; sleep 0.1; done
    return 0
}
fresh() {
    focus_main
    key alt+g
    click_main 196 304
    key ctrl+a
}

# Selecting offers the primary selection once, marked: GNOME's compositor
# refuses a second offer for the same key and then clears it. (weston has
# no primary selection.)
if grep -qE 'global\([0-9]+, "zwp_primary_selection_device_manager_v1"' "$log"; then
    before="$(count '-> zwp_primary_selection_device_v1@[0-9]+\.set_selection\(')"
    fresh
    sets=$(($(count '-> zwp_primary_selection_device_v1@[0-9]+\.set_selection\(') - before))
    text="$(timeout 5 wl-paste --primary -n -t text/plain 2>/dev/null)"
    hint="$(timeout 5 wl-paste --primary -n -t x-kde-passwordManagerHint 2>/dev/null)"
    settle_focus
    if [ "$sets" -ne 1 ]; then
        fail "Ctrl+A: $sets primary selections offered, not one"
    elif ! [[ "$text" =~ ^[A-Za-z0-9]{6}$ ]] || [ "$hint" != secret ]; then
        fail "Ctrl+A: the primary selection holds ${#text} characters, mark '$hint'"
    else
        pass "Ctrl+A offers the password as the primary selection once, marked"
    fi
fi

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
locate_main
focus_main
key alt+i
sleep 1.5
locate_main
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
# Where a dialog that was not closed is given its leave key, after a click
# on its title bar.
leave_anyway() {  # leave_anyway LEAVE_KEY
    local origin
    if origin="$(origin_of "$modal_surface")"; then
        set -- "$1" $origin
        xdotool mousemove $(($2 + 60)) "$(title_bar_y "$3")" click 1
        sleep 0.3
        xdotool mousemove 1010 750
    fi
    key "$1"
    await "xdg_toplevel@$modal_toplevel\.destroy\(" || { echo "the dialog stays open: giving up"; exit 1; }
}

# Each dialog closed every way a user has: its leave key after a stray
# click on the blocked main window, the title bar's close button, and the
# desktop's close key, even with the keyboard on the main window after such
# a click. zykgen stays.
closes() {  # closes NAME OPEN_KEY LEAVE_KEY HOW
    local name="$1" open_key="$2" leave_key="$3" how="$4" button
    focus_main
    modal "$name" "$open_key" || return
    case "$how" in
    leave-after-click)
        focus_main
        key "$leave_key"
        how="$leave_key after a click on the main window"
        ;;
    close-button)
        if ! button="$(title_button "$modal_surface" 1)"; then
            fail "$name not found on the output"
            leave_anyway "$leave_key"
            return
        fi
        xdotool mousemove ${button% *} ${button#* }
        sleep 0.3
        xdotool click 1
        sleep 0.3
        xdotool mousemove 1010 750
        how="the title bar's close button"
        ;;
    alt+F4)
        key alt+F4
        how="Alt+F4"
        ;;
    alt+F4-after-click)
        focus_main
        key alt+F4
        how="Alt+F4 after a click on the main window"
        ;;
    esac
    if await "xdg_toplevel@$modal_toplevel\.destroy\(" && alive && sleep 0.5 && alive; then
        pass "$how closes $name"
    elif ! alive; then
        fail "$how ended zykgen instead of closing $name"
    else
        fail "$how did not close $name"
        leave_anyway "$leave_key"
    fi
}
# Each dialog's inside is its size on X11.
for dialog in "the about window:alt+c:alt+o:407:423" "the order form:alt+w:alt+z:648:485"; do
    IFS=: read -r name open_key leave_key width height <<<"$dialog"
    if focus_main && modal "$name" "$open_key"; then
        shows_whole "$name" "$modal_surface" "$width" "$height"
        leave_anyway "$leave_key"
    fi
    closes "$name" "$open_key" "$leave_key" leave-after-click
    closes "$name" "$open_key" "$leave_key" close-button
    # weston closes windows by no key of its own.
    if [ "$compositor" != weston ]; then
        closes "$name" "$open_key" "$leave_key" alt+F4
        closes "$name" "$open_key" "$leave_key" alt+F4-after-click
    fi
done
alive || { echo "zykgen ended early"; exit 1; }

focus_main
key alt+i
sleep 0.5
if alive && [ "$(last_width)" -lt 500 ]; then pass "Alt+I folds again"; else fail "Alt+I did not fold again"; fi
focus_main
keys_before="$(count 'wl_keyboard@[0-9]+\.key\(')"
key alt+p
for _ in $(seq 100); do alive || break; sleep 0.1; done
if alive; then
    keys_after="$(count 'wl_keyboard@[0-9]+\.key\(')"
    keyboard="$(grep -E 'wl_keyboard@[0-9]+\.(enter|leave)\(' "$log" | tail -1 | sed -E 's/^\[[^]]*\] *//' | cut -c1-60)"
    fail "Alt+P did not end zykgen ($((keys_after - keys_before)) key events reached it; keyboard: $keyboard)"
else
    wait "$zykgen"
    status=$?
    [ "$status" -eq 0 ] && pass "Alt+P ends zykgen" || fail "zykgen ended with $status"
fi
# Qt hands the focused box's text to the compositor's input method; a
# password in it must come marked as sensitive data (bit 0x80 of the
# content type in force when the state is committed), which input methods
# may neither learn nor keep. Text input v3 commits by commit().
hint=0 pending=0 told=0 unmarked=0
while IFS= read -r line; do
    if [[ "$line" =~ set_content_type\(([0-9]+), ]]; then
        hint="${BASH_REMATCH[1]}"
    elif [[ "$line" =~ set_surrounding_text\(\"[A-Za-z0-9]{6,}\" ]]; then
        pending=1
    elif [[ "$line" =~ (commit_state|\.commit)\( ]] && [ "$pending" -eq 1 ]; then
        pending=0
        told=$((told + 1))
        ((hint & 128)) || unmarked=$((unmarked + 1))
    fi
done < <(grep -E -e '-> zwp_text_input_v[0-9]+@[0-9]+\.(set_content_type|set_surrounding_text|commit_state|commit)\(' "$log")
if [ "$told" -eq 0 ] && [ "$compositor" != weston ]; then
    # No input method runs there: mutter 43 speaks only text-input v3, which
    # Qt 6.4 does not, and kwin starts none unless configured. weston's
    # text input sees the box always.
    echo "NOTE: no input method was told the box's text under $compositor: nothing to check"
elif [ "$told" -gt 0 ] && [ "$unmarked" -eq 0 ]; then
    pass "input methods get the password only marked as sensitive data ($told times)"
else
    fail "the password went to the input method $unmarked of $told times without the sensitive-data mark"
fi
if grep -qE 'wl_display@1\.error\(|Wayland connection broke|protocol error' "$log"; then
    fail "protocol error: $(grep -E 'wl_display@1\.error\(|broke|protocol error' "$log" | head -2)"
fi

echo "$failures failed"
[ "$failures" -eq 0 ]
