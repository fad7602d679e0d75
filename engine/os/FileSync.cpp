#include "engine/os/FileSync.h"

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
// The page's files under the mounted data folder go to IndexedDB; the page calls back when that finished.
// clang-format off
EM_JS(void, ff_start_file_copy, (), {
  FS.syncfs(false, function(err) {
    var text = err ? String(err.message || err.errno || err) : "";
    var n = lengthBytesUTF8(text) + 1;
    var p = _malloc(n);
    stringToUTF8(text, p, n);
    _ff_file_copy_finished(err ? 0 : 1, p);
    _free(p);
  });
});
// clang-format on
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
