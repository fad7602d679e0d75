#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "engine/input/Input.h"
#include "engine/input/sdl/SdlInput.h"
#include "engine/scene/Engine.h"
#include "tests/support/TempDir.h"

namespace ff {
namespace {

// SDL's virtual joysticks stand in for pads plugged in and out while the game runs.
class SdlPadTest : public ::testing::Test {
 protected:
  SdlPadTest() {
    input = engine.AddSystem(std::make_unique<Input>());
    sdl = std::make_unique<SdlInput>(*input);
  }
  void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError(); }
  void TearDown() override {
    sdl.reset();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  // A virtual pad: with `mapped` SDL knows it as a game controller at once, else it is a bare joystick.
  int Plug(bool mapped) {
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = mapped ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN;
    d.naxes = mapped ? SDL_CONTROLLER_AXIS_MAX : 2;
    d.nbuttons = mapped ? SDL_CONTROLLER_BUTTON_MAX : 4;
    d.name = "Test Pad";
    return SDL_JoystickAttachVirtualEx(&d);
  }
  void Pump() {
    SDL_JoystickUpdate();
    sdl->Pump();
  }

  Engine engine;
  Input* input;
  std::unique_ptr<SdlInput> sdl;
};

TEST_F(SdlPadTest, APadPluggedInWhileRunningDrivesAndUnpluggingLetsGo) {
  int index = Plug(true);
  ASSERT_GE(index, 0) << SDL_GetError();
  Pump();  // the device-added event opens it
  SDL_Joystick* j = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
  ASSERT_NE(j, nullptr) << "the pad was not opened when it was plugged in";
  ASSERT_EQ(SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_A, 1), 0);
  ASSERT_EQ(SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, -32768), 0);
  Pump();
  EXPECT_TRUE(input->IsHeld("PadA"));
  EXPECT_FLOAT_EQ(input->Stick().x, -1);
  EXPECT_EQ(input->LastDevice(), Input::Device::Pad);

  ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
  Pump();
  EXPECT_FALSE(input->IsHeld("PadA"));
  EXPECT_FLOAT_EQ(input->Stick().x, 0);
}

TEST_F(SdlPadTest, TheDataFoldersMappingFileMakesAnUnknownPadUsable) {
  // The pad's identity, from a first plug: a bare joystick SDL has no mapping for.
  int index = Plug(false);
  ASSERT_GE(index, 0) << SDL_GetError();
  ASSERT_FALSE(SDL_IsGameController(index));
  char guid[64];
  SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
  std::string id(guid);
  id.replace(4, 4, "0000");  // mapping files leave out the name's checksum
  SDL_JoystickDetachVirtual(index);
  Pump();

  ff::testing::TempDir dir;
  EXPECT_EQ(sdl->AddPadMappingsFile(dir.File("gamecontrollerdb.txt")), 0);  // none there: nothing to add
  ff::testing::TempDir::Write(dir.File("elsewhere.txt"), "");
  ASSERT_EQ(symlink(dir.File("elsewhere.txt").c_str(), dir.File("linked.txt").c_str()), 0);
  EXPECT_EQ(sdl->AddPadMappingsFile(dir.File("linked.txt")), -1);  // a link is not followed
  ff::testing::TempDir::Write(dir.File("gamecontrollerdb.txt"),
                              "# a comment\n"
                              "03000000ffffffffffffffffffffffff,Some Other Pad,a:b0,platform:Windows,\n" +
                                  id + ",Test Pad,a:b0,b:b1,leftx:a0,lefty:a1,platform:Linux,\n");
  EXPECT_GE(sdl->AddPadMappingsFile(dir.File("gamecontrollerdb.txt")), 1);

  // Plugged in again, it is a pad the game opens and reads.
  index = Plug(false);
  ASSERT_TRUE(SDL_IsGameController(index));
  Pump();
  SDL_Joystick* j = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
  ASSERT_NE(j, nullptr) << "the mapped pad was not opened when it was plugged in";
  ASSERT_EQ(SDL_JoystickSetVirtualButton(j, 1, 1), 0);
  Pump();
  EXPECT_TRUE(input->IsHeld("PadB"));
  SDL_JoystickDetachVirtual(index);
  Pump();
}

}  // namespace
}  // namespace ff
