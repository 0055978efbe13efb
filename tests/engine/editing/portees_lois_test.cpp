/*
 * Checks how a staff is split by its rules: notes a rule catches go to a staff with the rule's
 * instrument, the others to a standard staff. Helpers build a staff with marked notes and add
 * rules to it; tests then generate the staves and find them by name, source name plus rule title.
 * The split runs in two modes, one adding hidden staves beside the source and one replacing the
 * source by ordinary staves. The last fixture runs it through playback preparation and cleanup.
 */
#include "engine/editing/PorteesLois.h"

#include <gtest/gtest.h>

#include <string>
#include <span>
#include <vector>

#include "engine/editing/PorteesGenerees.h"
#include "engine/instruments/Instruments.h"
#include "engine/links/OstLiaison.h"
#include "engine/links/OstLois.h"
#include "engine/playback/Lecteur.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Evenements.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/SlotsObjets.h"
#include "support/ScoreHelpers.h"

namespace {

constexpr int16_t kMarqueCritere = 1;

class PorteesLois : public ::testing::Test {
 protected:
  DocumentUnePartition d;
  // Initialised from `d`, so it must stay declared after it.
  PartitionHandle score = d.score;

  int16_t Instrument() { return AllocInstrumentSlot(score); }
  // A staff named "Flute" with its own instrument and quarters of the given pitches; a pitch
  // above 100 is that pitch - 100 with the criterion mark.
  PorteeHandle Portee(const std::vector<int>& pitches) {
    // Returns a staff whose notes follow each other at 40320 units, one quarter, so note n starts
    // at n * 40320. The input 162 gives pitch 62 with the mark.
    PorteeHandle p = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
    (*p)->instrumentIndex = Instrument();
    std::snprintf((*p)->name, sizeof (*p)->name, "Flute");
    int32_t t = 0;
    for (int h : pitches) {
      EvenementRecord e;
      InitSymbole(&e, h > 100 ? h - 100 : h, 40320);
      // Velocity 64 is the input of the mapping checked further down.
      e.velocity = 64;
      // The returned index is where the note landed in the event list, which is what the mark
      // needs; the position in `pitches` could differ.
      const int32_t i = AjouteNoteAuTemps(p, &e, t, false);
      if (h > 100) AjouteMarqueEvenement(p, i, kMarqueCritere, 0, 0, 0, false);
      t += 40320;
    }
    return p;
  }
  // A rule catching the marked notes (or every note), played by `instrument`.
  LoiRecord* Loi(PorteeHandle p, const char* title, int16_t instrument, bool marked = true) {
    // A new rule copies the one before it, so each field the tests rely on is written here, and a
    // test that needs another one must set it itself. The pointer leads into the staff's rules:
    // finish with it before adding the next rule.
    const int16_t n = NouvelleLoi(p);
    LoiRecord* r = GetLoiPortee(p, n);
    std::snprintf(r->Title, sizeof r->Title, "%s", title);
    r->AppliedInstrument = instrument;
    r->IsOrnamentCriterion = marked ? 1 : 0;
    r->OrnamentCriterion = kMarqueCritere;
    r->IsDefaultInstrument = 0;
    return r;
  }
  // Returns the first staff with that exact name, or null, which tests also use to prove that a
  // staff was not made.
  PorteeHandle ParNom(const std::string& nom) {
    for (int16_t i = 0; i < (*score)->staffCount; ++i)
      if (nom == (*(*score)->staves[i])->name) return (*score)->staves[i];
    return nullptr;
  }
  // Lists the pitches in event order. Events with a negative pitch are not notes and are skipped;
  // a null staff or one without events gives an empty list.
  static std::vector<int> Hauteurs(PorteeHandle p) {
    std::vector<int> r;
    if (p == nullptr || (*p)->events == nullptr) return r;
    auto* e = reinterpret_cast<EvenementRecord*>(*(*p)->events);
    for (int32_t i = 0; i < (*p)->eventCount; ++i)
      if (e[i].pitch >= 0) r.push_back(e[i].pitch);
    return r;
  }
  // Pitch and start of each note.
  static std::vector<std::pair<int, int>> Notes(PorteeHandle p) {
    std::vector<std::pair<int, int>> r;
    if (p == nullptr || (*p)->events == nullptr) return r;
    auto* e = reinterpret_cast<EvenementRecord*>(*(*p)->events);
    int32_t t = 0;
    for (int32_t i = 0; i < (*p)->eventCount; ++i) {
      if (e[i].pitch >= 0) r.push_back({e[i].pitch, t});
      // Time moves on for silences too, so a note keeps its true start when the notes before it
      // went to another staff.
      if (EvtAvanceTemps(e[i])) t += e[i].duration;
    }
    return r;
  }
};

TEST_F(PorteesLois, MarkedNotesPlayThroughTheRulesInstrumentAndTheOthersThroughTheStandardStaff) {
  PorteeHandle p = Portee({60, 162, 64, 165});
  // Read before the split, to check that the standard staff keeps the source's own instrument.
  const int16_t propre = (*p)->instrumentIndex;
  const int16_t trois = Instrument();
  Loi(p, "Stacc", trois)->IsSeparateBuffer = 0;
  ASSERT_TRUE(GenerePorteesLois(score));

  PorteeHandle standard = ParNom("Flute-StdInstr"), regle = ParNom("Flute-Stacc");
  ASSERT_NE(standard, nullptr);
  ASSERT_NE(regle, nullptr);
  // The second note stays at 80640, two quarters in: the place of the marked note at 40320 is kept
  // as a gap.
  EXPECT_EQ(Notes(standard), (std::vector<std::pair<int, int>>{{60, 0}, {64, 80640}}));
  EXPECT_EQ(Notes(regle), (std::vector<std::pair<int, int>>{{62, 40320}, {65, 120960}}));
  EXPECT_EQ((*standard)->instrumentIndex, propre);
  EXPECT_EQ((*regle)->instrumentIndex, trois);
  for (PorteeHandle g : {standard, regle}) {
    EXPECT_EQ((*g)->origin, kOrigineLois);
    EXPECT_EQ((*g)->sourceIndex, 0);
    EXPECT_EQ((*g)->shown, 0);
    EXPECT_EQ((*g)->melangeSource, 1);
  }
  // Tells the generated staves apart: the rule staff holds its rule's number, 0 for the first, and
  // the standard staff a constant of its own.
  EXPECT_EQ((*standard)->loiGeneree, kLoiStandard);
  EXPECT_EQ((*regle)->loiGeneree, 0);
  // The source keeps its notes; a second run before the marks are cleared splits nothing.
  EXPECT_EQ(Hauteurs(p), (std::vector<int>{60, 62, 64, 65}));
  const int16_t n = (*score)->staffCount;
  ASSERT_TRUE(GenerePorteesLois(score));
  EXPECT_EQ((*score)->staffCount, n);
  // Removes the generated staves only, leaving the source.
  SupprimePorteesLois(score);
  EXPECT_EQ((*score)->staffCount, 1);
}

TEST_F(PorteesLois, ContinuedRulesSendANoteToBothStavesAndDefaultInstrumentRulesMakeNone) {
  PorteeHandle p = Portee({60, 162});
  LoiRecord* a = Loi(p, "A", Instrument());
  // Rule A lets the search go on after a match, so pitch 62 also reaches B, and B ends it there.
  a->IsContinueProcessing = 1;
  Loi(p, "B", Instrument())->IsContinueProcessing = 0;  // a new rule copies the one before
  // Without the mark criterion this rule catches every note that gets to it. With the default
  // instrument it needs no staff, so pitch 60 remains on the standard staff.
  LoiRecord* c = Loi(p, "C", Instrument(), false);
  c->IsDefaultInstrument = 1;
  c->IsVelocityCriterion = 1;
  c->MinVelocityCriterion = 0;
  c->MaxVelocityCriterion = 127;
  c->AppliedMinVelocity = 40;
  c->AppliedMaxVelocity = 80;
  ASSERT_TRUE(GenerePorteesLois(score));
  EXPECT_EQ(Hauteurs(ParNom("Flute-A")), std::vector<int>{62});
  EXPECT_EQ(Hauteurs(ParNom("Flute-B")), std::vector<int>{62});
  EXPECT_EQ(ParNom("Flute-C"), nullptr);
  // The default-instrument rule's velocity mapping still reaches the standard staff's note.
  PorteeHandle standard = ParNom("Flute-StdInstr");
  ASSERT_EQ(Hauteurs(standard), std::vector<int>{60});
  auto* e = reinterpret_cast<EvenementRecord*>(*(*standard)->events);
  for (int32_t i = 0; i < (*standard)->eventCount; ++i) {
    if (e[i].pitch == 60) {
      // Velocity 64 in 0..127 maps to 40..80: 40 + 64 * 40 / 127 is about 60.
      EXPECT_EQ(e[i].velocity, 60);
    }
  }
}

TEST_F(PorteesLois, AppliedEffectsAndTheVelocityMapping) {
  LoiRecord r{};
  // These are the values for "no change": velocity 255 lets the mapped velocity stand, and a start
  // delay of 32767 leaves the note's own.
  r.applique.velocity = 255;
  r.applique.playedLength = -1.0f;
  r.applique.startDelay = 32767.0f;
  struct Cas {
    int16_t minC, maxC, minA, maxA;
    int velocite, attendue;
  } cas[] = {
      {0, 127, 40, 80, 64, 60},
      {0, 127, 40, 80, 0, 40},
      {0, 127, 40, 80, 127, 80},
      {50, 50, 40, 80, 50, 60},     // equal criteria: the middle
      {0, 10, 100, 127, 127, 127},  // clamped
  };
  // The criterion range is mapped in a straight line onto the applied one: 0 gives 40 and 127
  // gives 80. Equal criteria leave no range to divide by, so the result is (40 + 80) / 2 = 60.
  // Velocity 127 against 0..10 stops at the upper bound, 127.
  for (const Cas& c : cas) {
    r.IsVelocityCriterion = 1;
    r.MinVelocityCriterion = c.minC;
    r.MaxVelocityCriterion = c.maxC;
    r.AppliedMinVelocity = c.minA;
    r.AppliedMaxVelocity = c.maxA;
    EvenementRecord note;
    InitSymbole(&note, 60, 40320);
    note.velocity = static_cast<uint8_t>(c.velocite);
    // The rule writes to the copy and reads the original, so both start out equal.
    EvenementRecord copie = note;
    EXPECT_FALSE(AppliqueLoiNote(&r, nullptr, &copie, &note));
    EXPECT_EQ(copie.velocity, c.attendue) << c.velocite;
  }
  // With the mapping off, the fixed velocity of 30 is what the copy gets.
  r.IsVelocityCriterion = 0;
  r.applique.velocity = 30;
  r.applique.playedLength = 50.0f;
  r.applique.splitOffset = 80640;  // longer than the note: not applied
  r.applique.stemOverride = 1;
  EvenementRecord note;
  InitSymbole(&note, 60, 40320);
  EvenementRecord copie = note;
  AppliqueLoiNote(&r, nullptr, &copie, &note);
  EXPECT_EQ(copie.velocity, 30);
  EXPECT_EQ(copie.playedLength, 50.0f);
  EXPECT_EQ(copie.startDelay, note.startDelay);
  // The note lasts 40320, so a split at 80640 would fall after its end.
  EXPECT_EQ(copie.splitOffset, 0);
  EXPECT_EQ(copie.stemOverride, 1);
  // The stem override must also reach the event's flag bit, not just its field.
  EXPECT_NE(copie.flags & EvtHampeBas, 0);
}

// A rule's object template: its set groups replace the note's, its grace notes fill the free
// places (the rest dropped), and the note's own grace notes survive the split.
TEST_F(PorteesLois, TheObjectTemplateCopiesItsGroupsAndGraceNotes) {
  PorteeHandle p = Portee({60, 162});
  // The note of the standard staff carries a grace note of its own and no mark.
  const int16_t s = GetOuCreeObjetSymbole(p, 0);
  ASSERT_GE(s, 0);
  AppogiaturesEcrites(GetObjetSymbole(p, 0))[0] = Appogiature{1, 0, 2, 0, 0, -1, 0, 0};
  LoiRecord* r = Loi(p, "Orn", Instrument());
  ObjetPortee& t = r->objetApplique;
  // A played trill mark sets the trill group; its values come with it.
  const int32_t m = AjouteMarqueSlot(&t, 31);
  ASSERT_GE(m, 0);
  GetMarqueListe(t.marques, m)->IsPlayed = 1;
  // The group flags are derived from the marks, so they have to be worked out again after a mark
  // is added or changed; the trill flag is checked before the test relies on it.
  RecalculeFlagsObjet(&t);
  ASSERT_EQ(t.trille, 1);
  t.paramTrille[3] = 42;
  t.typeMordant = 99;  // not set: not copied
  // The seventeenth write wraps round to place 0, so all 16 places are in use and none is left for
  // another grace note.
  for (int k = 0; k < 17; ++k) AppogiaturesEcrites(&t)[k % 16] = Appogiature{1, 0, static_cast<int8_t>(k), 0, 0, -1, 0, 0};
  t.GraceNoteStdPlayDuration = 1234;
  t.IsGraceNoteSlur = 1;
  EXPECT_TRUE(ModeleObjetApplicable(t));
  ASSERT_TRUE(GenerePorteesLois(score));

  PorteeHandle regle = ParNom("Flute-Orn"), standard = ParNom("Flute-StdInstr");
  ASSERT_NE(regle, nullptr);
  ASSERT_NE(standard, nullptr);
  // The rule's staff must hold exactly one note before the search below looks for it; that search
  // has no end test of its own.
  const int32_t n = Notes(regle).size() == 1 ? 0 : -1;
  ASSERT_EQ(n, 0);
  int32_t k = 0;
  while ((reinterpret_cast<EvenementRecord*>(*(*regle)->events))[k].pitch < 0) ++k;
  const ObjetPortee* o = GetObjetSymbole(regle, k);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->trille, 1);
  EXPECT_EQ(o->typeTrille, 31);
  EXPECT_EQ(o->paramTrille[3], 42);
  EXPECT_NE(o->typeMordant, 99);
  int places = 0;
  // `used` is 1 for a taken place, so the sum is the number of grace notes.
  for (const Appogiature& g : std::span(AppogiaturesLues(o), kAppogiaturesObjet)) places += g.used;
  EXPECT_EQ(places, 16);
  EXPECT_EQ(o->GraceNoteStdPlayDuration, 1234);
  EXPECT_EQ(o->IsGraceNoteSlur, 1);

  k = 0;
  while ((reinterpret_cast<EvenementRecord*>(*(*standard)->events))[k].pitch < 0) ++k;
  const ObjetPortee* propre = GetObjetSymbole(standard, k);
  ASSERT_NE(propre, nullptr);
  // This note was caught by no rule, so its grace note must arrive unchanged, with the pitch
  // offset of 2 it was given.
  EXPECT_EQ(AppogiaturesLues(propre)[0].used, 1);
  EXPECT_EQ(AppogiaturesLues(propre)[0].PitchOffset, 2);

  // An empty template changes nothing.
  ObjetPortee vide{};
  // An initialised template has no group set, so it is reported as having nothing to apply.
  InitObjetPortee(nullptr, &vide);
  EXPECT_FALSE(ModeleObjetApplicable(vide));
}

TEST_F(PorteesLois, TheEditingSplitReplacesTheStaffByRealStaves) {
  // A staff in front puts the split at index 1, which shows that the new staves take the source's
  // place instead of going to the end.
  Portee({67});
  PorteeHandle p = Portee({60, 162});
  Loi(p, "Stacc", Instrument());
  // In this mode the source staff is removed, so `p` must not be used after the call.
  ASSERT_TRUE(EclatePorteeParLois(score, p, false));
  ASSERT_EQ((*score)->staffCount, 3);
  EXPECT_STREQ((*(*score)->staves[1])->name, "Flute-StdInstr");
  EXPECT_STREQ((*(*score)->staves[2])->name, "Flute-Stacc");
  // Origin 0 marks an ordinary staff, one that removing the generated staves would not concern.
  EXPECT_EQ((*(*score)->staves[1])->origin, 0);
  EXPECT_EQ(Hauteurs((*score)->staves[1]), std::vector<int>{60});
  EXPECT_EQ(Hauteurs((*score)->staves[2]), std::vector<int>{62});
}

// Slurs and beams between notes that go to one staff join the copies there, in both modes; a
// slur from a rule's note to a standard note is dropped; the source (generated mode) keeps its own.
TEST_F(PorteesLois, TheCopiesLinksJoinTheirOwnNotes) {
  // Finds a note by its pitch, so pitches must be unique within the staff; indexes change in the
  // split, pitches do not.
  auto index = [](PorteeHandle s, int pitch) -> int32_t {
    auto* e = reinterpret_cast<EvenementRecord*>(*(*s)->events);
    for (int32_t i = 0; i < (*s)->eventCount; ++i)
      if (e[i].pitch == pitch) return i;
    return -1;
  };
  // The note of `fin` the link from `debut` reaches on the same staff, -1 when none.
  auto fin = [&](PorteeHandle s, int debut, int16_t set) -> int {
    PorteeHandle autre = nullptr;
    const int32_t i = index(s, debut);
    // A missing note gives -2, so it cannot pass for a note whose link was dropped, which gives
    // -1.
    if (i < 0) return -2;
    const int32_t id = GetLiaisonDebut(s, i, &autre, set);
    // Identifier 0 means that no link starts here. A link ending on another staff also counts as
    // none.
    if (id == 0 || autre != s) return -1;
    const int32_t f = ChercheLiaisonFin(s, id, s, set);
    return f >= 0 ? reinterpret_cast<EvenementRecord*>(*(*s)->events)[f].pitch : -1;
  };
  // Each round starts from an empty score, since the editing mode leaves real staves behind.
  for (bool generated : {true, false}) {
    SCOPED_TRACE(generated ? "generated" : "editing");
    while ((*score)->staffCount > 0) SupprimePortee(score, 0, 0);
    PorteeHandle p = Portee({60, 62, 164, 165, 67});
    Loi(p, "Stacc", Instrument());
    ASSERT_TRUE(RelieSymboles(p, index(p, 60), p, index(p, 62), JeuLiaisons));
    ASSERT_TRUE(RelieSymboles(p, index(p, 64), p, index(p, 65), JeuLiaisons));
    // This slur goes from marked note 65 to plain note 67, so its two ends land on different
    // staves.
    ASSERT_TRUE(RelieSymboles(p, index(p, 65), p, index(p, 67), JeuLiaisons));
    ASSERT_TRUE(RelieSymboles(p, index(p, 64), p, index(p, 65), JeuLigatures));
    if (generated) {
      ASSERT_TRUE(GenerePorteesLois(score));
    } else {
      ASSERT_TRUE(EclatePorteeParLois(score, p, false));
    }
    PorteeHandle standard = ParNom("Flute-StdInstr"), regle = ParNom("Flute-Stacc");
    ASSERT_NE(standard, nullptr);
    ASSERT_NE(regle, nullptr);
    EXPECT_EQ(fin(standard, 60, JeuLiaisons), 62);
    EXPECT_EQ(fin(regle, 64, JeuLiaisons), 65);
    EXPECT_EQ(fin(regle, 64, JeuLigatures), 65);
    EXPECT_EQ(fin(regle, 65, JeuLiaisons), -1) << "its end went to the standard staff";
    // The other half must go as well: no link end may stay on 67 without its start.
    EXPECT_EQ(GetLiaisonFin(standard, index(standard, 67), nullptr, JeuLiaisons), 0);
    EXPECT_EQ(fin(standard, 62, JeuLiaisons), -1);
    // Only this mode keeps the source, so only here can its own links be checked, the crossing one
    // included.
    if (generated) {
      EXPECT_EQ(fin(p, 60, JeuLiaisons), 62);
      EXPECT_EQ(fin(p, 64, JeuLiaisons), 65);
      EXPECT_EQ(fin(p, 65, JeuLiaisons), 67);
      SupprimePorteesLois(score);
    }
  }
}

// Moving staff 2 to place 5 shifts the staves between down by one: a source index of 3 becomes 2
// and 5 becomes 4, the moved staff's own 2 becomes 5, and 1 and 6, outside the move, stay.
TEST_F(PorteesLois, MovedStavesRenumberTheGeneratedOrigins) {
  for (int i = 0; i < 8; ++i) Portee({});
  struct Cas {
    int16_t origine, attendue;
  } cas[] = {{3, 2}, {2, 5}, {1, 1}, {5, 4}, {6, 6}};
  for (const Cas& c : cas) {
    PorteeHandle g = (*score)->staves[7];
    (*g)->origin = kOrigineLois;
    (*g)->sourceIndex = c.origine;
    RenumeroteOriginesGenerees(score, 2, 5);
    EXPECT_EQ((*g)->sourceIndex, c.attendue) << c.origine;
  }
}

}  // namespace

namespace {

// The split as a score starts playing, through the player's preparation and its cleanup.
class PorteesLoisLecture : public PorteesLois {
 protected:
  // The split is a hook shared by the whole program, so TearDown has to remove it or later tests
  // would split staves on playback too.
  void SetUp() override { SetEclatementLoisLecture(EclatePorteesLoisLecture); }
  void TearDown() override { SetEclatementLoisLecture(nullptr); }
};

TEST_F(PorteesLoisLecture, RuleStavesPlayInsteadOfTheirSourceUntilTheStop) {
  PorteeHandle p = Portee({60, 162, 64});
  Loi(p, "Stacc", Instrument());
  PorteeHandle autre = Portee({67, 169});
  std::snprintf((*autre)->name, sizeof (*autre)->name, "Oboe");
  Loi(autre, "Same", -1);  // no instrument of its own: the staff plays as it is
  // The second round shows that the cleanup puts everything back: staves left over, or split marks
  // not cleared, would change the count.
  for (int tour = 0; tour < 2; ++tour) {
    ASSERT_TRUE(PrepareLecturePartition(score));
    // Two sources and the two staves of the first one; the second staff's rule has no instrument,
    // so it adds none.
    ASSERT_EQ((*score)->staffCount, 4) << tour;
    PorteeHandle standard = ParNom("Flute-StdInstr"), regle = ParNom("Flute-Stacc");
    ASSERT_NE(standard, nullptr);
    ASSERT_NE(regle, nullptr);
    EXPECT_EQ(Hauteurs(standard), (std::vector<int>{60, 64}));
    EXPECT_EQ(Hauteurs(regle), (std::vector<int>{62}));
    EXPECT_EQ((*p)->playbackSwitch2, 0) << "the source is heard through its staves only";
    EXPECT_EQ((*standard)->playbackSwitch2, 1);
    EXPECT_EQ((*regle)->playbackSwitch2, 1);
    EXPECT_EQ((*autre)->playbackSwitch2, 1);
    NettoiePorteesLecture(score);
    EXPECT_EQ((*score)->staffCount, 2);
    EXPECT_EQ((*p)->playbackSwitch2, 1);
  }
  // Staves an earlier regeneration left (both staves split) are replaced, not doubled.
  RazMarquesEclatement(score);
  ASSERT_TRUE(GenerePorteesLois(score));
  // Unlike playback, this call splits both sources, which makes three generated staves beside the
  // two.
  ASSERT_EQ((*score)->staffCount, 5);
  ASSERT_TRUE(PrepareLecturePartition(score));
  EXPECT_EQ((*score)->staffCount, 4);
  EXPECT_EQ(ParNom("Oboe-StdInstr"), nullptr);
  NettoiePorteesLecture(score);
  // A muted staff is not split and stays muted.
  (*p)->playbackSwitch2 = 0;
  ASSERT_TRUE(PrepareLecturePartition(score));
  EXPECT_EQ((*score)->staffCount, 2);
  NettoiePorteesLecture(score);
  // The cleanup gives back the switch the staff had before playback, so a muted staff is not
  // turned on.
  EXPECT_EQ((*p)->playbackSwitch2, 0);
}

}  // namespace
