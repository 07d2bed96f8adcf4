#!/usr/bin/env bash
# Reminders and holidays on the whole program: an event whose reminder falls due three minutes
# after the start (written into the data file before it) raises the reminder window by itself,
# while the options dialog is open: at once, above the dialog, and open to clicks; "稍后提醒我"
# hides it and moves the reminder five minutes on; Tools, "导入节日..." imports the Chinese
# holidays, 中秋节 among them.
set -euo pipefail

source "$(dirname "$0")/lib.sh"
e2e_init "$0" "$@"

shot_prefix=reminders-

# The first start makes the demo copy.
start_first
exit_program "$win" "$app_pid"

# Only one reminder in the file: the quarterly meeting, starting in 18 minutes with a lead of 15.
remind_epoch=$(date -d '+3 min' '+%s')
remind_at=$(date -d "@$remind_epoch" '+%F %T')
start_at=$(date -d '+18 min' '+%F %T')
end_at=$(date -d '+78 min' '+%F %T')
db_query "$copy" "UPDATE T_Event SET C_RemindType = 0, C_NextRemindTime = NULL;
UPDATE T_Task SET C_RemindType = 0, C_NextRemindTime = NULL;
UPDATE T_Event SET C_RemindType = 1, C_RemindBeforeMinutes = 15, C_StartTime = '$start_at', C_EndTime = '$end_at',
    C_NextRemindTime = '$remind_at' WHERE C_Content = '季度总结会';" >/dev/null
echo "the meeting reminds at $remind_at"

start_program second
win=$(wait_main_window 90) || fail "the second start shows no main window"
dismiss_tip
# A slow start may reach the remind time itself; before it, nothing may show.
if [ "$(date '+%s')" -lt $((remind_epoch - 10)) ] && wait_window '提醒' 3 >/dev/null; then
    fail "the reminder window showed before anything was due"
fi
# Tools (alt+t): "选项..." is its last item. The dialog stays open while the meeting falls due.
open_menu "$win" alt+t
xdotool key Up Return
options=$(wait_window '选项' 10) || fail "选项... opened no dialog"
[ "$(date '+%s')" -lt "$remind_epoch" ] || fail "the options dialog opened only after the remind time (a slow start)"
reminder=$(wait_window '提醒' 220) || fail "the reminder window did not show by itself over the options dialog"
late=$(($(date '+%s') - remind_epoch))
echo "the reminder window showed at $(date '+%T'), ${late}s after the remind time, the options dialog open"
# The service looks every few seconds; the window must not wait for the dialog to go.
[ "$late" -le 20 ] || fail "the reminder window came ${late}s after the remind time"
window_visible "$options" || fail "the options dialog went when the reminder window came"
# Above the dialog: before it among the root window's children, which xwininfo lists from the top down.
stacking=$(xwininfo -root -children | grep -o '^ *0x[0-9a-f]*' | tr -d ' ')
reminder_at=$(grep -n -x "$(printf '0x%x' "$reminder")" <<<"$stacking" | cut -d: -f1)
options_at=$(grep -n -x "$(printf '0x%x' "$options")" <<<"$stacking" | cut -d: -f1)
[ -n "$reminder_at" ] && [ -n "$options_at" ] && [ "$reminder_at" -lt "$options_at" ] ||
    fail "the reminder window is not above the options dialog (stacking places $reminder_at, $options_at)"
sleep 1
shot due

# "稍后提醒我" sits at the bottom right, left of "关闭".
geometry=$(xdotool getwindowgeometry --shell "$reminder")
width=$(sed -n 's/^WIDTH=//p' <<<"$geometry")
height=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
xdotool mousemove --window "$reminder" $((width - 135)) $((height - 24)) click 1
wait_window_gone "$reminder" 5 || fail "稍后提醒我 did not hide the reminder window over the options dialog"
window_visible "$options" || fail "the options dialog went with the reminder window"
focus_window "$options"
xdotool key Escape
wait_window_gone "$options" 10 || fail "Escape did not close the options dialog"
next=$(db_query "$copy" "SELECT C_NextRemindTime FROM T_Event WHERE C_Content = '季度总结会';" | tail -n 1)
[[ "$next" > "$(date -d '+4 min' '+%F %T')" ]] || fail "the snoozed reminder is not five minutes on (got '$next')"
echo "snoozed until $next"

# Tools (alt+t): 搜索, then past the separator "导入节日...".
open_menu "$win" alt+t
xdotool key Down Return
dialog=$(wait_window '导入节日' 10) || fail "导入节日... opened no dialog"
sleep 1
shot import-dialog
focus_window "$dialog"
xdotool key Return
box=$(wait_window '个人信息管家' 30) || fail "the import showed no message"
shot import-done
focus_window "$box"
xdotool key Return
wait_window_gone "$dialog" 10 || fail "the import dialog stayed open"
count=$(db_query "$copy" "SELECT COUNT(*) FROM T_Event WHERE C_Content = '中秋节' AND C_DeletedFlag = 0 AND C_RecurrencePattern = 4;" | tail -n 1)
[ "$count" = "1" ] || fail "the import wrote no yearly 中秋节 (got '$count')"
echo "imported: $(db_query "$copy" "SELECT COUNT(*) FROM T_Event WHERE C_LabelID = 5;" | tail -n 1) holidays"

exit_program "$win" "$app_pid"
[ "$(close_flag "$copy")" != "0" ] || fail "the file was not closed cleanly"
echo "PASS"
