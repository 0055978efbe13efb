/*
 * Runs the staff-properties dialog from scripts of item hits and checks what reaches the staff
 * record. A script step's callback runs before its item takes effect, so a step on OK or Cancel
 * (items 1 and 2) still reads the open dialog with the earlier hits applied. The fixture builds a
 * document with one score and one staff, and its hooks stand in for undo, counting steps in gAnnul
 * and keeping the bytes to put back. Several tests leave the dialog itself aside and call the
 * copy, rotation or tablature functions directly.
 */
#include "engine/editing/DialoguesPortee.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/Potards.h"
#include "engine/score/ChampsFichier.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Tablature.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

// The undo ring as the dialog sees it: a step keeps a copy of the staff, undo puts it back.
struct AnnulationFactice {
  int etapes = 0, annulations = 0;
  PorteeHandle staff = nullptr;
  // Raw bytes of the record alone: blocks it reaches through handles are not copied, so undo here
  // restores plain fields such as the flags the tests look at.
  std::vector<uint8_t> copie;
};
AnnulationFactice gAnnul;

class ProprietesPortee : public ::testing::Test {
 protected:
  // As a member it is constructed before SetUp and destroyed after TearDown, so it outlives every
  // dialog a test opens.
  RessourcesApplication res;
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  PorteeHandle staff = nullptr;
  void SetUp() override {
    doc = NouvelEnregistrementDocument();
    ASSERT_NE(doc, nullptr);
    score = NouvellePartition(doc);
    ASSERT_NE(score, nullptr);
    staff = CreePorteeAvecClef(score, 0, 1, true);
    ASSERT_NE(staff, nullptr);
    // gAnnul is global; without this reset the counts and the staff handle of an earlier test
    // would leak into this one.
    gAnnul = AnnulationFactice{};
    EngineHooks h{};
    h.rememberUndoStepForPart = [](PorteeHandle p, int16_t) {
      gAnnul.etapes++;
      gAnnul.staff = p;
      // The bytes are taken at the moment of the call, so the dialog has to record its step before
      // it changes the staff, or undo would put the changed values back.
      gAnnul.copie.assign(reinterpret_cast<uint8_t*>(*p), reinterpret_cast<uint8_t*>(*p) + sizeof(PorteeRecord));
      return true;
    };
    h.undoLastStep = [](DocumentPartition*, int16_t) {
      gAnnul.annulations++;
      if (gAnnul.staff) std::memcpy(*gAnnul.staff, gAnnul.copie.data(), sizeof(PorteeRecord));
    };
    InstallEngineHooks(h);
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    SetSuiviSouris(nullptr, 0);
    InstallEngineHooks(EngineHooks{});
    ResetDialoguesPortee();
    while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
    // The views and the file fields are reached through doc, so doc itself is freed last.
    IxelDisposeHandle(doc->views);
    LibereChampsFichierDocument(&doc->fichier);
    IxelDisposePtr(reinterpret_cast<Ptr>(doc));
  }
  // Returns true when the dialog ends by OK and false on Cancel. A null p means the fixture's
  // staff. The script is held by pointer, so s must stay alive while the dialog runs.
  bool Lance(testsupport::ScriptDialogue& s, PorteeHandle p = nullptr) {
    SetDialogScript(testsupport::JoueScriptDialogue, &s);
    return DialogueProprietesPortee(doc, p ? p : staff);
  }
};

// Values of items 12 to 15 in that order, so index 1 is item 13.
std::vector<int32_t> Radios(DialogPtr d) {
  std::vector<int32_t> v;
  for (int16_t i = 12; i <= 15; ++i) v.push_back(GetValItem(d, i));
  return v;
}

}  // namespace

TEST_F(ProprietesPortee, SizeRadiosFollowTheKnobAndSetIt) {
  (*staff)->fichier.SymbolDefaultSize = 60;
  std::vector<int32_t> auDepart, apres;
  int16_t potard = 0;
  testsupport::ScriptDialogue s;
  s.pas = {{13, [&](DialogPtr d) { auDepart = Radios(d); }},
           {1, [&](DialogPtr d) {
              apres = Radios(d);
              potard = GetShortPotardItem(d, 30);
            }}};
  ASSERT_TRUE(Lance(s));
  // 60 is not the size of a listed radio, so the dialog opens with all four off; hitting item 13
  // then turns the knob (item 30) to 54, and OK stores 54.
  EXPECT_EQ(auDepart, (std::vector<int32_t>{0, 0, 0, 0}));
  EXPECT_EQ(apres, (std::vector<int32_t>{0, 1, 0, 0}));
  EXPECT_EQ(potard, 54);
  EXPECT_EQ((*staff)->fichier.SymbolDefaultSize, 54);
}

// The size and the three lyric settings are sliders showing the staff's values; a slider moved
// is stored by OK.
TEST_F(ProprietesPortee, TheSizeAndLyricSettingsAreSlidersOfTheStaffsValues) {
  ReglagesFichierPortee& f = (*staff)->fichier;
  f.SymbolDefaultSize = 60;
  f.ReglageParoles = 6;
  f.UnbreakableSpaceSlurWidth = 20;
  f.ExtraSpaceBetweenLyricLines = -3;
  struct Vu {
    int16_t item;
    bool potard;
    int16_t valeur;
  };
  std::vector<Vu> vus;
  testsupport::ScriptDialogue s;
  s.pas = {{1, [&](DialogPtr d) {
    for (int16_t item : {30, 26, 40, 44}) {
      ControlHandle c = nullptr;
      GetDialogItemAsControl(d, item, &c);
      // -1000 is none of the expected values, so an item that is not a knob fails the value check
      // too instead of being read as one.
      vus.push_back({item, IsPotard(c), IsPotard(c) ? GetShortPotardItem(d, item) : int16_t{-1000}});
    }
    // This happens in the callback of the OK step, after the opening values are collected and
    // before OK stores them: ReglageParoles goes from 6 to 9 while the untouched size stays 60.
    TournePotard(d, 26, 9);
  }}};
  ASSERT_TRUE(Lance(s));
  const int16_t attendus[] = {60, 6, 20, -3};
  ASSERT_EQ(vus.size(), 4u);
  for (size_t i = 0; i < vus.size(); ++i) {
    EXPECT_TRUE(vus[i].potard) << vus[i].item;
    EXPECT_EQ(vus[i].valeur, attendus[i]) << vus[i].item;
  }
  EXPECT_EQ(f.ReglageParoles, 9);
  EXPECT_EQ(f.SymbolDefaultSize, 60);
}

// Item 33 applies without closing. The first Apply records the step and the second reuses it, so a
// single undo on Cancel returns to the bytes from before both changes.
TEST_F(ProprietesPortee, CancelAfterTwoAppliesUndoesTheOneStep) {
  (*staff)->fichier.IsHideBarlines = 0;
  (*staff)->fichier.IsHideRests = 0;
  testsupport::ScriptDialogue s;
  s.pas = {{27, nullptr}, {33, nullptr}, {29, nullptr}, {33, nullptr}, {2, nullptr}};
  EXPECT_FALSE(Lance(s));
  EXPECT_EQ(gAnnul.etapes, 1);
  EXPECT_EQ(gAnnul.annulations, 1);
  EXPECT_EQ((*staff)->fichier.IsHideBarlines, 0);
  EXPECT_EQ((*staff)->fichier.IsHideRests, 0);

  // OK without Apply records its step and keeps the change; Cancel alone undoes nothing
  testsupport::ScriptDialogue t;
  t.pas = {{27, nullptr}, {1, nullptr}};
  EXPECT_TRUE(Lance(t));
  // The counters run on from the first dialog: one step there plus one for this OK makes 2.
  EXPECT_EQ(gAnnul.etapes, 2);
  EXPECT_EQ((*staff)->fichier.IsHideBarlines, 1);
  testsupport::ScriptDialogue u;
  u.pas = {{27, nullptr}, {2, nullptr}};
  EXPECT_FALSE(Lance(u));
  // Still the one undo of the first dialog. Had Cancel undone here without an Apply, it would have
  // taken back the change confirmed just before.
  EXPECT_EQ(gAnnul.annulations, 1);
  EXPECT_EQ((*staff)->fichier.IsHideBarlines, 1);
}

// Kind 2 is the drum staff. Copying works from 0 to 0 and from 2 to 2; the other pairs tried must
// leave the destination exactly as it was.
TEST_F(ProprietesPortee, CopiesKeepDrumAndOtherStavesApart) {
  struct Cas {
    int32_t source, destination;
    bool copie;
  };
  for (Cas c : {Cas{0, 0, true}, Cas{2, 2, true}, Cas{2, 0, false}, Cas{0, 2, false}, Cas{0, 3, false},
                Cas{0, 4, false}, Cas{0, 10, false}}) {
    PorteeHandle src = CreePorteeAvecClef(score, c.source, 1, true);
    PorteeHandle dst = CreePorteeAvecClef(score, c.destination, 1, true);
    ASSERT_TRUE(src && dst);
    (*src)->fichier.IsHideBarlines = 1;
    (*src)->fichier.TitleRotation = 45;
    (*dst)->fichier.IsHideBarlines = 0;
    (*dst)->fichier.TitleRotation = 0;
    // The literal is split after \x02 because F is a hex digit: written together, \x02F would be
    // read as one character.
    std::strcpy((*dst)->name, "\x01" "style\x02" "Flute");
    std::strcpy((*dst)->shortName, "Fl.");
    CopieProprietesPortee(nullptr, src, dst, false, false, false);
    EXPECT_EQ((*dst)->fichier.IsHideBarlines, c.copie ? 1 : 0) << c.source << " -> " << c.destination;
    // a copy keeps the destination's own names, reduced to their plain text
    EXPECT_STREQ((*dst)->name, c.copie ? "Flute" : "\x01" "style\x02" "Flute");
    // The short name carries no style prefix, so it reads the same whether the copy was made or
    // refused.
    EXPECT_STREQ((*dst)->shortName, "Fl.");
    EXPECT_EQ((*dst)->fichier.TitleRotation, c.copie ? 45 : 0) << c.source << " -> " << c.destination;
  }

  // through the dialog, applied to the whole score from a drum staff
  PorteeHandle batterie = CreePorteeAvecClef(score, 2, 1, true);
  PorteeHandle autreBatterie = CreePorteeAvecClef(score, 2, 1, true);
  (*staff)->fichier.IsHideBarlines = 0;
  (*batterie)->fichier.IsHideBarlines = 0;
  (*autreBatterie)->fichier.IsHideBarlines = 0;
  // With 2 the confirmed settings go to the whole score, yet the kind rule still holds: the other
  // drum staff takes the change and the ordinary staff does not.
  SetAppliqueProprietesA(2);
  testsupport::ScriptDialogue s;
  s.pas = {{27, nullptr}, {1, nullptr}};
  ASSERT_TRUE(Lance(s, batterie));
  EXPECT_EQ((*batterie)->fichier.IsHideBarlines, 1);
  EXPECT_EQ((*autreBatterie)->fichier.IsHideBarlines, 1);
  EXPECT_EQ((*staff)->fichier.IsHideBarlines, 0);
  EXPECT_EQ(GetAppliqueProprietesA(), 2);  // kept for the next opening
}

TEST_F(ProprietesPortee, NameRotationWrapsIntoOneTurn) {
  // 350 + 20 = 370 comes back as 10, and below, 5 - 10 = -5 comes back as 355.
  EXPECT_EQ(PasRotationNom(PasRotationNom(0, 350), 20), 10);
  EXPECT_EQ(PasRotationNom(5, -10), 355);
  // dragging the name's rotary control by 350 and then by 20 degrees
  (*staff)->fichier.TitleRotation = 0;
  const Point suivi[] = {Point{0, 0}, Point{0, 350}, Point{0, 370}};
  testsupport::ScriptDialogue s;
  // The mouse path is set just before item 41 is hit, so that the rotary control's drag is what
  // consumes it. Its moves are 350 and then 20, ending at 10.
  s.pas = {{41, [&](DialogPtr) { SetSuiviSouris(suivi, 3); }}, {1, nullptr}};
  ASSERT_TRUE(Lance(s));
  EXPECT_EQ((*staff)->fichier.TitleRotation, 10);
}

TEST_F(ProprietesPortee, TablatureStaffWithoutNotationGoesToTheTablatureDialogOnACopy) {
  (*staff)->kind = 7;
  TablatureRecord** tab = GetStaffTable(staff, PartieFrettee);
  ASSERT_NE(tab, nullptr);
  (*tab)->flags = 0x01;
  testsupport::ScriptDialogue annule;
  annule.pas = {{16, nullptr}, {2, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &annule);
  // Cancel returns 0 and leaves both the flag and the document's modified mark alone, which shows
  // that item 16 changed a copy; OK returns 1 and writes the cleared bit back.
  EXPECT_EQ(EditeReglagesPortee(doc, staff), 0);
  EXPECT_EQ((*GetPartStaffRecord(staff))->flags, 0x01);
  EXPECT_EQ(doc->modified, 0);
  testsupport::ScriptDialogue ok;
  ok.pas = {{16, nullptr}, {1, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &ok);
  EXPECT_EQ(EditeReglagesPortee(doc, staff), 1);
  EXPECT_EQ((*GetPartStaffRecord(staff))->flags, 0x00);
  EXPECT_EQ(doc->modified, 1);
  (*staff)->kind = 0;
}

namespace {

// What the alignment popup showed: its items and the checked one; it answers its item.
struct PopupAlignement {
  std::vector<std::string> items;
  std::string coche;
  int16_t reponse = 0;
};
// Menu items count from 1. The result carries 1041 in the high word and the chosen item in the low
// word, so a reponse of 3 gives 0x04110003.
int32_t RegardeAlignement(MenuRef menu, int16_t, int16_t, int16_t, void* user) {
  auto* p = static_cast<PopupAlignement*>(user);
  p->items.clear();
  for (int16_t i = 1; i <= CountMenuItems(menu); ++i) {
    char texte[256] = "";
    GetMenuItemText(menu, i, texte, sizeof texte);
    p->items.emplace_back(texte);
    if (IsItemChecked(menu, i)) p->coche = texte;
  }
  return (1041 << 16) | p->reponse;
}

}  // namespace

// The name alignment is a signed byte (-1 right, 0 left, 1 centred) shown as entry value + 2
// of its list: the popup checks the stored alignment's name and its choice gives it back.
TEST_F(ProprietesPortee, TheAlignmentPopupNamesTheStoredAlignment) {
  struct Cas {
    // Unsigned here, so -1 is written 255: -1 + 2 gives entry 1, Right.
    uint8_t stocke;
    const char* nom;
    int16_t choix;
    uint8_t donne;
  } const cas[] = {{255, "Right", 1, 255}, {0, "Left", 2, 0}, {1, "Centred", 3, 1}};
  for (const Cas& c : cas) {
    (*staff)->fichier.TitleAlignment = c.stocke;
    PopupAlignement vu;
    vu.reponse = c.choix;
    SetPopupScript(RegardeAlignement, &vu);
    testsupport::ScriptDialogue s;
    s.pas = {{5, nullptr}, {1, nullptr}};
    ASSERT_TRUE(Lance(s));
    // vu lives for one turn of the loop, so the popup script must let go of it here.
    SetPopupScript(nullptr, nullptr);
    EXPECT_EQ(vu.items, (std::vector<std::string>{"Right", "Left", "Centred"}));
    // The unary plus prints the byte as a number rather than as a character.
    EXPECT_EQ(vu.coche, c.nom) << +c.stocke;
    EXPECT_EQ((*staff)->fichier.TitleAlignment, c.donne) << +c.stocke;
  }
}

// The name's print mode: 0 never, 1 on the first system, 2 on every system (a new staff's);
// each radio is labelled with what its value does.
TEST_F(ProprietesPortee, ThePrintModeRadiosNameWhatTheyDo) {
  ASSERT_EQ((*staff)->fichier.TitlePrintMode, 2);
  std::vector<std::string> titres;
  int16_t coche = 0;
  testsupport::ScriptDialogue s;
  s.pas = {{2, [&](DialogPtr d) {
              for (int16_t i = 6; i <= 8; ++i) {
                ControlHandle c = nullptr;
                GetDialogItemAsControl(d, i, &c);
                char titre[256] = "";
                // A missing control still adds an empty title, so the list keeps three entries and
                // the comparison shows which one is absent.
                if (c != nullptr) GetControlTitle(c, titre);
                titres.emplace_back(titre);
                if (GetValItem(d, i)) coche = i;
              }
            }}};
  EXPECT_FALSE(Lance(s));
  EXPECT_EQ(titres, (std::vector<std::string>{"Names not printed", "Name on the first system", "Names on every system"}));
  // The radios start at item 6 for mode 0, so mode 2 is item 6 + 2 = 8.
  EXPECT_EQ(coche, 8);
}
