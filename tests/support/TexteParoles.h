// The text of a staff's text line as the lyrics parser assembles it, for comparisons.
#pragma once

#include <algorithm>
#include <string>

#include "engine/editing/LignesParoles.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/IxelTextEdit.h"

namespace testsupport {

// "<none>" when the staff lacks the line.
inline std::string TexteParoles(PorteeHandle staff, int16_t line, bool exportMode, bool keepHyphens = true,
                                Handle map = nullptr, int16_t verse = 0, int32_t first = 0, int32_t last = 0) {
  TEHandle te = AnalyseParoles(staff, line, exportMode, keepHyphens, map, verse, first, last, false);
  if (te == nullptr) return "<none>";
  std::string r;
  if (Handle h = TEGetText(te)) r.assign(*h, static_cast<size_t>(std::min((*te)->length, IxelGetHandleSize(h))));
  TEDispose(te);
  return r;
}

}  // namespace testsupport
