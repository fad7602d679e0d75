#pragma once
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"

namespace ff::test {

// An engine with a UI system at 1920 x 1080 and one canvas.
class UiFixture : public ::testing::Test {
 protected:
  UiFixture() : ui(UISystem::Of(engine)) {
    ui.SetViewport(1920, 1080);
    canvasObject = GameObject::Create("Canvas");
    canvas = canvasObject->Add<Canvas>();
  }
  ~UiFixture() override { Time::SetScale(1); }

  // An element with a rectangle centred at (x, y) of the given size, anchored at the parent's top-left.
  GameObject* Element(const char* name, float x, float y, float w, float h, Transform* parent = nullptr) {
    GameObject* g = GameObject::Create(name, parent ? parent : &canvasObject->transform());
    g->Add<UIRect>()->SetAnchor({0, 0}).SetSize({w, h}).SetPosition({x, y});
    return g;
  }
  Button* MakeButton(const char* name, float x, float y, float w, float h, int* clicks,
                     Transform* parent = nullptr) {
    GameObject* g = Element(name, x, y, w, h, parent);
    g->Add<Image>();
    Button* b = g->Add<Button>();
    if (clicks) b->boundActions.push_back([clicks] { ++*clicks; });
    return b;
  }

  Engine engine;
  UISystem& ui;
  GameObject* canvasObject;
  Canvas* canvas;
};

}  // namespace ff::test
