#!/usr/bin/env bash
# The CSV import on the whole program: Tools, 导入... on the contact list shown at start opens
# 导入联系人; the file (laid out as a web address book exports contacts) is chosen through the
# file dialog, and Return walks the three steps (the file, the mapping the shipped rules propose,
# the import) and closes the dialog. The contacts of the file are then in the data file, each with
# its full name as the file gives it, its e-mail, mobile number, street, company and position, in
# the contacts' root folder, a work number and a packed second e-mail where their labels say and a
# note in the comment; the list shows them with their e-mail and phone. A second file, a mail
# client's export with Chinese column names in the Chinese code page, arrives with its phones, its
# countries (none where the file has none) and no birthday reminder switched on; a Big5 file and a
# semicolon-separated one in Windows-1252 arrive as written. On the event list, a
# calendar app's export (date and time in one cell, all-day rows with a date alone, reminders as
# their lead) is imported through 导入事件: every event is on the day and at the time the file gives,
# and the two rows whose start is no date are not stored.
set -euo pipefail

source "$(dirname "$0")/lib.sh"
e2e_init "$0" "$@"

shot_prefix=import-

# A web address book's export: numbered type and value columns, a comma inside a value, a birthday
# without a year, the last empty cells of a row left out, a note, a second e-mail address packed
# into the first one's cell and a work number in the column that would otherwise be the home phone.
fixture=$work/contacts-export.csv
printf '%s\r\n' 'Name,Given Name,Family Name,Birthday,Notes,Group Membership,E-mail 1 - Type,E-mail 1 - Value,Phone 1 - Type,Phone 1 - Value,Phone 2 - Type,Phone 2 - Value,Address 1 - Type,Address 1 - Street,Organization 1 - Name,Organization 1 - Title' \
    'Import Tester One,One,Import Tester,--11-16,"Met at the fair, 2019",* myContacts,* Home,one@tester.example ::: one.second@tester.example,Mobile,13812340001,Work,010-55501001,Home,1 Long Road,"Acme, Ltd.",Engineer' \
    'Import Tester Two,Two,Import Tester,1990-05-06,,* myContacts,* Work,two@tester.example,Mobile,13812340002,,,,,Globex,' \
    'Import Tester Three,Three,Import Tester,,,* myContacts,* Other,three@tester.example,Mobile,13812340003' >"$fixture"

start_first
before=$(db_query "$copy" 'SELECT count(*) FROM T_Contact;' | tail -n 1)
wait_title "$win" "${title_prefix}所有联系人" 10 || fail "the contact list is not shown at start"

import_file "$fixture" ""

after=$(db_query "$copy" 'SELECT count(*) FROM T_Contact;' | tail -n 1)
[ "$after" -eq $((before + 3)) ] || fail "expected $((before + 3)) contacts after the import, found $after"
rows=$(db_query "$copy" "SELECT C_FullName || '|' || C_Email || '|' || C_Mobile || '|' || ifnull(C_Company, '') || '|' ||
    ifnull(C_WorkPosition, '') || '|' || ifnull(C_HomeStreet, '') || '|' || ifnull(substr(C_Birthday, 1, 10), '')
    FROM T_Contact WHERE C_FullName LIKE 'Import Tester%' ORDER BY C_Mobile;" | grep -v '^ok$')
expected=$'Import Tester One|one@tester.example|13812340001|Acme, Ltd.|Engineer|1 Long Road|
Import Tester Two|two@tester.example|13812340002|Globex|||1990-05-06
Import Tester Three|three@tester.example|13812340003||||'
[ "$rows" = "$expected" ] || fail "imported rows: '$rows'"
# The work number where its label says, the packed second address in the second e-mail field, the
# note in the comment.
placed=$(db_query "$copy" "SELECT ifnull(C_BusinessPhone, '') || '|' || ifnull(C_HomePhone, '') || '|' ||
    ifnull(C_Email2, '') || '|' || ifnull(CAST(C_Comment AS TEXT), '')
    FROM T_Contact WHERE C_FullName = 'Import Tester One';" | grep -v '^ok$')
[ "$placed" = '010-55501001||one.second@tester.example|Met at the fair, 2019' ] || fail "placed by label: '$placed'"
# Folder links are of every kind: the contacts' are those of the kind of the contacts' root folder.
linked=$(db_query "$copy" "SELECT count(*) FROM T_InfoFolder f JOIN T_Contact c ON c.C_ID = f.C_InfoID
    JOIN T_Folder r ON r.C_ParentID IS NULL AND r.C_Name = '联系人' AND r.C_InfoTypeID = f.C_InfoTypeID
    WHERE c.C_FullName LIKE 'Import Tester%' AND f.C_FolderID = r.C_ID;" | tail -n 1)
[ "$linked" = "3" ] || fail "the imported contacts are not all in the root folder ($linked)"
learned=$(find "$work" -path '*CustomImportRule/Contact.ini' -print -quit)
[ -z "$learned" ] || echo "rules written: $learned"

# A desktop mail client's export with Chinese column names, in the Chinese code page: the address in
# parts ("家庭所在国家/地区", "公司所在市", ...), a foreign country, a contact without an address (the
# country new contacts get must not reach it), two mobile numbers in one cell and a birthday.
chinese=$work/mail-client-zh.csv
printf '%s\n' '名,姓,显示名称,电子邮件地址,工作电话,移动电话号码,家庭所在街道,家庭所在市,家庭所在国家/地区,公司所在街道,公司所在市,公司所在国家/地区,生日' \
    '小红,周,周小红,zxh@tester.example,025-55550001,13812340011；13812340012,鼓楼区中山路1号,南京,中国,,,,1982-12-24' \
    'John,Miller,John Miller,john@tester.example,+1 212 555 0100,,,,,350 Fifth Avenue,New York,美国,1970-01-05' \
    '三,张,张三,zs@tester.example,,13812340013,,,,,,,' | iconv -f UTF-8 -t GB18030 >"$chinese"
import_file "$chinese" c
after=$(db_query "$copy" 'SELECT count(*) FROM T_Contact;' | tail -n 1)
[ "$after" -eq $((before + 6)) ] || fail "expected $((before + 6)) contacts after the second import, found $after"
# A phone, the countries and the birthday reminder of each, read back.
rows=$(db_query "$copy" "SELECT C_FullName || '|' || ifnull(C_Mobile, '') || '|' || ifnull(C_Mobile2, '') || '|' ||
    ifnull(C_BusinessPhone, '') || '|' || ifnull(C_HomeCountry, '') || '|' || ifnull(C_BusinessCountry, '') || '|' ||
    C_RemindBirthday FROM T_Contact WHERE C_Email LIKE '%@tester.example' AND C_FullName NOT LIKE 'Import Tester%'
    ORDER BY C_Email;" | grep -v '^ok$')
expected=$'John Miller|||+1 212 555 0100||美国|0
张三|13812340013|||||0
周小红|13812340011|13812340012|025-55550001|中国||0'
[ "$rows" = "$expected" ] || fail "Chinese-headed rows: '$rows'"

# A Traditional-Chinese address book in Big5 and a European list in Windows-1252 separated by
# semicolons (with a comma inside a value): each is read in its code page and by its separator (the
# mapping step says so), and its names, companies, e-mails and phones arrive as written.
big5=$work/address-book-big5.csv
printf '%s\r\n' '姓名,公司,E-mail Address,Mobile Phone' \
    '陳大文,台灣電子股份有限公司,chen@tester.example,0912345678' \
    '林小美,華夏會計師事務所,lin@tester.example,0922333444' | iconv -f UTF-8 -t BIG5 >"$big5"
import_file "$big5" b
european=$work/adresses-cp1252.csv
printf '%s\n' 'Name;Company;E-mail Address;Mobile Phone;Notes' \
    'José García;Café Málaga S.L.;jose@tester.example;+34 600 111 222;Madrid, Spain' \
    'Françoise Dupont;Société Générale;fd@tester.example;+33 6 12 34 56 78;' | iconv -f UTF-8 -t CP1252 >"$european"
import_file "$european" w
after=$(db_query "$copy" 'SELECT count(*) FROM T_Contact;' | tail -n 1)
[ "$after" -eq $((before + 10)) ] || fail "expected $((before + 10)) contacts after the Big5 and semicolon imports, found $after"
rows=$(db_query "$copy" "SELECT C_FullName || '|' || ifnull(C_Company, '') || '|' || ifnull(C_Email, '') || '|' ||
    ifnull(C_Mobile, '') || '|' || ifnull(CAST(C_Comment AS TEXT), '') FROM T_Contact
    WHERE C_Email IN ('chen@tester.example', 'lin@tester.example', 'jose@tester.example', 'fd@tester.example')
    ORDER BY C_Email;" | grep -v '^ok$')
expected=$'陳大文|台灣電子股份有限公司|chen@tester.example|0912345678|
Françoise Dupont|Société Générale|fd@tester.example|+33 6 12 34 56 78|
José García|Café Málaga S.L.|jose@tester.example|+34 600 111 222|Madrid, Spain
林小美|華夏會計師事務所|lin@tester.example|0922333444|'
[ "$rows" = "$expected" ] || fail "Big5 and Windows-1252 rows: '$rows'"

# The list shows them with their e-mail and mobile columns: locating "Import Tester" moves to the
# first of them (the status bar counts every contact).
locate_text "$win" 'Import Tester'
sleep 1
shot 6-located

# A calendar app's events (UTF-8 with a byte-order mark) on the event list: 开始时间 and 结束时间
# hold a date and a time (a date alone for the all-day rows), 提醒 the lead. Read back from the file:
# each event's start, end and all-day flag as the file gives them; the rows with the impossible
# 2027/2/29 and with a word for a start are not stored.
goto_page "$win" 3 '所有事件'
last_event=$(db_query "$copy" 'SELECT ifnull(max(C_ID), 0) FROM T_Event;' | tail -n 1)
events_before=$(db_query "$copy" 'SELECT count(*) FROM T_Event;' | tail -n 1)
import_file "$(cd "$(dirname "$0")/../fixtures/import/moving-in" && pwd)/calendar-app-events.csv" e 导入事件
events_after=$(db_query "$copy" 'SELECT count(*) FROM T_Event;' | tail -n 1)
[ "$events_after" -eq $((events_before + 9)) ] ||
    fail "expected $((events_before + 9)) events after the calendar import, found $events_after"
rows=$(db_query "$copy" "SELECT C_Content || '|' || C_StartTime || '|' || C_EndTime || '|' || C_WholeDayFlag
    FROM T_Event WHERE C_ID > $last_event ORDER BY C_StartTime;" | grep -v '^ok$')
expected=$'项目周会|2026-12-28 14:00:00|2026-12-28 15:00:00|0
年终总结|2026-12-30 09:30:00|2026-12-30 11:00:00|0
跨年晚会|2026-12-31 20:00:00|2027-01-01 00:30:00|0
元旦假期|2027-01-01 00:00:00|2027-01-04 00:00:00|-1
体检|2027-01-08 00:00:00|2027-01-09 00:00:00|-1
牙医复诊|2027-01-12 10:00:00|2027-01-12 10:30:00|0
读书会|2027-01-15 19:00:00|2027-01-15 21:00:00|0
家长会|2027-01-16 15:00:00|2027-01-16 16:30:00|0
出差|2027-01-20 08:00:00|2027-01-22 18:00:00|0'
[ "$rows" = "$expected" ] || fail "imported events: '$rows'"
# The reminders the file switches off are off, whatever the day of the run.
off=$(db_query "$copy" "SELECT count(*) FROM T_Event WHERE C_ID > $last_event AND C_RemindType <> 0
    AND C_Content IN ('读书会', '跨年晚会', '家长会');" | tail -n 1)
[ "$off" = "0" ] || fail "a reminder the file switched off is on ($off)"

exit_program "$win" "$app_pid"
[ "$(close_flag "$copy")" != "0" ] || fail "the file was not closed cleanly"
echo "PASS"
