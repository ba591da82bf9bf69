#!/usr/bin/env bash
# The editor as a user meets it: the built Varnock.vst3, hosted through the framework's VST3 hosting
# (the EditorWindowHost case of the editor tests), in a real window on the X display it is given,
# driven with real input events (xdotool). Checks what the host hears for each action and, from X
# screenshots, the lamps and readout digits against the artwork. Then the same for the built
# Varnock.lv2, its UI binary opened by an LV2 host on lilv without instance access (the
# Lv2EditorWindowHost case of the host tests), which hears the UI's port writes and touches, and for
# the built Varnock.clap, its GUI embedded by the tests' CLAP host (the ClapEditorWindowHost case of
# the host tests). Screenshots stay in WORKDIR.
#
# usage: run-window-test.sh EDITOR_TESTS_BINARY WORKDIR [HOST_TESTS_BINARY]
# Exit 0 on pass, 1 on failure, 77 (skip) when xdotool, xprop or ImageMagick is missing.
set -uo pipefail

if [ $# -ne 2 ] && [ $# -ne 3 ]; then
    echo "usage: $0 EDITOR_TESTS_BINARY WORKDIR [HOST_TESTS_BINARY]" >&2
    exit 2
fi

here=$(cd "$(dirname "$0")" && pwd)
images=$(cd "$here/../../Resources/images" && pwd)
vst3_host_binary=$1
root_work=$2/editor-window
host_tests_binary=${3:-}

for tool in xdotool xprop import convert compare; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (xdotool x11-utils imagemagick)"; exit 77; }
done
for binary in "$vst3_host_binary" $host_tests_binary; do
    [ -x "$binary" ] || { echo "FAIL: no test binary at $binary"; exit 1; }
done

rm -rf "$root_work"
mkdir -p "$root_work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The display comes from scripts/with-display.sh (a private Xvfb with the window-manager atoms).
xprop -root >/dev/null 2>&1 || { echo "FAIL: no X display (run under scripts/with-display.sh)"; exit 1; }

host_pid=
cleanup() {
    [ -n "$host_pid" ] && kill "$host_pid" 2>/dev/null
    wait 2>/dev/null
}
trap cleanup EXIT

# start_host BINARY CASE WORKDIR: runs the host case, which opens the editor and writes where.
start_host() {
    work=$3
    mkdir -p "$work"
    mark=0
    VARNOCK_WINDOW_TEST_DIR="$work" "$1" --gtest_filter="$2" >"$work/host.log" 2>&1 &
    host_pid=$!
    for _ in $(seq 300); do
        [ -s "$work/ready" ] && break
        kill -0 "$host_pid" 2>/dev/null || break
        sleep 0.1
    done
    [ -s "$work/ready" ] || { echo "FAIL: the host did not open the editor"; cat "$work/host.log"; exit 1; }
    read -r origin_x origin_y width height < <(tr -d '\r' <"$work/ready")
    [ "$width $height" = "960 512" ] || fail "editor is ${width}x${height}, not 960x512"
    events="$work/events.log"
}

# stop_host: tells the host the script is done and waits for it to close the editor.
stop_host() {
    local status
    touch "$work/done"
    wait "$host_pid"
    status=$?
    host_pid=
    [ "$status" = 0 ] || { fail "the host ended with status $status"; tail -n 20 "$work/host.log"; }
}

# What the host heard since the last call, one line each, into $heard.
heard=
take_heard() {
    sleep 0.4
    heard=$(tail -n +$((mark + 1)) "$events")
    mark=$(wc -l <"$events")
}
expect_heard() {
    local what=$1 expected=$2 actual
    take_heard
    actual=$heard
    if [ "$actual" != "$expected" ]; then
        fail "$what: the host heard"
        echo "$actual" | sed 's/^/    /'
        echo "  instead of"
        echo "$expected" | sed 's/^/    /'
    fi
}
# Editor coordinates to the screen.
at() { echo $((origin_x + $1)) $((origin_y + $2)); }
click_at() { xdotool mousemove --sync $(at "$1" "$2") click 1; }

# drag_side: drags the SIDE/MID cap (top at 97 for 0.5, 68 tall) up by 50 pixels; what the host
# heard goes into $heard.
drag_side() {
    xdotool mousemove --sync $(at 714 273) mousedown 1
    for y in 263 253 243 233 223; do
        xdotool mousemove --sync $(at 714 $y)
        sleep 0.05
    done
    xdotool mouseup 1
    take_heard
    echo "$heard" >"$work/drag.log"
}

# screenshot NAME: what the window shows now, from the X server's side, for the checks below.
screenshot() {
    sleep 0.3
    shot="$work/$1.png"
    import -window root "$shot"
}

# Pixels of the screenshot at an editor rectangle against an expected picture (maximum channel
# difference 2 of 255, for blending done by two different renderers).
expect_region() {
    local what=$1 geometry=$2 expected=$3 w h x y differing
    IFS='x+' read -r w h x y <<<"$geometry"
    convert "$shot" -crop "${w}x${h}+$((origin_x + x))+$((origin_y + y))" +repage "$work/actual.png"
    differing=$(compare -metric AE -fuzz 1% "$work/actual.png" "$expected" null: 2>&1)
    [ "$differing" = 0 ] || fail "$what: $differing pixels differ from the artwork"
}
lamp() { # name strip cellw cellh x y lit
    local cell_y=0
    [ "$7" = 1 ] && cell_y=$4
    convert "$images/temp1.png" -crop "${3}x${4}+${5}+${6}" +repage \
        \( "$images/$2" -crop "${3}x${4}+0+${cell_y}" +repage \) -composite "$work/expected-$1.png"
    expect_region "$1 lamp (lit $7)" "${3}x${4}+${5}+${6}" "$work/expected-$1.png"
}
# Readouts: SIDE shows its value x 200, truncated.
readout() { # name x cells text
    local name=$1 x=$2 cells=$3 text=$4 width position args=() c
    width=$((cells * 16))
    position=$(((cells - ${#text}) * 16))
    for ((i = 0; i < ${#text}; i++)); do
        c=${text:i:1}
        if [ "$c" = . ]; then
            args+=(\( "$images/temp4.png" \) -geometry "+${position}+0" -composite)
            position=$((position + 8))
        else
            local cell=$c
            [ "$c" = - ] && cell=10
            args+=(\( "$images/temp9.png" -crop "16x22+0+$((cell * 22))" +repage \) -geometry "+${position}+0" -composite)
            position=$((position + 16))
        fi
    done
    convert "$images/temp1.png" -crop "${width}x22+${x}+463" +repage "${args[@]}" "$work/expected-$name.png"
    expect_region "$name readout \"$text\"" "${width}x22+${x}+463" "$work/expected-$name.png"
}
side_readout() { awk -v v="$1" 'BEGIN { printf "%d", v * 200 }'; }

# expect_panel SOLO_L SIDE_VALUE: the lamps and readouts after the clicks on TYPE-A and SOLO L
# (lit or not, as given) and a drag of SIDE/MID to the value; OUTPUT stays untouched at 0.0.
expect_panel() {
    screenshot after-clicks-and-drag
    lamp enable temp5.png 54 54 21 17 1
    lamp normal temp8.png 96 54 150 17 0
    lamp typeA temp12.png 96 54 264 17 1
    lamp typeN temp13.png 96 54 377 17 0
    lamp soloL temp11.png 138 138 137 176 "$1"
    lamp soloR temp11.png 138 138 386 176 0
    lamp invertL temp6.png 138 138 137 340 0
    lamp invertR temp6.png 138 138 386 340 0
    readout side 693 3 "$(side_readout "$2")"
    readout output 800 5 "0.0"
}

# drive_editor: the same clicks and drags through either format; a host reports each value and each
# gesture (an LV2 host its UI's port writes and touches) the same way.
drive_editor() {
    # --- TYPE-A from NORMAL: three gestures, values only for the first two.
    click_at 312 44
    expect_heard "TYPE-A click" "begin Type A
Type A=1.000
end Type A
begin Normal
Normal=0.000
end Normal
begin Type N
end Type N"

    # --- SOLO L on, then the lit SOLO L: both off.
    click_at 206 245
    expect_heard "SOLO L click" "begin Solo L
Solo L=1.000
end Solo L
begin Solo R
end Solo R"
    click_at 206 245
    expect_heard "lit SOLO L click" "begin Solo L
Solo L=0.000
end Solo L
begin Solo R
end Solo R"

    # --- Drag the SIDE/MID cap up: one gesture.
    drag_side
    drag=$heard
    [ "$(echo "$drag" | head -n 1)" = "begin Side Mid" ] || fail "drag does not open with begin Side Mid"
    [ "$(echo "$drag" | tail -n 1)" = "end Side Mid" ] || fail "drag does not close with end Side Mid"
    [ "$(echo "$drag" | grep -c '^begin')" = 1 ] && [ "$(echo "$drag" | grep -c '^end')" = 1 ] \
        || fail "drag is not exactly one gesture"
    [ "$(echo "$drag" | grep -c '^Side Mid=')" -ge 1 ] || fail "drag sent no values"
    [ "$(echo "$drag" | grep -vc -e '^begin Side Mid$' -e '^end Side Mid$' -e '^Side Mid=')" = 0 ] \
        || fail "drag touched another parameter"
    side_value=$(echo "$drag" | grep '^Side Mid=' | tail -n 1 | cut -d= -f2)

    expect_panel 0 "$side_value"

    # --- Double-click the fader: back to the middle inside one gesture.
    xdotool mousemove --sync $(at 714 200) click --repeat 2 --delay 80 1
    take_heard
    double=$heard
    echo "$double" | grep -q -x -e 'Side Mid=0.500' || fail "double-click did not set Side Mid to 0.5"
    echo "$double" | tr '\n' '|' | grep -q 'begin Side Mid|Side Mid=0.500|end Side Mid|' \
        || fail "double-click reset is not inside one gesture"
    screenshot after-double-click
    readout side-reset 693 3 "100"

    # --- A click on the logo changes nothing, and opens the about box (no newer version is known).
    click_at 700 40
    expect_heard "logo click" ""
    xdotool search --onlyvisible --name '^About Varnock$' >/dev/null || fail "the logo click opened no about box"
}

#==================================================================================================
echo "== VST3: the editor through the framework's VST3 hosting"
start_host "$vst3_host_binary" 'EditorWindowHost.*' "$root_work/vst3"
drive_editor
stop_host

#==================================================================================================
if [ -n "$host_tests_binary" ]; then
    echo "== LV2: the plug-in's own UI opened by an LV2 host, without access to the plug-in's instance"
    start_host "$host_tests_binary" 'Lv2EditorWindowHost.*' "$root_work/lv2"
    drive_editor
    stop_host

    echo "== CLAP: the GUI embedded in an X11 window by a CLAP host"
    # The host tests hold the CLAP host too. It hears the plug-in's parameter events, gestures
    # included, through parameter flushes, and reads the values back through the parameters
    # extension at the end (values.txt).
    start_host "$host_tests_binary" 'ClapEditorWindowHost.*' "$root_work/clap"
    drive_editor
    stop_host
    for value in "Type A=1.000" "Normal=0.000" "Solo L=0.000" "Side Mid=0.500"; do
        grep -qx "$value" "$work/values.txt" || fail "the host reads back no \"$value\" (values.txt)"
    done
fi

if [ "$failures" = 0 ]; then
    echo "PASS: editor window test (screenshots in $root_work)"
    exit 0
fi
echo "$failures check(s) failed (screenshots in $root_work)"
exit 1
