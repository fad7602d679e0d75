/*
 * Sets up the guidance shown while driving: counters, failure reason, route, minimap, hints,
 * slow-down cue and goal markers. It takes numbers and texts from guide.json, colours from the
 * theme and the screen objects from a layout that must already be loaded. A single RouteGuide is
 * created early and handed to the minimap, hints, cue and markers, so they all refer to the same
 * route.
 */
#include "content/screens/GuideScreens.h"

#include "content/readers/GuideData.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Theme.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIShape.h"
#include "engine/ui/WidthFitsLabel.h"
#include "game/level_ui/FailureReason.h"
#include "game/level_ui/GoalMarkers.h"
#include "game/level_ui/HudCounters.h"
#include "game/level_ui/LevelHints.h"
#include "game/level_ui/Minimap.h"
#include "game/level_ui/RouteGuide.h"
#include "game/level_ui/SlowDownCue.h"

namespace ff {

namespace {

// The fallback is used both when the style is missing and when it has no colour. Callers pass the
// field's present value, so a component keeps its own default for whatever the theme leaves out.
Color StyleColor(const Theme& theme, const char* style, Color fallback) {
  const Theme::Style* s = theme.FindStyle(style);
  return s && s->color ? *s->color : fallback;
}

}  // namespace

void GuideScreens::Build(Layout& layout, const std::string& dataFolder, GameObject& canvas,
                         const RoadNetwork* roads) {
  GuideData d = GuideData::Load(dataFolder + "/guide.json");
  std::shared_ptr<const Theme> look = Theme::LoadShared(dataFolder + "/ui/theme.json");
  const Theme& theme = *look;

  auto* counters = canvas.Add<HudCounters>();
  // The layout's texts are the formats.
  layout.Bind(counters->levelTxt, "levelTxt");
  // The format is read straight after binding, while the label still holds the layout's text; once
  // a counter has written to it, the pattern would be lost.
  counters->levelFormat = counters->levelTxt->Text();
  layout.Bind(counters->deliveredBadge, "deliveredBadge");
  layout.Bind(counters->deliveredTxt, "deliveredTxt");
  counters->deliveredFormat = counters->deliveredTxt->Text();
  layout.Bind(counters->hitsBadge, "hitsBadge");
  layout.Bind(counters->hitsTxt, "hitsTxt");
  counters->hitsFormat = counters->hitsTxt->Text();

  auto* reason = layout.Object("fadeQuestFailPanel").Add<FailureReason>();
  layout.Bind(reason->reasonTxt, "failReasonTxt");
  reason->timeUpText = d.failTimeUpText;
  reason->wreckedText = d.failWreckedText;

  // The way to the next goal lies in the world, at its origin.
  auto* guide = GameObject::Create("Guide")->Add<RouteGuide>();
  // The network is passed on as a pointer, here and to the minimap, so its owner must keep it
  // alive for as long as they use it.
  guide->roads = roads;
  // The same switch decides on the drawn route and the minimap. The guide itself is created either
  // way, because the hints, the cue and the markers need it too.
  guide->showRoute = mapAndRoute;
  guide->lineWidth = d.routeLineWidth;
  guide->chevronSpacing = d.routeChevronSpacing;
  guide->replanSeconds = d.routeReplanSeconds;
  guide->lineColor = StyleColor(theme, "route.line", guide->lineColor);
  guide->chevronColor = StyleColor(theme, "route.chevron", guide->chevronColor);

  GameObject& map = layout.Object("minimap");
  map.SetActive(mapAndRoute);
  auto* minimap = map.Add<Minimap>();
  minimap->guide = guide;
  minimap->roads = roads;
  minimap->shape = layout.Object("minimapDrawing").Add<UIShape>();
  // The radius is half the width set in the layout, so a map 220 wide gets 110.
  if (UIRect* r = map.Get<UIRect>()) minimap->radius = r->sizeDelta.x * 0.5f;
  minimap->metresAcross = d.mapMetresAcross;
  minimap->roadWidth = d.mapRoadWidth;
  minimap->routeWidth = d.mapRouteWidth;
  minimap->roadColor = StyleColor(theme, "minimap.road", minimap->roadColor);
  minimap->routeColor = StyleColor(theme, "minimap.route", minimap->routeColor);
  minimap->taxiColor = StyleColor(theme, "minimap.taxi", minimap->taxiColor);
  minimap->passengerColor = StyleColor(theme, "minimap.passenger", minimap->passengerColor);
  minimap->zoneColor = StyleColor(theme, "minimap.zone", minimap->zoneColor);
  minimap->policeColor = StyleColor(theme, "minimap.police", minimap->policeColor);
  minimap->outlineColor = StyleColor(theme, "minimap.outline", minimap->outlineColor);
  minimap->backColor = StyleColor(theme, "minimap.back", minimap->backColor);
  minimap->rimColor = StyleColor(theme, "minimap.rim", minimap->rimColor);

  auto* hints = canvas.Add<LevelHints>();
  hints->guide = guide;
  layout.Bind(hints->controls, "mainControls");
  layout.Bind(hints->panel, "hintPanel");
  layout.Bind(hints->text, "hintTxt");
  // The banner grows with a hint longer than the layout made room for, keeping its margins.
  GameObject& banner = layout.Object("hintPanel");
  auto* bannerFit = banner.Add<WidthFitsLabel>();
  // The label must be bound before this point, since the fit takes the plain pointer and the
  // padding below is measured from the label's rect.
  bannerFit->label = hints->text.get();
  bannerFit->minWidth = banner.Get<UIRect>()->sizeDelta.x;
  // The margins are the difference between the two layout widths. A banner 600 wide with a text
  // box of 540 gets a padding of 60; a hint that measures 640 then widens the banner to 640 + 4 +
  // 60 = 704.
  bannerFit->padding = bannerFit->minWidth - hints->text->gameObject().Get<UIRect>()->sizeDelta.x;
  hints->driveText = d.hintDrive;
  hints->drivePadText = d.hintDrivePad;
  hints->stopText = d.hintStop;
  hints->arrowText = d.hintArrow;

  auto* slow = canvas.Add<SlowDownCue>();
  slow->guide = guide;
  layout.Bind(slow->cue, "slowDown");
  slow->brakeDecel = d.slowBrakeDecel;
  slow->reactionSeconds = d.slowReactionSeconds;
  slow->minKmh = d.slowMinKmh;
  slow->holdSeconds = d.slowHoldSeconds;

  auto* markers = layout.Object("goalMarkers").Add<GoalMarkers>();
  markers->guide = guide;
  markers->distanceFormat = d.markerDistanceFormat;
  markers->hideWithin = d.markerHideWithin;
  markers->gap = d.markerGap;
  // Every element of the driving HUD, and the ride timer over it.
  for (Transform* hud : layout.Object("mainControls").transform().Children())
    markers->keepClear.emplace_back(&hud->gameObject());
  // Added by itself because the loop covers only the direct children of mainControls. The list is
  // gathered once, so a control added there later is not kept clear.
  markers->keepClear.emplace_back(&layout.Object("timer_img"));
  layout.Bind(markers->controls, "mainControls");
  // The function is kept in the component and called after Build has returned, so it captures the
  // shared pointer, which keeps the theme alive; the local reference to the theme would not.
  markers->makeMarker = [look](Transform& parent, GoalMarkers::Kind kind) {
    bool zone = kind == GoalMarkers::Kind::Zone;
    GameObject* m = GameObject::Create(zone ? "ZoneMarker" : "PassengerMarker", &parent);
    UIRect* r = m->Add<UIRect>();
    r->SetAnchor({0, 0}).SetPivot({0.5f, 1}).SetSize({96, 96});
    look->Paint(*m->Add<Image>(), zone ? "marker.zone" : "marker.passenger");
    GameObject* mark = GameObject::Create("Mark", &m->transform());
    mark->Add<UIRect>()->Fill();
    Label* glyph = mark->Add<Label>();
    look->Paint(*glyph, "marker.mark");
    // The characters are a flag for a zone and a smiling face for a passenger, so the font in use
    // must contain both.
    glyph->SetText(zone ? "\u2691" : "\u263A");
    GameObject* tag = GameObject::Create("Distance", &m->transform());
    // The tag's edge at y = 0 is placed on the marker's edge at y = 1 and moved 6 further, so the
    // tag lies outside the 96 by 96 marker with a small gap between them.
    tag->Add<UIRect>()->SetAnchor({0.5f, 1}).SetPivot({0.5f, 0}).SetPosition({0, 6}).SetSize({150, 50});
    look->Paint(*tag->Add<Image>(), "marker.tag");
    GameObject* text = GameObject::Create("Text", &tag->transform());
    text->Add<UIRect>()->Fill();
    Label* distance = text->Add<Label>();
    look->Paint(*distance, "text.marker");
    // Only the marker's root and its distance label are handed back; the icon and the tag's
    // background are not changed through this result.
    return GoalMarkers::Marker{m, distance};
  };
}

}  // namespace ff
