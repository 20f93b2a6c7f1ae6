#!/usr/bin/env bash
# A settings save killed at every write, rename and sync it makes (strace's fault injection
# sends SIGKILL there): the file is always wholly the old one or wholly the new one, and the next
# start leaves nothing else beside it.
# Usage: save_test.sh path/to/sonaro_settings_probe
set -u
. "$(dirname "$0")/checks.sh"
probe=${1:?path to sonaro_settings_probe}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$probe" "$work/old.conf" save 1
old=$("$probe" "$work/old.conf" show)
"$probe" "$work/new.conf" save 2
new=$("$probe" "$work/new.conf" show)
check "the two saves differ" yes "$([ "$old" != "$new" ] && echo yes || echo no)"

kills=0
torn=0
left=0
for call in openat write fsync fdatasync rename renameat renameat2 linkat unlink unlinkat close; do
    for n in $(seq 1 40); do
        dir="$work/$call-$n"
        mkdir "$dir"
        cp "$work/old.conf" "$dir/sonaro.conf"
        (strace -f -o /dev/null -e trace="$call" -e inject="$call":signal=KILL:when="$n" "$probe" "$dir/sonaro.conf" save 2) 2>/dev/null
        status=$?
        [ "$status" -eq 0 ] && { rm -rf "$dir"; break; } # the save ran through before the n-th call
        kills=$((kills + 1))
        # A lock this young could still be a live save's; the next start waits until it is not.
        ls "$dir"/*.lock >/dev/null 2>&1 && sleep 0.15
        now=$("$probe" "$dir/sonaro.conf" show) # also the next start
        if [ "$now" != "$old" ] && [ "$now" != "$new" ]; then
            torn=$((torn + 1))
            echo "torn after $call $n: $now"
        fi
        others=$(ls -A "$dir" | grep -v '^sonaro.conf$')
        if [ -n "$others" ]; then
            left=$((left + 1))
            echo "left after $call $n: $others"
        fi
        rm -rf "$dir"
    done 2>/dev/null # the shell's own word on each killed run
done
check "saves were killed at many points ($kills)" yes "$([ "$kills" -ge 10 ] && echo yes || echo no)"
check "never a torn file" 0 "$torn"
check "nothing left beside the file after the next start" 0 "$left"
finish_checks
