/*
 * Tests the control programs of the synthesizer: envelopes, pitch curves, delayed ramps, a
 * triangle oscillator and the expansion of ornaments into notes. A program is a list of word
 * pairs, a value and then a command that packs a kind and a count, and AvanceCourbe yields one
 * output per step while it moves through the pairs. Some tests write programs by hand and check
 * their outputs; others call the builders and check the pairs they wrote. Stepping changes the
 * program's own state and sometimes its words, so a program that has been run is not the one that
 * was built.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/editing/CourbesSynthe.h"

namespace {

// The words alternate value and command, and longueur counts words, so a program of two pairs has
// length 4. Zeroing the rest puts the index at the start with nothing released.
ProgrammeCourbe Programme(std::initializer_list<int32_t> words, int16_t shape = 0) {
  ProgrammeCourbe p;
  std::memset(&p, 0, sizeof(p));
  p.enRampe = 1;
  p.forme = shape;
  for (int32_t w : words) p.mots[p.longueur++] = w;
  return p;
}

// Steps the program in place without ever asking for a release. A second call on the same program
// goes on from where the first stopped.
std::vector<int32_t> Sorties(ProgrammeCourbe* p, int32_t steps) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < steps; ++i) out.push_back(AvanceCourbe(p, false, nullptr));
  return out;
}

TEST(CourbesSynthe, SteppingFollowsThePairs) {
  struct Cas {
    const char* nom;
    ProgrammeCourbe p;
    std::vector<int32_t> attendu;
  };
  // A ramp runs from its own value to the value of the next pair. With count 4 from 0 to 100 the
  // increment is 100 / 3, which gives 0, 33, 66, 99 and 133 before the fixed pair brings 100. A
  // fixed count of n yields n + 1 outputs, so count 1 in the loop case gives two. An empty ramp
  // and an unknown kind yield nothing, and their values 7 and 9 never appear. The exponential
  // fallback divides by the full count: 2000 / 4 = 500 a step, and its -500 comes out as 0.
  const Cas cas[] = {
      // The last step of a linear ramp overshoots by one increment.
      {"ramp", Programme({0, CommandeCourbe(CourbeRampe, 4), 100, CommandeCourbe(CourbeFixe, 0)}),
       {0, 33, 66, 99, 133, 100}},
      {"one-step ramp", Programme({0, CommandeCourbe(CourbeRampe, 1), 80, CommandeCourbe(CourbeFixe, 0)}),
       {0, 80, 80}},
      {"empty ramp", Programme({7, CommandeCourbe(CourbeRampe, 0), 40, CommandeCourbe(CourbeFixe, 2)}),
       {40, 40, 40}},
      // A loop of value 3 over the preceding pair plays it three times (two steps each).
      {"loop", Programme({10, CommandeCourbe(CourbeFixe, 1), 3, CommandeCourbe(CourbeBoucle, 2), 50,
                          CommandeCourbe(CourbeFixe, 0)}),
       {10, 10, 10, 10, 10, 10, 50}},
      {"unknown kind", Programme({9, CommandeCourbe(7, 3), 60, CommandeCourbe(CourbeFixe, 0)}), {60}},
      // Exponential ramp whose start + K is not positive: linear, clamped at 0.
      {"exponential fallback", Programme({-1000, CommandeCourbe(CourbeRampe, 4), 1000,
                                          CommandeCourbe(CourbeFixe, 0)}, 100),
       {-1000, 0, 0, 500, 1000, 1000}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    // A copy is stepped because the table is constant and the loop case is needed again,
    // untouched, after this loop.
    ProgrammeCourbe p = c.p;
    EXPECT_EQ(Sorties(&p, static_cast<int32_t>(c.attendu.size())), c.attendu);
  }
  // The loop counts down in its own value word, from 3 to 1 over the three passes. A program that
  // has looped would therefore not repeat if it were run again from the start without being
  // rebuilt.
  ProgrammeCourbe loop = cas[3].p;
  Sorties(&loop, 8);
  EXPECT_EQ(loop.mots[2], 1);  // the count is used up
}

TEST(CourbesSynthe, ExponentialRampReachesItsTarget) {
  // Shape 10: K = 37 * 256.
  ProgrammeCourbe p = Programme({0, CommandeCourbe(CourbeRampe, 4), 9472, CommandeCourbe(CourbeFixe, 0)}, 10);
  // The target equals K, so start + K doubles over the four steps and each step multiplies it by
  // 2^(1/4). Unlike a linear ramp, this one arrives at its target on step 4 without passing it.
  const std::vector<int32_t> out = Sorties(&p, 5);
  EXPECT_EQ(out[0], 0);
  EXPECT_NEAR(out[2], 3923, 1);  // 9472 * (2^0.5 - 1)
  EXPECT_NEAR(out[4], 9472, 1);
  for (size_t i = 1; i < out.size(); ++i) EXPECT_GT(out[i], out[i - 1]);
}

TEST(CourbesSynthe, ReleaseRampsFromTheCurrentLevel) {
  ProgrammeCourbe p = Programme({20000, CommandeCourbe(CourbeFixe, 100), 0, CommandeCourbe(CourbeRelache, 4),
                                 0, CommandeCourbe(CourbeFixe, 0)});
  Sorties(&p, 3);
  bool changed = false;
  // The first step of a release still gives the current level. The ramp then falls by 20000 / 3 a
  // step, to 13333 and 6666, whatever value the release pair itself holds.
  EXPECT_EQ(AvanceCourbe(&p, true, &changed), 20000);
  EXPECT_TRUE(changed);  // the index moved
  // The index counts words and already points at the pair after the one being played: the release
  // pair is words 2 and 3.
  EXPECT_EQ(p.index, 4);
  EXPECT_EQ(AvanceCourbe(&p, true, nullptr), 13333);
  // The release is needed only once. Later steps pass false and the ramp goes on.
  EXPECT_EQ(AvanceCourbe(&p, false, nullptr), 6666);
  Sorties(&p, 2);
  EXPECT_EQ(AvanceCourbe(&p, false, nullptr), 0);

  // Without a release the program holds at its release point.
  ProgrammeCourbe held = Programme({500, CommandeCourbe(CourbeRelache, 4), 0, CommandeCourbe(CourbeFixe, 0)});
  // Stepping stops in front of the release pair and repeats the last value, with the index left on
  // the first pair, for as long as no release arrives.
  EXPECT_EQ(Sorties(&held, 3), (std::vector<int32_t>{500, 500, 500}));
  EXPECT_EQ(held.maintienAtteint, 1);
  EXPECT_EQ(held.index, 0);

  // No release command ahead: only marked released.
  ProgrammeCourbe none = Programme({300, CommandeCourbe(CourbeFixe, 10)});
  AvanceCourbe(&none, false, nullptr);
  // The variable is still true from the first release above, so the check below proves that this
  // call writes false into it.
  EXPECT_EQ(AvanceCourbe(&none, true, &changed), 300);
  EXPECT_EQ(none.relache, 1);
  EXPECT_EQ(none.index, 2);
  EXPECT_FALSE(changed);
}

TEST(CourbesSynthe, LoopWaitEndsWhenTheSourceEnds) {
  ProgrammeCourbe p = Programme({700, CommandeCourbe(CourbeAttenteBoucle, 0xFFFFFF), 100,
                                 CommandeCourbe(CourbeFixe, 0)});
  AvanceCourbe(&p, false, nullptr);
  // The count of 0xFFFFFF is cut to 32767 when it is loaded, the largest value of a signed 16-bit
  // number.
  EXPECT_EQ(p.restant, 32767);
  EXPECT_EQ(AvanceCourbe(&p, false, nullptr), 700);
  p.sourceFinie = 1;
  // The end of the source takes effect one step late: this call still gives 700 and clears the
  // remaining count, and the next one moves on to 100.
  EXPECT_EQ(AvanceCourbe(&p, false, nullptr), 700);
  EXPECT_EQ(p.restant, 0);
  EXPECT_EQ(AvanceCourbe(&p, false, nullptr), 100);
}

// A command word holds its count in the low 24 bits and its kind in the high 8. The pair number is
// doubled because each pair takes two words.
int32_t Compte(const ProgrammeCourbe& p, int32_t pair) { return p.mots[2 * pair + 1] & 0xFFFFFF; }
int32_t Genre(const ProgrammeCourbe& p, int32_t pair) {
  // The shift is done on an unsigned value, so a kind with its top bit set would not come out
  // negative.
  return static_cast<int32_t>(static_cast<uint32_t>(p.mots[2 * pair + 1]) >> 24);
}

TEST(CourbesSynthe, VolumeEnvelopeCounts) {
  struct Cas {
    int32_t attack, decay, release;
    bool shortRelease;
    int32_t attackSteps, decayOut, releaseOut;
  };
  // Attack counts follow 32767 / 4 / attack: 1 gives 8191, 10 gives 819 and 9000 gives 0. Decay
  // and release counts follow 32767 / value: 100 gives 327 and 100000 gives 0. Release counts stop
  // at 16383, which is also the result for a release of 0. The short release turns 50 into 13
  // steps where the plain division would give 655.
  const Cas cas[] = {
      {1, 100, 100, false, 8191, 327, 327},  {9000, 100, 1, false, 0, 327, 16383},
      {0, 32767, 0, false, 0, 1, 16383},     {4, 100000, 2, false, 2047, 0, 16383},
      {10, 100, 50, true, 819, 327, 13},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.attack);
    ReglagesEnveloppeNote note{};
    note.relacheCourte = c.shortRelease;
    ProgrammeCourbe p;
    // Starting from -1, which no case expects, shows whether the function really writes both
    // outputs.
    int32_t decayOut = -1, releaseOut = -1;
    EXPECT_EQ(CreeEnveloppeVolume(&p, c.attack, c.decay, c.release, 0, false, &note, 1000, &decayOut,
                                  &releaseOut),
              0);
    // Four pairs: the attack ramp, the decay from full level, the release and the end.
    EXPECT_EQ(p.longueur, 8);
    EXPECT_EQ(Genre(p, 0), CourbeRampe);
    EXPECT_EQ(Compte(p, 0), c.attackSteps);
    EXPECT_EQ(p.mots[2], 32767);
    EXPECT_EQ(Compte(p, 1), c.decayOut);
    EXPECT_EQ(decayOut, c.decayOut);
    EXPECT_EQ(Genre(p, 2), CourbeRelache);
    EXPECT_EQ(Compte(p, 2), c.releaseOut);
    EXPECT_EQ(releaseOut, c.releaseOut);
  }
}

TEST(CourbesSynthe, VolumeEnvelopeWithNoteSettings) {
  ReglagesEnveloppeNote note{};
  note.enveloppe = 1;
  note.tempsAttaque = 10;
  note.tempsDecroissance = 5;
  note.niveauDebut = 50;
  note.niveauCrete = 100;
  note.niveauFin = 20;
  note.demiDecroissance = 1;
  ProgrammeCourbe p;
  int32_t decayOut = 0, releaseOut = 0;
  // The levels are percentages of 32767: 50 gives 16383 and 20 gives 6553. The note's times count
  // two steps a unit, so an attack of 10 takes 20 steps and a decay of 5 takes 10. The half-decay
  // setting doubles the decay count, from 163 to 327.
  EXPECT_EQ(CreeEnveloppeVolume(&p, -1, 200, 100, 0, true, &note, 16383 * 2 + 30, &decayOut, &releaseOut),
            32767);
  // Note attack, two holds, note decay, loop wait, decay, release, end.
  const int32_t genres[] = {CourbeRampe, CourbeFixe, CourbeFixe, CourbeRampe, CourbeAttenteBoucle,
                            CourbeRampe, CourbeRelache, CourbeFixe};
  // The first four counts add up to the duration passed in, 32796. After 20 steps of attack and 10
  // of decay, 32766 remain to be held, and these take two pairs because one holds at most 16383.
  const int32_t comptes[] = {20, 16383, 16383 + 30 - 20 - 10, 10, 32767, 327, 327, 0};
  // Each value is where its pair starts, so a ramp's target stands one entry further on: the
  // attack goes from 16383 to 32767 and the note decay from 32767 to 6553.
  const int32_t valeurs[] = {16383, 32767, 32767, 32767, 6553, 6553, 0, 0};
  ASSERT_EQ(p.longueur, 16);
  for (int32_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Genre(p, i), genres[i]);
    EXPECT_EQ(Compte(p, i), comptes[i]);
    EXPECT_EQ(p.mots[2 * i], valeurs[i]);
  }
  // A note attack from level 0 starts the program without the attack ramp.
  note.niveauDebut = 0;
  EXPECT_EQ(CreeEnveloppeVolume(&p, 10, 200, 100, 0, false, &note, 100, &decayOut, &releaseOut), 0);
  EXPECT_EQ(p.mots[0], 0);
  EXPECT_EQ(Compte(p, 0), 20);
  EXPECT_EQ(p.mots[2], 32767);
  // Without an attack time, a negative attack speed starts at the peak level.
  note.tempsAttaque = 0;
  note.niveauCrete = 50;
  EXPECT_EQ(CreeEnveloppeVolume(&p, -1, 0, 0, 0, false, &note, 0, &decayOut, &releaseOut), 16383);
  EXPECT_EQ(decayOut, 16383);
  EXPECT_EQ(p.longueur, 2 * (1 + 10 + 2));
}

TEST(CourbesSynthe, ReleaseRateIsRetimedWhileItRuns) {
  ProgrammeCourbe p = Programme({20000, CommandeCourbe(CourbeFixe, 10), 0, CommandeCourbe(CourbeRelache, 10),
                                 0, CommandeCourbe(CourbeFixe, 0)});
  // The setter rewrites the count in the release pair itself and keeps it between 0 and 16383, so
  // 20000 and -4 end at the two limits.
  SetVitesseRelache(&p, 20000);
  EXPECT_EQ(Compte(p, 1), 16383);
  SetVitesseRelache(&p, -4);
  EXPECT_EQ(Compte(p, 1), 0);
  SetVitesseRelache(&p, 10);
  AvanceCourbe(&p, false, nullptr);
  AvanceCourbe(&p, true, nullptr);  // release ramp starts at 20000 over 10 steps
  AvanceCourbe(&p, false, nullptr);
  ASSERT_EQ(p.restant, 9);
  // Changing the rate during the release also shortens what is left, from 9 steps to 3. The rest
  // of the fall becomes steeper and reaches 0 two steps after the next output. The bound 17778 is
  // 20000 less one ninth, the first step of the slower ramp.
  SetVitesseRelache(&p, 4);
  EXPECT_EQ(p.restant, 3);
  const int32_t level = AvanceCourbe(&p, false, nullptr);
  EXPECT_LT(level, 17778);
  AvanceCourbe(&p, false, nullptr);
  EXPECT_EQ(AvanceCourbe(&p, false, nullptr), 0);
}

TEST(CourbesSynthe, PitchEnvelopePrograms) {
  ProgrammeCourbe p;
  // Without note settings, or with settings that are all zero, no program is written and the
  // length is 0.
  CreeEnveloppeHauteur(&p, nullptr, 100, 100, 96);
  EXPECT_EQ(p.longueur, 0);
  ReglagesEnveloppeNote note{};
  CreeEnveloppeHauteur(&p, &note, 100, 100, 96);
  EXPECT_EQ(p.longueur, 0);
  // Pitches count 256 to the semitone and the offset is in hundredths of one, so 50 becomes 128.
  note.decalageHauteur = 50;
  CreeEnveloppeHauteur(&p, &note, 100, 100, 96);
  EXPECT_EQ(p.longueur, 2);
  EXPECT_EQ(p.mots[0], 128);

  note.glissement = 1;
  note.glissementDemiTons = 2;
  note.debutGlissement = 128;  // half a quarter: 48 steps
  CreeEnveloppeHauteur(&p, &note, 100, 100, 96);
  // Three pairs: the offset held for 48 steps, a ramp over the remaining 100 - 48 = 52, and the
  // target. The target is 2 * 256 = 512, so the offset of 128 is not added to it.
  ASSERT_EQ(p.longueur, 6);
  EXPECT_EQ(Compte(p, 0), 48);
  EXPECT_EQ(Genre(p, 1), CourbeRampe);
  EXPECT_EQ(Compte(p, 1), 52);
  EXPECT_EQ(p.mots[4], 512);
  // With only 48 steps the glide would start just as the note ends, so it is left out and the
  // offset alone remains.
  CreeEnveloppeHauteur(&p, &note, 48, 48, 96);
  EXPECT_EQ(p.longueur, 2);

  note.glissement = 0;
  note.flexion = 1;
  note.debutFlexion = 256;
  note.tempsMontee = 3;
  note.ampleurFlexion = 100;
  note.dureeFlexion = 512;
  note.tempsDescente = 9000;
  CreeEnveloppeHauteur(&p, &note, 100, 100, 96);
  ASSERT_EQ(p.longueur, 10);
  // The bend rises from the offset 128 by one semitone to 384 and comes back. It starts after 96
  // steps (256 is a quarter), rises in 3 * 2 = 6, and holds for 512 / 256 * 96 = 192. The descent
  // would take 18000 steps and is cut to 16383.
  const int32_t valeurs[] = {128, 128, 384, 384, 128};
  const int32_t comptes[] = {96, 6, 192, 16383, 0};
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(p.mots[2 * i], valeurs[i]);
    EXPECT_EQ(Compte(p, i), comptes[i]);
  }
}

TEST(CourbesSynthe, DelayedRamp) {
  ProgrammeCourbe p;
  CreeRampeRetardee(&p, 32000, 10);
  EXPECT_EQ(p.longueur, 0);
  // An empty program can still be stepped and yields 0 each time.
  EXPECT_EQ(Sorties(&p, 3), (std::vector<int32_t>{0, 0, 0}));
  CreeRampeRetardee(&p, 2, 2);
  EXPECT_EQ(Sorties(&p, 6), (std::vector<int32_t>{0, 0, 0, 0, 32767, 32767}));
}

TEST(CourbesSynthe, TriangleOscillator) {
  struct Cas {
    int32_t phase, rate;
    uint8_t rising;
    int16_t amplitude;
    int32_t phaseOut;
    uint8_t risingOut;
    int32_t out;
  };
  // The phase turns back at 65536 in both directions: 64000 + 5000 = 69000 becomes 131072 - 69000
  // = 62072 and the direction flips. The output is phase * amplitude / 65536 rounded down, hence
  // 31035 but -31036 on the negative side. With amplitude 0 the phase does not advance at all.
  const Cas cas[] = {
      {64000, 5000, 1, 32767, 62072, 0, 31035},
      {-64000, 5000, 0, 32767, -62072, 1, -31036},
      {1000, 1000, 1, 16384, 2000, 1, 500},
      {1000, 1000, 1, 0, 1000, 1, 0},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.phase);
    // The oscillator's fields are in another order than the table's: the rate comes first and the
    // phase fourth.
    OscillateurLFO lfo{c.rate, c.rising, c.amplitude, c.phase, 0};
    EXPECT_EQ(AvanceLFO(&lfo), c.out);
    EXPECT_EQ(lfo.phase, c.phaseOut);
    EXPECT_EQ(lfo.montant, c.risingOut);
  }
}

TEST(CourbesSynthe, OrnamentExpansion) {
  OrnementsNote o{};
  o.longueurAppogiatures = 256;
  o.appogiatures[0] = {1, 0, 2, 1, 90, 0};    // 10080 ticks: too long for 10000
  o.appogiatures[1] = {1, 1, 1, 2, 200, 0};   // after
  o.appogiatures[2] = {1, 1, 3, 2, 70, 1};    // after, no time
  o.figure = 1;
  o.longueurFigure = 16;                      // 1260 ticks
  o.hauteursFigure[0] = -1;
  o.hauteursFigure[1] = PasDeHauteurFigure;
  o.hauteursFigure[2] = 4;
  o.hauteursFigure[3] = 5;
  EvenementRecord before[OrnementsAvantMax], after[OrnementsApresMax];
  int32_t nb = -1, na = -1;
  // The arguments after the ornaments are the time available, the length of a quarter and the main
  // pitch. The figure adds its offsets to pitch 60 and skips the empty entry, giving 59, 64 and
  // 65. Its three notes take 3780 ticks, and the after-note of 5040 still fits in 10000.
  DevelopperOrnements(&o, 10000, 20160, 60, &nb, before, &na, after);
  ASSERT_EQ(nb, 3);
  EXPECT_EQ(before[0].pitch, 59);
  EXPECT_EQ(before[0].velocity, 255);
  EXPECT_EQ(before[0].duration, 1260);
  EXPECT_EQ(before[2].pitch, 65);
  ASSERT_EQ(na, 2);
  EXPECT_EQ(after[0].pitch, 61);
  EXPECT_EQ(after[0].velocity, 255);
  EXPECT_EQ(after[0].duration, 5040);
  EXPECT_EQ(after[1].pitch, 63);
  EXPECT_EQ(after[1].flags, EvtChaine);
  // A longer figure leaves no room for the second after-note.
  o.longueurFigure = 32;
  DevelopperOrnements(&o, 10000, 20160, 60, &nb, before, &na, after);
  EXPECT_EQ(nb, 3);
  // At 2520 ticks each the figure's notes take 7560, which leaves 2440 for an after-note of 5040.
  // It is dropped, and the one without time moves up to index 0.
  ASSERT_EQ(na, 1);
  EXPECT_EQ(after[0].pitch, 63);

  // A no-time before-note that is not the last takes no time.
  OrnementsNote g{};
  g.longueurAppogiatures = 256;
  g.appogiatures[0] = {1, 0, -2, 0, 50, 1};
  g.appogiatures[1] = {1, 0, -1, 1, 60, 1};
  // The last before-note needs half of the 800-tick quarter, although it too is marked as taking
  // no time. In 300 ticks it does not fit; in 400 it fits exactly.
  DevelopperOrnements(&g, 300, 800, 60, &nb, before, &na, after);
  EXPECT_EQ(nb, 1);
  DevelopperOrnements(&g, 400, 800, 60, &nb, before, &na, after);
  ASSERT_EQ(nb, 2);
  EXPECT_EQ(before[0].flags, EvtChaine);
  EXPECT_EQ(before[1].duration, 400);
  // Null ornaments are accepted, and both counts are set to 0 in place of those left by the
  // previous call.
  DevelopperOrnements(nullptr, 400, 800, 60, &nb, before, &na, after);
  EXPECT_EQ(nb + na, 0);
}

}  // namespace
