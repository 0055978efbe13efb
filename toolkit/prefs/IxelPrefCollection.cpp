#include "toolkit/prefs/IxelPrefCollection.h"

namespace {
Collection gPrefs = nullptr;
}

// Least form: the toolkit preferences held in memory ('tval' 2 of the transitions); not read from
//   or saved to the preferences file.
Collection GetToolkitPrefCollection() {
  if (gPrefs == nullptr) gPrefs = NewCollection();
  return gPrefs;
}
