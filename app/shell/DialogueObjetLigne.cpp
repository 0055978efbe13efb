/*
 * Edits one graphic line of a staff in a modal dialog. DialogueObjetLigne copies the object into
 * gCopie, the item handlers change that copy, and the drawing callbacks read it back to show the
 * popups and the preview. The staff's own record is written after OK, so Cancel has nothing to
 * undo. Since gCopie is one static shared by the callbacks, a second opening is refused while
 * gOuvert is set.
 */
#include "app/shell/DialogueObjetLigne.h"

#include <algorithm>

#include "engine/editing/Editing.h"
#include "engine/utils/EngineUtils.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/DessinGraphiques.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/Potards.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/ChoixCouleurs.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/layout/Zoom.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/events/IxelEvents.h"

namespace {

constexpr int16_t kDialogue = 1169;
enum : int16_t {
  kOK = 1,
  kAnnuler = 2,
  kApercu = 3,
  kStyle = 4,      // list 1094
  kEpaisseur = 5,  // knob
  kDebut = 6,      // list 1095
  kFin = 7,        // list 1095
  kCouleur = 8,
  kMontre = 9,     // no show flag in the staff's record: hidden
  kFond = 10,
  kNiveau = 11,    // list 1169, entry level + 2
};
constexpr int16_t kListeStyles = 1094, kListeExtremites = 1095, kListeNiveaux = 1169;

// The working copy of the object being edited; its data handle stays the object's.
ObjetGraphique gCopie{};
// Set from a successful opening until the dialog closes; it guards the single gCopie against a
// nested call.
bool gOuvert = false;
void ResetCopie() {
  gCopie = ObjetGraphique{};
  gOuvert = false;
}
// The constant exists so that the registration runs during static initialisation; its value is not
// read.
[[maybe_unused]] const bool kCopieReset = RegisterStateReset(StateLayer::kUpper, ResetCopie);

// Maps a level to its list entry: -1 gives 1, 0 gives 2, 1 gives 3, and a level outside that range
// takes the nearest end.
int16_t EntreeNiveau(int32_t level) { return static_cast<int16_t>(std::clamp<int32_t>(level, -1, 1) + 2); }

void DessineApercu(DialogPtr d, int16_t item) {
  Rect r{};
  GetItemRect(d, item, &r);
  RGBColor blanc{0xFFFF, 0xFFFF, 0xFFFF};
  RGBBackColor(&blanc);
  EraseRect(&r);
  DessineCadreCreux(&r);
  // The line across a strip inside the item, at 72 dpi, the curves' control point set for it.
  const int16_t zoom = SetZoomResolution(72);
  // A second copy, because the preview geometry set below must not reach gCopie, which is written
  // back on OK.
  ObjetGraphique o = gCopie;
  o.curveWidth = 0;
  o.curveHeight = 8;
  o.beginY = o.endY = 0;
  Rect bande{static_cast<int16_t>(r.top + 8), static_cast<int16_t>(r.left + 16), static_cast<int16_t>(r.top + 24),
             static_cast<int16_t>(r.right - 16)};
  // Clipping to the item keeps a thick line or large end shape from drawing over its neighbours;
  // the former clip is then restored.
  RgnHandle clip = NewRgn();
  GetClip(clip);
  ClipRect(&r);
  DessineObjetGraphique(&bande, &o);
  SetClip(clip);
  DisposeRgn(clip);
  // The zoom resolution is shared drawing state, so the value returned by the first call is put
  // back.
  SetZoomResolution(zoom);
}

void DessineStyle(DialogPtr d, int16_t item) {
  // Kinds count from 0 and list entries from 1, hence the + 1 here and in the two end shapes
  // below.
  DessineItemPopup(d, item, GetChaineListe(kListeStyles, static_cast<int16_t>(gCopie.lineKind + 1)));
}
void DessineDebut(DialogPtr d, int16_t item) {
  DessineItemPopup(d, item, GetChaineListe(kListeExtremites, static_cast<int16_t>(gCopie.beginKind + 1)));
}
void DessineFin(DialogPtr d, int16_t item) {
  DessineItemPopup(d, item, GetChaineListe(kListeExtremites, static_cast<int16_t>(gCopie.endKind + 1)));
}
void DessineCouleur(DialogPtr d, int16_t item) { DessineCadreItem(d, item, gCopie.colour); }
void DessineNiveau(DialogPtr d, int16_t item) {
  DessineItemPopup(d, item, GetChaineListe(kListeNiveaux, EntreeNiveau(gCopie.layer)));
}

// A choice of entry - 1 in a string-list popup; false when none was made.
bool ChoixListe(int16_t liste, int32_t* value, int32_t offset) {
  // Drops a pending mouse-up from the click on the item, which the popup could otherwise take as
  // its own.
  FlushEvents(1u << mouseUp, 0);
  // With offset 1, a stored 0 opens on entry 1, and choosing entry 3 stores 2. The level uses
  // offset 2, so entry 1 stores -1.
  const int16_t choix = PopupListeChaines(liste, static_cast<int16_t>(*value + offset));
  if (choix <= 0) return false;
  *value = choix - offset;
  return true;
}

// While the knob turns: the thickness follows it in the preview.
void SuitEpaisseur(DialogPtr d, int16_t item) {
  // The thickness is held at 1 or more, so the preview keeps a visible line.
  gCopie.lineWidth = std::max<int16_t>(1, GetShortPotardItem(d, item));
  InvalItem(d, kApercu);
}

}  // namespace

bool DialogueObjetLigne(PartitionHandle score, PorteeHandle staff, int16_t n) {
  ObjetGraphique* objet = GetGraphiquePortee(staff, n);
  // Nothing opens when the staff has no graphic object n or when the dialog is already up.
  if (objet == nullptr || gOuvert) return false;
  DialogPtr d = OuvreDialog(kDialogue);
  if (d == nullptr) return false;
  gOuvert = true;
  gCopie = *objet;
  gCopie.dessinCache = OffscreenSlot{};  // the object's cache is never released through the copy
  // A record without a thickness gets usable starting values, which are saved if the user
  // confirms.
  if (gCopie.lineWidth <= 0) {
    gCopie.lineWidth = 1;
    gCopie.bracketSize = 8;
  }
  SetDialogCancelItem(d, kAnnuler);
  DefAfficheItem(d, kApercu, DessineApercu);
  DefAfficheItem(d, kStyle, DessineStyle);
  DefAfficheItem(d, kDebut, DessineDebut);
  DefAfficheItem(d, kFin, DessineFin);
  DefAfficheItem(d, kCouleur, DessineCouleur);
  DefAfficheItem(d, kNiveau, DessineNiveau);
  CreePotardItem(d, kEpaisseur, gCopie.lineWidth);
  SetActionItem(d, kEpaisseur, SuitEpaisseur);
  MontreItem(d, kMontre, false);
  SetValItem(d, kFond, gCopie.eraseBackground != 0);

  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    // A result of 0 or less also ends the loop and counts as a cancel, since ok is tested against
    // kOK alone.
    if (item == kOK || item == kAnnuler || item <= 0) break;
    bool apercu = true;
    switch (item) {
      case kStyle:
        ChoixListe(kListeStyles, &gCopie.lineKind, 1);
        break;
      case kDebut:
        ChoixListe(kListeExtremites, &gCopie.beginKind, 1);
        break;
      case kFin:
        ChoixListe(kListeExtremites, &gCopie.endKind, 1);
        break;
      case kEpaisseur:
        SuitEpaisseur(d, kEpaisseur);
        break;
      case kCouleur: {
        int16_t c = gCopie.colour;
        FlushEvents(1u << mouseUp, 0);
        if (PopupGrilleChoix(kGrillePalette, &c) && c >= 0 && c < 256) gCopie.colour = c;
        break;
      }
      case kFond:
        gCopie.eraseBackground = InverseValItem(d, kFond) ? 1 : 0;
        break;
      case kNiveau: {
        // Works on a clamped local, so that a level outside -1 to 1 stays as stored unless the
        // user makes a choice.
        int32_t niveau = std::clamp<int32_t>(gCopie.layer, -1, 1);
        if (ChoixListe(kListeNiveaux, &niveau, 2)) gCopie.layer = niveau;
        // The preview does not show the level, so redrawing the popup is enough.
        apercu = false;
        break;
      }
      default:
        apercu = false;
        break;
    }
    InvalItem(d, item);
    if (apercu) InvalItem(d, kApercu);
  }
  FermeDialog(d);
  gOuvert = false;
  const bool ok = item == kOK;
  if (ok) {
    // The copy goes back whole but for the object's own cache.
    objet = GetGraphiquePortee(staff, n);
    // The object is looked up again after the modal loop instead of trusting the pointer taken
    // before it.
    if (objet != nullptr) {
      // The copy's cache slot was emptied at opening; writing it back as it is would lose the
      // object's own cache.
      const OffscreenSlot cache = objet->dessinCache;
      *objet = gCopie;
      objet->dessinCache = cache;
    }
    DocumentPartition* doc = score != nullptr ? (*score)->document : nullptr;
    if (doc != nullptr) InvalideZonePartition(doc, 15);
  }
  // Clears the copied data handle, which belongs to the object, so that no stale reference stays
  // here.
  gCopie = ObjetGraphique{};
  return ok;
}

void InstalleDialogueObjetLigne() {
  // Starts from the installed hooks and changes one, which keeps the others in place.
  DialogHooks h = GetDialogHooks();
  h.objetLigne = DialogueObjetLigne;
  InstallDialogHooks(h);
}
