#include "toolkit/prefs/IxelPrefCollection.h"

namespace {
Collection gPrefs = nullptr;
}

Collection GetToolkitPrefCollection() {
  if (gPrefs == nullptr) gPrefs = NewCollection();
  return gPrefs;
}
