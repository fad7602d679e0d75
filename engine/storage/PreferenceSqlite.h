#pragma once
// The SQLite side of the preference store: one open file with the statements on its table, and the helpers
// the store's saving policy calls. Only engine/storage includes this.
#include <sqlite3.h>

#include <string>
#include <string_view>

#include "engine/storage/PreferenceStore.h"

namespace ff {

namespace preference_sqlite {

// Runs a statement without rows; false with the error text and result code otherwise.
bool Exec(sqlite3* db, const char* sql, std::string& error, int& rc);
// Whether a result code means the file is not a database, or not a sound one.
bool IsMalformed(int rc);
// The error text, or the result code's own text when there is none.
std::string Describe(int rc, const std::string& error);
// A key in double quotes, for messages.
std::string Quoted(std::string_view key);
// The text's characters, never a null pointer (SQLite reads a null text as NULL).
const char* TextOrEmpty(std::string_view s);

}  // namespace preference_sqlite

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
  int Open(const std::string& path, bool immutable, int busyMs, std::string& error);

  // A statement on our table that does not compile means the table is someone else's; any other failure
  // (a lock, an I/O error) says nothing about the file.
  int NotOurs(int rc, std::string& error);

  int LoadAll(const std::string& path, std::string& error);
};

}  // namespace ff
