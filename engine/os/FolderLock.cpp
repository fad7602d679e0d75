/*
 * Opens or creates the lock file, accepts it only when it is a regular file, and tries flock on it
 * once without waiting. The descriptor then belongs to the returned FolderLock, whose destructor
 * closes it and so ends the lock.
 */
#include "engine/os/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ff {

FolderLock::Result FolderLock::Take(const std::string& folder, const std::string& fileName) {
  Result r;
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  path += fileName;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  // flock needs no write access, so an existing lock file that can only be read still serves.
  if (fd < 0 && (errno == EACCES || errno == EROFS))
    fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    r.error = path + ": " + std::strerror(errno);
    return r;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    r.error = path + ": not a regular file";
    ::close(fd);
    return r;
  }
  int rc;
  while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (rc != 0) {
    // close may change errno, so the reason is kept first.
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) {
      r.outcome = Outcome::Held;
      return r;
    }
    r.error = path + ": " + std::strerror(err);
    return r;
  }
  r.outcome = Outcome::Taken;
  r.lock.reset(new FolderLock(fd, std::move(path)));
  return r;
}

FolderLock::~FolderLock() {
  ::close(fd_);
}

}  // namespace ff
