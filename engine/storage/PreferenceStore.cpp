/*
 * Answers reads from a map in memory and writes changes through to an SQLite file for as long as
 * that works. Connect opens the file, moves an unusable one aside and passes the connection to
 * Adopt, which merges the file's values with the session's. Write changes cache_ first; a key the
 * file could not take joins unsaved_, saving_ turns false, and Retry later brings such keys in
 * through WriteThrough or a new Connect. Transactions record old values in undo_, so that
 * abandoning one restores the cache. Where files last only once copied, Lasting requests the copy
 * and takes the keys back if it fails.
 */
#include "engine/storage/PreferenceStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/os/FileSync.h"
#include "engine/storage/PreferenceSqlite.h"

namespace ff {

using namespace preference_sqlite;

namespace {

// lstat does not follow links, so a dangling link counts as existing and its name is not taken for
// a free one.
bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Permission checks for the effective user (the one that opens the file).
bool CanAccess(const std::string& path, int mode) {
  return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0;
}

// "prefs" gives ".", "/prefs" gives "/" and "/a/b/prefs" gives "/a/b".
std::string FolderOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// rename replaces an existing target, so the name must be free or an earlier file set aside would
// be lost. A second one within the same second gets "-2", the next "-3".
std::string AsideName(const std::string& path) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::string base = path + ".corrupt-" + stamp;
  std::string name = base;
  for (int n = 2; Exists(name); ++n) name = base + "-" + std::to_string(n);
  return name;
}

// How long an open, a write or a commit waits for another connection's lock; retries of a session store wait
// less, so a scene load never stalls long on a store that another process holds.
constexpr int kBusyMs = 2000;
constexpr int kRetryBusyMs = 100;

}  // namespace

// The empty path_ marks a store in memory: Write returns true without noting unsaved keys, and
// Retry has nothing to do.
std::unique_ptr<PreferenceStore> PreferenceStore::OpenInMemory() {
  return std::unique_ptr<PreferenceStore>(new PreferenceStore());
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenInFolder(const std::string& folder) {
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  path += kFileName;
  return Open(path);
}

// Returns a store even when the file cannot be opened; Connect's result is dropped because saving_
// carries it. Setting lastRetry_ first makes the next attempt wait a full interval.
std::unique_ptr<PreferenceStore> PreferenceStore::Open(const std::string& path) {
  std::unique_ptr<PreferenceStore> store(new PreferenceStore());
  store->path_ = path;
  store->lastRetry_ = std::chrono::steady_clock::now();
  store->Connect(false);
  return store;
}

// A transaction still open is not committed: the retry is skipped, and closing the connection
// makes SQLite roll it back.
PreferenceStore::~PreferenceStore() {
  // A session store gets one last try: the disk may have room again, or the other process may have let go,
  // since the last retry, and what the session holds is gone once it closes.
  if (!unsaved_.empty() && transactionDepth_ == 0) Retry();
  Close();
}

// The statement goes first, since sqlite3_close_v2 keeps a connection alive while a statement on
// it remains. cache_ and unsaved_ stay, so reads go on working.
void PreferenceStore::Close() {
  if (upsert_) sqlite3_finalize(upsert_);
  upsert_ = nullptr;
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

// Returns true only when the file is open for writing and holds the session's unsaved values; a
// file that could merely be read gives false, with its values adopted. quiet is for retries: it
// shortens the wait for a lock and holds back the messages about failing to open and about a
// read-only file.
bool PreferenceStore::Connect(bool quiet) {
  const bool wasSession = !saving_ && (db_ || readOnly_ || !unsaved_.empty() || toldUnsaved_);
  const int busyMs = quiet ? kRetryBusyMs : kBusyMs;
  auto session = [&](const std::string& why) {
    if (!quiet) {
      Log::Error("Preference store " + path_ + " could not be opened (" + why +
                 "); it is left as it is and progress is not being saved until it can be reached again");
      toldUnsaved_ = true;
    }
    saving_ = false;
    return false;
  };

  Connection c;
  std::string error;
  int rc = c.Open(path_, false, busyMs, error);
  if (rc != SQLITE_OK && !IsMalformed(rc)) {
    if (!Exists(path_)) return session(Describe(rc, error));
    // A readable file that we may not change (or whose folder we may not write, which WAL needs): read it as
    // is, so the session starts from the player's values.
    const bool folderWritable = CanAccess(FolderOf(path_), W_OK);
    // The read-only attempt is for missing permissions alone. With file and folder both writable
    // the cause is something else, such as a lock, and an immutable reading would ignore the lock
    // and might see a change half made.
    if (!CanAccess(path_, R_OK) || (folderWritable && CanAccess(path_, W_OK)))
      return session(Describe(rc, error));
    std::string roError;
    int roRc = c.Open(path_, true, busyMs, roError);
    if (roRc == SQLITE_OK) {
      rc = SQLITE_OK;
    } else if (IsMalformed(roRc)) {
      // The second attempt could read the contents and found them unfit, so its verdict replaces
      // the first and the file is moved aside below.
      rc = roRc;
      error = roError;
    } else {
      return session(Describe(rc, error));
    }
  }
  if (IsMalformed(rc)) {
    // Malformed, or not a store of ours: keep it for inspection under another name and start afresh. Without
    // a writable folder it cannot be moved, and it is never overwritten.
    if (!CanAccess(FolderOf(path_), W_OK))
      return session(error + "; its folder cannot be written to move it aside");
    std::string aside = AsideName(path_);
    if (::rename(path_.c_str(), aside.c_str()) != 0)
      return session(error + "; moving it aside failed: " + std::strerror(errno));
    // SQLite finds these files by the database's name. They hold part of the old contents, so they
    // go along with it and do not stay beside the fresh file.
    for (const char* suffix : {"-wal", "-shm"}) {
      std::string side = path_ + suffix;
      if (Exists(side)) ::rename(side.c_str(), (aside + suffix).c_str());
    }
    movedAside_ = aside;
    Log::Error("Preference store " + path_ + " could not be used (" + error + "); moved it to " + aside +
               " and started a fresh store");
    error.clear();
    rc = c.Open(path_, false, busyMs, error);
    if (rc != SQLITE_OK) return session(Describe(rc, error));
  }

  Adopt(std::move(c));
  if (readOnly_) {
    if (!quiet) {
      Log::Warning("Preference store " + path_ +
                   " is read-only; changes will not be saved until it can be written");
      toldUnsaved_ = true;
    }
    saving_ = false;
    return false;
  }
  // Taken now because WriteThrough empties unsaved_ on success, while the log line and Lasting
  // still need the count and the keys.
  const size_t written = unsaved_.size();
  KeySet keys = unsaved_;
  if (!WriteThrough()) {
    saving_ = false;
    return false;
  }
  saving_ = true;
  Lasting(std::move(keys));
  if (wasSession)
    Log::Info("Preference store " + path_ + ": saving works again; wrote the " + std::to_string(written) +
              " values of this session that it did not hold");
  toldUnsaved_ = false;
  return true;
}

// Takes the handles out of c, so that its Release closes nothing still in use. cache_ is replaced
// as a whole, so a pointer from Find does not outlive this call.
void PreferenceStore::Adopt(Connection&& c) {
  Close();
  db_ = std::exchange(c.db, nullptr);
  upsert_ = std::exchange(c.upsert, nullptr);
  readOnly_ = c.readOnly;
  // A retry opened the connection with the short wait; later writes get the full one.
  if (db_) sqlite3_busy_timeout(db_, kBusyMs);
  // The file's values, with what this session wrote on top.
  ValueMap merged = std::move(c.values);
  // Once the file has been read, the session's unsaved values were made with knowledge of it and
  // simply win. Before that, Replay decides key by key.
  if (readFile_) {
    for (const std::string& key : unsaved_) {
      auto it = cache_.find(key);
      if (it != cache_.end()) merged.insert_or_assign(key, it->second);
    }
  } else {
    Replay(merged);
  }
  cache_ = std::move(merged);
  readFile_ = true;
  // Both records serve only a session that has not read the file yet; with readFile_ set, Write
  // adds no more starts.
  seenDefaults_.clear();
  starts_.clear();
  c.Release();
  // An immutable reading needs no connection afterwards.
  if (readOnly_) Close();
}

// Settles the keys written before the file could be read. A counter goes in as a change: started
// from a default of 0, now 3, with 40 in the file, it becomes 40 + 3 - 0 = 43. Keys that the file
// does not hold take the session's value. Where the file wins, the key leaves unsaved_, so
// WriteThrough does not overwrite it.
void PreferenceStore::Replay(ValueMap& file) {
  size_t changes = 0, kept = 0;
  for (auto it = unsaved_.begin(); it != unsaved_.end();) {
    auto mine = cache_.find(*it);
    if (mine == cache_.end()) {
      ++it;
      continue;
    }
    auto theirs = file.find(*it);
    auto start = starts_.find(*it);
    // Without a known start the session wrote the key without reading it: an explicit setting.
    const std::optional<Value>* from = start == starts_.end() ? nullptr : &start->second;
    const bool counter = IsCounter(*it);
    bool fileWins = false;
    if (theirs != file.end() && from) {
      // A start without a value means that the key was written with no default read. A counter
      // then has no base to work out its change from, so the file's number stays; another key
      // takes the session's value.
      if (!from->has_value()) {
        fileWins = counter;
      } else if (counter && std::holds_alternative<int>(mine->second) &&
                 std::holds_alternative<int>(**from) && std::holds_alternative<int>(theirs->second)) {
        // Added as long long because the sum can leave the int range: 2147483647 + 5 - 0 is
        // clamped back to 2147483647.
        const long long sum = static_cast<long long>(std::get<int>(theirs->second)) +
                              std::get<int>(mine->second) - std::get<int>(**from);
        const int bounded = static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
        mine->second = Value(bounded);
        ++changes;
      } else {
        // The session's value goes in only if the file still holds what the session started from.
        // Started at 50 and set to 70, it replaces a 50 in the file but not a 30.
        fileWins = !(theirs->second == **from);
      }
    }
    if (fileWins) {
      ++kept;
      it = unsaved_.erase(it);
      continue;
    }
    file.insert_or_assign(mine->first, mine->second);
    ++it;
  }
  if (changes || kept)
    Log::Info("Preference store " + path_ + ": this session began without its values; " +
              std::to_string(changes) + " counters go in as changes, and the file keeps " +
              std::to_string(kept) + " values that the session only worked out from defaults");
}

// "wins_*" is kept as a prefix, "*_total" as a suffix, and other text, a lone "*" included, as an
// exact key. The trailing star is tested first.
void PreferenceStore::RegisterCounter(std::string_view pattern) {
  if (pattern.size() > 1 && pattern.back() == '*')
    counterPrefixes_.emplace_back(pattern.substr(0, pattern.size() - 1));
  else if (pattern.size() > 1 && pattern.front() == '*')
    counterSuffixes_.emplace_back(pattern.substr(1));
  else
    counterKeys_.emplace(pattern);
}

// The length test makes the star stand for at least one character: the prefix "wins_" matches
// "wins_1" but not "wins_" itself.
bool PreferenceStore::IsCounter(std::string_view key) const {
  if (counterKeys_.find(key) != counterKeys_.end()) return true;
  for (const std::string& p : counterPrefixes_)
    if (key.size() > p.size() && key.substr(0, p.size()) == p) return true;
  for (const std::string& p : counterSuffixes_)
    if (key.size() > p.size() && key.substr(key.size() - p.size()) == p) return true;
  return false;
}

// The latest default replaces an earlier one, as Write takes the last one read as the start of a
// new value.
void PreferenceStore::SawDefault(std::string_view key, Value defaultValue) const {
  auto it = seenDefaults_.find(key);
  if (it != seenDefaults_.end())
    it->second = std::move(defaultValue);
  else
    seenDefaults_.emplace(std::string(key), std::move(defaultValue));
}

// The variant's index is stored as the kind, so the alternatives of Value must keep the order of
// PrefKind; reordering them would make existing files read wrongly.
bool PreferenceStore::Upsert(std::string_view key, const Value& value, std::string& error) {
  sqlite3_bind_text(upsert_, 1, TextOrEmpty(key), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_int(upsert_, 2, static_cast<int>(value.index()));
  switch (static_cast<PrefKind>(value.index())) {
    case PrefKind::Int:
      sqlite3_bind_int(upsert_, 3, std::get<int>(value));
      break;
    case PrefKind::Float: {
      float f = std::get<float>(value);
      // LoadAll turns a NULL of the Float kind back into NaN.
      if (std::isnan(f))
        sqlite3_bind_null(upsert_, 3);
      else
        sqlite3_bind_double(upsert_, 3, f);
      break;
    }
    case PrefKind::String: {
      const std::string& s = std::get<std::string>(value);
      sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
      break;
    }
  }
  int rc = sqlite3_step(upsert_);
  sqlite3_reset(upsert_);
  // The texts were bound without a copy, so the pointers are dropped before the caller's strings
  // can go away.
  sqlite3_clear_bindings(upsert_);
  if (rc == SQLITE_DONE) return true;
  error = sqlite3_errmsg(db_);
  return false;
}

// Writes the unsaved keys in one transaction, so the file gets them together or not at all.
// unsaved_ is cleared only after COMMIT, which leaves it whole for the next try. BEGIN IMMEDIATE
// takes the write lock up front, so a busy file shows before a row is written.
bool PreferenceStore::WriteThrough() {
  if (!db_ || !upsert_ || readOnly_) return false;
  if (unsaved_.empty()) return true;
  std::string error;
  int rc;
  bool ok = Exec(db_, "BEGIN IMMEDIATE", error, rc);
  for (auto it = unsaved_.begin(); ok && it != unsaved_.end(); ++it) {
    auto v = cache_.find(*it);
    if (v != cache_.end()) ok = Upsert(*it, v->second, error);
  }
  if (ok) ok = Exec(db_, "COMMIT", error, rc);
  if (!ok) {
    // SQLite rolls back by itself on some errors, such as a full disk; autocommit is then on again
    // and a ROLLBACK would only fail.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  unsaved_.clear();
  return true;
}

// Returns whether saving works. Inside a transaction it attempts nothing, because WriteThrough
// issues a BEGIN of its own and SQLite does not nest them. A writable connection is used again;
// without one the path is opened anew.
bool PreferenceStore::Retry() {
  if (path_.empty()) return true;
  if (transactionDepth_ > 0) return saving_;
  if (saving_) return true;
  lastRetry_ = std::chrono::steady_clock::now();
  if (db_ && !readOnly_) {
    const size_t written = unsaved_.size();
    KeySet keys = unsaved_;
    if (!WriteThrough()) return false;
    saving_ = true;
    Lasting(std::move(keys));
    toldUnsaved_ = false;
    Log::Info("Preference store " + path_ + ": saving works again; wrote the " + std::to_string(written) +
              " values of this session that it did not hold");
    return true;
  }
  return Connect(true);
}

// True means that nothing more is needed for the keys to last. False means that a copy was
// requested and its outcome is still open, so a setter can return false although the file has the
// value.
bool PreferenceStore::Lasting(KeySet keys) {
  if (keys.empty() || !FileSync::Deferred()) return true;
  // Counted because one key can be part of several requests: after two it stands at 2, and it
  // stops waiting only when both have answered.
  for (const std::string& k : keys) ++awaiting_[k];
  std::weak_ptr<int> alive = life_;
  FileSync::Request([this, alive, keys = std::move(keys)](bool ok, const std::string& error) {
    // The answer may come after the store is gone, so this is tested before a member is touched.
    if (alive.expired()) return;
    for (const std::string& k : keys) {
      auto it = awaiting_.find(k);
      if (it != awaiting_.end() && --it->second <= 0) awaiting_.erase(it);
    }
    if (ok) return;
    // The file holds the values, lasting storage does not: the session keeps them and writes them through
    // again once saving works (each write-through copies them anew).
    for (const std::string& k : keys)
      if (cache_.count(k)) unsaved_.insert(k);
    BecomeSessionStore("lasting storage did not take the file: " + error);
  });
  return false;
}

// Limits how often a session store's writes wait for a lock that another process may hold.
void PreferenceStore::MaybeRetry() {
  if (std::chrono::steady_clock::now() - lastRetry_ >= kRetryInterval) Retry();
}

// Callers put the affected keys into unsaved_ before this. toldUnsaved_ keeps a run of failures to
// one message until saving works again.
void PreferenceStore::BecomeSessionStore(const std::string& why) {
  saving_ = false;
  lastRetry_ = std::chrono::steady_clock::now();
  if (!toldUnsaved_)
    Log::Error("Preference store " + path_ + ": could not save (" + why +
               "); earlier values are kept, and this session's values are kept until they can be written");
  toldUnsaved_ = true;
}

const PreferenceStore::Value* PreferenceStore::Find(std::string_view key) const {
  auto it = cache_.find(key);
  return it == cache_.end() ? nullptr : &it->second;
}

// A value of another kind is not converted: a key holding a float gives defaultValue here. The
// default is noted while the file is unread, since Replay may need it as the key's start.
int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
  const Value* v = Find(key);
  if (!v && !readFile_ && !path_.empty()) SawDefault(key, Value(defaultValue));
  const int* i = v ? std::get_if<int>(v) : nullptr;
  return i ? *i : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  const Value* v = Find(key);
  if (!v && !readFile_ && !path_.empty()) SawDefault(key, Value(defaultValue));
  const float* f = v ? std::get_if<float>(v) : nullptr;
  return f ? *f : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const Value* v = Find(key);
  if (!v && !readFile_ && !path_.empty()) SawDefault(key, Value(std::string(defaultValue)));
  const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
  return s ? *s : std::string(defaultValue);
}

std::optional<PrefKind> PreferenceStore::KindOf(std::string_view key) const {
  const Value* v = Find(key);
  if (!v) return std::nullopt;
  return static_cast<PrefKind>(v->index());
}

bool PreferenceStore::SetInt(std::string_view key, int value) {
  return Write(key, Value(value));
}

// Infinity is refused because LoadAll would find that it does not fit a float and skip it; NaN
// passes and is stored as NULL.
bool PreferenceStore::SetFloat(std::string_view key, float value) {
  if (std::isinf(value)) {
    Log::Error("Preference store: refused " + Quoted(key) + ": an infinite value is beyond the float range");
    return false;
  }
  return Write(key, Value(value));
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
  return Write(key, Value(std::string(value)));
}

// The undo record and the start both need the old value, so they are made before cache_ changes.
// The cache changes before the file does, so a value reads back even when saving it failed.
bool PreferenceStore::Write(std::string_view key, const Value& value) {
  auto it = cache_.find(key);
  const bool tracksStarts = !readFile_ && !path_.empty();
  const bool hadStart = tracksStarts && starts_.find(key) != starts_.end();
  // Only the first write of a key in a transaction is recorded: after 1, 2, 3 an abandon goes back
  // to 1.
  if (transactionDepth_ > 0 && undo_.find(key) == undo_.end()) {
    Undo u{it == cache_.end() ? std::nullopt : std::optional<Value>(it->second), unsaved_.count(key) > 0,
           hadStart};
    undo_.emplace(std::string(key), std::move(u));
  }
  if (tracksStarts && !hadStart) {
    // What the session held before its first write of the key: the default it read, if it read one.
    auto seen = seenDefaults_.find(key);
    std::optional<Value> from;
    if (it != cache_.end())
      from = it->second;
    else if (seen != seenDefaults_.end())
      from = seen->second;
    starts_.emplace(std::string(key), std::move(from));
  }
  if (it != cache_.end())
    it->second = value;
  else
    it = cache_.emplace(std::string(key), value).first;
  if (path_.empty()) return true;  // a store made in memory

  if (saving_) {
    std::string error;
    int rc;
    bool ok = true;
    // BEGIN waits for the first write, so a transaction that writes nothing never locks the file.
    if (transactionDepth_ > 0 && !transactionOpen_) {
      ok = Exec(db_, "BEGIN IMMEDIATE", error, rc);
      transactionOpen_ = ok;
    }
    // Within a transaction true only means that the row was accepted; CommitTransaction asks for
    // the lasting copy.
    if (ok && Upsert(key, value, error)) return transactionDepth_ > 0 || Lasting({it->first});
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (transactionOpen_) {
      // What the transaction wrote so far left the file with it; the session keeps it all.
      for (auto& [k, u] : undo_) unsaved_.insert(k);
      transactionOpen_ = false;
    }
    unsaved_.insert(it->first);
    BecomeSessionStore("\"" + it->first + "\": " + error);
    return false;
  }
  unsaved_.insert(it->first);
  if (transactionDepth_ == 0) {
    MaybeRetry();
    return saving_;
  }
  return false;
}

// Nested calls only raise the depth, as one undo_ and one SQLite transaction serve all levels.
void PreferenceStore::BeginTransaction() {
  if (transactionDepth_++ > 0) return;
  transactionDoomed_ = false;
  transactionOpen_ = false;
  undo_.clear();
}

// An inner commit only lowers the depth; its writes stand or fall with the outermost level. If an
// inner level was abandoned, the outermost commit undoes everything and returns false.
bool PreferenceStore::CommitTransaction() {
  if (transactionDepth_ <= 0) return false;
  if (transactionDepth_ > 1) {
    --transactionDepth_;
    return true;
  }
  if (transactionDoomed_) {
    AbandonTransaction();
    return false;
  }
  // Lowered before MaybeRetry can run, because Retry attempts nothing while a transaction is open.
  transactionDepth_ = 0;
  bool ok = true;
  if (transactionOpen_) {
    transactionOpen_ = false;
    std::string error;
    int rc;
    if (!Exec(db_, "COMMIT", error, rc)) {
      if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      // Unlike an abandon, a failed commit keeps the new values in the cache and queues them for a
      // later write.
      for (auto& [k, u] : undo_) unsaved_.insert(k);
      BecomeSessionStore("committing " + std::to_string(undo_.size()) + " values: " + error);
      ok = false;
    }
  }
  if (ok && !path_.empty()) {
    // A write that failed midway has already closed the SQLite transaction, so keys left in
    // unsaved_ are the sign that the file lacks them.
    for (auto& [k, u] : undo_)
      if (unsaved_.count(k)) ok = false;
    if (!ok) {
      MaybeRetry();
      ok = saving_;
    } else {
      KeySet keys;
      for (auto& [k, u] : undo_) keys.insert(k);
      ok = Lasting(std::move(keys));
    }
  }
  undo_.clear();
  return ok;
}

// An inner abandon undoes nothing by itself: its values stay readable until the outermost level
// ends and restores the cache.
void PreferenceStore::AbandonTransaction() {
  if (transactionDepth_ <= 0) return;
  if (transactionDepth_ > 1) {
    --transactionDepth_;
    transactionDoomed_ = true;
    return;
  }
  transactionDepth_ = 0;
  if (transactionOpen_ && db_ && !sqlite3_get_autocommit(db_))
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  transactionOpen_ = false;
  for (auto& [key, u] : undo_) {
    if (u.value)
      cache_.insert_or_assign(key, *u.value);
    else
      cache_.erase(key);
    // A key that was waiting to be saved before the transaction has to go on waiting, or its
    // earlier value would never reach the file.
    if (u.unsaved)
      unsaved_.insert(key);
    else
      unsaved_.erase(key);
    // Only a start recorded in this transaction is dropped; an older one still describes the
    // session's first write of the key.
    if (!u.hadStart) starts_.erase(key);
  }
  undo_.clear();
}

}  // namespace ff
