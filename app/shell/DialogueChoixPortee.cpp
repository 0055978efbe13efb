/*
 * Offers the staves of the current score in a modal list and hands back the chosen one, or marks
 * the chosen ones. Single choices run through ChoixDansDialogue, which differs only by dialog
 * number and title, and return a staff handle. The multiple choice leaves its answer in the
 * staves' value8a flags. Both paths share gListeChoix, which the drawing procedure reads, so a
 * second choice is refused while one is open. InstalleDialogueChoixPortee must run before the
 * engine can reach these dialogs through its hooks.
 */
#include "app/shell/DialogueChoixPortee.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/layout/Vues.h"
#include "engine/score/Partition.h"
#include "engine/score/Document.h"
#include "engine/language/Messages.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/dialoghelpers/DialogHelpers.h"
#include "engine/hooks/Hooks.h"
#include "engine/language/Language.h"
#include "engine/score/Score.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/lists/IxelLists.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

constexpr int16_t kDialogue = 1184, kDialogueTablature = 1089, kDialoguePortees = 1094, kTitre = 458,
                  kTitrePlusieurs = 457;
// The item numbers are shared by dialogs 1184, 1089 and 1094, so all three must keep OK, Cancel
// and the list in these places.
enum : int16_t { kChoixOK = 1, kChoixAnnuler = 2, kChoixListe = 3 };

// The list of the open choice, null when none is open. It is global because the item's drawing
// procedure receives only the dialog and the item number.
ListHandle gListeChoix = nullptr;
[[maybe_unused]] const bool kDialogueChoixPorteeListeChoixReset =
    RegisterStateReset(StateLayer::kUpper, [] { gListeChoix = nullptr; });
void DessineListeChoix(DialogPtr d, int16_t) { DessineListe(d, gListeChoix); }

}  // namespace

void NomLignePortee(PorteeHandle staff, char* out, size_t size) {
  // With a null staff the result is an empty string, not "<...>", which is kept for a staff whose
  // name is blank.
  if (out == nullptr || size == 0) return;
  out[0] = 0;
  if (staff == nullptr) return;
  std::string nom;
  // Line ends are dropped without a space in their place and don't count towards the 255 bytes
  // kept: "Violin\rI" becomes "ViolinI". The callers' 300-byte buffers therefore hold any row with
  // its terminator.
  for (const char* p = StyledTextPlainPart((*staff)->name); *p != 0 && nom.size() < 255; ++p)
    if (*p != '\r' && *p != '\n') nom += *p;
  // Only the outer spaces go. A name of nothing but spaces finds no first character, becomes empty
  // and takes the "<...>" row.
  const size_t debut = nom.find_first_not_of(' ');
  nom = debut == std::string::npos ? std::string() : nom.substr(debut, nom.find_last_not_of(' ') - debut + 1);
  std::snprintf(out, size, "%s", nom.empty() ? "<...>" : nom.c_str());
}

namespace {

// The list of the staves that pass the filter in dialog `id`; its title message (0: the dialog's own).
bool ChoixDansDialogue(int16_t id, int16_t titre, DocumentPartition* doc, bool (*filter)(PorteeHandle),
                       PorteeHandle* chosen) {
  // A list already open refuses the call, since a second one would overwrite gListeChoix under the
  // first dialog's drawing procedure.
  if (doc == nullptr || doc->currentScore == nullptr || chosen == nullptr || gListeChoix != nullptr) return false;
  PartitionHandle score = doc->currentScore;
  std::vector<PorteeHandle> offertes;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = (*score)->staves[i];
    // Rows and offertes grow in the same order, so a row number is an index into offertes and not
    // a staff number of the score.
    if (s != nullptr && !(*s)->hidden && (*s)->kind != 4 && (filter == nullptr || filter(s))) offertes.push_back(s);
  }
  // Nothing to offer is answered like Cancel, before a dialog opens; *chosen is not touched.
  if (offertes.empty()) return false;
  DialogPtr d = OuvreDialog(id);
  if (d == nullptr) return false;
  if (titre != 0) SetWTitleUTF8(&d->window, GetChaineMessage(titre));
  SetDialogCancelItem(d, kChoixAnnuler);
  gListeChoix = CreeListeItem(d, kChoixListe, DessineListeChoix, nullptr, nullptr, nullptr, nullptr);
  for (PorteeHandle s : offertes) {
    char nom[300];
    NomLignePortee(s, nom, sizeof nom);
    AjouteListeLigneConv(gListeChoix, nom);
  }
  if (gListeChoix != nullptr) {
    SetListeSelection(gListeChoix, 0);
    // Drawing is turned on once the rows and the first selection are in place.
    LSetDrawingMode(true, gListeChoix);
  }
  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    // An item of 0 or less also ends the loop and is later treated as a refusal, like Cancel.
    if (item == kChoixOK || item == kChoixAnnuler || item <= 0) break;
    if (item == kChoixListe && gListeChoix != nullptr) {
      Point ou{};
      GetMouse(&ou);
      // When ClicListe returns true and a row is selected, the click counts as OK and closes the
      // dialog.
      if (ClicListe(gListeChoix, kChoixListe, false, ou) && GetListeSelection(gListeChoix) >= 0) {
        item = kChoixOK;
        break;
      }
    }
  }
  // The row must be read before the list is disposed; -1 stands for a list that could not be
  // created.
  const int16_t ligne = gListeChoix != nullptr ? GetListeSelection(gListeChoix) : -1;
  DisposeListe(&gListeChoix);
  FermeDialog(d);
  // *chosen is written only after OK with a valid row, so a caller may rely on it only when the
  // result is true.
  if (item != kChoixOK || ligne < 0 || ligne >= static_cast<int16_t>(offertes.size())) return false;
  *chosen = offertes[static_cast<size_t>(ligne)];
  return true;
}

}  // namespace

bool DialogueChoixPortee(DocumentPartition* doc, bool (*filter)(PorteeHandle), PorteeHandle* chosen) {
  return ChoixDansDialogue(kDialogue, kTitre, doc, filter, chosen);
}

namespace {

// The offered staves of dialog 1094 in score order, with their indexes.
std::vector<PorteeHandle> PorteesOffertes(DocumentPartition* doc, bool viewOnly, bool (*filter)(PorteeHandle),
                                          std::vector<int16_t>* indexes) {
  // The caller has already checked doc and its current score.
  PartitionHandle score = doc->currentScore;
  // The restriction to the view holds only when the document has views and one is current;
  // otherwise viewOnly changes nothing.
  const bool vue = viewOnly && doc->views != nullptr && doc->currentView >= 0;
  std::vector<PorteeHandle> offertes;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = (*score)->staves[i];
    if (s == nullptr || (*s)->hidden || (*s)->kind == 4 || (filter != nullptr && !filter(s))) continue;
    if (vue && !ShouldRedrawView(doc, s)) continue;
    offertes.push_back(s);
    // Kept parallel to offertes: indexes[k] is the score's staff number of row k, needed to
    // compare rows with the selected staves.
    indexes->push_back(i);
  }
  return offertes;
}

// Every staff's chosen flag cleared, then set on the chosen ones; true when one was.
bool MarquePorteesChoisies(PartitionHandle score, const std::vector<PorteeHandle>& choisies) {
  // The clearing covers the whole score, hidden and unoffered staves included, so no flag of an
  // earlier choice survives.
  for (int16_t i = 0; i < (*score)->staffCount; ++i) (*(*score)->staves[i])->value8a = 0;
  for (PorteeHandle s : choisies) (*s)->value8a = 1;
  return !choisies.empty();
}

// True when the score holds no staff of a kind other than 11 and 4. The multiple choice then takes
// the first offered staff without asking.
bool SeulesPorteesSpeciales(PartitionHandle score) {
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    const int32_t kind = (*(*score)->staves[i])->kind;
    if (kind != 11 && kind != 4) return false;
  }
  return true;
}

}  // namespace

bool DialogueChoixPortees(DocumentPartition* doc, bool multiple, bool selectAll, bool viewOnly,
                          bool (*filter)(PorteeHandle), int16_t title) {
  if (doc == nullptr || doc->currentScore == nullptr || gListeChoix != nullptr) return false;
  PartitionHandle score = doc->currentScore;
  std::vector<int16_t> indexes;
  const std::vector<PorteeHandle> offertes = PorteesOffertes(doc, viewOnly, filter, &indexes);
  if (offertes.empty()) return false;
  // With a single candidate there is nothing to ask: it is marked and the call succeeds without a
  // dialog.
  if (offertes.size() == 1 || SeulesPorteesSpeciales(score)) return MarquePorteesChoisies(score, {offertes[0]});
  DialogPtr d = OuvreDialog(kDialoguePortees);
  if (d == nullptr) return false;
  // A positive title from the caller wins; otherwise the message depends on whether several staves
  // may be taken.
  SetWTitleUTF8(&d->window, GetChaineMessage(title > 0 ? title : multiple ? kTitrePlusieurs : kTitre));
  SetDialogCancelItem(d, kChoixAnnuler);
  gListeChoix = CreeListeItem(d, kChoixListe, DessineListeChoix, nullptr, nullptr, nullptr, nullptr);
  if (gListeChoix == nullptr) {
    FermeDialog(d);
    return false;
  }
  if (multiple) (*gListeChoix)->selectionFlags = 0x44;
  // The score's selected staves are proposed at opening. With rows for staves 0, 2 and 3 and
  // staves 2 to 3 selected, rows 1 and 2 are selected when several may be taken, but only row 1
  // otherwise.
  const int32_t premiere = (*score)->firstSelectedStaff, derniere = (*score)->lastSelectedStaff;
  bool preselection = false;
  for (PorteeHandle s : offertes) {
    char nom[300];
    NomLignePortee(s, nom, sizeof nom);
    AjouteListeLigneConv(gListeChoix, nom);
  }
  for (size_t k = 0; k < offertes.size(); ++k) {
    const int16_t index = indexes[k];
    if (index >= premiere && index <= derniere && (multiple || !preselection)) {
      SelectListeCellule(gListeChoix, static_cast<int16_t>(k));
      preselection = true;
    }
  }
  // Comes after the preselection and extends it to the whole list.
  if (selectAll) SelectTouteListe(gListeChoix);
  LSetDrawingMode(true, gListeChoix);
  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    if (item == kChoixOK || item == kChoixAnnuler || item <= 0) break;
    if (item == kChoixListe) {
      Point ou{};
      GetMouse(&ou);
      if (ClicListe(gListeChoix, kChoixListe, false, ou) && GetListeSelection(gListeChoix) >= 0) {
        item = kChoixOK;
        break;
      }
    }
  }
  std::vector<PorteeHandle> choisies;
  // The rows are asked one by one because several may be selected; this has to happen before the
  // list goes.
  for (size_t k = 0; k < offertes.size(); ++k) {
    Cell c{static_cast<int16_t>(k), 0};
    if (LGetSelect(false, &c, gListeChoix)) choisies.push_back(offertes[k]);
  }
  DisposeListe(&gListeChoix);
  FermeDialog(d);
  // Cancel stops before the marking, so the flags keep their former values. OK without a selected
  // row clears them all and returns false.
  return item == kChoixOK && MarquePorteesChoisies(score, choisies);
}

bool DialogueChoixPorteeTablature(DocumentPartition* doc, bool (*filter)(PorteeHandle), PorteeHandle* chosen) {
  // Title 0 leaves the window title that the dialog came with.
  return ChoixDansDialogue(kDialogueTablature, 0, doc, filter, chosen);
}

void InstalleDialogueChoixPortee() {
  // The current hooks are fetched, three are replaced and the whole set is put back, so hooks
  // installed by other dialogs stay.
  DialogHooks h = GetDialogHooks();
  h.choixPortee = DialogueChoixPortee;
  h.choixPorteeTablature = DialogueChoixPorteeTablature;
  h.choixPortees = DialogueChoixPortees;
  InstallDialogHooks(h);
}
