/*
 * Shows a short message after a screenshot, reusing the toast found in the engine or building one
 * when there is none. The captions are read again from settings.json on each call and then given
 * to the toast.
 */
#include "content/screens/ScreenshotToast.h"

#include "content/common/ContentData.h"
#include "engine/core/Log.h"
#include "engine/data/DataReader.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutError.h"
#include "engine/ui/Theme.h"
#include "engine/ui/Toast.h"
#include "engine/ui/Translations.h"

namespace ff {
namespace {

// The defaults used for an entry that settings.json does not have; {path} is replaced by the
// file's path.
struct ToastTexts {
  std::string saved = "Screenshot saved to {path}";
  std::string failed = "The screenshot could not be saved";
};

// Returns null after logging when the layout reports an error, so a broken toast file costs only
// the message.
Toast* Build() {
  const std::string ui = ContentData::Path("ui/");
  Layout layout(Theme::LoadShared(ui + "theme.json"));
  try {
    GameObject* canvas = layout.LoadCanvas(ui + "toast.json");
    canvas->KeepAcrossLoads();
    auto* toast = canvas->Add<Toast>();
    toast->panel = &layout.Object("toast");
    layout.Bind(toast->text, "toastText");
    toast->text->translate = false;  // its messages come shown, with the file's path in them
    return toast;
  } catch (const LayoutError& e) {
    Log::Error(std::string("The toast cannot be shown: ") + e.what());
    return nullptr;
  }
}

// The path appears only in the success caption; the failure caption takes no values.
std::string Caption(const ToastTexts& texts, bool saved, const std::string& path) {
  return saved ? Translations::Filled(texts.saved, {{"path", path}}) : Translations::Shown(texts.failed);
}

}  // namespace

void ScreenshotToast::Show(Engine& engine, bool saved, const std::string& path) {
  Toast* toast = engine.FindFirst<Toast>(true);
  if (!toast) toast = Build();
  if (!toast) return;
  ToastTexts texts;
  DataReader data = DataReader::FromFile(ContentData::Path("settings.json"), "settings.json");
  data.Read("screenshotSaved", texts.saved);
  data.Read("screenshotFailed", texts.failed);
  toast->Show(Caption(texts, saved, path));
}

}  // namespace ff
