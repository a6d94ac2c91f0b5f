// devidu keys: the trusted keys found and the signature policy in force.
//   KEYID<TAB>FILE        one line per key file ("invalid" for a file that
//                         is not a minisign public key)
//   policy: NAME, ...     the policy and whether catalogues must be signed
#include "app/Commands.h"
#include "app/Console.h"
#include "app/ExitCode.h"
#include "devidu/net/CatalogueSignature.h"
#include "devidu/platform/Minisign.h"
#include "devidu/platform/TrustedKeys.h"

namespace devidu::app {

int RunKeys() {
  const net::SignaturePolicy policy = net::ReadSignaturePolicy();
  const std::vector<platform::TrustedKeyFile> keys = net::FindTrustedKeys();
  for (const platform::TrustedKeyFile& key : keys)
    PrintResult((key.Key ? platform::FormatMinisignKeyId(key.Key->KeyId) : "invalid") + "\t" +
                key.File);
  std::string line = std::string("policy: ") + net::SignaturePolicyName(policy) + ", ";
  if (policy == net::SignaturePolicy::Off) {
    line += "catalogue signatures are not checked";
  } else if (net::SignatureRequired(policy, keys)) {
    line += "catalogues must be signed by a trusted key";
  } else {
    line += "no trusted key: catalogues are read unsigned; keys go in";
    for (const std::string& folder : platform::TrustedKeyFolders(net::kTrustedKeysFolder))
      line += " " + folder;
  }
  PrintResult(line);
  return kExitDone;
}

}  // namespace devidu::app
