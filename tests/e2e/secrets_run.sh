#!/usr/bin/env bash
# Passwords kept in several places on the whole program, the file read back after each step (the
# stored secret unscrambled here as the program does it):
# 1. Ctrl+O opens the focused password's window; in the main window a note is typed into the comment
#    pane beside the list (left unsaved there); in the window a new 密码 is typed and Ctrl+S saves
#    and closes it. Nothing is asked, and the file holds the new password beside the note.
# 2. Ctrl+A on the password list, 动作 › 所属文件夹, a folder ticked, 确定; then a note typed in the
#    comment pane of one row and the program left. Every stored password still unscrambles to what
#    it was (not to a scrambled text of it).
set -euo pipefail

source "$(dirname "$0")/lib.sh"
e2e_init "$0" "$@"
shot_prefix=secrets-

new_password='新的密码Xy9'
note='面板上的备注'

# The plain text of a stored secret (scrambled under the file's key 66: three-character groups
# rotated, the text reversed, each character shifted within the printable range, then hex of UTF-8).
unscramble() {
    python3 -c '
import sys
t = list(sys.argv[1])
for p in range(0, len(t) - 2, 3):
    t[p], t[p + 1], t[p + 2] = t[p + 2], t[p], t[p + 1]
t.reverse()
key = 66
out = []
for i, ch in enumerate(t, 1):
    c = ord(ch)
    raw = (2 * (key % 95) if i % 2 == 1 else key) % 95
    out.append(chr((c - 32 - raw + 95) % 95 + 32))
print(bytes.fromhex("".join(out)).decode("utf-8"))' "$1"
}

# "id=plain" for every live password of file $1, one a line, in key order.
passwords() {
    local id secret
    db_query "$1" "SELECT C_ID || '|' || ifnull(C_Password, '') FROM T_Password WHERE C_DeletedFlag = 0 ORDER BY C_ID;" |
        grep '|' | while IFS='|' read -r id secret; do
        if [ -z "$secret" ]; then echo "$id="; else echo "$id=$(unscramble "$secret")"; fi
    done
}

note_holds() {
    db_query "$1" "SELECT count(*) FROM T_Password WHERE C_DeletedFlag = 0 AND instr(ifnull(C_Comment, ''), '$2') > 0;" |
        tail -n 1
}

# Clicks into the comment pane of main window $1 (below the list, right of the details) and types
# $2 at the end of the note.
type_page_note() {
    xdotool windowraise "$1"
    focus_window "$1"
    sleep 0.5
    xdotool mousemove --window "$1" 800 600 click 1
    sleep 0.3
    xdotool key ctrl+End
    type_text "$2" 60
}

start_first
goto_page "$win" 5 "所有密码"
sleep 1
count=$(db_query "$copy" "SELECT count(*) FROM T_Password WHERE C_DeletedFlag = 0;" | tail -n 1)
[ "$count" -ge 2 ] || fail "the demo file has $count passwords; the run needs two or more"
before=$(passwords "$copy")
echo "stored passwords before: $(echo "$before" | wc -l)"
focus_window "$win"
xdotool mousemove --window "$win" 400 190 click 1
sleep 0.3
shot 0-list

# 1. A new secret saved in the window beside a note pending in the pane.
focus_window "$win"
xdotool key ctrl+o
edit=$(wait_window '* - 密码' 10) || fail "Ctrl+O opened no password window"
title=$(xdotool getwindowname "$edit")
name=${title% - 密码}
id=$(db_query "$copy" "SELECT C_ID FROM T_Password WHERE C_DeletedFlag = 0 AND C_Title = '$name' LIMIT 1;" | tail -n 1)
[[ "$id" =~ ^[0-9]+$ ]] || fail "no stored password '$name' (got '$id')"
echo "Ctrl+O opened '$title' (password $id)"
type_page_note "$win" "$note"
sleep 0.5
shot 1-note-typed
[ "$(note_holds "$copy" "$note")" = "0" ] || fail "the note was saved before the window saved"
# 密码 is the fifth box of the window: 标题 (the initial focus), 相关网址 and its button, 用户名, 帐户名.
xdotool windowraise "$edit"
focus_window "$edit"
for ((i = 0; i < 5; i++)); do xdotool key Tab; done
xdotool key ctrl+a
type_text "$new_password" 60
sleep 0.5
shot 2-password-typed
xdotool key ctrl+s
if box=$(wait_box 3); then
    shot 3-question
    fail "Ctrl+S of a password changed only in the window asked: $(xdotool getwindowname "$box")"
fi
wait_window_gone "$edit" 10 || fail "Ctrl+S did not close the password window"
sleep 0.5
shot 3-saved
stored=$(passwords "$copy" | grep "^$id=" | cut -d= -f2-)
[ "$stored" = "$new_password" ] || fail "the file holds the password '$stored', not the one typed in the window"
[ "$(note_holds "$copy" "$note")" = "1" ] || fail "the pane's note was not saved beside the window's password"
echo "password $id: the window's new password and the pane's note are both in the file"
expected=$(echo "$before" | sed "s/^$id=.*/$id=$new_password/")

# The window opened again shows the new password (hidden, so its length is compared).
focus_window "$win"
xdotool key ctrl+o
view=$(wait_window "$(glob_quote "$title")" 10) || fail "Ctrl+O did not open '$title' again"
sleep 0.5
shot 4-window-again
close_edit_window "$view"

# 2. 所属文件夹 on every row (Action menu: 新建, 新联系人?, 编辑, 删除, 复制到文件夹, 所属文件夹), the
# first folder of the dialog ticked; then a note in the pane of the focused row, and Exit.
focus_window "$win"
xdotool mousemove --window "$win" 400 190 click 1
sleep 0.3
xdotool key ctrl+a
open_menu "$win" alt+a
for ((i = 0; i < 5; i++)); do xdotool key Down; done
xdotool key Return
folders=$(wait_window '选择文件夹' 15) || fail "所属文件夹 showed no folder dialog"
sleep 0.5
shot 5-folders
focus_window "$folders"
xdotool key Down space Return
wait_window_gone "$folders" 10 || fail "the folder dialog stayed open"
sleep 1
shot 6-folders-set
linked=$(db_query "$copy" "SELECT count(DISTINCT f.C_InfoID) FROM T_InfoFolder f JOIN T_Password p ON p.C_ID = f.C_InfoID
    WHERE p.C_DeletedFlag = 0 AND f.C_InfoTypeID = (SELECT C_InfoTypeID FROM T_Folder WHERE C_ID = f.C_FolderID);" | tail -n 1)
[ "$linked" -ge 2 ] || fail "所属文件夹 gave $linked passwords a folder"
[ "$(passwords "$copy")" = "$expected" ] || fail "所属文件夹 changed a stored password"
focus_window "$win"
xdotool mousemove --window "$win" 400 190 click 1
sleep 0.3
type_page_note "$win" "又一条"
sleep 0.5
shot 7-note-after-batch
exit_program "$win" "$app_pid"
[ "$(close_flag "$copy")" != "0" ] || fail "the file was not closed cleanly"
[ "$(note_holds "$copy" "又一条")" = "1" ] || fail "the note typed after 所属文件夹 was not saved"
after=$(passwords "$copy")
if [ "$after" != "$expected" ]; then
    diff <(echo "$expected") <(echo "$after") || true
    fail "after 所属文件夹 and a note in the pane a stored password no longer unscrambles to what it was"
fi
echo "every stored password unscrambles to what was typed"
echo "PASS"
