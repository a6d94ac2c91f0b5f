// The Qt peer of a dialog: a DialogWidget with one real widget per
// template control, placed at its dialog-unit rectangle converted with the
// base units measured from the font the dialog gets (so the window grows
// and shrinks with the font).
//
// Before the window first shows, its layout is fitted to the texts it then
// holds: a label, mark or button whose text is still wider (or taller) than
// its control after growing into free space stretches the whole layout
// across (or down) by the factor it lacks, so every text shows whole and
// the controls keep their places relative to each other. A window larger
// than the screen's free area then puts its controls in a scroll area.
//
// A resizable dialog (style::kThickFrame) that fits the screen can be made
// larger than that layout, never smaller; its controls then move and grow
// by their template's shares of the extra room.
//
// A control without a text of its own (a list, an edit, a pane) that
// directly follows a label or a group box in the template is named for
// assistive technology by that label's text, without its mnemonic and
// colon, as screen readers name such controls on the platform.
#pragma once

#include <QPointer>
#include <QSize>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "devidu/ui/DialogWindow.h"
#include "devidu/ui/qt/DialogWidget.h"

class QWidget;
class QListWidget;
class QProgressBar;
class QButtonGroup;
class QScrollArea;

namespace devidu::ui::qt {

class RichTextPane;

class QtDialogWindow : public DialogWindow {
 public:
  QtDialogWindow(Dialog& owner, const DialogTemplate& tmpl, QWidget* parent);
  ~QtDialogWindow() override;
  // Owns its widget: one window, one owner.
  QtDialogWindow(const QtDialogWindow&) = delete;
  QtDialogWindow& operator=(const QtDialogWindow&) = delete;

  DialogWidget* Widget() const { return widget_; }
  // The widget the controls sit on: the dialog itself, or the inner widget
  // of its scroll area. Control rectangles are in its coordinates.
  QWidget* ClientArea() const { return content_; }
  bool IsScrollable() const { return scroll_ != nullptr; }
  // How far the layout is stretched beyond the font's dialog units (1: not).
  double StretchX() const { return stretchX_; }
  double StretchY() const { return stretchY_; }
  // A dialog-unit rectangle in pixels of this window's layout.
  QRect ToPixels(const Rect& dialogUnits) const;
  // Fits the layout to the texts and the screen (once; Show and RunModal
  // call it before the window appears).
  void FitLayout();
  // The widget of a control; null for an unknown id.
  QWidget* ControlWidget(int id) const;

  const DialogTemplate& Template() const override { return tmpl_; }
  BaseUnits DialogBaseUnits() const override { return base_; }
  void Show() override;
  int RunModal() override;
  void End(int result) override;
  bool IsEnded() const override { return ended_; }
  void FocusFirstTabStop() override;
  bool HasControl(int id) const override { return ControlWidget(id) != nullptr; }
  void SetEnabled(int id, bool enabled) override;
  bool IsEnabled(int id) const override;
  void SetText(int id, const std::string& text) override;
  std::string Text(int id) const override;
  void SetFocus(int id) override;
  int FocusId() const override;
  void SetFont(int id, const FontSpec& font) override;
  FontSpec Font(int id) const override;
  Rect ControlRect(int id) const override;
  int TextWidth(int id, const std::string& text) const override;
  void SetVisualStyles(int id, bool on) override;
  void SetDarkLook(bool dark) override;
  void SetBackgroundColor(int id, Rgb color) override;
  void SetIcon(int id, StockIcon icon, int resourceId) override;
  void SetAccessibleName(int id, const std::string& name) override;
  Size ClientSize() const override;
  void SetClientSize(Size size) override;
  Size MinimumClientSize() const override;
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
  void SetCapture() override;
  void ReleaseCapture() override;
  bool HasCapture() const override { return capture_; }

 private:
  void Build();
  void NameUnlabelledControls();
  // The layout's own size in pixels (the smallest a resizable window takes).
  QSize LayoutSize() const;
  void Place();
  // Puts every control at its place in the layout plus its share of the
  // extra room.
  void PlaceControls();
  void OnResized();
  // A resizable window's size: at least the layout's, at most the screen's
  // free area.
  void ApplyClientSize(QSize size);
  void WidenToText();
  // Factors by which the layout lacks room for the controls' texts.
  void MeasureShortfall(double* across, double* down) const;
  void FitToScreen();
  QListWidget* List(int id) const;
  QProgressBar* ProgressBar(int id) const;
  RichTextPane* Pane(int id) const;

  Dialog& owner_;
  const DialogTemplate& tmpl_;
  DialogWidget* widget_;
  BaseUnits base_;
  std::vector<QWidget*> built_;  // in template order
  std::map<int, QWidget*> controls_;
  std::map<int, FontSpec> fonts_;
  std::map<int, int> rowHeights_;
  QWidget* content_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  double stretchX_ = 1.0;
  double stretchY_ = 1.0;
  bool resizable_ = false;
  QSize extra_{0, 0};  // a resizable window's room beyond its layout
  std::optional<QSize> wantedSize_;  // asked for before the window showed
  bool fitted_ = false;
  bool ended_ = false;
  bool running_ = false;
  bool capture_ = false;
  int result_ = 0;
};

}  // namespace devidu::ui::qt
