// A styled text record of numbered lines ("<prefix>1", "<prefix>2", ... each ended by a
// return) framed by the rectangle; null when it cannot be made.
#pragma once

#include <string>

#include "toolkit/text/IxelTEStyle.h"
#include "toolkit/text/IxelTextEdit.h"

namespace testsupport {

inline TEHandle TexteDeLignes(const Rect& cadre, int lignes, const char* prefixe) {
  TEHandle te = TEStyleNew(&cadre, &cadre);
  if (te == nullptr) return nullptr;
  std::string texte;
  for (int i = 1; i <= lignes; ++i) texte += prefixe + std::to_string(i) + "\r";
  TESetText(texte.data(), static_cast<int32_t>(texte.size()), te);
  return te;
}

}  // namespace testsupport
