// The effect programs of a score's staves: the instrument's settings at 0, then each effect
// object at its time in play order.
#include "engine/playback/EffetsCanaux.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/editing/EffetsPortees.h"
#include "engine/playback/EffetsFX.h"
#include "engine/playback/Playback.h"
#include "engine/playback/ValeursCourbes.h"
#include "engine/score/Document.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/devices/SortiePcm.h"
#include "engine/playback/CourbesEffets.h"
#include "engine/playback/EtatLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/SortieDigitLecture.h"
#include "support/ScoreFixture.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

class EffetsCanauxProgrammes : public ScoreFixture {};

TEST_F(EffetsCanauxProgrammes, TheInstrumentComesFirstThenTheObjectsInTimeOrder) {
  MakeScore(4);
  PorteeHandle staff = AddStaff({{60, 40320}});
  PorteeHandle autre = AddStaff({{62, 40320}});
  auto instrument = std::make_unique<InstrumentRecord>();
  std::memset(instrument.get(), 0, sizeof *instrument);
  instrument->FXProcessor.ReverbType = 4;
  (*staff)->instrument = instrument.get();
  struct Objet {
    int32_t debut;
    int32_t flanger;
  };
  for (const Objet& o : {Objet{3 * 161280 + 100, 2}, Objet{-50, 3}, Objet{161280, 1}, Objet{9 * 161280, 2}}) {
    const int16_t k = AjouteFX(staff);
    ASSERT_GE(k, 0);
    ObjetFX* fx = GetFX(staff, k);
    InitFX(fx);
    fx->AreaLeft = o.debut;
    fx->paramFx.FlangerType = o.flanger;
  }
  ProgrammesEffetsPartition p{};
  ASSERT_TRUE(PrepareProgrammesEffets(score, &p));
  ASSERT_EQ(p.nbPortees, 2);
  const ProgrammeFxPortee& a = p.programmes[0];
  // An object past the last measure is not played; a negative start counts as 0.
  ASSERT_EQ(a.nb, 4);
  EXPECT_EQ(a.temps[0], 0);
  EXPECT_EQ(a.reglages[0].ReverbType, 4);
  EXPECT_EQ(a.temps[1], 0);
  EXPECT_EQ(a.reglages[1].FlangerType, 3);
  EXPECT_EQ(a.temps[2], 161280);
  EXPECT_EQ(a.reglages[2].FlangerType, 1);
  EXPECT_EQ(a.temps[3], 3 * 161280 + 100);
  EXPECT_EQ(p.programmes[1].nb, 0);
  LibereProgrammesEffets(&p);
  EXPECT_EQ(p.programmes, nullptr);
  (*staff)->instrument = nullptr;
  IxelDisposeHandle((*staff)->effects);
  (*staff)->effects = nullptr;
  (*staff)->effectCount = 0;
  (void)autre;
}

// Effect objects sorted while their score plays on the open output: the channels are made again
// from them; a score that does not play keeps its channels.
TEST_F(EffetsCanauxProgrammes, SortingThePlayedScoresObjectsRebuildsItsChannels) {
  MakeScore(4);
  PorteeHandle staff = AddStaff({{60, 40320}});
  AddStaff({{62, 40320}});
  InstrumentRecord synthe{};
  synthe.source = FourCC("vors");
  (*staff)->instrument = &synthe;
  auto doc = std::make_unique<DocumentPartition>();
  (*score)->document = doc.get();
  const bool rendu = SetDrapeauRendu(true);  // no device
  ASSERT_TRUE(InitDigitalOutput(score, GetReglagesDigit()));
  ASSERT_EQ(GetNbCanauxEffets(), 3);
  auto flanger = [] {
    CanalSynthe& c = GetCanauxEffets()[1];
    ReinitCanauxMixage();
    ActualiseCanal(0, &c);
    return c.effets != nullptr && c.effets->flaOn != 0;
  };
  EXPECT_FALSE(flanger());
  const int16_t k = AjouteFX(staff);
  ASSERT_GE(k, 0);
  InitFX(GetFX(staff, k));
  GetFX(staff, k)->paramFx.FlangerType = 2;
  SetPartitionJouee(score, doc.get());
  TrieEffetsPortees(score);
  EXPECT_TRUE(flanger());
  // Once the play ended an edit leaves the table as it is.
  SetPartitionJouee(nullptr, nullptr);
  GetFX(staff, k)->paramFx.FlangerType = 1;
  TrieEffetsPortees(score);
  EXPECT_TRUE(flanger());
  ArreteSortieSonDirect(true);
  SetDrapeauRendu(rendu);
  (*score)->document = nullptr;
  (*staff)->instrument = nullptr;
  IxelDisposeHandle((*staff)->effects);
  (*staff)->effects = nullptr;
  (*staff)->effectCount = 0;
}

// At the end of the score the play goes on until the longest tail of the staves' shared units
// has sounded: a 3 s reverb holds it 3 s.
TEST_F(EffetsCanauxProgrammes, TheEndOfPlayWaitsForTheReverbTail) {
  MakeScore(4);
  PorteeHandle staff = AddStaff({{60, 40320}});
  InstrumentRecord synthe{};
  synthe.source = FourCC("vors");
  synthe.FXProcessor.ReverbType = 4;
  synthe.FXProcessor.ReverbTime = 3000;
  synthe.FXProcessor.ReverbPower = 40;
  (*staff)->instrument = &synthe;
  auto doc = std::make_unique<DocumentPartition>();
  (*score)->document = doc.get();
  const bool rendu = SetDrapeauRendu(true);
  ASSERT_TRUE(InitDigitalOutput(score, GetReglagesDigit()));
  ActualiseCanal(0, &GetCanauxEffets()[1]);
  ASSERT_EQ(GetDureeQueueReverb(), 3000);
  SetPartitionJouee(score, doc.get());
  EtatLecture& e = GetEtatLecture();
  e.finAtteinte = true;
  e.heureFin = TickCount() - 60;  // a second ago
  IdleLecture();
  EXPECT_TRUE(e.finAtteinte.load());
  e.heureFin = TickCount() - 200;
  IdleLecture();
  EXPECT_FALSE(e.finAtteinte.load());
  SetPartitionJouee(nullptr, nullptr);
  ArreteSortieSonDirect(true);
  SetDrapeauRendu(rendu);
  (*score)->document = nullptr;
  (*staff)->instrument = nullptr;
}

// A curve of the code holding the value over the first measures; its record.
ParamEffetRecord& CourbeConstante(PorteeHandle s, OSType code, int16_t valeur) {
  const int32_t i = GetOuCreeCourbe(s, code);
  const PointCourbe pts[2] = {{0, valeur, 0}, {4 * 161280, valeur, 0}};
  Handle h = IxelNewHandleClear(sizeof pts, FourCC("dcor"));
  std::memcpy(*h, pts, sizeof pts);
  ParamEffetRecord& c = reinterpret_cast<ParamEffetRecord*>(*(*s)->effectCurves)[i];
  IxelDisposeHandle(c.points);
  c.points = h;
  c.NumberOfValues = 2;
  return c;
}

class ValeursDirectesCanaux : public ScoreFixture {
 protected:
  ReglagesDigit r = ReglagesDigitDefaut();
  PorteeHandle a = nullptr, b = nullptr;
  ProgrammesEffetsPartition programmes{};
  void SetUp() override {
    GetEtatSynthe().reglages = r;
    MakeScore(4);
    a = AddStaff({{60, 40320}});
    b = AddStaff({{62, 40320}});
    for (PorteeHandle s : {a, b}) (*s)->fichier.IsPlayed = 1;
  }
  void TearDown() override {
    LibereCanauxEffets();
    LibereProgrammesEffets(&programmes);
    SetEffetsDigitActifs(true);
    for (PorteeHandle s : {a, b}) LibereCourbesPortee(s);
    ScoreFixture::TearDown();
  }
  void Table() {
    ASSERT_TRUE(PrepareProgrammesEffets(score, &programmes));
    const PorteeCanalSynthe p[2] = {{-1, 1, -1, &programmes.programmes[0]}, {-1, 1, -1, &programmes.programmes[1]}};
    ASSERT_TRUE(CreeCanauxEffets(p, 2, &r));
  }
};

TEST_F(ValeursDirectesCanaux, TheStepHandsEachStaffItsOwnValuesElseTheScores) {
  CourbeConstante(a, FourCC("Resf"), 1500);
  CourbeConstante(b, FourCC("Revp"), 70).IsGlobal = 1;  // the score's reverb level
  Table();
  // A score curve of 'Revp' reaches every staff: each gets the fallback unit made beforehand.
  EXPECT_EQ(programmes.programmes[0].reverbDirecte, 1);
  EXPECT_EQ(programmes.programmes[1].reverbDirecte, 1);
  const int32_t unites = GetNbEffetsPartages();
  EXPECT_EQ(unites, 1);
  CalculeEffets(score, 1000);
  TransmetValeursEffets(score);
  CanalSynthe* c = GetCanauxEffets();
  EXPECT_EQ(c[1].valeursDirectes[DirectResf], 1500);
  EXPECT_EQ(c[2].valeursDirectes[DirectResf], kSansValeurDirecte);
  EXPECT_EQ(c[1].valeursDirectes[DirectRevp], 70);
  EXPECT_EQ(c[2].valeursDirectes[DirectRevp], 70);
  EXPECT_EQ(c[0].valeursDirectes[DirectRevp], kSansValeurDirecte);  // the master channel has no staff
  ActualiseCanal(1000, &c[1]);
  EXPECT_EQ(c[1].effets->coupureCible, CoefficientCoupure(1500, 44100));
  EXPECT_GE(c[1].effets->uniteReverbDirecte, 0);
  EXPECT_EQ(GetNbEffetsPartages(), unites);
  // With the effects switched off the curves give the synthesizer nothing.
  SetEffetsDigitActifs(false);
  CalculeEffets(score, 1000);
  TransmetValeursEffets(score);
  EXPECT_EQ(c[1].valeursDirectes[DirectResf], kSansValeurDirecte);
  EXPECT_EQ(c[2].valeursDirectes[DirectRevp], kSansValeurDirecte);
}

TEST_F(ValeursDirectesCanaux, AStaffWithoutReverbCurveGetsNoFallbackUnit) {
  CourbeConstante(a, FourCC("Revp"), 40);
  ASSERT_TRUE(PrepareProgrammesEffets(score, &programmes));
  EXPECT_EQ(programmes.programmes[0].reverbDirecte, 1);
  EXPECT_EQ(programmes.programmes[1].reverbDirecte, 0);
}

TEST_F(ValeursDirectesCanaux, AStaffsLiveVolumeScalesItsVoicesAndItsLivePitchReplacesTheirEnvelope) {
  CourbeConstante(a, FourCC("Volu"), 50);
  CourbeConstante(b, FourCC("Freq"), 100);  // one semitone
  Table();
  CalculeEffets(score, 1000);
  TransmetValeursEffets(score);
  const CanalSynthe* c = GetCanauxEffets();
  EXPECT_EQ(c[1].volumeEffet, 50);
  EXPECT_EQ(c[1].freqEffetActif, 0);
  EXPECT_EQ(c[2].volumeEffet, 100);
  EXPECT_EQ(c[2].freqEffetActif, 1);
  EXPECT_EQ(c[2].freqEffet, 256);
  EXPECT_EQ(c[0].volumeEffet, 100);  // the score has no volume curve
  // One looped voice per staff, at full level, its pitch envelope silent.
  std::vector<int16_t> sinus(441);
  for (size_t i = 0; i < sinus.size(); ++i) sinus[i] = static_cast<int16_t>(16000 * std::sin(2 * M_PI * 100.0 * i / 44100));
  Handle son = NouveauBlocSon(44100u << 16, 60, 0, 441, sinus.data(), 441);
  ASSERT_NE(son, nullptr);
  // Each starts at the volume it should keep, so the block's ramp leaves it there.
  auto voix = [&](int16_t portee, int16_t volume) {
    VoixSynthe v{};
    v.volume = volume;
    v.proprietaire = 1;
    v.indexPortee = portee;
    v.echantillonPrincipal = son;
    v.poidsFondu = 256;
    v.note = 60;
    v.pasBase = v.pas = CalculePasVoix(44100u << 16, 0, 0);
    v.finLecture = v.longueurBoucle = 441 * 2;
    v.envVolume.longueur = 2;
    v.envVolume.mots[0] = 0x7FFF;
    v.envVolume.mots[1] = CommandeCourbe(CourbeFixe, 0);
    v.envVolume.valeur = 0x7FFF << 16;
    v.gain = 25600;
    v.blocsAvantFinBoucle = -1;
    v.etat = kVoixJoue;
    AvanceEtRendVoix(&v, 220);
    return v;
  };
  const int16_t plein = 25600 * 127 / 128, moitie = 25600 * (127 * 50 / 100) / 128;
  const VoixSynthe va = voix(0, moitie), vb = voix(1, plein);
  EXPECT_EQ(va.volume, moitie);
  EXPECT_EQ(va.pas, CalculePasVoix(44100u << 16, 0, 0));
  EXPECT_EQ(vb.volume, plein);
  EXPECT_EQ(vb.pas, CalculePasVoix(44100u << 16, 1, 0));
  // Without a played score the values no longer act.
  TransmetValeursEffets(nullptr);
  EXPECT_EQ(c[1].volumeEffet, 100);
  EXPECT_EQ(c[2].freqEffetActif, 0);
  EXPECT_EQ(voix(0, plein).volume, plein);
  IxelDisposeHandle(son);
}

TEST_F(ValeursDirectesCanaux, MetersReadAStaffsChannelOrTheMasterBusAtTheDocumentsVolume) {
  Table();
  InstrumentRecord synthe{}, midi{};
  synthe.source = FourCC("vors");
  midi.source = FourCC("mdev");
  (*a)->instrument = &synthe;
  (*b)->instrument = &midi;
  std::vector<int32_t> bus(2 * kFramesBlocMax, 0);
  for (int32_t k = 0; k < 220; ++k) bus[2 * k] = 512 * 127, bus[2 * k + 1] = -512 * 254;
  EtatSynthe& s = GetEtatSynthe();
  int32_t* avant = s.busMaitre;
  s.busMaitre = bus.data();
  CanalSynthe* c = GetCanauxEffets();
  for (int32_t k = 0; k < 2 * 220; ++k) c[1].tampon[k] = k % 2 ? 512 * 30 : 512 * 10;
  struct Cas {
    const char* cas;
    PorteeHandle staff;
    bool ok;
    int32_t gauche, droite;
  } const cas[] = {
      {"synthesizer staff", a, true, 10, 30},
      {"MIDI staff: the third value", b, false, 5, 5},
      {"whole output at volume 64", nullptr, true, 127 * 64 / 127, 254 * 64 / 127},
  };
  for (const Cas& k : cas) {
    int32_t g = -1, d = -1, t = 5, q = -1;
    EXPECT_EQ(GetNiveauxSortie(score, k.staff, &g, &d, &t, &q), k.ok) << k.cas;
    EXPECT_EQ(g, k.gauche) << k.cas;
    EXPECT_EQ(d, k.droite) << k.cas;
    EXPECT_EQ(q, 0) << k.cas;
  }
  // While the mix is suspended a staff has no meter.
  ++s.suspensionMixage;
  int32_t g = 0, d = 0, t = 0, q = 0;
  EXPECT_FALSE(GetNiveauxSortie(score, a, &g, &d, &t, &q));
  --s.suspensionMixage;
  s.busMaitre = avant;
  (*a)->instrument = (*b)->instrument = nullptr;
}

}  // namespace
