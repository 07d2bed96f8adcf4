#!/usr/bin/env bash
# The advanced find on the whole program: Ctrl+Shift+F (Tools, 搜索) turns the contact list shown
# at start into the contact find page; 张 typed into the text condition ("[不限]" contains) and
# Return search the demo's contacts; the results are exactly the contacts with 张 in one of their
# text fields, which Ctrl+A and Ctrl+O then open, one edit window each (the status bar counts the
# same rows). Ctrl+Shift+F again goes back to the contact list.
set -euo pipefail

source "$(dirname "$0")/lib.sh"
e2e_init "$0" "$@"

shot_prefix=find-

start_first

# What "[不限]" contains 张 should find: the contacts outside the recycle bin with 张 in any text column.
columns=$(db_query "$copy" 'PRAGMA table_info(T_Contact);' | awk -F'|' '$3 ~ /^(VARCHAR|LONGTEXT)/ {print $2}')
[ -n "$columns" ] || fail "T_Contact has no text columns"
condition=$(sed "s/.*/& LIKE '%张%'/" <<<"$columns" | paste -sd'#' | sed 's/#/ OR /g')
expected=$(db_query "$copy" "SELECT C_FullName FROM T_Contact WHERE C_DeletedFlag = 0 AND ($condition) ORDER BY C_FullName;" |
    grep -v '^ok$' || true)
expected_count=$(grep -c . <<<"$expected" || true)
all_count=$(db_query "$copy" 'SELECT count(*) FROM T_Contact WHERE C_DeletedFlag = 0;' | tail -n 1)
[ "$expected_count" -gt 0 ] || fail "the demo has no contact with 张"
[ "$expected_count" -lt "$all_count" ] || fail "every demo contact has 张: the search would prove nothing"
echo "expected: $expected_count of $all_count contacts: $(paste -sd' ' <<<"$expected")"

focus_window "$win"
xdotool key ctrl+shift+f
wait_title "$win" "${title_prefix}搜索联系人" 10 ||
    fail "Ctrl+Shift+F did not show the contact find page: '$(xdotool getwindowname "$win")'"
shot 1-panel

# The value edit has the focus. A Chinese key press may be lost (see type_checked): the search is
# repeated until it finds fewer contacts than the demo holds (an empty value finds them all).
opened=()
for try in 1 2 3 4 5; do
    focus_window "$win"
    type_text '张' 120
    xdotool key Return
    sleep 1
    shot 2-results
    # The result list: Ctrl+A selects its rows, Ctrl+O opens an edit window for each. The click
    # goes to the list's lower left, beside the reminder window that the demo's weekly task raises.
    # The edit windows come one by one, slowly on a loaded machine: the list is read until it holds
    # some and stays the same for a second. A search still running took the keys: they go again.
    opened=()
    for ((poll = 0; poll < 40; poll++)); do
        if [ $((poll % 20)) -eq 0 ] && [ "${#opened[@]}" -eq 0 ]; then
            xdotool mousemove --window "$win" 300 640 click 1
            xdotool key ctrl+a ctrl+o
        fi
        sleep 1
        mapfile -t now < <(list_windows | cut -f2 | grep -- ' - 联系人$' | sed 's/ - 联系人$//' | sort)
        if [ "${#now[@]}" -gt 0 ] && [ "${now[*]}" = "${opened[*]}" ]; then
            break
        fi
        opened=("${now[@]}")
    done
    if [ "${#opened[@]}" -lt "$all_count" ]; then
        break
    fi
    echo "note: try $try found every contact (the 张 key press was lost); searching again"
    for id in $(xdotool search --onlyvisible --name ' - 联系人$'); do close_edit_window "$id"; done
    focus_window "$win"
    # 新搜索 takes the form back to its entry; the value edit is cleared by hand (window
    # coordinates read from a screenshot of the 1000x700 window).
    xdotool mousemove --window "$win" 953 127 click 1
    xdotool mousemove --window "$win" 460 191 click 1
    xdotool key ctrl+a BackSpace
done
got=$(printf '%s\n' "${opened[@]}" | sort)
[ "$got" = "$(sort <<<"$expected")" ] ||
    fail "the search opened '$(paste -sd' ' <<<"$got")', expected '$(paste -sd' ' <<<"$expected")'"
echo "found and opened: $(paste -sd' ' <<<"$got")"
for id in $(xdotool search --onlyvisible --name ' - 联系人$'); do close_edit_window "$id"; done

# Back to the list of the contacts.
focus_window "$win"
xdotool key ctrl+shift+f
wait_title "$win" "${title_prefix}所有联系人" 10 ||
    fail "Ctrl+Shift+F on the find page did not go back to the contact list: '$(xdotool getwindowname "$win")'"

exit_program "$win" "$app_pid"
[ "$(close_flag "$copy")" != "0" ] || fail "the file was not closed cleanly"
echo "PASS"
