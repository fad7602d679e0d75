#include "engine/input/sdl/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <unordered_map>

#include "engine/input/Input.h"
#include "engine/input/WindowEvents.h"
#include "engine/scene/Engine.h"
#include "engine/ui/UISystem.h"

namespace ff {
namespace {

std::string FromSdlKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return std::string(1, char('A' + (k - SDLK_a)));
  if (k >= SDLK_0 && k <= SDLK_9) return std::string(1, char('0' + (k - SDLK_0)));
  if (k >= SDLK_F1 && k <= SDLK_F12) return "F" + std::to_string(1 + (k - SDLK_F1));
  switch (k) {
    case SDLK_LEFT:
      return "Left";
    case SDLK_RIGHT:
      return "Right";
    case SDLK_UP:
      return "Up";
    case SDLK_DOWN:
      return "Down";
    case SDLK_SPACE:
      return "Space";
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return "Return";
    case SDLK_ESCAPE:
      return "Escape";
    case SDLK_TAB:
      return "Tab";
    case SDLK_BACKSPACE:
      return "Backspace";
    case SDLK_DELETE:
      return "Delete";
    case SDLK_LSHIFT:
      return "LeftShift";
    case SDLK_RSHIFT:
      return "RightShift";
    case SDLK_LCTRL:
      return "LeftCtrl";
    case SDLK_RCTRL:
      return "RightCtrl";
    case SDLK_LALT:
      return "LeftAlt";
    case SDLK_RALT:
      return "RightAlt";
    default:
      return {};
  }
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

float AxisFromShort(Sint16 v) {
  return std::max(-1.0f, float(v) / 32767.0f);
}

// Touch ids are 64-bit and arbitrary; fingers are mapped to pointer ids from 1 up (0 is the mouse).
std::unordered_map<SDL_FingerID, int> fingerIds;
int nextFingerPointer = 1;

int PointerIdForFinger(SDL_FingerID f) {
  auto it = fingerIds.find(f);
  if (it != fingerIds.end()) return it->second;
  int id = nextFingerPointer++;
  if (nextFingerPointer > 1000000) nextFingerPointer = 1;
  fingerIds[f] = id;
  return id;
}

// Mouse positions come in window points; the input system and the UI count drawable pixels, which differ on
// a high-density screen.
Vec2 MousePosition(const Input& input, Uint32 windowId, int x, int y) {
  int w = 0, h = 0;
  if (SDL_Window* win = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(win, &w, &h);
  const Vec2 size = input.WindowSize();
  if (w <= 0 || h <= 0) return Vec2(float(x), float(y));
  return Vec2(float(x) * size.x / float(w), float(y) * size.y / float(h));
}

}  // namespace

SdlInput::~SdlInput() {
  for (void* p : pads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(p));
}

bool SdlInput::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      std::string k = FromSdlKey(e.key.keysym.sym);
      if (k.empty()) return false;
      if (e.type == SDL_KEYDOWN) {
        input_.KeyDown(k);
        // Editing keys for a focused input field.
        if (Engine* en = Engine::CurrentOrNull())
          if (UISystem* ui = UISystem::Find(*en); ui && ui->WantsTextInput()) {
            if (k == "Backspace") ui->Backspace();
            if (k == "Return") ui->Submit();
          }
      } else {
        input_.KeyUp(k);
      }
      return true;
    }
    case SDL_TEXTINPUT:
      input_.TypeText(e.text.text);
      return true;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      input_.PointerDown(0, MousePosition(input_, e.button.windowID, e.button.x, e.button.y));
      return true;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      input_.PointerUp(0, MousePosition(input_, e.button.windowID, e.button.x, e.button.y));
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
      input_.PointerMove(0, MousePosition(input_, e.motion.windowID, e.motion.x, e.motion.y));
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      // Finger positions are normalised to the window.
      const Vec2 size = input_.WindowSize();
      Vec2 p(e.tfinger.x * size.x, e.tfinger.y * size.y);
      int id = PointerIdForFinger(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN)
        input_.PointerDown(id, p);
      else if (e.type == SDL_FINGERUP) {
        input_.PointerUp(id, p);
        input_.ForgetPointer(id);
        fingerIds.erase(e.tfinger.fingerId);
      } else
        input_.PointerMove(id, p);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      float v = AxisFromShort(e.caxis.value);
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
      OpenGamepads();
      return true;
    case SDL_CONTROLLERDEVICEREMOVED: {
      if (SDL_GameController* c = SDL_GameControllerFromInstanceID(e.cdevice.which)) {
        pads_.erase(std::remove(pads_.begin(), pads_.end(), static_cast<void*>(c)), pads_.end());
        SDL_GameControllerClose(c);
      }
      // An unplugged pad leaves nothing pushed.
      input_.ReleasePad();
      return true;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        // The event counts window points; fingers are placed on the drawable's pixels.
        int w = e.window.data1, h = e.window.data2;
        if (SDL_Window* win = SDL_GetWindowFromID(e.window.windowID)) SDL_GL_GetDrawableSize(win, &w, &h);
        input_.SetWindowSize(w, h);
      }
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Nothing stays held while the window cannot see the key going up.
        input_.ReleaseEverything();
      }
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
      if (Engine* en = Engine::CurrentOrNull()) en->RequestQuit();
      return true;
    default:
      return false;
  }
}

void SdlInput::Pump(const std::function<void(const SDL_Event&)>& also) {
  if (!SDL_WasInit(SDL_INIT_VIDEO) && !SDL_WasInit(SDL_INIT_EVENTS)) return;
  // Text events (and a phone's on-screen keyboard) only while an input field has the focus.
  bool wantText = false;
  if (Engine* en = Engine::CurrentOrNull())
    if (UISystem* ui = UISystem::Find(*en)) wantText = ui->WantsTextInput();
  if (wantText != (SDL_IsTextInputActive() == SDL_TRUE)) {
    if (wantText)
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (also) also(e);
    Handle(e);
  }
}

void SdlInput::OpenGamepads() {
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    SDL_JoystickID jid = SDL_JoystickGetDeviceInstanceID(i);
    if (SDL_GameControllerFromInstanceID(jid)) continue;  // already open
    if (SDL_GameController* c = SDL_GameControllerOpen(i)) pads_.push_back(c);
  }
}

}  // namespace ff
