// Rhythm patterns beyond their records: the default pattern file loaded into a new pattern,
// patterns stored from an editing score, drum staves merged into one percussion staff, the
// pattern window run by a scripted loop, and renaming until the name is free.
#include "engine/tablature/TablatureFrettee.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/CablageMoteur.h"
#include "engine/ObservateursMoteur.h"
#include "engine/chords/Chords.h"
#include "engine/instruments/Instruments.h"
#include "engine/links/ScoreLinks.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/files/ScoreFiles.h"
#include "engine/devices/CartesMidi.h"
#include "engine/files/EcritureNative.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/links/OstLois.h"
#include "engine/paths/Dossiers.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/score/Evenements.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/TempsEvenements.h"
#include "engine/stafftypes/BandesPortees.h"
#include "engine/tablature/MotifsRythme.h"
#include "engine/stream/FluxMemoire.h"
#include "support/HooksSauves.h"
#include "support/PartitionGravee.h"
#include "support/ProgrammeTessaro.h"
#include "support/TempFolder.h"
#include "toolkit/memory/IxelMemory.h"

namespace motifsrythmetest {

constexpr int32_t kNoire = 40320, kCroche = 20160;

// The pattern window the edit made and what the scripted loop does on its first turn.
DocumentPartition* gFenetre = nullptr;
std::function<bool(int16_t*)> gTour;
// The names the scripted text dialog answers, in order; cancelled once they run out.
std::vector<std::string> gReponses;
int gQuestions = 0;

class MotifsRythmeTest : public ::testing::Test {
 protected:
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  ObservateursModele avant{};
  ServicesDocuments services{};
  // The engine's hooks as the test found them: the program's other tests draw without them.
  testsupport::HooksSauves hooks;

  void SetUp() override {
    hooks.Sauve();
    InstalleHooksMoteur();
    avant = Observateurs();
    ObservateursModele t = avant;
    RemplitObservateursMoteur(&t);
    InstalleObservateurs(t);
    services = GetServicesDocuments();
    doc = testsupport::NouveauDocumentMesures(4, &score);
    ASSERT_NE(score, nullptr);
    gFenetre = nullptr;
    gTour = nullptr;
    gReponses.clear();
    gQuestions = 0;
  }
  void TearDown() override {
    InstalleRappelsMotifsRythme(RappelsMotifsRythme{});
    InstalleServicesDocuments(services);
    LibereMotifsPartition(score);
    testsupport::LiberePartitionGravee(doc);
    InstalleObservateurs(avant);
    hooks.Restaure();
  }

  // A drum staff of the score playing drum key `key` (an instrument of its own), with hits
  // (true) and rests of the given lengths.
  PorteeHandle Batterie(PartitionHandle s, const char* name, int16_t key, const std::vector<std::pair<bool, int32_t>>& events) {
    PorteeHandle p = CreePorteeAvecClef(s, TypePorteeBatterie, ClefSol, false);
    EXPECT_NE(p, nullptr);
    std::snprintf((*p)->name, sizeof (*p)->name, "%s", name);
    const int16_t ins = CreeInstrumentNumero(s, NumeroInstrumentPercussion(0, key), name, 0);
    EXPECT_GE(ins, 0);
    (*p)->instrumentIndex = ins;
    (*p)->instrument = (*s)->instruments + ins;
    for (const auto& [note, duree] : events) {
      const int32_t n = (*p)->eventCount;
      EXPECT_TRUE(InsereEvenement(p, n));
      InitSymbole(reinterpret_cast<EvenementRecord*>(*(*p)->events) + n, note ? 0 : HauteurSilence, duree);
    }
    InvalideDebutsEvenements(p, 0);
    return p;
  }
  static int32_t Notes(const VarianteMotif& v) {
    int32_t n = 0;
    for (int32_t i = 0; i < v.eventCount; ++i) n += reinterpret_cast<const EvenementRecord*>(*v.events)[i].pitch >= 0;
    return n;
  }
  static int32_t Notes(PorteeHandle s) {
    int32_t n = 0;
    for (int32_t i = 0; i < (*s)->eventCount; ++i) n += reinterpret_cast<const EvenementRecord*>(*(*s)->events)[i].pitch >= 0;
    return n;
  }
  const VarianteMotif& Ligne(int16_t n, int i) { return reinterpret_cast<const VarianteMotif*>(*GetRythme(score, n)->variants)[i]; }
};

// A score without patterns: the first one made with the copy flag holds the shipped default
// groove, its instruments copied into the score; loading it again reuses them.
TEST_F(MotifsRythmeTest, TheFirstPatternLoadsTheDefaultPatternFile) {
  ASSERT_EQ(InitDossiersInstallation(nullptr, 0), kDossiersOK);
  char chemin[1024];
  ASSERT_TRUE(CheminMotifRythmeDefaut(chemin, sizeof chemin));
  const int16_t n = NouveauRythme(score);
  ASSERT_EQ(n, 0);
  const MotifRythme r = *GetRythme(score, n);
  EXPECT_STREQ(r.name, "DefaultDrumPattern");
  EXPECT_EQ(r.values[0], 1);
  EXPECT_EQ(r.values[1], 4);
  EXPECT_EQ(r.values[2], 4);
  ASSERT_EQ(r.variantCount, 3);
  struct Attendu {
    const char* nom;
    int16_t touche;
    int32_t notes;
  } const attendus[] = {{"Bass drum", 36, 2}, {"Snare", 38, 2}, {"Closed hi-hat", 42, 8}};
  for (int i = 0; i < 3; ++i) {
    const VarianteMotif& v = Ligne(n, i);
    EXPECT_STREQ(v.name, attendus[i].nom);
    EXPECT_EQ(Notes(v), attendus[i].notes) << attendus[i].nom;
    ASSERT_GE(v.value, 0);
    ASSERT_LT(v.value, (*score)->instrumentCount);
    const InstrumentRecord& ins = (*score)->instruments[v.value];
    EXPECT_EQ(ins.numero, NumeroInstrumentPercussion(0, attendus[i].touche));
    EXPECT_EQ(std::string(ins.nom), std::string("DefaultDrumPattern-") + attendus[i].nom);
  }
  const int16_t instruments = CompteInstrumentsUtilises(score);
  const int16_t encore = ImporteMotifRythme(chemin, score, -1);
  ASSERT_EQ(encore, 1);
  EXPECT_STREQ(GetRythme(score, encore)->name, "DefaultDrumPattern-1");
  EXPECT_EQ(CompteInstrumentsUtilises(score), instruments);
  EXPECT_EQ(Ligne(encore, 2).value, Ligne(n, 2).value);
  // A file that is no score loads nothing and gives the index back.
  EXPECT_EQ(ImporteMotifRythme("/nonexistent/x.vor", score, 7), 7);
  EXPECT_EQ(NbRythmes(score), 2);
}

// A file picked in the drum bank becomes a new pattern; a cancelled pick imports nothing.
std::string gFichierBanque;
TEST_F(MotifsRythmeTest, APatternFileChosenInTheDrumBankIsImportedAsANewPattern) {
  ASSERT_EQ(InitDossiersInstallation(nullptr, 0), kDossiersOK);
  char chemin[1024];
  ASSERT_TRUE(CheminMotifRythmeDefaut(chemin, sizeof chemin));
  RappelsMotifsRythme r{};
  r.choisitFichierBanque = [](char* path, int32_t size) {
    if (gFichierBanque.empty()) return false;
    std::snprintf(path, static_cast<size_t>(size), "%s", gFichierBanque.c_str());
    return true;
  };
  InstalleRappelsMotifsRythme(r);
  gFichierBanque.clear();
  EXPECT_EQ(ImporteMotifRythmeFichier(score), -1);
  EXPECT_EQ(NbRythmes(score), 0);
  gFichierBanque = chemin;
  const int16_t n = ImporteMotifRythmeFichier(score);
  ASSERT_EQ(n, 0);
  EXPECT_STREQ(GetRythme(score, n)->name, "DefaultDrumPattern");
  EXPECT_EQ(ImporteMotifRythmeFichier(nullptr), -1);
  gFichierBanque.clear();
}

// Measures count from the editing score's length in its first measure, rounded up; tempo
// staves are no line; the lines own copies of the staves' events.
TEST_F(MotifsRythmeTest, StoringAnEditingScoreRoundsItsLengthUpToMeasures) {
  PartitionHandle edition = nullptr;
  DocumentPartition* autre = testsupport::NouveauDocumentMesures(4, &edition);
  ASSERT_NE(edition, nullptr);
  Batterie(edition, "Kick", 36, {{true, kNoire}, {false, kNoire}, {true, kNoire}, {false, kNoire}, {true, kNoire}, {true, kNoire}});
  Batterie(edition, "Hat", 42, {{true, kCroche}, {true, kCroche}});
  ASSERT_NE(CreePorteeAvecClef(edition, TypePorteeTempo, ClefSol, false), nullptr);
  const int16_t n = AjouteMotifRythme(score, "Groove");
  ASSERT_TRUE(StockeMotifRythme(edition, score, n));
  const MotifRythme r = *GetRythme(score, n);
  EXPECT_EQ(r.values[0], 2);
  ASSERT_EQ(r.variantCount, 2);
  EXPECT_STREQ(Ligne(n, 0).name, "Kick");
  EXPECT_EQ(Notes(Ligne(n, 0)), 4);
  EXPECT_EQ(Notes(Ligne(n, 1)), 2);
  EXPECT_NE(Ligne(n, 0).events, (*(*edition)->staves[0])->events);
  EXPECT_FALSE(StockeMotifRythme(edition, score, 5));
  testsupport::LiberePartitionGravee(autre);
  // The pattern outlives the editing score (the sanitizer watches).
  EXPECT_EQ(reinterpret_cast<const EvenementRecord*>(*Ligne(n, 1).events)[1].duration, kCroche);
}

// Three drum staves become one percussion staff of height 200 and base line 100 with one sound
// map per instrument and every hit; the sources go. A range outside the score makes nothing.
TEST_F(MotifsRythmeTest, MergingDrumStavesGivesOnePercussionStaff) {
  Batterie(score, "Kick", 36, {{true, kNoire}, {false, kNoire}, {true, kNoire}, {false, kNoire}});
  Batterie(score, "Snare", 38, {{false, kNoire}, {true, kNoire}, {false, kNoire}, {true, kNoire}});
  Batterie(score, "Hat", 42, std::vector<std::pair<bool, int32_t>>(8, {true, kCroche}));
  EXPECT_EQ(FusionnePorteesMotif(score, "Rock", 1, 3), nullptr);
  EXPECT_EQ(FusionnePorteesMotif(score, "Rock", 2, 1), nullptr);
  PorteeHandle p = FusionnePorteesMotif(score, "Rock", 0, 2);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ((*score)->staffCount, 1);
  EXPECT_EQ((*score)->staves[0], p);
  EXPECT_EQ((*p)->kind, TypePorteeSansArmure);
  EXPECT_STREQ((*p)->name, "Rock");
  PorteeHandle reference = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  SetHauteurPortee(reference, 200);
  SetLigneBasePortee(reference, 100);
  EXPECT_EQ((*p)->staffHeight, (*reference)->staffHeight);
  EXPECT_EQ((*p)->baseLine, (*reference)->baseLine);
  ASSERT_EQ(GetNbLoisPortee(p), 3);
  std::vector<int32_t> sons;
  for (int16_t k = 0; k < 3; ++k) sons.push_back((*score)->instruments[GetLoiPortee(p, k)->AppliedInstrument].numero);
  EXPECT_EQ(sons, (std::vector<int32_t>{NumeroInstrumentPercussion(0, 36), NumeroInstrumentPercussion(0, 38),
                                        NumeroInstrumentPercussion(0, 42)}));
  EXPECT_EQ(Notes(p), 12);
  // Each drum sits where the default drum rules put it: the bass drum low, the snare in the
  // middle, the hi-hat on top.
  std::vector<int16_t> places;
  for (int16_t k = 0; k < 3; ++k) places.push_back(GetLoiPortee(p, k)->PitchCriterion);
  EXPECT_EQ(places, (std::vector<int16_t>{65, 72, 79}));
  // The hi-hat's eighths are beamed in pairs by the beat groups of the bar, not each with its
  // flag (L: beamed to the next).
  std::string poutres;
  int32_t debut = 0;
  for (int32_t i = 0; i < (*p)->eventCount; ++i) {
    const EvenementRecord& e = reinterpret_cast<const EvenementRecord*>(*(*p)->events)[i];
    if (e.pitch >= 0 && e.duration == kCroche && (e.flags & EvtChaine) == 0)
      poutres += (e.flags & EvtLigature) != 0 ? 'L' : '-';
    if ((e.flags & EvtChaine) == 0) debut += e.duration;
  }
  EXPECT_EQ(debut, 4 * kNoire);
  EXPECT_EQ(poutres, "L-L-L-L-");
}

// The window shows the lines as drum staves; code 5 stores the edit, any other code keeps the
// pattern; a merged pattern is edited as one percussion staff and stored back as lines.
TEST_F(MotifsRythmeTest, ThePatternWindowStoresOnlyWhatCodeFiveAccepts) {
  ServicesDocuments s = services;
  s.creeFenetreDocument = [](int16_t) { return gFenetre = CreeDocumentCache(); };
  InstalleServicesDocuments(s);
  RappelsMotifsRythme r{};
  r.tourDeBoucle = [](int16_t* item) { return gTour(item); };
  InstalleRappelsMotifsRythme(r);
  PartitionHandle edition = nullptr;
  DocumentPartition* autre = testsupport::NouveauDocumentMesures(2, &edition);
  Batterie(edition, "Kick", 36, {{true, kNoire}, {false, kNoire}, {true, kNoire}, {false, kNoire}});
  Batterie(edition, "Hat", 42, std::vector<std::pair<bool, int32_t>>(8, {true, kCroche}));
  // The pattern names the score's instruments: the editing score's table is the score's own.
  LibereInstrumentsSon(score);
  (*score)->instruments = (*edition)->instruments;
  (*score)->instrumentCount = (*edition)->instrumentCount;
  (*edition)->instruments = nullptr;
  (*edition)->instrumentCount = 0;
  const int16_t n = AjouteMotifRythme(score, "Beat");
  ASSERT_TRUE(StockeMotifRythme(edition, score, n));
  testsupport::LiberePartitionGravee(autre);

  struct Cas {
    int16_t code;
    uint8_t fusion;
    int32_t kicks;
  } const cas[] = {{6, 0, 2}, {5, 0, 1}, {5, 1, 1}};
  for (const Cas& c : cas) {
    GetRythme(score, n)->octet = c.fusion;
    std::vector<int32_t> genres;
    gTour = [&](int16_t* item) {
      PartitionHandle m = gFenetre->currentScore;
      for (int16_t i = 0; i < (*m)->staffCount; ++i) genres.push_back((*(*m)->staves[i])->kind);
      // The first hit of the first drum staff becomes a rest.
      if (c.fusion == 0) reinterpret_cast<EvenementRecord*>(*(*(*m)->staves[0])->events)[0].pitch = HauteurSilence;
      *item = c.code;
      return false;
    };
    EditeMotifRythme(score, n);
    ASSERT_NE(gFenetre, nullptr);
    if (c.fusion != 0) {
      EXPECT_EQ(genres, (std::vector<int32_t>{TypePorteeSansArmure})) << c.code;
    } else {
      EXPECT_EQ(genres, (std::vector<int32_t>{TypePorteeBatterie, TypePorteeBatterie})) << c.code;
    }
    const MotifRythme m = *GetRythme(score, n);
    ASSERT_EQ(m.variantCount, 2) << c.code << " " << int{c.fusion};
    EXPECT_EQ(Notes(Ligne(n, 0)) + Notes(Ligne(n, 1)), c.kicks + 8) << c.code << " " << int{c.fusion};
    // The lines keep their names through the merged staff.
    std::vector<std::string> noms{Ligne(n, 0).name, Ligne(n, 1).name};
    std::sort(noms.begin(), noms.end());
    EXPECT_EQ(noms, (std::vector<std::string>{"Hat", "Kick"})) << c.code << " " << int{c.fusion};
    EXPECT_EQ(m.values[0], 1);
    EXPECT_GT((*score)->instrumentCount, 0);
  }
  // An index outside the list opens nothing.
  gFenetre = nullptr;
  EditeMotifRythme(score, 9);
  EXPECT_EQ(gFenetre, nullptr);
}

// A compact save keeps the instruments only the pattern's lines play: read back, the pattern
// edited as a score puts each drum where the drum rules place it (the old save dropped them and
// the window drew the hi-hat's F sharps). Deleting an instrument moves its lines on.
TEST_F(MotifsRythmeTest, TheDefaultGrooveKeepsItsDrumsThroughACompactSave) {
  ASSERT_EQ(InitDossiersInstallation(nullptr, 0), kDossiersOK);
  ASSERT_EQ(NouveauRythme(score), 0);
  ASSERT_EQ(GetRythme(score, 0)->variantCount, 3);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(InstrumentUtiliseParPortee(score, Ligne(0, i).value));
  const bool compacte = IsCompacteSave();
  SetCompacteSave(true);
  testsupport::TempFolder dossier;
  const std::string chemin = dossier.File("groove.vor");
  ASSERT_TRUE(OuvreFichier(chemin.c_str(), "wb"));
  const bool ecrit = WriteNativeScore(doc, false, 0, 0, false, false);
  CloseFile();
  SetCompacteSave(compacte);
  ASSERT_TRUE(ecrit);

  ServicesDocuments s = services;
  s.creeFenetreDocument = [](int16_t) { return gFenetre = CreeDocumentCache(); };
  InstalleServicesDocuments(s);
  RappelsMotifsRythme r{};
  r.tourDeBoucle = [](int16_t* item) { return gTour(item); };
  InstalleRappelsMotifsRythme(r);
  const int32_t sons[] = {NumeroInstrumentPercussion(0, 36), NumeroInstrumentPercussion(0, 38),
                          NumeroInstrumentPercussion(0, 42)};
  ASSERT_TRUE(testsupport::AvecDocumentDuFichier(chemin, [&](DocumentPartition* d) {
    PartitionHandle lu = d->currentScore;
    ASSERT_EQ(NbRythmes(lu), 1);
    const MotifRythme* m = GetRythme(lu, 0);
    ASSERT_EQ(m->variantCount, 3);
    for (int i = 0; i < 3; ++i) {
      const int16_t k = reinterpret_cast<const VarianteMotif*>(*m->variants)[i].value;
      ASSERT_GE(k, 0);
      ASSERT_LT(k, (*lu)->instrumentCount);
      EXPECT_TRUE((*lu)->instruments[k].enService) << i;
      EXPECT_EQ((*lu)->instruments[k].numero, sons[i]) << i;
    }
    GetRythme(lu, 0)->octet = 1;
    std::vector<int16_t> places, hauteurs;
    gTour = [&](int16_t* item) {
      PartitionHandle e = gFenetre->currentScore;
      if ((*e)->staffCount == 1) {
        PorteeHandle p = (*e)->staves[0];
        for (int16_t k = 0; k < GetNbLoisPortee(p); ++k) places.push_back(GetLoiPortee(p, k)->PitchCriterion);
        for (int32_t i = 0; i < (*p)->eventCount; ++i) hauteurs.push_back(reinterpret_cast<const EvenementRecord*>(*(*p)->events)[i].pitch);
      }
      *item = 6;
      return false;
    };
    EditeMotifRythme(lu, 0);
    EXPECT_EQ(places, (std::vector<int16_t>{65, 72, 79}));
    EXPECT_EQ(std::count(hauteurs.begin(), hauteurs.end(), 79), 8);
    EXPECT_EQ(std::count(hauteurs.begin(), hauteurs.end(), 65) + std::count(hauteurs.begin(), hauteurs.end(), 72), 4);
    EXPECT_EQ(hauteurs.size(), 12u);
    // The snare's instrument deleted: its line plays another slot in service.
    const int16_t caisse = reinterpret_cast<const VarianteMotif*>(*GetRythme(lu, 0)->variants)[1].value;
    EXPECT_TRUE(EstInstrumentUtilise(lu, caisse));
    DeleteInstrument(lu, caisse);
    const int16_t apres = reinterpret_cast<const VarianteMotif*>(*GetRythme(lu, 0)->variants)[1].value;
    EXPECT_NE(apres, caisse);
    ASSERT_GE(apres, 0);
    EXPECT_TRUE((*lu)->instruments[apres].enService);
  }));
}

// The alert answers of the pattern import, in turn; the names it was asked about.
std::vector<int16_t> gAlertes;
std::vector<std::string> gAlertesVues;
int16_t RepondAlerte(int16_t id, const char* text) {
  gAlertesVues.push_back(std::to_string(id) + " " + text);
  if (gAlertes.empty()) return 1;
  const int16_t r = gAlertes.front();
  gAlertes.erase(gAlertes.begin());
  return r;
}

// A pattern of the score whose lines play the given instruments (-1 none); its index.
int16_t MotifAvecLignes(PartitionHandle s, const char* name, const std::vector<int16_t>& instruments) {
  const int16_t n = AjouteMotifRythme(s, name);
  EXPECT_GE(n, 0);
  Handle h = IxelNewHandleClear(static_cast<int32_t>(instruments.size() * sizeof(VarianteMotif)), FourCC("Vari"));
  EXPECT_NE(h, nullptr);
  for (size_t i = 0; i < instruments.size(); ++i) {
    VarianteMotif& v = reinterpret_cast<VarianteMotif*>(*h)[i];
    std::snprintf(v.name, sizeof v.name, "%s %zu", name, i);
    v.value = instruments[i];
    v.events = IxelNewHandleClear(0, FourCC("T148"));
  }
  GetRythme(s, n)->variants = h;
  GetRythme(s, n)->variantCount = static_cast<int16_t>(instruments.size());
  return n;
}

// Another score's patterns come in: a clash answered per pattern (replace, keep) or for every
// later one, or the import stopped; each line takes the instrument of the same name here, else
// a copy of the other score's in a new slot (shared by the lines that play it), else none.
TEST_F(MotifsRythmeTest, AnotherScoresPatternsComeInWithTheirInstruments) {
  EngineHooks h = MembresInstalles<EngineHooks>(TableEngineHooks());
  h.alerteRessource = RepondAlerte;
  InstallEngineHooks(h);
  PartitionHandle autre = nullptr;
  DocumentPartition* doc2 = testsupport::NouveauDocumentMesures(2, &autre);
  ASSERT_NE(autre, nullptr);
  const int16_t ici = CreeInstrumentNumero(score, NumeroInstrumentPercussion(0, 36), "Kick", 0);
  const int16_t kick = CreeInstrumentNumero(autre, NumeroInstrumentPercussion(0, 35), "kick", 0);
  const int16_t conga = CreeInstrumentNumero(autre, NumeroInstrumentPercussion(0, 63), "Conga", 0);
  ASSERT_GE(ici, 0);
  MotifAvecLignes(score, "Rock", {ici});
  MotifAvecLignes(score, "Samba", {ici});
  MotifAvecLignes(autre, "rock", {kick, conga});
  MotifAvecLignes(autre, "Samba", {conga, -1});
  MotifAvecLignes(autre, "Bossa", {conga});
  auto noms = [](PartitionHandle s) {
    std::vector<std::string> v;
    for (int16_t i = 0; i < NbRythmes(s); ++i) v.emplace_back(GetRythme(s, i)->name);
    return v;
  };
  auto ligne = [&](int16_t n, int i) { return reinterpret_cast<const VarianteMotif*>(*GetRythme(score, n)->variants)[i].value; };

  // Replace rock, keep Samba: Rock goes, rock and Bossa come.
  gAlertes = {2, 3};
  EXPECT_EQ(ImporteMotifsDe(score, autre), 2);
  EXPECT_EQ(gAlertesVues, (std::vector<std::string>{"135 rock", "135 Samba"}));
  EXPECT_EQ(noms(score), (std::vector<std::string>{"Samba", "rock", "Bossa"}));
  EXPECT_EQ(ligne(1, 0), ici) << "the instrument of the same name, without case";
  const int16_t copie = ligne(1, 1);
  ASSERT_GE(copie, 0);
  EXPECT_NE(copie, ici);
  EXPECT_STREQ((*score)->instruments[copie].nom, "Conga");
  EXPECT_EQ((*score)->instruments[copie].numero, NumeroInstrumentPercussion(0, 63));
  EXPECT_EQ(ligne(2, 0), copie) << "one copy for every line that plays it";

  // Replace all, asked once: both clashing patterns replaced, the line without instrument kept so.
  gAlertesVues.clear();
  gAlertes = {5};
  EXPECT_EQ(ImporteMotifsDe(score, autre), 3);
  EXPECT_EQ(gAlertesVues.size(), 1u);
  EXPECT_EQ(noms(score), (std::vector<std::string>{"rock", "Samba", "Bossa"}));
  EXPECT_EQ(ligne(1, 1), -1);
  // Keep all, asked once: nothing comes; a stop at the first clash gives -1.
  gAlertesVues.clear();
  gAlertes = {4};
  EXPECT_EQ(ImporteMotifsDe(score, autre), 0);
  EXPECT_EQ(gAlertesVues.size(), 1u);
  gAlertes = {1};
  EXPECT_EQ(ImporteMotifsDe(score, autre), -1);
  EXPECT_EQ(noms(score), (std::vector<std::string>{"rock", "Samba", "Bossa"}));
  LibereMotifsPartition(autre);
  testsupport::LiberePartitionGravee(doc2);
}

// Renaming asks again while another pattern has the name (without case) and keeps the name
// when cancelled.
TEST_F(MotifsRythmeTest, RenamingAsksUntilTheNameIsFree) {
  RappelsMotifsRythme r{};
  r.demandeTexte = [](const char*, char* text, int32_t size) {
    ++gQuestions;
    if (gReponses.empty()) return false;
    std::snprintf(text, static_cast<size_t>(size), "%s", gReponses.front().c_str());
    gReponses.erase(gReponses.begin());
    return true;
  };
  InstalleRappelsMotifsRythme(r);
  AjouteMotifRythme(score, "Samba");
  const int16_t n = AjouteMotifRythme(score, "Rock");
  const int32_t avertissements = GetNbAvertissements();
  gReponses = {"samba", "Bossa"};
  EXPECT_TRUE(RenommeMotifRythme(score, n, nullptr, 0));
  EXPECT_STREQ(GetRythme(score, n)->name, "Bossa");
  EXPECT_EQ(gQuestions, 2);
  EXPECT_EQ(GetNbAvertissements(), avertissements + 1);
  EXPECT_FALSE(RenommeMotifRythme(score, n, nullptr, 0));
  EXPECT_STREQ(GetRythme(score, n)->name, "Bossa");
  EXPECT_FALSE(RenommeMotifRythme(score, 5, nullptr, 0));
}

}  // namespace motifsrythmetest
