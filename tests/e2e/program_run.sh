#!/usr/bin/env bash
# The whole program on a virtual X display with a fresh home folder: the first start opens a copy
# of the demo file, a second start hands over to the first and exits, Exit closes the file cleanly
# so that the next start opens it again without complaint.
set -euo pipefail

program=$(readlink -f "$1")

if [ -z "${KQ_E2E_INSIDE_X:-}" ]; then
    export KQ_E2E_INSIDE_X=1
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$program"
fi

work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
export XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb
unset QT_LOGGING_RULES

title_prefix='复件 Demo.qvf - 个人信息管家 - '

fail() {
    echo "FAIL: $*"
    exit 1
}

# Prints the id of the visible window whose title starts with $title_prefix, waiting up to $1 s.
wait_main_window() {
    local deadline=$((SECONDS + $1)) id name
    while [ $SECONDS -lt $deadline ]; do
        for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null || true); do
            name=$(xdotool getwindowname "$id" 2>/dev/null || true)
            if [[ "$name" == "$title_prefix"* ]]; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.5
    done
    return 1
}

main_window_count() {
    local n=0 id name
    for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null || true); do
        name=$(xdotool getwindowname "$id" 2>/dev/null || true)
        [[ "$name" == "$title_prefix"* ]] && n=$((n + 1))
    done
    echo $n
}

# File, Exit through the keyboard: the menu opens on Alt+F and Exit is its last item.
exit_through_menu() {
    local id=$1
    xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
    sleep 0.5
    xdotool key alt+f
    sleep 0.5
    xdotool key Up
    sleep 0.2
    xdotool key Return
}

wait_exit() {
    local pid=$1 seconds=$2 deadline=$((SECONDS + $2))
    while kill -0 "$pid" 2>/dev/null; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.5
    done
    wait "$pid"
}

close_flag() {
    printf "PRAGMA key='wpqz';\nSELECT C_CloseOK FROM T_Common;\n" | sqlcipher "$1" 2>&1 | tail -n 1
}

# First start.
"$program" >"$work/first.log" 2>&1 &
first=$!
pids+=("$first")
win=$(wait_main_window 90) || { cat "$work/first.log"; fail "no main window titled '${title_prefix}...'"; }
name=$(xdotool getwindowname "$win")
echo "main window: $name"
page=${name#"$title_prefix"}
[ "$page" = "所有联系人" ] || fail "the title does not name the contact list: '$name'"

copy=$(find "$work" -name '复件 Demo.qvf' -print -quit)
[ -n "$copy" ] || fail "no copy of the demo file in the per-user folders"
echo "demo copy: $copy"
[ "$(close_flag "$copy")" = "0" ] || fail "the open file does not carry the open flag"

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
"$program" >"$work/third.log" 2>&1 &
third=$!
pids+=("$third")
win=$(wait_main_window 90) || fail "the next start shows no main window"
[ "$(close_flag "$copy")" = "0" ] || fail "the next start did not open the copy"
exit_through_menu "$win"
wait_exit "$third" 30 || fail "Exit did not end the program the second time"
echo "PASS"
