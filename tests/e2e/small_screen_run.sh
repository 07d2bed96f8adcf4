#!/usr/bin/env bash
# The contact and e-mail account windows on a 1024x600 screen with a window manager: each opens
# inside the screen, title bar included, and its pages scroll what does not fit.
set -euo pipefail

export KQ_E2E_SCREEN=1024x600x24
source "$(dirname "$0")/lib.sh"
e2e_init "$0" "$@"
start_desktop

# Fails unless window $1, with the frame the window manager adds, lies inside the screen.
check_inside_screen() {
    local geometry x y w h
    geometry=$(xdotool getwindowgeometry --shell "$1")
    x=$(sed -n 's/^X=//p' <<<"$geometry")
    y=$(sed -n 's/^Y=//p' <<<"$geometry")
    w=$(sed -n 's/^WIDTH=//p' <<<"$geometry")
    h=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
    [ "$y" -ge 0 ] && [ $((y + h)) -le 600 ] && [ "$x" -ge 0 ] && [ $((x + w)) -le 1024 ] ||
        fail "'$(xdotool getwindowname "$1")' at ${x},${y} size ${w}x${h} does not fit the 1024x600 screen"
    echo "'$(xdotool getwindowname "$1")': ${w}x${h} at ${x},${y}"
}

start_program small
win=$(wait_main_window 90) || fail "no main window titled '${title_prefix}...'"
dismiss_tip
xdotool windowactivate --sync "$win" 2>/dev/null || focus_window "$win"

# The start page lists the contacts; Ctrl+O opens the focused one.
xdotool key ctrl+o
contact=$(wait_window '* - 联系人' 10) || fail "Ctrl+O opened no contact window"
sleep 0.5
check_inside_screen "$contact"
shot small-screen-contact
close_edit_window "$contact"

# Go to, Email帐户 (the sixth item), then Ctrl+O on its first account.
open_menu "$win" alt+g
xdotool key Down Down Down Down Down Return
deadline=$((SECONDS + 10))
until [[ "$(xdotool getwindowname "$win")" == *Email* ]]; do
    [ $SECONDS -lt $deadline ] || fail "Go to, Email帐户 did not show the e-mail accounts"
    sleep 0.2
done
xdotool windowactivate --sync "$win" 2>/dev/null || focus_window "$win"
xdotool key ctrl+o
mail=$(wait_window '* - Email帐户' 10) || fail "Ctrl+O opened no e-mail account window"
sleep 0.5
check_inside_screen "$mail"
shot small-screen-email
close_edit_window "$mail"

exit_program "$win" "$app_pid"
