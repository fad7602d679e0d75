#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace ff {

// The kind a preference was stored with. The numbers are what the store file holds.
enum class PrefKind { Int = 0, Float = 1, String = 2 };

// Typed key-value preferences in one SQLite file.
//
// Every value is a 32-bit int, a 32-bit float or a string under a text key; a key has the kind of its last
// write. Every read names the default returned when the key is absent or holds another kind. Every write is
// committed (WAL, synchronous=NORMAL) before it returns, so a killed process loses no write that returned.
// Reads come from a write-through cache that only ever holds committed values.
//
// A file that is corrupt or cannot be opened is moved aside (name.corrupt-<time>) and a fresh store takes its
// place. A read-only file serves its values and refuses writes; a failed write (read-only, disk full) returns
// false, logs one line and leaves every earlier value in place. Only one thread may use a store.
class PreferenceStore {
 public:
  static constexpr std::string_view kFileName = "prefs.sqlite";

  // Opens or creates the store at path. Never fails: when even a fresh file cannot be made, the store keeps
  // its values for this session only and logs why.
  static std::unique_ptr<PreferenceStore> Open(const std::string& path);
  // Opens kFileName inside folder.
  static std::unique_ptr<PreferenceStore> OpenInFolder(const std::string& folder);
  // A store that lives in memory only (tests, tools, the default store).
  static std::unique_ptr<PreferenceStore> OpenInMemory();

  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  // The kind the key holds, or nothing when it is absent (tools and automation; the game never asks).
  std::optional<PrefKind> KindOf(std::string_view key) const;
  size_t Count() const { return cache_.size(); }

  // True when the value was committed (or, for a session-only store, kept).
  bool SetInt(std::string_view key, int value);
  bool SetFloat(std::string_view key, float value);
  bool SetString(std::string_view key, std::string_view value);

  // The file path; empty for a store made in memory.
  const std::string& Path() const { return path_; }
  // Values reach a file (false for in-memory stores, including the fallback when no file could be made).
  bool IsPersistent() const { return db_ != nullptr; }
  bool IsReadOnly() const { return readOnly_; }
  // Where an unusable file found at open was moved; empty when none was.
  const std::string& MovedAsidePath() const { return movedAside_; }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Value = std::variant<int, float, std::string>;  // index == PrefKind
  PreferenceStore() = default;
  // Opens path and loads every value; an SQLite result code (SQLITE_OK on success) with the reason.
  int TryOpen(const std::string& path, bool immutable, std::string& error);
  bool LoadAll(std::string& error, int& rc);
  void Close();
  bool Write(std::string_view key, PrefKind kind, const Value& value);
  const Value* Find(std::string_view key) const;

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  bool readOnly_ = false;
  bool failing_ = false;  // the last write failed; the next failure stays quiet
  std::string movedAside_;
  std::unordered_map<std::string, Value, Hash, std::equal_to<>> cache_;
};

}  // namespace ff
