// The accompaniment choice dialog 1008 from the program's resources on a score of six
// measures with a matrix range: naming with the taken-name warning, deleting with its
// question only when a range uses the entry, the import of clashing names, and the range's
// measures and accompaniment written back.
#include "engine/dialogs/samples/ChoixAccompagnement.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/CablageMoteur.h"
#include "engine/files/ScoreFiles.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/instruments/Instruments.h"
#include "engine/language/Messages.h"
#include "engine/links/Plages.h"
#include "engine/score/ListesPlages.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/files/EcritureNative.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDocuments.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelRegions.h"
#include "support/HooksSauves.h"
#include "support/PartitionGravee.h"
#include "support/ScoreHelpers.h"
#include "support/TempFolder.h"

namespace {

// The steps of the dialogs the tests open: for 1008 (20 items) and the name dialog 1009
// (4 items) each step may set a field and answers an item.
struct PasCa {
  int16_t dialogueItems;  // the dialog it is for, by its item count
  int16_t champ;          // field to set (0: none)
  const char* texte;
  int16_t item;
};
std::vector<PasCa> gPas;
std::vector<std::string> gHorsScript;
int16_t JoueCa(DialogPtr d) {
  const int16_t n = CountDialogItems(d);
  if (gPas.empty() || gPas.front().dialogueItems != n) {
    gHorsScript.push_back(std::to_string(n));
    return 2;
  }
  const PasCa p = gPas.front();
  gPas.erase(gPas.begin());
  if (p.champ > 0) SetTexteItem(d, p.champ, p.texte);
  return p.item;
}
constexpr int16_t k1008 = 20, k1009 = 4;

std::vector<std::string> gAlertes;
int16_t gReponseAlerte = 0;
int16_t RepondAlerte(int16_t id, const char* text) {
  gAlertes.push_back(std::to_string(id) + " " + text);
  return gReponseAlerte;
}

class ChoixAccompagnement : public ::testing::Test {
 protected:
  RessourcesApplication res;
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  void SetUp() override {
    ResetServicesDialogues();
    doc = testsupport::NouveauDocumentMesures(6, &score);
    ASSERT_NE(score, nullptr);
    (*score)->rangeList0 = NouvelleListePlagesAccompagnements();
    ASSERT_NE((*score)->rangeList0, nullptr);
    ServicesDialogues sd{};
    sd.dialogueModal = JoueCa;
    InstalleServicesDialogues(sd);
    EngineHooks h{};
    h.alerteRessource = RepondAlerte;
    InstallEngineHooks(h);
    gPas.clear();
    gHorsScript.clear();
    gAlertes.clear();
    gReponseAlerte = 0;
  }
  void TearDown() override {
    InstallEngineHooks(EngineHooks{});
    InstalleServicesDialogues(ServicesDialogues{});
    ResetServicesDialogues();
    testsupport::LiberePartitionGravee(doc);
  }
  int16_t Ajoute(PartitionHandle s, const char* name) {
    const int16_t n = AjouteAccompagnement(s);
    NommeAccompagnement(s, n, name);
    return n;
  }
  std::vector<std::string> Noms(PartitionHandle s) {
    std::vector<std::string> noms;
    for (int16_t i = 0; s != nullptr && (*s)->accompaniments != nullptr &&
                        i < IxelGetHandleSize((*s)->accompaniments) / static_cast<int32_t>(sizeof(AccompagnementRecord));
         ++i)
      noms.push_back(reinterpret_cast<const AccompagnementRecord*>(*(*s)->accompaniments)[i].name);
    return noms;
  }
  Plage& Courante() {
    ListePlages* l = reinterpret_cast<ListePlages*>(*(*score)->rangeList0);
    return PlagesDe((*score)->rangeList0)[l->selected];
  }
  void PlageSur(int16_t key) {
    ASSERT_EQ(AjoutePlage((*score)->rangeList0, -1, 0, 1, 2, key), 0);
    reinterpret_cast<ListePlages*>(*(*score)->rangeList0)->selected = 0;
  }
};

TEST_F(ChoixAccompagnement, ATakenNameWarnsAndAsksAgainAndACancelledNewEntryGoes) {
  Ajoute(score, "Waltz");
  const int16_t n = Ajoute(score, "Acc 2");
  const int32_t avertis = GetNbAvertissements();
  // "WALTZ" is taken (case aside): warning 145, then the name is asked again and "Swing" taken.
  gPas = {{k1009, 3, "WALTZ", 1}, {k1009, 3, "Swing", 1}};
  EXPECT_EQ(NommeNouvelAccompagnement(score, n), 1);
  EXPECT_EQ(GetNbAvertissements() - avertis, 1);
  EXPECT_STREQ(GetDernierAvertissement(), GetChaineMessage(145));
  EXPECT_EQ(Noms(score), (std::vector<std::string>{"Waltz", "Swing"}));
  // The same name again is accepted as it is.
  gPas = {{k1009, 0, "", 1}};
  EXPECT_EQ(RenommeAccompagnement(score, n, nullptr, false), 1);
  EXPECT_EQ(Noms(score)[1], "Swing");
  // In the dialog: New, a taken name, then Cancel in the name dialog: the new entry goes.
  PlageSur(0);
  gPas = {{k1008, 0, "", 6}, {k1009, 3, "Waltz", 1}, {k1009, 0, "", 2}, {k1008, 0, "", 2}};
  EXPECT_FALSE(DialogueChoixAccompagnement(score, (*score)->rangeList0));
  EXPECT_TRUE(gHorsScript.empty()) << gHorsScript.front();
  EXPECT_EQ(Noms(score), (std::vector<std::string>{"Waltz", "Swing"}));
  EXPECT_EQ(Courante().key, 0) << "Cancel puts the range's accompaniment back";
}

TEST_F(ChoixAccompagnement, DeletingAsksOnlyWhenARangeUsesTheEntry) {
  Ajoute(score, "A");
  Ajoute(score, "B");
  PlageSur(1);
  SetReponseConfirmation(false);
  // B is used: the question is asked, and No keeps it.
  EXPECT_FALSE(SupprimeAccompagnementDemande(score, 1));
  EXPECT_EQ(GetDernierMessageConfirme(), 44);
  EXPECT_EQ(Noms(score).size(), 2u);
  // A is used by no range: deleted without a question.
  SetReponseConfirmation(false);
  EXPECT_TRUE(SupprimeAccompagnementDemande(score, 0));
  EXPECT_EQ(GetDernierMessageConfirme(), 0);
  EXPECT_EQ(Noms(score), (std::vector<std::string>{"B"}));
  // The range now names B at its new index.
  EXPECT_EQ(Courante().key, 0);
}

TEST_F(ChoixAccompagnement, ImportingClashingNamesAnsweredReplaceAllOnceReplacesThemAll) {
  PartitionHandle autre = nullptr;
  DocumentPartition* doc2 = testsupport::NouveauDocumentMesures(2, &autre);
  ASSERT_NE(autre, nullptr);
  Ajoute(score, "Rock");
  Ajoute(score, "Bossa");
  Ajoute(score, "Keep");
  for (const char* nom : {"rock", "Bossa", "New one"}) {
    const int16_t n = Ajoute(autre, nom);
    reinterpret_cast<AccompagnementRecord*>(*(*autre)->accompaniments)[n].mode = 2;
  }
  gReponseAlerte = 5;
  EXPECT_EQ(ImporteAccompagnementsDe(score, autre), 3);
  ASSERT_EQ(gAlertes.size(), 1u) << "asked again after an answer for all";
  EXPECT_EQ(gAlertes[0], "137 rock");
  EXPECT_EQ(Noms(score), (std::vector<std::string>{"Keep", "rock", "Bossa", "New one"}));
  for (int16_t i = 1; i < 4; ++i) EXPECT_EQ(reinterpret_cast<const AccompagnementRecord*>(*(*score)->accompaniments)[i].mode, 2);
  // Stop at the first clash: nothing more is copied.
  gAlertes.clear();
  gReponseAlerte = 1;
  EXPECT_EQ(ImporteAccompagnementsDe(score, autre), -1);
  EXPECT_EQ(gAlertes.size(), 1u);
  EXPECT_EQ(Noms(score).size(), 4u);
  // Keep all: the clashing ones stay, the others come.
  Ajoute(autre, "Extra");
  gAlertes.clear();
  gReponseAlerte = 4;
  EXPECT_EQ(ImporteAccompagnementsDe(score, autre), 1);
  EXPECT_EQ(gAlertes.size(), 1u);
  EXPECT_EQ(Noms(score).back(), "Extra");
  testsupport::LiberePartitionGravee(doc2);
}

std::string gFichierOuvert;
int16_t RepondOuverture(Point, const char*, const OSType*, int16_t, StandardFileReply* reply, FileFilterProc, void*) {
  *reply = StandardFileReply{};
  std::snprintf(reply->name, sizeof reply->name, "%s", gFichierOuvert.c_str());
  reply->good = 1;
  return 1;
}

// Item 9: the accompaniments of a score file chosen in the open dialog come in (the file is
// read by its own kind, not refused as of an unknown one).
TEST_F(ChoixAccompagnement, ItemNineImportsTheAccompanimentsOfAScoreFile) {
  testsupport::HooksSauves hooks;
  hooks.Sauve();
  InstalleHooksMoteur();
  ServicesDialogues sd{};
  sd.dialogueModal = JoueCa;
  InstalleServicesDialogues(sd);
  PartitionHandle autre = nullptr;
  DocumentPartition* doc2 = testsupport::NouveauDocumentMesures(2, &autre);
  ASSERT_NE(autre, nullptr);
  Ajoute(autre, "Bossa");
  testsupport::TempFolder dossier;
  gFichierOuvert = dossier.File("accompaniments.vor");
  ASSERT_TRUE(OuvreFichier(gFichierOuvert.c_str(), "wb"));
  const bool ecrit = WriteNativeScore(doc2, false, 0, 0, false, false);
  CloseFile();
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
  Ajoute(score, "Waltz");
  PlageSur(-1);
  gPas = {{k1008, 0, nullptr, 9}, {k1008, 0, nullptr, 2}};
  DialogueChoixAccompagnement(score, (*score)->rangeList0);
  InstalleServicesDocuments(documents);
  InstallIxelHooks(ixel);
  EXPECT_TRUE(gHorsScript.empty());
  EXPECT_EQ(Noms(score), (std::vector<std::string>{"Waltz", "Bossa"}));
  hooks.Restaure();
}

TEST_F(ChoixAccompagnement, OkWritesTheRangeWithItsLastMeasureCutToTheScore) {
  Ajoute(score, "A");
  Ajoute(score, "B");
  PlageSur(-1);
  char ligne[128];
  TexteLigneAccompagnement(score, -1, ligne, sizeof ligne);
  EXPECT_EQ(std::string(ligne), std::string(" ") + GetChaineMessage(39));
  TexteLigneAccompagnement(score, 0, ligne, sizeof ligne);
  EXPECT_STREQ(ligne, "0A");
  // The fields: measures 2 to 99 (the score has 6), pattern start 3; row 0 (none) selected.
  gPas = {{k1008, 13, "2", 13}, {k1008, 14, "99", 14}, {k1008, 15, "3", 1}};
  EXPECT_FALSE(DialogueChoixAccompagnement(score, (*score)->rangeList0));
  EXPECT_TRUE(gHorsScript.empty());
  EXPECT_EQ(Courante().first, 1);
  EXPECT_EQ(Courante().last, 5);
  EXPECT_EQ(Courante().patternOffset, 2);
  EXPECT_EQ(Courante().key, -1);
  // With the range on B, OK keeps B chosen, and the row shows it used.
  Courante().key = 1;
  TexteLigneAccompagnement(score, 1, ligne, sizeof ligne);
  EXPECT_STREQ(ligne, "1B");
  gPas = {{k1008, 0, "", 1}};
  EXPECT_TRUE(DialogueChoixAccompagnement(score, (*score)->rangeList0));
  EXPECT_EQ(Courante().key, 1);
  // No current range: nothing opens.
  reinterpret_cast<ListePlages*>(*(*score)->rangeList0)->selected = -1;
  gPas = {{k1008, 0, "", 1}};
  EXPECT_FALSE(DialogueChoixAccompagnement(score, (*score)->rangeList0));
  EXPECT_EQ(gPas.size(), 1u);
}

// The list item draws a row per entry when the dialog is drawn: the none row, then each name
// after its used mark.
std::string gDessinListe;
int16_t DessineEtAnnule(DialogPtr d) {
  SetDrawLogTrace(true);
  IxelDrawLogClear();
  RgnHandle tout = NewRgn();
  RectRgn(tout, &d->window.port.portRect);
  UpdateDialog(d, tout);
  DisposeRgn(tout);
  gDessinListe = IxelDrawLogText();
  SetDrawLogTrace(false);
  return 2;
}

TEST_F(ChoixAccompagnement, TheListShowsARowPerEntry) {
  Ajoute(score, "Strings");
  Ajoute(score, "Bass");
  PlageSur(1);
  ServicesDialogues sd{};
  sd.dialogueModal = DessineEtAnnule;
  InstalleServicesDialogues(sd);
  gDessinListe.clear();
  EXPECT_FALSE(DialogueChoixAccompagnement(score, (*score)->rangeList0));
  for (const std::string& texte : {std::string(GetChaineMessage(39)), std::string("Strings"), std::string("Bass")})
    EXPECT_NE(gDessinListe.find("\"" + texte + "\""), std::string::npos) << texte << "\n" << gDessinListe.substr(0, 2000);
  // The marks are not drawn as characters; the used entry gets a dot.
  EXPECT_EQ(gDessinListe.find("\"1Bass\""), std::string::npos);
  EXPECT_EQ(gDessinListe.find("\" None\""), std::string::npos);
  EXPECT_NE(gDessinListe.find("PaintOval"), std::string::npos);
}

}  // namespace
