/*
 * Keeps only a pointer to the dialog and an id; every call looks up the dialog's current window
 * afresh, so a handle attached before Create works once the window exists and goes quiet again
 * after DestroyWindow.
 */
#include "devidu/ui/Control.h"

#include "devidu/ui/Dialog.h"

namespace devidu::ui {

// Attaching again simply repoints the handle; nothing is kept from the previous dialog.
void Control::Attach(Dialog& dialog, int id) {
  dialog_ = &dialog;
  id_ = id;
}

// Null either before Attach or while the dialog has no window; every method below checks for it.
DialogWindow* Control::Window() const { return dialog_ ? dialog_->Window() : nullptr; }

void Control::Enable(bool enable) {
  if (auto* w = Window()) w->SetEnabled(id_, enable);
}
bool Control::IsEnabled() const {
  auto* w = Window();
  return w && w->IsEnabled(id_);
}
void Control::SetText(const std::string& text) {
  if (auto* w = Window()) w->SetText(id_, text);
}
std::string Control::Text() const {
  auto* w = Window();
  return w ? w->Text(id_) : std::string();
}
void Control::SetFocus() {
  if (auto* w = Window()) w->SetFocus(id_);
}
void Control::SetFont(const FontSpec& font) {
  if (auto* w = Window()) w->SetFont(id_, font);
}
FontSpec Control::Font() const {
  auto* w = Window();
  return w ? w->Font(id_) : FontSpec{};
}
Rect Control::ClientRect() const {
  auto* w = Window();
  return w ? w->ControlRect(id_) : Rect{};
}
int Control::TextWidth(const std::string& text) const {
  auto* w = Window();
  return w ? w->TextWidth(id_, text) : 0;
}
void Control::SetVisualStyles(bool on) {
  if (auto* w = Window()) w->SetVisualStyles(id_, on);
}
void Control::SetBackgroundColor(Rgb color) {
  if (auto* w = Window()) w->SetBackgroundColor(id_, color);
}
void Control::SetIcon(StockIcon icon, int resourceId) {
  if (auto* w = Window()) w->SetIcon(id_, icon, resourceId);
}

}  // namespace devidu::ui
