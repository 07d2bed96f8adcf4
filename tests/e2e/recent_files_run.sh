#!/usr/bin/env bash
# Switching data files through "最近使用的文件" while the contact list has the keyboard, twenty
# times in one run of the whole program: each switch frees the list page of the file that closes
# while the focus leaves it; then once through the toolbar Open button's drop-down. The program
# must show the other file's list every time, stay alive and end normally, with both files closed
# cleanly.
set -euo pipefail

source "$(dirname "$0")/lib.sh"
e2e_init "$0" "$@"

switches=${KQ_E2E_SWITCHES:-20}

# A first start makes the demo copy; a second file is a copy of it, made while nothing is open.
start_program first
win=$(wait_main_window 90) || fail "no main window titled '${title_prefix}...'"
dismiss_tip
exit_program "$win" "$app_pid"
copy=$(find_demo_copy)
[ -n "$copy" ] || fail "no copy of the demo file in the per-user folders"
second_name='第二个.qvf'
second="$(dirname "$copy")/$second_name"
cp "$copy" "$second"

# Both files in the recently used list, the demo copy first (it opens at start); no tip.
ini=$(find "$work" -name 'infokeeper.ini' -print -quit)
[ -n "$ini" ] || fail "no options file after the first start"
python3 - "$ini" "$copy" "$second" <<'EOF'
import sys
path, first, second = sys.argv[1:4]
wanted = {"RecentFiles": {"File1": first, "File2": second}, "TipOfTheDay": {"ShowTipsAtStartup": "0"}}
lines = open(path, encoding="utf-8").read().splitlines()
out, section = [], None
for line in lines:
    stripped = line.strip()
    if stripped.startswith("[") and stripped.endswith("]"):
        section = stripped[1:-1]
        out.append(line)
        continue
    key = stripped.split("=", 1)[0]
    if section in wanted and key in wanted[section]:
        continue
    out.append(line)
for name, values in wanted.items():
    at = next((i for i, l in enumerate(out) if l.strip() == "[%s]" % name), None)
    entries = ["%s=%s" % kv for kv in values.items()]
    if at is None:
        out += ["[%s]" % name] + entries
    else:
        out[at + 1:at + 1] = entries
open(path, "w", encoding="utf-8").write("\n".join(out) + "\n")
EOF

start_program switching
win=$(wait_main_window 90) || fail "the second start showed no main window"
names=("$demo_copy_name" "$second_name")
for ((i = 1; i <= switches; i++)); do
    target=${names[$((i % 2))]}
    # A click on the picture cell of the first row gives the list the keyboard (the list starts
    # below the toolbar, right of the navigation bar; the picture cell takes no input itself).
    focus_window "$win"
    xdotool mousemove --window "$win" 213 110 click 1
    sleep 0.3
    # File, "最近使用的文件" (the submenu above Exit), the other file.
    open_menu "$win" alt+f
    xdotool key Up Up Right
    sleep 0.3
    # The file open now is item 1 of the list, the other one item 2.
    xdotool key 2
    wait_title "$win" "$target - 个人信息管家 - 所有联系人" 20 || {
        app_running || fail "the program ended at switch $i (to '$target')"
        fail "switch $i did not show '$target' (title: '$(xdotool getwindowname "$win")')"
    }
done
echo "$switches switches through the recent-files menu with the list focused"

# Once more through the drop-down of the toolbar's Open button (its arrow, at window coordinates
# read from a screenshot), which lists the same files.
target=${names[$(((switches + 1) % 2))]}
focus_window "$win"
xdotool mousemove --window "$win" 142 39 click 1
sleep 0.5
xdotool key 2
wait_title "$win" "$target - 个人信息管家 - 所有联系人" 20 || {
    app_running || fail "the program ended after the Open button's drop-down"
    fail "the Open button's drop-down did not show '$target' (title: '$(xdotool getwindowname "$win")')"
}
echo "switched through the Open button's drop-down"

exit_program "$win" "$app_pid"
[ "$(close_flag "$copy")" != "0" ] || fail "the demo copy was not closed cleanly"
[ "$(close_flag "$second")" != "0" ] || fail "the second file was not closed cleanly"
echo "PASS"
