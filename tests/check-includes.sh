#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own, or names a project header
# without its layer and folder. Layers, lowest first: platform, foundation, model, shell,
# calendar-ui, app. The tests of a layer (tests/<layer>/...) keep to their layer as well; the
# shared test support is free to include anything.
set -euo pipefail
cd "$(dirname "$0")/.."

grep -rHE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' platform foundation model shell calendar-ui app tests \
    --include='*.h' --include='*.cpp' |
    awk '
    BEGIN {
        n = split("platform foundation model shell calendar-ui app", names, " ")
        for (i = 1; i <= n; i++) rank[names[i]] = i
        bad = 0
    }
    {
        file = substr($0, 1, index($0, ":") - 1)
        target = $0
        sub(/^[^"]*"/, "", target)
        sub(/".*$/, "", target)
        split(file, parts, "/")
        testFile = parts[1] == "tests"
        if (testFile && !(parts[2] in rank)) next
        own = testFile ? rank[parts[2]] : rank[parts[1]]
        if (target ~ /^moc_/ || target ~ /\.moc$/ || target == "kqProductVersion.h") next
        if (index(target, "/") == 0) {
            if (testFile) next
            print file ": includes \"" target "\" without its layer and folder"
            bad = 1
            next
        }
        split(target, tparts, "/")
        used = (tparts[1] in rank) ? rank[tparts[1]] : 0
        if (used > own) {
            print file ": includes \"" target "\", a layer above " parts[1]
            bad = 1
        }
    }
    END {
        if (!bad) print "Every include points down or across its layer."
        exit bad
    }'

# The model is widget-free: none of its files includes a header of QtWidgets.
widgets_dir=""
for dir in "$(qmake6 -query QT_INSTALL_HEADERS 2>/dev/null)" /usr/include/x86_64-linux-gnu/qt6 /usr/include/qt6; do
    if [ -n "$dir" ] && [ -d "$dir/QtWidgets" ]; then
        widgets_dir="$dir/QtWidgets"
        break
    fi
done
[ -n "$widgets_dir" ] || { echo "FAIL: no QtWidgets headers found to check against"; exit 1; }
found=0
while IFS= read -r line; do
    file=${line%%:*}
    header=$(echo "$line" | sed -E 's/.*#[[:space:]]*include[[:space:]]*<([^>]+)>.*/\1/')
    header=${header#QtWidgets/}
    if [ -e "$widgets_dir/$header" ]; then
        echo "$file: includes <$header>, a QtWidgets header, in the model"
        found=1
    fi
done < <(grep -rHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' model --include='*.h' --include='*.cpp')
[ "$found" -eq 0 ] || exit 1
echo "No file of the model includes a QtWidgets header."
