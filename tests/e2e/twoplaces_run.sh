#!/usr/bin/env bash
# One contact edited in two places on the whole program: Ctrl+O opens the focused contact's window;
# in the main window a note is typed into the comment pane beside the list (left unsaved there);
# in the contact window 单位名称 is changed and Ctrl+S saves and closes. The file then holds both
# the note and the company, the list shows both, and so does the window opened again.
set -euo pipefail

source "$(dirname "$0")/lib.sh"
e2e_init "$0" "$@"
shot_prefix=twoplaces-

note='页面上的备注'
company='新的单位名称'

start_first_on_contacts

open_focused_contact
old_company=$(db_query "$copy" "SELECT C_Company FROM T_Contact WHERE C_ID = $id;" | tail -n 1)
echo "Ctrl+O opened '$title' (contact $id, company '$old_company')"

# The comment pane is below the list, right of the details (its editor spans x 523..998 and
# y 555..678 of the main window in screenshots): a click into it, and the note goes to its end.
# There is no window manager on the display: the main window is raised over the contact window.
xdotool windowraise "$win"
focus_window "$win"
sleep 0.5
shot 0-main-raised
xdotool mousemove --window "$win" 800 600 click 1
sleep 0.3
xdotool key ctrl+End
type_text "$note" 60
sleep 0.5
shot 1-note-typed
saved_note=$(db_query "$copy" "SELECT instr(ifnull(C_Comment, ''), '$note') > 0 FROM T_Contact WHERE C_ID = $id;" | tail -n 1)
[ "$saved_note" = "0" ] || fail "the note was saved before the window saved (the run needs it pending in the page)"

# In the contact window 单位名称 is five fields after the given name, which has the initial focus:
# family name, full name, salutation, display as, company.
xdotool windowraise "$edit"
focus_window "$edit"
for ((i = 0; i < 5; i++)); do xdotool key Tab; done
xdotool key ctrl+a
type_text "$company" 60
sleep 0.5
shot 2-company-typed
xdotool key ctrl+s
wait_window_gone "$edit" 10 || fail "Ctrl+S did not close the contact window"
sleep 0.5
shot 3-saved

row=$(db_query "$copy" "SELECT C_Company, instr(ifnull(C_Comment, ''), '$note') > 0 FROM T_Contact WHERE C_ID = $id;" | tail -n 1)
[ "$row" = "$company|1" ] ||
    fail "after Ctrl+S the file does not hold both the window's company and the page's note (company|note found = '$row')"
echo "T_Contact row $id: company|note found = $row"

# The window opened again shows both.
focus_window "$win"
xdotool key ctrl+o
view=$(wait_window "$(glob_quote "$title")" 10) || fail "Ctrl+O did not open '$title' again"
sleep 0.5
shot 4-window-again
close_edit_window "$view"

exit_program "$win" "$app_pid"
[ "$(close_flag "$copy")" != "0" ] || fail "the file was not closed cleanly"
row=$(db_query "$copy" "SELECT C_Company, instr(ifnull(C_Comment, ''), '$note') > 0 FROM T_Contact WHERE C_ID = $id;" | tail -n 1)
[ "$row" = "$company|1" ] || fail "after Exit the file lost a change (company|note found = '$row')"
echo "PASS"
