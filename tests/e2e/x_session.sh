#!/usr/bin/env bash
# Runs a command on an X display of its own. Xvfb chooses a free display number itself and says
# which once it accepts clients (-displayfd), so tests run side by side never race for one, as
# two `xvfb-run -a` started at once do (one's program then finds no display).
# Usage: x_session.sh WxHxDEPTH command [argument...]
set -u
screen=${1:?screen as WxHxDEPTH}
shift
said=$(mktemp)
Xvfb -displayfd 5 -screen 0 "$screen" -nolisten tcp -noreset 5>"$said" 2>/dev/null &
server=$!
for _ in $(seq 200); do
    grep -q '^[0-9]' "$said" && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.05
done
display=$(head -n 1 "$said")
rm -f "$said"
if [ -z "$display" ]; then
    echo "Xvfb did not start" >&2
    kill "$server" 2>/dev/null
    exit 1
fi
DISPLAY=":$display" "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit "$status"
