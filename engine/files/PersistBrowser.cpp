#include <emscripten.h>

#include <utility>

#include "engine/files/Files.h"
#include "engine/log/Log.h"

namespace engine {
namespace {

// The page mounts the data folder on IDBFS and loads it before main() (web/shell.html). A
// sync copies the whole folder to IndexedDB; one runs at a time, and writes made while one is
// running are taken by one more sync after it. When the page could not read the stored folder
// it never writes it back, so an unreadable save stays where it is instead of being replaced.
// clang-format off
EM_JS(int, redslice_sync_data_folder, (), {
  const state = Module.redsliceStorage || (Module.redsliceStorage = {});
  if (state.unreadable) return 0;
  if (state.running) { state.again = true; return 1; }
  state.running = true;
  FS.syncfs(false, function (error) {
    state.running = false;
    if (error) console.error("files: cannot keep the data folder in IndexedDB:", error);
    if (state.again) { state.again = false; _redslice_persist_again(); }
  });
  return 1;
});
// The file itself, straight into IDBFS's store (its own entry format), in a transaction begun
// now: the folder sync above first reads the whole store, which a page being unloaded (a
// reload right after a save) does not live to finish.
EM_JS(void, redslice_store_data_file, (const char* file), {
  const state = Module.redsliceStorage || (Module.redsliceStorage = {});
  const path = UTF8ToString(file);
  const mount = FS.lookupPath(path).node.mount;
  const db = mount && mount.type === IDBFS ? IDBFS.dbs[mount.mountpoint] : null;
  if (state.unreadable || !db) return;
  try {
    const stat = FS.stat(path);
    const store = db.transaction([IDBFS.DB_STORE_NAME], "readwrite").objectStore(IDBFS.DB_STORE_NAME);
    store.put({ timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(path) }, path);
  } catch (error) {
    console.error("files: cannot keep " + path + " in IndexedDB:", error);
  }
});
// clang-format on

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void redslice_persist_again() {
  Files::Persist();
}

void Files::Persist(const std::string& file) {
  if (!file.empty() && Exists(file)) redslice_store_data_file(file.c_str());
  static bool told = false;
  if (!redslice_sync_data_folder() && !std::exchange(told, true))
    Log::Error("files: the stored data folder could not be read; nothing is written back to it");
}

}  // namespace engine
