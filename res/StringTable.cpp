// The module's string table: every text the module shows or looks up by
// id. Texts are UTF-8; "\n" and "\r" are real line breaks.
#include "devidu/res/StringTable.h"

#include <string>

#include "devidu/ui/Resources.h"

namespace devidu::res {
namespace {

// Pairs an id with its UTF-8 text; InstallStringTable registers the entries in array order.
struct Entry {
  int id;
  const char* text;
};

// 30145 (kIdleTextHomePageId) is not listed here, because InstallStringTable builds it at run
// time.
constexpr Entry kStrings[] = {
    {30106, "更新ファイル(*.ini)|*.ini|"},
    {30111, "General"},
    {30116, "UseLastUpdate"},
    {30121, "Cvoelu"},
    {30122, "UseProxy"},
    {30123, "ProxyAddress"},
    {30124, "ProxyPort"},
    {30128, "サーバに接続できません。インターネットへの接続が完了しているか確認してください。"},
    {30129, "インターネットへのアクセスに失敗しました。ネットワーク(TCP/IP)の設定を確認してください。"},
    {30134, "サーバから不正な情報を取得しました。"},
    {30135, "サーバから不正な軌道要素データを取得しました。"},
    {30143, "彗星や小惑星などのデータを最新の状態に更新します。"},
    {30144, "インターネットから更新する場合には、インターネットに接続した状態で操作してください。"},
    {30148, "一時ファイルを作成できません。"},
    {30149, "ネットワークを使用できません。ネットワーク(TCP/IP)の設定を確認してください。"},
    {30156, "次の軌道要素ファイルを更新します。\n%s"},
    {30157, "軌道要素ファイルへの書き込みができません。\r\n%s"},
    {30158, "更新すべき軌道要素ファイルが見つかりません。"},
    {30159, "更新をスキャンする"},
    {30160, "（プロキシ接続）"},
    {30161, "（通常接続）"},
    {30162, "UpdateViaNet"},
    {30163, "UpdateFile"},
    {30164, "ファイルから更新する場合は、更新ファイルを選択してください。"},
    {30165, "指定された更新ファイルが見つかりません。"},
    {30166, "正しい更新ファイルではないか、またはファイルが壊れています。"},
    {30167, "CVOQEL120-DATA-UPDATE-1.0"},
    {30168, "更新が可能なデータはありません"},
    {30169, "更新を実行する"},
    {30170, "更新する天体の種別を選択してください。"},
    {30171, "更新をスキャンしています"},
    {30172, "一時ディレクトリが作成できません。"},
    {30173, "ファイルのダウンロード中"},
    {30174, "更新データのURLが間違っています。"},
    {30176, "ファイルの書き込みに失敗しました。"},
    {30177, "データのダウンロードに失敗しました。"},
    {30178, "データの更新中"},
    {30179, "彗星データを更新しています"},
    {30180, "更新が完了しました"},
    {30182, "更新できません"},
    {30185, "Dialog\\ElmUpdate"},
    {30187, "ファイアウォールを使用している場合などに、HTTP代理（プロキシ）サーバのアドレスとポート設定します。通常、設定の必要はありません。"},
    {30188, "小惑星データを更新すると、［小惑星］ダイアログから手動で追加・編集した内容は上書きされます。\n\nお手数ですが、データ更新後に再度追加・編集を行うようにしてください。"},
    {30301, "設定ファイルに書き込めません。\r\n%s"},
};

// The idle text's last part names the product home page.
constexpr const char* kIdleTextHead =
    "軌道要素更新ファイルをお持ちの場合は、[ファイル]を選択した状態で、更新ファイルを指定してください。なお、最新の更新ファイルは ";
// The home-page address goes between the head and the tail. The space at the end of the head and
// the one at the start of the tail keep it apart from the text around it.
constexpr const char* kIdleTextTail = " から取得できます。";

}  // namespace

// Passes every table entry to ui::Resources::AddString. It then assembles the idle text's third
// part as head + kHomePageAddress + tail under kIdleTextHomePageId, so the address is written out
// only in the header constant.
void InstallStringTable() {
  for (const Entry& entry : kStrings) ui::Resources::AddString(entry.id, entry.text);
  // The first operand is made a std::string so that + joins the texts rather than adding to a
  // pointer.
  ui::Resources::AddString(kIdleTextHomePageId,
                           std::string(kIdleTextHead) + kHomePageAddress + kIdleTextTail);
}

}  // namespace devidu::res
