#!/usr/bin/env bash
# A data file whose folder becomes read-only while it is open, met by an ordinary user (the run
# starts the program as user "nobody" when it runs as root, who could write there anyway).
# 1. A contact typed into a new contact window; the file is made 444 and its folder 555. Ctrl+S
#    says the change cannot be saved, and the window stays.
# 2. 退出 offers Save As before anything closes; "是" for it and for the window writes the copy
#    with the contact, and the program ends with no message about closing the old file, which is
#    left closed normally (its close flag written) and otherwise as it was.
set -euo pipefail

source "$(dirname "$0")/lib.sh"
e2e_init "$0" "$@"
shot_prefix=readonly-folder-

product='个人信息管家'

# The first start makes the demo copy the run works on.
start_first
exit_program "$win" "$app_pid"

# The user's own home, folder and file; the display's cookie readable to the user.
user_home="$work/user"
folder="$user_home/资料"
file="$folder/数据.qvf"
mkdir -p "$folder" "$user_home/run"
cp "$copy" "$file"
chmod 0700 "$user_home/run"
if [ "$(id -u)" = 0 ]; then
    chmod 0755 "$work"
    chmod 0644 "$XAUTHORITY"
    chown -R nobody:nogroup "$user_home" 2>/dev/null || chown -R 65534:65534 "$user_home"
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
else
    as_user=()
fi
# The close flag of a file closed normally, as the demo copy holds it.
closed=$(close_flag "$copy")
[[ "$closed" =~ ^-?[0-9]+$ ]] && [ "$closed" != 0 ] || fail "the demo copy reads as not closed normally ('$closed')"
[ "$(close_flag "$file")" = "$closed" ] || fail "the copy is not closed normally"

"${as_user[@]}" env HOME="$user_home" XDG_CONFIG_HOME="$user_home/config" XDG_DATA_HOME="$user_home/data" \
    XDG_CACHE_HOME="$user_home/cache" XDG_RUNTIME_DIR="$user_home/run" "$program" "$file" >"$work/user.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")
win=$(wait_window "$(glob_quote "数据.qvf - $product - ")*" 90) || fail "the file named on the command line did not open"
dismiss_tip

# 1. A new contact typed, then the file and its folder made read-only.
focus_window "$win"
xdotool key ctrl+n
edit=$(wait_window '未命名 - 联系人' 10) || fail "Ctrl+N opened no contact window"
focus_window "$edit"
type_checked "$edit" '六' '六 - 联系人'
contacts=$(db_query "$file" 'SELECT count(*) FROM T_Contact;' | tail -n 1)
chmod 0444 "$file"
chmod 0555 "$folder"
focus_window "$edit"
xdotool key ctrl+s
box=$(wait_box 15) || fail "Ctrl+S into the read-only folder said nothing"
shot 1-save-refused
answer_box "$box"
window_visible "$edit" || fail "the contact window closed although its contact was not saved"

# 2. 退出: Save As first.
mkdir -p "$user_home/新"
[ "$(id -u)" = 0 ] && chown 65534 "$user_home/新"
target="$user_home/新/新.qvf"
exit_through_menu "$win"
box=$(wait_box 15) || fail "退出 with the folder read-only did not offer Save As"
shot 2-exit-question
answer_box "$box"
box=$(wait_box 15) || fail "Save As did not ask about the contact window"
shot 2-window-question
answer_box "$box"
dialog=$(wait_window '另存为' 15) || fail "answering 是 opened no Save As dialog"
focus_window "$dialog"
type_text "$target"
xdotool key Return
if ! wait_exit "$app_pid" 60; then
    shot 2-after-save-as
    fail "the program did not end after the Save As (a message left: '$(list_windows | cut -f2 | tr '\n' '|')')"
fi
[ -f "$target" ] || fail "no file at $target"
row=$(db_query "$target" "SELECT C_FullName FROM T_Contact WHERE C_FullName = '六';" | tail -n 1)
[ "$row" = '六' ] || fail "the copy does not hold the window's contact (got '$row')"
[ "$(db_query "$target" 'SELECT count(*) FROM T_Contact;' | tail -n 1)" = $((contacts + 1)) ] ||
    fail "the copy does not hold every contact of the file and the new one"
[ "$(close_flag "$target")" = "$closed" ] || fail "the copy was not closed normally"
[ "$(close_flag "$file")" = "$closed" ] || fail "the file in the read-only folder was left not closed normally"
[ "$(db_query "$file" 'SELECT count(*) FROM T_Contact;' | tail -n 1)" = "$contacts" ] ||
    fail "the file in the read-only folder took a contact"
[ "$(ls -A "$folder")" = '数据.qvf' ] || fail "the read-only folder holds more than the file: $(ls -A "$folder")"
grep -q '关闭文件' "$work/user.log" && fail "closing the old file was reported as failed"
echo "Exit from a read-only folder: Save As came first, the copy holds every record, the old file closed normally"
chmod 0755 "$folder"
echo "PASS"
