#include "engine/os/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ff {

SafeFile SafeFile::Open(const std::string& path, Mode mode, uint64_t maxBytes, Links links) {
  SafeFile f;
  // Without O_NONBLOCK, opening a FIFO waits for its other end, for ever if there is none.
  int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  flags |= mode == Mode::Read ? O_RDONLY : (O_WRONLY | O_APPEND | O_CREAT);
  if (links == Links::Refuse) flags |= O_NOFOLLOW;
  const int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) {
    const int err = errno;
    f.error_ = err == ELOOP && links == Links::Refuse ? "is a symbolic link" : std::strerror(err);
    return f;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    f.error_ = std::strerror(errno);
    ::close(fd);
    return f;
  }
  if (!S_ISREG(st.st_mode)) {
    f.error_ = "is not a regular file";
    ::close(fd);
    return f;
  }
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  if (size > maxBytes) {
    f.error_ = "holds " + std::to_string(size) + " bytes, more than " + std::to_string(maxBytes);
    ::close(fd);
    return f;
  }
  // A regular file never blocks for long; reads and writes go back to the usual waiting kind.
  const int now = ::fcntl(fd, F_GETFL);
  if (now < 0 || ::fcntl(fd, F_SETFL, now & ~O_NONBLOCK) != 0) {
    f.error_ = std::strerror(errno);
    ::close(fd);
    return f;
  }
  f.fd_ = fd;
  f.size_ = size;
  return f;
}

std::optional<std::string> SafeFile::ReadAll(const std::string& path, uint64_t maxBytes, Links links,
                                             std::string* error) {
  SafeFile f = Open(path, Mode::Read, maxBytes, links);
  if (!f.Ok()) {
    if (error) *error = f.Error();
    return std::nullopt;
  }
  std::string text;
  text.resize(static_cast<size_t>(f.Size()));
  size_t done = 0;
  // Reads at most one byte past the size seen at the open, to tell a file that grew since.
  while (done <= text.size()) {
    if (done == text.size()) {
      char extra;
      const ssize_t n = ::read(f.Fd(), &extra, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n == 0) return text;
      if (error) *error = n < 0 ? std::strerror(errno) : "grew while it was read";
      return std::nullopt;
    }
    const ssize_t n = ::read(f.Fd(), text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (error) *error = std::strerror(errno);
      return std::nullopt;
    }
    if (n == 0) {
      text.resize(done);  // shrank since the open
      return text;
    }
    done += static_cast<size_t>(n);
  }
  return text;
}

SafeFile::~SafeFile() {
  Close();
}

SafeFile::SafeFile(SafeFile&& other) noexcept
    : fd_(other.fd_), size_(other.size_), error_(std::move(other.error_)) {
  other.fd_ = -1;
}

SafeFile& SafeFile::operator=(SafeFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    size_ = other.size_;
    error_ = std::move(other.error_);
    other.fd_ = -1;
  }
  return *this;
}

int SafeFile::Release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

void SafeFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace ff
