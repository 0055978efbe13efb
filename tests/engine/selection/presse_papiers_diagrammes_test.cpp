// Chord diagrams and score edits: the 'DIAG' clipboard entry (times from the selection's
// start, staves counted in shown staves, chords found again or added to the staff's list,
// damaged data) and the diagrams following bar deletions, time cuts and layout changes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/layout/AncragesDiagrammes.h"
#include "engine/selection/Selection.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/diagrams/Diagrammes.h"
#include "engine/diagrams/DiagrammesPortee.h"
#include "support/ScoreFixture.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/scrap/IxelScrap.h"

namespace presse_papiers_diagrammes {
namespace {

class PressePapiersDiagrammes : public ScoreFixture {
 protected:
  void SetUp() override {
    MakeScore(8);
    for (int i = 0; i < 3; ++i) (*AddStaff())->shown = 1;
    ZeroScrap();
  }
  void TearDown() override {
    FermeLecturePresseDiagrammes();
    for (PorteeHandle s : staves) {
      LibereDiagrammes(s);
      (*s)->staffChords = IxelDisposeHandle((*s)->staffChords);
    }
    ZeroScrap();
    ScoreFixture::TearDown();
  }
  void Selection(int32_t debut, int32_t fin, int32_t premiere, int32_t derniere) {
    (*score)->selectionStart = debut;
    (*score)->selectionEnd = fin;
    (*score)->firstSelectedStaff = static_cast<int16_t>(premiere);
    (*score)->lastSelectedStaff = static_cast<int16_t>(derniere);
  }
  // A time-tied diagram of an Em7 fingering no list holds.
  DiagrammePortee* Diagramme(int staff, int32_t gauche, int32_t droite, uint8_t selectionne = 0) {
    PorteeHandle s = staves[static_cast<size_t>(staff)];
    const int16_t n = AjouteDiagramme(s);
    EXPECT_GE(n, 0);
    DiagrammePortee* d = GetDiagrammePorteeObjet(s, n);
    *d = DiagrammePortee{};
    std::strcpy(d->chord.name, "Em7");
    d->chord.RootNote = 2, d->chord.Third = 1, d->chord.Seventh = 1;
    d->chord.neck = 1001;
    d->chord.Octave = 4;
    d->AreaLeft = gauche, d->AreaRight = droite, d->AreaTop = -70, d->AreaBottom = -20;
    d->ResteGauche = 3, d->ResteDroite = -2, d->DecalageCase = 0;
    d->AfficheNom = 1, d->LineColor = 5, d->FingerColor = 6, d->TextColor = 7;
    std::memcpy(d->strings, "0 0000", 6);
    d->firstCase = 1;
    d->NumberOfFingers = 1;
    d->fingers[0] = DoigtAccord{{1, 1, 1}};
    d->key = 1234;
    d->Selectionne = selectionne;
    d->ChordNumber = -1;
    return d;
  }
  std::vector<uint8_t> Donnees() {
    Handle h = IxelNewHandle(0, FourCC("test"));
    int32_t offset = 0;
    const int32_t n = GetScrapData(h, FourCC("DIAG"), &offset);
    std::vector<uint8_t> v;
    if (n > 0) v.assign(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + n);
    IxelDisposeHandle(h);
    return v;
  }
};

TEST_F(PressePapiersDiagrammes, ARoundTripKeepsEveryFieldWithEdgesFromTheSelectionStart) {
  const DiagrammePortee avant = *Diagramme(1, 100000, 140000);
  Diagramme(1, 400000, 440000);  // outside the time selection
  Selection(80640, 200000, 0, 2);
  EXPECT_EQ(CopieDiagrammesPresse(score), 1);
  const std::vector<uint8_t> d = Donnees();
  ASSERT_GE(d.size(), 10u);
  EXPECT_EQ(std::vector<uint8_t>(d.begin(), d.begin() + 10),
            (std::vector<uint8_t>{0, 0, 0, 1, 0xCA, 0xFE, 0xDE, 0xCA, 0x99, 0x60}));
  ASSERT_EQ(OuvreLecturePresseDiagrammes(), 1);
  int16_t decalage = -1;
  DiagrammePortee lu{};
  ASSERT_TRUE(LitDiagrammePresse(&decalage, &lu));
  EXPECT_EQ(decalage, 1);
  EXPECT_EQ(lu.AreaLeft, 100000 - 80640);
  EXPECT_EQ(lu.AreaRight, 140000 - 80640);
  DiagrammePortee attendu = avant;
  attendu.AreaLeft = lu.AreaLeft, attendu.AreaRight = lu.AreaRight;
  attendu.ChordNumber = lu.ChordNumber, attendu.anchor = lu.anchor, attendu.anchorOffset = lu.anchorOffset;
  EXPECT_EQ(std::memcmp(&lu, &attendu, sizeof lu), 0) << "a field changed on the way";
  EXPECT_FALSE(LitDiagrammePresse(&decalage, &lu));  // the last one ends the reading

  // Pasted on the first staff at bar 2: onto staff 1 at 161280 + the offset; its chord, in no
  // list, becomes the staff's own first record, whose key the diagram takes.
  Selection(161280, 170000, 0, 0);
  EXPECT_EQ(ColleDiagrammesPresse(score), 1);
  ASSERT_EQ(NbDiagrammes(staves[1]), 3);
  const DiagrammePortee colle = *GetDiagrammePorteeObjet(staves[1], 2);
  EXPECT_EQ(colle.AreaLeft, 161280 + 100000 - 80640);
  EXPECT_EQ(colle.AreaRight, 161280 + 140000 - 80640);
  EXPECT_STREQ(colle.chord.name, "Em7");
  ASSERT_NE((*staves[1])->staffChords, nullptr);
  ASSERT_EQ(IxelGetHandleSize((*staves[1])->staffChords), static_cast<int32_t>(sizeof(AccordRecord)));
  const AccordRecord propre = *reinterpret_cast<AccordRecord*>(*(*staves[1])->staffChords);
  EXPECT_STREQ(propre.chord.name, "Em7");
  EXPECT_EQ(colle.key, propre.key);
  EXPECT_EQ(colle.key, SignatureAccord(&propre));
  EXPECT_EQ(colle.ChordNumber, kNumeroListePropre);
  // A second paste finds the staff's record and adds none.
  ColleDiagrammesPresse(score);
  EXPECT_EQ(IxelGetHandleSize((*staves[1])->staffChords), static_cast<int32_t>(sizeof(AccordRecord)));
  EXPECT_EQ(GetDiagrammePorteeObjet(staves[1], 3)->ChordNumber, kNumeroListePropre);
  EXPECT_EQ(NbDiagrammes(staves[0]), 0);
}

TEST_F(PressePapiersDiagrammes, SelectedDiagramsPastedOnTheLastStaffDropThoseWithoutATarget) {
  Diagramme(0, 10000, 20000, 1);
  Diagramme(1, 30000, 60000, 1);
  Diagramme(2, 30000, 60000, 1);
  Selection(0, 0, -1, -1);
  CopieDiagrammesPresse(score);
  ASSERT_EQ(NbDiagrammesPresse(), 3);
  Selection(161280, 170000, 2, 2);
  ColleDiagrammesPresse(score);
  ASSERT_EQ(NbDiagrammes(staves[2]), 2);
  EXPECT_EQ(GetDiagrammePorteeObjet(staves[2], 1)->AreaLeft, 161280);  // the copy starts at the first one
  EXPECT_EQ(GetDiagrammePorteeObjet(staves[2], 1)->Selectionne, 1);
  EXPECT_EQ(NbDiagrammes(staves[0]), 1);
  EXPECT_EQ(NbDiagrammes(staves[1]), 1);
}

TEST_F(PressePapiersDiagrammes, NothingHeldPutsNothingOnTheClipboard) {
  Diagramme(0, 10000, 20000, 0);
  Selection(0, 0, -1, -1);
  CopieDiagrammesPresse(score);
  EXPECT_TRUE(Donnees().empty());
  Selection(1000000, 1100000, 0, 2);  // a time selection that meets none
  CopieDiagrammesPresse(score);
  EXPECT_TRUE(Donnees().empty());
  EXPECT_EQ(NbDiagrammesPresse(), 0);
}

TEST_F(PressePapiersDiagrammes, UnsoundDataPastesNothing) {
  Diagramme(0, 10000, 20000, 1);
  Selection(0, 0, -1, -1);
  CopieDiagrammesPresse(score);
  const std::vector<uint8_t> bon = Donnees();
  ASSERT_GT(bon.size(), 40u);
  LibereDiagrammes(staves[0]);
  std::vector<uint8_t> marqueur = bon, version = bon, aucun = bon, loin = bon;
  marqueur[5] = 0;
  version[8] = 0xFF;  // a version this program does not know
  aucun[3] = 0;
  loin[0] = 0x7F;  // a count far past the bytes: bounded by them
  const std::vector<uint8_t> coupe(bon.begin(), bon.end() - 30);
  struct Cas {
    const std::vector<uint8_t>* data;
    int diagrammes;
  } const cas[] = {{&marqueur, 0}, {&version, 0}, {&aucun, 0}, {&coupe, 0}, {&loin, 1}, {&bon, 1}};
  for (const Cas& c : cas) {
    ZeroScrap();
    PutScrap(static_cast<int32_t>(c.data->size()), FourCC("DIAG"), c.data->data());
    Selection(0, 100, 0, 0);
    ColleDiagrammesPresse(score);
    EXPECT_EQ(NbDiagrammes(staves[0]), c.diagrammes) << c.data->size();
    LibereDiagrammes(staves[0]);
  }
}

// Bars 3 and 4 deleted: the diagram starting in bar 3 goes, the one of bar 2 reaching into bar
// 4 keeps its edges, the one of bar 6 moves back two bars.
TEST_F(PressePapiersDiagrammes, BarDeletionTakesTheDiagramsStartingInTheDeletedBars) {
  constexpr int32_t kMesure = 161280;
  Diagramme(0, kMesure + 100, 3 * kMesure + 50);
  Diagramme(0, 2 * kMesure + 10, 2 * kMesure + 9000);
  Diagramme(0, 5 * kMesure, 5 * kMesure + 9000);
  DecaleDiagrammesSuppressionMesures(staves[0], 2, 2);
  ASSERT_EQ(NbDiagrammes(staves[0]), 2);
  EXPECT_EQ(GetDiagrammePorteeObjet(staves[0], 0)->AreaLeft, kMesure + 100);
  EXPECT_EQ(GetDiagrammePorteeObjet(staves[0], 0)->AreaRight, 3 * kMesure + 50);
  EXPECT_EQ(GetDiagrammePorteeObjet(staves[0], 1)->AreaLeft, 3 * kMesure);
  EXPECT_EQ(GetDiagrammePorteeObjet(staves[0], 1)->AreaRight, 3 * kMesure + 9000);
}

// Two bars inserted at bar 3: the diagrams from its start on move by the duration given, or
// by the two bars' time without one; earlier and fixed-scale ones stay.
TEST_F(PressePapiersDiagrammes, BarInsertionMovesTheDiagramsFromItsStartOn) {
  constexpr int32_t kMesure = 161280;
  for (const int32_t duree : {1000, -1}) {
    LibereDiagrammes(staves[0]);
    Diagramme(0, kMesure + 100, 3 * kMesure + 50);
    Diagramme(0, 2 * kMesure, 2 * kMesure + 9000);
    DiagrammePortee* fixe = Diagramme(0, 3 * kMesure, 3 * kMesure + 500);
    fixe->IsFixedScale = 1;
    DecaleDiagrammesInsertionMesures(staves[0], 2, 2, duree);
    const int32_t d = duree >= 0 ? duree : 2 * kMesure;
    EXPECT_EQ(GetDiagrammePorteeObjet(staves[0], 0)->AreaLeft, kMesure + 100);
    EXPECT_EQ(GetDiagrammePorteeObjet(staves[0], 0)->AreaRight, 3 * kMesure + 50);
    EXPECT_EQ(GetDiagrammePorteeObjet(staves[0], 1)->AreaLeft, 2 * kMesure + d);
    EXPECT_EQ(GetDiagrammePorteeObjet(staves[0], 1)->AreaRight, 2 * kMesure + 9000 + d);
    EXPECT_EQ(GetDiagrammePorteeObjet(staves[0], 2)->AreaLeft, 3 * kMesure);
  }
}

// With a range selection the diagrams meeting it on the selected staves are the selection's,
// whatever their own flag; without one those selected. Colouring and deleting take them alone.
TEST_F(PressePapiersDiagrammes, TheSelectionsDiagramsAreColouredAndDeleted) {
  for (size_t k = 0; k < staves.size(); ++k) (*staves[k])->index = static_cast<int16_t>(k);
  Diagramme(0, 500, 900, 1);    // selected, before the range
  Diagramme(0, 1200, 1500);     // inside [1000, 2000]
  Diagramme(0, 800, 2500);      // spans the range
  Diagramme(1, 1200, 1500);     // inside, on an unselected staff
  Diagramme(0, 3000, 3500, 1);  // selected, after the range
  Selection(0, 0, 0, 0);
  EXPECT_TRUE(ExisteDiagrammeSelectionne(score));
  Selection(1000, 2000, 0, 0);
  std::vector<bool> dans;
  for (int16_t i = 0; i < NbDiagrammes(staves[0]); ++i) dans.push_back(DiagrammeDansSelection(score, staves[0], i));
  EXPECT_EQ(dans, (std::vector<bool>{false, true, true, false}));
  EXPECT_FALSE(DiagrammeDansSelection(score, staves[1], 0));
  SetCouleurDiagrammesSelectionnes(score, 9);
  std::vector<int> couleurs;
  for (int16_t i = 0; i < NbDiagrammes(staves[0]); ++i) couleurs.push_back(GetDiagrammePorteeObjet(staves[0], i)->TextColor);
  EXPECT_EQ(couleurs, (std::vector<int>{7, 9, 9, 7}));
  EffaceDiagrammesSelectionnes(score);
  ASSERT_EQ(NbDiagrammes(staves[0]), 2);
  EXPECT_EQ(GetDiagrammePorteeObjet(staves[0], 0)->AreaLeft, 500);
  EXPECT_EQ(GetDiagrammePorteeObjet(staves[0], 1)->AreaLeft, 3000);
  EXPECT_EQ(NbDiagrammes(staves[1]), 1);
  EXPECT_FALSE(ExisteDiagrammeSelectionne(score));
  // No range: the selected ones.
  Selection(0, 0, 0, 0);
  EffaceDiagrammesSelectionnes(score);
  EXPECT_EQ(NbDiagrammes(staves[0]), 0);
  EXPECT_FALSE(ExisteDiagrammeSelectionne(score));
}

TEST_F(PressePapiersDiagrammes, ATimeCutMovesLaterDiagramsBackAndTakesOrKeepsThoseInside) {
  struct Cas {
    bool garde;
    std::vector<int32_t> gauches, droites;
  } const cas[] = {{false, {500, 1000}, {900, 1500}}, {true, {500, 1000, 1000}, {900, 1300, 1500}}};
  for (const Cas& c : cas) {
    LibereDiagrammes(staves[0]);
    Diagramme(0, 500, 900);    // before the cut: unchanged, though it reaches into it
    Diagramme(0, 1200, 1500);  // inside [1000, 2000)
    Diagramme(0, 2000, 2500);  // after it: back by 1000
    DiagrammePortee* fixe = Diagramme(0, 64000, 96000);
    fixe->IsFixedScale = 1;  // fixed-scale ones stay
    RetireTempsDiagrammes(staves[0], 1000, 2000, c.garde);
    std::vector<int32_t> gauches, droites;
    for (int16_t i = 0; i < NbDiagrammes(staves[0]); ++i) {
      const DiagrammePortee* d = GetDiagrammePorteeObjet(staves[0], i);
      if (d->IsFixedScale) {
        EXPECT_EQ(d->AreaLeft, 64000);
        continue;
      }
      gauches.push_back(d->AreaLeft);
      droites.push_back(d->AreaRight);
    }
    EXPECT_EQ(gauches, c.gauches) << c.garde;
    EXPECT_EQ(droites, c.droites) << c.garde;
  }
}

// Nested saves: only the outer restore puts the diagrams back from their anchors.
TEST_F(PressePapiersDiagrammes, TwoNestedAnchorSavesRecomputeOnceAtTheOuterRestore) {
  PorteeHandle s = staves[0];
  for (int i = 0; i < 4; ++i) {
    Append(s, {60, 40320});
    Ev(s, i).eventId = 11 + i;
  }
  Diagramme(0, 40320, 60000);
  EXPECT_EQ(SauveAncresDiagrammes(score, 1), 1);
  EXPECT_EQ(SauveAncresDiagrammes(score, 1), 2);
  GetDiagrammePorteeObjet(s, 0)->AreaLeft = 999;
  GetDiagrammePorteeObjet(s, 0)->AreaRight = 999 + 19680;
  EXPECT_EQ(RestaureAncresDiagrammes(score, 1), 1);
  EXPECT_EQ(GetDiagrammePorteeObjet(s, 0)->AreaLeft, 999) << "the inner restore recomputed";
  EXPECT_EQ(RestaureAncresDiagrammes(score, 1), 0);
  EXPECT_EQ(GetDiagrammePorteeObjet(s, 0)->AreaLeft, 40320);
  EXPECT_EQ(GetDiagrammePorteeObjet(s, 0)->AreaRight, 40320 + 19680);
  EXPECT_EQ((*score)->diagramAnchorNesting, 0);
}

}  // namespace
}  // namespace presse_papiers_diagrammes
