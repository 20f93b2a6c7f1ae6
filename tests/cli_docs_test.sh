#!/usr/bin/env bash
# The help, the manual page and the bash completion name the same options and standards, and the
# completion completes them, device names included.
# Usage: cli_docs_test.sh SOURCE_DIR path/to/sonaro-cli
set -u
source_dir=${1:?source folder}
cli=${2:?path to sonaro-cli}
. "$source_dir/tests/e2e/checks.sh"
export HOME=$(mktemp -d) XDG_CONFIG_HOME=
trap 'rm -rf "$HOME"' EXIT
page="$source_dir/docs/man/sonaro-cli.1.scd"
completion="$source_dir/data/completion/sonaro-cli"

help=$("$cli" --help)
options=$(grep -oE '^  (-[a-z], )?--[a-z-]+' <<<"$help" | grep -oE -- '--[a-z-]+')
check "the help lists the options" yes "$([ "$(wc -l <<<"$options")" -ge 15 ] && echo yes)"
for option in $options; do
    check "the manual page has $option" 1 "$(grep -c -- "^\*$option\*\|^\*-[a-z]\*, \*$option\*\|, \*$option\*" "$page" | sed 's/^[1-9][0-9]*$/1/')"
    check "the completion offers $option" 1 "$(grep -cw -- "$option" "$completion" | sed 's/^[1-9][0-9]*$/1/')"
done
standards=$(sed -n 's/^Standards: \(.*\)\. .*/\1/p' <<<"$help" | tr -d ',')
check "the help names the standards" yes "$([ -n "$standards" ] && echo yes)"
for standard in $standards; do
    check "the manual page has $standard" 1 "$(grep -c -- "\*$standard\*" "$page" | sed 's/^[1-9][0-9]*$/1/')"
done
check "the completion offers the standards" "$standards" "$(sed -n 's/^ *local standards="\(.*\)"/\1/p' "$completion")"

# shellcheck source=/dev/null
. "$completion"
complete_line() { # the words, the last one being completed
    COMP_WORDS=("$cli" "$@")
    COMP_CWORD=$#
    COMPREPLY=()
    _sonaro_cli
    [ ${#COMPREPLY[@]} -eq 0 ] || printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "
}
check "commands" "dtmf selcall listen " "$(complete_line -q d; complete_line s; complete_line l)"
check "no second command" "" "$(complete_line dtmf 123 z)"
check "options" "--standard " "$(complete_line selcall --sta)"
check "standards" "ccir1 ccir2 " "$(complete_line selcall --standard cc)"
check "push-to-talk forms" "rig: rigctld:127.0.0.1:4532 " "$(complete_line --ptt rig)"
check "sound devices, quoted" 'System\ audio\ output\ device ' \
    "$(SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null complete_line dtmf 1 --device Sys)"
mkdir -p "$HOME/.config/Sonaro"
cat >"$HOME/.config/Sonaro/codes.json" <<'JSON'
{"version": 1, "codes": [{"name": "Fire station", "kind": "selcall", "standard": "zvei1", "code": "12345"},
  {"name": "Fire brigade", "kind": "dtmf", "code": "112"}, {"name": "Office", "kind": "dtmf", "code": "1"}]}
JSON
check "sound inputs after listen, quoted" 'System\ audio\ capture\ device ' \
    "$(SDL_AUDIODRIVER=disk complete_line listen --device Sys)"
mkdir "$HOME/recordings"
touch "$HOME/recordings/calls.wav" "$HOME/recordings/notes.txt"
check "WAV files after listen" "$HOME/recordings/calls.wav " "$(complete_line listen "$HOME/recordings/")"
check "saved codes after call, quoted" 'Fire\ brigade Fire\ station ' "$(complete_line -q call Fi)"
check "no saved codes elsewhere" "" "$(complete_line dtmf Fi)"
finish_checks
