/*
 * Ties a store transaction to a scope: construction begins it, and destruction without Commit()
 * abandons it.
 */
#include "engine/storage/PreferenceTransaction.h"

namespace ff {

PreferenceTransaction::PreferenceTransaction(PreferenceStore& store) : store_(store) {
  store_.BeginTransaction();
}

PreferenceTransaction::~PreferenceTransaction() {
  if (!done_) store_.AbandonTransaction();
}

bool PreferenceTransaction::Commit() {
  if (done_) return false;
  // Set before committing, so the destructor won't abandon even after a failed commit.
  done_ = true;
  return store_.CommitTransaction();
}

}  // namespace ff
