# Shell functions for driving the program on a private X server, sourced by the demo and by
# the install test. Needs Xvfb, xdotool and python3 (screens are grabbed by xgrab.py).

XSESSION_GRAB=$(dirname "${BASH_SOURCE[0]}")/xgrab.py

# Starts Xvfb on a free display number, exports DISPLAY and sets XVFB_PID. $1 is a folder
# for the server's display-number file and log. Returns non-zero when no server came up.
xsession_start()
{
    local folder=$1
    local number_file=$folder/xvfb.display
    : > "$number_file"
    Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$number_file" \
        >"$folder/xvfb.log" 2>&1 &
    XVFB_PID=$!
    local tries
    for tries in $(seq 100); do
        if [ -s "$number_file" ]; then
            export DISPLAY=:$(tr -d '\n' < "$number_file")
            return 0
        fi
        kill -0 "$XVFB_PID" 2>/dev/null || break
        sleep 0.1
    done
    return 1
}

# Prints the id of the first top-level window whose title matches the extended regular
# expression $1, waiting at most $2 seconds; prints nothing and fails after that.
xsession_wait_window()
{
    local pattern=$1 deadline=$((SECONDS + $2)) window
    while [ "$SECONDS" -le "$deadline" ]; do
        window=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1 || true)
        if [ -n "$window" ]; then
            echo "$window"
            return 0
        fi
        sleep 0.2
    done
    return 1
}

# Gives the keyboard to window $1 and sends it the xdotool key names that follow.
xsession_keys()
{
    local window=$1
    shift
    xdotool windowfocus --sync "$window" key --delay 60 "$@"
}

# Types the text $2 into window $1.
xsession_type()
{
    xdotool windowfocus --sync "$1" type --delay 40 "$2"
}

# Saves the whole screen as the PNG file $1.
xsession_screenshot()
{
    python3 "$XSESSION_GRAB" "$1"
}

# Saves the screen under window $1 as the PPM file $2.
xsession_grab_window()
{
    python3 "$XSESSION_GRAB" "$2" "$1"
}

# Waits at most $2 seconds (default 5) until window $1 has been painted: two grabs in a row
# alike, with more than one colour in them. A window that keeps changing (a blinking status)
# is taken as it is when the time is up.
xsession_settle()
{
    local window=$1 deadline=$((SECONDS + ${2:-5})) last='' grab
    while [ "$SECONDS" -le "$deadline" ]; do
        grab=$(python3 "$XSESSION_GRAB" --signature "$window") || return 1
        if [ "$grab" = "$last" ] && [ "${grab#* }" -gt 1 ]; then
            return 0
        fi
        last=$grab
        sleep 0.2
    done
}
