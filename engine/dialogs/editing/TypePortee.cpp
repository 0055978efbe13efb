/*
 * Turns the radio buttons and two check boxes of the staff-type dialog into a ChoixTypePortee,
 * then applies that choice to an existing staff or builds a new staff from it. The dialog first
 * reads the current staff back into a radio, and hands the choice on only after OK. The change
 * path asks for confirmation before it touches the kind; the creation path removes the staff again
 * when a later step fails. Both finish alike: the tablature part is set up, then the clef is
 * placed, the staves are recalculated and the document is refreshed.
 */
#include <cstdio>
#include <cstring>

#include "engine/editing/Editing.h"
#include "engine/instruments/Instruments.h"
#include "engine/links/ScoreLinks.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialogs/common/DemandeTexte.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/DialoguesPortee.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/layout/Zoom.h"
#include "engine/links/OstLois.h"
#include "engine/score/Clef.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/PorteeList.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/Tablature.h"
#include "engine/stafftypes/BandesPortees.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/dialogs/IxelDialogs.h"

namespace {

// Items 3 to 15 must stay contiguous, since the radio group is handled as the range kTypeSol to
// kType11. The two check boxes come after it, so the dialog loop's range test does not take them
// for radios.
enum : int16_t {
  kTypeOK = 1,
  kTypeAnnuler = 2,
  kTypeSol = 3,
  kTypeFa = 4,
  kTypeUt = 5,
  kTypeUt2 = 6,
  kTypeBatterie = 7,
  kTypeLois = 8,
  kType3 = 9,
  kTypeFrettee = 10,
  kTypePlainChant = 11,
  kTypeAudio = 12,
  kTypeHarmonica = 13,
  kTypeAccordeon = 14,
  kType11 = 15,
  kTypeSeule = 16,
  kTypeOption = 17,
};

constexpr int16_t kMessageNomPortee = 59, kMessageDemandeNom = 63;
constexpr int16_t kUndoNouvellePortee = 32, kUndoTypePortee = 66;
constexpr int16_t kConfirmeBatterie = 192, kConfirmeSansNotes = 266, kConfirmeQuittePiste = 412;
constexpr uint32_t kUndoPortees = 0xFFFFFFFFu;

bool EstTablature(int16_t radio) { return radio == kTypeFrettee || radio == kTypeHarmonica || radio == kTypeAccordeon; }

// The option box needs both a tablature radio and the "seule" box ticked. ChoixDepuisItems applies
// the same rule, so a tick left in a disabled box has no effect.
void ActualiseTypePortee(DialogPtr d) {
  const int16_t radio = GetRadioGroupe(d, kTypeSol, kType11);
  ActiveItem(d, kTypeSeule, EstTablature(radio) ? 1 : 0);
  ActiveItem(d, kTypeOption, EstTablature(radio) && GetValItem(d, kTypeSeule) > 0 ? 1 : 0);
}

// The rules dialog through its installed hook (the rules editor lies above this folder).
void DialogueLois(DocumentPartition* doc, PorteeHandle staff) {
  // With no hook installed this does nothing, and the staff's rules stay as the caller left them.
  if (auto f = RappelsParticulieres().dialogueLois) f(doc, staff);
}

// The range is tested before the array is read, so an index of -1 or one past the last slot simply
// counts as not in service.
bool SlotEnService(PartitionHandle score, int16_t n) {
  return score != nullptr && (*score)->instruments != nullptr && n >= 0 && n < (*score)->instrumentCount &&
         (*score)->instruments[n].enService;
}

bool AEvenements(PorteeHandle staff) { return (*staff)->events != nullptr && (*staff)->eventCount > 0; }

// The staff's clef at measure 0 built from the choice.
void PoseClefChoisie(PorteeHandle staff, const ChoixTypePortee& c) {
  // A clef of 0 means the choice says nothing about the clef, as for drums, audio or the tablature
  // radios, and the staff keeps the one it has.
  if (c.clef < 1) return;
  ClefRecord clef{};
  CalcPositionClef(c.clef, &clef);
  if (c.clef == ClefUt && c.variante == 1) {
    // The offset is what RadioDePortee later reads to tell the second C clef from the first. The
    // base note is computed from the record, so it has to follow the offset.
    clef.lineOffset = 1;
    clef.baseNote = GetHauteurClef(&clef);
  }
  ChangeClefPortee((*staff)->score, staff, 0, &clef, 0);
}

// Removes, creates or replaces the staff's tablature part; false when its set-up failed.
bool PoseTablature(PorteeHandle staff, const ChoixTypePortee& c) {
  // The part is fetched again after each step that installs one, so that the flags at the end are
  // written to the part the staff holds by then.
  TablatureRecord** part = GetPartStaffRecord(staff);
  if (c.tablature == kSansTablature) {
    if (part != nullptr) LibereTablaturePortee(staff);
    return true;
  }
  // A part of the kind asked for is kept with its content and gets new flags only. Another kind is
  // released first, then a fresh part is created, reset and installed.
  if (part == nullptr || (*part)->partKind != c.tablature) {
    if (part != nullptr) LibereTablaturePortee(staff);
    part = GetStaffTable(staff, c.tablature);
    if (part == nullptr) return false;
    ReinitPartie(part);
    InstallePartiePortee(staff, c.tablature);
    part = GetPartStaffRecord(staff);
    if (part == nullptr) return false;
  }
  // A staff becomes a tablature staff only once it holds its part: the kind asked before was
  // refused. Its tab then takes a tablature staff's place, 16 points under the base line.
  if (c.kind == TypePorteeTablature && (*staff)->kind != TypePorteeTablature && SetTypePortee(staff, c.kind)) {
    InstallePartiePortee(staff, c.tablature);
    SetMargePortee(staff, static_cast<int16_t>(DocToScreen((*staff)->baseLine) + DocToScreen(16)));
    part = GetPartStaffRecord(staff);
    if (part == nullptr) return false;
    // The band the tab below the notes had asked for shrinks back to the tab's.
    RetablitHauteurPortee(staff, (*part)->heightBefore);
    AjusteHauteurPortee(staff);
    part = GetPartStaffRecord(staff);
  }
  uint8_t& f = (*part)->flags;
  // Both bits are cleared before being set from the choice, so that unticking the option really
  // removes it from a part that was kept.
  f = static_cast<uint8_t>(f & ~(DrapeauTablatureNotation | DrapeauTablatureEtaitPianoRoll));
  if (c.option) f |= DrapeauTablatureNotation;
  if (c.kind == TypePorteePianoRoll) f |= DrapeauTablatureEtaitPianoRoll;
  return true;
}

void FinitTypePortee(DocumentPartition* doc, PorteeHandle staff, const ChoixTypePortee& c) {
  // The clef goes in before the recalculation, which then works with the new one. Without a
  // document the staff is still complete; just the redraw and the activation are skipped.
  PoseClefChoisie(staff, c);
  if ((*staff)->kind != TypePorteeNotation) (*staff)->fichier.IsAutoChord = 0;
  RecalculePortees((*staff)->score);
  if (doc != nullptr) {
    InvalideZonePartition(doc, 15);
    EngineActiveDocument(doc, staff);
  }
}

}  // namespace

ChoixTypePortee ChoixDepuisItems(int16_t radio, bool seule, bool option) {
  // The defaults describe a notation staff with no clef choice and no tablature. A radio outside
  // the cases, such as 0, returns them unchanged.
  ChoixTypePortee c{TypePorteeNotation, 0, 0, kSansTablature, false};
  switch (radio) {
    case kTypeSol: c.clef = ClefSol; break;
    case kTypeFa: c.clef = ClefFa; break;
    case kTypeUt: c.clef = ClefUt; break;
    case kTypeUt2: c.clef = ClefUt, c.variante = 1; break;
    case kTypeBatterie: c.kind = TypePorteeBatterie; break;
    case kTypeLois: c.kind = TypePorteeSansArmure; break;
    case kType3: c.kind = TypePorteeType3, c.clef = ClefSol; break;
    case kTypePlainChant: c.kind = TypePorteePlainChant, c.clef = ClefUt; break;
    case kTypeAudio: c.kind = TypePorteeAudio; break;
    case kType11: c.kind = TypePorteePianoRoll; break;
    default: break;
  }
  // Radio 10 with both boxes ticked gives a fretted part, the tablature kind and option true. With
  // "seule" unticked it gives the same part under a notation staff, and option false even if its
  // box is ticked.
  if (EstTablature(radio)) {
    c.tablature = radio == kTypeFrettee ? PartieFrettee : radio == kTypeHarmonica ? PartieHarmonica : PartieAccordeon;
    c.kind = seule ? TypePorteeTablature : TypePorteeNotation;
    c.option = seule && option;
  }
  return c;
}

// Reverse of ChoixDepuisItems. The kinds with a radio of their own are tested first, then the
// tablature part, and the clef decides last. A tablature-only staff has no case in the switch and
// is recognised by its part. No staff gives the treble radio, the starting choice for a new one.
int16_t RadioDePortee(PorteeHandle staff) {
  if (staff == nullptr) return kTypeSol;
  switch ((*staff)->kind) {
    case TypePorteeBatterie: return kTypeBatterie;
    case TypePorteeSansArmure: return kTypeLois;
    case TypePorteeType3: return kType3;
    case TypePorteePlainChant: return kTypePlainChant;
    case TypePorteeAudio: return kTypeAudio;
    case TypePorteePianoRoll: return kType11;
    default: break;
  }
  if (TablatureRecord** part = GetPartStaffRecord(staff)) {
    const int32_t k = (*part)->partKind;
    // Each test is a lower bound, so the highest kind comes first; in the other order an accordion
    // part would be taken for a harmonica.
    if (k >= PartieAccordeon) return kTypeAccordeon;
    if (k >= PartieHarmonica) return kTypeHarmonica;
    return kTypeFrettee;
  }
  ClefRecord clef{};
  GetClefPortee(staff, 0, &clef);
  if (clef.type == ClefFa) return kTypeFa;
  if (clef.type == ClefUt) return clef.lineOffset != 0 ? kTypeUt2 : kTypeUt;
  return kTypeSol;
}

// Returns false when a confirmation is refused or the tablature set-up fails. The questions come
// before SetTypePortee, so a refusal leaves the kind as it was.
bool AppliqueTypePortee(DocumentPartition* doc, PorteeHandle staff, const ChoixTypePortee& c) {
  if (staff == nullptr) return false;
  if (doc != nullptr) EngineRememberUndoStep(doc, kUndoPortees, kUndoTypePortee, 1);
  const int32_t ancien = (*staff)->kind;
  if (c.kind != ancien) {
    const bool sansNotes = c.kind == TypePorteeType3 || c.kind == TypePorteeAudio;
    if (c.kind == TypePorteeBatterie && AEvenements(staff) && !ConfirmeMessage(kConfirmeBatterie)) return false;
    if (sansNotes && AEvenements(staff) && !ConfirmeMessage(kConfirmeSansNotes)) return false;
    // Leaving an audio staff asks every time, whether or not the staff holds events.
    if (ancien == TypePorteeAudio && !ConfirmeMessage(kConfirmeQuittePiste)) return false;
    // The result is not tested: a tablature kind can be refused while the staff has no part, and
    // PoseTablature asks for it again once the part is installed.
    SetTypePortee(staff, c.kind);
    if (c.kind == TypePorteeSansArmure) {
      // The old rules are released before the dialog opens, so the user starts from none.
      LibereLoisPortee(staff);
      DialogueLois(doc, staff);
    }
    PartitionHandle score = (*staff)->score;
    // Audio and type 3 staves go without an instrument. Any other kind gets a new one if its index
    // points to no slot in service, for instance after leaving one of those two kinds.
    if (c.kind != TypePorteeAudio && c.kind != TypePorteeType3 && !SlotEnService(score, (*staff)->instrumentIndex))
      NouvelInstrument(staff);
  }
  if (!PoseTablature(staff, c)) return false;
  FinitTypePortee(doc, staff, c);
  return true;
}

// Once the staff exists, each failure or cancelled prompt removes it before returning null, so the
// caller gets either a finished staff or nothing.
PorteeHandle CreePorteeTypee(DocumentPartition* doc, const ChoixTypePortee& c, const char* name) {
  if (doc == nullptr || doc->currentScore == nullptr) return nullptr;
  PartitionHandle score = doc->currentScore;
  EngineRememberUndoStep(doc, kUndoPortees, kUndoNouvellePortee, 1);
  // A choice without a clef (0) starts in treble. FinitTypePortee later places the chosen clef,
  // including the variant that this call is not given.
  PorteeHandle staff = CreePorteeAvecClef(score, c.kind, static_cast<int16_t>(c.clef > 0 ? c.clef : ClefSol), true);
  if (staff == nullptr) return nullptr;
  std::snprintf((*staff)->name, sizeof (*staff)->name, "%s", name != nullptr ? name : "");
  if (c.kind == TypePorteeSansArmure) DialogueLois(doc, staff);
  if (c.kind != TypePorteeType3 && c.kind != TypePorteeAudio) {
    // Quick creation takes a new instrument without asking. Otherwise the name and the instrument
    // dialog are shown, except for the rules kind, which gets no instrument here.
    if (ReglagesGeneraux().IsCreationRapidePortee) {
      if (NouvelInstrument(staff) == 0) {
        SupprimePortee(score, (*staff)->index, 0);
        return nullptr;
      }
    } else if (c.kind != TypePorteeSansArmure) {
      char nom[81] = "";
      // The name is asked first and the test stops there on a cancel, so no instrument is created
      // for a staff about to be removed.
      if (!DemandeNomInstrument(score, nom) || NouvelInstrument(staff) == 0) {
        SupprimePortee(score, (*staff)->index, 0);
        return nullptr;
      }
      SetNomInstrument(score, (*staff)->instrumentIndex, nom);
      InstrumentDialog(doc, staff, 0, false, nullptr);
    }
  }
  if (!PoseTablature(staff, c)) {
    SupprimePortee(score, (*staff)->index, 0);
    return nullptr;
  }
  (*staff)->shown = 1;
  (*staff)->hidden = 0;
  ActualiseApresAjoutPortee(score);
  FinitTypePortee(doc, staff, c);
  return staff;
}

// With a staff the dialog changes it; with null it creates one. Returns the staff changed or
// created, or null after a cancel or a failure.
PorteeHandle DialogueTypePortee(DocumentPartition* doc, PorteeHandle staff) {
  if (doc == nullptr || doc->currentScore == nullptr) return nullptr;
  DialogPtr d = OuvreDialog(kDialogueTypePortee);
  if (d == nullptr) return nullptr;
  SetDialogCancelItem(d, kTypeAnnuler);
  const int16_t radio = RadioDePortee(staff);
  SetRadioGroupe(d, kTypeSol, kType11, radio);
  // The option starts ticked for a staff without tablature, so it is already on when the user
  // picks a tablature radio and ticks "seule".
  bool seule = false, option = true;
  if (staff != nullptr && EstTablature(radio)) {
    seule = (*staff)->kind == TypePorteeTablature;
    TablatureRecord** part = GetPartStaffRecord(staff);
    option = part != nullptr && ((*part)->flags & DrapeauTablatureNotation) != 0;
  }
  SetValItem(d, kTypeSeule, seule ? 1 : 0);
  SetValItem(d, kTypeOption, option ? 1 : 0);
  ActualiseTypePortee(d);
  int16_t item = 0;
  // An item of 0 or less ends the loop like Cancel, since the test after it accepts OK alone.
  do {
    item = DialogueModal(d);
    if (item >= kTypeSol && item <= kType11) SetRadioGroupe(d, kTypeSol, kType11, item);
    else if (item == kTypeSeule || item == kTypeOption) InverseValItem(d, item);
    ActualiseTypePortee(d);
  } while (item != kTypeOK && item != kTypeAnnuler && item > 0);
  // The controls must be read before FermeDialog disposes of the dialog.
  const ChoixTypePortee c = ChoixDepuisItems(GetRadioGroupe(d, kTypeSol, kType11), GetValItem(d, kTypeSeule) > 0,
                                             GetValItem(d, kTypeOption) > 0);
  FermeDialog(d);
  if (item != kTypeOK) return nullptr;
  if (staff != nullptr) return AppliqueTypePortee(doc, staff, c) ? staff : nullptr;
  PartitionHandle score = doc->currentScore;
  char nom[256];
  // The message text serves as the format and receives one integer: a score with 3 staves proposes
  // number 4. A translation must keep a matching conversion.
  std::snprintf(nom, sizeof nom, GetChaineMessage(kMessageNomPortee), (*score)->staffCount + 1);
  // Cancelling here comes before CreePorteeTypee, so neither an undo step nor a staff has been
  // made.
  if (!AskText(GetChaineMessage(kMessageDemandeNom), nom, sizeof nom)) return nullptr;
  return CreePorteeTypee(doc, c, nom);
}
