#include "devidu/host/CCvoDialog.h"

#include "devidu/host/HelpPage.h"

namespace devidu {
namespace {

// The light look unless the host asks for the dark one.
int defaultTheme = 1;

}  // namespace

CCvoDialog::CCvoDialog(int templateId, CCorCvo* engine, ui::Dialog* parent)
    : ui::Dialog(templateId, parent), engine_(engine), theme_(defaultTheme) {}

CCvoDialog::CCvoDialog(int templateId, ui::Dialog* parent)
    : CCvoDialog(templateId, nullptr, parent) {}

void CCvoDialog::SetDefaultTheme(int theme) { defaultTheme = theme; }
int CCvoDialog::DefaultTheme() { return defaultTheme; }

long CCvoDialog::GetDialogBaseUnits() const {
  const ui::BaseUnits base = DialogBaseUnits();
  return (static_cast<long>(base.y & 0xFFFF) << 16) | (base.x & 0xFFFF);
}

// The stand-in base has no controls of its own; it gives the window the
// look its theme flag asks for.
void CCvoDialog::AttachControls() {
  if (ui::DialogWindow* window = Window()) window->SetDarkLook(theme_ == 0);
}

void CCvoDialog::OnHelp() { HelpPage::Open(HelpTopic()); }

}  // namespace devidu
