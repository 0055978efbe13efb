// A staff's instrument transposition changed: the written notes and frets moved or kept, the
// key signature following unless whole octaves, a shared instrument copied; and the count of a
// sound's velocity layers.
#include <cstring>

#include "engine/editing/SonsReels.h"
#include "engine/score/Tablature.h"
#include "support/ReglagesFixture.h"

namespace transposition_portee {
namespace {

class TranspositionPortee : public ReglagesFixture {
 protected:
  // The staff holds both the index and a pointer to the same instrument record. The two must be
  // set together, since the code under test may go through either.
  PorteeHandle Sur(int16_t instrument, std::initializer_list<Evt> evts) {
    PorteeHandle s = Portee(0, evts);
    (*s)->instrumentIndex = instrument;
    (*s)->instrument = &(*score)->instruments[instrument];
    return s;
  }
  // The tablature record is attached by a test, so it is released here while the staves still
  // exist, before the base fixture's own cleanup.
  void TearDown() override {
    for (PorteeHandle s : staves) {
      IxelDisposeHandle((*s)->partRecord);
      (*s)->partRecord = nullptr;
    }
    ReglagesFixture::TearDown();
  }
};

TEST_F(TranspositionPortee, NotesMoveOrStayAndTheKeyFollowsUnlessWholeOctaves) {
  // In the expected pitches 0 stands for a rest and is compared with HauteurSilence. The shift is
  // the old transposition minus the new one: from 0 to -2 gives +2, so 60 becomes 62 and 122
  // becomes 124. For -12 the second note would reach 134 and is held at 127.
  struct Cas {
    int16_t nouvelle, mode;
    int attendues[3];
    bool cleChangee;
  } const cas[] = {
      {-12, 1, {72, 127, 0}, false},  // old - new = 12: up an octave, held at 127, rests kept
      {-2, 1, {62, 124, 0}, true},
      {2, 1, {58, 120, 0}, true},
      {-2, 0, {60, 122, 0}, true},    // written notes kept
      {-12, 3, {60, 122, 0}, false},
  };
  MakeScore(2);
  Instruments({0});
  // Each turn starts again from transposition 0, so the shift depends on the case alone and not on
  // the one before it.
  for (const Cas& c : cas) {
    (*score)->instruments[0].transposition = 0;
    PorteeHandle s = Sur(0, {{60, 40320}, {122, 40320}, {HauteurSilence, 40320}});
    ChangeTranspositionPortee(score, s, c.nouvelle, c.mode);
    EXPECT_EQ((*score)->instruments[0].transposition, c.nouvelle);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Ev(s, i).pitch, c.attendues[i] ? c.attendues[i] : HauteurSilence) << c.nouvelle << " " << i;
    EXPECT_EQ(Numero(s, 0) != 0, c.cleChangee) << c.nouvelle << " mode " << c.mode;
    // The staff leaves the list before its memory is released, otherwise TearDown would visit a
    // freed handle. The events handle is reached through the staff, so it goes before the staff
    // itself.
    staves.pop_back();
    LibereReglagesPortee(s);
    IxelDisposeHandle((*s)->events);
    IxelDisposeHandle(reinterpret_cast<Handle>(s));
    (*score)->staffCount = 0;
  }
}

TEST_F(TranspositionPortee, FretsMoveWithTheNotesAndStopAtZero) {
  MakeScore(1);
  Instruments({0});
  PorteeHandle s = Sur(0, {{64, 40320}, {50, 40320}});
  (*s)->partRecord = IxelNewHandleClear(sizeof(TablatureRecord), FourCC("tabl"));
  // The frets are checked only once the attached record is known to be the one the engine finds
  // for this staff.
  ASSERT_EQ(GetPartStaffRecord(s), reinterpret_cast<TablatureRecord**>((*s)->partRecord));
  // The link packs the fret in the low byte and the string in the high byte: fret 5 on string 1 is
  // 5 + 256 = 261.
  auto pose = [&](int i, int fret, int corde) { Ev(s, i).secondLink = static_cast<int16_t>(fret | (corde << 8)); };
  pose(0, 5, 1);
  pose(1, 1, 4);
  // Fret 5 becomes 2, while fret 1 would become -2 and stops at 0.
  ChangeTranspositionPortee(score, s, 3, 1);  // down 3 semitones
  EXPECT_EQ(Ev(s, 0).secondLink & 0xFF, 2);
  EXPECT_EQ(Ev(s, 1).secondLink & 0xFF, 0);
  EXPECT_EQ(Ev(s, 1).secondLink >> 8, 4);  // the string kept
  EXPECT_EQ(Ev(s, 0).pitch, 61);
  // The shift counts from the transposition now in force, 3 - (-9) = 12, so fret 2 becomes 14 and
  // pitch 61 becomes 73.
  ChangeTranspositionPortee(score, s, -9, 1);  // up 12
  EXPECT_EQ(Ev(s, 0).secondLink & 0xFF, 14);
  EXPECT_EQ(Ev(s, 0).pitch, 73);
}

TEST_F(TranspositionPortee, AnInstrumentSharedByTwoStavesIsCopiedForTheChangedOne) {
  MakeScore(1);
  Instruments({0});
  std::strcpy((*score)->instruments[0].nom, "Clarinet");
  PorteeHandle a = Sur(0, {{60, 40320}});
  PorteeHandle b = Sur(0, {{60, 40320}});
  // Both staves use slot 0, so changing that record in place would transpose the second staff too.
  ChangeTranspositionPortee(score, a, -2, 1);
  ASSERT_NE((*a)->instrumentIndex, 0);
  const InstrumentRecord& copie = (*score)->instruments[(*a)->instrumentIndex];
  EXPECT_STREQ(copie.nom, "Clarinet [Transp]");
  EXPECT_EQ(copie.transposition, -2);
  // The pointer must follow the index to the copy; otherwise the staff would go on reading the
  // shared record.
  EXPECT_EQ((*a)->instrument, &copie);
  EXPECT_EQ((*b)->instrumentIndex, 0);
  EXPECT_EQ((*score)->instruments[0].transposition, 0);
  EXPECT_STREQ((*score)->instruments[0].nom, "Clarinet");
  EXPECT_EQ(Ev(b, 0).pitch, 60);

  // A long name is copied as it is; an instrument used once is changed in place.
  std::memset((*score)->instruments[0].nom, 'x', 60);
  PorteeHandle c = Sur(0, {{60, 40320}});
  // The third staff shares slot 0 with the second, so this change makes a copy as well. Sixty
  // characters plus the nine of " [Transp]" would make 69, and the name keeps its 60.
  ChangeTranspositionPortee(score, c, 5, 1);
  EXPECT_EQ(std::strlen((*score)->instruments[(*c)->instrumentIndex].nom), 60u);
  // The first staff is now alone on its copy, so a second change must reuse that slot instead of
  // taking another.
  const int16_t propre = (*a)->instrumentIndex;
  ChangeTranspositionPortee(score, a, -3, 1);
  EXPECT_EQ((*a)->instrumentIndex, propre);
  EXPECT_EQ((*score)->instruments[propre].transposition, -3);
}

TEST(CouchesSon, TheCountIsOneAboveTheHighestZoneLayer) {
  SonsNumeriques s{};
  // With no sounds declared the count is 0, not 1.
  EXPECT_EQ(CompteCouchesSon(s), 0);
  s.modele.NumberOfDigitalSounds = 3;
  s.modele.zones[0].Layer = 0;
  // The highest layer sits in the middle zone, so taking the last zone's layer would give 2
  // instead of 3.
  s.modele.zones[1].Layer = 2;
  s.modele.zones[2].Layer = 1;
  EXPECT_EQ(CompteCouchesSon(s), 3);
  InstrumentRecord ins{};
  ins.sons = s;
  EXPECT_EQ(NombreCouches(&ins), 3);
  // The third value passed is 30, yet 127 is read back below, while the first value returns as
  // given.
  SetValeursCouche(&ins, 3, 10, 20, 30, 40);
  int16_t v[4] = {};
  GetParamLayer(&ins, 3, &v[0], &v[1], &v[2], &v[3]);
  EXPECT_EQ(v[2], 127);  // layer 3's upper velocity is fixed
  EXPECT_EQ(v[0], 10);
}

}  // namespace
}  // namespace transposition_portee
