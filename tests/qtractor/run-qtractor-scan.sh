#!/usr/bin/env bash
# The built Varnock.clap through Qtractor's CLAP scan: the scanner program Qtractor runs on each
# plug-in file it finds is handed the file as Qtractor hands it ("CLAP:<file>" on its input), with
# a private HOME, and must list Varnock with its stereo ports, its ten parameters, its GUI and its
# state. The file is named by its path, so no copy in ~/.clap or on CLAP_PATH takes part.
#
# usage: run-qtractor-scan.sh VARNOCK.clap
# VARNOCK_HOST_PRELOAD, if set, is preloaded into the scanner (the sanitizer runtime an instrumented
# plug-in expects from its host).
# Exit 0 on pass, 1 on failure, 77 (skip) when Qtractor is not installed.
set -uo pipefail

clap=$(realpath "$1")
scanner=$(dpkg -L qtractor 2>/dev/null | grep '/qtractor_plugin_scan$' | head -n 1)
[ -x "$scanner" ] || { echo "SKIP: Qtractor's plug-in scanner is not installed (qtractor)"; exit 77; }
[ -f "$clap" ] || { echo "FAIL: no plug-in at $1"; exit 1; }

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
listing=$(printf 'CLAP:%s\n' "$clap" | HOME=$home XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache \
    CLAP_PATH=$home/none LD_PRELOAD=${VARNOCK_HOST_PRELOAD:-} timeout 60 "$scanner" 2>"$home/scanner.log")
status=$?
echo "$listing"

# Qtractor's record of a CLAP: type, name, audio ins:outs, MIDI ins:outs, controls ins:outs,
# features, file, index in the factory, and a hash of the plug-in's ID.
expected="CLAP|Varnock|2:2|0:0|10:0|GUI,EXT,RT|$clap|0|"
if [ $status -ne 0 ]; then
    echo "FAIL: the scanner ended with status $status"
    cat "$home/scanner.log"
    exit 1
fi
if ! grep -qF "$expected" <<<"$listing"; then
    echo "FAIL: Qtractor's scan does not list Varnock as \"$expected...\""
    cat "$home/scanner.log"
    exit 1
fi
echo "PASS: Qtractor's CLAP scan lists Varnock"
