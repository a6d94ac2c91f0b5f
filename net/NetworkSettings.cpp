/*
 * Reads the proxy settings and puts the code page setting in force. The proxy values come from a
 * section and value names that the caller's loader turns from string-table ids into text, and
 * every missing value falls back to its default.
 */
#include "devidu/net/NetworkSettings.h"

#include "devidu/catalogue/SettingNames.h"
#include "devidu/host/CRegistry.h"
#include "devidu/platform/Text.h"
#include "devidu/res/StringIds.h"

namespace devidu::net {
namespace {

constexpr int kSectionId = res::kStrSectionCvoelu;
constexpr int kUseProxyId = res::kStrNameUseProxy;
constexpr int kProxyAddressId = res::kStrNameProxyAddress;
constexpr int kProxyPortId = res::kStrNameProxyPort;

}  // namespace

void ApplyCodePageSetting() {
  const std::string name = CRegistry::ReadText(names::kNetwork, names::kCodePage, "auto");
  // A code page name that is not accepted falls back to "auto".
  if (!platform::SetAnsiCodePage(name)) platform::SetAnsiCodePage("auto");
}

void GetNetworkSettings(ConnectionSettings& settings, const StringLoader& loadString) {
  ApplyCodePageSetting();
  const std::string section = loadString(kSectionId);
  // Any non-zero number counts as on, so "2" also enables the proxy.
  settings.UseProxy =
      platform::Wtoi(CRegistry::ReadText(section, loadString(kUseProxyId), "0")) != 0 ? 1 : 0;
  settings.ProxyAddress = CRegistry::ReadText(section, loadString(kProxyAddressId), "localhost");
  settings.ProxyPort =
      platform::Wtoi(CRegistry::ReadText(section, loadString(kProxyPortId), "3128"));
}

}  // namespace devidu::net
