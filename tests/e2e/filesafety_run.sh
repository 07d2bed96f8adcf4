#!/usr/bin/env bash
# The data file's safety at its edges, on the whole program.
# 1. A password change and a repair put a new file in the old one's place: it keeps its permissions
#    (0600, 0640) and its group.
# 2. The folder of the open file is removed while a contact window holds a new contact that was
#    never saved: Ctrl+S says the folder went, and 文件 → 另存为… answered "是" for the window writes
#    the copy first and then the contact into it.
# 3. The folder of that copy is removed too: 退出 offers Save As before anything closes, and the
#    program ends with every record in the new copy.
set -euo pipefail

source "$(dirname "$0")/lib.sh"
e2e_init "$0" "$@"
shot_prefix=filesafety-

product='个人信息管家'

# "mode group" of a file.
mode_of() {
    stat -c '%a %g' "$1"
}

# The first start makes the demo copy the runs below work on.
start_first
exit_program "$win" "$app_pid"

# A group other than root's own for the files; root may give any.
group=65534
[ "$(id -u)" = 0 ] || group=$(id -g)

# 1. A password change keeps a file of mode 0600 and its group.
folder="$work/资料"
mkdir -p "$folder"
file="$folder/旧.qvf"
cp "$copy" "$file"
chmod 0600 "$file"
chgrp "$group" "$file"
inode=$(stat -c %i "$file")
"$program" "$file" >"$work/password.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")
win=$(wait_window "$(glob_quote "旧.qvf - $product - ")*" 90) || fail "the file named on the command line did not open"
dismiss_tip
# 密码… stands above the recently used files and Exit, the menu's last items.
open_menu "$win" alt+f
xdotool key Up Up Up Return
dialog=$(wait_window '更改密码' 15) || fail "文件 → 密码… opened no dialog"
focus_window "$dialog"
# No old password; the new one twice.
xdotool key Tab
type_text 'pw1'
xdotool key Tab
type_text 'pw1'
shot 1-password
xdotool key Return
wait_window_gone "$dialog" 10 || fail "the password dialog did not take the new password"
# The new file takes the old one's place: another inode under the same name.
deadline=$((SECONDS + 30))
until [ "$(stat -c %i "$file")" != "$inode" ]; do
    [ $SECONDS -lt $deadline ] || fail "the password change did not put a new file in place"
    sleep 0.2
done
[ "$(mode_of "$file")" = "600 $group" ] || fail "the password change left the file as $(mode_of "$file"), not 600 $group"
echo "password change: the file stays $(mode_of "$file")"
exit_program "$win" "$app_pid"

# A repair at the open keeps a file of mode 0640 and its group.
cp "$copy" "$file"
db_query "$file" 'UPDATE T_Common SET C_CloseOK = 0;' >/dev/null
chmod 0640 "$file"
chgrp "$group" "$file"
"$program" "$file" >"$work/repair.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")
box=$(wait_box 60) || fail "no repair question for a file not closed normally"
shot 1-repair-question
answer_box "$box"
win=$(wait_window "$(glob_quote "旧.qvf - $product - ")*" 90) || fail "the repaired file did not open"
dismiss_tip
[ "$(mode_of "$file")" = "640 $group" ] || fail "the repair left the file as $(mode_of "$file"), not 640 $group"
echo "repair: the file stays $(mode_of "$file")"

# 2. A new contact typed, then the folder removed.
focus_window "$win"
xdotool key ctrl+n
edit=$(wait_window '未命名 - 联系人' 10) || fail "Ctrl+N opened no contact window"
focus_window "$edit"
type_checked "$edit" '六' '六 - 联系人'
contacts=$(db_query "$file" 'SELECT count(*) FROM T_Contact;' | tail -n 1)
rm -rf "$folder"
[ ! -e "$folder" ] || fail "the folder could not be removed"
focus_window "$edit"
xdotool key ctrl+s
box=$(wait_box 15) || fail "Ctrl+S into the removed folder said nothing"
shot 2-save-refused
answer_box "$box"
window_visible "$edit" || fail "the contact window closed although its contact was not saved"

mkdir -p "$work/新"
target="$work/新/新.qvf"
open_menu "$win" alt+f
xdotool key Down Down Return
box=$(wait_box 15) || fail "另存为 did not ask about the contact window"
shot 2-save-question
answer_box "$box"
dialog=$(wait_window '另存为' 15) || fail "answering 是 for the window opened no Save As dialog"
focus_window "$dialog"
type_text "$target"
xdotool key Return
wait_window_gone "$dialog" 10 || fail "the Save As dialog did not take the name"
deadline=$((SECONDS + 30))
until [[ "$(xdotool getwindowname "$win")" == "新.qvf - $product - "* ]]; do
    [ $SECONDS -lt $deadline ] || {
        shot 2-after-save-as
        fail "Save As did not go on with the new file (title: '$(xdotool getwindowname "$win")')"
    }
    sleep 0.2
done
shot 2-saved-as
row=$(db_query "$target" "SELECT C_FullName FROM T_Contact WHERE C_FullName = '六';" | tail -n 1)
[ "$row" = '六' ] || fail "the contact of the open window is not in the copy (got '$row')"
[ "$(db_query "$target" 'SELECT count(*) FROM T_Contact;' | tail -n 1)" = $((contacts + 1)) ] ||
    fail "the copy does not hold every contact of the file and the new one"
echo "Save As after the folder went: the copy holds the window's new contact"

# 3. That folder removed too: 退出 offers Save As first.
rm -rf "$work/新"
mkdir -p "$work/最后"
last="$work/最后/最后.qvf"
exit_through_menu "$win"
box=$(wait_box 15) || fail "退出 with the folder gone did not offer Save As"
shot 3-exit-question
answer_box "$box"
dialog=$(wait_window '另存为' 15) || fail "answering 是 opened no Save As dialog"
focus_window "$dialog"
type_text "$last"
xdotool key Return
wait_exit "$app_pid" 60 || fail "the program did not end after the Save As"
[ -f "$last" ] || fail "no file at $last"
row=$(db_query "$last" "SELECT C_FullName FROM T_Contact WHERE C_FullName = '六';" | tail -n 1)
[ "$row" = '六' ] || fail "the copy made at the end does not hold the contact (got '$row')"
[ "$(close_flag "$last")" != "0" ] || fail "the copy made at the end was not closed cleanly"
echo "Exit with the folder gone: Save As came first, the copy holds every record"
echo "PASS"
