#!/usr/bin/env bash
# The whole program on a virtual X display with a fresh home folder: the first start allows no core
# file, removes the printed lists earlier versions left and opens a copy of the demo file, a second start hands over to the first and exits, Exit closes the file cleanly
# so that the next start opens it again without complaint.
set -euo pipefail

source "$(dirname "$0")/lib.sh"
e2e_init "$0" "$@"

# A list printed by an earlier version of the program, left on disk in plain text.
leftover="$XDG_DATA_HOME/infokeeper/Report/Files/密码.htm"
mkdir -p "$(dirname "$leftover")"
echo '<tr><td>网上银行</td><td>zhangsan</td></tr>' >"$leftover"

# First start.
start_program first
first=$app_pid
win=$(wait_main_window 90) || fail "no main window titled '${title_prefix}...'"
name=$(xdotool getwindowname "$win")
echo "main window: $name"
page=${name#"$title_prefix"}
[ "$page" = "所有联系人" ] || fail "the title does not name the contact list: '$name'"

copy=$(find_demo_copy)
[ -n "$copy" ] || fail "no copy of the demo file in the per-user folders"
echo "demo copy: $copy"
[ "$(close_flag "$copy")" = "0" ] || fail "the open file does not carry the open flag"

# No core file can hold what the program has in memory.
grep -Eq '^Max core file size +0 +0 ' "/proc/$first/limits" ||
    fail "core files are allowed: $(grep 'core file' "/proc/$first/limits")"
# A list an earlier version printed into a file went at start.
[ ! -e "$leftover" ] || fail "the printed list left by an earlier run is still there: $leftover"

# Second start: hands over and exits at once.
start=$SECONDS
timeout 30 "$program" >"$work/second.log" 2>&1 || fail "the second start did not exit cleanly ($?)"
[ $((SECONDS - start)) -le 15 ] || fail "the second start took $((SECONDS - start)) s"
kill -0 "$first" || fail "the first instance ended"
[ "$(main_window_count)" = "1" ] || fail "more than one main window"

# Exit closes the file with its close flag.
exit_through_menu "$win"
wait_exit "$first" 30 || fail "Exit did not end the program"
[ "$(close_flag "$copy")" != "0" ] || fail "the file was not closed cleanly"

# The next start opens the same file again, without the repair question.
start_program third
third=$app_pid
win=$(wait_main_window 90) || fail "the next start shows no main window"
[ "$(close_flag "$copy")" = "0" ] || fail "the next start did not open the copy"
exit_through_menu "$win"
wait_exit "$third" 30 || fail "Exit did not end the program the second time"
echo "PASS"
