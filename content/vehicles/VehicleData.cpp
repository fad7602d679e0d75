#include "content/vehicles/VehicleData.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "content/common/ContentData.h"
#include "engine/core/Log.h"
#include "engine/data/DataReader.h"

namespace ff {

std::vector<VehicleData> VehicleData::FromText(const std::string& text, const std::string& fileName,
                                               std::vector<std::string>* problems) {
  std::vector<VehicleData> out;
  DataReader r = DataReader::FromText(text, fileName);
  r.List<VehicleData>("vehicles", out, [](DataReader& v, VehicleData& d) {
    v.Read("name", d.name);
    v.Read("playerID", d.playerID);
    v.Read("price_Coins", d.price_Coins);
    v.Read("price_Ads", d.price_Ads);
    v.Read("price_upgrade", d.price_upgrade);
    v.Read("minSpecs", d.minSpecs);
    v.Read("maxSpecs", d.maxSpecs);
    v.Read("quality", d.quality);
    v.Object("album", [&](DataReader& a) {
      a.Read("period", d.album.period);
      a.Read("when", d.album.when);
      a.Read("where", d.album.where);
      a.Read("length", d.album.length);
      a.Read("height", d.album.height);
      a.Read("weight", d.album.weight);
      a.Read("diet", d.album.diet);
      a.Read("posture", d.album.posture);
    });
    v.Object("look", [&](DataReader& l) {
      l.Read("style", d.look.style);
      l.Read("ornament", d.look.ornament);
      l.Read("body", d.look.body);
      l.Read("cabin", d.look.cabin);
      l.Read("stripe", d.look.stripe);
      l.Read("trim", d.look.trim);
      l.Read("sign", d.look.sign);
    });
    v.Read("size", d.size);
  });
  std::vector<std::string> found = r.Problems();

  // The tuning objects go through the vehicle package's own reader.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_object() && j.contains("vehicles") && j["vehicles"].is_array()) {
    const auto& list = j["vehicles"];
    for (size_t i = 0; i < list.size() && i < out.size(); ++i) {
      if (!list[i].is_object() || !list[i].contains("tuning")) continue;
      std::string error;
      if (!CarTuning::FromJson(list[i]["tuning"].dump(), out[i].tuning, error)) {
        std::string msg = fileName + ": vehicles[" + std::to_string(i) + "].tuning: " + error;
        Log::Error(msg);
        found.push_back(msg);
      }
    }
  }
  for (size_t i = 0; i < out.size(); ++i) {
    VehicleData& d = out[i];
    d.size = Vec3(std::clamp(d.size.x, 1.2f, 3.0f), std::clamp(d.size.y, 0.4f, 2.0f),
                  std::clamp(d.size.z, 3.0f, 7.0f));
    if (d.playerID != static_cast<int>(i)) {
      std::string msg = fileName + ": vehicles[" + std::to_string(i) + "].playerID is " +
                        std::to_string(d.playerID) + ", expected its place in the list; using " +
                        std::to_string(i);
      Log::Error(msg);
      found.push_back(msg);
      d.playerID = static_cast<int>(i);
    }
  }
  if (problems) *problems = std::move(found);
  return out;
}

std::vector<VehicleData> VehicleData::Load(const std::string& path, std::vector<std::string>* problems) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::string msg = "vehicles.json: cannot read " + path;
    Log::Error(msg);
    if (problems) *problems = {msg};
    return {};
  }
  std::stringstream ss;
  ss << in.rdbuf();
  size_t slash = path.find_last_of('/');
  return FromText(ss.str(), slash == std::string::npos ? path : path.substr(slash + 1), problems);
}

const std::vector<VehicleData>& VehicleData::Default() {
  static const std::vector<VehicleData> list = Load(ContentData::Path("vehicles.json"));
  return list;
}

}  // namespace ff
