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

# What people add to their records, in every kind made: categories of the kind's own, most records
# in one or two of them; comments, some of several lines (paragraphs as the editor stores them, or
# lines of plain text); related contacts, some records with several. Every link points
# at a record and a category or contact that exist, of the right kind, and no contact is its own.
for kind in T_Contact:110E1CE1-5702-4992-8160-FE3E9D078F36 T_Note:F0E23D57-9C71-416C-ACF2-188CD6A1F961 \
    T_Password:A1120A99-F390-4D3A-A399-873D53A42E07 T_Event:F5E19E90-33F6-4115-92E6-075576E1DC86 \
    T_Task:47666590-780C-470F-B438-15A3C1AA6DCD; do
    table=${kind%%:*}
    comment=C_Comment
    [ "$table" != T_Note ] || comment=C_Content
    row=$(db_query "$file" "SELECT t.C_ID,
        (SELECT count(*) FROM $table),
        (SELECT count(*) FROM T_Category WHERE C_InfoTypeID = t.C_ID),
        (SELECT count(*) FROM (SELECT C_InfoID FROM T_InfoCategory WHERE C_InfoTypeID = t.C_ID GROUP BY C_InfoID
                               HAVING count(*) <= 2)),
        (SELECT count(*) FROM T_InfoCategory ic WHERE ic.C_InfoTypeID = t.C_ID
             AND (NOT EXISTS (SELECT 1 FROM $table r WHERE r.C_ID = ic.C_InfoID)
                  OR NOT EXISTS (SELECT 1 FROM T_Category c WHERE c.C_ID = ic.C_CategoryID AND c.C_InfoTypeID = t.C_ID))),
        (SELECT count(*) FROM (SELECT CAST($comment AS TEXT) AS x FROM $table)
             WHERE x LIKE '%</p>%</p>%' OR (x NOT LIKE '<!DOCTYPE%' AND instr(x, char(10)) > 0)),
        (SELECT count(*) FROM (SELECT C_InfoID FROM T_InfoContact WHERE C_InfoTypeID = t.C_ID GROUP BY C_InfoID
                               HAVING count(*) > 1)),
        (SELECT count(*) FROM T_InfoContact ic WHERE ic.C_InfoTypeID = t.C_ID
             AND (NOT EXISTS (SELECT 1 FROM $table r WHERE r.C_ID = ic.C_InfoID)
                  OR NOT EXISTS (SELECT 1 FROM T_Contact c WHERE c.C_ID = ic.C_ContactID)
                  OR ('$table' = 'T_Contact' AND ic.C_ContactID = ic.C_InfoID)))
        FROM T_InfoType t WHERE t.C_InfoTypeGUID = '{${kind#*:}}';" | tail -n 1)
    IFS='|' read -r type records categories categorized bad_categories commented linked bad_contacts <<<"$row"
    [[ "$type" =~ ^[0-9]+$ ]] || fail "no kind of $table in the file: $row"
    [ "$categories" -ge 20 ] || fail "$table: $categories categories, not a few dozen"
    [ $((categorized * 4)) -ge $((records * 3)) ] || fail "$table: $categorized of $records records in one or two categories"
    [ "$bad_categories" -eq 0 ] || fail "$table: $bad_categories category links to no record or to no category of the kind"
    [ "$commented" -gt 0 ] || fail "$table: no comment of several lines"
    [ "$linked" -gt 0 ] || fail "$table: no record with several related contacts"
    [ "$bad_contacts" -eq 0 ] || fail "$table: $bad_contacts related contacts that do not exist, of no record, or a contact's own"
    echo "$table: $categories categories, $categorized of $records records in one or two, $commented comments of several lines, $linked records with several related contacts"
done
[ "$(db_query "$file" "SELECT count(*) FROM T_InfoCategory ic WHERE NOT EXISTS (SELECT 1 FROM T_Category c WHERE c.C_ID = ic.C_CategoryID AND c.C_InfoTypeID = ic.C_InfoTypeID);" | tail -n 1)" = 0 ] ||
    fail "category links to categories of another kind or none"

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
