// The rhythm pattern dialog on a range of the rhythm matrix: the list of the score's patterns,
// a new pattern whose name is cancelled, a pattern imported twice, deleting a used pattern and
// OK setting the range within the score.
#include "engine/dialogs/instruments/DialogueInstrument.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/links/Plages.h"
#include "engine/score/ListesPlages.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/tablature/MotifsRythme.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/CablageMoteur.h"
#include "engine/files/ScoreFiles.h"
#include "engine/instruments/Instruments.h"
#include "engine/playback/EtatLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/devices/CartesMidi.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/files/EcritureNative.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/paths/Dossiers.h"
#include "engine/score/Evenements.h"
#include "engine/score/Partition.h"
#include "support/DialogScript.h"
#include "support/HooksSauves.h"
#include "support/PartitionGravee.h"
#include "support/ScoreHelpers.h"
#include "support/SortiesLecture.h"
#include "support/TempFolder.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// The names the name question answers, in turn; an empty vector cancels.
std::vector<std::string> gReponses;
int gQuestions = 0;

class MotifRythmeDialogue : public ::testing::Test {
 protected:
  RessourcesApplication res;
  PartitionHandle score = nullptr;
  DocumentPartition* doc = nullptr;
  Handle matrice = nullptr;
  std::string chemin;  // a drum pattern file, "Swing.vor"
  testsupport::TempFolder dossier;
  testsupport::ScriptDialogue script;
  testsupport::HooksSauves hooks;
  void SetUp() override {
    ASSERT_GT(res.ref, 0);
    doc = testsupport::NouveauDocumentMesures(8, &score);
    ASSERT_NE(score, nullptr);
    RappelsMotifsRythme r = RappelsMotifsRythmeInstalles();
    r.demandeTexte = [](const char*, char* text, int32_t size) {
      ++gQuestions;
      if (gReponses.empty()) return false;
      std::snprintf(text, static_cast<size_t>(size), "%s", gReponses.front().c_str());
      gReponses.erase(gReponses.begin());
      return true;
    };
    InstalleRappelsMotifsRythme(r);
    gReponses.clear();
    gQuestions = 0;
    AjouteMotifRythme(score, "Rock");
    AjouteMotifRythme(score, "Samba");
    matrice = NouvelleListePlages(1);
    ASSERT_NE(matrice, nullptr);
    ASSERT_EQ(AjoutePlage(matrice, -1, 0, 2, 3, 0), 0);
    reinterpret_cast<ListePlages*>(*matrice)->selected = 0;
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    InstalleRappelsMotifsRythme(RappelsMotifsRythme{});
    ResetServicesDialogues();
    LibereListePlages(&matrice);
    testsupport::LiberePartitionGravee(doc);
    // What the import's engine wiring left outside the hook tables: the installation folders
    // and the sample page (the instrument dialog's tests open its least form).
    OublieDossiersInstallation();
    InstalleRappelsPageEchantillons(RappelsPageEchantillons{});
  }
  int16_t Lance() {
    script.pos = 0;
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
    const int16_t r = DialogueMotifRythme(doc, matrice);
    SetDialogScript(nullptr, nullptr);
    return r;
  }
  std::vector<std::string> Noms() const {
    std::vector<std::string> n;
    for (int16_t i = 0; i < NbRythmes(score); ++i) n.emplace_back(GetRythme(score, i)->name);
    return n;
  }
};

// Cancelling the name of a new pattern leaves the list as it was; a named one is added.
TEST_F(MotifRythmeDialogue, CancellingTheNameOfANewPatternLeavesTheListAsItWas) {
  script.pas = {{6, nullptr}, {2, nullptr}};
  EXPECT_EQ(Lance(), 0);
  EXPECT_EQ(gQuestions, 1);
  EXPECT_EQ(Noms(), (std::vector<std::string>{"Rock", "Samba"}));
  // Named (after a name already taken): the pattern is the list's third; the window that
  // edits it is not open in this test, so it comes back at once.
  gReponses = {"samba", "Bossa"};
  script.pas = {{6, nullptr}, {2, nullptr}};
  Lance();
  EXPECT_EQ(Noms(), (std::vector<std::string>{"Rock", "Samba", "Bossa"}));
  EXPECT_EQ(gQuestions, 3);
}

// OK sets the range: the chosen pattern, the measures typed (one-based), a last measure past
// the score clamped to its last one, the pattern play switched on.
TEST_F(MotifRythmeDialogue, OkSetsTheRangeWithItsLastMeasureWithinTheScore) {
  (*score)->playbackOptions[OptionRythmesActifs] = 0;
  std::vector<std::string> lignes;
  script.pas = {{13, [&](DialogPtr d) {
                   char t[256] = "";
                   GetTexteItem(d, 13, t, sizeof t);
                   lignes.emplace_back(t);
                   GetTexteItem(d, 14, t, sizeof t);
                   lignes.emplace_back(t);
                   SetTexteItem(d, 13, "2");
                   SetTexteItem(d, 14, "40");
                 }},
                {1, nullptr}};
  EXPECT_EQ(Lance(), 1);
  EXPECT_EQ(lignes, (std::vector<std::string>{"3", "4"}));  // the range shown one-based
  const Plage& p = PlagesDe(matrice)[0];
  EXPECT_EQ(p.first, 1);
  EXPECT_EQ(p.last, (*score)->measureCount - 1);
  EXPECT_EQ(p.key, 0);
  EXPECT_EQ((*score)->playbackOptions[OptionRythmesActifs], 1);
  // Cancel leaves the range.
  script.pas = {{13, [&](DialogPtr d) { SetTexteItem(d, 13, "5"); }}, {2, nullptr}};
  EXPECT_EQ(Lance(), 0);
  EXPECT_EQ(PlagesDe(matrice)[0].first, 1);
}

// A drum bank file imported twice gives its name, then the name and "-1".
TEST_F(MotifRythmeDialogue, ADrumPatternImportedTwiceIsNamedAfterItsFileThenMadeUnique) {
  // The installation's default pattern, copied under another name; the engine reads it.
  hooks.Sauve();
  InstalleHooksMoteur();
  ASSERT_EQ(InitDossiersInstallation(nullptr, 0), kDossiersOK);
  char defaut[1024] = "";
  ASSERT_TRUE(CheminMotifRythmeDefaut(defaut, sizeof defaut));
  chemin = dossier.File("Swing.vor");
  std::error_code ec;
  ASSERT_TRUE(std::filesystem::copy_file(defaut, chemin, ec)) << ec.message();
  static std::string sChemin;
  sChemin = chemin;
  RappelsMotifsRythme r = RappelsMotifsRythmeInstalles();
  r.choisitFichierBanque = [](char* path, int32_t size) {
    std::snprintf(path, static_cast<size_t>(size), "%s", sChemin.c_str());
    return true;
  };
  InstalleRappelsMotifsRythme(r);
  script.pas = {{16, nullptr}, {16, nullptr}, {2, nullptr}};
  Lance();
  EXPECT_EQ(Noms(), (std::vector<std::string>{"Rock", "Samba", "Swing", "Swing-1"}));
  hooks.Restaure();
}

// Deleting the pattern a range plays asks first (message 43): refused, it stays; confirmed, it
// goes.
TEST_F(MotifRythmeDialogue, DeletingAPatternARangePlaysIsAskedFirst) {
  SetReponseConfirmation(false);
  script.pas = {{7, nullptr}, {2, nullptr}};  // Rock, selected as the range's pattern
  Lance();
  EXPECT_EQ(GetDernierMessageConfirme(), 43);
  EXPECT_EQ(Noms(), (std::vector<std::string>{"Rock", "Samba"}));
  SetReponseConfirmation(true);
  Lance();
  EXPECT_EQ(Noms(), (std::vector<std::string>{"Samba"}));
}

// The file the open dialog answers with; the alerts asked and their answer.
std::string gFichierOuvert;
std::vector<std::string> gAlertes;
int16_t RepondOuverture(Point, const char*, const OSType*, int16_t, StandardFileReply* reply, FileFilterProc, void*) {
  *reply = StandardFileReply{};
  std::snprintf(reply->name, sizeof reply->name, "%s", gFichierOuvert.c_str());
  reply->good = 1;
  return 1;
}
int16_t RepondAlerte(int16_t id, const char* text) {
  gAlertes.push_back(std::to_string(id) + " " + text);
  return 3;  // keep the score's own
}

// Item 9: the patterns of a score file chosen in the open dialog come in, a clash asked with
// alert 135 (answered "keep"), the undo step taken; the list shows them at once.
TEST_F(MotifRythmeDialogue, ItemNineCopiesThePatternsOfAScoreFile) {
  hooks.Sauve();
  InstalleHooksMoteur();
  PartitionHandle autre = nullptr;
  DocumentPartition* doc2 = testsupport::NouveauDocumentMesures(2, &autre);
  ASSERT_NE(autre, nullptr);
  AjouteMotifRythme(autre, "samba");
  AjouteMotifRythme(autre, "Tango");
  gFichierOuvert = dossier.File("patterns.vor");
  ASSERT_TRUE(OuvreFichier(gFichierOuvert.c_str(), "wb"));
  const bool ecrit = WriteNativeScore(doc2, false, 0, 0, false, false);
  CloseFile();
  LibereMotifsPartition(autre);
  testsupport::LiberePartitionGravee(doc2);
  ASSERT_TRUE(ecrit);

  const IxelAppHooks ixel = IxelHooks();
  IxelAppHooks ouverture = ixel;
  ouverture.openFileDialog = RepondOuverture;
  InstallIxelHooks(ouverture);
  ServicesDocuments documents = GetServicesDocuments();
  ServicesDocuments cache = documents;
  cache.creeFenetreDocument = [](int16_t) { return CreeDocumentCache(); };
  InstalleServicesDocuments(cache);
  EngineHooks e = MembresInstalles<EngineHooks>(TableEngineHooks());
  e.alerteRessource = RepondAlerte;
  InstallEngineHooks(e);
  gAlertes.clear();
  std::string dessine;
  script.pas = {{9, [&](DialogPtr) { IxelDrawLogClear(); }}, {2, [&](DialogPtr) { dessine = IxelDrawLogText(); }}};
  Lance();
  InstalleServicesDocuments(documents);
  InstallIxelHooks(ixel);
  EXPECT_EQ(gAlertes, (std::vector<std::string>{"135 samba"}));
  EXPECT_EQ(Noms(), (std::vector<std::string>{"Rock", "Samba", "Tango"}));
  EXPECT_NE(dessine.find("Tango"), std::string::npos) << "the list redrawn with it";
  hooks.Restaure();
}

// Item 10: the selected pattern plays in a loop on drum staves that go afterwards, under the
// button titled "Stop", until a click, which it takes; the button takes its title back.
TEST_F(MotifRythmeDialogue, ItemTenPlaysTheSelectedPatternUnderAStopButton) {
  testsupport::SortiesLecture sorties;
  const int16_t kit = CreeInstrumentNumero(score, NumeroInstrumentPercussion(0, 36), "Kit", 0);
  ASSERT_GE(kit, 0);
  // Rock: one line of two sixteenth hits, a pattern one sixteenth long.
  MotifRythme* r = GetRythme(score, 0);
  r->values[0] = 1, r->values[1] = 1, r->values[2] = 16;
  Handle lignes = IxelNewHandleClear(sizeof(VarianteMotif), FourCC("test"));
  auto* v = reinterpret_cast<VarianteMotif*>(*lignes);
  v->value = kit;
  v->events = IxelNewHandleClear(sizeof(EvenementRecord), FourCC("test"));
  v->eventCount = 1;
  InitSymbole(reinterpret_cast<EvenementRecord*>(*v->events), 36, 10080);
  r = GetRythme(score, 0);
  r->variants = lignes;
  r->variantCount = 1;
  // The player's clock moves on at every turn of the listening loop, as the program's timer
  // task moves it; after a few turns (the pattern over and again) a click stops it.
  hooks.Sauve();
  EngineHooks e = MembresInstalles<EngineHooks>(TableEngineHooks());
  static int sTours;
  sTours = 0;
  e.metAJourPalettes = [] {
    AvanceLectureHorsLigne();
    if (++sTours == 12) PostEventFull(mouseDown, 0, activeFlag | btnState, TickCount(), nullptr);
  };
  InstallEngineHooks(e);
  const int16_t portees = (*score)->staffCount;
  char titre[256] = "";
  script.pas = {{10, nullptr}, {2, [&](DialogPtr d) { GetTexteItemUTF8(d, 10, titre); }}};
  VideJournalLecteur();
  IxelDrawLogClear();
  Lance();
  const std::string journal = GetJournalLecteur();
  EXPECT_NE(journal.find("StoppeLecture"), std::string::npos) << journal;
  EXPECT_EQ((*score)->staffCount, portees);
  EXPECT_NE(std::string(IxelDrawLogText()).find("\"Stop\""), std::string::npos);
  EXPECT_STREQ(titre, "Listen");
  EXPECT_GE(sTours, 12) << "played until the click";
  EXPECT_FALSE(EventAvail(EventKindMask(mouseDown), nullptr)) << "the click taken";
  hooks.Restaure();
}

}  // namespace
