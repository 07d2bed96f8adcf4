# Helpers shared by the whole-program runs (sourced, not run): a virtual X display, a fresh home
# folder, windows found by their titles, keys sent through xdotool and the data file read back
# with the stock sqlcipher shell.
#
# A run script starts with
#     source "$(dirname "$0")/lib.sh"
#     e2e_init "$0" "$@"
# which starts a virtual X display of its own, sets $program, $work and a fresh HOME/XDG, and
# removes everything again on exit. Set KQ_E2E_SHOT_DIR to keep a screenshot of the display on
# failure; KQ_E2E_SCREEN (set before e2e_init) chooses another screen than 1280x800x24. Runs may go
# side by side: each display takes a free number of the server's own choosing.

# The copy of the demo file that the first start makes for a new user, and its main window's title.
demo_copy_name='复件 Demo.qvf'
title_prefix="$demo_copy_name - 个人信息管家 - "

e2e_init() {
    shift # the script itself
    work=$(mktemp -d)
    pids=()
    xvfb_pid=""
    trap e2e_cleanup EXIT
    program=$(readlink -f "$1")
    [ -x "$program" ] || fail "no program at '$1'"
    start_display
    export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
    export XDG_RUNTIME_DIR=$work/run
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    export QT_QPA_PLATFORM=xcb
    unset QT_LOGGING_RULES
}

# Starts Xvfb on a display number it picks itself (-displayfd: no two runs can race for one number),
# with a cookie of its own, and points DISPLAY and XAUTHORITY at it. -noreset: without it the server
# resets whenever its last client leaves (between two starts of the program) and refuses
# connections while it does.
start_display() {
    local number="" i
    export XAUTHORITY=$work/Xauthority
    : >"$XAUTHORITY"
    : >"$work/display"
    xauth -q -f "$XAUTHORITY" add :0 . "$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')" 2>/dev/null
    Xvfb -displayfd 3 -screen 0 "${KQ_E2E_SCREEN:-1280x800x24}" -noreset -nolisten tcp \
        -auth "$XAUTHORITY" 3>"$work/display" >"$work/xvfb.out" 2>&1 &
    xvfb_pid=$!
    for ((i = 0; i < 200; i++)); do
        number=$(tr -d '\n' <"$work/display")
        [ -n "$number" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.05
    done
    [ -n "$number" ] || fail "the virtual display did not start: $(tail -n 3 "$work/xvfb.out")"
    # The cookie was written for display 0 before the number was known; give it the real one.
    xauth -q -f "$XAUTHORITY" add ":$number" . "$(xauth -f "$XAUTHORITY" list :0 | awk '{ print $3 }')"
    export DISPLAY=:$number
}

e2e_cleanup() {
    local p
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
    if [ -n "${xvfb_pid:-}" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}

fail() {
    echo "FAIL: $*"
    if [ -n "${KQ_E2E_SHOT_DIR:-}" ]; then
        mkdir -p "$KQ_E2E_SHOT_DIR"
        import -window root "$KQ_E2E_SHOT_DIR/$(basename "$0" .sh)-fail.png" 2>/dev/null || true
    fi
    local log
    for log in "$work"/*.log; do
        [ -s "$log" ] || continue
        echo "--- $(basename "$log") (last lines)"
        tail -n 20 "$log"
    done
    exit 1
}

# Starts the program in the background; its output goes to $work/$1.log. Sets $app_pid.
start_program() {
    "$program" >"$work/$1.log" 2>&1 &
    app_pid=$!
    pids+=("$app_pid")
}

# Prints "id<TAB>title" for every visible window that has a title.
list_windows() {
    local id
    for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null || true); do
        printf '%s\t%s\n' "$id" "$(xdotool getwindowname "$id" 2>/dev/null || true)"
    done
}

# True while the program last started runs (an ended child stays a zombie until it is waited for).
app_running() {
    local state
    state=$(ps -o stat= -p "$app_pid" 2>/dev/null) || return 1
    [[ "$state" != Z* ]]
}

# Prints the id of a visible window whose title matches the glob $1, waiting up to $2 s; gives up
# at once when the program has ended.
wait_window() {
    local pattern=$1 deadline=$((SECONDS + $2)) id name
    while [ $SECONDS -lt $deadline ]; do
        app_running || return 1
        while IFS=$'\t' read -r id name; do
            # shellcheck disable=SC2053 # the pattern is a glob on purpose
            if [[ "$name" == $pattern ]]; then
                echo "$id"
                return 0
            fi
        done < <(list_windows)
        sleep 0.2
    done
    return 1
}

wait_main_window() {
    wait_window "$(glob_quote "$title_prefix")*" "$1"
}

main_window_count() {
    list_windows | cut -f2 | grep -cF -- "$title_prefix" || true
}

# Escapes the glob characters of a literal text.
glob_quote() {
    printf '%s' "$1" | sed 's/[][*?\\]/\\&/g'
}

window_visible() {
    xdotool search --onlyvisible --name '.' 2>/dev/null | grep -qx "$1"
}

# Waits up to $2 s until the window $1 is no longer shown.
wait_window_gone() {
    local deadline=$((SECONDS + $2))
    while window_visible "$1"; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.2
    done
}

# Waits up to $3 s until the title of window $1 is exactly $2.
wait_title() {
    local deadline=$((SECONDS + $3))
    while [ "$(xdotool getwindowname "$1" 2>/dev/null || true)" != "$2" ]; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.2
    done
}

# Gives the keyboard to window $1. There is no window manager on the display: X input focus is
# set directly, and Qt activates the window on it.
focus_window() {
    timeout 5 xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
}

# Number of mapped unnamed popups (menus) on the display.
popup_count() {
    xdotool search --onlyvisible --maxdepth 1 --name '^$' 2>/dev/null | wc -l
}

# Opens the menu of window $1 with the Alt key sequence $2 (alt+f) and waits until it shows. A
# program busy on a loaded machine (a sanitized build beside other runs) may take its time; when
# no menu came within 4 s, the window gets the focus and the keys once more (a key that reached
# no window before the window manager handed over the focus is lost).
open_menu() {
    local before deadline=$((SECONDS + 20)) again=$((SECONDS + 4))
    focus_window "$1"
    before=$(popup_count)
    xdotool key "$2"
    while [ "$(popup_count)" -le "$before" ]; do
        [ $SECONDS -lt $deadline ] || fail "the menu $2 did not open"
        if [ $SECONDS -ge $again ]; then
            focus_window "$1"
            xdotool key "$2"
            again=$((SECONDS + 4))
        fi
        sleep 0.1
    done
}

# File, Exit through the keyboard: the menu opens on Alt+F and Exit is its last item.
exit_through_menu() {
    open_menu "$1" alt+f
    xdotool key Up Return
}

# Waits up to $2 s for process $1 to end; fails on a non-zero exit code.
wait_exit() {
    local pid=$1 deadline=$((SECONDS + $2)) rc=0
    while kill -0 "$pid" 2>/dev/null; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.2
    done
    wait "$pid" || rc=$?
    [ $rc -eq 0 ] || {
        echo "the program ended with exit code $rc"
        return 1
    }
}

# Exits through the menu and waits for the program (pid $2) to end.
exit_program() {
    exit_through_menu "$1"
    wait_exit "$2" 60 || fail "Exit did not end the program cleanly"
}

# Closes the tip of the day that a start with default options shows over the main window, with a
# click on its close button (bottom right of the fixed-size window): a key could go to the
# reminder window that may cover it.
dismiss_tip() {
    local tip geometry width height
    tip=$(wait_window '每日一帖' 15) || fail "the tip of the day did not show on a start with default options"
    # The reminder window, raised when something fell due while the program was closed (the demo
    # file's weekly task), may cover the tip: bring the tip up before clicking into it.
    timeout 5 xdotool windowactivate --sync "$tip" 2>/dev/null || xdotool windowraise "$tip" 2>/dev/null || true
    geometry=$(xdotool getwindowgeometry --shell "$tip")
    width=$(sed -n 's/^WIDTH=//p' <<<"$geometry")
    height=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
    xdotool mousemove --window "$tip" $((width - 52)) $((height - 50)) click 1
    wait_window_gone "$tip" 5 || fail "the close button did not close the tip of the day"
}

# Binds every character of $1 that the keyboard map lacks (all Chinese ones) to a key code of its
# own, kept bound, so that xdotool presses that key as it presses a letter. Left to itself, xdotool
# binds such a character to a scratch key code for the one press and unbinds it right after; Qt
# reads the changed map asynchronously and now and then reads it after the unbinding, so that press
# yields nothing (seen under load: two of four characters lost). Key codes the map leaves empty
# are taken in turn, two are left to xdotool; a character beyond them falls back to its scratch key.
bind_text_keys() {
    local spare chars ch code i=0 bound=0
    if [ ! -s "$work/spare-keycodes" ]; then
        xmodmap -pke | awk 'NF <= 3 { print $2 }' | head -n -2 >"$work/spare-keycodes"
    fi
    mapfile -t spare <"$work/spare-keycodes"
    [ ${#spare[@]} -gt 0 ] || return 0
    chars=$(LC_ALL=C.UTF-8 grep -o '[^ -~]' <<<"$1" | sort -u || true)
    local args=()
    while IFS= read -r ch; do
        [ -n "$ch" ] || continue
        [ $i -lt ${#spare[@]} ] || break
        # The keysym of a character is U followed by its code point in hex.
        code=$(LC_ALL=C.UTF-8 printf 'U%04X' "'$ch")
        args+=(-e "keycode ${spare[$i]} = $code $code")
        i=$((i + 1))
        bound=1
    done <<<"$chars"
    if [ $bound -eq 1 ]; then
        xmodmap "${args[@]}"
        # Qt reads the new map when the server's notice of it arrives.
        sleep 0.3
    fi
}

# Types $1 into the focused control, with a pause of $2 ms (default 15) after each key.
type_text() {
    bind_text_keys "$1"
    LC_ALL=C.UTF-8 xdotool type --delay "${2:-15}" -- "$1"
}

# Types $2 into the focused line edit of window $1 until the window title becomes $3, at most five
# times (each try replaces the whole text of the edit): the title shows that every key arrived.
type_checked() {
    local try
    for try in 1 2 3 4 5; do
        type_text "$2" 120
        if wait_title "$1" "$3" 3; then
            [ $try -eq 1 ] || echo "note: typing '$2' needed $try tries"
            return 0
        fi
        xdotool key ctrl+a
    done
    fail "typing '$2' did not give the window title '$3' but '$(xdotool getwindowname "$1")'"
}

# Waits up to $1 s for a box titled with the product's name alone (a question or an error) and
# prints its id. The main window has that title too while no file is open: the narrowest one is
# the box.
wait_box() {
    local deadline=$((SECONDS + $1)) id name width best best_width
    while [ $SECONDS -lt $deadline ]; do
        best="" best_width=100000
        while IFS=$'\t' read -r id name; do
            [ "$name" = "个人信息管家" ] || continue
            width=$(xdotool getwindowgeometry --shell "$id" | sed -n 's/^WIDTH=//p')
            [ "${width:-0}" -ge 900 ] && continue
            if [ "${width:-0}" -lt "$best_width" ]; then
                best=$id best_width=$width
            fi
        done < <(list_windows)
        if [ -n "$best" ]; then
            echo "$best"
            return 0
        fi
        sleep 0.2
    done
    return 1
}

# Answers box $1 with its default button (Return), pressing again while a key got lost before the
# box had the focus.
answer_box() {
    local try
    for try in 1 2 3 4 5; do
        focus_window "$1"
        xdotool key Return
        wait_window_gone "$1" 3 && return 0
    done
    fail "the box did not take Return"
}

# Ctrl+O in main window $win on the focused contact of the list: sets $edit (its window), $title
# (the window's title) and $id (the contact's key in $copy).
open_focused_contact() {
    local name
    focus_window "$win"
    xdotool key ctrl+o
    edit=$(wait_window '* - 联系人' 10) || fail "Ctrl+O opened no contact window"
    title=$(xdotool getwindowname "$edit")
    name=${title% - 联系人}
    id=$(db_query "$copy" "SELECT C_ID FROM T_Contact WHERE C_DeletedFlag = 0 AND (C_Title = '$name' OR C_FullName = '$name') LIMIT 1;" | tail -n 1)
    [[ "$id" =~ ^[0-9]+$ ]] || fail "no stored contact '$name' (got '$id')"
}

# Path of the demo copy the first start made in the per-user folders.
find_demo_copy() {
    find "$work" -name "$demo_copy_name" -print -quit
}

# The first start, on the demo file: waits for the main window and closes the tip of the day. Sets
# $win (the main window) and $copy (the demo copy the start made).
start_first() {
    start_program first
    win=$(wait_main_window 90) || fail "no main window titled '${title_prefix}...'"
    dismiss_tip
    copy=$(find_demo_copy)
    [ -n "$copy" ] || fail "no copy of the demo file in the per-user folders"
}

# The same, checking that the start page is the contact list.
start_first_on_contacts() {
    start_first
    [ "$(xdotool getwindowname "$win")" = "${title_prefix}所有联系人" ] ||
        fail "the start page is not the contact list: '$(xdotool getwindowname "$win")'"
}

# Runs the SQL $2 on data file $1 through the sqlcipher shell (the demo file has no password, so
# its key is the fixed prefix alone) and prints the result rows. While the program writes the file
# the query waits for it (up to 10 s) instead of failing at once: under the sanitizers a save holds
# the file long enough for a read to meet it.
db_query() {
    printf "PRAGMA key='wpqz';\n.timeout 10000\n%s\n" "$2" | sqlcipher -batch "$1" 2>&1
}

close_flag() {
    db_query "$1" 'SELECT C_CloseOK FROM T_Common;' | tail -n 1
}

# Goes to the Go-to menu item of main window $1 that shows the title $3, trying item $2 (0-based)
# first and then the others in turn: the menu holds only the pages whose panels the program has, so
# an item's place moves as pages are added. Fails when no item shows that title.
goto_page() {
    local i tries=("$2") k
    for ((k = 0; k < 16; k++)); do [ "$k" -eq "$2" ] || tries+=("$k"); done
    for i in "${tries[@]}"; do
        open_menu "$1" alt+g
        for ((k = 0; k < i; k++)); do xdotool key Down; done
        xdotool key Return
        if wait_title "$1" "$title_prefix$3" 4; then
            return 0
        fi
    done
    fail "no Go-to item showed '$3' (title: '$(xdotool getwindowname "$1")')"
}

# Types $2 into the locate box of main window $1 and presses Return. The box is the editable combo
# box on the toolbar left of 定位 and has no key: it is clicked, at window coordinates read from
# screenshots (the box spans x 775..895 on the contact list and 763..883 on the note list, right of
# 打印 and 打印预览).
locate_text() {
    focus_window "$1"
    xdotool mousemove --window "$1" 815 39 click 1
    xdotool key ctrl+a
    type_text "$2"
    xdotool key Return
}

# Filters the list of window $1 to the records whose name holds $2: the text goes into the locate
# box and the box's drop-down (right of 定位 or 过滤) switches it to 过滤, its second item.
filter_list() {
    locate_text "$1" "$2"
    xdotool mousemove --window "$1" 927 39 click 1
    sleep 0.5
    xdotool mousemove --window "$1" 923 82 click 1
    sleep 0.5
}

# Closes edit window $1 through its File menu (Close is the last item) and waits until it goes.
close_edit_window() {
    open_menu "$1" alt+f
    xdotool key Up Return
    wait_window_gone "$1" 10 || fail "the edit window '$(xdotool getwindowname "$1")' did not close"
}

# Starts a window manager (openbox) and a tray (trayer) on the display, as on a desktop; waits
# until the tray has taken the system-tray selection, so the program finds it at start.
start_desktop() {
    command -v openbox >/dev/null || fail "openbox is not installed (scripts/setup-deps)"
    command -v trayer >/dev/null || fail "trayer is not installed (scripts/setup-deps)"
    openbox >"$work/openbox.log" 2>&1 &
    pids+=("$!")
    # The tray docks itself with the window manager: start it once the manager has taken the
    # screen, and start it again if its window has not shown (seen under load: a tray started
    # beside a starting manager stayed unmapped).
    local deadline=$((SECONDS + 20)) try
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        [ $SECONDS -lt $deadline ] || fail "the window manager did not start"
        sleep 0.2
    done
    for try in 1 2 3; do
        trayer --edge bottom --align right --widthtype request --height 24 --SetDockType true \
            >>"$work/trayer.log" 2>&1 &
        pids+=("$!")
        deadline=$((SECONDS + 10))
        until [ -n "$(tray_window)" ]; do
            [ $SECONDS -lt $deadline ] || break
            sleep 0.2
        done
        if [ -n "$(tray_window)" ]; then
            sleep 0.5
            return 0
        fi
        kill "${pids[-1]}" 2>/dev/null || true
        echo "note: the tray did not show, starting it again"
    done
    fail "the tray did not start"
}
tray_window() {
    xdotool search --onlyvisible --class trayer 2>/dev/null | head -n 1
}

# Clicks the middle of the tray (the program's icon is the only one in it).
click_tray() {
    local geometry x y w h
    geometry=$(xdotool getwindowgeometry --shell "$(tray_window)")
    x=$(sed -n 's/^X=//p' <<<"$geometry")
    y=$(sed -n 's/^Y=//p' <<<"$geometry")
    w=$(sed -n 's/^WIDTH=//p' <<<"$geometry")
    h=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
    xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
}

# The title of the window that has the keyboard.
active_title() {
    xdotool getactivewindow getwindowname 2>/dev/null || true
}

# Keeps a screenshot of the display as $KQ_E2E_SHOT_DIR/$shot_prefix$1.png when that folder is set
# (a run sets shot_prefix to name its pictures apart from the other runs').
shot() {
    [ -n "${KQ_E2E_SHOT_DIR:-}" ] || return 0
    mkdir -p "$KQ_E2E_SHOT_DIR"
    import -window root "$KQ_E2E_SHOT_DIR/${shot_prefix:-}$1.png" 2>/dev/null || true
}

# Types the path $2 into the file dialog the program is opening (titled by the glob $1: Qt names it
# 打开 or 另存为, or Open and Save As where its translation is missing) and presses Return, until the
# dialog takes it. On a loaded machine the dialog may take its time to show, the completer's popup
# may eat the first Return, or a key may be lost: the dialog is found by its title, not by the order
# of the windows (a reminder may show at any time), Return is pressed again, then the path is typed
# anew.
choose_file() {
    local title=$1 file=$2 picker try
    picker=$(wait_window "$title" 20) || fail "no file dialog opened (windows: $(list_windows | cut -f2 | tr '\n' '|'))"
    for try in 1 2 3; do
        focus_window "$picker"
        if [ $try -gt 1 ]; then
            echo "note: the file dialog did not take the file at try $((try - 1))"
            xdotool key Return
            wait_window_gone "$picker" 5 && return 0
            focus_window "$picker"
            xdotool key ctrl+a
        fi
        type_text "$file"
        xdotool key Return
        wait_window_gone "$picker" 10 && return 0
    done
    fail "the file dialog did not take the file"
}

# Imports a file through Tools, 导入... on the list shown in main window $win: the file typed into
# the file dialog, then Return walks the three steps (the file, the mapping proposed, the import)
# and closes the dialog. $1: the file, $2: the prefix of the screenshots, $3: the dialog's title
# (导入联系人 unless given).
import_file() {
    local file=$1 step=$2 title=${3:-导入联系人} dialog=""
    # Tools: 搜索 is the first item, then 导入节日... and 导入....
    for try in 1 2 3; do
        open_menu "$win" alt+t
        xdotool key Down Down Return
        if dialog=$(wait_window "$title" 5); then
            break
        fi
        xdotool key Escape
    done
    [ -n "$dialog" ] || fail "Tools, 导入... did not open $title"
    shot "${step}1-dialog"

    # Step 0: "..." (Return on 下一步 with no file asks for one), the path typed into the file dialog.
    focus_window "$dialog"
    xdotool key Return
    choose_file '@(打开|Open)' "$file"
    sleep 1
    shot "${step}2-mapping"
    # Step 1 (the mapping) and step 2 (the summary): Return presses 下一步 each time.
    focus_window "$dialog"
    xdotool key Return
    sleep 1
    shot "${step}3-summary"
    focus_window "$dialog"
    xdotool key Return
    sleep 2
    shot "${step}4-done"
    # The import ran; 关闭 is the default button now.
    focus_window "$dialog"
    xdotool key Return
    wait_window_gone "$dialog" 10 || fail "关闭 did not close the import dialog"
    sleep 1
    shot "${step}5-list"
}
