#!/bin/sh
# Runs the editor on a virtual display with the accessibility bus, and reads it as a screen
# reader would. Skipped (77) where the display, the bus or the client library is missing.
dialog="$1"; reader="$2"
for tool in Xvfb dbus-run-session /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "SKIP: python3-pyatspi is not installed"; exit 77; }
dir=$(mktemp -d)
xvfb=
# Xvfb is waited for as it goes: one still going removes its display's socket after the next
# Xvfb has taken that display over.
stop_xvfb() {
    [ -n "$xvfb" ] && { kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; }
    xvfb=
}
trap 'stop_xvfb; rm -rf "$dir"' EXIT

# One run on a display and buses of its own. Exits as the reader does: 2 when the editor never
# appeared on the bus, 3 when it had ended by then.
attempt() {
    rm -f "$dir/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>/dev/null &
    xvfb=$!
    for i in $(seq 50); do [ -s "$dir/display" ] && break; sleep 0.1; done
    [ -s "$dir/display" ] || { echo "SKIP: Xvfb did not start"; exit 77; }
    display=$(cat "$dir/display")
    # The display is ours once its socket is there and its lock names our Xvfb.
    for i in $(seq 50); do
        [ -S "/tmp/.X11-unix/X$display" ] && grep -qw "$xvfb" "/tmp/.X$display-lock" 2>/dev/null && break
        sleep 0.1
    done
    export DISPLAY=":$display" QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
    export DIALOG="$dialog" READER="$reader" LOG="$dir/dialog"
    # The accessibility bus and its registry are started, and answer, before the editor asks for
    # them: on a busy machine the editor's own first request could time out, and it never asks
    # again. Everything started here writes to a file, not to the test runner's pipe, which a
    # leftover bus daemon would otherwise hold open.
    dbus-run-session -- sh -c '
        /usr/bin/python3 -c "import pyatspi; pyatspi.Registry.getDesktop(0).childCount"
        "$DIALOG" >"$LOG" 2>&1 &
        pid=$!
        timeout 100 /usr/bin/python3 "$READER" a11y_dialog
        status=$?
        if ! kill -0 $pid 2>/dev/null; then
            wait $pid
            echo "the editor had ended, with status $?:"
            tail -n 30 "$LOG"
            exit 3
        fi
        kill $pid 2>/dev/null
        exit $status' >"$dir/out" 2>&1 </dev/null
    status=$?
    grep -v '^dbus-daemon\|^SpiRegistry' "$dir/out"
    stop_xvfb
    return $status
}

attempt
status=$?
# The editor running but not on the bus is the bus's start failing, not what is read: once more.
if [ $status -eq 2 ]; then
    echo "trying once more, on a new display and buses"
    attempt
    status=$?
fi
exit $status
