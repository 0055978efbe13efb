// The solo staves dialog on a playing score: the rows and their letters, the solo mode's
// sounding staves, the followers, the held transport steps and the position by measure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/FenetresDocuments.h"
#include "engine/editing/Editing.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/Playback.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/TimeModel.h"
#include "engine/dialogs/tools/SoloPortees.h"
#include "engine/editing/InsertionMesuresPartition.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "support/DialogScript.h"
#include "support/DocumentsShell.h"
#include "support/MenuBarReset.h"
#include "support/ScoreHelpers.h"
#include "support/SortiesLecture.h"
#include "toolkit/resources/IxelResources.h"

namespace {

EventRecord Touche(char c) {
  EventRecord e{};
  e.what = keyDown;
  e.message = static_cast<uint8_t>(c);
  return e;
}

class SoloPortees : public ::testing::Test {
 protected:
  RessourcesApplication res;
  int16_t langue = -1;
  std::vector<DocumentPartition*> docs;
  testsupport::ScriptDialogue script;
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;

  void SetUp() override {
    langue = testsupport::InstalleShellAnglais();
    ASSERT_GT(langue, 0);
    VideJournalLecteur();
    testsupport::SortieSyntheMuette();
    doc = testsupport::NouveauDocumentMontre(docs);
    ASSERT_NE(doc, nullptr);
    score = doc->currentScore;
    // Four staves: 0 and 3 listed, 1 of kind 3 and 2 following staff 0 left out.
    while ((*score)->staffCount < 4) ASSERT_NE(CreePortee(score, 0), nullptr);
    (*(*score)->staves[1])->kind = 3;
    (*(*score)->staves[2])->lienPortee = 4;
    (*(*score)->staves[2])->indexLienPortee = 0;
    for (int16_t j = 0; j < 4; ++j) (*(*score)->staves[j])->fichier.IsPlayed = 1;
    while ((*score)->measureCount < 4) InsereMesures(score, 9999, 1, false, nullptr, true, true, InsertionTout, true);
  }
  void TearDown() override {
    StoppeLecture(0, 0);
    SetDialogScript(nullptr, nullptr);
    for (DocumentPartition* d : docs) FermeDocument(d);
    testsupport::DefaitMenusEtFenetres();
    CloseResFile(langue);
  }
  uint8_t Sonne(int16_t j) const { return (*(*score)->staves[j])->playbackSwitch2; }
  std::vector<int> Sonnent() const {
    std::vector<int> v;
    for (int16_t j = 0; j < 4; ++j) v.push_back(Sonne(j));
    return v;
  }
};

// The rows are staves 0 (A) and 3 (Z). Keys choose the rows, the solo mode lets only the chosen
// ones sound and the follower sounds with its staff; a second opening does nothing; the mode
// stays with the score.
TEST_F(SoloPortees, TheLettersChooseTheStavesThatSoundInSoloMode) {
  (*(*score)->staves[1])->playbackSwitch2 = 7;  // a staff of kind 3 is never touched
  std::vector<int> avant, seul, vide, premier;
  bool deuxieme = true, espace = false, chiffre = true;
  script.pas = {
      {3,
       [&](DialogPtr d) {
         deuxieme = DialogueSoloPortees() != 0;
         // The space bar with nothing chosen is taken and changes nothing.
         const EventRecord e = Touche(' ');
         espace = FiltreClavierSolo(d, &e);
         avant = Sonnent();
         const EventRecord z = Touche('z');
         EXPECT_TRUE(FiltreClavierSolo(d, &z));
         const EventRecord un = Touche('1');
         EventRecord commande = Touche('q');
         commande.modifiers = cmdKey;
         chiffre = FiltreClavierSolo(d, &un) || FiltreClavierSolo(d, &commande);
       }},
      {4,
       [&](DialogPtr d) {
         seul = Sonnent();
         const EventRecord e = Touche(' ');
         EXPECT_TRUE(FiltreClavierSolo(d, &e));
         vide = Sonnent();
         const EventRecord a = Touche('A');
         FiltreClavierSolo(d, &a);
         premier = Sonnent();
       }},
      {1, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  EXPECT_EQ(DialogueSoloPortees(), 1);
  EXPECT_FALSE(deuxieme);
  EXPECT_TRUE(espace);
  EXPECT_FALSE(chiffre);
  EXPECT_EQ(avant, (std::vector<int>{1, 7, 1, 1}));
  EXPECT_EQ(seul, (std::vector<int>{0, 7, 0, 1}));
  EXPECT_EQ(vide, (std::vector<int>{0, 7, 0, 0}));
  EXPECT_EQ(premier, (std::vector<int>{1, 7, 1, 0}));
  EXPECT_FALSE(EstSoloOuvert());
  EXPECT_EQ((*score)->modeSolo, 1);

  // Opened again: solo mode from the score, no row chosen: no listed staff sounds. Off, each
  // staff sounds as its own setting says.
  (*(*score)->staves[3])->fichier.IsPlayed = 0;
  std::vector<int> rouvert, sansSolo;
  script = testsupport::ScriptDialogue{};
  script.pas = {{3, [&](DialogPtr) { rouvert = Sonnent(); }}, {1, [&](DialogPtr) { sansSolo = Sonnent(); }}};
  EXPECT_EQ(DialogueSoloPortees(), 1);
  EXPECT_EQ(rouvert, (std::vector<int>{0, 7, 0, 0}));
  EXPECT_EQ(sansSolo, (std::vector<int>{1, 7, 1, 0}));
  EXPECT_EQ((*score)->modeSolo, 0);
}

// The held buttons' steps: in time, by seconds with the carry and never before 0:00; by measure,
// the start of the measure before or after the shown one (plus 2), never before the first.
TEST_F(SoloPortees, TheTransportStepsByASecondOrAMeasure) {
  struct Cas {
    int16_t minutes, secondes;
    bool avance;
    int16_t m, s;
  };
  const Cas cas[] = {{0, 59, true, 1, 0}, {1, 0, false, 0, 59}, {0, 0, false, 0, 0}, {2, 30, true, 2, 31}};
  for (const Cas& c : cas) {
    int16_t m = c.minutes, s = c.secondes;
    PasTempsSolo(&m, &s, c.avance);
    EXPECT_EQ(m, c.m) << c.minutes << ":" << c.secondes;
    EXPECT_EQ(s, c.s) << c.minutes << ":" << c.secondes;
  }
  ASSERT_GE((*score)->measureCount, 2);
  const int32_t mesure1 = GetTempsDebutMesure(score, 1);
  EXPECT_EQ(GetTempsMesureOrdreJeu(score, 1), mesure1);
  EXPECT_EQ(GetTempsMesureOrdreJeu(score, 5000), 0);
  EXPECT_EQ(PositionMesureSolo(score, 1, false), 2);
  EXPECT_EQ(PositionMesureSolo(score, 1, true), mesure1 + 2);
  EXPECT_EQ(PositionMesureSolo(score, 3, false), mesure1 + 2);

  // The position shown: measure 3, beat 3 and, at the score's tempo, 10 quarters; none: "--".
  const int32_t secondes = (10 * 60 + (*score)->tempo / 2) / (*score)->tempo;
  DialogPtr d = OuvreDialog(1033);
  ASSERT_NE(d, nullptr);
  const int32_t tick = GetTempsDebutMesure(score, 2) + 2 * 40320;
  AfficheTempsSolo(d, score, tick);
  auto texte = [&](int16_t item) {
    char t[256] = "";
    GetTexteItem(d, item, t, sizeof t);
    return std::string(t);
  };
  EXPECT_EQ(texte(9) + "." + texte(10) + " " + texte(12) + ":" + texte(13), "3.3 0:" + std::to_string(secondes));
  AfficheTempsSolo(d, score, -1);
  EXPECT_EQ(texte(9) + texte(13), "----");
  FermeDialog(d);
}

}  // namespace
