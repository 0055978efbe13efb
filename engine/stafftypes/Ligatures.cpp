#include "engine/stafftypes/Ligatures.h"

#include <cstdio>
#include <string>

namespace {
std::string& Plages() {
  static std::string s;
  return s;
}
}  // namespace

// Least form: ranges are recorded; no beaming is worked out.
void LigatureAutoPlage(PorteeHandle staff, int32_t first, int32_t end, bool, bool, int32_t) {
  if (staff == nullptr || first >= end) return;
  char t[32];
  std::snprintf(t, sizeof t, "%s%d-%d", Plages().empty() ? "" : " ", first, end);
  if (Plages().size() < 4096) Plages() += t;
}

const char* GetPlagesLigaturees() { return Plages().c_str(); }
void VidePlagesLigaturees() { Plages().clear(); }
