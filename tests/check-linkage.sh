#!/bin/sh
# The program must use SQLCipher's sqlite3 and never load the system libsqlite3 beside it: two
# copies of the sqlite3 symbols crash or silently use the unencrypted library.
set -eu
program="$1"
libs=$(ldd "$program")
echo "$libs" | grep -q 'libsqlcipher' || { echo "FAIL: $program does not link libsqlcipher"; exit 1; }
if echo "$libs" | grep -q 'libsqlite3'; then
    echo "FAIL: $program loads libsqlite3"
    exit 1
fi
echo "PASS: $program links libsqlcipher and not libsqlite3"
