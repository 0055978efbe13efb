/*
 * Edits the long and short names of a staff, or of a group of staves, in two modal dialogs that
 * share one loop. Each opener fills the dialog's items and the global edit state, then passes a
 * table of callbacks to the common runner. Preview and OK both write the dialog's values straight
 * into the score and lay the document out again, so a copy taken at the first preview is what
 * makes Cancel possible. The angles and popup choices live in the global state while the texts and
 * numbers stay in the items, and an apply reads both.
 */
#include "jukebox/staff/NomsPortees.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialogs/common/EditeurTexte.h"
#include "engine/dialogs/editing/ChampsNomPortee.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/layout/AjustementPages.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/layout/Vues.h"
#include "engine/score/Document.h"
#include "engine/score/TextStyleRecord.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

constexpr int16_t kNpDialoguePortee = 1147, kNpDialogueGroupe = 1168;
constexpr int16_t kNpListeAlignement = 1041, kNpListeOrigine = 1102;
constexpr int16_t kNpUndoPortee = 59, kNpUndoGroupe = 170;
constexpr uint16_t kNpZoneRedessin = 9;
constexpr uint32_t kNpEtendueGroupes = 512;
// Item numbers of the staff dialog. The three print mode buttons are consecutive, 11 to 13, and
// are reached as kNpImpression0 + i.
enum : int16_t {
  kNpOK = 1, kNpAnnuler = 2, kNpApercu = 3, kNpNom = 4, kNpAlignement = 5, kNpNomX = 6, kNpNomY = 7, kNpCourt = 8,
  kNpCourtX = 9, kNpCourtY = 10, kNpImpression0 = 11, kNpAngleNom = 15, kNpAngleCourt = 16, kNpOrigine = 17
};
// The group dialog shares items 1 to 3 (OK, Cancel, Preview) with the staff dialog, which lets one
// loop serve both. From 5 on the numbers differ: 5 is the alignment popup there and the name's X
// offset here.
enum : int16_t {
  kNgNom = 4, kNgNomX = 5, kNgNomY = 6, kNgCourt = 7, kNgCourtX = 8, kNgCourtY = 9, kNgAngleNom = 10, kNgAngleCourt = 11
};

// The fields the staff dialog edits, kept from the first preview so that Cancel and the undo
// step find the staff as it was.
struct NpNomsPortee {
  // The copies use the size of these arrays, so the staff's own name arrays must hold at least 256
  // bytes.
  char name[256], shortName[256];
  TextStyleRecord style, styleCourt;
  int16_t x, y, xCourt, yCourt, impression, angle, angleCourt;
  uint8_t alignement, origine;
};

// The values being edited while a dialog is open (one at a time).
struct NpEtat {
  int16_t angleNom = 0, angleCourt = 0;
  // Signed, and one less than the choice's place counted from 0: -1 is the popup's first item, 0
  // its second.
  int16_t alignement = 0, origine = 0;
  // The defaults suit the staff dialog; the group dialog replaces them after resetting the state.
  int16_t itemAngleNom = kNpAngleNom, itemAngleCourt = kNpAngleCourt;
  // The open dialog's target and the values kept at its first preview.
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = nullptr;
  int16_t group = -1;
  NpNomsPortee portee{};
  GroupePortees groupe{};
};
NpEtat gNp;
void ResetNomsPortees() { gNp = NpEtat{}; }
[[maybe_unused]] const bool kNomsPorteesReset = RegisterStateReset(StateLayer::kUpper, ResetNomsPortees);

// Finds the edited angle behind a dialog item. Null means that the item is not an angle, which the
// loop, the wheel and the drawing use as their test.
int16_t* NpAngle(int16_t item) {
  if (item == gNp.itemAngleNom) return &gNp.angleNom;
  if (item == gNp.itemAngleCourt) return &gNp.angleCourt;
  return nullptr;
}

void NpDessineAngle(DialogPtr d, int16_t item) {
  if (int16_t* a = NpAngle(item)) DessineApercuPoliceItem(d, item, *a, false);
}

void NpDessinePopup(DialogPtr d, int16_t item) {
  // Popup items count from 1 and the values from -1, hence the 2 added here and taken off again
  // when a choice is made.
  if (item == kNpAlignement) DessinePopupListe(d, item, kNpListeAlignement, gNp.alignement + 2);
  else if (item == kNpOrigine) DessinePopupListe(d, item, kNpListeOrigine, gNp.origine + 2);
}

bool NpMolette(DialogPtr d, int16_t item, int32_t delta) {
  int16_t* a = NpAngle(item);
  if (a == nullptr) return false;
  *a = AngleMoletteNoms(*a, delta);
  NpDessineAngle(d, item);
  return true;
}

void NpSetNombre(DialogPtr d, int16_t item, int32_t v) {
  char t[16];
  std::snprintf(t, sizeof t, "%d", v);
  SetTexteItem(d, item, t);
}

int16_t NpNombre(DialogPtr d, int16_t item) {
  char t[256] = "";
  GetTexteItem(d, item, t, sizeof t);
  // Empty or non-numeric text gives 0, and anything after the digits is ignored. Values beyond 16
  // bits stop at the limit instead of wrapping: "40000" gives 32767.
  const long v = std::strtol(t, nullptr, 10);
  return static_cast<int16_t>(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v);
}

// The record carries only font, face, size and colour; whatever else the style holds is kept from
// its earlier value.
StyleTexte NpVersStyle(const TextStyleRecord& r, const StyleTexte& before) {
  StyleTexte s = before;
  s.font = r.font;
  s.face = r.face;
  s.size = r.size;
  s.red = r.red;
  s.green = r.green;
  s.blue = r.blue;
  return s;
}

// Follows each apply and each cancelled preview. The score area is invalidated last, so that it is
// redrawn from the new layout.
void NpMajDocument(DocumentPartition* doc) {
  RecalculePortees(doc->currentScore);
  EngineActiveDocument(doc, nullptr);
  MetEnPageDocument(doc, true, false);
  InvalideZonePartition(doc, kNpZoneRedessin);
}

void NpSuitAngle(DialogPtr d, int16_t item) {
  int16_t* a = NpAngle(item);
  if (a == nullptr) return;
  Point p{};
  GetMouse(&p);
  // The dial writes into the edit state only; the score gets the angle at the next Preview or OK.
  SuitCadranAngle(d, item, p, a, 360);
}

// Must cover every field that ApplyStaffNamesDialog writes: a field left out would keep its
// previewed value after Cancel.
NpNomsPortee NpLitPortee(PorteeHandle staff) {
  const ReglagesFichierPortee& f = (*staff)->fichier;
  NpNomsPortee n{};
  std::memcpy(n.name, (*staff)->name, sizeof n.name);
  std::memcpy(n.shortName, (*staff)->shortName, sizeof n.shortName);
  n.style = f.titleStyle;
  n.styleCourt = f.shortTitleStyle;
  n.x = f.TitleXOffset;
  n.y = f.TitleYOffset;
  n.xCourt = f.ShortTitleXOffset;
  n.yCourt = f.ShortTitleYOffset;
  n.impression = f.TitlePrintMode;
  n.angle = f.TitleRotation;
  n.angleCourt = f.ShortTitleRotation;
  n.alignement = f.TitleAlignment;
  n.origine = f.TitleOrigin;
  return n;
}

// The mirror of NpLitPortee, to be changed together with it. It does not lay the document out; the
// runner sees to that afterwards.
void NpPosePortee(PorteeHandle staff, const NpNomsPortee& n) {
  ReglagesFichierPortee& f = (*staff)->fichier;
  std::memcpy((*staff)->name, n.name, sizeof n.name);
  std::memcpy((*staff)->shortName, n.shortName, sizeof n.shortName);
  f.titleStyle = n.style;
  f.shortTitleStyle = n.styleCourt;
  f.TitleXOffset = n.x;
  f.TitleYOffset = n.y;
  f.ShortTitleXOffset = n.xCourt;
  f.ShortTitleYOffset = n.yCourt;
  f.TitlePrintMode = n.impression;
  f.TitleRotation = n.angle;
  f.ShortTitleRotation = n.angleCourt;
  f.TitleAlignment = n.alignement;
  f.TitleOrigin = n.origine;
}

// What a dialog's loop does besides its own items: keep the edited values before the first
// preview, put them back, apply the items.
struct NpActions {
  // Plain function pointers, so the lambdas given here cannot capture anything and find their
  // target through gNp.
  void (*garde)();
  void (*remet)();
  void (*applique)(DialogPtr);
  void (*annulation)();  // the undo step of a confirmed dialog
  // Receives the items the loop does not handle itself; may be null.
  void (*autre)(DialogPtr, int16_t);
};

// The loop both dialogs share; the item that ended it. Preview keeps the values once, then
// applies; *previewed tells whether it did.
int16_t NpBoucle(DialogPtr d, const NpActions& a, bool* previewed) {
  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    // A result of 0 or less also ends the loop, and counts as not confirmed because it differs
    // from OK.
    if (item <= 0 || item == kNpOK || item == kNpAnnuler) return item;
    if (item == kNpApercu) {
      // Later previews must not keep the values again, as the score then holds previewed ones and
      // Cancel would restore those.
      if (!*previewed) a.garde();
      *previewed = true;
      a.applique(d);
    } else if (NpAngle(item) != nullptr) {
      NpSuitAngle(d, item);
    } else if (a.autre != nullptr) {
      a.autre(d, item);
    }
  }
}


// Runs the dialog to its end: Cancel after a preview puts the values back; OK makes the undo
// step on the values as they were, then applies. True when confirmed.
bool NpDialogue(DialogPtr d, DocumentPartition* doc, const NpActions& a) {
  // Taken before any preview, to be put back on Cancel.
  const uint8_t modifie = doc->modified;
  bool apercu = false;
  const bool ok = NpBoucle(d, a, &apercu) == kNpOK;
  // Needed before OK as well. With a name A previewed as B, the staff goes back to A, the undo
  // step records A, and the apply reads B again from the dialog.
  if (apercu) a.remet();
  if (ok) {
    a.annulation();
    a.applique(d);
  } else if (apercu) {
    // The values are already back, but the layout still shows the preview. The modified flag is
    // restored after this call, so that a cancelled preview leaves it as it was.
    NpMajDocument(doc);
    doc->modified = modifie;
  }
  // The dialog is closed only after the apply, which reads its items. The state is cleared last,
  // dropping its pointers to the document and staff.
  RetireMoletteDialogue();
  FermeDialog(d);
  gNp = NpEtat{};
  EngineMetAJourPalettes();
  return ok;
}

void NpAutrePortee(DialogPtr d, int16_t item) {
  if (item == kNpAlignement || item == kNpOrigine) {
    int16_t& v = item == kNpAlignement ? gNp.alignement : gNp.origine;
    FlushEvents(1u << mouseUp, 0);
    const int16_t c = PopupListeChaines(item == kNpAlignement ? kNpListeAlignement : kNpListeOrigine,
                                        static_cast<int16_t>(v + 2));
    // A result of 0 or less means that nothing was chosen, and the value stays.
    if (c > 0) v = static_cast<int16_t>(c - 2);
    InvalItem(d, item);
  } else if (item >= kNpImpression0 && item < kNpImpression0 + 3) {
    // Sets the clicked button and clears the other two.
    for (int16_t i = 0; i < 3; ++i) SetValItem(d, static_cast<int16_t>(kNpImpression0 + i), kNpImpression0 + i == item);
  }
}

}  // namespace

int16_t AngleMoletteNoms(int16_t angle, int32_t delta) {
  // Brings the sum into 0 to 359: 350 + 20 gives 10, and 0 - 15 gives 345. A delta of 0 just
  // normalizes, so a stored -90 becomes 270.
  int32_t a = angle + delta;
  while (a < 0) a += 360;
  while (a >= 360) a -= 360;
  return static_cast<int16_t>(a);
}

// Alignment, origin and angles come from gNp and not from the dialog, so the state must be filled
// before this is called.
void ApplyStaffNamesDialog(DialogPtr dialog, DocumentPartition* doc, PorteeHandle staff) {
  if (dialog == nullptr || doc == nullptr || staff == nullptr) return;
  ReglagesFichierPortee& f = (*staff)->fichier;
  LitChampNomPortee(dialog, kNpNom, (*staff)->name, sizeof (*staff)->name, &f.titleStyle);
  LitChampNomPortee(dialog, kNpCourt, (*staff)->shortName, sizeof (*staff)->shortName, &f.shortTitleStyle);
  f.TitleXOffset = NpNombre(dialog, kNpNomX);
  f.TitleYOffset = NpNombre(dialog, kNpNomY);
  f.ShortTitleXOffset = NpNombre(dialog, kNpCourtX);
  f.ShortTitleYOffset = NpNombre(dialog, kNpCourtY);
  // The cast turns -1 into 255 in the unsigned field; opening the dialog turns it back.
  f.TitleAlignment = static_cast<uint8_t>(gNp.alignement);
  f.TitleOrigin = static_cast<uint8_t>(gNp.origine);
  // With no button set, the staff keeps its print mode.
  for (int16_t i = 0; i < 3; ++i)
    if (GetValItem(dialog, static_cast<int16_t>(kNpImpression0 + i)) == 1) f.TitlePrintMode = i;
  f.TitleRotation = gNp.angleNom;
  f.ShortTitleRotation = gNp.angleCourt;
  NpMajDocument(doc);
}

bool StaffNamesDialog(DocumentPartition* doc, PorteeHandle staff) {
  if (doc == nullptr || staff == nullptr || doc->currentScore == nullptr) return false;
  DialogPtr d = OuvreDialog(kNpDialoguePortee);
  if (d == nullptr) return false;
  const ReglagesFichierPortee& f = (*staff)->fichier;
  // Reset first, since it would wipe the values set below.
  gNp = NpEtat{};
  gNp.angleNom = AngleMoletteNoms(f.TitleRotation, 0);
  gNp.angleCourt = AngleMoletteNoms(f.ShortTitleRotation, 0);
  // Read as signed so that a stored 255 becomes -1, the popup's first item. A plain widening would
  // give 255 and a popup item of 257.
  gNp.alignement = static_cast<int8_t>(f.TitleAlignment);
  gNp.origine = static_cast<int8_t>(f.TitleOrigin);
  gNp.doc = doc;
  gNp.staff = staff;
  SetDialogDefaultItem(d, kNpOK);
  SetDialogCancelItem(d, kNpAnnuler);
  CreeChampNomPortee(d, kNpNom, (*staff)->name, &f.titleStyle);
  CreeChampNomPortee(d, kNpCourt, (*staff)->shortName, &f.shortTitleStyle);
  NpSetNombre(d, kNpNomX, f.TitleXOffset);
  NpSetNombre(d, kNpNomY, f.TitleYOffset);
  NpSetNombre(d, kNpCourtX, f.ShortTitleXOffset);
  NpSetNombre(d, kNpCourtY, f.ShortTitleYOffset);
  // A stored mode outside 0 to 2 leaves the three buttons off.
  for (int16_t i = 0; i < 3; ++i) SetValItem(d, static_cast<int16_t>(kNpImpression0 + i), f.TitlePrintMode == i);
  DefAfficheItem(d, kNpAlignement, NpDessinePopup);
  DefAfficheItem(d, kNpOrigine, NpDessinePopup);
  DefAfficheItem(d, kNpAngleNom, NpDessineAngle);
  DefAfficheItem(d, kNpAngleCourt, NpDessineAngle);
  InstalleMoletteDialogue(d, NpMolette);
  // In the order of NpActions: keep, put back, apply, undo step, other items.
  const NpActions actions{[] { gNp.portee = NpLitPortee(gNp.staff); },
                          [] { NpPosePortee(gNp.staff, gNp.portee); },
                          [](DialogPtr dd) { ApplyStaffNamesDialog(dd, gNp.doc, gNp.staff); },
                          [] { EngineRememberUndoStepForPart(gNp.staff, kNpUndoPortee); }, NpAutrePortee};
  return NpDialogue(d, doc, actions);
}

void ApplyGroupNamesDialog(DialogPtr dialog, DocumentPartition* doc, int16_t group) {
  if (dialog == nullptr || doc == nullptr) return;
  GroupePortees* g = GetGroupePortees(doc->currentScore, group);
  if (g == nullptr) return;
  // The name fields work on style records while the group holds full styles, so they are converted
  // here and merged back after reading.
  TextStyleRecord s = TextStyleRecordDe(g->TitleStyle), c = TextStyleRecordDe(g->ShortTitleStyle);
  LitChampNomPortee(dialog, kNgNom, g->Title, sizeof g->Title, &s);
  LitChampNomPortee(dialog, kNgCourt, g->ShortTitle, sizeof g->ShortTitle, &c);
  g->TitleStyle = NpVersStyle(s, g->TitleStyle);
  g->ShortTitleStyle = NpVersStyle(c, g->ShortTitleStyle);
  g->TitleXOffset = NpNombre(dialog, kNgNomX);
  g->TitleYOffset = NpNombre(dialog, kNgNomY);
  g->ShortTitleXOffset = NpNombre(dialog, kNgCourtX);
  g->ShortTitleYOffset = NpNombre(dialog, kNgCourtY);
  g->TitleRotation = gNp.angleNom;
  g->ShortTitleRotation = gNp.angleCourt;
  NpMajDocument(doc);
}

bool GroupNamesDialog(DocumentPartition* doc, int16_t group) {
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  const GroupePortees* g = GetGroupePortees(doc->currentScore, group);
  if (g == nullptr) return false;
  DialogPtr d = OuvreDialog(kNpDialogueGroupe);
  if (d == nullptr) return false;
  char titre[256] = "";
  GetWTitleText(&d->window, titre);
  TitreAvecNomVue(titre, sizeof titre, doc, 8);
  SetWTitleText(&d->window, titre);
  gNp = NpEtat{};
  // Set before the drawing and wheel procedures are installed, since these find the angles through
  // the two item numbers.
  gNp.itemAngleNom = kNgAngleNom;
  gNp.itemAngleCourt = kNgAngleCourt;
  gNp.angleNom = AngleMoletteNoms(g->TitleRotation, 0);
  gNp.angleCourt = AngleMoletteNoms(g->ShortTitleRotation, 0);
  gNp.doc = doc;
  gNp.group = group;
  SetDialogDefaultItem(d, kNpOK);
  SetDialogCancelItem(d, kNpAnnuler);
  const TextStyleRecord s = TextStyleRecordDe(g->TitleStyle), c = TextStyleRecordDe(g->ShortTitleStyle);
  CreeChampNomPortee(d, kNgNom, g->Title, &s);
  CreeChampNomPortee(d, kNgCourt, g->ShortTitle, &c);
  NpSetNombre(d, kNgNomX, g->TitleXOffset);
  NpSetNombre(d, kNgNomY, g->TitleYOffset);
  NpSetNombre(d, kNgCourtX, g->ShortTitleXOffset);
  NpSetNombre(d, kNgCourtY, g->ShortTitleYOffset);
  DefAfficheItem(d, kNgAngleNom, NpDessineAngle);
  DefAfficheItem(d, kNgAngleCourt, NpDessineAngle);
  SelectTexteItem(d, kNgNom);
  InstalleMoletteDialogue(d, NpMolette);
  // The whole group is kept and put back, not just its name fields. Each callback looks it up
  // again by index, so that index must go on naming the same group while the dialog is open. There
  // are no popups or buttons here, hence the null last entry.
  const NpActions actions{
      [] { gNp.groupe = *GetGroupePortees(gNp.doc->currentScore, gNp.group); },
      [] { *GetGroupePortees(gNp.doc->currentScore, gNp.group) = gNp.groupe; },
      [](DialogPtr dd) { ApplyGroupNamesDialog(dd, gNp.doc, gNp.group); },
      [] { EngineRememberUndoStep(gNp.doc, kNpEtendueGroupes, kNpUndoGroupe, 0); }, nullptr};
  return NpDialogue(d, doc, actions);
}
