#include "engine/tablature/TablatureAccordeon.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/dialoghelpers/DialogHelpers.h"
#include "engine/drawing/Drawing.h"
#include "engine/editing/Editing.h"
#include "engine/hooks/Hooks.h"
#include "engine/instruments/Instruments.h"
#include "engine/language/Language.h"
#include "engine/paths/Paths.h"
#include "engine/score/Score.h"
#include "engine/stafftypes/StaffTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

enum : int16_t {
  kOK = 1,
  kAnnuler = 2,
  kRetirer = 3,
  kAffichage = 4,
  kNomModele = 5,
  kEditeModele = 6,
  kChoisitModele = 7,
  kLigneParRangee = 8,
  kLignesPousseTire = 9,
  kLignes = 10,
  kChangement = 11,
  kInstrument = 12,
  kPorteeTablature = 13,
  kNotesAuDessus = 14,
  kSelonAccords = 15,
  kEmpileAccords = 16,
  kFenetreLimitee = 17,
  kFenetre = 18,
  kUniteFenetre = 19,
  kCadre = 20,
  kParDefaut = 21,
};
constexpr int32_t kNoire = 40320;
constexpr int16_t kMessageParDefaut = 570;

void NomModele(DialogPtr d, const DefinitionAccordeon& def) {
  char nom[65] = {};
  std::memcpy(nom, LangueProgramme == 0 || def.NomGb[0] == 0 ? def.NomFr : def.NomGb, 63);
  SetTexteItem(d, kNomModele, nom);
}

void MontreFenetre(DialogPtr d) {
  const bool montre = GetValItem(d, kSelonAccords) > 0;
  MontreItems(d, montre ? 1 : 0, kFenetreLimitee, kFenetre, kUniteFenetre, -1);
  ActiveItem(d, kNotesAuDessus, GetValItem(d, kPorteeTablature) > 0 ? 1 : 0);
}

}  // namespace

void AppliqueReglagesAccordeon(DialogPtr d, TablatureRecord** part, int16_t staffKind) {
  if (d == nullptr || part == nullptr || DonneesAccordeonPartie(*part) == nullptr) return;
  (*part)->partKind = PartieAccordeon;
  DonneesAccordeon* a = DonneesAccordeonPartie(*part);
  if (GetValItem(d, kLigneParRangee) > 0) a->IsDisplayModePushPull = 0;
  if (GetValItem(d, kLignesPousseTire) > 0) a->IsDisplayModePushPull = 1;
  a->IsDisplayLines = GetValItem(d, kLignes) > 0 ? 1 : 0;
  a->PushPullChange = std::clamp<int16_t>(GetShortPotardItem(d, kChangement), 0, 32);
  uint8_t drapeaux = static_cast<uint8_t>((*part)->flags & ~DrapeauTablatureNotation);
  if (GetValItem(d, kNotesAuDessus) > 0) drapeaux |= DrapeauTablatureNotation;
  if (staffKind == TypePorteePianoRoll) drapeaux |= DrapeauTablatureEtaitPianoRoll;
  (*part)->flags = drapeaux;
  a->ComputeRightHandAlongLeftHand = GetValItem(d, kSelonAccords) > 0 ? 1 : 0;
  a->StackChords = GetValItem(d, kEmpileAccords) > 0 ? 1 : 0;
  if (GetValItem(d, kFenetreLimitee) > 0) {
    const float noires = GetFloatTexteItem(d, kFenetre);
    const double ticks = std::isfinite(noires) ? std::clamp(static_cast<double>(noires) * kNoire, 1.0, 1.0e9) : kNoire;
    a->LeftHandChordDuration = static_cast<int32_t>(std::lround(ticks));
  } else {
    a->LeftHandChordDuration = -1;
  }
  (*part)->upToDate = 0;
}

// Least form: the model's Edit... button is dimmed (no definition editor yet) and the chord window is
//   typed in quarter notes rather than picked as a duration.
bool DialogueReglagesAccordeon(DocumentPartition* doc, PorteeHandle staff, bool recordUndo) {
  TablatureRecord** part = staff != nullptr ? GetPartStaffRecord(staff) : nullptr;
  if (part == nullptr || DonneesAccordeonPartie(*part) == nullptr) return false;
  DialogPtr d = OuvreDialog(kDialogueReglagesAccordeon);
  if (d == nullptr) return false;
  SetDialogDefaultItem(d, kOK);
  SetDialogCancelItem(d, kAnnuler);
  char titre[512] = {};
  GetWTitleText(&d->window, titre);
  const size_t n = std::strlen(titre);
  if ((*staff)->name[0] != 0) {
    std::snprintf(titre + n, sizeof titre - n, " : %s", (*staff)->name);
    SetWTitleText(&d->window, titre);
  }
  // The dialog works on a copy; the part takes it on OK only.
  TablatureRecord copie = **part;
  const DonneesAccordeon& a = *DonneesAccordeonPartie(&copie);
  NomModele(d, a.definition);
  SetRadioGroupe(d, kLigneParRangee, kLignesPousseTire, a.IsDisplayModePushPull == 1 ? kLignesPousseTire : kLigneParRangee);
  SetValItem(d, kLignes, a.IsDisplayLines != 0 ? 1 : 0);
  CreePotardItemBornes(d, kChangement, a.PushPullChange, 0, 32);
  SetValItem(d, kPorteeTablature, (*staff)->kind == TypePorteeTablature ? 1 : 0);
  SetValItem(d, kNotesAuDessus, (copie.flags & DrapeauTablatureNotation) != 0 ? 1 : 0);
  SetValItem(d, kSelonAccords, a.ComputeRightHandAlongLeftHand != 0 ? 1 : 0);
  SetValItem(d, kEmpileAccords, a.StackChords != 0 ? 1 : 0);
  SetValItem(d, kFenetreLimitee, a.LeftHandChordDuration > 0 ? 1 : 0);
  SetFloatTexteItem(d, kFenetre, a.LeftHandChordDuration > 0 ? static_cast<float>(a.LeftHandChordDuration) / kNoire : 1.0f);
  // The definition editor is not built: its button stays dimmed.
  ActiveItem(d, kEditeModele, 0);
  InstallItemDrawProc(d, kCadre);
  MontreFenetre(d);
  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    if (item <= 0 || item == kOK || item == kAnnuler || item == kRetirer) break;
    switch (item) {
      case kLigneParRangee:
      case kLignesPousseTire: SetRadioGroupe(d, kLigneParRangee, kLignesPousseTire, item); break;
      case kLignes:
      case kPorteeTablature:
      case kNotesAuDessus:
      case kSelonAccords:
      case kEmpileAccords:
      case kFenetreLimitee:
        InverseValItem(d, item);
        MontreFenetre(d);
        break;
      case kFenetre:
        SetValItem(d, kFenetreLimitee, 1);
        break;
      case kAffichage: {
        TablatureRecord* p = &copie;
        DialogueTablature(staff, &p);
        break;
      }
      case kInstrument: DialogueInstrumentPortee(staff); break;
      case kChoisitModele: {
        char chemin[1024] = "";
        if (!GetDialogHooks().choisitAccordeonPredefini(chemin, sizeof chemin)) break;
        DefinitionAccordeon modele{};
        PreservePath();
        const bool lu = LitFichierAccordeon(chemin, &modele);
        RestorePath();
        if (lu) {
          DonneesAccordeonPartie(&copie)->definition = modele;
          NomModele(d, modele);
        }
        break;
      }
      case kParDefaut:
        if (ConfirmeMessage(kMessageParDefaut)) {
          TablatureRecord** tient = reinterpret_cast<TablatureRecord**>((*staff)->partRecord);
          if (tient != nullptr) {
            const TablatureRecord avant = **tient;
            TablatureRecord* p = &copie;
            AppliqueReglagesAccordeon(d, &p, (*staff)->kind);
            **tient = copie;
            EcritDefautsAccordeon(staff);
            **tient = avant;
          }
        }
        break;
      default: break;
    }
  }
  const bool ferme = item == kOK || item == kRetirer;
  if (ferme && recordUndo) EngineRememberUndoStepForPart(staff, 106);
  if (item == kOK) {
    TablatureRecord* p = &copie;
    AppliqueReglagesAccordeon(d, &p, (*staff)->kind);
    const bool tablature = GetValItem(d, kPorteeTablature) > 0;
    part = GetPartStaffRecord(staff);
    if (part != nullptr) {
      copie.ops = (*part)->ops;
      **part = copie;
    }
    FinEditionPortee(staff);
    InstallePartieAccordeon(staff);
    AssigneBoutonsPortee(staff);
    if (tablature != ((*staff)->kind == TypePorteeTablature)) ChangeAffichageTablature(staff, tablature);
  } else if (item == kRetirer) {
    // The staff gets back the height and the chord line's place it had before the part was made.
    const TablatureRecord avant = **GetPartStaffRecord(staff);
    SupprimeTablatureGroupe(staff);
    FinEditionPortee(staff);
    if (avant.chordYKnown) RetablitYLigneAccords(staff, avant.chordYBefore);
    RetablitHauteurPortee(staff, avant.heightBefore);
  }
  FermeDialog(d);
  AjusteHauteurPortee(staff);
  if (ferme && doc != nullptr && doc->currentScore != nullptr) InvalideCalculsPartition(doc->currentScore, RecalculHorizontal);
  return ferme;
}
