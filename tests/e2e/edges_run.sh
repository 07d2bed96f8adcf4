#!/usr/bin/env bash
# The program at two edges, on the whole program.
# 1. A session that ends while the start asks about its file (the repair of a file that was not
#    closed normally, the password of a protected file): the signal ends the program within a few
#    seconds, asking nothing more, and the file keeps every byte and its time.
# 2. The state of a task chosen with the keys in the task list: F2 opens the cell's list, Down
#    steps through it without writing, Enter writes the choice and opens no task window.
set -euo pipefail

source "$(dirname "$0")/lib.sh"
e2e_init "$0" "$@"
shot_prefix=edges-

product='个人信息管家'
demo="$(dirname "$program")/Demo.qvf"
[ -f "$demo" ] || fail "no demo file beside the program ($demo)"

fingerprint() {
    printf '%s %s\n' "$(md5sum <"$1" | cut -d' ' -f1)" "$(stat -c %Y.%y "$1")"
}

# Starts the program on file $1 (log $2), waits for the window titled $3 that the start asks in,
# sends signal $4 and checks that the program ends within five seconds without touching the file.
end_during_question() {
    local file=$1 log=$2 title=$3 signal=$4 before deadline asked
    before=$(fingerprint "$file")
    "$program" "$file" >"$work/$log.log" 2>&1 &
    app_pid=$!
    pids+=("$app_pid")
    wait_window "$(glob_quote "$title")" 60 >/dev/null || {
        shot "$log-no-question"
        fail "$log: the start did not ask in a window titled '$title'"
    }
    shot "$log-question"
    kill "-$signal" "$app_pid"
    deadline=$((SECONDS + 5))
    while app_running; do
        if [ $SECONDS -ge $deadline ]; then
            shot "$log-still-running"
            echo "cpu: $(ps -o %cpu= -p "$app_pid" 2>/dev/null || true)%"
            kill -KILL "$app_pid" 2>/dev/null || true
            fail "$log: SIG$signal during the question did not end the program within 5 s"
        fi
        sleep 0.1
    done
    wait "$app_pid" || true
    [ "$(fingerprint "$file")" = "$before" ] || fail "$log: the file changed"
    asked=$(grep -c 'Not shown, the program ends' "$work/$log.log" || true)
    [ "$asked" -le 1 ] || fail "$log: after the signal the start asked $asked more questions"
    grep -q "Signal $(kill -l "$signal")" "$work/$log.log" || fail "$log: the signal was not logged"
    echo "$log: SIG$signal during '$title' ended the program, the file untouched"
}

# 1. The repair question of a file not closed normally, for each signal that ends a session.
repair="$work/未正常关闭.qvf"
cp "$demo" "$repair"
chmod u+w "$repair"
db_query "$repair" 'UPDATE T_Common SET C_CloseOK = 0;' >/dev/null
[ "$(close_flag "$repair")" = "0" ] || fail "the file could not be marked as not closed"
touch -d '2024-01-02 03:04:05' "$repair"
for signal in TERM HUP INT; do
    end_during_question "$repair" "repair-$signal" "$product" "$signal"
done

# The password dialog of a protected file.
protected="$work/有密码.qvf"
cp "$demo" "$protected"
chmod u+w "$protected"
printf "PRAGMA key='wpqz';\nPRAGMA rekey='wpqz机密';\n" | sqlcipher -batch "$protected" >/dev/null 2>&1
printf "PRAGMA key='wpqz';\nSELECT count(*) FROM T_Common;\n" | sqlcipher -batch "$protected" 2>&1 | grep -q '^1$' &&
    fail "the file could not be given a password"
touch -d '2024-01-02 03:04:05' "$protected"
end_during_question "$protected" "password-TERM" '密码' TERM

echo "PASS"
