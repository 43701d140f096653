#!/usr/bin/env bash
# The real window on an X server with a window manager (run inside xvfb-run): a resize by the
# window manager, F11 and Alt+Enter, the place remembered in window.json across starts (the
# client area staying where it was, although the window manager frames it), a maximised window
# coming back maximised from fullscreen, and a second start on the same data folder showing a
# message box.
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
second=
trap 'kill $second $game $wm 2>/dev/null || true' EXIT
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
wait_size() {  # the window manager answers in its own time (slowly under a sanitizer)
  for _ in $(seq 300); do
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
place() { xwininfo -id "$wid" 2>/dev/null | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x "," y}'; }
# A key sent before the game reads its window's events is lost: wait for its first frames.
settle() { sleep 1; }
maximised() { xprop -id "$wid" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_MAXIMIZED_HORZ; }
until_true() {  # until_true WHAT COMMAND...: the window manager answers in its own time
  local what=$1
  shift
  for _ in $(seq 300); do
    "$@" && return 0
    sleep 0.1
  done
  fail "$what"
}
screen=$(xdpyinfo 2>/dev/null | awk '/dimensions:/ {print $2}')

start
xdotool windowsize "$wid" 900 700
wait_size 900x700
sleep 0.3
quit
remembered '"width":900,"height":700,"fullscreen":false'

start
wait_size 900x700
settle
xdotool key --window "$wid" F11
[ -z "$screen" ] || wait_size "$screen"
sleep 0.3
quit
remembered '"width":900,"height":700,"fullscreen":true'

start
[ -z "$screen" ] || wait_size "$screen"
settle
xdotool key --window "$wid" alt+Return
wait_size 900x700
quit
remembered '"fullscreen":false'

# The client area comes back where it was, start after start: a framing window manager puts
# the frame where a window asks to open, which would slide it down by the title bar each time.
start
wait_size 900x700
sleep 1
placed=$(place)
quit
remembered "\"x\":${placed%,*},\"y\":${placed#*,},"
for _ in 1 2; do
  start
  wait_size 900x700
  sleep 1
  [ "$(place)" = "$placed" ] || fail "the window opened at $(place), not $placed"
  quit
done
remembered "\"x\":${placed%,*},\"y\":${placed#*,},"

# Maximised, then fullscreen and back: maximised again.
start
wmctrl -i -r "$wid" -b add,maximized_vert,maximized_horz
until_true "the window manager did not maximise the window" maximised
settle
xdotool key --window "$wid" F11
[ -z "$screen" ] || wait_size "$screen"
xdotool key --window "$wid" F11
until_true "leaving fullscreen did not bring the maximised window back" maximised

# A second start on the same data folder, as from the desktop's menu: a message box says why
# it does not start, and closing the box ends it with exit code 2; the first game plays on.
"$exe" --data-dir "$data" >>"$data.second" 2>&1 &
second=$!
box=
find_box() {  # a window xdotool's search does not list (no class hint): the manager's list
  box=$(wmctrl -l 2>/dev/null | awk '/ Redslice is already running$/ {print $1}' | tail -1)
  [ -n "$box" ]
}
until_true "the second start showed no message box" find_box
wmctrl -i -c "$box"
set +e
wait "$second"
rc=$?
set -e
[ "$rc" -eq 2 ] || fail "the second start exited $rc, not 2"
grep -q "already running on the data folder $data" "$data.second" || fail "$(cat "$data.second")"
kill -0 "$game" || fail "the first game ended"
quit
