/*
 * Opens one SQLite file as a table of preferences, checks it and loads its rows into memory, with
 * small helpers for running statements and wording errors. Open goes from connection to integrity
 * check to table check, and only then sets the journal mode, creates the table, prepares the
 * upsert and ends in LoadAll. A failure on that path releases the connection and returns a code
 * other than SQLITE_OK with the reason in error. The store sorts that code with IsMalformed,
 * because a damaged or foreign file is handled differently from a locked one.
 */
#include "engine/storage/PreferenceSqlite.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/os/FileSync.h"

namespace ff {
namespace preference_sqlite {

bool Exec(sqlite3* db, const char* sql, std::string& error, int& rc) {
  rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) error = sqlite3_errmsg(db);
  return rc == SQLITE_OK;
}

// Extended codes keep the primary code in their low byte: SQLITE_CORRUPT_INDEX is 779, and 779 &
// 0xff is 11, SQLITE_CORRUPT.
bool IsMalformed(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string Describe(int rc, const std::string& error) {
  std::string code = sqlite3_errstr(rc);
  if (error.empty() || error == code) return code;
  return error;
}

// A quote inside the key is kept as it is, so the result suits a log line and must not be spliced
// into SQL.
std::string Quoted(std::string_view key) {
  std::string q = "\"";
  q.append(key);
  q += '"';
  return q;
}

// The characters need not end in a zero byte, so the view's size has to be passed along with the
// pointer.
const char* TextOrEmpty(std::string_view s) {
  return s.data() ? s.data() : "";
}

}  // namespace preference_sqlite

namespace {

// key: any text (bound, never spliced); kind: PrefKind; value: untyped so each row keeps its own storage
// class.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT "
    "ROWID";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
// Also the probe for a foreign table, as it compiles only when prefs has all three columns.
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
    // The text belongs to the statement, so it is copied before the finalize below.
    const unsigned char* t = sqlite3_column_text(st, 0);
    out = t ? reinterpret_cast<const char*>(t) : "";
    rc = SQLITE_OK;
  } else {
    error = sqlite3_errmsg(db);
  }
  sqlite3_finalize(st);
  return ok;
}

// The path as an SQLite URI (file:...), for opening with URI parameters.
std::string UriFor(const std::string& path) {
  std::string uri = "file:";
  for (unsigned char c : path) {
    // Left as they are, these characters would end or alter the path: "a?b#1" becomes
    // "file:a%3Fb%231". c is unsigned, so the UTF-8 byte 0xC3 compares as 195 and is escaped too.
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

}  // namespace

using namespace preference_sqlite;

int PreferenceStore::Connection::Open(const std::string& path, bool immutable, int busyMs,
                                      std::string& error) {
  Release();
  int rc;
  if (immutable) {
    std::string uri = UriFor(path) + "?immutable=1";
    rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                         nullptr);
  } else {
    rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                         nullptr);
  }
  // Closes the connection, so an error text from sqlite3_errmsg must be fetched before this runs.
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
  // SQLite may open a write-protected file read-only although writing was asked for, so the
  // connection itself is asked.
  readOnly = immutable || sqlite3_db_readonly(db, "main") == 1;

  std::string text;
  // Opening reads nothing yet; a file that is no database first shows here, as SQLITE_NOTADB.
  if (!QueryText(db, "PRAGMA quick_check", text, error, rc)) return fail(rc);
  if (text != "ok") {
    error = "integrity check: " + text;
    return fail(SQLITE_CORRUPT);
  }
  // Before changing anything in the file: a table of that name must be ours.
  const bool hasTable = sqlite3_table_column_metadata(db, "main", "prefs", nullptr, nullptr, nullptr, nullptr,
                                                      nullptr, nullptr) == SQLITE_OK;
  if (hasTable) {
    sqlite3_stmt* probe = nullptr;
    // Compiled but not run. CREATE TABLE IF NOT EXISTS below would accept a foreign prefs table
    // without a word.
    rc = sqlite3_prepare_v2(db, kSelectAll, -1, &probe, nullptr);
    sqlite3_finalize(probe);
    if (rc != SQLITE_OK) return fail(NotOurs(rc, error));
  }
  if (!readOnly) {
    // A file system that is copied whole to lasting storage (a browser's) gets a rollback journal: a copy
    // taken at any moment holds the file with its journal, which rolls an unfinished transaction back on the
    // next open, and it needs no shared-memory index beside the file.
    const std::string mode = FileSync::CopiesWholeFiles() ? "delete" : "wal";
    if (!QueryText(db, ("PRAGMA journal_mode=" + mode).c_str(), text, error, rc)) return fail(rc);
    if (text != mode) {
      error = "journal mode " + text + " instead of " + mode;
      return fail(SQLITE_CANTOPEN);
    }
    if (!Exec(db, "PRAGMA synchronous=NORMAL", error, rc)) return fail(rc);
    if (!Exec(db, kCreateTable, error, rc)) return fail(rc);
    // Needs the table to exist, so it follows kCreateTable.
    rc = sqlite3_prepare_v3(db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
    if (rc != SQLITE_OK) return fail(NotOurs(rc, error));
  }
  // A read-only file that never held a value has no table yet: it is simply empty.
  if (readOnly && !hasTable) return SQLITE_OK;
  rc = LoadAll(path, error);
  return rc == SQLITE_OK ? SQLITE_OK : fail(rc);
}

// A missing column gives SQLITE_ERROR and becomes SQLITE_CORRUPT, which makes the store move the
// file aside; SQLITE_BUSY passes through unchanged.
int PreferenceStore::Connection::NotOurs(int rc, std::string& error) {
  error = sqlite3_errmsg(db);
  if ((rc & 0xff) != SQLITE_ERROR) return rc;
  error = "not a preference store: " + error;
  return SQLITE_CORRUPT;
}

// A row that does not fit its kind is logged and skipped, so one bad value does not cost the
// others.
int PreferenceStore::Connection::LoadAll(const std::string& path, std::string& error) {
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
        // Read as 64 bits so that 3000000000 is noticed; a 32-bit read would return only its low
        // bits.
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
        // The negated comparison also catches NaN. 1e39 exceeds FLT_MAX (about 3.4e38), and
        // casting it to float would be undefined.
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
        values.insert_or_assign(std::move(key), Value(std::string(v ? static_cast<const char*>(v) : "", n)));
        break;
      }
      default:
        Log::Warning("Preference store " + path + ": ignoring " + Quoted(key) + " of unknown kind " +
                     std::to_string(kind));
    }
  }
  // An error ends the loop too. Only SQLITE_DONE proves that the rows were read to the end;
  // otherwise Open fails and drops the partial values.
  if (rc != SQLITE_DONE) error = sqlite3_errmsg(db);
  sqlite3_finalize(st);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace ff
