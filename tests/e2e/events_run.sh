#!/usr/bin/env bash
# An event made from the contact list: the Action menu's 新事件 opens the event window linked to
# the focused contact; a subject, a start date typed whole over the selected one (two years on, so
# that the year typed is the one kept) and a start time are typed, Ctrl+S saves and closes; the row
# is in T_Event with those values and the contact link.
set -euo pipefail

source "$(dirname "$0")/lib.sh"
e2e_init "$0" "$@"

subject='Quarterly review'

start_program first
win=$(wait_main_window 90) || fail "no main window titled '${title_prefix}...'"
dismiss_tip
copy=$(find_demo_copy)
[ -n "$copy" ] || fail "no copy of the demo file in the per-user folders"

# Action menu: 新建, 新联系人, 编辑, 删除, 复制到文件夹..., 所属文件夹..., 所属类别..., 相关联系人...,
# then 新事件 (the first item is highlighted when the menu opens).
open_menu "$win" alt+a
for ((i = 0; i < 8; i++)); do xdotool key Down; done
xdotool key Return
edit=$(wait_window '* - 事件' 15) || fail "新事件 opened no event window"
focus_window "$edit"
[ -n "${KQ_E2E_SHOT_DIR:-}" ] && import -window root "$KQ_E2E_SHOT_DIR/event-new.png"
# The subject has the initial focus.
type_text "$subject"
wait_title "$edit" "$subject - 事件" 5 || fail "the subject did not name the window: '$(xdotool getwindowname "$edit")'"
# The start date box: everything in it selected and a date typed over it. The start time box is right
# of the start date and its today button (the date box keeps Tab for its own fields, so the boxes are
# clicked: window coordinates read from a screenshot).
start_date=$(date -d '+2 years' '+%Y')-03-01
xdotool mousemove --window "$edit" 140 189 click 1
xdotool key ctrl+a
type_text "$start_date"
xdotool mousemove --window "$edit" 282 189 click 1
xdotool key ctrl+a
type_text '14:30'
xdotool key Return
[ -n "${KQ_E2E_SHOT_DIR:-}" ] && import -window root "$KQ_E2E_SHOT_DIR/event-typed.png"
xdotool key ctrl+s
wait_window_gone "$edit" 10 || fail "Ctrl+S did not close the event window"

row=$(db_query "$copy" "SELECT C_Content, strftime('%Y-%m-%d %H:%M', C_StartTime), strftime('%H:%M', C_EndTime) FROM T_Event WHERE C_DeletedFlag = 0 AND C_Content = '$subject';" | tail -n 1)
[ "${row%%|*}" = "$subject" ] || fail "T_Event has no row '$subject' (got '$row')"
start=$(cut -d'|' -f2 <<<"$row")
[ "$start" = "$start_date 14:30" ] || fail "the event starts at '$start', not $start_date 14:30 (row '$row')"
echo "T_Event row: content|start|end = $row"
links=$(db_query "$copy" "SELECT COUNT(*) FROM T_InfoContact ic JOIN T_Event e ON e.C_ID = ic.C_InfoID WHERE e.C_Content = '$subject';" | tail -n 1)
[ "$links" = "1" ] || fail "the new event is not linked to the focused contact (links: '$links')"

exit_program "$win" "$app_pid"
[ "$(close_flag "$copy")" != "0" ] || fail "the file was not closed cleanly"
echo "PASS"
