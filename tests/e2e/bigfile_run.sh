#!/usr/bin/env bash
# The whole program on a large data file made by make_bigfile (scale 1: 100,000 contacts, 100,000
# notes, ...), opened at start as the recently used file: the main window answers the keyboard (its
# File menu opens) while the contact list is still being read, the status bar then counts every
# record ("共 N 项"), the reminder window comes up for the events that fell due, and Exit closes
# the file cleanly. The program's list diagnostics (a logging category) say when the rows showed
# and what the status bar says. Prints how long each step took.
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
export QT_LOGGING_RULES='infokeeper.lists.info=true'
log=$work/big.log
started=$(now_ms)
start_program big
win=$(wait_window '*个人信息管家*' 120) || fail "no main window"
mapped=$(($(now_ms) - started))
# The File menu opens as soon as the window takes the keyboard, while the rows are being read.
open_menu "$win" alt+f
menu=$(($(now_ms) - started))
shown_before_menu=$(grep -c 'TContact: .* rows shown' "$log" || true)
xdotool key Escape
deadline=$((SECONDS + 120))
until grep -q "status bar: \"共 $contacts 项\"" "$log"; do
    [ $SECONDS -lt $deadline ] || fail "the status bar never counted $contacts records: $(grep 'status bar' "$log" | tail -n 1)"
    sleep 0.05
done
listed=$(($(now_ms) - started))
grep 'rows shown' "$log" | head -n 1
# A list this long takes longer to read than the window takes to answer.
if [ "$contacts" -ge 50000 ] && [ "$shown_before_menu" -gt 0 ]; then
    fail "the contact list was complete before the File menu opened: the window did not answer while it loaded"
fi
wait_title "$win" "${title_prefix}所有联系人" 120 || fail "the contact list did not show: '$(xdotool getwindowname "$win")'"
# The events of the file fell due while it was closed: the reminder window comes up over the main
# window (its rows read in the background, after the File menu above was closed) and takes the
# keyboard; the main window gets it back for its menu.
wait_window '提醒' 60 >/dev/null || fail "no reminder window for the events that fell due"
open_menu "$win" alt+f
xdotool key Escape
echo "start: window mapped after $mapped ms, its File menu open after $menu ms, the status bar counted $contacts contacts after $listed ms"
if [ -n "${KQ_E2E_SHOT_DIR:-}" ]; then
    mkdir -p "$KQ_E2E_SHOT_DIR"
    sleep 1
    import -window root "$KQ_E2E_SHOT_DIR/bigfile-contacts.png"
fi

exit_program "$win" "$app_pid"
[ "$(close_flag "$file")" != "0" ] || fail "the file was not closed cleanly"
echo "PASS"
