#!/usr/bin/env bash
# The real window on an X server with a window manager (run inside xvfb-run): a resize by the
# window manager, F11 and Alt+Enter, and the place remembered in window.json across starts.
# usage: RealWindow.sh REDSLICE_EXE WORK_DIR
set -euo pipefail
exe=$1
data=$2/real-window
rm -rf "$data"
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
openbox >/dev/null 2>&1 &
wm=$!
game=
trap 'kill $game $wm 2>/dev/null || true' EXIT
fail() { echo "window: $*" >&2; exit 1; }
# A window mapped while the window manager still starts is never managed.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done

# SDL may recreate its window for the renderer: the window is the one that stays visible.
find_window() {
  local last=
  for _ in $(seq 100); do
    wid=$(xdotool search --onlyvisible --name '^Redslice$' 2>/dev/null | tail -1 || true)
    if [ -n "$wid" ] && [ "$wid" = "$last" ] && xwininfo -id "$wid" >/dev/null 2>&1; then
      return 0
    fi
    last=$wid
    sleep 0.2
  done
  fail "no window appeared"
}
start() {
  "$exe" --data-dir "$data" >>"$data.out" 2>&1 &
  game=$!
  find_window
}
size() { xwininfo -id "$wid" 2>/dev/null | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
wait_size() {  # the window manager answers in its own time
  for _ in $(seq 100); do
    [ "$(size)" = "$1" ] && return 0
    sleep 0.1
  done
  fail "the window is $(size), not $1"
}
quit() {
  kill -TERM "$game"
  wait "$game" || fail "the game did not quit cleanly"
}
remembered() { grep -q "$1" "$data/window.json" || fail "window.json: $(cat "$data/window.json")"; }
screen=$(xdpyinfo 2>/dev/null | awk '/dimensions:/ {print $2}')

start
xdotool windowsize "$wid" 900 700
wait_size 900x700
sleep 0.3
quit
remembered '"width":900,"height":700,"fullscreen":false'

start
wait_size 900x700
xdotool key --window "$wid" F11
[ -z "$screen" ] || wait_size "$screen"
sleep 0.3
quit
remembered '"width":900,"height":700,"fullscreen":true'

start
[ -z "$screen" ] || wait_size "$screen"
xdotool key --window "$wid" alt+Return
wait_size 900x700
quit
remembered '"fullscreen":false'
