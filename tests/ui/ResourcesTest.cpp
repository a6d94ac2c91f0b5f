// The module's resources as the dialogs find them.
#include <gtest/gtest.h>

#include "devidu/res/ModuleResources.h"
#include "devidu/res/ResourceIds.h"
#include "devidu/res/StringTable.h"
#include "devidu/ui/Resources.h"

namespace devidu::res {
namespace {

TEST(ModuleResourcesTest, StringsAreFoundByIdByteForByte) {
  // Each test installs the resources itself, so it passes when run alone or in any order.
  InstallResources();
  struct Case {
    int id;
    const char* text;
  } cases[] = {
      {30106, "更新ファイル(*.ini)|*.ini|"},
      {30121, "Cvoelu"},
      {30157, "軌道要素ファイルへの書き込みができません。\r\n%s"},
      {30159, "更新をスキャンする"},
      {30160, "（プロキシ接続）"},
      {30167, "CVOQEL120-DATA-UPDATE-1.0"},
      {30185, "Dialog\\ElmUpdate"},
      {30188,
       "小惑星データを更新すると、［小惑星］ダイアログから手動で追加・編集した内容は上書きされます。"
       "\n\nお手数ですが、データ更新後に再度追加・編集を行うようにしてください。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // Compared byte for byte, so the CR LF in 30157, the full-width parentheses in 30160 and the
    // backslash in 30185 must be stored exactly as written.
    EXPECT_EQ(ui::Resources::String(c.id), c.text);
  }
  // String 30145 embeds kHomePageAddress, so the expectation is built from that constant and
  // follows it.
  EXPECT_EQ(ui::Resources::String(30145),
            std::string("軌道要素更新ファイルをお持ちの場合は、[ファイル]を選択した状態で、"
                        "更新ファイルを指定してください。なお、最新の更新ファイルは ") +
                kHomePageAddress + " から取得できます。");
  // Id 30000 has no string, and HasString reports that.
  EXPECT_FALSE(ui::Resources::HasString(30000));
}

TEST(ModuleResourcesTest, TemplatesBitmapsAndIcon) {
  InstallResources();
  struct Case {
    int id;
    const char* title;
    int width;
    int height;
    std::size_t controls;
  } cases[] = {
      {kDialogNetworkSettings, "データ更新設定", 230, 182, 14},
      {kDialogDataUpdate, "データ更新", 235, 340, 16},
      {kDialogCheckOnBoot, "Celvaro", 289, 73, 6},
      {kDialogFailOnBoot, "Celvaro", 307, 61, 4},
      {kDialogCheckUpdater, "Celvaro", 289, 73, 6},
  };
  // Title, size in dialog units, number of controls and font are checked per template; the three
  // prompt templates share the title "Celvaro".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const ui::DialogTemplate* tmpl = ui::Resources::FindTemplate(c.id);
    ASSERT_NE(tmpl, nullptr);
    EXPECT_EQ(tmpl->title, c.title);
    EXPECT_EQ(tmpl->width, c.width);
    EXPECT_EQ(tmpl->height, c.height);
    EXPECT_EQ(tmpl->controls.size(), c.controls);
    EXPECT_EQ(tmpl->font.face, "MS UI Gothic");
  }
  // All eight scan-button bitmaps, both sets of four, are 17 by 17 pixels.
  for (const char* name : {"SCANU", "SCAND", "SCANF", "SCANX", "SCANSU", "SCANSD", "SCANSF",
                           "SCANSX"}) {
    SCOPED_TRACE(name);
    const ui::Image* image = ui::Resources::FindBitmap(name);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 17);
    EXPECT_EQ(image->height, 17);
  }
  // The states differ from each other.
  EXPECT_NE(ui::Resources::FindBitmap("SCANSU")->pixels, ui::Resources::FindBitmap("SCANSD")->pixels);
  EXPECT_NE(ui::Resources::FindBitmap("SCANSU")->pixels, ui::Resources::FindBitmap("SCANSX")->pixels);
  EXPECT_NE(ui::Resources::FindBitmap("SCANU")->pixels, ui::Resources::FindBitmap("SCANSU")->pixels);
  // The module icon must exist and hold an image.
  ASSERT_NE(ui::Resources::FindIcon(kIconModule), nullptr);
  EXPECT_FALSE(ui::Resources::FindIcon(kIconModule)->IsNull());
}

}  // namespace
}  // namespace devidu::res
