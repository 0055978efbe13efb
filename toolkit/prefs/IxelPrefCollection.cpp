#include "toolkit/prefs/IxelPrefCollection.h"

#include "toolkit/core/StateResets.h"

namespace {
Collection gPrefs = nullptr;
void ResetPrefCollection() {
  if (gPrefs != nullptr) DisposeCollection(gPrefs);
  gPrefs = nullptr;
}
[[maybe_unused]] const bool kPrefCollectionReset = RegisterStateReset(StateLayer::kToolkit, ResetPrefCollection);
}  // namespace

// Least form: the toolkit preferences held in memory ('tval' 2 of the transitions); not read from
//   or saved to the preferences file.
Collection GetToolkitPrefCollection() {
  if (gPrefs == nullptr) gPrefs = NewCollection();
  return gPrefs;
}
