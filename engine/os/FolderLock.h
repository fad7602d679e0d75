#pragma once
#include <memory>
#include <string>

namespace ff {

// An exclusive lock on a lock file inside a folder, so that one process at a time uses the folder. The lock
// is held on an open descriptor (flock), so the system lets it go when the process ends in any way, a kill
// included; the lock file itself stays. Descriptors are not inherited by programs the process starts.
class FolderLock {
 public:
  enum class Outcome {
    Taken,      // this process holds the folder
    Held,       // another process holds it
    Unlockable  // the lock file could not be opened or locked (no descriptors, a read-only folder, a link)
  };
  struct Result {
    Outcome outcome = Outcome::Unlockable;
    std::unique_ptr<FolderLock> lock;  // set when taken
    std::string error;                 // why, when unlockable
  };

  // Opens (creating it when missing) fileName in folder, without following a link, and takes the lock
  // without waiting.
  static Result Take(const std::string& folder, const std::string& fileName);

  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  const std::string& Path() const { return path_; }

 private:
  FolderLock(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  int fd_;
  std::string path_;
};

}  // namespace ff
