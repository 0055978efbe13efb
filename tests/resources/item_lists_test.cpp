// The dialog item lists of every built resource file are well formed: each item's data
// fits and odd-length data is padded, so the dialogs and alerts built from them get all
// their items.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/TestEnvironment.h"
#include "toolkit/dialogs/DialogsInternal.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

namespace {

// The size an item list takes when every item is followed by its pad byte; -1 when it
// runs past its end.
int32_t TailleAttendue(const uint8_t* p, int32_t size) {
  // The count less one, signed: -1 is a list with no items (script dialogs add theirs).
  const int32_t count = static_cast<int16_t>(p[0] << 8 | p[1]) + 1;
  int32_t pos = 2;
  for (int32_t i = 0; i < count; i++) {
    if (pos + 14 > size) return -1;
    const int32_t length = p[pos + 13];
    pos += 14 + length + (length & 1);
  }
  return pos;
}

}  // namespace

TEST(ListesItems, EveryItemListOfTheResourceFilesIsWellFormed) {
  int32_t vues = 0;
  for (const auto& e : std::filesystem::directory_iterator(testsupport::BinaryDir() + "/resources")) {
    if (e.path().extension() != ".rsr") continue;
    const int16_t ref = OpenResFile(e.path().c_str());
    ASSERT_GT(ref, 0) << e.path();
    UseResFile(ref);
    const int16_t n = Count1Resources(FourCC("DITL"));
    for (int16_t i = 1; i <= n; i++) {
      Handle h = Get1IndResource(FourCC("DITL"), i);
      ASSERT_NE(h, nullptr);
      int16_t id = 0;
      ResType type = 0;
      char name[256];
      GetResInfo(h, &id, &type, name);
      const auto* p = reinterpret_cast<const uint8_t*>(*h);
      const int32_t size = IxelGetHandleSize(h);
      EXPECT_GE(CheckDitl(p, size), 0) << e.path().filename() << " DITL " << id;
      // The pad after an odd last item may be left out; nothing else may follow.
      const int32_t attendue = size >= 2 ? TailleAttendue(p, size) : -1;
      EXPECT_TRUE(attendue == size || attendue == size + 1)
          << e.path().filename() << " DITL " << id << ": " << size << " bytes, items end at " << attendue;
      ++vues;
    }
    CloseResFile(ref);
  }
  EXPECT_GT(vues, 20);
}

namespace {

// The rectangle of item `item` (from 1) of an item list; false when it has no such item.
bool RectItem(const uint8_t* p, int32_t size, int32_t item, int16_t r[4]) {
  // The count less one, signed: -1 is a list with no items (script dialogs add theirs).
  const int32_t count = static_cast<int16_t>(p[0] << 8 | p[1]) + 1;
  int32_t pos = 2;
  for (int32_t i = 1; i <= count && pos + 14 <= size; i++) {
    if (i == item) {
      for (int k = 0; k < 4; k++) r[k] = static_cast<int16_t>(p[pos + 4 + 2 * k] << 8 | p[pos + 5 + 2 * k]);
      return true;
    }
    const int32_t length = p[pos + 13];
    pos += 14 + length + (length & 1);
  }
  return false;
}

}  // namespace

// Controls drawn side by side keep a gap between their rectangles, since their frames
// are drawn a few pixels outside them.
TEST(ListesItems, NeighbouringControlsKeepTheirGapInEveryLanguage) {
  struct Paire {
    int16_t ditl, gauche, droite, ecart;
  };
  const Paire paires[] = {
      {2000, 14, 15, 12}, {2001, 14, 15, 12}, {2003, 14, 15, 12},  // channel field, free channel
      {1121, 11, 12, 16},                                           // rate, sample size
      {1067, 8, 9, 16},   {1067, 11, 12, 16},                       // rate, size; input level, gain
      {1010, 2, 1, 16},   {1010, 28, 29, 16},                       // Cancel, OK; fix, options
      {1056, 15, 8, 16},  {1056, 8, 9, 16},   {1056, 2, 1, 16},     // Measures, Key, Time; Cancel, OK
      {1165, 2, 1, 16},   {1182, 2, 1, 16},                         // Cancel, OK
  };
  for (const char* fichier : {"Tessaro.rsr", "Francais.rsr"}) {
    const int16_t ref = OpenResFile((testsupport::BinaryDir() + "/resources/" + fichier).c_str());
    ASSERT_GT(ref, 0) << fichier;
    UseResFile(ref);
    for (const Paire& q : paires) {
      Handle h = Get1Resource(FourCC("DITL"), q.ditl);
      ASSERT_NE(h, nullptr) << fichier << " DITL " << q.ditl;
      const auto* p = reinterpret_cast<const uint8_t*>(*h);
      int16_t a[4], b[4];
      ASSERT_TRUE(RectItem(p, IxelGetHandleSize(h), q.gauche, a));
      ASSERT_TRUE(RectItem(p, IxelGetHandleSize(h), q.droite, b));
      EXPECT_GE(b[1] - a[3], q.ecart) << fichier << " DITL " << q.ditl << " items " << q.gauche << ", " << q.droite;
    }
    CloseResFile(ref);
  }
}
