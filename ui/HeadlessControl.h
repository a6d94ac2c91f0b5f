// The state of one control of a headless window: everything the window
// system would show, held in memory for the driver to read.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "devidu/Export.h"
#include "devidu/ui/DialogTemplate.h"
#include "devidu/ui/DialogWindow.h"
#include "devidu/ui/UiTunables.h"

namespace devidu::ui {

struct DEVIDU_EXPORT HeadlessRow {
  std::string text;
  int check = 0;
  bool enabled = true;
};

struct DEVIDU_EXPORT HeadlessControl {
  const ControlTemplate* tmpl = nullptr;
  Rect rect;  // client pixels
  std::string text;
  std::string accessibleName;  // set by the program; empty: none set
  bool enabled = true;
  bool checked = false;
  FontSpec font;
  bool visualStyles = true;
  bool hasBackground = false;
  Rgb background = 0;
  StockIcon icon = StockIcon::None;
  int iconResource = 0;
  std::array<std::string, 4> bitmaps;  // empty names: no bitmaps
  std::vector<HeadlessRow> rows;
  int rowHeight = kHeadlessRowHeight;
  int progressLow = kDefaultProgressLow;
  int progressHigh = kDefaultProgressHigh;
  int progressPos = kDefaultProgressLow;
  bool autoUrlDetect = false;
  bool linkEvents = false;
  CharRange selection;
};

}  // namespace devidu::ui
