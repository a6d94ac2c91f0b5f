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

namespace devidu {

class CCorCvo {
 public:
  virtual ~CCorCvo() = default;
  virtual std::string Doit(const std::string& command) = 0;
};

}  // namespace devidu
