/*
 * Runs the staff output dialogs and their row helpers on small scores, then checks what they draw,
 * return and write back. Each dialog call blocks until its input closes it, so a test first
 * installs a script or a turn service that answers every wait with an item number, 1 being the
 * closing button. What was drawn is read back as text from the draw log, which is cleared
 * beforehand so that earlier drawing cannot match. Scripts, services, the mouse track and the
 * played score are global state and have to be reset before the objects they point to disappear.
 */
#include "engine/editing/DialoguesPortee.h"

#include "engine/dialoghelpers/ListesDialogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/instruments/Instruments.h"
#include "engine/language/Messages.h"
#include "engine/paths/Dossiers.h"
#include "engine/paths/FolderFixture.h"
#include "engine/samples/BaseSons.h"
#include "support/BanqueMinuscule.h"
#include "engine/playback/Lecteur.h"
#include "engine/score/ChampsFichier.h"
#include "engine/score/Document.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "support/DialogScript.h"
#include "support/PartitionsGenerees.h"
#include "support/ScoreHelpers.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/devices/Peripheriques.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

class SortiesPortees : public ::testing::Test {
 protected:
  // Members are built in order and destroyed in reverse, so the resources exist before the
  // document and outlast it; doc and score below read d and must stay after it.
  RessourcesApplication res;
  DocumentUnePartition d;
  DocumentPartition* doc = d.doc;
  PartitionHandle score = d.score;
  void SetUp() override {
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(score, nullptr);
  }
  void TearDown() override {
    // The script state is often a local of the test and the played score belongs to d, so both
    // pointers are dropped here, before d is destroyed.
    SetDialogScript(nullptr, nullptr);
    SetPartitionJouee(nullptr, nullptr);
  }
  // A staff with an instrument of its own.
  PorteeHandle Portee(int32_t kind) {
    PorteeHandle p = CreePorteeAvecClef(score, kind, 1, true);
    if (p == nullptr) return nullptr;
    // An index outside 0 to instrumentCount - 1 means the staff has no usable instrument; it then
    // gets a new slot, and Instrument() can index the table without a check of its own.
    if ((*p)->instrumentIndex < 0 || (*p)->instrumentIndex >= (*score)->instrumentCount) {
      const int16_t n = AllocInstrumentSlot(score);
      if (n < 0) return nullptr;
      (*p)->instrumentIndex = n;
    }
    return p;
  }
  InstrumentRecord& Instrument(PorteeHandle p) { return (*score)->instruments[(*p)->instrumentIndex]; }
};

// Answers the first wait with item 1, so the log holds just what the dialog draws on opening.
int16_t FermeSorties(DialogPtr, void*) { return 1; }

}  // namespace

TEST_F(SortiesPortees, OutputColumnShowsTheMidiPartsThatAreSet) {
  PorteeHandle p = Portee(0);
  ASSERT_NE(p, nullptr);
  struct Cas {
    OSType source;
    int16_t canal, programme;
    uint8_t banque;
    int16_t numeroBanque, note;
    std::string attendu;
  };
  // The channel is stored from 0 and shown from 1, so 9 gives Ch:10, while the program is shown as
  // stored. Key appears when the note is not 0. The third source shows its name alone, whatever
  // its channel, program, bank and note.
  const std::vector<Cas> cas = {
      {FourCC("midi"), 9, 0, 1, 3, 0, "MIDI 1 Ch:10 (Prg:0 Bnk:3)"},
      {FourCC("midi"), 0, 24, 0, 3, 36, "MIDI 1 Ch:1 (Prg:24 Key:36)"},
      {FourCC("vors"), 9, 5, 1, 3, 36, "Synthesizer (old)"},  // list 1007's name
  };
  for (const Cas& c : cas) {
    InstrumentRecord& ins = Instrument(p);
    ins.source = c.source;
    ins.port = 0;
    ins.canal = c.canal;
    ins.programme = c.programme;
    // The bank number counts only with this flag: the second case holds bank 3 with the flag at 0,
    // and its text has no Bnk.
    ins.IsMidiBankChange = c.banque;
    ins.MidiBankChange = c.numeroBanque;
    ins.noteBatterie = c.note;
    char texte[256];
    TexteSortiePortee(p, texte, sizeof texte);
    EXPECT_EQ(std::string(texte), c.attendu);
  }
}

TEST_F(SortiesPortees, RowsLeaveOutAudioTracksTempoAndRuleStaves) {
  struct Cas {
    int32_t kind, origin;
    int16_t source, regles;
    bool generees;
    int16_t code;
  };
  // -2 stands for a row left out and -1 for an ordinary staff. Origins 1, 2 and 5 give -3, -4 and
  // -5 when there is no source; with one, origin 5 gives the source index itself. Origin 4 does so
  // only when generated staves are asked for, hence -2 and then 3 for the same staff.
  const std::vector<Cas> cas = {
      {0, 0, -1, 0, false, -1},  {2, 0, -1, 0, false, -1},  {10, 0, -1, 0, false, -2},
      {3, 0, -1, 0, false, -2},  {4, 0, -1, 0, false, -2},  {0, 0, -1, 2, false, -2},
      {0, 1, -1, 0, false, -3},  {0, 2, -1, 0, false, -4},  {0, 5, -1, 0, false, -5},
      {0, 4, 3, 0, false, -2},   {0, 4, 3, 0, true, 3},     {0, 5, 2, 0, false, 2},
  };
  PorteeHandle p = Portee(0);
  ASSERT_NE(p, nullptr);
  // One staff is rewritten for every case, then put back to plain values after the loop so that
  // teardown meets an ordinary staff.
  for (const Cas& c : cas) {
    (*p)->kind = c.kind;
    (*p)->origin = c.origin;
    (*p)->sourceIndex = c.source;
    (*p)->ruleCount = c.regles;
    EXPECT_EQ(CodeLigneSortie(p, c.generees), c.code) << c.kind << " " << c.origin << " " << c.source;
  }
  (*p)->kind = 0;
  (*p)->origin = 0;
  (*p)->sourceIndex = -1;
  (*p)->ruleCount = 0;
}

TEST_F(SortiesPortees, SoundingRowsAreMarkedWhileTheScorePlays) {
  PorteeHandle batterie = Portee(2);
  PorteeHandle piste = Portee(10);
  PorteeHandle normale = Portee(0);
  ASSERT_TRUE(batterie && piste && normale);
  // The drum staff sounds a note at the play position; the highlighted event is no level.
  ASSERT_TRUE(testsupport::AjouteEvenement(batterie, 38, 40320));
  // The played note set up next carries a time 20160 past the current play position, half of the
  // event's 40320, so it still counts as sounding when the dialog draws.
  reinterpret_cast<EvenementRecord*>(*(*batterie)->events)[0].velocity = 100;
  (*batterie)->notesJouees[0] = NoteJouee{0, 0, 1, 0, -1, -1, 0, GetPositionLecture() + 20160};
  (*batterie)->nbNotesJouees = 1;
  (*piste)->evenementSurligne = 2;
  (*normale)->evenementSurligne = 2;
  // Marks are drawn for the score being played, so this one must be declared as such before the
  // dialog opens.
  SetPartitionJouee(score, doc);
  IxelDrawLogClear();
  SetDialogScript(FermeSorties, nullptr);
  DialogueSortiesMidiPortees(doc);
  const std::string log = IxelDrawLogText();
  // rows of the drum staff and the plain staff; the audio track is not listed
  EXPECT_NE(log.find("Sonne " + std::to_string((*batterie)->index) + " 1"), std::string::npos) << log;
  // The plain staff has a highlighted event but no played note, so its mark must be 0.
  EXPECT_NE(log.find("Sonne " + std::to_string((*normale)->index) + " 0"), std::string::npos) << log;
  // The space after the index keeps staff 1 from matching a line about staff 10, and leaving out
  // the state rejects a row of either value.
  EXPECT_EQ(log.find("Sonne " + std::to_string((*piste)->index) + " "), std::string::npos) << log;
}

namespace {
// Turns without an event while the drum staff starts and stops sounding, then Close.
PorteeHandle gSonnante = nullptr;
// Kept global because the turn callback receives the dialog and no user pointer; the test resets
// it before opening.
int gTours = 0;
int16_t TourSansEvenement(DialogPtr) {
  ++gTours;
  // Only the count changes; the entry in notesJouees stays filled, so setting the count back to 1
  // makes the same note sound again.
  if (gTours == 1) (*gSonnante)->nbNotesJouees = 0;
  if (gTours == 2) (*gSonnante)->nbNotesJouees = 1;
  // -1 reports no item, which sends the dialog round for another turn; the third turn returns 1
  // and closes it.
  return gTours < 3 ? -1 : 1;
}
}  // namespace

// The marks follow the playback from turn to turn, with no click in the dialog.
TEST_F(SortiesPortees, SoundingMarksAreRefreshedOnEveryTurnWhilePlaying) {
  PorteeHandle batterie = Portee(2);
  ASSERT_NE(batterie, nullptr);
  ASSERT_TRUE(testsupport::AjouteEvenement(batterie, 38, 40320));
  reinterpret_cast<EvenementRecord*>(*(*batterie)->events)[0].velocity = 100;
  (*batterie)->notesJouees[0] = NoteJouee{0, 0, 1, 0, -1, -1, 0, GetPositionLecture() + 20160};
  (*batterie)->nbNotesJouees = 1;
  SetPartitionJouee(score, doc);
  gSonnante = batterie;
  gTours = 0;
  ServicesDialogues services{};
  services.etapeDialogue = TourSansEvenement;
  InstalleServicesDialogues(services);
  IxelDrawLogClear();
  DialogueSortiesMidiPortees(doc);
  // TearDown does not remove services, so the callback is taken out as soon as the dialog returns.
  InstalleServicesDialogues(ServicesDialogues{});
  const std::string log = IxelDrawLogText();
  const std::string sonne = "Sonne " + std::to_string((*batterie)->index) + " ";
  std::string suite;
  // Gathers the state character that follows each mark of this staff, in drawing order.
  for (size_t at = log.find(sonne); at != std::string::npos; at = log.find(sonne, at + 1))
    suite += log[at + sonne.size()];
  EXPECT_EQ(gTours, 3);
  // 1 on opening, 0 after the first turn silences the staff, 1 after the second restores it; the
  // closing turn adds nothing.
  EXPECT_EQ(suite, "101") << log;
}

TEST_F(SortiesPortees, GrowBoxChangesTheHeightOnlyAndIsRemembered) {
  ASSERT_NE(Portee(0), nullptr);
  // each opening records its size, then drags the grow box by dv; the next opening starts
  // with the height left by the drag, never below 280
  std::vector<int16_t> hauteurs, largeurs;
  for (int16_t dv : {int16_t(100), int16_t(-400), int16_t(40)}) {
    // A Point holds the vertical value first, so each drag also moves 30 sideways, which the width
    // checks below expect to be ignored.
    const Point suivi[] = {Point{0, 0}, Point{dv, 30}};
    testsupport::ScriptDialogue s;
    s.pas = {{9, [&](DialogPtr d) {
                const Rect& r = d->window.port.portRect;
                hauteurs.push_back(static_cast<int16_t>(r.bottom - r.top));
                largeurs.push_back(static_cast<int16_t>(r.right - r.left));
                // The size is read before the track is set, so each pass sees what the previous
                // drag left: h, then h + 100, then 280 because h + 100 - 400 falls under the
                // minimum.
                SetSuiviSouris(suivi, 2);
              }},
             {1, nullptr}};
    SetDialogScript(testsupport::JoueScriptDialogue, &s);
    DialogueSortiesMidiPortees(doc);
  }
  // Stops here if a step did not run, since the lines below index all three entries.
  ASSERT_EQ(hauteurs.size(), 3u);
  EXPECT_EQ(hauteurs[1], hauteurs[0] + 100);
  EXPECT_EQ(hauteurs[2], 280);
  EXPECT_EQ(largeurs[1], largeurs[0]);
  EXPECT_EQ(largeurs[2], largeurs[0]);
  // The track array was local to a loop pass that has ended, so the pointer to it must not stay
  // installed.
  SetSuiviSouris(nullptr, 0);
}

// Dialog 1031: every row selected, the available device (MIDI 1 when only MIDI output 1 has an
// address), assign, OK; the chooser gives the device of its selected row on OK only.
TEST_F(SortiesPortees, TheAssignmentDialogGivesTheAvailableDeviceToEverySelectedInstrument) {
  PorteeHandle a = Portee(0);
  PorteeHandle b = Portee(0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Both instruments start on another source, so that finding midi afterwards proves the
  // assignment wrote it.
  Instrument(a).source = FourCC("obsn");
  Instrument(b).source = FourCC("obsn");
  SlotPeripherique avant[2];
  // The device setup is shared beyond this test; the two slots it changes are copied here and
  // written back at the end.
  PeripheriquesConfiguration(0, &avant[0]);
  PeripheriquesConfiguration(4, &avant[1]);
  SetPeripheriqueConfiguration(0, "", "");
  SetPeripheriqueConfiguration(4, "Synth:In", "20:0");
  testsupport::ScriptDialogue script{{{7, nullptr}, {4, nullptr}, {1, nullptr}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  EXPECT_TRUE(DialogueAssignationInstruments(doc));
  for (PorteeHandle p : {a, b}) {
    EXPECT_EQ(Instrument(p).source, FourCC("midi"));
    EXPECT_EQ(Instrument(p).port, 0);
  }
  // Cancel assigns nothing.
  testsupport::ScriptDialogue annule{{{2, nullptr}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &annule);
  EXPECT_FALSE(DialogueAssignationInstruments(doc));

  OSType device = FourCC("midi");
  int32_t port = 6;
  SetDialogScript(testsupport::JoueScriptDialogue, &annule);
  // The previous dialog used up this script's single step; rewinding lets it cancel again.
  annule.pos = 0;
  EXPECT_FALSE(DialogueChoixSortie(&device, &port));
  EXPECT_EQ(device, FourCC("midi"));
  EXPECT_EQ(port, 6);
  testsupport::ScriptDialogue ok{{{1, nullptr}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &ok);
  EXPECT_TRUE(DialogueChoixSortie(&device, &port));
  // The chooser opens on the row of the values passed in, so OK without a move returns them
  // unchanged.
  EXPECT_EQ(port, 6);  // the row shown at the start
  // Row 0 is the internal device and rows 1 to 12 are MIDI ports counted from 0, so row 12 gives
  // port 11 and row 13 is refused.
  const struct {
    int16_t row;
    OSType device;
    int32_t port;
  } lignes[] = {{0, FourCC("obsn"), 0}, {1, FourCC("midi"), 0}, {12, FourCC("midi"), 11}};
  for (const auto& l : lignes) {
    OSType dv = 0;
    int32_t pt = -1;
    ASSERT_TRUE(SortieDeLigne(l.row, &dv, &pt));
    EXPECT_EQ(dv, l.device);
    EXPECT_EQ(pt, l.port);
    // The two conversions must undo each other, or the chooser would open on a row other than the
    // one stored.
    EXPECT_EQ(LigneDeSortie(dv, pt), l.row);
  }
  OSType dv = 0;
  int32_t pt = 0;
  EXPECT_FALSE(SortieDeLigne(13, &dv, &pt));
  SetPeripheriqueConfiguration(0, avant[0].displayName, avant[0].internalName);
  SetPeripheriqueConfiguration(4, avant[1].displayName, avant[1].internalName);
}

namespace {
struct EtatEchap {
  int appels = 0;
  std::string dessin;
};
// First wait: draws the dialog and presses Escape; any later wait clicks Close.
int16_t DessineEtEchap(DialogPtr d, void* user) {
  EtatEchap* e = static_cast<EtatEchap*>(user);
  // If Escape failed to close the dialog, a second wait would close it with item 1 instead of
  // looping, and the count of 2 would fail the caller's check.
  if (e->appels++ > 0) return 1;
  IxelDrawLogClear();
  // Tracing is on for this one redraw, so the saved text describes a complete dialog and nothing
  // else.
  SetDrawLogTrace(true);
  UpdateDialog(d, nullptr);
  SetDrawLogTrace(false);
  e->dessin = IxelDrawLogText();
  return 0;
}
}  // namespace

TEST_F(SortiesPortees, TheListShowsEachStaffsInstrumentAndEscapeClosesTheDialog) {
  PorteeHandle p = Portee(0);
  ASSERT_NE(p, nullptr);
  SetNomInstrument(score, (*p)->instrumentIndex, "Hautbois Z");
  EtatEchap e;
  SetDialogScript(DessineEtEchap, &e);
  DialogueSortiesMidiPortees(doc);
  EXPECT_EQ(e.appels, 1);
  EXPECT_NE(e.dessin.find("\"Hautbois Z\""), std::string::npos) << e.dessin;
}

// The instrument list of a dialog: used slots only, in slot order, each row knowing its slot.
TEST_F(SortiesPortees, TheInstrumentListKeepsEachRowsSlotHidden) {
  // Slot 0 is already in use, so the new slots are 1, 2 and 3.
  for (int16_t k = 1; k <= 3; ++k) ASSERT_EQ(AllocInstrumentSlot(score), k);
  (*score)->instruments[1].enService = 0;  // a free slot between used ones: no row
  DialogPtr dlg = OuvreDialog(1031);
  ASSERT_NE(dlg, nullptr);
  ListHandle list = CreeListeInstruments(dlg, score, 5, 3, nullptr);
  ASSERT_NE(list, nullptr);
  // Slots 0, 2 and 3 make three rows. Slot 3 was asked for and is selected, and row 1 stands for
  // slot 2, so a row number must never be used as a slot number.
  EXPECT_EQ(NbLignesListe(list), 3);
  EXPECT_EQ(GetInstrumentSelectionne(list), 3);
  SetListeSelection(list, 1);
  EXPECT_EQ(GetInstrumentSelectionne(list), 2);
  DeselectTouteListe(list);
  EXPECT_EQ(GetInstrumentSelectionne(list), -1);
  (*score)->instruments[1].enService = 1;
  // Refilling rebuilds the rows with slot 1 back in use, so row and slot numbers agree again and
  // slot 1 is selected.
  RemplitListeInstruments(list, score, 1);
  EXPECT_EQ(NbLignesListe(list), 4);
  EXPECT_EQ(GetInstrumentSelectionne(list), 1);
  DisposeListe(&list);
  FermeDialog(dlg);
  EXPECT_EQ(GetInstrumentSelectionne(nullptr), -1);
}

namespace {

// A sound base of its own (the tiny one, which holds sound 0) under a fake installation.
class SortiesPorteesBase : public dialogtest::FakeInstall {
 protected:
  RessourcesApplication res;
  // TearDown runs even when SetUp stops at its assertion, so this records whether there is a base
  // to close.
  bool base = false;
  void SetUp() override {
    // The parent goes first because app and Start() come from it; TearDown ends with the parent
    // for the same reason.
    FakeInstall::SetUp();
    ASSERT_TRUE(testsupport::OuvreBanqueMinuscule(app, [&] { return Start(); }));
    base = true;
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    if (base) FermeBaseDeSon();
    DefinitDossiersSystemeBase(nullptr, nullptr);
    FakeInstall::TearDown();
  }
};

}  // namespace

// The sound column names a sound of the base from its number, sound 0 (the first of the general
// bank) included; a staff without a sound number shows the message for none.
TEST_F(SortiesPorteesBase, TheSoundColumnNamesSoundZeroFromTheBase) {
  struct Cas {
    int32_t numero;
    // For sound 0 the expected text is an opening quote and the start of a name, leaving the rest
    // free; for -1 it is the whole quoted message.
    std::string attendu;
  } const cas[] = {{0, "\"Std - "}, {-1, std::string("\"") + GetChaineMessage(258) + "\""}};
  for (const Cas& c : cas) {
    DocumentUnePartition d;
    PorteeHandle p = CreePorteeAvecClef(d.score, 0, 1, true);
    ASSERT_NE(p, nullptr);
    if ((*p)->instrumentIndex < 0 || (*p)->instrumentIndex >= (*d.score)->instrumentCount)
      (*p)->instrumentIndex = AllocInstrumentSlot(d.score);
    // A failed allocation leaves a negative index, which must not reach the instrument table on
    // the next line.
    ASSERT_GE((*p)->instrumentIndex, 0);
    (*d.score)->instruments[(*p)->instrumentIndex].numero = c.numero;
    EtatEchap e;
    SetDialogScript(DessineEtEchap, &e);
    DialogueSortiesMidiPortees(d.doc);
    EXPECT_NE(e.dessin.find(c.attendu), std::string::npos) << c.numero << "\n" << e.dessin;
  }
}
