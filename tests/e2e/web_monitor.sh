#!/usr/bin/env bash
# End to end: the web monitor of the real display on a real X server, watched by headless Chromium,
# all in a private network namespace. Without /webport the display listens on its feed and control
# ports only. With it, the page Chromium shows holds the window's picture pixel for pixel for a
# plain, a formatted and a picture caption, and for a transparent window the same pixels where the
# window is opaque and a checkerboard where it is not. /screen.png is the screen's picture too. A
# page kept open shows, from its live frames alone, the screen's picture once a fade has ended, in
# Chromium and (where it is installed) in Firefox.
# Exit 77 skips where no namespace can be made or no Chromium is installed.
set -euo pipefail
display="$1"
tool="$2"
probe="$3"
compare="$4"

source "$(dirname "$0")/e2e_support.sh"
enter_private_namespace "$@"
command -v chromium >/dev/null || { echo "chromium is not installed: skipped"; exit 77; }
make_work_folder
start_x_server 1280x720
# Below the ephemeral ports (32768 and up): a client's connection to the feed or control port may
# have taken this number as its own, and a port still held by one cannot be listened on.
web=30002
width=640 height=120
# Where the page draws the picture at "?zoom=1": inside the page's margin.
page_x=12 page_y=12

listening() { ss -Hltn | awk '{print $4}' | sed 's/.*://' | sort -n | tr '\n' ' '; }

# Off unless asked for.
start_display /xpos 0 /ypos 0 /width "$width" /height "$height"
[ "$(listening)" = "$feed $control " ] || fail "listening without /webport: $(listening)"
stop_display

# A page kept open in a headless browser (tests/e2e/page_driver.py): commands go to it, answers
# come back in $answer.
driver="$(dirname "$0")/page_driver.py"
page_url="http://127.0.0.1:$web/?zoom=1"
open_page() { # driver command...
    coproc PAGE { exec "$@"; }
    keep_process "$PAGE_PID"
    await_frames_beyond 0
}
close_page() {
    echo quit >&"${PAGE[1]}"
    wait "$PAGE_PID" || true
}
ask_page() { # command
    echo "$1" >&"${PAGE[1]}"
    read -r -t 60 answer <&"${PAGE[0]}" || fail "the page driver did not answer: $(tail -3 "$work/browser.log")"
}
page_frames() { ask_page "eval Number(document.getElementById('screen').dataset.frames || 0)"; frames=$answer; }
await_frames_beyond() { # count
    for _ in $(seq 300); do
        page_frames
        [ "$frames" -gt "$1" ] && return 0
        sleep 0.1
    done
    fail "the page got no frame beyond $1"
}
# Whether the page, saved to $work/page.png, shows SCREEN at the display's own pixels, looking up to
# TRIES times a quarter of a second apart (a picture drawn a moment late is waited for);
# $work/compared says how it compares.
page_shows() { # tries screen.png [mask.png]
    local tries=$1
    shift
    for _ in $(seq "$tries"); do
        ask_page "shot $work/page.png"
        "$compare" "$work/page.png" "$page_x" "$page_y" "$1" 0 0 "$width" "$height" ${2:+"$2"} >"$work/compared" &&
            return 0
        sleep 0.25
    done
    return 1
}
fetch() { # path file
    exec 5<>"/dev/tcp/127.0.0.1/$web"
    printf 'GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' "$1" >&5
    timeout 5 cat <&5 >"$work/response"
    exec 5<&-
    # The body follows the first empty line.
    python3 -c 'import sys; d=open(sys.argv[1],"rb").read(); sys.stdout.buffer.write(d[d.index(b"\r\n\r\n")+4:])' \
        "$work/response" >"$2"
}
# The page, the screen and /screen.png agree, pixel for pixel, where the window is opaque.
check_mirror() { # what
    sleep 1
    "$probe" save "$work/screen.png"
    fetch /screen.png "$work/served.png"
    "$compare" "$work/served.png" 0 0 "$work/screen.png" 0 0 "$width" "$height" "$work/served.png" >"$work/compared" ||
        fail "$1: /screen.png is not the screen: $(cat "$work/compared")"
    # A page opened now: its first picture.
    open_page python3 "$driver" "$page_url" "$work/chromium" "$work/browser.log"
    page_shows 40 "$work/screen.png" "$work/served.png" || fail "$1: the page is not the screen: $(cat "$work/compared")"
    close_page
    echo "$1: $(cat "$work/compared")"
}

start_display /xpos 0 /ypos 0 /width "$width" /height "$height" /webport "$web"
await_port "$web" || fail "the web monitor did not start listening"
grep -q "web monitor listening on port $web" "$work/display.log" || fail "no start-up line for the web monitor"

caption_document "Plain caption" Yellow Blue Instant Fast | "$tool" send --port "$feed"
check_mirror plain

caption_document "&lt;HTML&gt;&lt;b&gt;Bold&lt;/b&gt; and &lt;i&gt;italic&lt;/i&gt;&lt;/HTML&gt;" White Black Instant Fast |
    "$tool" send --port "$feed"
check_mirror formatted

picture=$(python3 - <<'PY'
import base64, struct
w, h = 96, 40
rows = b""
for y in range(h):
    row = b"".join(bytes(((x * 7) % 256, (y * 13) % 256, ((x + y) * 5) % 256)) for x in range(w))
    rows += row + b"\0" * ((4 - len(row) % 4) % 4)
header = struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54)
info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
print("#IMAGE:#" + base64.b64encode(header + info + rows).decode())
PY
)
caption_document "$picture" White Black Instant Fast | "$tool" send --port "$feed"
check_mirror picture

# A page left open follows the screen over its live connection alone: after a caption that fades
# in, the picture it shows once the effect has ended is the screen's, pixel for pixel. In Chromium,
# and in Firefox where it is installed.
check_live() { # name, background, driver command...
    local name=$1 background=$2
    shift 2
    open_page "$@"
    page_frames
    local before=$frames matched=no
    caption_document "Faded in" White "$background" Fade Medium | "$tool" send --port "$feed"
    await_frames_beyond "$before"
    for _ in $(seq 60); do
        "$probe" save "$work/live-screen.png"
        # The same picture, and the screen no longer changing: the effect had ended.
        if page_shows 4 "$work/live-screen.png"; then
            "$probe" save "$work/live-screen-after.png"
            if "$compare" "$work/live-screen-after.png" 0 0 "$work/live-screen.png" 0 0 "$width" "$height" >/dev/null
            then
                matched=yes
                break
            fi
        fi
        sleep 0.5
    done
    page_frames
    [ "$matched" = yes ] || fail "$name, live: the page is not the screen after the fade: $(cat "$work/compared")"
    echo "$name, live: $(cat "$work/compared") after $((frames - before)) live frames"
    close_page
}
check_live chromium Navy python3 "$driver" "$page_url" "$work/chromium-live" "$work/browser.log"
# Firefox is driven over WebDriver BiDi, with Debian's Python and its websockets module.
if command -v firefox-esr >/dev/null && /usr/bin/python3 -c 'import websockets' 2>/dev/null; then
    check_live firefox Maroon /usr/bin/python3 "$driver" "$page_url" "$work/firefox" "$work/browser.log" firefox 30010
else
    echo "firefox-esr or python3-websockets is not installed: Firefox not checked"
fi
stop_display

# A transparent window: keyed-out pixels have no colour, and the page shows a checkerboard there.
mkdir -p "$(dirname "$store")"
printf '[General]\nForm%%20Transparent=TRUE\n' >"$store"
start_display /xpos 0 /ypos 0 /width "$width" /height "$height" /webport "$web"
await_port "$web" || fail "the web monitor did not start listening"
caption_document "Transparent" Yellow Black Instant Fast | "$tool" send --port "$feed"
check_mirror transparent
# The top-left corner is keyed out: the page shows one of the checkerboard's two greys there.
for grey in 9a9a9a d0d0d0; do
    printf 'P3 1 1 255 %d %d %d\n' "0x${grey:0:2}" "0x${grey:2:2}" "0x${grey:4:2}" >"$work/$grey.ppm"
done
"$compare" "$work/page.png" "$page_x" "$page_y" "$work/9a9a9a.ppm" 0 0 1 1 >/dev/null ||
    "$compare" "$work/page.png" "$page_x" "$page_y" "$work/d0d0d0.ppm" 0 0 1 1 >/dev/null ||
    fail "no checkerboard where the window is transparent"
stop_display
echo "passed"
