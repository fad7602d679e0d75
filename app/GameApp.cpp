#include "app/GameApp.h"

#include <SDL.h>
#include <signal.h>
#include <chrono>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>

#include "app/AutomationSession.h"
#include "app/BenchScenes.h"
#include "app/DrivingBindings.h"
#include "app/GameAutomationHost.h"
#include "app/GameIdentity.h"
#include "app/PageCommands.h"
#include "app/StoreWatch.h"
#include "app/autopilot/Autopilot.h"
#include "app/autopilot/GameAutopilot.h"
#include "content/art/AppIcon.h"
#include "content/art/ProceduralSounds.h"
#include "content/common/ContentData.h"
#include "content/levels/LevelData.h"
#include "content/readers/QualitySets.h"
#include "content/scenes/AdsSetup.h"
#include "content/scenes/SceneCatalog.h"
#include "content/screens/GuideScreens.h"
#include "content/screens/ScreenshotToast.h"
#include "content/screens/TurnPhoneScreen.h"
#include "content/vehicles/VehicleData.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/sdl/SdlMixerAudioBackend.h"
#include "engine/core/FrameDriver.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/input/sdl/SdlInput.h"
#include "engine/os/AppInfo.h"
#include "engine/os/Clock.h"
#include "engine/os/ContentFolder.h"
#include "engine/os/DataFolder.h"
#include "engine/os/FolderLock.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/FontSource.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/render/gl/RenderBench.h"
#include "engine/scene/Engine.h"
#include "engine/storage/BakeCache.h"
#include "engine/storage/PreferenceTransaction.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/LayoutError.h"
#include "engine/ui/Theme.h"
#include "engine/ui/UISystem.h"
#include "game/core/GlobalData.h"
#include "game/core/StoredBindings.h"
#include "platform/ads/LocalAdService.h"
#include "platform/analytics/AnalyticsService.h"
#include "platform/traffic/AxisNames.h"
#include "platform/traffic/InputAxes.h"

namespace ff {
namespace {

constexpr float kFixedFrame = 1.0f / 60.0f;
constexpr int kBenchFrames = 600;
// The window sizes --window allows, which a stored size is held to as well.
constexpr int kMinWindowWidth = 320, kMinWindowHeight = 240, kMaxWindowWidth = 7680, kMaxWindowHeight = 4320;
// A moved or resized window is stored once it has stayed put this long, not at every step of a drag.
constexpr double kWindowPlaceSettle = 0.5;

// A signal handler may do very little, so it just sets this flag; StepFrame and the automation
// loop look at it.
volatile std::sig_atomic_t g_stop = 0;
void OnStopSignal(int) {
  g_stop = 1;
}

// A steady clock, so frame times do not jump when the system time is changed.
double NowSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

GameApp::GameApp(AppOptions options) : options_(std::move(options)) {
  UseGameIdentity();
}

GameApp::~GameApp() {
  PageCommands::Serve(nullptr);
  pageSession_.reset();
  pageHost_.reset();
  for (int id : axisFeeds_) InputAxes::RemoveFeed(id);
  engine_.reset();  // scene objects end while the store and log are still open
  Prefs::Use(nullptr);
  Log::CloseFile();
  BakeCache::UseFolder("");
  if (!temporaryDataDir_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(temporaryDataDir_, ignored);
  }
}

int GameApp::Run() {
  if (options_.headless && options_.bench) {
    std::fprintf(stderr, "fossilfares: --bench measures drawing and needs a window; drop --headless\n");
    return 2;
  }
  if (std::string error; options_.bench && !BenchScenes::ParseMode(options_.benchMode, error)) {
    std::fprintf(stderr, "fossilfares: %s\n", error.c_str());
    return 2;
  }
  if (options_.headless && !options_.screenshot.empty()) {
    std::fprintf(stderr,
                 "fossilfares: --screenshot needs the renderer; drop --headless "
                 "(SDL_VIDEODRIVER=offscreen renders without a display)\n");
    return 2;
  }
  if (!FindContent()) return kExitNoContent;
  if (!OpenDataFolder()) return folderInUse_ ? kExitFolderInUse : kExitFailed;
  qualitySets_ = QualitySets::Load(ContentData::Path("quality.json"));
  if (!options_.quality.empty()) {
    std::string error;
    if (!ParseQuality(options_.quality, error)) {
      std::fprintf(stderr, "fossilfares: %s\n", error.c_str());
      return 2;
    }
  } else if (std::string error; options_.bench && !qualitySets_.sets.empty()) {
    // The cubes measure the renderer's cost per object, so they run at the fullest set whatever the machine,
    // every cube within the draw distance; --quality picks another.
    auto mode = BenchScenes::ParseMode(options_.benchMode, error);
    if (mode && mode->kind == BenchScenes::Mode::Kind::Cubes)
      qualityOverride_ = int(qualitySets_.sets.size());
  }

  uint64_t seed = options_.seed ? *options_.seed : std::random_device{}();
  Random::Seed(seed);
  // The ad networks decide their fills from a stream of their own, so ads do not change the game's draws.
  LocalAdService::Get().Seed(seed);
  Log::Info("fossilfares starting; content " + content_.path + " (" + content_.where + "); random seed " +
            std::to_string(seed) + "; data folder " + dataDir_ +
            (temporaryDataDir_.empty() ? "" : " (temporary, removed at the end)"));
  OpenStore();
  if (!ContentLoads()) return kExitNoContent;

  GuideScreens::mapAndRoute = !options_.noGuide;
  // Benchmarks measure the game alone; the autopilot starts in the level scene, which makes no ad manager.
  AdsSetup::SetDisabled(options_.noAds || options_.bench);
  AdsSetup::SetTestUnits(options_.testAds);
  SetUpEngine();
  if (!options_.headless) {
    if (!FontFound()) return kExitNoFont;
    if (!OpenWindow(options_.bench)) return kExitNoDisplay;
    OpenSound();
  }
  // The null backend only times its voices, so the music need not be synthesised for it.
  ProceduralSounds::SetMusicMadeWhenRead(AudioSystem::Of(*engine_).NullBackend() != nullptr);

  // Without SA_RESTART, so a signal also ends a wait for the next automation command.
  struct sigaction stop {};
  stop.sa_handler = OnStopSignal;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGINT, &stop, nullptr);
  sigaction(SIGTERM, &stop, nullptr);

  if (options_.bench) return RunBench();
  if (options_.autopilotDays && !options_.automation) return RunGameAutopilot();
  if (options_.autopilot && !options_.automation) return RunAutopilot();
  if (!LoadStartScene()) return 2;
  return options_.automation ? RunAutomation() : RunPlay();
}

// Accepts a level's number or its exact name, upper and lower case being distinct. The loop
// includes count itself because there is one more level than there are sets: three sets allow 0 to
// 3. The match is kept as an override, and the stored setting is not changed.
bool GameApp::ParseQuality(const std::string& text, std::string& error) {
  int count = int(qualitySets_.sets.size());
  for (int level = 0; level <= count; ++level)
    if (text == std::to_string(level) || text == qualitySets_.LevelName(level)) {
      qualityOverride_ = level;
      return true;
    }
  error = "--quality needs Auto";
  for (const RenderQuality& s : qualitySets_.sets) error += ", " + s.name;
  error += " or a number from 0 to " + std::to_string(count) + ", not \"" + text + "\"";
  return false;
}

// True for the ways of running that must not read or alter the player's own data. An autopilot
// option under automation does not count, since Run then serves commands instead.
bool GameApp::RunsOnItsOwnData() const {
  return options_.bench || ((options_.autopilot || options_.autopilotDays) && !options_.automation);
}

bool GameApp::OpenDataFolder() {
  // Without --data-dir a bench or an autopilot starts from an empty folder of its own, removed afterwards.
  if (options_.dataDir.empty() && RunsOnItsOwnData()) {
    std::string folder = (std::filesystem::temp_directory_path() / "fossilfares-run.XXXXXX").string();
    if (!mkdtemp(folder.data())) {
      std::fprintf(stderr,
                   "fossilfares: cannot make a temporary data folder; choose one with --data-dir DIR\n");
      return false;
    }
    temporaryDataDir_ = options_.dataDir = folder;
  }
  if (!options_.dataDir.empty()) DataFolder::SetOverride(options_.dataDir);
  auto dir = DataFolder::Prepare();
  if (!dir) {
    std::fprintf(stderr, "fossilfares: no usable data folder%s; choose one with --data-dir DIR\n",
                 options_.dataDir.empty() ? "" : (" at " + options_.dataDir).c_str());
    return false;
  }
  dataDir_ = *dir;
  // One game per folder: a second one would write over the first one's progress with its own.
  FolderLock::Result lock = FolderLock::Take(dataDir_, kLockFileName);
  if (lock.outcome == FolderLock::Outcome::Held) {
    folderInUse_ = true;
    std::fprintf(
        stderr,
        "fossilfares: the game is already running with the data folder %s; close it first, or choose "
        "another folder with --data-dir DIR\n",
        dataDir_.c_str());
    return false;
  }
  folderLock_ = std::move(lock.lock);
  // The log in the state folder and the cache in the cache folder (both inside a --data-dir folder).
  std::error_code ec;
  const std::string stateDir = DataFolder::StatePath();
  if (!stateDir.empty()) {
    std::filesystem::create_directories(stateDir, ec);
    Log::SetFile((std::filesystem::path(stateDir) / "fossilfares.log").string());
  }
  if (!folderLock_)
    Log::Warning("The data folder could not be locked (" + lock.error +
                 "); a second game started on it would not be stopped");
  // Pictures and sounds made at start are kept for the next start. Earlier versions kept them in the data
  // folder's cache/; that folder moves to the cache folder once.
  const std::string cacheDir = DataFolder::CachePath();
  if (!DataFolder::HasOverride() && DataFolder::MoveFolder(DataFolder::FilePath("cache"), cacheDir))
    Log::Info("Moved the cache from " + DataFolder::FilePath("cache") + " to " + cacheDir);
  BakeCache::UseFolder(cacheDir);
  return true;
}

void GameApp::OpenStore() {
  Prefs::Use(PreferenceStore::OpenInFolder(dataDir_));
  GlobalData::RegisterCounters(Prefs::Current());
  AnalyticsService::Instance().UseFolder(dataDir_);
}

bool GameApp::FindContent() {
  const std::vector<ContentFolder::Place> places =
      ContentFolder::Candidates(ContentFolder::ExecutableFolder(), FF_DATA_FROM_BIN);
  auto found = ContentFolder::Find(places);
  if (!found) {
    std::fprintf(stderr, "fossilfares: no game content found; looked in %s\n",
                 ContentFolder::Describe(places).c_str());
    return false;
  }
  content_ = *found;
  // Needed before the first ContentData::Path call, which Run makes right after this method for
  // quality.json.
  ContentData::SetFolder(content_.path);
  return true;
}

// A folder can be found and still hold nothing playable, so this requires at least one vehicle and
// one level that load. Both checks run before anything is reported, so one message can name both.
bool GameApp::ContentLoads() {
  std::string missing;
  if (VehicleData::Default().empty()) missing = "no vehicle loads from vehicles.json";
  bool levelLoads = false;
  std::error_code ec;
  std::vector<std::filesystem::path> levels;
  // With the error code given, a missing levels folder yields an empty range instead of an
  // exception and is reported below as having no level.
  for (const auto& e : std::filesystem::directory_iterator(ContentData::Path("levels"), ec))
    if (e.path().extension() == ".json") levels.push_back(e.path());
  // Directory order is unspecified; sorting makes the check try the files in the same order on
  // each start. It ends at the first level that loads, so the others are not read here.
  std::sort(levels.begin(), levels.end());
  for (const auto& level : levels)
    if (LevelData::Load(level.string(), level.stem().string()).Ok()) {
      levelLoads = true;
      break;
    }
  if (!levelLoads) missing += std::string(missing.empty() ? "" : " and ") + "no level loads from levels/";
  if (missing.empty()) return true;
  const std::string message =
      "the game content in " + content_.path + " (" + content_.where + ") cannot be played: " + missing;
  // Silences the log's copy on standard error for this one message, which is printed there once
  // below with the program's name in front.
  Log::SetStderr(false);
  Log::Error(message);
  Log::SetStderr(true);
  std::fprintf(stderr, "fossilfares: %s\n", message.c_str());
  return false;
}

void GameApp::SetUpEngine() {
  engine_ = std::make_unique<Engine>();
  input_ = engine_->AddSystem(std::make_unique<Input>());
  UISystem& ui = UISystem::Of(*engine_);
  if (const auto& s = options_.safeArea)
    ui.SetSafeArea({float((*s)[0]), float((*s)[1]), float((*s)[2]), float((*s)[3])});
  renderer_ = engine_->AddSystem(std::make_unique<Renderer>());
  renderer_->drawUi = !options_.noUi;
  // Each scene starts with the stored quality level (or the one the command line asked for).
  renderer_->qualityForScene = [this] {
    int level = qualityOverride_ ? *qualityOverride_ : GlobalData::qualityLevel.Get();
    int w = 0, h = 0;
    std::string gpu = "no window";
    if (RenderBackend* b = renderer_->Backend()) {
      b->DrawableSize(w, h);
      gpu = b->Description();
    }
    QualitySets::Machine m = QualitySets::Probe(gpu, w, h);
    RenderQuality q = WithAntiAliasingOption(qualitySets_.Resolve(level, m));
    std::string line = "Graphics quality: " + q.name;
    if (qualitySets_.LevelName(level) == "Auto")
      line += " (Auto: " + std::string(m.softwareRasteriser ? "software rasteriser" : "graphics card") +
              ", " + std::to_string(m.cores) + " cores, " + std::to_string(w) + "x" + std::to_string(h) + ")";
    if (line != lastQualityLine_) Log::Info(line);
    lastQualityLine_ = line;
    return q;
  };
  engine_->AddSystem(std::make_unique<StoreWatch>(*engine_));
  // Keys, the gamepad and the on-screen hold controls drive the car through the input axes.
  Input* input = input_;
  BindDrivingAxes(*input);
  StoredBindings::Load(*input, Prefs::Current());
  axisFeeds_ = FeedDrivingAxes(*input);
  SceneCatalog::RegisterAll(*engine_);
}

bool GameApp::FontFound() {
  // The theme names the typeface; a theme that cannot be read leaves the default one (its screens build
  // their fallbacks later).
  try {
    typeface_ = Theme::LoadShared(ContentData::Path("ui/theme.json"))->Typeface();
  } catch (const LayoutError& e) {
    Log::Warning(std::string("Fonts: the theme's typeface is not read, the default one is used: ") +
                 e.what());
  }
  std::unique_ptr<FontSource> source = FontSource::For(typeface_, ContentData::Path("fonts"));
  if (!source->Chain(false).empty()) return true;
  std::fprintf(stderr,
               "fossilfares: no usable font: %s (%s names a folder of font files instead); with no font the "
               "game would show no text, so it stops\n",
               source->Looked().c_str(), FontSource::kFolderVariable);
  return false;
}

bool GameApp::OpenWindow(bool forBench) {
  WindowOptions w;
  w.title = AppInfo::Title();
  w.width = options_.windowWidth;
  w.height = options_.windowHeight;
  // The window opens where the player left it last time; --window, a bench and the autopilots open as asked.
  const bool keepsPlace =
      !forBench && !options_.windowGiven && !options_.autopilot && !options_.autopilotDays;
  if (keepsPlace && GlobalData::windowWidth > 0) {
    w.width = std::clamp(GlobalData::windowWidth.Get(), kMinWindowWidth, kMaxWindowWidth);
    w.height = std::clamp(GlobalData::windowHeight.Get(), kMinWindowHeight, kMaxWindowHeight);
    w.position = std::make_pair(GlobalData::windowX.Get(), GlobalData::windowY.Get());
  }
  keepsWindowPlace_ = keepsPlace;
  w.fullscreen = !forBench && GlobalData::fullScreen == 1;
  // Only play waits for the display (the paced loop turns it on); automation and autopilots run unthrottled.
  w.vsync = false;
  if (forBench) {
    w.finishEachFrame = true;
    w.resizable = false;
  }
  // A depth buffer only when the quality the first scene will start with draws at full scale on a software
  // rasteriser (the renderer is not known before the window): a graphics card pays next to nothing for the
  // copy either way, and a quality changed later still draws correctly on the other path.
  {
    QualitySets::Machine m = QualitySets::Probe("", w.width, w.height);
    m.softwareRasteriser = true;
    int level = qualityOverride_ ? *qualityOverride_ : GlobalData::qualityLevel.Get();
    RenderQuality q = WithAntiAliasingOption(qualitySets_.Resolve(level, m));
    // Anti-aliasing draws the picture in a frame buffer of its own.
    w.depthBuffer = q.renderScale >= 1 && q.antiAliasing == RenderQuality::AntiAliasing::None;
  }
  w.typeface = typeface_;
  w.packedFontFolder = ContentData::Path("fonts");
#ifdef __EMSCRIPTEN__
  // A phone's page: the drawable at the screen's density, the 3D picture capped by the quality's pixel ratio.
  w.highDensity = true;
#endif
  w.iconSize = 64;
  w.iconPixels = AppIcon::Draw(w.iconSize);
  std::string error;
  auto backend = GlRenderBackend::Create(w, &error);
  // With no display SDL may settle for a driver that shows nothing; that counts as no window unless asked
  // for.
  const char* driver = backend ? SDL_GetCurrentVideoDriver() : nullptr;
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
      !(asked && std::strstr(asked, driver))) {
    backend.reset();
    error = std::string("only the invisible \"") + driver + "\" video driver is available";
  }
  if (!backend) {
    std::fprintf(
        stderr,
        "fossilfares: cannot open a window (%s); with no display, run with --headless to play without one\n",
        error.empty() ? "no reason given" : error.c_str());
    return false;
  }
  windowed_ = true;
  renderer_->SetBackend(std::move(backend));
  sdlInput_ = std::make_unique<SdlInput>(*input_);
  // A gamepad is optional: without the subsystem the keyboard and touch controls still drive. SDL's own
  // mappings know the common pads; the player's file in the data folder adds others.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
    sdlInput_->AddPadMappingsFile(DataFolder::FilePath(SdlInput::kPadMappingsFile));
    sdlInput_->OpenGamepads();
  }
  return true;
}

void GameApp::OpenSound() {
  // Without any device the null backend stays, so the game plays on in silence.
  if (auto sound = SdlMixerAudioBackend::Open()) {
    Log::Info("sound: " + sound->DriverName());
    AudioSystem::Of(*engine_).SetBackend(std::move(sound));
  }
}

bool GameApp::LoadStartScene() {
  std::string name = options_.scene;
  if (name.empty()) {
    for (auto& [index, sceneName] : engine_->SceneList())
      if (index == 0) name = sceneName;
  }
  if (name.empty() || !engine_->HasScene(name)) {
    std::string known;
    for (auto& [index, sceneName] : engine_->SceneList()) known += (known.empty() ? "" : ", ") + sceneName;
    std::fprintf(stderr, "fossilfares: no scene named \"%s\"; scenes: %s\n", name.c_str(), known.c_str());
    return false;
  }
  if (!engine_->LoadSceneNow(name)) return false;
  // Above every scene from now on: the card that asks for the phone to be turned while the window is tall.
  TurnPhoneScreen::Build(ContentData::Folder() + "/ui/");
  return true;
}

float GameApp::PrepareFrame() {
  float dt = kFixedFrame;
  if (windowed_) {
    sdlInput_->Pump();
    // Alt+F4 leaves where no window manager turns it into a close request.
    if (input_->WasPressed("F4") && (input_->IsHeld("LeftAlt") || input_->IsHeld("RightAlt")))
      engine_->RequestQuit();
    if (input_->WasPressed("F11")) {
      renderer_->ToggleFullscreen();
      GlobalData::fullScreen = renderer_->IsFullscreen() ? 1 : 0;
    }
    if (input_->WasPressed("F12")) SaveScreenshotForPlayer();
    if (keepsWindowPlace_) KeepWindowPlace();
    int w = 0, h = 0;
    renderer_->Backend()->DrawableSize(w, h);
    if (w > 0 && h > 0) {
      UISystem::Of(*engine_).SetViewport(w, h);
      input_->SetWindowSize(w, h);
    }
    if (!options_.automation && !commandFrames_) {
      // Real time between frames, bounded so a stall does not become one huge step.
      double now = NowSeconds();
      if (lastFrameSeconds_ > 0)
        dt = static_cast<float>(std::min(0.1, std::max(0.0, now - lastFrameSeconds_)));
      lastFrameSeconds_ = now;
    }
  }
  if (g_stop) engine_->RequestQuit();
  return dt;
}

void GameApp::StepFrame() {
  engine_->Frame(PrepareFrame());
}

void GameApp::KeepWindowPlace() {
  int x = 0, y = 0, w = 0, h = 0;
  if (!renderer_->Backend()->WindowPlacement(x, y, w, h)) return;
  const std::array<int, 4> place{x, y, w, h};
  const double now = NowSeconds();
  if (place != seenWindowPlace_) {
    seenWindowPlace_ = place;
    windowPlaceSince_ = now;
    return;
  }
  if (place == storedWindowPlace_ || now - windowPlaceSince_ < kWindowPlaceSettle) return;
  storedWindowPlace_ = place;
  if (GlobalData::windowX == x && GlobalData::windowY == y && GlobalData::windowWidth == w &&
      GlobalData::windowHeight == h)
    return;
  PreferenceTransaction together(Prefs::Current());
  GlobalData::windowX = x;
  GlobalData::windowY = y;
  GlobalData::windowWidth = w;
  GlobalData::windowHeight = h;
  together.Commit();
}

std::string GameApp::ScreenshotName(const std::string& folder, const CivilTime& t) {
  char stamp[40];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d_%02d-%02d-%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  const std::string base = (std::filesystem::path(folder) / (AppInfo::Name() + "_" + stamp)).string();
  // Never over an earlier picture (or anything else) of the same name.
  for (int n = 1; n < 100; ++n) {
    std::string path = base + (n == 1 ? "" : "_" + std::to_string(n)) + ".png";
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return path;
  }
  return {};
}

void GameApp::SaveScreenshotForPlayer() {
  std::string folder = DataFolder::PicturesPath();
  if (folder.empty()) folder = dataDir_;
  const std::string path = ScreenshotName(folder, Clock::LocalNow());
  // The renderer's log line says where the picture went, or why it did not.
  const bool saved = !path.empty() && renderer_->SaveScreenshot(path);
  ScreenshotToast::Show(*engine_, saved, path);
}

int GameApp::RunPlay() {
  long long limit = options_.frames ? *options_.frames : -1;
  if (FrameDriver::BrowserDriven()) {
    // The page's script sends automation commands between frames; their frames are of the fixed length, as
    // in an automation run.
    pageHost_ = std::make_unique<GameAutomationHost>(*engine_, renderer_, [this] {
      commandFrames_ = true;
      StepFrame();
      commandFrames_ = false;
      lastFrameSeconds_ = NowSeconds();
    });
    pageSession_ = std::make_unique<AutomationSession>(*engine_, *pageHost_);
    PageCommands::Serve(pageSession_.get());
    // The browser calls the frames when it paints, and paces them itself. The frame function owns what it
    // counts: this function's frame is gone while frames run.
    engine_->RunLoop([this, limit, n = 0LL](float& dt) mutable {
      if (limit >= 0 && n >= limit) return false;
      ++n;
      dt = PrepareFrame();
      return true;
    });
    PageCommands::Serve(nullptr);
  } else if (windowed_) {
    // A window's frames come at the stored frame rate, fewer while it is unfocused, none while hidden.
    engine_->Pacer().SetInUse(true);
    renderer_->UseFrameRate(*engine_, GlobalData::frameRate);
    engine_->RunPaced([this] { StepFrame(); },
                      [this](double seconds) {
                        sdlInput_->WaitForEvents(seconds);
                        if (g_stop) engine_->RequestQuit();
                      },
                      limit);
  } else {
    for (long long n = 0; (limit < 0 || n < limit) && !engine_->QuitRequested(); ++n) StepFrame();
  }
  if (!options_.screenshot.empty()) {
    std::string error;
    if (!WriteScreenshot(options_.screenshot, error)) {
      std::fprintf(stderr, "fossilfares: %s\n", error.c_str());
      return kExitFailed;
    }
  }
  return kExitOk;
}

int GameApp::RunAutopilot() {
  if (options_.scene.empty()) options_.scene = Autopilot::kLevelScene;
  // Standard output carries one line per run; the diagnostic log still goes to the log file.
  if (options_.headless) Log::SetStderr(false);
  Autopilot& pilot = Autopilot::Attach(*engine_, *options_.autopilot);
  pilot.onRun = [](const AutopilotRun& run) {
    std::printf("%s\n", run.Line().c_str());
    std::fflush(stdout);
  };
  if (!LoadStartScene()) return 2;
  long long limit = options_.frames ? *options_.frames : -1;
  for (long long n = 0; (limit < 0 || n < limit) && !pilot.Done() && !engine_->QuitRequested(); ++n)
    StepFrame();
  Log::SetStderr(true);
  if (!options_.screenshot.empty()) {
    std::string error;
    if (!WriteScreenshot(options_.screenshot, error))
      std::fprintf(stderr, "fossilfares: %s\n", error.c_str());
  }
  if (pilot.Stalled()) {
    std::fprintf(stderr, "fossilfares: the autopilot could not finish run %zu: %s\n", pilot.Results().size(),
                 pilot.StallReason().c_str());
    return kExitFailed;
  }
  bool cut = options_.frames && !pilot.Finished();
  if (!pilot.Finished() && !cut)
    std::fprintf(stderr, "fossilfares: the autopilot finished %zu of %d runs\n", pilot.Results().size(),
                 *options_.autopilot);
  return pilot.Finished() || cut ? kExitOk : kExitFailed;
}

// Plays whole days of the game, prints them as they end and finally checks the totals. As in
// RunAutopilot, the pilot is attached before the start scene loads, and --frames makes an early
// end acceptable.
int GameApp::RunGameAutopilot() {
  if (options_.headless) Log::SetStderr(false);
  GameAutopilot& pilot = GameAutopilot::Attach(*engine_, *options_.autopilotDays);
  pilot.onDay = [](const GameDay& day) {
    std::printf("%s\n", day.Line().c_str());
    std::fflush(stdout);
  };
  pilot.onNote = [](const std::string& note) {
    std::printf("note: %s\n", note.c_str());
    std::fflush(stdout);
  };
  if (!LoadStartScene()) return 2;
  // Taken after the start scene has loaded, so the reported speed covers just the frames played.
  const double started = NowSeconds();
  long long limit = options_.frames ? *options_.frames : -1, frames = 0;
  for (; (limit < 0 || frames < limit) && !pilot.Done() && !engine_->QuitRequested(); ++frames) StepFrame();
  const double wall = NowSeconds() - started;
  Log::SetStderr(true);
  // Counts 1/60 s per frame: 216000 frames are 3600 s of game time, and if they took 30 s the line
  // reports 120x real time.
  const double simulated = static_cast<double>(frames) * kFixedFrame;
  std::printf("played %zu of %d days: %.0f s of game time in %.2f s, %.0fx real time\n", pilot.Days().size(),
              *options_.autopilotDays, simulated, wall, wall > 0 ? simulated / wall : 0.0);
  if (pilot.Stalled()) {
    std::fprintf(stderr, "fossilfares: the whole-game autopilot stopped: %s\n", pilot.Notes().back().c_str());
    return kExitFailed;
  }
  if (!pilot.Finished()) {
    if (!options_.frames)
      std::fprintf(stderr, "fossilfares: the whole-game autopilot finished %zu of %d days\n",
                   pilot.Days().size(), *options_.autopilotDays);
    return options_.frames ? kExitOk : kExitFailed;
  }
  // Reached only when all days were played, since totals of a part could not be compared. A
  // disagreement makes the exit code a failure even though the play itself went through.
  GameAutopilot::Check check = pilot.FinalCheck();
  for (const std::string& line : check.lines) std::printf("%s\n", line.c_str());
  std::printf("totals %s\n", check.ok ? "agree" : "disagree");
  std::fflush(stdout);
  return check.ok ? kExitOk : kExitFailed;
}

int GameApp::RunAutomation() {
  // The host advances the game through StepFrame, so frames run by a command get the same event
  // and signal handling as normal play.
  GameAutomationHost host(*engine_, renderer_, [this] { StepFrame(); });
  AutomationSession session(*engine_, host);
  std::string line;
  // The flags are tested before getline, which blocks until a line arrives. The end of the input
  // or a signal that interrupts the read makes getline fail and ends the loop as well.
  while (!session.Finished() && !g_stop && std::getline(std::cin, line)) {
    // Flushed per reply, because a caller that waits for the answer before sending its next
    // command would otherwise hang.
    std::cout << session.Execute(line) << '\n' << std::flush;
    // The game itself can ask to quit while a command runs; its reply has been sent by then.
    if (engine_->QuitRequested()) break;
  }
  if (!options_.screenshot.empty()) {
    std::string error;
    if (!WriteScreenshot(options_.screenshot, error))
      std::fprintf(stderr, "fossilfares: %s\n", error.c_str());
  }
  return kExitOk;
}

int GameApp::RunBench() {
  if (!options_.benchMode.empty()) {
    std::string error;
    auto mode = BenchScenes::ParseMode(options_.benchMode, error);
    int rc = mode ? BenchScenes::Run(*mode, *engine_, *renderer_, options_.frames) : 2;
    // The last measured frame, to see what was timed.
    if (rc == 0 && !options_.screenshot.empty() && !WriteScreenshot(options_.screenshot, error))
      std::fprintf(stderr, "fossilfares: %s\n", error.c_str());
    return rc;
  }
  std::string scene = options_.scene.empty() ? "TestDrive" : options_.scene;
  if (!engine_->LoadSceneNow(scene)) return 2;
  int frames =
      options_.frames ? static_cast<int>(std::min<long long>(*options_.frames, 1'000'000)) : kBenchFrames;
  RenderBenchResult r = RenderBench::Run(*engine_, *renderer_, frames);
  const std::string label = scene == "TestDrive" ? "test-drive" : "scene " + scene;
  std::printf("bench %s quality %s %s\n", label.c_str(), renderer_->Quality().name.c_str(),
              RenderBench::Format(r).c_str());
  std::fflush(stdout);
  return r.ok ? kExitOk : kExitFailed;
}

RenderQuality GameApp::WithAntiAliasingOption(RenderQuality q) const {
  if (!options_.antiAliasing.empty())
    RenderQuality::ParseAntiAliasing(options_.antiAliasing, q.antiAliasing, q.multisamples);
  return q;
}

// Leaves reporting to the caller, because callers weigh a failure differently: plain play exits
// with an error, while the other ways of running print the message and keep their own result.
bool GameApp::WriteScreenshot(const std::string& path, std::string& error) {
  if (!renderer_->HasBackend()) {
    error = "no window, so no screenshot";
    return false;
  }
  if (!renderer_->SaveScreenshot(path)) {
    error = "could not write the screenshot to " + path;
    return false;
  }
  Log::Info("screenshot written to " + path);
  return true;
}

}  // namespace ff
