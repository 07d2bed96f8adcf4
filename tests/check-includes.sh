#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own, or names a project header
# without its layer and folder. Layers, lowest first: platform, foundation, model, shell,
# calendar-ui, app. The tests of a layer (tests/<layer>/...) keep to their layer as well; the
# shared test support is free to include anything.
# Fails as well when a widget-free file (the model, and what cmake/widget-units.txt leaves widget-free
# in platform and foundation, with their tests) includes a header of a widget library or of QtWidgets.
set -euo pipefail
cd "$(dirname "$0")/.."
widget_units=$(grep -v '^#' cmake/widget-units.txt | grep -v '^[[:space:]]*$' | tr '\n' ' ')

grep -rHE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' platform foundation model shell calendar-ui app tests \
    --include='*.h' --include='*.cpp' |
    awk -v widget_units="$widget_units" '
    BEGIN {
        n = split("platform foundation model shell calendar-ui app", names, " ")
        for (i = 1; i <= n; i++) rank[names[i]] = i
        nw = split(widget_units, prefixes, " ")
        bad = 0
    }
    # Whether a path (from the source root, a test path without "tests/") needs widgets.
    function widgets(path,    i) {
        if (path ~ /^model\//) return 0
        if (path !~ /^(platform|foundation)\//) return 1
        for (i = 1; i <= nw; i++) if (index(path, prefixes[i]) == 1) return 1
        return 0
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
            next
        }
        path = testFile ? substr(file, 7) : file
        if (used > 0 && !widgets(path) && widgets(target)) {
            print file ": includes \"" target "\", a widget-library header, in a widget-free file"
            bad = 1
        }
    }
    END {
        if (!bad) print "Every include points down or across its layer."
        exit bad
    }'

# No widget-free file includes a header of QtWidgets.
widgets_dir=""
for dir in "$(qmake6 -query QT_INSTALL_HEADERS 2>/dev/null)" /usr/include/x86_64-linux-gnu/qt6 /usr/include/qt6; do
    if [ -n "$dir" ] && [ -d "$dir/QtWidgets" ]; then
        widgets_dir="$dir/QtWidgets"
        break
    fi
done
[ -n "$widgets_dir" ] || { echo "FAIL: no QtWidgets headers found to check against"; exit 1; }
needs_widgets() {
    local path=$1 prefix
    case "$path" in
        model/*) return 1 ;;
        platform/* | foundation/*) ;;
        *) return 0 ;;
    esac
    for prefix in $widget_units; do
        [[ "$path" == "$prefix"* ]] && return 0
    done
    return 1
}
found=0
while IFS= read -r line; do
    file=${line%%:*}
    path=${file#tests/}
    needs_widgets "$path" && continue
    header=$(echo "$line" | sed -E 's/.*#[[:space:]]*include[[:space:]]*<([^>]+)>.*/\1/')
    header=${header#QtWidgets/}
    if [ -e "$widgets_dir/$header" ]; then
        echo "$file: includes <$header>, a QtWidgets header, in a widget-free file"
        found=1
    fi
done < <(grep -rHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' platform foundation model tests/platform tests/foundation \
    tests/model --include='*.h' --include='*.cpp')
[ "$found" -eq 0 ] || exit 1
echo "No widget-free file includes a QtWidgets header."
