/*
 * Each row operation forwards to the owning dialog's window under this control's id; while no
 * window exists, writes do nothing and reads give -1, 0, empty text or false.
 */
#include "devidu/ui/CheckListControl.h"

namespace devidu::ui {

int CheckListControl::AddString(const std::string& text) {
  auto* w = Window();
  // The -1 keeps a failed append apart from a real first row, whose index is 0.
  return w ? w->ListAddString(Id(), text) : -1;
}
int CheckListControl::GetCount() const {
  auto* w = Window();
  return w ? w->ListCount(Id()) : 0;
}
std::string CheckListControl::GetText(int row) const {
  auto* w = Window();
  return w ? w->ListText(Id(), row) : std::string();
}
void CheckListControl::ResetContent() {
  if (auto* w = Window()) w->ListReset(Id());
}
void CheckListControl::SetCheck(int row, int state) {
  if (auto* w = Window()) w->ListSetCheck(Id(), row, state);
}
int CheckListControl::GetCheck(int row) const {
  auto* w = Window();
  return w ? w->ListCheck(Id(), row) : 0;
}
void CheckListControl::Enable(int row, bool enable) {
  if (auto* w = Window()) w->ListEnableRow(Id(), row, enable);
}
bool CheckListControl::IsEnabled(int row) const {
  auto* w = Window();
  // With no window every row reads as disabled.
  return w && w->ListIsRowEnabled(Id(), row);
}
// A height of 0 here means there is no window, not a row of zero height.
int CheckListControl::GetItemHeight() const {
  auto* w = Window();
  return w ? w->ListRowHeight(Id()) : 0;
}
void CheckListControl::SetItemHeight(int height) {
  if (auto* w = Window()) w->ListSetRowHeight(Id(), height);
}

}  // namespace devidu::ui
