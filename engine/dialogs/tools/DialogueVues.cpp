/*
 * Edits a document's views in place while a saved copy waits: OK puts the edited list through
 * Confirme, and any other ending frees it and puts the copy back. DialogueVues owns the loop and
 * the three lists in gDlg (the score's staves, the views, the staves of the selected view). The
 * view selected in its list is the current one for nearly every command, so a change to the views
 * refills that list first and the staves of the view after it. Rows of the staff list are numbered
 * by NbPorteesListeVues and PorteeListeVues, which must keep counting the same staves.
 */
#include "engine/dialogs/tools/DialogueVues.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/editing/Editing.h"
#include "engine/utils/EngineUtils.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/layout/Vues.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/score/FenetreDocument.h"
#include "engine/score/Groupes.h"
#include "engine/score/PorteeQueries.h"
#include "engine/tools/OutilsSouris.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Partition.h"
#include "engine/tools/page/DialogueMiseEnPage.h"
#include "toolkit/collections/IxelCollections.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

enum : int16_t {
  kOK = 1,
  kAnnuler = 2,
  kListePortees = 3,
  kListeVues = 4,
  kListePorteesVue = 5,
  kAjoutePortees = 6,
  kVueParPortee = 7,
  kVueParPartie = 8,
  kNouvelleVue = 9,
  kProprietes = 10,
  kDuplique = 11,
  kSupprime = 12,
  kSupprimeTout = 13,
  kReglages = 14,
  kRetirePortees = 15,
};

// Properties dialog.
enum : int16_t { kNomVue = 3, kPremiereOption = 4, kDerniereOption = 14 };

enum : int16_t {
  kMessageSansNom = 60,
  kMessageSupprimeVues = 582,
  kMessageRetirePortee = 583,
  kMessageRemplaceVues = 584,
  kMessageNomNouvelleVue = 588,
  kMessageRetirePortees = 589,
  kMessageSupprimeToutesVues = 591,
  kMessageVuesVides = 749,
  kLibelleAnnulation = 179,
};

constexpr int32_t kTailleVue = static_cast<int32_t>(sizeof(VueRecord));

const RappelsDialogueVues kDefauts{
    .vuesChangees = [](DocumentPartition*) {},
    .fermeAutresPanneaux = [](DocumentPartition*) {},
};
RappelsDialogueVues gRappels = kDefauts;

// The document is kept here because the cell drawing callback receives the list but no document.
struct EtatDialogueVues {
  DocumentPartition* doc = nullptr;
  ListHandle portees = nullptr;
  ListHandle vues = nullptr;
  ListHandle porteesVue = nullptr;
};
EtatDialogueVues gDlg;

void RemplitLignesPorteesVue(ListHandle l, DocumentPartition* doc, int16_t view);

void FermeListes() {
  DisposeListe(&gDlg.portees);
  DisposeListe(&gDlg.vues);
  DisposeListe(&gDlg.porteesVue);
  gDlg = EtatDialogueVues{};
}

[[maybe_unused]] const bool kDialogueVuesReset = RegisterStateReset(StateLayer::kEngine, [] {
  FermeListes();
  gRappels = kDefauts;
});

// The pointer leads into the block of doc->views, so it must be fetched again after anything that
// resizes the list. A bad index gives null, which callers use to detect that no view is selected.
VueRecord* Vue(DocumentPartition* doc, int16_t n) {
  return doc != nullptr && doc->views != nullptr && n >= 0 && n < CountViews(doc)
             ? reinterpret_cast<VueRecord*>(*doc->views) + n
             : nullptr;
}

// Longer names are cut to leave room for the final zero, and a null name gives an empty one.
void CopieNom(VueRecord* v, const char* nom) {
  const size_t n = nom != nullptr ? strnlen(nom, sizeof v->name - 1) : 0;
  std::memcpy(v->name, nom != nullptr ? nom : "", n);
  v->name[n] = 0;
}

// The staff's plain name, else message 60.
std::string NomOuSansNom(PorteeHandle staff) {
  char nom[256];
  CopieNomPortee(staff, nom);
  return nom[0] != 0 ? std::string(nom) : std::string(GetChaineMessage(kMessageSansNom));
}

// Keeps the staff at the head of its group, so staves grouped under it get no row of their own;
// kind 4 and staves with horsVues set are left out too.
bool EstListee(PorteeHandle staff) {
  return staff != nullptr && GetTeteGroupePortee(staff) == staff && (*staff)->kind != 4 && (*staff)->horsVues == 0;
}

bool Selectionnee(ListHandle l, int16_t row) {
  Cell c{row, 0};
  return l != nullptr && LGetSelect(false, &c, l);
}

// Rows come in ascending order; callers that delete go through them backwards, and
// AjoutePorteesSelectionVue takes the first as the lowest.
std::vector<int16_t> LignesSelectionnees(ListHandle l) {
  std::vector<int16_t> rows;
  for (int16_t r = 0; r < NbLignesListe(l); ++r)
    if (Selectionnee(l, r)) rows.push_back(r);
  return rows;
}

int16_t VueSelectionnee() { return gDlg.vues != nullptr ? GetListeSelection(gDlg.vues) : int16_t{-1}; }

// A new view named `nom` at the end of the list; its index, -1 when memory is short.
int16_t AjouteVueNommee(DocumentPartition* doc, const char* nom) {
  const int16_t k = NouvelleVue(doc);
  if (VueRecord* v = Vue(doc, k)) CopieNom(v, nom);
  return k;
}

// Removes view n from the list only: what it shows is deleted when the dialog is confirmed.
void RetireVue(DocumentPartition* doc, int16_t n) { SupprimeVueListe(doc->views, n); }

void RetireToutesVues(DocumentPartition* doc) {
  // Goes from the last view to the first so that the remaining indexes stay valid.
  for (int16_t i = static_cast<int16_t>(CountViews(doc) - 1); i >= 0; --i) RetireVue(doc, i);
}

void DessineCadreListe(DialogPtr d, int16_t item) {
  if (ListHandle l = GetListeDialogueVues(item)) DessineListe(d, l);
}

// Rows are changed with drawing off, then the list is drawn again.
void VideListe(ListHandle l) {
  // To be paired with MontreListe, which turns drawing on again. A count of 0 makes LDelRow remove
  // every row.
  LSetDrawingMode(false, l);
  LDelRow(0, 0, l);
}

void MontreListe(DialogPtr d, ListHandle l) {
  LSetDrawingMode(true, l);
  // Without a dialog the rows are still right, and just the drawing is skipped.
  if (d == nullptr) return;
  // The rows removed leave no cell to draw over them.
  PortRecord* port = CurrentPort();
  SetPort(&d->window.port);
  BackColor(kWhiteColor);
  EraseRect(&(*l)->viewRect);
  SetPort(port);
  DessineListe(d, l);
}

// Run before each wait for an event, since any command may have changed the selections that decide
// which buttons apply.
void ActiveItemsDialogue(DialogPtr d, DocumentPartition* doc) {
  const bool vue = VueSelectionnee() >= 0;
  for (int16_t item : {kProprietes, kDuplique, kSupprime, kReglages}) ActiveItem(d, item, vue ? 1 : 0);
  ActiveItem(d, kRetirePortees, GetListeSelection(gDlg.porteesVue) >= 0 ? 1 : 0);
  bool ajoutable = false;
  // One selected staff that the view lacks is enough; AjoutePorteesSelectionVue skips those
  // already there.
  for (int16_t r : LignesSelectionnees(gDlg.portees)) ajoutable = ajoutable || PorteeAjoutableVue(doc, r);
  ActiveItem(d, kAjoutePortees, ajoutable ? 1 : 0);
}

void CopieReglagesVue(const VueRecord* source, VueRecord* dest) {
  // Without this test a view copied onto itself would lose its settings, as the destination's
  // handle is disposed before the source is duplicated. Each view ends up with a handle of its
  // own.
  if (source == dest) return;
  dest->pageSetup = IxelDisposeHandle(dest->pageSetup);
  dest->pageSetup = IxelHandToHand(source->pageSetup, FourCC("pgst"));
}

void CopieOptionsVue(VueRecord* source, VueRecord* dest) {
  for (int16_t k = 0; k < 11; ++k) *OptionVue(dest, k) = *OptionVue(source, k);
}

// The second button's popup over view row `row`.
void PopupVues(DocumentPartition* doc, int16_t row) {
  // The items that act on the selected views need at least two of them, so 2 and 5 are disabled
  // below that.
  const bool plusieurs = NbSelectionsListe(gDlg.vues) >= 2;
  VideListeItemsInactifs();
  if (!plusieurs) {
    AjouteItemMenuInactif(2);
    AjouteItemMenuInactif(5);
  }
  const int16_t choix = PopupListeChaines(kPopupListeVues, 0);
  VideListeItemsInactifs();
  VueRecord* source = Vue(doc, row);
  if (source == nullptr || choix <= 0) return;
  // Choices 1 and 4 reach every view, 2 and 5 the selected ones; 1 and 2 copy the option flags, 4
  // and 5 the page settings. The source is the row under the mouse, which need not be selected.
  const bool tous = choix == 1 || choix == 4;
  for (int16_t i = 0; i < CountViews(doc); ++i) {
    if (!tous && !Selectionnee(gDlg.vues, i)) continue;
    if (choix == 1 || choix == 2) CopieOptionsVue(source, Vue(doc, i));
    if (choix == 4 || choix == 5) CopieReglagesVue(source, Vue(doc, i));
  }
}

void ClicListeVues(DialogPtr d, DocumentPartition* doc) {
  Point ou{};
  GetMouse(&ou);
  uint32_t cell = 0;
  const bool surLigne = TrouveCelluleListe(gDlg.vues, ou, &cell);
  const int16_t avant = VueSelectionnee();
  // The popup leaves the selection alone and changes nothing that a row shows, so no list is
  // refilled.
  if (surLigne && (QueryMouseButtons() & 2) != 0) {
    PopupVues(doc, static_cast<int16_t>(cell & 0xFFFF));
    return;
  }
  if (surLigne && WaitClickOrDoubleClick()) {
    int16_t source = -1, dest = -1;
    bool dessus = false;
    if (GlisseLigneListe(gDlg.vues, ou, &source, &dest, &dessus, nullptr, 0)) {
      // The line is dropped after row dest. Moving down, the rows below the source first slide up
      // by one: from 0 to after row 2 gives index 2. Moving up, from 3 to after row 0 gives 1. A
      // drop above the first line gives 0.
      int16_t vers = dessus ? int16_t{0} : static_cast<int16_t>(source < dest ? dest : dest + 1);
      vers = DeplaceVue(doc, source, vers);
      RemplitListeVues(d, doc, vers);
    }
  } else {
    ClicListe(gDlg.vues, kListeVues, false, ou);
    if (GetExtraClicks() != 0 && ProprietesVue(Vue(doc, VueSelectionnee()))) RemplitListeVues(d, doc, VueSelectionnee());
  }
  if (VueSelectionnee() != avant) RemplitListePorteesVue(d, doc, VueSelectionnee());
}

// True when the click added staves.
bool ClicListePorteesScore(DialogPtr d, DocumentPartition* doc) {
  Point ou{};
  GetMouse(&ou);
  uint32_t cell = 0;
  if (TrouveCelluleListe(gDlg.portees, ou, &cell)) {
    const int16_t row = static_cast<int16_t>(cell & 0xFFFF);
    // Staves already in the view are drawn grey and do not react to the click.
    if (!PorteeAjoutableVue(doc, row)) return false;
    // Without Shift the other rows are deselected first, so a plain click leaves one staff to add.
    if (!IsShiftDown())
      for (int16_t r : LignesSelectionnees(gDlg.portees))
        if (r != row) LSetSelect(false, PackCell(Cell{r, 0}), gDlg.portees);
    ClicListe(gDlg.portees, kListePortees, false, ou);
    if (GetExtraClicks() != 0) {
      AjoutePorteesSelectionVue(d, doc, VueSelectionnee());
      return true;
    }
    return false;
  }
  ClicListe(gDlg.portees, kListePortees, false, ou);
  return false;
}

void SupprimeVuesSelectionnees(DialogPtr d, DocumentPartition* doc) {
  const std::vector<int16_t> rows = LignesSelectionnees(gDlg.vues);
  // The selection steps back once for each view removed: deleting row 2 alone selects row 1, and
  // deleting row 0 gives -1, no selection. The bounds below keep the result between -1 and the
  // last view.
  int16_t courante = VueSelectionnee();
  // From the highest row down, so a removal does not shift the rows still to be removed.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    RetireVue(doc, *it);
    --courante;
  }
  courante = std::min<int16_t>(std::max<int16_t>(courante, -1), static_cast<int16_t>(CountViews(doc) - 1));
  RemplitListeVues(d, doc, courante);
  RemplitListePorteesVue(d, doc, courante);
}

void RetirePorteesSelectionnees(DialogPtr d, DocumentPartition* doc) {
  const int16_t n = VueSelectionnee();
  VueRecord* v = Vue(doc, n);
  const std::vector<int16_t> rows = LignesSelectionnees(gDlg.porteesVue);
  if (v == nullptr || rows.empty()) return;
  if (!ConfirmeMessage(rows.size() == 1 ? kMessageRetirePortee : kMessageRetirePortees)) return;
  // The rows follow the sorted entries, less the entries of missing staves.
  TrieEntreesPorteesVue(doc, n);
  // Maps list rows to entries with the same sort and the same skipping as RemplitLignesPorteesVue.
  // With four entries whose second has no staff, entrees is 0, 2, 3 and row 1 means entry 2.
  std::vector<int16_t> entrees;
  const EntreePorteeVue* e = reinterpret_cast<const EntreePorteeVue*>(*v->staffEntries);
  for (int16_t i = 0; i < NbEntreesPorteesVue(v); ++i)
    if (TrouvePorteeParId(doc, e[i].staffId) != nullptr) entrees.push_back(i);
  // Backwards again, because the indexes in entrees are those before any removal.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it)
    if (*it < static_cast<int16_t>(entrees.size())) SupprimeEntreePorteeVue(v, entrees[*it]);
  RemplitListePorteesVue(d, doc, n);
}

// The part record starting at staff index `index`: kind 1, else 0, else 6; null when none.
const GroupePortees* PartieDebutant(PartitionHandle score, int16_t index) {
  // The kind is the outer loop, so a record of the first kind wins over one of another kind that
  // comes earlier in the score's list.
  for (int32_t kind : {SigneCrochet, SigneAccolade, SigneCrochetCarre})
    for (int16_t i = 0; i < NbGroupesPortees((*score)->staffGroups); ++i) {
      const GroupePortees* g = GetGroupePortees(score, i);
      if (g->Symbol == kind && g->StaffBegin == index) return g;
    }
  return nullptr;
}

// Asked with the kind the part began with, so a bracket of another kind ending inside the part
// does not close it.
bool FinitPartie(PartitionHandle score, int32_t kind, int16_t index) {
  for (int16_t i = 0; i < NbGroupesPortees((*score)->staffGroups); ++i) {
    const GroupePortees* g = GetGroupePortees(score, i);
    if (g->Symbol == kind && g->StaffEnd == index) return true;
  }
  return false;
}

// Replaces the views by one view per listed staff, or per part; false when refused.
bool GenereVues(DialogPtr d, DocumentPartition* doc, bool parPartie) {
  // The question is put only when there are views to lose. Their contents stay in the document
  // until Confirme compares the two lists.
  if (CountViews(doc) > 0 && !ConfirmeMessage(kMessageRemplaceVues)) return false;
  RetireToutesVues(doc);
  PartitionHandle score = doc->currentScore;
  const int16_t n = NbPorteesListeVues(doc);
  for (int16_t row = 0; row < n;) {
    PorteeHandle staff = PorteeListeVues(doc, row);
    const GroupePortees* g = parPartie ? PartieDebutant(score, GetIndexPortee(score, staff)) : nullptr;
    // Also the path for a part run: a staff that starts no part gets a view of its own, named
    // after it.
    if (g == nullptr) {
      const int16_t k = AjouteVueNommee(doc, NomOuSansNom(staff).c_str());
      if (k >= 0) AjouteEntreePorteeVue(doc, k, staff);
      ++row;
      continue;
    }
    const int32_t kind = g->Symbol;
    const std::string nom = g->Title[0] != 0 ? std::string(g->Title, strnlen(g->Title, sizeof g->Title)) : NomOuSansNom(staff);
    const int16_t k = AjouteVueNommee(doc, nom.c_str());
    // Takes the listed staves from the start of the part to the one that ends it, or to the end of
    // the list. For a part over staves 0 to 3, all listed, one view gets four entries and row
    // moves on to 4. A view that could not be created still consumes its rows.
    for (;;) {
      if (k >= 0) AjouteEntreePorteeVue(doc, k, staff);
      const bool fin = FinitPartie(score, kind, GetIndexPortee(score, staff));
      ++row;
      if (fin || row >= n) break;
      staff = PorteeListeVues(doc, row);
    }
  }
  RemplitListeVues(d, doc, CountViews(doc) > 0 ? 0 : -1);
  RemplitListePorteesVue(d, doc, VueSelectionnee());
  return true;
}

void ReglagesVersSelection(DialogPtr d, DocumentPartition* doc) {
  (void)d;
  // With no view selected the general view's settings are edited instead.
  VueRecord* source = Vue(doc, VueSelectionnee());
  if (source == nullptr) source = &doc->generalView;
  if (source->pageSetup == nullptr || IxelGetHandleSize(source->pageSetup) < static_cast<int32_t>(sizeof(PageSetup))) return;
  PageSetup reglages;
  // The page setup dialog works on a local copy, so cancelling it leaves the view untouched.
  std::memcpy(&reglages, *source->pageSetup, sizeof reglages);
  if (!DialogueMiseEnPage(doc, &reglages, 1, 0)) return;
  std::memcpy(*source->pageSetup, &reglages, sizeof reglages);
  for (int16_t i = 0; i < CountViews(doc); ++i)
    if (Selectionnee(gDlg.vues, i)) CopieReglagesVue(source, Vue(doc, i));
}

// Views are matched by id and not by position, because the dialog can reorder them.
bool ContientId(Handle list, int32_t id) {
  const int16_t n = NbVuesListe(list);
  for (int16_t i = 0; i < n; ++i)
    if (reinterpret_cast<const VueRecord*>(*list)[i].id == id) return true;
  return false;
}

// Takes ownership of the saved list and frees it. Must run before FermeListes, since the view to
// show is read from the list's selection.
void Confirme(DocumentPartition* doc, Handle sauvegarde, int16_t courante, bool change) {
  Handle editee = doc->views;
  const int16_t choisie = VueSelectionnee();
  // The saved list and the former current view go back in place first, so that the undo step is
  // taken on the document as it was before the dialog.
  doc->views = sauvegarde;
  doc->currentView = courante;
  EngineRememberUndoStep(doc, 0x40000, kLibelleAnnulation, 0);
  // What the views deleted here showed goes once the deletion is confirmed.
  for (int16_t i = 0; i < NbVuesListe(sauvegarde); ++i) {
    // An id that the edited list no longer holds belongs to a deleted view; views with id 0 are
    // passed over.
    const int32_t id = reinterpret_cast<const VueRecord*>(*sauvegarde)[i].id;
    if (id != 0 && !ContientId(editee, id)) SupprimeContenuVue(doc, id);
  }
  LibereListeVues(sauvegarde);
  doc->views = editee;
  if (change) gRappels.fermeAutresPanneaux(doc);
  EngineActiveDocument(doc, nullptr);
  // -2 matches no index in the list; OnViewChange then moves to the view that was selected in the
  // dialog.
  doc->currentView = -2;
  OnViewChange(doc, choisie, 1);
  gRappels.vuesChangees(doc);
  if (ExisteVueSansPortee(doc) && ConfirmeMessage(kMessageVuesVides)) SupprimeVuesSansPortee(doc);
}

}  // namespace

void InstalleRappelsDialogueVues(const RappelsDialogueVues& r) { InstalleTableHooks(gRappels, r, kDefauts); }
TableHooks TableRappelsDialogueVues() {
  return {"RappelsDialogueVues", &gRappels, &kDefauts, sizeof(RappelsDialogueVues)};
}

// Gives access to the flags by number, for copying them and for tying them to check boxes: 0 is
// DisplayTempo (item 4), 3 is ownTitles (item 7), 10 is SpecificPartGroup (item 14). The order is
// shared with the dialog's items, and the pointer leads into the record itself.
uint8_t* OptionVue(VueRecord* v, int16_t k) {
  uint8_t* options[11] = {&v->DisplayTempo,        &v->DisplayDynamics,         &v->DisplayText,
                          &v->ownTitles,           &v->SpecificPageSetup,       &v->SpecificEngraver,
                          &v->SpecificScoreAppearance, &v->SpecificFinePosition, &v->SpecificStaffAppearance,
                          &v->SpecificConcertMode, &v->SpecificPartGroup};
  return options[std::clamp<int16_t>(k, 0, 10)];
}

ListHandle GetListeDialogueVues(int16_t item) {
  switch (item) {
    case kListePortees: return gDlg.portees;
    case kListeVues: return gDlg.vues;
    case kListePorteesVue: return gDlg.porteesVue;
    default: return nullptr;
  }
}

// Counts with EstListee, as PorteeListeVues does, so a row below this count always has a staff.
int16_t NbPorteesListeVues(DocumentPartition* doc) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (score == nullptr || (*score)->staves == nullptr) return 0;
  int16_t n = 0;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) n = static_cast<int16_t>(n + (EstListee((*score)->staves[i]) ? 1 : 0));
  return n;
}

PorteeHandle PorteeListeVues(DocumentPartition* doc, int16_t row) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (score == nullptr || (*score)->staves == nullptr || row < 0) return nullptr;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = (*score)->staves[i];
    // The row number goes down on listed staves alone, since the test on the left comes first. If
    // the second of three staves is not listed, row 1 gives the third.
    if (EstListee(s) && row-- == 0) return s;
  }
  return nullptr;
}

// `to` is the final index of the view, counted once it has been taken out. An index out of range,
// or equal ones, moves nothing and still returns `to`.
int16_t DeplaceVue(DocumentPartition* doc, int16_t from, int16_t to) {
  const int16_t n = CountViews(doc);
  if (from < 0 || to < 0 || from >= n || to >= n || from == to) return to;
  VueRecord* v = reinterpret_cast<VueRecord*>(*doc->views);
  // The record is saved, the gap closed, then another opened at `to`. Moving 0 to 2 in A B C D
  // gives B C D D after the first move, and B C A D at the end.
  const VueRecord copie = v[from];
  BlockMove(v + from + 1, v + from, (n - from - 1) * kTailleVue);
  BlockMove(v + to, v + to + 1, (n - 1 - to) * kTailleVue);
  v[to] = copie;
  return to;
}

// Returns false for a null view, so callers can pass the result of Vue without testing it. The
// check boxes toggle in the dialog alone, and the record is written on OK.
bool ProprietesVue(VueRecord* view) {
  if (view == nullptr) return false;
  DialogPtr d = OuvreDialog(kDialogueProprietesVue);
  if (d == nullptr) return false;
  SetDialogDefaultItem(d, kOK);
  SetDialogCancelItem(d, kAnnuler);
  // The stored name is read with a bound, so it need not end with a zero when it fills the field.
  SetTexteItem(d, kNomVue, std::string(view->name, strnlen(view->name, sizeof view->name)).c_str());
  for (int16_t item = kPremiereOption; item <= kDerniereOption; ++item)
    SetValItem(d, item, *OptionVue(view, static_cast<int16_t>(item - kPremiereOption)) != 0 ? 1 : 0);
  SelectTexteItem(d, kNomVue);
  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    if (item == kOK || item == kAnnuler || item <= 0) break;
    if (item >= kPremiereOption && item <= kDerniereOption) InverseValItem(d, item);
  }
  const bool ok = item == kOK;
  if (ok) {
    char nom[256] = "";
    GetTexteItem(d, kNomVue, nom, sizeof nom);
    CopieNom(view, nom[0] != 0 ? nom : GetChaineMessage(kMessageSansNom));
    for (int16_t i = kPremiereOption; i <= kDerniereOption; ++i)
      *OptionVue(view, static_cast<int16_t>(i - kPremiereOption)) = GetValItem(d, i) == 1 ? 1 : 0;
  }
  FermeDialog(d);
  return ok;
}

void RemplitListeVues(DialogPtr d, DocumentPartition* doc, int16_t selected) {
  ListHandle l = gDlg.vues;
  if (l == nullptr) return;
  VideListe(l);
  for (int16_t i = 0; i < CountViews(doc); ++i) {
    const VueRecord* v = Vue(doc, i);
    char ligne[300];
    // Rows show a number from 1, so view 0 named Solo reads "1-Solo". The number is not stored and
    // follows the order at each refill.
    std::snprintf(ligne, sizeof ligne, "%d-%.*s", i + 1, static_cast<int>(strnlen(v->name, sizeof v->name)), v->name);
    AjouteListeLigne(l, ligne);
  }
  DeselectTouteListe(l);
  if (selected >= 0 && selected < CountViews(doc)) SetListeSelection(l, selected);
  MontreListe(d, l);
}

// A negative view, or one out of range, leaves the list empty.
void RemplitListePorteesVue(DialogPtr d, DocumentPartition* doc, int16_t view) {
  ListHandle l = gDlg.porteesVue;
  if (l == nullptr) return;
  VideListe(l);
  RemplitLignesPorteesVue(l, doc, view);
  MontreListe(d, l);
  // Which staves can be added follows the view.
  if (d != nullptr && gDlg.portees != nullptr) DessineListe(d, gDlg.portees);
}

namespace {
// Sorts the entries before listing them; RetirePorteesSelectionnees must sort and skip in the same
// way to find the entry behind a row.
void RemplitLignesPorteesVue(ListHandle l, DocumentPartition* doc, int16_t view) {
  VueRecord* v = Vue(doc, view);
  if (v == nullptr || v->staffEntries == nullptr) return;
  TrieEntreesPorteesVue(doc, view);
  for (int16_t i = 0; i < NbEntreesPorteesVue(v); ++i) {
    const EntreePorteeVue& e = reinterpret_cast<const EntreePorteeVue*>(*v->staffEntries)[i];
    PorteeHandle staff = TrouvePorteeParId(doc, e.staffId);
    // An entry whose staff is gone takes no row, so row numbers can fall behind entry numbers.
    if (staff == nullptr) continue;
    char nom[256];
    CopieNomPortee(staff, nom);
    std::string libelle = nom;
    // An unnamed staff is labelled with its "Name" property, or "<...>" when it has none either.
    // The property's size is bounded before the final zero is written, so the buffer of 256 is not
    // overrun.
    if (libelle.empty()) {
      char propriete[256] = "";
      int32_t taille = sizeof propriete - 1;
      if ((*staff)->collection != nullptr &&
          GetCollectionItem((*staff)->collection, FourCC("Name"), 0, &taille, propriete) == noErr) {
        propriete[std::clamp<int32_t>(taille, 0, static_cast<int32_t>(sizeof propriete - 1))] = 0;
        libelle = propriete;
      }
    }
    if (libelle.empty()) libelle = "<...>";
    const std::string nomPortee = nom[0] != 0 ? std::string(nom) : std::string(GetChaineMessage(kMessageSansNom));
    // Differs only when the staff has no plain name: the row then reads as the property followed
    // by message 60 in brackets, while a named staff shows its name once.
    if (libelle != nomPortee) {
      libelle += " (";
      libelle += nomPortee;
      libelle += ")";
    }
    AjouteListeLigne(l, libelle.c_str());
  }
}
}  // namespace

bool PorteeAjoutableVue(DocumentPartition* doc, int16_t row) {
  const int16_t vue = VueSelectionnee();
  // With no view selected any staff can be added, because AjoutePorteesSelectionVue creates a view
  // for it.
  if (vue < 0 || row < 0 || row >= NbPorteesListeVues(doc)) return true;
  return TrouveEntreePorteeVue(doc, vue, PorteeListeVues(doc, row)) < 0;
}

// Returns the index of the view that received the staves, which is a new one when `current` was
// not valid, or a negative value if it could not be created.
int16_t AjoutePorteesSelectionVue(DialogPtr d, DocumentPartition* doc, int16_t current) {
  const std::vector<int16_t> rows = LignesSelectionnees(gDlg.portees);
  if (rows.empty()) return current;
  if (current < 0 || current >= CountViews(doc)) {
    current = AjouteVueNommee(doc, NomOuSansNom(PorteeListeVues(doc, rows.front())).c_str());
    if (current < 0) return current;
    // Selects the new view, which is needed here: PorteeAjoutableVue tests the staves against the
    // view selected in the list and not against `current`.
    RemplitListeVues(d, doc, current);
  }
  for (int16_t r : rows)
    if (PorteeAjoutableVue(doc, r)) AjouteEntreePorteeVue(doc, current, PorteeListeVues(doc, r));
  RemplitListePorteesVue(d, doc, current);
  DeselectTouteListe(gDlg.portees);
  // Moves the selection to the next staff the view lacks, so repeated adding walks down the score:
  // after adding rows 0 and 1 it stops on row 2 if that one is free.
  for (int16_t r = static_cast<int16_t>(rows.front() + 1); r < NbPorteesListeVues(doc); ++r)
    if (PorteeAjoutableVue(doc, r)) {
      SetListeSelection(gDlg.portees, r);
      break;
    }
  if (d != nullptr) DessineListe(d, gDlg.portees);
  return current;
}

// Draws the cell and then its text, in grey when the selected view already has the staff. This is
// why RemplitListePorteesVue redraws the staff list after a change.
void DessineLignePortee(int16_t message, Boolean selected, Rect* rect, uint32_t cell, int16_t dataOffset,
                        int16_t dataLength, ListHandle list) {
  if ((message != kListDraw && message != kListHilite) || list == nullptr || rect == nullptr) return;
  PoliceSauvee police{};
  SauvePoliceInterface(&police);
  DessineCelluleListe(list, cell, selected);
  const int16_t row = UnpackCell(cell).v;
  if (!PorteeAjoutableVue(gDlg.doc, row)) {
    const RGBColor gris{0x8000, 0x8000, 0x8000};
    RGBForeColor(&gris);
  }
  char t[256] = "";
  Handle data = (*list)->cellData;
  // The cell's text is copied out only if it lies wholly inside the list's data, and is cut at 254
  // bytes to fit the local buffer.
  if (data != nullptr && dataOffset >= 0 && dataLength > 0 && dataOffset + dataLength <= IxelGetHandleSize(data)) {
    const int16_t n = std::min<int16_t>(dataLength, 254);
    std::memcpy(t, *data + dataOffset, static_cast<size_t>(n));
    t[n] = 0;
  }
  Rect r = *rect;
  OffsetRect(&r, 4, 0);
  DessineTexteCoupe(t, &r);
  RestaurePoliceInterface(&police);
}

bool DialogueVues(DocumentPartition* pane) {
  DocumentPartition* doc = GetDocumentOfWindow(pane);
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  const int16_t courante = doc->currentView;
  // The state on screen goes into the current view first, so that the saved copy includes it.
  SauveVue(doc, courante);
  Handle sauvegarde = DupliqueListeVues(doc);
  if (sauvegarde == nullptr) return false;
  DialogPtr d = OuvreDialog(kDialogueVues);
  // The document has not been changed yet, so freeing the copy is enough.
  if (d == nullptr) {
    LibereListeVues(sauvegarde);
    return false;
  }
  SetDialogDefaultItem(d, kOK);
  SetDialogCancelItem(d, kAnnuler);
  FermeListes();
  gDlg.doc = doc;
  // New views take the state shown now, and nothing is saved into a view meanwhile.
  doc->currentView = -1;
  gDlg.portees = CreeListeItem(d, kListePortees, DessineCadreListe, DessineLignePortee, nullptr, nullptr, nullptr);
  gDlg.vues = CreeListeItem(d, kListeVues, DessineCadreListe, nullptr, nullptr, nullptr, nullptr);
  gDlg.porteesVue = CreeListeItem(d, kListePorteesVue, DessineCadreListe, nullptr, nullptr, nullptr, nullptr);
  VideListe(gDlg.portees);
  for (int16_t r = 0; r < NbPorteesListeVues(doc); ++r)
    AjouteListeLigne(gDlg.portees, NomOuSansNom(PorteeListeVues(doc, r)).c_str());
  if (NbLignesListe(gDlg.portees) > 0) SetListeSelection(gDlg.portees, 0);
  MontreListe(d, gDlg.portees);
  RemplitListeVues(d, doc, courante);
  RemplitListePorteesVue(d, doc, VueSelectionnee());

  // Handed to Confirme, where it decides whether the fermeAutresPanneaux hook is called.
  bool change = false;
  int16_t item = 0;
  for (;;) {
    ActiveItemsDialogue(d, doc);
    item = DialogueModal(d);
    if (item == kOK || item == kAnnuler || item <= 0) break;
    switch (item) {
      case kListePortees:
        change = ClicListePorteesScore(d, doc) || change;
        break;
      case kListeVues: ClicListeVues(d, doc); break;
      case kAjoutePortees:
        AjoutePorteesSelectionVue(d, doc, VueSelectionnee());
        change = true;
        break;
      case kVueParPortee:
      case kVueParPartie:
        change = GenereVues(d, doc, item == kVueParPartie) || change;
        break;
      case kNouvelleVue: {
        char nom[300];
        // The number is the count before adding plus 2: with three views the name offered is View
        // 5.
        std::snprintf(nom, sizeof nom, FormatMessage(kMessageNomNouvelleVue, "d", "View %d"), CountViews(doc) + 2);
        const int16_t k = AjouteVueNommee(doc, nom);
        if (k < 0) break;
        if (ProprietesVue(Vue(doc, k))) {
          RemplitListeVues(d, doc, k);
          RemplitListePorteesVue(d, doc, k);
        } else {
          // Cancelling the properties drops the new view, and the lists still show what they did
          // before.
          RetireVue(doc, k);
        }
        break;
      }
      case kProprietes:
        if (ProprietesVue(Vue(doc, VueSelectionnee()))) RemplitListeVues(d, doc, VueSelectionnee());
        break;
      case kDuplique: {
        const VueRecord* source = Vue(doc, VueSelectionnee());
        const int16_t n = CountViews(doc);
        if (source == nullptr) break;
        // Copied by value because resizing the list may move the block that `source` points into.
        const VueRecord copie = *source;
        IxelSetHandleSize(doc->views, (n + 1) * kTailleVue);
        // The count tells whether the resize succeeded; if not, the list is left as it was.
        if (CountViews(doc) != n + 1) break;
        VueRecord* v = Vue(doc, n);
        *v = copie;
        // The record copied byte for byte still holds the source's handles, such as pageSetup and
        // staffEntries, so its contents have to be duplicated before either view is changed or
        // freed.
        DupliqueContenuVue(v);
        // A separate id is needed because Confirme looks for deleted views by id.
        v->id = NouvelIdDocument(doc);
        RemplitListeVues(d, doc, n);
        RemplitListePorteesVue(d, doc, n);
        break;
      }
      case kSupprime:
        if (ConfirmeMessage(kMessageSupprimeVues)) {
          SupprimeVuesSelectionnees(d, doc);
          change = true;
        }
        break;
      case kSupprimeTout:
        if (ConfirmeMessage(kMessageSupprimeToutesVues)) {
          RetireToutesVues(doc);
          RemplitListeVues(d, doc, -1);
          RemplitListePorteesVue(d, doc, -1);
          change = true;
        }
        break;
      case kReglages: ReglagesVersSelection(d, doc); break;
      case kRetirePortees: RetirePorteesSelectionnees(d, doc); break;
      default: break;
    }
  }
  const bool ok = item == kOK;
  if (ok) {
    Confirme(doc, sauvegarde, courante, change);
  } else {
    // Edits went directly into this list, so putting the saved one back undoes them together.
    LibereListeVues(doc->views);
    doc->views = sauvegarde;
    doc->currentView = courante;
  }
  // The lists were created on the dialog's items and are disposed while the dialog still exists.
  FermeListes();
  FermeDialog(d);
  return ok;
}
