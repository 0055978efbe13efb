// A mark dragged by the mouse in a shown score window ends where the button went up, also
// when the last moves and the release were read in one batch after the loop's last turn.
#include <gtest/gtest.h>
#include "engine/CablageMoteur.h"

#include <vector>

#include "app/editing/SaisieNotes.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/markediting/EditionMarques.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/SlotsObjets.h"
#include "engine/score/TempsEvenements.h"
#include "engine/tools/settings/MarquesReglages.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "support/FenetreShellDefilee.h"
#include "support/SourisMinutee.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/platform/PlatformInput.h"

using namespace testsupport;

namespace {

constexpr int16_t kPointOrgue = 49;

class GlisserMarque : public FenetreShellDefilee {
 protected:
  int32_t note = -1;
  void SetUp() override {
    FenetreShellDefilee::SetUp();
    note = InsereNoteAuTemps(Portee0(), 72, 64, 2, GetTempsDebutMesure(d->currentScore, 1), false, false);
    ASSERT_GE(note, 0);
  }
  void TearDown() override {
    SetSuiviSouris(nullptr, 0);
    UpdatePlatformInputState(0, Point{0, 0}, 0);
    FenetreShellDefilee::TearDown();
  }
  // A fresh fermata on the note, unlocked at no offset; its index.
  int16_t PoseMarque() {
    const ObjetPortee* o = GetObjetSymbole(Portee0(), note);
    while (o != nullptr && NbMarques(o->marques) > 0) {
      SupprimeMarqueSymbole(Portee0(), note, 0);
      o = GetObjetSymbole(Portee0(), note);
    }
    return static_cast<int16_t>(AjouteMarqueEvenement(Portee0(), note, kPointOrgue, 0, 0, 0, false));
  }
  MarqueRecord Marque(int16_t m) { return *GetMarqueListe(GetObjetSymbole(Portee0(), note)->marques, m); }
  // The press point in the score and in the window, over the note.
  PointPartition Appui(Point* fenetre) {
    CibleClic c{};
    Genre(SurSymbole(note), &c);
    const PointPartition p = c.scorePoint;
    int16_t entree = -1;
    EXPECT_TRUE(ScorePointToWindow(d, p, fenetre, &entree));
    return p;
  }
  Point Decale(Point p, int16_t dv, int16_t dh) {
    return Point{static_cast<int16_t>(p.v + dv), static_cast<int16_t>(p.h + dh)};
  }
};

TEST_F(GlisserMarque, TheMarkEndsWhereTheButtonWentUpHoweverTheMovesWereRead) {
  Point w{};
  const PointPartition p = Appui(&w);
  // The reference: the same drag followed step by step.
  int16_t m = PoseMarque();
  const Point loin = Decale(w, -10, 12);
  SetSuiviSouris(&loin, 1);
  SuitMarqueSymbole(d, Portee0(), note, m, p, PoigneeCorps, false);
  SetSuiviSouris(nullptr, 0);
  const MarqueRecord attendu = Marque(m);
  ASSERT_EQ(attendu.LockedPosition, 1);
  ASSERT_NE(attendu.XOffset, 0);
  ASSERT_NE(attendu.YOffset, 0);

  struct Cas {
    const char* nom;
    Point depart;
    int16_t boutons;
    std::vector<EtapeSouris> suite;
    bool bouge;
    bool relacheEnFile = false;  // the mouse-up waits in the queue at `loin`
  } cas[] = {
      {"moved and released before the loop looked", Global(loin), 0, {}, true},
      {"one move seen, then the rest and the release at once", Global(Decale(w, -3, 4)), 1, {{0, Global(loin), 0}}, true},
      {"released where it was pressed", Global(w), 0, {}, false},
      {"released at a point, the mouse gone on since", Global(Decale(loin, 30, 30)), 0, {}, true, true},
  };
  for (const Cas& c : cas) {
    m = PoseMarque();
    FlushEvents(everyEvent, 0);
    const Point relache = Global(loin);
    if (c.relacheEnFile) {
      ASSERT_EQ(PostEventFull(mouseUp, 0, 0, 0, &relache), noErr);
    }
    {
      // The click's dispatch draws in the score window.
      SetPortDocument(d);
      SourisMinutee souris(c.depart, c.boutons, c.suite);
      SuitMarqueSymbole(d, Portee0(), note, m, p, PoigneeCorps, false);
    }
    FlushEvents(everyEvent, 0);
    const MarqueRecord apres = Marque(m);
    EXPECT_EQ(apres.LockedPosition, c.bouge ? 1 : 0) << c.nom;
    EXPECT_EQ(apres.XOffset, c.bouge ? attendu.XOffset : 0) << c.nom;
    EXPECT_EQ(apres.YOffset, c.bouge ? attendu.YOffset : 0) << c.nom;
  }
}

}  // namespace
