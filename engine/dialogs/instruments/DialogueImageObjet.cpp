/*
 * Edits one picture object of a staff: its image, colour, rotation, anchoring, background and
 * scale. The work is done on a private copy held in a shared state, which the item drawing
 * callbacks read and the dialog's loop changes. A change of picture goes through ActualiseImage,
 * which rebuilds the list behind the stepper and sets which buttons are active. On OK the copy
 * replaces the staff's object and the new scales go back to the caller; otherwise the copy is
 * freed and the object stays as it was. The dialog is reached through a hook that
 * CableDialogueImageObjet installs.
 */
#include "engine/dialogs/instruments/DialogueImageObjet.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

#include "engine/editing/Editing.h"
#include "engine/utils/EngineUtils.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/DessinGraphiques.h"
#include "engine/drawing/FichiersImages.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/Potards.h"
#include "engine/drawing/TextesDessin.h"
#include "engine/editing/ChoixCouleurs.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/layout/Zoom.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialoghelpers/IxelDialogHelpers.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

namespace {

constexpr int16_t kDialogue = 1072;
enum : int16_t {
  kOK = 1,
  kAnnuler = 2,
  kApercu = 3,
  kChoixInterne = 4,  // the built-in picture's stepper
  kChoisitFichier = 5,
  kRetireFichier = 6,
  kCouleur = 7,
  kSuitMusique = 8,   // on when the object is not at a fixed scale
  kLargeur = 9,
  kHauteur = 10,
  kEnregistre = 11,
  kEfface = 12,       // erase the background
  kRotation = 13,     // knob
  kAncrage = 14,      // list 1154, entry anchoring + 2
};
constexpr int16_t kListeAncrages = 1154;
constexpr int16_t kCurseurAttente = 40;
constexpr int16_t kMessageFormatIlisible = 931;
constexpr int16_t kLargeurFleche = 16;

// One state for one dialog at a time, ouvert refusing a second opening. The copy owns its data
// handle and its cached image until they are freed or, for the data, handed to the staff's object
// on OK.
struct EtatDialogue {
  bool ouvert = false;
  ObjetGraphique copie{};
  std::vector<int16_t> ids;  // the built-in pictures' ids, in file order
  int16_t choix = 0;         // 1-based index into ids, 0 with a file picture
};
EtatDialogue gEtat;
[[maybe_unused]] const bool kEtatReset = RegisterStateReset(StateLayer::kEngine, [] {
  if (!gEtat.ouvert) {
    IxelDisposeHandle(gEtat.copie.donnees);
    LibereOffscreen(&gEtat.copie.dessinCache);
  }
  gEtat = EtatDialogue{};
});

ObjetGraphique& Copie() { return gEtat.copie; }
// The presence of data is what tells a file picture from a built-in one, which is known by its
// resource number alone. The stepper, the preview and the save button all depend on this test.
bool AFichier() { return Copie().donnees != nullptr; }

// The application's resource file (Tessaro.rsrc or .rsr) in the chain; the current file when
// it is not open.
int16_t FichierApplication() {
  // Eleven characters are compared without regard to case, which is how one test accepts both
  // endings of the name.
  for (ResourceMap* m = GetResFileMap(TopResFile()); m != nullptr; m = m->next)
    if (strncasecmp(m->fileName, "Tessaro.rsr", 11) == 0) return m->refNum;
  return CurResFile();
}

// The stepper and the items that depend on the picture, after each change of it.
void ActualiseImage(DialogPtr d) {
  // Rebuilt from nothing each time, and left empty for a file picture, so the stepper then has
  // nothing to step through.
  gEtat.ids.clear();
  gEtat.choix = 0;
  if (!AFichier()) {
    // The built-in pictures: the application file's 'PICT' resources, counted without loading.
    const OSType pict = FourCC("PICT");
    const int16_t avant = CurResFile();
    UseResFile(FichierApplication());
    // With loading off, the resource calls return handles without reading the pictures in. It must
    // be turned on again below, or later resource requests anywhere in the program would get empty
    // handles.
    SetResLoad(false);
    const int16_t n = Count1Resources(pict);
    // Resources are indexed from 1. One that cannot be fetched is skipped, so ids may end up
    // shorter than n.
    for (int16_t i = 1; i <= n; ++i) {
      Handle h = Get1IndResource(pict, i);
      if (h == nullptr) continue;
      int16_t id = 0;
      ResType type = 0;
      GetResInfo(h, &id, &type, nullptr);
      gEtat.ids.push_back(id);
      // The size just after the addition is the 1-based position: with ids 130, 131 and 140, a
      // resource of 140 gives 3. No match leaves 0, shown as a dash.
      if (id == Copie().resource) gEtat.choix = static_cast<int16_t>(gEtat.ids.size());
    }
    SetResLoad(true);
    UseResFile(avant);
  }
  ActiveItem(d, kEnregistre, AFichier() ? 1 : 0);
  ActiveItem(d, kRetireFichier, Copie().kind != 0 ? 1 : 0);
  InvalItem(d, kChoixInterne);
  InvalItem(d, kApercu);
}

void DessineApercu(DialogPtr d, int16_t item) {
  Rect r{};
  GetItemRect(d, item, &r);
  InsetRect(&r, 2, 2);
  RGBColor blanc{0xFFFF, 0xFFFF, 0xFFFF}, noir{0, 0, 0};
  RGBBackColor(&blanc);
  RGBForeColor(&noir);
  EraseRect(&r);
  FrameRect(&r);
  InsetRect(&r, 8, 8);
  // The port's clip is kept and put back at the end, since the picture is confined to the inside
  // of the frame while it is drawn.
  RgnHandle clip = NewRgn();
  GetClip(clip);
  ClipRect(&r);
  Rect nature{};
  const bool image = (AFichier() || Copie().resource != 0) && GetImageObjetGraphique(&Copie(), &nature) != 0;
  // With no picture, or one whose image cannot be obtained, the area is filled with light gray.
  // PenNormal then removes the pattern, which would otherwise show in later drawing.
  if (!image) {
    PenPat(gPatLtGray);
    PaintRect(&r);
    PenNormal();
  } else {
    // Centred at its natural size, made smaller to fit when it is larger than the item.
    const int32_t w = std::max(1, nature.right - nature.left), h = std::max(1, nature.bottom - nature.top);
    const int32_t lr = r.right - r.left, hr = r.bottom - r.top;
    int32_t lw = w, lh = h;
    if (lw > lr || lh > hr) {
      // The smaller ratio keeps the proportions and fits both sides: a 400 x 200 picture in a 100
      // x 100 area gives min(0.25, 0.5) = 0.25, so 100 x 50. The floor of 1 below keeps a very
      // thin picture from vanishing.
      const double f = std::min(static_cast<double>(lr) / w, static_cast<double>(hr) / h);
      lw = std::max<int32_t>(1, static_cast<int32_t>(w * f));
      lh = std::max<int32_t>(1, static_cast<int32_t>(h * f));
    }
    const int16_t x = static_cast<int16_t>((r.left + r.right - lw) / 2), y = static_cast<int16_t>((r.top + r.bottom - lh) / 2);
    Rect dest{y, x, static_cast<int16_t>(y + lh), static_cast<int16_t>(x + lw)};
    // The zoom is set to 72 for this drawing alone and then restored, so the preview does not
    // depend on the score's current zoom.
    const int16_t zoom = SetZoomResolution(72);
    DessineObjetGraphique(&dest, &Copie());
    SetZoomResolution(zoom);
  }
  SetClip(clip);
  DisposeRgn(clip);
}

// The stepper: a left and a right arrow box around the picture's number.
void DessineChoix(DialogPtr d, int16_t item) {
  Rect r{};
  GetItemRect(d, item, &r);
  RGBColor blanc{0xFFFF, 0xFFFF, 0xFFFF}, noir{0, 0, 0};
  RGBBackColor(&blanc);
  RGBForeColor(&noir);
  EraseRect(&r);
  Rect g{r.top, r.left, r.bottom, static_cast<int16_t>(r.left + kLargeurFleche)};
  Rect dr{r.top, static_cast<int16_t>(r.right - kLargeurFleche), r.bottom, r.right};
  FrameRect(&g);
  FrameRect(&dr);
  const int16_t mv = static_cast<int16_t>((r.top + r.bottom) / 2);
  // Each arrow is four vertical strokes 1, 3, 5 and 7 pixels high. The left one grows from left +
  // 5 rightwards, the right one from right - 6 leftwards, so their tips point outwards.
  for (int16_t k = 0; k < 4; ++k) {
    MoveTo(static_cast<int16_t>(g.left + 5 + k), static_cast<int16_t>(mv - k));
    LineTo(static_cast<int16_t>(g.left + 5 + k), static_cast<int16_t>(mv + k));
    MoveTo(static_cast<int16_t>(dr.right - 6 - k), static_cast<int16_t>(mv - k));
    LineTo(static_cast<int16_t>(dr.right - 6 - k), static_cast<int16_t>(mv + k));
  }
  // The number of the built-in picture shown among them, "-" when none is.
  char texte[32] = "-";
  if (gEtat.choix > 0) std::snprintf(texte, sizeof texte, "%d / %d", gEtat.choix, static_cast<int>(gEtat.ids.size()));
  else if (!gEtat.ids.empty()) std::snprintf(texte, sizeof texte, "- / %d", static_cast<int>(gEtat.ids.size()));
  Rect t{r.top, static_cast<int16_t>(g.right + 2), r.bottom, static_cast<int16_t>(dr.left - 2)};
  DessineTexteCentre(texte, &t);
}

void DessineCouleur(DialogPtr d, int16_t item) { DessineCadreItem(d, item, Copie().colour); }
// Anchorings run from -1 to 1 and list entries from 1 to 3, hence the + 2. A stored value outside
// that range is shown as the nearest end.
void DessineAncrage(DialogPtr d, int16_t item) {
  DessineItemPopup(d, item,
                   GetChaineListe(kListeAncrages, static_cast<int16_t>(std::clamp<int32_t>(Copie().anchor, -1, 1) + 2)));
}

// One step of the stepper by the side clicked; false when nothing changed.
bool TourneChoix(DialogPtr d) {
  if (AFichier() || gEtat.ids.empty()) return false;
  Rect r{};
  GetItemRect(d, kChoixInterne, &r);
  Point p{};
  GetMouse(&p);
  const int16_t n = static_cast<int16_t>(gEtat.ids.size());
  int16_t c = gEtat.choix;
  // Both directions wrap. With 12 pictures, a left click on 1 goes to 12 and a right click on 12
  // goes to 1; from 0, where none is matched, left gives the last and right the first.
  if (p.h < (r.left + r.right) / 2) c = c <= 1 ? n : static_cast<int16_t>(c - 1);
  else c = c >= n ? 1 : static_cast<int16_t>(c + 1);
  // With a single picture the step wraps onto itself, and nothing needs storing or redrawing.
  if (c == gEtat.choix) return false;
  gEtat.choix = c;
  Copie().resource = gEtat.ids[static_cast<size_t>(c - 1)];
  Copie().kind = 0;
  InvalItem(d, kChoixInterne);
  InvalItem(d, kApercu);
  return true;
}

void ChoisitFichier(DialogPtr d) {
  // Mouse releases still queued from the click are dropped before the chooser opens.
  FlushEvents(1u << mouseUp, 0);
  if (ChoisitImageFichier(&Copie())) ActualiseImage(d);
}

// Gives the ending proposed when saving. Kinds without a case of their own, 0 and 7 among them,
// get "fpct".
const char* ExtensionGenre(int32_t kind) {
  switch (kind) {
    case 1: return "pct";
    case 2: return "bmp";
    case 3: return "png";
    case 4: return "jpg";
    case 5: return "gif";
    case 6: return "tif";
    case 8: return "svg";
    default: return "fpct";
  }
}

// The picture's bytes written to a file the user names ("Image", "Image 2"... proposed);
// a kind-1 picture after the 512 zero bytes of its file header.
void EnregistreImage() {
  if (!AFichier()) return;
  const char* ext = ExtensionGenre(Copie().kind);
  char nom[1024] = "";
  // Stops at the first name not yet taken. If all 999 exist, the last one tried is still proposed.
  for (int k = 1; k < 1000; ++k) {
    if (k == 1) std::snprintf(nom, sizeof nom, "Image.%s", ext);
    else std::snprintf(nom, sizeof nom, "Image %d.%s", k, ext);
    if (!FileExists(nom)) break;
  }
  char dossier[kSavedFolderSize] = "";
  // The current folder is noted before the user picks a place and put back on every path,
  // including a cancelled or failed save.
  SaveCurrentFolder(dossier);
  // The buffer goes in with the proposed name and is then opened as the name to write.
  if (RappelsDialogues().demandeFichierEnregistrer(nom, static_cast<int32_t>(sizeof nom), FourCC("NONE"))) {
    if (FILE* f = OpenFileByPath(nom, "wb")) {
      bool ok = true;
      if (Copie().kind == 1) {
        static const uint8_t kEntete[512] = {};
        ok = std::fwrite(kEntete, 1, sizeof kEntete, f) == sizeof kEntete;
      }
      const size_t n = static_cast<size_t>(IxelGetHandleSize(Copie().donnees));
      ok = ok && std::fwrite(*Copie().donnees, 1, n, f) == n;
      // fclose stands first so that the file is closed even after a failed write. Its result
      // counts too, since buffered bytes may fail to reach the disk only at that point.
      ok = std::fclose(f) == 0 && ok;
      if (!ok) AvertissementStr(94);
    } else {
      AvertissementStr(94);
    }
  }
  SetCurrentFolder(dossier);
}

// While the knob turns the preview follows it.
void SuitRotation(DialogPtr d, int16_t item) {
  const int16_t a = GetShortPotardItem(d, item);
  // Called while the knob turns, when the loop returns its item and once more on OK, so an
  // unchanged angle must cost nothing.
  if (a == Copie().rotation) return;
  SetRotationGraphique(&Copie(), a);
  InvalItem(d, kApercu);
}

// Frees what the copy owns, then blanks it so that neither pointer can be disposed a second time.
void LibereCopie() {
  IxelDisposeHandle(Copie().donnees);
  LibereOffscreen(&Copie().dessinCache);
  Copie() = ObjetGraphique{};
}

}  // namespace

// Returns true on OK alone. It refuses to open without a staff, without an object at index n, or
// while already open. Either scale pointer may be null: the field then shows 100 and nothing is
// written back.
bool DialogueImageObjet(PartitionHandle, PorteeHandle staff, int16_t n, float* widthScale, float* heightScale) {
  ObjetGraphique* object = staff != nullptr ? GetGraphiquePortee(staff, n) : nullptr;
  if (object == nullptr || gEtat.ouvert) return false;
  DialogPtr d = OuvreDialog(kDialogue);
  if (d == nullptr) return false;
  gEtat.ouvert = true;
  const int16_t curseur = SetCurseurNum(kCurseurAttente);
  // The copy owns a duplicate of the data and an image of its own.
  if (!CopieObjetGraphique(object, &Copie())) {
    FermeDialog(d);
    gEtat.ouvert = false;
    SetCurseurNum(curseur);
    return false;
  }
  SetDialogCancelItem(d, kAnnuler);
  DefAfficheItem(d, kApercu, DessineApercu);
  DefAfficheItem(d, kChoixInterne, DessineChoix);
  DefAfficheItem(d, kCouleur, DessineCouleur);
  DefAfficheItem(d, kAncrage, DessineAncrage);
  SetValItem(d, kSuitMusique, Copie().fixedScale == 0);
  SetValItem(d, kEfface, Copie().eraseBackground != 0);
  SetFloatTexteItem(d, kLargeur, widthScale != nullptr ? *widthScale : 100.0f);
  SetFloatTexteItem(d, kHauteur, heightScale != nullptr ? *heightScale : 100.0f);
  int16_t angle = Copie().rotation;
  // The knob covers 0 to 359, so a stored -90 is shown as 270. As 270 differs from -90, OK passes
  // 270 on to the copy even if the knob was not touched.
  if (angle < 0) angle = static_cast<int16_t>(angle + 360);
  CreePotardItemBornes(d, kRotation, std::clamp<int16_t>(angle, 0, 359), 0, 359);
  SetActionItem(d, kRotation, SuitRotation);
  // Needs the copy to be filled already, since it looks at its data, kind and resource.
  ActualiseImage(d);
  SetCurseurNum(curseur);

  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    if (item == kOK || item == kAnnuler || item <= 0) break;
    switch (item) {
      case kApercu:
        // A click on the preview opens the file chooser just for file pictures of kinds 2 to 8;
        // for a built-in picture or kind 1 it does nothing.
        if (AFichier() && Copie().kind >= 2 && Copie().kind <= 8) ChoisitFichier(d);
        break;
      case kChoixInterne:
        TourneChoix(d);
        break;
      case kChoisitFichier:
        ChoisitFichier(d);
        break;
      case kRetireFichier:
        // The data and the cached image made from it go together, and before ActualiseImage, which
        // lists the built-in pictures only once there is no data. The resource number is left
        // alone and looked up again there.
        Copie().donnees = IxelDisposeHandle(Copie().donnees);
        LibereOffscreen(&Copie().dessinCache);
        Copie().kind = 0;
        ActualiseImage(d);
        break;
      case kCouleur: {
        int16_t c = Copie().colour;
        FlushEvents(1u << mouseUp, 0);
        // Only colours 0 to 255 are accepted; a dismissed pop-up keeps the present one.
        if (PopupGrilleChoix(kGrillePalette, &c) && c >= 0 && c < 256) {
          Copie().colour = c;
          InvalItem(d, kCouleur);
          InvalItem(d, kApercu);
        }
        break;
      }
      case kSuitMusique:
        // The box means the opposite of the field: ticked stores 0, unticked stores 1.
        Copie().fixedScale = InverseValItem(d, kSuitMusique) ? 0 : 1;
        break;
      case kEfface:
        Copie().eraseBackground = InverseValItem(d, kEfface) ? 1 : 0;
        InvalItem(d, kApercu);
        break;
      case kRotation:
        SuitRotation(d, kRotation);
        break;
      case kEnregistre:
        EnregistreImage();
        break;
      case kAncrage: {
        FlushEvents(1u << mouseUp, 0);
        const int16_t e = PopupListeChaines(kListeAncrages, static_cast<int16_t>(std::clamp<int32_t>(Copie().anchor, -1, 1) + 2));
        // Entries 1, 2 and 3 become -1, 0 and 1. Another answer leaves the anchoring as it was.
        if (e >= 1 && e <= 3) Copie().anchor = e - 2;
        InvalItem(d, kAncrage);
        break;
      }
      default:
        break;
    }
  }
  const bool ok = item == kOK;
  if (ok) {
    // Takes the knob's final position, and like the two fields below it must be read before the
    // dialog closes.
    SuitRotation(d, kRotation);
    const float l = GetFloatTexteItem(d, kLargeur), h = GetFloatTexteItem(d, kHauteur);
    // Zero or a negative entry is ignored, so the caller keeps its former scale.
    if (widthScale != nullptr && l > 0) *widthScale = l;
    if (heightScale != nullptr && h > 0) *heightScale = h;
  }
  FermeDialog(d);
  gEtat.ouvert = false;
  // Looked up again, because the pointer taken before the dialog would dangle if the staff's
  // graphics had moved in memory meanwhile. If the object is gone, the copy is freed instead.
  object = GetGraphiquePortee(staff, n);
  if (ok && object != nullptr) {
    // The object takes the copy whole; its former data and image go.
    IxelDisposeHandle(object->donnees);
    LibereOffscreen(&object->dessinCache);
    *object = Copie();
    // The assignment copied the image pointer as well. Clearing it here leaves the image to the
    // copy alone, which frees it on the next line, and the object starts with no cached image.
    object->dessinCache = nullptr;
    LibereOffscreen(&Copie().dessinCache);
    // The data now belongs to the staff's object. Were the copy not blanked, the state reset would
    // dispose of that same handle, as the dialog is no longer marked open.
    Copie() = ObjetGraphique{};
  } else {
    LibereCopie();
  }
  gEtat.ids.clear();
  return ok;
}

// The installed hooks are read, one is changed and the whole set is put back, so hooks wired by
// other modules survive.
void CableDialogueImageObjet() {
  DialogHooks h = GetDialogHooks();
  h.imageObjet = DialogueImageObjet;
  InstallDialogHooks(h);
}
