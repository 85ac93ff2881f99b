#!/usr/bin/env bash
# What demo/run-demo and demo/run-demo-windows share, sourced by both after they define
# fail(): the processes started and stopped, what the simulators recorded (in $out) and the
# screenshots and windows of the driven run.

# Everything started here is stopped on the way out, last started first, whatever ends
# the script.
pids=()
stop_all()
{
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill -TERM "${pids[i]}" 2>/dev/null || true
    done
    for i in $(seq 50); do
        local alive=0 pid
        for pid in "${pids[@]}"; do
            kill -0 "$pid" 2>/dev/null && alive=1
        done
        [ "$alive" = 0 ] && return 0
        sleep 0.1
    done
    for pid in "${pids[@]}"; do
        kill -KILL "$pid" 2>/dev/null || true
    done
}
trap stop_all EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Starts a program in the background with its output in a log, and waits for a line of
# that log to match a pattern: the program's word that it is ready. A caller may allow more
# than ten seconds in START_SECONDS.
start_and_wait()
{
    local name=$1 log=$2 ready=$3 seconds=${START_SECONDS:-10}
    shift 3
    : >"$log"
    "$@" >"$log" 2>&1 &
    local pid=$!
    pids+=("$pid")
    local i
    for i in $(seq $((seconds * 10))); do
        grep -q "$ready" "$log" && return 0
        kill -0 "$pid" 2>/dev/null || fail "$name did not start: $(tail -n 3 "$log")"
        sleep 0.1
    done
    fail "$name did not say it was ready within $seconds s (see $log)"
}

# What the simulators recorded: the identifiers service-sim accepted (operation 61) and the
# ticket base terminal-sim holds.
uploaded_ids()
{
    sed -n 's/^GET [^ ]*[?&]p=61&[^ ]*id=\([^& ]*\).* -> 200 text\/ok .*/\1/p' "$out/service-sim.log" \
        | tr '_' '\n' | grep -c . || true
}
base_lines()
{
    if [ -f "$out/terminal-base.txt" ]; then wc -l < "$out/terminal-base.txt"; else echo 0; fi
}

# "&Valider" pressed again, with the keyboard and with the mouse at ($2, $3) in the login
# window $1, while the login check runs (the driven runs slow it down by 2.5 s): the service
# must hear one check, and one console must open.
press_valider_during_check()
{
    sleep 0.3
    xdotool key --delay 100 space Return
    xdotool mousemove --window "$1" "$2" "$3" click 1
}
login_checks()
{
    grep -c '[?&]p=21&' "$out/service-sim.log" || true
}

# Saves the screen once window $2 (when given) has been painted.
shot()
{
    [ $# -lt 2 ] || xsession_settle "$2"
    xsession_screenshot "$out/shots/$1.png"
    echo "demo:   $out/shots/$1.png"
}
# Waits for a window; any message box of a failure ends the run with its caption.
window()
{
    local pattern=$1 seconds=$2 what=$3 found
    found=$(xsession_wait_window "$pattern|^(Erreur|Erreur fatale|Impossible de continuer|Non connecté)\$" "$seconds") \
        || fail "no $what within $seconds s (see $out/program.log)"
    local title
    title=$(xdotool getwindowname "$found")
    if [[ ! $title =~ $pattern ]]; then
        shot failure >&2
        fail "the program showed \"$title\" while waiting for $what (screenshot above); its journal: $(tail -n 3 "$out/bin/journal_Dadudez.txt" 2>/dev/null)"
    fi
    echo "$found"
}

# For the scripts that drive either edition (tests/e2e): on a private X server, starts the
# Linux program, or with windows=1 the Windows one under Wine in a prefix of $out's own that
# trusts the run's test CA (add_root) and sees the terminal's port. Needs $out/certs,
# $out/ports/$PORT_NAME, $wine and $wineserver; sets program_pid, started_ns (when the program
# was started, in nanoseconds since the epoch), and the keys that press
# "&Valider" (valider), "&Evenement" (evenement) and a message box's OK (close_box). With
# window_manager=1 a window manager (openbox) runs on the server, as on an operator's desk:
# without one, Wine waits two seconds for an acknowledgement each time it hides a window.
# Waits for the journal beside the program to record a run whose line matches pattern (an
# extended regular expression), and prints that line; a run is recorded once its last box is
# closed.
expect_journal()
{
    local pattern=$1 journal=$out/bin/journal_Dadudez.txt i
    for i in $(seq 100); do
        if grep -qE "$pattern" "$journal" 2>/dev/null; then
            grep -E "$pattern" "$journal" | tail -n 1 | sed 's/^\xEF\xBB\xBF//; s/\r$//; s/^/journal: /'
            return 0
        fi
        sleep 0.1
    done
    fail "the journal records no run like \"$pattern\": $(cat "$journal" 2>/dev/null)"
}

start_edition()
{
    local program=$1
    unset DISPLAY WAYLAND_DISPLAY
    xsession_start "$out" || fail "no X server could be started (Xvfb): $(tail -n 3 "$out/xvfb.log")"
    pids+=("$XVFB_PID")
    if [ "${window_manager:-0}" = 1 ]; then
        openbox >"$out/openbox.log" 2>&1 &
        pids+=("$!")
        local i
        for i in $(seq 50); do
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
            sleep 0.1
        done
    fi
    mkdir -p "$out/bin"
    printf '%s\r\n' "$PORT_NAME" >"$out/bin/defaut_Zorazo.dat"
    if [ "$windows" = 1 ]; then
        export WINEPREFIX=$out/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
        # Wine's Internet settings would take a proxy from these: the simulators are on loopback.
        unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY no_proxy NO_PROXY
        mkdir -p "$WINEPREFIX"
        # A server already running for the prefix (a second start) is as good.
        "$wineserver" -p </dev/null >/dev/null 2>&1 || true
        "$wine" wineboot -i </dev/null >"$out/wineboot.log" 2>&1 || true
        [ -f "$WINEPREFIX/drive_c/windows/system32/kernel32.dll" ] || fail "no Wine prefix (see $out/wineboot.log)"
        "$wine" "$add_root" "$out/certs/ca.pem" >"$out/add-root.log" 2>&1 || fail "the test CA could not be trusted"
        ln -sf "$(readlink -f "$out/ports/$PORT_NAME")" "$WINEPREFIX/dosdevices/${PORT_NAME,,}"
        cp "$program" "$out/bin/dadudez-demo.exe"
        started_ns=$(date +%s%N)
        "$wine" "$out/bin/dadudez-demo.exe" >"$out/program.log" 2>&1 &
        valider=(alt+v) evenement=(alt+e) close_box=(space)
    else
        export DADUDEZ_DEMO_CA=$out/certs/ca.pem DADUDEZ_PORTS_DIR=$out/ports
        cp "$program" "$out/bin/dadudez-demo"
        started_ns=$(date +%s%N)
        "$out/bin/dadudez-demo" >"$out/program.log" 2>&1 &
        valider=(Tab Tab space) evenement=(space) close_box=(Return)
    fi
    program_pid=$!
    pids+=("$program_pid")
}

# Waits up to $1 seconds for the login dialog to say "Connecté" and prints its window. A first
# probe that fails is said on standard error with the cause the journal gives it, and the wait
# goes on for the next probe, a minute later: under Wine on a loaded machine the first exchange
# of a fresh prefix has been seen to fail now and then.
connected_login()
{
    local deadline=$((SECONDS + $1)) warned=0 window
    while [ "$SECONDS" -le "$deadline" ]; do
        if window=$(xsession_wait_window '^Connecté$' 1); then
            echo "$window"
            return 0
        fi
        if [ "$warned" = 0 ] && xdotool search --onlyvisible --name '^Non connecté$' >/dev/null 2>&1; then
            echo "demo: warning: the first probe failed, waiting for the next one: $(grep -a 'Non connect' "$out/bin/journal_Dadudez.txt" 2>/dev/null | tail -n 1)" >&2
            warned=1
        fi
    done
    return 1
}

# Logs in as $1 with the password $2 once the login dialog says "Connecté"; prints the
# console's window.
log_in()
{
    local login
    login=$(connected_login 75) || fail "no login dialog saying \"Connecté\" (see $out/program.log)"
    xsession_type "$login" "$1"
    xsession_keys "$login" Tab
    xsession_type "$login" "$2"
    xsession_keys "$login" "${valider[@]}"
    xsession_wait_window '^morvanel$' 30 || fail "no console after the login (see $out/program.log)"
}

