#!/bin/bash
# The source tree's layers, lowest first: a file may include its own layer's headers and those of
# the layers below it, never one above. The include paths stop most wrong includes; a relative
# path ("../audio/Mixer.h") or a new include directory would slip past them, not past this.
set -u
root=${1:?usage: layers_test.sh SOURCE_DIR}
cd "$root" || exit 2

# Each layer and the layers it may include from (besides itself).
declare -A below=(
    [platform]=""
    [detect]=""
    [audio]="platform"
    [engine]="detect audio platform"
    [screens]="engine detect audio platform"
    [cli]="engine detect audio platform"
    [app]="screens engine detect audio platform"
)

layer_of() { # the layer that holds a header of this name
    local found
    found=$(find platform detect audio engine screens cli app -name "$1" -print -quit 2>/dev/null)
    [ -n "$found" ] && echo "${found%%/*}"
}

failed=0
for layer in "${!below[@]}"; do
    while IFS=: read -r file include; do
        header=${include#*\"}
        header=${header%\"*}
        case "$header" in ui_*.h | *.moc) continue ;; esac
        owner=$(layer_of "$(basename "$header")")
        [ -z "$owner" ] || [ "$owner" = "$layer" ] && continue
        case " ${below[$layer]} " in
        *" $owner "*) ;;
        *) echo "FAIL: $file includes $header from $owner/, above $layer/"; failed=1 ;;
        esac
    done < <(grep -rHo '^#include "[^"]*"' "$layer" --include='*.h' --include='*.cpp')
done

# The engine is handed to whoever needs it; nothing fetches it from the application object.
if grep -rn 'sharedApplication\|->delegate()' platform audio engine screens cli app --include='*.h' --include='*.cpp'; then
    echo "FAIL: the engine is looked up globally"
    failed=1
fi
# The sound output and the settings store are handed in too: no accessor or variable of the
# process hands one out. The patterns are tried on lines they must catch, so that they can fail.
global_lookup='static[^(]*\b(AudioOutput|SettingsStore|QSettingsStore|SoundDeviceOutput|MixerAudioOutput)\b *[&*] *[A-Za-z_]+ *\( *\)|atomic< *(AudioOutput|SettingsStore) *\*|static [^=;(]*= *new +(QSettingsStore|SoundDeviceOutput|MixerAudioOutput)\b'
caught=$(grep -cE "$global_lookup" <<'SAMPLES'
    static AudioOutput& shared();
    static SettingsStore& standardUserDefaults();
std::atomic<AudioOutput*> substitute{nullptr};
    static auto* own = new QSettingsStore();
SAMPLES
)
[ "$caught" -eq 4 ] || { echo "FAIL: the global-lookup patterns catch $caught of 4 samples"; failed=1; }
if grep -rnE "$global_lookup" platform audio engine screens cli app --include='*.h' --include='*.cpp'; then
    echo "FAIL: the sound output or the settings store is looked up globally"
    failed=1
fi
checked=$(grep -rho '^#include "[^"]*"' platform detect audio engine screens cli app --include='*.h' --include='*.cpp' | wc -l)
[ "$checked" -gt 100 ] || { echo "FAIL: only $checked includes found; the tree was not read"; failed=1; }
[ $failed -eq 0 ] && echo "layers: $checked includes follow the layers"
exit $failed
