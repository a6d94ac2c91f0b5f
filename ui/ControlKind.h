// The kinds of control a dialog template can hold.
#pragma once

namespace devidu::ui {

enum class ControlKind {
  GroupBox,
  PushButton,
  DefaultPushButton,
  OwnerDrawButton,  // drawn by the dialog's theme; may carry four bitmaps
  AutoRadioButton,
  AutoCheckBox,
  Static,           // plain text; sends no notifications
  IconStatic,       // shows an icon set at run time
  Edit,
  RichEdit,
  ListBox,          // with the OwnerDrawFixed style a check-list
  ProgressBar,
};

// True for the kinds whose click is a command to the dialog.
inline bool IsButtonKind(ControlKind kind) {
  return kind == ControlKind::PushButton || kind == ControlKind::DefaultPushButton ||
         kind == ControlKind::OwnerDrawButton || kind == ControlKind::AutoRadioButton ||
         kind == ControlKind::AutoCheckBox;
}

}  // namespace devidu::ui
