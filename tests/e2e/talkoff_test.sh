#!/usr/bin/env bash
# Talk-off: speech and noise, with every detector listening, give no event at all. The speech is
# synthesised by espeak-ng in several languages and voices, men's, women's and a child's, slow and
# fast; the noise is white, pink and brown at several levels, alone and under the speech.
# Usage: talkoff_test.sh path/to/sonaro-cli
set -u
. "$(dirname "$0")/checks.sh"
cli=${1:?path to sonaro-cli}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config"

all_standards=(--standard zvei1 --standard zvei2 --standard dzvei --standard ccir1 --standard ccir2 --standard eea --standard eia)
events() { # wav: every event heard, one a line
    "$cli" listen "${all_standards[@]}" "$1" 2>/dev/null
}

english="Fire brigade control, this is engine two four, we are on scene at the warehouse on Station Road.
Smoke showing from the roof, two casualties out and breathing, we need one more ambulance and the
ladder from the north station. Over. Received, ambulance and ladder on their way, eight minutes."
german="Leitstelle, hier Florian zwei vier, wir sind an der Einsatzstelle am Bahnhofsweg eingetroffen.
Rauch aus dem Dach, zwei Verletzte gerettet und ansprechbar, wir brauchen noch einen Rettungswagen
und die Drehleiter der Nordwache. Kommen. Verstanden, Rettungswagen und Drehleiter sind unterwegs."
french="Centre de secours, ici fourgon deux quatre, nous sommes sur place devant l'entrepôt, rue de la
gare. Fumée sur la toiture, deux blessés évacués, nous demandons une ambulance et la grande échelle."
spanish="Central, aquí bomba dos cuatro, estamos en el almacén de la calle de la estación. Sale humo
del tejado, hay dos heridos fuera, necesitamos otra ambulancia y la escalera del parque norte."
italian="Centrale, qui autopompa due quattro, siamo sul posto al magazzino di via della stazione. Fumo
dal tetto, due feriti all'esterno, serve un'altra ambulanza e l'autoscala della sede nord."
polish="Centrala, tu wóz dwa cztery, jesteśmy na miejscu przy magazynie na ulicy Dworcowej. Dym z
dachu, dwóch poszkodowanych na zewnątrz, potrzebna druga karetka i drabina z jednostki północnej."
russian="Диспетчер, здесь машина два четыре, мы на месте у склада на Вокзальной улице. Дым из-под
крыши, двое пострадавших выведены, нужна ещё одна скорая и лестница с северной части."
numbers="one two three four five six seven eight nine zero, eins zwei drei vier fünf sechs sieben acht neun null"

voices=(
    "en|$english|" "en+f3|$english|" "en-us+m7|$english|-s 220" "en+klatt2|$english|-p 80"
    "de|$german|" "de+f2|$german|-s 120" "de+m3|$german|-p 20"
    "fr|$french|" "fr+f4|$french|" "es|$spanish|" "es+m2|$spanish|-s 200" "it+f1|$italian|"
    "pl|$polish|" "ru+m4|$russian|" "en+f5|$numbers|-p 90" "de+m1|$numbers|-s 100"
)
total=0
for entry in "${voices[@]}"; do
    IFS='|' read -r voice text options <<<"$entry"
    # shellcheck disable=SC2086
    espeak-ng -v "$voice" $options -w "$work/speech.wav" "$text $numbers" 2>/dev/null
    seconds=$(soxi -D "$work/speech.wav")
    total=$(awk -v a="$total" -v b="$seconds" 'BEGIN { print a + b }')
    check "speech, $voice $options (${seconds%.*} s): no event" "" "$(events "$work/speech.wav")"
    # Loud, clipped speech through a radio's narrow band.
    sox -q "$work/speech.wav" -r 8000 "$work/radio.wav" sinc 300-3000 gain -n 6 2>/dev/null
    check "speech, $voice, loud and band-limited: no event" "" "$(events "$work/radio.wav")"
done
echo "speech heard: $total s"
check "at least two minutes of speech" yes "$(awk -v t="$total" 'BEGIN { print (t >= 120) ? "yes" : t }')"

for colour in white pink brown; do
    for level in -6 -20 -40; do
        sox -n -r 44100 -b 16 "$work/noise.wav" synth 20 "${colour}noise" gain "$level"
        check "$colour noise at $level dB: no event" "" "$(events "$work/noise.wav")"
    done
done
espeak-ng -v en -w "$work/speech.wav" "$english" 2>/dev/null
sox -n -r 22050 -b 16 "$work/hiss.wav" synth "$(soxi -D "$work/speech.wav")" pinknoise gain -25
sox -m "$work/speech.wav" "$work/hiss.wav" "$work/noisy.wav"
check "speech under pink noise: no event" "" "$(events "$work/noisy.wav")"
finish_checks
