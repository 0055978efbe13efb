// The sounding-pitch display of transposing staves.
#include "engine/editing/SonsReels.h"

#include "support/ReglagesFixture.h"

namespace {

class SonsReels : public ReglagesFixture {};

TEST_F(SonsReels, TranspositionsKeepWholeOctavesAndComeBack) {
  struct Cas {
    // Each row splits a transposition into the whole octaves left on the instrument and a
    // remainder added to the notes: 7 is 12 - 5, so the instrument reads 12 and pitch 60 becomes
    // 55.
    int16_t transposition, instrument, notes;
  } cas[] = {
      {-2, 0, -2},
      {7, 12, -5},
      {-14, -12, -2},
      {12, 12, 0},
  };
  MakeScore(2);
  for (const Cas& c : cas) {
    Instruments({c.transposition});
    PorteeHandle s = Portee(0, {{60, 40320}, {64, 40320}});
    (*s)->fichier.IsAutoTranspose = 1;
    // The result tells whether notes moved; 12 is a whole octave with no remainder, so even the
    // first call returns false.
    EXPECT_EQ(SetAffichageSonsReels(score, true), c.notes != 0);
    EXPECT_EQ((*score)->instruments[0].transposition, c.instrument) << c.transposition;
    EXPECT_EQ(Ev(s, 0).pitch, 60 + c.notes);
    EXPECT_EQ(Ev(s, 1).pitch, 64 + c.notes);
    EXPECT_FALSE(SetAffichageSonsReels(score, true));  // already on
    SetAffichageSonsReels(score, false);
    EXPECT_EQ((*score)->instruments[0].transposition, c.transposition);
    EXPECT_EQ(Ev(s, 0).pitch, 60);
    EXPECT_EQ((*s)->resteTransposition, 0);
    // The settings and events are reached through the staff handle, so they are released before
    // it.
    LibereReglagesPortee(s);
    IxelDisposeHandle((*s)->events);
    IxelDisposeHandle(reinterpret_cast<Handle>(s));
    staves.clear();
    IxelDisposePtr(reinterpret_cast<Ptr>((*score)->instruments));
    (*score)->instruments = nullptr;
  }
  // Staves without the flag, and no score, take no part.
  Instruments({-2});
  // IsAutoTranspose is not set here; with it, -2 would turn 60 into 58.
  PorteeHandle s = Portee(0, {{60, 40320}});
  EXPECT_FALSE(SetAffichageSonsReels(score, true));
  EXPECT_EQ(Ev(s, 0).pitch, 60);
  EXPECT_FALSE(SetAffichageSonsReels(nullptr, true));
  EXPECT_FALSE(NormaliseTranspositions(nullptr, true));
}

}  // namespace
