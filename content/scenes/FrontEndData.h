#pragma once
#include <string>

#include "engine/core/Color.h"

namespace ff {

// Designer values of the placeholder loading and menu scenes (content/data/front_end.json).
struct FrontEndData {
  std::string title = "Fossil Fares";
  std::string subtitle = "Taxi rides through the dinosaur park";
  std::string loadingText = "Loading...";
  float loadingSeconds = 1.5f;  // time the loading bar takes to fill
  std::string playText = "Play";
  std::string dayText = "Day";
  std::string nightText = "Night";
  Color background = Color::FromBytes(38, 166, 154);
  Color panel = Color::FromBytes(255, 248, 231);
  Color titleColor = Color::FromBytes(255, 255, 255);
  Color accent = Color::FromBytes(255, 112, 67);
  Color barBack = Color::FromBytes(0, 77, 64);
  Color barFill = Color::FromBytes(255, 202, 40);
  Color textDark = Color::FromBytes(55, 71, 79);

  // Reads the file; absent fields keep the defaults above, wrong types are logged and keep them too.
  static FrontEndData Load(const std::string& path);
};

}  // namespace ff
