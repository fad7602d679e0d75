/*
 * Feeds Input from SDL and reports window changes to the rest of the engine. Pump drains SDL's
 * queue and hands each event to Handle, which translates scancodes and buttons to key names and
 * mouse positions to drawable pixels before calling Input. Window events also go to the frame
 * pacer and the WindowEvents listeners. Opened pads are held in pads_ and closed on removal or by
 * the destructor, and the map from fingers to pointer ids is shared by the whole file.
 */
#include "engine/input/sdl/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/WindowEvents.h"
#include "engine/os/SafeFile.h"
#include "engine/scene/Engine.h"
#include "engine/ui/UISystem.h"

namespace ff {
namespace {

// Keys by their place on the keyboard (scancodes), so a binding stays where it is on any layout.
constexpr std::pair<SDL_Scancode, const char*> kNamedScancodes[] = {
    {SDL_SCANCODE_LEFT, "Left"},
    {SDL_SCANCODE_RIGHT, "Right"},
    {SDL_SCANCODE_UP, "Up"},
    {SDL_SCANCODE_DOWN, "Down"},
    {SDL_SCANCODE_SPACE, "Space"},
    {SDL_SCANCODE_RETURN, "Return"},
    {SDL_SCANCODE_KP_ENTER, "Return"},
    {SDL_SCANCODE_ESCAPE, "Escape"},
    {SDL_SCANCODE_TAB, "Tab"},
    {SDL_SCANCODE_BACKSPACE, "Backspace"},
    {SDL_SCANCODE_DELETE, "Delete"},
    {SDL_SCANCODE_LSHIFT, "LeftShift"},
    {SDL_SCANCODE_RSHIFT, "RightShift"},
    {SDL_SCANCODE_LCTRL, "LeftCtrl"},
    {SDL_SCANCODE_RCTRL, "RightCtrl"},
    {SDL_SCANCODE_LALT, "LeftAlt"},
    {SDL_SCANCODE_RALT, "RightAlt"},
};

// Gives "" for a key without a name, which Handle takes as not its event. The ranges rely on SDL
// numbering letters, the digits 1 to 9 and F1 to F12 without gaps.
std::string FromScancode(SDL_Scancode k) {
  if (k >= SDL_SCANCODE_A && k <= SDL_SCANCODE_Z) return std::string(1, char('A' + (k - SDL_SCANCODE_A)));
  if (k >= SDL_SCANCODE_1 && k <= SDL_SCANCODE_9) return std::string(1, char('1' + (k - SDL_SCANCODE_1)));
  // In SDL's order 0 comes after 9, so it cannot be part of the range above.
  if (k == SDL_SCANCODE_0) return "0";
  if (k >= SDL_SCANCODE_F1 && k <= SDL_SCANCODE_F12) return "F" + std::to_string(1 + (k - SDL_SCANCODE_F1));
  for (const auto& [code, name] : kNamedScancodes)
    if (code == k) return name;
  return {};
}

// The reverse of FromScancode, for canonical names; pad buttons and unknown names give
// SDL_SCANCODE_UNKNOWN.
SDL_Scancode ScancodeOf(const std::string& name) {
  if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z')
    return SDL_Scancode(SDL_SCANCODE_A + (name[0] - 'A'));
  if (name.size() == 1 && name[0] >= '1' && name[0] <= '9')
    return SDL_Scancode(SDL_SCANCODE_1 + (name[0] - '1'));
  if (name == "0") return SDL_SCANCODE_0;
  if (name.size() >= 2 && name[0] == 'F' && std::isdigit(static_cast<unsigned char>(name[1]))) {
    int n = std::atoi(name.c_str() + 1);
    // The range check keeps a name like "F13" from reaching an unrelated scancode; it falls
    // through to the table and comes out unknown.
    if (n >= 1 && n <= 12) return SDL_Scancode(SDL_SCANCODE_F1 + (n - 1));
  }
  // The first match wins, so "Return" gives the main Return key and not the keypad's Enter, which
  // shares the name.
  for (const auto& [code, n] : kNamedScancodes)
    if (name == n) return code;
  return SDL_SCANCODE_UNKNOWN;
}

std::string FromPadButton(int b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
      return "PadA";
    case SDL_CONTROLLER_BUTTON_B:
      return "PadB";
    case SDL_CONTROLLER_BUTTON_X:
      return "PadX";
    case SDL_CONTROLLER_BUTTON_Y:
      return "PadY";
    case SDL_CONTROLLER_BUTTON_START:
      return "PadStart";
    case SDL_CONTROLLER_BUTTON_BACK:
      return "PadBack";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return "PadLeftShoulder";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return "PadRightShoulder";
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return "PadUp";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return "PadDown";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return "PadLeft";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return "PadRight";
    default:
      return {};
  }
}

// The negative side of a 16-bit value reaches one step further: -32768 / 32767 is just under -1,
// so it is cut to -1, while 32767 gives exactly 1.
float AxisFromShort(Sint16 v) {
  return std::max(-1.0f, float(v) / 32767.0f);
}

// Touch ids are 64-bit and arbitrary; fingers are mapped to pointer ids from 1 up (0 is the mouse).
std::unordered_map<SDL_FingerID, int> fingerIds;
int nextFingerPointer = 1;

// A finger keeps its id from first contact until Handle erases it on lifting, so its down, moves
// and up reach the same pointer.
int PointerIdForFinger(SDL_FingerID f) {
  auto it = fingerIds.find(f);
  if (it != fingerIds.end()) return it->second;
  int id = nextFingerPointer++;
  // Starts again at 1 and not 0, since 0 belongs to the mouse.
  if (nextFingerPointer > 1000000) nextFingerPointer = 1;
  fingerIds[f] = id;
  return id;
}

}  // namespace

SdlInput::SdlInput(Input& input) : input_(input) {
  // Goes from the place on the keyboard to the key the current layout has there, so the key bound
  // as "Q" is captioned "A" on a French layout. An empty result makes KeyCaption use the canonical
  // name. The lambda captures nothing and so does not depend on this object.
  input_.SetKeyCaptionSource([](const std::string& key) -> std::string {
    SDL_Scancode code = ScancodeOf(key);
    if (code == SDL_SCANCODE_UNKNOWN) return {};
    const char* name = SDL_GetKeyName(SDL_GetKeyFromScancode(code));
    return name ? name : "";
  });
}

// Uses input_, so the Input must outlive this object. Pads that were unplugged earlier have
// already left pads_ and are not closed twice.
SdlInput::~SdlInput() {
  input_.SetKeyCaptionSource(nullptr);
  for (void* p : pads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(p));
}

// Returns whether the event was one this class deals with; unmapped keys, unmapped buttons and
// other mouse buttons give false.
bool SdlInput::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      std::string k = FromScancode(e.key.keysym.scancode);
      if (k.empty()) return false;
      // SDL's key repeats are passed on too; KeyDown tells them from a first press by the key
      // being held already.
      if (e.type == SDL_KEYDOWN)
        input_.KeyDown(k);  // also the editing keys of a focused input field
      else
        input_.KeyUp(k);
      return true;
    }
    case SDL_TEXTINPUT:
      input_.TypeText(e.text.text);
      return true;
    case SDL_MOUSEBUTTONDOWN:
      // SDL can also report a touch as a mouse event. Those are skipped, or one finger would act
      // both as its own pointer and as pointer 0.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      input_.PointerDown(0, ToDrawable(e.button.windowID, e.button.x, e.button.y));
      return true;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      input_.PointerUp(0, ToDrawable(e.button.windowID, e.button.x, e.button.y));
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
      input_.PointerMove(0, ToDrawable(e.motion.windowID, e.motion.x, e.motion.y));
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      // Finger positions are normalised to the window.
      const Vec2 size = input_.WindowSize();
      // WindowSize holds drawable pixels, so fingers land in the same space as the mouse: 0.5
      // across a width of 1280 is 640.
      Vec2 p(e.tfinger.x * size.x, e.tfinger.y * size.y);
      int id = PointerIdForFinger(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN)
        input_.PointerDown(id, p);
      else if (e.type == SDL_FINGERUP) {
        // The order matters: PointerUp needs the stored down state to tell the UI about the
        // release, so the pointer is forgotten after it. Dropping the finger last lets its next
        // touch get a new id.
        input_.PointerUp(id, p);
        input_.ForgetPointer(id);
        fingerIds.erase(e.tfinger.fingerId);
      } else
        input_.PointerMove(id, p);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      float v = AxisFromShort(e.caxis.value);
      // Each event carries one axis, while SetStick and SetTriggers take a pair, so the other half
      // is filled in from what Input holds now.
      switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
          input_.SetStick(v, input_.Stick().y);
          break;
        case SDL_CONTROLLER_AXIS_LEFTY:
          input_.SetStick(input_.Stick().x, -v);
          break;  // SDL's y grows downwards
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
          input_.SetTriggers(std::max(0.0f, v), input_.RightTrigger());
          break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
          input_.SetTriggers(input_.LeftTrigger(), std::max(0.0f, v));
          break;
        default:
          return false;
      }
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      std::string k = FromPadButton(e.cbutton.button);
      if (k.empty()) return false;
      if (e.type == SDL_CONTROLLERBUTTONDOWN)
        input_.KeyDown(k);
      else
        input_.KeyUp(k);
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // Scans all devices instead of using the event's index; those already open are skipped.
      OpenGamepads();
      return true;
    // Input keeps one state for all pads, so removing any pad lets go of the buttons, stick and
    // triggers together.
    case SDL_CONTROLLERDEVICEREMOVED: {
      if (SDL_GameController* c = SDL_GameControllerFromInstanceID(e.cdevice.which)) {
        // Taken out of pads_ before it is closed, so the destructor does not meet a closed handle.
        pads_.erase(std::remove(pads_.begin(), pads_.end(), static_cast<void*>(c)), pads_.end());
        SDL_GameControllerClose(c);
      }
      // An unplugged pad leaves nothing pushed.
      input_.ReleasePad();
      return true;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        // The new size comes in window units and is scaled as if it were a point: 1280 by 720 on a
        // display with twice the pixels becomes 2560 by 1440. Adding 0.5 rounds to the nearest
        // pixel.
        Vec2 size = ToDrawable(e.window.windowID, e.window.data1, e.window.data2);
        input_.SetWindowSize(int(size.x + 0.5f), int(size.y + 0.5f));
      }
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Nothing stays held while the window cannot see the key going up.
        input_.ReleaseEverything();
      }
      // Runs before the listeners below, so they find the pacer already told and, on lost focus,
      // the keys already released.
      TellPacer(e.window.event);
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          WindowEvents::Raise(WindowEvents::Kind::FocusLost);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          WindowEvents::Raise(WindowEvents::Kind::FocusGained);
          break;
        // Hidden counts as minimised (a browser's tab put behind another is only hidden); a window that is
        // both is put away and brought back once.
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          // If Hidden and then Minimized arrive, listeners hear Minimized once; the first Restored
          // or Shown after that raises one Restored, and a second finds putAway_ false.
          if (!putAway_) WindowEvents::Raise(WindowEvents::Kind::Minimized);
          putAway_ = true;
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          if (putAway_) WindowEvents::Raise(WindowEvents::Kind::Restored);
          putAway_ = false;
          break;
      }
      return true;
    case SDL_QUIT:
      // Only asks the engine to quit; the event loop carries on with the remaining events.
      if (Engine* en = Engine::CurrentOrNull()) en->RequestQuit();
      return true;
    default:
      return false;
  }
}

Vec2 SdlInput::ToDrawable(unsigned windowId, int x, int y) {
  // A high-DPI window draws more pixels than its size in the window system's units, which pointer events use.
  int ww = 0, wh = 0, dw = 0, dh = 0;
  // For an unknown window the sizes stay 0, and PointerScale then returns the point unchanged.
  if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
    SDL_GetWindowSize(w, &ww, &wh);
    SDL_GL_GetDrawableSize(w, &dw, &dh);
  }
  return PointerScale(Vec2(float(x), float(y)), ww, wh, dw, dh);
}

// Scales each axis by its own ratio: x 100 in a window 1280 wide with 2560 drawable pixels becomes
// 200. A size of 0 or less returns the point as it is, which also avoids dividing by zero.
Vec2 SdlInput::PointerScale(Vec2 p, int windowW, int windowH, int drawableW, int drawableH) {
  if (windowW <= 0 || windowH <= 0 || drawableW <= 0 || drawableH <= 0) return p;
  return Vec2(p.x * float(drawableW) / float(windowW), p.y * float(drawableH) / float(windowH));
}

// Unlike the WindowEvents switch in Handle, this one also takes a maximised window as visible, and
// it sets the state each time without checking for a change. Other window events leave the pacer
// alone.
void SdlInput::TellPacer(int windowEvent) {
  Engine* en = Engine::CurrentOrNull();
  if (!en) return;
  FramePacer& pacer = en->Pacer();
  switch (windowEvent) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
      pacer.SetFocused(false);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      pacer.SetFocused(true);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      pacer.SetHidden(true);
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MAXIMIZED:
      pacer.SetHidden(false);
      break;
  }
}

void SdlInput::WaitForEvents(double seconds) {
  // Without SDL's video or event subsystem there is no queue to wait on, so this returns at once
  // without sleeping.
  if (!SDL_WasInit(SDL_INIT_VIDEO) && !SDL_WasInit(SDL_INIT_EVENTS)) return;
  // Waits without taking the event, which Pump then handles like any other.
  SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(seconds * 1000)));
  // Runs after a timeout as well, so the text input state is brought up to date either way.
  Pump();
}

void SdlInput::Pump(const std::function<void(const SDL_Event&)>& also) {
  if (!SDL_WasInit(SDL_INIT_VIDEO) && !SDL_WasInit(SDL_INIT_EVENTS)) return;
  // Text events (and a phone's on-screen keyboard) only while an input field has the focus.
  bool wantText = false;
  if (Engine* en = Engine::CurrentOrNull())
    if (UISystem* ui = UISystem::Find(*en)) wantText = ui->WantsTextInput();
  // Starts or stops text input only on a change. It is decided once, before the events, so a field
  // that gains the focus during this Pump gets text events from the next one.
  if (wantText != (SDL_IsTextInputActive() == SDL_TRUE)) {
    if (wantText)
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // The caller's function sees each event before Handle does, and sees those Handle has no use
    // for too.
    if (also) also(e);
    Handle(e);
  }
}

// Returns the number of mappings added, or -1 on failure. The pad subsystem is started here if
// needed, so this works before any pad has been opened.
int SdlInput::AddPadMappings(std::string_view text) {
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return -1;
  // SDL reads from the text in place, which only has to last for this call. Empty text gives no
  // stream and so -1.
  SDL_RWops* rw = SDL_RWFromConstMem(text.data(), int(text.size()));
  // The 1 tells SDL to close the stream itself, so it is not freed here.
  return rw ? SDL_GameControllerAddMappingsFromRW(rw, 1) : -1;
}

// A file that does not exist is an ordinary case: 0 and nothing logged. A file that cannot be read
// or used gives -1 and a warning.
int SdlInput::AddPadMappingsFile(const std::string& path) {
  std::error_code ec;
  // Looks at the link itself, so a link to nothing still counts as present and goes on to ReadAll,
  // which is told to refuse links, instead of passing for a missing file.
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return 0;
  std::string error;
  std::optional<std::string> text =
      SafeFile::ReadAll(path, kMaxPadMappingsBytes, SafeFile::Links::Refuse, &error);
  if (!text) {
    Log::Warning("Pad mappings in " + path + " not read: " + error);
    return -1;
  }
  int added = AddPadMappings(*text);
  if (added < 0)
    Log::Warning("Pad mappings in " + path + " not used: " + std::string(SDL_GetError()));
  else
    Log::Info("Pad mappings: " + std::to_string(added) + " added from " + path);
  return added;
}

// May be called again whenever a pad is added; pads_ gains only those not open yet.
void SdlInput::OpenGamepads() {
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    // The index i can shift as devices come and go, so the instance id is what tells whether a pad
    // is already open.
    SDL_JoystickID jid = SDL_JoystickGetDeviceInstanceID(i);
    if (SDL_GameControllerFromInstanceID(jid)) continue;  // already open
    // A pad that fails to open is passed over and tried again at the next call.
    if (SDL_GameController* c = SDL_GameControllerOpen(i)) pads_.push_back(c);
  }
}

}  // namespace ff
