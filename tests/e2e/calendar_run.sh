#!/usr/bin/env bash
# The calendar page on the whole program: Go to 日历, switch the view kinds through the View menu,
# go to a date through the Action menu's dialog, and leave. The view kind chosen last is in the
# file's options after Exit. Set KQ_E2E_SHOT_DIR to keep screenshots of the views.
set -euo pipefail

source "$(dirname "$0")/lib.sh"
e2e_init "$0" "$@"

shot() {
    [ -n "${KQ_E2E_SHOT_DIR:-}" ] || return 0
    mkdir -p "$KQ_E2E_SHOT_DIR"
    sleep 0.5
    import -window root "$KQ_E2E_SHOT_DIR/calendar-$1.png"
}

# Picks item $2 (0-based, hidden items do not count) of the menu opened with $3 in window $1.
menu_item() {
    local i
    open_menu "$1" "$3"
    for ((i = 0; i < $2; i++)); do xdotool key Down; done
    xdotool key Return
    sleep 0.5
}

start_program first
win=$(wait_main_window 90) || fail "no main window titled '${title_prefix}...'"
dismiss_tip
copy=$(find_demo_copy)
[ -n "$copy" ] || fail "no copy of the demo file in the per-user folders"

# The Go-to menu starts with 日历.
goto_page "$win" 0 '日历'
echo "main window: $(xdotool getwindowname "$win")"
shot month

# View menu: 工具栏, 状态栏, 天, 周, 月, 任务板, 任务板视图 (the list commands are hidden here).
menu_item "$win" 2 alt+v
app_running || fail "the program ended after View, 天"
shot day
menu_item "$win" 3 alt+v
app_running || fail "the program ended after View, 周"
shot week

# Action menu: 新建, 今日, 转到日期...
open_menu "$win" alt+a
xdotool key Down Down Return
dialog=$(wait_window '转到日期' 10) || fail "Action, 转到日期... opened no dialog"
focus_window "$dialog"
# The date edit has the focus; the view kind list follows it. Month view of 6 February 2027.
xdotool key ctrl+a
type_text '2027/2/6'
xdotool key Tab End Return
wait_window_gone "$dialog" 10 || fail "OK did not close the go-to-date dialog"
app_running || fail "the program ended after going to a date"
shot goto-month
echo "went to 2027-02-06 in the month view"

exit_program "$win" "$app_pid"
[ "$(close_flag "$copy")" != "0" ] || fail "the file was not closed cleanly"
options=$(db_query "$copy" "SELECT C_GeneralFileOptions FROM T_FileOptions;")
grep -q 'CalendarViewKind="2"' <<<"$options" || fail "the month view was not stored as the calendar's view kind: $options"
echo "stored view kind: month"
echo "PASS"
