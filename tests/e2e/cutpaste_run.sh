#!/usr/bin/env bash
# Cut and paste of a record in the whole program: on 联系人, 王芳 (the related contact of a task and
# of events in the demo file) is cut with Ctrl+X and pasted with Ctrl+V into the folder 朋友. She
# is moved under her key: the task and the events still name her, nothing went to the recycle bin,
# the contacts are as many as before, and she is in 朋友 alone. The cut is spent by its paste: a
# second Ctrl+V adds nothing.
set -euo pipefail

source "$(dirname "$0")/lib.sh"
e2e_init "$0" "$@"

start_first_on_contacts
count() {
    db_query "$copy" "$1" | tail -n 1
}
id=$(count "SELECT C_ID FROM T_Contact WHERE C_FullName = '王芳' AND C_DeletedFlag = 0;")
[[ "$id" =~ ^[0-9]+$ ]] || fail "the demo file has no contact 王芳 (got '$id')"
links=$(count "SELECT count(*) FROM T_InfoContact WHERE C_ContactID = $id;")
[ "$links" -gt 0 ] || fail "nothing in the demo file names 王芳 as its related contact"
contacts=$(count "SELECT count(*) FROM T_Contact;")
friends=$(count "SELECT C_ID FROM T_Folder WHERE C_Name = '朋友';")

# The list sorted by name: 李娜, 刘洋, 欧阳明, 王芳, 张伟; the rows start below the column headers.
# The demo's overdue task may have raised the reminder window to the right of them.
focus_window "$win"
xdotool mousemove --window "$win" 260 169 click 1
sleep 0.3
xdotool key ctrl+x
sleep 0.5
# 朋友 in the navigation pane's folder tree (联系人 › 同事, 朋友, 家人).
xdotool mousemove --window "$win" 78 176 click 1
wait_title "$win" "${title_prefix}朋友" 10 || fail "the click did not show the folder 朋友: '$(xdotool getwindowname "$win")'"
xdotool mousemove --window "$win" 300 300 click 1
sleep 0.3
xdotool key ctrl+v
deadline=$((SECONDS + 20))
until [ "$(count "SELECT count(*) FROM T_InfoFolder WHERE C_InfoID = $id AND C_FolderID = $friends;")" = 1 ]; do
    [ $SECONDS -lt $deadline ] || fail "Ctrl+V did not move 王芳 into 朋友"
    sleep 0.2
done
shot cutpaste-pasted
folders=$(count "SELECT group_concat(C_FolderID) FROM T_InfoFolder WHERE C_InfoID = $id AND C_InfoTypeID = (SELECT C_InfoTypeID FROM T_Folder WHERE C_ID = $friends);")
[ "$folders" = "$friends" ] || fail "王芳 is in the folders '$folders', not in 朋友 alone"
[ "$(count "SELECT C_DeletedFlag FROM T_Contact WHERE C_ID = $id;")" = 0 ] || fail "王芳 went to the recycle bin"
[ "$(count "SELECT count(*) FROM T_Contact WHERE C_DeletedFlag <> 0;")" = 0 ] || fail "the paste put a contact in the recycle bin"
[ "$(count "SELECT count(*) FROM T_Contact;")" = "$contacts" ] || fail "the paste changed the number of contacts"
[ "$(count "SELECT count(*) FROM T_InfoContact WHERE C_ContactID = $id;")" = "$links" ] ||
    fail "the records that named 王芳 no longer all do"
echo "王芳 (key $id) moved into 朋友; $links links still name her"

# Spent: a second paste adds nothing.
xdotool key ctrl+v
sleep 1.5
[ "$(count "SELECT count(*) FROM T_Contact;")" = "$contacts" ] || fail "a second Ctrl+V after the cut pasted again"

exit_program "$win" "$app_pid"
echo "PASS"
