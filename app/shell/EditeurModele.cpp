/*
 * Runs a modal dialog that edits a page template kept on a server. One global record holds the
 * preview, the list of areas and the recorded layout, and both the event loop and the drawing
 * procedure read it. A change to an area goes out through ChargeApercuModele, which brings back a
 * new preview and area list, so an index or pointer into the old list must not outlive that call.
 * A resize lays the items out from the recorded layout and then fetches again. Once areas have
 * arrived, leaving the loop first tells the server whether to keep the changes, then frees the
 * record.
 */
#include "app/shell/EditeurModele.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/filedialogs/FileDialogs.h"
#include "app/shell/DialoguesApplication.h"
#include "app/shell/Shell.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/Offscreens.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/text/BalisesTexte.h"
#include "online/web/RequeteWeb.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/compress/IxelCompress.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/images/IxelPortImages.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/windows/IxelScreen.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

enum : int16_t {
  kOK = 1,
  kAnnuler = 2,
  kExporte = 3,
  kImporte = 4,
  kTaille = 5,
  kContraste = 6,
  kInfo = 7,
  kApercu = 8,
};

constexpr int16_t kListePopup = 1126;
// 64 << 20 is 67,108,864 bytes. It bounds the memory that an inflated preview can take, whatever
// the size of the compressed answer.
constexpr int32_t kApercuMax = 64 << 20;

struct EditeurModele {
  Handle apercu = nullptr;  // BMP file image ('bmp ')
  PortRecord* image = nullptr;  // the preview decoded once, null when it does not decode
  bool zonesChargees = false;   // the areas came again: the info text is set anew
  Handle zones = nullptr;   // ZoneModele records
  // 0 or 1 once known; -1 asks for nothing yet and shows after the first fetch whether a value
  // came back.
  int16_t contraste = -1;
  // Index into zones of the area under the mouse, -1 for none. It may be out of date after a
  // fetch, so the drawing checks it against the count.
  int16_t survolee = -1;
  // The port and item rectangles of the dialog at its original size, the base of every later
  // layout. items is indexed by item number, so slot 0 is unused.
  Rect port{};
  Rect items[9]{};
};
EditeurModele gEditeur;
// The window's content rectangle of the last use, kept while the program runs.
struct FenetreModele {
  bool sauvee = false;
  Rect rect{};
};
// Kept apart from gEditeur, so that LibereEditeur leaves the window's place for the next opening.
FenetreModele gFenetre;

// Both pointers are cleared after disposal, so a second call does nothing.
void LibereApercu() {
  if (gEditeur.image) DisposeOffscreenPort(gEditeur.image);
  gEditeur.image = nullptr;
  if (gEditeur.apercu) DisposeHandle(gEditeur.apercu);
  gEditeur.apercu = nullptr;
}

// The assignment also puts contraste and survolee back to -1, which clearing the handles alone
// would not do.
void LibereEditeur() {
  LibereApercu();
  if (gEditeur.zones) DisposeHandle(gEditeur.zones);
  gEditeur = EditeurModele{};
}

void ResetEditeurModele() {
  LibereEditeur();
  gFenetre = FenetreModele{};
}
[[maybe_unused]] const bool kEditeurModeleReset = RegisterStateReset(StateLayer::kUpper, ResetEditeurModele);

// The count comes from the handle's size, so emptying the handle is enough to have no areas. The
// division drops an incomplete record at the end.
int32_t NbZones() {
  return gEditeur.zones ? GetHandleSize(gEditeur.zones) / static_cast<int32_t>(sizeof(ZoneModele)) : 0;
}
// Points straight into the handle's block: it holds until the list is resized or refilled. Callers
// that go on to fetch copy the name or the whole record first.
ZoneModele* Zones() { return gEditeur.zones ? reinterpret_cast<ZoneModele*>(*gEditeur.zones) : nullptr; }

// Right and bottom edges are excluded: an area from 10 to 20 takes h 10 to 19. Where areas
// overlap, the first in the list wins. The point is in the dialog's local coordinates, the same
// ones the frames are drawn in.
int16_t ZoneSous(Point p) {
  for (int32_t i = 0; i < NbZones(); i++) {
    const ZoneModele& z = Zones()[i];
    if (p.v >= z.top && p.v < z.bottom && p.h >= z.left && p.h < z.right) return static_cast<int16_t>(i);
  }
  return -1;
}

// Inflation callback: a block that would take the total past kApercuMax is left out whole.
void Ajoute(void* user, const void* bytes, size_t count) {
  std::string* out = static_cast<std::string*>(user);
  if (out->size() + count <= static_cast<size_t>(kApercuMax)) out->append(static_cast<const char*>(bytes), count);
}

// zlib data inflated in memory. Departs from the fixed "file.bmp" of the temporary folder, which
// another user could replace or read.
Handle Inflate(Handle data) {
  std::string out;
  // Locked because *data is handed over as a raw pointer for the whole inflation.
  HLock(data);
  const int r = InflateToCallback(Ajoute, &out, *data, static_cast<size_t>(GetHandleSize(data)));
  HUnlock(data);
  // An inflation error and an empty result both give null. The caller still owns data in either
  // case.
  if (r != 0 || out.empty()) return nullptr;
  Handle h = IxelNewHandle(static_cast<int32_t>(out.size()), FourCC("bmp "));
  if (h) std::memcpy(*h, out.data(), out.size());
  return h;
}

// Must run before a saved window size is applied, since DisposeItemsModele measures its shifts
// from these rectangles.
void EnregistreRects(DialogPtr d) {
  gEditeur.port = d->window.port.portRect;
  for (int16_t i = 1; i <= 8; i++) GetDialogItemRect(d, i, &gEditeur.items[i]);
}

// Replaces the extension or adds one. A dot counts only after the last slash: "x.zip" gives
// "x.tpl", while "/a.b/song" gives "/a.b/song.tpl". A dot that opens the string is not taken as an
// extension.
std::string AvecExtensionTpl(const std::string& nom) {
  const size_t barre = nom.find_last_of('/');
  const size_t point = nom.find_last_of('.');
  const std::string base = point != std::string::npos && (barre == std::string::npos || point > barre) && point > 0
                               ? nom.substr(0, point)
                               : nom;
  return base + ".tpl";
}

// An absolute path is returned as it is; another name is joined to the current folder, with a
// slash added when the folder lacks one.
std::string CheminChoisi(const char* nom) {
  if (nom[0] == '/') return nom;
  char dossier[kIxelPathBufferSize] = "";
  GetCurrentFolderPath(dossier);
  std::string d = dossier;
  if (!d.empty() && d.back() != '/') d += '/';
  return d + nom;
}

// Diagonal strokes in the bottom right corner, 4 pixels apart: an item 15 wide gets them at k = 3,
// 7 and 11.
void DessineTaille(DialogPtr d, int16_t item) {
  Rect r;
  if (!GetDialogItemRect(d, item, &r)) return;
  for (int16_t k = 3; k < r.right - r.left; k += 4) {
    MoveTo(static_cast<int16_t>(r.right - k), static_cast<int16_t>(r.bottom - 1));
    LineTo(static_cast<int16_t>(r.right - 1), static_cast<int16_t>(r.bottom - k));
  }
}

}  // namespace

// The old preview goes before the request, so a failed fetch leaves none and item 8 then shows
// just the frames. The picture size asked for is that of item 8 now, so the items must already be
// in place.
void ChargeApercuModele(uint8_t connection, DialogPtr dialog, const char* areaName, const char* picturePath,
                        const ZoneModele* styleArea, Handle areas) {
  LibereApercu();
  Rect r{};
  GetDialogItemRect(dialog, kApercu, &r);
  Handle image = EnvoieZoneModele(connection, areaName ? areaName : "", picturePath, styleArea,
                                  static_cast<int16_t>(r.right - r.left), static_cast<int16_t>(r.bottom - r.top),
                                  &gEditeur.contraste, areas);
  // A BMP file begins with 'B'; any other first byte is taken as the start of zlib data. The
  // compressed handle is disposed whether or not inflation works, and image then becomes the
  // result or null.
  if (image && GetHandleSize(image) > 0 && (*image)[0] != 'B') {
    Handle bmp = Inflate(image);
    DisposeHandle(image);
    image = bmp;
  }
  gEditeur.apercu = image;
  if (image) gEditeur.image = PortFromImageData(image);
  // Makes the event loop write the info text again even if the mouse is still over the same index,
  // which may now be another area.
  gEditeur.zonesChargees = true;
  InvalItem(dialog, kApercu);
}

void DessineApercuModele(DialogPtr dialog, int16_t item) {
  Rect r;
  if (!GetDialogItemRect(dialog, item, &r)) return;
  EraseRect(&r);
  if (gEditeur.image) CopieOffscreenDansRect(gEditeur.image, &r);
  else if (gEditeur.apercu) EcritJournal("DessineApercuModele : the preview does not decode");
  PenNormal();
  const RGBColor gris{0x2020, 0x2020, 0x2020}, rouge{0xFFFF, 0, 0};
  RGBForeColor(&gris);
  for (int32_t i = 0; i < NbZones(); i++) {
    const ZoneModele& z = Zones()[i];
    const Rect cadre{z.top, z.left, z.bottom, z.right};
    FrameRect(&cadre);
  }
  // A fetch can shorten the list after survolee was set, hence the upper bound.
  if (gEditeur.survolee >= 0 && gEditeur.survolee < NbZones()) {
    const ZoneModele& z = Zones()[gEditeur.survolee];
    const Rect cadre{z.top, z.left, z.bottom, z.right};
    RGBForeColor(&rouge);
    PenSize(2, 2);
    FrameRect(&cadre);
    PenNormal();
  }
  ForeColor(kBlackColor);
}

// Shifts are taken from the recorded layout, not the last one, so repeated resizes do not add up.
// From 600 by 400 to 700 by 450, dx is 100 and dy 50: items 1 to 5 move by both, and item 8 grows
// by both.
void DisposeItemsModele(uint8_t connection, DialogPtr dialog) {
  const Rect& p = dialog->window.port.portRect;
  const int16_t dx = static_cast<int16_t>((p.right - p.left) - (gEditeur.port.right - gEditeur.port.left));
  const int16_t dy = static_cast<int16_t>((p.bottom - p.top) - (gEditeur.port.bottom - gEditeur.port.top));
  for (int16_t i = 1; i <= 8; i++) {
    Rect r = gEditeur.items[i];
    if (i <= 5) {
      OffsetRect(&r, dx, dy);
    } else if (i <= 7) {
      // Shifting by -r.left puts items 6 and 7 against the left edge, where they follow the height
      // alone.
      OffsetRect(&r, static_cast<int16_t>(-r.left), dy);
    } else {
      r.right = static_cast<int16_t>(r.right + dx);
      r.bottom = static_cast<int16_t>(r.bottom + dy);
    }
    SetRectItem(dialog, i, &r);
  }
  EraseRect(&p);
  DrawControls(&dialog->window);
  // The areas' rectangles belong to the previous size, so they are dropped before the new ones are
  // asked for.
  if (gEditeur.zones) SetHandleSize(gEditeur.zones, 0);
  ChargeApercuModele(connection, dialog, "", nullptr, nullptr, gEditeur.zones);
}

bool EditeModeleServeur(uint8_t connection) {
  ContexteDialogue ctx;
  DialogPtr d = OuvreDialog(kDialogueModele, 2, 0, 0, 1, &ctx);
  if (d == nullptr) return false;
  SetDialogCancelItem(d, kAnnuler);
  // This assignment frees nothing; it relies on the earlier run having ended through
  // LibereEditeur.
  gEditeur = EditeurModele{};
  gEditeur.zones = IxelNewHandle(0, FourCC("zonm"));
  gEditeur.contraste = -1;
  ChargeApercuModele(connection, d, "", nullptr, nullptr, gEditeur.zones);
  if (gEditeur.contraste < 0) gEditeur.contraste = 0;
  // Without areas there is nothing to edit. This exit also forgets the saved window rectangle and
  // sends no validation.
  if (NbZones() == 0) {
    Collapse("Can't get template information from server.");
    ResetEditeurModele();
    FermeDialog(&ctx);
    return false;
  }
  // Recorded at the dialog's own size, before the saved size below changes the port.
  EnregistreRects(d);
  if (gFenetre.sauvee) {
    MoveWindow(&d->window, gFenetre.rect.left, gFenetre.rect.top, false);
    SizeWindow(&d->window, static_cast<int16_t>(gFenetre.rect.right - gFenetre.rect.left),
               static_cast<int16_t>(gFenetre.rect.bottom - gFenetre.rect.top), true);
    DisposeItemsModele(connection, d);
  }
  DefAfficheItem(d, kApercu, DessineApercuModele);
  DefAfficheItem(d, kTaille, DessineTaille);
  SetValItem(d, kContraste, gEditeur.contraste ? 1 : 0);
  int16_t item = kDialogueRien;
  for (;;) {
    if (FrontWindow() != &d->window) SelectWindow(&d->window);
    Point p{0, 0};
    EventRecord ev{};
    DialogueModal(&ctx, &item, &p, &ev);
    const int16_t zone = ZoneSous(p);
    // The frame under the mouse follows it: item 8 is redrawn when that area changes.
    if (zone != gEditeur.survolee) InvalItem(d, kApercu);
    // Outside the areas the last info text stays. The hovered index is updated after both
    // comparisons, which need the old value.
    if (zone != gEditeur.survolee || gEditeur.zonesChargees) {
      if (zone >= 0) SetTexteItem(d, kInfo, Zones()[zone].info);
      gEditeur.zonesChargees = false;
    }
    gEditeur.survolee = zone;
    const bool secondaire = (QueryMouseButtons() & 2) != 0 || (ev.modifiers & shiftKey) != 0;
    if (item == kApercu && secondaire) {
      // Outside every area, and on text areas, nothing happens.
      if (zone >= 0 && std::strcmp(Zones()[zone].kind, "picture") == 0) {
        const std::string nom = Zones()[zone].name;
        Point g = p;
        SetPort(&d->window.port);
        LocalToGlobal(&g);
        const Rect ancre{g.v, g.h, static_cast<int16_t>(g.v + 100), static_cast<int16_t>(g.h + 260)};
        MenuRef menu = NewPopupTemp(&ancre, kListePopup);
        const int16_t choix = menu ? TrackPopupTemp(menu, 0) : 0;
        if (menu) DisposePopupTemp(menu);
        // Choice 1 sends the area's name and choice 3 "deleteall", both with an empty picture
        // path. Anything else, a dismissed menu included, sends an empty name and no path, which
        // just fetches.
        const char* envoi = choix == 1 ? nom.c_str() : choix == 3 ? "deleteall" : "";
        ChargeApercuModele(connection, d, envoi, choix == 1 || choix == 3 ? "" : nullptr, nullptr, gEditeur.zones);
      }
    } else if (item == kApercu && zone >= 0) {
      // A copy, because the new style is written into it and the list is refilled by the very call
      // that receives it.
      ZoneModele z = Zones()[zone];
      if (std::strcmp(z.kind, "text") == 0) {
        TextStyleRecord style{z.style.font, static_cast<uint8_t>(z.style.face), z.style.size,
                              z.style.red,  z.style.green,                     z.style.blue, 0};
        if (DialogueStyleTexteExemple(z.info, &style, nullptr) == 1) {
          z.style.font = style.font;
          z.style.face = style.face;
          z.style.size = style.size;
          z.style.red = style.red;
          z.style.green = style.green;
          z.style.blue = style.blue;
          ChargeApercuModele(connection, d, z.name, nullptr, &z, gEditeur.zones);
        }
      } else if (std::strcmp(z.kind, "picture") == 0) {
        char nom[1024] = "";
        if (AskOpenFileName(nom, sizeof nom, "jpg,png,bmp,tiff,gif", nullptr, FourCC("CURE")))
          ChargeApercuModele(connection, d, z.name, CheminChoisi(nom).c_str(), nullptr, gEditeur.zones);
      }
    } else if (item == kContraste) {
      gEditeur.contraste = gEditeur.contraste ? 0 : 1;
      SetValItem(d, kContraste, gEditeur.contraste);
      ChargeApercuModele(connection, d, "", nullptr, nullptr, gEditeur.zones);
    } else if (item == kExporte) {
      char nom[1024] = "myTemplate.tpl";
      if (AskSaveFileName(nom, sizeof nom, FourCC("ARCH"))) {
        // The extension is forced after the dialog, so the file written can differ from the name
        // typed: "a.zip" is written as "a.tpl".
        const std::string chemin = AvecExtensionTpl(CheminChoisi(nom));
        // The file is opened after the download has succeeded: "wb" empties an existing file,
        // which a failed download therefore leaves alone.
        if (Handle modele = TelechargeModele(connection)) {
          if (FILE* f = OpenFileExact(chemin.c_str(), "wb")) {
            HLock(modele);
            std::fwrite(*modele, 1, static_cast<size_t>(GetHandleSize(modele)), f);
            std::fclose(f);
          }
          DisposeHandle(modele);
        }
      }
    } else if (item == kImporte) {
      char nom[1024] = "";
      if (AskOpenFileName(nom, sizeof nom, "tpl", nullptr, FourCC("ARCH")) &&
          TeleverseModele(connection, CheminChoisi(nom).c_str()))
        ChargeApercuModele(connection, d, "", nullptr, nullptr, gEditeur.zones);
    } else if (item == kTaille) {
      const Rect ecran = *GetMainScreenRect();
      // For GrowWindow these are limits, not a place: at least 280 high and 300 wide, at most the
      // size of the main screen.
      const Rect limites{280, 300, static_cast<int16_t>(ecran.bottom - ecran.top), static_cast<int16_t>(ecran.right - ecran.left)};
      Point g = p;
      SetPort(&d->window.port);
      LocalToGlobal(&g);
      const int32_t taille = GrowWindow(&d->window, g, &limites);
      // 0 means the size did not change. Otherwise the low word is the width and the high word the
      // height: 0x01900258 is 600 wide and 400 high.
      if (taille != 0) {
        SizeWindow(&d->window, static_cast<int16_t>(taille & 0xFFFF), static_cast<int16_t>(taille >> 16), true);
        DisposeItemsModele(connection, d);
      }
    } else if (item == kOK || item == kAnnuler) {
      // The port's rectangle is local; moving it by the global position of its origin gives the
      // screen rectangle that MoveWindow needs next time. With the origin at (120, 80), a width of
      // 600 runs from 120 to 720. Cancel saves it as well.
      Rect contenu = d->window.port.portRect;
      Point origine{0, 0};
      SetPort(&d->window.port);
      LocalToGlobal(&origine);
      OffsetRect(&contenu, origine.h, origine.v);
      gFenetre.rect = contenu;
      gFenetre.sauvee = true;
      ValideZonesModele(connection, item == kOK ? 1 : 0);
      break;
    } else if (item == kDialogueRien && ModalDialogCannotBeAnswered(d, nullptr)) {
      // Counts as a cancel: the changes are abandoned, the window's place is not saved, and item
      // is still kDialogueRien, so the result is false.
      ValideZonesModele(connection, 0);
      break;
    }
  }
  LibereEditeur();
  FermeDialog(&ctx);
  return item == kOK;
}

int32_t NbZonesModele() { return NbZones(); }
int32_t TailleApercuModele() { return gEditeur.apercu ? GetHandleSize(gEditeur.apercu) : 0; }
