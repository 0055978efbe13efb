/*
 * Runs two dialogs for accordion tablature: the settings of one staff's part, and an editor for
 * the accordion definition inside that part. The settings dialog edits a local copy of the part
 * record, which replaces the live record on OK, after which the staff is reinstalled. The editor
 * keeps its own working copy in a file-level variable shared by the tab callbacks: showing a tab
 * fills its fields from that copy, and leaving it with acceptance reads them back. The edited
 * definition goes first into the settings copy, so cancelling the outer dialog drops it too. Undo
 * must be recorded before the live part is touched.
 */
#include "engine/tablature/TablatureAccordeon.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/editing/Editing.h"
#include "engine/instruments/Instruments.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/tablature/GenreTablature.h"
#include "engine/chords/NotesAccords.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialoghelpers/Onglets.h"
#include "engine/drawing/BoutonsDialogue.h"
#include "engine/drawing/Potards.h"
#include "engine/editing/DialoguesPortee.h"
#include "engine/editing/PartieTablature.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/instruments/Accordeon.h"
#include "engine/language/Messages.h"
#include "engine/paths/Dossiers.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/score/Evenements.h"
#include "engine/score/Recalcul.h"
#include "engine/stafftypes/BandesPortees.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/files/IxelFiles.h"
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
// Ticks in one quarter note. The chord window is typed in quarter notes and stored in ticks, so
// 1.5 becomes 60480.
constexpr int32_t kNoire = 40320;
constexpr int16_t kMessageParDefaut = 570;

// Shows the French name in interface language 0, or when the definition has no NomGb. The copy
// takes a fixed 63 bytes, and the zero-filled 65-byte buffer ends the text even when the name
// fills them all.
void NomModele(DialogPtr d, const DefinitionAccordeon& def) {
  char nom[65] = {};
  std::memcpy(nom, LangueProgramme == 0 || def.NomGb[0] == 0 ? def.NomFr : def.NomGb, 63);
  SetTexteItem(d, kNomModele, nom);
}

// Brings dependent items in line with the boxes: the window items appear only while kSelonAccords
// is ticked, and kNotesAuDessus is active only for a tablature staff. Call it after each change to
// those boxes. The -1 ends the item list.
void MontreFenetre(DialogPtr d) {
  const bool montre = GetValItem(d, kSelonAccords) > 0;
  MontreItems(d, montre ? 1 : 0, kFenetreLimitee, kFenetre, kUniteFenetre, -1);
  ActiveItem(d, kNotesAuDessus, GetValItem(d, kPorteeTablature) > 0 ? 1 : 0);
}

}  // namespace

// Reads the dialog's items into the part given. Both callers in the settings dialog pass a pointer
// to their local copy, so the live record is not changed here. The kPorteeTablature box is left to
// the caller, because it concerns the staff's kind and not this record.
void AppliqueReglagesAccordeon(DialogPtr d, TablatureRecord** part, int16_t staffKind) {
  if (d == nullptr || part == nullptr || DonneesAccordeonPartie(*part) == nullptr) return;
  (*part)->partKind = PartieAccordeon;
  DonneesAccordeon* a = DonneesAccordeonPartie(*part);
  // Two separate tests rather than an else: if neither radio button is on, the stored mode stays
  // as it was.
  if (GetValItem(d, kLigneParRangee) > 0) a->IsDisplayModePushPull = 0;
  if (GetValItem(d, kLignesPousseTire) > 0) a->IsDisplayModePushPull = 1;
  a->IsDisplayLines = GetValItem(d, kLignes) > 0 ? 1 : 0;
  a->PushPullChange = std::clamp<int16_t>(GetShortPotardItem(d, kChangement), 0, 32);
  // The notation flag is cleared and then set from its box, while the other flags are carried
  // over. The piano roll flag is only ever added here, so it survives later calls made once the
  // staff has another kind.
  uint8_t drapeaux = static_cast<uint8_t>((*part)->flags & ~DrapeauTablatureNotation);
  if (GetValItem(d, kNotesAuDessus) > 0) drapeaux |= DrapeauTablatureNotation;
  if (staffKind == TypePorteePianoRoll) drapeaux |= DrapeauTablatureEtaitPianoRoll;
  (*part)->flags = drapeaux;
  a->ComputeRightHandAlongLeftHand = GetValItem(d, kSelonAccords) > 0 ? 1 : 0;
  a->StackChords = GetValItem(d, kEmpileAccords) > 0 ? 1 : 0;
  // A positive duration means a limited window and -1 means no limit; the dialog tests for > 0
  // when it opens.
  if (GetValItem(d, kFenetreLimitee) > 0) {
    const float noires = GetFloatTexteItem(d, kFenetre);
    // An infinite or NaN entry falls back to one quarter note. The lower bound of 1 tick keeps a
    // typed 0 or negative number from reading as "no limit", and the upper bound keeps the result
    // within int32_t. For example 0.5 gives 20160, and 0 gives 1.
    const double ticks = std::isfinite(noires) ? std::clamp(static_cast<double>(noires) * kNoire, 1.0, 1.0e9) : kNoire;
    a->LeftHandChordDuration = static_cast<int32_t>(std::lround(ticks));
  } else {
    a->LeftHandChordDuration = -1;
  }
  (*part)->upToDate = 0;
}

// Least form: the chord window is typed in quarter notes rather than picked as a duration.
bool DialogueReglagesAccordeon(DocumentPartition* doc, PorteeHandle staff, bool recordUndo) {
  TablatureRecord** part = staff != nullptr ? GetPartStaffRecord(staff) : nullptr;
  if (part == nullptr || DonneesAccordeonPartie(*part) == nullptr) return false;
  DialogPtr d = OuvreDialogueGenreTablature(kDialogueReglagesAccordeon, staff, kOK, kAnnuler);
  if (d == nullptr) return false;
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
  // Ticks are turned back into quarter notes, 60480 showing as 1.5. Without a limit the field
  // offers 1.0, ready for when the box is ticked.
  SetFloatTexteItem(d, kFenetre, a.LeftHandChordDuration > 0 ? static_cast<float>(a.LeftHandChordDuration) / kNoire : 1.0f);
  InstallItemDrawProc(d, kCadre);
  MontreFenetre(d);
  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    // A result of zero or less also ends the loop. It is then treated like Cancel: no undo step,
    // no change to the part, and false returned.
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
      // Using the window field ticks the limit box, since the typed value would otherwise be
      // ignored when the settings are applied.
      case kFenetre:
        SetValItem(d, kFenetreLimitee, 1);
        break;
      case kAffichage: {
        // The sub-dialog expects a pointer to a record pointer, so it is given one to the local
        // copy.
        TablatureRecord* p = &copie;
        DialogueTablature(staff, &p);
        break;
      }
      case kInstrument: DialogueInstrumentPortee(staff); break;
      case kEditeModele:
        if (EditeAccordeon(&DonneesAccordeonPartie(&copie)->definition)) NomModele(d, DonneesAccordeonPartie(&copie)->definition);
        break;
      case kChoisitModele: {
        char chemin[1024] = "";
        if (!GetDialogHooks().choisitAccordeonPredefini(chemin, sizeof chemin)) break;
        // The file is read into a separate definition, and a failed read leaves the current one
        // alone. On success only the definition is replaced; the display settings of the part
        // stay.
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
            // EcritDefautsAccordeon takes the staff and not a record, so the dialog's settings are
            // put into the live record for the length of that call and the old content is put back
            // afterwards. Saving defaults therefore does not commit the settings to this staff:
            // Cancel still leaves it unchanged.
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
  // Recorded before either branch below modifies the staff, so that the step holds the former
  // state.
  if (ferme && recordUndo) EngineRememberUndoStepForPart(staff, 106);
  if (item == kOK) {
    TablatureRecord* p = &copie;
    AppliqueReglagesAccordeon(d, &p, (*staff)->kind);
    const bool tablature = GetValItem(d, kPorteeTablature) > 0;
    // The record is looked up again rather than reusing the pointer from the opening, because
    // other dialogs given this staff may have run since.
    part = GetPartStaffRecord(staff);
    if (part != nullptr) {
      // The copy's ops dates from when the dialog opened. The live value is kept, or the
      // assignment of the whole record would overwrite it with the old one.
      copie.ops = (*part)->ops;
      **part = copie;
    }
    // These calls receive only the staff, so the new record must already be in place.
    FinEditionPortee(staff);
    InstallePartieAccordeon(staff);
    AssigneBoutonsPortee(staff);
    // The display is switched only if the box differs from the staff's present kind; an unchanged
    // choice skips the conversion.
    if (tablature != ((*staff)->kind == TypePorteeTablature)) {
      ChangeAffichageTablature(staff, tablature);
      // The switch shows the notes with the new tablature staff; the dialog's box decides.
      part = GetPartStaffRecord(staff);
      if (part != nullptr && GetValItem(d, kNotesAuDessus) <= 0)
        (*part)->flags &= static_cast<uint8_t>(~DrapeauTablatureNotation);
    }
  } else if (item == kRetirer) {
    // The staff gets back the height and the chord line's place it had before the part was made.
    const TablatureRecord avant = **GetPartStaffRecord(staff);
    // The record was copied by value first because its former height and chord position are still
    // needed once the part is removed.
    SupprimeTablatureGroupe(staff);
    FinEditionPortee(staff);
    if (avant.chordYKnown) RetablitYLigneAccords(staff, avant.chordYBefore);
    RetablitHauteurPortee(staff, avant.heightBefore);
  }
  FermeDialog(d);
  // Runs on every way out of the loop, Cancel included, whereas the recalculation below needs OK
  // or removal and a current score.
  AjusteHauteurPortee(staff);
  if (ferme && doc != nullptr && doc->currentScore != nullptr) InvalideCalculsPartition(doc->currentScore, RecalculHorizontal);
  return ferme;
}

// ---- The definition editor: dialog 8100, tabs general, left hand and right hand.

namespace {

constexpr int16_t kDialogueEditeur = 8100, kOngletsEditeur = 1004;
// Buttons of the editor's tabs. Item numbers are reused from tab to tab: 10 is the renumber button
// on tab 2 but the NomGb field on tab 0, hence the tab test where it is handled.
enum : int16_t { kCharge = 6, kEnregistre = 7, kNouveau = 8, kRenumerote = 10 };

// State of the editor: the definition being edited, and the last tab used, which is kept from one
// opening to the next.
struct EditeurAccordeon {
  DefinitionAccordeon copie{};
  int16_t dernierOnglet = 0;
};
// There is a single instance, so only one editing session can be open at a time; a second would
// overwrite the first one's copy.
EditeurAccordeon gEditeur;

void ResetEditeur() { gEditeur = EditeurAccordeon{}; }
// The constant exists for its initializer, which registers the reset during static initialization.
[[maybe_unused]] const bool kEditeurReset = RegisterStateReset(StateLayer::kEngine, ResetEditeur);

// The size is passed as a precision, so a fixed-size field that is full and has no terminating
// zero is not read past its end. Text beyond 255 bytes is cut.
void Texte(DialogPtr d, int16_t item, const char* texte, size_t taille) {
  char t[256] = "";
  std::snprintf(t, sizeof t, "%.*s", static_cast<int>(taille), texte);
  SetTexteItem(d, item, t);
}

// Reads an item into a field of the given size, cutting the text if needed and leaving it
// zero-terminated.
void LitTexte(DialogPtr d, int16_t item, char* out, size_t taille) {
  char t[256] = "";
  GetTexteItem(d, item, t, sizeof t);
  std::snprintf(out, taille, "%s", t);
}

// The letter of the push (or pull) fields: the word's first character, else "P" or "T" ("C"
// or "A" in interface language 2).
void Lettre(const char* mot, bool pousse, char* out) {
  if (mot[0] != 0) std::snprintf(out, 4, "%c", mot[0]);
  else std::snprintf(out, 4, "%s", pousse ? (LangueProgramme == 2 ? "C" : "P") : (LangueProgramme == 2 ? "A" : "T"));
}

// Numbers the 16 button lines from base. Each line takes seven items, the first being its number:
// with base 1, the third line writes 3 into item 28. These texts are display only; validation
// reads the base from item 9.
void NumerosLignes(DialogPtr d, int16_t base) {
  for (int16_t l = 0; l < 16; ++l) {
    char t[16];
    std::snprintf(t, sizeof t, "%d", base + l);
    SetTexteItem(d, static_cast<int16_t>(14 + 7 * l), t);
  }
}

}  // namespace

// Writes one tab's part of the definition into the dialog. ValideOngletAccordeon uses the same
// item arithmetic in the other direction, so the two must be changed together.
void RemplitOngletAccordeon(DialogPtr d, int16_t tab, const DefinitionAccordeon& def) {
  if (d == nullptr) return;
  if (tab == 0) {
    Texte(d, 9, def.NomFr, sizeof def.NomFr);
    Texte(d, 10, def.NomGb, sizeof def.NomGb);
    Texte(d, 11, def.Comment, 63);
    Texte(d, 12, def.LibPousse, sizeof def.LibPousse);
    Texte(d, 13, def.LibTire, sizeof def.LibTire);
    Texte(d, 14, def.LibMainGauche, sizeof def.LibMainGauche);
  } else if (tab == 1) {
    char p[4], t[4];
    Lettre(def.LibPousse, true, p);
    Lettre(def.LibTire, false, t);
    for (int16_t l = 0; l < 8; ++l)
      for (int16_t r = 0; r < 3; ++r) {
        const int16_t n = static_cast<int16_t>(9 + 18 * l + 6 * r);
        const BoutonBasse& b = def.mainGauche[l][r];
        SetTexteItem(d, n, p);
        Texte(d, static_cast<int16_t>(n + 1), b.pousse.nom, sizeof b.pousse.nom);
        Texte(d, static_cast<int16_t>(n + 2), b.pousse.notes, sizeof b.pousse.notes);
        SetTexteItem(d, static_cast<int16_t>(n + 3), t);
        Texte(d, static_cast<int16_t>(n + 4), b.tire.nom, sizeof b.tire.nom);
        Texte(d, static_cast<int16_t>(n + 5), b.tire.notes, sizeof b.tire.notes);
      }
  } else if (tab == 2) {
    char t[32];
    std::snprintf(t, sizeof t, "%d", def.BaseNum);
    SetTexteItem(d, 9, t);
    for (int16_t r = 0; r < 3; ++r) Texte(d, static_cast<int16_t>(11 + r), def.NomRangee[r], sizeof def.NomRangee[r]);
    NumerosLignes(d, def.BaseNum);
    for (int16_t l = 0; l < 16; ++l)
      for (int16_t r = 0; r < 3; ++r)
        for (int16_t s = 0; s < 2; ++s) {
          char nom[32] = "";
          // A stored 0 means no note and leaves the field empty.
          if (def.mainDroite[l][r][s] != 0) NomDeNote(def.mainDroite[l][r][s], 2, -1, nom);
          // Two items per row follow the line's number item: l = 3, r = 1, s = 1 gives 15 + 21 + 2
          // + 1 = 39.
          SetTexteItem(d, static_cast<int16_t>(15 + 7 * l + 2 * r + s), nom);
        }
  }
}

// Reads one tab back into the definition. False means the user must stay on the tab, which happens
// only for an unreadable note on tab 2; a null dialog or definition counts as accepted.
bool ValideOngletAccordeon(DialogPtr d, int16_t tab, DefinitionAccordeon* def) {
  if (d == nullptr || def == nullptr) return true;
  if (tab == 0) {
    LitTexte(d, 9, def->NomFr, sizeof def->NomFr);
    LitTexte(d, 10, def->NomGb, sizeof def->NomGb);
    LitTexte(d, 11, def->Comment, 64);
    LitTexte(d, 12, def->LibPousse, sizeof def->LibPousse);
    LitTexte(d, 13, def->LibTire, sizeof def->LibTire);
    LitTexte(d, 14, def->LibMainGauche, sizeof def->LibMainGauche);
  } else if (tab == 1) {
    int16_t rangees = 0;
    for (int16_t l = 0; l < 8; ++l)
      for (int16_t r = 0; r < 3; ++r) {
        const int16_t n = static_cast<int16_t>(9 + 18 * l + 6 * r);
        BoutonBasse& b = def->mainGauche[l][r];
        LitTexte(d, static_cast<int16_t>(n + 1), b.pousse.nom, sizeof b.pousse.nom);
        LitTexte(d, static_cast<int16_t>(n + 2), b.pousse.notes, sizeof b.pousse.notes);
        LitTexte(d, static_cast<int16_t>(n + 4), b.tire.nom, sizeof b.tire.nom);
        LitTexte(d, static_cast<int16_t>(n + 5), b.tire.notes, sizeof b.tire.notes);
        // The row count is the highest row holding a name, not the number of filled rows: names in
        // rows 0 and 2 alone give 3. A button with notes but no name does not count.
        if (b.pousse.nom[0] != 0 || b.tire.nom[0] != 0) rangees = std::max<int16_t>(rangees, static_cast<int16_t>(r + 1));
      }
    def->NbRangeesMainGauche = rangees;
  } else if (tab == 2) {
    // Every note first: a text that is no note name keeps the tab and the record as they are.
    uint8_t notes[16][3][2] = {};
    int16_t rangees = 0;
    for (int16_t l = 0; l < 16; ++l)
      for (int16_t r = 0; r < 3; ++r)
        for (int16_t s = 0; s < 2; ++s) {
          const int16_t item = static_cast<int16_t>(15 + 7 * l + 2 * r + s);
          char t[64] = "";
          GetTexteItem(d, item, t, sizeof t);
          const char* p = t + std::strspn(t, " ");
          // A blank field is valid and keeps the 0 that stands for no note.
          if (p[0] == 0) continue;
          const int16_t note = ParseNomDeNote(p);
          // Zero is refused because it already marks an empty button. The faulty field is selected
          // so the user can correct it.
          if (note <= 0 || note > 127) {
            SelectTexteItem(d, item);
            Avertissement(nullptr, 1, "Bad input");
            return false;
          }
          notes[l][r][s] = static_cast<uint8_t>(note);
          rangees = std::max<int16_t>(rangees, static_cast<int16_t>(r + 1));
        }
    std::memcpy(def->mainDroite, notes, sizeof notes);
    def->NbRangeesMainDroite = rangees;
    for (int16_t r = 0; r < 3; ++r) LitTexte(d, static_cast<int16_t>(11 + r), def->NomRangee[r], sizeof def->NomRangee[r]);
    char t[32] = "";
    GetTexteItem(d, 9, t, sizeof t);
    // Text that is not a number gives 0. The bounds keep the value, and the line numbers counted
    // from it, within int16_t.
    def->BaseNum = static_cast<int16_t>(std::clamp(std::atol(t), -999L, 999L));
  }
  return true;
}

void NomFichierAccordeonPropose(const DefinitionAccordeon& def, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return;
  // The French name as it is, with "acc": the save dialog asks before replacing a file (a
  // numbered name would not be the French name).
  char nom[sizeof def.NomFr + 8] = "";
  // The name is cut to the size of NomFr, which leaves the 8 extra bytes of the buffer for the
  // extension. An empty name is replaced by a general one.
  std::snprintf(nom, sizeof def.NomFr, "%s", def.NomFr[0] != 0 ? def.NomFr : "Accordeon");
  ChangeExtension(nom, "acc");
  std::snprintf(out, static_cast<size_t>(size), "%s", nom);
}

namespace {

// Item 8 on each tab: the tab emptied (tab 0 gets the standard words).
void VideOnglet(DialogPtr d, int16_t tab) {
  DefinitionAccordeon vide{};
  if (tab == 0) {
    std::snprintf(vide.LibPousse, sizeof vide.LibPousse, "P");
    std::snprintf(vide.LibTire, sizeof vide.LibTire, "T");
    std::snprintf(vide.LibMainGauche, sizeof vide.LibMainGauche, "BA");
    RemplitOngletAccordeon(d, 0, vide);
  } else if (tab == 1) {
    // Offsets 0 and 3 hold the push and pull letters and are skipped.
    for (int16_t l = 0; l < 8; ++l)
      for (int16_t r = 0; r < 3; ++r)
        for (int16_t k : {1, 2, 4, 5}) SetTexteItem(d, static_cast<int16_t>(9 + 18 * l + 6 * r + k), "");
  } else if (tab == 2) {
    for (int16_t l = 0; l < 16; ++l)
      for (int16_t k = 1; k <= 6; ++k) SetTexteItem(d, static_cast<int16_t>(14 + 7 * l + k), "");
    for (int16_t r = 0; r < 3; ++r) SetTexteItem(d, static_cast<int16_t>(11 + r), "");
    SetTexteItem(d, 14, "1");
  }
}

// Saves the working copy, not the fields on screen, so the visible tab must be validated first, as
// ItemOngletEditeur does.
void EnregistreDefinition() {
  char nom[sizeof(StandardFileReply::name) + 8] = "";
  NomFichierAccordeonPropose(gEditeur.copie, nom, static_cast<int32_t>(sizeof nom - 8));
  char texte[sizeof nom + 64];
  std::snprintf(texte, sizeof texte, "%s|%s", "Save the accordion as:", nom);
  PreservePath();
  VaDossierTypeFichier(FourCC("ACCO"));
  StandardFileReply reponse{};
  char chemin[kIxelPathBufferSize + sizeof nom];
  // The path is limited to 8 bytes less than its buffer, leaving room for the extension.
  if (StandardPutFileDialog(Point{-1, -1}, texte, &reponse, false, nullptr, nullptr) && reponse.good &&
      CheminReponse(reponse, chemin, static_cast<int32_t>(sizeof chemin) - 8)) {
    // The extension is changed on the file name alone, so a dot in a folder name is not taken for
    // one.
    char* fichier = std::strrchr(chemin, '/');
    ChangeExtension(fichier != nullptr ? fichier + 1 : chemin, "acc");
    EcritFichierAccordeon(chemin, &gEditeur.copie);
  }
  RestorePath();
}

void ChargeDefinition(ContexteOnglets* ctx, int16_t tab) {
  PreservePath();
  VaDossierTypeFichier(FourCC("ACCO"));
  StandardFileReply reponse{};
  char chemin[kIxelPathBufferSize] = "";
  if (StandardOpenFile(Point{-1, -1}, "Open an accordion:||Accordions|*.acc;*.def", &reponse, false, nullptr, nullptr,
                       nullptr, 0) &&
      reponse.good && CheminReponse(reponse, chemin, static_cast<int32_t>(sizeof chemin))) {
    // A failed read leaves the working copy intact. On success the whole definition is replaced,
    // including edits made on other tabs. Only the visible tab is refilled here; the others are
    // filled from the copy when shown.
    DefinitionAccordeon lue{};
    if (LitFichierAccordeon(chemin, &lue)) {
      gEditeur.copie = lue;
      RemplitOngletAccordeon(ctx->dialog, tab, gEditeur.copie);
    }
  }
  RestorePath();
}

void AfficheOngletEditeur(ContexteOnglets* ctx, int16_t tab, OngletRecord*) {
  RemplitOngletAccordeon(ctx->dialog, tab, gEditeur.copie);
}

// Without acceptance the tab is left unread, so a bad note cannot hold the user back when
// cancelling.
bool QuitteOngletEditeur(ContexteOnglets* ctx, int16_t tab, bool accept) {
  return !accept || ValideOngletAccordeon(ctx->dialog, tab, &gEditeur.copie);
}

void ItemOngletEditeur(ContexteOnglets* ctx, int16_t tab, int16_t item, Point) {
  switch (item) {
    case kCharge: ChargeDefinition(ctx, tab); break;
    case kEnregistre:
      if (ValideOngletAccordeon(ctx->dialog, tab, &gEditeur.copie)) EnregistreDefinition();
      break;
    case kNouveau: VideOnglet(ctx->dialog, tab); break;
    case kRenumerote:
      if (tab == 2) {
        char t[32] = "";
        GetTexteItem(ctx->dialog, 9, t, sizeof t);
        // Redraws the numbers from the typed base; BaseNum itself is updated when the tab is
        // validated.
        NumerosLignes(ctx->dialog, static_cast<int16_t>(std::clamp(std::atol(t), -999L, 999L)));
      }
      break;
    default: break;
  }
}

}  // namespace

// Edits the definition in place and returns true if accepted; otherwise the caller's definition is
// unchanged.
bool EditeAccordeon(DefinitionAccordeon* definition) {
  if (definition == nullptr) return false;
  gEditeur.copie = *definition;
  RappelsOnglets rappels{};
  rappels.affiche = AfficheOngletEditeur;
  rappels.quitte = QuitteOngletEditeur;
  rappels.item = ItemOngletEditeur;
  SetOngletSuivant(gEditeur.dernierOnglet);
  int16_t courant = gEditeur.dernierOnglet;
  const bool ok = DialogueOngletsFront(kDialogueEditeur, kOngletsEditeur, 0, &courant, rappels, false, nullptr);
  // The tab is remembered after Cancel as well as after OK.
  gEditeur.dernierOnglet = courant;
  if (ok) *definition = gEditeur.copie;
  return ok;
}
