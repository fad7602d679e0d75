#include <nlohmann/json.hpp>

#include "content/readers/TestDriveData.h"
#include "tools/fuzz/FuzzFile.h"

// A file that is not JSON must be reported with the file's name.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ff::QuietLog();
  static ff::FuzzFile file("test_drive.json");
  const std::string& path = file.Write(data, size);
  bool valid =
      nlohmann::json::accept(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
  ff::LogCapture log;
  ff::TestDriveData d = ff::TestDriveData::Load(path);
  if (!valid && !log.Contains(path.substr(path.find_last_of('/') + 1))) std::abort();
  (void)d;
  return 0;
}
