#!/usr/bin/env bash
# Builds the Debian package from a finished build, unpacks it into a temporary root with
# dpkg -x and plays the installed copy there, as on a machine without the source tree: the
# game runs headless from the unpacked prefix, finds its content beside its executable,
# writes its save and a screenshot, and the installed backend answers a request.
# usage: RunInstalledPackage.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/redslice-package.XXXXXX")
backend_pid=
cleanup() {
  [ -n "$backend_pid" ] && kill "$backend_pid" 2>/dev/null && wait "$backend_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "package: $*" >&2; exit 1; }

# Packed without compression: the test reads the package once, and xz would cost most of it.
cpack -G DEB -B "$work/pkg" --config "$build/CPackConfig.cmake" \
  -D CPACK_DEBIAN_COMPRESSION_TYPE=none >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work"/pkg/redslice_*.deb)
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
echo "package: $(basename "$deb") installs and plays ($(du -k "$deb" | cut -f1) KiB)"
