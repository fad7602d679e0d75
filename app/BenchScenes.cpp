/*
 * Turns a bench mode's text into a Mode, runs it against the engine and renderer, and prints the
 * timing to stdout. ParseMode feeds Run, which hands over to one helper per mode; the frame modes
 * load or reach a scene and let a frame bench step it by kFrame. The first-frame mode works across
 * two processes: the parent starts this program again in the child mode and times it until the
 * child's marked line arrives on a pipe. Modes that play the game switch Prefs to an in-memory
 * store before they load a scene. The helpers shown return 0 for a finished measurement, 1 for a
 * failed one and 2 when the scene or level to measure cannot be had.
 */
#include "app/BenchScenes.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "app/GuideBench.h"
#include "app/autopilot/Autopilot.h"
#include "content/common/ContentData.h"
#include "content/levels/LevelData.h"
#include "content/police/PoliceCarBuilder.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/render/gl/RenderBench.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Tags.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UISystem.h"
#include "game/core/GlobalData.h"

// POSIX leaves this declaration to the program. It is passed to posix_spawn so a launch gets the
// same environment as its parent, display settings included.
extern char** environ;

namespace ff {
namespace {

// Simulated step given to each frame, in seconds. It stays the same however long a frame really
// takes, so a slow machine simulates the same steps as a fast one.
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kSpacing = 2.0f;
constexpr const char* kChildMode = "first-frame-child";
// Shared by both ends of the pipe: RunFirstFrameChild prints it and TimeOneLaunch searches for it.
// It is also the text of the public mode.
constexpr const char* kFirstFrameMark = "first-frame";

// Read from a monotonic clock, so a change of the system time cannot bend a measurement. Just the
// difference of two readings has a meaning.
double NowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Nearest-rank percentile on a sorted copy; v must hold at least one value, since size() - 1 would
// wrap. With 20 values, p 0.95 gives 0.95 * 19 + 0.5 = 18.55, so index 18, the 19th smallest; p
// 0.5 gives index 10, the upper of the two middle values.
double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  size_t i = size_t(p * double(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

// One launch of this program in the child mode; the time from spawning it to its line on stdout, or a
// negative value with a message when it did not get that far.
double TimeOneLaunch(const std::string& exe, const std::string& dataDir, const std::string& scene,
                     std::string& renderer, std::string& error) {
  int fds[2];
  // Close-on-exec keeps both pipe ends out of the launched program. The copy that dup2 puts on its
  // stdout does not carry the flag, so that one stays open.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    error = "no pipe";
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  std::vector<std::string> args = {
      exe, "--bench", std::string(kChildMode) + (scene.empty() ? "" : ":" + scene), "--data-dir", dataDir};
  std::vector<char*> argv;
  // These pointers lead into the strings of args, so args must stay unchanged until the spawn is
  // done.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // Taken before the spawn, so creating the process and loading the program count as part of the
  // launch.
  double t0 = NowMs();
  int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent has to drop its own write end: while it is open, read would not report end of file
  // when the child exits early.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    error = "could not start " + exe;
    return -1;
  }
  std::string out;
  double elapsed = -1;
  char buf[512];
  for (;;) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 30000) <= 0) {
      error = "no first frame within 30 s";
      break;
    }
    ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) {
      error = "the launch ended before its first frame";
      break;
    }
    // A read may bring part of a line, or other output ahead of the mark, so the text is gathered
    // and searched again after each read.
    out.append(buf, size_t(n));
    size_t mark = out.find(kFirstFrameMark);
    // The whole line is awaited, not just the mark, because the scene and renderer text follow it.
    size_t eol = mark == std::string::npos ? mark : out.find('\n', mark);
    if (eol != std::string::npos) {
      elapsed = NowMs() - t0;
      std::string line = out.substr(mark, eol - mark);
      // The child's scene, quality, window and renderer: "scene S quality Q window WxH renderer ...".
      const std::string key = "scene ";
      if (size_t r = line.find(key); r != std::string::npos) renderer = line.substr(r);
      break;
    }
  }
  close(fds[0]);
  // A launch that failed may still be running; without the kill, the wait below could block for as
  // long as it lives.
  if (elapsed < 0) kill(pid, SIGKILL);
  int status = 0;
  // Reaps the child and also waits for a successful one to shut down, so the next launch does not
  // compete with it for the machine.
  waitpid(pid, &status, 0);
  return elapsed;
}

}  // namespace

std::optional<BenchScenes::Mode> BenchScenes::ParseMode(std::string_view text, std::string& error) {
  Mode m;
  // Leaves the default kind, the test drive.
  if (text.empty()) return m;
  if (text == "trophy") {
    m.kind = Mode::Kind::Trophy;
    return m;
  }
  if (text == "guide") {
    m.kind = Mode::Kind::Guide;
    return m;
  }
  // "first-frame" and "first-frame-child" may name their start scene after a colon.
  for (auto [prefix, kind] : {std::pair{std::string_view(kChildMode), Mode::Kind::FirstFrameChild},
                              std::pair{std::string_view(kFirstFrameMark), Mode::Kind::FirstFrame}})
    if (text == prefix || (text.substr(0, prefix.size()) == prefix && text.size() > prefix.size() + 1 &&
                           text[prefix.size()] == ':')) {
      m.kind = kind;
      // For "first-frame:Menu" the prefix is 11 characters long, so the scene starts at index 12.
      // A colon with nothing after it does not match above and ends as an unknown mode.
      if (text.size() > prefix.size()) m.scene = std::string(text.substr(prefix.size() + 1));
      return m;
    }
  if (text == "menu") {
    m.kind = Mode::Kind::Menu;
    return m;
  }
  if (text == "garage") {
    m.kind = Mode::Kind::Garage;
    return m;
  }
  constexpr std::string_view cubes = "cubes:";
  if (text.substr(0, cubes.size()) == cubes) {
    std::string_view n = text.substr(cubes.size());
    int count = 0;
    auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), count);
    // from_chars stops at the first character that is not part of the number, so the end check
    // refuses "10x", ec refuses a value too large for int, and the range check refuses 0 and
    // negative counts.
    if (n.empty() || ec != std::errc() || end != n.data() + n.size() || count < 1 || count > kMaxCubes) {
      error = "--bench cubes:N needs a whole number of cubes from 1 to " + std::to_string(kMaxCubes) +
              ", not \"" + std::string(n) + "\"";
      return std::nullopt;
    }
    m.kind = Mode::Kind::Cubes;
    m.cubes = count;
    return m;
  }
  // This list is kept by hand, so a new mode has to be added here too. The child mode is left out
  // because RunFirstFrame starts it.
  error = "unknown bench mode \"" + std::string(text) +
          "\"; modes: cubes:N, trophy, guide, first-frame, first-frame:SCENE, menu, garage";
  return std::nullopt;
}

void BenchScenes::RegisterCubes(Engine& engine, int count) {
  // The builder runs when the scene is loaded, after this call has returned, so count is captured
  // by value.
  engine.RegisterScene(100, kCubesScene, [count](Engine&) { BuildCubes(count); });
}

void BenchScenes::BuildCubes(int count) {
  // The smallest square grid that holds count cubes; the last row may be partly filled. For 10
  // cubes side is 4 and half is 3, so cube centres run from -3 to 3 on both axes.
  const int side = std::max(1, int(std::ceil(std::sqrt(double(count)))));
  const float half = float(side - 1) * kSpacing * 0.5f;

  GameObject* env = GameObject::Create("Environment");
  auto* settings = env->Add<RenderSettings>();
  settings->skyMaterial = nullptr;  // the camera's plain clear colour
  settings->fog = false;
  settings->ambientSkyColor = Color(0.32f, 0.36f, 0.44f);

  GameObject* sun = GameObject::Create("Sun");
  sun->transform().SetLocalEuler({50, -30, 0});
  Light* light = sun->Add<Light>();
  light->color = Color(1.0f, 0.86f, 0.7f);

  // Reaches three spacings past the outer cube centres on each side: 18 for 10 cubes.
  const float groundSize = 2 * half + 6 * kSpacing;
  GameObject::Create("Ground")->Add<MeshRenderer>(Mesh::Plane(groundSize, groundSize, groundSize / 4),
                                                  Material::Lit(Color::FromBytes(124, 179, 66)));

  // One mesh and one material for every cube, so the backend draws them as one run from a repeated copy.
  auto box = Mesh::Box();
  auto material = Material::Lit(Color::FromBytes(255, 112, 67));
  GameObject* grid = GameObject::Create("Cubes");
  for (int i = 0; i < count; ++i) {
    GameObject* cube = GameObject::Create("Cube" + std::to_string(i), &grid->transform());
    // Fills row by row along x, then z. With side 4, cube 5 is in column 1 of row 1, at x -1 and z
    // -1.
    cube->transform().SetLocalPosition(
        {float(i % side) * kSpacing - half, 0.5f, float(i / side) * kSpacing - half});
    cube->Add<MeshRenderer>(box, material);
  }

  // Back far enough that the sphere around the grid fits the vertical field of view (the narrower one at
  // 16:9).
  const float fov = 60.0f;
  // Half the diagonal of the grid, with 0.5 added for the outer cubes' own extent and 1 as a
  // margin: about 5.95 for 10 cubes.
  const float radius = std::sqrt(2.0f) * (half + 0.5f) + 1.0f;
  // A sphere just touches the edges of the view when its radius is the distance times the sine of
  // half the angle. At 60 degrees that makes the distance twice the radius, about 11.9 for 10
  // cubes.
  const float distance = radius / std::sin(fov * 0.5f * 3.14159265f / 180.0f);
  const float pitch = 50.0f * 3.14159265f / 180.0f;
  const Vec3 centre(0, 0.5f, 0);
  GameObject* camObj = GameObject::Create("Camera");
  camObj->SetTag(Tags::kMainCamera);
  // The offset before scaling has length 1, so the camera ends exactly distance away from the
  // centre, above it and on the negative z side.
  camObj->transform().SetLocalPosition(centre + Vec3(0, std::sin(pitch), -std::cos(pitch)) * distance);
  camObj->transform().LookAt(centre);
  auto* cam = camObj->Add<Camera>();
  cam->isMain = true;
  cam->fieldOfView = fov;
  // The clip planes follow the grid's size, because a needlessly wide range costs depth precision.
  // For 10 cubes near is about 2.5 and far about 27.8.
  cam->nearClip = std::max(0.3f, distance - radius - 1.0f) * 0.5f;
  cam->farClip = distance + radius + 10.0f;
  cam->clearColor = Color(0.18f, 0.22f, 0.3f);
}

int BenchScenes::Run(const Mode& mode, Engine& engine, Renderer& renderer, std::optional<long long> frames) {
  auto count = [&](long long fallback) {
    // The mode's own default applies when no count was given. Clamping before the cast keeps a
    // huge or negative request within int.
    return int(std::clamp<long long>(frames.value_or(fallback), 0, 1'000'000));
  };
  switch (mode.kind) {
    case Mode::Kind::TestDrive:
      return RunFrames(engine, renderer, "TestDrive", count(kFrames), "test-drive");
    case Mode::Kind::Cubes:
      RegisterCubes(engine, mode.cubes);
      return RunFrames(engine, renderer, kCubesScene, count(kFrames), "cubes:" + std::to_string(mode.cubes));
    case Mode::Kind::Trophy:
      return RunTrophy(engine, renderer, count(kFrames));
    case Mode::Kind::FirstFrame:
      // At least one counted launch, since the median and maximum need a value.
      return RunFirstFrame(std::max(1, count(kFirstFrameLaunches)), mode.scene);
    case Mode::Kind::FirstFrameChild:
      return RunFirstFrameChild(engine, renderer, mode.scene);
    case Mode::Kind::Menu:
      return RunMenu(engine, renderer, count(kFrames));
    case Mode::Kind::Guide:
      return RunTrophy(engine, renderer, count(kFrames), true);
    case Mode::Kind::Garage:
      return RunGarage(engine, renderer, count(kFrames));
  }
  return 2;
}

int BenchScenes::RunFrames(Engine& engine, Renderer& renderer, std::string_view scene, int frames,
                           std::string_view label) {
  if (!engine.LoadSceneNow(scene)) return 2;
  RenderBenchResult r = RenderBench::Run(engine, renderer, frames, kWarmupFrames, kFrame);
  // A string_view need not end in a null character, so its length is passed along with its data.
  std::printf("bench %.*s quality %s %s\n", int(label.size()), label.data(), renderer.Quality().name.c_str(),
              RenderBench::Format(r).c_str());
  std::fflush(stdout);
  return r.ok ? 0 : 1;
}

int BenchScenes::HeaviestTrophyLevel(const std::string& levelsFolder) {
  int best = -1;
  size_t bestCars = 0;
  for (int n = 0; n < 1000; ++n) {
    std::string name = "Level" + std::to_string(n);
    std::string path = levelsFolder + "/" + name + ".json";
    // The search ends at the first missing number, so the level files must be numbered from 0
    // without a gap. A file that fails to load is merely skipped.
    if (!std::filesystem::exists(path)) break;
    LevelData level = LevelData::Load(path, name);
    if (!level.Ok() || !level.trophyLevel || level.police.empty()) continue;
    // The strict comparison lets the lowest-numbered level win a tie.
    if (best < 0 || level.police.size() > bestCars) {
      best = n;
      bestCars = level.police.size();
    }
  }
  return best;
}

int BenchScenes::RunTrophy(Engine& engine, Renderer& renderer, int frames, bool guideTurns) {
  // Trailing slashes are stripped so that paths joined below get a single one; a lone "/" is kept.
  std::string folder = ContentData::Path("");
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  int level = HeaviestTrophyLevel(folder + "/levels");
  if (level < 0) {
    std::fprintf(stderr, "fossilfares: --bench trophy found no trophy level with police in %s/levels\n",
                 folder.c_str());
    return 2;
  }
  // The run plays from a store of its own, so the player's progress is neither read nor changed.
  Prefs::UseInMemory();
  // Keep this between the switch to the in-memory store and the loading of the scene.
  GlobalData::UnlockedLevels = level;
  // The engine may hold the template already, so it is registered just when missing.
  if (!engine.HasTemplate(PoliceCarBuilder::kTemplate)) PoliceCarBuilder::Register(engine, folder);
  // The autopilot starts the chase and drives, so the police chase a moving taxi for the whole run.
  Autopilot::Attach(engine, 1);
  if (guideTurns) return GuideBench::Run(engine, renderer, frames, "trophy level " + std::to_string(level));
  return RunFrames(engine, renderer, "Gameplay", frames, "trophy level " + std::to_string(level));
}

int BenchScenes::RunMenu(Engine& engine, Renderer& renderer, int frames) {
  // A store of its own: the player's progress is neither read nor changed.
  Prefs::UseInMemory();
  if (int rc = RunFrames(engine, renderer, "Menu", frames, "menu"); rc != 0) return rc;

  auto* gl = dynamic_cast<GlRenderBackend*>(renderer.Backend());
  // Turned on after the menu's frames were measured, so it affects just the level switch timed
  // below.
  if (gl) gl->SetFinishEachFrame(true);  // a frame counts once it is drawn
  UISystem& ui = UISystem::Of(engine);
  auto tap = [&](const char* path) {
    GameObject* o = engine.FindByPath(path);
    if (!o || !o->IsActive()) return false;
    // The centre is read from the current layout, so the layout is brought up to date before the
    // tap.
    ui.LayoutNow();
    ui.Tap(ui.CenterOf(*o));
    return true;
  };
  if (!tap("MenuUI/MainPanel/Play")) {
    std::fprintf(stderr, "fossilfares: --bench menu found no Play control\n");
    return 1;
  }
  engine.Frame(kFrame);
  engine.Frame(kFrame);
  if (!tap("MapUI/MapPanel/Card/Start")) {
    std::fprintf(stderr, "fossilfares: --bench menu found no start control on the map\n");
    return 1;
  }
  // The frame that switches scenes also draws the level's first frame: it starts with the load request.
  int played = 2;
  double switchMs = -1;
  // At most 600 frames, which is 10 s of simulated time, not of waiting.
  for (int f = 0; f < 60 * 10 && engine.ActiveSceneName() != "Gameplay"; ++f) {
    // Restarted for each frame, so switchMs covers just the frame during which the active scene
    // became Gameplay.
    double t0 = NowMs();
    engine.Frame(kFrame);
    ++played;
    if (engine.ActiveSceneName() == "Gameplay") switchMs = NowMs() - t0;
  }
  if (switchMs < 0) {
    std::fprintf(stderr, "fossilfares: --bench menu: the level did not start within 10 s\n");
    return 1;
  }
  std::printf(
      "bench menu-to-level quality %s load-request-to-first-level-frame %.1f ms; from the Play control %d "
      "frames (%.2f s at 60 frames a second, the loading panel's bar included)\n",
      renderer.Quality().name.c_str(), switchMs, played, played / 60.0);
  // The seconds printed are frames divided by 60, not elapsed time: 90 frames show as 1.50 s.
  std::fflush(stdout);
  return 0;
}

int BenchScenes::RunGarage(Engine& engine, Renderer& renderer, int frames) {
  // A store of its own: the player's progress is neither read nor changed.
  Prefs::UseInMemory();
  if (!engine.LoadSceneNow("Menu")) return 2;
  engine.Frame(kFrame);
  GameObject* button = engine.FindByPath("MenuUI/MainPanel/Garage");
  if (!button || !button->IsActive()) {
    std::fprintf(stderr, "fossilfares: --bench garage found no Garage control\n");
    return 1;
  }
  UISystem& ui = UISystem::Of(engine);
  ui.LayoutNow();
  ui.Tap(ui.CenterOf(*button));
  // The panel's opening and the camera's turn to the stand are over before the warm-up ends.
  RenderBenchResult r = RenderBench::Run(engine, renderer, frames, kWarmupFrames, kFrame);
  // Checked after the measurement and before printing, so a tap that did not open the garage
  // cannot pass off the plain menu's timing as the garage's.
  GameObject* panel = engine.FindByPath("PanelsUI/GaragePanel");
  if (!panel || !panel->IsActive()) {
    std::fprintf(stderr, "fossilfares: --bench garage: the garage did not open\n");
    return 1;
  }
  std::printf("bench garage quality %s %s\n", renderer.Quality().name.c_str(),
              RenderBench::Format(r).c_str());
  std::fflush(stdout);
  return r.ok ? 0 : 1;
}

int BenchScenes::RunFirstFrame(int launches, const std::string& scene) {
  std::error_code ec;
  // On Linux this link leads to the running executable, whatever the working directory or the name
  // it was started by.
  std::string exe = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  if (ec || exe.empty()) {
    std::fprintf(stderr, "fossilfares: cannot find this program's own file to launch it again\n");
    return 1;
  }
  // The launches keep their store and log in a folder of their own, removed afterwards.
  std::string folder = (std::filesystem::temp_directory_path() / "fossilfares-first-frame.XXXXXX").string();
  // mkdtemp writes the name it chose over the X characters in place, so folder holds the real path
  // from here on.
  if (!mkdtemp(folder.data())) {
    std::fprintf(stderr, "fossilfares: cannot make a temporary data folder for the launches\n");
    return 1;
  }
  struct RemoveAfter {
    std::string path;
    // Runs on each way out below, failed launches included. The error_code form keeps a failed
    // removal from throwing.
    ~RemoveAfter() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  } removeAfter{folder};
  // The first launches make the store and the bake cache and warm the file cache; they are not counted, but
  // the very first one, from an empty data folder, is shown as the cold start.
  constexpr int kWarmupLaunches = 2;
  std::vector<double> ms;
  double cold = 0;
  std::string renderer, error;
  // With 20 launches the loop runs 22 times: index 0 is the cold start, 0 and 1 are not counted,
  // and 2 to 21 go into the statistics. They share one folder, so later launches find what earlier
  // ones stored.
  for (int i = 0; i < kWarmupLaunches + launches; ++i) {
    double t = TimeOneLaunch(exe, folder, scene, renderer, error);
    // A single failed launch ends the bench without figures.
    if (t < 0) {
      std::fprintf(stderr, "fossilfares: first-frame launch %d: %s\n", i + 1, error.c_str());
      return 1;
    }
    if (i == 0) cold = t;
    if (i >= kWarmupLaunches) ms.push_back(t);
  }
  std::printf(
      "bench first-frame cold %.1f ms, then warm-up %d launches %d median %.1f ms p95 %.1f ms "
      "max %.1f ms %s\n",
      cold, kWarmupLaunches, int(ms.size()), Percentile(ms, 0.5), Percentile(ms, 0.95),
      *std::max_element(ms.begin(), ms.end()), renderer.c_str());
  std::fflush(stdout);
  return 0;
}

int BenchScenes::RunFirstFrameChild(Engine& engine, Renderer& renderer, const std::string& scene) {
  auto* gl = dynamic_cast<GlRenderBackend*>(renderer.Backend());
  if (!gl) return 1;
  std::string start = scene;
  // With no scene named, the one at build index 0 is used.
  for (auto& [index, name] : engine.SceneList())
    if (index == 0 && start.empty()) start = name;
  if (start.empty() || !engine.LoadSceneNow(start)) return 2;
  // Has to be set before the single frame below, which is the one the parent is timing.
  gl->SetFinishEachFrame(true);  // the frame counts once it is drawn, not once it is queued
  engine.Frame(kFrame);
  int w = 0, h = 0;
  gl->DrawableSize(w, h);
  // TimeOneLaunch parses this line: it needs the mark first, then "scene ", and a line break at
  // the end. The part from "scene " on is repeated in the parent's result.
  std::printf("%s scene %s quality %s window %dx%d renderer %s\n", kFirstFrameMark, start.c_str(),
              renderer.Quality().name.c_str(), w, h, gl->Description().c_str());
  // Output to a pipe is held in a buffer, so without this flush the line could arrive as late as
  // program exit and the shutdown would be timed too.
  std::fflush(stdout);
  return 0;
}

}  // namespace ff
