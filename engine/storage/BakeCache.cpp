/*
 * Stores made bytes in one file per key, inside a folder named after the program's build id. Get
 * tries Read first, and on a miss runs the maker and hands its result to Write. A file holds the
 * magic, the key's size and text, the contents' size and digest, then the contents, and Read
 * accepts it only if all of these agree. Write fills a temporary file and renames it into place.
 * The folder and the once-only flags are shared between threads under g_mutex, while file reading
 * and writing go on outside it.
 */
#include "engine/storage/BakeCache.h"

#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "engine/core/Log.h"

namespace ff {

namespace {

namespace fs = std::filesystem;

constexpr char kMagic[8] = {'F', 'F', 'B', 'A', 'K', 'E', '1', '\n'};
constexpr size_t kMaxKey = 1 << 20;
constexpr size_t kMaxPayload = size_t(1) << 30;

std::mutex g_mutex;
std::string g_folder;   // guarded by g_mutex
bool g_pruned = false;  // guarded by g_mutex: the other builds' folders are gone
bool g_warned = false;  // guarded by g_mutex: one line for the first failed write
// Keeps the temporary names of threads in one process apart; the process id in the name does the
// same between processes.
std::atomic<uint64_t> g_tempCounter{0};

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

// Accepts just the lower-case digits that Hex writes. Prune deletes a folder only if its name
// passes, so folders with other names under the root are left alone.
bool IsHex(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// The GNU build-id note of the main program, read from its loaded headers.
int FindBuildId(dl_phdr_info* info, size_t, void* out) {
  auto* id = static_cast<std::string*>(out);
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_NOTE) continue;
    // Header addresses are relative to where the program was loaded, so the load address is added.
    const auto* at = reinterpret_cast<const unsigned char*>(info->dlpi_addr + ph.p_vaddr);
    const auto* end = at + ph.p_memsz;
    while (at + sizeof(ElfW(Nhdr)) <= end) {
      ElfW(Nhdr) note;
      std::memcpy(&note, at, sizeof note);
      const unsigned char* name = at + sizeof note;
      // Name and description are each padded to a multiple of 4 bytes: a size of 5 takes 8 bytes,
      // a size of 20 takes 20.
      const unsigned char* desc = name + ((note.n_namesz + 3) & ~3u);
      const unsigned char* next = desc + ((note.n_descsz + 3) & ~3u);
      // A note that claims to reach past its segment ends the walk before its contents are read.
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

// Removes the folders of other builds, and temporary files that a stopped run left behind.
void Prune(const std::string& root, const std::string& mine) {
  // With an error code passed in, a root that does not exist yet gives an empty walk instead of an
  // exception.
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(root, ec)) {
    const std::string name = e.path().filename().string();
    if (name != mine && IsHex(name) && e.is_directory(ec)) fs::remove_all(e.path(), ec);
  }
  // A younger temporary file may belong to another process that is still writing it.
  const auto stale = fs::file_time_type::clock::now() - std::chrono::minutes(10);
  for (const fs::directory_entry& e : fs::directory_iterator(root + "/" + mine, ec))
    if (e.path().extension() == ".tmp" && e.last_write_time(ec) < stale) fs::remove(e.path(), ec);
}

}  // namespace

BakeCache::Key::Key(std::string_view kind) {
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
  std::lock_guard lock(g_mutex);
  // Trailing slashes are dropped because the build id is joined on with one: "/x/cache//" becomes
  // "/x/cache". A lone "/" stays.
  g_folder = folder;
  while (g_folder.size() > 1 && g_folder.back() == '/') g_folder.pop_back();
  // A new folder gets its own clean-up and its own single warning.
  g_pruned = false;
  g_warned = false;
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
  // Looked up once, on the first call, since the id cannot change while the program runs; the
  // reference stays valid until exit.
  static const std::string id = [] {
    std::string found;
    dl_iterate_phdr(FindBuildId, &found);
    return found;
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

std::optional<std::vector<uint8_t>> BakeCache::Read(const Key& key, std::optional<size_t> expectedSize) {
  const std::string folder = BuildFolder();
  if (folder.empty()) return std::nullopt;
  const int fd = ::open(FileOf(folder, key).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  // Closes the file on each of the returns below.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  const std::string& k = key.Text();
  char magic[sizeof kMagic];
  uint64_t keySize = 0;
  // The key's size is compared before its text is read, so a foreign file cannot set how much is
  // read for it.
  if (!ReadAll(fd, magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0 ||
      !ReadAll(fd, &keySize, sizeof keySize) || keySize != k.size())
    return std::nullopt;
  std::string stored(k.size(), '\0');
  uint64_t header[2] = {0, 0};  // the size of the contents and their digest
  if (!ReadAll(fd, stored.data(), stored.size()) || stored != k || !ReadAll(fd, header, sizeof header) ||
      header[0] > kMaxPayload || (expectedSize && header[0] != *expectedSize))
    return std::nullopt;
  // The size was checked against kMaxPayload above, so a damaged header cannot ask for more than 1
  // GiB here.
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
    // Joined by hand, because BuildFolder would lock g_mutex a second time and hang.
    folder = g_folder + "/" + BuildId();
    if (!g_pruned) {
      // Set before the clean-up runs, so it is tried once per UseFolder even if some of it fails.
      g_pruned = true;
      Prune(root, BuildId());
    }
  }
  std::error_code ec;
  // An error here is not looked at: if the folder is missing, opening the file below fails and
  // reports it.
  fs::create_directories(folder, ec);
  struct statvfs disk {};
  // A 1 MiB entry needs 65 MiB free plus the size of its key. If the free space cannot be read,
  // the write is tried anyway.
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
  // The temporary file lies beside the final one because rename works only within one file system.
  // Its ".tmp" ending is what Prune looks for.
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
    // The close stands first so that it runs even after a failed write; its own failure also
    // counts, as it may report a write that did not reach the disk.
    ok = ::close(fd) == 0 && ok;
    // The whole file appears at once under its name, so a reader never sees half of one.
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
  }
  // Kept now, because the unlink and the logging below may change errno.
  const int error = errno;
  if (ok) return true;
  if (fd >= 0) ::unlink(temp.c_str());
  std::lock_guard lock(g_mutex);
  if (!g_warned) {
    g_warned = true;
    Log::Warning("BakeCache: cannot keep made pictures and sounds in " + folder + " (" +
                 std::strerror(error) + "); they are made again at each start");
  }
  return false;
}

// No lock is held while make runs, so two threads that miss the same key may both make it, and the
// later rename wins. A failed Write is ignored: the caller gets the bytes either way.
std::vector<uint8_t> BakeCache::Get(const Key& key, std::optional<size_t> expectedSize,
                                    const std::function<std::vector<uint8_t>()>& make) {
  if (auto stored = Read(key, expectedSize)) return std::move(*stored);
  std::vector<uint8_t> made = make();
  if (!expectedSize || made.size() == *expectedSize) Write(key, made);
  return made;
}

}  // namespace ff
