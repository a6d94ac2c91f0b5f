// Stand-in of the host's themed dialog base. A dialog of the module derives
// from it; it carries the engine handed to the dialog, the theme flag
// (non-zero: the light look, zero: the dark look), the placement key under
// which the host would remember the window's place, and the dialog's base
// units.
#pragma once

#include <string>

#include "devidu/Export.h"
#include "devidu/ui/Dialog.h"

namespace devidu {

class CCorCvo;

class DEVIDU_EXPORT CCvoDialog : public ui::Dialog {
 public:
  CCvoDialog(int templateId, CCorCvo* engine, ui::Dialog* parent);
  explicit CCvoDialog(int templateId, ui::Dialog* parent = nullptr);

  // Theme of dialogs constructed from now on (the host's preference).
  static void SetDefaultTheme(int theme);
  static int DefaultTheme();

  int Theme() const { return theme_; }
  CCorCvo* HostEngine() const { return engine_; }
  void SetPlacementKey(const std::string& key) { placementKey_ = key; }
  const std::string& PlacementKey() const { return placementKey_; }

  // The dialog's base units packed as the platform packs them: the
  // horizontal unit in the low 16 bits, the vertical one in the high 16.
  long GetDialogBaseUnits() const;

 protected:
  // Attaches the base's own controls; derived dialogs call it first.
  virtual void AttachControls();
  // Help (57670) opens the host's help page (HelpPage) at HelpTopic().
  void OnHelp() override;
  // The page's section for this dialog; empty for the top of the page.
  virtual std::string HelpTopic() const { return {}; }

 private:
  CCorCvo* engine_ = nullptr;
  int theme_;
  std::string placementKey_;
};

}  // namespace devidu
