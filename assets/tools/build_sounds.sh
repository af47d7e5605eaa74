#!/bin/sh
# Synthesises the six effect sounds with sox into assets/app/sounds as
# 22050 Hz mono 16-bit WAV (SDL2_mixer plays WAV on every platform).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out="$here/../app/sounds"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"
fmt="-r 22050 -c 1 -b 16"

# click1: a short bright tick for every button.
sox -n $fmt "$tmp/a.wav" synth 0.035 sine 2400 fade q 0.001 0.035 0.03 gain -9
sox -n $fmt "$tmp/b.wav" synth 0.02 whitenoise gain -16 highpass 2500 fade q 0.001 0.02 0.018
sox -m "$tmp/a.wav" "$tmp/b.wav" $fmt "$out/click1.wav" gain -n -4

# next_turn: a two-note chime rising a fourth.
sox -n $fmt "$tmp/n1.wav" synth 0.35 pluck E5 fade q 0.002 0.35 0.3
sox -n $fmt "$tmp/n2.wav" synth 0.5 pluck A5 fade q 0.002 0.5 0.45 pad 0.14
sox -m "$tmp/n1.wav" "$tmp/n2.wav" $fmt "$out/next_turn.wav" reverb 20 gain -n -3

# drop_block: a tile set down on the felt, a soft wooden knock.
sox -n $fmt "$tmp/k1.wav" synth 0.09 pluck 180 lowpass 1400 fade q 0.001 0.09 0.08
sox -n $fmt "$tmp/k2.wav" synth 0.03 brownnoise lowpass 2000 fade q 0.001 0.03 0.025 gain -6
sox -m "$tmp/k1.wav" "$tmp/k2.wav" $fmt "$out/drop_block.wav" gain -n -3

# invalid_move: two low falling buzzes.
sox -n $fmt "$tmp/i1.wav" synth 0.12 square 220 gain -8 lowpass 1800 fade q 0.005 0.12 0.03
sox -n $fmt "$tmp/i2.wav" synth 0.18 square 165 gain -8 lowpass 1600 fade q 0.005 0.18 0.06
sox "$tmp/i1.wav" "$tmp/i2.wav" $fmt "$out/invalid_move.wav" gain -n -8

# achievement_complete: a bright rising arpeggio with a shimmer.
for n in C5:0 E5:0.09 G5:0.18 C6:0.27; do
  note=${n%%:*}; delay=${n##*:}
  sox -n $fmt "$tmp/ach_$note.wav" synth 0.6 pluck "$note" fade q 0.002 0.6 0.5 pad "$delay"
done
sox -n $fmt "$tmp/sh.wav" synth 0.5 sine 2093 tremolo 18 60 fade q 0.05 0.5 0.4 gain -18 pad 0.3
sox -m "$tmp"/ach_*.wav "$tmp/sh.wav" $fmt "$out/achievement_complete.wav" reverb 30 gain -n -3

# timeout: a hurried double beep for the last seconds of the turn.
sox -n $fmt "$tmp/t1.wav" synth 0.08 sine 1320 fade q 0.003 0.08 0.02 pad 0 0.06
sox "$tmp/t1.wav" "$tmp/t1.wav" $fmt "$out/timeout.wav" gain -n -4

for f in "$out"/*.wav; do
  printf '%s %ss\n' "$(basename "$f")" "$(soxi -D "$f")"
done
