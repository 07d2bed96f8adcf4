#!/usr/bin/env bash
# Every entry of the main window's menus, chosen through the keyboard, does something one can
# see: a window or message opens or closes, a submenu opens, the main window changes, an entry of
# the menu reads otherwise (Paste is enabled after Copy), the desktop is asked to open an address,
# or the program ends (Exit).
# Disabled entries cannot be chosen (the arrow keys pass over them). Each menu is opened with its
# Alt key; its entries are walked with Down until the highlight comes round to the first one.
# The run lists every entry that did nothing and fails when there is one.
# usage: menus_run.sh PROGRAM [MENU-KEYS]: the menus of the Alt keys given (default all, "f e v g t
# a h"), so that parts of the walk can go side by side.
set -euo pipefail

source "$(dirname "$0")/lib.sh"
e2e_init "$0" "$@"
menu_keys=${2:-f e v g t a h}

# The desktop's openers are stand-ins that note what they were asked to open.
mkdir -p "$work/bin"
for opener in xdg-open xdg-email; do
    printf '#!/bin/sh\necho "%s $*" >>"%s/opened.log"\n' "$opener" "$work" >"$work/bin/$opener"
    chmod +x "$work/bin/$opener"
done
export PATH="$work/bin:$PATH" BROWSER="$work/bin/xdg-open"
touch "$work/opened.log"

popups() {
    xdotool search --onlyvisible --maxdepth 1 --name '^$' 2>/dev/null | sort || true
}

# Opens the menu of window $1 with the key $2 and prints the id of its popup: a popup that was not
# showing before (a tooltip going at the same moment does not count).
open_popup() {
    local before id deadline=$((SECONDS + 5))
    focus_window "$1"
    before=$(popups)
    xdotool key "$2"
    while [ $SECONDS -lt $deadline ]; do
        id=$(comm -13 <(echo "$before") <(popups) | tail -n 1)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

grab() {
    import -window "$1" "$2" 2>/dev/null
}

# Differing pixels of two pictures (a text caret blinking counts a few).
pixels_differ() {
    compare -metric AE -fuzz 3% "$1" "$2" null: 2>&1 | sed 's/[^0-9].*//' || true
}

start_main() {
    start_program "start$1"
    win=$(wait_main_window 90) || fail "no main window titled '${title_prefix}...'"
    if wait_window '每日一帖' 5 >/dev/null; then dismiss_tip; fi
    sleep 1
}

# Closes every window that is not in the list $1 (ids), with Escape, then through its File menu.
close_new_windows() {
    local id name try
    for try in 1 2 3 4; do
        local left=0
        while IFS=$'\t' read -r id name; do
            grep -qx "$id" <<<"$1" && continue
            left=1
            if [ "$name" = '每日一帖' ]; then
                dismiss_tip
                continue
            fi
            # The Escape before may be closing it already: a window gone meanwhile is passed over.
            focus_window "$id" 2>/dev/null || continue
            if [ $try -le 2 ]; then xdotool key Escape; else
                xdotool key alt+f
                sleep 0.3
                xdotool key Up Return
            fi
            sleep 0.5
        done < <(list_windows)
        [ $left -eq 1 ] || return 0
    done
    fail "windows stayed open: $(list_windows | cut -f2 | tr '\n' '|')"
}

dead=()
runs=0
retried=""
start_main 0
for key in $menu_keys; do
    k=0
    while [ $k -lt 40 ]; do
        if ! app_running; then
            start_main $((++runs))
        fi
        # No tooltip may come and go while the popups are counted.
        xdotool mousemove 1279 799
        focus_window "$win"
        xdotool key Escape
        before_ids=$(list_windows | cut -f1 | sort)
        before_popups=$(popup_count)
        grab "$win" "$work/before.png"
        menu_popup=$(open_popup "$win" "alt+$key") || fail "the menu alt+$key did not open again" || fail "the menu alt+$key did not open"
        sleep 0.2
        grab "$menu_popup" "$work/menu-before.png"
        if [ $k -gt 0 ]; then
            # Down k times and back: the same picture means the highlight came round.
            # Down k times: the picture of the menu as it opened means the highlight came round.
            for ((i = 0; i < k; i++)); do xdotool key Down; done
            sleep 0.2
            grab "$menu_popup" "$work/at-k.png"
            if [ "$(pixels_differ "$work/at-k.png" "$work/menu-before.png")" = "0" ]; then
                xdotool key Escape Escape
                break
            fi
        fi
        if [ $k -gt 0 ]; then cp "$work/at-k.png" "$work/menu-$key-$k.png"; else cp "$work/menu-before.png" "$work/menu-$key-0.png"; fi
        opened_before=$(wc -l <"$work/opened.log")
        xdotool key Return
        sleep 0.8
        effect=""
        if ! app_running; then
            effect="the program ended"
        else
            after_ids=$(list_windows | cut -f1 | sort)
            if [ "$after_ids" != "$before_ids" ]; then
                # A window may go again before its name is read.
                effect="windows: $(comm -13 <(echo "$before_ids") <(echo "$after_ids") | while read -r id; do
                    [ -z "$id" ] || xdotool getwindowname "$id" 2>/dev/null || true
                done | tr '\n' ' ')"
                [ -n "$(comm -23 <(echo "$before_ids") <(echo "$after_ids"))" ] && effect="$effect (a window closed)"
            elif [ "$(popup_count)" -gt "$before_popups" ]; then
                effect="a submenu opened"
            elif [ "$(wc -l <"$work/opened.log")" -gt "$opened_before" ]; then
                effect="opened: $(tail -n 1 "$work/opened.log")"
            else
                xdotool key Escape Escape Escape
                sleep 0.3
                grab "$win" "$work/after.png"
                n=$(pixels_differ "$work/before.png" "$work/after.png")
                [ -n "$n" ] && [ "$n" -gt 150 ] && effect="the main window changed ($n pixels)"
            fi
            if [ -z "$effect" ]; then
                # An entry of the menu itself now reads otherwise (Paste enabled after Copy).
                popup=$(open_popup "$win" "alt+$key") || fail "the menu alt+$key did not open again"
                sleep 0.2
                grab "$popup" "$work/menu-after.png"
                xdotool key Escape Escape
                n=$(pixels_differ "$work/menu-before.png" "$work/menu-after.png")
                [ -n "$n" ] && [ "$n" != "0" ] && effect="the menu changed ($n pixels)"
            fi
        fi
        if [ -z "$effect" ] && [ "$retried" != "$key$k" ] && app_running; then
            # What an earlier entry left behind may hide the effect (Copy after Cut leaves Paste
            # as it was): once more on a fresh start.
            echo "alt+$key entry $k: nothing seen, again after a new start"
            retried="$key$k"
            exit_program "$win" "$app_pid"
            continue
        fi
        if [ -z "$effect" ]; then
            dead+=("alt+$key entry $k")
            if [ -n "${KQ_E2E_SHOT_DIR:-}" ]; then
                mkdir -p "$KQ_E2E_SHOT_DIR"
                cp "$work/menu-$key-$k.png" "$KQ_E2E_SHOT_DIR/menus-dead-$key-$k.png"
            fi
            echo "alt+$key entry $k: NOTHING"
        else
            echo "alt+$key entry $k: $effect"
        fi
        if app_running; then
            xdotool key Escape Escape Escape
            close_new_windows "$before_ids"
        fi
        k=$((k + 1))
    done
    echo "alt+$key: $k entries"
done

if app_running; then exit_program "$win" "$app_pid"; fi
[ ${#dead[@]} -eq 0 ] || fail "menu entries that did nothing: ${dead[*]}"
echo "PASS"
