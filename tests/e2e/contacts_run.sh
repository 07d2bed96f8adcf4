#!/usr/bin/env bash
# A contact entered through the keyboard on the whole program, then found again with the
# toolbar's locate box: the start page lists the contacts, Ctrl+N opens the contact window, the
# name parts compose the full name, Ctrl+S saves; "ZS" in the locate box focuses 张三, which
# Ctrl+O opens.
set -euo pipefail

source "$(dirname "$0")/lib.sh"
e2e_init "$0" "$@"

given='三'
family='张'
full_name='张三'
mobile='13912345678'

start_first_on_contacts

focus_window "$win"
xdotool key ctrl+n
edit=$(wait_window '未命名 - 联系人' 10) || fail "Ctrl+N opened no contact window"
focus_window "$edit"
# The given name has the initial focus, the family name follows; together they make the full
# name, which names the window.
type_checked "$edit" "$given" "$given - 联系人"
xdotool key Tab
type_checked "$edit" "$family" "$full_name - 联系人"
# From the family name the mobile number is 20 fields on: full name, salutation, display as,
# company, position, address kind, mailing address, country, province, city, street, postal
# code, then the kind and number of business phone, home phone and fax, the mobile's kind.
for ((i = 0; i < 20; i++)); do xdotool key Tab; done
type_text "$mobile"
xdotool key ctrl+s
wait_window_gone "$edit" 10 || fail "Ctrl+S did not close the contact window"

row=$(db_query "$copy" "SELECT C_LastName, C_FirstName, C_FullName, C_Mobile FROM T_Contact WHERE C_DeletedFlag = 0 AND C_FullName = '$full_name';")
[ "$row" = "$family|$given|$full_name|$mobile" ] ||
    fail "T_Contact has no row '$full_name' with mobile $mobile (got '$row')"
echo "T_Contact row: last|first|full name|mobile = $row"

# Ctrl+O opens the focused row: before locating it is somebody else.
focus_window "$win"
xdotool key ctrl+o
view=$(wait_window '* - 联系人' 10) || fail "Ctrl+O opened no contact window"
before=$(xdotool getwindowname "$view")
close_edit_window "$view"
[ "$before" != "$full_name - 联系人" ] || fail "the focused row is '$full_name' already before locating"
echo "before locating, Ctrl+O opens '$before'"

locate_text "$win" 'ZS'
focus_window "$win"
xdotool key ctrl+o
view=$(wait_window '* - 联系人' 10) || fail "Ctrl+O after locating opened no contact window"
after=$(xdotool getwindowname "$view")
[ "$after" = "$full_name - 联系人" ] || fail "locating 'ZS' did not focus '$full_name': Ctrl+O opens '$after'"
echo "after locating 'ZS', Ctrl+O opens '$after'"
close_edit_window "$view"

exit_program "$win" "$app_pid"
[ "$(close_flag "$copy")" != "0" ] || fail "the file was not closed cleanly"
echo "PASS"
