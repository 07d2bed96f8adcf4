#!/usr/bin/env bash
# The whole program on a large data file made by make_bigfile (scale 1: 100,000 contacts, 100,000
# notes, ...), opened at start as the recently used file: the contact list shows every record, the
# reminder window comes up for the events that fell due, the main window answers the keyboard (its
# File menu opens) and Exit closes the file cleanly.
# Prints how long each step took.
#
#   bigfile_run.sh <program> <make_bigfile> [scale]
set -euo pipefail

source "$(dirname "$0")/lib.sh"
e2e_init "$0" "$@"

maker=$(readlink -f "$2")
scale=${3:-1}
file=$work/bigfile.qvf
now_ms() { date +%s%3N; }

started=$(now_ms)
"$maker" "$(dirname "$program")" "$file" "$scale" >"$work/maker.log" 2>&1 || fail "make_bigfile failed"
contacts=$(db_query "$file" 'SELECT count(*) FROM T_Contact WHERE C_DeletedFlag = 0;' | tail -n 1)
echo "made $file with $contacts contacts in $(($(now_ms) - started)) ms"

# The big file is the recently used one; no tip of the day over the window.
mkdir -p "$XDG_CONFIG_HOME/infokeeper"
printf '[RecentFiles]\nFile1=%s\n[TipOfTheDay]\nShowTipsAtStartup=0\n' "$file" >"$XDG_CONFIG_HOME/infokeeper/infokeeper.ini"

title_prefix='bigfile.qvf - 个人信息管家 - '
started=$(now_ms)
start_program big
win=$(wait_window '*个人信息管家*' 120) || fail "no main window"
mapped=$(($(now_ms) - started))
wait_title "$win" "${title_prefix}所有联系人" 120 || fail "the contact list did not show: '$(xdotool getwindowname "$win")'"
listed=$(($(now_ms) - started))
# The events of the file fell due while it was closed: the reminder window comes up over the main
# window and takes the keyboard; the main window gets it back for its menu.
wait_window '提醒' 60 >/dev/null || fail "no reminder window for the events that fell due"
open_menu "$win" alt+f
menu=$(($(now_ms) - started))
xdotool key Escape
echo "start: window mapped after $mapped ms, the contact list after $listed ms, its File menu open after $menu ms"
if [ -n "${KQ_E2E_SHOT_DIR:-}" ]; then
    mkdir -p "$KQ_E2E_SHOT_DIR"
    sleep 1
    import -window root "$KQ_E2E_SHOT_DIR/bigfile-contacts.png"
fi

exit_program "$win" "$app_pid"
[ "$(close_flag "$file")" != "0" ] || fail "the file was not closed cleanly"
echo "PASS"
