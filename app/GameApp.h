#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "content/readers/QualitySets.h"
#include "engine/os/ContentFolder.h"
#include "engine/ui/Typeface.h"

namespace ff {

class Engine;
class Renderer;
class Input;
class FolderLock;
class SdlInput;
class GameAutomationHost;
class AutomationSession;
struct CivilTime;

// The fossilfares program: opens the data folder, log and preference store, sets up the engine with its
// systems and scenes, and runs one of the modes (windowed play, headless, automation, bench).
class GameApp {
 public:
  explicit GameApp(AppOptions options);
  ~GameApp();
  GameApp(const GameApp&) = delete;
  GameApp& operator=(const GameApp&) = delete;

  // Runs the chosen mode; returns the process exit code.
  int Run();

  static constexpr int kExitOk = 0;
  static constexpr int kExitNoDisplay = 3;
  static constexpr int kExitFailed = 1;
  // No content found, or none of its levels or vehicles loads.
  static constexpr int kExitNoContent = 4;
  // A window was asked for but no font to draw its text with is found.
  static constexpr int kExitNoFont = 5;
  // Another running game holds the data folder's lock file.
  static constexpr int kExitFolderInUse = 6;
  // In the data folder: held locked by the game that uses the folder.
  static constexpr const char* kLockFileName = "fossilfares.lock";

 private:
  // A bench or an autopilot is not a player's own run: it keeps its data out of the player's folder.
  bool RunsOnItsOwnData() const;
  // Prepares the data folder and takes its lock; false with folderInUse_ set when another game holds it.
  bool OpenDataFolder();
  // Reads --quality (a level name or number) into qualityOverride_.
  bool ParseQuality(const std::string& text, std::string& error);
  void OpenStore();
  // Finds the content folder (next to the executable, in the install prefix, in the build tree) and points
  // the content loaders at it; says where it looked when there is none.
  bool FindContent();
  // At least one vehicle and one level of the content load; says what is missing otherwise.
  bool ContentLoads();
  // A font of the theme's typeface is found; says what was looked for otherwise.
  bool FontFound();
  bool OpenWindow(bool forBench);
  // Sound through the sound device, or SDL's silent dummy driver (with one log line) when none opens.
  void OpenSound();
  void SetUpEngine();
  bool LoadStartScene();
  // Before a frame: headless or for an automation command 1/60 s, windowed the measured time after polling
  // window events. Returns the frame's time.
  float PrepareFrame();
  // One frame of that time.
  void StepFrame();
  int RunPlay();

 public:
  // A file name in folder for a screenshot taken at t that names no file there yet; empty when a hundred do.
  static std::string ScreenshotName(const std::string& folder, const CivilTime& t);

 private:
  int RunAutomation();
  // Plays --autopilot RUNS level runs and prints one line per run.
  int RunAutopilot();
  // Plays --autopilot-days DAYS of the whole game and prints one line per day and the totals check.
  int RunGameAutopilot();
  int RunBench();
  bool WriteScreenshot(const std::string& path, std::string& error);
  // The quality with the anti-aliasing --anti-aliasing asked for, if any.
  RenderQuality WithAntiAliasingOption(RenderQuality q) const;

  AppOptions options_;
  std::string dataDir_;
  std::unique_ptr<FolderLock> folderLock_;
  bool folderInUse_ = false;
  std::string temporaryDataDir_;  // made for this run when it runs on its own data; removed at the end
  ContentFolder::Place content_;
  std::unique_ptr<Engine> engine_;
  Renderer* renderer_ = nullptr;
  Input* input_ = nullptr;
  std::unique_ptr<SdlInput> sdlInput_;  // windowed runs
  std::vector<int> axisFeeds_;
  bool windowed_ = false;
  // Play keeps the window's place and size in the store once a change has settled.
  bool keepsWindowPlace_ = false;
  std::array<int, 4> seenWindowPlace_{}, storedWindowPlace_{};
  double windowPlaceSince_ = 0;
  void KeepWindowPlace();
  // F12: a picture of the screen in the player's pictures folder (else the data folder), and a toast.
  void SaveScreenshotForPlayer();
  Typeface typeface_;  // the theme's, found before the window opens
  double lastFrameSeconds_ = 0;
  bool commandFrames_ = false;  // frames run by a page's automation command
  // A browser page's automation (app/PageCommands) while the browser calls the frames.
  std::unique_ptr<GameAutomationHost> pageHost_;
  std::unique_ptr<AutomationSession> pageSession_;
  QualitySets qualitySets_ = QualitySets::BuiltIn();
  std::optional<int> qualityOverride_;
  std::string lastQualityLine_;
};

}  // namespace ff
