#!/usr/bin/env bash
# The desktop rewarded-ad card in a real window on an X server (run inside xvfb-run), at
# window sizes whose letterbox bars lie beside or above the picture: a click on "关闭" during
# the countdown ends the card with no reward, and a card watched to its end pays once.
# usage: AdCardWindow.sh AD_CARD_WINDOW_EXE WORK_DIR
set -euo pipefail
exe=$1
work=$2/ad-card
rm -rf "$work"
mkdir -p "$work"
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
game=
trap '[ -z "$game" ] || kill $game 2>/dev/null || true' EXIT
fail() { echo "ad card: $*" >&2; exit 1; }

# run SIZE MODE: one card in a WIDTHxHEIGHT window, closed early or watched.
run() {
  local w=${1%x*} h=${1#*x} mode=$2 out="$work/$1-$2.out"
  "$exe" "$w" "$h" "$work/data-$1-$2" >"$out" 2>&1 &
  game=$!
  for _ in $(seq 100); do grep -q "^close at" "$out" && break; sleep 0.05; done
  grep -q "^close at" "$out" || fail "$1: no card ($(cat "$out"))"
  if [ "$mode" = close ]; then
    local wid x y
    wid=$(xdotool search --onlyvisible --name '^AdCard$' | tail -1)
    read -r x y < <(sed -n 's/^close at \([0-9]*\) \([0-9]*\)$/\1 \2/p' "$out")
    xdotool mousemove --window "$wid" "$x" "$y" click 1
  fi
  wait "$game" || fail "$1 $mode: exited with $?"
  game=
  if [ "$mode" = close ]; then
    grep -q "closed after" "$out" || fail "$1: the click on 关闭 did not close the card"
    grep -q "^completed 0$" "$out" || fail "$1: a closed card paid ($(grep completed "$out"))"
  else
    grep -q "^completed 1$" "$out" || fail "$1: a watched card did not pay once ($(grep completed "$out"))"
  fi
  echo "ad card: $1 $mode ok"
}

for size in 547x972 900x600 1270x990; do
  run "$size" close
  run "$size" watch
done
