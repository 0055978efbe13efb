// A score's page layout made of n empty pages, for tests of what goes onto pages.
#pragma once

#include "engine/layout/ItemsMiseEnPage.h"

namespace testsupport {

// Frees the score's layout, then appends n empty pages.
inline void PagesVides(PartitionHandle score, int n) {
  LibereMiseEnPage(score);
  for (int i = 0; i < n; ++i) AjoutePageMiseEnPage(score, nullptr, nullptr);
}

}  // namespace testsupport
