/*
 * Keeps the process-wide resource registry in one lazily built Store, filled by the Add calls and
 * read by the lookups. Adding under an existing id or name overwrites that entry's value in place.
 * The window icon is a painter function, called afresh for each requested size.
 */
#include "devidu/ui/Resources.h"

#include <map>

namespace devidu::ui {
namespace {

// std::map keeps references to its elements stable across insertions, so
// the pointers handed out stay valid for the life of the process.
struct Store {
  std::map<int, std::string> strings;
  std::map<int, DialogTemplate> templates;
  std::map<std::string, Image> bitmaps;
  std::map<int, Image> icons;
  std::function<Image(int)> windowIcon;
};

Store& TheStore() {
  // Built on first call, so registration from any start-up code finds the store ready.
  static Store store;
  return store;
}

}  // namespace

void Resources::AddString(int id, std::string text) { TheStore().strings[id] = std::move(text); }
void Resources::AddTemplate(DialogTemplate tmpl) {
  // The key is read into a local first, so the map is keyed by the template's own id independently
  // of the move.
  const int id = tmpl.id;
  TheStore().templates[id] = std::move(tmpl);
}
void Resources::AddBitmap(const std::string& name, Image image) {
  TheStore().bitmaps[name] = std::move(image);
}
void Resources::AddIcon(int id, Image image) { TheStore().icons[id] = std::move(image); }
void Resources::SetWindowIcon(std::function<Image(int)> painter) {
  TheStore().windowIcon = std::move(painter);
}

std::string Resources::String(int id) {
  auto& strings = TheStore().strings;
  auto it = strings.find(id);
  // Returns a copy. An unknown id and a registered empty string both give empty text, and only
  // HasString tells them apart.
  return it == strings.end() ? std::string() : it->second;
}
bool Resources::HasString(int id) { return TheStore().strings.count(id) != 0; }

const DialogTemplate* Resources::FindTemplate(int id) {
  auto& templates = TheStore().templates;
  auto it = templates.find(id);
  // Points into the map. A later AddTemplate with the same id changes the value behind this
  // pointer.
  return it == templates.end() ? nullptr : &it->second;
}
const Image* Resources::FindBitmap(const std::string& name) {
  auto& bitmaps = TheStore().bitmaps;
  auto it = bitmaps.find(name);
  return it == bitmaps.end() ? nullptr : &it->second;
}
const Image* Resources::FindIcon(int id) {
  auto& icons = TheStore().icons;
  auto it = icons.find(id);
  return it == icons.end() ? nullptr : &it->second;
}

}  // namespace devidu::ui

namespace devidu::ui {

Image Resources::WindowIcon(int size) {
  const auto& painter = TheStore().windowIcon;
  // With no painter set, the result is a default Image (width 0, so IsNull is true).
  return painter ? painter(size) : Image{};
}

}  // namespace devidu::ui
