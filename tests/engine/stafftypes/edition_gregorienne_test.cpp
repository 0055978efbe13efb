// Plainchant editing: the link chain repair, linking and unlinking the selection, the hit
// tests around heads and neumes, entering and erasing notes, the help text and the note
// positions of a measure.
#include "engine/CablageMoteur.h"
#include <memory>
#include <string>
#include <vector>

#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsPianoRoll.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/Zoom.h"
#include "engine/links/OstLiaison.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Document.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/Portee.h"
#include "engine/score/SlotsObjets.h"
#include "engine/score/TempsEvenements.h"
#include "engine/stafftypes/EditionGregorienne.h"
#include "engine/stafftypes/PlainChant.h"
#include "engine/language/Messages.h"
#include "support/ScoreFixture.h"
#include "support/ScoreHelpers.h"

namespace {

// The hook lambda set in SetUp captures nothing, so the last help text reaches the tests through
// this global. SetUp clears it, so a test never reads the text of the one before.
std::string gAide;
// Handed out by the `saisie` callback of the click test, which fills it again before each click.
SaisieGregorienne gSaisie{};
// Release point handed out by the drag test's callback. A horizontal value of 0 stands for a
// release outside the staff.
Point gLache{};

// Fixture with one plainchant staff at index 0, a document joined to the score, and the links and
// deletions of the piano roll wired in. The helpers write notes and links directly, then read the
// result back as neumes, links or head positions.
class EditionGregorienne : public ScoreFixture {
 protected:
  PorteeHandle staff = nullptr;
  std::unique_ptr<DocumentPartition> doc;
  // The order matters: the staff needs its plainchant operations before its metrics are computed
  // through `ops`, and the document can point to the score only once MakeScore has run.
  void SetUp() override {
    SetZoomResolution(72);
    MakeScore(4);
    MesuresRegulieres(4);
    staff = AddStaff();
    InstallePorteeGregorienne(staff);
    (*staff)->shown = 1;
    (*staff)->fichier.SymbolDefaultSize = 72;
    (*staff)->ops.calculeMetriques(staff);
    doc.reset(new DocumentPartition{});
    doc->currentScore = score;
    (*score)->document = doc.get();
    // The shell's links and deletions.
    CablePianoRoll();
    EngineHooks h{};
    h.ligneAide = [](const char* text) { gAide = text; };
    InstallEngineHooks(h);
    gAide.clear();
  }
  // The callbacks are process-wide, so empty ones are put back before the next test. The staff's
  // own objects go while its handle is still valid, and the base class comes last because it ends
  // the score and staves used here.
  void TearDown() override {
    InstalleRappelsGregorien(RappelsGregorien{});
    InstalleRappelsPianoRoll(RappelsPianoRoll{});
    InstallEngineHooks(EngineHooks{});
    (*score)->document = nullptr;
    LibereObjetsPortee(staff);
    IxelDisposeHandle((*staff)->voiceParams);
    (*staff)->voiceParams = nullptr;
    ScoreFixture::TearDown();
  }
  // Each pitch becomes one event of 40320, so on an empty staff note k starts at k * 40320 and
  // four of them fill a measure of 161280. A negative pitch enters a rest.
  void Notes(std::initializer_list<int> pitches) {
    for (int p : pitches) Append(staff, Evt{p, 40320});
  }
  // Writes the same id as a start on a and an end on b. Notes between them get no link of their
  // own yet belong to the neume: Relie(0, 2, 1) makes one neume of three notes.
  void Relie(int32_t a, int32_t b, int32_t id) {
    SetLiaisonDebut(staff, a, id, nullptr, JeuLiaisons);
    SetLiaisonFin(staff, b, id, nullptr, JeuLiaisons);
  }
  // Note counts of the neumes from the first symbol, rests skipped.
  std::vector<int> Neumes() {
    std::vector<int> v;
    const EvenementRecord* ev = reinterpret_cast<EvenementRecord*>(*(*staff)->events);
    for (int32_t k = 0; k < (*staff)->eventCount;) {
      if (ev[k].pitch <= 0) {
        k++;
        continue;
      }
      NeumeRecord n{};
      // ConstruitNeume returns the index after the neume's last note, which moves the loop on. For
      // 60, 62, 64 with the first two linked, k goes 0, 2, 3 and the result is {2, 1}. The x
      // position is passed as 0 since only the count is used.
      k = ConstruitNeume(staff, ev, k, (*staff)->eventCount, 0, &n);
      v.push_back(n.nbNotes);
    }
    return v;
  }
  // The centre of note i's head of the neume starting at symbol k, view units.
  Point Tete(int32_t k, int32_t i = 0) {
    // The neume is built at the real x of its first note, so the head rectangles are already right
    // horizontally. Vertically they are relative to the staff band, hence the added `bande.top`.
    // The index i counts inside the neume, not on the staff.
    NeumeRecord n{};
    ConstruitNeume(staff, reinterpret_cast<EvenementRecord*>(*(*staff)->events), k, (*staff)->eventCount,
                   TimeToPixel(score, GetDebutEvenement(staff, k)), &n);
    const LongRect& t = n.notes[i].tete;
    return Point{static_cast<int16_t>((t.top + t.bottom) / 2 + (*staff)->metriquesVue.bande.top),
                 static_cast<int16_t>((t.left + t.right) / 2)};
  }
  void Selectionne(int32_t from, int32_t to) {
    (*score)->selectionStart = from;
    (*score)->selectionEnd = to;
    (*score)->firstSelectedStaff = 0;
    (*score)->lastSelectedStaff = 0;
  }
  // One pair per symbol, the id of the link that starts there and then the id of the link that
  // ends there, with 0 for none.
  std::vector<std::pair<int, int>> Liens() {
    std::vector<std::pair<int, int>> v;
    for (int32_t k = 0; k < (*staff)->eventCount; k++)
      v.emplace_back(LienSortantNeume(staff, k), LienEntrantNeume(staff, k));
    return v;
  }
};

TEST_F(EditionGregorienne, ChainRepairKeepsOneOpenLinkAtATime) {
  using Liens_ = std::vector<std::pair<int, int>>;
  // Each pair reads {start id, end id}. In the third row note 0 opens and closes link 3 itself, so
  // link 4 starts with nothing open and the row must come out unchanged.
  struct Cas {
    Liens_ avant, apres;
  } cas[] = {
      {{{0, 0}, {0, 5}, {0, 0}}, {{0, 0}, {0, 0}, {0, 0}}},            // an end without its start
      {{{1, 0}, {2, 0}, {0, 1}}, {{1, 0}, {0, 0}, {0, 1}}},            // a start inside an open link
      {{{3, 3}, {4, 0}, {0, 4}}, {{3, 3}, {4, 0}, {0, 4}}},            // one-note neume, then a pair
      {{{1, 0}, {0, 1}, {0, 1}}, {{1, 0}, {0, 1}, {0, 0}}},            // a second end
  };
  for (const Cas& c : cas) {
    // The links are held in the symbols' attached objects, so both the symbols and those objects
    // are emptied; otherwise a link of the previous row could survive into the next one.
    VideSymbolesPortee(staff);
    LibereObjetsPortee(staff);
    Notes({60, 62, 64});
    for (int32_t k = 0; k < 3; k++) {
      // An id of 0 means no link and is not written, so such a note gets no object from this loop.
      if (c.avant[k].first) SetLiaisonDebut(staff, k, c.avant[k].first, nullptr, JeuLiaisons);
      if (c.avant[k].second) SetLiaisonFin(staff, k, c.avant[k].second, nullptr, JeuLiaisons);
    }
    NettoieLiaisonsPorteeGregorienne(staff);
    EXPECT_EQ(Liens(), c.apres);
  }
}

TEST_F(EditionGregorienne, LinkingSixNotesMakesAFourNoteNeumeAndTwoSingles) {
  Notes({60, 62, 64, 65, 67, 69});
  // The selection is given in times: 6 * 40320 is the end of the sixth note, so all six are taken.
  Selectionne(0, 6 * 40320);
  LieSelectionGregorienne(doc.get());
  EXPECT_EQ(Neumes(), (std::vector<int>{4, 1, 1}));
  // The neume's link block takes the plainchant shape.
  const ObjetPortee* o = GetObjetSymbole(staff, 0);
  // Stops here when the symbol has no object, because the next checks read through the pointer.
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->liaison.positionControle, 600);
  EXPECT_EQ(o->liaison.hauteur, 1800);
  // Seven notes: the fifth stays alone, the seventh joins the sixth.
  Notes({71});
  // The first four notes are already linked from the pass above, so this also checks that linking
  // again over an existing neume gives a clean grouping.
  Selectionne(0, 7 * 40320);
  LieSelectionGregorienne(doc.get());
  EXPECT_EQ(Neumes(), (std::vector<int>{4, 1, 2}));
  DelieSelectionGregorienne(doc.get());
  // Unlinking works on the same selection and must leave seven neumes of one note each.
  EXPECT_EQ(Neumes(), (std::vector<int>(7, 1)));
}

TEST_F(EditionGregorienne, SelectionRangeTakesStraddlingNeumesWhole) {
  Notes({60, 62, 64, 65, 67, 69});
  Relie(0, 2, 1);
  Relie(3, 5, 2);
  // From 40320 to 161280 covers notes 1 to 3 only. Note 1 lies inside the neume 0 to 2 and note 3
  // opens the neume 3 to 5, so the range widens to 0 and 6, where the second value is one past the
  // last symbol.
  Selectionne(40320, 4 * 40320);
  int32_t premier = -1, fin = -1;
  GetPlageSelectionGregorienne(doc.get(), staff, &premier, &fin);
  EXPECT_EQ(premier, 0);
  EXPECT_EQ(fin, 6);
}

TEST_F(EditionGregorienne, HeadsAreHitWithinSevenViewUnits) {
  Notes({-1, 64});
  const Point c = Tete(1);
  struct Cas {
    int dh, dv;
    int32_t note;
  } cas[] = {{0, 0, 1}, {7, 0, 1}, {8, 0, -1}, {0, -7, 1}, {5, 5, -1}};
  for (const Cas& k : cas) {
    const Point p{static_cast<int16_t>(c.v + k.dv), static_cast<int16_t>(c.h + k.dh)};
    EXPECT_EQ(NoteProcheGregorienne(staff, p), k.note) << k.dh << "," << k.dv;
    // The yes or no test must agree with the search for the nearest note at each of these points.
    EXPECT_EQ(IsObjetGregorienAuPoint(doc.get(), staff, p), k.note >= 0 ? 1 : 0);
  }
}

TEST_F(EditionGregorienne, NeumeUnderAPointOrTheOneBefore) {
  Notes({60, 62, -1, 64});
  Relie(0, 1, 1);
  NeumeRecord n{};
  ASSERT_EQ(TrouveNeumeAuPoint(staff, Tete(0, 1), &n, 0, 0), 1);
  EXPECT_EQ(n.nbNotes, 2);
  // Two staff spaces above the neume only count when asked for.
  const int32_t sp = static_cast<int32_t>((*staff)->metriquesVue.echelle);
  Point haut = Tete(0, 1);
  // Vertical values grow downwards, so this lies two staff spaces less two units above the second
  // head. The next line keeps the higher of the two heads' limits, which puts the point above the
  // whole neume.
  haut.v = static_cast<int16_t>(haut.v - 2 * sp + 2);
  haut.v = static_cast<int16_t>(std::min<int32_t>(haut.v, Tete(0, 0).v - 2 * sp + 2));
  EXPECT_EQ(TrouveNeumeAuPoint(staff, haut, &n, 0, 0), 0);
  // The fifth argument widens the search by that many staff spaces: the same point misses with 0
  // and hits with 2.
  EXPECT_EQ(TrouveNeumeAuPoint(staff, haut, &n, 2, 0), 1);
  // Left of the last note: the rest between forgets the neume before.
  Point avant = Tete(3);
  avant.h = static_cast<int16_t>(avant.h - sp);
  EXPECT_EQ(TrouveNeumeAuPoint(staff, avant, &n, 0, 0), 0);
  // A failed search also leaves the record empty, so a caller does not read the neume filled in by
  // the earlier calls.
  EXPECT_EQ(n.nbNotes, 0);
}

TEST_F(EditionGregorienne, AFifthNoteIsRefusedWithTheNeumesName) {
  Notes({60, 62, 64, 65});
  Relie(0, 3, 1);
  // Read before the insertion, so the check below counts only the warning raised by that call.
  const int32_t avertissements = GetNbAvertissements();
  // The neume already holds four notes, so the insertion returns -1 instead of an index and leaves
  // the staff at four events.
  EXPECT_EQ(InsereNoteNeume(doc.get(), staff, Tete(0, 1), false, false, false, 40320, 0, -1, false, 0), -1);
  EXPECT_EQ((*staff)->eventCount, 4);
  ASSERT_EQ(GetNbAvertissements(), avertissements + 1);
  EXPECT_NE(std::string(GetDernierAvertissement()).find("Virga practripunctis"), std::string::npos);
  // The same in the help text of the insertion.
  AideNeumeAuPoint(doc.get(), staff, Tete(0, 1), true);
  EXPECT_NE(gAide.find("Virga practripunctis"), std::string::npos);
}

TEST_F(EditionGregorienne, ANoteBeforeALoneNoteLinksTheTwo) {
  Notes({-1, 64, -1});
  Point p = Tete(1);
  // One unit left of the head's centre is still on the head, but it decides the side: the new note
  // goes before the existing one, which moves from index 1 to 2.
  p.h = static_cast<int16_t>(p.h - 1);
  const int32_t n = InsereNoteNeume(doc.get(), staff, p, false, true, false, 40320, 0, -1, false, 0);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(Ev(staff, 1).pitch, 64) << "the pitch under the point";
  EXPECT_EQ(Ev(staff, 2).pitch, 64);
  EXPECT_NE(LienSortantNeume(staff, 1), 0);
  // The two notes must share one id, started on the new note and ended on the old one. Only then
  // does ConstruitNeume read them as a single neume.
  EXPECT_EQ(LienEntrantNeume(staff, 2), LienSortantNeume(staff, 1));
  EXPECT_EQ(LienSortantNeume(staff, 2), 0);
  // The ';' mark is the horizontal stroke that the erasing test below removes.
  EXPECT_EQ(NbMarquesTypeSymbole(staff, 1, ';'), 1);
  EXPECT_EQ(Neumes(), (std::vector<int>{2}));
}

TEST_F(EditionGregorienne, ErasingNotesStrokesAndBars) {
  Notes({60, 62, 64, -1, 65});
  Relie(0, 2, 1);
  AjouteMarqueEvenement(staff, 1, ';', 0, 0, 0, true);
  // The neume's last note goes: its end moves to the note before.
  EffaceAuPointGregorien(doc.get(), staff, Tete(0, 2));
  ASSERT_EQ((*staff)->eventCount, 4);
  // Deleting the note that held the link's end must not leave the start open: id 1 now ends on
  // symbol 1. The symbols are then 60, 62, a rest and 65, which gives neumes of two notes and one.
  EXPECT_EQ(LienEntrantNeume(staff, 1), 1);
  EXPECT_EQ(Neumes(), (std::vector<int>{2, 1}));
  // Above the neume the horizontal stroke goes.
  const int32_t sp = static_cast<int32_t>((*staff)->metriquesVue.echelle);
  Point dessus = Tete(0, 1);
  // One and a half staff spaces above the higher of the two heads, too far to hit a head, so the
  // stroke is erased and the notes stay.
  dessus.v = static_cast<int16_t>(std::min(Tete(0, 0).v, Tete(0, 1).v) - sp - sp / 2);
  EffaceAuPointGregorien(doc.get(), staff, dessus);
  EXPECT_EQ(NbMarquesTypeSymbole(staff, 1, ';'), 0);
  EXPECT_EQ((*staff)->eventCount, 4);
  // Right before the bar, the bar goes.
  Point barre = Tete(3);
  // The bar is the rest now at index 2. The point is one unit left of its start and ten staff
  // spaces below the heads, so neither a note nor a stroke can be hit first.
  barre.h = static_cast<int16_t>(TimeToPixel(score, GetDebutEvenement(staff, 2)) - 1);
  barre.v = static_cast<int16_t>(barre.v + 10 * sp);
  EffaceAuPointGregorien(doc.get(), staff, barre);
  Contenus apres = Contenu(staff);
  // The deletion fills the measure up with a measure rest.
  if (!apres.empty() && apres.back().first == HauteurSilenceMesure) apres.pop_back();
  EXPECT_EQ(apres, (Contenus{{60, 40320}, {62, 40320}, {65, 40320}}));
}

TEST_F(EditionGregorienne, ClicksEnterNotesOrChangeTheNoteHit) {
  Notes({-1, 64});
  // Starts from the module's own callbacks and replaces only the one that supplies the entry
  // settings, so the click otherwise runs as in use.
  RappelsGregorien r = RappelsEditionGregorienne();
  r.saisie = [](SaisieGregorienne* out) { *out = gSaisie; };
  InstalleRappelsGregorien(r);
  // Without a duration the note hit takes the colour, size and stem type chosen.
  gSaisie = SaisieGregorienne{0, 0, 0, 0, 2, 1, 12, 80, 0};
  ClicPorteeGregorienne(doc.get(), staff, Tete(1));
  EXPECT_EQ(GetCouleurEvenement(Ev(staff, 1)), 12);
  EXPECT_EQ(Ev(staff, 1).volume, 80);
  EXPECT_EQ(Ev(staff, 1).stemOverride, 1);
  EXPECT_TRUE(Ev(staff, 1).flags & EvtHampeBas);
  // With one, past the end a note of that duration starts a neume of its own.
  gSaisie = SaisieGregorienne{20160, 0, 0, 1, 2, -1, 0, 100, 0};
  Point loin = Tete(1);
  // Time 241920 lies in the middle of the second measure, well after the two notes, which end at
  // 80640.
  loin.h = static_cast<int16_t>(TimeToPixel(score, 161280 + 80640));
  ClicPorteeGregorienne(doc.get(), staff, loin);
  // Entering a note that far out may put rests in front of it, so its index is searched for
  // instead of assumed.
  int32_t k = 2;
  while (k < (*staff)->eventCount && Ev(staff, k).pitch < 0) k++;
  ASSERT_LT(k, (*staff)->eventCount);
  EXPECT_EQ(Ev(staff, k).duration, 20160);
  EXPECT_GE(GetDebutEvenement(staff, k), 161280);
  EXPECT_EQ(NbMarquesTypeSymbole(staff, k, 'T'), 1);
  EXPECT_EQ(LienSortantNeume(staff, k), 0);
}

TEST_F(EditionGregorienne, ADraggedNoteMovesOnlyWhenReleasedInsideTheStaff) {
  Notes({-1, 64, -1, -1, 67});
  RappelsGregorien r = RappelsEditionGregorienne();
  // Stands in for the mouse tracking: it answers at once with the release point and reports
  // whether the release counted.
  r.suitGlisse = [](DocumentPartition*, PorteeHandle, int32_t, Point* release) {
    *release = gLache;
    return gLache.h != 0;
  };
  InstalleRappelsGregorien(r);
  gLache = Point{};
  // The result is 1 as soon as a note was hit, even when the drag is given up. The staff must then
  // be unchanged and the deletion mark taken off again, or a later deletion pass could remove the
  // note.
  EXPECT_EQ(DeplaceNoteGregorienne(doc.get(), staff, Tete(1)), 1);
  EXPECT_EQ(Contenu(staff), (Contenus{{-1, 40320}, {64, 40320}, {-1, 40320}, {-1, 40320}, {67, 40320}}));
  EXPECT_FALSE(Ev(staff, 1).marks & MarqueASupprimer);
  // Dropped just left of the last note's head: it joins that note's neume, first.
  gLache = Tete(4);
  gLache.h = static_cast<int16_t>(gLache.h - 1);
  EXPECT_EQ(DeplaceNoteGregorienne(doc.get(), staff, Tete(1)), 1);
  // A single neume of two notes shows both halves of the move: 64 has joined 67, and its old place
  // no longer holds a note.
  EXPECT_EQ(Neumes(), (std::vector<int>{2}));
  Point vide = Tete(4);
  vide.v = static_cast<int16_t>(vide.v + 40 * (*staff)->metriquesVue.echelle);
  EXPECT_EQ(DeplaceNoteGregorienne(doc.get(), staff, vide), 0) << "no note there";
}

TEST_F(EditionGregorienne, HelpTextsOutsideAndInsideNeumes) {
  Notes({67, 65});
  Relie(0, 1, 1);
  AideNeumeAuPoint(doc.get(), staff, Tete(0, 0), false);
  EXPECT_NE(gAide.find("'Clivis' (G4,F4)"), std::string::npos);
  AideNeumeAuPoint(doc.get(), staff, Tete(0, 0), true);
  EXPECT_NE(gAide.find("'Clivis' (G4,F4)"), std::string::npos);
  // Searched without a closing quote, so a longer name that begins this way is found too. Only the
  // insertion text names the neume that would result.
  EXPECT_NE(gAide.find("'Torculus"), std::string::npos) << gAide;
}

// The texts are made of several entries of the help list, each in its place once.
TEST_F(EditionGregorienne, HelpTextsKeepEachEntryOfTheListInItsPlace) {
  RessourcesApplication res;
  // Returns a copy, so several entries can be held and compared at the same time.
  auto entree = [](int16_t i) { return std::string(GetChaineListe(1057, i)); };
  // An empty entry would be found at any position and would make the checks below pass without
  // proving anything.
  for (int16_t i : {2, 3, 4, 7, 8}) ASSERT_FALSE(entree(i).empty()) << i;
  Notes({67, 65});
  Relie(0, 1, 1);
  // Right of the neume, where a note of its own would go.
  Point libre = Tete(0, 1);
  libre.h = static_cast<int16_t>(libre.h + 60 * (*staff)->metriquesVue.echelle);
  AideNeumeAuPoint(doc.get(), staff, libre, true);
  const std::string avant = entree(7), apres = entree(8);
  // Keeps the subtraction below from wrapping: the sizes are unsigned, and a text shorter than the
  // last entry would give a huge start position.
  ASSERT_GT(gAide.size(), avant.size() + apres.size()) << gAide;
  EXPECT_EQ(gAide.substr(0, avant.size()), avant) << gAide;
  EXPECT_EQ(gAide.substr(gAide.size() - apres.size()), apres) << gAide;
  AideNeumeAuPoint(doc.get(), staff, Tete(0, 0), true);
  const size_t a = gAide.find(entree(2)), b = gAide.find(entree(3)), c = gAide.find(entree(4));
  EXPECT_EQ(a, 0u) << gAide;
  // A failed find returns the largest size_t, which would satisfy the order tests alone, so both
  // positions are also checked against npos.
  EXPECT_TRUE(b != std::string::npos && b > a && c != std::string::npos && c > b) << gAide;
}

TEST_F(EditionGregorienne, NotePositionsOfAMeasureTakeEachNeumeOnce) {
  Notes({60, 62, 64, -1});
  Relie(0, 1, 1);
  NotePositionRecord items[256]{};
  // The linked pair counts as one position, the single note as another and the rest as none, which
  // makes two.
  ASSERT_EQ(CollectePositionsNotesMesure(items, staff, 0, true, true), 2);
  EXPECT_EQ(items[0].temps, 0);
  EXPECT_EQ(items[1].temps, 2 * 40320);
  EXPECT_EQ(items[0].xVue, TimeToPixel(score, 0) - BarContentStartX(score, 0));
  // Each width runs to the next position, and the last one to the end of the measure, so here it
  // spans the rest as well. The x values are measured from the start of the bar's content.
  EXPECT_EQ(items[0].largeurVue, items[1].xVue - items[0].xVue);
  EXPECT_EQ(items[1].xVue + items[1].largeurVue, TimeToPixel(score, 161280) - BarContentStartX(score, 0));
  // A measure without notes gives 0.
  EXPECT_EQ(CollectePositionsNotesMesure(items, staff, 1, true, true), 0);
}

}  // namespace
