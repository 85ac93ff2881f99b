#!/bin/bash
# Starts the program with core dumps allowed and checks that it switches them off itself:
# a core of the running program holds the password.
# Usage: core_dumps_test.sh PROGRAM
set -u
program=$1
hard=$(ulimit -H -c)
if [ "$hard" = 0 ]; then
    echo "core dumps are already off for this shell; nothing to show"
    exit 77
fi
ulimit -S -c "$hard"
scratch=$(mktemp -d)
QT_QPA_PLATFORM=offscreen HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" "$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$scratch"' EXIT
for _ in $(seq 100); do
    if grep -Eq '^Max core file size +0 +0 ' "/proc/$pid/limits" 2>/dev/null; then
        echo "core dumps off"
        exit 0
    fi
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "the program ended before it was checked"
        exit 1
    fi
    sleep 0.1
done
echo "core dumps still on: $(grep 'core file' "/proc/$pid/limits")"
exit 1
