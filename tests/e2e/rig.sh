# Sourced by the window's radio tests: a real rigctld (Hamlib's dummy rig) on a free local port
# with the window's settings pointing at it, push-to-talk read back from it, and the judging of a
# held key whose window loses the keyboard.
# start_rig WORK               sets port and rig_pid; WORK/config holds the settings
# ptt, until_ptt VALUE SECONDS push-to-talk now, and the ms until it reads VALUE (or "never")
# within FILE LIMIT            "yes" when the ms in FILE are at most LIMIT
# check_focus_loss WORK        the held key's checks, from WORK/keyed_ms, released_ms, held_ms and
#                              focus.raw (5 held, the focus taken and given back, then 1)

start_rig() { # work
    port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    rigctld -m 1 -P RIG -T 127.0.0.1 -t "$port" &
    rig_pid=$!
    for _ in $(seq 200); do timeout 3 rigctl -m 2 -r "127.0.0.1:$port" get_ptt >/dev/null 2>&1 && break; sleep 0.05; done
    mkdir -p "$1/config/Sonaro"
    printf '[General]\npushToTalk=rigctld:127.0.0.1:%s\n' "$port" >"$1/config/Sonaro/sonaro.conf"
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }
ptt() { timeout 5 rigctl -m 2 -r "127.0.0.1:$port" get_ptt 2>/dev/null; }

until_ptt() { # value seconds
    local from=$(now_ms) until=$(($(now_ms) + $2 * 1000))
    while [ "$(now_ms)" -lt "$until" ]; do
        [ "$(ptt)" = "$1" ] && { echo $(($(now_ms) - from)); return; }
        sleep 0.05
    done
    echo never
}

within() { # ms-file limit
    local value
    value=$(cat "$1" 2>/dev/null)
    [ "$value" != never ] && [ -n "$value" ] && [ "$value" -le "$2" ] && echo yes || echo "no: ${value:-nothing} ms"
}

check_focus_loss() { # work
    local work=$1 decoded first_tone
    check "a held key keys the radio" yes "$(within "$work/keyed_ms" 5000)"
    check "another program takes the keyboard: released within 1 s" yes "$(within "$work/released_ms" 1000)"
    # The tone stopped with the focus: from its first to its last loud sample, no longer than the
    # key was held before the focus went, and a second for the machine's delays.
    decoded=$(decode_raw "$work/focus.raw")
    first_tone=$(stretches "$work/focus.raw.wav" | head -n 1 | awk '{ printf "%d", $2 - $1 }')
    check "the held tone stopped with the focus" yes \
        "$([ "${first_tone:-0}" -gt 0 ] && [ "$first_tone" -le $(($(cat "$work/held_ms") + 1000)) ] && echo yes || echo "no: $first_tone ms")"
    check "the keypad takes the next key: 5, then 1" 51 "$decoded"
    if [ "$decoded" != 51 ]; then # what sounded, and what the window said meanwhile
        echo "tones and gaps heard (ms):"
        stretches "$work/focus.raw.wav" | awk '{ printf "  %.1f to %.1f\n", $1, $2 }'
        echo "the window's log:"
        sed 's/^/  /' "$work/sonaro.log"
    fi
}
