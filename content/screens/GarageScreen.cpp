/*
 * Builds the garage screen with its turning stand and provides the vehicles' pictures. Build loads
 * the layout, binds the menu's fields, makes a list entry and a model for each vehicle and
 * connects the buttons; entries, models, pictures and thumbnails follow the order of the vehicles,
 * so one index means the same vehicle in all of them. The sprites come from Paint, which keeps
 * them in static storage and leaves their pixels to a background painter. Build passes that
 * painter to a PaintedLater object, where screens that show the pictures are registered.
 */
#include "content/screens/GarageScreen.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <future>

#include "content/art/BackgroundPainter.h"
#include "content/art/MenuArt.h"
#include "content/art/ModelPicture.h"
#include "content/readers/GarageData.h"
#include "content/vehicles/VehicleBuilder.h"
#include "content/vehicles/VehicleData.h"
#include "engine/anim/AnimClip.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Quat.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Sprite.h"
#include "game/menu/Album.h"
#include "game/menu/GaragePriceTag.h"
#include "game/menu/Menu_UI_Manager.h"
#include "game/menu/Player.h"
#include "game/menu/PlayerSelection.h"
#include "game/props/Turntable.h"

namespace ff {

namespace {

// The stand: a base with a rim, and a turning top that carries every vehicle model (the one on show active).
Animator* MakeStand(const GarageData& d, std::vector<GameObject*>& models,
                    const std::vector<VehicleData>& vehicles, PlayerSelection& garage) {
  // Models go into models and garage.playerGo in the order of vehicles. The animator returned sits
  // on the top, so its clips move the vehicles and leave the base and rim still.
  GameObject* stand = GameObject::Create(GarageScreen::kStandName);
  stand->transform().SetLocalPosition(d.standPosition);
  stand->transform().SetLocalEuler({0, d.standYaw, 0});
  GameObject* room = GameObject::Create("Showroom", &stand->transform());
  room->transform().SetLocalPosition({0, -0.04f, 0});
  room->Add<MeshRenderer>(Mesh::Cylinder(d.floorRadius, 0.1f, 64), Material::Lit(d.floorColor));
  GameObject* ring = GameObject::Create("Ring", &room->transform());
  // The ring is as thick as the floor, so without this lift of 0.02 their top faces would
  // coincide.
  ring->transform().SetLocalPosition({0, 0.02f, 0});
  ring->Add<MeshRenderer>(Mesh::Cylinder(d.standRadius * 2.2f, 0.1f, 48), Material::Lit(d.floorRing));
  room->SetActive(false);
  GameObject* base = GameObject::Create("Base", &stand->transform());
  base->transform().SetLocalPosition({0, d.standHeight * 0.5f, 0});
  base->Add<MeshRenderer>(Mesh::Cylinder(d.standRadius, d.standHeight, 40), Material::Lit(d.standColor));
  GameObject* rim = GameObject::Create("Rim", &stand->transform());
  // Half the base's height, centred at a quarter of it, makes the rim cover the lower half of the
  // base: for a height of 0.4 it reaches from 0 to 0.2.
  rim->transform().SetLocalPosition({0, d.standHeight * 0.25f, 0});
  rim->Add<MeshRenderer>(Mesh::Cylinder(d.standRadius + 0.18f, d.standHeight * 0.5f, 40),
                         Material::Lit(d.standTrim));
  GameObject* top = GameObject::Create("Top", &stand->transform());
  top->transform().SetLocalPosition({0, d.standHeight, 0});
  top->Add<Turntable>()->degreesPerSecond = d.degreesPerSecond;
  for (size_t i = 0; i < vehicles.size(); ++i) {
    GameObject* m = VehicleBuilder::BuildShowpiece(vehicles[i]);
    m->transform().SetParent(&top->transform(), false);
    // Each model starts hidden; showing the chosen one is left to the selection.
    m->SetActive(false);
    models.push_back(m);
    garage.playerGo.emplace_back(m);
  }
  return top->Add<Animator>();
}

void Bind(Ref<Label>& field, const Layout& layout, const char* id) {
  layout.Bind(field, id);
}

}  // namespace

namespace {

// The painter's tasks hold plain pointers into shots, so that vector must not grow, move or be
// cleared while the painter still has work.
struct Paintings {
  std::vector<std::shared_ptr<Sprite>> pictures, thumbnails;
  std::vector<ModelPicture::Shot> shots;  // read by the painter's threads until it is done
  std::shared_ptr<BackgroundPainter> painter;
};

// Created on the first call and kept until the program ends, so a scene built later finds the
// pictures of an earlier one.
Paintings& Kept() {
  static Paintings p;
  return p;
}

// Each vehicle painted once per program run, large for the information card and small for the lists (a
// small picture drawn small costs the renderer far less than a large one shrunk). The sprites exist at once,
// awaiting their pixels; their pictures are painted in the background (PaintedLater) and put in before a
// screen that shows them opens.
Paintings& Paint(const GarageData& data, const std::vector<VehicleData>& vehicles) {
  Paintings& p = Kept();
  // The kept set counts as current when its size equals the number of vehicles; names and picture
  // sizes are not compared. With no vehicles the first call already returns here, with empty lists
  // and no painter.
  if (p.pictures.size() == vehicles.size()) return p;
  // This has to come before the reset below, which frees the shots that unfinished tasks would
  // still be reading.
  if (p.painter) p.painter->Finish(1);
  p = {};
  ModelPicture::View view;
  view.yaw = data.pictureYaw;
  view.pitch = data.picturePitch;
  // The models are read on this thread; the paintings, which need no scene, are made on others.
  for (const VehicleData& v : vehicles) {
    // The model lives only long enough to have its shot taken; the painting tasks work from the
    // shot and do not touch the model.
    GameObject* model = VehicleBuilder::BuildShowpiece(v);
    p.shots.push_back(ModelPicture::Take(*model, view));
    model->engine().Destroy(model);
  }
  p.painter = std::make_shared<BackgroundPainter>();
  for (size_t i = 0; i < vehicles.size(); ++i) {
    p.thumbnails.push_back(
        Sprite::Make("Thumbnail " + vehicles[i].name, data.thumbnailWidth, data.thumbnailHeight));
    p.pictures.push_back(Sprite::Make("Picture " + vehicles[i].name, data.pictureWidth, data.pictureHeight));
    p.thumbnails.back()->awaitingPixels = p.pictures.back()->awaitingPixels = true;
  }
  // The small pictures first: the garage's list and the calendar show them; the card shows one large one.
  const ModelPicture::Shot* shots = p.shots.data();
  // All shots are stored by now, so the addresses given to the tasks stay valid; another push_back
  // could move them. The sizes are captured by value because data may be gone when a task runs.
  for (size_t i = 0; i < vehicles.size(); ++i)
    p.painter->Add(p.thumbnails[i], [shot = &shots[i], w = data.thumbnailWidth, h = data.thumbnailHeight] {
      return ModelPicture::PaintKept(*shot, w, h);
    });
  // The same shots again, painted at the card's size.
  for (size_t i = 0; i < vehicles.size(); ++i)
    p.painter->Add(p.pictures[i], [shot = &shots[i], w = data.pictureWidth, h = data.pictureHeight] {
      return ModelPicture::PaintKept(*shot, w, h);
    });
  return p;
}

}  // namespace

// Whichever of this and Thumbnails is called first prepares both sets. The reference is to the
// static list, so it stays valid, but its contents are replaced if a later call brings a different
// number of vehicles.
const std::vector<std::shared_ptr<Sprite>>& GarageScreen::Pictures(const GarageData& data,
                                                                   const std::vector<VehicleData>& vehicles) {
  return Paint(data, vehicles).pictures;
}

const std::vector<std::shared_ptr<Sprite>>& GarageScreen::Thumbnails(
    const GarageData& data, const std::vector<VehicleData>& vehicles) {
  return Paint(data, vehicles).thumbnails;
}

void GarageScreen::PicturesShownBy(Engine& engine, GameObject& screen) {
  // Build creates the object looked up here, so a call made before Build finds nothing and
  // registers no screen.
  if (GameObject* o = engine.FindByPath(kPicturesName))
    if (auto* pictures = o->Get<PaintedLater>()) pictures->showing.emplace_back(&screen);
}

PlayerSelection* GarageScreen::Build(Engine& engine, Layout& layout, const std::string& uiFolder,
                                     Transform& parent, Menu_UI_Manager& menu, const GarageData& data,
                                     const std::vector<VehicleData>& vehicles, std::function<void()> startRun,
                                     std::function<void()> close) {
  (void)engine;
  layout.Load(uiFolder + "garage.json", parent);
  // This call must come before Kept().painter is read below, since it is what creates the painter.
  // The later call to Thumbnails then finds the set already made.
  const auto& pictures = Pictures(data, vehicles);
  PaintedLater::Create(kPicturesName, Kept().painter).showing.emplace_back(&parent.gameObject());
  const auto& thumbnails = Thumbnails(data, vehicles);

  menu.buyButtons = &layout.Object("buyButtons");
  menu.playButton = &layout.Object("garagePlayButton");
  menu.upgradeBtn = &layout.Object("upgradeBtn");
  Bind(menu.priceTxt, layout, "priceTxt");
  Bind(menu.adsTxt, layout, "adsTxt");
  Bind(menu.playerNameTxt, layout, "playerNameTxt");
  // The order health, damage, attack speed, range fixes which index of upgradeFectorTxt belongs to
  // which value.
  for (const char* id : {"healthStepTxt", "damageStepTxt", "attackSpeedStepTxt", "rangeStepTxt"})
    menu.upgradeFectorTxt.emplace_back(&layout.Get<Label>(id));
  Bind(menu.healthTxt, layout, "healthTxt");
  Bind(menu.damageTxt, layout, "damageTxt");
  Bind(menu.attackSpeedTxt, layout, "attackSpeedTxt");
  Bind(menu.rangeTxt, layout, "rangeTxt");
  menu.coinsTxt.emplace_back(&layout.Get<Label>("garageCoinsTxt"));
  layout.Bind(menu.albumImage, "albumImage");
  Bind(menu.periodTxt, layout, "periodTxt");
  Bind(menu.whenTxt, layout, "whenTxt");
  Bind(menu.whereTxt, layout, "whereTxt");
  Bind(menu.lengthTxt, layout, "lengthTxt");
  Bind(menu.heightTxt, layout, "heightTxt");
  Bind(menu.weightTxt, layout, "weightTxt");
  Bind(menu.dietTxt, layout, "dietTxt");
  Bind(menu.postureTxt, layout, "postureTxt");
  Bind(menu.menuPlayerNameTxt, layout, "menuPlayerNameTxt");
  Bind(menu.qualityTxt, layout, "qualityTxt");

  GameObject& root = layout.Object("garage");
  GameObject& list = layout.Object("garageEntries");
  std::shared_ptr<Sprite> padlock = MenuArt::Padlock("GarageLock", 56);
  std::vector<Album*> albums;
  for (size_t i = 0; i < vehicles.size(); ++i) {
    const VehicleData& v = vehicles[i];
    GameObject& item = layout.MakeItem("garageEntries");
    item.SetName("Entry" + std::to_string(i));
    // The three parts are optional and a missing one is skipped, but a part that is found must
    // carry the Image or Label used here, because the component is not checked.
    if (GameObject* pic = layout.FindIn(item, "entryPicture")) pic->Get<Image>()->sprite = thumbnails[i];
    if (GameObject* name = layout.FindIn(item, "entryName")) name->Get<Label>()->SetText(v.name);
    if (GameObject* lock = layout.FindIn(item, "entryLock")) lock->Get<Image>()->sprite = padlock;
    // Player and Album go on the same entry object; the about button relies on that when it looks
    // for the album on the active entry's object.
    Player* p = item.Add<Player>();
    p->name = v.name;
    p->playerID = v.playerID;
    p->price_Coins = v.price_Coins;
    p->price_Ads = v.price_Ads;
    p->price_upgrade = v.price_upgrade;
    p->minSpecs = v.minSpecs;
    p->maxSpecs = v.maxSpecs;
    p->quality = v.quality;
    Album* a = item.Add<Album>();
    // The card gets the large picture, while the entry above uses the thumbnail.
    a->playerSprite = pictures[i];
    a->name = v.name;
    a->period = v.album.period;
    a->when = v.album.when;
    a->where = v.album.where;
    a->length = v.album.length;
    a->height = v.album.height;
    a->weight = v.album.weight;
    a->diet = v.album.diet;
    a->posture = v.album.posture;
    albums.push_back(a);
  }

  GameObject* g = GameObject::Create("Garage", &root.transform());
  auto* garage = g->Add<PlayerSelection>();
  garage->btnContainer = &list.transform();
  layout.Bind(garage->videoButton, "videoButton");
  layout.Bind(garage->notEnoughCoins, "notEnoughCoins");
  std::vector<GameObject*> models;
  Animator* hop = MakeStand(data, models, vehicles, *garage);
  hop->AddState("Idle", 1);
  // The stand top bounces once and swells a little: the upgrade lands on the vehicle.
  const float rest = data.standHeight;
  // t is taken as progress from 0 to 1. The sine rises from 0 to 1 at the midpoint and returns to
  // 0, so the top ends where it began: at t = 0.5 it is 0.6 above rest and scaled by 1.08, at t =
  // 1 it is back at rest with scale 1. The rest height is captured by value because the clip
  // outlives this function.
  hop->AddState("Upgrade", 0.6f).Clip(std::make_shared<AnimClip>("Upgrade", [rest](Animator& a, float t) {
    const float u = std::clamp(t, 0.0f, 1.0f);
    const float lift = std::sin(u * 3.14159265f);
    Transform& top = a.gameObject().transform();
    // Only position and scale are written, which leaves the rotation to the Turntable on the same
    // object.
    top.SetLocalPosition({0, rest + 0.6f * lift, 0});
    const float s = 1 + 0.08f * lift;
    top.SetLocalScale({s, s, s});
  }));
  garage->selectionAnim = hop;

  auto* tag = g->Add<GaragePriceTag>();
  tag->garage = garage;
  layout.Bind(tag->upgradePriceTxt, "upgradePriceTxt");
  layout.Bind(tag->albumTitle, "albumTitle");

  Ref<PlayerSelection> gs(garage);
  // A false result from SelectPlayer stops here, so the run starts only with a vehicle that was
  // accepted. An empty startRun is allowed.
  layout.Get<Button>("garagePlayButton").boundActions.push_back([gs, startRun] {
    if (!gs || !gs->SelectPlayer()) return;
    if (startRun) startRun();
  });
  Ref<GameObject> card(&layout.Object("albumPanel"));
  Ref<GaragePriceTag> t(tag);
  // The card is filled first and switched on last, so it does not open with the previous vehicle's
  // facts. Without an active entry, its album or the card nothing happens; without the price tag
  // only the title is left as it was.
  layout.Get<Button>("aboutButton").boundActions.push_back([gs, card, t] {
    Player* e = gs ? gs->ActiveEntry() : nullptr;
    Album* a = e ? e->gameObject().Get<Album>() : nullptr;
    if (!a || !card) return;
    a->SetAlbum();
    if (t) t->ShowTitle(a->name);
    card->SetActive(true);
  });
  // An empty close leaves the button without effect.
  layout.Get<Button>("garageBack").boundActions.push_back([close] {
    if (close) close();
  });
  return garage;
}

}  // namespace ff
