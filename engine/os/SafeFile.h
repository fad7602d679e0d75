#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace ff {

// An open file that is what it claims to be: a regular file (never a FIFO, a device or a folder), opened
// without blocking on it, within a size limit, and, unless links are allowed, not reached through a
// symbolic link at its last step. Files in the data and cache folders refuse links; content files (which
// packagers may link into the installed folder) allow them. The descriptor is blocking again once open, and
// closed with the object.
class SafeFile {
 public:
  enum class Mode { Read, Append };  // Append creates a missing file (mode 0644) and writes at its end
  enum class Links { Refuse, Allow };

  // Opens path; when it fails, the object is not Ok() and Error() says why in a few words ("is a symbolic
  // link", "is not a regular file", "holds 2000000 bytes, more than 1048576", or the system's reason).
  static SafeFile Open(const std::string& path, Mode mode, uint64_t maxBytes, Links links = Links::Refuse);
  // The whole of a file opened for reading as above; nothing, with *error set, when it cannot be.
  static std::optional<std::string> ReadAll(const std::string& path, uint64_t maxBytes, Links links,
                                            std::string* error = nullptr);

  SafeFile() = default;
  ~SafeFile();
  SafeFile(SafeFile&& other) noexcept;
  SafeFile& operator=(SafeFile&& other) noexcept;
  SafeFile(const SafeFile&) = delete;
  SafeFile& operator=(const SafeFile&) = delete;

  bool Ok() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  // The file's size when it was opened.
  uint64_t Size() const { return size_; }
  const std::string& Error() const { return error_; }
  // Gives the descriptor up to the caller, who closes it.
  int Release();
  void Close();

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
  std::string error_;
};

}  // namespace ff
