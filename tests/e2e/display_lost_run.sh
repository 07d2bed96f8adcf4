#!/usr/bin/env bash
# The display goes away under the running program (an X server that crashed, a remote display that
# dropped, a logout that ends the server first): the program ends as a SIGTERM ends it, without a
# crash. A new contact typed but not saved is left out, the file is closed normally, and the next
# start on a new display opens it without asking to repair it. The same when the display goes while
# a dialog waits for the user, and when it goes at the moment a SIGTERM comes (a session that ends).
set -euo pipefail

source "$(dirname "$0")/lib.sh"
e2e_init "$0" "$@"
shot_prefix=display-lost-

product='个人信息管家'

# Kills the virtual display at once, as a crashed server goes, and reaps it.
kill_display() {
    kill -KILL "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
}

# Waits for the program to end after its display went; fails unless it ended by itself with exit
# code $2 (one of a list "0|1"), not killed by a signal (a crash), with its file closed normally.
expect_orderly_end() {
    local log=$1 codes=$2 deadline=$((SECONDS + 60)) rc=0
    while kill -0 "$app_pid" 2>/dev/null; do
        [ $SECONDS -lt $deadline ] || fail "the program still runs 60 s after its display went"
        sleep 0.2
    done
    wait "$app_pid" || rc=$?
    if [ $rc -gt 128 ]; then
        fail "the program died of signal $((rc - 128)) after its display went: $(tail -n 5 "$work/$log.log")"
    fi
    [[ "|$codes|" == *"|$rc|"* ]] || fail "the program ended with exit code $rc (expected $codes)"
    grep -qi 'segmentation\|core dumped\|terminate called' "$work/$log.log" &&
        fail "the end went wrong: $(grep -i 'segmentation\|core dumped\|terminate called' "$work/$log.log")"
    [ "$(close_flag "$copy")" != "0" ] || fail "the file was left marked as not closed"
    echo "ended with exit code $rc, the file closed normally"
}

# Starts the program on a new display and checks that it opens the file at once: no question.
start_again() {
    start_display
    start_program "$1"
    win=$(wait_main_window 90) || {
        shot "$1-no-main-window"
        fail "the start on a new display showed no main window (a repair question?)"
    }
    if list_windows | cut -f2 | grep -qx "$product"; then
        shot "$1-box"
        fail "the start on a new display asked a question: $(tail -n 5 "$work/$1.log")"
    fi
    [ "$(close_flag "$copy")" = "0" ] || fail "the start on a new display did not open the file"
    dismiss_tip
}

# 1. The display goes while an edit window holds a new contact that was not saved.
start_first
contacts=$(db_query "$copy" 'SELECT count(*) FROM T_Contact;' | tail -n 1)
focus_window "$win"
xdotool key ctrl+n
edit=$(wait_window '未命名 - 联系人' 10) || fail "Ctrl+N opened no contact window"
focus_window "$edit"
type_checked "$edit" '四' '四 - 联系人'
shot 1-unsaved
kill_display
expect_orderly_end first 1
grep -q 'X11 connection broke' "$work/first.log" || fail "the display did not go as a broken connection"
[ "$(db_query "$copy" 'SELECT count(*) FROM T_Contact;' | tail -n 1)" = "$contacts" ] ||
    fail "the contact that was never saved reached the file"

# 2. The next start, on a new display, opens the file without a question; the data is whole.
start_again second
[ "$(db_query "$copy" 'PRAGMA integrity_check;' | tail -n 1)" = "ok" ] || fail "the file is damaged"
[ "$(db_query "$copy" 'SELECT count(*) FROM T_Contact;' | tail -n 1)" = "$contacts" ] ||
    fail "the contacts changed across the end"
shot 2-second-start
echo "the start on a new display opened '$copy' without a question"

# 3. The display goes while a dialog waits for the user: Tools, 选项... (its last item), a dialog
#    that lives on the stack of its command.
open_menu "$win" alt+t
xdotool key Up Return
wait_window '选项' 10 >/dev/null || fail "选项... opened no dialog"
shot 3-options
kill_display
expect_orderly_end second 1

# 4. A SIGTERM and the display's end at once (a logout): either ends the program in order.
start_again third
kill -TERM "$app_pid"
kill_display
expect_orderly_end third '0|1'

start_again fourth
exit_program "$win" "$app_pid"
[ "$(close_flag "$copy")" != "0" ] || fail "Exit left the file marked as not closed"
echo "PASS"
