
/*
 * Checks the list of a score's dynamics, texts and pictures: what is collected, which problems are
 * reported, how rows are sorted and filtered, and what repair, deletion and editing do to the
 * score. The tests put objects into two staves, collect, then read the rows through functions that
 * take no list argument, so the list and its settings are shared state. After changing records or
 * settings by hand they collect again before reading. The Type of a dynamics record is not the
 * kind of its row: Type 1 is listed as kind 2, 10 as kind 1 and 22 as kind 4.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/chords/Dynamiques.h"
#include "engine/dynamics/Dynamics.h"
#include "engine/links/NiveauxNuances.h"
#include "engine/editing/RectsObjets.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/playback/TableTempo.h"
#include "engine/layout/RectsPortees.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/text/OSTTEXT.h"
#include "engine/dialogs/tools/ListeObjets.h"
#include "support/ScoreHelpers.h"

namespace {

// The two staves get frames 100 units high, one from 100 to 200 and the other from 300 to 400 down
// the window, both 2000 wide. These bands are what the off-staff tests measure against.
class ListeObjets : public ::testing::Test {
 protected:
  RessourcesApplication res;
  PartitionHandle score = nullptr;
  DocumentPartition doc{};
  void SetUp() override {
    score = NouvellePartition(nullptr);
    ASSERT_NE(score, nullptr);
    for (int i = 0; i < 2; ++i) {
      PorteeHandle p = CreePorteeAvecClef(score, 0, 1, true);
      ASSERT_NE(p, nullptr);
      (*p)->shown = 1;
      (*p)->frame = Rect{static_cast<int16_t>(100 + 200 * i), 0, static_cast<int16_t>(200 + 200 * i), 2000};
    }
    doc.currentScore = score;
  }
  // The list is shared state that outlives the fixture, so it is released first, while the score
  // it was collected from still exists.
  void TearDown() override {
    LibereListeObjets();
    LiberePartition(score);
  }
  PorteeHandle Portee(int n) { return (*score)->staves[n]; }
  // A dynamics object of that kind inside its staff's frame; its index.
  int16_t Nuance(int staff, int32_t kind, int16_t start, int16_t end = 0, int32_t tick = 0) {
    // The record's address is worked out from the handle after AjouteNuance, because adding can
    // move the block. The record spans 40320 ticks, a quarter of the 161280 that make a whole
    // note.
    PorteeHandle p = Portee(staff);
    const int16_t n = AjouteNuance(p);
    NuanceRecord* o = reinterpret_cast<NuanceRecord*>(*(*p)->dynamics) + n;
    InitNuance(o, kind);
    o->AreaLeft = tick;
    o->AreaRight = tick + 40320;
    o->AreaTop = 10;
    o->AreaBottom = 30;
    o->StartValue = start;
    o->EndValue = end;
    return n;
  }
  // The reference points into the staff's dynamics block, so fetch it again after anything that
  // adds or deletes dynamics.
  NuanceRecord& Objet(int staff, int n) { return reinterpret_cast<NuanceRecord*>(*(*Portee(staff))->dynamics)[n]; }
  std::string Ligne(int row) {
    char out[700];
    TexteLigneListeObjets(&doc, GetEntreeListeObjets(row), out, sizeof out);
    return out;
  }
  // Kinds in row order, so that a sort or a filter can be checked with one comparison.
  std::vector<int32_t> Genres() {
    std::vector<int32_t> g;
    for (int32_t i = 0; i < NbEntreesListeObjets(); ++i) g.push_back(GetEntreeListeObjets(i)->kind);
    return g;
  }
};

TEST_F(ListeObjets, AScoreWithoutObjectsListsNothing) {
  EXPECT_FALSE(PartitionAObjetsListables(score));
  CollecteObjetsPartition(&doc);
  EXPECT_EQ(NbEntreesListeObjets(), 0);
  EXPECT_EQ(NbProblemesListeObjets(), 0);
  // A lyric block is no free text and is not listed either.
  ASSERT_GE(AjouteBlocTexteDefaut(Portee(0), BlocTexteParoles, 0, 0, 100, "la"), 0);
  EXPECT_FALSE(PartitionAObjetsListables(score));
  ASSERT_GE(AjouteBlocTexteDefaut(Portee(0), BlocTexteLibre, 10, 0, 100, "Allegro"), 0);
  EXPECT_TRUE(PartitionAObjetsListables(score));
}

TEST_F(ListeObjets, EqualHairpinIsUselessAndItsRepairDeletesIt) {
  // 60 to 60 changes nothing and is the useless one; 40 to 90 is a real change and must stay
  // unmarked.
  Nuance(0, 1, 60, 60);
  Nuance(0, 1, 40, 90);
  CollecteObjetsPartition(&doc);
  ASSERT_EQ(NbEntreesListeObjets(), 2);
  EXPECT_EQ(NbProblemesListeObjets(), 1);
  const EntreeListeObjets* e = GetEntreeListeObjets(0);
  EXPECT_EQ(e->kind, 2);
  EXPECT_EQ(e->problems, kProblemeInutile);
  EXPECT_EQ(Ligne(0).substr(0, 1), "*");
  EXPECT_EQ(Ligne(1).substr(0, 1), " ");
  // The row's text names its problem in brackets, besides the star in its first column.
  EXPECT_NE(Ligne(0).find(" ["), std::string::npos);
  CorrigeObjetListe(&doc, 0);
  ASSERT_EQ((*Portee(0))->dynamicsCount, 1);
  // Deleting record 0 moves the next one down, so index 0 now holds the hairpin that starts at 40.
  EXPECT_EQ(Objet(0, 0).StartValue, 40);
}

TEST_F(ListeObjets, TempoOutOfRangeIsRepairedToSixty) {
  struct Cas {
    int16_t tempo;
    int32_t problems;
  };
  // 120 from the start; 400 and 2 are out of range, 120 again repeats the tempo in force.
  Nuance(1, 22, 120);
  for (const Cas& c : {Cas{400, kProblemeValeur}, Cas{2, kProblemeValeur}, Cas{90, 0}, Cas{120, kProblemeInutile}}) {
    // Each case starts from one mark on the first staff and no tempo table, so nothing worked out
    // for the previous value can decide this one.
    LibereNuances(Portee(0));
    LibereTableTempoPartition(score);
    Nuance(0, 22, c.tempo, 0, 161280);
    CollecteObjetsPartition(&doc);
    ASSERT_EQ(NbEntreesListeObjets(), 2) << c.tempo;
    // The mark on the first staff is row 0 although it stands at 161280 and the other staff's mark
    // at 0: with equal kinds the staff comes before the time.
    EXPECT_EQ(GetEntreeListeObjets(0)->staff, 0);
    EXPECT_EQ(GetEntreeListeObjets(0)->kind, 4);
    EXPECT_EQ(GetEntreeListeObjets(0)->problems, c.problems) << c.tempo;
  }
  LibereNuances(Portee(0));
  LibereTableTempoPartition(score);
  // The last case left a useless 120 behind, so the out-of-range mark is put back before the
  // repair.
  Nuance(0, 22, 400, 0, 161280);
  CollecteObjetsPartition(&doc);
  CorrigeObjetListe(&doc, 0);
  ASSERT_EQ((*Portee(0))->dynamicsCount, 1);
  EXPECT_EQ(Objet(0, 0).StartValue, 60);
  CollecteObjetsPartition(&doc);
  // 60 is in range and differs from the 120 in force before it, so the repaired mark is neither
  // out of range nor useless.
  EXPECT_EQ(GetEntreeListeObjets(0)->problems, 0);
}

TEST_F(ListeObjets, ObjectFarAboveItsStaffIsMovedToItsTop) {
  const int16_t n = Nuance(0, 10, 80);
  Objet(0, n).AreaTop = -3000;
  Objet(0, n).AreaBottom = -2980;
  // Measured before the repair, since the move must keep the height: only the position may change.
  LongRect avant{};
  GetRectNuance(&doc, Portee(0), n, &avant);
  CollecteObjetsPartition(&doc);
  ASSERT_EQ(NbEntreesListeObjets(), 1);
  EXPECT_EQ(GetEntreeListeObjets(0)->problems, kProblemeHorsPortee);
  CorrigeObjetListe(&doc, 0);
  LongRect apres{}, portee{};
  GetRectNuance(&doc, Portee(0), n, &apres);
  GetRectPorteeOuVoisine(&doc, 0, &portee);
  // Both rectangles come from the layout functions, so the tops are compared in the same
  // coordinates and not in the record's own AreaTop units.
  EXPECT_EQ(apres.top, portee.top);
  EXPECT_EQ(apres.bottom - apres.top, avant.bottom - avant.top);
  CollecteObjetsPartition(&doc);
  EXPECT_EQ(GetEntreeListeObjets(0)->problems, 0);
}

TEST_F(ListeObjets, SortColumnsAndDirection) {
  Nuance(0, 22, 90);      // kind 4
  Nuance(0, 1, 40, 90);   // kind 2
  Nuance(1, 10, 80);      // kind 1, on the second staff
  // The settings are read when the list is collected, so each change below needs a new collection
  // to show.
  ReglagesListeObjets* r = GetReglagesListeObjets();
  struct Cas {
    int32_t column;
    bool ascending;
    std::vector<int32_t> kinds;
  };
  // Column 1 descending puts the second staff's object first, then kinds 2 and 4 of the first
  // staff, although the tempo was added before the hairpin. Column 4 expects 2, 4, 1 in both
  // directions: the direction must not turn round rows that are equal in the sorted column.
  for (const Cas& c : {Cas{0, true, {1, 2, 4}}, Cas{0, false, {4, 2, 1}}, Cas{1, false, {1, 2, 4}},
                       Cas{4, true, {2, 4, 1}}, Cas{4, false, {2, 4, 1}}}) {
    r->sortColumn = c.column;
    r->ascending = c.ascending;
    CollecteObjetsPartition(&doc);
    EXPECT_EQ(Genres(), c.kinds) << c.column << " " << c.ascending;
  }
  r->sortColumn = 0;
  r->ascending = true;
  r->kindFilter = 2;
  CollecteObjetsPartition(&doc);
  EXPECT_EQ(Genres(), std::vector<int32_t>{2});
  // A kind filter of 0 lets the other kinds through again. The staff filter counts from 0, so 1
  // keeps the second staff, whose only object is of kind 1.
  r->kindFilter = 0;
  r->staffFilter = 1;
  CollecteObjetsPartition(&doc);
  EXPECT_EQ(Genres(), std::vector<int32_t>{1});
}

TEST_F(ListeObjets, AllRowsAreTreatedOnceFromTheLastToTheFirst) {
  // The useless hairpins are records 0 and 2 of their staff. Deleting 0 first would move the other
  // to 1, and an index of 2 noted earlier would miss it; going from the last to the first keeps
  // the indices still to be treated valid.
  Nuance(0, 1, 50, 50);
  Nuance(0, 10, 80);
  Nuance(0, 2, 70, 70);
  Nuance(1, 22, 120);
  Nuance(1, 22, 400, 0, 161280);
  ASSERT_GE(AjouteBlocTexteDefaut(Portee(1), BlocTexteLibre, 10, 0, 40320, "Dolce"), 0);
  // Repairing every row deletes both useless hairpins and sets the tempo, keeping the rest.
  GetReglagesListeObjets()->sortColumn = 2;
  CollecteObjetsPartition(&doc);
  ASSERT_EQ(NbEntreesListeObjets(), 6);
  // True repairs every row and false, further down, deletes every row, whether it has a problem or
  // not.
  TraiteToutesLignesListeObjets(&doc, true);
  EXPECT_EQ((*Portee(0))->dynamicsCount, 1);
  EXPECT_EQ(Objet(0, 0).Type, 10);
  ASSERT_EQ((*Portee(1))->dynamicsCount, 2);
  EXPECT_EQ(Objet(1, 1).StartValue, 60);
  // Nothing is collected here by the test, so the treatment itself must leave the list up to date.
  EXPECT_EQ(NbProblemesListeObjets(), 0);
  // Deleting every row leaves nothing to list.
  TraiteToutesLignesListeObjets(&doc, false);
  EXPECT_EQ(NbEntreesListeObjets(), 0);
  EXPECT_FALSE(PartitionAObjetsListables(score));
}

}  // namespace

// A lone first tempo mark that repeats the score's own tempo does nothing; one that changes it
// is kept.
TEST_F(ListeObjets, ALoneFirstTempoMarkIsUselessWhenItRepeatsTheScoresTempo) {
  (*score)->tempo = 120;
  // The mark stands at tick 0 with no other before it, so the score's own 120 is the tempo it is
  // compared with.
  for (const auto& [tempo, problems] : {std::pair<int, int>{120, kProblemeInutile}, std::pair<int, int>{90, 0}}) {
    LibereNuances(Portee(0));
    LibereTableTempoPartition(score);
    Nuance(0, 22, static_cast<int16_t>(tempo));
    CollecteObjetsPartition(&doc);
    ASSERT_EQ(NbEntreesListeObjets(), 1);
    EXPECT_EQ(GetEntreeListeObjets(0)->problems, problems) << tempo;
  }
}

// An object whose rectangle is a line (no height or no width) inside its staff is not off it;
// the same line far above the staff is.
TEST_F(ListeObjets, AnObjectWithAnEmptyRectangleInsideItsStaffIsNotOffIt) {
  const int16_t n = Nuance(0, 10, 80);
  struct Cas {
    int32_t top, bottom, problems;
  };
  // Top equals bottom in both cases, so a plain intersection test that rejects empty rectangles
  // would report the first one too.
  for (const Cas& c : {Cas{20, 20, 0}, Cas{-3000, -3000, kProblemeHorsPortee}}) {
    Objet(0, n).AreaTop = c.top;
    Objet(0, n).AreaBottom = c.bottom;
    CollecteObjetsPartition(&doc);
    ASSERT_EQ(NbEntreesListeObjets(), 1);
    EXPECT_EQ(GetEntreeListeObjets(0)->problems, c.problems) << c.top;
  }
  Objet(0, n).AreaTop = 10;
  Objet(0, n).AreaBottom = 30;
  // Now the width is zero and the height is normal again.
  Objet(0, n).AreaRight = Objet(0, n).AreaLeft;
  CollecteObjetsPartition(&doc);
  EXPECT_EQ(GetEntreeListeObjets(0)->problems, 0);
}

// A staff runs through the score: an object of a bar right of the staff's frame in the window
// is on its staff while it stands in the staff's band, and off it below the band.
TEST_F(ListeObjets, AnObjectOfALaterBarRightOfTheWindowIsOnItsStaff) {
  (*Portee(0))->frame.right = 300;
  // Tick 40 * 40320 is 1612800, ten whole notes into the score.
  const int16_t n = Nuance(0, 10, 80, 0, 40 * 40320);
  LongRect r{};
  GetRectNuance(&doc, Portee(0), n, &r);
  // Guards the premise: if the layout put the object inside the frame, the test would prove
  // nothing.
  ASSERT_GT(r.left, 300);
  CollecteObjetsPartition(&doc);
  ASSERT_EQ(NbEntreesListeObjets(), 1);
  EXPECT_EQ(GetEntreeListeObjets(0)->problems, 0);
  Objet(0, n).AreaTop = 3000;
  Objet(0, n).AreaBottom = 3020;
  CollecteObjetsPartition(&doc);
  EXPECT_EQ(GetEntreeListeObjets(0)->problems, kProblemeHorsPortee);
}

// ---- A picture edited from the list ----

#include <cstdlib>

#include "engine/drawing/DessinGraphiques.h"
#include "engine/drawing/ObjetGraphique.h"
#include "engine/drawing/Offscreens.h"
#include "engine/hooks/DialogHooks.h"
#include "toolkit/images/IxelImageCodec.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// The hook is a plain function without a context argument, so what it sees and what it answers
// pass through this global.
struct DialogueListe {
  float vu = 0;       // the width scale the dialog was shown
  float rendu = 50;   // the scale it gives back
  bool accepte = true;
} gDialogueListe;

// Stands in for the dialog. The scale shown is noted even when it is cancelled, and a cancel
// leaves both scales untouched.
bool DialogueImageListe(PartitionHandle, PorteeHandle, int16_t, float* h, float* v) {
  gDialogueListe.vu = *h;
  if (!gDialogueListe.accepte) return false;
  *h = *v = gDialogueListe.rendu;
  return true;
}

// The list's editor on a 40 x 20 picture shows it at its scale (100 %) and a scale given back
// resizes it (the left and top edges kept); cancelled, the picture is left as it was.
TEST_F(ListeObjets, APictureEditedFromTheListIsResizedFromTheScalesGivenBack) {
  DialogHooks avant = GetDialogHooks();
  DialogHooks h = avant;
  h.imageObjet = DialogueImageListe;
  InstallDialogHooks(h);
  gDialogueListe = DialogueListe{};
  std::vector<uint8_t> rgba(40 * 20 * 4, 200);
  size_t taille = 0;
  uint8_t* octets = EncodeImageFile(rgba.data(), 40, 20, "png", 90, &taille);
  ASSERT_NE(octets, nullptr);
  PorteeHandle p = Portee(0);
  const int16_t n = AjouteGraphiquePortee(p);
  ASSERT_GE(n, 0);
  ObjetGraphique* o = GetGraphiquePortee(p, n);
  // The encoded bytes are copied into a handle of the picture's own, so the encoder's buffer can
  // be freed at once.
  o->donnees = IxelNewHandle(static_cast<int32_t>(taille), FourCC("test"));
  std::memcpy(*o->donnees, octets, taille);
  std::free(octets);
  o->kind = 3;
  o->fixedScale = 1;
  // Horizontal positions count 32 units to a pixel and vertical ones count pixels: 40 * 32 wide
  // and 20 high match the image, hence 100 %.
  o->left = 100 * 32;
  o->right = 140 * 32;
  o->top = 10;
  o->bottom = 30;
  CollecteObjetsPartition(&doc);
  ASSERT_EQ(NbEntreesListeObjets(), 1);
  ASSERT_EQ(GetEntreeListeObjets(0)->kind, 10);
  // Cancelling comes first, so the picture is still at 100 % when the second pass opens the
  // dialog. Accepting 50 then gives 20 * 32 by 10.
  for (const bool accepte : {false, true}) {
    gDialogueListe.accepte = accepte;
    EXPECT_EQ(EditeObjetListe(&doc, 0), accepte);
    EXPECT_NEAR(gDialogueListe.vu, 100.0f, 1.0f) << "shown at its scale";
    // Fetched again because the edit may have moved the picture's record.
    o = GetGraphiquePortee(p, 0);
    EXPECT_EQ(o->left, 100 * 32);
    EXPECT_EQ(o->top, 10);
    EXPECT_EQ(o->right - o->left, (accepte ? 20 : 40) * 32) << "accepted " << accepte;
    EXPECT_EQ(o->bottom - o->top, accepte ? 10 : 20);
  }
  LibereGraphiquesPortee(p);
  InstallDialogHooks(avant);
}

}  // namespace
