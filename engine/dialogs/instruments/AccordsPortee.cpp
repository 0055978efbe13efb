/*
 * Edits one staff's chord settings in a modal dialog that writes to the staff while it is open. On
 * each pass the hit item changes its control, the controls are copied to the staff, and then any
 * popup or action of that item runs on the updated settings. When the chord line's need for room
 * changes, the staves are placed again. The drawing callbacks receive no staff, so they find it in
 * a shared handle set for the life of the dialog. The selection command runs the dialog on the
 * first selected staff and copies the settings to the rest of the range.
 */
#include "engine/dialogs/instruments/AccordsPortee.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/chords/Chords.h"
#include "engine/chordlines/LigneAccordsPortee.h"
#include "engine/instruments/Instruments.h"
#include "engine/score/Document.h"
#include "engine/score/Portee.h"
#include "engine/score/SelectionPartition.h"
#include "engine/score/Tablature.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/chords/CellulesAccords.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/score/Evenements.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/Partition.h"
#include "engine/diagrams/Diagrammes.h"
#include "engine/diagrams/DiagrammesNecks.h"
#include "engine/diagrams/Manches.h"
#include "engine/dialogs/tools/EditeurManche.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

// Null when the staff, its score or the score's document is missing; callers test for it before
// refreshing anything.
DocumentPartition* DocumentDe(PorteeHandle staff) {
  PartitionHandle score = staff != nullptr ? (*staff)->score : nullptr;
  return score != nullptr ? (*score)->document : nullptr;
}

// Two runs must stay contiguous because they are handled as ranges: 7 to 9 for the number of notes
// and 10 to 14 for the frequency. Item 8, the middle radio for four notes, has no name and is
// written as a number.
enum : int16_t {
  kAccOK = 1,
  kAccAnnuler = 2,
  kAccPortee = 3,
  kAccAuto = 4,
  kAccAlignement = 5,
  kAccCadre = 6,
  kAccNotes3 = 7,
  kAccNotes5 = 9,
  kAccFrequence0 = 10,
  kAccFrequence4 = 14,
  kAccValeur0 = 15,
  kAccValeur1 = 16,
  kAccJoue = 17,
  kAccInstrument = 18,
  kAccLibelleDelai = 19,
  kAccDelai = 20,
  kAccDiagrammes = 21,
  kAccManche = 22,
  kAccDiagrammesDessus = 23,
  kAccNoms = 24,
  kAccMode = 25,
  kAccUnParMesure = 26,
  kAccTransposeAuto = 27,
  kAccFixe = 28,
  kAccOptionsDetection = 29,
  kAccCadre1 = 30,
  kAccCadre4 = 33,
  kAccSauveDiagrammes = 34,
  kAccDepuisTablature = 35,
  kAccBarresDabord = 36,
  kAccTenus = 37,
  kAccRenversements = 38,
  kAccValeursAffichage = 39,
};

constexpr int16_t kListeAlignementAccords = 1041;
constexpr int16_t kListeMenuInstruments = 1034;
constexpr int16_t kListeModesAccords = 1160;
constexpr int16_t kMessageUndoAccords = 172;
constexpr int16_t kMessageFixeAccords = 657;
constexpr int32_t kPartieAccordeonKind = 3000;

// The staff the open dialog edits (one dialog at a time).
PorteeHandle gPorteeAccords = nullptr;
// The variable exists for the side effect of its initialiser, which registers the reset before the
// program's own code uses the dialog.
[[maybe_unused]] const bool kAccordsPorteePorteeAccordsReset =
    RegisterStateReset(StateLayer::kEngine, [] { gPorteeAccords = nullptr; });

// Gives a reference into the staff's own record, so an assignment through it changes the staff at
// once.
ReglagesFichierPortee& F(PorteeHandle staff) { return (*staff)->fichier; }

bool EstPartieAccordeon(PorteeHandle staff) {
  TablatureRecord** part = GetPartStaffRecord(staff);
  return part != nullptr && *part != nullptr && (*part)->partKind == kPartieAccordeonKind;
}

bool SlotAccordsUtilise(PartitionHandle score, int16_t n) {
  return score != nullptr && (*score)->instruments != nullptr && n >= 0 && n < (*score)->instrumentCount &&
         (*score)->instruments[n].enService;
}

// Entry of list 1160 that shows a stored mode: 0, 1, 2 are entries 2, 1, 3.
int16_t EntreeMode(uint8_t mode) { return mode == 0 ? 2 : mode == 1 ? 1 : 3; }
// Inverse of EntreeMode: mode 0 shows as entry 2, and entry 2 is stored as 0. Any mode above 1
// shows as entry 3 and comes back as 2.
uint8_t ModeEntree(int16_t entree) { return entree == 2 ? 0 : entree == 1 ? 1 : 2; }

void NomInstrumentAccords(PorteeHandle staff, char* out, size_t size) {
  const int16_t n = F(staff).ParamAccords5;
  PartitionHandle score = (*staff)->score;
  if (!SlotAccordsUtilise(score, n)) {
    std::snprintf(out, size, " ");
    return;
  }
  const char* nom = GetNomInstrument(score, n);
  std::snprintf(out, size, "%s", nom != nullptr && nom[0] != 0 ? nom : "???");
}

// The chord names' alignment (entry alignment + 2 of list 1041).
void DessineAlignementAccords(DialogPtr d, int16_t item) {
  PorteeHandle staff = gPorteeAccords;
  if (staff == nullptr) return;
  // The alignment is kept in an unsigned byte but is a signed value. A stored 255 is read as -1
  // and gives entry 1; without the inner cast it would ask for entry 257.
  DessineItemPopup(d, item, GetChaineListe(kListeAlignementAccords, static_cast<int16_t>(static_cast<int8_t>(F(staff).ChordAlignment) + 2)));
}

void DessineInstrumentAccords(DialogPtr d, int16_t item) {
  if (gPorteeAccords == nullptr) return;
  char nom[256];
  NomInstrumentAccords(gPorteeAccords, nom, sizeof nom);
  DessineItemPopup(d, item, nom);
}

void DessineMancheAccords(DialogPtr d, int16_t item) {
  if (gPorteeAccords == nullptr) return;
  const int32_t neck = F(gPorteeAccords).ChordDiagramNeck;
  char nom[80] = "???";
  if (neck == kManchePiano) std::snprintf(nom, sizeof nom, "Piano");
  else if (GetIndexNeck(neck) >= 0) GetNomNeck(GetIndexNeck(neck), nom, sizeof nom);
  DessineItemPopup(d, item, nom);
}

void DessineModeAccords(DialogPtr d, int16_t item) {
  if (gPorteeAccords == nullptr) return;
  DessineItemPopup(d, item, GetChaineListe(kListeModesAccords, EntreeMode(F(gPorteeAccords).AutoChordComputationMode)));
}

void DessineCadreAccords(DialogPtr d, int16_t item) { DessineCadreCreuxItem(d, item); }

// A popup of a string list at the mouse with the current entry marked; the chosen entry, 0 for none.
int16_t PopupListeAccords(int16_t liste, int16_t courant) {
  MenuRef m = NewPopupTempSouris();
  // A menu that could not be made returns the same 0 as no choice, so callers need just one test.
  if (m == nullptr) return 0;
  AjouteListeChainesMenu(m, liste, courant);
  const int16_t choix = TrackPopupTemp(m, courant);
  DisposePopupTemp(m);
  return choix;
}

// A name as a menu item: the characters a menu reads as commands become spaces.
std::string TexteMenu(const char* nom) {
  std::string s = nom != nullptr && nom[0] != 0 ? nom : "???";
  // "Sax (alto)" becomes "Sax  alto)": the opening bracket is a command character and the closing
  // one is not. The text keeps its length.
  for (char& c : s)
    if (c == ';' || c == '^' || c == '!' || c == '<' || c == '/' || c == '(' || c == '-') c = ' ';
  return s;
}

// The instrument popup: a new instrument, a separator, then every used slot.
void ChoisitInstrumentAccords(DialogPtr d, PorteeHandle staff) {
  PartitionHandle score = (*staff)->score;
  MenuRef m = NewPopupTempSouris();
  if (m == nullptr) return;
  AjouteItemMenu(m, GetChaineListe(kListeMenuInstruments, 1), false);
  AjouteItemMenu(m, "-", false);
  // Unused slots are left out of the menu, so an entry's position does not give its slot. This
  // table keeps the link, and its size caps the number of instruments listed.
  int16_t slots[512];
  int16_t nb = 0;
  for (int16_t i = 0; score != nullptr && i < (*score)->instrumentCount && nb < 512; ++i) {
    if (!SlotAccordsUtilise(score, i)) continue;
    AjouteItemMenu(m, TexteMenu(GetNomInstrument(score, i)).c_str(), i == F(staff).ParamAccords5);
    slots[nb++] = i;
  }
  const int16_t choix = TrackPopupTemp(m, 0);
  DisposePopupTemp(m);
  if (choix == 1) {
    // A new instrument through the instrument dialog on a temporary staff.
    PorteeHandle temp = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
    if (temp != nullptr) {
      // Becomes -1 when no instrument could be made; both branches below then do nothing and just
      // the temporary staff is removed.
      const int16_t slot = NouvelInstrument(temp) != 0 ? (*temp)->instrumentIndex : -1;
      int16_t choisi = slot;
      if (slot >= 0 && InstrumentDialog(DocumentDe(staff), temp, 0, false, &choisi)) {
        // The index is read back from the temporary staff after the dialog, which had that staff
        // to work on.
        F(staff).ParamAccords5 = (*temp)->instrumentIndex;
        F(staff).IsPlayChord = 1;
      } else if (slot >= 0 && !EstInstrumentUtilise(score, slot)) {
        (*temp)->instrumentIndex = -1;
        // After a cancel the new slot is deleted unless something uses it. The temporary staff has
        // let go of it just before, so it does not point to a deleted instrument.
        DeleteInstrument(score, slot);
      }
      // Runs after both OK and Cancel, so the temporary staff does not stay in the score.
      SupprimePortee(score, (*temp)->index, 0);
    }
  } else if (choix >= 3 && choix - 3 < nb) {
    // Entries 1 and 2 are the new instrument and the separator, so slots start at entry 3. With
    // slots 0 and 2 in use, entry 4 reads slots[1] and selects slot 2.
    F(staff).ParamAccords5 = slots[choix - 3];
    F(staff).IsPlayChord = 1;
  }
  // Choosing an instrument turned playing on in the staff, and the box must follow: the next
  // LitReglagesAccords copies the box back and would turn it off again.
  SetValItem(d, kAccJoue, F(staff).IsPlayChord);
  InvalItem(d, kAccInstrument);
}

// The neck popup: the piano, then the necks of at most six strings.
void ChoisitMancheAccords(DialogPtr d, PorteeHandle staff) {
  const int32_t choix = ChoisitNeckMenu(d, kAccManche, F(staff).ChordDiagramNeck, true);
  // A negative result means nothing was chosen, and the neck and the diagram setting stay as they
  // are.
  if (choix < 0) return;
  F(staff).ChordDiagramNeck = choix;
  F(staff).IsDrawChordDiagram = 1;
  // The chosen neck's diagrams are read or generated now, when the library has none of them.
  Handle bibliotheque = GetListeAccords();
  if (bibliotheque != nullptr && choix != kManchePiano && GetIndexNeck(choix) >= 0) VerifieDiagrammesNeck(&bibliotheque, choix);
  // Keeps the box in step with the setting just turned on, otherwise the next reading of the
  // controls would clear it.
  SetValItem(d, kAccDiagrammes, 1);
  InvalItem(d, kAccManche);
}

// The neck editor on the staff's own diagrams, for its neck.
void EditeDiagrammesPortee(PorteeHandle staff) {
  // A neck of 0 stands for none chosen yet, and the default neck is used. The piano has no neck to
  // edit and leaves at once.
  const int32_t neck = F(staff).ChordDiagramNeck != 0 ? F(staff).ChordDiagramNeck : kNeckDefaut;
  if (neck == kManchePiano) return;
  // The handle is passed by address and stored back afterwards, so whatever list the editor leaves
  // there becomes the staff's own.
  Handle propre = (*staff)->staffChords;
  SauveDiagrammesNeck(&propre, neck, -1, false, nullptr, false);
  (*staff)->staffChords = propre;
}

// Works from the staff's settings, not from the boxes, so it has to run after they have been
// stored. Automatic transposition is offered for typed chords and inversions for automatic ones,
// so one of the two is always disabled.
void ActualiseItems(DialogPtr d, PorteeHandle staff) {
  ActiveItem(d, kAccSauveDiagrammes, F(staff).ChordDiagramNeck != kManchePiano ? 1 : 0);
  ActiveItem(d, kAccTransposeAuto, F(staff).IsAutoChord ? 0 : 1);
  ActiveItem(d, kAccRenversements, F(staff).IsAutoChord ? 1 : 0);
  InvalItem(d, kAccAlignement);
}

// The staff's chord-name line made again from its notes.
void RegenereLigne(PorteeHandle staff) {
  // The line is brought up to date on both sides of the generation: first for the settings the
  // caller has just changed, then for the chords that were generated.
  EngineMajLigneAccordsPortee(staff);
  RazEditionPortee(staff);
  GenereLigneAccords((*staff)->score, staff);
  EngineMajLigneAccordsPortee(staff);
}

// Item 28: the chords found in the notes become the line's typed symbols (the automatic
// detection turns off, after message 657 when it was on).
void FixeAccords(DialogPtr d, PorteeHandle staff) {
  ReglagesFichierPortee& f = F(staff);
  if (f.IsAutoChord && !ConfirmeMessage(kMessageFixeAccords)) return;
  f.IsChord = 1;
  // Detection is switched on just while the line is generated, so that the chords come from the
  // notes even when the staff was in typed mode. Switching it off afterwards leaves them as the
  // line's typed symbols.
  f.IsAutoChord = 1;
  RegenereLigne(staff);
  f.IsAutoChord = 0;
  EngineMajLigneAccordsPortee(staff);
  // The box is cleared too; left ticked, it would turn detection on again at the next
  // LitReglagesAccords.
  SetValItem(d, kAccAuto, 0);
}

// Item 29: the chord-naming option bits in dialog 1190; the line is made again when they change.
void OptionsDetection(PorteeHandle staff) {
  ReglagesFichierPortee& f = F(staff);
  const int32_t avant = f.ParamAccords32;
  f.ParamAccords32 = RappelsDialogues().optionsNomsAccords(avant);
  // Generating replaces the line, so it is skipped when the dialog returns the same bits.
  if (f.ParamAccords32 != avant) RegenereLigne(staff);
}

// Copies the staff's settings into the controls and installs the drawing procedures.
// LitReglagesAccords does the reverse, so a setting added to one needs its counterpart in the
// other.
void Remplit(DialogPtr d, PorteeHandle staff) {
  const ReglagesFichierPortee& f = F(staff);
  SetValItem(d, kAccPortee, f.IsChord);
  SetValItem(d, kAccAuto, f.IsAutoChord);
  SetValItem(d, kAccCadre, f.IsChordFrame);
  // 4 notes select item 8 and 5 notes item 9; any other stored count falls back to item 7, for
  // three notes.
  const int16_t notes = f.AutoChordNumberOfNotes == 4 ? 8 : f.AutoChordNumberOfNotes == 5 ? 9 : 7;
  SetRadioGroupe(d, kAccNotes3, kAccNotes5, notes);
  // A type above 4 is shown as the last radio instead of an item outside the group. Type 2 selects
  // item 12.
  SetRadioGroupe(d, kAccFrequence0, kAccFrequence4,
                 static_cast<int16_t>(kAccFrequence0 + std::min<uint8_t>(f.ChordFrequencyType, 4)));
  // One stored value serves two fields, and the field of the inactive type shows 1. With type 1
  // and value 6, item 15 shows 1 and item 16 shows 6.
  const int16_t valeur = std::max<int16_t>(f.ChordFrequencyValue, 1);
  SetValTexteItem(d, kAccValeur0, f.ChordFrequencyType == 0 ? valeur : 1);
  SetValTexteItem(d, kAccValeur1, f.ChordFrequencyType == 1 ? valeur : 1);
  SetValItem(d, kAccJoue, f.IsPlayChord);
  SetValTexteItem(d, kAccDelai, f.ChordArpeggioDelay);
  SetValItem(d, kAccDiagrammes, f.IsDrawChordDiagram);
  SetValItem(d, kAccDiagrammesDessus, f.IsDrawChordDiagramAbove);
  SetValItem(d, kAccNoms, f.IsDrawChordName);
  SetValItem(d, kAccUnParMesure, f.IsAutoChordOnePerBar);
  SetValItem(d, kAccTransposeAuto, f.IsAutoTranspose);
  SetValItem(d, kAccDepuisTablature, f.IsAutoChordFromTablature);
  SetValItem(d, kAccBarresDabord, f.ParamAccords4);
  SetValItem(d, kAccTenus, f.HeldChords);
  SetValItem(d, kAccRenversements, f.IsComputeInvertChords);
  DefAfficheItem(d, kAccAlignement, DessineAlignementAccords);
  DefAfficheItem(d, kAccInstrument, DessineInstrumentAccords);
  DefAfficheItem(d, kAccManche, DessineMancheAccords);
  DefAfficheItem(d, kAccMode, DessineModeAccords);
  for (int16_t i = kAccCadre1; i <= kAccCadre4; ++i) DefAfficheItem(d, i, DessineCadreAccords);
  // The controls listed after their frame are embedded in it, so that a click finds them first.
  const int16_t dansCadre[][2] = {{kAccSauveDiagrammes, 32}, {kAccDepuisTablature, 32}, {kAccBarresDabord, 32},
                                  {kAccTenus, kAccCadre4}};
  for (const auto& p : dansCadre) {
    ControlHandle c = nullptr, cadre = nullptr;
    GetDialogItemAsControl(d, p[0], &c);
    GetDialogItemAsControl(d, p[1], &cadre);
    // The parent is set just when both controls were found, as either handle may still be null.
    if (c != nullptr && cadre != nullptr) SetControlParent(c, cadre);
  }
  // Staves of other kinds have no choice between typed and automatic chords: LitReglagesAccords
  // forces the automatic mode for them, so the two boxes that depend on it are hidden.
  const bool normale = (*staff)->kind == TypePorteeNotation;
  MontreItem(d, kAccAuto, normale);
  MontreItem(d, kAccTransposeAuto, normale);
  // While this box is hidden its value is not read, and LitReglagesAccords leaves the stored
  // setting alone.
  MontreItem(d, kAccDepuisTablature,
             GetPartStaffRecord(staff) != nullptr && f.IsAutoChordFromTablature && f.ChordDiagramNeck != kManchePiano);
  if (EstPartieAccordeon(staff)) {
    // An accordion part does without the choices of note count, delay, diagrams, neck, names, mode
    // and inversions, together with two of the frames. The hidden delay field keeps its stored
    // value, since LitReglagesAccords checks that it is visible.
    for (int16_t i : {7, 8, 9, 19, 20, 21, 22, 23, 24, 25, 30, 32, 38}) MontreItem(d, i, false);
  }
  ActualiseItems(d, staff);
}

}  // namespace

// Keeps the stored chord instrument while its slot is in service; otherwise the score is searched
// for another one, with -1 so that no slot is excluded. Without a staff the answer is -1.
int16_t InstrumentAccordsInitial(PorteeHandle staff) {
  if (staff == nullptr) return -1;
  PartitionHandle score = (*staff)->score;
  const int16_t n = F(staff).ParamAccords5;
  return SlotAccordsUtilise(score, n) ? n : PremierAutreInstrument(score, -1);
}

namespace {

// What decides the room the chord line takes over the staff.
struct PlaceLigneAccords {
  // The comparison covers exactly these fields. A new setting that changes the height of the chord
  // line must be added here and in PlaceDe, or the staves will not move when it changes.
  uint8_t chord, diagrammes, dessus;
  int32_t neck;
  bool operator==(const PlaceLigneAccords&) const = default;
};

PlaceLigneAccords PlaceDe(PorteeHandle staff) {
  const ReglagesFichierPortee& f = F(staff);
  // The values are copied in the order of the fields, so the result is a snapshot that later
  // writes to the staff do not alter.
  return {f.IsChord, f.IsDrawChordDiagram, f.IsDrawChordDiagramAbove, f.ChordDiagramNeck};
}

// The chord line makes its room again and the score's staves are placed anew around it.
void ReplacePortees(PorteeHandle staff) {
  // The chord line is updated first, because the staves are then placed around the room it takes.
  // A staff without a score stops after this step.
  EngineMajLigneAccordsPortee(staff);
  PartitionHandle score = (*staff)->score;
  if (score == nullptr) return;
  RecalculePortees(score);
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages);
  // The staves' headers move with them.
  if (DocumentPartition* doc = DocumentDe(staff)) InvalideZonePartition(doc, 15);
}

}  // namespace

// Stores the controls in the staff. It is called on each pass of the dialog and once more after
// OK, so it must give the same result when nothing has changed.
void LitReglagesAccords(DialogPtr d, PorteeHandle staff) {
  if (d == nullptr || staff == nullptr) return;
  ReglagesFichierPortee& f = F(staff);
  // Taken before the first write, so that the test at the end compares the old room with the new
  // one.
  const PlaceLigneAccords place = PlaceDe(staff);
  const bool normale = (*staff)->kind == TypePorteeNotation;
  f.IsAutoChord = normale ? static_cast<uint8_t>(GetValItem(d, kAccAuto) > 0) : 1;
  f.IsAutoTranspose = static_cast<uint8_t>(GetValItem(d, kAccTransposeAuto) > 0);
  const uint8_t avant = f.IsChord;
  f.IsChord = static_cast<uint8_t>(GetValItem(d, kAccPortee) > 0);
  // Turning chords on or off is passed on to the line at once; the other settings do not need it
  // here.
  if (f.IsChord != avant) EngineMajLigneAccordsPortee(staff);
  (*staff)->editingState = 0;
  const int16_t notes = GetRadioGroupe(d, kAccNotes3, kAccNotes5);
  f.AutoChordNumberOfNotes = static_cast<uint8_t>(notes == 8 ? 4 : notes == 9 ? 5 : 3);
  const int16_t frequence = GetRadioGroupe(d, kAccFrequence0, kAccFrequence4);
  // No selected radio counts as type 0. Otherwise the type is the distance from the first radio:
  // item 13 gives 3.
  f.ChordFrequencyType = static_cast<uint8_t>(frequence >= kAccFrequence0 ? frequence - kAccFrequence0 : 0);
  // Types 0 and 1 each have a field, limited to 1 to 8 and 1 to 128: typing 12 for type 0 stores
  // 8. Types 2 to 4 have none and leave the stored value as it was.
  if (f.ChordFrequencyType == 0)
    f.ChordFrequencyValue = std::clamp<int16_t>(GetValTexteItem(d, kAccValeur0), 1, 8);
  else if (f.ChordFrequencyType == 1)
    f.ChordFrequencyValue = std::clamp<int16_t>(GetValTexteItem(d, kAccValeur1), 1, 128);
  f.IsDrawChordDiagram = static_cast<uint8_t>(GetValItem(d, kAccDiagrammes) > 0);
  f.IsDrawChordDiagramAbove = static_cast<uint8_t>(GetValItem(d, kAccDiagrammesDessus) > 0);
  f.IsDrawChordName = static_cast<uint8_t>(GetValItem(d, kAccNoms) > 0);
  // Hidden items are not read, here and for the delay below, so the staff keeps what it had.
  if (IsItemVisible(d, kAccDepuisTablature))
    f.IsAutoChordFromTablature = static_cast<uint8_t>(GetValItem(d, kAccDepuisTablature) > 0);
  f.ParamAccords4 = static_cast<uint8_t>(GetValItem(d, kAccBarresDabord) > 0);
  f.IsAutoChordOnePerBar = static_cast<uint8_t>(GetValItem(d, kAccUnParMesure) > 0);
  f.IsPlayChord = static_cast<uint8_t>(GetValItem(d, kAccJoue) > 0);
  if (IsItemVisible(d, kAccDelai)) f.ChordArpeggioDelay = GetValTexteItem(d, kAccDelai);
  f.IsChordFrame = static_cast<uint8_t>(GetValItem(d, kAccCadre) > 0);
  f.HeldChords = static_cast<uint8_t>(GetValItem(d, kAccTenus) > 0);
  f.IsComputeInvertChords = static_cast<uint8_t>(GetValItem(d, kAccRenversements) > 0);
  // Placing the staves is costly enough to depend on a real change of room. When chords have just
  // been turned off it is skipped here and done after OK.
  if (f.IsChord && !(PlaceDe(staff) == place)) ReplacePortees(staff);
}

// Least form: item 5 always pops up the names' alignment (the text dialog on the chord font for automatic chords and
//   its picture are missing); the accompaniment is not regenerated while the score plays.
bool DialogueAccordsPortee(PorteeHandle staff) {
  // Returns true just for OK; a missing score, a dialog that does not open and Cancel all give
  // false.
  if (staff == nullptr || (*staff)->score == nullptr) return false;
  PartitionHandle score = (*staff)->score;
  DocumentPartition* doc = DocumentDe(staff);
  DialogPtr d = OuvreDialog(kDialogueAccordsPortee);
  if (d == nullptr) return false;
  SetDialogCancelItem(d, kAccAnnuler);
  AjouteTexteAuTitre(d, (*staff)->name);
  ReglagesFichierPortee& f = F(staff);
  // Brings a zero or negative value up to 1, the lowest that LitReglagesAccords accepts, before
  // the fields are filled.
  if (f.ChordFrequencyValue <= 0) f.ChordFrequencyValue = 1;
  f.ParamAccords5 = InstrumentAccordsInitial(staff);
  // Has to come before the loop, since the settings are written to the staff while the dialog is
  // still open.
  if (doc != nullptr) EngineRememberUndoStep(doc, 512, kMessageUndoAccords, 1);
  // The previous staff is put back at the end, so a call made from within another one does not
  // lose the outer dialog's staff.
  PorteeHandle precedente = gPorteeAccords;
  // Must be set before Remplit installs the drawing procedures, which draw nothing while it is
  // null.
  gPorteeAccords = staff;
  Remplit(d, staff);
  int16_t item = 0;
  do {
    item = DialogueModal(d);
    // Taken before the controls are read, so the comparison after the actions covers both the
    // controls and a neck picked from the popup.
    const PlaceLigneAccords avant = PlaceDe(staff);
    // Cancel leaves before the controls are read again. The drawing and placing steps further down
    // are skipped too.
    if (item <= 0 || item == kAccAnnuler) break;
    // Any item below the first check box leaves the staff carrying chords.
    if (item > kAccPortee && item != kAccOK) SetValItem(d, kAccPortee, 1);
    switch (item) {
      case kAccPortee: case kAccAuto: case kAccCadre: case kAccJoue: case kAccDiagrammes:
      case kAccDiagrammesDessus: case kAccNoms: case kAccUnParMesure: case kAccTransposeAuto:
      case kAccDepuisTablature: case kAccBarresDabord: case kAccTenus: case kAccRenversements:
        InverseValItem(d, item);
        break;
      default:
        // Each radio group gets the hit item as its new selection. Popups and buttons fall in
        // neither range and are handled after the controls have been stored.
        if (item >= kAccNotes3 && item <= kAccNotes5) SetRadioGroupe(d, kAccNotes3, kAccNotes5, item);
        if (item >= kAccFrequence0 && item <= kAccFrequence4) SetRadioGroupe(d, kAccFrequence0, kAccFrequence4, item);
        break;
    }
    // Comes before the popups and actions: they start from the current settings, and what they
    // write to the staff is not overwritten by older control values in the same pass.
    LitReglagesAccords(d, staff);
    if (item == kAccAlignement) {
      const int16_t choix = PopupListeAccords(kListeAlignementAccords, static_cast<int16_t>(static_cast<int8_t>(f.ChordAlignment) + 2));
      // Reverses the offset of 2 used for display: entry 1 stores -1, held as 255 in the byte, and
      // entry 3 stores 1. A choice of 0 changes nothing.
      if (choix > 0) f.ChordAlignment = static_cast<uint8_t>(choix - 2);
      InvalItem(d, kAccAlignement);
    } else if (item == kAccInstrument) {
      ChoisitInstrumentAccords(d, staff);
    } else if (item == kAccManche) {
      ChoisitMancheAccords(d, staff);
    } else if (item == kAccSauveDiagrammes) {
      EditeDiagrammesPortee(staff);
    } else if (item == kAccFixe) {
      FixeAccords(d, staff);
    } else if (item == kAccOptionsDetection) {
      OptionsDetection(staff);
    } else if (item == kAccValeursAffichage) {
      DialogueReglagesVoicings(staff);
    } else if (item == kAccMode) {
      const int16_t choix = PopupListeAccords(kListeModesAccords, EntreeMode(f.AutoChordComputationMode));
      if (choix > 0) f.AutoChordComputationMode = ModeEntree(choix);
      InvalItem(d, kAccMode);
    }
    // A neck chosen after the items were read (piano diagrams take another height).
    if (F(staff).IsChord && !(PlaceDe(staff) == avant)) ReplacePortees(staff);
    // Run after the actions, since fixing the chords or choosing the piano changes which items are
    // available.
    ActualiseItems(d, staff);
    if (doc != nullptr) InvalideZonePartition(doc, 1);
  } while (item != kAccOK);
  const bool ok = item == kAccOK;
  if (ok) {
    LitReglagesAccords(d, staff);
    (*score)->recalcPending |= 4;
    // On OK the staves are placed again without comparing, which also covers chords that were just
    // turned off.
    ReplacePortees(staff);
  }
  // The dialog is closed while gPorteeAccords still holds its staff, as its drawing procedures
  // depend on it.
  FermeDialog(d);
  gPorteeAccords = precedente;
  if (ok && doc != nullptr) EngineActiveDocument(doc, staff);
  return ok;
}

// The chord instrument is one of the items of the chord dialog, so the same dialog serves and its
// result is passed on.
bool DialogueInstrumentPortee(PorteeHandle staff) { return DialogueAccordsPortee(staff); }

void DialogueAccordsSelection(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  // Both start at -1, so a range left unset by the call is rejected by the test below.
  int16_t first = -1, last = -1;
  GetSelectedStaffRange(score, &first, &last);
  if (first < 0 || first >= (*score)->staffCount) return;
  PorteeHandle source = (*score)->staves[first];
  // Cancel on the first staff ends the command before anything is copied to the others.
  if (!DialogueAccordsPortee(source)) return;
  // The loop is held by the number of staves as well as by the selection, so a range reaching past
  // the end stops at the last staff.
  for (int16_t k = static_cast<int16_t>(first + 1); k <= last && k < (*score)->staffCount; ++k) {
    PorteeHandle s = (*score)->staves[k];
    if (s == nullptr || s == source) continue;
    // Read before the copy, because the old state is needed at the end of the pass.
    const uint8_t avant = F(s).IsChord;
    ReglagesFichierPortee& t = F(s);
    const ReglagesFichierPortee& f = F(source);
    // Staves other than notation stay in automatic mode whatever the source says, the same rule as
    // in LitReglagesAccords. The copy goes field by field, so a new chord setting is not carried
    // over until it is added here.
    t.IsChord = f.IsChord, t.IsAutoChord = (*s)->kind == TypePorteeNotation ? f.IsAutoChord : 1;
    t.IsChordFrame = f.IsChordFrame, t.AutoChordNumberOfNotes = f.AutoChordNumberOfNotes;
    t.ChordFrequencyType = f.ChordFrequencyType, t.ChordFrequencyValue = f.ChordFrequencyValue;
    t.IsPlayChord = f.IsPlayChord, t.ParamAccords5 = f.ParamAccords5, t.ChordArpeggioDelay = f.ChordArpeggioDelay;
    t.IsDrawChordDiagram = f.IsDrawChordDiagram, t.ChordDiagramNeck = f.ChordDiagramNeck;
    t.IsDrawChordDiagramAbove = f.IsDrawChordDiagramAbove, t.IsDrawChordName = f.IsDrawChordName;
    t.AutoChordComputationMode = f.AutoChordComputationMode, t.IsAutoChordOnePerBar = f.IsAutoChordOnePerBar;
    t.IsAutoTranspose = f.IsAutoTranspose, t.IsAutoChordFromTablature = f.IsAutoChordFromTablature;
    t.ParamAccords4 = f.ParamAccords4, t.HeldChords = f.HeldChords, t.IsComputeInvertChords = f.IsComputeInvertChords;
    t.ChordAlignment = f.ChordAlignment;
    // A staff whose chords are on now, or were on before the copy, has its line updated. One that
    // was off and stays off is left alone.
    if (t.IsChord != avant || t.IsChord) EngineMajLigneAccordsPortee(s);
  }
  // Done once after the loop, so a long selection does not cause a refresh for each staff.
  InvalideZonePartition(doc, 1);
  EngineActiveDocument(doc, nullptr);
}
