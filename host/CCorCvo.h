// The planetarium engine's command interface. Commands are text:
//   "? Path.To.Property"            query; the answer is the value as text
//   "Path.To.Property = value"      assignment (several may be joined by ';')
//   "Default Path = value"          assignment of the default value
//   "Path.Method()"                 method call
//   "show sky"                      redraw
// Every command returns when the engine has carried it out. An unknown
// property answers empty text, which callers treat as harmless.
#pragma once

#include <string>

#include "devidu/Export.h"

namespace devidu {

class DEVIDU_EXPORT CCorCvo {
 public:
  virtual ~CCorCvo() = default;
  virtual std::string Doit(const std::string& command) = 0;

  // The element importer (CElementImport) hands over the comet record that
  // the next "solar.comet.noK.DataUpdate = TRUE" (index K - 1) or
  // "solar.comet.DataAdd = TRUE" (index = the comet count) is about. The
  // importer writes the element file once for a whole import, before the
  // first of these commands, so an engine takes each comet's record from
  // here rather than from the file, and sees every comet as it is after
  // that record. An engine without use for it ignores it.
  virtual void OfferCometRecord(long index, const std::string& record) {
    (void)index;
    (void)record;
  }
};

}  // namespace devidu
