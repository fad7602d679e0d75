#include "engine/storage/PreferenceStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <string>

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

}  // namespace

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
  std::string error;
  int rc = store->TryOpen(path, false, error);
  if (rc == SQLITE_OK) {
    if (store->readOnly_)
      Log::Warning("Preference store " + path + " is read-only; changes will not be saved");
    return store;
  }
  auto sessionOnly = [&](const std::string& why) {
    store->Close();
    store->cache_.clear();
    store->readOnly_ = false;
    Log::Error("Preference store " + path + " could not be opened (" + why +
               "); preferences will last only until the game quits");
    return std::move(store);
  };

  int primary = rc & 0xff;
  if (!Exists(path)) return sessionOnly(error);
  // Another process holding the file, or no memory: the file may be fine, so leave it alone.
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM)
    return sessionOnly(error);

  // A readable file that we may not change (or whose folder we may not write, which WAL needs): read it as
  // is. A file that cannot be read that way is unusable like a corrupt one.
  const bool folderWritable = CanAccess(FolderOf(path), W_OK);
  if (CanAccess(path, R_OK) && !(folderWritable && CanAccess(path, W_OK))) {
    std::string roError;
    if (store->TryOpen(path, true, roError) == SQLITE_OK) {
      store->readOnly_ = true;
      Log::Warning("Preference store " + path + " is read-only; changes will not be saved");
      return store;
    }
    error = roError;
  }
  // Without a writable folder it cannot be moved aside, and it is never overwritten.
  if (!folderWritable) return sessionOnly(error);

  // Corrupt, not a store of ours, or unreadable: keep it for inspection under another name, start afresh.
  std::string aside = AsideName(path);
  if (::rename(path.c_str(), aside.c_str()) != 0)
    return sessionOnly(error + "; moving it aside failed: " + std::strerror(errno));
  for (const char* suffix : {"-wal", "-shm"}) {
    std::string side = path + suffix;
    if (Exists(side)) ::rename(side.c_str(), (aside + suffix).c_str());
  }
  store->movedAside_ = aside;
  Log::Error("Preference store " + path + " could not be used (" + error + "); moved it to " + aside +
             " and started a fresh store");
  std::string freshError;
  if (store->TryOpen(path, false, freshError) != SQLITE_OK) return sessionOnly(freshError);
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

int PreferenceStore::TryOpen(const std::string& path, bool immutable, std::string& error) {
  Close();
  cache_.clear();
  readOnly_ = false;
  int rc;
  if (immutable) {
    std::string uri = UriFor(path) + "?immutable=1";
    rc = sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                         nullptr);
  } else {
    rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                         nullptr);
  }
  auto fail = [&](int code) {
    if (error.empty()) error = sqlite3_errstr(code);
    Close();
    cache_.clear();
    return code == SQLITE_OK ? SQLITE_ERROR : code;
  };
  if (rc != SQLITE_OK) {
    error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    return fail(rc);
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 2000);
  readOnly_ = immutable || sqlite3_db_readonly(db_, "main") == 1;

  std::string text;
  if (!QueryText(db_, "PRAGMA quick_check", text, error, rc)) return fail(rc);
  if (text != "ok") {
    error = "integrity check: " + text;
    return fail(SQLITE_CORRUPT);
  }
  // Before changing anything in the file: a table of that name must be ours.
  const bool hasTable = sqlite3_table_column_metadata(db_, "main", "prefs", nullptr, nullptr, nullptr,
                                                      nullptr, nullptr, nullptr) == SQLITE_OK;
  if (hasTable) {
    sqlite3_stmt* probe = nullptr;
    rc = sqlite3_prepare_v2(db_, kSelectAll, -1, &probe, nullptr);
    sqlite3_finalize(probe);
    if (rc != SQLITE_OK) {
      error = std::string("not a preference store: ") + sqlite3_errmsg(db_);
      return fail(SQLITE_CORRUPT);
    }
  }
  if (!readOnly_) {
    if (!QueryText(db_, "PRAGMA journal_mode=WAL", text, error, rc)) return fail(rc);
    if (text != "wal") {
      error = "journal mode " + text + " instead of wal";
      return fail(SQLITE_CANTOPEN);
    }
    if (!Exec(db_, "PRAGMA synchronous=NORMAL", error, rc)) return fail(rc);
    if (!Exec(db_, kCreateTable, error, rc)) return fail(rc);
    rc = sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    if (rc != SQLITE_OK) {
      error = std::string("not a preference store: ") + sqlite3_errmsg(db_);
      return fail(SQLITE_CORRUPT);
    }
  }
  // A read-only file that never held a value has no table yet: it is simply empty.
  if (readOnly_ && !hasTable) return SQLITE_OK;
  if (!LoadAll(error, rc)) return fail(rc);
  return SQLITE_OK;
}

bool PreferenceStore::LoadAll(std::string& error, int& rc) {
  sqlite3_stmt* st = nullptr;
  rc = sqlite3_prepare_v2(db_, kSelectAll, -1, &st, nullptr);
  if (rc != SQLITE_OK) {
    error = std::string("not a preference store: ") + sqlite3_errmsg(db_);
    rc = SQLITE_CORRUPT;
    return false;
  }
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    std::string key(reinterpret_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
    int kind = sqlite3_column_int(st, 1);
    switch (kind) {
      case static_cast<int>(PrefKind::Int):
        cache_.insert_or_assign(std::move(key), Value(sqlite3_column_int(st, 2)));
        break;
      case static_cast<int>(PrefKind::Float):
        // SQLite keeps NaN as NULL.
        cache_.insert_or_assign(std::move(key),
                                Value(sqlite3_column_type(st, 2) == SQLITE_NULL
                                          ? std::nanf("")
                                          : static_cast<float>(sqlite3_column_double(st, 2))));
        break;
      case static_cast<int>(PrefKind::String): {
        const void* v = sqlite3_column_blob(st, 2);
        int n = sqlite3_column_bytes(st, 2);
        cache_.insert_or_assign(std::move(key), Value(std::string(v ? static_cast<const char*>(v) : "", n)));
        break;
      }
      default:
        Log::Warning("Preference store " + path_ + ": ignoring " + Quoted(key) + " of unknown kind " +
                     std::to_string(kind));
    }
  }
  if (rc != SQLITE_DONE) error = sqlite3_errmsg(db_);
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) return false;
  rc = SQLITE_OK;
  return true;
}

const PreferenceStore::Value* PreferenceStore::Find(std::string_view key) const {
  auto it = cache_.find(key);
  return it == cache_.end() ? nullptr : &it->second;
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
  const Value* v = Find(key);
  const int* i = v ? std::get_if<int>(v) : nullptr;
  return i ? *i : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  const Value* v = Find(key);
  const float* f = v ? std::get_if<float>(v) : nullptr;
  return f ? *f : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const Value* v = Find(key);
  const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
  return s ? *s : std::string(defaultValue);
}

std::optional<PrefKind> PreferenceStore::KindOf(std::string_view key) const {
  const Value* v = Find(key);
  if (!v) return std::nullopt;
  return static_cast<PrefKind>(v->index());
}

bool PreferenceStore::SetInt(std::string_view key, int value) {
  return Write(key, PrefKind::Int, Value(value));
}

bool PreferenceStore::SetFloat(std::string_view key, float value) {
  return Write(key, PrefKind::Float, Value(value));
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
  return Write(key, PrefKind::String, Value(std::string(value)));
}

bool PreferenceStore::Write(std::string_view key, PrefKind kind, const Value& value) {
  auto remember = [&] {
    auto it = cache_.find(key);
    if (it != cache_.end())
      it->second = value;
    else
      cache_.emplace(std::string(key), value);
  };
  if (!db_) {  // session-only store
    remember();
    return true;
  }
  auto failed = [&](const std::string& why) {
    if (!failing_)
      Log::Error("Preference store " + path_ + ": could not save " + Quoted(key) + " (" + why +
                 "); earlier values are kept");
    failing_ = true;
    return false;
  };
  if (readOnly_ || !upsert_) return failed("the store is read-only");

  sqlite3_bind_text(upsert_, 1, TextOrEmpty(key), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_int(upsert_, 2, static_cast<int>(kind));
  switch (kind) {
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
  if (rc != SQLITE_DONE) {
    std::string why = sqlite3_errmsg(db_);
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return failed(why);
  }
  remember();
  if (failing_) Log::Info("Preference store " + path_ + ": saving works again");
  failing_ = false;
  return true;
}

}  // namespace ff
