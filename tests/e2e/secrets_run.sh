#!/usr/bin/env bash
# Passwords held in several places of the whole program, the file read back after each step and
# every stored secret unscrambled here as the program does it:
# 0. On 所有密码 two passwords are added through the window (Ctrl+N, 标题 and 密码, Ctrl+S) beside
#    the demo's one, and the comment pane is shown (视图 › 注释 › 显示注释).
# 1. Ctrl+A, 动作 › 所属文件夹, a folder ticked, 确定; then a note typed in the comment pane of one
#    row and the row left. Every stored password still unscrambles to what was typed (not to a
#    scrambled text of it).
# 2. Ctrl+O opens one of the passwords added in step 0, then the demo's one; in the main window a
#    note is typed into the comment pane (left unsaved there); in the window a new 密码 is typed and
#    Ctrl+S saves and closes it. Nothing is asked, the file holds the new password beside the note,
#    and the demo's window opened again shows the new password.
set -euo pipefail

source "$(dirname "$0")/lib.sh"
e2e_init "$0" "$@"
shot_prefix=secrets-

# The plain text of a stored secret, scrambled under the program's key 66: the hex digits of the
# UTF-8 bytes (low digit first), each character shifted within the printable range, the text
# reversed and its three-character groups rotated left. Undone here step by step.
unscramble() {
    python3 -c '
import sys
t = list(sys.argv[1])
for p in range(0, len(t) - 2, 3):
    t[p], t[p + 1], t[p + 2] = t[p + 2], t[p], t[p + 1]
t.reverse()
key = 66
hexdigits = []
for i, ch in enumerate(t, 1):
    shift = (2 * (key % 95) if i % 2 == 1 else key) % 95
    hexdigits.append(chr((ord(ch) - 32 - shift + 95) % 95 + 32))
data = bytes(int(hexdigits[i + 1] + hexdigits[i], 16) for i in range(0, len(hexdigits), 2))
print(data.decode("utf-8"))' "$1"
}

# "id=plain" for every live password of file $1, one a line, in key order.
passwords() {
    local id secret
    db_query "$1" "SELECT C_ID || '|' || ifnull(C_Password, '') FROM T_Password WHERE C_DeletedFlag = 0 ORDER BY C_ID;" |
        grep '|' | while IFS='|' read -r id secret; do
        if [ -z "$secret" ]; then echo "$id="; else echo "$id=$(unscramble "$secret")"; fi
    done
}

stored_password() {
    passwords "$copy" | grep "^$1=" | cut -d= -f2-
}

# The number of live passwords whose note holds $1.
note_holds() {
    db_query "$copy" "SELECT count(*) FROM T_Password WHERE C_DeletedFlag = 0 AND instr(ifnull(C_Comment, ''), '$1') > 0;" |
        tail -n 1
}

# Clicks the first row of the list of main window $win (below the toolbar and the column headers,
# y 100..119 in screenshots), which takes the keyboard back from any window over it.
click_first_row() {
    xdotool windowraise "$win"
    focus_window "$win"
    xdotool mousemove --window "$win" 300 110 click 1
    sleep 0.3
}

# Clicks into the comment pane of main window $win (below the list; with the details pane hidden
# it spans the window's width, y 560..680 in screenshots) and types $1 at the end of the note.
type_page_note() {
    xdotool windowraise "$win"
    focus_window "$win"
    sleep 0.5
    xdotool mousemove --window "$win" 640 620 click 1
    sleep 0.3
    xdotool key ctrl+End
    type_text "$1" 60
}

# Ctrl+N on the password list, 标题 $1 and 密码 $2 typed, Ctrl+S. 密码 is four fields after 标题,
# which has the initial focus: 相关网址 (its button takes no focus), 用户名, 帐户名, 密码.
add_password() {
    local edit added i
    focus_window "$win"
    xdotool key ctrl+n
    edit=$(wait_window '未命名 - 密码' 10) || fail "Ctrl+N opened no password window"
    focus_window "$edit"
    type_checked "$edit" "$1" "$1 - 密码"
    for ((i = 0; i < 4; i++)); do xdotool key Tab; done
    type_text "$2" 60
    sleep 0.3
    shot "0-new-$1"
    xdotool key ctrl+s
    wait_window_gone "$edit" 10 || fail "Ctrl+S did not close the new password window"
    added=$(db_query "$copy" "SELECT C_ID FROM T_Password WHERE C_DeletedFlag = 0 AND C_Title = '$1';" | tail -n 1)
    [[ "$added" =~ ^[0-9]+$ ]] || fail "no stored password '$1' after Ctrl+S (got '$added')"
    [ "$(stored_password "$added")" = "$2" ] ||
        fail "the new password '$1' unscrambles to '$(stored_password "$added")', not to the '$2' typed"
}

start_first
goto_page "$win" 5 "所有密码"
# The demo's weekly task falls due at the start: its reminder window comes up over the list. 关闭
# at its bottom right (right of 稍后提醒我) puts it away.
if reminder=$(wait_window '提醒' 8); then
    sleep 0.5
    geometry=$(xdotool getwindowgeometry --shell "$reminder")
    width=$(sed -n 's/^WIDTH=//p' <<<"$geometry")
    height=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
    xdotool mousemove --window "$reminder" $((width - 50)) $((height - 24)) click 1
    wait_window_gone "$reminder" 5 || fail "关闭 did not put the reminder window away"
    echo "the reminder window came up and was closed"
fi
click_first_row

add_password '第二个密码' 'Second#密码2'
add_password '第三个密码' 'Third$3x'
expected=$(passwords "$copy")
count=$(wc -l <<<"$expected")
[ "$count" -ge 3 ] || fail "the file holds $count passwords after two were added"
echo "stored passwords: $count"

# The comment pane: 注释 is the View menu's last item, 显示注释 the first of its submenu.
click_first_row
open_menu "$win" alt+v
xdotool key Up Right Return
sleep 1
shot 1-comment-pane

# 1. 所属文件夹 on every row (Action menu: 新建, 插入, 编辑, 删除, 复制到文件夹, 所属文件夹): the
# dialog starts from the focused row's folders (第二个密码, sorted first, is in none); 网上银行, the
# folder below 密码, is ticked with the keys. Then a note in the pane of the first row, and the row
# left.
click_first_row
xdotool key ctrl+a
open_menu "$win" alt+a
for ((i = 0; i < 5; i++)); do xdotool key Down; done
shot 2-action-menu
xdotool key Return
folders=$(wait_window '选择文件夹' 15) || fail "所属文件夹 showed no folder dialog"
sleep 0.5
shot 3-folders
focus_window "$folders"
xdotool key Down space
sleep 0.3
shot 3-folder-ticked
xdotool key Return
wait_window_gone "$folders" 10 || fail "the folder dialog stayed open"
sleep 1
linked=$(db_query "$copy" "SELECT count(DISTINCT f.C_InfoID) FROM T_InfoFolder f JOIN T_Password p ON p.C_ID = f.C_InfoID
    WHERE p.C_DeletedFlag = 0 AND f.C_InfoTypeID = (SELECT C_InfoTypeID FROM T_Folder WHERE C_ID = f.C_FolderID);" | tail -n 1)
[ "$linked" -ge "$count" ] || fail "所属文件夹 gave $linked of $count passwords a folder"
[ "$(passwords "$copy")" = "$expected" ] || fail "所属文件夹 changed a stored password"
click_first_row
type_page_note '批量之后的备注'
sleep 0.5
shot 4-note-after-batch
[ "$(note_holds '批量之后的备注')" = "0" ] || fail "the note was saved before its row was left"
click_first_row
xdotool key Down
sleep 1
[ "$(note_holds '批量之后的备注')" = "1" ] || {
    shot 4-note-not-saved
    fail "leaving the row did not save the note typed after 所属文件夹"
}
after=$(passwords "$copy")
if [ "$after" != "$expected" ]; then
    diff <(echo "$expected") <(echo "$after") || true
    fail "after 所属文件夹 and a note in the pane a stored password no longer unscrambles to what was typed"
fi
echo "after 所属文件夹 and a note: every stored password unscrambles to what was typed"

# 2. A new secret saved in the window beside a note pending in the pane: row $1 of the list (y of the
# row in screenshots), new password $2, note $3. Sets id and title to those of the record.
secret_in_window_note_in_pane() {
    local y=$1 new_password=$2 note=$3 name stored
    click_first_row
    xdotool mousemove --window "$win" 300 "$y" click 1
    sleep 0.3
    xdotool key ctrl+o
    edit=$(wait_window '* - 密码' 10) || fail "Ctrl+O opened no password window"
    title=$(xdotool getwindowname "$edit")
    name=${title% - 密码}
    id=$(db_query "$copy" "SELECT C_ID FROM T_Password WHERE C_DeletedFlag = 0 AND C_Title = '$name' LIMIT 1;" | tail -n 1)
    [[ "$id" =~ ^[0-9]+$ ]] || fail "no stored password '$name' (got '$id')"
    echo "Ctrl+O opened '$title' (password $id)"
    type_page_note "$note"
    sleep 0.5
    shot "5-note-typed-$id"
    [ "$(note_holds "$note")" = "0" ] || fail "the note was saved before the window saved"
    xdotool windowraise "$edit"
    focus_window "$edit"
    for ((i = 0; i < 4; i++)); do xdotool key Tab; done
    xdotool key ctrl+a
    type_text "$new_password" 60
    sleep 0.5
    shot "6-password-typed-$id"
    xdotool key ctrl+s
    if box=$(wait_box 3); then
        shot "7-question-$id"
        fail "Ctrl+S of a password changed only in the window asked: $(xdotool getwindowname "$box")"
    fi
    wait_window_gone "$edit" 10 || fail "Ctrl+S did not close the password window"
    sleep 0.5
    shot "7-saved-$id"
    stored=$(stored_password "$id")
    [ "$stored" = "$new_password" ] ||
        fail "the file holds the password '$stored' of '$name', not the '$new_password' typed in the window"
    [ "$(note_holds "$note")" = "1" ] || fail "the pane's note was not saved beside the window's password"
    echo "password $id: the window's new password and the pane's note are both in the file"
    expected=$(sed "s/^$id=.*/$id=$new_password/" <<<"$expected")
    [ "$(passwords "$copy")" = "$expected" ] || fail "the save changed another stored password"
}

# First on 第二个密码, added through the window in this session (the first row), then on the demo's
# password 招商银行网银 (the third row, y 140..159, sorted by title after the two added).
secret_in_window_note_in_pane 110 '窗口里新加的Ab1' '新加的那条的备注'
new_password='新的密码Xy9'
note='面板上的备注'
secret_in_window_note_in_pane 150 "$new_password" "$note"

# The window opened again shows the new password: 隐藏密码内容 (the box after 密码) unticked, the
# password copied from its box into 帐户名 (the box before it) and saved, 帐户名 read back.
focus_window "$win"
xdotool key ctrl+o
view=$(wait_window "$(glob_quote "$title")" 10) || fail "Ctrl+O did not open '$title' again"
focus_window "$view"
for ((i = 0; i < 5; i++)); do xdotool key Tab; done
xdotool key space
sleep 0.3
xdotool key shift+Tab ctrl+a ctrl+c
sleep 0.3
shot 8-window-again
xdotool key shift+Tab ctrl+a ctrl+v
sleep 0.3
xdotool key ctrl+s
wait_window_gone "$view" 10 || fail "Ctrl+S did not close the password window opened again"
shown=$(db_query "$copy" "SELECT C_AccountID FROM T_Password WHERE C_ID = $id;" | tail -n 1)
[ "$shown" = "$new_password" ] || fail "the window opened again shows the password '$shown', not '$new_password'"
echo "the window opened again shows the new password"

exit_program "$win" "$app_pid"
[ "$(close_flag "$copy")" != "0" ] || fail "the file was not closed cleanly"
[ "$(passwords "$copy")" = "$expected" ] || fail "after Exit a stored password no longer unscrambles to what was typed"
[ "$(note_holds "$note")" = "1" ] || fail "after Exit the pane's note is gone"
echo "PASS"
