// The keyed string table's text form built from pairs, and a text put inside a JSON string, for
// the scripted answers of the user-space peer.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "online/userspace/MDTable.h"
#include "toolkit/memory/IxelMemory.h"

namespace testsupport {

inline std::string TexteTable(std::initializer_list<std::pair<const char*, std::string>> pairs) {
  MDTable* t = MDTableNew();
  for (const auto& [k, v] : pairs) MDTableSet(t, k, v.c_str());
  Ptr p = MDTableToText(t);
  std::string s = p ? p : "";
  if (p) DisposePtr(p);
  MDTableDispose(t);
  return s;
}

inline std::string JsonTexte(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\n') out += "\\n";
    else if (c == '"' || c == '\\') out += std::string("\\") + c;
    else out += c;
  }
  return out;
}

}  // namespace testsupport
