#!/usr/bin/env bash
# The calendar page on the whole program: Go to 日历, switch the view kinds through the View menu,
# make an event by a double click on an empty half hour of the day view, see it drawn there and open
# it again by a double click on it, go to a date through the Action menu's dialog, open the options
# through the pane's link 自定义当前视图..., and leave. The
# event is stored with the half hour clicked, and the view kind chosen last is in the file's options
# after Exit. Set KQ_E2E_SHOT_DIR to keep screenshots of the views.
set -euo pipefail

source "$(dirname "$0")/lib.sh"
e2e_init "$0" "$@"

subject='日历里双击的事件'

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

# The colour of the pixel at window coordinates ($2, $3) of window $1, as "r,g,b".
pixel() {
    local geometry x y
    geometry=$(xdotool getwindowgeometry --shell "$1")
    x=$(($(sed -n 's/^X=//p' <<<"$geometry") + $2))
    y=$(($(sed -n 's/^Y=//p' <<<"$geometry") + $3))
    import -window root -crop "1x1+$x+$y" txt:- | sed -n '2s/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}

start_first

# The Go-to menu starts with 日历.
goto_page "$win" 0 '日历'
echo "main window: $(xdotool getwindowname "$win")"
shot first

# View menu: 提醒窗口, 工具栏, 状态栏, 天, 周, 月, 任务板, 任务板视图 (the list commands are hidden
# here).
menu_item "$win" 4 alt+v
app_running || fail "the program ended after View, 周"
shot week
menu_item "$win" 3 alt+v
app_running || fail "the program ended after View, 天"
shot day

# The day view of today: the half-hour rows start under the whole-day band; the point clicked lies
# in the half hour from 20:00, which no event of the demo file takes on any day (its weekly meeting
# fills Monday mornings) and which the reminder window, centred on the screen, leaves free (window
# coordinates read from screenshots: the day column spans x 245..800, the first row shown, 08:00,
# starts at y 145 and rows are 20 high).
x=520
y=$((145 + 24 * 20 + 10))
before=$(pixel "$win" $x $y)
xdotool mousemove --window "$win" $x $y click --repeat 2 --delay 80 1
edit=$(wait_window '* - 事件' 15) || fail "a double click on the day view opened no event window"
focus_window "$edit"
# Chinese key presses are now and then lost on the virtual display: typed again until the title
# names the subject.
type_checked "$edit" "$subject" "$subject - 事件"
xdotool key ctrl+s
wait_window_gone "$edit" 10 || fail "Ctrl+S did not close the event window"
focus_window "$win"
sleep 0.5
shot day-event
row=$(db_query "$copy" "SELECT C_Content, strftime('%M', C_StartTime), (julianday(C_EndTime) - julianday(C_StartTime)) * 1440 FROM T_Event WHERE C_DeletedFlag = 0 AND C_Content = '$subject';" | tail -n 1)
[ "${row%%|*}" = "$subject" ] || fail "T_Event has no row '$subject' (got '$row')"
minute=$(cut -d'|' -f2 <<<"$row")
[[ "$minute" == 00 || "$minute" == 30 ]] || fail "the event does not start on the half hour clicked (row '$row')"
length=$(printf '%.0f' "$(cut -d'|' -f3 <<<"$row")")
[ "$length" = 30 ] || fail "the event made from one half hour lasts $length minutes (row '$row')"
echo "T_Event row: content|minute|length = $row"
after=$(pixel "$win" $x $y)
[ "$after" != "$before" ] || fail "the new event is not drawn where it was made (pixel $after before and after)"
echo "drawn: pixel $before became $after"

# A double click on the drawn event opens it again.
xdotool mousemove --window "$win" $x $y click --repeat 2 --delay 80 1
edit=$(wait_window "$(glob_quote "$subject") - 事件" 15) || fail "a double click on the new event did not open it"
echo "reopened: $(xdotool getwindowname "$edit")"
close_edit_window "$edit"
focus_window "$win"

menu_item "$win" 5 alt+v
app_running || fail "the program ended after View, 月"
shot month

# Action menu: 新建, 今日, 转到日期... The dialog opens with the date's year selected and the
# view kind of the page (月); the year, month and day are typed in turn and Return is OK.
open_menu "$win" alt+a
xdotool key Down Down Return
dialog=$(wait_window '转到日期' 10) || fail "Action, 转到日期... opened no dialog"
focus_window "$dialog"
sleep 0.3
type_text '20270206'
shot goto-dialog
xdotool key Return
wait_window_gone "$dialog" 10 || fail "OK did not close the go-to-date dialog"
app_running || fail "the program ended after going to a date"
shot goto-month
echo "went to 2027-02-06 in the month view"

# The link 自定义当前视图... under the pane's quick-new links (window coordinates read from a
# screenshot) opens the options on the calendar page; Escape closes them unsaved.
focus_window "$win"
xdotool mousemove --window "$win" 60 407 click 1
dialog=$(wait_window '选项' 10) || fail "自定义当前视图... opened no options dialog"
shot options
focus_window "$dialog"
xdotool key Escape
wait_window_gone "$dialog" 10 || fail "Escape did not close the options dialog"
echo "自定义当前视图... opened the options"

exit_program "$win" "$app_pid"
[ "$(close_flag "$copy")" != "0" ] || fail "the file was not closed cleanly"
options=$(db_query "$copy" "SELECT C_GeneralFileOptions FROM T_FileOptions;")
grep -q 'CalendarViewKind="2"' <<<"$options" || fail "the month view was not stored as the calendar's view kind: $options"
echo "stored view kind: month"
echo "PASS"
