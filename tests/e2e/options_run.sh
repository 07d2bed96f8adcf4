#!/usr/bin/env bash
# The options dialog on the whole program: Tools, "选项..." opens "选项" on the page of the shown
# list (the contacts); on the general page the start page becomes the calendar and minimising to
# the tray is switched off, OK; the options file holds the tray option at once, and the next start
# opens on the calendar.
set -euo pipefail

source "$(dirname "$0")/lib.sh"
e2e_init "$0" "$@"

shot_prefix=options-

options_file() {
    grep -rlis --include='*.ini' 'MinimizeToSystemTray\|\[View\]' "$XDG_CONFIG_HOME" | head -n 1
}

start_program first
win=$(wait_main_window 90) || fail "no main window titled '${title_prefix}...'"
dismiss_tip
wait_title "$win" "${title_prefix}所有联系人" 10 || fail "the first start is not on the contact list"

# Tools (alt+t): "选项..." is its last item.
open_menu "$win" alt+t
xdotool key Up Return
dialog=$(wait_window '选项' 10) || fail "选项... opened no dialog"
sleep 1
shot contact-page

# The tree has the focus on the contact page: Up goes to "通用"; Tab reaches the start page list,
# where Up goes from 联系人 to 日历; Tab reaches "最小化到系统托盘区", Space unticks it; Return is OK.
focus_window "$dialog"
xdotool key Up
sleep 0.5
xdotool key Tab Up Tab space
sleep 0.5
shot general-page
xdotool key Return
wait_window_gone "$dialog" 10 || fail "OK did not close the options dialog"

ini=$(options_file)
[ -n "$ini" ] || fail "no options file under $XDG_CONFIG_HOME"
grep -q '^MinimizeToSystemTray=0' "$ini" || fail "the options file does not hold the tray option: $(cat "$ini")"
echo "options file: $ini"

exit_program "$win" "$app_pid"

# The start page was written into the data file when it closed: the next start shows the calendar.
start_program second
win=$(wait_main_window 90) || fail "the second start shows no main window"
wait_title "$win" "${title_prefix}日历" 20 || fail "the second start is not on the calendar but '$(xdotool getwindowname "$win")'"
shot second-start
exit_program "$win" "$app_pid"
echo "PASS"
