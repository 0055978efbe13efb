// The chord-name line's in-place editor in a shown score window: a symbol typed and Return
// keeps the symbol and moves on, as on the lyrics line; Escape ends the edit.
#include <gtest/gtest.h>

#include <string>

#include "app/shell/EditeurLigneTexte.h"
#include "engine/text/LignesTexte.h"
#include "engine/text/OSTTEXT.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "support/DialogScript.h"
#include "support/FenetreShellDefilee.h"
#include "toolkit/events/IxelEvents.h"

using namespace testsupport;

namespace {

class LigneAccordsEnPlace : public FenetreShellDefilee {
 protected:
  PorteeHandle staff = nullptr;
  void SetUp() override {
    FenetreShellDefilee::SetUp();
    staff = Portee0();
    (*staff)->fichier.IsChord = 1;
    CalculeHauteurLigneParoles(staff, 2);
    RedessinePartition(d, 15);
    PlacePorteesVueDefilee(d);
  }
  void TearDown() override {
    FlushEvents(everyEvent, 0);
    FenetreShellDefilee::TearDown();
  }
  // A window point on the chord-name line in the first bar.
  Point SurLigne() {
    LigneTextePortee* l = GetSousRecordPortee(staff, 2);
    EXPECT_NE(l, nullptr);
    const Point bar = AuTemps(0);
    for (int16_t v = static_cast<int16_t>((*staff)->frame.top - 200); v < (*staff)->frame.bottom + 200; ++v) {
      const Point p{v, static_cast<int16_t>(bar.h + 8)};
      if (GetLigneTexteAuPoint(staff, p) == 2) return p;
    }
    ADD_FAILURE() << "no chord-name line under the staff's first bar";
    return bar;
  }
  std::string Texte() {
    const char* t = GetTextBlockData(staff, 2, 0, 0, nullptr);
    return t != nullptr ? t : "";
  }
};

TEST_F(LigneAccordsEnPlace, ReturnKeepsTheSymbolAndMovesOnEscapeEnds) {
  const Point p = SurLigne();
  PostFieldKeys("Dm7", 13);
  PostFieldKeys("", 27);
  PointPartition sp{-1, -1};
  WindowXToScoreX(d, PackePointFenetre(p.h, p.v), &sp);
  EditeLigneTexteEnPlace(d, staff, 2, p, sp.x, nullptr);
  EXPECT_EQ(Texte().rfind("Dm7", 0), 0u) << Texte();  // the symbol, then the separator Return moved on with
  EventRecord e{};
  EXPECT_FALSE(EventAvail(1 << keyDown, &e));  // Return left the editor running: Escape ended it
}

// A command key the editor does not take ends the edit and is read next by the command
// dispatcher, before the keys typed after it, with its character as typed.
TEST_F(LigneAccordsEnPlace, ACommandKeyEndsTheEditAndIsReadBeforeTheKeysBehindIt) {
  const Point p = SurLigne();
  // Command-N (its character in the key extra, as the platform gives it), then x and y.
  PostEventFull(keyDown, uint64_t{'n'} << 16 | uint64_t{0x2D} << 8 | 'n', cmdKey, TickCount(), nullptr);
  for (const char* k = "xy"; *k != 0; ++k) PostEventFull(keyDown, static_cast<uint8_t>(*k), 0, TickCount(), nullptr);
  PointPartition sp{-1, -1};
  WindowXToScoreX(d, PackePointFenetre(p.h, p.v), &sp);
  EditeLigneTexteEnPlace(d, staff, 2, p, sp.x, nullptr);
  std::string lus;
  EventRecord e{};
  while (GetNextEvent(1 << keyDown, &e, 0)) {
    lus += static_cast<char>(e.message & 0xFF);
    if ((e.message & 0xFF) == 'n') {
      EXPECT_EQ(e.modifiers, cmdKey);
      EXPECT_EQ(GetEventKeyExtra(), 'n');
    }
  }
  EXPECT_EQ(lus, "nxy");
}

}  // namespace
