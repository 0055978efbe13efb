// The staff chord settings dialog: the chord instrument it opens with, the popups that turn
// their switch on, the frequency values' bounds and what OK stores.
#include "engine/dialogs/instruments/AccordsPortee.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/EngineGlobals.h"
#include "engine/score/Evenements.h"
#include "engine/score/TableMesures.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/HookTables.h"
#include "engine/chordlines/LigneAccordsPortee.h"
#include "engine/chords/Chords.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/instruments/Instruments.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/stafftypes/BandesPortees.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/chords/CellulesAccords.h"
#include "engine/drawing/Potards.h"
#include "engine/text/OSTTEXT.h"
#include "engine/diagrams/Diagrammes.h"
#include "engine/diagrams/Manches.h"
#include "support/DialogScript.h"
#include "support/ModelObservers.h"
#include "support/DossierUtilisateur.h"
#include "support/ScoreHelpers.h"
#include "support/ScriptPopup.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/windows/IxelScreen.h"

namespace {

class AccordsPortee : public ::testing::Test {
 protected:
  RessourcesApplication res;
  DocumentUnePartition d;
  PartitionHandle score = d.score;
  PorteeHandle portee = nullptr;
  testsupport::ScriptPopup popup;
  Rect ecran{};

  void SetUp() override {
    ASSERT_GT(res.ref, 0);
    // Three staves with the instruments "Flute", "Oboe" and "Horn"; the first is edited.
    const char* noms[] = {"Flute", "Oboe", "Horn"};
    for (const char* nom : noms) {
      PorteeHandle p = AjoutePorteeAvecClef(score, 0, 1);
      ASSERT_NE(p, nullptr);
      ASSERT_GE(NouvelInstrument(p), 0);
      SetNomInstrument(score, (*p)->instrumentIndex, nom);
      if (portee == nullptr) portee = p;
    }
    SetPopUpMenuScript(testsupport::RepondPopup, &popup);
    // Room below the dialog for the popups of its lower items.
    GetScreenRect(&ecran);
    const Rect grand{0, 0, 1024, 1280};
    SetScreenRect(&grand);
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    SetPopUpMenuScript(nullptr, nullptr);
    SetScreenRect(&ecran);
    ResetEngineGlobals();
  }
  ReglagesFichierPortee& F() { return (*portee)->fichier; }
  int16_t Slot(int k) { return (*(*score)->staves[k])->instrumentIndex; }
  bool Lance(testsupport::ScriptDialogue& s) {
    SetDialogScript(testsupport::JoueScriptDialogue, &s);
    return DialogueAccordsPortee(portee);
  }
};

}  // namespace

TEST_F(AccordsPortee, AChordInstrumentOfADeletedSlotOpensAsTheFirstUsedOne) {
  // The new score's own instrument is the first used slot.
  int16_t premier = -1;
  for (int16_t i = (*score)->instrumentCount - 1; i >= 0; --i)
    if ((*score)->instruments[i].enService) premier = i;
  ASSERT_GE(premier, 0);
  ASSERT_NE(premier, Slot(2));
  F().ParamAccords5 = Slot(2);
  EXPECT_EQ(InstrumentAccordsInitial(portee), Slot(2));
  (*(*score)->staves[2])->instrumentIndex = -1;
  DeleteInstrument(score, F().ParamAccords5);
  EXPECT_EQ(InstrumentAccordsInitial(portee), premier);
  F().ParamAccords5 = 77;  // past the slots
  EXPECT_EQ(InstrumentAccordsInitial(portee), premier);
  testsupport::ScriptDialogue s;
  s.pas = {{2, nullptr}};
  EXPECT_FALSE(Lance(s));
  EXPECT_EQ(F().ParamAccords5, premier);
}

TEST_F(AccordsPortee, ChoosingAnInstrumentOrANeckTurnsPlayingOrDiagramsOn) {
  F().IsPlayChord = 0, F().IsDrawChordDiagram = 0, F().IsChord = 0, F().ChordDiagramNeck = 0;
  std::vector<std::string> instruments;
  int32_t vus[3] = {};
  testsupport::ScriptDialogue s;
  s.pas = {{18, [&](DialogPtr dlg) {
              testsupport::SourisSurItem(dlg, 18);
              popup.answer = 5;  // the second instrument after the new score's own
            }},
           {22, [&](DialogPtr dlg) {
              instruments = popup.items;
              vus[0] = GetValItem(dlg, 17), vus[1] = GetValItem(dlg, 3);
              testsupport::SourisSurItem(dlg, 22);
              popup.answer = 1;  // piano diagrams
            }},
           {1, [&](DialogPtr dlg) { vus[2] = GetValItem(dlg, 21); }}};
  ASSERT_TRUE(Lance(s));
  // A new instrument, a separator, the new score's own instrument, then ours.
  ASSERT_EQ(instruments.size(), 6u);
  EXPECT_EQ(instruments[0], "New instrument...+");
  EXPECT_EQ(instruments[2].back(), '*');  // the staff's chord instrument, slot 0 by default
  EXPECT_EQ(instruments[3], "Flute+");
  EXPECT_EQ(instruments[4], "Oboe+");
  EXPECT_EQ(instruments[5], "Horn+");
  EXPECT_EQ(vus[0], 1);  // the play box shows on at once
  EXPECT_EQ(vus[1], 1);  // any item below 3 leaves the staff carrying chords
  EXPECT_EQ(vus[2], 1);
  EXPECT_EQ(F().ParamAccords5, Slot(1));
  EXPECT_EQ(F().IsPlayChord, 1);
  EXPECT_EQ(F().ChordDiagramNeck, kManchePiano);
  EXPECT_EQ(F().IsDrawChordDiagram, 1);
  EXPECT_EQ(F().IsChord, 1);
}

TEST_F(AccordsPortee, FrequencyValuesAreKeptWithinTheirKindsBounds) {
  struct Cas {
    int16_t radio;
    const char* texte;
    int16_t attendu;
  };
  const Cas cas[] = {{10, "9", 8}, {10, "3", 3}, {10, "0", 1}, {11, "200", 128}, {11, "-4", 1}, {11, "128", 128}};
  for (const Cas& c : cas) {
    testsupport::ScriptDialogue s;
    s.pas = {{c.radio, [&](DialogPtr dlg) { SetTexteItem(dlg, c.radio == 10 ? 15 : 16, c.texte); }}, {1, nullptr}};
    ASSERT_TRUE(Lance(s));
    EXPECT_EQ(F().ChordFrequencyType, c.radio - 10) << c.texte;
    EXPECT_EQ(F().ChordFrequencyValue, c.attendu) << c.radio << " " << c.texte;
  }
}

TEST_F(AccordsPortee, OkStoresTheNoteCountTheSearchModeAndTheSwitches) {
  F().ChordFrequencyValue = 0;
  F().AutoChordComputationMode = 1;
  F().AutoChordNumberOfNotes = 3;
  std::string mode;
  testsupport::ScriptDialogue s;
  s.pas = {{9, nullptr},
           {25, [&](DialogPtr dlg) {
              testsupport::SourisSurItem(dlg, 25);
              popup.answer = 2;  // entry 2 is the stored mode 0
            }},
           {26, [&](DialogPtr) { mode = popup.items.size() == 3 ? popup.items[0] : ""; }},
           {37, nullptr},
           {1, nullptr}};
  ASSERT_TRUE(Lance(s));
  EXPECT_EQ(mode, "Free search+*");  // the popup marked entry 1 for the stored mode 1
  EXPECT_EQ(F().AutoChordNumberOfNotes, 5);
  EXPECT_EQ(F().AutoChordComputationMode, 0);
  EXPECT_EQ(F().IsAutoChordOnePerBar, 1);
  EXPECT_EQ(F().HeldChords, 1);
  EXPECT_EQ(F().ChordFrequencyValue, 1);  // 0 became 1 at the opening
  EXPECT_EQ(F().IsChord, 1);
}

// A neck chosen in the popup whose diagrams the library lacks gets them generated at once.
TEST_F(AccordsPortee, ChoosingANeckWithoutDiagramsGeneratesThem) {
  testsupport::DossierUtilisateur utilisateur;
  utilisateur.Installe();
  LibereNecks();
  NeckRecord luth{};
  luth.ID = 1798675200;
  std::snprintf(luth.Name, sizeof luth.Name, "Lute");
  luth.stringCount = 6;
  const int16_t cordes[6] = {64, 59, 55, 50, 45, 40};
  for (int i = 0; i < 6; ++i) luth.strings[i] = CordeNeck{cordes[i], 24, 0};
  ASSERT_TRUE(AjouteNeck(&luth));
  SetListeAccords(IxelNewHandle(0, FourCC("test")));
  F().ChordDiagramNeck = kManchePiano;
  testsupport::ScriptDialogue s;
  s.pas = {{22, [&](DialogPtr dlg) {
              testsupport::SourisSurItem(dlg, 22);
              popup.answer = 2;  // the piano, then the lute
            }},
           {1, nullptr}};
  ASSERT_TRUE(Lance(s));
  EXPECT_EQ(F().ChordDiagramNeck, 1798675200);
  EXPECT_TRUE(NeckDiagrammesCharges(1798675200));
  EXPECT_EQ(GetNbAccords(GetListeAccords()), 161);
  EXPECT_TRUE(std::ifstream(utilisateur.Fichier("accguit.dat")).good());
  SetListeAccords(nullptr);
  LibereNecks();
  utilisateur.Retire();
}

// Item 28 keeps the chords found in the notes as typed ones (after message 657 while the detection
// is on), so a later change of the notes leaves them; item 29 edits the naming bits through the
// options dialog and makes the line again.
TEST_F(AccordsPortee, FixingKeepsTheFoundChordsAndTheOptionsRemakeTheLine) {
  constexpr int32_t kNoire = 40320;
  InstalleLigneAccordsPortee();
  const RappelsDialoguesPartie avant = MembresInstalles<RappelsDialoguesPartie>(TableRappelsDialoguesPartie());
  int16_t hauteurs[] = {60, 64, 67, 72};
  for (int i = 0; i < 4; ++i) {
    EvenementRecord e{};
    InitSymbole(&e, hauteurs[i], kNoire);
    ASSERT_GE(AjouteNoteAuTemps(portee, &e, i * kNoire, false), 0);
  }
  AjusteNbMesures(score, true);
  ASSERT_GE((*score)->measureCount, 1);
  F().IsChord = 1, F().IsAutoChord = 1, F().IsAutoChordOnePerBar = 1;
  (*portee)->secondTextLine = 1;
  auto texte = [&] {
    char t[512] = "";
    GetTextBlockPlain(portee, 2, 0, 0, t, nullptr);
    return std::string(t);
  };
  testsupport::ScriptDialogue refus{{{28, nullptr}, {1, nullptr}}};
  SetReponseConfirmation(false);
  ASSERT_TRUE(Lance(refus));
  EXPECT_EQ(GetDernierMessageConfirme(), 657);
  EXPECT_EQ(F().IsAutoChord, 1) << "refused: the detection stays on";
  SetReponseConfirmation(true);
  testsupport::ScriptDialogue fixe{{{28, nullptr}, {1, nullptr}}};
  ASSERT_TRUE(Lance(fixe));
  EXPECT_EQ(F().IsAutoChord, 0);
  EXPECT_EQ(texte(), "C ");
  for (int i = 0; i < 4; ++i) reinterpret_cast<EvenementRecord*>(*(*portee)->events)[i].pitch = static_cast<int8_t>(hauteurs[i] + 2);
  RazEditionPortee(portee);
  GenereLigneAccords(score, portee);
  EXPECT_EQ(texte(), "C ") << "fixed chords are not made again from the notes";

  static int32_t sRecu = -1;
  RappelsDialoguesPartie r = avant;
  r.optionsNomsAccords = [](int32_t flags) {
    sRecu = flags;
    return flags | 1;
  };
  InstalleRappelsDialoguesPartie(r);
  F().ParamAccords32 = 0x100;
  testsupport::ScriptDialogue options{{{29, nullptr}, {1, nullptr}}};
  ASSERT_TRUE(Lance(options));
  EXPECT_EQ(sRecu, 0x100);
  EXPECT_EQ(F().ParamAccords32, 0x101);
  InstalleRappelsDialoguesPartie(avant);
  InstalleRappelsLigneAccords(RappelsLigneAccords{});
  DisposeTextBlocks(portee);
  (*portee)->chordCache = IxelDisposeHandle((*portee)->chordCache);
}

// Item 39 opens the voicing settings (dialog 1192): its knobs show the staff's two weights and its
// window; Defaults gives 2, 8 and 8; OK stores the knobs, Cancel leaves the staff as it was.
TEST_F(AccordsPortee, TheVoicingSettingsShowStoreAndResetTheWeights) {
  F().ParamAccords1 = 5, F().ParamAccords2 = 30, F().ParamAccords3 = 4;
  std::vector<int16_t> vus;
  auto lit = [&](DialogPtr d) {
    for (int16_t i = 4; i <= 6; ++i) vus.push_back(GetShortPotardItem(d, i));
  };
  testsupport::ScriptDialogue ok{{{39, nullptr},
                                  {3, lit},
                                  {1, [&](DialogPtr d) {
                                     lit(d);
                                     TournePotard(d, 4, 12);
                                   }},
                                  {2, nullptr}}};
  Lance(ok);
  EXPECT_EQ(vus, (std::vector<int16_t>{5, 30, 4, 2, 8, 8}));
  EXPECT_EQ(F().ParamAccords1, 12);
  EXPECT_EQ(F().ParamAccords2, 8);
  EXPECT_EQ(F().ParamAccords3, 8);

  testsupport::ScriptDialogue annule{{{39, nullptr}, {3, nullptr}, {2, nullptr}, {2, nullptr}}};
  Lance(annule);
  EXPECT_EQ(F().ParamAccords1, 12) << "Cancel keeps the staff's weights";
  EXPECT_EQ(F().ParamAccords2, 8);
  EXPECT_EQ(F().ParamAccords3, 8);
  EXPECT_FALSE(DialogueReglagesVoicings(nullptr));
}

TEST_F(AccordsPortee, SavingTheDiagramsEditsTheStaffsOwnListExceptForThePiano) {
  F().ChordDiagramNeck = kManchePiano;
  bool actif = true, actifGuitare = false;
  testsupport::ScriptDialogue piano;
  piano.pas = {{1, [&](DialogPtr dlg) { actif = IsItemActif(dlg, 34); }}};
  ASSERT_TRUE(Lance(piano));
  EXPECT_FALSE(actif) << "no neck editor for the piano";
  F().ChordDiagramNeck = 1001;
  ASSERT_EQ((*portee)->staffChords, nullptr);
  int16_t items = 0;
  testsupport::ScriptDialogue s;
  // Item 34 opens the neck editor (its OK first), then the chord settings' OK.
  s.pas = {{34, [&](DialogPtr dlg) { actifGuitare = IsItemActif(dlg, 34); }},
           {1, [&](DialogPtr dlg) { items = CountDialogItems(dlg); }},
           {1, nullptr}};
  ASSERT_TRUE(Lance(s));
  EXPECT_TRUE(actifGuitare);
  EXPECT_EQ(items, 31) << "the neck editor's items";
  ASSERT_NE((*portee)->staffChords, nullptr) << "the staff's list made by the editor";
  EXPECT_EQ(GetNbAccords((*portee)->staffChords), 0);
}

// A new staff's diagrams are for the default neck (the six-string guitar), not for no neck.
TEST_F(AccordsPortee, ANewStaffsDiagramsAreForTheDefaultNeck) {
  EXPECT_EQ(F().ChordDiagramNeck, 1001);
  PorteeHandle autre = CreePorteeAvecClef(score, TypePorteeNotation, 2, false);
  ASSERT_NE(autre, nullptr);
  EXPECT_EQ((*autre)->fichier.ChordDiagramNeck, 1001);
}

// Diagrams turned on in the dialog make their room at once, and the staves below move down
// as when a score is opened with them on.
TEST_F(AccordsPortee, TurningTheDiagramsOnPlacesTheStavesBelowAnew) {
  const EngineHooks avant = *static_cast<const EngineHooks*>(TableEngineHooks().courante);
  EngineHooks h = avant;
  // The chord line's room, as the shell's line update gives it.
  h.majLigneAccordsPortee = [](PorteeHandle p) {
    if ((*p)->fichier.IsChord && (*p)->fichier.IsDrawChordDiagram) FaitPlaceLigneAccords(p, 0, 120);
  };
  InstallEngineHooks(h);
  (*score)->resolutionH = 72;  // view units as points
  for (int16_t i = 0; i < (*score)->staffCount; ++i) (*(*score)->staves[i])->shown = 1;
  F().IsChord = 1, F().IsDrawChordDiagram = 0, F().ChordDiagramNeck = 1001;
  RecalculePortees(score);
  PorteeHandle dessous = (*score)->staves[1];
  const int32_t hauteur = (*portee)->hauteurPortee;
  ASSERT_EQ((*dessous)->metriquesVue.bande.top, hauteur);
  struct Vu { int32_t hauteur = 0, haut = 0; } boucle, ok;
  auto lit = [&](Vu* v) { v->hauteur = (*portee)->hauteurPortee, v->haut = static_cast<int32_t>((*dessous)->metriquesVue.bande.top); };
  testsupport::ScriptDialogue s;
  s.pas = {{21, nullptr}, {1, [&](DialogPtr) { lit(&boucle); }}};
  const bool fini = Lance(s);
  lit(&ok);
  InstallEngineHooks(avant);
  ASSERT_TRUE(fini);
  ASSERT_EQ(F().IsDrawChordDiagram, 1);
  EXPECT_GT(boucle.hauteur, hauteur) << "the staff grows while the dialog is open";
  EXPECT_EQ(boucle.haut, boucle.hauteur) << "the staff below starts under the grown staff";
  EXPECT_GT(ok.hauteur, hauteur);
  EXPECT_EQ(ok.haut, ok.hauteur);
}
