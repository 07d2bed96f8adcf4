#!/usr/bin/env bash
# The data file at the edges of the program's life, on the whole program. A SIGTERM (a session that
# ends, kill) ends the program as Exit does, without a word: a new contact typed but not saved is
# left out, the file is closed normally, and the next start opens it without asking to repair it.
# Then the folder of the open file is removed from outside after a contact was saved, and 文件 →
# 另存为… writes every record the open file held into the new file, which the program goes on with.
set -euo pipefail

source "$(dirname "$0")/lib.sh"
e2e_init "$0" "$@"
shot_prefix=lifecycle-

product='个人信息管家'

# Every table's rows and the contacts' names, in one line per table, for comparing two files.
snapshot() {
    local file=$1 table
    for table in $(db_query "$file" "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT IN ('T_Common', 'T_FileOptions', 'T_ViewSetting') ORDER BY name;" | grep '^T_'); do
        printf '%s %s\n' "$table" "$(db_query "$file" "SELECT count(*) FROM $table;" | tail -n 1)"
    done
    db_query "$file" 'SELECT group_concat(C_ID || ":" || C_FullName, ",") FROM (SELECT C_ID, C_FullName FROM T_Contact ORDER BY C_ID);' | tail -n 1
}

# Fails when a box titled with the product's name alone (a question or an error) is up.
no_message_box() {
    if list_windows | cut -f2 | grep -qx "$product"; then
        shot "$1-box"
        fail "$1: a message box is up"
    fi
}

# 1. SIGTERM with an edit window holding a new contact that was not saved.
start_first
[ "$(close_flag "$copy")" = "0" ] || fail "the open file does not carry the open flag"
contacts=$(db_query "$copy" 'SELECT count(*) FROM T_Contact;' | tail -n 1)

focus_window "$win"
xdotool key ctrl+n
edit=$(wait_window '未命名 - 联系人' 10) || fail "Ctrl+N opened no contact window"
focus_window "$edit"
type_checked "$edit" '四' '四 - 联系人'
shot 1-unsaved
kill -TERM "$app_pid"
wait_exit "$app_pid" 30 || fail "SIGTERM did not end the program cleanly"
[ "$(close_flag "$copy")" != "0" ] || fail "SIGTERM left the file marked as not closed"
[ "$(db_query "$copy" 'SELECT count(*) FROM T_Contact;' | tail -n 1)" = "$contacts" ] ||
    fail "the contact that was never saved reached the file"
grep -q 'Signal 15' "$work/first.log" || fail "the program did not log the signal it ended on"
echo "SIGTERM: exit code 0, file closed normally, the unsaved contact left out"

# 2. The next start opens the file at once: no repair question.
start_program second
win=$(wait_main_window 90) || {
    shot 2-no-main-window
    fail "the start after SIGTERM showed no main window (a repair question?)"
}
no_message_box "start after SIGTERM"
[ "$(close_flag "$copy")" = "0" ] || fail "the start after SIGTERM did not open the file"
dismiss_tip
echo "the start after SIGTERM opened '$copy' without a question"
# SIGHUP (the terminal went) ends it the same way.
kill -HUP "$app_pid"
wait_exit "$app_pid" 30 || fail "SIGHUP did not end the program cleanly"
[ "$(close_flag "$copy")" != "0" ] || fail "SIGHUP left the file marked as not closed"

# 3. Save As once the open file's folder was removed.
folder="$work/资料"
mkdir -p "$folder" "$work/新"
cp "$copy" "$folder/旧.qvf"
target="$work/新/新.qvf"
"$program" "$folder/旧.qvf" >"$work/saveas.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")
old_title="旧.qvf - $product - 所有联系人"
win=$(wait_window "$(glob_quote "$old_title")" 90) || fail "the file named on the command line did not open"
dismiss_tip

# A contact saved into the file while its folder is there.
focus_window "$win"
xdotool key ctrl+n
edit=$(wait_window '未命名 - 联系人' 10) || fail "Ctrl+N opened no contact window"
focus_window "$edit"
type_checked "$edit" '五' '五 - 联系人'
xdotool key ctrl+s
wait_window_gone "$edit" 10 || fail "Ctrl+S did not close the contact window"
row=$(db_query "$folder/旧.qvf" "SELECT C_FullName FROM T_Contact WHERE C_FullName = '五';" | tail -n 1)
[ "$row" = '五' ] || fail "the new contact is not in the file (got '$row')"
before=$(snapshot "$folder/旧.qvf")

rm -rf "$folder"
[ ! -e "$folder" ] || fail "the folder could not be removed"
open_menu "$win" alt+f
xdotool key Down Down
shot 3-file-menu
xdotool key Return
dialog=$(wait_window '另存为' 15) || fail "文件 → 另存为… opened no dialog"
focus_window "$dialog"
type_text "$target"
xdotool key Return
wait_window_gone "$dialog" 10 || fail "the Save As dialog did not take the name"
wait_title "$win" "新.qvf - $product - 所有联系人" 30 || {
    shot 3-after-save-as
    fail "Save As did not go on with the new file (title: '$(xdotool getwindowname "$win")')"
}
no_message_box "Save As"
shot 3-saved-as
[ -f "$target" ] || fail "no file at $target"
after=$(snapshot "$target")
[ "$after" = "$before" ] || fail "the new file differs from what the open file held:
before: $before
after:  $after"
echo "Save As after the folder went: every table and contact is in the new file"
echo "$after" | head -n 3

exit_program "$win" "$app_pid"
no_message_box "Exit after Save As"
[ "$(close_flag "$target")" != "0" ] || fail "the new file was not closed cleanly"
echo "PASS"
