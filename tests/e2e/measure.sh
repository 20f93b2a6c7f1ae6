# Sourced by the end-to-end scripts: measuring a recording with sox, decoding it with multimon-ng.

# The symbols a multimon-ng demodulator hears in a WAV file, one line per transmission.
decode() { # demodulator wav
    multimon-ng -q -m -c -a "$1" -t wav "$2" 2>/dev/null | sed -n "s/^$1: //p" | tr -d '\r'
}

# The DTMF keys heard in raw 16-bit mono samples at 44100 Hz, as SDL's disk driver writes them,
# as one word.
decode_raw() { # raw-file
    sox -t raw -r 44100 -e signed -b 16 -c 1 "$1" "$1.wav" && decode DTMF "$1.wav" | tr -d '\n'
}

# The frequency of the tone in a WAV file, or in a stretch of it (start and length in seconds),
# from its positive-going zero crossings, interpolated between samples.
frequency() { # wav [start length]
    local stretch=()
    [ $# -ge 3 ] && stretch=(trim "$2" "$3")
    sox "$1" -t dat - "${stretch[@]}" | awk '
        /^;/ { next }
        { t = $1; v = $2
          if (have && prev < 0 && v >= 0) {
              crossing = pt + (t - pt) * (-prev) / (v - prev)
              if (!count) first = crossing
              last = crossing; count++
          }
          have = 1; prev = v; pt = t }
        END { if (count > 1) printf "%.2f\n", (count - 1) / (last - first); else print 0 }'
}

# The sounding stretches of a WAV file, one "start end" line each in milliseconds: a stretch ends
# where 5 ms pass without a sample above the floor.
stretches() { # wav
    sox "$1" -t dat - | awk '
        /^;/ { next }
        { t = $1 * 1000; v = ($2 < 0 ? -$2 : $2)
          if (v > 0.001) { if (!on) { start = t; on = 1 } last = t }
          else if (on && t - last > 5) { printf "%.1f %.1f\n", start, last; on = 0 } }
        END { if (on) printf "%.1f %.1f\n", start, last }'
}
