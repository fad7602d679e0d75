#pragma once
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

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
// Where files reach lasting storage only when copied there (a browser page: engine/os/FileSync), the file
// uses a rollback journal, and a write or transaction reports saved only once the copy finished.
// Reads come from a write-through cache. A row that does not fit its kind (an int wider than 32 bits, a float
// beyond the float range) is logged and read as absent; an infinite float is refused.
//
// Only a file that SQLite finds malformed, that is not a database, or whose table is not ours is moved aside
// (name.corrupt-<time>) for a fresh store. Any other failure to open or write (full disk, I/O error, no file
// descriptors, permission, a lock held by another process, a dangling link) leaves the file as it is, and the
// store becomes a session store: it serves what it holds (the file's values when they could be read, and
// every write of the session), reports each write as not saved, and tries its file again on Retry(), now
// and then on a write, and once more when it closes. Once the file can be written, every value the session
// wrote goes into it in one transaction; values of the file that the session never wrote are kept. Only one
// thread may use a store.
//
// A session that never read its file started from defaults, so its values cannot simply replace the file's.
// When such a session reaches its file, each key it wrote goes in by what the session knew of it:
// - a counter (a key named with RegisterCounter) that the session read before writing goes in as a change:
//   the file's value plus what the session added to the default it read (bounded to the int range);
// - any other key that the session read before writing (so its value was worked out from a default) goes in
//   only when the file does not hold it or holds that same default; otherwise the file wins;
// - a key written without being read first is an explicit setting and goes in as written, except a counter,
//   whose change cannot be known, so the file wins when it holds one;
// - a key the file does not hold goes in as written.
// Writes made inside a transaction follow the same rules, and all go in with the same write-through.
class PreferenceStore {
 public:
  static constexpr std::string_view kFileName = "prefs.sqlite";
  // How long a session store waits between the retries that writes make on their own.
  static constexpr std::chrono::seconds kRetryInterval{5};

  // Opens or creates the store at path. Never fails: when the file cannot be used now, the result is a
  // session store that says why in the log.
  static std::unique_ptr<PreferenceStore> Open(const std::string& path);
  // Opens kFileName inside folder.
  static std::unique_ptr<PreferenceStore> OpenInFolder(const std::string& folder);
  // A store that lives in memory only, by design (tests, tools, the default store); it is no session store.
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

  // True when the value is saved: committed to the file (inside a transaction: written into it, committed
  // with it), or kept by a store made in memory. False when it is not saved: a session store keeps the value
  // for this session and writes it through once its file can be reached; a refused value is not kept.
  bool SetInt(std::string_view key, int value);
  bool SetFloat(std::string_view key, float value);
  bool SetString(std::string_view key, std::string_view value);

  // Names a key that counts something (money, a progress counter, a score), so that a session that never read
  // its file adds its changes to the file's value instead of replacing it. A pattern ending in '*' names
  // every key that begins with the rest; one beginning with '*' every key that ends with the rest.
  void RegisterCounter(std::string_view pattern);
  bool IsCounter(std::string_view key) const;

  // Tries to reach the file of a session store again and writes through what the session wrote. True when
  // the store saves to its file afterwards (at once for a store that already does, or one made in memory).
  // Nothing happens inside a transaction.
  bool Retry();

  // The file path; empty for a store made in memory.
  const std::string& Path() const { return path_; }
  // Values reach a file now.
  bool IsPersistent() const { return saving_; }
  // A store with a file that it cannot save to now; the game tells the player while this holds.
  bool IsSessionStore() const { return !path_.empty() && !saving_; }
  // The file could be read but not written (a session store over the file's values).
  bool IsReadOnly() const { return readOnly_; }
  // Values written in this session that the file does not hold yet.
  size_t UnsavedCount() const { return unsaved_.size(); }
  // Values the file holds that are on their way to lasting storage (a browser page's files, engine/os/
  // FileSync); their writes reported not saved, and they count as saved once the copy finished.
  size_t AwaitingStorageCount() const { return awaiting_.size(); }
  bool AwaitsStorage(std::string_view key) const { return awaiting_.find(key) != awaiting_.end(); }
  // Where an unusable file found at open was moved; empty when none was.
  const std::string& MovedAsidePath() const { return movedAside_; }

 private:
  friend class PreferenceTransaction;
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Value = std::variant<int, float, std::string>;  // index == PrefKind
  using ValueMap = std::unordered_map<std::string, Value, Hash, std::equal_to<>>;
  using KeySet = std::unordered_set<std::string, Hash, std::equal_to<>>;
  struct Connection;
  struct Undo {
    std::optional<Value> value;
    bool unsaved;
    bool hadStart;  // the session's starting point of the key was known before the transaction
  };

  PreferenceStore() = default;
  // Opens the file read-write (or, when only reading is allowed, reads it) and adopts what it holds, moving a
  // malformed file aside. False when the store cannot save to the file now.
  bool Connect(bool quiet);
  void Adopt(Connection&& c);
  void Close();
  // Writes every unsaved value in one transaction.
  bool WriteThrough();
  // Committed keys that must still reach lasting storage: true when they already have (the desktop); false
  // when a copy was asked for. A copy that fails makes this a session store holding them as unsaved.
  bool Lasting(KeySet keys);
  bool Write(std::string_view key, const Value& value);
  bool Upsert(std::string_view key, const Value& value, std::string& error);
  void BecomeSessionStore(const std::string& why);
  void MaybeRetry();
  const Value* Find(std::string_view key) const;
  // A read of an absent key by a session that never read its file: remembers the default it was given.
  void SawDefault(std::string_view key, Value defaultValue) const;
  // Puts the session's values over the file's (values) by the rules above, for a session that never read
  // its file; keys whose file value wins leave unsaved_.
  void Replay(ValueMap& values);

  void BeginTransaction();
  bool CommitTransaction();
  void AbandonTransaction();

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  bool saving_ = false;
  bool readOnly_ = false;
  bool toldUnsaved_ = false;  // the log already says writes are not saved
  std::string movedAside_;
  ValueMap cache_;
  KeySet unsaved_;
  std::chrono::steady_clock::time_point lastRetry_{};
  bool readFile_ = false;  // the file's values were read once; the session's values build on them
  // Until then: the default last read for each absent key, and for each written key what the session held
  // before its first write (the default it read, or nothing when it wrote without reading).
  mutable ValueMap seenDefaults_;
  std::unordered_map<std::string, std::optional<Value>, Hash, std::equal_to<>> starts_;
  KeySet counterKeys_;
  std::vector<std::string> counterPrefixes_, counterSuffixes_;

  int transactionDepth_ = 0;
  bool transactionOpen_ = false;  // BEGIN ran on the file
  bool transactionDoomed_ = false;
  std::unordered_map<std::string, Undo, Hash, std::equal_to<>> undo_;
  // Keys in copies to lasting storage not finished yet, with the number of such copies.
  std::unordered_map<std::string, int, Hash, std::equal_to<>> awaiting_;
  // Copies that finish after the store has gone find this expired.
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace ff
