#!/usr/bin/env bash
# A note written through the keyboard on the whole program: the Go-to menu opens the note list,
# Ctrl+N the edit window, Tab leads from the subject to the text, Ctrl+S saves and closes. Paste
# there (Ctrl+V, Shift+Insert) before anything was ever copied in the session pastes nothing and the
# program goes on. The note is in the file after Exit, and the next start shows it again.
set -euo pipefail

source "$(dirname "$0")/lib.sh"
e2e_init "$0" "$@"

note_title='E2E 备忘'
note_text='written by the e2e run'

start_first

# The Go-to menu lists 日历, 联系人, 事件, 任务, 桌面便笺, 备忘, ...: the notes are its sixth item.
goto_page "$win" 5 '所有备忘'
echo "main window: $(xdotool getwindowname "$win")"

focus_window "$win"
xdotool key ctrl+n
edit=$(wait_window '未命名 - 备忘' 10) || fail "Ctrl+N opened no note edit window"
focus_window "$edit"
# The subject has the initial focus and names the window.
type_checked "$edit" "$note_title" "$note_title - 备忘"
xdotool key Tab
# The display is new: nobody owns its clipboard.
xdotool key ctrl+v shift+Insert
sleep 0.5
app_running || fail "paste with nothing on the clipboard ended the program"
type_text "$note_text"
xdotool key ctrl+s
wait_window_gone "$edit" 10 || fail "Ctrl+S did not close the edit window"
echo "saved the note '$note_title'"

exit_program "$win" "$app_pid"
[ "$(close_flag "$copy")" != "0" ] || fail "the file was not closed cleanly"
row=$(db_query "$copy" "SELECT C_DeletedFlag, instr(C_Content, '$note_text') > 0 FROM T_Note WHERE C_Title = '$note_title';")
[ "$row" = "0|1" ] || fail "T_Note has no live row '$note_title' with the text typed (got '$row')"
echo "T_Note row: C_DeletedFlag|text found = $row"

# The next start lists the note: the locate box finds it and Ctrl+O opens it.
start_program second
win=$(wait_main_window 90) || fail "the next start shows no main window"
dismiss_tip
[ "$(close_flag "$copy")" = "0" ] || fail "the next start did not open the copy"
goto_page "$win" 5 '所有备忘'
locate_text "$win" 'E2E'
focus_window "$win"
xdotool key ctrl+o
view=$(wait_window '* - 备忘' 10) || fail "Ctrl+O after locating 'E2E' opened no note window"
name=$(xdotool getwindowname "$view")
[ "$name" = "$note_title - 备忘" ] || fail "after the restart locating 'E2E' and Ctrl+O opens '$name'"
echo "after the restart, locating 'E2E' and Ctrl+O opens '$name'"
close_edit_window "$view"
exit_program "$win" "$app_pid"
[ "$(close_flag "$copy")" != "0" ] || fail "the file was not closed cleanly the second time"
row=$(db_query "$copy" "SELECT C_DeletedFlag FROM T_Note WHERE C_Title = '$note_title';")
[ "$row" = "0" ] || fail "after the second run T_Note no longer has the live row '$note_title' (got '$row')"
echo "PASS"
