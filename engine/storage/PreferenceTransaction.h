#pragma once
#include "engine/storage/PreferenceStore.h"

namespace ff {

// Makes the writes of one step of the game (a purchase: the money paid and what it bought) land together or
// not at all. While it lives, every write to its store goes into one file transaction and reads see those
// writes; Commit() commits them at once. A transaction left without Commit() is rolled back: the file and the
// store's values are as before it began. A transaction begun while another is open on the same store joins
// it: only the outermost commits, and abandoning an inner one abandons the whole.
//
//   PreferenceTransaction purchase(Prefs::Current());
//   store.SetInt("Money", store.GetInt("Money", 0) - price);
//   store.SetInt("Owned3", 1);
//   purchase.Commit();
class PreferenceTransaction {
 public:
  explicit PreferenceTransaction(PreferenceStore& store);
  ~PreferenceTransaction();
  PreferenceTransaction(const PreferenceTransaction&) = delete;
  PreferenceTransaction& operator=(const PreferenceTransaction&) = delete;

  // True when every write of the transaction is saved in the file. False when it is not: on a session store
  // the writes stay in the session and reach the file together once it can be written; after an abandoned
  // inner transaction nothing is kept. An inner transaction's Commit() only marks it done and returns true.
  bool Commit();

 private:
  PreferenceStore& store_;
  bool done_ = false;
};

}  // namespace ff
