/*
 * Drives a dialog's life over the back end's peer: BuildWindow looks up the template, has the
 * current back end make the window (under the parent's window when there is one) and runs
 * OnInitDialog; DoModal then runs the loop and closes, while Create only shows. Commands, closes
 * and link events from the peer go to mapped handlers first, then to the virtual defaults.
 */
#include "devidu/ui/Dialog.h"

#include "devidu/ui/Backend.h"
#include "devidu/ui/DialogTemplate.h"
#include "devidu/ui/Resources.h"

namespace devidu::ui {

Dialog::Dialog(int templateId, Dialog* parent) : templateId_(templateId), parent_(parent) {}

Dialog::~Dialog() {
  // The peer may call back into the dialog while it goes, so it goes first.
  window_.reset();
}

const DialogTemplate* Dialog::Template() const { return Resources::FindTemplate(templateId_); }

BaseUnits Dialog::DialogBaseUnits() const {
  // Without a window the back end's default font units answer instead.
  return window_ ? window_->DialogBaseUnits() : CurrentBackend().DefaultBaseUnits();
}

bool Dialog::BuildWindow() {
  const DialogTemplate* tmpl = Template();
  // An unknown template id stops here without touching the back end; DoModal turns that into -1
  // and Create into false.
  if (tmpl == nullptr) return false;
  window_ =
      CurrentBackend().CreateDialogWindow(*this, *tmpl, parent_ ? parent_->Window() : nullptr);
  if (!window_) return false;
  // A false return leaves the focus where OnInitDialog put it.
  if (OnInitDialog()) window_->FocusFirstTabStop();
  return true;
}

void Dialog::CloseWindow() {
  if (!window_) return;
  // OnDestroy runs while the window still exists, so it can still read controls; a second call
  // finds window_ null and returns.
  OnDestroy();
  window_.reset();
}

int Dialog::DoModal() {
  if (!BuildWindow()) return -1;
  // The result is read before CloseWindow, so OnDestroy runs after the loop ends; EndDialog(1)
  // from OnOK gives 1.
  const int result = window_->RunModal();
  CloseWindow();
  return result;
}

bool Dialog::Create() {
  if (!BuildWindow()) return false;
  window_->Show();
  return true;
}

void Dialog::DestroyWindow() { CloseWindow(); }

void Dialog::EndDialog(int result) {
  if (window_) window_->End(result);
}

void Dialog::DispatchCommand(int id) {
  auto it = clickHandlers_.find(id);
  // A mapped handler replaces the default entirely: mapping kIdOk means OnOK never runs for that
  // click.
  if (it != clickHandlers_.end()) {
    it->second();
    return;
  }
  switch (id) {
    case kIdOk:
      OnOK();
      break;
    case kIdCancel:
      OnCancel();
      break;
    case kIdHelp:
      OnHelp();
      break;
    default:
      break;
  }
}

void Dialog::DispatchClose() {
  // When the dialog has no id-2 control at all, a close still counts as Cancel.
  if (window_ && window_->HasControl(kIdCancel) && !window_->IsEnabled(kIdCancel)) {
    OnCloseWhileBusy();
    return;
  }
  DispatchCommand(kIdCancel);
}

long Dialog::DispatchLink(const LinkEvent& event) {
  long result = 0;
  auto it = linkHandlers_.find(event.controlId);
  if (it != linkHandlers_.end()) it->second(event, &result);
  return result;
}

void Dialog::OnLButtonDown(Point) {}
void Dialog::OnLButtonUp(Point) {}

bool Dialog::OnInitDialog() { return true; }
void Dialog::OnOK() { EndDialog(kIdOk); }
void Dialog::OnCancel() { EndDialog(kIdCancel); }
// Help belongs to the host; the framework itself shows nothing.
void Dialog::OnHelp() {}
void Dialog::OnCloseWhileBusy() {}
void Dialog::OnDestroy() {}

void Dialog::MapClicked(int id, std::function<void()> handler) {
  clickHandlers_[id] = std::move(handler);
}
void Dialog::MapLink(int id, std::function<void(const LinkEvent&, long*)> handler) {
  linkHandlers_[id] = std::move(handler);
}

void Dialog::EnableItem(int id, bool enable) {
  if (window_) window_->SetEnabled(id, enable);
}
bool Dialog::IsItemEnabled(int id) const { return window_ && window_->IsEnabled(id); }
void Dialog::SetItemText(int id, const std::string& text) {
  if (window_) window_->SetText(id, text);
}
std::string Dialog::ItemText(int id) const { return window_ ? window_->Text(id) : std::string(); }
void Dialog::SetFocusItem(int id) {
  if (window_) window_->SetFocus(id);
}
int Dialog::FocusItem() const { return window_ ? window_->FocusId() : 0; }
void Dialog::SetItemAccessibleName(int id, const std::string& name) {
  if (window_) window_->SetAccessibleName(id, name);
}
void Dialog::CheckItem(int id, bool checked) {
  if (window_) window_->SetChecked(id, checked);
}
bool Dialog::IsItemChecked(int id) const { return window_ && window_->IsChecked(id); }

void Dialog::SetCapture() {
  if (window_) window_->SetCapture();
}
void Dialog::ReleaseCapture() {
  if (window_) window_->ReleaseCapture();
}

}  // namespace devidu::ui
