// The stream of an audio-track staff: read ahead into its ring and converted block by block into
// its channel while the score plays through the synthesizer.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/EngineGlobals.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/HookTables.h"
#include "engine/playback/FluxAudio.h"
#include "engine/playback/Playback.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/TimeModel.h"
#include "engine/synth/Synthe.h"
#include "engine/audio/Flux.h"
#include "engine/audio/TempsLecture.h"
#include "engine/devices/SortiePcm.h"
#include "engine/playback/Anticipation.h"
#include "engine/playback/KitLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/SortieDigitLecture.h"
#include "toolkit/memory/IxelMemory.h"
#include "support/ScoreFixture.h"

namespace {

TEST(BlocsAudio, FramesOfABlockAtEachRate) {
  const std::pair<int32_t, int32_t> cas[] = {{44100, 220}, {48000, 239}, {22050, 110}, {11025, 55}, {96000, 479},
                                              {8000, 40},   {99, 0},     {0, 0},      {-44100, 0}};
  for (const auto& [taux, trames] : cas) EXPECT_EQ(GetTailleBlocAudio(taux), trames) << taux;
}

class FluxPiste : public ScoreFixture {
 protected:
  PorteeHandle piano = nullptr, piste = nullptr;
  int32_t canal = 0;
  std::vector<int16_t> v;  // the track's samples
  void SetUp() override {
    ResetEngineGlobals();
    MakeScore(4);
    piano = AddStaff();
    piste = AddStaff({}, TypePorteeAudio);
    canal = 2;  // channel 0 is the score's, then one a staff
    (*piste)->sampleRate = 44100;
    (*piste)->sampleBits = 16;
    (*piste)->fichier.IsPlayed = 1;
    (*piste)->playbackSwitch2 = 1;
    (*piste)->volume = 127;
    (*piste)->streamNumber = CreeFlux("t", 0, 1, 44100, 16);
    ASSERT_NE((*piste)->streamNumber, 0);
    // Eleven seconds of a ramp, each sample its own value.
    v.resize(485100);
    for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<int16_t>(static_cast<int32_t>(i % 20000) - 10000);
    ASSERT_EQ(WriteFluxNatifPos((*piste)->streamNumber, 0, v.data(), static_cast<int32_t>(v.size())),
              static_cast<int32_t>(v.size()));
    SetDrapeauRendu(true);
    ASSERT_TRUE(InitDigitalOutput(score, GetReglagesDigit()));
    SetPartitionJouee(score, nullptr);
  }
  void TearDown() override {
    SetPartitionJouee(nullptr, nullptr);
    ArreteSortieSonDirect(true);
    SetDrapeauRendu(false);
    LibereFlux((*piste)->streamNumber);
    ScoreFixture::TearDown();
    ResetEngineGlobals();
  }
  // One block of the channel: true when the stream wrote it.
  bool Bloc(std::vector<int32_t>* out) {
    out->assign(2 * 220, -1);
    return MixeBlocFluxAudio(canal, 100, 18, out->data(), 220) != 0;
  }
  // The block holds track block k at the 18-bit full scale, on both sides.
  void AttendBloc(const std::vector<int32_t>& out, int32_t k) {
    ASSERT_LE(static_cast<size_t>(k + 1) * 220, v.size()) << "block " << k;
    for (int32_t i = 0; i < 220; ++i) {
      const int32_t attendu = v[static_cast<size_t>(k * 220 + i)] * 4;
      ASSERT_EQ(out[2 * i], attendu) << "block " << k << " frame " << i;
      ASSERT_EQ(out[2 * i + 1], attendu) << "block " << k << " frame " << i;
    }
  }
};

TEST_F(FluxPiste, OnlyTheTrackStaffHasAStream) {
  EXPECT_EQ(GetFluxAudio(1), nullptr);
  ASSERT_NE(GetFluxAudio(canal), nullptr);
  EXPECT_EQ(GetFluxAudio(canal)->tailleBloc, 220);
  EXPECT_TRUE(GetCanauxEffets()[canal].flux);
}

TEST_F(FluxPiste, TheLeadHoldsTheTrackBackThenItsBlocksComeInOrder) {
  SetScoreTimeScale(score, 3);
  std::vector<int32_t> out;
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(Bloc(&out)) << i;
    EXPECT_EQ(out, std::vector<int32_t>(440, 0)) << i;
  }
  for (int32_t k = 0; k < 5; ++k) {
    ASSERT_TRUE(Bloc(&out)) << k;
    AttendBloc(out, k);
  }
}

TEST_F(FluxPiste, ARingThatRunsDryKeepsTheTrackInTime) {
  std::vector<int32_t> out;
  ASSERT_TRUE(Bloc(&out));
  AttendBloc(out, 0);
  // The ring holds what was read at the start; no fill while it plays on past it.
  int32_t k = 1;
  while (Bloc(&out)) AttendBloc(out, k++);
  // A pass reads 100 blocks at most; the block after them finds the ring dry.
  EXPECT_EQ(k, 100);
  EXPECT_EQ(out, std::vector<int32_t>(440, 0));
  ++k;
  // Dry: silence, and time goes on.
  for (int i = 0; i < 10; ++i, ++k) {
    EXPECT_FALSE(Bloc(&out));
    EXPECT_EQ(out, std::vector<int32_t>(440, 0));
  }
  PrechargeFluxAudio();
  ASSERT_TRUE(Bloc(&out));
  AttendBloc(out, k);
}

TEST_F(FluxPiste, TheStaffVolumeRampsOverTheBlockAndAStaffNotPlayedIsSilent) {
  std::vector<int32_t> out;
  ASSERT_TRUE(Bloc(&out));
  (*piste)->volume = 0;
  ASSERT_TRUE(Bloc(&out));
  // From unity at the first frame down towards 0 at the last.
  EXPECT_EQ(out[0], v[220] * 4);
  EXPECT_NEAR(out[2 * 110], v[330] * 4 * 0.5, 4);
  EXPECT_LE(std::abs(out[2 * 219]), std::abs(v[439] * 4) / 100);
  ASSERT_TRUE(Bloc(&out));
  EXPECT_EQ(out, std::vector<int32_t>(440, 0));
  (*piste)->volume = 127;
  (*piste)->playbackSwitch2 = 0;
  EXPECT_FALSE(Bloc(&out));
  EXPECT_EQ(out, std::vector<int32_t>(440, 0));
}

TEST_F(FluxPiste, APositionThatGoesBackMovesTheTrackThere) {
  std::vector<int32_t> out;
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(Bloc(&out));
  // Back to the start: the track's first block again once the ring is filled from there.
  PrepareFluxAudio(canal, 0);
  ASSERT_TRUE(Bloc(&out));
  AttendBloc(out, 0);
  // A quarter in: the block of its time through the tempo.
  PrepareFluxAudio(canal, 40320);
  const int32_t k = static_cast<int32_t>(TicksEnMillisecondes(score, 40320, 1) * 44100.0 / 1000 / 220);
  EXPECT_GT(k, 0) << TicksEnMillisecondes(score, 40320, 1);
  ASSERT_TRUE(Bloc(&out));
  AttendBloc(out, k);
}

// The track's stream made again with the width and rate, holding the bytes given; the digital
// output opened again so that the stream entry takes them.
void RefaitPiste(PartitionHandle score, PorteeHandle piste, int32_t taux, int16_t bits, const std::vector<uint8_t>& octets) {
  SetPartitionJouee(nullptr, nullptr);
  ArreteSortieSonDirect(true);
  LibereFlux((*piste)->streamNumber);
  (*piste)->sampleRate = taux;
  (*piste)->sampleBits = bits;
  (*piste)->streamNumber = CreeFlux("t", 0, 1, taux, bits);
  ASSERT_NE((*piste)->streamNumber, 0);
  const int32_t parEchantillon = bits == 12 ? 2 : bits / 8;
  const auto n = static_cast<int32_t>(octets.size()) / parEchantillon;
  // The streams keep no 12-bit samples: that track stays empty.
  const int32_t ecrits = WriteFluxNatifPos((*piste)->streamNumber, 0, octets.data(), n);
  if (bits != 12) {
    ASSERT_EQ(ecrits, n);
  }
  ASSERT_TRUE(InitDigitalOutput(score, GetReglagesDigit()));
  SetPartitionJouee(score, nullptr);
}

// Each sample width at the 18-bit output (full scale 131072), and the volume percent.
TEST_F(FluxPiste, EachSampleWidthReachesTheOutputAtItsScale) {
  struct Cas {
    int16_t bits;
    std::vector<uint8_t> echantillon;  // one sample, repeated over the track
    int32_t volume, attendu;
  };
  const Cas cas[] = {{16, {0x00, 0x40}, 100, 65536},       {16, {0x00, 0x40}, 50, 32768},
                     {8, {192}, 100, 65536},                {24, {0x00, 0x00, 0xC0}, 100, -65536},
                     {32, {0x00, 0x00, 0x00, 0x40}, 100, 65536}, {12, {0x00, 0x40}, 100, 0}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << c.bits << " bits, volume " << c.volume);
    std::vector<uint8_t> octets;
    for (int i = 0; i < 44100; ++i) octets.insert(octets.end(), c.echantillon.begin(), c.echantillon.end());
    RefaitPiste(score, piste, 44100, c.bits, octets);
    if (HasFatalFailure()) return;
    std::vector<int32_t> out(2 * 220, -1);
    MixeBlocFluxAudio(canal, c.volume, 18, out.data(), 220);
    EXPECT_EQ(out[0], c.attendu);
    EXPECT_EQ(out[2 * 219 + 1], c.attendu);
  }
}

// A 22050 Hz track is read at half speed: the block's last output frame lies between its last
// frame and the next block's first, or halfway to silence while the next block is not filled.
TEST_F(FluxPiste, AHalfRateTrackInterpolatesIntoTheNextBlock) {
  std::vector<uint8_t> octets;
  for (int i = 0; i < 22050; ++i) {
    const auto v = static_cast<int16_t>(100 * (i % 1000));
    octets.push_back(static_cast<uint8_t>(v & 0xFF));
    octets.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  }
  RefaitPiste(score, piste, 22050, 16, octets);
  if (HasFatalFailure()) return;
  ASSERT_EQ(GetFluxAudio(canal)->tailleBloc, 110);
  std::vector<int32_t> out(2 * 220);
  ASSERT_EQ(MixeBlocFluxAudio(canal, 100, 18, out.data(), 220), 1);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[2 * 2], 100 * 4);  // frame 2 is the track's frame 1
  EXPECT_EQ(out[2 * 219], (10900 + 11000) * 4 / 2);
  // A ring holding one block: nothing after it to lean on.
  PrepareFluxAudio(canal, 0);
  FluxAudio* e = GetFluxAudio(canal);
  e->indexRemplissage = 1;
  ASSERT_EQ(MixeBlocFluxAudio(canal, 100, 18, out.data(), 220), 1);
  EXPECT_EQ(out[2 * 219], 10900 * 4 / 2);
}

// The interface pass of the test below: counts itself and holds its thread until released.
std::atomic<int> gPassesInterface{0};
std::atomic<bool> gDansInterface{false}, gLibereInterface{true};
void InterfaceRetenue() {
  ++gPassesInterface;
  gDansInterface = true;
  while (!gLibereInterface.load()) std::this_thread::yield();
  gDansInterface = false;
}

TEST_F(FluxPiste, TheSoundServiceFeedsTheRingsAndAPassMeanwhileOnTheOtherThreadReturnsAtOnce) {
  const EngineHooks avant = MembresInstalles<EngineHooks>(TableEngineHooks());
  EngineHooks h = avant;
  h.serviceAudioInterface = InterfaceRetenue;
  InstallEngineHooks(h);
  gPassesInterface = 0;
  std::vector<int32_t> out;
  int32_t k = 0;
  auto Vide = [&] {
    while (Bloc(&out)) AttendBloc(out, k++);
    ++k;  // the dry block kept time
  };
  Vide();
  ASSERT_EQ(k, 101);
  // Without the interface: the ring is fed, the interface pass is not run.
  ServiceAudio(false);
  EXPECT_EQ(gPassesInterface.load(), 0);
  ASSERT_TRUE(Bloc(&out));
  AttendBloc(out, k++);
  Vide();
  // A pass with the interface held on another thread: it fed the ring first.
  gLibereInterface = false;
  std::thread principal([] { ServiceAudio(true); });
  while (!gDansInterface.load()) std::this_thread::yield();
  EXPECT_EQ(gPassesInterface.load(), 1);
  Vide();
  // Meanwhile a pass from this thread returns at once and feeds nothing.
  ServiceAudio(false);
  ServiceAudio(true);
  EXPECT_FALSE(Bloc(&out));
  ++k;
  EXPECT_EQ(gPassesInterface.load(), 1);
  gLibereInterface = true;
  principal.join();
  ServiceAudio(false);
  ASSERT_TRUE(Bloc(&out));
  AttendBloc(out, k++);
  Vide();
  // Lock 257 held by another thread (a long fill): the pass without interface skips, never waits.
  std::atomic<bool> tenu{false}, lache{false};
  std::thread remplisseur([&] {
    VerrouilleSon2();
    tenu = true;
    while (!lache.load()) std::this_thread::yield();
    DeverrouilleSon2();
  });
  while (!tenu.load()) std::this_thread::yield();
  ServiceAudio(false);
  EXPECT_FALSE(Bloc(&out));
  ++k;
  lache = true;
  remplisseur.join();
  ServiceAudio(false);
  ASSERT_TRUE(Bloc(&out));
  AttendBloc(out, k++);
  InstallEngineHooks(avant);
}

TEST_F(FluxPiste, TheMixPlaysTheTrackThroughItsChannel) {
  InstalleFluxAudioSynthe();
  std::vector<int16_t> bloc(440);
  double energie = 0;
  for (int b = 0; b < 20; ++b) {
    MixVoices(nullptr, 0, bloc.data(), 880);
    for (int16_t x : bloc) energie += static_cast<double>(x) * x;
  }
  EXPECT_GT(energie, 0.0);
  EXPECT_TRUE(RenduFluxCanal(canal, 100, 18, 18));
  // Without the stream source nothing reaches the channel.
  InstalleRappelsFluxSynthe(nullptr);
  EXPECT_FALSE(RenduFluxCanal(canal, 100, 18, 18));
}

// Range play: the list of segments the stream walks, and what the channel plays from it.
class FluxPlage : public FluxPiste {
 protected:
  static constexpr int32_t M = 161280;  // a 4/4 measure
  void SetUp() override {
    FluxPiste::SetUp();
    (*score)->playbackOptions[OptionModePlageLecture] = 1;
    // Tempo 120: a measure lasts 2 s.
    (*score)->tempo = 120;
    for (Handle* h : {&(*score)->tempoMap, &(*score)->tempoMapPlayed}) {
      if (*h != nullptr) IxelDisposeHandle(*h);
      *h = nullptr;
    }
  }
  void TearDown() override {
    if ((*score)->playOrder != nullptr) IxelDisposeHandle((*score)->playOrder);
    (*score)->playOrder = nullptr;
    (*score)->playOrderCount = 0;
    FluxPiste::TearDown();
  }
  // The play order of the measures given; the played tempo map made again for it.
  void Ordre(std::initializer_list<int32_t> mesures) {
    Handle h = IxelNewHandleClear(static_cast<int32_t>(sizeof(EntreeOrdreJeu) * mesures.size()), FourCC("T099"));
    int32_t i = 0;
    for (int32_t m : mesures) {
      HandleData<EntreeOrdreJeu>(h)[i].mesure = m;
      HandleData<EntreeOrdreJeu>(h)[i].debutJeu = i * M;
      HandleData<EntreeOrdreJeu>(h)[i].debutMesure = m * M;
      HandleData<EntreeOrdreJeu>(h)[i++].mot = 1;
    }
    (*score)->playOrder = h;
    (*score)->playOrderCount = static_cast<int16_t>(mesures.size());
    if ((*score)->tempoMapPlayed != nullptr) IxelDisposeHandle((*score)->tempoMapPlayed);
    (*score)->tempoMapPlayed = nullptr;
  }
  void Plage(int32_t a, int32_t b) {
    (*score)->selectionStart = a;
    (*score)->selectionEnd = b;
  }
  // The block of a time: through the played tempo map (ordre) or the written one.
  int32_t B(int32_t t, bool ordre) const {
    return static_cast<int32_t>(TicksEnMillisecondes(score, t, ordre ? 1 : 0) * 44100.0 / 1000 / 220);
  }
  std::vector<std::tuple<int32_t, int32_t, int>> Liste() {
    std::vector<std::tuple<int32_t, int32_t, int>> l;
    const FluxAudio* e = GetFluxAudio(canal);
    for (int16_t i = 0; e != nullptr && i < e->nbListe; ++i)
      l.emplace_back(e->liste[i].premier, e->liste[i].dernier, e->liste[i].silence);
    return l;
  }
  // The next block, the ring filled first so that it never runs dry.
  bool Suivant(std::vector<int32_t>* out) {
    PrechargeFluxAudio();
    return Bloc(out);
  }
};

TEST_F(FluxPlage, TheRangeLockTakesTheRangesBlocksAndTheEndEntryLeavesSilence) {
  GetFluxAudio(canal)->verrouPlage = 1;
  // The first quarter of bar 2: about a hundred blocks.
  Plage(M + 40320, M);
  PrepareFluxAudio(canal, M);
  const int32_t premier = B(M, false), dernier = B(M + 40320, false);
  using T = std::tuple<int32_t, int32_t, int>;
  EXPECT_EQ(Liste(), (std::vector<T>{{premier, dernier, 0}, {-1, -1, 0}}));
  std::vector<int32_t> out;
  for (int32_t k = premier; k <= dernier; ++k) {
    ASSERT_TRUE(Suivant(&out)) << k;
    AttendBloc(out, k);
  }
  // Past the segment: the end entry, the track silent from then on.
  for (int i = 0; i < 300; ++i) {
    Suivant(&out);
    ASSERT_EQ(out, std::vector<int32_t>(440, 0)) << i;
  }
  EXPECT_EQ(GetFluxAudio(canal)->blocFichier, -1);
  // A range of nothing runs to the end of the score, with an open end.
  Plage(M, M);
  PrepareFluxAudio(canal, M);
  EXPECT_EQ(Liste(), (std::vector<T>{{premier, -1, 0}, {-1, -1, 0}}));
  Plage(-5, -1);
  PrepareFluxAudio(canal, 0);
  EXPECT_EQ(Liste(), (std::vector<T>{{0, -1, 0}, {-1, -1, 0}}));
}

TEST_F(FluxPlage, WithoutTheLockEachRunOfThePlayOrderIsASegmentAndAMeasureOutsideItIsSilent) {
  // Bars 1 and 2 repeated, bar 3 never played, then bar 4.
  Ordre({0, 1, 0, 1, 3});
  Plage(0, 4 * M);
  PrepareFluxAudio(canal, 0);
  using T = std::tuple<int32_t, int32_t, int>;
  EXPECT_EQ(Liste(), (std::vector<T>{{B(0, true), B(2 * M, true), 0},
                                     {B(2 * M, false), B(3 * M, false), 1},
                                     {B(4 * M, true), B(5 * M, true), 0},
                                     {-1, -1, 1}}));
  // Bar 2 on its own is its first pass's run; a range start inside a measure keeps its offset.
  Plage(M + 20160, 2 * M);
  PrepareFluxAudio(canal, M + 20160);
  EXPECT_EQ(Liste(), (std::vector<T>{{B(M + 20160, true), B(2 * M, true), 0}, {-1, -1, 1}}));
  // A short range runs to the end of the score: bars 2 and 4 heard, bar 3 silent.
  Plage(M, M + 1);
  PrepareFluxAudio(canal, M);
  EXPECT_EQ(Liste(), (std::vector<T>{{B(M, true), B(2 * M, true), 0},
                                     {B(2 * M, false), B(3 * M, false), 1},
                                     {B(4 * M, true), B(5 * M, true), 0},
                                     {-1, -1, 1}}));
  // What the channel plays: bar 2, then zeros over bar 3 while the track's blocks go on, then bar
  // 4's first pass, whose blocks lie one measure on in the play order.
  std::vector<int32_t> out;
  for (int32_t k = B(M, true); k <= B(2 * M, true); ++k) {
    ASSERT_TRUE(Suivant(&out)) << k;
    AttendBloc(out, k);
  }
  for (int32_t k = B(2 * M, false); k <= B(3 * M, false); ++k) {
    ASSERT_TRUE(Suivant(&out)) << k;
    ASSERT_EQ(out, std::vector<int32_t>(440, 0)) << k;
    ASSERT_EQ(GetFluxAudio(canal)->blocFichier > k, true) << k;
  }
  for (int32_t k = B(4 * M, true); k < B(4 * M, true) + 5; ++k) {
    ASSERT_TRUE(Suivant(&out)) << k;
    AttendBloc(out, k);
  }
}

TEST_F(FluxPlage, AWrittenTimeOfRangePlayFindsItsMeasuresFirstPass) {
  // Bar 1 played twice: bar 2 is heard one measure later than it is written.
  Ordre({0, 0, 1, 2, 3});
  const FluxAudio* e = GetFluxAudio(canal);
  EXPECT_EQ(GetBlocFluxAudio(score, e, M + 40320, true), B(2 * M + 40320, true));
  EXPECT_EQ(GetBlocFluxAudio(score, e, M + 40320, false), B(M + 40320, false));
  // A time 2 ticks or less before a bar line belongs to the next bar's pass.
  EXPECT_EQ(GetBlocFluxAudio(score, e, 2 * M - 1, true), B(3 * M - 1, true));
  // Outside range play a time is a played one already.
  (*score)->playbackOptions[OptionModePlageLecture] = 0;
  EXPECT_EQ(GetBlocFluxAudio(score, e, M + 40320, true), B(M + 40320, true));
  // A quarter at tempo 120 is block 100 at 44100 Hz and at 48000 Hz.
  FluxAudio f48 = *e;
  f48.taux = 48000;
  f48.tailleBloc = GetTailleBlocAudio(48000);
  ASSERT_EQ(TicksEnMillisecondes(score, 40320, 0), 500);
  EXPECT_EQ(GetBlocFluxAudio(score, e, 40320, false), 100);
  EXPECT_EQ(GetBlocFluxAudio(score, &f48, 40320, false), 100);
}

}  // namespace
