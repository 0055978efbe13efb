// The synthesizer as a staff's output: velocity gains, crossfade weights and layer curves,
// the output format for a wanted voice count, the digital output's open and its failures,
// notes of an instrument started and released on the voice table, and the direct-sound preview.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineGlobals.h"
#include "tests/engine/playback/InstrumentCarre.h"
#include "engine/instruments/Instruments.h"
#include "engine/paths/FolderFixture.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesLecture.h"
#include "engine/playback/Playback.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeKinds.h"
#include "engine/synth/Synthe.h"
#include "engine/devices/Peripheriques.h"
#include "engine/devices/SortiePcm.h"
#include "engine/paths/Dossiers.h"
#include "engine/playback/EcouteNotes.h"
#include "engine/playback/EtatLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/SortieDigitLecture.h"
#include "engine/playback/SortiesSon.h"
#include "engine/playback/SyntheBackEnd.h"
#include "engine/samples/BaseSons.h"
#include "engine/samples/Echantillons.h"
#include "engine/score/Evenements.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/PorteeList.h"
#include "support/BanqueMinuscule.h"
#include "support/Attente.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/sound/IxelPcmFake.h"

namespace {

// A copy of another instrument's samples: distinct blocks of the same bytes, the velocity banks
// only when all banks are asked, the target's own released and its loaded flag cleared.
TEST(CopieSonsSynthe, TheTargetGetsItsOwnCopiesOfTheSourcesBanks) {
  auto bloc = [](uint8_t octet) {
    Handle h = IxelNewHandle(16, FourCC("T020"));
    std::memset(*h, octet, 16);
    return h;
  };
  InstrumentRecord source{}, cible{};
  source.sons.travail[0] = bloc(1);
  source.sons.derives[0][0] = bloc(2);
  source.sons.derives[1][2] = bloc(3);
  source.sons.echantillons[0] = bloc(4);
  source.sons.modele.zones[0].sampleId = 60;
  for (const bool toutes : {true, false}) {
    cible.sons.travail[1] = bloc(9);  // released by the copy
    cible.sonPrepare = cible.numero = 7;
    ASSERT_TRUE(CopieEchantillonsInstrument(&source, &cible, toutes)) << toutes;
    EXPECT_EQ(cible.sonPrepare, 0) << "not loaded until the caller says";
    EXPECT_EQ(cible.sons.modele.zones[0].sampleId, 60);
    ASSERT_NE(cible.sons.travail[0], nullptr);
    EXPECT_NE(cible.sons.travail[0], source.sons.travail[0]);
    EXPECT_EQ((*cible.sons.travail[0])[5], 1);
    EXPECT_EQ(cible.sons.travail[1], nullptr);
    EXPECT_EQ(cible.sons.echantillons[0], nullptr) << "the stored samples stay the source's own";
    if (toutes) {
      ASSERT_NE(cible.sons.derives[1][2], nullptr);
      EXPECT_NE(cible.sons.derives[1][2], source.sons.derives[1][2]);
      EXPECT_EQ((*cible.sons.derives[0][0])[0], 2);
    } else {
      EXPECT_EQ(cible.sons.derives[0][0], nullptr);
      EXPECT_EQ(cible.sons.derives[1][2], nullptr);
    }
  }
  EXPECT_FALSE(CopieEchantillonsInstrument(&source, &source, true));
  EXPECT_FALSE(CopieEchantillonsInstrument(nullptr, &cible, true));
  LibereBanquesEchantillons(&cible);
  LibereBanquesEchantillons(&source);
}

TEST(GainsSynthe, VelocityGainWithAndWithoutCurve) {
  struct Cas {
    int32_t v, V;
    bool courbe;
    int32_t w, echelle, gain;
  } const cas[] = {
      {100, 127, false, 0, 0, 25400},
      {64, 100, true, -50, 0, 63 * 100 * 2},    // the knee: t 63, u 64
      {127, 100, true, -50, 0, 127 * 100 * 2},
      {0, 100, true, -50, 0, 0},
      {100, 127, false, 0, 1000, 25400},       // a scale of 1000 or more leaves the gain
      {100, 127, false, 0, 500, 12700},
      {100, 127, false, 0, 0, 25400},
  };
  for (const Cas& c : cas) EXPECT_EQ(GainVelocite(c.v, c.V, c.courbe, c.w, c.echelle), c.gain) << c.v << " " << c.w;
}

TEST(GainsSynthe, CrossfadeWeightsAroundTheSplit) {
  // Split 64, lower start 32, upper end 96.
  struct Cas {
    int32_t v, poids, banque;
  } const cas[] = {{10, 0, 1}, {32, 0, 1}, {48, 128, 1}, {63, 248, 1}, {64, 256, 2}, {80, 128, 2}, {96, 0, 2}, {127, 0, 2}};
  for (const Cas& c : cas) {
    int32_t banque = -1;
    EXPECT_EQ(PoidsFonduVelocite(c.v, 64, 32, 96, &banque), c.poids) << c.v;
    EXPECT_EQ(banque, c.banque) << c.v;
  }
  // A split at 127 has no upper side: velocity 127 plays the main sample alone.
  int32_t banque = -1;
  EXPECT_EQ(PoidsFonduVelocite(127, 127, 0, 0, &banque), 256);
  EXPECT_EQ(banque, 0);
}

TEST(GainsSynthe, LayerCurves) {
  // B1 A0 A1 B2 B3 C0 C1 B4 B5 D0 D1 B6 E0 E1
  const int8_t o[14] = {40, 20, 100, 60, 80, 90, 110, 100, 110, 70, 120, 120, 50, 127};
  struct Cas {
    int32_t couche, v, j;
  } const cas[] = {
      {0, 0, 20},   {0, 40, 100}, {0, 50, 50},  {0, 60, -1},  {1, 40, -1},  {1, 50, 45},  {1, 60, 90},
      {1, 70, 100}, {1, 90, 55},  {1, 101, -1}, {2, 90, 35},  {2, 105, 95}, {2, 121, -1}, {3, 110, -1},
      {3, 115, 25}, {3, 120, 50}, {3, 127, 127},
  };
  for (const Cas& c : cas) EXPECT_EQ(VelociteCouche(o, c.couche, c.v), c.j) << c.couche << " " << c.v;
  // B6 = 127: above it the last level.
  int8_t p[14];
  std::memcpy(p, o, sizeof p);
  p[11] = 127;
  EXPECT_EQ(VelociteCouche(p, 3, 127), 50);
}

TEST(GainsSynthe, InstrumentVelocity) {
  auto ins = std::make_unique<InstrumentRecord>();
  std::memset(ins.get(), 0, sizeof(InstrumentRecord));
  EXPECT_EQ(VelociteInstrument(ins.get(), 60, 100), 100);
  EXPECT_EQ(VelociteInstrument(ins.get(), 128, 100), 0);
  ins->VelocityOffset = 20;
  ins->VelocityDepth = 127;
  EXPECT_EQ(VelociteInstrument(ins.get(), 60, 120), 127);
  ins->VelocityOffset = -50;
  EXPECT_EQ(VelociteInstrument(ins.get(), 60, 20), 0);
}

TEST(FormatsSynthe, VoicesThatFitTheFormat) {
  ResetEngineGlobals();
  EXPECT_EQ(FormatsDigitDisponibles(), 12);
  EXPECT_TRUE(ChoisitReglagesDigit(44100, 16, 64));
  EXPECT_EQ(GetReglagesDigit()->NbVoix, 64);
  EXPECT_EQ(GetReglagesDigit()->Qualite, 1u);
  EXPECT_EQ(GetReglagesDigit()->stereo, 1);
  // 200 voices: mono, then no interpolation, then 22050 Hz.
  EXPECT_TRUE(ChoisitReglagesDigit(44100, 16, 200));
  EXPECT_EQ(GetReglagesDigit()->stereo, 0);
  EXPECT_EQ(GetReglagesDigit()->NbVoix, 64);
  ChoisitReglagesDigit(44100, 16, 1000);
  EXPECT_EQ(FrequenceDepuisCode(GetReglagesDigit()->sampleRate), 11025);
  EXPECT_EQ(GetReglagesDigit()->Qualite, 0u);
  int32_t rate = 48000, bits = 16, stereo = 1;
  EXPECT_FALSE(VerifieFormatDigit(&rate, &bits, &stereo));
  EXPECT_EQ(rate, 44100);
  ResetEngineGlobals();
}

class SortieDigit : public ::testing::Test {
 protected:
  PcmFake* fake = nullptr;
  void SetUp() override {
    ResetEngineGlobals();
    fake = InstallePcmFake();
    SetPeripheriqueConfiguration(0, "tessaro_out", "tessaro_out");
  }
  void TearDown() override {
    ArreteSortieSonDirect(true);
    RetirePcmFake();
    SetAllocationFailure(0);
    ResetEngineGlobals();
  }
};

TEST_F(SortieDigit, OpensOnceAndClosesWithTheDevice) {
  ReglagesDigit* r = GetReglagesDigit();
  ASSERT_TRUE(InitDigitalOutput(nullptr, r));
  EXPECT_TRUE(IsSortieDigitOuverte());
  EXPECT_EQ(GetEtatSynthe().nbVoixAllouees, 64);
  EXPECT_EQ(GetNbCanauxEffets(), 1);
  EXPECT_EQ(fake->ouverts.size(), 1u);
  VoixSynthe* table = GetEtatSynthe().tableVoix;
  // A second open changes nothing.
  EXPECT_TRUE(InitDigitalOutput(nullptr, r));
  EXPECT_EQ(GetEtatSynthe().tableVoix, table);
  EXPECT_EQ(fake->ouverts.size(), 1u);
  ArreteSortieSonDirect(true);
  EXPECT_FALSE(IsSortieDigitOuverte());
  EXPECT_EQ(GetEtatSynthe().tableVoix, nullptr);
  EXPECT_EQ(GetCanauxEffets(), nullptr);
  EXPECT_EQ(fake->nbFermetures, 1);
}

TEST_F(SortieDigit, AVoiceTableThatCannotBeMadeStopsTheOpen) {
  const int32_t avant = GetNbAvertissements();
  SetAllocationFailure(1, 1000);
  EXPECT_FALSE(InitDigitalOutput(nullptr, GetReglagesDigit()));
  SetAllocationFailure(0);
  EXPECT_FALSE(IsSortieDigitOuverte());
  EXPECT_EQ(GetNbAvertissements(), avant + 1);
  EXPECT_STREQ(GetDernierAvertissement(),
               "Not any memory to allocate voices: please reduce the voice number in the Digital Configuration setup.");
  EXPECT_TRUE(fake->ouverts.empty());
  // The mix without a table writes silence.
  std::vector<int16_t> out(440, 7);
  MixVoices(nullptr, 0, out.data(), 880);
  // The next open tries again.
  EXPECT_TRUE(InitDigitalOutput(nullptr, GetReglagesDigit()));
}

TEST_F(SortieDigit, ADeviceThatFailsClosesEverything) {
  fake->refuses = {"tessaro_out", "plughw:0,0", "default"};
  EXPECT_FALSE(InitDigitalOutput(nullptr, GetReglagesDigit()));
  EXPECT_FALSE(IsSortieDigitOuverte());
  EXPECT_EQ(GetEtatSynthe().tableVoix, nullptr);
  EXPECT_EQ(GetCanauxEffets(), nullptr);
  const std::string texte = GetDernierAvertissement();
  EXPECT_EQ(texte.rfind("Can't initialise digital output (", 0), 0u) << texte;
  EXPECT_NE(texte.find("please check your hardware setup."), std::string::npos);
  // A rendered file needs no device.
  SetDrapeauRendu(true);
  EXPECT_TRUE(InitDigitalOutput(nullptr, GetReglagesDigit()));
  SetDrapeauRendu(false);
}


// Frees every voice.
void ArreteNotesVoix() {
  for (int32_t i = 0; i < GetEtatSynthe().nbVoixAllouees; ++i) GetEtatSynthe().tableVoix[i].etat = kVoixLibre;
}

TEST_F(SortieDigit, NotesStartAndReleaseVoices) {
  ASSERT_TRUE(InitDigitalOutput(nullptr, GetReglagesDigit()));
  auto ins = testsupport::InstrumentCarre();
  int evenement = 0;
  EXPECT_EQ(DemarreNoteSynthe(ins.get(), -1, &evenement, 5, 69, 100, 500), 1);
  const VoixSynthe& v = GetEtatSynthe().tableVoix[0];
  EXPECT_EQ(v.etat, kVoixJoue);
  EXPECT_EQ(v.pasBase, 0x10000u);
  EXPECT_EQ(v.gain, 25400);
  EXPECT_EQ(v.longueurBoucle, 2000);
  // An octave up doubles the step.
  EXPECT_EQ(DemarreNoteSynthe(ins.get(), -1, &evenement, 6, 81, 100, 500), 1);
  EXPECT_EQ(GetEtatSynthe().tableVoix[1].pasBase, 0x20000u);
  // The note-off of one key releases its voice only; bit 15 releases every key of the event.
  RelacheNoteSynthe(&evenement, 5);
  EXPECT_EQ(GetEtatSynthe().tableVoix[0].etat, kVoixRelachee);
  EXPECT_EQ(GetEtatSynthe().tableVoix[1].etat, kVoixJoue);
  RelacheNoteSynthe(&evenement, 0x8000);
  EXPECT_EQ(GetEtatSynthe().tableVoix[1].etat, kVoixRelachee);
  // A note of 128 or more starts nothing.
  EXPECT_EQ(DemarreNoteSynthe(ins.get(), -1, &evenement, 7, 128, 100, 500), 0);
  ArreteSortieSonDirect(true);
  LibereEchantillonsInstrument(ins.get());
}

}  // namespace

namespace {

// A preview sample: 1000 frames of a constant level.
Handle SonApercu() {
  std::vector<int16_t> s(1000, 4000);
  return NouveauBlocSon(44100u << 16, 60, 0, 0, s.data(), 1000);
}

TEST_F(SortieDigit, APreviewPlaysItsRangeOrTheWholeSampleAndLoopsWhenAsked) {
  Handle son = SonApercu();
  RequeteSonDirect r{0, son, 0, 0};
  ASSERT_TRUE(JoueSonDirect(&r));
  EXPECT_TRUE(GetEtatSynthe().apercuPossedeSortie);
  VoixSynthe* v = GetEtatSynthe().voixApercu;
  ASSERT_EQ(v, &GetEtatSynthe().tableVoix[0]);
  EXPECT_EQ(v->proprietaire, -1);
  EXPECT_EQ(v->finLecture, 2000);  // fin 0: the whole sample
  EXPECT_EQ(v->longueurBoucle, 0);
  EXPECT_EQ(r.demarre, 1);
  EXPECT_EQ(GetPositionSonDirect(&r), 0);
  // A range, and with BoucleSample the range loops: the position stays inside it.
  GetReglagesDigit()->BoucleSample = 1;
  SetBornesSonDirect(&r, 100, 300);
  EXPECT_EQ(v->finLecture, 600);
  EXPECT_EQ(v->longueurBoucle, 400);
  std::vector<int16_t> out(440);
  for (int b = 0; b < 5; ++b) {
    VerrouilleSon();
    MixVoices(nullptr, 0, out.data(), 880);
    DeverrouilleSon();
    EXPECT_GE(GetPositionSonDirect(&r), 100);
    EXPECT_LE(GetPositionSonDirect(&r), 300);
  }
  EXPECT_EQ(v->etat, kVoixJoue);
  EXPECT_TRUE(StoppeSonDirect(&r));
  EXPECT_EQ(GetEtatSynthe().voixApercu, nullptr);
  EXPECT_FALSE(IsSortieDigitOuverte());  // the preview owned the output
  IxelDisposeHandle(son);
}

TEST_F(SortieDigit, APreviewEndsOneTickAfterItsSampleRunsOut) {
  Handle son = SonApercu();
  RequeteSonDirect r{0, son, 0, 0};
  ASSERT_TRUE(JoueSonDirect(&r));
  EXPECT_FALSE(IsSonDirectFini());  // still playing
  std::vector<int16_t> out(440);
  for (int b = 0; b < 6; ++b) MixVoices(nullptr, 0, out.data(), 880);
  EXPECT_EQ(GetEtatSynthe().voixApercu->etat, kVoixLibre);
  // DeltaTime 0: the call that sees the end answers false, a later tick true.
  EXPECT_FALSE(IsSonDirectFini());
  const uint32_t t = TickCount();
  while (TickCount() == t) {
  }
  EXPECT_TRUE(testsupport::AttendQue([] { return IsSonDirectFini(); }, 1000));
  StoppeSonDirect(&r);
  IxelDisposeHandle(son);
}

TEST_F(SortieDigit, APreviewWhileTheOutputIsOpenOnlyBorrowsTheFirstVoice) {
  ASSERT_TRUE(InitDigitalOutput(nullptr, GetReglagesDigit()));
  Handle son = SonApercu();
  RequeteSonDirect r{0, son, 0, 0};
  ASSERT_TRUE(JoueSonDirect(&r));
  EXPECT_FALSE(GetEtatSynthe().apercuPossedeSortie);
  StoppeSonDirect(&r);
  EXPECT_TRUE(IsSortieDigitOuverte());
  EXPECT_NE(GetEtatSynthe().tableVoix, nullptr);
  IxelDisposeHandle(son);
}

TEST_F(SortieDigit, APreviewAfterAFailedOpenWaitsForNewSettingsOrAPlay) {
  // A machine without the device: the first typed note alerts, the next ones stay silent.
  fake->refuses = {"tessaro_out", "autre", "plughw:0,0", "default"};
  InstalleEcouteSynthe();
  auto ins = testsupport::InstrumentCarre();
  ins->source = FourCC("exmo");
  ins->sons.IsCustomDigitalSounds = 1;
  ins->sons.echantillons[0] = ins->sons.travail[0];
  ins->sons.travail[0] = nullptr;
  auto ecoute = [&] {
    EvenementRecord n;
    InitSymbole(&n, 69, kTicksNoire);
    n.cachedStart = 0;
    const int32_t avant = GetNbAvertissements();
    const size_t essais = fake->ouverts.size();
    EcouteSymbolesInstrument(nullptr, nullptr, ins.get(), &n, 1, 0);
    StoppeEcouteNotes(true);
    return std::make_pair(GetNbAvertissements() - avant, fake->ouverts.size() - essais);
  };
  // One alert (a modal alert eats the keys typed after it), naming the device's error.
  const auto premier = ecoute();
  EXPECT_EQ(premier.first, 1);
  EXPECT_STREQ(GetDernierAvertissement(), "Can't initialise digital output (tessaro_out - ERR -2 snd_pcm_open No such "
                                          "file or directory) please check your hardware setup.");
  EXPECT_EQ(premier.second, 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ecoute(), std::make_pair(0, size_t{0})) << i;
  // New settings: one more try.
  GetReglagesDigit()->TailleTampons = 40;
  EXPECT_EQ(ecoute(), premier);
  EXPECT_EQ(ecoute(), std::make_pair(0, size_t{0}));
  // Another device named: one more try.
  SetPeripheriqueConfiguration(0, "autre", "autre");
  EXPECT_EQ(ecoute().second, 3u);
  EXPECT_EQ(ecoute().second, 0u);
  // No device named at all: one alert too, then silence.
  SetPeripheriqueConfiguration(0, "", "");
  EXPECT_EQ(ecoute(), std::make_pair(1, size_t{0}));
  EXPECT_STREQ(GetDernierAvertissement(),
               "Can't initialise digital output (Digital output device not defined) please check your hardware setup.");
  EXPECT_EQ(ecoute(), std::make_pair(0, size_t{0}));
  SetPeripheriqueConfiguration(0, "autre", "autre");
  EXPECT_EQ(ecoute(), std::make_pair(1, size_t{3}));
  // A play that fails to open the output goes on silently, without telling the same failure
  // again, and leaves the previews silent; one that opens it lets them sound again.
  PorteeRecord bloc{};
  const int32_t avantJeu = GetNbAvertissements();
  EXPECT_TRUE(OuvreSortieSynthe(&bloc));
  EXPECT_EQ(GetNbAvertissements(), avantJeu);
  EXPECT_FALSE(IsSortieDigitOuverte());
  EXPECT_NE(bloc.sortieSon.ops[kSlotJoueNote], nullptr);
  EXPECT_EQ(ecoute(), std::make_pair(0, size_t{0}));
  fake->refuses.clear();
  EXPECT_TRUE(OuvreSortieSynthe(&bloc));
  ArreteSortieSonDirect(true);
  EvenementRecord n;
  InitSymbole(&n, 69, kTicksNoire);
  n.cachedStart = 0;
  EcouteSymbolesInstrument(nullptr, nullptr, ins.get(), &n, 1, 0);
  EXPECT_TRUE(IsSortieDigitOuverte());
  StoppeEcouteNotes(true);
  SetAttacheSortieEcoute(nullptr);
  ArreteSortieSonDirect(true);
  LibereEchantillonsInstrument(ins.get());
}

TEST_F(SortieDigit, TheInstrumentsPlayingSettingsShapeItsVoices) {
  ASSERT_TRUE(InitDigitalOutput(nullptr, GetReglagesDigit()));
  auto ins = testsupport::InstrumentCarre();
  int evenement = 0;
  // The curve and the gain scale, as the note start applies them.
  struct Cas {
    uint8_t courbe;
    int16_t w, echelle;
    int32_t v, gain;
  } const cas[] = {
      {0, 0, 0, 100, 25400},      {1, -50, 0, 64, 63 * 127 * 2}, {1, -50, 0, 127, 127 * 127 * 2},
      {1, -50, 500, 127, 16129},  {0, 0, 1000, 100, 25400},      {0, 0, 250, 100, 6350},
  };
  for (const Cas& c : cas) {
    ins->IsCourbeVelocite = c.courbe;
    ins->CourbeVelocite = c.w;
    ins->EchelleGain = c.echelle;
    ArreteNotesVoix();
    ASSERT_EQ(DemarreNoteSynthe(ins.get(), -1, &evenement, 1, 69, c.v, 500), 1);
    EXPECT_EQ(GetEtatSynthe().tableVoix[0].gain, c.gain) << c.w << " " << c.echelle << " " << c.v;
  }
  ins->IsCourbeVelocite = 0;
  ins->EchelleGain = 0;
  ArreteNotesVoix();
  // An exclusive group: the second note takes the first one's voice; without one it takes another.
  ins->GroupeExclusif = 4;
  ins->Molette = 3;
  DemarreNoteSynthe(ins.get(), -1, &evenement, 1, 69, 100, 500);
  DemarreNoteSynthe(ins.get(), -1, &evenement, 2, 72, 100, 500);
  EXPECT_EQ(GetEtatSynthe().tableVoix[0].note, 72);
  EXPECT_EQ(GetEtatSynthe().tableVoix[0].groupeExclusif, 4);
  EXPECT_EQ(GetEtatSynthe().tableVoix[0].molette, 3 * 256);
  EXPECT_EQ(GetEtatSynthe().tableVoix[1].etat, kVoixLibre);
  ins->GroupeExclusif = 0;
  DemarreNoteSynthe(ins.get(), -1, &evenement, 3, 74, 100, 500);
  EXPECT_EQ(GetEtatSynthe().tableVoix[1].note, 74);
  // The pedal value sets the release point between its up and down values.
  for (int16_t p : {int16_t{0}, int16_t{50}, int16_t{100}}) {
    ins->Pedale = p;
    ArreteNotesVoix();
    DemarreNoteSynthe(ins.get(), -1, &evenement, 1, 69, 100, 500);
    const VoixSynthe& v = GetEtatSynthe().tableVoix[0];
    ProgrammeCourbe attendu = v.envVolume;
    SetVitesseRelache(&attendu, ((100 - p) * v.pedaleHaut + p * v.pedaleBas) / 100);
    EXPECT_EQ(std::memcmp(attendu.mots, v.envVolume.mots, sizeof attendu.mots), 0) << p;
  }
  ArreteSortieSonDirect(true);
  LibereEchantillonsInstrument(ins.get());
}

TEST_F(SortieDigit, ANoteStartsAtItsOwnFrameOfTheBlock) {
  auto ins = testsupport::InstrumentCarre();
  int evenement = 0;
  struct Cas {
    uint32_t qualite;
    int32_t attente, premiere;  // the first sounding frame of the first block, 220 none
  } const cas[] = {{1, 0, 0}, {1, 100, 100}, {1, 219, 219}, {1, 220, 220}, {1, 500, 220}, {2, 37, 37}, {0, 150, 150}};
  for (const Cas& c : cas) {
    GetReglagesDigit()->Qualite = c.qualite;
    ASSERT_TRUE(InitDigitalOutput(nullptr, GetReglagesDigit()));
    ASSERT_EQ(DemarreNoteSynthe(ins.get(), -1, &evenement, 1, 69, 100, 500, nullptr, c.attente), 1);
    std::vector<int16_t> bloc(440), suivant(440);
    MixVoices(nullptr, 0, bloc.data(), 880);
    MixVoices(nullptr, 0, suivant.data(), 880);
    int32_t premiere = 220;
    for (int32_t k = 0; k < 220 && premiere == 220; ++k)
      if (bloc[2 * k] != 0) premiere = k;
    EXPECT_EQ(premiere, c.premiere) << c.qualite << " " << c.attente;
    EXPECT_NE(suivant[0], 0) << "the next block sounds from its start";
    ArreteSortieSonDirect(true);
  }
  LibereEchantillonsInstrument(ins.get());
}

TEST_F(SortieDigit, ATiedContinuationCarriesTheSoundingVoices) {
  ASSERT_TRUE(InitDigitalOutput(nullptr, GetReglagesDigit()));
  auto ins = testsupport::InstrumentCarre();
  int premier = 0, suite = 0, autre = 0;
  ASSERT_EQ(DemarreNoteSynthe(ins.get(), -1, &premier, 1, 69, 100, 500), 1);
  ASSERT_EQ(DemarreNoteSynthe(ins.get(), -1, &autre, 1, 60, 100, 500), 1);
  std::vector<uint8_t> sortie(880);
  for (int k = 0; k < 10; ++k) MixVoices(nullptr, 0, sortie.data(), 880);
  const VoixSynthe avant = GetEtatSynthe().tableVoix[0];
  GetEtatSynthe().horloge = 1234;
  EXPECT_EQ(ContinueNoteSynthe(&premier, &suite, 9, 81, 1000), 1);
  const VoixSynthe& v = GetEtatSynthe().tableVoix[0];
  EXPECT_EQ(v.evenement, &suite);
  EXPECT_EQ(v.cle, 9);
  EXPECT_EQ(v.note, 81);
  EXPECT_EQ(v.pasBase, 0x20000u);
  EXPECT_EQ(v.heureDepart, 1234);
  ASSERT_GE(avant.blocsAvantFinBoucle, 0);
  EXPECT_EQ(v.blocsAvantFinBoucle, 200) << "the loop is kept for the new length";
  EXPECT_EQ(v.position, avant.position) << "the sample goes on where it was";
  EXPECT_EQ(v.volume, avant.volume);
  // No new voice, and the other note's voice is left alone.
  int32_t sonnent = 0;
  for (int32_t i = 0; i < GetEtatSynthe().nbVoixAllouees; ++i) sonnent += GetEtatSynthe().tableVoix[i].etat != kVoixLibre;
  EXPECT_EQ(sonnent, 2);
  EXPECT_EQ(GetEtatSynthe().tableVoix[1].evenement, &autre);
  // The continuation's note-off finds the carried voice; a released voice is not carried.
  RelacheNoteSynthe(&suite, 9);
  EXPECT_EQ(v.etat, kVoixRelachee);
  EXPECT_EQ(ContinueNoteSynthe(&suite, &premier, 1, 69, 500), 0);
  ArreteSortieSonDirect(true);
  LibereEchantillonsInstrument(ins.get());
}

TEST_F(SortieDigit, LiveVolumeAndPitchOfTheChannel) {
  ASSERT_TRUE(InitDigitalOutput(nullptr, GetReglagesDigit()));
  auto ins = testsupport::InstrumentCarre();
  ins->sons.modele.zones[0].AttackSpeed = 0;
  int evenement = 0;
  CanalSynthe& maitre = GetCanauxEffets()[0];
  // The first volume goes through the live 'Volu' percentage.
  maitre.volumeEffet = 50;
  ASSERT_EQ(DemarreNoteSynthe(ins.get(), -1, &evenement, 1, 69, 100, 500), 1);
  const VoixSynthe& v = GetEtatSynthe().tableVoix[0];
  const int16_t demi = v.volume;
  maitre.volumeEffet = 100;
  ArreteNotesVoix();
  ASSERT_EQ(DemarreNoteSynthe(ins.get(), -1, &evenement, 1, 69, 100, 500), 1);
  EXPECT_NEAR(demi, v.volume / 2, 1);
  // Each block: 'Volu' scales the level, a 'Freq' value of one semitone (256) raises the step.
  std::vector<uint8_t> sortie(880);
  MixVoices(nullptr, 0, sortie.data(), 880);
  const int16_t plein = v.volume;
  maitre.volumeEffet = 25;
  MixVoices(nullptr, 0, sortie.data(), 880);
  EXPECT_NEAR(v.volume, plein / 4, plein / 20);
  EXPECT_EQ(v.pas, 0x10000u);
  maitre.freqEffetActif = 1;
  maitre.freqEffet = 12 * 256;
  MixVoices(nullptr, 0, sortie.data(), 880);
  EXPECT_EQ(v.pas, 0x20000u);
  maitre.freqEffetActif = 0;
  MixVoices(nullptr, 0, sortie.data(), 880);
  EXPECT_EQ(v.pas, 0x10000u);
  ArreteSortieSonDirect(true);
  LibereEchantillonsInstrument(ins.get());
}

TEST_F(SortieDigit, TheOutputLatencyIsTheDeviceBufferAndTheDelta) {
  struct Cas {
    int16_t taille, tampons;
    int32_t delta, ms;
  } const cas[] = {{1000, 2, 0, 1000}, {1000, 2, 50, 1050}, {20, 2, 0, 20}, {5, 2, 0, 20}, {400, 2, 0, 400}};
  // The defaults: a note is heard 30 ms after it is rendered.
  ASSERT_TRUE(InitDigitalOutput(nullptr, GetReglagesDigit()));
  EXPECT_EQ(GetLatenceSortieDigit(), 30);
  ArreteSortieSonDirect(true);
  for (const Cas& c : cas) {
    ReglagesDigit* r = GetReglagesDigit();
    r->TailleTampons = c.taille;
    r->NbTampons = c.tampons;
    r->DeltaTime = c.delta;
    EXPECT_EQ(GetLatenceSortieDigit(), c.delta) << "closed: the delta alone";
    ASSERT_TRUE(InitDigitalOutput(nullptr, r));
    EXPECT_EQ(GetLatenceSortieDigit(), c.ms) << c.taille << " " << c.tampons << " " << c.delta;
    ArreteSortieSonDirect(true);
  }
  // A file render has no device buffer.
  SetDrapeauRendu(true);
  ASSERT_TRUE(InitDigitalOutput(nullptr, GetReglagesDigit()));
  EXPECT_EQ(GetLatenceSortieDigit(), 0);
  SetDrapeauRendu(false);
}

// The render step the output and the file render share: whole blocks only; the play clock,
// the sequencer and the synthesizer's step count move while a score plays, not otherwise.
TEST_F(SortieDigit, TheRenderStepRendersWholeBlocksAndMovesThePlayOnlyWhilePlaying) {
  const ReglagesDigit r = ReglagesDigitDefaut();
  std::vector<uint8_t> tampon(2 * 220 * 4, 0x55);
  EtatLecture& e = GetEtatLecture();
  e.enLecture = true;
  e.horloge = 0.0;
  SetNbBlocsJoues(0);
  EXPECT_EQ(RemplitBlocsSortieDigit(tampon.data(), 219, r), 0);
  EXPECT_EQ(GetNbBlocsJoues(), 0);
  EXPECT_EQ(tampon[0], 0x55);
  EXPECT_EQ(RemplitBlocsSortieDigit(tampon.data(), 439, r), 220);
  EXPECT_EQ(GetNbBlocsJoues(), 1);
  EXPECT_GT(e.horloge.load(), 0.0);
  // Nothing open: the blocks are silence, the second left as it was.
  EXPECT_TRUE(std::all_of(tampon.begin(), tampon.begin() + 880, [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(tampon[880], 0x55);
  e.enLecture = false;
  const double horloge = e.horloge.load();
  EXPECT_EQ(RemplitBlocsSortieDigit(tampon.data(), 440, r), 440);
  EXPECT_EQ(GetNbBlocsJoues(), 1);
  EXPECT_EQ(e.horloge.load(), horloge);
}

// A file render opens the synthesizer with its own settings; the output's stay as they were.
TEST_F(SortieDigit, AFileRenderOpensWithItsOwnSettings) {
  ReglagesDigit rendu = ReglagesDigitDefaut();
  rendu.sampleRate = 22050u << 16;
  rendu.stereo = 0;
  rendu.SpeakerMask = 4;
  rendu.NbVoix = 100;
  const ReglagesDigit avant = *GetReglagesDigit();
  SetDrapeauRendu(true);
  SetReglagesRendu(&rendu);
  ASSERT_TRUE(OuvreSortieDigitPartition(nullptr));
  EXPECT_EQ(GetEtatSynthe().reglages.sampleRate, 22050u << 16);
  EXPECT_EQ(GetEtatSynthe().reglages.tramesParBloc, 110);
  EXPECT_EQ(GetEtatSynthe().nbVoixAllouees, 100);
  EXPECT_TRUE(fake->ouverts.empty());
  ArreteSortieSonDirect(true);
  SetDrapeauRendu(false);
  EXPECT_EQ(std::memcmp(GetReglagesDigit(), &avant, sizeof avant), 0);
  // Without the flag the render's settings no longer apply.
  ASSERT_TRUE(OuvreSortieDigitPartition(nullptr));
  EXPECT_EQ(GetEtatSynthe().reglages.sampleRate, avant.sampleRate);
  ArreteSortieSonDirect(true);
  SetReglagesRendu(nullptr);
}

}  // namespace

namespace {

// The tiny sound base installed, and a score whose two staves play its sound 0.
class ChargementSons : public dialogtest::FakeInstall {
 protected:
  PartitionHandle score = nullptr;
  void SetUp() override {
    FakeInstall::SetUp();
    ASSERT_TRUE(testsupport::OuvreBanqueMinuscule(app, [&] { return Start(); }));
    score = NouvellePartition(nullptr);
    for (int i = 0; i < 2; ++i) {
      PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
      ASSERT_NE(staff, nullptr);
      ASSERT_GE(NouvelInstrument(staff), 0);
    }
    ASSERT_GE((*score)->instrumentCount, 2);
  }
  void TearDown() override {
    for (int16_t i = 0; score != nullptr && i < (*score)->instrumentCount; ++i)
      LibereEchantillonsInstrument(&(*score)->instruments[i]);
    if (score != nullptr) LiberePartition(score);
    FermeBaseDeSon();
    DefinitDossiersSystemeBase(nullptr, nullptr);
    OubliePositionsEchantillons();
    FakeInstall::TearDown();
  }
  InstrumentRecord& Instrument(int16_t i) {
    InstrumentRecord& r = (*score)->instruments[(*score)->instrumentCount - 2 + i];
    r.source = FourCC("exmo");
    r.numero = 0;
    r.enService = 1;
    return r;
  }
};

TEST_F(ChargementSons, AStaffWhoseDeviceCannotOpenShowsOneAlert) {
  // No device named: the output's alert says why, and the staff's own message does not follow it.
  PcmFake* fake = InstallePcmFake();
  SetPeripheriqueConfiguration(0, "", "");
  Instrument(0);
  Instrument(1);
  ServicesLecture services{};
  services.installeSortieSynthe = OuvreSortieSynthe;
  InstalleServicesLecture(services);
  PorteeHandle staff = (*score)->staves[0];
  const int32_t avant = GetNbAvertissements();
  // The staff plays on silently; the failure is told once, not again for the next staff or play.
  EXPECT_TRUE(OpenStaffOutput(score, staff));
  EXPECT_EQ(GetNbAvertissements(), avant + 1);
  EXPECT_STREQ(GetDernierAvertissement(),
               "Can't initialise digital output (Digital output device not defined) please check your hardware setup.");
  EXPECT_TRUE(fake->ouverts.empty());
  EXPECT_TRUE(OpenStaffOutput(score, (*score)->staves[1]));
  EXPECT_EQ(GetNbAvertissements(), avant + 1);
  // Another device that fails is told.
  SetPeripheriqueConfiguration(0, "ailleurs", "ailleurs");
  fake->refuses = {"ailleurs", "plughw:0,0", "default"};
  EXPECT_TRUE(OpenStaffOutput(score, staff));
  EXPECT_EQ(GetNbAvertissements(), avant + 2);
  EXPECT_NE(std::string(GetDernierAvertissement()).find("ailleurs"), std::string::npos);
  // An output that cannot be installed for another reason still names the staff.
  services.installeSortieSynthe = [](PorteeRecord*) { return false; };
  InstalleServicesLecture(services);
  EXPECT_FALSE(OpenStaffOutput(score, staff));
  EXPECT_EQ(GetNbAvertissements(), avant + 3);
  EXPECT_NE(std::string(GetDernierAvertissement()).find("<...>"), std::string::npos);
  ResetServicesLecture();
  ArreteSortieSonDirect(true);
  RetirePcmFake();
}

TEST_F(ChargementSons, ALoadedInstrumentIsNotLoadedAgainAndASecondOneSharesItsSamples) {
  InstrumentRecord& a = Instrument(0);
  ASSERT_TRUE(ChargeSonInstrument(score, &a, true));
  ASSERT_NE(a.sons.travail[0], nullptr);
  Handle charge = a.sons.travail[0];
  // A mark in the loaded samples: what the bank does not hold.
  reinterpret_cast<int16_t*>(*charge + 22)[10] = 12345;
  ASSERT_TRUE(ChargeSonInstrument(score, &a, true));
  EXPECT_EQ(a.sons.travail[0], charge) << "loaded once";
  EXPECT_EQ(reinterpret_cast<int16_t*>(*a.sons.travail[0] + 22)[10], 12345);
  // The second instrument of sound 0 takes copies of the first's samples.
  InstrumentRecord& b = Instrument(1);
  ASSERT_TRUE(ChargeSonInstrument(score, &b, true));
  ASSERT_NE(b.sons.travail[0], nullptr);
  EXPECT_NE(b.sons.travail[0], charge);
  EXPECT_EQ(IxelGetHandleSize(b.sons.travail[0]), IxelGetHandleSize(charge));
  EXPECT_EQ(reinterpret_cast<int16_t*>(*b.sons.travail[0] + 22)[10], 12345);
  EXPECT_EQ(b.sonPrepare, 0);
}

}  // namespace
