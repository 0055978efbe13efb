/*
 * Checks that the sound of an audio staff and the audio selection keep pace when bars are inserted
 * or deleted. The fixture writes a four-bar stream in which the sample value tells the bar, so a
 * few samples and the stream's length show what has moved. The track and selection functions are
 * first called directly, then the same results are asked of the score's own bar deletion and
 * insertion.
 */
#include "engine/editing/MesuresPisteAudio.h"

#include <vector>

#include "engine/drawing/TempsAudio.h"
#include "engine/editing/SuppressionMesures.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/measures/InsertionMesures.h"
#include "engine/audio/NomsFlux.h"
#include "engine/editing/InsertionMesuresPartition.h"
#include "support/ScoreFixture.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

class MesuresPisteAudio : public ScoreFixture {
 protected:
  PorteeHandle piste = nullptr;
  int32_t mesure = 0;  // samples per bar
  void SetUp() override {
    MakeScore(4);
    piste = AddStaff({}, TypePorteeAudio);
    (*piste)->sampleRate = 1000;
    (*piste)->sampleBits = 16;
    (*piste)->streamNumber = CreeFlux("t", 0, 1, 1000, 16);
    mesure = EchantillonDebutMesure(score, 1000, 1);
    ASSERT_GT(mesure, 0);
    std::vector<int32_t> v(static_cast<size_t>(4 * mesure));
    // Bar k, from 0, holds k + 1 in the upper 16 bits, so a sample read back names the bar it came
    // from and 0 can mean silence. Echantillon shifts the value down again.
    for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<int32_t>((i / static_cast<size_t>(mesure) + 1) << 16);
    WriteFlux32b(v.data(), static_cast<int32_t>(v.size()), (*piste)->streamNumber);
  }
  void TearDown() override {
    // The stream number is read through piste, so the stream is freed before the base class tears
    // the score down.
    LibereFlux((*piste)->streamNumber);
    IxelDisposeHandle((*score)->barActions);
    (*score)->barActions = nullptr;
    ScoreFixture::TearDown();
  }
  // A start marker: heavy-light barline with an action at the bar.
  void MarqueurDebut(int16_t bar) {
    (*score)->barActions = IxelNewHandleClear(sizeof(ActionMesure), FourCC("T098"));
    auto* a = reinterpret_cast<ActionMesure*>(*(*score)->barActions);
    a->Bar = bar;
    a->Type = 5;
    a->Action = 9;
    (*score)->barActionCount = 1;
  }
  int32_t Echantillon(int32_t i) {
    int32_t v = 0;
    LitEchantillons32Flux((*piste)->streamNumber, i, &v, 1);
    return v >> 16;
  }
};

TEST_F(MesuresPisteAudio, InsertAndDeleteMoveTheSoundOfWholeBars) {
  EXPECT_EQ(MesureMarqueurDebutLecture(score), -1);
  // The stream grows from 4 to 6 bars: bar 0 stays, bars 1 and 2 are silent, and the old bar 1,
  // value 2, starts at 3 * mesure.
  InsertBarsInAudioTrack(piste, 1, 2);
  EXPECT_EQ(LongueurFlux((*piste)->streamNumber), 6 * mesure);
  EXPECT_EQ(Echantillon(mesure - 1), 1);
  EXPECT_EQ(Echantillon(mesure), 0);  // the room is silence
  EXPECT_EQ(Echantillon(3 * mesure), 2);
  DeleteBarsFromAudioTrack(piste, 1, 2);
  EXPECT_EQ(LongueurFlux((*piste)->streamNumber), 4 * mesure);
  EXPECT_EQ(Echantillon(mesure), 2);

  // Bars before the playback start marker have no sound.
  MarqueurDebut(2);
  EXPECT_EQ(MesureMarqueurDebutLecture(score), 2);
  InsertBarsInAudioTrack(piste, 1, 1);
  EXPECT_EQ(LongueurFlux((*piste)->streamNumber), 4 * mesure);
  DeleteBarsFromAudioTrack(piste, 1, 1);  // n reduced to 0
  EXPECT_EQ(LongueurFlux((*piste)->streamNumber), 4 * mesure);
  // The span of bars 1 and 2 is cut back to begin at the marker, so n goes from 2 to 1. Value 4 is
  // then found at 2 * mesure instead of 3 * mesure.
  DeleteBarsFromAudioTrack(piste, 1, 2);  // only bar 2 goes
  EXPECT_EQ(LongueurFlux((*piste)->streamNumber), 3 * mesure);
  EXPECT_EQ(Echantillon(2 * mesure), 4);
}

TEST_F(MesuresPisteAudio, AudioSelectionFollowsTheBars) {
  const int32_t t1 = TempsDebutMesureCentMillieme(score, 1), t2 = TempsDebutMesureCentMillieme(score, 2);
  const int32_t d = t2 - t1;
  struct Cas {
    int32_t start, end, wantStart, wantEnd;
  } cas[] = {
      {t1 - 5, t1 + 7, t1 - 5, t1},       // the end inside the deleted bar goes to t1
      {t1 + 3, t2 + 40, t1, t1 + 40},     // the start to t1, the end earlier by the bar
      {t2, t2 + 9, t1, t1 + 9},           // an end at t2 lands on t1
      {t1, t1, t1, t1},
  };
  for (const Cas& c : cas) {
    (*score)->audioSelectionPos[0] = c.start;
    (*score)->audioSelectionPos[1] = c.end;
    // Deletes bar 1, the span from t1 to t2. A point inside it falls to t1, and one at t2 or later
    // moves back by d, so t2 + 40 becomes t1 + 40.
    ShiftAudioSelectionForDelete(score, 1, 1);
    EXPECT_EQ((*score)->audioSelectionPos[0], c.wantStart) << c.start;
    EXPECT_EQ((*score)->audioSelectionPos[1], c.wantEnd) << c.end;
  }
  (*score)->audioSelectionPos[0] = t1 - 1;
  (*score)->audioSelectionPos[1] = t1 + 1;
  // One bar goes in at t1: the start, just before it, stays, and the end, just after it, moves by
  // d, the length of bar 1.
  ShiftAudioSelectionForInsert(score, 1, 1, -1);
  EXPECT_EQ((*score)->audioSelectionPos[0], t1 - 1);
  EXPECT_EQ((*score)->audioSelectionPos[1], t1 + 1 + d);
  (*score)->audioSelectionPos[0] = (*score)->audioSelectionPos[1] = 0;
  // Bar 0 starts at time 0, where both ends stand, so the empty selection has to be told apart
  // from one that moves.
  ShiftAudioSelectionForInsert(score, 0, 1, 500);  // both ends 0: nothing moves
  EXPECT_EQ((*score)->audioSelectionPos[1], 0);
}

TEST_F(MesuresPisteAudio, DeletingMeasuresTakesTheirSoundAndTheSelectionEnd) {
  const int32_t t1 = TempsDebutMesureCentMillieme(score, 1);
  (*score)->audioSelectionPos[0] = 100;
  (*score)->audioSelectionPos[1] = t1 + 50;
  SupprimeMesures(score, 1, 1, true, true, SuppressionEvenements, false);
  EXPECT_EQ(LongueurFlux((*piste)->streamNumber), 3 * mesure);
  // Value 2 went with bar 1, so value 3 now begins at the second bar.
  EXPECT_EQ(Echantillon(mesure), 3);
  EXPECT_EQ((*score)->audioSelectionPos[1], t1);

  // New 4/4 bars bring a bar of silence each, and the selection end after them moves on.
  const int16_t quatre[2] = {4, 4};
  (*score)->audioSelectionPos[1] = t1 + 50;
  ASSERT_EQ(InsereMesures(score, 1, 1, true, quatre, true, true, 0, true), 1);
  EXPECT_EQ(LongueurFlux((*piste)->streamNumber), 4 * mesure);
  EXPECT_EQ(Echantillon(mesure), 0);
  EXPECT_EQ(Echantillon(2 * mesure), 3);
  // The start of bar 2 is read after the insertion: the bar that began at t1 now begins there, and
  // the end keeps its distance of 50 from it.
  EXPECT_EQ((*score)->audioSelectionPos[1], TempsDebutMesureCentMillieme(score, 2) + 50);
}

}  // namespace
