#!/usr/bin/env bash
# The task list's 状态 and 优先级 cells changed with the keys on the whole program with the demo
# file. A click on the cell, F2 and Down show the next choice in the cell and save nothing; Escape
# keeps the old value; F2, Down and Enter save the choice, and Enter opens no task window. On the
# demo's weekly task a pass over 已完成 with the keys (on to 等待) makes no next task, and Escape
# leaves the task as it was; 已完成 confirmed with Enter completes it once: the completed copy is
# kept and the task moves on to the next week. Tab from 状态 into 完成率 and a click on another row,
# Tab through 完成率 and back, and F2 and Enter on 完成率 leave the state as saved; a percent typed
# sets it as the task's window does. 优先级 likewise: Up shows 普通 and saves nothing,
# Escape keeps 高, and a click on another cell after Up saves 普通.
set -euo pipefail

source "$(dirname "$0")/lib.sh"
e2e_init "$0" "$@"
shot_prefix=taskgrid-

# Window coordinates read from screenshots of the task list: the first row lies at y 109 and rows
# are 20 high; 优先级 is the column at x 226..285 and 状态 the one at x 766..835.
priority_x=255
state_x=800
percent_x=870
row_y() {
    echo $((109 + $1 * 20))
}

# Prints the row of task $1 (0-based) as the list shows it, sorted by its due date.
task_row() {
    local row
    row=$(db_query "$copy" "SELECT count(*) FROM T_Task WHERE C_DeletedFlag = 0 AND C_EndTime <
        (SELECT C_EndTime FROM T_Task WHERE C_ID = $1);" | tail -n 1)
    [[ "$row" =~ ^[0-9]+$ ]] || fail "the row of task $1 could not be read: '$row'"
    echo "$row"
}

# Prints the query's result row for task $2, with $1 the columns.
task_values() {
    db_query "$copy" "SELECT $1 FROM T_Task WHERE C_ID = $2;" | tail -n 1
}

# Checks for a while that the columns $1 of task $2 keep the values $3: a key must have saved
# nothing (the program saves at once when it does, so a second is plenty).
keeps_values() {
    local deadline=$((SECONDS + 2)) got
    while [ $SECONDS -lt $deadline ]; do
        got=$(task_values "$1" "$2")
        [ "$got" = "$3" ] || fail "$4: task $2 has $1 = '$got' instead of '$3'"
        sleep 0.3
    done
}

# Waits up to 10 s until the columns $1 of task $2 hold $3.
wait_values() {
    local deadline=$((SECONDS + 10)) got
    while :; do
        got=$(task_values "$1" "$2")
        [ "$got" = "$3" ] && return 0
        [ $SECONDS -lt $deadline ] || fail "$4: task $2 has $1 = '$got', not '$3'"
        sleep 0.3
    done
}

# Fails when a task window opened.
no_task_window() {
    local id
    if id=$(wait_window '* - 任务' 2); then
        fail "$1 opened the task window '$(xdotool getwindowname "$id")'"
    fi
}

# Clicks the cell of task $1 in column x $2 and gives the list the keyboard.
click_cell() {
    focus_window "$win"
    xdotool mousemove --window "$win" "$2" "$(row_y "$(task_row "$1")")" click 1
    sleep 0.3
}

start_first

report=$(db_query "$copy" "SELECT C_ID FROM T_Task WHERE C_DeletedFlag = 0 AND C_Content = '准备季度报告';" | tail -n 1)
weekly=$(db_query "$copy" "SELECT C_ID FROM T_Task WHERE C_DeletedFlag = 0 AND C_Content = '每周备份数据文件';" | tail -n 1)
[[ "$report" =~ ^[0-9]+$ && "$weekly" =~ ^[0-9]+$ ]] ||
    fail "the demo file lacks its report or its weekly task ('$report', '$weekly')"
[ "$(task_values 'C_State, C_Priority' "$report")" = "0|2" ] ||
    fail "the demo's report is not 未开始 and 高: '$(task_values 'C_State, C_Priority' "$report")'"
weekly_start=$(task_values C_StartTime "$weekly")
[ "$(task_values 'C_State, C_RecurrencePattern > 0' "$weekly")" = "0|1" ] ||
    fail "the demo's weekly task is not an open recurring task: '$(task_values 'C_State, C_RecurrencePattern' "$weekly")'"
tasks=$(db_query "$copy" 'SELECT count(*) FROM T_Task;' | tail -n 1)

goto_page "$win" 4 '所有任务'
shot 0-tasks

# 状态 of the report: Down shows 进行中 in the cell and saves nothing; Escape keeps 未开始.
click_cell "$report" $state_x
xdotool key F2
sleep 0.3
xdotool key Down
shot 1-state-down
keeps_values C_State "$report" 0 "F2, Down in the 状态 cell saved at once"
xdotool key Escape
keeps_values C_State "$report" 0 "Escape did not keep the old state"
shot 2-state-escape

# F2, Down, Enter: saved as 进行中, and no task window.
xdotool key F2
sleep 0.3
xdotool key Down
sleep 0.3
xdotool key Return
wait_values C_State "$report" 1 "F2, Down, Enter in the 状态 cell did not save 进行中"
no_task_window "Enter in the 状态 cell"
shot 3-state-enter
echo "the report's state after F2, Down, Enter: $(task_values C_State "$report")"

# Through 完成率: F2, Down, Down on 状态 show 正在等待其他人, and Tab saves it and opens the 完成率
# cell; a click on another row closes that cell as it was and keeps the state. Tab through 完成率
# and back (Shift+Tab, Escape) keeps it too.
click_cell "$report" $state_x
xdotool key F2
sleep 0.3
xdotool key Down
sleep 0.2
xdotool key Down
sleep 0.3
xdotool key Tab
wait_values "C_State, C_CompletionPercent" "$report" "3|0" "F2, Down, Down, Tab in the 状态 cell did not save 正在等待其他人"
shot 3a-state-tab
xdotool mousemove --window "$win" 400 "$(row_y "$(task_row "$weekly")")" click 1
sleep 0.3
shot 3b-percent-left
keeps_values "C_State, C_CompletionPercent" "$report" "3|0" "a click on another row from the open 完成率 cell changed the report"
click_cell "$report" $state_x
xdotool key F2
sleep 0.3
xdotool key Tab
sleep 0.3
xdotool key shift+Tab
sleep 0.3
xdotool key Escape
sleep 0.3
xdotool mousemove --window "$win" 400 "$(row_y "$(task_row "$weekly")")" click 1
sleep 0.3
shot 3c-percent-passed
keeps_values "C_State, C_CompletionPercent" "$report" "3|0" "passing through 完成率 and back changed the report"

# A percent typed sets the state as the task's window does: 30 puts the report in progress. Set
# to 正在等待其他人 again, F2 and Enter on 完成率 without typing keep it: a percent left as it was
# is no edit.
click_cell "$report" $percent_x
xdotool key F2
sleep 0.3
xdotool key ctrl+a
xdotool type --delay 80 30
xdotool key Return
wait_values "C_State, C_CompletionPercent" "$report" "1|30" "30 typed in the 完成率 cell did not save 进行中 and 30"
click_cell "$report" $state_x
xdotool key F2
sleep 0.3
xdotool key Down
sleep 0.2
xdotool key Down
sleep 0.3
xdotool key Return
wait_values "C_State, C_CompletionPercent" "$report" "3|30" "F2, Down, Down, Enter in the 状态 cell did not save 正在等待其他人"
click_cell "$report" $percent_x
xdotool key F2
sleep 0.3
xdotool key Return
sleep 0.3
shot 3d-percent-enter
keeps_values "C_State, C_CompletionPercent" "$report" "3|30" "F2 and Enter on 完成率 without typing changed the report"
no_task_window "Enter in the 完成率 cell"

# The weekly task: F2 and Down three times pass over 已完成 to 等待; nothing is saved and no next
# task is made, and Escape leaves the task open.
click_cell "$weekly" $state_x
xdotool key F2
sleep 0.3
for key in Down Down Down; do
    xdotool key $key
    sleep 0.2
done
shot 4-weekly-past-completed
keeps_values "C_State, C_StartTime" "$weekly" "0|$weekly_start" "a pass over 已完成 with the keys saved the weekly task"
[ "$(db_query "$copy" 'SELECT count(*) FROM T_Task;' | tail -n 1)" = "$tasks" ] ||
    fail "a pass over 已完成 with the keys made a next task"
xdotool key Escape
keeps_values "C_State, C_StartTime" "$weekly" "0|$weekly_start" "Escape did not keep the weekly task open"

# 已完成 confirmed with Enter: one completed copy, and the task moves on a week.
xdotool key F2
sleep 0.3
xdotool key Down
sleep 0.2
xdotool key Down
sleep 0.3
xdotool key Return
wait_values "(SELECT count(*) FROM T_Task WHERE C_RegularTaskID = $weekly)" "$weekly" 1 \
    "已完成 confirmed with Enter did not complete the weekly task once"
no_task_window "Enter on 已完成"
shot 5-weekly-completed
copies=$(db_query "$copy" "SELECT C_State || '|' || C_StartTime FROM T_Task WHERE C_RegularTaskID = $weekly;")
[ "$copies" = "2|$weekly_start" ] || fail "the completed copy of the weekly task is not the week done: '$copies'"
row=$(task_values "C_State, julianday(C_StartTime) - julianday('$weekly_start')" "$weekly")
[ "$row" = "0|7.0" ] || fail "the weekly task did not move on a week (state|days = '$row')"
[ "$(db_query "$copy" 'SELECT count(*) FROM T_Task;' | tail -n 1)" = $((tasks + 1)) ] ||
    fail "completing the weekly task made more than its one copy"

# 优先级 of the report: Up shows 普通 and saves nothing; Escape keeps 高; Up and a click on another
# cell save 普通.
click_cell "$report" $priority_x
xdotool key F2
sleep 0.3
xdotool key Up
shot 6-priority-up
keeps_values C_Priority "$report" 2 "F2, Up in the 优先级 cell saved at once"
xdotool key Escape
keeps_values C_Priority "$report" 2 "Escape did not keep the old priority"
xdotool key F2
sleep 0.3
xdotool key Up
sleep 0.3
xdotool mousemove --window "$win" 400 "$(row_y "$(task_row "$report")")" click 1
wait_values C_Priority "$report" 1 "leaving the 优先级 cell did not save 普通"
no_task_window "leaving the 优先级 cell"
shot 7-priority-left

exit_program "$win" "$app_pid"
[ "$(close_flag "$copy")" != "0" ] || fail "the file was not closed cleanly"
row=$(task_values "C_State, C_Priority" "$report")
[ "$row" = "3|1" ] || fail "after Exit the report is not 正在等待其他人 and 普通 (state|priority = '$row')"
echo "PASS"
