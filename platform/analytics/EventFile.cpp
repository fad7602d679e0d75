/*
 * Appends lines to a log file through a raw descriptor that is opened on first use and kept open
 * between calls. Append opens the file if needed, rotates it when the line would not fit, then
 * writes. Any failure goes through Fail, which closes the descriptor, so the next Append tries to
 * open the file afresh.
 */
#include "platform/analytics/EventFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/os/SafeFile.h"

namespace ff {

EventFile::EventFile(std::string path, size_t rotateBytes, int keptFiles)
    : path_(std::move(path)), rotateBytes_(rotateBytes), keptFiles_(keptFiles) {}

EventFile::~EventFile() {
  Close();
}

void EventFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void EventFile::Fail(const std::string& what, int err) {
  Fail(what, std::string(std::strerror(err)));
}

void EventFile::Fail(const std::string& what, const std::string& why) {
  Close();
  if (failing_) return;
  failing_ = true;
  Log::Warning("analytics: cannot " + what + " " + path_ + " (" + why +
               "); events are not kept until it can be written again");
}

bool EventFile::Open() {
  if (fd_ >= 0) return true;
  // A link would send the events to whatever file it names; a FIFO would block the writer.
  SafeFile file = SafeFile::Open(path_, SafeFile::Mode::Append, UINT64_MAX, SafeFile::Links::Refuse);
  if (!file.Ok()) {
    Fail("open", file.Error());
    return false;
  }
  size_ = static_cast<size_t>(file.Size());
  fd_ = file.Release();
  return true;
}

bool EventFile::Rotate() {
  Close();
  // Goes from the oldest down so no file is overwritten before it has moved: with keptFiles 2,
  // NAME.1 replaces NAME.2, then NAME becomes NAME.1. A missing file is normal while the series is
  // still filling.
  for (int i = keptFiles_; i >= 1; --i) {
    std::string from = i == 1 ? path_ : OldPath(i - 1);
    if (std::rename(from.c_str(), OldPath(i).c_str()) != 0 && errno != ENOENT) {
      Fail("rotate", errno);
      return false;
    }
  }
  return Open();
}

bool EventFile::Append(std::string_view line) {
  if (!Open()) return false;
  std::string text(line);
  text.push_back('\n');
  // With a limit of 100 and 90 bytes written, 10 more still fit and 11 rotate. An empty file takes
  // a line of any length, since rotating would not make room.
  if (size_ > 0 && size_ + text.size() > rotateBytes_ && !Rotate()) return false;
  const size_t before = size_;
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so it is reported as a full disk.
      int err = n < 0 ? errno : ENOSPC;
      // A torn line would spoil the file for its readers: cut it off again.
      if (done > 0) {
        int cut = ::ftruncate(fd_, static_cast<off_t>(before));
        (void)cut;  // nothing more to do if even that fails
      }
      Fail("write", err);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  size_ += text.size();
  if (failing_) {
    failing_ = false;
    Log::Info("analytics: writing " + path_ + " again");
  }
  return true;
}

}  // namespace ff
