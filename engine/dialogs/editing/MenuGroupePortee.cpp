/*
 * Merges staves through the clipboard and runs the popup that switches, adds, joins, removes,
 * ungroups, duplicates or merges the staves of a group. Merging saves the clipboard and the
 * selection, copies by selecting whole staves, removes the source staff and puts the saved state
 * back. The popup builds its items from the current group, then recognises the chosen command by
 * its distance from the end of the menu, since the number of member items varies. Staves are
 * addressed by index, so a removal changes what later indexes mean.
 */
#include "engine/dialogs/editing/MenuGroupePortee.h"

#include <initializer_list>

#include "engine/editing/Editing.h"
#include "engine/links/ScoreLinks.h"
#include "engine/selection/Selection.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/EditionGroupes.h"
#include "engine/editing/PistesPianoRoll.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/language/Messages.h"
#include "engine/layout/ModesVue.h"
#include "engine/score/Document.h"
#include "engine/score/Groupes.h"
#include "engine/score/Observateurs.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/selection/PressePapiersSelection.h"
#include "engine/stafftypes/CouleursPistes.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/scrap/IxelScrap.h"

namespace {

// A null score or one without a staff list counts as 0 staves, so the callers' range tests reject
// these cases too.
int16_t Nb(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return 0;
  return (*score)->staffCount;
}

PorteeRecord* At(PartitionHandle score, int16_t i) { return *(*score)->staves[i]; }

// Adds staff `from`'s content into staff `to` through the clipboard.
void CopieDans(PartitionHandle score, int16_t from, int16_t to) {
  // Overwrites both the clipboard and the selection; the callers save them first and restore them
  // afterwards.
  SelectionnePorteeEntiere(score, from);
  CopieSelectionPressePapiers(score);
  SelectionnePorteeEntiere(score, to);
  AjoutePressePapiers(score);
}

}  // namespace

int16_t FusionnePortees(DocumentPartition* doc, int16_t from, int16_t to) {
  if (doc == nullptr || doc->currentScore == nullptr || from == to) return 0;
  PartitionHandle score = doc->currentScore;
  if (from < 0 || to < 0 || from >= Nb(score) || to >= Nb(score)) return 0;
  Observateurs().debutBlocageMaj(score);
  Handle scrap = GetScrapHandleCopy();
  SelectionSauvee sel = SauveSelection(score);
  // The content filter is a global shared with the other clipboard commands, so its value is kept
  // here and put back after the copy.
  uint16_t filtre = FiltreContenuPressePapiers;
  FiltreContenuPressePapiers = 255;
  CopieDans(score, from, to);
  // Has to come before the removal of `from`, whose role in the group the merged staff takes over.
  At(score, to)->groupRole = At(score, from)->groupRole;
  RestaureSelection(score, sel);
  SupprimePortee(score, from, 0);
  RestoreScrapHandle(scrap);
  FiltreContenuPressePapiers = filtre;
  InvalideCalculsPartition(score, RecalculHorizontal);
  RedessineDocument(doc);
  EngineActiveDocument(doc, nullptr);
  Observateurs().finBlocageMaj(score);
  return 1;
}

int16_t FusionneGroupe(DocumentPartition* doc, PorteeHandle staff) {
  if (doc == nullptr || staff == nullptr || (*staff)->groupRole == RoleGroupeAucun) return 0;
  PartitionHandle score;
  int16_t head, last, end;
  if (!GetBornesGroupe(staff, &score, &head, &last, &end)) return 0;
  Handle scrap = GetScrapHandleCopy();
  SelectionSauvee sel = SauveSelection(score);
  // Going down from the end, a removal never shifts a member still to be merged. With head 2 and
  // end 4, staff 4 goes into 2 and is removed, then staff 3 does the same.
  for (int16_t m = end; m > head; --m) {
    if (m == 0) {
      SupprimePortee(score, m, 0);
      break;
    }
    CopieDans(score, m, head);
    SupprimePortee(score, m, 0);
  }
  RestaureSelection(score, sel);
  RestoreScrapHandle(scrap);
  return 1;
}

void FusionneGroupeAvecAnnulation(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->score == nullptr) return;
  PartitionHandle score = (*staff)->score;
  DocumentPartition* doc = GetDialogPortee(staff);
  Observateurs().debutBlocageMaj(score);
  // FusionneGroupe leaves the content filter alone, so it is opened fully here and restored after
  // the merge.
  uint16_t filtre = FiltreContenuPressePapiers;
  FiltreContenuPressePapiers = 0xFFFF;
  EngineRememberUndoStep(doc, 0x40200, 188, 0);
  FusionneGroupe(doc, staff);
  FiltreContenuPressePapiers = filtre;
  InvalideCalculsPartition(score, RecalculHorizontal);
  RedessineDocument(doc);
  EngineActiveDocument(doc, nullptr);
  Observateurs().finBlocageMaj(score);
}

void MenuGroupePortee(DocumentPartition* doc, Point point, int16_t n) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  int16_t count = Nb(score);
  if (count <= 0) return;
  if (n >= count) n = static_cast<int16_t>(count - 1);
  if (n < 0) n = 0;
  int16_t h = GetIndexTeteGroupe(score, n);
  bool grouped = At(score, n)->groupRole != RoleGroupeAucun;
  // An ungrouped staff gives last = end = n, so the commands below treat it as a group of one.
  int16_t last = grouped ? GetIndexDernierGroupe(score, h) : n;
  int16_t end = grouped ? GetIndexFinGroupeDepuis(score, h, last) : n;
  char headName[256];
  NomSimple((*score)->staves[h], headName);

  // Popups open at screen positions; the point is the document window's (the current port may
  // be the document's offscreen).
  Point ecran = point;
  DocumentPartition* tete = doc->groupHead != nullptr ? doc->groupHead : doc;
  PortRecord* avant = CurrentPort();
  // LocalToGlobal converts from the current port, so the window's port is made current for that
  // one call and the former one put back.
  if (tete->window != nullptr) SetPort(&tete->window->window.port);
  LocalToGlobal(&ecran);
  SetPort(avant);
  Rect anchor = {ecran.v, ecran.h, ecran.v, static_cast<int16_t>(ecran.h + 40)};
  MenuRef menu = NewPopupTemp(&anchor, 327);
  if (menu == nullptr) return;
  if (grouped) {
    InsertMenuItem(menu, GetChaineMessage(2), CountMenuItems(menu));
    for (int16_t k = h; k <= last; ++k) {
      PorteeHandle member = (*score)->staves[k];
      int16_t item = static_cast<int16_t>(CountMenuItems(menu) + 1);
      char text[256];
      // Numbered as members are when added: the head 1, the next 2.
      TexteItemMembre(member, headName, static_cast<int16_t>(k - h + 1), text);
      InsertMenuItem(menu, text, CountMenuItems(menu));
      if ((*member)->groupRole == RoleGroupeActif) CheckItem(menu, item, true);
      if ((*member)->kind == TypePorteePianoRoll || PartitionColoriePortees(score))
        SetItemMenuCouleurPortee(menu, item, member);
    }
    InsertMenuItem(menu, "-", CountMenuItems(menu));
    DesactiveDernierItemMenu(menu);
  }
  for (int16_t message : {545, 626, 549, 627, 628, 633}) {
    InsertMenuItem(menu, GetChaineMessage(message), CountMenuItems(menu));
    // Joining needs a staff after the group; removing the active members, ungrouping and merging
    // need a group.
    bool off = (message == 626 && end >= count - 1) ||
               (!grouped && (message == 549 || message == 627 || message == 633));
    if (off) DesactiveDernierItemMenu(menu);
  }

  int16_t i = TrackPopupTemp(menu, 0);
  // The six commands end the menu in every case, so they are counted back from g. With three
  // members there are 1 + 3 + 1 + 6 = 11 items: the merge is 11, duplicating 10 and adding a staff
  // 6, with the separator at 5.
  int16_t g = CountMenuItems(menu);
  // Kept because joining the next staves overwrites both fields to tell GroupePorteesSelection its
  // range.
  int32_t oldFirst = (*score)->firstSelectedStaff;
  int32_t oldLast = (*score)->lastSelectedStaff;
  if (i > 0) {
    PorteeHandle head = (*score)->staves[h];
    if (i == g) {
      FusionneGroupeAvecAnnulation(head);
    } else if (i == g - 1) {
      DupliquePorteeDansDocument(doc, head, 1, 1, 221);
    } else if (i == g - 2) {
      DegroupePortees(doc, h, h, true);
    } else if (i == g - 3) {
      EngineRememberUndoStep(doc, 0xFFFFFFFFu & ~(8u | 262144u), 174, 1);
      // Runs downwards so that a removal leaves the indexes still to visit unchanged. The head is
      // made active again below if more than one member remains.
      for (int16_t k = end; k >= h; --k) {
        if (k >= Nb(score) || At(score, k)->groupRole != RoleGroupeActif) continue;
        At(score, k)->groupRole = RoleGroupeInactif;
        SupprimePortee(score, k, 0);
      }
      if (h < Nb(score) && NbPorteesGroupe((*score)->staves[h]) > 1)
        At(score, h)->groupRole = RoleGroupeActif;
    } else if (i == g - 4) {
      // A grouped neighbour is taken whole: with end 3 and a group on staves 4 to 6, the range
      // runs from h to 6.
      int16_t next = static_cast<int16_t>(end + 1);
      if (next < count && At(score, next)->groupRole != RoleGroupeAucun)
        next = GetIndexFinGroupe(score, next);
      (*score)->firstSelectedStaff = h;
      (*score)->lastSelectedStaff = next;
      GroupePorteesSelection(doc, true);
    } else if (i == g - 5) {
      PorteeHandle added = (*head)->kind == TypePorteePianoRoll
                               ? AjoutePorteeAuGroupe11(doc, head)
                               : AjoutePorteeAuGroupe(doc, (*score)->staves[last], true);
      if (added != nullptr) ActiveSeulePorteeGroupe(added);
    } else if (grouped) {
      // Item 1: all members; items 2 on: one member each.
      for (int16_t k = h; k <= last && k < Nb(score); ++k) {
        // With h = 3, item 3 picks staff 4, since 4 - 3 + 2 = 3. A member that is not displayed
        // becomes inactive even under item 1.
        bool chosen = i == 1 || i == k - h + 2;
        At(score, k)->groupRole =
            chosen && IsPorteeAffichee(score, k) ? RoleGroupeActif : RoleGroupeInactif;
      }
    }
    if (Nb(score) > 0) {
      (*score)->firstSelectedStaff = GetPremierePorteeAjoutee(score, static_cast<int16_t>(oldFirst));
      (*score)->lastSelectedStaff = GetDernierePorteeAjoutee(score, static_cast<int16_t>(oldLast));
    }
    RedessineDocument(doc);
    EngineActiveDocument(doc, nullptr);
    InvalideZonePartition(doc, 15);
  }
  DisposePopupTemp(menu);
}
