// The 17 text style preferences: defaults, and bad indexes reported without a change.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/StylesTexte.h"
#include "toolkit/core/IxelHooks.h"

namespace {

// The hook lambda captures nothing, so it reaches the running test's local vector through this
// pointer.
std::vector<std::string>* gRapports = nullptr;

TEST(StylesPref, BadIndexesAreReportedAndChangeNothing) {
  std::vector<std::string> rapports;
  gRapports = &rapports;
  IxelAppHooks hooks{};
  hooks.collapse = [](const char* m) { gRapports->push_back(m); };
  InstallIxelHooks(hooks);
  InitStylesPref();
  // A copy rather than a reference, so the byte comparison further down can detect a write to the
  // last valid entry, the one next to bad index 17.
  const StyleTexte avant = ReglagesGeneraux().StylesPref[16];
  // Sevens mark the output: a refused read must leave them in place.
  StyleTexte s{7, 7, 7, 7, 7, 7, 7};
  for (int16_t n : {17, -1, 300}) {
    GetStylePref(n, &s);
    EXPECT_EQ(s.font, 7);
    EXPECT_EQ(s.extra, 7);
    ForceStylePref(n, &s);
  }
  EXPECT_EQ(GetFontStylePref(17), 0);
  EXPECT_EQ(GetSizeStylePref(-1), 0);
  EXPECT_EQ(GetFaceStylePref(17), 0);
  EXPECT_EQ(std::memcmp(&ReglagesGeneraux().StylesPref[16], &avant, sizeof avant), 0);
  // Three bad indexes give a read and a write report each, then three getters one each: 3 x 2 + 3
  // = 9, compared in call order.
  const std::vector<std::string> attendus = {
      "GetStylePref bad index 17", "ForceStylePref bad index 17", "GetStylePref bad index -1",
      "ForceStylePref bad index -1", "GetStylePref bad index 300", "ForceStylePref bad index 300",
      "GetFontStylePref bad index 17", "GetSizeStylePref bad index -1", "GetFaceStylePref bad index 17"};
  EXPECT_EQ(rapports, attendus);
  // The hook goes first because its lambda dereferences the pointer without a null check.
  InstallIxelHooks(IxelAppHooks{});
  gRapports = nullptr;
}

TEST(StylesPref, TheDefaultsAndAForcedEntry) {
  InitStylesPref();
  StyleTexte s{};
  GetStylePref(1, &s);
  EXPECT_EQ(s.face, 1);
  EXPECT_EQ(s.size, 8);
  EXPECT_EQ(GetSizeStylePref(16), 9);
  EXPECT_EQ(GetSizeStylePref(0), 10);
  EXPECT_EQ(GetFontStylePref(0), GetInterfaceFontNum());
  const StyleTexte rouge{3, 2, 14, 65535, 0, 0, 0};
  ForceStylePref(5, &rouge);
  GetStylePref(5, &s);
  EXPECT_EQ(s.red, 65535);
  EXPECT_EQ(GetSizeStylePref(5), 14);
  // Entry 5 was overwritten in settings that outlive this test, so the defaults are put back.
  InitStylesPref();
}

}  // namespace
