#!/usr/bin/env bash
# Calendars imported on the whole program, with the mapping the window proposes: on the event list,
# Tools, 导入... opens 导入事件, and Return walks its steps. A meeting system's export in the Chinese
# code page (会议主题, 会议日期, 开始时刻, 结束时刻, 会议室, 提醒 as 会前30分钟 ...) and an iCalendar
# converter's (SUMMARY, DTSTART, DTEND as 20261228T140000, all-day rows ending the day after) arrive
# whole, read back from the data file: every event on the day and at the time the file gives, the
# night shift ending the next morning, the all-day rows over their own days, the lead of each
# reminder the file switches on and no reminder where it switches none on. A shift roster with notes
# above its header and each shift's hours as a range in one cell arrives whole too.
set -euo pipefail

source "$(dirname "$0")/lib.sh"
e2e_init "$0" "$@"

shot_prefix=import-events-
fixtures=$(cd "$(dirname "$0")/../fixtures/import/calendars" && pwd)

start_first
goto_page "$win" 3 '所有事件'
last_event=$(db_query "$copy" 'SELECT ifnull(max(C_ID), 0) FROM T_Event;' | tail -n 1)

import_file "$fixtures/oa-meetings.csv" oa- 导入事件
rows=$(db_query "$copy" "SELECT C_Content || '|' || C_StartTime || '|' || C_EndTime || '|' || C_WholeDayFlag || '|' ||
    ifnull(C_Place, '') FROM T_Event WHERE C_ID > $last_event ORDER BY C_ID;" | grep -v '^ok$')
expected=$'部门周例会|2027-01-04 09:00:00|2027-01-04 10:00:00|0|A301
项目评审会|2027-01-05 14:30:00|2027-01-05 16:00:00|0|B205
年度预算讨论|2027-01-06 10:00:00|2027-01-06 11:30:00|0|董事会议室
系统切换值班|2027-01-06 22:00:00|2027-01-07 01:30:00|0|机房
新员工培训|2027-01-07 09:30:00|2027-01-07 12:00:00|0|培训室
客户来访|2027-01-07 15:00:00|2027-01-07 16:00:00|0|C102
技术分享|2027-01-08 16:00:00|2027-01-08 17:00:00|0|A301
季度总结会|2027-01-11 13:30:00|2027-01-11 17:30:00|0|大会议室'
[ "$rows" = "$expected" ] || fail "meetings: '$rows'"
# The leads of the reminders the file switches on (an event already past when the run is late has
# its reminder off, but keeps the lead), and no reminder on where the file says none.
leads=$(db_query "$copy" "SELECT group_concat(C_RemindBeforeMinutes, ',') FROM (SELECT C_RemindBeforeMinutes
    FROM T_Event WHERE C_ID > $last_event AND C_Content NOT IN ('客户来访', '技术分享') ORDER BY C_ID);" |
    tail -n 1)
[ "$leads" = "30,60,1440,30,20160,30" ] || fail "reminder leads: '$leads'"
off=$(db_query "$copy" "SELECT count(*) FROM T_Event WHERE C_ID > $last_event AND C_RemindType <> 0
    AND C_Content IN ('客户来访', '技术分享');" | tail -n 1)
[ "$off" = "0" ] || fail "a reminder the file did not switch on is on ($off)"

last_event=$(db_query "$copy" 'SELECT ifnull(max(C_ID), 0) FROM T_Event;' | tail -n 1)
import_file "$fixtures/ical-export.csv" ical- 导入事件
rows=$(db_query "$copy" "SELECT C_Content || '|' || C_StartTime || '|' || C_EndTime || '|' || C_WholeDayFlag || '|' ||
    C_RemindType || '|' || ifnull(CAST(C_Comment AS TEXT), '') FROM T_Event WHERE C_ID > $last_event ORDER BY C_ID;" |
    grep -v '^ok$')
expected=$'Design review|2026-12-28 14:00:00|2026-12-28 15:30:00|0|0|Bring the mock-ups
New Year\'s Eve|2026-12-31 00:00:00|2027-01-01 00:00:00|-1|0|
Release night|2027-01-05 23:00:00|2027-01-06 02:00:00|0|0|Deploy, then watch
Winter break|2027-02-01 00:00:00|2027-02-04 00:00:00|-1|0|Three days off
Dentist|2027-01-12 10:00:00|2027-01-12 10:30:00|0|0|'
[ "$rows" = "$expected" ] || fail "iCalendar events: '$rows'"

# A shift roster with a title and a paragraph of notes above its header, each shift's hours one
# range in one cell: the header below the notes is found, and every shift lands on its day and
# hours, the night shifts ending the next morning.
last_event=$(db_query "$copy" 'SELECT ifnull(max(C_ID), 0) FROM T_Event;' | tail -n 1)
import_file "$fixtures/shift-roster.csv" roster- 导入事件
rows=$(db_query "$copy" "SELECT C_Content || '|' || C_StartTime || '|' || C_EndTime || '|' || C_WholeDayFlag || '|' ||
    ifnull(CAST(C_Comment AS TEXT), '') FROM T_Event WHERE C_ID > $last_event ORDER BY C_ID;" | grep -v '^ok$')
expected=$'早班|2027-01-04 08:00:00|2027-01-04 16:00:00|0|
夜班|2027-01-04 22:00:00|2027-01-05 06:00:00|0|次日交班
中班|2027-01-05 14:00:00|2027-01-05 22:00:00|0|
早班|2027-01-06 08:00:00|2027-01-06 16:00:00|0|带教新人
夜班|2027-01-07 22:00:00|2027-01-08 06:00:00|0|
行政班|2027-01-08 09:00:00|2027-01-08 17:30:00|0|月度例会'
[ "$rows" = "$expected" ] || fail "shift roster: '$rows'"

exit_program "$win" "$app_pid"
[ "$(close_flag "$copy")" != "0" ] || fail "the file was not closed cleanly"
echo "PASS"
