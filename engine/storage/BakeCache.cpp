#include "engine/storage/BakeCache.h"

#include <dirent.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/os/SafeFile.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace ff {

namespace {

namespace fs = std::filesystem;

constexpr char kMagic[8] = {'F', 'F', 'B', 'A', 'K', 'E', '1', '\n'};
constexpr size_t kMaxKey = 1 << 20;

std::mutex g_mutex;
std::string g_folder;   // guarded by g_mutex
bool g_pruned = false;  // guarded by g_mutex: the other builds' folders are gone
bool g_warned = false;  // guarded by g_mutex: one line for the first failed write
std::atomic<uint64_t> g_tempCounter{0};
std::atomic<int> g_writing{0};       // writes under way
std::atomic<bool> g_written{false};  // entries written since TakeWritten last said so

// Each step can be undone (a shift folded in by xor, a product with an odd number), so two
// different inputs never give the same output.
uint64_t Mix(uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

// Writes the tag, a 4-byte length and then the bytes: the text "ab" becomes 's', the number 2 and
// "ab", 7 bytes in all. The length keeps "ab" followed by "c" apart from "a" followed by "bc".
void Append(std::string& out, char tag, const void* bytes, size_t size) {
  const uint32_t n = static_cast<uint32_t>(size);
  out.push_back(tag);
  out.append(reinterpret_cast<const char*>(&n), sizeof n);
  out.append(static_cast<const char*>(bytes), size);
}

void AppendWord(std::string& out, uint64_t v) {
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

std::string Hex(const unsigned char* bytes, size_t size) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < size; ++i) {
    s.push_back(digits[bytes[i] >> 4]);
    s.push_back(digits[bytes[i] & 15]);
  }
  return s;
}

bool IsHex(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

#ifdef __EMSCRIPTEN__
// The bytes of the build_id custom section of the page's module, in hex, in memory the caller frees; null
// when it has none. Only the main thread holds the module.
// clang-format off
EM_JS(char*, ff_module_build_id, (), {
  var module = typeof wasmModule !== "undefined" ? wasmModule : Module["wasmModule"];
  var sections = module ? WebAssembly.Module.customSections(module, "build_id") : [];
  if (!sections.length) return 0;
  var hex = Array.prototype.map.call(new Uint8Array(sections[0]), function(b) {
    return (b < 16 ? "0" : "") + b.toString(16);
  }).join("");
  var n = lengthBytesUTF8(hex) + 1;
  var p = _malloc(n);
  stringToUTF8(hex, p, n);
  return p;
});
// clang-format on
#else
// The GNU build-id note of the main program, read from its loaded headers.
int FindBuildId(dl_phdr_info* info, size_t, void* out) {
  auto* id = static_cast<std::string*>(out);
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_NOTE) continue;
    const auto* at = reinterpret_cast<const unsigned char*>(info->dlpi_addr + ph.p_vaddr);
    const auto* end = at + ph.p_memsz;
    while (at + sizeof(ElfW(Nhdr)) <= end) {
      ElfW(Nhdr) note;
      std::memcpy(&note, at, sizeof note);
      const unsigned char* name = at + sizeof note;
      const unsigned char* desc = name + ((note.n_namesz + 3) & ~3u);
      const unsigned char* next = desc + ((note.n_descsz + 3) & ~3u);
      if (next > end) break;
      if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
        *id = Hex(desc, note.n_descsz);
        return 1;
      }
      at = next;
    }
  }
  return 1;  // only the first object, the program itself
}
#endif

// A single read may return fewer bytes than asked, so it loops until all have come. The end of the
// file counts as failure, which is how a truncated entry becomes a miss.
bool ReadAll(int fd, void* into, size_t size) {
  auto* p = static_cast<char*>(into);
  while (size > 0) {
    ssize_t n = ::read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool WriteAll(int fd, const void* from, size_t size) {
  auto* p = static_cast<const char*>(from);
  while (size > 0) {
    ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes is a failure too; otherwise the loop could go on for ever without
    // progress.
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Two digests of the key with different seeds make a name of 32 hex digits. Should two keys still
// share a name, Read notices, because the file holds the whole key; the entry written last then
// stays.
std::string FileOf(const std::string& folder, const BakeCache::Key& key) {
  const std::string& k = key.Text();
  const uint64_t a = BakeCache::Digest(k.data(), k.size(), 1), b = BakeCache::Digest(k.data(), k.size(), 2);
  unsigned char bytes[16];
  std::memcpy(bytes, &a, 8);
  std::memcpy(bytes + 8, &b, 8);
  return folder + "/" + Hex(bytes, sizeof bytes) + ".bake";
}

bool EndsWith(const std::string& s, std::string_view tail) {
  return s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The names in the folder open as dirFd (the descriptor stays the caller's).
std::vector<std::string> Names(int dirFd) {
  std::vector<std::string> names;
  const int own = ::dup(dirFd);
  if (own < 0) return names;
  DIR* dir = ::fdopendir(own);
  if (!dir) {
    ::close(own);
    return names;
  }
  while (dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

// A folder inside parentFd, opened only when it is a folder itself and not a link to one.
int OpenFolderAt(int parentFd, const std::string& name) {
  return ::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Removes from the folder the entries and temporary files this cache writes (regular files named *.bake or
// *.tmp; with olderThan, only those last written before it), never a link or anything else.
void RemoveOwnFiles(int dirFd, std::optional<std::chrono::system_clock::time_point> olderThan) {
  for (const std::string& name : Names(dirFd)) {
    const bool temp = EndsWith(name, ".tmp");
    if (!temp && (olderThan || !EndsWith(name, ".bake"))) continue;
    struct stat st {};
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (olderThan && std::chrono::system_clock::from_time_t(st.st_mtime) >= *olderThan) continue;
    ::unlinkat(dirFd, name.c_str(), 0);
  }
}

// Removes the folders of other builds, and temporary files that a stopped run left behind: only what this
// cache wrote, and never through a link (a linked cache folder or build folder is left alone entirely).
void Prune(const std::string& root, const std::string& mine) {
  const int rootFd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (rootFd < 0) return;
  for (const std::string& name : Names(rootFd)) {
    if (name == mine || !IsHex(name)) continue;
    const int build = OpenFolderAt(rootFd, name);
    if (build < 0) continue;
    RemoveOwnFiles(build, std::nullopt);
    ::close(build);
    ::unlinkat(rootFd, name.c_str(), AT_REMOVEDIR);  // stays when something else is left in it
  }
  const int own = OpenFolderAt(rootFd, mine);
  if (own >= 0) {
    RemoveOwnFiles(own, std::chrono::system_clock::now() - std::chrono::minutes(10));
    ::close(own);
  }
  ::close(rootFd);
}

// Whether path is no symbolic link (or is not there at all).
bool NoLinkAt(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return true;
  return !S_ISLNK(st.st_mode);
}

}  // namespace

BakeCache::Key::Key(std::string_view kind) : kind_(kind) {
  Append(text_, 'k', kind.data(), kind.size());
}

BakeCache::Key& BakeCache::Key::Add(std::string_view text) {
  Append(text_, 's', text.data(), text.size());
  return *this;
}

BakeCache::Key& BakeCache::Key::Add(int64_t value) {
  Append(text_, 'i', &value, sizeof value);
  return *this;
}

// The bits are stored as they are, so 0.0 and -0.0 make different keys, and 5.0f differs from the
// integer 5 by its tag and its length.
BakeCache::Key& BakeCache::Key::Add(float value) {
  Append(text_, 'f', &value, sizeof value);
  return *this;
}

BakeCache::Key& BakeCache::Key::AddDigest(const void* bytes, size_t size) {
  const uint64_t parts[3] = {Digest(bytes, size, 11), Digest(bytes, size, 12), size};
  Append(text_, 'd', parts, sizeof parts);
  return *this;
}

void BakeCache::UseFolder(const std::string& folder) {
  BuildId();  // learned here, on the main thread, before any painting thread asks
  std::lock_guard lock(g_mutex);
  g_folder = folder;
  while (g_folder.size() > 1 && g_folder.back() == '/') g_folder.pop_back();
  g_pruned = false;
  g_warned = false;
}

std::string BakeCache::Folder() {
  std::lock_guard lock(g_mutex);
  return g_folder;
}

bool BakeCache::Enabled() {
  return !BuildFolder().empty();
}

std::string BakeCache::BuildFolder() {
  std::lock_guard lock(g_mutex);
  if (g_folder.empty() || BuildId().empty()) return {};
  return g_folder + "/" + BuildId();
}

const std::string& BakeCache::BuildId() {
  static const std::string id = [] {
    std::string found;
#ifdef __EMSCRIPTEN__
    if (char* hex = ff_module_build_id()) {
      found = hex;
      std::free(hex);
    }
#else
    dl_iterate_phdr(FindBuildId, &found);
#endif
    return IsHex(found) ? found : std::string();
  }();
  return id;
}

// Takes 8 bytes at a time, then the rest padded with zeros: 20 bytes are two words and a tail of
// 4. The size goes in at both ends, so "a" and "a" followed by a zero byte start from different
// states although their tails are equal. Words are read in the machine's byte order.
uint64_t BakeCache::Digest(const void* bytes, size_t size, uint64_t seed) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  uint64_t h = Mix(seed * 0x9e3779b97f4a7c15ULL + size);
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    h = (h ^ (w * 0x87c37b91114253d5ULL)) * 0x4cf5ad432745937fULL;
    h = (h << 31) | (h >> 33);
  }
  uint64_t tail = 0;
  if (size > i) std::memcpy(&tail, p + i, size - i);
  return Mix(h ^ tail ^ (size << 1));
}

std::optional<std::vector<uint8_t>> BakeCache::Read(const Key& key, std::optional<size_t> expectedSize,
                                                    size_t maxSize) {
  std::string root;
  {
    std::lock_guard lock(g_mutex);
    root = g_folder;
  }
  const std::string folder = BuildFolder();
  if (folder.empty() || !NoLinkAt(root) || !NoLinkAt(folder)) return std::nullopt;
  const std::string& k = key.Text();
  const uint64_t head = sizeof kMagic + sizeof(uint64_t) + k.size() + 2 * sizeof(uint64_t);
  const uint64_t most = expectedSize ? *expectedSize : std::min(maxSize, kMaxPayload);
  // The size is known before a byte is read: a file larger than its kind can hold is not read at all.
  SafeFile file = SafeFile::Open(FileOf(folder, key), SafeFile::Mode::Read, head + most);
  if (!file.Ok() || file.Size() < head) return std::nullopt;
  const int fd = file.Fd();
  char magic[sizeof kMagic];
  uint64_t keySize = 0;
  if (!ReadAll(fd, magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0 ||
      !ReadAll(fd, &keySize, sizeof keySize) || keySize != k.size())
    return std::nullopt;
  std::string stored(k.size(), '\0');
  uint64_t header[2] = {0, 0};  // the size of the contents and their digest
  // The contents must fill the rest of the file exactly: a header that claims more is never believed.
  if (!ReadAll(fd, stored.data(), stored.size()) || stored != k || !ReadAll(fd, header, sizeof header) ||
      header[0] != file.Size() - head || header[0] > most || (expectedSize && header[0] != *expectedSize))
    return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<size_t>(header[0]));
  if (!ReadAll(fd, bytes.data(), bytes.size()) || Digest(bytes.data(), bytes.size()) != header[1])
    return std::nullopt;
  uint8_t extra;
  if (::read(fd, &extra, 1) != 0) return std::nullopt;  // a longer file is not one this code wrote
  return bytes;
}

bool BakeCache::Write(const Key& key, const std::vector<uint8_t>& bytes) {
  const std::string& k = key.Text();
  if (k.size() > kMaxKey || bytes.size() > kMaxPayload) return false;
  std::string root, folder;
  {
    std::lock_guard lock(g_mutex);
    if (g_folder.empty() || BuildId().empty()) return false;
    root = g_folder;
    folder = g_folder + "/" + BuildId();
    if (!NoLinkAt(root) || !NoLinkAt(folder)) {
      if (!g_warned) {
        g_warned = true;
        Log::Warning("BakeCache: " + root + " or " + folder +
                     " is a link; made pictures and sounds are not kept there");
      }
      return false;
    }
    if (!g_pruned) {
      g_pruned = true;
      Prune(root, BuildId());
    }
  }
  ++g_writing;
  struct Done {
    ~Done() { --g_writing; }
  } done;
  std::error_code ec;
  fs::create_directories(folder, ec);
  struct statvfs disk {};
  if (::statvfs(folder.c_str(), &disk) == 0 &&
      uint64_t(disk.f_bavail) * disk.f_frsize < bytes.size() + k.size() + kSpareBytes) {
    std::lock_guard lock(g_mutex);
    if (!g_warned) {
      g_warned = true;
      Log::Warning("BakeCache: the disk holding " + folder +
                   " is nearly full; made pictures and sounds are not kept there");
    }
    return false;
  }
  const std::string path = FileOf(folder, key);
  const std::string temp =
      path + "." + std::to_string(::getpid()) + "-" + std::to_string(++g_tempCounter) + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  bool ok = fd >= 0;
  if (ok) {
    std::string head(kMagic, sizeof kMagic);
    AppendWord(head, k.size());
    head += k;
    AppendWord(head, bytes.size());
    AppendWord(head, Digest(bytes.data(), bytes.size()));
    ok = WriteAll(fd, head.data(), head.size()) && WriteAll(fd, bytes.data(), bytes.size());
    ok = ::close(fd) == 0 && ok;
    // The whole file appears at once under its name, so a reader never sees half of one.
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
  }
  const int error = errno;
  if (ok) {
    g_written = true;
    return true;
  }
  if (fd >= 0) ::unlink(temp.c_str());
  std::lock_guard lock(g_mutex);
  if (!g_warned) {
    g_warned = true;
    Log::Warning("BakeCache: cannot keep made pictures and sounds in " + folder + " (" +
                 std::strerror(error) + "); they are made again at each start");
  }
  return false;
}

std::vector<uint8_t> BakeCache::Get(const Key& key, std::optional<size_t> expectedSize,
                                    const std::function<std::vector<uint8_t>()>& make) {
  if (auto stored = Read(key, expectedSize)) return std::move(*stored);
  std::vector<uint8_t> made = make();
  if ((!expectedSize || made.size() == *expectedSize) && Write(key, made))
    Log::Info("BakeCache: made a " + key.Kind() + " and kept it for the next start");
  return made;
}

bool BakeCache::TakeWritten() {
  if (g_writing > 0) return false;
  return g_written.exchange(false);
}

}  // namespace ff
