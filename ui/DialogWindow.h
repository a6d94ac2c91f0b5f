// The back end's peer of one dialog: the window and its controls, addressed
// by control id. A Dialog owns its peer while the window exists. Operations
// on an id the template does not hold do nothing and read as empty/false.
// Positions are pixels in the dialog's client area.
#pragma once

#include <array>
#include <string>

#include "devidu/Export.h"
#include "devidu/ui/FontSpec.h"
#include "devidu/ui/Geometry.h"

namespace devidu::ui {

struct DialogTemplate;

// What an icon static shows.
enum class StockIcon { None, Information, Warning, ModuleIcon };

// Colour 0x00RRGGBB.
using Rgb = unsigned int;

class DEVIDU_EXPORT DialogWindow {
 public:
  virtual ~DialogWindow() = default;

  virtual const DialogTemplate& Template() const = 0;
  virtual BaseUnits DialogBaseUnits() const = 0;

  // Shows the window without a modal loop (for Dialog::Create).
  virtual void Show() = 0;
  // Runs the modal loop until End; returns its result.
  virtual int RunModal() = 0;
  virtual void End(int result) = 0;
  virtual bool IsEnded() const = 0;
  // Gives the focus to the first enabled tab-stop control.
  virtual void FocusFirstTabStop() = 0;

  // Any control.
  virtual bool HasControl(int id) const = 0;
  virtual void SetEnabled(int id, bool enabled) = 0;
  virtual bool IsEnabled(int id) const = 0;
  virtual void SetText(int id, const std::string& text) = 0;
  virtual std::string Text(int id) const = 0;
  virtual void SetFocus(int id) = 0;
  virtual int FocusId() const = 0;  // 0 when no control has the focus
  virtual void SetFont(int id, const FontSpec& font) = 0;
  virtual FontSpec Font(int id) const = 0;
  virtual Rect ControlRect(int id) const = 0;
  // Pixel width of `text` in the control's current font.
  virtual int TextWidth(int id, const std::string& text) const = 0;
  // Switching visual styles off gives a control the classic flat look.
  virtual void SetVisualStyles(int id, bool on) = 0;
  // The dark look: light text on dark grounds for the whole window.
  virtual void SetDarkLook(bool dark) = 0;
  virtual void SetBackgroundColor(int id, Rgb color) = 0;
  virtual void SetIcon(int id, StockIcon icon, int resourceId) = 0;
  // The name assistive technology (a screen reader) gives a control, for
  // one whose visible text does not say what it is (a picture button).
  // Controls with a text of their own, and controls that a label just
  // before them in the template names, have their name without this.
  virtual void SetAccessibleName(int id, const std::string& name) = 0;

  // The window's client size in pixels, for a dialog that remembers it;
  // empty where windows have no size (headless). Only a resizable dialog
  // (style::kThickFrame) takes another size than its layout's, and never a
  // smaller one: a size set before the window first shows applies when it
  // shows.
  virtual Size ClientSize() const = 0;
  virtual void SetClientSize(Size size) = 0;
  // The layout's size: the smallest the window takes (empty headless).
  virtual Size MinimumClientSize() const = 0;

  // Buttons, radio buttons and check boxes.
  virtual void SetChecked(int id, bool checked) = 0;
  virtual bool IsChecked(int id) const = 0;
  // Up, down, focused, disabled: names of bitmaps in Resources.
  virtual bool SetButtonBitmaps(int id, const std::array<std::string, 4>& names) = 0;

  // Check-list rows.
  virtual int ListAddString(int id, const std::string& text) = 0;
  virtual int ListCount(int id) const = 0;
  virtual std::string ListText(int id, int row) const = 0;
  virtual void ListReset(int id) = 0;
  virtual void ListSetCheck(int id, int row, int state) = 0;
  virtual int ListCheck(int id, int row) const = 0;
  virtual void ListEnableRow(int id, int row, bool enabled) = 0;
  virtual bool ListIsRowEnabled(int id, int row) const = 0;
  virtual int ListRowHeight(int id) const = 0;
  virtual void ListSetRowHeight(int id, int height) = 0;

  // Progress bar.
  virtual void ProgressSetRange(int id, int low, int high) = 0;
  virtual void ProgressRange(int id, int* low, int* high) const = 0;
  virtual void ProgressSetPos(int id, int position) = 0;
  virtual int ProgressPos(int id) const = 0;

  // Rich edit. Text positions are UTF-16 code units of the text with every
  // line break as one character.
  virtual void RichSetAutoUrlDetect(int id, bool on) = 0;
  virtual void RichSetLinkEvents(int id, bool on) = 0;
  virtual CharRange RichSelection(int id) const = 0;
  virtual void RichSetSelection(int id, CharRange range) = 0;
  virtual std::string RichSelectedText(int id) const = 0;

  // Mouse capture of the dialog itself.
  virtual void SetCapture() = 0;
  virtual void ReleaseCapture() = 0;
  virtual bool HasCapture() const = 0;
};

}  // namespace devidu::ui
