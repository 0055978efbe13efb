/*
 * Turns clicks on a piano-roll group's icon palette, and choices from its two track menus, into
 * changes of edit mode, view settings, track order and track content. Cells are numbered with the
 * tools first: a cell below NbIconesMicroPalette goes to ClicOutil, and a higher one, less that
 * count, is a track's position in the group, which Piste turns into a staff. Both menus take their
 * commands from AjouteCommandes and run them through CommandePistePianoRoll, whose result tells
 * Finit how to refresh. Since tracks can be moved, added or removed on the way, the group's head
 * is looked up again before the selected staff range is realigned.
 */
#include "engine/click/PalettePianoRoll.h"

#include "engine/chords/Chords.h"
#include "engine/editing/Editing.h"
#include "engine/links/ScoreLinks.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/instruments/Instruments.h"
#include "engine/utils/EngineUtils.h"
#include "engine/chords/NotesAccords.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/PaletteMicroIcones.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/ChoixCouleurs.h"
#include "engine/editing/EditionGroupes.h"
#include "engine/editing/NotesPianoRoll.h"
#include "engine/editing/PistesPianoRoll.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsOutilsSouris.h"
#include "engine/hooks/RappelsPianoRoll.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/score/FenetreDocument.h"
#include "engine/score/Groupes.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/PorteeList.h"
#include "engine/stafftypes/AmbitusPianoRoll.h"
#include "engine/stafftypes/CouleursPistes.h"
#include "engine/stafftypes/PianoRollPortee.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/ReglagesFichierPortee.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/strings/StringLists.h"
#include "toolkit/windows/IxelWindows.h"

#include <cstdio>
#include <cstring>

namespace {

// Walks j links along the group from tete, so 0 gives tete itself. A j past the last track gives
// null, which callers have to test.
PorteeHandle Piste(PorteeHandle tete, int32_t j) {
  PorteeHandle s = tete;
  for (int32_t k = 0; k < j && s != nullptr; ++k) s = GetPorteeSuivanteGroupe(s);
  return s;
}

// The staff selection spans the group's active tracks.
void AjusteSelectionPistes(PorteeHandle tete) {
  PartitionHandle score = (*tete)->score;
  if (score == nullptr) return;
  // The indices follow the order of the group: active tracks at 4 and 6 give the range 4 to 6,
  // with an inactive 5 inside it.
  int16_t premier = -1, dernier = -1;
  for (PorteeHandle s = tete; s != nullptr; s = GetPorteeSuivanteGroupe(s)) {
    if ((*s)->groupRole != RoleGroupeActif) continue;
    if (premier < 0) premier = (*s)->index;
    dernier = (*s)->index;
  }
  // With no active track the score keeps the selection it had.
  if (premier < 0) return;
  (*score)->firstSelectedStaff = premier;
  (*score)->lastSelectedStaff = dernier;
}

// A null document, or one without a window, is accepted and nothing is done.
void InvalideZone(DocumentPartition* doc) {
  if (doc != nullptr && doc->window != nullptr) InvalPortRect(&doc->window->window.port, &doc->rectVue);
}

// A press on swatch k: double click, drag onto another track's swatch, or plain click.
void ClicPastille(DocumentPartition* doc, PorteeHandle tete, PorteeHandle piste) {
  // Tested before the wait for the release, so a double click opens the dialog at once and cannot
  // become a drag.
  if (GetExtraClicks() > 0) {
    InstrumentDialog(doc, piste, 0, 0, nullptr);
    return;
  }
  Point p{};
  GetMouse(&p);
  // The empty body is intended: the call itself updates p, which ends up at the point of release.
  while (StillDownWait(&p)) {}
  const int16_t s = TailleMicroIcones(tete);
  PorteeHandle cible = nullptr;
  // The hit test is made half an icon above the release point: with s = 16, a release at v = 100
  // is tested at 92. The horizontal position is unchanged.
  const int16_t cell = ChercheMicroIconeAuPoint(doc, Point{static_cast<int16_t>(p.v - s / 2), p.h}, &cible);
  // The track is counted from cible, the staff filled in by the hit test, and not from tete. A
  // release on a tool or off the palette leaves autre null.
  PorteeHandle autre = cell >= NbIconesMicroPalette && cible != nullptr ? Piste(cible, cell - NbIconesMicroPalette) : nullptr;
  if (autre != nullptr && autre != piste) {
    // Recorded before the move, so that the step holds the old order.
    EngineRememberUndoStep(doc, static_cast<uint32_t>(-0x40009), 122, 1);
    DeplacePortee((*piste)->score, piste, (*autre)->index);
  } else {
    // A release on the same swatch, or anywhere that is not a swatch, counts as a plain click on
    // the pressed track.
    ActiveSeulePorteeGroupe(piste);
  }
}

// The cell indexes the icon table directly, so it must be from 0 to NbIconesMicroPalette - 1;
// ClicGroupePianoRoll sorts out the other values first.
void ClicOutil(DocumentPartition* doc, PorteeHandle tete, int16_t cell) {
  const int16_t code = TableIconesMicroPalette[cell].code;
  switch (code) {
    case 103: {
      // The head's setting decides for the whole group. Switching the value view on also selects
      // edit mode 1, while switching it off leaves the mode alone.
      const bool on = (*tete)->valueView != 1;
      SetModeValeursGroupe(tete, on);
      if (on) RappelsSouris().setModeEdition(1);
      break;
    }
    case 101:
      (*tete)->pianoRoll.rollFreeTime = (*tete)->pianoRoll.rollFreeTime ? 0 : 1;
      // The flag was changed on the head alone; this call passes the settings on to the rest of
      // the group.
      CopieReglagesPianoRollGroupe(tete);
      break;
    case 100:
      AjoutePistePianoRoll(doc, tete);
      break;
    case 102:
      ActiveToutesPorteesGroupe(tete);
      break;
    default:
      ChoisitModeMicroIcones(code);
      break;
  }
}

}  // namespace

void ChoisitModeMicroIcones(int16_t c) {
  const RappelsOutilsSouris& r = RappelsSouris();
  if (c == 10)
    r.setChoixDivers(r.choixDivers() != 0 ? 0 : 1);
  else
    r.setChoixDivers(0);
  // Picking 3 from mode 0 gives 3, and picking 3 again gives 0.
  r.setModeEdition(r.modeEdition() == c ? int16_t{0} : c);
}

void ClicGroupePianoRoll(DocumentPartition* doc, PorteeHandle staff, Point pt, bool menu) {
  PorteeHandle tete = GetTeteGroupePortee(staff);
  if (doc == nullptr || tete == nullptr || !(*tete)->pianoRoll.rollShowPalette) return;
  const int16_t cell = CelluleMicroIconeAuPoint(tete, pt);
  // A negative cell means that the point is on no icon.
  if (cell < 0) return;
  if (cell >= NbIconesMicroPalette) {
    PorteeHandle piste = Piste(tete, cell - NbIconesMicroPalette);
    if (piste == nullptr) return;
    if (menu) {
      // The menu does its own selection update and refresh through Finit, hence the early return.
      MenuPistePianoRoll(doc, piste);
      return;
    }
    ClicPastille(doc, tete, piste);
    InvalideZone(doc);
  } else {
    ClicOutil(doc, tete, cell);
  }
  // A drag may have put another track first, so the head found before the click may no longer be
  // the head.
  tete = GetTeteGroupePortee(staff);
  AjusteSelectionPistes(tete);
  InvalidePaletteMicroIcones(tete);
  if (doc->window == nullptr) return;
  // The drawing below needs the document's port; the caller's port is kept here and put back
  // afterwards.
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPortDocument(doc);
  DrawMicroIconPalette(tete);
  SetPort(avant);
}

namespace {

constexpr int16_t kListeCommandesPistes = 1155;
constexpr int16_t kNbCommandesPistes = 17;

// The pitch of the row at the window point.
int32_t HauteurRangee(PorteeHandle staff, Point pt) {
  int32_t base = 0;
  float interligne = 0;
  LigneBasePianoRoll(staff, &base, &interligne);
  // Avoids a division by zero when the rows have no height; the middle pitch stands in.
  if (interligne <= 0) return MilieuPianoRoll(staff);
  // Rows are counted upward from the base line, then truncated. With base 200, rows of 10 and a
  // middle of 60, v = 200 gives 1 + 60 = 61, v = 195 gives 61.5, cut to 61, and v = 190 gives 62.
  return static_cast<int32_t>((static_cast<float>(base - pt.v) + interligne) / interligne +
                              static_cast<float>(MilieuPianoRoll(staff)));
}

bool PisteVideSupprimable(PorteeHandle tete) {
  for (PorteeHandle s = tete; s != nullptr; s = GetPorteeSuivanteGroupe(s))
    if (EstPorteeVide(s)) return true;
  return false;
}

bool DernierDuGroupe(PorteeHandle staff) { return GetPorteeSuivanteGroupe(staff) == nullptr; }

// The 17 commands appended from `premier` on, with item 11's row name and the disabled ones.
void AjouteCommandes(MenuRef menu, PorteeHandle piste, bool pastille, Point pt) {
  PorteeHandle tete = GetTeteGroupePortee(piste);
  // Items may already precede the commands. With five of them premier is 6, and command 13 becomes
  // item 6 + 13 - 1 = 18.
  const int16_t premier = static_cast<int16_t>(CountMenuItems(menu) + 1);
  for (int16_t i = 1; i <= kNbCommandesPistes; ++i) {
    char texte[300] = {};
    GetIndString(texte, kListeCommandesPistes, i);
    if (i == 11 && !pastille) {
      char note[32];
      NomDeNote(HauteurRangee(piste, pt), 0, -1, note);
      std::snprintf(texte + std::strlen(texte), sizeof texte - std::strlen(texte), " %s", note);
    }
    // An empty string still gets an item, because the choice is turned back into a command by its
    // position.
    InsertMenuItem(menu, texte[0] != 0 ? texte : " ", CountMenuItems(menu));
    // CommandePistePianoRoll tests these same three conditions again before it acts.
    const bool off = (i == 13 && !PisteVideSupprimable(tete)) || (i == 12 && NbPorteesGroupe(tete) < 2) ||
                     (i == 10 && DernierDuGroupe(piste));
    if (off) DesactiveItemMenu(menu, static_cast<int16_t>(premier + i - 1));
  }
}

bool ChoisitCouleurPiste(PorteeHandle piste, CouleurOptionPortee& c, bool pastille) {
  EngineRememberUndoStepForPart(piste, 202);
  if (pastille) {
    // The picker works on a copy, so a cancelled choice leaves c as it was. A colour chosen here
    // is also marked as enabled.
    RGBColor rgb = c.color;
    if (ChoisitCouleurRGB(&rgb) <= 0) return false;
    c = CouleurOptionPortee{1, rgb};
    return true;
  }
  // Here the enabled flag goes to the picker along with the colour, and both are read back.
  OptionCouleur o{c.enabled, c.color};
  const bool ok = ChoisitCouleurSouris(GetChaineMessage(257), &o);
  c = CouleurOptionPortee{o.enabled, o.color};
  return ok;
}

void SupprimePistesVides(DocumentPartition* doc, PorteeHandle tete) {
  PartitionHandle score = (*tete)->score;
  EngineRememberUndoStep(doc, 0xFFFFFFFFu, 203, 1);
  const int16_t h = (*tete)->index;
  const int16_t fin = GetIndexDernierGroupe(score, h);
  // The count comes from the index range, so it relies on the group's tracks being consecutive in
  // the score.
  int16_t restantes = static_cast<int16_t>(fin - h + 1);
  // Goes from last to first so that a removal does not shift the tracks still to be visited. If
  // tracks 4 to 6 are all empty, 6 and 5 go and 4, the head, stays.
  for (int16_t k = fin; k >= h; --k) {
    PorteeHandle s = (*score)->staves[k];
    // The group keeps one track even when every track is empty.
    if (restantes <= 1 || !EstPorteeVide(s)) continue;
    SupprimePortee(score, k, 0);
    restantes--;
  }
}

bool PlageAmbitus(DocumentPartition* doc, PorteeHandle piste) {
  int16_t bas = 0, haut = 0;
  GetAmbitusGroupe(piste, &bas, &haut);
  // A reversed range or a negative top means there is no usable ambitus. This is checked before
  // the undo step, so the refusal leaves no trace in the document.
  if (bas > haut || haut < 0) {
    Avertissement(FrontNonFloatingWindow(), 0, "Can't compute the ambitus : not enough symbols");
    return false;
  }
  EngineRememberUndoStepForPart(piste, 196);
  EngineActiveDocument(doc, piste);
  (*piste)->pitchLow = bas;
  (*piste)->pitchHigh = haut;
  CopiePlageGroupe(piste);
  return true;
}

bool PlagePas(DocumentPartition* doc, PorteeHandle piste, Point pt) {
  EngineRememberUndoStepForPart(piste, 198);
  int32_t base = 0;
  float interligne = 0;
  LigneBasePianoRoll(piste, &base, &interligne);
  // Vertical positions grow downward: a click above the base line raises the top of the range by
  // one, any other lowers the bottom by one. The top stops at 127 and the bottom at 0.
  if (pt.v < base) {
    if ((*piste)->pitchHigh <= 126) (*piste)->pitchHigh++;
  } else if ((*piste)->pitchLow > 0) {
    (*piste)->pitchLow--;
  }
  CopiePlageGroupe(piste);
  EngineActiveDocument(doc, piste);
  return true;
}

// The selection is realigned in both cases; change decides between a redraw of the document and a
// plain invalidation of its view.
void Finit(DocumentPartition* doc, PorteeHandle staff, bool change) {
  PorteeHandle tete = GetTeteGroupePortee(staff);
  if (tete != nullptr) AjusteSelectionPistes(tete);
  if (change && tete != nullptr) {
    RappelsRoll().redessineDocument(tete);
  } else {
    InvalideZone(doc);
  }
}

}  // namespace

// False does not mean failure: colours and dialogs also return it, as they alter neither the
// tracks nor the pitch range. The caller hands the result to Finit.
bool CommandePistePianoRoll(DocumentPartition* doc, PorteeHandle piste, int16_t item, bool pastille, Point pt) {
  if (doc == nullptr || piste == nullptr || (*piste)->score == nullptr) return false;
  PartitionHandle score = (*piste)->score;
  ReglagesPianoRoll& r = (*piste)->pianoRoll;
  switch (item) {
    case 1:
      if (!pastille) DialogueReglagesPianoRoll(piste);
      return false;
    case 3:
      ChoisitCouleurPiste(piste, r.trackColour, pastille);
      OublieCacheMicroIcones(piste);
      return false;
    case 4:
      ChoisitCouleurPiste(piste, r.trackTextColour, pastille);
      return false;
    case 6:
      InstrumentDialog(doc, piste, 0, 0, nullptr);
      return false;
    case 8:
      return AjoutePistePianoRoll(doc, piste) != nullptr;
    case 9: {
      PorteeHandle copie = DupliquePorteeDansDocument(doc, piste, 0, 1, 221);
      if (copie == nullptr) return false;
      AttribueCouleurPiste(copie);
      ActiveSeulePorteeGroupe(copie);
      OublieCacheMicroIcones(copie);
      return true;
    }
    case 10:
      // The menu already disables this item for the last track, but the check here also covers a
      // direct call.
      if (DernierDuGroupe(piste)) return false;
      EngineRememberUndoStep(doc, 0x40200, 205, 1);
      DeplacePortee(score, piste, static_cast<int16_t>((*piste)->index + 1));
      OublieCacheMicroIcones(piste);
      return true;
    case 11:
      if (pastille) RappelsRoll().dialogueEnregistrement(piste);
      return false;
    case 12:
      if (NbPorteesGroupe(piste) < 2) return false;
      if (pastille) OublieCacheMicroIcones(piste);
      return SupprimePorteeConfirmee(piste) != 0;
    case 13: {
      PorteeHandle tete = GetTeteGroupePortee(piste);
      if (!PisteVideSupprimable(tete)) return false;
      OublieCacheMicroIcones(tete);
      SupprimePistesVides(doc, tete);
      return true;
    }
    case 15: {
      // This command needs a position in the note grid, which a click on a swatch does not give.
      if (pastille) return false;
      PointPartition sp{-1, -1};
      WindowPointToStaffPoint(doc, piste, PackePointFenetre(pt.h, pt.v), &sp, 2);
      return ClicGrillePianoRoll(doc, piste, sp);
    }
    case 16:
      return !pastille && PlageAmbitus(doc, piste);
    case 17:
      return !pastille && PlagePas(doc, piste, pt);
    default:
      return false;
  }
}

void MenuPistesPianoRoll(DocumentPartition* doc, PorteeHandle staff, Point pt) {
  PorteeHandle tete = GetTeteGroupePortee(staff);
  if (doc == nullptr || tete == nullptr || (*tete)->score == nullptr) return;
  Rect ancre{pt.v, pt.h, pt.v, static_cast<int16_t>(pt.h + 40)};
  MenuRef menu = NewPopupTemp(&ancre, 327);
  if (menu == nullptr) return;
  const int16_t n = (*tete)->groupRole != RoleGroupeAucun ? NbPorteesGroupe(tete) : 1;
  InsertMenuItem(menu, GetChaineMessage(2), CountMenuItems(menu));
  if (n < 2) DesactiveDernierItemMenu(menu);
  char nomTete[256];
  NomSimple(tete, nomTete);
  int16_t k = 1;
  for (PorteeHandle s = tete; s != nullptr; s = GetPorteeSuivanteGroupe(s), ++k) {
    char texte[256];
    TexteItemMembre(s, nomTete, k, texte);
    InsertMenuItem(menu, texte, CountMenuItems(menu));
    const int16_t item = CountMenuItems(menu);
    if ((*s)->groupRole == RoleGroupeActif) CheckItem(menu, item, true);
    SetItemMenuCouleurPortee(menu, item, s);
  }
  InsertMenuItem(menu, "-", CountMenuItems(menu));
  DesactiveDernierItemMenu(menu);
  // The menu holds "all tracks" as item 1, the tracks from item 2, a separator, then the commands.
  // With three tracks the separator is item 5 and premier is 6: choice 3 is the second track and
  // choice 16 is command 16 - 6 + 1 = 11.
  const int16_t premier = static_cast<int16_t>(CountMenuItems(menu) + 1);
  AjouteCommandes(menu, staff, false, pt);
  const int16_t choix = TrackPopupTemp(menu, 0);
  DisposePopupTemp(menu);
  bool change = false;
  if (choix == 1) {
    ActiveToutesPorteesGroupe(tete);
  } else if (choix >= 2 && choix < premier - 1) {
    PorteeHandle piste = Piste(tete, choix - 2);
    if (piste != nullptr) ActiveSeulePorteeGroupe(piste);
  } else if (choix >= premier) {
    change = CommandePistePianoRoll(doc, staff, static_cast<int16_t>(choix - premier + 1), false, pt);
  }
  // Without a choice nothing is refreshed. Activating tracks leaves change false, so Finit just
  // invalidates the view.
  if (choix > 0) {
    OublieCacheMicroIcones(staff);
    Finit(doc, staff, change);
  }
}

void MenuPistePianoRoll(DocumentPartition* doc, PorteeHandle staff) {
  if (doc == nullptr || staff == nullptr) return;
  Point pt{};
  // The caller passes no point, so the menu opens at the mouse's current position.
  GetMouse(&pt);
  Rect ancre{pt.v, pt.h, pt.v, static_cast<int16_t>(pt.h + 40)};
  MenuRef menu = NewPopupTemp(&ancre, 327);
  if (menu == nullptr) return;
  AjouteCommandes(menu, staff, true, pt);
  const int16_t choix = TrackPopupTemp(menu, 0);
  DisposePopupTemp(menu);
  if (choix <= 0) return;
  // This menu has no track list in front, so the item number is the command number.
  const bool change = CommandePistePianoRoll(doc, staff, choix, true, pt);
  OublieCacheMicroIcones(staff);
  Finit(doc, staff, change);
}

void AideGroupePianoRoll(DocumentPartition*, PorteeHandle staff, Point pt) {
  PorteeHandle tete = GetTeteGroupePortee(staff);
  // A staff without a group head is treated like a point off the palette: the help line is left
  // alone.
  const int16_t cell = tete != nullptr ? CelluleMicroIconeAuPoint(tete, pt) : -1;
  if (cell < 0) return;
  char texte[512] = {};
  if (cell < NbIconesMicroPalette) {
    GetIndString(texte, 1026, TableIconesMicroPalette[cell].aide);
  } else {
    PorteeHandle piste = Piste(tete, cell - NbIconesMicroPalette);
    if (piste == nullptr) return;
    char format[256] = {}, nom[256];
    GetIndString(format, 1026, 305);
    NomSimple(piste, nom);
    // The name goes where the text has "%s"; the text is never used as a format.
    const char* trou = std::strstr(format, "%s");
    // Without a "%s" the name is added after a space. Otherwise the text is cut around the mark,
    // and trou + 2 skips its two characters: "A %s B" with the name X gives "A X B".
    if (trou == nullptr)
      std::snprintf(texte, sizeof texte, "%s %s", format, nom);
    else
      std::snprintf(texte, sizeof texte, "%.*s%s%s", static_cast<int>(trou - format), format, nom, trou + 2);
  }
  EngineLigneAide(texte);
}

void InvalidePalettesMicroIconesFenetres() {
  // One window can carry several documents, linked by nextInGroup; a window with none is passed
  // over.
  for (WindowPtr w = GetWindowListHead(); w != nullptr; w = w->nextWindow)
    for (DocumentPartition* d = GetDocumentOfWindow(static_cast<void*>(w)); d != nullptr; d = d->nextInGroup)
      InvalidePalettesMicroIconesDocument(d);
}
