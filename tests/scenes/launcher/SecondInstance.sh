#!/usr/bin/env bash
# A second game on a data folder that a running one holds is refused with exit code 2 and a
# message, and the first one's save is untouched by it and written whole when it quits.
# usage: SecondInstance.sh REDSLICE_EXE WORK_DIR
set -euo pipefail
exe=$1
data=$2/second-instance
rm -rf "$data"
"$exe" --headless --frames 100000000 --data-dir "$data" >/dev/null 2>&1 &
first=$!
trap 'kill $first 2>/dev/null || true' EXIT
for _ in $(seq 200); do
  [ -s "$data/PlayerData.json" ] && break
  sleep 0.05
done
[ -s "$data/PlayerData.json" ] || { echo "the first game wrote no save"; exit 1; }
before=$(md5sum <"$data/PlayerData.json")

set +e
"$exe" --headless --frames 30 --data-dir "$data" >/dev/null 2>"$data/second.err"
rc=$?
set -e
[ "$rc" -eq 2 ] || { echo "the second game exited $rc, not 2"; exit 1; }
grep -q "already running on the data folder $data" "$data/second.err" ||
  { cat "$data/second.err"; exit 1; }
[ "$(md5sum <"$data/PlayerData.json")" = "$before" ] || { echo "the save changed"; exit 1; }

# The first still runs and quits through its quit path on SIGTERM, saving.
kill -0 "$first"
kill -TERM "$first"
wait "$first"
trap - EXIT
grep -q '"IsGuide"' "$data/PlayerData.json" || { echo "the first game's save is not whole"; exit 1; }
grep -q "app: quitting after" "$data/redslice.log"
