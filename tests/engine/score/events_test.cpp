#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "engine/score/Evenements.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TempsEvenements.h"
#include "support/ScoreFixture.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/IxelPlatformMemory.h"

class Evenements : public ScoreFixture {
 protected:
  static EvenementRecord Note(int pitch, int duration) {
    EvenementRecord r;
    InitSymbole(&r, pitch, duration);
    return r;
  }
};

TEST_F(Evenements, InitialisersAndBlankRecords) {
  EvenementRecord r;
  std::memset(&r, 0x5A, sizeof(r));
  InitSymbole(&r, 62, 20160);
  EXPECT_EQ(r.pitch, 62);
  EXPECT_EQ(r.writtenPitch, 62);
  EXPECT_EQ(r.velocity, 64);
  EXPECT_EQ(r.notation, 2);
  EXPECT_EQ(+r.duration, 20160);
  EXPECT_EQ(+r.playedLength, 100.0f);
  EXPECT_EQ(+r.objectSlot, -1);
  EXPECT_EQ(+r.secondLink, -1);
  EXPECT_EQ(r.ratio, 17);
  EXPECT_EQ(r.ratio2, 3);
  EXPECT_EQ(+r.cachedStart, -1);
  EXPECT_EQ(r.volume, 100);
  EXPECT_EQ(r.flags, 0);
  EXPECT_EQ(+r.eventId, 0);
  EXPECT_EQ(r.rest[60], 0);

  MakeScore(1);
  PorteeHandle st = AddStaff();
  ASSERT_TRUE(InsereEvenement(st, 5));  // clamped to the end
  EXPECT_EQ((*st)->eventCount, 1);
  EXPECT_EQ(Ev(st, 0).pitch, 0);
  EXPECT_EQ(IxelGetHandleSize((*st)->events), 1024 * 102);
  ASSERT_TRUE(SupprimeEvenement(st, 0));
  EXPECT_EQ(IxelGetHandleSize((*st)->events), 0);
  EXPECT_FALSE(SupprimeEvenement(st, 0));
}

TEST_F(Evenements, QuarterNoteOnAnEmptyStaffIsFollowedByAMeasureRest) {
  MakeScore(2);
  EvenementRecord n = Note(60, 40320);
  PorteeHandle a = AddStaff();
  EXPECT_EQ(InsereSymboleAuTempsNormal(a, &n, 0, false, false), 0);
  EXPECT_EQ(Contenu(a), (Contenus{{60, 40320}, {-2, 120960}}));
  EXPECT_EQ(Ev(a, 0).changed, 1);
  PorteeHandle b = AddStaff();
  EXPECT_EQ(InsereEvenementAuTemps(b, &n, 0, false, 1), 0);
  EXPECT_EQ(Contenu(b), (Contenus{{60, 40320}, {-2, 120960}}));
  EXPECT_EQ(Ev(b, 1).writtenPitch, 0xFE);
}

// Typing at a new score's caret asks one tick before time 0; under strict measures too the note
// starts the staff, and the next one takes its room from the measure rest.
TEST_F(Evenements, StrictInsertionIntoAnEmptyStaff) {
  MakeScore(2);
  for (bool strict : {false, true}) {
    SCOPED_TRACE(strict ? "strict" : "free");
    SetEditeMesureStrict(strict);
    EvenementRecord n = Note(60, 40320);
    PorteeHandle a = AddStaff();
    EXPECT_EQ(InsereSymboleAuTempsNormal(a, &n, -1, false, false), 0);
    EXPECT_EQ(Contenu(a), (Contenus{{60, 40320}, {-2, 120960}}));
    EvenementRecord m = Note(62, 40320);
    EXPECT_EQ(InsereSymboleAuTempsNormal(a, &m, 40320 + 1, false, false), 1);
    EXPECT_EQ(Contenu(a), (Contenus{{60, 40320}, {62, 40320}, {-2, 80640}}));
  }
}

TEST_F(Evenements, InsertingBeyondTheEndFillsTheMissingMeasures) {
  MakeScore(4);
  EvenementRecord n = Note(60, 40320);
  PorteeHandle a = AddStaff();
  EXPECT_EQ(InsereEvenementAuTemps(a, &n, 2 * 161280, false, 1), 2);
  EXPECT_EQ(Contenu(a), (Contenus{{-2, 161280}, {-2, 161280}, {60, 40320}, {-2, 120960}}));
  // In plain-rest mode, and with a time inside a measure.
  PorteeHandle b = AddStaff();
  EXPECT_EQ(InsereEvenementAuTemps(b, &n, 161280 + 20160, true, 0), 2);
  EXPECT_EQ(Contenu(b), (Contenus{{-1, 161280}, {-1, 20160}, {60, 40320}, {-1, 100800}}));
  EXPECT_TRUE(Ev(b, 0).flags & EvtTeteDecalee);  // rests made with automatic mode 0
  // On a normal staff the symbol goes to the start of its measure.
  PorteeHandle c = AddStaff();
  EXPECT_EQ(InsereSymboleAuTempsNormal(c, &n, 2 * 161280 + 5000, false, false), 2);
  EXPECT_EQ(Contenu(c), (Contenus{{-2, 161280}, {-2, 161280}, {60, 40320}, {-2, 120960}}));
}

TEST_F(Evenements, MergingAtAnEventThatStartsAtTheTime) {
  MakeScore(2);
  // A note shorter than a rest goes first, the rest keeps the remainder.
  PorteeHandle a = AddStaff({{-1, 80640}, {62, 80640}});
  EvenementRecord croche = Note(67, 20160);
  EXPECT_EQ(InsereEvenementAuTemps(a, &croche, 0, false, 1), 0);
  EXPECT_EQ(Contenu(a), (Contenus{{67, 20160}, {-1, 60480}, {62, 80640}}));

  // The member of the same pitch becomes a rest, which the sort deletes.
  PorteeHandle b = AddStaff({{64, 40320, EvtChaine}, {60, 40320}, {-2, 120960}});
  EvenementRecord noire = Note(60, 40320);
  EXPECT_EQ(InsereEvenementAuTemps(b, &noire, 0, false, 1), 1);
  EXPECT_EQ(Contenu(b), (Contenus{{64, 40320}, {60, 40320}, {-2, 120960}}));
  EXPECT_TRUE(Ev(b, 0).flags & EvtChaine);
  EXPECT_FALSE(Ev(b, 1).flags & EvtChaine);

  // A note that replaces a measure rest: the rests after it absorb the excess.
  PorteeHandle c = AddStaff({{60, 40320}, {-2, 120960}, {-2, 161280}});
  EvenementRecord ronde = Note(72, 161280);
  EXPECT_EQ(InsereEvenementAuTemps(c, &ronde, 40320, false, 1), 1);
  EXPECT_EQ(Contenu(c), (Contenus{{60, 40320}, {72, 161280}, {-2, 120960}}));
}

TEST_F(Evenements, InsertingInsideAMeasureRestSplitsIt) {
  MakeScore(2);
  PorteeHandle a = AddStaff({{60, 40320}, {-2, 120960}, {62, 161280}});
  EvenementRecord n = Note(64, 40320);
  EXPECT_EQ(InsereEvenementAuTemps(a, &n, 80640, false, 1), 2);
  EXPECT_EQ(Contenu(a), (Contenus{{60, 40320}, {-1, 40320}, {64, 40320}, {-2, 40320}, {62, 161280}}));
  EXPECT_EQ(GetDebutEvenement(a, 4), 161280);
  // Before an event that follows a note: the note's chord gets a rest that ends at the time.
  PorteeHandle b = AddStaff({{60, 80640}, {62, 80640}});
  EXPECT_EQ(InsereEvenementAuTemps(b, &n, 40320, false, 1), 2);
  EXPECT_EQ(Contenu(b), (Contenus{{60, 80640}, {-1, 40320}, {64, 40320}, {62, 80640}}));
  EXPECT_TRUE(Ev(b, 0).flags & EvtChaine);
  EXPECT_EQ(GetDebutEvenement(b, 3), 80640);
}

TEST_F(Evenements, ChordsHoldAtMost64Durations) {
  MakeScore(1);
  PorteeHandle st = AddStaff();
  for (int k = 0; k < 64; k++) {
    Append(st, {60 + (k % 10), 2520 * (64 - k), k < 63 ? EvtChaine : 0});
  }
  Append(st, {-2, 161280 - 2520});
  EvenementRecord n = Note(50, 2520 * 100);
  EXPECT_EQ(InsereSymboleAuTempsNormal(st, &n, 0, false, false), -1);
  EXPECT_EQ((*st)->eventCount, 65);
  // A duration the chord already holds is accepted.
  n.duration = 2520 * 10;
  EXPECT_GE(InsereSymboleAuTempsNormal(st, &n, 0, false, false), 0);
  EXPECT_EQ((*st)->eventCount, 66);
}

// Under strict measures a chord made shorter gives its room back where its bar ends: the next
// bar's note stays at that bar's start.
TEST_F(Evenements, AShorterChordUnderStrictMeasuresKeepsTheNextBarInPlace) {
  MakeScore(3);
  SetEditeMesureStrict(true);
  PorteeHandle st = AddStaff({{60, 40320}, {62, 40320}, {64, 40320}, {65, 40320}, {67, 40320}, {-2, 120960}});
  EvenementRecord n = Note(60, 20160);
  EXPECT_EQ(InsereSymboleAuTempsNormal(st, &n, 0, true, false), 0);
  EXPECT_EQ(Contenu(st), (Contenus{{60, 20160}, {62, 40320}, {64, 40320}, {65, 40320}, {-2, 20160}, {67, 40320},
                                   {-2, 120960}}));
  EXPECT_EQ(GetDebutEvenement(st, 5), 161280);
}

TEST_F(Evenements, JoiningAChordInReplaceMode) {
  MakeScore(2);
  PorteeHandle st = AddStaff({{60, 40320}, {-2, 120960}});
  EvenementRecord n = Note(64, 40320);
  EXPECT_EQ(InsereSymboleAuTempsNormal(st, &n, 0, false, false), 0);
  EXPECT_EQ(Contenu(st), (Contenus{{64, 40320}, {60, 40320}, {-2, 120960}}));
  // Same pitch, replace mode: the old member goes, the new one takes its place.
  EvenementRecord m = Note(60, 20160);
  EXPECT_EQ(InsereSymboleAuTempsNormal(st, &m, 0, true, false), 1);
  EXPECT_EQ(Contenu(st), (Contenus{{64, 40320}, {60, 20160}, {-2, 141120}}));
}

TEST_F(Evenements, MeasureRestsGiveAndTakeTime) {
  MakeScore(3);
  PorteeHandle st = AddStaff({{60, 40320}, {-2, 120960}, {62, 161280}});
  EXPECT_TRUE(PrendDureeSilencesMesure(st, 0, 20160, false));
  EXPECT_EQ(+Ev(st, 1).duration, 100800);
  EXPECT_FALSE(PrendDureeSilencesMesure(st, 0, 120960, false));  // no room in the measure
  EXPECT_TRUE(RendDureeSilencesMesure(st, 0, 80640, false));   // over its measure: cut
  EXPECT_EQ(Contenu(st), (Contenus{{60, 40320}, {-2, 161280}, {-2, 20160}, {62, 161280}}));

  SetEditeMesureStrict(true);
  PorteeHandle s2 = AddStaff({{60, 40320}, {-2, 40320}, {-2, 80640}, {62, 161280}});
  EXPECT_TRUE(PrendDureeSilencesMesure(s2, 0, 60480, false));
  EXPECT_EQ(Contenu(s2), (Contenus{{60, 40320}, {-2, 60480}, {62, 161280}}));
  EXPECT_TRUE(RendDureeSilencesMesure(s2, 0, 20160, false));
  EXPECT_EQ(+Ev(s2, 1).duration, 80640);
  // More than the measure rests hold: refused, and the rests stay.
  EXPECT_FALSE(PrendDureeSilencesMesure(s2, 0, 120960, false));
  EXPECT_EQ(Contenu(s2), (Contenus{{60, 40320}, {-2, 80640}, {62, 161280}}));
  (*s2)->strictExempt = 1;
  EXPECT_FALSE(EditionStricte(s2));
}

TEST_F(Evenements, SortingAChordKeepsTheChainPositions) {
  MakeScore(1);
  PorteeHandle st = AddStaff({{60, 20160, EvtChaine}, {-1, 40320, EvtChaine}, {72, 80640, EvtChaine}, {-1, 20160}});
  EXPECT_EQ(TrieNotesAccord(st, 0, true), 1);
  EXPECT_EQ(Contenu(st), (Contenus{{72, 80640}, {60, 20160}}));
  EXPECT_TRUE(Ev(st, 0).flags & EvtChaine);
  EXPECT_FALSE(Ev(st, 1).flags & EvtChaine);
  EXPECT_EQ(GetDebutAccord(st, 1), 0);
}

TEST_F(Evenements, StemsOfMixedChords) {
  MakeScore(1);
  // The tie bits the chord's members carry are theirs: choosing the stem carrier keeps them.
  PorteeHandle st = AddStaff({{72, 80640, EvtChaine}, {60, 40320, EvtChaine | EvtLiaisonInversee}, {55, 40320}});
  CalculeHampesAccord(st, 0, 0);
  EXPECT_FALSE(Ev(st, 0).flags & EvtHampeBas);
  EXPECT_TRUE(Ev(st, 1).flags & EvtHampeBas);
  EXPECT_TRUE(Ev(st, 2).flags & EvtHampeBas);
  MarqueHampeAccord(st, 2);
  EXPECT_EQ(Ev(st, 0).stemCarrier, 1);
  EXPECT_EQ(Ev(st, 2).stemCarrier, 0);
  EXPECT_FALSE(Ev(st, 0).flags & EvtLiaisonInversee);
  EXPECT_TRUE(Ev(st, 1).flags & EvtLiaisonInversee);
  EXPECT_FALSE(Ev(st, 2).flags & EvtLiaisonInversee);

  PorteeHandle un = AddStaff({{60, 40320, EvtChaine}, {64, 40320}});
  Ev(un, 1).stemOverride = 2;
  Ev(un, 1).flags |= EvtHampeBas;
  CalculeHampesAccord(un, 0, 1);
  EXPECT_TRUE(Ev(un, 0).flags & EvtHampeBas);
  EXPECT_TRUE(Ev(un, 1).flags & EvtHampeBas);  // an override is never changed
  CalculeHampesAccord(un, 0, 0);
  EXPECT_FALSE(Ev(un, 0).flags & EvtHampeBas);
  MarqueHampeAccord(un, 0);
  EXPECT_EQ(Ev(un, 0).stemCarrier, 0);
}

TEST_F(Evenements, MeasureRestsAndRestsInserted) {
  MakeScore(3);
  Mesure(score, 1).signature.ActualTimeSignatureNumerator = 3;
  InvalideCalculsPartition(score, RecalculTemps);
  PorteeHandle st = AddStaff();
  ASSERT_TRUE(InsereSilencesMesure(st, 0, 3, -1));
  EXPECT_EQ(Contenu(st), (Contenus{{-2, 161280}, {-2, 120960}, {-2, 161280}}));
  EXPECT_EQ(InsereSilences(st, 3, 443520, 200000), 5);
  EXPECT_EQ(Contenu(st), (Contenus{{-2, 161280}, {-2, 120960}, {-2, 161280}, {-1, 161280}, {-1, 38720}}));
  ASSERT_TRUE(InsereSilenceMesure(st, 0, -1));
  EXPECT_EQ(+Ev(st, 0).duration, 161280);
}

TEST_F(Evenements, AbsorbingAnExcessUpToANote) {
  MakeScore(2);
  PorteeHandle st = AddStaff({{60, 80640}, {-1, 40320}, {62, 40320}, {-2, 161280}});
  ASSERT_TRUE(RecaleEvenementsSuivants(score, st, 0, 0, 80640, false));
  EXPECT_EQ(Contenu(st), (Contenus{{60, 80640}, {-1, 40320}, {62, 40320}, {-2, 161280}}));
  EXPECT_TRUE(Ev(st, 0).flags & EvtChaine);
  EXPECT_EQ(GetDebutEvenement(st, 2), 40320);
  // The last event gets its measure completed.
  PorteeHandle fin = AddStaff({{60, 20160}});
  ASSERT_TRUE(RecaleEvenementsSuivants(score, fin, 0, 0, 10, true));
  EXPECT_EQ(Contenu(fin), (Contenus{{60, 20160}, {-1, 141120}}));
}

// After the event at index 0 was made longer: rests after it give up the excess (deleted when
// shorter, shortened when longer), and a last event is followed by a rest up to the next
// measure start unless it ends on one.
TEST_F(Evenements, RealigningWhatFollowsALengthenedEvent) {
  struct Cas {
    const char* nom;
    Contenus avant;
    int32_t excedent;
    bool simples;
    Contenus apres;
  } const cas[] = {
      {"a shorter then a longer rest", {{60, 80640}, {-1, 20160}, {-1, 60480}, {62, 40320}}, 40320, false,
       {{60, 80640}, {-1, 40320}, {62, 40320}}},
      {"no excess", {{60, 80640}, {-1, 20160}}, 0, false, {{60, 80640}, {-1, 20160}}},
      {"last, ending mid-measure", {{60, 60480}}, 20160, false, {{60, 60480}, {-2, 100800}}},
      {"last, ending mid-measure, plain rests", {{60, 60480}}, 20160, true, {{60, 60480}, {-1, 100800}}},
      {"last, ending on a measure start", {{60, 161280}}, 40320, false, {{60, 161280}}},
  };
  MakeScore(2);
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    PorteeHandle st = AddStaff();
    for (const auto& [pitch, duration] : c.avant) Append(st, {pitch, duration});
    ASSERT_TRUE(RecaleEvenementsSuivants(score, st, 0, 0, c.excedent, c.simples));
    EXPECT_EQ(Contenu(st), c.apres);
  }
}

// A measure rest of the measure's length, taken where the event at the index lies (3/4 here).
TEST_F(Evenements, AMeasureRestOfNegativeLengthTakesItsMeasuresLength) {
  MakeScore(3);
  Mesure(score, 1).signature.ActualTimeSignatureNumerator = 3;
  InvalideCalculsPartition(score, RecalculTemps);
  PorteeHandle st = AddStaff({{-2, 161280}, {60, 40320}, {-1, 80640}, {-2, 161280}});
  ASSERT_TRUE(InsereSilenceMesure(st, 1, -1));
  EXPECT_EQ(Contenu(st), (Contenus{{-2, 161280}, {-2, 120960}, {60, 40320}, {-1, 80640}, {-2, 161280}}));
  EXPECT_EQ(Ev(st, 1).writtenPitch, 0xFE);
}

TEST_F(Evenements, SymbolsAreMovedToAMeasureStart) {
  MakeScore(3);
  PorteeHandle st = AddStaff({{60, 40320}, {-5, 0}, {62, 161280}});
  CaleSymbolesMesure(st, true);
  EXPECT_EQ(Contenu(st), (Contenus{{60, 40320}, {-2, 120960}, {-5, 0}, {62, 161280}}));
  bool ajoute = true;
  EXPECT_TRUE(CompleteDerniereMesure(st, &ajoute));
  EXPECT_FALSE(ajoute);
  Append(st, {64, 40320});
  EXPECT_TRUE(CompleteDerniereMesure(st, &ajoute));
  EXPECT_TRUE(ajoute);
  EXPECT_EQ(+Ev(st, 5).duration, 120960);
}

TEST(ComparaisonEvenements, SameMusicIgnoresCachesAndHigherFlagBits) {
  EvenementRecord base{};
  base.pitch = 60;
  base.velocity = 64;
  base.duration = 40320;
  base.playedLength = 100.0f;
  base.objectSlot = -1;
  struct Cas {
    const char* quoi;
    void (*change)(EvenementRecord&);
    bool egal;
  } cas[] = {
      {"the same", [](EvenementRecord&) {}, true},
      {"cached start and id", [](EvenementRecord& e) {
         e.cachedStart = 480;
         e.eventId = 7;
         e.volume = 3;
       }, true},
      {"flag bit 2", [](EvenementRecord& e) { e.flags = 4; }, true},
      {"pitch", [](EvenementRecord& e) { e.pitch = 62; }, false},
      {"duration", [](EvenementRecord& e) { e.duration = 20160; }, false},
      {"played length", [](EvenementRecord& e) { e.playedLength = 50.0f; }, false},
      {"velocity", [](EvenementRecord& e) { e.velocity = 65; }, false},
      {"flag bit 1", [](EvenementRecord& e) { e.flags = 2; }, false},
      {"marks byte", [](EvenementRecord& e) { e.marks = 1; }, false},
  };
  for (const Cas& c : cas) {
    EvenementRecord b = base;
    c.change(b);
    EXPECT_EQ(CompareEvenements(&base, nullptr, &b, nullptr), c.egal) << c.quoi;
  }

  // Object slots: none on both, equal slots, different slots, a slot on one side only.
  Handle table = IxelNewHandleClear(static_cast<int32_t>(3 * sizeof(ObjetPortee)), FourCC("tobj"));
  ASSERT_NE(table, nullptr);
  reinterpret_cast<ObjetPortee*>(*table)[2].famille21 = 1;
  EvenementRecord a = base, b = base;
  a.objectSlot = 0;
  b.objectSlot = 1;
  EXPECT_TRUE(CompareEvenements(&a, table, &b, table));
  b.objectSlot = 2;
  EXPECT_FALSE(CompareEvenements(&a, table, &b, table));
  b.objectSlot = -1;
  EXPECT_FALSE(CompareEvenements(&a, table, &b, table));
  // A slot past its table is no slot.
  a.objectSlot = 3;
  EXPECT_TRUE(CompareEvenements(&a, table, &b, table));
  IxelDisposeHandle(table);
}

TEST_F(Evenements, ContentEndSkipsTempoStaves) {
  MakeScore(2);
  EXPECT_EQ(GetTempsFinPortees(score, 0), 0);
  AddStaff({{60, 40320}}, TypePorteeTempo);
  EXPECT_EQ(GetTempsFinPortees(score, 0), 0);
  // A staff without content ends at 0: never a time before the score's start.
  AddStaff();
  EXPECT_EQ(GetTempsFinPortees(score, 0), 0);
  PorteeHandle st = AddStaff({{60, 40320}, {62, 20160}});
  Ev(st, 1).playedLength = 150.0f;
  EXPECT_EQ(GetTempsFinPortees(score, 0), 60480 - 2);
  EXPECT_EQ(GetTempsFinPortees(score, 1), 40320 + 30240 - 2);
}

// The player reads start times from the timer thread under its lock: resizing
// the event handle must wait until the player lets it go.
TEST_F(Evenements, EventHandleIsResizedOnlyUnderThePlayersLock) {
  MakeScore(1);
  PorteeHandle st = AddStaff();
  for (int i = 0; i < 1024; i++) Append(st, {-1, 10});
  ASSERT_EQ(IxelGetHandleSize((*st)->events), 1024 * 102);

  std::atomic<int> etape{0};
  std::atomic<bool> deplace{false};
  std::thread lecteur([&] {
    AcquireLock(kVerrouLecteur);
    etape = 1;
    Ptr bloc = *(*st)->events;
    for (int i = 0; i < 20; i++) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (*(*st)->events != bloc || (*st)->eventCount != 1024) deplace = true;
    }
    etape = 2;
    ReleaseLock(kVerrouLecteur);
  });
  while (etape.load() == 0) std::this_thread::yield();
  ASSERT_TRUE(InsereEvenement(st, 0));
  EXPECT_EQ(etape.load(), 2);  // returned only after the player released the lock
  lecteur.join();
  EXPECT_FALSE(deplace.load());
  EXPECT_EQ((*st)->eventCount, 1025);
  EXPECT_EQ(IxelGetHandleSize((*st)->events), 2048 * 102);
}
