#!/usr/bin/env bash
# The Today page and the event and task lists on the whole program with the demo file. Go to 今日:
# the page names today's date, and among its rows are the demo's events of the coming days (a click
# on one opens it). Its 新事件 and 新任务 links make an event and a task through their windows; both
# are then on the Today page, where a click opens each. The task list lists the demo's tasks and the
# new one; Ctrl+N there opens a task window, and Tools, 导出... writes the list to a CSV file whose
# rows carry each task's due date, priority and state. Filtered to the new task, a double click
# reopens it, an edited subject is saved, and the row opens under the new subject; the event list
# shows the new event likewise. After Exit the file holds both. Set KQ_E2E_SHOT_DIR to keep pictures
# of the pages.
set -euo pipefail

source "$(dirname "$0")/lib.sh"
e2e_init "$0" "$@"

event_title='E2E event'
task_title='E2E task'
task_edited='E2E task v2'

shot() {
    [ -n "${KQ_E2E_SHOT_DIR:-}" ] || return 0
    mkdir -p "$KQ_E2E_SHOT_DIR"
    sleep 0.5
    import -window root "$KQ_E2E_SHOT_DIR/eventlist-$1.png" 2>/dev/null || true
}

# Clicks the rows of a Today list (window $1, column x $2) from the top down until one opens the
# window titled $3; group rows and other records are passed over (other records' windows are
# closed again); sets $found to the window. Window coordinates read from screenshots: the first row
# of both lists lies at y 129 and rows are 20 high.
open_today_row() {
    local win=$1 x=$2 title=$3 row id name
    for ((row = 0; row < 12; row++)); do
        focus_window "$win"
        xdotool mousemove --window "$win" "$x" $((129 + row * 20)) click 1
        # An empty row opens nothing; a slow start (a sanitizer build) takes seconds, and a window
        # that came late is the one looked for when it has its title.
        if ! id=$(wait_window '* - [事任]*' 5); then
            id=$(wait_window "$(glob_quote "$title")" 3) || continue
        fi
        name=$(xdotool getwindowname "$id")
        echo "  Today row $row opens '$name'"
        if [ "$name" = "$title" ]; then
            found=$id
            return 0
        fi
        close_edit_window "$id"
    done
    return 1
}

# Double-clicks the first row of the list page in window $1 and prints the window that opens.
open_first_row() {
    focus_window "$1"
    xdotool mousemove --window "$1" 400 109 click --repeat 2 --delay 80 1
    wait_window "$2" 10
}

start_first

# Today: the caption strip names today's date; the demo's weekly meeting is always within the
# coming seven days, so the first row under the first day's heading is an event of the demo.
goto_page "$win" 0 '今日'
echo "main window: $(xdotool getwindowname "$win")"
shot today
focus_window "$win"
xdotool mousemove --window "$win" 400 149 click 1
first=$(wait_window '* - 事件' 10) || fail "a click on the Today page's first event opened no event window"
echo "Today's first event: '$(xdotool getwindowname "$first")'"
close_edit_window "$first"

# 新事件 on the events' caption strip: an event starting at the next full hour, within Today's days.
focus_window "$win"
xdotool mousemove --window "$win" 655 108 click 1
edit=$(wait_window '未命名 - 事件' 10) || fail "the Today page's 新事件 opened no event window"
focus_window "$edit"
type_text "$event_title"
wait_title "$edit" "$event_title - 事件" 5 || fail "the subject did not name the window: '$(xdotool getwindowname "$edit")'"
xdotool key ctrl+s
wait_window_gone "$edit" 10 || fail "Ctrl+S did not close the event window"

# 新任务 on the tasks' caption strip: a task due today.
focus_window "$win"
xdotool mousemove --window "$win" 975 108 click 1
edit=$(wait_window '未命名 - 任务' 10) || fail "the Today page's 新任务 opened no task window"
focus_window "$edit"
type_text "$task_title"
wait_title "$edit" "$task_title - 任务" 5 || fail "the subject did not name the window: '$(xdotool getwindowname "$edit")'"
xdotool key ctrl+s
wait_window_gone "$edit" 10 || fail "Ctrl+S did not close the task window"
shot today-new

# Both joined the Today page at once: a click on their rows opens them.
open_today_row "$win" 400 "$event_title - 事件" || fail "the new event is not on the Today page"
close_edit_window "$found"
open_today_row "$win" 800 "$task_title - 任务" || fail "the new task is not on the Today page"
close_edit_window "$found"

# The task list: Ctrl+N opens a task window (closed again unchanged).
goto_page "$win" 4 '所有任务'
shot tasks
focus_window "$win"
xdotool key ctrl+n
edit=$(wait_window '未命名 - 任务' 10) || fail "Ctrl+N on the task list opened no task window"
echo "Ctrl+N opened '$(xdotool getwindowname "$edit")'"
close_edit_window "$edit"

# Tools, 导出... on the task list: the list as shown goes to a CSV file through the two steps (Return
# on 下一步 without a file asks for one). Each task's row carries its due date, priority and state
# as the list shows them: the demo's high-priority report and its completed broadband bill.
export_file=$work/tasks-export.csv
dialog=""
for try in 1 2 3; do
    open_menu "$win" alt+t
    xdotool key Down Down Down Return
    if dialog=$(wait_window '导出任务' 5); then
        break
    fi
    xdotool key Escape
done
[ -n "$dialog" ] || fail "Tools, 导出... did not open 导出任务"
focus_window "$dialog"
xdotool key Return
choose_file '@(另存为|Save As)' "$export_file"
sleep 1
shot export-summary
# Step 1: Return presses 开始导出, then 关闭.
focus_window "$dialog"
xdotool key Return
for ((i = 0; i < 50; i++)); do
    [ -s "$export_file" ] && break
    sleep 0.2
done
[ -s "$export_file" ] || fail "开始导出 wrote no file"
sleep 1
focus_window "$dialog"
xdotool key Return
wait_window_gone "$dialog" 10 || fail "关闭 did not close the export dialog"
header=$(head -n 1 "$export_file" | tr -d '\r' | sed 's/^\xEF\xBB\xBF//')
echo "export header: $header"
for caption in 优先级 主题 截止日期 开始日期 状态 '完成率(%)' 完成日期; do
    case ",$header," in
    *",$caption,"*) ;;
    *) fail "the exported header lacks $caption: '$header'" ;;
    esac
done
grep -q '^高,准备季度报告,2026/12/18,2026/12/14,未开始,0,' "$export_file" ||
    fail "the report's row lacks its due date, priority or state: $(grep 准备季度报告 "$export_file")"
grep -q '^普通,续交宽带费,2026/12/5,2026/12/1,已完成,100,' "$export_file" ||
    fail "the bill's row lacks its due date, priority or state: $(grep 续交宽带费 "$export_file")"

# Filtered to the new task, a double click reopens it; the edited subject is saved and the row
# opens under it.
filter_list "$win" 'E2E'
shot tasks-filtered
view=$(open_first_row "$win" "$(glob_quote "$task_title") - 任务") ||
    fail "a double click on the filtered task list opened no window of '$task_title'"
focus_window "$view"
xdotool key End
type_text ' v2'
wait_title "$view" "$task_edited - 任务" 5 || fail "the edit did not rename the window: '$(xdotool getwindowname "$view")'"
xdotool key ctrl+s
wait_window_gone "$view" 10 || fail "Ctrl+S did not close the task window"
shot tasks-edited
view=$(open_first_row "$win" "$(glob_quote "$task_edited") - 任务") ||
    fail "the task list's row does not open the task under its new subject '$task_edited'"
echo "the task list's row opens '$(xdotool getwindowname "$view")'"
close_edit_window "$view"

# The event list shows the new event; filtered to it, a double click opens it (a single event: no
# question about occurrences).
goto_page "$win" 3 '所有事件'
shot events
filter_list "$win" 'E2E'
view=$(open_first_row "$win" "$(glob_quote "$event_title") - 事件") ||
    fail "a double click on the filtered event list opened no window of '$event_title'"
echo "the event list's row opens '$(xdotool getwindowname "$view")'"
close_edit_window "$view"

exit_program "$win" "$app_pid"
[ "$(close_flag "$copy")" != "0" ] || fail "the file was not closed cleanly"
row=$(db_query "$copy" "SELECT C_DeletedFlag FROM T_Task WHERE C_Content = '$task_edited';" | tail -n 1)
[ "$row" = "0" ] || fail "T_Task has no live row '$task_edited' (got '$row')"
row=$(db_query "$copy" "SELECT C_DeletedFlag FROM T_Event WHERE C_Content = '$event_title';" | tail -n 1)
[ "$row" = "0" ] || fail "T_Event has no live row '$event_title' (got '$row')"
echo "PASS"
