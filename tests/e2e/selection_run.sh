#!/usr/bin/env bash
# Commands on many records in the whole program: a contact list of 20,000 (written into a copy of
# the demo file in the set-up), every row selected with Ctrl+A and given a folder with 所属文件夹,
# then every row selected again and deleted with Ctrl+D. The delete
# runs in batches: the main window answers meanwhile (its File menu opens), a progress window shows
# once it takes a while, the status bar ends at "共 0 项", and the recycle bin lists every contact.
#
#   selection_run.sh <program> [contacts, default 20000]
set -euo pipefail

source "$(dirname "$0")/lib.sh"
e2e_init "$0" "$@"

total=${2:-20000}
file=$work/contacts.qvf
cp "$(dirname "$program")/Demo.qvf" "$file" || fail "no Demo.qvf beside the program"
now_ms() { date +%s%3N; }

# The demo's contacts stay; new ones make the list up to $total.
live=$(db_query "$file" 'SELECT count(*) FROM T_Contact WHERE C_DeletedFlag = 0;' | tail -n 1)
binned=$(db_query "$file" 'SELECT count(*) FROM T_Contact WHERE C_DeletedFlag <> 0;' | tail -n 1)
db_query "$file" "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $((total - live)))
INSERT INTO T_Contact (C_ID, C_CreationTime, C_LastModificationTime, C_DeletedFlag, C_FullName, C_Title,
    C_FullNameOrder, C_TitleOrder, C_Gender, C_BirthdayCalendarID, C_RemindBirthday, C_AnniversaryCalendarID,
    C_RemindAnniversary, C_MailingAddressType)
SELECT 5000000 + i, '2024-01-01 08:00:00', '2024-01-01 08:00:00', 0, '联系人' || i, '联系人' || i, 0, 0, 2,
    (SELECT min(C_ID) FROM T_Calendar), 0, (SELECT min(C_ID) FROM T_Calendar), 0, 0 FROM n;" >"$work/setup.out"
listed=$(db_query "$file" 'SELECT count(*) FROM T_Contact WHERE C_DeletedFlag = 0;' | tail -n 1)
[ "$listed" = "$total" ] || fail "the set-up made $listed contacts, not $total: $(tail -n 3 "$work/setup.out")"

# The file is the recently used one; no tip of the day over the window.
mkdir -p "$XDG_CONFIG_HOME/infokeeper"
printf '[RecentFiles]\nFile1=%s\n[TipOfTheDay]\nShowTipsAtStartup=0\n' "$file" >"$XDG_CONFIG_HOME/infokeeper/infokeeper.ini"
title_prefix='contacts.qvf - 个人信息管家 - '
export QT_LOGGING_RULES='infokeeper.lists.info=true'
log=$work/selection.log
# Waits up to $2 s until the status bar says $1 after the log's line $3 (0: any line).
wait_status() {
    local deadline=$((SECONDS + $2))
    until tail -n +$((${3:-0} + 1)) "$log" | grep -q "status bar: \"$1\""; do
        [ $SECONDS -lt $deadline ] || fail "the status bar never said '$1': $(grep 'status bar' "$log" | tail -n 1)"
        sleep 0.05
    done
}
log_lines() {
    wc -l <"$log"
}

# The id of the command's progress window when it shows.
progress_window() {
    local id name
    while IFS=$'\t' read -r id name; do
        if [[ "$name" == 正在删除* ]]; then
            echo "$id"
            return 0
        fi
    done < <(list_windows)
    return 1
}

start_program selection
win=$(wait_window "$(glob_quote "$title_prefix")*" 120) || fail "no main window"
wait_title "$win" "${title_prefix}所有联系人" 120 || fail "the contact list did not show: '$(xdotool getwindowname "$win")'"
wait_status "共 $total 项" 120
# The demo's reminders may have come up over the window: the list takes the keyboard back with a
# click on its first row (below the toolbar, the column headers and the locate bar).
focus_window "$win"
xdotool mousemove --window "$win" 400 190 click 1
sleep 0.3
# 所属文件夹 on every row (Action menu: 新建, 新联系人, 编辑, 删除, 复制到文件夹, 所属文件夹): the
# folder dialog starts from the focused contact's folders (the demo's contacts are in none or in
# 联系人); 同事, the first folder below it, is checked with the keys. Every contact is then in 同事,
# and only the focused contact's folders beside it; the list keeps every row.
before=$(log_lines)
started=$(now_ms)
xdotool key ctrl+a
open_menu "$win" alt+a
for ((i = 0; i < 5; i++)); do xdotool key Down; done
xdotool key Return
folders=$(wait_window '选择文件夹' 15) || fail "所属文件夹 showed no folder dialog"
focus_window "$folders"
xdotool key Down space Return
wait_window_gone "$folders" 10 || fail "the folder dialog stayed open"
deadline=$((SECONDS + 300))
until tail -n +$((before + 1)) "$log" | grep -q "正在保存: $total of $total records in"; do
    [ $SECONDS -lt $deadline ] || fail "所属文件夹 did not end: $(grep '正在保存' "$log" | tail -n 1)"
    sleep 0.05
done
echo "所属文件夹: $(tail -n +$((before + 1)) "$log" | grep -o '正在保存: .*' | tail -n 1); ended after $(($(now_ms) - started)) ms"
wait_status "共 $total 项" 10 "$before"
colleagues=$(db_query "$file" "SELECT count(*) FROM T_InfoFolder f JOIN T_Folder d ON d.C_ID = f.C_FolderID
    JOIN T_Contact c ON c.C_ID = f.C_InfoID WHERE d.C_Name = '同事' AND c.C_DeletedFlag = 0
    AND f.C_InfoTypeID = d.C_InfoTypeID;" | tail -n 1)
[ "$colleagues" = "$total" ] || fail "$colleagues of $total contacts in 同事 after 所属文件夹"
others=$(db_query "$file" "SELECT count(DISTINCT C_FolderID) FROM T_InfoFolder f JOIN T_Contact c ON c.C_ID = f.C_InfoID
    WHERE c.C_DeletedFlag = 0 AND f.C_InfoTypeID = (SELECT C_InfoTypeID FROM T_Folder WHERE C_Name = '同事');" | tail -n 1)
[ "$others" -le 2 ] || fail "the contacts are in $others folders after 所属文件夹, not the focused one's and 同事"
shot folders-done

# The list takes the keyboard back as before (without a window manager nothing gives it back to
# the main window once the dialog closed).
focus_window "$win"
xdotool mousemove --window "$win" 400 190 click 1
sleep 0.3
before=$(log_lines)
started=$(now_ms)
xdotool key ctrl+a ctrl+d
# The main window answers while the command runs: its File menu opens.
open_menu "$win" alt+f
menu=$(($(now_ms) - started))
progress_seen=0
progress=$(progress_window) && progress_seen=1 && shot progress
xdotool key Escape
deadline=$((SECONDS + 300))
until tail -n +$((before + 1)) "$log" | grep -q 'status bar: "共 0 项"'; do
    [ $SECONDS -lt $deadline ] || fail "the status bar never said '共 0 项': $(grep 'status bar' "$log" | tail -n 1)"
    if [ $progress_seen -eq 0 ] && progress=$(progress_window); then
        progress_seen=1
        shot progress
    fi
    sleep 0.05
done
deleted=$(($(now_ms) - started))
# A command that takes a while shows how far it got (the program says how long it ran).
ran=$(tail -n +$((before + 1)) "$log" | grep -o "正在删除: $total of $total records in [0-9]* ms, progress [a-z ]*" | tail -n 1)
[ -n "$ran" ] || fail "the program did not tell that it deleted $total records: $(grep '正在删除' "$log" | tail -n 1)"
echo "$ran"
ran_ms=$(sed -E 's/.* in ([0-9]+) ms.*/\1/' <<<"$ran")
if [ "$ran_ms" -gt 1500 ] && [[ "$ran" != *"progress shown" ]]; then
    fail "deleting $total contacts took $ran_ms ms without a progress window"
fi
if [ $progress_seen -eq 1 ]; then
    wait_window_gone "$progress" 10 || fail "the progress window stayed after the command"
fi
inbin=$(db_query "$file" 'SELECT count(*) FROM T_Contact WHERE C_DeletedFlag <> 0;' | tail -n 1)
[ "$inbin" = "$((total + binned))" ] || fail "$inbin contacts in the recycle bin, not $((total + binned))"
echo "delete: the File menu opened after $menu ms, the list was empty after $deleted ms (progress window shown: $progress_seen)"

# The recycle bin opens on the kind shown (its button on the navigation bar, below the folder
# tree, at window coordinates read from screenshots) and lists every contact.
before=$(log_lines)
focus_window "$win"
xdotool mousemove --window "$win" 54 440 click 1
wait_status "共 $((total + binned)) 项" 120 "$before"
echo "the recycle bin lists $((total + binned)) contacts"

exit_program "$win" "$app_pid"
[ "$(close_flag "$file")" != "0" ] || fail "the file was not closed cleanly"
echo "PASS"
