#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/GameApp.h"
#include "engine/os/AppInfo.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  auto parsed = ff::AppOptions::Parse(args);
  if (!parsed.Ok()) {
    std::fprintf(stderr, "fossilfares: %s\n%s", parsed.error.c_str(), ff::AppOptions::Usage().c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::printf("%s", ff::AppOptions::Usage().c_str());
    return 0;
  }
  // The one version of the program: the build's, shown by --version and on the loading screen.
  ff::AppInfo::SetVersion(FF_VERSION);
  if (parsed.options.version) {
    std::printf("fossilfares %s\n", ff::AppInfo::Version().c_str());
    return 0;
  }
  // On the heap: in a browser the frames run after main's own frame has been given up.
  auto app = std::make_unique<ff::GameApp>(parsed.options);
  return app->Run();
}
