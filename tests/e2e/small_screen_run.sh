#!/usr/bin/env bash
# The contact and e-mail account windows on a 1024x600 screen with a window manager: each opens
# inside the screen, title bar included, and its pages scroll what does not fit. The main window
# stays inside the screen, status bar and navigation buttons included, with each page it shows (the
# event and task lists' filter choices scroll instead of making it taller).
set -euo pipefail

export KQ_E2E_SCREEN=1024x600x24
source "$(dirname "$0")/lib.sh"
e2e_init "$0" "$@"
start_desktop

# Fails unless window $1, with the frame the window manager adds, lies inside the screen. xwininfo
# gives the client area's place on the screen and _NET_FRAME_EXTENTS the frame around it
# (xdotool getwindowgeometry counts the frame's offset twice under a reparenting window manager).
check_inside_screen() {
    local info x y w h left right top bottom
    info=$(xwininfo -id "$1")
    x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
    w=$(sed -n 's/^ *Width: *//p' <<<"$info")
    h=$(sed -n 's/^ *Height: *//p' <<<"$info")
    read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ',')
    [ -n "$bottom" ] || fail "the window manager gave '$(xdotool getwindowname "$1")' no frame"
    x=$((x - left)) y=$((y - top)) w=$((w + left + right)) h=$((h + top + bottom))
    [ "$y" -ge 0 ] && [ $((y + h)) -le 600 ] && [ "$x" -ge 0 ] && [ $((x + w)) -le 1024 ] ||
        fail "'$(xdotool getwindowname "$1")' with its frame at ${x},${y} size ${w}x${h} does not fit the 1024x600 screen"
    echo "'$(xdotool getwindowname "$1")' with its frame: ${w}x${h} at ${x},${y}"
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

# The main window with the pages of the Go menu that have made it grow: it keeps inside the screen.
check_inside_screen "$win"
for page in '今日' '日历' '所有事件' '所有任务' '所有联系人'; do
    goto_page "$win" 0 "$page"
    sleep 1
    shot "small-screen-main-$page"
    check_inside_screen "$win"
done

# Go to, Email帐户: the Go menu's items one after the other until the page shows.
# Each item switches the page: the title changes once it has (a loaded machine may take seconds).
for downs in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15; do
    before=$(xdotool getwindowname "$win")
    open_menu "$win" alt+g
    for ((i = 0; i < downs; ++i)); do xdotool key Down; done
    xdotool key Return
    for ((t = 0; t < 50; ++t)); do
        [[ "$(xdotool getwindowname "$win")" != "$before" ]] && break
        sleep 0.1
    done
    sleep 0.2
    [[ "$(xdotool getwindowname "$win")" == *Email* ]] && break
done
[[ "$(xdotool getwindowname "$win")" == *Email* ]] || fail "Go to, Email帐户 did not show the e-mail accounts"
# Ctrl+O opens the focused account once the page's rows have come (a loaded machine may take
# seconds to read them; before that there is no account to open).
mail=
for _ in 1 2 3; do
    xdotool windowactivate --sync "$win" 2>/dev/null || focus_window "$win"
    xdotool key ctrl+o
    mail=$(wait_window '* - Email帐户' 10) && break
done
[ -n "$mail" ] || fail "Ctrl+O opened no e-mail account window"
sleep 0.5
check_inside_screen "$mail"
shot small-screen-email
close_edit_window "$mail"

exit_program "$win" "$app_pid"
