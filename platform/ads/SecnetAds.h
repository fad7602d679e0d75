#pragma once
#include <atomic>
#include <functional>
#include <map>
#include <string>

#include "platform/ads/AdTypes.h"

namespace ff {

enum class SecnetInitError { Internal, InvalidArgument };
enum class SecnetLoadError { NotInitialized, Internal, InvalidArgument, NoFill };
enum class SecnetShowError { NotInitialized, NotReady, AlreadyShowing, Internal };
enum class SecnetShowCompletion { Skipped, Completed, Unknown };

const char* Name(SecnetInitError e);
const char* Name(SecnetLoadError e);
const char* Name(SecnetShowError e);
const char* Name(SecnetShowCompletion c);

// Who hears the secondary network's answers. Every callback runs on the main thread.
struct SecnetInitListener {
  std::function<void()> onComplete;
  std::function<void(SecnetInitError, const std::string& message)> onFailed;
};
struct SecnetLoadListener {
  std::function<void(const std::string& placement)> onLoaded;
  std::function<void(const std::string& placement, SecnetLoadError, const std::string& message)> onFailed;
};
struct SecnetShowListener {
  std::function<void(const std::string& placement, SecnetShowError, const std::string& message)> onFailure;
  std::function<void(const std::string& placement)> onStart;
  std::function<void(const std::string& placement)> onClick;
  std::function<void(const std::string& placement, SecnetShowCompletion)> onComplete;
};

// The secondary ad network: placements by name, loaded and then shown once each. It serves only after its
// initialisation with a numeric game identifier has finished; loads asked for before that wait for it.
class SecnetAds {
 public:
  static void Initialize(const std::string& gameId, bool testMode, SecnetInitListener listener);
  static bool IsInitialized();
  static bool TestMode();
  static void Load(const std::string& placement, SecnetLoadListener listener);
  static bool IsReady(const std::string& placement);
  static void Show(const std::string& placement, SecnetShowListener listener);
  static void Reset();

 private:
  // Written on the worker, read there and on the main thread.
  static inline std::atomic<bool> initialized_{false}, initFailed_{false}, testMode_{false};
  // Loaded placements and when they loaded on the network's clock; main thread.
  static inline std::map<std::string, double> ready_;
  static AdFormat FormatOf(const std::string& placement);
};

}  // namespace ff
