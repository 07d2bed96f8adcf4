#!/usr/bin/env bash
# An event made from the contact list: the Action menu's 新事件 opens the event window linked to
# the focused contact; a subject, a start time and a start date typed whole over the year Tab selects
# (two years on, so that the year typed is the one kept) are typed, and Ctrl+S, pressed while the date
# is still being typed, saves and closes; the row is in T_Event with those values and the contact
# link. A second new event gets its start date and then its end date typed key by key, each left
# with Tab: the end date's text on the way ("...-03-1") moves neither date, and the file holds both
# as typed.
# Then a series with one deleted and one changed occurrence (written into the file between two
# starts): opened from the event list as a series, its time is changed on the recurrence tab and
# Ctrl+S asks before dropping the two occurrences. No keeps the window and the file as they were;
# Yes saves the new time and drops them.
set -euo pipefail

source "$(dirname "$0")/lib.sh"
e2e_init "$0" "$@"

subject='Quarterly review'
# The time typed into a new event of today. The window's "in the past" line above the subject keeps
# its place whether it shows or not, so the boxes the run clicks stay where they are; an event at
# 23:59 ends after midnight, so it is never past while the run types into it, whatever the hour.
start_time='23:59'
shot_prefix='event-'

start_first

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
# The start time box, right of the start date box, and the subject box are clicked (window
# coordinates read from a screenshot). The start date box is reached with Tab from the subject over
# the location and the label: Tab selects its year, and a whole date typed over the year is the date
# typed. Ctrl+S comes while the date is still being typed: the Ctrl key on its own reaches the box
# first and must pass it by.
start_date=$(date -d '+2 years' '+%Y')-03-01
xdotool mousemove --window "$edit" 282 218 click 1
xdotool key ctrl+a
type_text "$start_time"
xdotool key Return
xdotool mousemove --window "$edit" 328 130 click 1
xdotool key Tab Tab Tab
type_text "$start_date"
[ -n "${KQ_E2E_SHOT_DIR:-}" ] && import -window root "$KQ_E2E_SHOT_DIR/event-typed.png"
xdotool key ctrl+s
wait_window_gone "$edit" 10 || fail "Ctrl+S did not close the event window"

row=$(db_query "$copy" "SELECT C_Content, strftime('%Y-%m-%d %H:%M', C_StartTime), strftime('%H:%M', C_EndTime) FROM T_Event WHERE C_DeletedFlag = 0 AND C_Content = '$subject';" | tail -n 1)
[ "${row%%|*}" = "$subject" ] || fail "T_Event has no row '$subject' (got '$row')"
start=$(cut -d'|' -f2 <<<"$row")
[ "$start" = "$start_date $start_time" ] || fail "the event starts at '$start', not $start_date $start_time (row '$row')"
echo "T_Event row: content|start|end = $row"
links=$(db_query "$copy" "SELECT COUNT(*) FROM T_InfoContact ic JOIN T_Event e ON e.C_ID = ic.C_InfoID WHERE e.C_Content = '$subject';" | tail -n 1)
[ "$links" = "1" ] || fail "the new event is not linked to the focused contact (links: '$links')"

# A second new event: its start date typed whole over the selected text and left with Tab (the end
# follows, half an hour on), then its end date typed key by key over the selected text, four days
# later, and left with Tab. On the way the end date's text reads "...-03-1", a date before the
# start: the start must stay where it was typed, in the window and in the file.
subject2='Design review'
start2=$(date -d '+2 years' '+%Y')-03-15
end2=$(date -d '+2 years' '+%Y')-03-19
open_menu "$win" alt+a
for ((i = 0; i < 8; i++)); do xdotool key Down; done
xdotool key Return
edit=$(wait_window '* - 事件' 15) || fail "新事件 opened no event window the second time"
focus_window "$edit"
type_text "$subject2"
wait_title "$edit" "$subject2 - 事件" 5 || fail "the second subject did not name the window"
xdotool mousemove --window "$edit" 282 218 click 1
xdotool key ctrl+a
type_text "$start_time"
xdotool key Return
# The start date box, left of the start time, and the end date box below it.
xdotool mousemove --window "$edit" 150 218 click 1
xdotool key ctrl+a
type_text "$start2"
xdotool key Tab
xdotool mousemove --window "$edit" 150 245 click 1
xdotool key ctrl+a
type_text "$end2" 60
xdotool key Tab
sleep 0.3
shot end-typed
xdotool key ctrl+s
wait_window_gone "$edit" 10 || fail "Ctrl+S did not close the second event window"
row=$(db_query "$copy" "SELECT strftime('%Y-%m-%d %H:%M', C_StartTime) || '|' || strftime('%Y-%m-%d %H:%M', C_EndTime) FROM T_Event WHERE C_DeletedFlag = 0 AND C_Content = '$subject2';" | tail -n 1)
[ "$row" = "$start2 $start_time|$end2 00:59" ] || fail "the event typed key by key is stored as '$row', not '$start2 $start_time|$end2 00:59'"
echo "T_Event row typed key by key: start|end = $row"

exit_program "$win" "$app_pid"
[ "$(close_flag "$copy")" != "0" ] || fail "the file was not closed cleanly"

# The demo's weekly meeting gets a deleted occurrence a week after its first and a changed one (its
# own place) two weeks after it.
series='部门周例会'
where="C_DeletedFlag = 0 AND C_Content = '$series'"
db_query "$copy" "INSERT INTO T_DeletedEventItem (C_EventID, C_ScheduledTime)
    SELECT C_ID, datetime(C_StartTime, '+7 days') FROM T_Event WHERE $where;
INSERT INTO T_EventItem SELECT (SELECT COALESCE(MAX(C_ID), 0) + 1 FROM T_EventItem), C_CreationTime,
    C_LastModificationTime, C_ID, datetime(C_StartTime, '+14 days'), C_LabelID, C_Color, C_Content, '别处',
    datetime(C_StartTime, '+14 days'), datetime(C_EndTime, '+14 days'), C_WholeDayFlag, C_Priority, C_RemindType,
    C_RemindBeforeMinutes, NULL, NULL, NULL, 0, 0, -1, 0, 0, 0, 0, 0 FROM T_Event WHERE $where;
UPDATE T_Event SET C_HasSpecialItem = -1 WHERE $where;" >/dev/null
exceptions() {
    local ids="SELECT C_ID FROM T_Event WHERE $where"
    db_query "$copy" "SELECT (SELECT COUNT(*) FROM T_DeletedEventItem WHERE C_EventID IN ($ids)) || '+' ||
        (SELECT COUNT(*) FROM T_EventItem WHERE C_EventID IN ($ids)) || ' ' ||
        (SELECT strftime('%H:%M', C_StartTime) FROM T_Event WHERE $where);" | tail -n 1
}
[ "$(exceptions)" = "1+1 09:00" ] || fail "the series was not prepared: '$(exceptions)'"

start_program second
win=$(wait_main_window 90) || fail "the second start shows no main window"
dismiss_tip
goto_page "$win" 3 '所有事件'
filter_list "$win" "$series"
focus_window "$win"
xdotool mousemove --window "$win" 400 109 click --repeat 2 --delay 80 1
ask=$(wait_window '打开定期事件' 10) || fail "a double click on the series did not ask which to open"
focus_window "$ask"
xdotool key Down Return
edit=$(wait_window "$(glob_quote "$series") - 事件" 10) || fail "打开事件序列 opened no window of '$series'"
focus_window "$edit"
# The recurrence tab (常规, 附件, 重复周期) and its start time box (window coordinates read from a
# screenshot).
xdotool key ctrl+Tab ctrl+Tab
sleep 0.5
shot series-tab
xdotool mousemove --window "$edit" 85 159 click 1
xdotool key ctrl+a
type_text '10:00'
xdotool key Return
shot series-time
xdotool key ctrl+s
box=$(wait_window '个人信息管家' 10) || fail "Ctrl+S on the changed series asked nothing"
shot series-question
focus_window "$box"
# No is the default button.
xdotool key Return
wait_window_gone "$box" 10 || fail "Return did not answer the question"
window_visible "$edit" || fail "No closed the event window"
[ "$(exceptions)" = "1+1 09:00" ] || fail "No saved the series: '$(exceptions)'"
echo "No: the window stays, the file holds $(exceptions)"
focus_window "$edit"
xdotool key ctrl+s
box=$(wait_window '个人信息管家' 10) || fail "the second Ctrl+S asked nothing"
focus_window "$box"
xdotool key y
wait_window_gone "$edit" 10 || fail "Yes did not save and close the event window"
[ "$(exceptions)" = "0+0 10:00" ] || fail "Yes did not save the new time and drop the occurrences: '$(exceptions)'"
echo "Yes: the file holds $(exceptions)"

exit_program "$win" "$app_pid"
[ "$(close_flag "$copy")" != "0" ] || fail "the file was not closed cleanly the second time"
echo "PASS"
