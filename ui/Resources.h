// The resources the framework looks up by id or name: the string table,
// dialog templates, bitmaps and icons. A module registers its own at start
// (the module's res::InstallResources); lookups of unknown ids give empty
// results. Registration and lookup happen on the user-interface thread.
#pragma once

#include <functional>
#include <string>

#include "devidu/Export.h"
#include "devidu/ui/DialogTemplate.h"
#include "devidu/ui/Image.h"

namespace devidu::ui {

class DEVIDU_EXPORT Resources {
 public:
  static void AddString(int id, std::string text);
  static void AddTemplate(DialogTemplate tmpl);
  static void AddBitmap(const std::string& name, Image image);
  static void AddIcon(int id, Image image);
  // The picture every window of the program carries, drawn on demand at
  // the size asked for.
  static void SetWindowIcon(std::function<Image(int size)> painter);

  // Empty text when `id` is not in the string table.
  static std::string String(int id);
  static bool HasString(int id);
  // Null when unknown.
  static const DialogTemplate* FindTemplate(int id);
  static const Image* FindBitmap(const std::string& name);
  static const Image* FindIcon(int id);
  // The windows' icon at size × size pixels; a null image when none is set.
  static Image WindowIcon(int size);
};

// The string-table text of `id` (empty when unknown).
inline std::string LoadString(int id) { return Resources::String(id); }

}  // namespace devidu::ui
