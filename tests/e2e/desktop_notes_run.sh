#!/usr/bin/env bash
# Desktop sticky notes on the whole program: the demo's note marked for the desktop stands at start
# as a top-level window of its own (mapped, no border, kept below the other windows); dragged with
# the mouse to another place, it is there in the data file after Exit and on the screen after the
# next start.
set -euo pipefail

source "$(dirname "$0")/lib.sh"
e2e_init "$0" "$@"

note_title='周五前提交季度报告'

shot_prefix=desktop-notes-

# Prints "x y width height" of window $1.
geometry_of() {
    local g
    g=$(xdotool getwindowgeometry --shell "$1")
    printf '%s %s %s %s\n' "$(sed -n 's/^X=//p' <<<"$g")" "$(sed -n 's/^Y=//p' <<<"$g")" \
        "$(sed -n 's/^WIDTH=//p' <<<"$g")" "$(sed -n 's/^HEIGHT=//p' <<<"$g")"
}

start_first

note=$(wait_window "$note_title" 20) || fail "the sticky note marked for the desktop shows no window '$note_title'"
[ "$note" != "$win" ] || fail "the note is not a window of its own"
info=$(xwininfo -id "$note")
grep -q 'Map State: IsViewable' <<<"$info" || fail "the note's window is not mapped: $info"
# A top-level window: its parent is the root window (there is no window manager to reparent it).
xwininfo -children -id "$note" | grep -q 'Parent window id: .*(the root window)' ||
    fail "the note's window is not a top-level window"
xprop -id "$note" _NET_WM_STATE | grep -q '_NET_WM_STATE_BELOW' ||
    fail "the note's window does not ask to stay below the others: $(xprop -id "$note" _NET_WM_STATE)"
read -r x y w h < <(geometry_of "$note")
echo "note window $note at $x,$y size ${w}x$h"
shot 1-start

# The main window covers the desktop: the note is brought up for the drag, then dragged from its
# middle by (300, 200).
xdotool windowraise "$note"
sleep 0.3
# Screen coordinates: the window moves under the pointer while it is dragged.
xdotool mousemove $((x + w / 2)) $((y + h / 2))
xdotool mousedown 1
for step in 1 2 3 4 5; do
    xdotool mousemove $((x + w / 2 + step * 60)) $((y + h / 2 + step * 40))
    sleep 0.1
done
xdotool mouseup 1
sleep 0.3
read -r nx ny nw nh < <(geometry_of "$note")
[ "$nx" -eq $((x + 300)) ] && [ "$ny" -eq $((y + 200)) ] ||
    fail "the drag by 300,200 moved the note from $x,$y to $nx,$ny"
[ "$nw" -eq "$w" ] && [ "$nh" -eq "$h" ] || fail "the drag changed the note's size to ${nw}x$nh"
echo "dragged to $nx,$ny"
shot 2-dragged

exit_program "$win" "$app_pid"
row=$(db_query "$copy" "SELECT C_FormLeft || ',' || C_FormTop FROM T_StickyNote WHERE C_Content LIKE '$note_title%';" | tail -n 1)
[ "$row" = "$nx,$ny" ] || fail "the file keeps the note at '$row', not at $nx,$ny"
echo "T_StickyNote keeps $row"

start_program second
win=$(wait_main_window 90) || fail "the next start shows no main window"
dismiss_tip
note=$(wait_window "$note_title" 20) || fail "the next start shows no window '$note_title'"
read -r sx sy sw sh < <(geometry_of "$note")
[ "$sx,$sy" = "$nx,$ny" ] || fail "after the restart the note stands at $sx,$sy, not at $nx,$ny"
echo "after the restart the note stands at $sx,$sy"
shot 3-restart
exit_program "$win" "$app_pid"
echo "PASS"
