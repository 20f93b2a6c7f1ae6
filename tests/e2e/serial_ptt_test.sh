#!/usr/bin/env bash
# Push-to-talk on a serial port's RTS or DTR line, as Linux moves the lines: a pseudo-terminal
# given as the port, with a shim that keeps and records its modem lines (Linux raises both at
# every open). The window keyed for three calls opens the port once and lowers both lines at
# once; each call moves the keyed line alone, once up and once down, and leaving moves nothing
# but the release. sonaro-cli does the same for its one call, and says why a port will not do.
# Usage: serial_ptt_test.sh path/to/sonaro path/to/sonaro-cli path/to/shim.so
set -u
. "$(dirname "$0")/checks.sh"
sonaro=${1:?path to sonaro}
cli=${2:?path to sonaro-cli}
shim=${3:?path to the shim}
work=$(mktemp -d)
pty_pid=
cleanup() {
    [ -n "$pty_pid" ] && kill "$pty_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw"
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp:print_suppressions=0"

# A pseudo-terminal held open by a process of its own, as a serial port's driver holds a UART.
python3 -c 'import os, pty, sys, time
master, slave = pty.openpty()
print(os.ttyname(slave), flush=True)
time.sleep(600)' >"$work/pty" &
pty_pid=$!
for _ in $(seq 100); do [ -s "$work/pty" ] && break; sleep 0.05; done
port=$(cat "$work/pty")

# What the port saw, one event a line, without the times.
events() { cut -d' ' -f2- "$work/lines.log" | tr '\n' ';'; }
shimmed() { SONARO_SHIM_PORT="$port" SONARO_SHIM_LOG="$work/lines.log" LD_PRELOAD="$shim" "$@"; }

window_calls() { # line: three calls from the window, keyed by the line, then leave
    local line=$1
    rm -f "$work/lines.log"
    mkdir -p "$work/config/Sonaro"
    printf '[General]\npushToTalk=%s:%s\n' "$line" "$port" >"$work/config/Sonaro/sonaro.conf"
    SONARO_SHIM_PORT="$port" SONARO_SHIM_LOG="$work/lines.log" SHIM="$shim" \
        "$(dirname "$0")/x_session.sh" 600x1000x24 bash -s "$sonaro" "$work" "$(dirname "$0")" <<'SESSION'
sonaro=$1
work=$2
. "$3/window.sh"
keyed_count() { grep -c ' lines .*=1' "$work/lines.log" 2>/dev/null; }
LD_PRELOAD=$SHIM start_window "$sonaro" "$work/sonaro.log"
xdotool windowfocus --sync "$window"
for call in 1 2 3; do
    xdotool type --delay 50 "$call"
    xdotool key Return
    # The call is over once its line has gone up and down again.
    for _ in $(seq 100); do
        [ "$(grep -c ' lines ' "$work/lines.log")" -ge $((2 + 2 * call)) ] && break
        sleep 0.05
    done
    sleep 0.3
done
kill -TERM "$pid"
wait "$pid"
echo $? >"$work/status"
SESSION
}

for line in rts dtr; do
    upper=${line^^}
    if [ "$line" = rts ]; then up='lines RTS=1 DTR=0'; else up='lines RTS=0 DTR=1'; fi
    window_calls "$line"
    check "window, $line: a clean exit" 0 "$(cat "$work/status" 2>/dev/null)"
    check "window, $line: opened once, both lines lowered at once, $upper alone up and down for each of three calls, closed once" \
        "open;lines RTS=1 DTR=1;lines RTS=0 DTR=0;$up;lines RTS=0 DTR=0;$up;lines RTS=0 DTR=0;$up;lines RTS=0 DTR=0;close;" "$(events)"
    check "window, $line: nothing reported" 0 "$(grep -c -E 'ERROR|runtime error|Push-to-talk' "$work/sonaro.log")"

    rm -f "$work/lines.log"
    shimmed "$cli" -q dtmf 1 --ptt "$line:$port" 2>"$work/cli.log"
    check "sonaro-cli, $line: the call exits 0" 0 "$?"
    check "sonaro-cli, $line: one open, both lowered, $upper up and down, one close" \
        "open;lines RTS=1 DTR=1;lines RTS=0 DTR=0;$up;lines RTS=0 DTR=0;close;" "$(events)"
done

# Ports that cannot key a radio: said at once, and nothing plays.
rm -f "$work/sound.raw"
"$cli" -q dtmf 1 --ptt "rts:$work/no-such-port" >/dev/null 2>"$work/missing.log"
check "a missing port: exits 1" 1 "$?"
check "a missing port: says why" 1 "$(grep -c "cannot open the serial port $work/no-such-port: No such file or directory" "$work/missing.log")"
"$cli" -q dtmf 1 --ptt "dtr:$port" >/dev/null 2>"$work/nolines.log"
check "a terminal without modem lines: exits 1" 1 "$?"
check "a terminal without modem lines: says why" 1 "$(grep -c "cannot lower the line of $port" "$work/nolines.log")"
check "nothing played unkeyed" 0 "$(od -An -v -tx1 "$work/sound.raw" 2>/dev/null | tr -s ' 0\n' '\n' | grep -c .)"
finish_checks
