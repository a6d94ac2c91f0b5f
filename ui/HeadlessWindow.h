// The headless peer of a dialog: every control held in memory. Besides the
// DialogWindow operations the program uses, it offers the driver's side:
// clicks, ticks, link clicks and mouse presses as a user would make them,
// with the same refusals (a disabled control or row does not react).
#pragma once

#include <vector>

#include "devidu/Export.h"
#include "devidu/ui/DialogWindow.h"
#include "devidu/ui/HeadlessControl.h"

namespace devidu::ui {

class Dialog;
class HeadlessBackend;

class DEVIDU_EXPORT HeadlessWindow : public DialogWindow {
 public:
  HeadlessWindow(HeadlessBackend& backend, Dialog& owner, const DialogTemplate& tmpl);

  // --- The driver's side. Each returns false when the action was refused
  // (unknown or disabled control, disabled row, ended window).
  // A click on a button: an auto check box toggles, an auto radio button
  // becomes the checked one of its group, then the command goes out.
  bool Click(int id);
  // The user's tick on a check-list row: toggles it.
  bool TickRow(int id, int row);
  // A click on the character at `position` of a rich edit: when it lies in
  // a link, the link notifications for button down and up go out.
  bool ClickLink(int id, long position);
  // Escape, or the close box.
  void Close();
  // Mouse buttons at client pixels, delivered to the dialog.
  void MouseDown(Point point);
  void MouseUp(Point point);
  // Press and release at `point` as the window system routes them: over a
  // button it is a click; over a plain static, a group box or empty space
  // the dialog receives them.
  bool ClickAt(Point point);

  Dialog& Owner() const { return owner_; }
  int Result() const { return result_; }
  const HeadlessControl* Find(int id) const;
  // The links of a rich edit's text (empty without URL detection).
  std::vector<CharRange> Links(int id) const;

  // --- DialogWindow.
  const DialogTemplate& Template() const override { return tmpl_; }
  BaseUnits DialogBaseUnits() const override;
  void Show() override {}
  int RunModal() override;
  void End(int result) override;
  bool IsEnded() const override { return ended_; }
  void FocusFirstTabStop() override;
  bool HasControl(int id) const override { return Find(id) != nullptr; }
  void SetEnabled(int id, bool enabled) override;
  bool IsEnabled(int id) const override;
  void SetText(int id, const std::string& text) override;
  std::string Text(int id) const override;
  void SetFocus(int id) override;
  int FocusId() const override { return focus_; }
  void SetFont(int id, const FontSpec& font) override;
  FontSpec Font(int id) const override;
  Rect ControlRect(int id) const override;
  int TextWidth(int id, const std::string& text) const override;
  void SetVisualStyles(int id, bool on) override;
  void SetDarkLook(bool dark) override { dark_ = dark; }
  bool IsDarkLook() const { return dark_; }
  void SetBackgroundColor(int id, Rgb color) override;
  void SetIcon(int id, StockIcon icon, int resourceId) override;
  void SetAccessibleName(int id, const std::string& name) override;
  // No screen, no size: empty, and a size set is not kept.
  Size ClientSize() const override { return {}; }
  void SetClientSize(Size) override {}
  Size MinimumClientSize() const override { return {}; }
  void SetChecked(int id, bool checked) override;
  bool IsChecked(int id) const override;
  bool SetButtonBitmaps(int id, const std::array<std::string, 4>& names) override;
  int ListAddString(int id, const std::string& text) override;
  int ListCount(int id) const override;
  std::string ListText(int id, int row) const override;
  void ListReset(int id) override;
  void ListSetCheck(int id, int row, int state) override;
  int ListCheck(int id, int row) const override;
  void ListEnableRow(int id, int row, bool enabled) override;
  bool ListIsRowEnabled(int id, int row) const override;
  int ListRowHeight(int id) const override;
  void ListSetRowHeight(int id, int height) override;
  void ProgressSetRange(int id, int low, int high) override;
  void ProgressRange(int id, int* low, int* high) const override;
  void ProgressSetPos(int id, int position) override;
  int ProgressPos(int id) const override;
  void RichSetAutoUrlDetect(int id, bool on) override;
  void RichSetLinkEvents(int id, bool on) override;
  CharRange RichSelection(int id) const override;
  void RichSetSelection(int id, CharRange range) override;
  std::string RichSelectedText(int id) const override;
  void SetCapture() override { capture_ = true; }
  void ReleaseCapture() override { capture_ = false; }
  bool HasCapture() const override { return capture_; }

 private:
  HeadlessControl* FindMutable(int id);
  HeadlessRow* Row(int id, int row);
  const HeadlessRow* Row(int id, int row) const;
  void CheckRadioInGroup(int id);

  HeadlessBackend& backend_;
  Dialog& owner_;
  const DialogTemplate& tmpl_;
  std::vector<HeadlessControl> controls_;  // in template order
  int focus_ = 0;
  bool capture_ = false;
  bool ended_ = false;
  int result_ = 0;
  bool dark_ = false;
};

}  // namespace devidu::ui
