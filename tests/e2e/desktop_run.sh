#!/usr/bin/env bash
# The program on a desktop with a window manager and a tray: "更改密码" is open when the main
# window is minimised, so both go and only the tray icon is left. A click on the tray icon brings
# the main window back with the dialog on top and focused: Escape closes the dialog, and the main
# window answers Alt+F with its File menu.
set -euo pipefail

source "$(dirname "$0")/lib.sh"
e2e_init "$0" "$@"
start_desktop

start_program desktop
win=$(wait_main_window 90) || fail "no main window titled '${title_prefix}...'"
dismiss_tip
xdotool windowactivate --sync "$win" 2>/dev/null || focus_window "$win"

# File, 密码...: the eighth item of the File menu (after page setup and the two print items).
open_menu "$win" alt+f
xdotool key Down Down Down Down Down Down Down Return
dialog=$(wait_window '更改密码' 10) || fail "File, 密码... opened no '更改密码' dialog"
shot desktop-1-dialog

xdotool windowminimize "$win"
wait_window_gone "$win" 10 || fail "the minimised main window did not go to the tray"
window_visible "$dialog" && fail "the dialog stayed on the screen without its main window"
shot desktop-2-in-tray

click_tray
wait_window "$(glob_quote "$title_prefix")*" 10 >/dev/null || fail "a click on the tray icon did not bring the main window back"
wait_window '更改密码' 10 >/dev/null || fail "the dialog did not come back with the main window"
deadline=$((SECONDS + 10))
until [ "$(active_title)" = '更改密码' ]; do
    [ $SECONDS -lt $deadline ] || fail "the dialog is not focused after the tray click (active: '$(active_title)')"
    sleep 0.2
done
shot desktop-3-restored

xdotool key Escape
wait_window_gone "$dialog" 10 || fail "Escape did not close the dialog"
deadline=$((SECONDS + 10))
until [[ "$(active_title)" == "$title_prefix"* ]]; do
    [ $SECONDS -lt $deadline ] || fail "the main window is not active after the dialog closed (active: '$(active_title)')"
    sleep 0.2
done
before=$(popup_count)
xdotool key alt+f
deadline=$((SECONDS + 5))
while [ "$(popup_count)" -le "$before" ]; do
    [ $SECONDS -lt $deadline ] || fail "the main window did not answer Alt+F after the dialog closed"
    sleep 0.1
done
shot desktop-4-file-menu
xdotool key Escape
echo "tray click restored the main window with '更改密码' on top; Escape closed it; Alt+F opened the File menu"

exit_program "$win" "$app_pid"
