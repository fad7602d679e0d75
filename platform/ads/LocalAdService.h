#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <queue>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Color.h"
#include "platform/ads/AdTypes.h"

namespace ff {

class Engine;

// The service's own settings (content/data/ads.json, "service").
struct LocalAdSettings {
  double latencySeconds = 0.4;     // a load answers this long after it was asked for
  double closeDelaySeconds = 2.5;  // a full-screen ad offers its close control after this long
  double rewardedSeconds = 6;      // length of a rewarded video
  float bannerScale = 1.5f;        // reference pixels per banner size unit
  // Real units and placements the service fills besides the published test units.
  std::vector<std::string> primetUnits;
  std::vector<std::string> secnetInterstitials;
  std::vector<std::string> secnetRewarded;  // shown as videos that must play to their end

  // How a network serves its real units and placements, as a network does in production. Its published test
  // units (and the secondary network in test mode) fill every request and know no cap.
  struct Serving {
    double fillRate = 0.85;  // share of loads that fill; the others answer no fill
    // After an impression of a full-screen format, loads of that format from the same network answer no
    // fill for this long (seconds; 0: no cap).
    double interstitialCapSeconds = 60;
    double rewardedCapSeconds = 30;
    // The game loads its next app-open ad the moment one closes and at no other time, so a cap there would
    // end app-open ads for the session.
    double appOpenCapSeconds = 0;
    // A loaded full-screen ad that has not been shown by then can no longer be shown (minutes on the
    // network's clock, the time the game has run: a wall clock moved by the player changes nothing).
    double expiryMinutes = 60;
    double appOpenExpiryMinutes = 240;
  };
  Serving primet;
  Serving secnet;

  // How the ads look on screen.
  struct Look {
    Color banner = Color::FromBytes(38, 50, 56);
    Color bannerText = Color::FromBytes(255, 255, 255);
    Color badge = Color::FromBytes(255, 202, 40);
    Color backdrop = Color(0.05f, 0.07f, 0.09f, 0.94f);
    Color card = Color::FromBytes(250, 250, 250);
    Color cardText = Color::FromBytes(38, 50, 56);
    Color accent = Color::FromBytes(0, 137, 123);
    std::string badgeText = "Ad";
    std::string testTitle = "Test ad";
    std::string title = "Sponsored";
    std::string closeIn = "Close in ";
    std::string rewardIn = "Reward in ";
    std::string rewardEarned = "Reward earned";
    std::string close = "X";
  } look;
};

// The ad server inside the game that stands behind both networks: it decides what fills, answers loads on a
// worker thread after a latency, and holds what is on screen (banners and the one full-screen ad) for the
// overlay that draws it. Published test units always fill; configured units fill at the network's fill
// rate, outside its frequency caps, and their ads expire; anything else fails. Failures can be injected per
// unit or placement.
//
// While a full-screen ad is on screen the game's scaled time is held, as an app is paused under an ad on a
// phone.
class LocalAdService {
 public:
  using Job = std::function<void()>;

  struct BannerState {
    AdNetwork network = AdNetwork::Primet;
    std::string unit;
    AdSize size = AdSize::SimpleBanner;
    AdPosition position = AdPosition::Top;
    bool loaded = false;
    bool visible = false;
    bool destroyed = false;
    // The player pressed the banner on screen (main thread).
    std::function<void()> onClicked;
  };

  struct FullScreenAd {
    AdFormat format = AdFormat::Interstitial;
    AdNetwork network = AdNetwork::Primet;
    std::string unit;
    double elapsed = 0;  // real seconds on screen
    bool rewardEarned = false;
    // Run on the main thread through the callback queue: the video played to its end; the ad was closed.
    std::function<void()> onRewardEarned;
    std::function<void(bool rewardEarned)> onClosed;
  };

  static LocalAdService& Get();
  ~LocalAdService();

  void Configure(LocalAdSettings settings);
  // A copy, safe on any thread. The main thread reads the screen's values without copying through Screen().
  LocalAdSettings Settings() const;
  struct ScreenSettings {
    double closeDelaySeconds;
    double rewardedSeconds;
    float bannerScale;
    LocalAdSettings::Look look;
  };
  const ScreenSettings& Screen() const { return screen_; }
  static bool IsTestUnit(const std::string& unit);

  // Joins the engine's frame (callbacks drained once per frame, the screen clocks advanced) and puts the
  // overlay that draws the ads into its scene, kept across loads. Safe to call again.
  void Attach(Engine& engine);

  // Work on the worker thread, due after the latency of that unit (or the service's latency). Latencies run
  // on the network's clock, which the frame advances by the real time between frames: in a headless run (a
  // fixed 1/60 s a frame) a load answers after the same number of frames every time.
  void Submit(const std::string& unit, Job job);
  void SetLatencyFor(const std::string& unit, double seconds);
  // Blocks until the worker has run every job that is due now.
  void Settle();
  // Makes every waiting job due now and waits for them (a network that answers at once).
  void FinishPendingNow();
  size_t PendingJobs();
  // The network's clock in seconds, and its advance by one frame.
  double NetworkTime() const;
  void AdvanceNetworkTime(double seconds);

  // Whether the network knows this unit or placement: a load of one it does not know fails. Thread-safe.
  bool Fills(AdNetwork network, const std::string& unit) const;
  // Whether a load of a known unit gets an ad: test units (and a network in test mode) always do; a real
  // unit does at the network's fill rate, and never within the frequency cap of its full-screen format.
  // Draws from the service's own random stream; thread-safe.
  bool Serves(AdNetwork network, AdFormat format, const std::string& unit, bool testMode = false);
  // A full-screen ad of that format from that network went on screen; its cap runs from now.
  void RecordImpression(AdNetwork network, AdFormat format);
  // Whether an ad of that format loaded at `loadedAt` (NetworkTime()) is past the network's expiry.
  bool Expired(AdNetwork network, AdFormat format, double loadedAt) const;
  // Seeds the stream that decides fills (a run with a seed fills the same way every time).
  void Seed(uint64_t seed);
  std::optional<std::string> TakeLoadFailure(const std::string& unit);
  bool TakeShowFailure(const std::string& unit);
  // The next `times` loads (or shows) of the unit fail; times < 0: every one. An empty message means the
  // network's own text.
  void FailLoads(const std::string& unit, int times = 1, std::string message = "");
  void FailShows(const std::string& unit, int times = 1);
  void ClearFailures();

  // What is on screen; main thread.
  std::shared_ptr<BannerState> AddBanner(BannerState state);
  std::vector<std::shared_ptr<BannerState>> VisibleBanners() const;
  void BannersChanged() { ++version_; }
  // False when another full-screen ad is on screen.
  bool ShowFullScreen(FullScreenAd ad);
  const FullScreenAd* FullScreen() const { return fullScreen_ ? &*fullScreen_ : nullptr; }
  bool CanClose() const;
  double SecondsUntilClosable() const;
  double SecondsOfVideoLeft() const;
  // The close control: ends the full-screen ad if it may be closed now.
  bool CloseFullScreen();
  // Advances the full-screen ad's clock by real seconds; it stands still while the window is minimised, so a
  // video does not play on out of sight.
  void Tick(double unscaledDt);
  // The window is minimised or hidden (from the window's events once attached).
  bool InBackground() const { return background_; }
  void SetInBackground(bool away) { background_ = away; }
  // Changes whenever the banners or the full-screen ad change.
  uint64_t Version() const { return version_; }

  // Banner rectangle in reference pixels of a canvas of the given size: x, y, width, height.
  struct Box {
    float x, y, w, h;
  };
  Box BannerBox(const BannerState& banner, float canvasWidth, float canvasHeight) const;

  // Back to a fresh service: nothing pending, nothing on screen, default settings, no failures.
  void Reset();

 private:
  LocalAdService() = default;
  struct Pending {
    double due;
    uint64_t seq;
    uint64_t generation;
    Job job;
    bool operator<(const Pending& o) const { return due != o.due ? due > o.due : seq > o.seq; }
  };
  void WorkerLoop();
  void EnsureWorker();
  bool NoneDue() const;

  mutable std::mutex mutex_;
  std::condition_variable wake_, settled_;
  std::priority_queue<Pending> jobs_;
  std::thread worker_;
  bool stop_ = false;
  bool busy_ = false;
  double networkTime_ = 0;
  uint64_t seq_ = 0, generation_ = 0;
  LocalAdSettings settings_;
  ScreenSettings screen_ = FromSettings(LocalAdSettings{});
  static ScreenSettings FromSettings(const LocalAdSettings& s) {
    return {s.closeDelaySeconds, s.rewardedSeconds, s.bannerScale, s.look};
  }
  std::map<std::string, double> latencyFor_;
  std::mt19937_64 fills_{kFillSeed};
  static constexpr uint64_t kFillSeed = 0x5EEDF111ull;
  // Network time of the latest impression per network and full-screen format.
  std::map<std::pair<AdNetwork, AdFormat>, double> lastImpression_;
  std::map<std::string, std::pair<int, std::string>> loadFailures_;
  std::map<std::string, int> showFailures_;

  std::vector<std::shared_ptr<BannerState>> banners_;
  std::optional<FullScreenAd> fullScreen_;
  uint64_t version_ = 1;
  bool background_ = false;
  int windowSubscription_ = 0;
};

}  // namespace ff
