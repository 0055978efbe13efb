#include "engine/layout/DessinPages.h"

#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/drawing/IxelDrawLog.h"

namespace {
constexpr int16_t kMaxVues = 16;
int16_t gPages[kMaxVues + 1] = {};  // index view + 1
bool gOption = true;

int16_t NbPages(int16_t view) {
  if (view < -1 || view >= kMaxVues) return 1;
  return gPages[view + 1] > 0 ? gPages[view + 1] : 1;
}
}  // namespace

// Least form: page counts are set, pages are only recorded.
int32_t DessinePage(DocumentPartition* doc, int16_t page) {
  if (doc == nullptr || doc->currentScore == nullptr) return 0;
  int16_t n = NbPages(doc->currentView);
  if (page == 9999) return -n;
  if (page < 1 || page > n) return 0;
  PartitionHandle s = doc->currentScore;
  IxelDrawLogAppend("DessinePage view %d page %d printing %d flags %d markers %d %d option %d",
                    doc->currentView, page, (*s)->printing, (*s)->displayFlags, doc->markerFlags[0],
                    doc->markerFlags[1], gOption ? 1 : 0);
  return page;
}

// Least form: page counts are set, pages are only recorded.
bool GetOptionDessinGlobale() { return gOption; }
// Least form: page counts are set, pages are only recorded.
void SetOptionDessinGlobale(bool on) { gOption = on; }

// Least form: page counts are set, pages are only recorded.
void SetNbPagesVue(int16_t view, int16_t pages) {
  if (view >= -1 && view < kMaxVues) gPages[view + 1] = pages;
}
