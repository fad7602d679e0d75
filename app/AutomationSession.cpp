/*
 * Carries out automation commands on the running engine and answers each line with one line of
 * JSON. Execute parses the line, hands the command to Run and wraps the value it returns. Inside
 * Run a command that can't be done throws a Failure, which Execute turns into an error reply.
 * Scene queries go straight to the engine, while frames, input, preferences and screenshots go
 * through the host, whose error texts are thrown as failures too. Commands that let time pass do
 * it by stepping frames through the host, so the reply describes the state after those frames.
 */
#include "app/AutomationSession.h"

#include <cmath>
#include <deque>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "app/AutomationHost.h"
#include "app/AutomationParser.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/os/Clock.h"
#include "engine/os/SafeFile.h"
#include "engine/scene/Engine.h"
#include "platform/analytics/AnalyticsService.h"

namespace ff {
namespace {

using json = nlohmann::json;
using Kind = AutomationCommand::Kind;

// A command that cannot be carried out; becomes the error reply.
struct Failure {
  std::string message;
};

// An indent of -1 puts everything on one line, and newlines inside strings are escaped, so a reply
// never spans two lines. The replace handler swaps bytes that aren't valid UTF-8 for a replacement
// character; the default handler would throw.
std::string Dump(const json& j) {
  return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

json VecJson(const Vec3& v) {
  return json::array({v.x, v.y, v.z});
}

json Components(const GameObject& o) {
  json list = json::array();
  for (auto& c : o.Components())
    if (c->Alive()) list.push_back(std::string(c->TypeName()));
  return list;
}

// Calls itself for each child, so the nesting of the JSON follows the scene. A child waiting to be
// destroyed is left out with everything below it; inactive objects stay in and are marked by their
// two flags.
json TreeJson(const GameObject& o) {
  json node = {{"name", o.Name()},       {"path", o.Path()}, {"activeSelf", o.IsActiveSelf()},
               {"active", o.IsActive()}, {"tag", o.Tag()},   {"components", Components(o)}};
  json kids = json::array();
  for (Transform* t : o.transform().Children())
    if (!t->gameObject().IsDestroyPending()) kids.push_back(TreeJson(t->gameObject()));
  node["children"] = std::move(kids);
  return node;
}

// Gives a reference that is always to an existing object, because a path with no object throws. An
// object waiting to be destroyed counts as gone, as it does among the children in TreeJson.
GameObject& Resolve(Engine& e, const std::string& path) {
  GameObject* o = e.FindByPath(path);
  if (!o || o->IsDestroyPending()) throw Failure{"no object at path \"" + path + "\""};
  return *o;
}

json SceneJson(const Engine& e) {
  return {{"name", e.ActiveSceneName()}, {"index", e.ActiveSceneIndex()}};
}

// The last `count` lines that parse as JSON objects from the events file and its older rotations.
json AnalyticsEvents(long long count) {
  AnalyticsService& service = AnalyticsService::Instance();
  std::string file = service.FilePath();
  if (file.empty()) throw Failure{"this run writes no analytics events file"};
  std::deque<json> events;
  // Goes from the highest suffix down to the file without one, so older events come first and the
  // newest end up last.
  for (int i = AnalyticsService::kKeptFiles; i >= 0; --i) {
    // The files the game writes, never a link or FIFO put in their place.
    std::optional<std::string> text =
        SafeFile::ReadAll(i == 0 ? file : file + "." + std::to_string(i), 4 * AnalyticsService::kRotateBytes,
                          SafeFile::Links::Refuse);
    // A file that can't be read counts as empty, so a rotation that doesn't exist yet is no error.
    std::istringstream in(text ? *text : std::string());
    for (std::string line; std::getline(in, line);) {
      // With exceptions switched off a broken line gives a discarded value, which isn't an object,
      // so a half-written line is skipped.
      json e = json::parse(line, nullptr, false);
      if (!e.is_object()) continue;
      events.push_back(std::move(e));
      // Dropping the oldest keeps the last count events and at most one more in memory. With a
      // count of 2 and events a, b, c, the arrival of c pushes out a.
      if (static_cast<long long>(events.size()) > count) events.pop_front();
    }
  }
  return {{"file", file},
          {"collection", service.CollectionEnabled()},
          {"events", json::array_t(events.begin(), events.end())}};
}

// Host operations return an empty text on success; this turns any other text into a Failure, so
// the lines after a call run only if it worked.
void Check(const std::string& error) {
  if (!error.empty()) throw Failure{error};
}

}  // namespace

AutomationSession::AutomationSession(Engine& engine, AutomationHost& host) : engine_(engine), host_(host) {}

// The value is inserted as it is, so it must already be valid JSON.
std::string AutomationSession::OkReply(std::string_view jsonValue) {
  return "{\"ok\":true,\"value\":" + std::string(jsonValue) + "}";
}

std::string AutomationSession::ErrorReply(std::string_view message) {
  return "{\"ok\":false,\"error\":" + Dump(json(std::string(message))) + "}";
}

// A line that doesn't parse is answered before the engine is touched. Failure has no base class,
// so it needs a handler of its own; other exceptions are also logged, since they aren't an
// expected outcome of a command.
std::string AutomationSession::Execute(std::string_view line) {
  auto parsed = AutomationParser::Parse(line);
  if (!parsed.Ok()) return ErrorReply(parsed.error);
  try {
    return OkReply(Run(parsed.command));
  } catch (const Failure& f) {
    return ErrorReply(f.message);
  } catch (const std::exception& e) {
    Log::Error(std::string("automation command failed: ") + e.what());
    return ErrorReply(std::string("command failed: ") + e.what());
  }
}

std::string AutomationSession::Run(const AutomationCommand& c) {
  switch (c.kind) {
    case Kind::Frames:
      // A quit request ends the loop early, so the reply gives the frame counter as it really
      // stands. "frames 0" just reads it.
      for (long long i = 0; i < c.count && !engine_.QuitRequested(); ++i) host_.StepFrame(engine_);
      return Dump(Time::FrameCount());
    case Kind::Seconds: {
      // The small margin absorbs rounding: sixty steps of 1/60 s can add up to slightly less than
      // 1, and "seconds 1" would then run a 61st frame.
      double until = Time::UnscaledSinceStart() + c.number - 1e-6;
      while (Time::UnscaledSinceStart() < until && !engine_.QuitRequested()) host_.StepFrame(engine_);
      return Dump(Time::UnscaledSinceStart());
    }
    case Kind::Scene:
      return Dump(SceneJson(engine_));
    case Kind::Load: {
      bool ok = c.index ? engine_.LoadScene(*c.index) : engine_.LoadScene(c.name);
      if (!ok)
        throw Failure{c.index ? "no scene with build index " + std::to_string(*c.index)
                              : "no scene named \"" + c.name + "\""};
      // The load takes effect at the end of a frame; run that frame so the reply describes the new scene.
      host_.StepFrame(engine_);
      return Dump(SceneJson(engine_));
    }
    case Kind::Tree: {
      // With a path the reply is one object; without one it is a list of all the roots.
      if (!c.path.empty()) return Dump(TreeJson(Resolve(engine_, c.path)));
      json roots = json::array();
      for (GameObject* r : engine_.Roots()) roots.push_back(TreeJson(*r));
      return Dump(roots);
    }
    case Kind::Find: {
      json paths = json::array();
      const GameObject* last = nullptr;
      for (Component* comp : engine_.FindByTypeName(c.name, true)) {
        // Compares with the previous object only, so it relies on the components of one object
        // standing next to each other in the list.
        if (&comp->gameObject() == last) continue;  // several components of the type on one object
        last = &comp->gameObject();
        paths.push_back(last->Path());
      }
      return Dump(paths);
    }
    case Kind::Get: {
      GameObject& o = Resolve(engine_, c.path);
      const Transform& t = o.transform();
      Quat q = t.Rotation();
      json v = {{"path", o.Path()},
                {"activeSelf", o.IsActiveSelf()},
                {"active", o.IsActive()},
                {"tag", o.Tag()},
                {"position", VecJson(t.Position())},
                {"rotation", json::array({q.x, q.y, q.z, q.w})},
                {"euler", VecJson(t.Euler())},
                {"components", Components(o)}};
      // The host fills in just the fields that apply to the object. The others are left out of the
      // reply, not written as null.
      AutomationHost::ControlInfo info;
      host_.DescribeControl(o, info);
      if (info.text) v["text"] = *info.text;
      if (info.shown) v["shown"] = *info.shown;
      if (info.fillAmount) v["fillAmount"] = *info.fillAmount;
      if (info.opacity) v["opacity"] = *info.opacity;
      if (info.interactable) v["interactable"] = *info.interactable;
      if (info.sliderValue) v["sliderValue"] = *info.sliderValue;
      if (info.inputText) v["inputText"] = *info.inputText;
      if (info.rect)
        v["rect"] = json::array({(*info.rect)[0], (*info.rect)[1], (*info.rect)[2], (*info.rect)[3]});
      if (auto centre = host_.CenterOf(o)) v["center"] = json::array({centre->x, centre->y});
      return Dump(v);
    }
    case Kind::Click: {
      GameObject& o = Resolve(engine_, c.path);
      if (!o.IsActive()) throw Failure{"\"" + c.path + "\" is not active"};
      auto centre = host_.CenterOf(o);
      if (!centre) throw Failure{"\"" + c.path + "\" is not a UI control"};
      std::string hit;
      Check(host_.ClickAt(*centre, hit));
      // hit names the control that took the press, which need not be the one asked for; null means
      // that none did.
      return Dump(json{{"x", centre->x}, {"y", centre->y}, {"hit", hit.empty() ? json(nullptr) : json(hit)}});
    }
    case Kind::Tap: {
      std::string hit;
      Check(host_.ClickAt(Vec2(static_cast<float>(c.x), static_cast<float>(c.y)), hit));
      return Dump(json{{"x", c.x}, {"y", c.y}, {"hit", hit.empty() ? json(nullptr) : json(hit)}});
    }
    case Kind::Key:
      Check(host_.Key(c.name, c.keyAction));
      return Dump(nullptr);
    case Kind::Axis: {
      float applied = 0;
      Check(host_.SetAxis(c.name, static_cast<float>(c.number), applied));
      // Reports the value the host wrote back, not the number in the command.
      return Dump(applied);
    }
    case Kind::Type: {
      std::string result;
      // Resolve throws on a bad path while the arguments are being evaluated, so the host isn't
      // called in that case.
      Check(host_.TypeText(Resolve(engine_, c.path), c.text, result));
      return Dump(result);
    }
    case Kind::Slide: {
      float result = 0;
      Check(host_.Slide(Resolve(engine_, c.path), static_cast<float>(c.number), result));
      return Dump(result);
    }
    case Kind::PrefGet: {
      AutomationHost::PrefValue v;
      Check(host_.PrefGet(c.prefKind, c.name, v));
      return std::visit([](auto& x) { return Dump(x); }, v);
    }
    case Kind::PrefSet: {
      AutomationHost::PrefValue v;
      // PrefSet gets no kind, only the variant, so the type stored in it is what tells the host
      // which kind of value this is.
      if (c.prefKind == AutomationCommand::PrefKind::Int)
        v = static_cast<int>(c.count);
      else if (c.prefKind == AutomationCommand::PrefKind::Float)
        v = static_cast<float>(c.number);
      else
        v = c.text;
      Check(host_.PrefSet(c.name, v));
      return std::visit([](auto& x) { return Dump(x); }, v);
    }
    case Kind::Log:
      return Dump(Log::TakeRecent());
    case Kind::TimeScale:
      if (c.hasNumber) Time::SetScale(static_cast<float>(c.number));
      return Dump(Time::Scale());
    case Kind::Call: {
      auto found = engine_.FindByTypeName(c.name, true);
      if (found.empty()) throw Failure{"no live component of type \"" + c.name + "\""};
      // With several components of the type, only the first one found gets the call.
      Component* target = found.front();
      if (!target->HasOperation(c.operation))
        throw Failure{"\"" + c.name + "\" has no operation \"" + c.operation + "\""};
      target->CallOperation(c.operation);
      return Dump(nullptr);
    }
    case Kind::Screenshot:
      Check(host_.Screenshot(c.path));
      return Dump(c.path);
    case Kind::Autopilot: {
      std::string runs;
      Check(host_.Autopilot(static_cast<int>(c.count), runs));
      // The host's text is already JSON; Dump would wrap it in quotes as a string.
      return runs;
    }
    case Kind::AnalyticsEvents:
      return Dump(AnalyticsEvents(c.count));
    case Kind::Ad: {
      std::string reply;
      Check(host_.Ad(c.name, reply));
      return reply;
    }
    case Kind::Clock:
      // The clock moves before it is read, so the reply shows the new time; a bare "clock" only
      // reads it.
      if (c.hasNumber) Clock::AdvanceHours(c.number);
      return Dump(Clock::FormatUtc(Clock::UtcNow()));
    case Kind::Quit:
      finished_ = true;
      engine_.RequestQuit();
      return Dump(nullptr);
  }
  // Every kind has a case that returns or throws, so this is reached only by a kind added without
  // one.
  throw Failure{"unhandled command"};
}

}  // namespace ff
