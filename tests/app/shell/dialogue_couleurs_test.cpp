// The colouring dialog driven through the event queue, its pitch rules and the rules file.
#include "app/shell/DialogueCouleurs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/Commandes.h"
#include "app/shell/FenetresDocuments.h"
#include "workspace/Workspace.h"
#include "engine/chords/NotesAccords.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Evenements.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/selection/CommandesSelection.h"
#include "support/DialogScript.h"
#include "support/DocumentsShell.h"
#include "support/FilesAndPrograms.h"
#include "support/MenuBarReset.h"
#include "support/ScoreHelpers.h"
#include "support/TempFolder.h"
#include "toolkit/folders/IxelFolders.h"

namespace {

// The pitches a rule names, as a list.
std::vector<int> Hauteurs(const char* texte, bool* ok) {
  // One flag for each pitch from 0 to 127, the index being the pitch itself.
  uint8_t flags[128];
  *ok = ParseEnsembleHauteurs(texte, flags);
  std::vector<int> v;
  for (int p = 0; p < 128; ++p)
    if (flags[p]) v.push_back(p);
  return v;
}

// Every pitch whose class, counted from C = 0, lies between both bounds included: Classes(2, 2)
// gives 2, 14, 26 and so on up to 122.
std::vector<int> Classes(int bas, int haut) {
  std::vector<int> v;
  for (int p = 0; p < 128; ++p)
    if (p % 12 >= bas && p % 12 <= haut) v.push_back(p);
  return v;
}
// Both bounds are included, so De(62, 65) gives four pitches.
std::vector<int> De(int bas, int haut) {
  std::vector<int> v;
  for (int p = bas; p <= haut; ++p) v.push_back(p);
  return v;
}

// Runs the dialog on a selected bar of four events, C4, D4, a rest and D5; the colour lists in the
// tests follow that order.
class DialogueCouleursTest : public ::testing::Test {
 protected:
  RessourcesApplication res;
  int16_t langue = -1;
  std::vector<DocumentPartition*> docs;
  DocumentPartition* doc = nullptr;

  void SetUp() override {
    // The result is the reference of the language resource file, which TearDown closes once the
    // documents and menus that may use it are gone.
    langue = testsupport::InstalleShellAnglais();
    ASSERT_GT(langue, 0);
    doc = testsupport::NouveauDocumentMontre(docs);
    ASSERT_NE(doc, nullptr);
    // C4, D4, a rest, D5: one bar
    for (int p : {60, 62, -1, 74}) {
      PorteeHandle staff = Portee();
      // The count before the insertion is the index of the new last event. Evts() is called only
      // after the insertion, so that it follows the handles to the events as they then stand; a
      // pitch of -1 makes the rest.
      const int32_t i = (*staff)->eventCount;
      ASSERT_TRUE(InsereEvenement(staff, i));
      InitSymbole(&Evts()[i], static_cast<int16_t>(p), 40320);
    }
    SelectionneToutePartition(doc);
  }
  void TearDown() override {
    for (DocumentPartition* d : docs) FermeDocument(d);
    SetDialogScript(nullptr, nullptr);
    testsupport::DefaitMenusEtFenetres();
    CloseResFile(langue);
  }
  PorteeHandle Portee() const { return (*doc->currentScore)->staves[0]; }
  // Follows the handles again at each call, so no caller relies on a pointer taken before the
  // events changed.
  EvenementRecord* Evts() const { return reinterpret_cast<EvenementRecord*>(*(*Portee())->events); }
  std::vector<int> Couleurs() const {
    std::vector<int> v;
    for (int i = 0; i < 4; ++i) v.push_back(GetCouleurEvenement(Evts()[i]));
    return v;
  }
  // Returns what the dialog returns: true when it ends with OK, false when it ends with Cancel.
  bool Lance(testsupport::ScriptDialogue& s) {
    SetDialogScript(testsupport::JoueScriptDialogue, &s);
    return DialogueCouleurs(doc);
  }
};

}  // namespace

TEST(EnsemblesHauteurs, RulesNameClassesOrRanges) {
  struct Cas {
    const char* texte;
    std::vector<int> attendu;
  };
  // A letter without an octave names its class in every octave, while one with an octave names a
  // single pitch, with C4 = 60: D4 is 62, F4 is 65, D3 is 50 and G5 is 79. A missing bound runs to
  // the end of the range, and bounds in the wrong order are swapped. An empty text names no pitch,
  // but a lone dash names all 128.
  const std::vector<Cas> cas = {
      {"D", Classes(2, 2)},
      {"D-F", Classes(2, 5)},
      {"D4-F4", De(62, 65)},
      {"-D3", De(0, 50)},
      {"D4-", De(62, 127)},
      {"A-D", Classes(2, 9)},  // the classes from D up to A
      {" D4 - F4 ", De(62, 65)},
      {"C4, G5", {60, 79}},
      {"F4-D4", De(62, 65)},
      {"", {}},
      {"-", De(0, 127)},
  };
  for (const Cas& c : cas) {
    // `ok` starts at the value opposite to the one expected, here and below, so the parser has to
    // write it.
    bool ok = false;
    EXPECT_EQ(Hauteurs(c.texte, &ok), c.attendu) << c.texte;
    EXPECT_TRUE(ok) << c.texte;
  }
  // One bad part is enough to refuse the text: "C4, x" fails although C4 alone is valid.
  for (const char* faux : {"H", "D4-Q", "C4, x", "D99"}) {
    bool ok = true;
    Hauteurs(faux, &ok);
    EXPECT_FALSE(ok) << faux;
  }
}

TEST(ReglesCouleursFichier, RoundTripsAndRefusesWhatEndsEarly) {
  RegleCouleur regles[kNbReglesCouleur]{};
  std::snprintf(regles[0].texte, sizeof regles[0].texte, "D4-F4");
  regles[0].couleur = 37;
  std::snprintf(regles[11].texte, sizeof regles[11].texte, "A-D");
  regles[11].couleur = -2;
  const std::string octets = OctetsReglesCouleurs(regles);
  // Two version bytes, the length 5, the text, then the colour with its high byte first, 37 being
  // 0x25: 10 bytes in all. The literal is split because \x05 followed by D4 would be read as one
  // longer hex escape, and the length is given because of the zero bytes inside.
  EXPECT_EQ(octets.substr(0, 10), std::string("\x01\x00\x05" "D4-F4\x00\x25", 10));
  // The version takes 2 bytes, each of the 12 rules 1 for its length and 2 for its colour, and the
  // two texts 5 and 3: 46 bytes.
  EXPECT_EQ(octets.size(), 2u + 12 * 3 + 5 + 3);
  RegleCouleur lues[kNbReglesCouleur]{};
  ASSERT_TRUE(LitOctetsReglesCouleurs(reinterpret_cast<const uint8_t*>(octets.data()), octets.size(), lues));
  EXPECT_STREQ(lues[11].texte, "A-D");
  EXPECT_EQ(lues[11].couleur, -2);
  EXPECT_EQ(lues[0].couleur, 37);

  RegleCouleur gardees[kNbReglesCouleur]{};
  std::snprintf(gardees[3].texte, sizeof gardees[3].texte, "kept");
  // Every shorter prefix, the empty one included, must be refused without touching the
  // destination; "kept" would be lost if rules were stored as they are read.
  for (size_t n = 0; n < octets.size(); ++n) {
    EXPECT_FALSE(LitOctetsReglesCouleurs(reinterpret_cast<const uint8_t*>(octets.data()), n, gardees)) << n;
    EXPECT_STREQ(gardees[3].texte, "kept");
  }
  std::string autreVersion = octets;
  autreVersion[1] = 1;
  EXPECT_FALSE(LitOctetsReglesCouleurs(reinterpret_cast<const uint8_t*>(autreVersion.data()), autreVersion.size(), gardees));
  // A long text (255 and a 16-bit length) is cut to 99 bytes.
  std::string longue = std::string("\x01\x00\xFF\x01\x2C", 5) + std::string(300, 'C') + std::string("\x00\x07", 2);
  // The other 11 rules are empty, 3 zero bytes each, as the reader expects all twelve. 0x012C is
  // 300, and the colour 7 checked below is found only if all 300 characters are skipped, not just
  // the 99 that are kept.
  for (int k = 1; k < 12; ++k) longue += std::string("\x00\x00\x00", 3);
  ASSERT_TRUE(LitOctetsReglesCouleurs(reinterpret_cast<const uint8_t*>(longue.data()), longue.size(), gardees));
  EXPECT_EQ(std::string(gardees[0].texte), std::string(99, 'C'));
  EXPECT_EQ(gardees[0].couleur, 7);

  // A name must stay within the current folder: separators are refused, and so are two dots in a
  // row even without one.
  for (const char* nom : {"", "../colors.cfg", "a/b.cfg", "x..cfg"}) EXPECT_FALSE(NomFichierReglesAcceptable(nom)) << nom;
  EXPECT_TRUE(NomFichierReglesAcceptable("colors-2.cfg"));
}

TEST(ReglesCouleursFichier, SavedAndLoadedInTheCurrentFolder) {
  testsupport::TempFolder dossier;
  // Remembers the current folder so that the PopPath with the same label can return to it after
  // the test.
  PushPath("test");
  ASSERT_TRUE(ChangeToFolderPath(dossier.path.c_str()));
  GetReglagesCouleurs().regles[2] = RegleCouleur{"C-E", 12};
  ASSERT_TRUE(EcritFichierReglesCouleurs("colors-1.cfg"));
  EXPECT_FALSE(EcritFichierReglesCouleurs("../colors-1.cfg"));
  // The rule is emptied between saving and loading, so the values checked next can only come from
  // the file.
  GetReglagesCouleurs().regles[2] = RegleCouleur{};
  ASSERT_TRUE(LitFichierReglesCouleurs("colors-1.cfg"));
  EXPECT_STREQ(GetReglagesCouleurs().regles[2].texte, "C-E");
  EXPECT_EQ(GetReglagesCouleurs().regles[2].couleur, 12);
  PopPath("test");
}

TEST_F(DialogueCouleursTest, RulesColourTheirPitchesAndALaterRuleWins) {
  ReglagesCouleurs& r = GetReglagesCouleurs();
  r.regles[0].couleur = 5;
  r.regles[1].couleur = 9;
  r.couleurSilences = 3;
  testsupport::ScriptDialogue s;
  s.pas = {{18, [](DialogPtr d) {
              SetTexteItem(d, 23, "D");
              SetTexteItem(d, 25, "D5-");
              SetValItem(d, 12, 0);
            }},
           {1, nullptr}};
  EXPECT_TRUE(Lance(s));
  // C4 matches no rule and stays 0, D4 matches only "D" and takes 5, and the rest takes its own
  // colour 3. D5 (74) matches both "D" and "D5-", and the later rule gives 9.
  EXPECT_EQ(Couleurs(), (std::vector<int>{0, 5, 3, 9}));
  EXPECT_TRUE(r.parRegles);
  EXPECT_STREQ(r.regles[1].texte, "D5-");
  // One undo step takes every colour back.
  UndoLastStep(doc, 0);
  EXPECT_EQ(Couleurs(), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(DialogueCouleursTest, AnUnreadableRuleKeepsTheDialogAndCancelUndoesTheApplication) {
  GetReglagesCouleurs().regles[0].couleur = 5;
  GetReglagesCouleurs().couleurNotes = 8;
  int16_t focus = 0;
  testsupport::ScriptDialogue s;
  // The first OK meets "Q4" and raises an alert, which uses a step of its own for its OK. The
  // dialog then remains open with the focus on the faulty text, item 25, until Cancel.
  s.pas = {{17, nullptr},
           {3, nullptr},  // apply: every note 8
           {18, [](DialogPtr d) {
              SetTexteItem(d, 23, "D4");
              SetTexteItem(d, 25, "Q4");
            }},
           {1, nullptr},  // OK: the alert
           {1, nullptr},  // its OK
           {2, [&](DialogPtr d) { focus = d->focusItem; }}};
  const int32_t avant = GetNbAvertissements();
  EXPECT_FALSE(Lance(s));
  EXPECT_EQ(GetNbAvertissements(), avant + 1);
  EXPECT_STREQ(GetDernierAvertissement(), "Illegal data");
  EXPECT_EQ(focus, 25);
  // Apply had already coloured the notes 8, so the zeros show that Cancel undoes it.
  EXPECT_EQ(Couleurs(), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(DialogueCouleursTest, TheNotesMenuOpensItAndOkAfterApplyKeepsOneStep) {
  GetReglagesCouleurs().couleurNotes = 8;
  testsupport::ScriptDialogue s;
  s.pas = {{17, nullptr}, {3, nullptr}, {1, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &s);
  ExecuteCommandeMenu(130, 1);
  EXPECT_EQ(s.pos, 3u);
  EXPECT_EQ(Couleurs(), (std::vector<int>{8, 8, 0, 8}));
  // Had OK added a step of its own after Apply, a single undo would leave the notes at 8.
  UndoLastStep(doc, 0);
  EXPECT_EQ(Couleurs(), (std::vector<int>{0, 0, 0, 0}));
}
