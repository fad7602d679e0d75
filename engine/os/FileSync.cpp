#include "engine/os/FileSync.h"

#include <string>
#include <utility>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace ff {
namespace {

FileSync::Syncer g_syncer;
bool g_copying = false;
std::vector<FileSync::Done> g_waiting;  // for the copy that runs now
std::vector<FileSync::Done> g_next;     // for the copy after it

#ifdef __EMSCRIPTEN__
// A folder the page mounted from the browser's storage copied back there: the mount that holds path, in one
// storage transaction, so a copy holds every file of the folder as it was at one moment. One copy of a mount
// runs at a time; one asked for meanwhile follows it (a copy lists the files when it starts). An empty path
// is the data folder (web/page.js names it). With report, the end of the copy is told to CopyFinished.
// clang-format off
EM_JS(void, ff_copy_folder_js, (const char* path, int report), {
  var where = UTF8ToString(path) || Module.dataFolder || "";
  var state = Module.fossilfaresCopies || (Module.fossilfaresCopies = {});
  var finish = function(err) {
    if (!report) return;
    var text = err ? String(err.message || err.errno || err) : "";
    var n = lengthBytesUTF8(text) + 1;
    var p = _malloc(n);
    stringToUTF8(text, p, n);
    _ff_file_copy_finished(err ? 0 : 1, p);
    _free(p);
  };
  var mount;
  try {
    mount = FS.lookupPath(where).node.mount;
  } catch (e) {
    return finish(e);
  }
  if (!mount.type.syncfs) return finish(null);
  var run = function(waiting) {
    state[where] = { next: [] };
    mount.type.syncfs(mount, false, function(err) {
      var next = state[where].next;
      delete state[where];
      waiting.forEach(function(f) { f(err); });
      if (next.length) run(next);
    });
  };
  if (state[where]) state[where].next.push(finish);
  else run([finish]);
});
// clang-format on
void ff_start_file_copy() {
  ff_copy_folder_js("", 1);
}
constexpr bool kBrowser = true;
#else
void ff_start_file_copy() {}
constexpr bool kBrowser = false;
#endif

void StartCopy() {
  g_copying = true;
  g_waiting.swap(g_next);
  g_next.clear();
  if (g_syncer)
    g_syncer([](bool ok, const std::string& error) { FileSync::CopyFinished(ok, error); });
  else
    ff_start_file_copy();
}

}  // namespace

bool FileSync::Deferred() {
  return kBrowser || static_cast<bool>(g_syncer);
}

bool FileSync::CopiesWholeFiles() {
  return kBrowser;
}

void FileSync::Request(Done done) {
  if (!Deferred()) {
    if (done) done(true, {});
    return;
  }
  g_next.push_back(std::move(done));
  if (!g_copying) StartCopy();
}

void FileSync::CopyFinished(bool ok, const std::string& error) {
  std::vector<Done> finished;
  finished.swap(g_waiting);
  g_copying = false;
  if (!g_next.empty()) StartCopy();
  for (Done& d : finished)
    if (d) d(ok, error);
}

void FileSync::Keep(const std::string& folder) {
#ifdef __EMSCRIPTEN__
  if (!folder.empty()) ff_copy_folder_js(folder.c_str(), 0);
#else
  (void)folder;
#endif
}

void FileSync::UseSyncer(Syncer syncer) {
  g_syncer = std::move(syncer);
  g_copying = false;
  g_waiting.clear();
  g_next.clear();
}

}  // namespace ff

extern "C" void ff_file_copy_finished(int ok, const char* error) {
  ff::FileSync::CopyFinished(ok != 0, error ? error : "");
}
