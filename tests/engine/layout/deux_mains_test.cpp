// The two-hand split: which notes each hand gets, held notes, octave basses, what the copies keep.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/layout/DeuxMains.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/TempsEvenements.h"
#include "support/ScoreFixture.h"

namespace {

constexpr int kMainsNoire = 40320;
constexpr int kMainsRonde = 161280;

class DeuxMains : public ScoreFixture {
 protected:
  PorteeHandle haut = nullptr, bas = nullptr;
  void SetUp() override { MakeScore(8); }
  void Reset() {
    TearDown();
    staves.clear();
    score = nullptr;
    SetUp();
  }
  // Splits chords of quarters (a note list each) from time 0 on.
  PorteeHandle Split(const std::vector<std::vector<int>>& accords, int duree = kMainsNoire) {
    std::vector<Evt> evts;
    for (const auto& a : accords)
      for (size_t k = 0; k < a.size(); ++k) evts.push_back({a[k], duree, k + 1 < a.size() ? EvtChaine : 0});
    PorteeHandle source = AddStaff();
    for (const Evt& e : evts) Append(source, e);
    return Run(source);
  }
  PorteeHandle Run(PorteeHandle source) {
    haut = AddStaff();
    bas = AddStaff();
    EXPECT_EQ(RepartitDeuxMains(source, haut, bas), 0);
    return source;
  }
  // "pitch@quarter" of every note of a staff, by time then pitch.
  static std::string Notes(PorteeHandle staff) {
    std::vector<std::pair<int, int>> notes;
    for (int32_t i = 0; i < (*staff)->eventCount; ++i)
      if (Ev(staff, i).pitch >= 0) notes.emplace_back(GetDebutEvenement(staff, i) / kMainsNoire, Ev(staff, i).pitch);
    std::sort(notes.begin(), notes.end());
    std::string out;
    for (auto [t, p] : notes) out += std::to_string(p) + "@" + std::to_string(t) + " ";
    return out;
  }
};

TEST_F(DeuxMains, EachChordIsSharedByItsBestSplit) {
  struct Cas {
    const char* name;
    std::vector<std::vector<int>> accords;
    const char* bas;
    const char* haut;
  } cas[] = {
      // 9992 against 9991.95 at 59: not more than 0.1 better, the upper split (scored first) stays.
      {"58", {{58}}, "58@0 ", ""},
      {"59", {{59}}, "", "59@0 "},
      {"60: equal scores, fewer lower notes", {{60}}, "", "60@0 "},
      // No hand takes more than 5 (lower) or 6 (upper) notes, even when that would score best.
      {"seven high notes", {{80, 81, 82, 83, 84, 85, 86}}, "80@0 ", "81@0 82@0 83@0 84@0 85@0 86@0 "},
      {"seven low notes", {{30, 31, 32, 33, 34, 35, 36}}, "30@0 31@0 32@0 33@0 34@0 ", "35@0 36@0 "},
      // Octave basses in most of five chords keep both octave notes in the lower hand;
      // four chords are too few to call them typical.
      {"five octave basses",
       {{40, 52, 55, 60, 64}, {40, 52, 55, 60, 64}, {40, 52, 55, 60, 64}, {40, 52, 55, 60, 64}, {40, 52, 55, 60, 64}},
       "40@0 52@0 40@1 52@1 40@2 52@2 40@3 52@3 40@4 52@4 ",
       "55@0 60@0 64@0 55@1 60@1 64@1 55@2 60@2 64@2 55@3 60@3 64@3 55@4 60@4 64@4 "},
      {"four octave basses",
       {{40, 52, 55, 60, 64}, {40, 52, 55, 60, 64}, {40, 52, 55, 60, 64}, {40, 52, 55, 60, 64}},
       "40@0 40@1 40@2 40@3 ",
       "52@0 55@0 60@0 64@0 52@1 55@1 60@1 64@1 52@2 55@2 60@2 64@2 52@3 55@3 60@3 64@3 "},
  };
  for (const Cas& c : cas) {
    Reset();
    Split(c.accords);
    EXPECT_EQ(Notes(bas), c.bas) << c.name;
    EXPECT_EQ(Notes(haut), c.haut) << c.name;
  }
}

TEST_F(DeuxMains, AHeldNoteKeepsTheHandOfItsFirstChord) {
  // A whole note at 62 over low chords first, then high ones: decided with the first chord
  // (upper), it is not moved to the lower hand when the chords climb, nor cut.
  PorteeHandle source = AddStaff();
  Append(source, {62, kMainsRonde, EvtChaine});
  Append(source, {40, kMainsNoire, EvtChaine});
  Append(source, {43, kMainsNoire});
  for (int k = 1; k < 4; ++k) {
    Append(source, {72, kMainsNoire, EvtChaine});
    Append(source, {76, kMainsNoire});
  }
  // Event order within a chord does not matter: the staff lists the whole note first.
  Run(source);
  EXPECT_EQ(Notes(bas), "40@0 43@0 ");
  EXPECT_EQ(Notes(haut), "62@0 72@1 76@1 72@2 76@2 72@3 76@3 ");
  for (int32_t i = 0; i < (*haut)->eventCount; ++i) {
    if (Ev(haut, i).pitch == 62) {
      EXPECT_EQ(Ev(haut, i).duration, kMainsRonde);
    }
  }
}

TEST_F(DeuxMains, CopiesKeepTheirWrittenPitchAndTheirSlot) {
  // Two semitones up make the 57 sound as 59: it goes up, written as 57.
  InstrumentRecord instrument{};
  instrument.transposition = 2;
  PorteeHandle source = AddStaff();
  Append(source, {57, kMainsNoire});
  Append(source, {-1, kMainsNoire});
  Append(source, {40, kMainsNoire, EvtLigature});
  (*source)->instrument = &instrument;
  const int16_t slot = AjouteObjetPortee(source);
  ASSERT_GE(slot, 0);
  GetSlotPortee(source, slot)->liaison.lienSortant = 7;
  GetSlotPortee(source, slot)->proprietaire = 0;
  Ev(source, 0).objectSlot = slot;
  Run(source);
  (*source)->instrument = nullptr;

  ASSERT_EQ(Notes(haut), "57@0 ");
  ASSERT_EQ(Notes(bas), "40@2 ");
  const EvenementRecord& e = Ev(haut, 0);
  EXPECT_EQ(GetCouleurEvenement(e), 254);
  ObjetPortee* o = GetSlotPortee(haut, e.objectSlot);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->liaison.lienSortant, 7);
  EXPECT_NE(e.objectSlot, -1);
  // After a rest the note starts no beam.
  for (int32_t i = 0; i < (*bas)->eventCount; ++i) {
    if (Ev(bas, i).pitch == 40) {
      EXPECT_EQ(Ev(bas, i).flags & EvtLigature, 0);
    }
  }
  LibereObjetsPortee(haut);
  LibereObjetsPortee(source);
}

TEST_F(DeuxMains, AStaffWithoutNotesWritesNothing) {
  PorteeHandle source = AddStaff({{-1, kMainsNoire}, {-2, kMainsRonde}});
  Run(source);
  EXPECT_EQ((*haut)->eventCount, 0);
  EXPECT_EQ((*bas)->eventCount, 0);
}

}  // namespace
