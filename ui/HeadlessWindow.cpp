/*
 * Keeps every control of a headless dialog in memory, built from the template with pixel
 * rectangles from fixed base units. It serves both the program's DialogWindow calls and the
 * driver's imitated user actions. Program calls on an unknown id or row do nothing and read as
 * zero, empty or false. Driver actions are refused once the window has ended or when the target is
 * disabled. User actions reach the owning Dialog through DispatchCommand, DispatchLink,
 * DispatchClose and its mouse handlers. A modal run lasts exactly as long as the back end's driver
 * call.
 */
#include "devidu/ui/HeadlessWindow.h"

#include <utility>

#include "devidu/platform/Text.h"
#include "devidu/ui/Dialog.h"
#include "devidu/ui/HeadlessBackend.h"
#include "devidu/ui/LinkEvent.h"
#include "devidu/ui/Resources.h"
#include "devidu/ui/WebAddress.h"

namespace devidu::ui {
namespace {

// Half-width unless the code point is one of the wide blocks (CJK, kana,
// Hangul, full-width forms); the half-width katakana stay narrow.
bool IsWide(char32_t c) {
  if (c >= 0xFF61 && c <= 0xFF9F) return false;
  // Every code point from 0x20000 up counts as wide; TextWidth maps each high surrogate to 0x20000
  // so that it lands here.
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || c >= 0x20000;
}

// Rich edits keep every line break as one character, whatever the program
// put in ("\r\n", "\r" or "\n").
std::string NormaliseLineBreaks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      // A "\r\n" pair becomes one '\n' by skipping its '\n', and a lone '\r' also becomes '\n';
      // for example "a\r\nb\rc" gives "a\nb\nc", five characters.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

CharRange Clamp(CharRange range, long length) {
  // A range of (0, -1) selects everything, as on the platform.
  if (range.min == 0 && range.max == -1) return CharRange{0, length};
  // Other ranges clamp each end into [0, length] on its own, so with length 5, (-3, 9) becomes (0,
  // 5); min can still end up above max, which RichSelectedText reads as empty.
  auto clamp = [length](long v) { return v < 0 ? 0 : (v > length ? length : v); };
  return CharRange{clamp(range.min), clamp(range.max)};
}

}  // namespace

HeadlessWindow::HeadlessWindow(HeadlessBackend& backend, Dialog& owner, const DialogTemplate& tmpl)
    : backend_(backend), owner_(owner), tmpl_(tmpl) {
  const BaseUnits base = DialogBaseUnits();
  // One HeadlessControl per template control, in the same order, so ClickAt's reverse walk meets
  // the topmost first; each keeps a pointer into tmpl_.controls.
  for (const auto& controlTemplate : tmpl_.controls) {
    HeadlessControl control;
    control.tmpl = &controlTemplate;
    // With base units of 8 and 16 pixels, a control at x 10 with width 20 dialog units spans
    // pixels 20 to 60.
    control.rect = DialogUnitsToPixels(controlTemplate.DialogUnitRect(), base);
    control.text = controlTemplate.text;
    control.enabled = (controlTemplate.styles & style::kDisabled) == 0;
    control.font = tmpl_.font;
    control.font.height = kHeadlessBaseUnitY;
    controls_.push_back(std::move(control));
  }
}

BaseUnits HeadlessWindow::DialogBaseUnits() const {
  return BaseUnits{kHeadlessBaseUnitX, kHeadlessBaseUnitY};
}

const HeadlessControl* HeadlessWindow::Find(int id) const {
  // kStaticId is shared by every label, so it never addresses a single control.
  if (id == kStaticId) return nullptr;
  for (const auto& control : controls_) {
    if (control.tmpl->id == id) return &control;
  }
  return nullptr;
}

HeadlessControl* HeadlessWindow::FindMutable(int id) {
  // The mutable lookups reuse the const ones and cast the constness back; the object itself is
  // non-const on these paths.
  return const_cast<HeadlessControl*>(std::as_const(*this).Find(id));
}

const HeadlessRow* HeadlessWindow::Row(int id, int row) const {
  const HeadlessControl* control = Find(id);
  // A negative or past-the-end row gives nullptr, which each row operation turns into a no-op or
  // an empty read.
  if (!control || row < 0 || row >= static_cast<int>(control->rows.size())) return nullptr;
  return &control->rows[static_cast<std::size_t>(row)];
}

HeadlessRow* HeadlessWindow::Row(int id, int row) {
  return const_cast<HeadlessRow*>(std::as_const(*this).Row(id, row));
}

// --- Driver side.

bool HeadlessWindow::Click(int id) {
  HeadlessControl* control = FindMutable(id);
  // Only button kinds take clicks, and only while the window is open and the control enabled.
  if (ended_ || !control || !control->enabled || !IsButtonKind(control->tmpl->kind)) return false;
  focus_ = id;
  // Focus and check state change before DispatchCommand, so the command handler already reads the
  // new state.
  if (control->tmpl->kind == ControlKind::AutoCheckBox) control->checked = !control->checked;
  if (control->tmpl->kind == ControlKind::AutoRadioButton) CheckRadioInGroup(id);
  owner_.DispatchCommand(id);
  return true;
}

void HeadlessWindow::CheckRadioInGroup(int id) {
  // A group runs from a control with the group style to the next one.
  std::size_t groupStart = 0;
  std::size_t index = 0;
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    // This loop remembers the last group start at or before the target, then the next loop walks
    // from there to the next group start; with kGroup on controls 2 and 5, a click on the radio at
    // index 3 unchecks the auto radio buttons at 2 and 4.
    if (controls_[i].tmpl->styles & style::kGroup) groupStart = i;
    if (controls_[i].tmpl->id == id) {
      index = i;
      break;
    }
  }
  for (std::size_t i = groupStart; i < controls_.size(); ++i) {
    // The i > groupStart test keeps the group's own first control, which carries the group style,
    // inside the walk.
    if (i > groupStart && (controls_[i].tmpl->styles & style::kGroup)) break;
    if (controls_[i].tmpl->kind == ControlKind::AutoRadioButton)
      controls_[i].checked = (i == index);
  }
}

bool HeadlessWindow::TickRow(int id, int row) {
  const HeadlessControl* control = Find(id);
  HeadlessRow* target = Row(id, row);
  if (ended_ || !control || !control->enabled || !target || !target->enabled) return false;
  // State 1 becomes 0 and any other state becomes 1, so a row set to 2 by ListSetCheck is ticked
  // to 1.
  target->check = target->check == 1 ? 0 : 1;
  return true;
}

std::vector<CharRange> HeadlessWindow::Links(int id) const {
  const HeadlessControl* control = Find(id);
  if (!control || !control->autoUrlDetect) return {};
  // Links are found afresh from the current text on each call, in UTF-16 positions like the rest
  // of the rich edit API.
  return FindWebAddresses(platform::Utf8ToUtf16(control->text));
}

bool HeadlessWindow::ClickLink(int id, long position) {
  const HeadlessControl* control = Find(id);
  // Link events must be on; URL detection must be on too, or Links returns nothing.
  if (ended_ || !control || !control->linkEvents) return false;
  for (const CharRange& link : Links(id)) {
    // The range is half-open: the character at link.max lies outside the link.
    if (position >= link.min && position < link.max) {
      // A button-down then a button-up notification, the pair a real click on a link produces.
      owner_.DispatchLink(LinkEvent{id, MouseMessage::LButtonDown, link});
      owner_.DispatchLink(LinkEvent{id, MouseMessage::LButtonUp, link});
      return true;
    }
  }
  return false;
}

void HeadlessWindow::Close() {
  // The Dialog decides what closing does; this call does not end the window by itself.
  if (!ended_) owner_.DispatchClose();
}

void HeadlessWindow::MouseDown(Point point) {
  if (!ended_) owner_.OnLButtonDown(point);
}

void HeadlessWindow::MouseUp(Point point) {
  if (!ended_) owner_.OnLButtonUp(point);
}

bool HeadlessWindow::ClickAt(Point point) {
  if (ended_) return false;
  // The last control in template order lies on top. Group boxes and plain
  // statics let the mouse through to the dialog.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    const Rect& r = it->rect;
    // Half-open hit test on the pixel rectangle, unlike Rect::ContainsInclusive.
    if (point.x < r.left || point.x >= r.right || point.y < r.top || point.y >= r.bottom) continue;
    const ControlKind kind = it->tmpl->kind;
    if (kind == ControlKind::GroupBox) continue;
    if ((kind == ControlKind::Static || kind == ControlKind::IconStatic) &&
        (it->tmpl->styles & style::kNotify) == 0) {
      // A plain static stops the search, so controls beneath it are not tried and the dialog gets
      // the press.
      break;
    }
    // Click may still refuse, for example for a disabled button, and then ClickAt returns false.
    if (IsButtonKind(kind)) return Click(it->tmpl->id);
    // Other controls take the focus only when enabled, and the dialog gets no mouse event either
    // way.
    if (it->enabled) focus_ = it->tmpl->id;
    return it->enabled;
  }
  // Empty space, a group box alone or a plain static: the dialog receives both the press and the
  // release.
  MouseDown(point);
  MouseUp(point);
  return true;
}

// --- DialogWindow.

int HeadlessWindow::RunModal() {
  // The driver runs synchronously; once it returns, the modal loop is over.
  backend_.RunModalDriver(*this);
  // A driver that returns without ending the dialog has closed it.
  if (!ended_) Close();
  if (!ended_) End(kIdCancel);
  return result_;
}

void HeadlessWindow::End(int result) {
  // Only the first End counts; any later result is ignored.
  if (ended_) return;
  ended_ = true;
  result_ = result;
}

void HeadlessWindow::FocusFirstTabStop() {
  for (const auto& control : controls_) {
    // Labels with kStaticId are skipped because no id reaches them; if no control qualifies, the
    // focus stays as it was.
    if ((control.tmpl->styles & style::kTabStop) && control.enabled &&
        control.tmpl->id != kStaticId) {
      focus_ = control.tmpl->id;
      return;
    }
  }
}

void HeadlessWindow::SetEnabled(int id, bool enabled) {
  if (auto* control = FindMutable(id)) control->enabled = enabled;
}
bool HeadlessWindow::IsEnabled(int id) const {
  const auto* control = Find(id);
  return control && control->enabled;
}
void HeadlessWindow::SetText(int id, const std::string& text) {
  auto* control = FindMutable(id);
  if (!control) return;
  if (control->tmpl->kind == ControlKind::RichEdit) {
    // Rich edits store normalised line breaks and reset the selection to a caret at 0, since old
    // positions may no longer fit the new text.
    control->text = NormaliseLineBreaks(text);
    control->selection = CharRange{};
  } else {
    control->text = text;
  }
}
std::string HeadlessWindow::Text(int id) const {
  const auto* control = Find(id);
  return control ? control->text : std::string();
}
void HeadlessWindow::SetFocus(int id) {
  // Any known control can take the focus, even a disabled one.
  if (Find(id)) focus_ = id;
}
void HeadlessWindow::SetFont(int id, const FontSpec& font) {
  if (auto* control = FindMutable(id)) control->font = font;
}
FontSpec HeadlessWindow::Font(int id) const {
  const auto* control = Find(id);
  return control ? control->font : FontSpec{};
}
Rect HeadlessWindow::ControlRect(int id) const {
  const auto* control = Find(id);
  return control ? control->rect : Rect{};
}
int HeadlessWindow::TextWidth(int id, const std::string& text) const {
  // An unknown id measures 0; otherwise "Aあ" measures kHeadlessHalfWidth plus kHeadlessFullWidth.
  if (!Find(id)) return 0;
  int width = 0;
  for (char16_t unit : platform::Utf8ToUtf16(text)) {
    // Surrogate pairs: the high half carries the width, the low half none.
    if (unit >= 0xDC00 && unit <= 0xDFFF) continue;
    // A surrogate pair counts once as wide, through the 0x20000 case of IsWide.
    const char32_t c = (unit >= 0xD800 && unit <= 0xDBFF) ? 0x20000 : unit;
    width += IsWide(c) ? kHeadlessFullWidth : kHeadlessHalfWidth;
  }
  return width;
}
void HeadlessWindow::SetVisualStyles(int id, bool on) {
  if (auto* control = FindMutable(id)) control->visualStyles = on;
}
void HeadlessWindow::SetBackgroundColor(int id, Rgb color) {
  if (auto* control = FindMutable(id)) {
    // The flag records that a colour was set, since 0 is itself a valid colour.
    control->hasBackground = true;
    control->background = color;
  }
}
void HeadlessWindow::SetIcon(int id, StockIcon icon, int resourceId) {
  if (auto* control = FindMutable(id)) {
    control->icon = icon;
    control->iconResource = resourceId;
  }
}
void HeadlessWindow::SetAccessibleName(int id, const std::string& name) {
  if (auto* control = FindMutable(id)) control->accessibleName = name;
}
void HeadlessWindow::SetChecked(int id, bool checked) {
  if (auto* control = FindMutable(id)) control->checked = checked;
}
bool HeadlessWindow::IsChecked(int id) const {
  const auto* control = Find(id);
  return control && control->checked;
}
bool HeadlessWindow::SetButtonBitmaps(int id, const std::array<std::string, 4>& names) {
  auto* control = FindMutable(id);
  if (!control) return false;
  for (const auto& name : names) {
    // Every one of the four names must be found in Resources; one miss returns false and leaves
    // the old bitmaps in place.
    if (!Resources::FindBitmap(name)) return false;
  }
  control->bitmaps = names;
  return true;
}
int HeadlessWindow::ListAddString(int id, const std::string& text) {
  auto* control = FindMutable(id);
  if (!control) return -1;
  control->rows.push_back(HeadlessRow{text, 0, true});
  // Rows are only appended here, so the new row's index is the count minus one; an unknown control
  // returns -1.
  return static_cast<int>(control->rows.size()) - 1;
}
int HeadlessWindow::ListCount(int id) const {
  const auto* control = Find(id);
  return control ? static_cast<int>(control->rows.size()) : 0;
}
std::string HeadlessWindow::ListText(int id, int row) const {
  const auto* r = Row(id, row);
  return r ? r->text : std::string();
}
void HeadlessWindow::ListReset(int id) {
  if (auto* control = FindMutable(id)) control->rows.clear();
}
void HeadlessWindow::ListSetCheck(int id, int row, int state) {
  if (auto* r = Row(id, row)) r->check = state;
}
int HeadlessWindow::ListCheck(int id, int row) const {
  const auto* r = Row(id, row);
  return r ? r->check : 0;
}
void HeadlessWindow::ListEnableRow(int id, int row, bool enabled) {
  if (auto* r = Row(id, row)) r->enabled = enabled;
}
bool HeadlessWindow::ListIsRowEnabled(int id, int row) const {
  const auto* r = Row(id, row);
  return r && r->enabled;
}
int HeadlessWindow::ListRowHeight(int id) const {
  const auto* control = Find(id);
  return control ? control->rowHeight : 0;
}
void HeadlessWindow::ListSetRowHeight(int id, int height) {
  if (auto* control = FindMutable(id)) control->rowHeight = height;
}
void HeadlessWindow::ProgressSetRange(int id, int low, int high) {
  if (auto* control = FindMutable(id)) {
    control->progressLow = low;
    control->progressHigh = high;
  }
}
void HeadlessWindow::ProgressRange(int id, int* low, int* high) const {
  // With an unknown id, *low and *high keep whatever the caller put in them.
  if (const auto* control = Find(id)) {
    *low = control->progressLow;
    *high = control->progressHigh;
  }
}
void HeadlessWindow::ProgressSetPos(int id, int position) {
  if (auto* control = FindMutable(id)) control->progressPos = position;
}
int HeadlessWindow::ProgressPos(int id) const {
  const auto* control = Find(id);
  return control ? control->progressPos : 0;
}
void HeadlessWindow::RichSetAutoUrlDetect(int id, bool on) {
  if (auto* control = FindMutable(id)) control->autoUrlDetect = on;
}
void HeadlessWindow::RichSetLinkEvents(int id, bool on) {
  if (auto* control = FindMutable(id)) control->linkEvents = on;
}
CharRange HeadlessWindow::RichSelection(int id) const {
  const auto* control = Find(id);
  return control ? control->selection : CharRange{};
}
void HeadlessWindow::RichSetSelection(int id, CharRange range) {
  if (auto* control = FindMutable(id)) {
    // The length is counted in UTF-16 units, the same units as the positions.
    control->selection = Clamp(range, static_cast<long>(platform::Utf16Length(control->text)));
  }
}
std::string HeadlessWindow::RichSelectedText(int id) const {
  const auto* control = Find(id);
  if (!control) return {};
  const std::u16string text = platform::Utf8ToUtf16(control->text);
  const CharRange sel = control->selection;
  // A caret or a reversed range selects nothing.
  if (sel.max <= sel.min) return {};
  // The range is cut from the UTF-16 form of the text and converted back to UTF-8.
  return platform::Utf16ToUtf8(std::u16string_view(text).substr(
      static_cast<std::size_t>(sel.min), static_cast<std::size_t>(sel.max - sel.min)));
}

}  // namespace devidu::ui
