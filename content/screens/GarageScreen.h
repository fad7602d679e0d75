#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ff {

class Engine;
class GameObject;
class Layout;
class Menu_UI_Manager;
class PlayerSelection;
class Sprite;
class Transform;
struct GarageData;
struct VehicleData;

// Builds the garage of the menu: the screen (ui/garage.json) under parent, one entry button per garage
// vehicle with its picture, name and lock, the information card, the vehicles' models on a turning stand in
// the world, and the PlayerSelection that runs them; binds the garage fields of the menu manager. The drive
// control selects the vehicle on show and then calls startRun; the back control calls close. The layout's
// BindActions comes afterwards.
class GarageScreen {
 public:
  static constexpr const char* kStandName = "GarageStand";
  // The floor around the stand, off until the garage opens.
  static constexpr const char* kShowroomPath = "GarageStand/Showroom";

  static PlayerSelection* Build(Engine& engine, Layout& layout, const std::string& uiFolder,
                                Transform& parent, Menu_UI_Manager& menu, const GarageData& data,
                                const std::vector<VehicleData>& vehicles, std::function<void()> startRun,
                                std::function<void()> close);

  // The object whose GaragePictures paints the pictures below in the background.
  static constexpr const char* kPicturesName = "GaragePictures";

  // The picture of each garage vehicle (information card), and a small one (entry buttons, calendar days),
  // painted from its model once per program run. The sprites are there at once; their pixels are painted
  // from the scene's second frame and are all in before the garage, or a screen named by PicturesShownBy,
  // opens, and before the scene ends.
  static const std::vector<std::shared_ptr<Sprite>>& Pictures(const GarageData& data,
                                                              const std::vector<VehicleData>& vehicles);
  static const std::vector<std::shared_ptr<Sprite>>& Thumbnails(const GarageData& data,
                                                                const std::vector<VehicleData>& vehicles);
  // Another screen that shows the pictures (the calendar): they are all painted before it opens.
  static void PicturesShownBy(Engine& engine, GameObject& screen);
};

}  // namespace ff
