// The settings dialogs of a fretted part: the values' ranges, what OK and Cancel leave, the
// instrument list, the removal of the tablature and the user's default part in Guitare.def.
#include "engine/dialogs/instruments/DialogueInstrument.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/CablageMoteur.h"
#include "engine/editing/PartieTablature.h"
#include "engine/ObservateursMoteur.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/instruments/Instruments.h"
#include "engine/tablature/TablatureFrettee.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/score/PorteeList.h"
#include "engine/diagrams/Manches.h"
#include "support/DialogScript.h"
#include "support/DossierUtilisateur.h"
#include "support/ScoreHelpers.h"
#include "support/TempFolder.h"
#include "toolkit/platform/PlatformInput.h"

namespace {

class ReglagesGuitare : public ::testing::Test {
 protected:
  RessourcesApplication res;
  testsupport::DossierUtilisateur dossier;
  ObservateursModele avant{};
  DocumentUnePartition doc;
  PartitionHandle score = doc.score;
  PorteeHandle staff = nullptr;

  void SetUp() override {
    ASSERT_GT(res.ref, 0);
    dossier.Installe();
    avant = Observateurs();
    ObservateursModele t = avant;
    RemplitObservateursMoteur(&t);
    InstalleObservateurs(t);
    LibereNecks();
    // Two necks: a guitar and a diatonic neck (notation mode 2).
    NeckRecord guitare{};
    guitare.ID = 1001;
    std::strcpy(guitare.Name, "Guitar");
    guitare.stringCount = 6;
    const int16_t hauteurs[6] = {64, 59, 55, 50, 45, 40};
    for (int i = 0; i < 6; ++i) guitare.strings[i] = CordeNeck{hauteurs[i], 24, 0};
    ASSERT_TRUE(AjouteNeck(&guitare));
    NeckRecord diatonique{};
    diatonique.ID = 1500;
    std::strcpy(diatonique.Name, "Dulcimer");
    diatonique.Mode = ModeTabDiatonique;
    diatonique.stringCount = 3;
    for (int i = 0; i < 3; ++i) diatonique.strings[i] = CordeNeck{static_cast<int16_t>(62 - 7 * i), 16, 0};
    ASSERT_TRUE(AjouteNeck(&diatonique));
    ASSERT_NE(score, nullptr);
    staff = CreePorteeAvecClef(score, TypePorteeTablature, 1, false);
    ASSERT_NE(staff, nullptr);
    ASSERT_NE(D(), nullptr);
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    SetReponseConfirmation(true);
    ResetServicesDialogues();
    LibereNecks();
    InstalleObservateurs(avant);
    dossier.Retire();
  }
  TablatureRecord** Part() { return GetPartStaffRecord(staff); }
  DonneesFrettees* D() { return Part() != nullptr ? DonneesFretteesPartie(*Part()) : nullptr; }
  int16_t Complet(testsupport::ScriptDialogue& s) {
    SetDialogScript(testsupport::JoueScriptDialogue, &s);
    return DialogueReglagesGuitare(nullptr, staff, false);
  }
  // A new fretted part on a new notation staff, as the tablature command makes one.
  TablatureRecord** NouvellePartie() {
    PorteeHandle p = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
    if (p == nullptr) return nullptr;
    TablatureRecord** own = GetStaffTable(p, PartieFrettee);
    if (own != nullptr) ReinitPartie(own);
    return GetPartStaffRecord(p);
  }
  static bool Existe(const std::string& path) { return std::ifstream(path).good(); }
  static std::function<void(DialogPtr)> Texte(int16_t item, const char* text) {
    return [item, text](DialogPtr d) { SetTexteItem(d, item, text); };
  }
};

// The mouse over row `row` of the list item (16-pixel rows from its top), for the list's click.
void SourisSurLigne(DialogPtr d, int16_t row) {
  Rect r{};
  GetItemRect(d, 3, &r);
  Point p{static_cast<int16_t>(r.top + 16 * row + 8), static_cast<int16_t>(r.left + 20)};
  p.h = static_cast<int16_t>(p.h - d->window.port.portRect.left + d->window.port.globalOrigin.h);
  p.v = static_cast<int16_t>(p.v - d->window.port.portRect.top + d->window.port.globalOrigin.v);
  UpdatePlatformInputState(0, p, 0);
}

}  // namespace

// Each value field refuses the first value past either end of its range (the focus goes to it
// and the dialog stays open) and takes its bounds.
TEST_F(ReglagesGuitare, EachValueOutOfItsRangeKeepsTheDialogOpenOnIt) {
  struct Cas {
    int16_t item;
    const char* refuse;
    const char* borne;
    int16_t champ;  // fingering parameter, -1 the capo
    int16_t valeur;
  };
  const Cas cas[] = {{8, "9", "8", 0, 8},        {8, "0", "1", 0, 1},         {9, "201", "-100", 1, -100},
                     {10, "-101", "200", 2, 200}, {11, "300", "-100", 3, -100}, {12, "-1", "500", 4, 500},
                     {13, "1", "128", 5, 128},   {7, "129", "128", -1, 128}};
  for (const Cas& c : cas) {
    int16_t focus = 0;
    int tours = 0;
    testsupport::ScriptDialogue s;
    s.pas = {{1, Texte(c.item, c.refuse)},
             {1, [&](DialogPtr d) {
                focus = reinterpret_cast<DialogRecord*>(d)->focusItem;
                ++tours;
                SetTexteItem(d, c.item, c.borne);
              }}};
    ASSERT_EQ(Complet(s), 1) << c.item;
    EXPECT_EQ(tours, 1) << c.item;
    EXPECT_EQ(focus, c.item) << c.item;
    EXPECT_EQ(c.champ < 0 ? D()->capo : D()->fingering[c.champ], c.valeur) << c.item;
  }
}

// OK stores the fields and switches into the part and keeps its operations; Cancel after the
// same steps leaves the part's bytes as they were.
TEST_F(ReglagesGuitare, OkStoresTheValuesAndCancelLeavesThePartWhole) {
  std::vector<uint8_t> avantBytes(sizeof(TablatureRecord));
  std::memcpy(avantBytes.data(), *Part(), sizeof(TablatureRecord));
  auto pas = [&]() {
    return std::vector<testsupport::PasDialogue>{
        {14, Texte(8, "3")}, {25, Texte(12, "123")}, {26, Texte(7, "2")}, {28, nullptr}, {30, nullptr}};
  };
  testsupport::ScriptDialogue annule;
  annule.pas = pas();
  annule.pas.push_back({2, nullptr});
  EXPECT_EQ(Complet(annule), 0);
  EXPECT_EQ(std::memcmp(avantBytes.data(), *Part(), sizeof(TablatureRecord)), 0);

  const DonneesFrettees before = *D();
  ASSERT_EQ(before.tuningId, 0);
  (*staff)->fichier.ChordDiagramNeck = 0;
  testsupport::ScriptDialogue s;
  s.pas = pas();
  s.pas.push_back({1, nullptr});
  ASSERT_EQ(Complet(s), 1);
  EXPECT_EQ(D()->fingering[0], 3);
  EXPECT_EQ(D()->fingering[4], 123);
  EXPECT_EQ(D()->capo, 2);
  EXPECT_EQ(D()->arpeggio, 1);
  EXPECT_EQ(D()->showTuningNames, before.showTuningNames ? 0 : 1);
  EXPECT_EQ(D()->showTAB, before.showTAB ? 0 : 1);
  EXPECT_EQ(D()->harmonicsPresent, before.harmonicsPresent ? 0 : 1);
  EXPECT_EQ((*Part())->servesGroup, reinterpret_cast<TablatureRecord*>(avantBytes.data())->servesGroup ? 0 : 1)
      << "item 28: shared by the staff group";
  EXPECT_EQ((*Part())->affichage.capo, reinterpret_cast<TablatureRecord*>(avantBytes.data())->affichage.capo)
      << "the capo mark is the tablature dialog's";
  EXPECT_EQ(D()->strings[5].pitch, 40);
  // a part whose tuning names no neck shows the neck of its open strings, which OK keeps
  EXPECT_EQ((*staff)->fichier.ChordDiagramNeck, 1001);
  EXPECT_EQ(std::memcmp(&(*Part())->ops, &reinterpret_cast<TablatureRecord*>(avantBytes.data())->ops, sizeof(TablatureOps)), 0);
}

// Item 6 closes the dialog and removes the tablature though nothing else changed.
TEST_F(ReglagesGuitare, RemoveClosesTheDialogAndTakesTheTablatureAway) {
  testsupport::ScriptDialogue s;
  s.pas = {{6, nullptr}};
  EXPECT_EQ(Complet(s), 2);
  EXPECT_EQ(s.pos, 1u);
  EXPECT_EQ((*staff)->partRecord, nullptr);
  EXPECT_NE((*staff)->kind, TypePorteeTablature);
}

// A tab added below a staff's notes makes the staff taller; removing it gives the staff its
// height back.
TEST_F(ReglagesGuitare, RemovingTheTabGivesTheStaffItsHeightBack) {
  PorteeHandle p = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
  ASSERT_NE(p, nullptr);
  const int16_t avantTab = (*p)->staffHeight;
  ASSERT_NE(GetStaffTable(p, PartieFrettee), nullptr);
  EXPECT_GT((*p)->staffHeight, avantTab) << "room for the six strings";
  testsupport::ScriptDialogue s;
  s.pas = {{6, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &s);
  EXPECT_EQ(DialogueReglagesGuitare(nullptr, p, false), 2);
  EXPECT_EQ((*p)->partRecord, nullptr);
  EXPECT_EQ((*p)->staffHeight, avantTab);
}

// Turning the tablature staff off hides the values and OK makes a notation staff that keeps
// its part.
TEST_F(ReglagesGuitare, TheTablatureSwitchHidesTheValuesAndOkMakesANotationStaff) {
  std::vector<bool> visibles;
  testsupport::ScriptDialogue s;
  s.pas = {{16, [&](DialogPtr d) { visibles.push_back(IsItemVisible(d, 8)); }},
           {1, [&](DialogPtr d) {
              visibles.push_back(IsItemVisible(d, 8));
              visibles.push_back(IsItemVisible(d, 14));
              visibles.push_back(IsItemActif(d, 24));
            }}};
  ASSERT_EQ(Complet(s), 1);
  EXPECT_EQ(visibles, (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ((*staff)->kind, TypePorteeNotation);
  EXPECT_NE(Part(), nullptr);
}

// Each opening shows the staff as it is: the switch turned off and on again across OKs reads
// the kind each OK left.
TEST_F(ReglagesGuitare, TheTablatureSwitchFollowsTheStaffAcrossOpenings) {
  std::vector<int16_t> lus;
  for (int tour = 0; tour < 3; ++tour) {
    testsupport::ScriptDialogue s;
    s.pas = {{16, [&](DialogPtr d) { lus.push_back(GetValItem(d, 16)); }}, {1, nullptr}};
    ASSERT_EQ(Complet(s), 1);
  }
  EXPECT_EQ(lus, (std::vector<int16_t>{1, 0, 1}));
  EXPECT_EQ((*staff)->kind, TypePorteeNotation);
}

// A tab made a tablature staff and turned back to notes by the switch goes below the notes
// where it stood, not 16 points under the base line over them (the dialog's copy of the part
// is written back without the place the switch gave it).
TEST_F(ReglagesGuitare, TheSwitchBackToNotesPutsTheTabBelowTheNotesAgain) {
  PorteeHandle p = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
  ASSERT_NE(p, nullptr);
  ASSERT_NE(GetStaffTable(p, PartieFrettee), nullptr);
  const int16_t sousNotes = (*GetPartStaffRecord(p))->extraSpace, bande = (*p)->staffHeight;
  ChangeAffichageTablature(p, true);
  ASSERT_EQ((*p)->kind, TypePorteeTablature);
  ASSERT_NE((*GetPartStaffRecord(p))->extraSpace, sousNotes);
  testsupport::ScriptDialogue s;
  s.pas = {{16, nullptr}, {1, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &s);
  ASSERT_EQ(DialogueReglagesGuitare(nullptr, p, false), 1);
  EXPECT_EQ((*p)->kind, TypePorteeNotation);
  ASSERT_NE(GetPartStaffRecord(p), nullptr);
  EXPECT_EQ((*GetPartStaffRecord(p))->extraSpace, sousNotes);
  EXPECT_EQ((*p)->staffHeight, bande);
}

// A row of the list puts its neck into the copy; OK makes it the staff's chord-diagram
// instrument. A neck in diatonic mode sets the three change penalties to 20, -20 and 0.
TEST_F(ReglagesGuitare, AListRowAppliesItsNeckAndADiatonicNeckItsPenalties) {
  ASSERT_EQ(GetIndexNeck(1500), 1);
  std::string fret, ouverte, corde;
  testsupport::ScriptDialogue s;
  s.pas = {{3, [&](DialogPtr d) { SourisSurLigne(d, 2); }},
           {1, [&](DialogPtr d) {
              char t[32];
              GetTexteItem(d, 9, t, sizeof t);
              fret = t;
              GetTexteItem(d, 10, t, sizeof t);
              ouverte = t;
              GetTexteItem(d, 11, t, sizeof t);
              corde = t;
            }}};
  ASSERT_EQ(Complet(s), 1);
  EXPECT_EQ(fret + "," + ouverte + "," + corde, "20,-20,0");
  EXPECT_EQ((*Part())->stringCount, 3);
  EXPECT_EQ((*Part())->notationKind, ModeTabDiatonique);
  EXPECT_EQ(D()->tuningId, 1500);
  EXPECT_EQ(D()->fingering[1], 20);
  EXPECT_EQ(D()->fingering[2], -20);
  EXPECT_EQ((*staff)->fichier.ChordDiagramNeck, 1500);

  // the short dialog: the guitar's row, OK
  testsupport::ScriptDialogue c;
  c.pas = {{3, [&](DialogPtr d) { SourisSurLigne(d, 1); }}, {1, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &c);
  ASSERT_TRUE(DialogueGuitareCourt(nullptr, staff));
  EXPECT_EQ((*Part())->stringCount, 6);
  EXPECT_EQ(D()->tuningId, 1001);
  EXPECT_EQ((*staff)->fichier.ChordDiagramNeck, 1001);
}

// Saving the defaults asks message 570; declined, no file. Accepted, Guitare.def holds the
// dialog's values and a new fretted part reads them; without the file a new part keeps the
// built-in defaults.
TEST_F(ReglagesGuitare, SavedDefaultsGiveANewPartTheirValues) {
  const std::string fichier = dossier.Fichier("Guitare.def");
  {
    TablatureRecord** p = NouvellePartie();
    ASSERT_NE(p, nullptr);
    const DonneesFrettees* d = DonneesFretteesPartie(*p);
    EXPECT_EQ(d->fingering[0], 5);
    EXPECT_EQ(d->capo, 0);
  }
  SetReponseConfirmation(false);
  testsupport::ScriptDialogue non;
  non.pas = {{27, Texte(8, "7")}, {2, nullptr}};
  EXPECT_EQ(Complet(non), 0);
  EXPECT_EQ(GetDernierMessageConfirme(), 570);
  EXPECT_FALSE(Existe(fichier));

  SetReponseConfirmation(true);
  testsupport::ScriptDialogue oui;
  oui.pas = {{27, [](DialogPtr d) {
                SetTexteItem(d, 8, "7");
                SetTexteItem(d, 13, "40");
                SetTexteItem(d, 7, "3");
              }},
             {2, nullptr}};
  EXPECT_EQ(Complet(oui), 0);
  ASSERT_TRUE(Existe(fichier));
  EXPECT_EQ(D()->fingering[0], 5);  // the staff's own part is unchanged by a cancel

  TablatureRecord** p = NouvellePartie();
  ASSERT_NE(p, nullptr);
  const DonneesFrettees* d = DonneesFretteesPartie(*p);
  EXPECT_EQ((*p)->partKind, PartieFrettee);
  EXPECT_EQ(d->fingering[0], 7);
  EXPECT_EQ(d->fingering[5], 40);
  EXPECT_EQ(d->capo, 3);
  EXPECT_EQ((*p)->stringCount, 6);
  EXPECT_EQ(d->strings[0].pitch, 64);
  EXPECT_NE((*p)->ops.slots[OpTabDialogue], nullptr);

  // a damaged file changes nothing
  {
    FILE* f = std::fopen(fichier.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const unsigned char court[] = {0x99, 0x60, 0x01, 0x00, 0x00};
    std::fwrite(court, 1, sizeof court, f);
    std::fclose(f);
  }
  TablatureRecord** autre = NouvellePartie();
  ASSERT_NE(autre, nullptr);
  EXPECT_EQ(DonneesFretteesPartie(*autre)->fingering[0], 5);
}

// The neck library (item 5) edits the copy's strings; OK keeps them and leaves the staff's
// chord-diagram instrument as it was.
TEST_F(ReglagesGuitare, TheNeckLibraryEditsTheStringsOfTheCopy) {
  (*staff)->fichier.ChordDiagramNeck = 1500;
  testsupport::ScriptDialogue annule;
  annule.pas = {{5, nullptr}, {15, nullptr}, {1, nullptr}, {2, nullptr}};
  EXPECT_EQ(Complet(annule), 0);
  EXPECT_EQ((*Part())->stringCount, 6);
  testsupport::ScriptDialogue s;
  s.pas = {{5, nullptr}, {15, nullptr}, {1, nullptr}, {1, nullptr}};
  ASSERT_EQ(Complet(s), 1);
  EXPECT_EQ(s.pos, 4u);
  ASSERT_EQ((*Part())->stringCount, 5);
  EXPECT_EQ(D()->strings[2].pitch, 50);
  EXPECT_EQ(D()->tuningId, 0);
  EXPECT_EQ((*staff)->fichier.ChordDiagramNeck, 1500);
}
