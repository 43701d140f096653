#include <emscripten.h>

#include <utility>

#include "engine/files/Files.h"
#include "engine/log/Log.h"

namespace engine {
namespace {

// The page mounts the data folder on IDBFS and loads it before main() (app/web/shell.html);
// keeping it is ours, in IDBFS's own entry format, so the next load finds it.
//
// Each call stores the folder as it is at that moment, in transactions begun before it
// returns: one puts every file changed since the last store and is committed at once, one
// after it drops the stored entries of files that are gone. Committed at once, because a
// transaction left to commit by itself waits until its requests' answers have come back to
// the page, and a page that goes in the meantime (a reload right after a save, the save
// written on pagehide) closes its connection first: the browser then drops the write. Begun
// at once, because the browser runs a store's read-write transactions in the order they were
// begun, so a later store can never be overtaken by an earlier one still in flight (IDBFS's
// own sync reads the whole store before it writes, and may delete a file written meanwhile).
//
// When the page could not read the stored folder it never writes it back, so what is stored
// stays as it is instead of being replaced by an empty folder.
// clang-format off
EM_JS(int, redslice_store_data_folder, (const char* folder), {
  const state = Module.redsliceStorage || (Module.redsliceStorage = {});
  if (state.unreadable) return 0;
  const root = UTF8ToString(folder);
  let db = null;
  try {
    const mount = FS.lookupPath(root).node.mount;
    db = mount.type === IDBFS ? IDBFS.dbs[mount.mountpoint] : null;
  } catch (error) {}
  if (!db) return 1;  // not kept in IndexedDB (a page without the mount): nothing to do
  const now = new Map();
  (function walk(dir) {
    FS.readdir(dir).forEach(function (name) {
      if (name === "." || name === "..") return;
      const path = dir + "/" + name;
      const stat = FS.stat(path);
      now.set(path, stat);
      if (FS.isDir(stat.mode)) walk(path);
    });
  })(root);
  // What this run has put: path -> { mtime, at (the clock then) }. A file counts as unchanged
  // only with the same mtime, taken in an earlier millisecond than the put: a write in the same
  // millisecond as the one before it leaves the mtime as it was, so it is put again.
  const stored = state.stored || (state.stored = new Map());
  function failed(what) {
    return function (event) {
      stored.clear();  // the next store puts every file again
      err("files: cannot keep the data folder in IndexedDB (" + what + "): " + event.target.error);
    };
  }
  try {
    const puts = db.transaction([IDBFS.DB_STORE_NAME], "readwrite");
    const files = puts.objectStore(IDBFS.DB_STORE_NAME);
    const at = Date.now();
    now.forEach(function (stat, path) {
      const mtime = stat.mtime.getTime();
      const put = stored.get(path);
      if (put && put.mtime === mtime && mtime < put.at) return;
      stored.set(path, { mtime: mtime, at: at });
      const entry = { timestamp: stat.mtime, mode: stat.mode };
      if (FS.isFile(stat.mode)) entry.contents = FS.readFile(path);
      files.put(entry, path);
    });
    puts.onabort = failed("writing");
    if (puts.commit) puts.commit();
    const sweep = db.transaction([IDBFS.DB_STORE_NAME], "readwrite");
    const keys = sweep.objectStore(IDBFS.DB_STORE_NAME);
    keys.getAllKeys().onsuccess = function (event) {
      event.target.result.forEach(function (key) {
        if (typeof key === "string" && key.startsWith(root + "/") && !now.has(key)) {
          stored.delete(key);
          keys.delete(key);
        }
      });
    };
    sweep.onabort = failed("removing");
  } catch (error) {
    stored.clear();
    err("files: cannot keep the data folder in IndexedDB: " + error);
  }
  return 1;
});
// clang-format on

}  // namespace

void Files::Persist() {
  static bool told = false;
  if (!redslice_store_data_folder(DataFolder().c_str()) && !std::exchange(told, true))
    Log::Error("files: the stored data folder could not be read; nothing is written back to it");
}

}  // namespace engine
