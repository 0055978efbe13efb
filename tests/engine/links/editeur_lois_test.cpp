/*
 * Drives the dialog that edits a staff's rules without a user, then checks the rule table, the
 * notes and the list rows it leaves. A test fills gPas with steps; Script plays them one at a time
 * while DialogueLoisPortee runs, and each step may inspect or set items before it returns the item
 * to click. Question answers the confirmation from gOui and counts it. The script, the callbacks
 * and these globals outlive a test, so the fixture sets them afresh before each one and removes
 * the script and callbacks afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/dialogs/links/EditeurLois.h"
#include "links_fixture.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"
#include "engine/score/PorteeQueries.h"
#include "toolkit/dialogs/IxelDialogs.h"

namespace {

// Steps are consumed in order through gPasFait. A test that runs the dialog twice must zero
// gPasFait along with the new list, or Script would start partway through it or past its end.
std::vector<std::function<int16_t(DialogPtr)>> gPas;
size_t gPasFait = 0;
// Once the steps run out the answer is 2, the cancel item, so a dialog that keeps asking is closed
// instead of waiting for ever.
int16_t Script(DialogPtr d, void*) { return gPasFait < gPas.size() ? gPas[gPasFait++](d) : 2; }
int gQuestions = 0;
bool gOui = true;
bool Question(int16_t n, const char*) {
  EXPECT_EQ(n, 521);
  ++gQuestions;
  return gOui;
}

// Returns its argument unchanged; it only marks a step's result as an item number.
int16_t Clic(int16_t item) {
  return item;
}

class EditeurLois : public LinksFixture {
 protected:
  RessourcesApplication res;
  void SetUp() override {
    // A fatal failure here makes gtest skip the test body, so no dialog is opened without the
    // application's resources.
    ASSERT_GT(res.ref, 0);
    gPas.clear();
    gPasFait = 0;
    gQuestions = 0;
    gOui = true;
    SetDialogScript(Script, nullptr);
    RappelsFichiers r{};
    r.question = Question;
    InstalleRappelsFichiers(r);
    MakeScore(2);
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    InstalleRappelsFichiers(RappelsFichiers{});
    LinksFixture::TearDown();
  }
  // Appends a rule told apart from the others by its pitch and its title, "rule 60" for pitch 60.
  // It returns void because ASSERT_GE needs that.
  static void Regle(PorteeHandle s, int16_t pitch, bool racine = false) {
    int16_t n = NouvelleLoi(s);
    ASSERT_GE(n, 0);
    LoiRecord* r = GetLoiPortee(s, n);
    r->ShapeCriterion = r->ColorCriterion = -1;
    r->PitchCriterion = pitch;
    r->MaxVelocityCriterion = 127;
    r->AppliedInstrument = -1;
    r->IsRootNote = racine;
    std::snprintf(r->Title, sizeof r->Title, "rule %d", pitch);
  }
};

TEST_F(EditeurLois, FirstClickMakesARuleAndOkKeepsIt) {
  PorteeHandle s = Staff({{60, 40320}});
  gPas = {[](DialogPtr d) {
            EXPECT_FALSE(IsItemActif(d, 8));  // nothing to delete yet
            return Clic(12);
          },
          [](DialogPtr d) {
            EXPECT_TRUE(IsItemActif(d, 8));
            EXPECT_EQ(GetValItem(d, 12), 1);
            return Clic(1);
          }};
  EXPECT_TRUE(DialogueLoisPortee(nullptr, s));
  ASSERT_EQ((*s)->ruleCount, 1);
  EXPECT_EQ(GetLoiPortee(s, 0)->IsContinueProcessing, 1);
}

TEST_F(EditeurLois, TheTitleIsTheStaffsNameOrTheDialogsOwn) {
  std::string propre;
  // The expected default title is read from the dialog resource itself, so the test does not
  // depend on its wording.
  if (DialogPtr d = IxelNewDialog(1096)) {
    propre = d->window.title;
    IxelDisposeDialog(d);
  }
  ASSERT_FALSE(propre.empty());
  struct Cas {
    const char* nom;
    std::string titre;
  } const cas[] = {{"", propre}, {"Flute", "Flute"}};
  for (const Cas& c : cas) {
    PorteeHandle s = Staff({{60, 40320}});
    SetNomPortee(s, c.nom);
    std::string titre;
    gPas = {[&](DialogPtr d) {
      titre = d->window.title;
      return Clic(2);
    }};
    // Without this the second pass would find gPasFait at 1 with a single step in the list: Script
    // would cancel at once and titre would stay empty.
    gPasFait = 0;
    DialogueLoisPortee(nullptr, s);
    EXPECT_EQ(titre, c.titre) << c.nom;
  }
}

TEST_F(EditeurLois, CancelRestoresTheTable) {
  PorteeHandle s = Staff({{60, 40320}});
  Regle(s, 60);
  Regle(s, 62);
  // The edits pile up in one session, a new title, item 12 switched on, then items 8 and 9, so
  // cancelling has to undo them together.
  gPas = {[](DialogPtr d) {
            SetTexteItem(d, 10, "renamed");
            return Clic(12);
          },
          [](DialogPtr) { return Clic(8); }, [](DialogPtr) { return Clic(9); },
          [](DialogPtr) { return Clic(2); }};
  EXPECT_FALSE(DialogueLoisPortee(nullptr, s));
  ASSERT_EQ((*s)->ruleCount, 2);
  EXPECT_STREQ(GetLoiPortee(s, 0)->Title, "rule 60");
  EXPECT_EQ(GetLoiPortee(s, 0)->IsContinueProcessing, 0);
  EXPECT_STREQ(GetLoiPortee(s, 1)->Title, "rule 62");
}

TEST_F(EditeurLois, RemovingUnusedRulesKeepsRootRules) {
  PorteeHandle s = Staff({{60, 40320}});
  Regle(s, 60);
  Regle(s, 70);
  Regle(s, 72, true);
  // The staff's one note is 60, so rules 70 and 72 are both unused; 72 survives item 7 only
  // because it is a root rule.
  gPas = {[](DialogPtr) { return Clic(7); }, [](DialogPtr) { return Clic(1); }};
  EXPECT_TRUE(DialogueLoisPortee(nullptr, s));
  ASSERT_EQ((*s)->ruleCount, 2);
  EXPECT_EQ(GetLoiPortee(s, 0)->PitchCriterion, 60);
  EXPECT_EQ(GetLoiPortee(s, 1)->PitchCriterion, 72);
}

TEST_F(EditeurLois, ChangedPitchMovesTheSymbolsThatUsedIt) {
  PorteeHandle s = Staff({{60, 40320}, {64, 40320}});
  Regle(s, 60);
  // The pitch criterion moved to 65 on the criterion staff: the symbol the rule played follows.
  gPas = {[](DialogPtr d) {
            SetValItem(d, 21, 65);
            return Clic(21);
          },
          [](DialogPtr) { return Clic(1); }};
  // A copy by value, since the dialog changes the stored rule; it still holds pitch 60 for the
  // last check below.
  LoiRecord avant = *GetLoiPortee(s, 0);
  // A rule compared with itself must score at least 1879048192, the sum of the three bits.
  EXPECT_GE(ScoreSuccesseurLoi(score, &avant, &avant), (1LL << 30) + (1LL << 29) + (1LL << 28));
  EXPECT_TRUE(DialogueLoisPortee(nullptr, s));
  EXPECT_EQ(GetLoiPortee(s, 0)->PitchCriterion, 65);
  EXPECT_EQ(Ev(s, 0).pitch, 65);
  // Pitch 64 was not caught by the rule on 60, so it must stay put.
  EXPECT_EQ(Ev(s, 1).pitch, 64);
  EXPECT_EQ(gQuestions, 1);

  // With no to the question nothing moves.
  gOui = false;
  gPasFait = 0;
  gPas = {[](DialogPtr d) {
            SetValItem(d, 21, 67);
            return Clic(21);
          },
          [](DialogPtr) { return Clic(1); }};
  // Answering no still closes the dialog with OK; only the note keeps its 65 while the item was
  // set to 67.
  EXPECT_TRUE(DialogueLoisPortee(nullptr, s));
  EXPECT_EQ(Ev(s, 0).pitch, 65);

  // A rule with another instrument cannot take over.
  LoiRecord autre = avant;
  autre.IsDefaultInstrument = 1;
  EXPECT_EQ(ScoreSuccesseurLoi(score, &avant, &autre), -1);
}

}  // namespace

namespace {

// The list's rows: each column's text from the rule, and red for rules with the same criteria.
TEST_F(EditeurLois, TheListRowsShowEachRulesCriteria) {
  PorteeHandle s = Staff({{60, 40320}});
  struct Cas {
    const char* titre;
    int16_t pitch;
    uint8_t anyOctave, rootRelative, velocity, defaultInstrument;
    const char* attenduTitre;
    const char* attenduHauteur;
    const char* attenduVitesse;
    const char* attenduInstrument;
  };
  // Pitches are reduced by octave where a flag asks for it: 64 is 5 * 12 + 4, hence "Root + 4",
  // and 62 leaves 2, hence D. Each rule stores velocities 10 and 90, but only the one with the
  // velocity flag shows them.
  const Cas cas[] = {
      {"", -1, 0, 0, 0, 1, "<--->", "", "", "Staff instrument"},
      {"root", 64, 0, 1, 0, 0, "root", "Root + 4", "", "???"},
      {"any", 62, 1, 0, 1, 0, "any", "D (any octave)", "10-90", "???"},
  };
  for (const Cas& c : cas) {
    const int16_t n = NouvelleLoi(s);
    ASSERT_GE(n, 0);
    LoiRecord* r = GetLoiPortee(s, n);
    std::snprintf(r->Title, sizeof r->Title, "%s", c.titre);
    r->ShapeCriterion = r->ColorCriterion = -1;
    r->PitchCriterion = c.pitch;
    r->IsAnyOctave = c.anyOctave;
    r->IsRootRelative = c.rootRelative;
    r->IsVelocityCriterion = c.velocity;
    r->MinVelocityCriterion = 10;
    r->MaxVelocityCriterion = 90;
    r->IsDefaultInstrument = c.defaultInstrument;
    r->AppliedInstrument = -1;
    r->IsContinueProcessing = n == 0;
  }
  // Row n is checked against cas[n], which relies on new rules being added in call order.
  for (int16_t n = 0; n < 3; ++n) {
    const LigneLoi l = LigneListeLoi(s, n);
    SCOPED_TRACE(n);
    EXPECT_EQ(l.titre, cas[n].attenduTitre);
    EXPECT_EQ(l.hauteur, cas[n].attenduHauteur);
    EXPECT_EQ(l.vitesse, cas[n].attenduVitesse);
    EXPECT_EQ(l.instrument, cas[n].attenduInstrument);
    EXPECT_EQ(l.suite, n == 0);
    EXPECT_FALSE(l.doublon);
  }
  // A plain pitch shows its octave; the rule that catches the staff's note has the bullet.
  GetLoiPortee(s, 1)->IsRootRelative = 0;
  // Now equal to the staff's note, so this row becomes the used one, while the D rule still
  // catches nothing.
  GetLoiPortee(s, 1)->PitchCriterion = 60;
  const LigneLoi c4 = LigneListeLoi(s, 1);
  EXPECT_NE(c4.hauteur.find_first_of("0123456789"), std::string::npos) << c4.hauteur;
  EXPECT_TRUE(c4.utilisee);
  EXPECT_FALSE(LigneListeLoi(s, 2).utilisee);
  // The same criteria under another title: both rows red.
  const int16_t copie = NouvelleLoi(s);
  *GetLoiPortee(s, copie) = *GetLoiPortee(s, 2);
  // The assignment above copied these pointers as well; clearing them leaves what they point to
  // with rule 2 alone.
  GetLoiPortee(s, copie)->objetApplique.marques = nullptr;
  GetLoiPortee(s, copie)->objetApplique.suite = nullptr;
  // Only the title differs now, which shows that titles play no part in finding duplicates.
  std::snprintf(GetLoiPortee(s, copie)->Title, 256, "copy");
  EXPECT_TRUE(LigneListeLoi(s, 2).doublon);
  EXPECT_TRUE(LigneListeLoi(s, copie).doublon);
  EXPECT_FALSE(LigneListeLoi(s, 0).doublon);
}

}  // namespace
