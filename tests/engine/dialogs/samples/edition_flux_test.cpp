#include "engine/dialogs/samples/EditionFlux.h"
#include "engine/dialogs/samples/EditeurPisteAudio.h"
#include "engine/dialogs/samples/EcritureSonPistes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "toolkit/drawing/IxelDrawLog.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/prefs/Interruption.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/score/Portee.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/audio/Flux.h"
#include "engine/audio/Marqueurs.h"
#include "support/DialogScript.h"
#include "support/DrawingPort.h"
#include "support/GoldenImage.h"
#include "support/ScoreFixture.h"
#include "support/ScoreHelpers.h"
#include "support/TempFolder.h"

namespace {

struct EtapesEdition {
  int n = 0;
  int16_t label = 0;
  uint32_t scope = 0;
};
EtapesEdition gEtapesEdition;

class EditionFlux : public ScoreFixture {
 protected:
  testsupport::TempFolder base;
  std::vector<int16_t> flux;
  void SetUp() override {
    SetDossierTemporairePrefere(base.path.c_str());
    ASSERT_TRUE(InitDossierTemporaire());
    gEtapesEdition = EtapesEdition{};
    EngineHooks h{};
    h.rememberUndoStep = [](DocumentPartition*, uint32_t scope, int16_t label, int16_t) {
      gEtapesEdition.n++;
      gEtapesEdition.label = label;
      gEtapesEdition.scope = scope;
      return true;
    };
    h.rememberUndoStepForPart = [](PorteeHandle, int16_t label) {
      gEtapesEdition.n++;
      gEtapesEdition.label = label;
      return true;
    };
    InstallEngineHooks(h);
    MakeScore(2);
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    SimuleDemandeArret(-1);
    for (int16_t f : flux) LibereFlux(f);
    InstallEngineHooks(EngineHooks{});
    LibereFichiersTemporaires();
    ResetFichiersTemporaires();
    SetDossierTemporairePrefere("");
    ScoreFixture::TearDown();
  }
  int16_t Flux(const std::vector<int32_t>& samples, int16_t bits = 32) {
    const int16_t f = CreeFlux("e", 0, 1, 44100, bits);
    EXPECT_NE(f, 0);
    if (!samples.empty()) WriteFlux32b(samples.data(), static_cast<int32_t>(samples.size()), f);
    flux.push_back(f);
    return f;
  }
  static std::vector<int32_t> Lit(int16_t f) {
    std::vector<int32_t> v(static_cast<size_t>(LongueurFlux(f)));
    if (!v.empty()) ReadFlux32Pos(f, 0, v.data(), static_cast<int32_t>(v.size()));
    return v;
  }
  PorteeHandle Piste(const std::vector<int32_t>& samples) {
    PorteeHandle s = AddStaff({}, TypePorteeAudio);
    (*s)->streamNumber = Flux(samples);
    (*s)->sampleRate = 44100;
    (*s)->sampleBits = 32;
    (*s)->index = static_cast<int16_t>(staves.size() - 1);
    return s;
  }
  // Audio selection over staves first..last, times in 1/100000 s.
  void Selection(int32_t first, int32_t last, int32_t start, int32_t end) {
    (*score)->audioSelection = 1;
    (*score)->firstSelectedStaff = first;
    (*score)->lastSelectedStaff = last;
    (*score)->audioSelectionPos[0] = start;
    (*score)->audioSelectionPos[1] = end;
  }
};

std::vector<int32_t> Rampe(int32_t n, int32_t from, int32_t step) {
  std::vector<int32_t> v(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) v[static_cast<size_t>(i)] = from + i * step;
  return v;
}

}  // namespace

TEST_F(EditionFlux, ARangeAtOrAfterTheEndChangesNothingAndSucceeds) {
  using Op = int16_t (*)(int16_t, int32_t, int32_t);
  const Op ops[] = {InverseTempsFlux, InversePhaseFlux, SupprimeOffsetFlux, VolumeFlux, FonduFlux};
  GetReglagesEditionFlux().gain = 300;
  const std::vector<int32_t> v = {5, 7, 9};
  for (Op op : ops) {
    const int16_t f = Flux(v);
    EXPECT_EQ(op(f, 3, 10), 1);
    EXPECT_EQ(op(f, 2, 2), 1);
    EXPECT_EQ(op(f, 5, 1), 1);
    EXPECT_EQ(Lit(f), v);
  }
}

TEST_F(EditionFlux, InvertingTwiceRestoresAllButTheMostNegativeValue) {
  const std::vector<int32_t> v = {0, 1, -1, INT32_MAX, INT32_MIN, 12345};
  const int16_t f = Flux(v);
  ASSERT_EQ(InversePhaseFlux(f, 0, 6), 1);
  EXPECT_EQ(Lit(f), (std::vector<int32_t>{0, -1, 1, -INT32_MAX, INT32_MAX, -12345}));
  ASSERT_EQ(InversePhaseFlux(f, 0, 6), 1);
  EXPECT_EQ(Lit(f), (std::vector<int32_t>{0, 1, -1, INT32_MAX, -INT32_MAX, 12345}));
}

TEST_F(EditionFlux, OffsetRemovalSubtractsTheTruncatedMean) {
  struct Cas {
    std::vector<int32_t> avant, apres;
  } cas[] = {
      {{1, 0}, {1, 0}},                       // mean 0.5 truncates to 0
      {{-3, 0, 0}, {-2, 1, 1}},
      {{10, 20, 30}, {-10, 0, 10}},
      {{INT32_MIN, INT32_MAX, INT32_MAX}, {INT32_MIN, 1431655765, 1431655765}},  // saturated
  };
  for (const Cas& c : cas) {
    const int16_t f = Flux(c.avant);
    EXPECT_EQ(SupprimeOffsetFlux(f, 0, static_cast<int32_t>(c.avant.size())), 1);
    EXPECT_EQ(Lit(f), c.apres);
  }
}

TEST_F(EditionFlux, GainAndNormalisation) {
  struct Cas {
    int16_t gain;
    bool normalise;
    std::vector<int32_t> avant, apres;
  } cas[] = {
      {100, true, {0, 0, 0}, {0, 0, 0}},                                  // silence: factor 1
      {100, true, {1 << 30, -(1 << 29), 0}, {2147418112, -1073709056, 0}},
      {50, true, {1 << 20, 0}, {1073709056, 0}},
      {200, false, {1000, -1000, 1 << 30, -(1 << 30) - 5}, {2000, -2000, INT32_MAX, INT32_MIN}},
      {50, false, {1001, -1001}, {500, -500}},
  };
  for (const Cas& c : cas) {
    GetReglagesEditionFlux().gain = c.gain;
    GetReglagesEditionFlux().normalise = c.normalise;
    const int16_t f = Flux(c.avant);
    EXPECT_EQ(VolumeFlux(f, 0, static_cast<int32_t>(c.avant.size())), 1);
    EXPECT_EQ(Lit(f), c.apres) << c.gain << " " << c.normalise;
  }
}

TEST_F(EditionFlux, FadesRunTheirGainAcrossTheRange) {
  const int32_t x = 1000000000;
  struct Cas {
    int16_t niveau;
    bool entrant, exponentiel;
    std::vector<double> gains;
  } cas[] = {
      {20, false, false, {1, 0.84, 0.68, 0.52, 0.36}},
      {20, true, false, {0.2, 0.36, 0.52, 0.68, 0.84}},
      {0, true, false, {0.001, 0.2008, 0.4006, 0.6004, 0.8002}},  // the level is kept above 0.001
      {25, false, true, {1, 0.757858, 0.574349, 0.435275, 0.329877}},
  };
  for (const Cas& c : cas) {
    GetReglagesEditionFlux().niveauFondu = c.niveau;
    GetReglagesEditionFlux().fonduEntrant = c.entrant;
    GetReglagesEditionFlux().fonduExponentiel = c.exponentiel;
    const int16_t f = Flux(std::vector<int32_t>(5, x));
    EXPECT_EQ(FonduFlux(f, 0, 5), 1);
    const std::vector<int32_t> v = Lit(f);
    for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(v[i] / static_cast<double>(x), c.gains[i], 1e-5) << c.niveau << " " << i;
  }
}

TEST_F(EditionFlux, ReversingSeveralChunksGivesTheReversedSequence) {
  ReglagesGeneraux().tailleBufferNumerique = 16384;  // chunks of 2048 samples
  const std::vector<int32_t> v = Rampe(5000, -2500, 1);
  const int16_t f = Flux(Rampe(5003, 7, 0));
  WriteFlux32bPos(f, 2, v.data(), 5000);
  ASSERT_EQ(InverseTempsFlux(f, 2, 5002), 1);
  const std::vector<int32_t> w = Lit(f);
  EXPECT_EQ(w[0], 7);
  EXPECT_EQ(w[1], 7);
  EXPECT_EQ(w[5002], 7);
  for (int32_t i = 0; i < 5000; ++i) ASSERT_EQ(w[static_cast<size_t>(2 + i)], v[static_cast<size_t>(4999 - i)]) << i;
  ReglagesGeneraux().tailleBufferNumerique = 1048576;
}

TEST_F(EditionFlux, ZeroCrossingSearchLooksTwoAwayFirstAndPrefersTheLowerSide) {
  struct Cas {
    std::vector<int32_t> v;
    int32_t p, attendu;
  } cas[] = {
      {{5, 5, -1, 7, -1, -3, 5}, 3, 5},   // p - 1 and p + 1 are never looked at
      {{5, -3, -1, 7, -1, -3, 5}, 3, 1},  // both sides change sign: the lower side wins
      {{5, 5, -1, 7, -1, 5, 5}, 3, 0},    // the stream's ends count as sign changes
      {{0, 0, 0, 0, 0}, 2, 2},            // silence: no change anywhere
      {{3, 4, 5}, 0, -1},                 // at 0 the lower side is exhausted at once
  };
  for (const Cas& c : cas) {
    const int16_t f = Flux(c.v);
    EXPECT_EQ(CherchePassageZero(f, c.p), c.attendu) << c.p;
  }
}

TEST_F(EditionFlux, AStoppedFadeKeepsItsFirstPartAndEndsTheCommandForTheNextTracks) {
  ReglagesGeneraux().tailleBufferNumerique = 16384;  // chunks of 4096 samples
  GetReglagesEditionFlux().niveauFondu = 0;
  GetReglagesEditionFlux().fonduEntrant = false;
  const int16_t f = Flux(std::vector<int32_t>(10000, 1 << 20));
  SimuleDemandeArret(2);
  EXPECT_EQ(FonduFlux(f, 0, 10000), 0);
  const std::vector<int32_t> v = Lit(f);
  EXPECT_LT(v[8191], 1 << 19);
  EXPECT_EQ(v[8192], 1 << 20);
  EXPECT_EQ(v[9999], 1 << 20);
  SimuleDemandeArret(-1);

  PorteeHandle a = Piste(std::vector<int32_t>(10000, 100));
  PorteeHandle b = Piste(std::vector<int32_t>(10000, 100));
  Selection((*a)->index, (*b)->index, 0, 100000);  // one second: the whole of both tracks
  DocumentPartition doc{};
  doc.currentScore = score;
  SimuleDemandeArret(1);
  InversePhasePisteNumerique(&doc);
  EXPECT_EQ(gEtapesEdition.n, 1);
  EXPECT_EQ(gEtapesEdition.label, 126);
  EXPECT_EQ(gEtapesEdition.scope, 512u);
  EXPECT_EQ(Lit((*a)->streamNumber)[0], -100);
  EXPECT_EQ(Lit((*a)->streamNumber)[9999], 100);
  EXPECT_EQ(Lit((*b)->streamNumber)[0], 100);
  SimuleDemandeArret(-1);
  InversePhasePisteNumerique(&doc);
  EXPECT_EQ(Lit((*a)->streamNumber)[9999], -100);
  EXPECT_EQ(Lit((*b)->streamNumber)[0], -100);
  ReglagesGeneraux().tailleBufferNumerique = 1048576;
}

TEST_F(EditionFlux, SnappingMovesTheSelectionToSignChangesInsideTheTrack) {
  PorteeHandle a = Piste({5, 5, -1, 7, -1, -3, 5, 5, 5, 5, -2, -2});
  (*a)->sampleRate = 100000;  // one sample per time unit
  DocumentPartition doc{};
  doc.currentScore = score;
  Selection((*a)->index, (*a)->index, 3, 9);
  CalePassageZeroPisteNumerique(&doc);
  EXPECT_EQ((*score)->audioSelectionPos[0], 5);
  EXPECT_EQ((*score)->audioSelectionPos[1], 11);
  Selection((*a)->index, (*a)->index, 0, 9);
  CalePassageZeroPisteNumerique(&doc);
  EXPECT_EQ((*score)->audioSelectionPos[0], 0);  // -1 kept inside the track
  EXPECT_EQ(gEtapesEdition.n, 0);
}

TEST_F(EditionFlux, SilenceModesInsertDeleteAndAlign) {
  RessourcesApplication res;
  struct Cas {
    int16_t modeItem;
    const char* duree;
    int32_t longueur, premier;  // the track's length after, and the first sample at the point's old sound
  } cas[] = {
      {3, "10", 1441, 441},  // 441 silent samples at 10 ms
      {4, "5", 780, 221},    // 220.5 truncated: 220 samples before the point go
      {4, "100", 559, 0},    // more than there is before the point: from 0
  };
  for (const Cas& c : cas) {
    PorteeHandle a = Piste(Rampe(1000, 1, 1));
    Selection((*a)->index, (*a)->index, 1000, 1000);  // the point at sample 441
    DocumentPartition doc{};
    doc.currentScore = score;
    testsupport::ScriptDialogue s;
    s.pas = {{c.modeItem, [&](DialogPtr d) { SetTexteItem(d, 5, c.duree); }}, {1, nullptr}};
    SetDialogScript(testsupport::JoueScriptDialogue, &s);
    gEtapesEdition = EtapesEdition{};
    SilencePisteNumerique(&doc);
    SetDialogScript(nullptr, nullptr);
    const std::vector<int32_t> v = Lit((*a)->streamNumber);
    EXPECT_EQ(static_cast<int32_t>(v.size()), c.longueur) << c.duree;
    EXPECT_EQ(gEtapesEdition.label, 123);
    if (c.modeItem == 3) {
      EXPECT_EQ(v[441], 0);
      EXPECT_EQ(v[882], 442);
    } else {
      EXPECT_EQ(v[static_cast<size_t>(c.premier)], 442);
    }
  }
  EXPECT_EQ(GetReglagesEditionFlux().modeSilence, 1);
  EXPECT_EQ(GetReglagesEditionFlux().dureeSilence, 100);
}

TEST_F(EditionFlux, CancellingTheGainDialogKeepsItsValuesAndRunsNothing) {
  RessourcesApplication res;
  PorteeHandle a = Piste({1000, 2000});
  Selection((*a)->index, (*a)->index, 0, 100000);
  DocumentPartition doc{};
  doc.currentScore = score;
  testsupport::ScriptDialogue s;
  s.pas = {{2, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &s);
  VolumePisteNumerique(&doc);
  EXPECT_EQ(Lit((*a)->streamNumber), (std::vector<int32_t>{1000, 2000}));
  EXPECT_EQ(gEtapesEdition.n, 0);
  s = testsupport::ScriptDialogue{};
  s.pas = {{3, nullptr}};  // normalise at the kept 100 %
  s.pos = 0;
  VolumePisteNumerique(&doc);
  EXPECT_TRUE(GetReglagesEditionFlux().normalise);
  // The factor 1073709.056 held in single precision is 1073709.
  EXPECT_EQ(Lit((*a)->streamNumber), (std::vector<int32_t>{1073709000, 2147418000}));
  EXPECT_EQ(gEtapesEdition.label, 129);
}

// ---- The audio-track editor ----

namespace {

const Rect kVueEditeur{40, 12, 240, 612};  // 600 pixels across

}  // namespace

TEST_F(EditionFlux, TheTrackEditorRefusesAPairOfTwoFormatsAndShowsAtMostFourMinutesFirst) {
  const int16_t g = Flux({1, 2, 3});
  const int16_t d = CreeFlux("d", 0, 1, 22050, 32);
  flux.push_back(d);
  EXPECT_FALSE(FormatsEditeurPisteCompatibles(g, d));
  EXPECT_TRUE(FormatsEditeurPisteCompatibles(g, 0));
  // Ten minutes at 2000 Hz: the view first spans four of them.
  const int16_t long_ = CreeFlux("l", 0, 0, 2000, 16);
  ASSERT_NE(long_, 0);
  flux.push_back(long_);
  ASSERT_EQ(SetLongueurFlux(long_, 600 * 2000), 1);
  ASSERT_EQ(LongueurFlux(long_), 600 * 2000);
  PrepareEditeurPiste(long_, 0, 0, 0, 0, &kVueEditeur);
  EXPECT_NEAR(TrameDeXEditeurPiste(kVueEditeur.right), 240 * 2000, 2);
  EXPECT_EQ(GetEtatEditeurPiste().tramesParUnite, 600 * 2000 / 32000);
  // A short stretch fills the view.
  PrepareEditeurPiste(g, 0, 0, 0, 0, &kVueEditeur);
  EXPECT_EQ(XDeTrameEditeurPiste(3), kVueEditeur.right);
  ResetEditeurPiste();
}

TEST_F(EditionFlux, TheTrackEditorsMenuNeedsASelectionAndCropShowsOnlyIt) {
  const int16_t g = Flux(Rampe(1000, 0, 1000));
  PrepareEditeurPiste(g, 0, 0, 0, 0, &kVueEditeur);
  bool actif[19];
  EtatMenuEditeurPiste(actif);
  for (int i : {2, 3, 6, 7, 8, 12, 13, 14, 15, 16, 17}) EXPECT_FALSE(actif[i]) << i;
  EXPECT_FALSE(actif[1]) << "undo without undo copies";
  EXPECT_FALSE(actif[9]) << "show all while all is shown";
  EXPECT_TRUE(actif[10]);
  DefinitSelectionPiste(600, 200);
  EXPECT_EQ(GetEtatEditeurPiste().selDebut, 200);
  EtatMenuEditeurPiste(actif);
  for (int i : {2, 3, 6, 7, 8, 12, 13, 14}) EXPECT_TRUE(actif[i]) << i;
  // Crop: the former selection alone, across the whole view, no selection.
  CommandeEditeurPiste(nullptr, 8);
  const EtatEditeurPiste& e = GetEtatEditeurPiste();
  EXPECT_EQ(e.base, 200);
  EXPECT_EQ(e.fin, 600);
  EXPECT_EQ(e.selDebut, e.selFin);
  EXPECT_EQ(XDeTrameEditeurPiste(400), kVueEditeur.right);
  EXPECT_EQ(LongueurFlux(g), 1000) << "crop only narrows the stretch";
  // Delete then undo.
  DefinitSelectionPiste(0, 100);
  CommandeEditeurPiste(nullptr, 6);
  EXPECT_EQ(GetEtatEditeurPiste().fin, 500);
  EXPECT_EQ(LongueurFlux(GetEtatEditeurPiste().gauche), 900);
  EXPECT_EQ(Lit(GetEtatEditeurPiste().gauche)[200], 300000);
  EtatMenuEditeurPiste(actif);
  EXPECT_TRUE(actif[1]);
  EXPECT_TRUE(actif[9]);
  CommandeEditeurPiste(nullptr, 1);
  EXPECT_EQ(GetEtatEditeurPiste().fin, 600);
  EXPECT_EQ(GetEtatEditeurPiste().selFin, 100);
  EXPECT_EQ(Lit(GetEtatEditeurPiste().gauche)[200], 200000);
  // Show all.
  CommandeEditeurPiste(nullptr, 9);
  EXPECT_EQ(GetEtatEditeurPiste().base, 0);
  EXPECT_EQ(GetEtatEditeurPiste().fin, 1000);
  flux.push_back(GetEtatEditeurPiste().gauche);  // freed with the others
  flux.erase(flux.begin());
  GetEtatEditeurPiste().gauche = 0;
  ResetEditeurPiste();
}

TEST_F(EditionFlux, TheTrackEditorsDifferenceModeShowsRightMinusLeftAndOkWritesAtTheOffset) {
  const int16_t g = Flux({100, 200, 300, 400});
  const int16_t d = Flux({150, 150, 150, 1000});
  PrepareEditeurPiste(g, d, 0, 0, 2, &kVueEditeur);
  const int16_t diff = FluxAfficheEditeurPiste();
  ASSERT_NE(diff, 0);
  EXPECT_EQ(Lit(diff), (std::vector<int32_t>{50, -50, -150, 600}));
  GetEtatEditeurPiste().mode = 0;
  LibereFluxDerivesEditeurPiste();
  EXPECT_EQ(Lit(FluxAfficheEditeurPiste()), (std::vector<int32_t>{125, 175, 225, 700}));
  GetEtatEditeurPiste().mode = 1;
  EXPECT_EQ(FluxAfficheEditeurPiste(), g);
  // OK into a track of 6 samples at offset 3 (the end argument 5 less the start 2): the
  // stretch from frame 2 of the left stream lands there, the track growing as needed.
  PorteeHandle piste = Piste({1, 1, 1, 1, 1, 1});
  PrepareEditeurPiste(g, 0, 2, 5, 0, &kVueEditeur);
  GetEtatEditeurPiste().cible = piste;
  EXPECT_TRUE(EcritEditeurDansPiste(score, 0, 0));
  EXPECT_EQ(Lit((*piste)->streamNumber), (std::vector<int32_t>{1, 1, 1, 300, 400, 1}));
  // Inserted instead.
  EXPECT_TRUE(EcritEditeurDansPiste(score, 1, 0));
  EXPECT_EQ(Lit((*piste)->streamNumber), (std::vector<int32_t>{1, 1, 1, 300, 400, 300, 400, 1}));
  // No track chosen: a new centred track at the score's end holds the stretch at the offset.
  GetEtatEditeurPiste().cible = nullptr;
  const int16_t avant = (*score)->staffCount;
  EXPECT_TRUE(EcritEditeurDansPiste(score, 0, 0));
  ASSERT_EQ((*score)->staffCount, avant + 1);
  PorteeHandle nouvelle = (*score)->staves[avant];
  EXPECT_EQ((*nouvelle)->kind, TypePorteeAudio);
  EXPECT_EQ((*nouvelle)->pan, 64);
  EXPECT_EQ(Lit((*nouvelle)->streamNumber), (std::vector<int32_t>{0, 0, 0, 300, 400}));
  GetEtatEditeurPiste().gauche = GetEtatEditeurPiste().droite = 0;
  ResetEditeurPiste();
}

// The dialog from the program's resources: a pair of two rates is refused before it opens;
// Cancel writes nothing; OK writes the stretch into the track chosen in its list, and the
// caller gets its streams back. The view is drawn without fault on the way.
int16_t gReponseEditeur = 1;
std::string gListeEditeur;  // what the track list drew
TEST_F(EditionFlux, TheTrackEditorDialogWritesOnOkIntoTheChosenTrack) {
  RessourcesApplication res;
  ASSERT_GT(res.ref, 0);
  ServicesDialogues sd{};
  sd.dialogueModal = [](DialogPtr d) {
    DessineItemDialogue(d, 3);
    SetDrawLogTrace(true);
    IxelDrawLogClear();
    DessineItemDialogue(d, 18);
    gListeEditeur = IxelDrawLogText();
    SetDrawLogTrace(false);
    return gReponseEditeur;
  };
  InstalleServicesDialogues(sd);
  std::unique_ptr<DocumentPartition> doc = std::make_unique<DocumentPartition>();
  doc->currentScore = score;
  PorteeHandle piste = Piste({0, 0, 0, 0});
  int16_t g = Flux({7, 8}), d = CreeFlux("d", 0, 1, 22050, 32);
  flux.push_back(d);
  EXPECT_FALSE(EditePisteAudio(doc.get(), "Take", piste, &g, &d, 0, 0, 1, 0));
  int16_t aucun = 0;
  gReponseEditeur = 2;
  EXPECT_FALSE(EditePisteAudio(doc.get(), "Take", piste, &g, &aucun, 0, 1, 0, 0));
  EXPECT_EQ(Lit((*piste)->streamNumber), (std::vector<int32_t>{0, 0, 0, 0}));
  gReponseEditeur = 1;
  EXPECT_TRUE(EditePisteAudio(doc.get(), "Take", piste, &g, &aucun, 0, 1, 0, 0));
  EXPECT_EQ(Lit((*piste)->streamNumber), (std::vector<int32_t>{0, 7, 8, 0}));
  // The list shows the track (unnamed) and the new-track row.
  EXPECT_NE(gListeEditeur.find("\"<...>\""), std::string::npos) << gListeEditeur.substr(0, 1500);
  EXPECT_NE(gListeEditeur.find(std::string("\"") + GetChaineMessage(409) + "\""), std::string::npos);
  EXPECT_NE(g, 0);
  EXPECT_EQ(aucun, 0);
  InstalleServicesDialogues(ServicesDialogues{});
}

// The view of a stereo pair: the ruler's seconds, two bands of green wave, the inverted
// selection; each band's wave reaches its peaks (read from the pixels).
TEST_F(EditionFlux, TheTrackEditorsViewDrawsTwoBandsWithTheirPeaks) {
  testsupport::CurrentDrawingPort port(640, 240);
  std::vector<int32_t> a(44100 * 3), b(44100 * 3);
  for (size_t i = 0; i < a.size(); ++i) {
    a[i] = static_cast<int32_t>(std::sin(i * 0.01) * 1.0e9);
    b[i] = static_cast<int32_t>(std::sin(i * 0.003) * 2.0e9);
  }
  const int16_t g = Flux(a), d = Flux(b);
  const Rect vue{10, 10, 210, 610};
  PrepareEditeurPiste(g, d, 0, 0, 1, &vue);
  DefinitSelectionPiste(44100, 66150);
  DessineVueEditeurPiste();
  const testsupport::Image image = testsupport::ImageOf32(port.get()->drawBase, 640, 240, port.get()->rowBytes);
  if (const char* garde = getenv("TESSARO_KEEP_EDITEUR")) testsupport::WritePng(garde, image);
  auto vert = [&](int x, int y) {
    const uint32_t c = image.At(x, y);
    return ((c >> 8) & 0xFF) > 0xC0 && ((c >> 16) & 0xFF) < 0x40;
  };
  // Before the selection, the upper band's wave spans about half its height (1e9 of 2^31)
  // around its middle, the lower band's nearly all of it.
  auto etendue = [&](int haut, int bas) {
    int premier = -1, dernier = -1;
    for (int x = 20; x < 200; ++x)
      for (int y = haut; y < bas; ++y)
        if (vert(x, y)) {
          if (premier < 0 || y < premier) premier = y;
          dernier = std::max(dernier, y);
        }
    return std::make_pair(premier, dernier);
  };
  const auto [h0, h1] = etendue(10, 110);
  EXPECT_NEAR(h1 - h0 + 1, 100 * 1.0e9 / 2147483648.0, 3);
  EXPECT_NEAR((h0 + h1) / 2.0, 60, 2);
  const auto [b0, b1] = etendue(110, 210);
  EXPECT_NEAR(b1 - b0 + 1, 100 * 2.0e9 / 2147483648.0, 3);
  EXPECT_NEAR((b0 + b1) / 2.0, 160, 2);
  // The selection (frames 44100 to 66150) is inverted: no green there.
  EXPECT_FALSE(vert(260, 60));
  GetEtatEditeurPiste().gauche = GetEtatEditeurPiste().droite = 0;
  ResetEditeurPiste();
}

// The pencil: a stroke sets the frames between its two columns along the line joining its
// ends, a height meaning the value the view shows there; with a right stream the lower band
// writes only the right stream.
TEST_F(EditionFlux, ThePencilDrawsTheLineBetweenItsPointsInTheBandItStartsIn) {
  const int16_t g = Flux(std::vector<int32_t>(600, 7));
  PrepareEditeurPiste(g, 0, 0, 0, 0, &kVueEditeur);  // 600 frames over 600 pixels: one per column
  // The view runs from 40 to 240: its middle 140 is 0, 90 half the full scale.
  TraitCrayonEditeurPiste(Point{90, 112}, Point{140, 212});
  std::vector<int32_t> v = Lit(g);
  EXPECT_EQ(v[99], 7);
  EXPECT_EQ(v[100], 1 << 30);
  EXPECT_NEAR(v[150], 1 << 29, 2);
  EXPECT_EQ(v[200], 0);
  EXPECT_EQ(v[201], 7);
  // Drawn from right to left, the same line.
  TraitCrayonEditeurPiste(Point{140, 512}, Point{90, 412});
  v = Lit(g);
  EXPECT_EQ(v[400], 1 << 30);
  EXPECT_EQ(v[500], 0);
  // A stroke running past the stretch stops at its last frame: the length stays.
  TraitCrayonEditeurPiste(Point{90, 600}, Point{90, 700});
  EXPECT_EQ(LongueurFlux(g), 600);
  EXPECT_EQ(Lit(g)[599], 1 << 30);

  const int16_t d = Flux(std::vector<int32_t>(600, 7));
  PrepareEditeurPiste(g, d, 0, 0, 1, &kVueEditeur);
  // The lower band (140 to 240, middle 190): a point at 165 is half the full scale, on the right.
  TraitCrayonEditeurPiste(Point{165, 312}, Point{165, 312});
  EXPECT_EQ(Lit(d)[300], 1 << 30);
  EXPECT_EQ(Lit(g)[300], 7);
  GetEtatEditeurPiste().gauche = GetEtatEditeurPiste().droite = 0;
  ResetEditeurPiste();
}

// The target's marker: the first one at or after the offset, counted from the stretch's start,
// when it falls inside the stretch and the track; the check box dims what follows it.
TEST_F(EditionFlux, TheTargetsMarkerInsideTheStretchShowsAndItsBoxDimsWhatFollows) {
  PorteeHandle piste = Piste(std::vector<int32_t>(2000, 0));
  for (int32_t m : {50, 700, 1500}) ASSERT_GE(AjouteMarqueur(piste, m), 0);
  const int16_t g = Flux(std::vector<int32_t>(600, 1 << 28));
  const Rect vue{10, 10, 210, 610};
  // The stretch goes at 100 in the track: the marker at 700 is frame 600 of it, its end: none.
  PrepareEditeurPiste(g, 0, 0, 100, 0, &vue);
  EXPECT_FALSE(ChoisitCibleEditeurPiste(piste));
  EXPECT_EQ(GetEtatEditeurPiste().marqueur, -1);
  // At 400: 700 is frame 300, shown; a new track has no marker.
  PrepareEditeurPiste(g, 0, 0, 400, 0, &vue);
  ASSERT_TRUE(ChoisitCibleEditeurPiste(piste));
  EXPECT_EQ(GetEtatEditeurPiste().marqueur, 300);
  EXPECT_EQ(GetEtatEditeurPiste().cible, piste);
  // Drawn with and without the box: only the part after the marker's column changes.
  testsupport::CurrentDrawingPort port(640, 240);
  auto dessin = [&](bool coche) {
    GetEtatEditeurPiste().marqueurCoche = coche;
    DessineVueEditeurPiste();
    return testsupport::ImageOf32(port.get()->drawBase, 640, 240, port.get()->rowBytes);
  };
  const testsupport::Image sans = dessin(false), avec = dessin(true);
  const int32_t x = XDeTrameEditeurPiste(300);
  int avant = 0, apres = 0;
  for (int y = 12; y < 208; ++y) {
    for (int xx = 12; xx < x - 1; ++xx) avant += sans.At(xx, y) != avec.At(xx, y);
    for (int xx = x + 3; xx < 608; ++xx) apres += sans.At(xx, y) != avec.At(xx, y);
  }
  EXPECT_EQ(avant, 0);
  EXPECT_GT(apres, (608 - x - 3) * 196 / 4);
  EXPECT_FALSE(ChoisitCibleEditeurPiste(nullptr));
  EXPECT_EQ(GetEtatEditeurPiste().marqueur, -1);
  GetEtatEditeurPiste().gauche = GetEtatEditeurPiste().droite = 0;
  ResetEditeurPiste();
}

namespace {

EtatEditeurEchantillon SonEdite(int16_t mode, int16_t principal, int16_t droite, int32_t fin) {
  EtatEditeurEchantillon e;
  e.mode = mode;
  e.principal = principal;
  e.droite = droite;
  e.rate = 44100;
  e.bits = 32;
  e.fin = fin;
  return e;
}

}  // namespace

// The edited sound's streams routed into audio tracks: a stereo pair into two adjacent tracks
// panned left and right, the right channel left out when the left one fails, a mode-2 stream
// centred, and each write told to the scripts while their flag is on.
TEST_F(EditionFlux, AStereoSoundGoesIntoTwoAdjacentTracksPannedLeftAndRight) {
  // The fixture's staves first: a plain staff, then two tracks.
  PorteeHandle autre = AddStaff({}, 0);
  PorteeHandle piste = Piste({0, 0, 0});
  PorteeHandle seconde = Piste({9, 9});
  const int16_t g = Flux({1, 2, 3}), d = Flux({4, 5, 6});
  GetEtatEditeurEchantillon() = SonEdite(1, g, d, 3);
  SetSignaleEcritureScript(true);
  const int16_t avant = (*score)->staffCount;
  ASSERT_TRUE(EcritSonDansPartition(score, nullptr, nullptr, 44100, 1, 0));
  ASSERT_EQ((*score)->staffCount, avant + 2);
  PorteeHandle a = (*score)->staves[avant], b = (*score)->staves[avant + 1];
  EXPECT_EQ((*a)->kind, TypePorteeAudio);
  EXPECT_EQ((*b)->kind, TypePorteeAudio);
  EXPECT_EQ((*a)->pan, 0);
  EXPECT_EQ((*b)->pan, 127);
  // Written with kind 0 (over) although 1 was asked: 44100 frames of silence, then the sound.
  EXPECT_EQ(LongueurFlux((*a)->streamNumber), 44103);
  std::vector<int32_t> fin(3);
  ReadFlux32Pos((*b)->streamNumber, 44100, fin.data(), 3);
  EXPECT_EQ(fin, (std::vector<int32_t>{4, 5, 6}));
  EXPECT_EQ(GetEcritureScript().millisecondes, 1000);
  EXPECT_EQ(GetEcritureScript().premiere, a);
  EXPECT_EQ(GetEcritureScript().seconde, b);
  EXPECT_EQ(GetEcritureScript().nombre, 2);

  // Into a given track: the right channel's new track comes just after it.
  const int16_t index = GetIndexPortee(score, piste);
  ASSERT_TRUE(EcritSonDansPartition(score, piste, nullptr, 0, 0, 0));
  EXPECT_EQ(Lit((*piste)->streamNumber), (std::vector<int32_t>{1, 2, 3}));
  ASSERT_LT(index + 1, (*score)->staffCount);
  PorteeHandle droite = (*score)->staves[index + 1];
  EXPECT_EQ((*droite)->pan, 127);
  EXPECT_EQ(Lit((*droite)->streamNumber), (std::vector<int32_t>{4, 5, 6}));
  EXPECT_EQ(GetIndexPortee(score, piste), index);
  EXPECT_EQ(GetIndexPortee(score, seconde), index + 2);

  // A left write that fails (a staff that is no audio track) writes nothing into a second one.
  const int16_t n = (*score)->staffCount;
  EXPECT_FALSE(EcritSonDansPartition(score, autre, seconde, 0, 0, 0));
  EXPECT_EQ(Lit((*seconde)->streamNumber), (std::vector<int32_t>{9, 9}));
  EXPECT_EQ((*score)->staffCount, n);

  // Mode 2 writes its own stream and centres the track.
  const int16_t diff = Flux({7});
  EtatEditeurEchantillon e = SonEdite(2, g, d, 1);
  e.fluxMode2 = diff;
  GetEtatEditeurEchantillon() = e;
  (*seconde)->pan = 10;
  ASSERT_TRUE(EcritSonDansPartition(score, seconde, nullptr, 0, 0, 0));
  EXPECT_EQ((*seconde)->pan, 64);
  EXPECT_EQ(Lit((*seconde)->streamNumber), (std::vector<int32_t>{7, 9}));
  SetSignaleEcritureScript(false);
}
