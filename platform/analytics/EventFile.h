#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace ff {

// An append-only file of lines that is rotated by size: when a line would take the file past `rotateBytes`,
// the file becomes NAME.1 (an older NAME.1 becomes NAME.2, and so on up to `keptFiles`) and a new file
// starts. A line is written whole or not at all. The first failure of a run of failures is logged; a later
// success ends the run. The file must be a regular file of its own: a symbolic link or a FIFO in its place
// is refused (nothing is written). Not thread-safe: the owner serialises calls.
class EventFile {
 public:
  EventFile(std::string path, size_t rotateBytes, int keptFiles);
  ~EventFile();
  EventFile(const EventFile&) = delete;
  EventFile& operator=(const EventFile&) = delete;

  // Appends `line` and a line break; false when nothing was written.
  bool Append(std::string_view line);
  const std::string& Path() const { return path_; }
  // The path of the i-th older file (1 = the most recent).
  std::string OldPath(int i) const { return path_ + "." + std::to_string(i); }

 private:
  bool Open();
  bool Rotate();
  void Close();
  void Fail(const std::string& what, int err);
  void Fail(const std::string& what, const std::string& why);

  std::string path_;
  size_t rotateBytes_;
  int keptFiles_;
  int fd_ = -1;
  size_t size_ = 0;
  bool failing_ = false;
};

}  // namespace ff
