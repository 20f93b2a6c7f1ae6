#!/usr/bin/env bash
# End to end: listen --mqtt delivers each event to a real mosquitto broker on a loopback port, as
# the JSON it prints; a broker that goes away and comes back gets what was heard meanwhile; one
# that never comes fails the run with a line, and the listening itself never waits on it.
# Usage: mqtt_test.sh path/to/sonaro-cli
set -u
. "$(dirname "$0")/checks.sh"
cli=${1:?path to sonaro-cli}
work=$(mktemp -d)
broker=
cleanup() {
    [ -n "$broker" ] && kill "$broker" 2>/dev/null
    kill $(jobs -p) 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config"

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
# Persistent, so that a subscriber's session and what waits for it outlive a restart.
cat >"$work/mosquitto.conf" <<EOF
listener $port 127.0.0.1
allow_anonymous true
persistence true
persistence_location $work/
EOF
start_broker() {
    # Not holding the stream's write end, which the test closes to end the stream.
    mosquitto -c "$work/mosquitto.conf" >>"$work/broker.log" 2>&1 7>&- &
    broker=$!
    for _ in $(seq 100); do mosquitto_pub -h 127.0.0.1 -p "$port" -t probe -n 2>/dev/null && return 0; sleep 0.05; done
    return 1
}
stop_broker() {
    kill "$broker"
    wait "$broker" 2>/dev/null
    broker=
}
# A subscriber with a session of its own at the broker, which keeps what is published while the
# subscriber is away: made once, before anything is published, and read from later.
subscription=(-h 127.0.0.1 -p "$port" -t sonaro/calls -q 1 -c -i sonaro-test)
subscribe() { # count output
    mosquitto_sub "${subscription[@]}" -C "$1" -W 30 >"$2" 2>>"$work/sub.log" 7>&- &
    sub=$!
}

"$cli" -q dtmf 1234 --output "$work/keys.wav"
"$cli" -q zvei 19382 --output "$work/code.wav"
"$cli" listen --json "$work/keys.wav" >"$work/keys.json" 2>/dev/null

start_broker
check "the broker starts" yes "$([ -n "$broker" ] && kill -0 "$broker" && echo yes)"
mosquitto_sub "${subscription[@]}" -E 2>>"$work/sub.log"
subscribe 4 "$work/delivered.json"
"$cli" listen --mqtt "127.0.0.1:$port/sonaro/calls" "$work/keys.wav" >/dev/null 2>"$work/listen.log"
check "listen --mqtt exits 0" 0 "$?"
wait $sub
check "each event reaches the subscriber as the JSON listen prints" "$(cat "$work/keys.json")" "$(cat "$work/delivered.json")"
check "the connection is told" "sonaro-cli: MQTT: connected to 127.0.0.1:$port/sonaro/calls" "$(cat "$work/listen.log")"

# The broker goes away between two calls of a stream and comes back: nothing heard is lost.
mkfifo "$work/stream"
"$cli" listen --json --mqtt "127.0.0.1:$port/sonaro/calls" - <"$work/stream" >"$work/printed.json" 2>"$work/away.log" &
listener=$!
exec 7>"$work/stream"
# A stream's header: its length unknown.
{ head -c 40 "$work/keys.wav"; printf '\xff\xff\xff\xff'; tail -c +45 "$work/keys.wav"; } >&7
for _ in $(seq 100); do [ "$(wc -l <"$work/printed.json")" -ge 4 ] && break; sleep 0.05; done
stop_broker
# The same stream goes on: a five-tone call heard with the broker away.
# The channel goes on after it, quiet.
{ tail -c +45 "$work/code.wav"; head -c 44100 /dev/zero; } >&7
for _ in $(seq 100); do grep -q '"selcall"' "$work/printed.json" && break; sleep 0.05; done
check "listening goes on with the broker away" 1 "$(grep -c '"code": "19382"' "$work/printed.json")"
start_broker
subscribe 5 "$work/after.json"
exec 7>&-
wait $listener
check "with the broker back, listen exits 0" 0 "$?"
wait $sub
check "the call heard while it was away is delivered" 1 "$(grep -c '"code": "19382"' "$work/after.json")"
check "the loss and the return are told" yes \
    "$(grep -q 'MQTT: lost' "$work/away.log" && grep -q 'MQTT: connected again' "$work/away.log" && echo yes)"

# A broker that never answers: the events are printed at once, and the run fails at the end.
stop_broker
start=$(date +%s%N)
"$cli" listen --json --mqtt "127.0.0.1:$port/sonaro/calls" "$work/keys.wav" >"$work/nobroker.json" 2>"$work/nobroker.log"
status=$?
check "no broker: the events are printed" "$(cat "$work/keys.json")" "$(cat "$work/nobroker.json")"
check "no broker: exit 1, saying what was not delivered" \
    "1 sonaro-cli: MQTT: 4 events were not delivered to 127.0.0.1:$port/sonaro/calls" "$status $(tail -n 1 "$work/nobroker.log")"
check "no broker: given up within 10 s" yes "$([ $((($(date +%s%N) - start) / 1000000)) -lt 10000 ] && echo yes)"
"$cli" listen --mqtt "127.0.0.1:99999/sonaro/calls" "$work/keys.wav" 2>"$work/usage.log"
check "a bad address: exit 2 and the form" \
    "2 sonaro-cli: --mqtt needs HOST[:PORT]/TOPIC, a topic without + or #, such as 127.0.0.1:1883/sonaro/calls, not '127.0.0.1:99999/sonaro/calls' (see sonaro-cli --help)" \
    "$? $(cat "$work/usage.log")"
finish_checks
