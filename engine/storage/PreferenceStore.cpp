#include "engine/storage/PreferenceStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>

#include "engine/core/Log.h"

namespace ff {
namespace {

// key: any text (bound, never spliced); kind: PrefKind; value: untyped so each row keeps its own storage
// class.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT "
    "ROWID";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kSelectAll = "SELECT key, kind, value FROM prefs";

// Runs a statement that returns one text row (pragmas); false with the error text otherwise.
bool QueryText(sqlite3* db, const char* sql, std::string& out, std::string& error, int& rc) {
  sqlite3_stmt* st = nullptr;
  rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  if (rc != SQLITE_OK) {
    error = sqlite3_errmsg(db);
    return false;
  }
  rc = sqlite3_step(st);
  bool ok = rc == SQLITE_ROW;
  if (ok) {
    const unsigned char* t = sqlite3_column_text(st, 0);
    out = t ? reinterpret_cast<const char*>(t) : "";
    rc = SQLITE_OK;
  } else {
    error = sqlite3_errmsg(db);
  }
  sqlite3_finalize(st);
  return ok;
}

bool Exec(sqlite3* db, const char* sql, std::string& error, int& rc) {
  rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) error = sqlite3_errmsg(db);
  return rc == SQLITE_OK;
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Permission checks for the effective user (the one that opens the file).
bool CanAccess(const std::string& path, int mode) {
  return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0;
}

std::string FolderOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The path as an SQLite URI (file:...), for opening with URI parameters.
std::string UriFor(const std::string& path) {
  std::string uri = "file:";
  for (unsigned char c : path) {
    if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      uri += buf;
    } else {
      uri += static_cast<char>(c);
    }
  }
  return uri;
}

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

std::string Quoted(std::string_view key) {
  std::string q = "\"";
  q.append(key);
  q += '"';
  return q;
}

const char* TextOrEmpty(std::string_view s) {
  return s.data() ? s.data() : "";
}

// How long an open, a write or a commit waits for another connection's lock; retries of a session store wait
// less, so a scene load never stalls long on a store that another process holds.
constexpr int kBusyMs = 2000;
constexpr int kRetryBusyMs = 100;

bool IsMalformed(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string Describe(int rc, const std::string& error) {
  std::string code = sqlite3_errstr(rc);
  if (error.empty() || error == code) return code;
  return error;
}

}  // namespace

// One open file: its connection, the prepared write and what it held when opened.
struct PreferenceStore::Connection {
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  bool readOnly = false;
  ValueMap values;

  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { Release(); }
  void Release() {
    if (upsert) sqlite3_finalize(upsert);
    upsert = nullptr;
    if (db) sqlite3_close_v2(db);
    db = nullptr;
    values.clear();
  }

  // Opens path and loads every value; an SQLite result code (SQLITE_OK on success) with the reason. A file
  // that is a database but not a store of ours gives SQLITE_CORRUPT.
  int Open(const std::string& path, bool immutable, int busyMs, std::string& error) {
    Release();
    int rc;
    if (immutable) {
      std::string uri = UriFor(path) + "?immutable=1";
      rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                           nullptr);
    } else {
      rc = sqlite3_open_v2(path.c_str(), &db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    }
    auto fail = [&](int code) {
      if (error.empty()) error = sqlite3_errstr(code);
      Release();
      return code == SQLITE_OK ? SQLITE_ERROR : code;
    };
    if (rc != SQLITE_OK) {
      if (db) rc = sqlite3_extended_errcode(db);
      error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
      return fail(rc);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyMs);
    readOnly = immutable || sqlite3_db_readonly(db, "main") == 1;

    std::string text;
    if (!QueryText(db, "PRAGMA quick_check", text, error, rc)) return fail(rc);
    if (text != "ok") {
      error = "integrity check: " + text;
      return fail(SQLITE_CORRUPT);
    }
    // Before changing anything in the file: a table of that name must be ours.
    const bool hasTable = sqlite3_table_column_metadata(db, "main", "prefs", nullptr, nullptr, nullptr,
                                                        nullptr, nullptr, nullptr) == SQLITE_OK;
    if (hasTable) {
      sqlite3_stmt* probe = nullptr;
      rc = sqlite3_prepare_v2(db, kSelectAll, -1, &probe, nullptr);
      sqlite3_finalize(probe);
      if (rc != SQLITE_OK) return fail(NotOurs(rc, error));
    }
    if (!readOnly) {
      if (!QueryText(db, "PRAGMA journal_mode=WAL", text, error, rc)) return fail(rc);
      if (text != "wal") {
        error = "journal mode " + text + " instead of wal";
        return fail(SQLITE_CANTOPEN);
      }
      if (!Exec(db, "PRAGMA synchronous=NORMAL", error, rc)) return fail(rc);
      if (!Exec(db, kCreateTable, error, rc)) return fail(rc);
      rc = sqlite3_prepare_v3(db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
      if (rc != SQLITE_OK) return fail(NotOurs(rc, error));
    }
    // A read-only file that never held a value has no table yet: it is simply empty.
    if (readOnly && !hasTable) return SQLITE_OK;
    rc = LoadAll(path, error);
    return rc == SQLITE_OK ? SQLITE_OK : fail(rc);
  }

  // A statement on our table that does not compile means the table is someone else's; any other failure
  // (a lock, an I/O error) says nothing about the file.
  int NotOurs(int rc, std::string& error) {
    error = sqlite3_errmsg(db);
    if ((rc & 0xff) != SQLITE_ERROR) return rc;
    error = "not a preference store: " + error;
    return SQLITE_CORRUPT;
  }

  int LoadAll(const std::string& path, std::string& error) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, kSelectAll, -1, &st, nullptr);
    if (rc != SQLITE_OK) return NotOurs(rc, error);
    auto unfit = [&](const std::string& key, const std::string& held, const char* kind) {
      Log::Warning("Preference store " + path + ": " + Quoted(key) + " holds " + held +
                   ", which does not fit " + kind + "; it reads as absent");
    };
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      std::string key(reinterpret_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
      int kind = sqlite3_column_int(st, 1);
      switch (kind) {
        case static_cast<int>(PrefKind::Int): {
          sqlite3_int64 v = sqlite3_column_int64(st, 2);
          if (v < INT_MIN || v > INT_MAX)
            unfit(key, std::to_string(v), "a 32-bit int");
          else
            values.insert_or_assign(std::move(key), Value(static_cast<int>(v)));
          break;
        }
        case static_cast<int>(PrefKind::Float): {
          // SQLite keeps NaN as NULL.
          if (sqlite3_column_type(st, 2) == SQLITE_NULL) {
            values.insert_or_assign(std::move(key), Value(std::nanf("")));
            break;
          }
          double v = sqlite3_column_double(st, 2);
          if (!(std::fabs(v) <= FLT_MAX)) {
            char held[40];
            std::snprintf(held, sizeof held, "%g", v);
            unfit(key, held, "a 32-bit float");
          } else {
            values.insert_or_assign(std::move(key), Value(static_cast<float>(v)));
          }
          break;
        }
        case static_cast<int>(PrefKind::String): {
          const void* v = sqlite3_column_blob(st, 2);
          int n = sqlite3_column_bytes(st, 2);
          values.insert_or_assign(std::move(key),
                                  Value(std::string(v ? static_cast<const char*>(v) : "", n)));
          break;
        }
        default:
          Log::Warning("Preference store " + path + ": ignoring " + Quoted(key) + " of unknown kind " +
                       std::to_string(kind));
      }
    }
    if (rc != SQLITE_DONE) error = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }
};

std::unique_ptr<PreferenceStore> PreferenceStore::OpenInMemory() {
  return std::unique_ptr<PreferenceStore>(new PreferenceStore());
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenInFolder(const std::string& folder) {
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  path += kFileName;
  return Open(path);
}

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const std::string& path) {
  std::unique_ptr<PreferenceStore> store(new PreferenceStore());
  store->path_ = path;
  store->lastRetry_ = std::chrono::steady_clock::now();
  store->Connect(false);
  return store;
}

PreferenceStore::~PreferenceStore() {
  Close();
}

void PreferenceStore::Close() {
  if (upsert_) sqlite3_finalize(upsert_);
  upsert_ = nullptr;
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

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
    if (!CanAccess(path_, R_OK) || (folderWritable && CanAccess(path_, W_OK)))
      return session(Describe(rc, error));
    std::string roError;
    int roRc = c.Open(path_, true, busyMs, roError);
    if (roRc == SQLITE_OK) {
      rc = SQLITE_OK;
    } else if (IsMalformed(roRc)) {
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
  const size_t written = unsaved_.size();
  if (!WriteThrough()) {
    saving_ = false;
    return false;
  }
  saving_ = true;
  if (wasSession)
    Log::Info("Preference store " + path_ + ": saving works again; wrote the " + std::to_string(written) +
              " values of this session that it did not hold");
  toldUnsaved_ = false;
  return true;
}

void PreferenceStore::Adopt(Connection&& c) {
  Close();
  db_ = std::exchange(c.db, nullptr);
  upsert_ = std::exchange(c.upsert, nullptr);
  readOnly_ = c.readOnly;
  if (db_) sqlite3_busy_timeout(db_, kBusyMs);
  // The file's values, with what this session wrote on top.
  ValueMap merged = std::move(c.values);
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
  seenDefaults_.clear();
  starts_.clear();
  c.Release();
  // An immutable reading needs no connection afterwards.
  if (readOnly_) Close();
}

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
      if (!from->has_value()) {
        fileWins = counter;
      } else if (counter && std::holds_alternative<int>(mine->second) &&
                 std::holds_alternative<int>(**from) && std::holds_alternative<int>(theirs->second)) {
        const long long sum = static_cast<long long>(std::get<int>(theirs->second)) +
                              std::get<int>(mine->second) - std::get<int>(**from);
        const int bounded = static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
        mine->second = Value(bounded);
        ++changes;
      } else {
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

void PreferenceStore::RegisterCounter(std::string_view pattern) {
  if (pattern.size() > 1 && pattern.back() == '*')
    counterPrefixes_.emplace_back(pattern.substr(0, pattern.size() - 1));
  else if (pattern.size() > 1 && pattern.front() == '*')
    counterSuffixes_.emplace_back(pattern.substr(1));
  else
    counterKeys_.emplace(pattern);
}

bool PreferenceStore::IsCounter(std::string_view key) const {
  if (counterKeys_.find(key) != counterKeys_.end()) return true;
  for (const std::string& p : counterPrefixes_)
    if (key.size() > p.size() && key.substr(0, p.size()) == p) return true;
  for (const std::string& p : counterSuffixes_)
    if (key.size() > p.size() && key.substr(key.size() - p.size()) == p) return true;
  return false;
}

void PreferenceStore::SawDefault(std::string_view key, Value defaultValue) const {
  auto it = seenDefaults_.find(key);
  if (it != seenDefaults_.end())
    it->second = std::move(defaultValue);
  else
    seenDefaults_.emplace(std::string(key), std::move(defaultValue));
}

bool PreferenceStore::Upsert(std::string_view key, const Value& value, std::string& error) {
  sqlite3_bind_text(upsert_, 1, TextOrEmpty(key), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_int(upsert_, 2, static_cast<int>(value.index()));
  switch (static_cast<PrefKind>(value.index())) {
    case PrefKind::Int:
      sqlite3_bind_int(upsert_, 3, std::get<int>(value));
      break;
    case PrefKind::Float: {
      float f = std::get<float>(value);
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
  sqlite3_clear_bindings(upsert_);
  if (rc == SQLITE_DONE) return true;
  error = sqlite3_errmsg(db_);
  return false;
}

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
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  unsaved_.clear();
  return true;
}

bool PreferenceStore::Retry() {
  if (path_.empty()) return true;
  if (transactionDepth_ > 0) return saving_;
  if (saving_) return true;
  lastRetry_ = std::chrono::steady_clock::now();
  if (db_ && !readOnly_) {
    const size_t written = unsaved_.size();
    if (!WriteThrough()) return false;
    saving_ = true;
    toldUnsaved_ = false;
    Log::Info("Preference store " + path_ + ": saving works again; wrote the " + std::to_string(written) +
              " values of this session that it did not hold");
    return true;
  }
  return Connect(true);
}

void PreferenceStore::MaybeRetry() {
  if (std::chrono::steady_clock::now() - lastRetry_ >= kRetryInterval) Retry();
}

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

bool PreferenceStore::Write(std::string_view key, const Value& value) {
  auto it = cache_.find(key);
  const bool tracksStarts = !readFile_ && !path_.empty();
  const bool hadStart = tracksStarts && starts_.find(key) != starts_.end();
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
    if (transactionDepth_ > 0 && !transactionOpen_) {
      ok = Exec(db_, "BEGIN IMMEDIATE", error, rc);
      transactionOpen_ = ok;
    }
    if (ok && Upsert(key, value, error)) return true;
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

void PreferenceStore::BeginTransaction() {
  if (transactionDepth_++ > 0) return;
  transactionDoomed_ = false;
  transactionOpen_ = false;
  undo_.clear();
}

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
  transactionDepth_ = 0;
  bool ok = true;
  if (transactionOpen_) {
    transactionOpen_ = false;
    std::string error;
    int rc;
    if (!Exec(db_, "COMMIT", error, rc)) {
      if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      for (auto& [k, u] : undo_) unsaved_.insert(k);
      BecomeSessionStore("committing " + std::to_string(undo_.size()) + " values: " + error);
      ok = false;
    }
  }
  if (ok && !path_.empty()) {
    for (auto& [k, u] : undo_)
      if (unsaved_.count(k)) ok = false;
    if (!ok) {
      MaybeRetry();
      ok = saving_;
    }
  }
  undo_.clear();
  return ok;
}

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
    if (u.unsaved)
      unsaved_.insert(key);
    else
      unsaved_.erase(key);
    if (!u.hadStart) starts_.erase(key);
  }
  undo_.clear();
}

}  // namespace ff
