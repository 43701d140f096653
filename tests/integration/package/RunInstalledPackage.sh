#!/usr/bin/env bash
# Builds the Debian package from a finished build, unpacks it into a temporary root with
# dpkg -x and plays the installed copy there, as on a machine without the source tree: the
# game runs headless from the unpacked prefix, finds its content beside its executable,
# writes its save and a screenshot, and the installed backend answers a request. Then as a
# player starts it: the desktop entry's own command line (plus only the headless options and
# the bot player) with a home of its own finds its key in its data folder, starts the local
# backend itself, logs in and stops that backend when it quits. The package, `redslice
# --version` and the build carry one version.
# usage: RunInstalledPackage.sh BUILD_DIR VERSION
set -euo pipefail
build=$(cd "$1" && pwd)
version=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/redslice-package.XXXXXX")
backend_pid=
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
  [ -n "$backend_pid" ] && kill "$backend_pid" 2>/dev/null && wait "$backend_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "package: $*" >&2; exit 1; }

# Packed without compression: the test reads the package once, and xz would cost most of it.
cpack -G DEB -B "$work/pkg" --config "$build/CPackConfig.cmake" \
  -D CPACK_DEBIAN_COMPRESSION_TYPE=none >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work"/pkg/redslice_*.deb)
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package is $(dpkg-deb -f "$deb" Version), not $version"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libsdl2-2.0-0 libsdl2-image libsdl2-ttf libsdl2-mixer libcurl4 libbullet libsqlite3 fonts-noto-cjk; do
  [[ "$depends" == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done

root="$work/root"
dpkg -x "$deb" "$root"
prefix="$root/usr"
for f in bin/redslice bin/redslice-backend lib/redslice/libredslice_video.so share/applications/redslice.desktop \
  share/icons/hicolor/scalable/apps/redslice.svg share/redslice/resources/Configs \
  share/redslice/generated/Audios share/redslice/generated/Videos/Intro.mp4; do
  [ -e "$prefix/$f" ] || fail "the package lacks $f"
done
ls "$prefix"/share/redslice/generated/Audios/*.wav >/dev/null || fail "no generated sounds"

# The installed backend on a free loopback port; its first line names the address.
"$prefix/bin/redslice-backend" --host 127.0.0.1 --port 0 --db "$work/backend/backend.db" \
  >"$work/backend.out" 2>&1 &
backend_pid=$!
url=
for _ in $(seq 100); do
  url=$(sed -n 's/^redslice-backend listening on \([^ ]*\).*/\1/p' "$work/backend.out")
  [ -n "$url" ] && break
  sleep 0.1
done
[ -n "$url" ] || { cat "$work/backend.out"; fail "the backend did not start"; }
reply=$(curl -sS --max-time 10 -X POST --data '{}' "${url}fruit/user/getNow")
[[ "$reply" == *'"mid"'* ]] || fail "the backend's reply is not one: $reply"

# Nothing points the game at the source tree: no resource variables, another working folder.
cd "$work"
data="$work/data"
env -u REDSLICE_RESOURCES -u REDSLICE_GENERATED SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  "$prefix/bin/redslice" --headless --frames 90 --data-dir "$data" --backend "$url" \
  --window-size 540x960 --screenshot 89:"$work/shot.png" >"$work/game.out" 2>&1 ||
  { tail -20 "$work/game.out"; fail "the installed game failed"; }
grep -q "content from $prefix/share/redslice/resources and $prefix/share/redslice/generated" \
  "$data/redslice.log" || { grep "content from" "$data/redslice.log"; fail "content came from elsewhere"; }
if grep -E "\[(warning|error)\].*(missing|cannot load|not found)" "$data/redslice.log"; then
  fail "the installed content is incomplete"
fi
[ -s "$data/PlayerData.json" ] || fail "no save written"
[ -s "$work/shot.png" ] || fail "no screenshot"
[ "$("$prefix/bin/redslice" --version)" = "redslice $version" ] || fail "redslice --version: $("$prefix/bin/redslice" --version)"

# As from the desktop's menu: the entry's command, found on PATH, in a home of its own.
command=$(sed -n 's/^Exec=//p' "$prefix/share/applications/redslice.desktop")
[ -n "$command" ] || fail "the desktop entry has no Exec line"
home="$work/home"
mkdir -p "$home"
player_data="$home/.local/share/redslice"
log="$player_data/redslice.log"
# It plays until it has logged in and taken its screenshot, then ends as a player closes it
# (SIGTERM: the game quits, saving): the login comes in wall time however fast the frames run,
# and the frame budget only bounds a run that never gets there.
# shellcheck disable=SC2086 # the entry's command line is words
env -i HOME="$home" PATH="$prefix/bin:/usr/bin:/bin" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  $command --headless --autoplay --frames 100000000 --screenshot 1499:"$work/menu.png" \
  >"$work/menu-game.out" 2>&1 &
game_pid=$!
for _ in $(seq 1200); do
  kill -0 "$game_pid" 2>/dev/null || break
  [ -s "$work/menu.png" ] && grep -q "WeChatLogin: logged in as" "$log" 2>/dev/null && break
  sleep 0.1
done
kill -TERM "$game_pid" 2>/dev/null || true
wait "$game_pid" || { tail -20 "$work/menu-game.out"; fail "the game from the desktop entry failed"; }
game_pid=
[ -s "$log" ] || fail "no log in $player_data"
grep -q "app: started the local backend" "$log" || { grep "app:" "$log"; fail "the game started no backend"; }
if grep -q "no key file set\|cannot read" "$log"; then fail "the game found no key: $(grep -m1 key "$log")"; fi
grep -q "WeChatLogin: logged in as" "$log" || { tail -30 "$log"; fail "the game from the desktop entry did not log in"; }
[ -s "$player_data/backend.db" ] && [ -s "$player_data/backend.db.key" ] || fail "the backend kept no database and key in the data folder"
[ "$(stat -c %a "$player_data/backend.log")" = 600 ] || fail "backend.log may be read by others"
pid=$(sed -n 's/.*app: started the local backend (process \([0-9]*\)).*/\1/p' "$log" | tail -1)
grep -q "app: stopped the local backend (process $pid)" "$log" || fail "the game did not stop its backend"
! kill -0 "$pid" 2>/dev/null || fail "the backend $pid outlived the game"
[ -s "$work/menu.png" ] || fail "no screenshot from the desktop entry's run"
cp "$work/menu.png" "$build/package-desktop-entry.png"

echo "package: $(basename "$deb") installs and plays ($(du -k "$deb" | cut -f1) KiB)"
