#!/usr/bin/env bash
# The editor as a user meets it: the built Varnock.vst3, hosted through the framework's VST3 hosting
# (the EditorWindowHost case of the editor tests), in a real window on the X display it is given,
# driven with real input events (xdotool). Checks what the host hears for each action and, from X
# screenshots, the lamps and readout digits against the artwork. The VST3 runs at the host scales
# 1, 1.5 and 2, and at 1 with the user's zoom chosen from the panel's menu (150 %): each window has
# its size in device pixels, clicks land at the scaled places, and the screenshots are drawn at
# that scale (almost no row or column repeats its neighbour) from the same design (averaged back
# to 100 % they match the 100 % screenshot). Then the same for the built Varnock.lv2, its UI binary
# opened by an LV2 host on lilv without instance access (the Lv2EditorWindowHost case of the host
# tests), which hears the UI's port writes and touches, at 100 %, at the host's scale of 2
# (ui:scaleFactor) and zoomed from the menu; and for the built Varnock.clap, its GUI embedded by the
# tests' CLAP host (the ClapEditorWindowHost case of the host tests).
# Screenshots stay in WORKDIR.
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

for tool in xdotool xprop import convert compare python3; do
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

# The display scale of the window under test (host scale times zoom), and the artwork density its
# exact pixel checks use (1 or 2; none between).
scale=1
density=1
# scaled N: a panel coordinate in the window's device pixels.
scaled() { awk -v v="$1" -v s="$scale" 'BEGIN { printf "%d", v * s + 0.5 }'; }

# start_host BINARY CASE WORKDIR [HOST_SCALE]: runs the host case, which opens the editor and writes
# where. The settings file lives in WORKDIR/../home, shared by the runs that follow one another.
start_host() {
    work=$3
    mkdir -p "$work" "$root_work/home"
    mark=0
    env VARNOCK_WINDOW_TEST_DIR="$work" VARNOCK_TEST_HOME="$root_work/home" ${4:+VARNOCK_WINDOW_SCALE=$4} \
        "$1" --gtest_filter="$2" >"$work/host.log" 2>&1 &
    host_pid=$!
    for _ in $(seq 300); do
        [ -s "$work/ready" ] && break
        kill -0 "$host_pid" 2>/dev/null || break
        sleep 0.1
    done
    [ -s "$work/ready" ] || { echo "FAIL: the host did not open the editor"; cat "$work/host.log"; exit 1; }
    read -r origin_x origin_y width height < <(tr -d '\r' <"$work/ready")
    [ "$width $height" = "$(scaled 960) $(scaled 512)" ] \
        || fail "editor is ${width}x${height}, not $(scaled 960)x$(scaled 512)"
    events="$work/events.log"
}

# window_size: the host's window now, "WIDTH HEIGHT".
window_size() {
    rm -f "$work/size"
    touch "$work/query"
    for _ in $(seq 50); do [ -s "$work/size" ] && break; sleep 0.1; done
    cut -d' ' -f3,4 "$work/size" | tr -d '\r\n'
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

# take_heard [LINE]: what the host heard since the last call, one line each, into $heard: taken
# once LINE has arrived (waited for up to 10 s) and then nothing new for 0.4 s, so a host slowed
# down by a loaded machine still has its say.
heard=
take_heard() {
    local size last=-1
    if [ -n "${1:-}" ]; then
        for _ in $(seq 100); do
            tail -n +$((mark + 1)) "$events" | grep -qxF "$1" && break
            sleep 0.1
        done
    fi
    for _ in $(seq 25); do
        size=$(wc -c <"$events")
        [ "$size" = "$last" ] && break
        last=$size
        sleep 0.4
    done
    heard=$(tail -n +$((mark + 1)) "$events")
    mark=$(wc -l <"$events")
}
# expect_heard WHAT EXPECTED: what the host hears, waited for up to 10 s, is EXPECTED and no more.
expect_heard() {
    local what=$1 expected=$2 actual
    for _ in $(seq 100); do
        [ "$(tail -n +$((mark + 1)) "$events")" = "$expected" ] && break
        sleep 0.1
    done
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
at() { echo $((origin_x + $(scaled "$1"))) $((origin_y + $(scaled "$2"))); }
# point_at X Y: the pointer to editor coordinates. xdotool's --sync waits for the pointer to move,
# which it never does when it is there already (then it waits for its own time limit).
point_at() {
    local x y
    read -r x y < <(at "$1" "$2")
    [ "$(xdotool getmouselocation | cut -d' ' -f1-2)" = "x:$x y:$y" ] || xdotool mousemove --sync "$x" "$y"
}
click_at() { point_at "$1" "$2" && xdotool click 1; }

# drag_side: drags the SIDE/MID cap (top at 97 for 0.5, 68 tall) up by 50 pixels; what the host
# heard goes into $heard.
drag_side() {
    point_at 714 273 && xdotool mousedown 1
    for y in 263 253 243 233 223; do
        point_at 714 "$y"
        sleep 0.05
    done
    xdotool mouseup 1
    take_heard "end Side Mid"
    echo "$heard" >"$work/drag.log"
}

# screenshot NAME: what the window shows now, from the X server's side, for the checks below.
screenshot() {
    sleep 0.3
    shot="$work/$1.png"
    import -window root "$shot"
}

# Pixels of the screenshot at an editor rectangle (panel coordinates) against an expected picture
# (maximum channel difference 2 of 255, for blending done by two different renderers).
expect_region() {
    local what=$1 geometry=$2 expected=$3 w h x y differing
    IFS='x+' read -r w h x y <<<"$geometry"
    convert "$shot" -crop "$(scaled "$w")x$(scaled "$h")+$((origin_x + $(scaled "$x")))+$((origin_y + $(scaled "$y")))" \
        +repage "$work/actual.png"
    differing=$(compare -metric AE -fuzz 1% "$work/actual.png" "$expected" null: 2>&1)
    [ "$differing" = 0 ] || fail "$what: $differing pixels differ from the artwork"
}
# artwork NAME: the file of a picture at the density of the window under test.
artwork() { if [ "$density" = 2 ]; then echo "$images/${1%.png}_2x.png"; else echo "$images/${1%.png}.png"; fi; }
lamp() { # name strip cellw cellh x y lit
    local d=$density cell_y=0
    [ "$7" = 1 ] && cell_y=$(($4 * d))
    convert "$(artwork temp1)" -crop "$(($3 * d))x$(($4 * d))+$(($5 * d))+$(($6 * d))" +repage \
        \( "$(artwork "$2")" -crop "$(($3 * d))x$(($4 * d))+0+${cell_y}" +repage \) -composite "$work/expected-$1.png"
    expect_region "$1 lamp (lit $7)" "${3}x${4}+${5}+${6}" "$work/expected-$1.png"
}
# Readouts: SIDE shows its value x 200, truncated.
readout() { # name x cells text
    local name=$1 x=$2 cells=$3 text=$4 d=$density width position args=() c
    width=$((cells * 16))
    position=$(((cells - ${#text}) * 16))
    for ((i = 0; i < ${#text}; i++)); do
        c=${text:i:1}
        if [ "$c" = . ]; then
            args+=(\( "$(artwork temp4)" \) -geometry "+$((position * d))+0" -composite)
            position=$((position + 8))
        else
            local cell=$c
            [ "$c" = - ] && cell=10
            args+=(\( "$(artwork temp9)" -crop "$((16 * d))x$((22 * d))+0+$((cell * 22 * d))" +repage \)
                -geometry "+$((position * d))+0" -composite)
            position=$((position + 16))
        fi
    done
    convert "$(artwork temp1)" -crop "$((width * d))x$((22 * d))+$((x * d))+$((463 * d))" +repage "${args[@]}" \
        "$work/expected-$name.png"
    expect_region "$name readout \"$text\"" "${width}x22+${x}+463" "$work/expected-$name.png"
}
side_readout() { awk -v v="$1" 'BEGIN { printf "%d", v * 200 }'; }

# panel_shot NAME: the panel alone from the last screenshot, into NAME.png in the run's folder.
panel_shot() {
    convert "$shot" -crop "$(scaled 960)x$(scaled 512)+${origin_x}+${origin_y}" +repage "$work/$1.png"
}

# expect_drawn_at_scale PANEL REFERENCE: the panel screenshot PANEL, taken at the current scale, is
# drawn at it and is the design of REFERENCE, the same panel at 100 %: under 1 % of its rows and of
# its columns repeat their neighbour (an enlarged picture repeats one in three at 150 %, one in two
# at 200 %), and box-averaged to 960 x 512 it is within 4 % RMS of REFERENCE, lamp by lamp within 6 %.
expect_drawn_at_scale() {
    local panel=$1 reference=$2 repeats rmse
    repeats=$(python3 - "$panel" <<'PY'
import subprocess, sys
def lines(transpose):
    ppm = subprocess.run(["convert", sys.argv[1]] + (["-transpose"] if transpose else []) + ["ppm:-"],
                         check=True, capture_output=True).stdout
    magic, w, h, depth, pixels = ppm.split(maxsplit=4)
    w, h = int(w), int(h)
    rows = [pixels[i * w * 3:(i + 1) * w * 3] for i in range(h)]
    return sum(rows[i] == rows[i - 1] for i in range(1, h)) / (h - 1)
print("%.4f %.4f" % (lines(False), lines(True)))
PY
)
    read -r rows columns <<<"$repeats"
    awk -v r="$rows" -v c="$columns" 'BEGIN { exit !(r < 0.01 && c < 0.01) }' \
        || fail "$(basename "$panel"): $rows of the rows and $columns of the columns repeat their neighbour"
    convert "$panel" -filter box -resize '960x512!' "$work/averaged.png"
    rmse=$(compare -metric RMSE "$work/averaged.png" "$reference" null: 2>&1 | sed 's/.*(\(.*\))/\1/')
    awk -v e="$rmse" 'BEGIN { exit !(e < 0.04) }' || fail "$(basename "$panel") averaged to 100 %: RMSE $rmse"
    for area in 54x54+21+17 96x54+150+17 96x54+264+17 96x54+377+17 138x138+137+176 138x138+386+176 \
        138x138+137+340 138x138+386+340 44x264+692+142 44x264+820+142 48x22+693+463 80x22+800+463; do
        convert "$work/averaged.png" -crop "$area" +repage "$work/averaged-area.png"
        convert "$reference" -crop "$area" +repage "$work/reference-area.png"
        rmse=$(compare -metric RMSE "$work/averaged-area.png" "$work/reference-area.png" null: 2>&1 \
            | sed 's/.*(\(.*\))/\1/')
        awk -v e="$rmse" 'BEGIN { exit !(e < 0.06) }' || fail "$(basename "$panel") at $area: RMSE $rmse"
    done
}

# expect_panel SOLO_L SIDE_VALUE: the lamps and readouts after the clicks on TYPE-A and SOLO L
# (lit or not, as given) and a drag of SIDE/MID to the value; OUTPUT stays untouched at 0.0. Exact
# against the artwork at densities 1 and 2; between them, through expect_drawn_at_scale.
expect_panel() {
    screenshot after-clicks-and-drag
    panel_shot panel
    [ "$scale" = 1 ] || [ "$scale" = 2 ] || return 0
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

#==================================================================================================
# about_box_shown: the about box is on the screen, waited for up to 5 s.
about_box_shown() {
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name '^About Varnock$' >/dev/null && return 0
        sleep 0.1
    done
    return 1
}

# drive_editor: the clicks, drag and checks through any format at the current scale; a host reports
# each value and each gesture (an LV2 host its UI's port writes and touches) the same way.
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
    point_at 714 200 && xdotool click --repeat 2 --delay 80 1
    take_heard "Side Mid=0.500"
    double=$heard
    echo "$double" | grep -q -x -e 'Side Mid=0.500' || fail "double-click did not set Side Mid to 0.5"
    echo "$double" | tr '\n' '|' | grep -q 'begin Side Mid|Side Mid=0.500|end Side Mid|' \
        || fail "double-click reset is not inside one gesture"
    screenshot after-double-click
    if [ "$scale" = 1 ] || [ "$scale" = 2 ]; then readout side-reset 693 3 "100"; fi

    # --- A click on the logo changes nothing, and opens the about box (no newer version is known).
    click_at 700 40
    expect_heard "logo click" ""
    about_box_shown || fail "the logo click opened no about box"
}

# run_case BINARY CASE NAME [HOST_SCALE]: drive_editor through a host case, in the folder NAME, the
# window opened at the given host scale.
run_case() {
    start_host "$1" "$2" "$root_work/$3" "${4:-}"
    drive_editor
    stop_host
}

# zoom_to_150: chooses 150 % from the menu a right-click on the panel's background opens (a
# right-click on a control is the control's); the window grows to it and the choice is remembered.
zoom_to_150() {
    point_at 600 300 && xdotool click 3
    sleep 0.5
    xdotool key Down Down Down Return
    sleep 0.5
    [ "$(window_size)" = "1440 768" ] || fail "zoomed window is $(window_size), not 1440 768"
    grep -q 'val="150"' "$root_work/home/.config/Varnock/Varnock.settings" 2>/dev/null \
        || fail "the zoom is not in the settings file"
    expect_heard "zoom" ""
}

echo "== VST3: the editor through the framework's VST3 hosting, at 100 %"
run_case "$vst3_host_binary" 'EditorWindowHost.*' vst3
reference="$root_work/vst3/panel.png"

for run in 150:1.5 200:2; do
    name=${run%%:*} scale=${run#*:} density=1
    [ "$scale" = 2 ] && density=2
    echo "== VST3 at a host scale of $scale"
    run_case "$vst3_host_binary" 'EditorWindowHost.*' "vst3-$name" "$scale"
    expect_drawn_at_scale "$work/panel.png" "$reference"
done

echo "== VST3 at a host scale of 1, zoomed to 150 % from the panel's menu"
scale=1 density=1
start_host "$vst3_host_binary" 'EditorWindowHost.*' "$root_work/vst3-zoom" 1
zoom_to_150
stop_host
# The next session opens at the remembered zoom: the window, clicks and pixels at 150 %.
scale=1.5
run_case "$vst3_host_binary" 'EditorWindowHost.*' vst3-zoom-reopened 1
expect_drawn_at_scale "$work/panel.png" "$reference"
rm -rf "$root_work/home/.config"
scale=1 density=1

#==================================================================================================
if [ -n "$host_tests_binary" ]; then
    echo "== LV2: the plug-in's own UI opened by an LV2 host, without access to the plug-in's instance"
    run_case "$host_tests_binary" 'Lv2EditorWindowHost.HostsTheBuiltUiForTheWindowTest' lv2

    echo "== LV2 at the host's scale of 2 (ui:scaleFactor)"
    scale=2 density=2
    run_case "$host_tests_binary" 'Lv2EditorWindowHost.HostsTheBuiltUiForTheWindowTest' lv2-200 2
    expect_drawn_at_scale "$work/panel.png" "$reference"

    echo "== LV2 at the host's scale of 1, zoomed to 150 % from the panel's menu"
    scale=1 density=1
    start_host "$host_tests_binary" 'Lv2EditorWindowHost.HostsTheBuiltUiForTheWindowTest' "$root_work/lv2-zoom" 1
    zoom_to_150
    stop_host
    rm -rf "$root_work/home/.config"

    echo "== CLAP: the GUI embedded in an X11 window by a CLAP host"
    # The host tests hold the CLAP host too. It hears the plug-in's parameter events, gestures
    # included, through parameter flushes, and reads the values back through the parameters
    # extension at the end (values.txt).
    run_case "$host_tests_binary" 'ClapEditorWindowHost.*' clap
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
