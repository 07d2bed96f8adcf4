#!/bin/sh
# The widget-free libraries (platform, foundation, model) and the test programs of the model load
# no QtWidgets, neither directly (NEEDED) nor through another library (ldd). QtNetwork and
# QtPrintSupport belong to the widget libraries too.
set -eu
bad=0
for file in "$@"; do
    needed=$(readelf -d "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
    loaded=$(ldd "$file")
    echo "$needed" | grep -q 'libQt6Core' || { echo "FAIL: no QtCore among the libraries $file names"; bad=1; }
    for lib in libQt6Widgets libQt6Network libQt6PrintSupport; do
        if echo "$needed" | grep -q "$lib"; then
            echo "FAIL: $file names $lib"
            bad=1
        elif echo "$loaded" | grep -q "$lib"; then
            echo "FAIL: $file loads $lib through: $(echo "$needed" | tr '\n' ' ')"
            bad=1
        fi
    done
    [ "$bad" -ne 0 ] || echo "PASS: $file: $(echo "$needed" | tr '\n' ' ')"
done
exit $bad
