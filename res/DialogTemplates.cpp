/*
 * Builds five dialog templates as data and registers them with ui::Resources. MakeDialog gives
 * every template the same font, Shift-JIS charset and modal popup styles. Each builder then fills
 * in the control list, whose entries give the id, kind, text, x, y, width, height and style flags,
 * in that order. Only the data update window gets a thick frame, and only it carries growth rules
 * for how its controls follow extra room.
 */
#include "devidu/res/DialogTemplates.h"

#include "devidu/res/ResourceIds.h"
#include "devidu/ui/DialogTemplate.h"
#include "devidu/ui/Resources.h"

namespace devidu::res {
namespace {

using ui::ControlKind;
using ui::ControlTemplate;
using ui::DialogTemplate;
using ui::kStaticId;
namespace st = ui::style;

constexpr const char* kDialogFace = "MS UI Gothic";
constexpr int kDialogPointSize = 9;
// Every template starts with these styles; DataUpdate adds kThickFrame on top of them.
constexpr st::Flags kModalDialog = st::kPopup | st::kCaption | st::kSysMenu | st::kModalFrame;
// Buttons take a tab stop, and the first button of each column also carries kGroup.
constexpr st::Flags kButton = st::kTabStop;

DialogTemplate MakeDialog(int id, const char* title, int width, int height) {
  DialogTemplate tmpl;
  tmpl.id = id;
  tmpl.title = title;
  tmpl.width = width;
  tmpl.height = height;
  tmpl.font.face = kDialogFace;
  tmpl.font.pointSize = kDialogPointSize;
  tmpl.font.charset = ui::kShiftJisCharset;
  tmpl.styles = kModalDialog;
  return tmpl;
}

DialogTemplate NetworkSettings() {
  DialogTemplate d = MakeDialog(kDialogNetworkSettings, "データ更新設定", 230, 182);
  // Each run of radio buttons or buttons begins with the control that carries kGroup. 30036 starts
  // the frequency pair, and 30037 joins that pair because it has no kGroup.
  d.controls = {
      {30040, ControlKind::GroupBox, "ネットワーク設定：", 7, 7, 160, 130, 0},
      {31000, ControlKind::AutoCheckBox, "代理サーバを使用する(&U)", 14, 21, 141, 10,
       st::kGroup | st::kTabStop},
      {31001, ControlKind::Static, "代理サーバアドレス(&A)：", 14, 37, 120, 8, 0},
      {31002, ControlKind::Edit, "", 14, 47, 145, 12, st::kBorder | st::kAutoHScroll | st::kTabStop},
      {31003, ControlKind::Static, "ポート(&P)：", 14, 65, 32, 8, 0},
      {31004, ControlKind::Edit, "", 48, 63, 30, 12, st::kBorder | st::kTabStop},
      {30001, ControlKind::GroupBox, "説明：", 14, 80, 145, 48, 0},
      {31007, ControlKind::RichEdit, "", 21, 93, 137, 32,
       st::kMultiLine | st::kReadOnly | st::kWantReturn | st::kDisableNoScroll | st::kVScroll},
      {30041, ControlKind::GroupBox, "人工衛星データ更新頻度(&S)：", 7, 143, 160, 32, 0},
      {30036, ControlKind::AutoRadioButton, "毎日", 14, 157, 30, 10, st::kGroup | st::kTabStop},
      {30037, ControlKind::AutoRadioButton, "毎週", 49, 157, 30, 10, st::kTabStop},
      {1, ControlKind::OwnerDrawButton, "OK", 173, 7, 50, 14, kButton | st::kGroup},
      {2, ControlKind::OwnerDrawButton, "キャンセル", 173, 24, 50, 14, kButton},
      {57670, ControlKind::OwnerDrawButton, "ヘルプ(&H)", 173, 41, 50, 14, kButton},
  };
  return d;
}

// How the data update window's controls share the room of a window made
// larger than its layout: the buttons keep to the right edge, the source
// box, status line and progress bar widen, and the list and the
// information pane take half the extra height each.
constexpr ui::Growth kKeepRight{.moveX = 1};
constexpr ui::Growth kWiden{.growX = 1};
// The half factors split the extra height. With 40 more units, the list grows by 20, its label
// 30013 and the information pane move down by 20, and the pane grows by 20 as well, so the pane's
// bottom follows the window's bottom.
constexpr ui::Growth kUpperHalf{.growX = 1, .growY = 0.5};
constexpr ui::Growth kHalfDown{.moveY = 0.5};
constexpr ui::Growth kLowerHalf{.moveY = 0.5, .growX = 1, .growY = 0.5};

DialogTemplate DataUpdate() {
  DialogTemplate d = MakeDialog(kDialogDataUpdate, "データ更新", 235, 340);
  // The thick frame is added only here, in the one template that has growth rules to go with it.
  d.styles |= st::kThickFrame;
  // In this dialog, 31002 and 31004 name a button and a progress bar, not the edit boxes they name
  // in NetworkSettings.
  d.controls = {
      {31006, ControlKind::GroupBox, "更新方法：", 7, 7, 165, 47, 0},
      {30002, ControlKind::AutoRadioButton, "インターネット(&N)", 12, 21, 59, 10,
       st::kGroup | st::kTabStop},
      {30003, ControlKind::AutoRadioButton, "ファイル(&F)", 12, 37, 41, 10, 0},
      {30004, ControlKind::Static, "接続方法", 75, 22, 65, 8, 0},
      {31002, ControlKind::OwnerDrawButton, "参照(&R)...", 55, 35, 33, 14, kButton},
      {30005, ControlKind::Static, "ファイル名", 92, 38, 75, 8, 0},
      {30011, ControlKind::Static, "Static", 24, 63, 197, 8, 0},
      {30006, ControlKind::OwnerDrawButton, "SCAN", 10, 61, 9, 11, kButton},
      {31004, ControlKind::ProgressBar, "", 9, 77, 217, 14, st::kBorder},
      {30012, ControlKind::Static, "更新できるデータ(&L)：", 7, 96, 63, 8, 0},
      {30009, ControlKind::ListBox, "", 7, 106, 221, 124,
       st::kOwnerDrawFixed | st::kHasStrings | st::kNotify | st::kNoIntegralHeight | st::kVScroll |
           st::kBorder | st::kTabStop},
      {30013, ControlKind::Static, "情報：", 7, 236, 20, 8, 0},
      {30008, ControlKind::RichEdit, "", 7, 246, 221, 87,
       st::kMultiLine | st::kReadOnly | st::kAutoVScroll | st::kWantReturn | st::kDisableNoScroll |
           st::kVScroll | st::kBorder},
      {2, ControlKind::OwnerDrawButton, "閉じる(&C)", 178, 7, 50, 14, kButton | st::kGroup},
      {57670, ControlKind::OwnerDrawButton, "ヘルプ(&H)", 178, 24, 50, 14, kButton},
      {31001, ControlKind::OwnerDrawButton, "設定(&S)...", 178, 44, 50, 14, kButton},
  };
  // Entries are keyed by control id; the radio buttons, 30004, 30006 and 30012 have none.
  d.growth = {{31006, kWiden},    {30005, kWiden},    {30011, kWiden},
              {31004, kWiden},    {30009, kUpperHalf}, {30013, kHalfDown},
              {30008, kLowerHalf}, {2, kKeepRight},    {57670, kKeepRight},
              {31001, kKeepRight}};
  return d;
}

DialogTemplate CheckOnBoot() {
  // Shares its size and the control ids 30017–30020 with CheckUpdater; labels that need no id use
  // kStaticId.
  DialogTemplate d = MakeDialog(kDialogCheckOnBoot, "Celvaro", 289, 73);
  d.controls = {
      {30020, ControlKind::IconStatic, "", 7, 7, 20, 20, 0},
      {kStaticId, ControlKind::Static,
       "最新の天体データが公開されました。今すぐデータを更新しますか？", 37, 7, 239, 8, st::kCenter},
      {30017, ControlKind::AutoCheckBox, "今後このメッセージを表示しない(&X)", 85, 20, 125, 10,
       st::kTabStop},
      {kStaticId, ControlKind::Static,
       "[設定]メニューの[環境設定]で、データ更新の確認を行うかどうかを設定できます。", 37, 35, 250,
       8, st::kCenter},
      {30018, ControlKind::DefaultPushButton, "はい(&Y)", 93, 52, 50, 14, kButton | st::kGroup},
      {30019, ControlKind::PushButton, "いいえ(&N)", 146, 52, 50, 14, kButton},
  };
  return d;
}

DialogTemplate FailOnBoot() {
  // The single-button variant: only OK (id 1), which is the default button and the first of its
  // group.
  DialogTemplate d = MakeDialog(kDialogFailOnBoot, "Celvaro", 307, 61);
  d.controls = {
      {30020, ControlKind::IconStatic, "", 7, 7, 20, 20, 0},
      {kStaticId, ControlKind::Static,
       "インターネット上のサーバに接続できないため、データ更新の有無を確認できませんでした。", 33,
       7, 280, 8, 0},
      {30017, ControlKind::AutoCheckBox, "今後は起動時にデータ更新の有無を確認しない(&X)", 71, 22,
       177, 10, st::kTabStop},
      {1, ControlKind::DefaultPushButton, "OK", 128, 40, 50, 14, kButton | st::kGroup},
  };
  return d;
}

// Laid out like the start-up prompt 30103, which has the same size.
DialogTemplate CheckUpdater() {
  // The only layout difference from the start-up prompt is that the labels start at x 33 instead
  // of 37.
  DialogTemplate d = MakeDialog(kDialogCheckUpdater, "Celvaro", 289, 73);
  d.controls = {
      {30020, ControlKind::IconStatic, "", 7, 7, 20, 20, 0},
      {kStaticId, ControlKind::Static,
       "最新アップデータが公開されました。Celvaro・ホームページを表示しますか？", 33, 7, 250, 8,
       st::kCenter},
      {30017, ControlKind::AutoCheckBox, "今後このメッセージを表示しない(&X)", 85, 20, 125, 10,
       st::kTabStop},
      {kStaticId, ControlKind::Static,
       "[設定]メニューの[環境設定]で、アップデータの確認を行うかどうかを設定できます。", 33, 35, 250,
       8, st::kCenter},
      {30018, ControlKind::DefaultPushButton, "はい(&Y)", 93, 52, 50, 14, kButton | st::kGroup},
      {30019, ControlKind::PushButton, "いいえ(&N)", 146, 52, 50, 14, kButton},
  };
  return d;
}

}  // namespace

// Registers each of the five templates built above with ui::Resources, one call per dialog id.
void InstallDialogTemplates() {
  ui::Resources::AddTemplate(NetworkSettings());
  ui::Resources::AddTemplate(DataUpdate());
  ui::Resources::AddTemplate(CheckOnBoot());
  ui::Resources::AddTemplate(FailOnBoot());
  ui::Resources::AddTemplate(CheckUpdater());
}

}  // namespace devidu::res
