/*
 * Plays the part of an ad server inside the game. Loads are queued as jobs with a due time on a
 * clock that the frame advances, and one worker thread runs them once they are due. The tick moves
 * that clock, waits for the due jobs and then advances the full-screen ad. The mutex guards the
 * queue, clock, settings and injected failures, while banners, the full-screen ad and the screen
 * values are used without it and belong to the main thread.
 */
#include "platform/ads/LocalAdService.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/input/WindowEvents.h"
#include "engine/scene/Engine.h"
#include "platform/ads/AdCallbackQueue.h"
#include "platform/ads/AdFrameSystem.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ads/PrimetAds.h"

namespace ff {

LocalAdService& LocalAdService::Get() {
  static LocalAdService service;
  return service;
}

LocalAdService::~LocalAdService() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock so that the worker cannot miss it between its check and its wait. Jobs
    // still waiting are dropped, but a running one finishes before the join returns.
    stop_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void LocalAdService::Configure(LocalAdSettings settings) {
  // Must come before the move below, which empties the settings it reads.
  screen_ = FromSettings(settings);
  std::lock_guard lock(mutex_);
  settings_ = std::move(settings);
}

LocalAdSettings LocalAdService::Settings() const {
  std::lock_guard lock(mutex_);
  return settings_;
}

bool LocalAdService::IsTestUnit(const std::string& unit) {
  return unit == PrimetAds::kTestBanner || unit == PrimetAds::kTestInterstitial ||
         unit == PrimetAds::kTestRewarded || unit == PrimetAds::kTestAppOpen;
}

void LocalAdService::Attach(Engine& engine) {
  if (!windowSubscription_)
    windowSubscription_ = WindowEvents::Subscribe([this](WindowEvents::Kind kind) {
      if (kind == WindowEvents::Kind::Minimized) background_ = true;
      if (kind == WindowEvents::Kind::Restored) background_ = false;
    });
  if (!engine.System<AdFrameSystem>()) engine.AddSystem(std::make_unique<AdFrameSystem>());
  if (!engine.FindFirst<AdOverlay>(true)) AdOverlay::Create();
}

void LocalAdService::EnsureWorker() {
  // Called with the mutex held, so two submits cannot both start a thread.
  if (!worker_.joinable()) worker_ = std::thread([this] { WorkerLoop(); });
}

void LocalAdService::Submit(const std::string& unit, Job job) {
  {
    std::lock_guard lock(mutex_);
    auto it = latencyFor_.find(unit);
    double latency = it != latencyFor_.end() ? it->second : settings_.latencySeconds;
    // At network time 10 with a latency of 0.4 the job is due at 10.4. A negative latency counts
    // as zero, and the sequence number keeps jobs with equal due times in the order they were
    // submitted.
    jobs_.push({networkTime_ + std::max(0.0, latency), seq_++, generation_, std::move(job)});
    EnsureWorker();
  }
  wake_.notify_all();
}

void LocalAdService::SetLatencyFor(const std::string& unit, double seconds) {
  std::lock_guard lock(mutex_);
  latencyFor_[unit] = seconds;
}

bool LocalAdService::NoneDue() const {
  // The caller must hold the mutex. A running job has left the queue but still counts as due until
  // it returns.
  return !busy_ && (jobs_.empty() || jobs_.top().due > networkTime_);
}

void LocalAdService::Settle() {
  std::unique_lock lock(mutex_);
  if (NoneDue()) return;
  wake_.notify_all();
  // Never call this from a job: it would wait for that same job to end.
  settled_.wait(lock, [this] { return NoneDue(); });
}

double LocalAdService::NetworkTime() const {
  std::lock_guard lock(mutex_);
  return networkTime_;
}

void LocalAdService::AdvanceNetworkTime(double seconds) {
  bool due = false;
  {
    std::lock_guard lock(mutex_);
    networkTime_ += std::max(0.0, seconds);
    due = !jobs_.empty() && jobs_.top().due <= networkTime_;
  }
  // The worker sleeps until a job is due; waking it every frame for nothing costs a thread switch a frame.
  if (due) wake_.notify_all();
}

void LocalAdService::FinishPendingNow() {
  {
    std::lock_guard lock(mutex_);
    std::priority_queue<Pending> now;
    double t = networkTime_;
    while (!jobs_.empty()) {
      Pending p = jobs_.top();
      jobs_.pop();
      // With equal due times the sequence number decides, so jobs now run in submission order,
      // even if a later one had the shorter latency.
      p.due = t;
      now.push(std::move(p));
    }
    jobs_.swap(now);
  }
  wake_.notify_all();
  Settle();
}

size_t LocalAdService::PendingJobs() {
  std::lock_guard lock(mutex_);
  return jobs_.size() + (busy_ ? 1 : 0);
}

void LocalAdService::WorkerLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (stop_) return;
    if (jobs_.empty() || jobs_.top().due > networkTime_) {
      settled_.notify_all();
      wake_.wait(lock);
      continue;
    }
    Pending p = jobs_.top();
    jobs_.pop();
    if (p.generation != generation_) continue;
    busy_ = true;
    // Jobs run unlocked because they call back into methods that take this mutex, which is not
    // recursive.
    lock.unlock();
    p.job();
    lock.lock();
    busy_ = false;
    settled_.notify_all();
  }
}

bool LocalAdService::Fills(AdNetwork network, const std::string& unit) const {
  std::lock_guard lock(mutex_);
  if (network == AdNetwork::Primet)
    return IsTestUnit(unit) || std::find(settings_.primetUnits.begin(), settings_.primetUnits.end(), unit) !=
                                   settings_.primetUnits.end();
  auto in = [&unit](const std::vector<std::string>& list) {
    return std::find(list.begin(), list.end(), unit) != list.end();
  };
  return in(settings_.secnetInterstitials) || in(settings_.secnetRewarded);
}

bool LocalAdService::Serves(AdNetwork network, AdFormat format, const std::string& unit, bool testMode) {
  if (testMode || IsTestUnit(unit)) return true;
  std::lock_guard lock(mutex_);
  const LocalAdSettings::Serving& serving =
      network == AdNetwork::Primet ? settings_.primet : settings_.secnet;
  double cap = format == AdFormat::Interstitial ? serving.interstitialCapSeconds
               : format == AdFormat::Rewarded   ? serving.rewardedCapSeconds
               : format == AdFormat::AppOpen    ? serving.appOpenCapSeconds
                                                : 0;
  auto last = lastImpression_.find({network, format});
  // With a cap of 60 and an impression at 100, a load at 130 is refused and one at 160 goes on to
  // the draw. A refused load takes no number from the random stream.
  if (cap > 0 && last != lastImpression_.end() && networkTime_ - last->second < cap) return false;
  return std::uniform_real_distribution<double>(0, 1)(fills_) < serving.fillRate;
}

void LocalAdService::RecordImpression(AdNetwork network, AdFormat format) {
  std::lock_guard lock(mutex_);
  lastImpression_[{network, format}] = networkTime_;
}

bool LocalAdService::Expired(AdNetwork network, AdFormat format, double loadedAt) const {
  std::lock_guard lock(mutex_);
  const LocalAdSettings::Serving& serving =
      network == AdNetwork::Primet ? settings_.primet : settings_.secnet;
  double minutes = format == AdFormat::AppOpen ? serving.appOpenExpiryMinutes : serving.expiryMinutes;
  // An expiry of 60 minutes ends the ad at exactly 3600 seconds after loading.
  return networkTime_ - loadedAt >= minutes * 60;
}

void LocalAdService::Seed(uint64_t seed) {
  std::lock_guard lock(mutex_);
  fills_.seed(seed);
}

std::optional<std::string> LocalAdService::TakeLoadFailure(const std::string& unit) {
  std::lock_guard lock(mutex_);
  auto it = loadFailures_.find(unit);
  if (it == loadFailures_.end() || it->second.first == 0) return std::nullopt;
  // A count of 2 fails two loads and then rests at 0, which means no failure. A negative count is
  // never lowered, so it lasts until replaced or cleared.
  if (it->second.first > 0) --it->second.first;
  return it->second.second;
}

bool LocalAdService::TakeShowFailure(const std::string& unit) {
  std::lock_guard lock(mutex_);
  auto it = showFailures_.find(unit);
  if (it == showFailures_.end() || it->second == 0) return false;
  if (it->second > 0) --it->second;
  return true;
}

void LocalAdService::FailLoads(const std::string& unit, int times, std::string message) {
  std::lock_guard lock(mutex_);
  loadFailures_[unit] = {times, std::move(message)};
}

void LocalAdService::FailShows(const std::string& unit, int times) {
  std::lock_guard lock(mutex_);
  showFailures_[unit] = times;
}

void LocalAdService::ClearFailures() {
  std::lock_guard lock(mutex_);
  loadFailures_.clear();
  showFailures_.clear();
}

std::shared_ptr<LocalAdService::BannerState> LocalAdService::AddBanner(BannerState state) {
  // Destroyed banners leave the list only here or in a reset, so readers must check the flag
  // themselves.
  std::erase_if(banners_, [](const auto& b) { return b.use_count() == 1 || b->destroyed; });
  banners_.push_back(std::make_shared<BannerState>(std::move(state)));
  ++version_;
  return banners_.back();
}

std::vector<std::shared_ptr<LocalAdService::BannerState>> LocalAdService::VisibleBanners() const {
  std::vector<std::shared_ptr<BannerState>> out;
  for (const auto& b : banners_)
    if (b->loaded && b->visible && !b->destroyed) out.push_back(b);
  return out;
}

bool LocalAdService::ShowFullScreen(FullScreenAd ad) {
  if (fullScreen_) return false;
  // Recorded before the move below, while the ad's fields are still intact.
  RecordImpression(ad.network, ad.format);
  fullScreen_ = std::move(ad);
  Time::SetHeld(true);
  ++version_;
  return true;
}

bool LocalAdService::CanClose() const {
  return fullScreen_ && SecondsUntilClosable() <= 0;
}

double LocalAdService::SecondsUntilClosable() const {
  if (!fullScreen_) return 0;
  // The delay is the same for rewarded ads: with the defaults one can be closed after 2.5 of its 6
  // seconds, and its close callback then gets false.
  return std::max(0.0, screen_.closeDelaySeconds - fullScreen_->elapsed);
}

double LocalAdService::SecondsOfVideoLeft() const {
  if (!fullScreen_ || fullScreen_->format != AdFormat::Rewarded) return 0;
  return std::max(0.0, screen_.rewardedSeconds - fullScreen_->elapsed);
}

bool LocalAdService::CloseFullScreen() {
  if (!CanClose()) return false;
  FullScreenAd ad = std::move(*fullScreen_);
  fullScreen_.reset();
  Time::SetHeld(false);
  ++version_;
  // The callback is queued after the ad is gone and time runs again, so it finds the screen free
  // for another ad.
  if (ad.onClosed) AdCallbackQueue::Post([cb = ad.onClosed, earned = ad.rewardEarned] { cb(earned); });
  return true;
}

void LocalAdService::Tick(double unscaledDt) {
  AdvanceNetworkTime(unscaledDt);
  // What is due by now answers in this frame.
  Settle();
  // In the background just the ad's clock stops; the network clock above has already moved.
  if (!fullScreen_ || background_) return;
  fullScreen_->elapsed += unscaledDt;
  if (fullScreen_->format == AdFormat::Rewarded && !fullScreen_->rewardEarned &&
      fullScreen_->elapsed >= screen_.rewardedSeconds) {
    // This flag makes the reward callback go out once, and closing passes it on.
    fullScreen_->rewardEarned = true;
    if (fullScreen_->onRewardEarned) AdCallbackQueue::Post(fullScreen_->onRewardEarned);
  }
}

LocalAdService::Box LocalAdService::BannerBox(const BannerState& b, float cw, float ch) const {
  float scale = screen_.bannerScale;
  // At scale 1.5 a simple banner is 480 by 75; centred on a canvas 1080 wide, its x is 300.
  float w = 320 * scale, h = 50 * scale;
  if (b.size == AdSize::MediumRectangle) {
    w = 300 * scale;
    h = 250 * scale;
  } else if (b.size == AdSize::FullWidth) {
    w = cw;
  }
  float x = (cw - w) / 2, y = (ch - h) / 2;
  switch (b.position) {
    case AdPosition::Top:
      y = 0;
      break;
    case AdPosition::Bottom:
      y = ch - h;
      break;
    case AdPosition::TopLeft:
      x = 0;
      y = 0;
      break;
    case AdPosition::TopRight:
      x = cw - w;
      y = 0;
      break;
    case AdPosition::BottomLeft:
      x = 0;
      y = ch - h;
      break;
    case AdPosition::BottomRight:
      x = cw - w;
      y = ch - h;
      break;
    case AdPosition::Center:
      break;
  }
  return {x, y, w, h};
}

void LocalAdService::Reset() {
  {
    std::lock_guard lock(mutex_);
    ++generation_;
    while (!jobs_.empty()) jobs_.pop();
    settings_ = {};
    screen_ = FromSettings(settings_);
    latencyFor_.clear();
    loadFailures_.clear();
    showFailures_.clear();
    lastImpression_.clear();
    fills_.seed(kFillSeed);
  }
  // Called outside the lock, which it takes itself. It waits for a job already running, whose
  // callback the clear below then drops; in the other order that callback could survive the reset.
  Settle();
  AdCallbackQueue::Clear();
  banners_.clear();
  if (fullScreen_) Time::SetHeld(false);
  fullScreen_.reset();
  background_ = false;
  // The version moves on rather than restarting, so anyone comparing it sees a change. The network
  // clock also keeps its value.
  ++version_;
}

}  // namespace ff
