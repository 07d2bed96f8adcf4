#!/usr/bin/env bash
# A diary entry written on the whole program: the Go-to menu opens the diary, Ctrl+N the day window
# of today, a subject and Chinese text are typed, Ctrl+S saves and closes. The entry is in T_Diary
# after Exit, and after the next start the pane's "本月" lists it.
set -euo pipefail

source "$(dirname "$0")/lib.sh"
e2e_init "$0" "$@"

diary_title='E2E 日记'
diary_marker='diary-e2e'
diary_text='今天很好'

start_first

# The Go-to menu lists 日历, 联系人, 事件, 任务, 日记, ...: the diary is its fifth item.
goto_page "$win" 4 '日记'
echo "main window: $(xdotool getwindowname "$win")"

focus_window "$win"
xdotool key ctrl+n
edit=$(wait_window '日记 - 日记' 10) || fail "Ctrl+N opened no diary window"
focus_window "$edit"
# The content has the initial focus; the subject box is clicked (window coordinates read from a
# screenshot of the 640 x 560 window: 主题 spans x 450..950 at y 93).
xdotool mousemove --window "$edit" 600 93 click 1
xdotool key ctrl+a
type_checked "$edit" "$diary_title" "$diary_title - 日记"
xdotool mousemove --window "$edit" 500 400 click 1
type_text "$diary_marker " 40
type_text "$diary_text" 120
xdotool key ctrl+s
wait_window_gone "$edit" 10 || fail "Ctrl+S did not close the diary window"
echo "saved the diary entry '$diary_title'"

exit_program "$win" "$app_pid"
[ "$(close_flag "$copy")" != "0" ] || fail "the file was not closed cleanly"
year=$(date +%Y)
month=$(date +%-m)
row=$(db_query "$copy" "SELECT C_DeletedFlag, C_Year, C_Month, instr(C_Content, '$diary_marker') > 0 FROM T_Diary WHERE C_Title = '$diary_title';")
[ "$row" = "0|$year|$month|1" ] || fail "T_Diary has no live row '$diary_title' of this month with the text typed (got '$row')"
found=$(db_query "$copy" "SELECT (instr(C_Content, '今') > 0) + (instr(C_Content, '天') > 0) + (instr(C_Content, '很') > 0) + (instr(C_Content, '好') > 0) FROM T_Diary WHERE C_Title = '$diary_title';")
[ "$found" -eq 4 ] || fail "the Chinese text typed is not in the entry (found $found of 4 characters)"
echo "T_Diary row: C_DeletedFlag|C_Year|C_Month|text found = $row, Chinese characters found: $found of 4"

# The next start: "本月" of the diary pane lists the entry; locating 'E2E' and Ctrl+O open it.
start_program second
win=$(wait_main_window 90) || fail "the next start shows no main window"
dismiss_tip
[ "$(close_flag "$copy")" = "0" ] || fail "the next start did not open the copy"
goto_page "$win" 4 '日记'
# The pane's tree: 所有日记 at y 95, then 今天, 本月 (y 131), ... (window coordinates).
focus_window "$win"
xdotool mousemove --window "$win" 78 131 click 1
sleep 1
locate_text "$win" 'E2E'
focus_window "$win"
xdotool key ctrl+o
view=$(wait_window "$(glob_quote "$diary_title") - 日记" 10) ||
    fail "Ctrl+O after locating 'E2E' in 本月 opened no window of '$diary_title'"
name=$(xdotool getwindowname "$view")
echo "after the restart, 本月 lists the entry: locating 'E2E' and Ctrl+O open '$name'"
if [ -n "${KQ_E2E_SHOT_DIR:-}" ]; then
    mkdir -p "$KQ_E2E_SHOT_DIR"
    import -window root "$KQ_E2E_SHOT_DIR/diary_run.png" 2>/dev/null || true
fi
close_edit_window "$view"
exit_program "$win" "$app_pid"
[ "$(close_flag "$copy")" != "0" ] || fail "the file was not closed cleanly the second time"
echo "PASS"
