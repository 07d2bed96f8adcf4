#!/usr/bin/env bash
# The whole program shows its own icon: the main window hands the window system the pictures of the
# program folder's infokeeper-<size>.png, size for size (not a picture of the icon theme).
set -euo pipefail

source "$(dirname "$0")/lib.sh"
e2e_init "$0" "$@"

images=$(dirname "$program")/Image
[ -f "$images/infokeeper.svg" ] || fail "the program folder has no infokeeper.svg for the desktop entry"

start_program first
win=$(wait_main_window 90) || fail "no main window titled '${title_prefix}...'"
dismiss_tip

xprop -id "$win" -f _NET_WM_ICON 32c _NET_WM_ICON >"$work/icon.txt" || fail "the main window has no icon"
python3 - "$work/icon.txt" "$images" <<'PY' || fail "the main window's icon is not the program's own"
import re, subprocess, sys

values = [int(v) for v in re.findall(r'\d+', open(sys.argv[1]).read().split('=', 1)[1])]
checked = []
i = 0
while i + 2 <= len(values):
    width, height = values[i], values[i + 1]
    pixels = values[i + 2:i + 2 + width * height]
    i += 2 + width * height
    try:
        raw = subprocess.run(['convert', f'{sys.argv[2]}/infokeeper-{width}.png', '-depth', '8', 'rgba:-'],
                             check=True, capture_output=True).stdout
    except subprocess.CalledProcessError:
        continue  # a size the program folder does not hold, scaled by the toolkit
    if width != height or len(raw) != 4 * width * height:
        sys.exit(f'unexpected picture {width}x{height}')
    for n, argb in enumerate(pixels):
        r, g, b, a = raw[4 * n:4 * n + 4]
        got = ((argb >> 16) & 255, (argb >> 8) & 255, argb & 255, argb >> 24)
        # Nearly transparent pixels lose their colour to premultiplication; compare their coverage only.
        want = (r, g, b, a) if a >= 32 else got[:3] + (a,)
        if any(abs(x - y) > 3 for x, y in zip(got, want)):
            sys.exit(f'{width}x{width} differs at pixel {n}: {got} for {want}')
    checked.append(width)
if not checked:
    sys.exit('no picture of the shipped sizes')
print('window icon sizes matching the shipped pictures:', checked)
PY

exit_program "$win" "$app_pid"
echo "PASS"
