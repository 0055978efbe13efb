// The model chooser's filter on model files written by the native writer.
#include "app/prefs/ChoixModeles.h"
#include "app/prefs/DialogueModelesPortees.h"
#include "app/prefs/ModelesPortees.h"
#include <cstdlib>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/editing/Editing.h"
#include "engine/files/DocumentFichier.h"
#include "engine/score/InstrumentRecord.h"
#include "toolkit/scrap/IxelScrap.h"
#include "engine/instruments/Instruments.h"
#include "engine/links/Plages.h"
#include "engine/rhythmband/BandeRythmes.h"
#include "engine/chords/Chords.h"
#include "engine/files/ScoreFiles.h"
#include "engine/score/ChampsFichier.h"
#include "engine/score/Document.h"
#include "engine/dialogs/common/NavigateurFichiers.h"
#include "support/PartitionPiano.h"
#include "toolkit/memory/IxelMemory.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/hooks/ServicesDialogues.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"
#include "support/TempFolder.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/core/IxelHooks.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/editing/ActionsMesure.h"
#include "engine/files/ActionsMesures.h"
#include "engine/language/Messages.h"
#include "engine/paths/Dossiers.h"
#include "engine/score/Partition.h"
#include "support/DossierUtilisateur.h"
#include <filesystem>
#include "support/TestEnvironment.h"

namespace {

class ChoixModeles : public ::testing::Test {
 protected:
  RessourcesApplication res;
  testsupport::TempFolder dir;
  int16_t langue = LangueProgramme;
  void TearDown() override {
    LangueProgramme = langue;
    SetChoixModeleNouvellePartition(true);
  }
  // A piano model named `nom` whose remarks hold the description.
  std::string Modele(const std::string& nom, const char* description) {
    const std::string chemin = dir.path + "/" + nom;
    DocumentPartition* doc = testsupport::GenerePartitionPiano(1);
    std::snprintf(doc->fichier.titles[2].text, sizeof doc->fichier.titles[2].text, "%s", description);
    EXPECT_TRUE(testsupport::EcritEtLibereDocument(chemin, doc));
    return chemin;
  }
  // The title the filter gives, "-" when the file is not listed.
  static std::string Titre(const std::string& chemin, EntreeNavigateur* entree = nullptr) {
    EntreeNavigateur e{};
    char titre[256] = "?";
    const bool liste = FiltreModele(chemin.c_str(), entree != nullptr ? entree : &e, titre);
    return liste ? titre : "-";
  }
};

TEST_F(ChoixModeles, TitlesFollowTheInterfaceLanguage) {
  const std::string quatuor = Modele("Quatuor.vor", "$0Quatuor\r$1Quartet\r$P12\r$K0\r");
  const std::string nu = Modele("Sans titre.mus", "");
  struct Cas {
    int16_t langue;
    const char* titre;
  } cas[] = {{0, "Quatuor"}, {1, "Quartet"}, {2, "Quartet"}};
  for (const Cas& c : cas) {
    LangueProgramme = c.langue;
    EntreeNavigateur e{};
    EXPECT_EQ(Titre(quatuor, &e), c.titre) << c.langue;
    EXPECT_EQ(e.ordre, 12);
    EXPECT_EQ(e.drapeaux[0], 0) << "$K0 turns the K option off";
    EXPECT_EQ(Titre(nu), "Sans titre");
  }
  EXPECT_EQ(Titre(dir.path + "/absent.vor"), "-");
  EXPECT_EQ(Titre(Modele("Notes.txt", "$1Notes\r")), "-");
}

TEST_F(ChoixModeles, MarkedAndLastDefinedModelsInEachChooser) {
  LangueProgramme = 1;
  const std::string marque = Modele("Marque.vor", "$1Marked\r$M\r");
  const std::string dernier = Modele("LastDefinedModel9960.vor", "$P32767\r$M");
  const std::string dernierSansM = Modele("LastDefinedModel9960.mus", "$P32767\r");
  const std::string ancien = Modele("LastDefinedModel9950.vor", "$P32767\r");
  SetChoixModeleNouvellePartition(true);
  EXPECT_EQ(Titre(marque), "Marked");
  EXPECT_EQ(Titre(dernier), "-");
  EXPECT_EQ(Titre(ancien), "-");
  EXPECT_EQ(Titre(dernierSansM), "-") << "only the current version's .vor is the last-defined model";
  SetChoixModeleNouvellePartition(false);
  EXPECT_EQ(Titre(marque), "-");
  EXPECT_EQ(Titre(dernier), GetChaineMessage(555));
  EXPECT_EQ(Titre(ancien), "-");
}

TEST_F(ChoixModeles, TheShippedModelsHaveTheirTitles) {
  const std::string dossier = testsupport::BinaryDir() + "/resources/Models/";
  LangueProgramme = 1;
  EXPECT_EQ(Titre(dossier + "Piano.vor"), "Piano");
  EXPECT_EQ(Titre(dossier + "Empty.vor"), "Empty score");
  LangueProgramme = 0;
  EXPECT_EQ(Titre(dossier + "Empty.vor"), "Partition vide");
}

// The shipped models read back with the bars they were written with.
TEST_F(ChoixModeles, TheShippedModelsKeepTheirMeasures) {
  const std::string dossier = testsupport::BinaryDir() + "/resources/Models/";
  for (const char* nom : {"Piano.vor", "Empty.vor"}) {
    DocumentPartition* doc = ChargeModeleCache((dossier + nom).c_str());
    ASSERT_NE(doc, nullptr) << nom;
    EXPECT_EQ((*doc->currentScore)->measureCount, 16) << nom;
    FermeModeleCache(doc);
  }
}

// Item 21 saves the preview as a model of the user's after its description, and the chooser
// lists it; alert 214 guards staves edited for one model when another is selected.
class ChooserModeles : public ChoixModeles {
 protected:
  testsupport::DossierUtilisateur utilisateur;
  void SetUp() override {
    utilisateur.Installe();
    RappelsFichiers r{};
    r.descriptionModele = DialogueDescriptionModele;
    InstalleRappelsFichiers(r);
    ASSERT_EQ(InitDossiersInstallation(nullptr, 0), 0);  // the build tree's models
    std::filesystem::create_directories(utilisateur.Fichier("Models"));
    LangueProgramme = 1;
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    OublieReglagesModele();
    utilisateur.Retire();
    ChoixModeles::TearDown();
  }
};

// The user's models folder (made when missing).
std::string DossierModelesUtilisateur() {
  PushPath("test");
  char chemin[1024] = "";
  if (VaDossierModelesUtilisateur() == noErr) GetCurrentFolderPath(chemin);
  PopPath("test");
  return chemin;
}

TEST_F(ChooserModeles, SaveAsModelWritesTheDescribedPreviewAndListsIt) {
  const std::string fichier = DossierModelesUtilisateur() + "/Duo.vor";
  ASSERT_GT(fichier.size(), 8u);
  std::filesystem::remove(fichier);
  testsupport::ScriptDialogue s;
  s.pas = {{21, nullptr},
           // Dialog 1112: the English title (language 1, item 4).
           {1, [](DialogPtr d) { SetTexteItemUTF(d, 4, "Duo"); }},
           // The name asked: the title is proposed.
           {1, nullptr},
           {2, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &s);
  char chemin[1024];
  EXPECT_FALSE(DialogueNouveauModele(chemin, true));
  EXPECT_EQ(s.pos, 4u);
  ASSERT_TRUE(std::filesystem::exists(fichier));
  EXPECT_EQ(Titre(fichier), "Duo");
  DocumentPartition* doc = ChargeModeleCache(fichier.c_str());
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ((*doc->currentScore)->measureCount, 16) << "the preview's score itself";
  EXPECT_NE(std::string(doc->fichier.titles[2].text).find("$1Duo"), std::string::npos);
  FermeModeleCache(doc);
  // Listed and selected at once: OK in a new chooser on it gives its path.
  testsupport::ScriptDialogue t{{{21, nullptr}, {1, nullptr}, {1, nullptr}, {1, nullptr}, {1, nullptr}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &t);
  // The second save of the same name is confirmed (message 659) and the chooser's OK takes it.
  EXPECT_TRUE(DialogueNouveauModele(chemin, true));
  EXPECT_EQ(GetDernierMessageConfirme(), 659);
  EXPECT_EQ(std::filesystem::path(chemin).filename(), "Duo.vor") << chemin;
  std::filesystem::remove(fichier);
  std::filesystem::remove(DossierModelesUtilisateur() + "/LastDefinedModel9960.vor");
}

TEST_F(ChooserModeles, StavesEditedForAModelAreKeptOrDroppedOrTheModelChosenAgain) {
  struct Cas {
    int16_t reponse;
    int16_t portees;  // staves of the kept copy, -1 when none
    bool memeModele;
  } cas[] = {{1, 2, true}, {2, 3, false}, {3, -1, false}};
  for (const Cas& c : cas) {
    DocumentPartition* piano = testsupport::GenerePartitionPiano(1);
    int16_t portees = -2;
    std::string avant, apres;
    char cheminChoisi[1024] = "";
    testsupport::ScriptDialogue s;
    s.pas = {{20, [&](DialogPtr) {
                // Staves edited for the selected model, none of them a model staff.
                PartitionHandle copie = DupliquePartition(piano->currentScore, ContenuTout);
                (*copie)->document = nullptr;
                GetReglagesNouveauModele().portees = copie;
                PostEventFull(keyDown, 0x7D1F, 0, TickCount(), nullptr);  // the next model
              }},
             {c.reponse, nullptr},
             {20, [&](DialogPtr) {
                const PartitionHandle p = GetReglagesNouveauModele().portees;
                portees = p != nullptr ? (*p)->staffCount : -1;
              }},
             {1, nullptr}};
    SetDialogScript(testsupport::JoueScriptDialogue, &s);
    EXPECT_TRUE(DialogueNouveauModele(cheminChoisi, true)) << c.reponse;
    EXPECT_EQ(portees, c.portees) << c.reponse;
    const std::string choisi = std::filesystem::path(cheminChoisi).filename().string();
    EXPECT_EQ(choisi == "Piano.vor", c.memeModele) << c.reponse << " " << choisi;
    FermeModeleCache(piano);
    OublieReglagesModele();
  }
}

}  // namespace

TEST(ApercuModele, AWholePageIsCentredInItsZoneWithItsProportions) {
  struct Cas {
    Rect zone, page, attendu;
  };
  const Cas cas[] = {
      // An A4 page (points) in a square zone: as high as the zone, centred across.
      {{10, 20, 290, 300}, {0, 0, 842, 595}, {10, 61, 290, 258}},
      // A landscape page in a tall zone: as wide as the zone, centred down.
      {{0, 0, 400, 200}, {0, 0, 595, 842}, {129, 0, 270, 200}},
      // A page moved from the origin keeps its size.
      {{0, 0, 100, 100}, {50, 50, 150, 150}, {0, 0, 100, 100}},
  };
  for (const Cas& c : cas) {
    const Rect r = RectPageApercu(c.zone, c.page);
    EXPECT_EQ(r.top, c.attendu.top);
    EXPECT_EQ(r.left, c.attendu.left);
    EXPECT_EQ(r.bottom, c.attendu.bottom);
    EXPECT_EQ(r.right, c.attendu.right);
    // Centred: the margins on either side differ by at most a pixel.
    EXPECT_LE(std::abs((r.left - c.zone.left) - (c.zone.right - r.right)), 1);
    EXPECT_LE(std::abs((r.top - c.zone.top) - (c.zone.bottom - r.bottom)), 1);
  }
  const Rect vide = RectPageApercu(Rect{0, 0, 100, 100}, Rect{0, 0, 0, 0});
  EXPECT_EQ(vide.bottom - vide.top, 0);
}

TEST_F(ChoixModeles, TheDescriptionDialogRewritesTheCodesWithTheScoresMarks) {
  DocumentPartition* doc = testsupport::GenerePartitionPiano(1);  // two staves of notes
  ASSERT_NE(doc, nullptr);
  std::snprintf(doc->fichier.titles[2].text, sizeof doc->fichier.titles[2].text, "$0Piano seul\r$1Solo piano\r$P12\r");
  std::string vus[2];
  testsupport::ScriptDialogue s;
  s.pas = {{13, [&](DialogPtr d) {
              vus[0] = testsupport::DialogItemText(d, 3);
              vus[1] = testsupport::DialogItemText(d, 11);
              SetTexteItem(d, 6, "Klavier");      // language 3
              SetTexteItem(d, 11, "12345");       // the priority, kept within 9999
            }},
           {1, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &s);
  EXPECT_TRUE(DialogueDescriptionModele(doc));
  EXPECT_EQ(vus[0], "Piano seul");
  EXPECT_EQ(vus[1], "12");
  EXPECT_STREQ(doc->fichier.titles[2].text, "$0Piano seul\r$1Solo piano\r$3Klavier\r$P9999\r$K1\r$N\r$M\r");

  // Cancel leaves the text; a score without a description asks 397 and, refused, opens nothing.
  testsupport::ScriptDialogue t;
  t.pas = {{2, [](DialogPtr d) { SetTexteItem(d, 3, "x"); }}};
  SetDialogScript(testsupport::JoueScriptDialogue, &t);
  EXPECT_FALSE(DialogueDescriptionModele(doc));
  EXPECT_STREQ(doc->fichier.titles[2].text, "$0Piano seul\r$1Solo piano\r$3Klavier\r$P9999\r$K1\r$N\r$M\r");
  doc->fichier.titles[2].text[0] = 0;
  SetReponseConfirmation(false);
  EXPECT_FALSE(DialogueDescriptionModele(doc));
  EXPECT_EQ(GetDernierMessageConfirme(), 397);
  SetReponseConfirmation(true);
  SetDialogScript(nullptr, nullptr);
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  LibereChampsFichierDocument(&doc->fichier);
  IxelDisposePtr(reinterpret_cast<Ptr>(doc));
}

namespace {

MesureRecord* MesuresModele(PartitionHandle score) {
  return reinterpret_cast<MesureRecord*>(*(*score)->measureTables[0]);
}

// An 8-measure piano model whose measures carry the numerators of `valeurs` (a time-signature
// field of their signature block) and a bar action at each measure of `actions`.
DocumentPartition* ModeleMesures(const std::vector<int16_t>& valeurs, const std::vector<int16_t>& actions = {}) {
  DocumentPartition* doc = testsupport::GenerePartitionPiano(static_cast<int16_t>(valeurs.size()));
  PartitionHandle score = doc->currentScore;
  for (size_t m = 0; m < valeurs.size(); ++m) MesuresModele(score)[m].signature.DisplayedTimeSignatureNumerator2 = valeurs[m];
  for (int16_t m : actions) {
    const int32_t i = AjouteActionMesure(score);
    ActionMesure* a = reinterpret_cast<ActionMesure*>(*(*score)->barActions) + i;
    a->Bar = m;
    a->Type = 3;
    a->Action = 7;
  }
  MajDerniereMesure(score);
  return doc;
}

void LibereModele(DocumentPartition* doc) {
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  LibereChampsFichierDocument(&doc->fichier);
  IxelDisposePtr(reinterpret_cast<Ptr>(doc));
}

}  // namespace

// The period search starts at b - b/2 - 1 = 3 measures for 8: a whole half is never taken.
TEST(MesuresModele, ThePeriodIsTheLargestRepeatBelowHalfTheMeasures) {
  struct Cas {
    std::vector<int16_t> valeurs;
    std::vector<int16_t> actions;
    int16_t periode;
  } const cas[] = {
      {{0, 0, 0, 0, 0, 0, 0, 0}, {}, 3},
      {{0, 0, 1, 2, 3, 1, 2, 3}, {}, 3},
      {{0, 0, 0, 0, 1, 2, 1, 2}, {}, 2},
      {{1, 2, 3, 4, 1, 2, 3, 4}, {}, 1},  // the four-measure repeat is a half
      {{0, 0, 0, 0, 0, 0, 0, 0}, {3}, 2},   // measure 3's action is not at 6
      {{0, 0, 0, 0, 0, 0, 0, 0}, {2, 5}, 3},
      {{0, 0, 0}, {}, 1},
  };
  for (const Cas& c : cas) {
    DocumentPartition* doc = ModeleMesures(c.valeurs, c.actions);
    EXPECT_EQ(PeriodeRepetitionModele(doc->currentScore), c.periode) << ::testing::PrintToString(c.valeurs);
    LibereModele(doc);
  }
}

TEST(MesuresModele, MoreMeasuresRepeatTheLastPeriodFewerAreTakenFromTheStart) {
  DocumentPartition* doc = ModeleMesures({9, 9, 1, 2, 3, 1, 2, 3}, {2, 5});
  PartitionHandle score = doc->currentScore;
  ASSERT_TRUE(AjusteNbMesuresModele(score, 40, false));
  ASSERT_EQ((*score)->measureCount, 40);
  for (int16_t m = 8; m < 40; ++m)
    EXPECT_EQ(MesuresModele(score)[m].signature.DisplayedTimeSignatureNumerator2, 1 + (m - 8) % 3) << m;
  LibereModele(doc);
  // A one-measure model: every new measure copies it, its time signature shown on the first only.
  doc = ModeleMesures({0});
  score = doc->currentScore;
  MesuresModele(score)[0].IsDisplayedTimeSignature = 1;
  MesuresModele(score)[0].ForcedNumbering = 5;
  ASSERT_TRUE(AjusteNbMesuresModele(score, 6, false));
  ASSERT_EQ((*score)->measureCount, 6);
  for (int16_t m = 1; m < 6; ++m) {
    EXPECT_EQ(MesuresModele(score)[m].IsDisplayedTimeSignature, 0) << m;
    EXPECT_EQ(MesuresModele(score)[m].ForcedNumbering, 0) << m;
  }
  LibereModele(doc);
  doc = ModeleMesures({9, 9, 1, 2, 3, 1, 2, 3}, {2, 5});
  score = doc->currentScore;
  ASSERT_TRUE(AjusteNbMesuresModele(score, 40, false));
  // Measure 5's action comes back every third measure from 8.
  std::vector<int16_t> barres;
  const auto* a = reinterpret_cast<const ActionMesure*>(*(*score)->barActions);
  for (int32_t i = 0; i < NbActions(score); ++i) barres.push_back(a[i].Bar);
  std::sort(barres.begin(), barres.end());
  std::vector<int16_t> attendu = {2, 5};
  for (int16_t m = 8; m < 40; m += 3) attendu.push_back(m);
  EXPECT_EQ(barres, attendu);
  LibereModele(doc);

  // Fewer: the first measures go, unless the model keeps its measures.
  doc = ModeleMesures({1, 2, 3, 4, 5, 6, 7, 8});
  ASSERT_TRUE(AjusteNbMesuresModele(doc->currentScore, 8, true));
  ASSERT_TRUE(AjusteNbMesuresModele(doc->currentScore, 3, true));
  EXPECT_EQ((*doc->currentScore)->measureCount, 8);
  ASSERT_TRUE(AjusteNbMesuresModele(doc->currentScore, 3, false));
  ASSERT_EQ((*doc->currentScore)->measureCount, 3);
  EXPECT_EQ(MesuresModele(doc->currentScore)[0].signature.DisplayedTimeSignatureNumerator2, 6);
  EXPECT_EQ(MesuresModele(doc->currentScore)[2].signature.DisplayedTimeSignatureNumerator2, 8);
  LibereModele(doc);
}

TEST(MesuresModele, TheKeptSettingsApplyOnceAndOrdinaryStavesGetTheChordInstrument) {
  DocumentPartition* doc = ModeleMesures({0, 0, 0, 0});
  PartitionHandle score = doc->currentScore;
  ASSERT_GE((*score)->instrumentCount, 1);
  const int16_t piano = (*(*score)->staves[0])->instrumentIndex;
  (*(*score)->staves[0])->fichier.ParamAccords5 = -1;
  GetReglagesNouveauModele().nbMesures = 12;
  ASSERT_TRUE(AppliqueReglagesModele(doc));
  EXPECT_EQ((*score)->measureCount, 12);
  EXPECT_EQ(GetReglagesNouveauModele().nbMesures, 0) << "forgotten once applied";
  EXPECT_EQ((*(*score)->staves[0])->fichier.ParamAccords5, piano);
  EXPECT_EQ((*(*score)->staves[1])->fichier.ParamAccords5, piano);
  ASSERT_TRUE(AppliqueReglagesModele(doc));
  EXPECT_EQ((*score)->measureCount, 12);
  LibereModele(doc);
}

// Titles chosen in the chooser replace the model's in the new score, styles included; so does
// a chosen base tempo.
TEST(MesuresModele, ChosenTitlesAndTempoGoToTheNewScore) {
  DocumentPartition* doc = ModeleMesures({0, 0});
  std::snprintf(doc->fichier.titles[0].text, sizeof doc->fichier.titles[0].text, "Piano");
  ReglagesNouveauModele& r = GetReglagesNouveauModele();
  r.titresChoisis = true;
  std::snprintf(r.titres[0].text, sizeof r.titres[0].text, "Sonate");
  std::snprintf(r.titres[1].text, sizeof r.titres[1].text, "A. Auteur");
  r.titres[1].style.size = 17;
  r.tempo = 132;
  ASSERT_TRUE(AppliqueReglagesModele(doc));
  EXPECT_EQ((*doc->currentScore)->tempo, 132);
  EXPECT_STREQ(doc->fichier.titles[0].text, "Sonate");
  EXPECT_STREQ(doc->fichier.titles[1].text, "A. Auteur");
  EXPECT_EQ(doc->fichier.titles[1].style.size, 17);
  EXPECT_STREQ(doc->fichier.titles[2].text, "");
  EXPECT_FALSE(GetReglagesNouveauModele().titresChoisis) << "forgotten once applied";
  EXPECT_EQ(GetReglagesNouveauModele().tempo, 0);
  ASSERT_TRUE(AppliqueReglagesModele(doc));
  EXPECT_EQ((*doc->currentScore)->tempo, 132) << "nothing chosen: the score keeps its tempo";
  LibereModele(doc);
}

// The page setup and page format chosen go to the new score, and are forgotten once applied.
TEST(MesuresModele, ChosenPageSetupAndFormatGoToTheNewScore) {
  DocumentPartition* doc = ModeleMesures({0, 0});
  ReglagesNouveauModele& r = GetReglagesNouveauModele();
  ASSERT_TRUE(GetPageSetupDocument(doc, 0, &r.miseEnPage));
  r.miseEnPage.Scale = 2.5f;
  r.miseEnPageChoisie = true;
  r.formatChoisi = true;
  r.format.paperMode = 1;
  r.format.paper[0] = Rect{0, 0, 842, 595};
  r.format.paper[1] = Rect{18, 18, 824, 577};
  r.format.relatePageTwoByTwo = 1;
  ASSERT_TRUE(AppliqueReglagesModele(doc));
  PageSetup lu{};
  ASSERT_TRUE(GetPageSetupDocument(doc, 0, &lu));
  EXPECT_FLOAT_EQ(lu.Scale, 2.5f);
  EXPECT_EQ(doc->fichier.PaperMode, 1);
  EXPECT_EQ(doc->fichier.paper[0].bottom, 842);
  EXPECT_EQ(doc->fichier.paper[1].left, 18);
  EXPECT_EQ(doc->fichier.IsRelatePageTwoByTwo, 1);
  EXPECT_FALSE(GetReglagesNouveauModele().miseEnPageChoisie);
  EXPECT_FALSE(GetReglagesNouveauModele().formatChoisi);
  // Nothing chosen: the score keeps what it has.
  ASSERT_TRUE(AppliqueReglagesModele(doc));
  ASSERT_TRUE(GetPageSetupDocument(doc, 0, &lu));
  EXPECT_FLOAT_EQ(lu.Scale, 2.5f);
  LibereModele(doc);
}

// Page setup... (item 12) edits the preview's page setup: a larger scale spreads the model over
// more pages, which the page number (item 19) and the page scroll bar (item 5) show.
TEST_F(ChoixModeles, ThePageSetupButtonKeepsTheSetupAndThePreviewShowsItsPages) {
  ASSERT_EQ(InitDossiersInstallation(nullptr, 0), 0);
  std::vector<std::string> pages;
  auto lit = [&](DialogPtr d) {
    char t[64] = "";
    GetTexteItem(d, 19, t);
    pages.push_back(t);
  };
  // The preview drawn before each click (a test window gets no updates of its own).
  auto dessine = [&](DialogPtr d) {
    RedessineItem(d, 4);
    lit(d);
  };
  testsupport::ScriptDialogue s;
  s.pas = {{15, [](DialogPtr d) { RedessineItem(d, 4); }},
           {12, lit},
           {1, [](DialogPtr d) { SetValTexteItem(d, 5, 400); }},
           {15, dessine},
           {1, lit}};
  SetDialogScript(testsupport::JoueScriptDialogue, &s);
  char chemin[1024] = "";
  ASSERT_TRUE(DialogueNouveauModele(chemin, true)) << s.pos;
  SetDialogScript(nullptr, nullptr);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0], "1/1");
  int premiere = 0, nombre = 0;
  ASSERT_EQ(std::sscanf(pages[2].c_str(), "%d/%d", &premiere, &nombre), 2) << pages[2];
  EXPECT_EQ(premiere, 1);
  EXPECT_GT(nombre, 1);
  const ReglagesNouveauModele& r = GetReglagesNouveauModele();
  EXPECT_TRUE(r.miseEnPageChoisie);
  EXPECT_FLOAT_EQ(r.miseEnPage.Scale, 4.0f);
  OublieReglagesModele();
  std::filesystem::remove(DossierModelesUtilisateur() + "/LastDefinedModel9960.vor");
}

// Item 10 of the new-score chooser edits the preview's titles; confirmed, they are kept.
TEST_F(ChoixModeles, TheTitlesButtonKeepsThePreviewsTitles) {
  ASSERT_EQ(InitDossiersInstallation(nullptr, 0), 0);
  testsupport::ScriptDialogue s;
  s.pas = {{10, nullptr}, {1, nullptr}, {1, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &s);
  char chemin[1024] = "";
  ASSERT_TRUE(DialogueNouveauModele(chemin, true));
  EXPECT_EQ(s.pos, 3u);
  const ReglagesNouveauModele& r = GetReglagesNouveauModele();
  EXPECT_TRUE(r.titresChoisis);
  EXPECT_NE(r.titres[2].text[0], '$') << "the description is no remark";
  OublieReglagesModele();
}

// Staves... (item 6) edits the preview's staves in the staff models dialog: the new score made
// from the model gets the edited staves; selecting another model drops them.
TEST_F(ChoixModeles, TheStavesEditedInTheChooserGoToTheNewScore) {
  ASSERT_EQ(InitDossiersInstallation(nullptr, 0), 0);
  auto ajouteVoix = [](DialogPtr) {
    SetListeSelection(GetListeModelesPortees(), 1);
    SelectionneEntreeParNomNavigateur(GetNavigateurModelesPortees(), "Voice.mus");
  };
  testsupport::ScriptDialogue s;
  s.pas = {{6, nullptr}, {7, ajouteVoix}, {1, nullptr}, {1, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &s);
  char chemin[1024] = "";
  ASSERT_TRUE(DialogueNouveauModele(chemin, true));
  SetDialogScript(nullptr, nullptr);
  EXPECT_EQ(s.pos, 4u);
  ASSERT_NE(GetReglagesNouveauModele().portees, nullptr);
  DocumentPartition* doc = ChargeModeleCache(chemin);
  ASSERT_NE(doc, nullptr);
  const int16_t avant = (*doc->currentScore)->staffCount;
  ASSERT_TRUE(AppliqueReglagesModele(doc));
  ASSERT_EQ((*doc->currentScore)->staffCount, avant + 1);
  EXPECT_STREQ((*(*doc->currentScore)->staves[avant])->name, "Voice");
  EXPECT_EQ((*doc->currentScore)->document, doc);
  EXPECT_EQ(GetReglagesNouveauModele().portees, nullptr);
  FermeModeleCache(doc);

  // Edited for the first model, then the second selected: alert 214 (the model's own staves are
  // no model staves) answered 3 keeps nothing.
  s = {};
  s.pas = {{6, nullptr}, {7, ajouteVoix}, {1, nullptr}, {4, [](DialogPtr) {
    PostEventFull(keyDown, 0x7D1F, 0, TickCount(), nullptr);
  }}, {3, nullptr}, {1, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &s);
  EXPECT_TRUE(DialogueNouveauModele(chemin, true));
  SetDialogScript(nullptr, nullptr);
  EXPECT_EQ(s.pos, 6u);
  EXPECT_NE(std::string(chemin).find("Empty.vor"), std::string::npos) << chemin;
  EXPECT_EQ(GetReglagesNouveauModele().portees, nullptr);
  OublieReglagesModele();
}

TEST(MesuresModele, TheChosenKeyAndTimeSignatureGoToTheWholeScore) {
  DocumentPartition* doc = ModeleMesures({0, 0, 0, 0});
  PartitionHandle score = doc->currentScore;
  ReglagesNouveauModele& r = GetReglagesNouveauModele();
  r.nbMesures = 8;
  r.armureChoisie = true;
  InitArmure(2, ModeMajeur, &r.armure);  // D major
  r.signatureChoisie = true;
  r.signature = MesuresModele(score)[0].signature;
  r.signature.ActualTimeSignatureNumerator = r.signature.DisplayedTimeSignatureNumerator = 3;
  ASSERT_TRUE(AppliqueReglagesModele(doc));
  ASSERT_EQ((*score)->measureCount, 8);
  for (int16_t m = 0; m < 8; ++m) {
    EXPECT_EQ(MesuresModele(score)[m].signature.ActualTimeSignatureNumerator, 3) << m;
    EXPECT_EQ(MesuresModele(score)[m].IsDisplayedTimeSignature, m == 0 ? 1 : 0) << m;
  }
  ArmureRecord cle{};
  GetArmurePortee((*score)->staves[0], 5, &cle);
  EXPECT_EQ(GetNumeroArmure(&cle), 2);
  // The first measure still draws its clef, key and time signature.
  for (int16_t k = 0; k < 2; ++k) {
    const auto* e = reinterpret_cast<const PorteeDescription*>(*(*(*score)->staves[k])->settings);
    EXPECT_EQ(e[GetIndexReglageAtMesure((*score)->staves[k], 0)].flags & 7, 7) << k;
  }
  EXPECT_FALSE(GetReglagesNouveauModele().armureChoisie);
  LibereModele(doc);
}

namespace {

// A rhythm of one 4/4 bar with one track on instrument `ins`.
void RythmeModele(PartitionHandle s, const char* name, int16_t ins) {
  const int16_t k = AjouteRythme(s, 0);
  ASSERT_GE(k, 0);
  MotifRythme* r = GetRythme(s, k);
  std::snprintf(r->name, sizeof r->name, "%s", name);
  r->values[0] = 1, r->values[1] = 4, r->values[2] = 4;
  Handle tracks = IxelNewHandleClear(sizeof(VarianteMotif), FourCC("test"));
  auto* t = reinterpret_cast<VarianteMotif*>(*tracks);
  t->value = ins;
  t->events = IxelNewHandleClear(sizeof(EvenementRecord), FourCC("test"));
  t->eventCount = 1;
  InitSymbole(reinterpret_cast<EvenementRecord*>(*t->events), 36, 161280);
  r = GetRythme(s, k);
  r->variants = tracks;
  r->variantCount = 1;
}

std::vector<std::pair<int, int>> PlagesListe(Handle list) {
  std::vector<std::pair<int, int>> v;
  for (int32_t i = 0; list != nullptr && i < NbPlages(list); ++i) v.emplace_back(PlagesDe(list)[i].first, PlagesDe(list)[i].last);
  std::sort(v.begin(), v.end());
  return v;
}

}  // namespace

// A model's accompaniment over an existing score: its tempo and first time signature, its
// rhythm (with its instrument) and accompaniment line repeated over every measure, the
// score's own rhythm gone; a missing model changes nothing.
TEST_F(ChoixModeles, AModelsAccompanimentGoesOverEveryMeasureOfAScore) {
  const std::string chemin = dir.path + "/Valse.vor";
  {
    DocumentPartition* m = testsupport::GenerePartitionPiano(2);
    PartitionHandle s = m->currentScore;
    (*s)->tempo = 90;
    for (int16_t k = 0; k < 2; ++k) MesuresModele(s)[k].signature.ActualTimeSignatureNumerator = MesuresModele(s)[k].signature.DisplayedTimeSignatureNumerator = 3;
    const int16_t kit = CreeInstrumentNumero(s, 20036, "Congas", 0);
    RythmeModele(s, "Valse", kit);
    (*s)->rangeList1 = CreeBandeRythmes();
    ASSERT_GE(AjoutePlage((*s)->rangeList1, -1, 0, 0, 1, 0), 0);
    (*s)->rangeList0 = NouvelleListePlages(0);
    ASSERT_EQ(AjouteAccompagnement(s), 0);
    NommeAccompagnement(s, 0, "Pop");
    ASSERT_GE(AjoutePlage((*s)->rangeList0, -1, 0, 0, 1, 0), 0);
    ASSERT_TRUE(testsupport::EcritEtLibereDocument(chemin, m));
  }
  DocumentPartition* doc = testsupport::GenerePartitionPiano(6);
  PartitionHandle score = doc->currentScore;
  (*score)->tempo = 120;
  RythmeModele(score, "Rock", 0);
  (*score)->rangeList1 = CreeBandeRythmes();
  ASSERT_GE(AjoutePlage((*score)->rangeList1, -1, 0, 0, 5, 0), 0);

  static std::string alertes;
  alertes.clear();
  ServicesDialogues capture{};
  capture.avertissement = [](void*, int16_t, const char* text) { alertes += text != nullptr ? text : ""; };
  InstalleServicesDialogues(capture);
  EXPECT_FALSE(AppliqueModeleAccompagnement((dir.path + "/absent.vor").c_str(), score));
  EXPECT_NE(alertes.find("introuvable"), std::string::npos) << alertes;
  EXPECT_EQ((*score)->tempo, 120);
  EXPECT_EQ(NbRythmes(score), 1);

  InstalleServicesDialogues(ServicesDialogues{});
  ASSERT_TRUE(AppliqueModeleAccompagnement(chemin.c_str(), score));
  EXPECT_EQ((*score)->tempo, 90);
  // Six bars of four quarters make eight of 3/4; the model's two made three.
  ASSERT_EQ((*score)->measureCount, 8);
  for (int16_t m = 0; m < 8; ++m) EXPECT_EQ(MesuresModele(score)[m].signature.ActualTimeSignatureNumerator, 3) << m;
  ASSERT_EQ(NbRythmes(score), 1) << "the score's own rhythm is cleared";
  EXPECT_STREQ(GetRythme(score, 0)->name, "Valse");
  EXPECT_EQ(PlagesListe((*score)->rangeList1), (std::vector<std::pair<int, int>>{{0, 1}, {3, 4}, {6, 7}}));
  const int16_t congas = FindInstrumentByName(score, "Congas", -1);
  ASSERT_GE(congas, 0) << "the rhythm's instrument came with it";
  EXPECT_EQ(reinterpret_cast<const VarianteMotif*>(*GetRythme(score, 0)->variants)->value, congas);
  ASSERT_EQ((*score)->accompanimentCount, 1);
  EXPECT_EQ(PlagesListe((*score)->rangeList0), (std::vector<std::pair<int, int>>{{0, 1}, {3, 4}, {6, 7}}));
  ZeroScrap();
  LibereModele(doc);
}
