#!/usr/bin/env bash
# One contact's note changed in two places on the whole program: Ctrl+O opens the focused
# contact's window, where a note is typed on its 备注 tab; in the main window another note is
# typed into the comment pane beside the list (left unsaved there); Ctrl+S in the contact window
# saves it, and the page's pending note, saved when the page is told, meets the window's: the
# program asks which note to keep, naming the contact and 备注. 否 keeps the note saved in the
# window: the file, the list's pane and the window opened again show it, and the window's
# company beside it. A second round the other way: the page's note saved first (its row left),
# then the window's; 是 keeps the window's note.
set -euo pipefail

source "$(dirname "$0")/lib.sh"
e2e_init "$0" "$@"
shot_prefix=conflict-

page_note='页面上的备注'
window_note='窗口里的备注'
company='新的单位名称'

# 1 when the stored note of contact $2 in file $1 holds $3, else 0.
note_holds() {
    db_query "$1" "SELECT instr(ifnull(C_Comment, ''), '$3') > 0 FROM T_Contact WHERE C_ID = $2;" | tail -n 1
}

# Opens the 备注 tab of contact window $1 (the fifth tab: its caption lies at x 243, y 70 of the
# window) and types $2 at the end of its note, whose editor fills the tab.
type_window_note() {
    xdotool windowraise "$1"
    focus_window "$1"
    sleep 0.3
    xdotool mousemove --window "$1" 243 70 click 1
    sleep 0.5
    xdotool mousemove --window "$1" 380 400 click 1
    sleep 0.3
    xdotool key ctrl+End
    type_text "$2" 60
}

# Clicks into the comment pane of main window $1 (below the list, right of the details: its
# editor spans x 523..998 and y 555..678 of the window) and types $2 at the end of the note.
type_page_note() {
    xdotool windowraise "$1"
    focus_window "$1"
    sleep 0.5
    xdotool mousemove --window "$1" 800 600 click 1
    sleep 0.3
    xdotool key ctrl+End
    type_text "$2" 60
}

start_first_on_contacts

open_focused_contact
echo "Ctrl+O opened '$title' (contact $id)"

# Round one: the window saves first, the page's pending note after it.
# 单位名称 is five fields after the given name, which has the initial focus.
xdotool windowraise "$edit"
focus_window "$edit"
for ((i = 0; i < 5; i++)); do xdotool key Tab; done
xdotool key ctrl+a
type_text "$company" 60
type_window_note "$edit" "$window_note"
sleep 0.5
shot 1-window-note-typed
type_page_note "$win" "$page_note"
sleep 0.5
shot 2-page-note-typed
[ "$(note_holds "$copy" "$id" "$page_note")" = "0" ] || fail "the page's note was saved before the window saved"

xdotool windowraise "$edit"
focus_window "$edit"
xdotool key ctrl+s
box=$(wait_box 15) || {
    shot 3-no-question
    fail "Ctrl+S with the note changed in both places asked nothing"
}
sleep 0.5
shot 3-question
focus_window "$box"
xdotool key n
wait_window_gone "$box" 10 || fail "the question did not take 否 (N)"
wait_window_gone "$edit" 10 || fail "the contact window did not close after its save"
sleep 0.5
shot 4-window-note-kept
row=$(db_query "$copy" "SELECT C_Company FROM T_Contact WHERE C_ID = $id;" | tail -n 1)
[ "$row" = "$company" ] || fail "the window's company was not saved ('$row')"
[ "$(note_holds "$copy" "$id" "$window_note")" = "1" ] || fail "否 did not keep the note saved in the window"
[ "$(note_holds "$copy" "$id" "$page_note")" = "0" ] || fail "否 still saved the page's note over the window's"
echo "round one: 否 kept the window's note and company"

# Round two: the page's note is saved first, when its row is left, while the window has its own.
focus_window "$win"
xdotool key ctrl+o
edit=$(wait_window "$(glob_quote "$title")" 10) || fail "Ctrl+O did not open '$title' again"
sleep 0.5
shot 5-window-again
type_window_note "$edit" "二"
type_page_note "$win" "一"
# The row is left: Down in the list saves the page's pending note.
xdotool key ctrl+Home
sleep 0.2
focus_window "$win"
xdotool mousemove --window "$win" 300 300 click 1
sleep 0.3
xdotool key Down
sleep 0.5
[ "$(note_holds "$copy" "$id" "${window_note}一")" = "1" ] || {
    shot 6-page-not-saved
    fail "leaving the row did not save the page's note"
}
xdotool windowraise "$edit"
focus_window "$edit"
xdotool key ctrl+s
box=$(wait_box 15) || {
    shot 6-no-question
    fail "Ctrl+S after the page saved the same note asked nothing"
}
sleep 0.5
shot 6-question-window
focus_window "$box"
xdotool key y
wait_window_gone "$box" 10 || fail "the question did not take 是 (Y)"
wait_window_gone "$edit" 10 || fail "the contact window did not close after its save"
[ "$(note_holds "$copy" "$id" "${window_note}二")" = "1" ] || fail "是 did not keep the window's note"
[ "$(note_holds "$copy" "$id" "${window_note}一")" = "0" ] || fail "是 kept the page's note"
echo "round two: 是 kept the window's note"

exit_program "$win" "$app_pid"
[ "$(close_flag "$copy")" != "0" ] || fail "the file was not closed cleanly"
[ "$(note_holds "$copy" "$id" "${window_note}二")" = "1" ] || fail "after Exit the file lost the window's note"
echo "PASS"
