// The sample editor's edit session and its transforms, on working samples made here.
#include <gtest/gtest.h>

#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelRegions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/playback/Playback.h"
#include "engine/samples/CacheFiltres.h"
#include "engine/dialogs/samples/CommandesEditionSon.h"
#include "engine/dialogs/samples/EditionSon.h"
#include "engine/dialogs/samples/PageEchantillons.h"
#include "engine/instruments/Instruments.h"
#include "engine/dialogs/samples/TransformationsSon.h"
#include "engine/files/InstrumentFichier.h"
#include "engine/audio/SignalEchantillons.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/playback/SyntheBackEnd.h"
#include "engine/samples/Echantillons.h"
#include "engine/samples/FichiersEchantillons.h"
#include "support/FluxBytes.h"
#include "support/ScoreHelpers.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/IxelErrorBox.h"
#include "toolkit/scrap/IxelScrap.h"

namespace {

Handle Son(uint16_t bits, const std::vector<int32_t>& values, int8_t top = 127) {
  EnteteEchantillon h{};
  h.bits = bits;
  h.rate = 44100u << 16;
  h.octetA = 60;
  h.octetB = top;
  h.valeurs[2] = static_cast<int32_t>(values.size());
  const size_t width = bits / 8;
  Handle s = IxelNewHandle(static_cast<int32_t>(sizeof h + width * values.size()), FourCC("T020"));
  std::memcpy(*s, &h, sizeof h);
  uint8_t* d = reinterpret_cast<uint8_t*>(*s) + sizeof h;
  for (size_t i = 0; i < values.size(); ++i) {
    if (bits == 8) {
      d[i] = static_cast<uint8_t>(values[i]);
    } else {
      const int16_t v = static_cast<int16_t>(values[i]);
      std::memcpy(d + 2 * i, &v, 2);
    }
  }
  return s;
}

std::vector<int32_t> Valeurs(Handle s) {
  const EnteteEchantillon* h = reinterpret_cast<const EnteteEchantillon*>(*s);
  const uint8_t* d = reinterpret_cast<const uint8_t*>(*s) + sizeof *h;
  std::vector<int32_t> out;
  for (int32_t i = 0; i < h->valeurs[2]; ++i) {
    if (h->bits == 8) {
      out.push_back(d[i]);
    } else {
      int16_t v;
      std::memcpy(&v, d + 2 * i, 2);
      out.push_back(v);
    }
  }
  return out;
}

EnteteEchantillon EnteteDe(Handle s) {
  EnteteEchantillon h;
  std::memcpy(&h, *s, sizeof h);
  return h;
}

std::vector<int32_t> Suite(int32_t n, int32_t first, int32_t step) {
  std::vector<int32_t> v;
  for (int32_t i = 0; i < n; ++i) v.push_back(first + i * step);
  return v;
}

TEST(TransformationsSon, EachTransformGivesTheValuesOfItsFormula) {
  struct Cas {
    const char* name;
    uint16_t bits;
    std::vector<int32_t> in;
    void (*run)(Handle);
    std::vector<int32_t> out;
  };
  const std::vector<Cas> cases = {
      {"reverse odd", 16, {1, 2, 3, 4, 5}, [](Handle h) { InverseSon(h, RegionSon{0, 5}); }, {5, 4, 3, 2, 1}},
      {"reverse one sample", 16, {1, 2, 3}, [](Handle h) { InverseSon(h, RegionSon{1, 2}); }, {1, 2, 3}},
      {"reverse even part", 8, {1, 2, 3, 4, 5}, [](Handle h) { InverseSon(h, RegionSon{1, 5}); }, {1, 5, 4, 3, 2}},
      {"fade in 8 bits", 8, {200, 200, 200, 200}, [](Handle h) { FonduEntrantSon(h, RegionSon{0, 4}); },
       {128, 146, 164, 182}},
      {"fade out 16 bits", 16, {1000, 1000, 1000, 1000}, [](Handle h) { FonduSortantSon(h, RegionSon{0, 4}); },
       {750, 500, 250, 0}},
      {"offset 8 bits", 8, {130, 130, 130}, [](Handle h) { SupprimeOffsetSon(h, RegionSon{0, 3}); }, {128, 128, 128}},
      {"offset 16 bits", 16, {2, 3, 2, 3}, [](Handle h) { SupprimeOffsetSon(h, RegionSon{0, 4}); }, {0, 1, 0, 1}},
      {"amplify 200 % clamps", 16, {20000, -20000, 100}, [](Handle h) { AmplifieSon(h, 2.0f); }, {32767, -32768, 200}},
      {"amplify 8-bit 0", 8, {0, 255, 128}, [](Handle h) { AmplifieSon(h, 2.0f); }, {0, 255, 128}},
      {"echo short region: no delay", 16, {100, 200, 300}, [](Handle h) { EchoSon(h, RegionSon{0, 3}, 50); },
       {150, 300, 450}},
      {"echo level 0", 16, {100, 200, 300}, [](Handle h) { EchoSon(h, RegionSon{0, 3}, 0); }, {100, 200, 300}},
  };
  for (const Cas& c : cases) {
    Handle h = Son(c.bits, c.in);
    c.run(h);
    EXPECT_EQ(Valeurs(h), c.out) << c.name;
    IxelDisposeHandle(h);
  }
}

TEST(TransformationsSon, AnEchoAtFullLevelRepeatsEveryTenthOfTheRegion) {
  std::vector<int32_t> in(100, 0);
  in[0] = 1000;
  Handle h = Son(16, in);
  EchoSon(h, RegionSon{0, 100}, 100);
  const std::vector<int32_t> out = Valeurs(h);
  for (int32_t i = 0; i < 100; ++i) EXPECT_EQ(out[i], i % 10 == 0 ? 1000 : 0) << i;
  IxelDisposeHandle(h);
}

TEST(TransformationsSon, PeaksAndRegions) {
  Handle a = Son(16, {1000, -16384, 3});
  Handle b = Son(16, {-32768, 5});
  Handle c = Son(8, {128, 64, 192});
  EXPECT_FLOAT_EQ(PicSon(a), 0.5f);
  EXPECT_FLOAT_EQ(PicSon(b), 1.0f);
  EXPECT_FLOAT_EQ(PicSon(c), 0.5f);
  // An empty selection is the whole sample; a selection past the end stops at it.
  EXPECT_EQ(RegionCommandeSon(a, 2, 2).debut, 0);
  EXPECT_EQ(RegionCommandeSon(a, 2, 2).fin, 3);
  EXPECT_EQ(RegionCommandeSon(a, 1, 50).fin, 3);
  for (Handle h : {a, b, c}) IxelDisposeHandle(h);
}

// ---- The edit session ---------------------------------------------------------------

std::vector<std::string>* gCollapses = nullptr;
int16_t gReponse = 0;
bool gAnnule = false;
int gQuestions = 0;

bool RepondValeur(int16_t, int16_t* value) {
  ++gQuestions;
  if (gAnnule) return false;
  *value = gReponse;
  return true;
}

// The knob dialog answered as the one-number question: the answer typed into its field, then
// OK (Cancel when the test cancels).
int16_t RepondPotard(DialogPtr d) {
  ++gQuestions;
  if (gAnnule) return 2;
  SetValTexteItem(d, 4, gReponse);
  return 1;
}

class EditionSon : public ::testing::Test {
 protected:
  RessourcesApplication res;
  std::unique_ptr<InstrumentRecord> ins = std::make_unique<InstrumentRecord>();
  std::vector<std::string> collapses;
  void SetUp() override {
    gCollapses = &collapses;
    IxelAppHooks hooks{};
    hooks.collapse = [](const char* m) { gCollapses->push_back(m); };
    InstallIxelHooks(hooks);
    DialogHooks d = GetDialogHooks();
    d.valeurCourte = RepondValeur;
    InstallDialogHooks(d);
    ServicesDialogues sd{};
    sd.dialogueModal = RepondPotard;
    InstalleServicesDialogues(sd);
    gReponse = 0;
    gAnnule = false;
    gQuestions = 0;
    ins->sons.IsCustomDigitalSounds = 1;
    for (ZoneTemplate& z : ins->sons.modele.zones) z = ZoneTemplateVide();
  }
  void TearDown() override {
    ResetEditionSon();
    LibereEchantillonsInstrumentDe();
    InstallDialogHooks(DialogHooks{});
    InstalleServicesDialogues(ServicesDialogues{});
    InstallIxelHooks(IxelAppHooks{});
    gCollapses = nullptr;
  }
  void LibereEchantillonsInstrumentDe() {
    for (Handle& h : ins->sons.echantillons) h = IxelDisposeHandle(h);
    for (Handle& h : ins->sons.travail) h = IxelDisposeHandle(h);
  }
  // Stored zone i (most significant byte first, as the set keeps them).
  void Zone(int32_t i, uint8_t layer, int8_t top, const std::vector<int32_t>& values) {
    Handle plain = Son(16, values, top);
    ins->sons.echantillons[i] = CvtBuffDugit(plain, 0, 0, kDugitMsbFirst);
    IxelDisposeHandle(plain);
    ins->sons.modele.zones[i].Layer = layer;
    ins->sons.modele.zones[i].sampleId = static_cast<int16_t>(i);
    ins->sons.modele.NumberOfDigitalSounds = static_cast<int16_t>(std::max<int32_t>(ins->sons.modele.NumberOfDigitalSounds, i + 1));
  }
};

TEST_F(EditionSon, ASecondStartIsRefusedAndTheFirstEditGoesOn) {
  Zone(0, 0, 127, {1, 2, 3});
  ASSERT_EQ(DebuteEditionSon(nullptr, ins.get()), 1);
  ASSERT_NE(SonCourant(), nullptr);
  EXPECT_EQ(Valeurs(SonCourant()), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(DebuteEditionSon(nullptr, ins.get()), 0);
  ASSERT_EQ(collapses.size(), 1u);
  EXPECT_EQ(collapses[0], "Deja en cours d'edition");
  EXPECT_NE(SonCourant(), nullptr);
  // Ending without an edit is reported.
  EXPECT_EQ(TermineEditionSon(nullptr, ins.get()), 1);
  EXPECT_EQ(TermineEditionSon(nullptr, ins.get()), 0);
  EXPECT_EQ(collapses.back(), "Pas en cours d'edition");
}

TEST_F(EditionSon, EndingWritesBackTheZonesWithATopPitchMostSignificantByteFirst) {
  Zone(0, 0, 60, {0x0102, 3});
  Zone(1, 0, 100, {7});
  Zone(2, 0, 120, {9, 9});
  ASSERT_EQ(DebuteEditionSon(nullptr, ins.get()), 1);
  // Zone 1's top pitch set to 0: it goes, the following zone moves down.
  reinterpret_cast<EnteteEchantillon*>(*ins->sons.travail[1])->octetB = 0;
  ASSERT_EQ(TermineEditionSon(nullptr, ins.get()), 1);
  const SonsNumeriques& s = ins->sons;
  EXPECT_EQ(s.modele.NumberOfDigitalSounds, 2);
  ASSERT_NE(s.echantillons[0], nullptr);
  ASSERT_NE(s.echantillons[1], nullptr);
  EXPECT_EQ(s.echantillons[2], nullptr);
  EXPECT_EQ(EnteteDe(s.echantillons[0]).flags, kDugitMsbFirst);
  const uint8_t* d = reinterpret_cast<const uint8_t*>(*s.echantillons[0]) + kTailleEnteteEchantillon;
  EXPECT_EQ(d[0], 0x01);
  EXPECT_EQ(d[1], 0x02);
  EXPECT_EQ(EnteteDe(s.echantillons[1]).valeurs[2], 2);
  EXPECT_EQ(EnteteDe(s.echantillons[1]).octetB, 127);
  for (Handle w : s.travail) EXPECT_EQ(w, nullptr);
  // The set is the instrument's own: written with it (as a score saves it), it reads back whole.
  const std::vector<unsigned char> octets = testsupport::BytesEcrits([&] { WriteEchantillonInstrument(ins.get(), false, 0); });
  auto lu = std::make_unique<InstrumentRecord>();
  EXPECT_EQ(testsupport::LitOctets(octets, [&] { EXPECT_TRUE(ReadEchantillonInstrument(lu.get())); }), 0);
  EXPECT_EQ(lu->sons.modele.NumberOfDigitalSounds, 2);
  EXPECT_EQ(lu->sons.IsCustomDigitalSounds, 1) << "read back, the set would be replaced by the sound base's";
  ASSERT_NE(lu->sons.echantillons[1], nullptr);
  EXPECT_EQ(EnteteDe(lu->sons.echantillons[1]).valeurs[2], 2);
  for (Handle& h : lu->sons.echantillons) h = IxelDisposeHandle(h);
}

TEST_F(EditionSon, EndingAnUneditedSetFreesTheStoredSamples) {
  Zone(0, 0, 127, {1, 2});
  ASSERT_EQ(DebuteEditionSon(nullptr, ins.get()), 1);
  ins->sons.IsCustomDigitalSounds = 0;
  ins->numero = 100;
  ins->sonPrepare = 100;
  ASSERT_EQ(TermineEditionSon(nullptr, ins.get()), 1);
  for (Handle h : ins->sons.echantillons) EXPECT_EQ(h, nullptr);
  for (Handle w : ins->sons.travail) EXPECT_EQ(w, nullptr);
  // The sound is no longer taken as loaded: the next play loads it from the sound base.
  EXPECT_EQ(ins->sonPrepare, 0);
}

// The instrument dialog releases the set when its own-sound box is turned off, then closes the
// page: the edit ends quietly and a new one can start.
TEST_F(EditionSon, APageClosedAfterItsSetWasReleasedEndsTheEditQuietly) {
  Zone(0, 0, 127, {1, 2});
  ASSERT_EQ(DebuteEditionSon(nullptr, ins.get()), 1);
  LibereEchantillonsInstrument(ins.get());
  FermePageEchantillons(nullptr, ins.get());
  EXPECT_TRUE(collapses.empty()) << collapses.front();
  EXPECT_EQ(GetEtatEditionSon().instrument, nullptr);
  // The instrument is a sound-base one again (the next edit loads the base's sound).
  EXPECT_EQ(ins->sons.IsCustomDigitalSounds, 0);
  EXPECT_EQ(ins->sons.present, 0);
  Zone(0, 0, 127, {3});
  ins->sons.IsCustomDigitalSounds = 1;
  EXPECT_EQ(DebuteEditionSon(nullptr, ins.get()), 1);
}

TEST_F(EditionSon, SortingRenumbersTheLayersAndGivesEachLayersTopZone127) {
  Zone(0, 2, 40, {1});
  Zone(1, 0, 90, {2});
  Zone(2, 0, 30, {3});
  Zone(3, 2, 70, {4});
  ASSERT_EQ(DebuteEditionSon(nullptr, ins.get()), 1);
  ASSERT_EQ(ValideEditionSon(nullptr, ins.get(), false), 1);
  const SonsNumeriques& s = ins->sons;
  const int32_t layers[] = {0, 0, 1, 1}, tops[] = {30, 127, 40, 127}, firsts[] = {3, 2, 1, 4};
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(s.modele.zones[i].Layer, layers[i]) << i;
    EXPECT_EQ(EnteteDe(s.travail[i]).octetB, tops[i]) << i;
    EXPECT_EQ(Valeurs(s.travail[i])[0], firsts[i]) << i;
  }
  EXPECT_EQ(NombreCouchesSon(s), 2);
  // A layer may be chosen up to the layer count + 1; a new layer takes a free zone.
  EXPECT_FALSE(ChoisitCoucheNumero(nullptr, 3));
  EXPECT_TRUE(ChoisitCoucheNumero(nullptr, 2));
  EXPECT_EQ(GetEtatEditionSon().zoneCourante, 4);
  EXPECT_EQ(s.modele.zones[4].Layer, 2);
}

TEST_F(EditionSon, WithEveryZoneUsedANewLayerIsRefusedAndTheZoneStays) {
  for (int32_t i = 0; i < kZonesSonsMax; ++i) Zone(i, 0, static_cast<int8_t>(std::min(i + 1, 127)), {i});
  ASSERT_EQ(DebuteEditionSon(nullptr, ins.get()), 1);
  GetEtatEditionSon().zoneCourante = 5;
  EXPECT_FALSE(ChoisitCoucheNumero(nullptr, 1));
  ASSERT_FALSE(collapses.empty());
  EXPECT_EQ(collapses.back(), "Plus de samples disponibles");
  EXPECT_EQ(GetEtatEditionSon().coucheCourante, 0);
  EXPECT_EQ(GetEtatEditionSon().zoneCourante, 5);
}

TEST_F(EditionSon, TheLoopEndFractionGoesThroughItsStoredByte) {
  EXPECT_EQ(OctetFraction(1000), 255);
  EXPECT_EQ(OctetFraction(1500), 255);
  EXPECT_EQ(OctetFraction(500), 128);
  EXPECT_EQ(PourMilleDepuisOctet(128), 500);
  Zone(0, 0, 127, Suite(100, 0, 1));
  ASSERT_EQ(DebuteEditionSon(nullptr, ins.get()), 1);
  EtatEditionSon& e = GetEtatEditionSon();
  e.debutBoucle = 10;
  e.finBoucle = 90;
  e.fractionPourMille = 500;
  EnregistreMarqueursZone(nullptr);
  EXPECT_EQ(static_cast<uint32_t>(EnteteDe(SonCourant()).valeurs[1]), (128u << 24) | 90u);
  e.fractionPourMille = 0;
  AfficheZoneCourante(nullptr);
  EXPECT_EQ(e.fractionPourMille, 500);
  EXPECT_EQ(e.finBoucle, 90);
}

TEST_F(EditionSon, KeepingTheMiddleSampleOfFiveZones) {
  for (int32_t i = 0; i < 5; ++i) Zone(i, 0, static_cast<int8_t>(20 * (i + 1)), {100 + i});
  ASSERT_EQ(DebuteEditionSon(nullptr, ins.get()), 1);
  GardeEchantillonCentral(nullptr, ins.get());
  const SonsNumeriques& s = ins->sons;
  EXPECT_EQ(Valeurs(s.travail[0]), (std::vector<int32_t>{102}));
  EXPECT_EQ(EnteteDe(s.travail[0]).octetB, 127);
  for (int32_t i = 1; i < kZonesSonsMax; ++i) EXPECT_EQ(EnteteDe(s.travail[i]).octetB, 0) << i;
  ASSERT_EQ(TermineEditionSon(nullptr, ins.get()), 1);
  EXPECT_EQ(s.modele.NumberOfDigitalSounds, 1);
}

TEST_F(EditionSon, TransformsRunOnTheRegionAndUndoBringsTheSampleBack) {
  Zone(0, 0, 127, {1, 2, 3, 4});
  ASSERT_EQ(DebuteEditionSon(nullptr, ins.get()), 1);
  EtatEditionSon& e = GetEtatEditionSon();
  e.selectionDebut = 1;
  e.selectionFin = 3;
  ExecuteMenuTransformation(nullptr, kTransformeInverse);
  EXPECT_EQ(Valeurs(SonCourant()), (std::vector<int32_t>{1, 3, 2, 4}));
  ASSERT_EQ(AnnuleDerniereActionSon(), 1);
  EXPECT_EQ(Valeurs(SonCourant()), (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(AnnuleDerniereActionSon(), 0);
  // No selection: the whole sample.
  e.selectionDebut = e.selectionFin = 2;
  ExecuteMenuTransformation(nullptr, kTransformeInverse);
  EXPECT_EQ(Valeurs(SonCourant()), (std::vector<int32_t>{4, 3, 2, 1}));
  // Amplify works on the whole sample whatever the selection, and keeps its percentage.
  e.selectionDebut = 0;
  e.selectionFin = 1;
  gReponse = 300;
  ExecuteMenuTransformation(nullptr, kTransformeAmplifie);
  EXPECT_EQ(Valeurs(SonCourant()), (std::vector<int32_t>{12, 9, 6, 3}));
  EXPECT_EQ(GetReglagesTransformationsSon().amplification, 300);
  // A cancelled command changes nothing but still takes the undo copy.
  gAnnule = true;
  ExecuteMenuTransformation(nullptr, kTransformeEcho);
  EXPECT_EQ(Valeurs(SonCourant()), (std::vector<int32_t>{12, 9, 6, 3}));
  EXPECT_TRUE(HasAnnulationSon());
  EXPECT_EQ(GetReglagesTransformationsSon().niveauEcho, 20);
}

// With velocity filtering the synthesizer plays filtered copies of each working sample: an edit
// makes them again from the edited sample (never from the cache of the sample before it).
TEST_F(EditionSon, TheFilteredCopiesFollowTheEditedSample) {
  SonsNumeriques& s = ins->sons;
  s.IsVelocityFiltering = 1;
  s.LayerType = 0;
  s.filtres[0] = FiltreVelocite{0, 60.0f, 4.0f, 20.0f};
  s.filtres[2] = FiltreVelocite{1, 40.0f, 2.0f, 10.0f};
  std::vector<int32_t> rampe(2000);
  for (size_t i = 0; i < rampe.size(); ++i) rampe[i] = static_cast<int32_t>(i % 200) * 100 - 10000;
  Zone(0, 0, 127, rampe);
  ins->numero = 4000;
  ASSERT_EQ(DebuteEditionSon(nullptr, ins.get()), 1);
  ASSERT_NE(s.derives[0][0], nullptr) << "no filtered copy of the working sample";
  auto octets = [](Handle h) {
    return h == nullptr ? std::vector<uint8_t>{}
                        : std::vector<uint8_t>(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + IxelGetHandleSize(h));
  };
  const std::vector<uint8_t> avant = octets(s.derives[0][0]);
  GetEtatEditionSon().selectionDebut = 0;
  GetEtatEditionSon().selectionFin = 700;
  ExecuteMenuTransformation(nullptr, kTransformeInverse);
  EXPECT_EQ(ins->sonPrepare, 4000);
  const std::vector<uint8_t> apres = octets(s.derives[0][0]), apresFort = octets(s.derives[1][0]);
  EXPECT_NE(apres, avant);
  // What a fresh making from the edited sample gives.
  PrepareEchantillonsFiltres(ins.get(), true);
  EXPECT_EQ(apres, octets(s.derives[0][0]));
  EXPECT_EQ(apresFort, octets(s.derives[1][0]));
  // Undo makes them again from the sample it brings back.
  ASSERT_EQ(AnnuleDerniereActionSon(), 1);
  EXPECT_EQ(octets(s.derives[0][0]), avant);
  SupprimeCacheFiltre(ins.get());
}

TEST_F(EditionSon, NormalisingToAHundredPercent) {
  Zone(0, 0, 60, {1000, -16384, 3});
  Zone(1, 0, 127, {-32768, 7});
  Zone(2, 1, 127, {0, 0});
  ASSERT_EQ(DebuteEditionSon(nullptr, ins.get()), 1);
  gReponse = 100;
  ExecuteMenuTransformation(nullptr, kTransformeNormalise);
  EXPECT_EQ(Valeurs(SonCourant()), (std::vector<int32_t>{2000, -32768, 6}));
  // The layer's common peak is 1.0 now: nothing changes; a silent layer asks nothing.
  ExecuteMenuTransformation(nullptr, kTransformeNormaliseCouche);
  EXPECT_EQ(Valeurs(ins->sons.travail[1]), (std::vector<int32_t>{-32768, 7}));
  const int avant = gQuestions;
  ASSERT_TRUE(ChoisitCoucheNumero(nullptr, 1));
  ExecuteMenuTransformation(nullptr, kTransformeNormaliseCouche);
  EXPECT_EQ(gQuestions, avant);
}

// ---- The edit menu ------------------------------------------------------------------

class CommandesEditionSon : public EditionSon {
 protected:
  void SetUp() override {
    EditionSon::SetUp();
    ResetScrapState();
    ResetServicesDialogues();
  }
  void TearDown() override {
    ResetScrapState();
    ResetServicesDialogues();
    EditionSon::TearDown();
  }
  void Demarre(uint16_t bits, uint32_t hz, const std::vector<int32_t>& values) {
    Handle plain = Son(bits, values);
    reinterpret_cast<EnteteEchantillon*>(*plain)->rate = CodeFrequenceEchantillon(static_cast<int32_t>(hz));
    ins->sons.echantillons[0] = plain;
    ins->sons.modele.NumberOfDigitalSounds = 1;
    ASSERT_EQ(DebuteEditionSon(nullptr, ins.get()), 1);
  }
  static void Selectionne(int32_t a, int32_t b) {
    GetEtatEditionSon().selectionDebut = a;
    GetEtatEditionSon().selectionFin = b;
  }
};

TEST_F(CommandesEditionSon, CuttingEverythingLeavesAnEmptySampleAndACaretAtZero) {
  Demarre(16, 44100, {5, 6, 7, 8});
  Selectionne(0, 4);
  ExecuteMenuEdition(nullptr, kEditionCoupe);
  EXPECT_EQ(NombreTramesSon(SonCourant()), 0);
  EXPECT_EQ(GetEtatEditionSon().selectionDebut, 0);
  EXPECT_EQ(GetEtatEditionSon().selectionFin, 0);
  EXPECT_FALSE(ItemEditionActif(kEditionCopie));
  // The clipboard holds the 24-byte header entry and the cut samples; paste puts them back.
  int32_t offset = 0;
  EXPECT_EQ(GetScrap(nullptr, FourCC("SAMP"), &offset), 24);
  EXPECT_EQ(GetScrap(nullptr, FourCC("DATA"), &offset), 8);
  ExecuteMenuEdition(nullptr, kEditionColle);
  EXPECT_EQ(Valeurs(SonCourant()), (std::vector<int32_t>{5, 6, 7, 8}));
  EXPECT_EQ(GetEtatEditionSon().selectionDebut, 4);
}

TEST_F(CommandesEditionSon, AClipOfAnotherRateAndDepthIsConvertedBeforeItGoesIn) {
  Demarre(8, 22050, Suite(10, 100, 10));
  Selectionne(0, 10);
  ExecuteMenuEdition(nullptr, kEditionCopie);
  ASSERT_EQ(TermineEditionSon(nullptr, ins.get()), 1);
  for (Handle& h : ins->sons.echantillons) h = IxelDisposeHandle(h);
  Demarre(16, 44100, {1, 2, 3});
  GetEtatEditionSon().debutBoucle = 1;
  GetEtatEditionSon().finBoucle = 2;
  Selectionne(1, 1);
  ExecuteMenuEdition(nullptr, kEditionColle);
  const std::vector<int32_t> v = Valeurs(SonCourant());
  ASSERT_EQ(v.size(), 23u);
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(v[21], 2);
  EXPECT_EQ(v[1], (100 - 128) * 256);
  // Markers at or after the insertion point move up by the inserted count.
  EXPECT_EQ(GetEtatEditionSon().debutBoucle, 21);
  EXPECT_EQ(GetEtatEditionSon().finBoucle, 22);
}

TEST_F(CommandesEditionSon, MixingFitsTheClipToTheSelection) {
  Demarre(16, 44100, std::vector<int32_t>(300, 1000));
  for (int32_t k : {50, 200}) {
    // A 100-sample ramp as the clip.
    Handle clip = Son(16, Suite(100, 0, 100));
    ZeroScrap();
    PutScrap(24, FourCC("SAMP"), *clip);
    PutScrap(200, FourCC("DATA"), reinterpret_cast<uint8_t*>(*clip) + kTailleEnteteEchantillon);
    IxelDisposeHandle(clip);
    ExecuteMenuEdition(nullptr, kEditionToutSelectionner);
    ExecuteMenuEdition(nullptr, kEditionSilence);
    Selectionne(10, 10 + k);
    ExecuteMenuEdition(nullptr, kEditionMixe);
    const std::vector<int32_t> v = Valeurs(SonCourant());
    EXPECT_EQ(v[9], 0) << k;
    EXPECT_EQ(v[10], 0) << k;
    EXPECT_EQ(v[10 + k - 1], 9900 / 2) << k;
    EXPECT_EQ(v[10 + k], 0) << k;
  }
  // Mixing takes no undo copy: undo brings back the state before the last silence, the first mix.
  ASSERT_EQ(AnnuleDerniereActionSon(), 1);
  EXPECT_EQ(Valeurs(SonCourant())[59], 9900 / 2);
  EXPECT_EQ(Valeurs(SonCourant())[100], 0);
}

TEST_F(CommandesEditionSon, CropMovesTheMarkersAndDropsALoopOutsideIt) {
  Demarre(16, 44100, Suite(100, 0, 1));
  EtatEditionSon& e = GetEtatEditionSon();
  e.debutBoucle = 70;
  e.finBoucle = 90;
  e.attaque = 30;
  Selectionne(20, 60);
  ExecuteMenuEdition(nullptr, kEditionRecadre);
  EXPECT_EQ(NombreTramesSon(SonCourant()), 40);
  EXPECT_EQ(Valeurs(SonCourant())[0], 20);
  EXPECT_EQ(e.debutBoucle, 0);
  EXPECT_EQ(e.finBoucle, 0);
  EXPECT_EQ(e.attaque, 10);
  EXPECT_EQ(e.selectionFin, 40);
  // A loop inside the selection keeps its place in the cropped sample.
  e.debutBoucle = 5;
  e.finBoucle = 15;
  Selectionne(4, 40);
  ExecuteMenuEdition(nullptr, kEditionRecadre);
  EXPECT_EQ(e.debutBoucle, 1);
  EXPECT_EQ(e.finBoucle, 11);
}

TEST_F(CommandesEditionSon, RateConversionsCarryTheLoopAndGoOnlyDownward) {
  Demarre(16, 44100, std::vector<int32_t>(1000, 0));
  EtatEditionSon& e = GetEtatEditionSon();
  e.debutBoucle = 100;
  e.finBoucle = 800;
  ExecuteMenuEdition(nullptr, kEdition22050);
  EXPECT_EQ(GetDernierMessageConfirme(), 225);
  EXPECT_EQ(NombreTramesSon(SonCourant()), 500);
  EXPECT_EQ(e.debutBoucle, 50);
  EXPECT_EQ(e.finBoucle, 400);
  // 22050 again (not higher than the target) and a refused question leave it.
  ExecuteMenuEdition(nullptr, kEdition22050);
  EXPECT_EQ(NombreTramesSon(SonCourant()), 500);
  SetReponseConfirmation(false);
  ExecuteMenuEdition(nullptr, kEdition11025);
  EXPECT_EQ(NombreTramesSon(SonCourant()), 500);
  ExecuteMenuEdition(nullptr, kEdition44100);
  EXPECT_EQ(NombreTramesSon(SonCourant()), 1000);
  EXPECT_EQ(e.finBoucle, 800);
}

// A conversion that runs out of memory leaves the sample, the selection and the markers as they
// were, whichever allocation of it fails.
TEST_F(CommandesEditionSon, AFailedConversionLeavesEverythingAsItWas) {
  std::vector<int32_t> v(1000);
  for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<int32_t>(i) * 30 - 15000;
  Demarre(16, 44100, v);
  EtatEditionSon& e = GetEtatEditionSon();
  SetBoxesToStandardError(true);
  // The first allocation is the undo copy; from the second on, the conversion's own, until one
  // late enough lets it end.
  int32_t echecs = 0;
  for (int32_t n = 2; n < 40; ++n) {
    e.selectionDebut = 200;
    e.selectionFin = 600;
    e.debutBoucle = 100;
    e.finBoucle = 800;
    e.attaque = 50;
    SetAllocationFailure(n, 1 << 20);
    const bool converti = ConvertitFormatEchantillon(nullptr, CodeFrequenceEchantillon(22050), 8);
    SetAllocationFailure(0);
    if (converti) break;
    ++echecs;
    EXPECT_EQ(Valeurs(SonCourant()), v) << n;
    EXPECT_EQ(reinterpret_cast<EnteteEchantillon*>(*SonCourant())->bits, 16);
    EXPECT_EQ(e.selectionDebut, 200);
    EXPECT_EQ(e.selectionFin, 600);
    EXPECT_EQ(e.debutBoucle, 100);
    EXPECT_EQ(e.finBoucle, 800);
    EXPECT_EQ(e.attaque, 50);
  }
  SetBoxesToStandardError(false);
  EXPECT_GE(echecs, 1);
  EXPECT_EQ(reinterpret_cast<EnteteEchantillon*>(*SonCourant())->bits, 8) << "no allocation let the conversion end";
}

// A new sound: one zone of ten silent samples over the whole keyboard, the set's values at
// their defaults, the instrument's own vibrato and tremolo at 0 and no effect processor.
TEST_F(CommandesEditionSon, ANewSoundStartsFromSilenceWithTheDefaults) {
  Zone(0, 0, 60, {1, 2, 3});
  Zone(1, 0, 127, {4, 5});
  ins->sons.reglages[0] = 7;
  ins->sons.reglages[1] = 3;
  ins->sons.reglages[2] = 400;
  ins->sons.IsVelocityFiltering = 1;
  ins->IsCustomVibrato = 0;
  ins->VibratoDepth = 50;
  ins->TremoloPeriod = 12;
  ins->IsCustomFXProcessor = 1;
  ASSERT_EQ(DebuteEditionSon(nullptr, ins.get()), 1);
  ExecuteMenuEdition(nullptr, kEditionNouveauSon);
  EXPECT_EQ(Valeurs(SonCourant()), std::vector<int32_t>(10, 0));
  EXPECT_EQ(reinterpret_cast<EnteteEchantillon*>(*SonCourant())->octetB, 127);
  const ZoneTemplate& z = ins->sons.modele.zones[0];
  EXPECT_EQ(z.AttackSpeed, 9999);
  EXPECT_EQ(z.DecaySpeed, 0);
  EXPECT_EQ(z.ReleaseSpeed, 9999);
  EXPECT_EQ(z.IsInfiniteLoop, 0);
  EXPECT_EQ(ins->sons.reglages[0], 0);
  EXPECT_EQ(ins->sons.reglages[1], 0);
  EXPECT_EQ(ins->sons.reglages[2], 1000);
  EXPECT_EQ(ins->sons.IsVelocityFiltering, 0);
  EXPECT_EQ(ins->IsCustomVibrato, 1);
  EXPECT_EQ(ins->VibratoDepth, 0);
  EXPECT_EQ(ins->IsCustomTremolo, 1);
  EXPECT_EQ(ins->TremoloPeriod, 0);
  EXPECT_EQ(ins->IsCustomFXProcessor, 0);
  // The end of the edit keeps the one zone.
  ASSERT_EQ(TermineEditionSon(nullptr, ins.get()), 1);
  EXPECT_EQ(ins->sons.modele.NumberOfDigitalSounds, 1);
}

TEST_F(CommandesEditionSon, AForeignOrTruncatedClipboardPastesNothing) {
  Demarre(16, 44100, {1, 2, 3});
  const uint8_t court[10] = {};
  struct Cas {
    const char* name;
    int32_t sampBytes;
    int32_t dataBytes;
    uint16_t bits;
    uint16_t flags;
  };
  for (const Cas& c : {Cas{"short header", 10, 4, 16, 0}, Cas{"no data", 24, 0, 16, 0},
                       Cas{"12 bits", 24, 4, 12, 0}, Cas{"coded", 24, 4, 16, 0x4000}}) {
    EnteteEchantillon h{};
    h.bits = c.bits;
    h.flags = c.flags;
    h.rate = 44100u << 16;
    uint8_t samp[24] = {};
    std::memcpy(samp, &h, sizeof h);
    ZeroScrap();
    PutScrap(c.sampBytes, FourCC("SAMP"), samp);
    if (c.dataBytes > 0) PutScrap(c.dataBytes, FourCC("DATA"), court);
    Selectionne(1, 1);
    ExecuteMenuEdition(nullptr, kEditionColle);
    EXPECT_EQ(Valeurs(SonCourant()), (std::vector<int32_t>{1, 2, 3})) << c.name;
  }
}

// ---- Loops, analyses and key ranges ---------------------------------------------------

class BouclesEtTouches : public EditionSon {
 protected:
  // Stored zone i recorded at note with its top pitch and a loop.
  void ZoneNote(int32_t i, uint8_t layer, int8_t note, int8_t top, const std::vector<int32_t>& values,
                int32_t loopEnd = 0, bool loop = false) {
    Zone(i, layer, top, values);
    EnteteEchantillon h;
    Handle plain = CvtBuffDugit(ins->sons.echantillons[i], 0, 0, 0);
    std::memcpy(&h, *plain, sizeof h);
    h.octetA = note;
    h.valeurs[1] = loopEnd;
    std::memcpy(*plain, &h, sizeof h);
    IxelDisposeHandle(ins->sons.echantillons[i]);
    ins->sons.echantillons[i] = CvtBuffDugit(plain, 0, 0, kDugitMsbFirst);
    IxelDisposeHandle(plain);
    ins->sons.modele.zones[i].IsInfiniteLoop = loop ? 1 : 0;
  }
};

TEST_F(BouclesEtTouches, KeyRangesSpreadBetweenTheRecordedNotes) {
  struct Cas {
    int16_t percent;
    int32_t first, second;
  } cas[] = {{100, 59, 71}, {50, 53, 65}, {0, 48, 60}};
  for (const Cas& c : cas) {
    ResetEditionSon();
    for (Handle& h : ins->sons.echantillons) h = IxelDisposeHandle(h);
    ZoneNote(0, 0, 48, 50, {1});
    ZoneNote(1, 0, 60, 70, {2});
    ZoneNote(2, 0, 72, 127, {3});
    ZoneNote(3, 1, 40, 127, {4});
    ASSERT_EQ(DebuteEditionSon(nullptr, ins.get()), 1);
    ASSERT_EQ(EtaleTouchesCouche(nullptr, c.percent, false), 3);
    EXPECT_EQ(EnteteDe(ins->sons.travail[0]).octetB, c.first) << c.percent;
    EXPECT_EQ(EnteteDe(ins->sons.travail[1]).octetB, c.second) << c.percent;
    EXPECT_EQ(EnteteDe(ins->sons.travail[2]).octetB, 127) << c.percent;
    EXPECT_EQ(EnteteDe(ins->sons.travail[3]).octetB, 127) << c.percent;
  }
  EXPECT_TRUE(collapses.empty());
  // A first zone recorded at 0 is reported, and the spread goes on.
  ResetEditionSon();
  for (Handle& h : ins->sons.echantillons) h = IxelDisposeHandle(h);
  ZoneNote(0, 0, 0, 50, {1});
  ZoneNote(1, 0, 60, 127, {2});
  ASSERT_EQ(DebuteEditionSon(nullptr, ins.get()), 1);
  EXPECT_EQ(EtaleTouchesCouche(nullptr, 100, false), 2);
  ASSERT_EQ(collapses.size(), 1u);
  EXPECT_EQ(collapses[0], "Inversion range note saisie 0");
  EXPECT_EQ(EnteteDe(ins->sons.travail[0]).octetB, 59);
}

TEST_F(BouclesEtTouches, CuttingAfterTheLoopKeepsTenSamples) {
  ZoneNote(0, 0, 60, 40, std::vector<int32_t>(5000, 1), 1000, true);
  ZoneNote(1, 0, 60, 80, std::vector<int32_t>(5000, 2), 4995, true);
  ZoneNote(2, 0, 60, 127, std::vector<int32_t>(5000, 3), 1000, false);
  ASSERT_EQ(DebuteEditionSon(nullptr, ins.get()), 1);
  ExecuteMenuTransformation(nullptr, kTransformeCoupeBoucles);
  EXPECT_EQ(NombreTramesSon(ins->sons.travail[0]), 1010);
  EXPECT_EQ(IxelGetHandleSize(ins->sons.travail[0]), kTailleEnteteEchantillon + 2020);
  EXPECT_EQ(NombreTramesSon(ins->sons.travail[1]), 5000);
  EXPECT_EQ(NombreTramesSon(ins->sons.travail[2]), 5000);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(ins->sons.modele.zones[i].IsInfiniteLoop, i < 2 ? 1 : 0) << i;
}

TEST_F(BouclesEtTouches, TheLoopSearchRunsOnTheSelectionOnly) {
  std::vector<int32_t> sine(22050);
  for (int32_t i = 0; i < 22050; ++i) sine[i] = static_cast<int32_t>(10000 * std::sin(2 * M_PI * i / 50.0));
  ZoneNote(0, 0, 69, 127, sine);
  ins->sons.echantillons[0] = [&] {
    Handle plain = CvtBuffDugit(ins->sons.echantillons[0], 0, 0, 0);
    reinterpret_cast<EnteteEchantillon*>(*plain)->rate = CodeFrequenceEchantillon(22050);
    Handle msb = CvtBuffDugit(plain, 0, 0, kDugitMsbFirst);
    IxelDisposeHandle(plain);
    IxelDisposeHandle(ins->sons.echantillons[0]);
    return msb;
  }();
  ASSERT_EQ(DebuteEditionSon(nullptr, ins.get()), 1);
  EtatEditionSon& e = GetEtatEditionSon();
  e.debutBoucle = 5;
  e.finBoucle = 50;
  e.selectionDebut = e.selectionFin = 10;
  ExecuteMenuTransformation(nullptr, kTransformeBoucleAuto);
  EXPECT_EQ(e.debutBoucle, 5);
  EXPECT_EQ(e.finBoucle, 50);
  EXPECT_EQ(ins->sons.modele.zones[0].IsInfiniteLoop, 0);
  // A selection of many periods (50 samples at 22050 Hz): a loop of whole periods inside it.
  e.selectionDebut = 1000;
  e.selectionFin = 3000;
  ExecuteMenuTransformation(nullptr, kTransformeBoucleAuto);
  EXPECT_EQ(ins->sons.modele.zones[0].IsInfiniteLoop, 1);
  EXPECT_GE(e.debutBoucle, 1000);
  EXPECT_LE(e.finBoucle, 3000);
  EXPECT_GT(e.finBoucle, e.debutBoucle);
  EXPECT_NEAR((e.finBoucle - e.debutBoucle) % 50, 0, 1);
  EXPECT_EQ(static_cast<uint32_t>(EnteteDe(SonCourant()).valeurs[1]) & 0xFFFFFFu, static_cast<uint32_t>(e.finBoucle));
}

TEST(SignalEchantillons, CrossFadeRampAndLoopSearch) {
  // Percent 0 still blends two samples before the loop end and two after it.
  std::vector<int16_t> v(100);
  for (int32_t i = 0; i < 100; ++i) v[i] = static_cast<int16_t>(i < 50 ? 1000 : -1000);
  std::vector<int16_t> f = v;
  FonduBoucle(f.data(), 100, 20, 80, 0);
  int32_t changes = 0;
  for (int32_t i = 0; i < 100; ++i) changes += f[i] != v[i];
  EXPECT_EQ(changes, 3);  // the blend's first sample before the end keeps its weight 0
  EXPECT_EQ(f[79], static_cast<int16_t>(0.5 * 1000 + 0.5 * -1000));
  EXPECT_EQ(f[80], 1000);
  EXPECT_EQ(f[81], static_cast<int16_t>(0.5 * 1000 + 0.5 * -1000));
  // A ramp at 100 % changes nothing; at 0 % it falls to silence at the end of the range.
  std::vector<int16_t> r(10, 1000);
  RampeGain(r.data(), 10, 2, 6, 100);
  EXPECT_EQ(r, std::vector<int16_t>(10, 1000));
  RampeGain(r.data(), 10, 2, 6, 0);
  EXPECT_EQ(r[1], 1000);
  EXPECT_EQ(r[2], 1000);
  EXPECT_EQ(r[6], 0);
  EXPECT_EQ(r[8], 500);
  // A 441 Hz sine at 44100 Hz (period 100) recorded as note 69: the loop found is whole periods.
  std::vector<int16_t> s(20000);
  for (int32_t i = 0; i < 20000; ++i) s[i] = static_cast<int16_t>(10000 * std::sin(2 * M_PI * i / 100.0));
  int32_t a = -1, b = -1;
  ASSERT_TRUE(TrouveBoucle(s.data(), 20000, 44100, 69, 1000, 5000, &a, &b));
  EXPECT_GT(b, a);
  EXPECT_EQ((b - a) % 100, 0);
  EXPECT_GE(a, 1000);
  EXPECT_LE(b, 5000);
  // A range shorter than one period proposes nothing.
  EXPECT_FALSE(TrouveBoucle(s.data(), 20000, 44100, 69, 1000, 1050, &a, &b));
  // A falling envelope has a decay; a flat one none.
  std::vector<int16_t> d(44100);
  for (int32_t i = 0; i < 44100; ++i) d[i] = static_cast<int16_t>(std::exp(-i / 8000.0) * 20000 * std::sin(2 * M_PI * i / 100.0));
  int16_t x = 0, y = 0;
  ASSERT_TRUE(AnalyseDecroissance(d.data(), 44100, 44100, 69, 0, 22050, &x, &y));
  EXPECT_GT(x, 0);
  EXPECT_GT(y, 0);
  // (The tail's last point lies past the envelope and counts as 0, so only the first segment is flat.)
  ASSERT_TRUE(AnalyseDecroissance(s.data(), 20000, 44100, 69, 0, 10000, &x, &y));
  EXPECT_EQ(x, 0);
  // Fewer than four periods: no values.
  EXPECT_FALSE(AnalyseDecroissance(s.data(), 350, 44100, 69, 0, 100, &x, &y));
}

}  // namespace

namespace {

// Steps of the knob dialog: text typed into its field (empty: none), then the item answered.
struct PasPotard {
  const char* texte;
  int16_t item;
};
std::vector<PasPotard> gPasPotard;
std::vector<std::string> gChampsVus;
std::string gTextesPotard;  // the texts the knob item draws
int16_t JouePotard(DialogPtr d) {
  char t[256] = {0};
  GetTexteItem(d, 4, t);
  gChampsVus.push_back(t);
  SetDrawLogTrace(true);
  IxelDrawLogClear();
  RgnHandle tout = NewRgn();
  RectRgn(tout, &d->window.port.portRect);
  UpdateDialog(d, tout);
  DisposeRgn(tout);
  gTextesPotard = IxelDrawLogText();
  SetDrawLogTrace(false);
  if (gPasPotard.empty()) return 2;
  const PasPotard p = gPasPotard.front();
  gPasPotard.erase(gPasPotard.begin());
  if (p.texte[0] != 0) SetTexteItem(d, 4, p.texte);
  return p.item;
}
std::vector<int16_t> gBouges;

}  // namespace

// The knob dialog: the field shows the knob's value, a typed value moves the knob held to the
// knob resource's range, OK gives the knob's value, Cancel leaves the value; a missing knob
// resource answers false at once.
TEST_F(EditionSon, TheKnobDialogKeepsItsFieldAndKnobInStep) {
  ServicesDialogues sd{};
  sd.dialogueModal = JouePotard;
  InstalleServicesDialogues(sd);
  struct Cas {
    int16_t knob, depart;
    std::vector<PasPotard> pas;
    bool ok;
    int16_t fin;
    std::vector<int16_t> bouges;
  } cas[] = {
      {176, 100, {{"", 1}}, true, 100, {}},
      {176, 100, {{"55", 4}, {"", 1}}, true, 55, {55}},
      {176, 40, {{"500", 4}, {"", 1}}, true, 100, {100}},  // 0..100
      {136, 40, {{"250", 1}}, true, 250, {}},              // 0..400, typed then OK at once
      {136, 150, {{"-3", 4}, {"", 1}}, true, 0, {0}},
      {175, 70, {{"20", 4}, {"", 2}}, false, 70, {20}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << c.knob << " from " << c.depart);
    gPasPotard = c.pas;
    gChampsVus.clear();
    gBouges.clear();
    int16_t v = c.depart;
    EXPECT_EQ(DialoguePotard(c.knob, &v, true, [](int16_t x) { gBouges.push_back(x); }), c.ok);
    EXPECT_EQ(v, c.fin);
    ASSERT_FALSE(gChampsVus.empty());
    EXPECT_EQ(gChampsVus.front(), std::to_string(c.depart));
    EXPECT_EQ(gBouges, c.bouges);
    // The knob's value is drawn whole, on one line.
    EXPECT_NE(gTextesPotard.find("DrawText \"" + gChampsVus.back() + "\" at"), std::string::npos) << gTextesPotard.substr(0, 3000);
  }
  int16_t v = 12;
  gPasPotard = {{"", 1}};
  EXPECT_FALSE(DialoguePotard(9999, &v));
  EXPECT_EQ(v, 12);
}
