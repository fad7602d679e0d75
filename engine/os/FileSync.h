#pragma once
#include <functional>
#include <string>

namespace ff {

// When written files reach lasting storage. On the desktop a committed write is on disk when it returns. In a
// browser page the files live in memory and reach the browser's storage only when the page copies them there,
// which finishes later, between frames; until then a reload or a closed tab loses them.
class FileSync {
 public:
  // ok, and the reason when it is not.
  using Done = std::function<void(bool ok, const std::string& error)>;
  using Syncer = std::function<void(Done)>;

  // Whether written files need Request to last.
  static bool Deferred();
  // Copies every written file of the data folder to lasting storage; done runs on the main thread once a copy
  // that began after this call finished. Requests made while a copy runs share the next one. At once (ok)
  // when not deferred.
  static void Request(Done done);
  // Copies the written files of another folder the page keeps in the browser's storage (a cache) when nobody
  // waits for them: a copy that fails only means they are made again. Nothing happens when not deferred.
  static void Keep(const std::string& folder);
  // Whether whole files are copied (a browser's storage), rather than written in place.
  static bool CopiesWholeFiles();

  // Tests: a syncer in place of the target's, which makes writes deferred; an empty one restores the
  // target's.
  static void UseSyncer(Syncer syncer);
  // The page tells a copy's end (the exported entry point calls this).
  static void CopyFinished(bool ok, const std::string& error);
};

}  // namespace ff
