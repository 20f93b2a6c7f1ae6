#!/usr/bin/env bash
# The command line against a radio that misbehaves: a real rigctld stopped and continued, killed,
# killed and restarted, a server that never answers, a rigctld that cannot key, settings that
# cannot work and a watchdog's cut. Whatever happens, once the server answers again push-to-talk
# reads 0, nothing sounds unkeyed, and the exit status says what happened.
# Usage: radio_faults_test.sh path/to/sonaro-cli
set -u
. "$(dirname "$0")/checks.sh"
cli=${1:?path to sonaro-cli}
work=$(mktemp -d)
rig_pid=
mute_pid=
cleanup() {
    for pid in $rig_pid $mute_pid; do
        kill -CONT "$pid" 2>/dev/null
        kill "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw"
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/hamlib_lsan.supp:print_suppressions=0"
mkdir -p "$XDG_CONFIG_HOME/Sonaro"
settings="$XDG_CONFIG_HOME/Sonaro/sonaro.conf"

free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
port=$(free_port)
ptt_setting="rigctld:127.0.0.1:$port"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# rigctld with Hamlib's dummy rig on the port, waited for until it answers: a busy machine takes
# its time to start one.
start_rig() { # extra rigctld arguments...
    rigctld -m 1 "$@" -T 127.0.0.1 -t "$port" &
    rig_pid=$!
    for _ in $(seq 200); do
        timeout 3 rigctl -m 2 -r "127.0.0.1:$port" get_freq >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    echo "rigctld did not answer" >&2
    return 1
}

stop_rig() {
    [ -n "$rig_pid" ] || return 0
    kill -CONT "$rig_pid" 2>/dev/null
    kill "$rig_pid" 2>/dev/null
    wait "$rig_pid" 2>/dev/null
    rig_pid=
}

# What an independent client reads; empty while the server does not answer.
ptt() { timeout 5 rigctl -m 2 -r "127.0.0.1:$port" get_ptt 2>/dev/null; }

wait_keyed() {
    for _ in $(seq 100); do
        [ "$(ptt)" = 1 ] && return 0
        sleep 0.05
    done
    return 1
}

# Runs sonaro-cli in the background with a fresh recording. Its status and the time it ended go
# to files: the shell's own wait would also wait out a stopped rigctld it started.
run_cli() { # arguments...
    rm -f "$work/sound.raw" "$work/status"
    started=$(now_ms)
    ( "$cli" "$@" 2>"$work/cli.log"; echo "$? $(now_ms)" >"$work/status" ) &
    runner=$!
}

# Waits for the run, and gives its status and how long it took in ms.
cli_result() {
    wait "$runner" 2>/dev/null
    while [ ! -s "$work/status" ]; do sleep 0.05; done
    read -r cli_status ended <"$work/status"
    cli_ms=$((ended - started))
}

said() { grep -v '^DEBUG\|^CRITICAL' "$work/cli.log"; }

# Bytes of sound other than silence in the last recording.
sounded() { tr -d '\0' <"$work/sound.raw" 2>/dev/null | wc -c; }

decoded() {
    sox -t raw -r 44100 -e signed -b 16 -c 1 "$work/sound.raw" "$work/sound.wav" 2>/dev/null
    multimon-ng -q -m -c -a ZVEI1 -t wav "$work/sound.wav" 2>/dev/null | sed -n 's/^ZVEI1: //p' | tr -d '\r'
}

# A call either went out whole and keyed (exit 0) or not at all and said so (exit 1).
whole_or_nothing() { # label
    if [ "$cli_status" = 0 ]; then
        check "$1: exit 0 means the call went out" 12345 "$(decoded)"
    else
        check "$1: exit 1 means nothing was sent" "1 0" "$cli_status $(sounded)"
        check "$1: and it says push-to-talk" yes "$(said | grep -qi 'push-to-talk' && echo yes)"
    fi
}

# --- rigctld stopped (as a wedged or swapping server) and continued, at each moment of a call.
start_rig -P RIG
for stall in 1 5 12; do
    # Before keying: the call waits, then goes out whole or not at all.
    kill -STOP "$rig_pid"
    run_cli zvei 12345 --ptt "$ptt_setting"
    sleep "$stall"
    kill -CONT "$rig_pid"
    cli_result
    whole_or_nothing "stopped ${stall} s before keying"
    check "stopped ${stall} s before keying: released after" 0 "$(ptt)"

    # While keyed: the release waits for the server, and is confirmed.
    run_cli tone 1750 --seconds 2 --ptt "$ptt_setting"
    wait_keyed
    kill -STOP "$rig_pid"
    sleep "$stall"
    kill -CONT "$rig_pid"
    cli_result
    check "stopped ${stall} s while keyed: released after" 0 "$(ptt)"
    [ "$stall" = 1 ] && check "stopped 1 s while keyed: the call is fine" 0 "$cli_status"

    # At the release, and at leaving: it is not confirmed while the server is stopped.
    run_cli tone 1750 --seconds 1 --ptt "$ptt_setting"
    wait_keyed
    sleep 0.8
    kill -STOP "$rig_pid"
    sleep "$stall"
    kill -CONT "$rig_pid"
    cli_result
    check "stopped ${stall} s at the release: released after" 0 "$(ptt)"
    [ "$stall" -ge 5 ] && check "stopped ${stall} s at the release: the trouble is told, exit 1" "1 yes" \
        "$cli_status $(said | grep -q 'may still be keyed' && echo yes)"
done

# Interrupted while the release waits for a stopped server: the program still leaves within its
# bound, and the release goes through once the server continues.
run_cli tone 1750 --seconds 5 --ptt "$ptt_setting"
wait_keyed
kill -STOP "$rig_pid"
kill -INT "$(pgrep -P "$runner" -f sonaro-cli)"
cli_result
stopped_for=$cli_ms
kill -CONT "$rig_pid"
check "interrupted while the server is stopped: 130, within 10 s" "130 yes" \
    "$cli_status $([ "$stopped_for" -le 10000 ] && echo yes || echo "no: $stopped_for ms")"
sleep 0.5
check "interrupted while the server is stopped: released after" 0 "$(ptt)"

# --- rigctld killed while keyed: the tone stops rather than going out unkeyed, exit 1.
run_cli tone 1750 --seconds 10 --ptt "$ptt_setting"
wait_keyed
kill -KILL "$rig_pid"
wait "$rig_pid" 2>/dev/null
rig_pid=
cli_result
check "killed while keyed: exit 1 within 8 s" "1 yes" "$cli_status $([ "$cli_ms" -le 8000 ] && echo yes || echo "no: $cli_ms ms")"
check "killed while keyed: says it lost the radio" yes "$(said | grep -q 'lost the radio' && echo yes)"

# Killed and restarted: the new server is reached again, and its first word is a release.
start_rig -P RIG
run_cli tone 1750 --seconds 10 --ptt "$ptt_setting"
wait_keyed
kill -KILL "$rig_pid"
wait "$rig_pid" 2>/dev/null
start_rig -P RIG
cli_result
check "killed and restarted while keyed: exit 1" 1 "$cli_status"
check "killed and restarted while keyed: released" 0 "$(ptt)"
stop_rig

# --- A server that takes the connection and never answers.
python3 -c '
import socket, sys, time
s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", int(sys.argv[1]))); s.listen(8)
held = []
while True:
    held.append(s.accept()[0])
' "$port" &
mute_pid=$!
for _ in $(seq 100); do (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break; sleep 0.05; done
run_cli zvei 12345 --ptt "$ptt_setting"
cli_result
check "never answers: exit 1 within 8 s" "1 yes" "$cli_status $([ "$cli_ms" -le 8000 ] && echo yes || echo "no: $cli_ms ms")"
check "never answers: nothing sounds" 0 "$(sounded)"
check "never answers: says it waits, then gives up" \
    "sonaro-cli: waiting for push-to-talk $ptt_setting to answer
sonaro-cli: push-to-talk: cannot reach $ptt_setting: Communication timed out; nothing was sent" "$(said)"

run_cli zvei 12345 --ptt "$ptt_setting"
sleep 1.5
interrupted=$(now_ms)
kill -INT "$(pgrep -P "$runner" -f sonaro-cli)"
cli_result
check "never answers, Ctrl-C: 130 within 1 s" "130 yes" \
    "$cli_status $([ $((ended - interrupted)) -le 1000 ] && echo yes || echo "no: $((ended - interrupted)) ms")"
kill "$mute_pid"
wait "$mute_pid" 2>/dev/null
mute_pid=

# --- A rigctld that cannot key (no -P RIG): said before any tone, nothing sounds.
start_rig
run_cli zvei 12345 --ptt "$ptt_setting"
cli_result
check "cannot key: exit 1 within 3 s" "1 yes" "$cli_status $([ "$cli_ms" -le 3000 ] && echo yes || echo "no: $cli_ms ms")"
check "cannot key: nothing sounds" 0 "$(sounded)"
check "cannot key: says push-to-talk" yes "$(said | grep -q 'Push-to-talk' && echo yes)"
stop_rig

# --- Stored settings that cannot work: never taken as "no radio".
for stored in "rigctld:localhost" "rigctld:" "serial:/dev/ttyUSB0:xyz" "carrier pigeon"; do
    printf '[General]\npushToTalk=%s\n' "$stored" >"$settings"
    run_cli zvei 12345
    cli_result
    check "stored '$stored': exit 1, nothing sounds" "1 0" "$cli_status $(sounded)"
    check "stored '$stored': the line names push-to-talk" yes "$(said | grep -q 'push-to-talk' && echo yes)"
done

# --- The watchdog's cut is a failure, and ends the run.
start_rig -P RIG
printf '[General]\ntxLimit=2\n' >"$settings"
run_cli tone 1750 --seconds 30 --ptt "$ptt_setting"
cli_result
check "watchdog: exit 1 within 6 s" "1 yes" "$cli_status $([ "$cli_ms" -le 6000 ] && echo yes || echo "no: $cli_ms ms")"
check "watchdog: released" 0 "$(ptt)"
check "watchdog: says so" yes "$(said | grep -q 'released by the watchdog after 2 s' && echo yes)"
rm -f "$settings"
stop_rig

finish_checks
