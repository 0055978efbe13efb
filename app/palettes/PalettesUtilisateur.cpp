/*
 * Keeps the user palettes, whose contents are shortcuts to buttons of other palettes or to
 * scripts. The shortcuts of a palette form one array in a handle of gUtil.listes, with areas
 * stored relative to item 3 and scaled by the palette's zoom when drawn or hit. Drawing goes to
 * the source palette's item routine, and clicks and help go to the callbacks in its record, so the
 * source need not be open. InstallePalettesUtilisateur must come first, since
 * GetPaletteUtilisateur gives null until then. The rest reads and writes the palettes as
 * configuration text, manages the shared background picture and handles dragging.
 */
#include "app/palettes/PalettesUtilisateur.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/filedialogs/FileDialogs.h"
#include "app/palettes/Dock.h"
#include "app/palettes/EtatPalettes.h"
#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/PaletteJoue.h"
#include "app/palettes/PalettesNotes.h"
#include "app/palettes/PlacementPalettes.h"
#include "app/palettes/TexteAide.h"
#include "app/shell/Menus.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/Ecrans.h"
#include "engine/drawing/FichiersImages.h"
#include "engine/drawing/Fonds.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/paths/Dossiers.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/paths/FichiersCfg.h"
#include "engine/score/StylesTexte.h"
#include "script/MenusScripts.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/events/IxelBackEndServices.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/windows/IxelMouseKeys.h"
#include "toolkit/windows/IxelWindowTracking.h"
#include "toolkit/windows/IxelWindows.h"
#include "workspace/Workspace.h"

namespace {

// Dialog items: 3 is the area holding the shortcuts, 2 the resize grip. Item 1, when visible, is a
// strip kBande pixels wide on the left.
constexpr int16_t kItemZone = 3;
constexpr int16_t kItemPoignee = 2;
constexpr int16_t kBande = 10;
// Upper limit for the stored background picture, tested before memory is taken for it.
constexpr int32_t kTailleFondMax = 64 * 1024 * 1024;

// The palette records come from CreePalette and are not released here. The handles in listes are
// owned, and a null one means an empty list. donneesFond is the owned picture and offscreenFond
// its drawn copy, made on first use. courantRect and courantIndex describe the shortcut clicked
// last.
struct EtatUtilisateur {
  PaletteRecord* palettes[kNbPalettesUtilisateur] = {};
  Handle listes[kNbPalettesUtilisateur] = {};
  int32_t typeFond = 0;
  Handle donneesFond = nullptr;
  PortRecord* offscreenFond = nullptr;
  Rect courantRect{};
  int16_t courantIndex = -1;
};
EtatUtilisateur gUtil;

// Can be called with nothing loaded. Setting typeFond back to 0 is what lets
// ChargeFondPalettesUtilisateur read the file again later.
void LibereFond() {
  if (gUtil.offscreenFond != nullptr) DisposeOffscreenPort(reinterpret_cast<GrafPtr>(gUtil.offscreenFond));
  gUtil.offscreenFond = nullptr;
  if (gUtil.donneesFond != nullptr) IxelDisposeHandle(gUtil.donneesFond);
  gUtil.donneesFond = nullptr;
  gUtil.typeFond = 0;
}

void ResetUtilisateur() {
  // The handles are released before the structure is overwritten; otherwise their addresses would
  // be lost.
  for (Handle& h : gUtil.listes)
    if (h != nullptr) h = IxelDisposeHandle(h);
  LibereFond();
  gUtil = EtatUtilisateur{};
}
[[maybe_unused]] const bool kUtilisateurReset = RegisterStateReset(StateLayer::kUpper, ResetUtilisateur);

bool IndexValide(int16_t n) { return n >= 0 && n < kNbPalettesUtilisateur; }

WindowPtr Fenetre(PaletteRecord* p) { return p != nullptr && p->Fenetre != nullptr ? &p->Fenetre->window : nullptr; }

// LocalToGlobal converts from the current port, so the wanted port is made current for the call.
void LocalToGlobalInPort(PortRecord* port, Point* pt) {
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(port);
  LocalToGlobal(pt);
  SetPort(saved);
}

// Pointer into the handle's block, null for an empty list. It must be fetched again after
// AjouteRaccourci or RetireRaccourci, because a resize can move the block.
RaccourciRecord* Raccourcis(int16_t n) {
  return IndexValide(n) && gUtil.listes[n] != nullptr ? HandleData<RaccourciRecord>(gUtil.listes[n]) : nullptr;
}

// Open here means that a window exists; the record's Ouverte flag is not consulted.
bool EstOuverte(int16_t n) {
  PaletteRecord* p = GetPaletteUtilisateur(n);
  return p != nullptr && p->Fenetre != nullptr;
}

Rect RectItemFenetre(DialogPtr d, int16_t item) {
  Rect r{};
  if (d != nullptr) GetDialogItemRect(d, item, &r);
  return r;
}

int16_t ZoomPalette(int16_t n) {
  PaletteRecord* p = GetPaletteUtilisateur(n);
  // A missing palette or a zoom that is not positive counts as 100, so that the areas never shrink
  // to nothing.
  return p != nullptr && p->Zoom > 0 ? p->Zoom : 100;
}

// Item 3 of the open palette n drawn again (the area and the grip).
void RedessineZone(int16_t n) {
  PaletteRecord* p = GetPaletteUtilisateur(n);
  // Changes to a closed palette's list pass through here without drawing.
  if (p == nullptr || p->Fenetre == nullptr) return;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&p->Fenetre->window.port);
  DessineZoneRaccourcis(p->Fenetre, kItemZone);
  SetPort(saved);
}

// Makes the dialog's port current for the life of the object and puts the former one back on every
// way out of the scope. With a null dialog the port stays as it was.
struct PortFenetre {
  explicit PortFenetre(DialogPtr d) {
    GetPort(&saved);
    if (d != nullptr) SetPort(&d->window.port);
  }
  ~PortFenetre() { SetPort(saved); }
  GrafPtr saved = nullptr;
};

void DessineItemPaletteUtilisateur(DialogPtr d, int16_t item) { DessineZoneRaccourcis(d, item); }

void DessinePoignee(DialogPtr d) {
  Rect r = RectItemFenetre(d, kItemPoignee);
  if (EmptyRect(&r)) return;
  PaletteForeColor(247);
  PaintRect(&r);
  ForeColor(kBlackColor);
  DessineCadre3D(&r, false);
}

// The background around the shortcuts: the picture's offscreen tiled, else pattern 1003.
void RemplitFondUtilisateur(const Rect* r) {
  // The offscreen copy is made at the first drawing that needs it, with the picture's frame moved
  // to start at 0, 0. A side above 4096 pixels gives no copy, and the pattern is drawn instead.
  if (gUtil.typeFond != 0 && gUtil.donneesFond != nullptr && gUtil.offscreenFond == nullptr) {
    Rect cadre{};
    GetPictureFrame(gUtil.donneesFond, &cadre);
    OffsetRect(&cadre, static_cast<int16_t>(-cadre.left), static_cast<int16_t>(-cadre.top));
    if (cadre.right > 0 && cadre.bottom > 0 && cadre.right <= 4096 && cadre.bottom <= 4096)
      gUtil.offscreenFond = PictureVersOffscreen(gUtil.donneesFond, &cadre);
  }
  if (gUtil.offscreenFond == nullptr) {
    RemplitRectMotif(0, 0, r, 1003);
    return;
  }
  Rect source{};
  GetPortBoundsRect(gUtil.offscreenFond, &source);
  const int16_t w = static_cast<int16_t>(source.right - source.left), h = static_cast<int16_t>(source.bottom - source.top);
  // A zero step would keep the tiling loops below from ending.
  if (w <= 0 || h <= 0) return;
  GrafPtr port = GetPort(nullptr);
  // Whole tiles are drawn even past the right and bottom edges; the clip set by
  // DessineZoneRaccourcis cuts them. In a 250 pixel wide area starting at 0, a 100 pixel tile goes
  // to 0, 100 and 200.
  for (int32_t y = r->top; y < r->bottom; y += h)
    for (int32_t x = r->left; x < r->right; x += w) {
      const Rect dst{static_cast<int16_t>(y), static_cast<int16_t>(x), static_cast<int16_t>(y + h),
                     static_cast<int16_t>(x + w)};
      CopyBits(GetPortBitMapForCopyBits(gUtil.offscreenFond), GetPortBitMapForCopyBits(port), &source, &dst, kCopyMode,
               nullptr);
    }
}

void OuvrePaletteUtilisateur(DialogPtr d) {
  const int16_t n = IndexPaletteUtilisateurFenetre(&d->window);
  PaletteRecord* p = GetPaletteUtilisateur(n);
  if (p == nullptr) return;
  DefAfficheItem(d, kItemZone, DessineItemPaletteUtilisateur);
  DefAfficheItem(d, kItemPoignee, DessineItemPaletteUtilisateur);
  Rect& pos = p->Position;
  // A stored rectangle that is too small or inverted is widened to 32 pixels, so the window can
  // still be seen and grabbed.
  if (pos.right <= pos.left + 31) pos.right = static_cast<int16_t>(pos.left + 32);
  if (pos.bottom <= pos.top + 31) pos.bottom = static_cast<int16_t>(pos.top + 32);
  char titre[16];
  // Titles count from 1 while the index counts from 0: palette 0 is "#1".
  std::snprintf(titre, sizeof titre, "#%d", n + 1);
  SetWTitleText(&d->window, titre);
  const Rect r = pos;
  DisposePaletteUtilisateur(d, &r);
  // RectFenetre is the same rectangle brought back to 100% zoom: at zoom 200 a left edge of 300 is
  // kept as 150.
  p->RectFenetre = Rect{static_cast<int16_t>(r.top * 100 / p->Zoom), static_cast<int16_t>(r.left * 100 / p->Zoom),
                        static_cast<int16_t>(r.bottom * 100 / p->Zoom), static_cast<int16_t>(r.right * 100 / p->Zoom)};
  // The background is shared, so it is read once, by the first palette opened while none is
  // loaded.
  if (gUtil.typeFond == 0) ChargeFondPalettesUtilisateur();
}

void FermePaletteUtilisateur(DialogPtr d) {
  const int16_t n = IndexPaletteUtilisateurFenetre(&d->window);
  // The background goes away with the last open palette. The one being closed still has its window
  // at this point, so it is left out of the search.
  for (int16_t i = 0; i < kNbPalettesUtilisateur; ++i)
    if (i != n && EstOuverte(i)) return;
  LibereFond();
}

// The common reader of one shortcut block (after "DebutRaccourci").
RaccourciRecord gLu;
[[maybe_unused]] const bool kPalettesUtilisateurLuReset =
    RegisterStateReset(StateLayer::kUpper, [] { gLu = RaccourciRecord{}; });

bool LitCleRaccourci(const char* key) {
  if (std::strcmp(key, "FenCible") == 0) gLu.FenCible = CfgLitShort();
  else if (std::strcmp(key, "ItemCible") == 0) gLu.ItemCible = CfgLitShort();
  else if (std::strcmp(key, "Aire") == 0) CfgLitShorts(&gLu.Aire);
  else if (std::strcmp(key, "NomScript") == 0) {
    // The escaped text can be longer than the name itself, so it is read into a larger buffer;
    // snprintf then cuts the decoded name to the field's size.
    char brut[kTailleNomScript * 3] = "";
    CfgLitChaine(brut, sizeof brut);
    std::snprintf(gLu.NomScript, sizeof gLu.NomScript, "%s", DesechappeChaineCfg(brut, true).c_str());
  }
  return true;
}

void LitRaccourci(int16_t n) {
  // Cleared before each block, so that a key missing from it does not keep the value of the
  // shortcut read before.
  gLu = RaccourciRecord{};
  CfgChercheCle("FinRaccourci", LitCleRaccourci);
  gLu.NomScript[kTailleNomScript - 1] = 0;
  // For a script the stored corner is kept but the size is worked out again from its present icon
  // or title. A script missing from the catalogue gives size 0, which RectRaccourciZoom later
  // draws as 32 by 32.
  if (gLu.FenCible == kPaletteScript) {
    const Rect t = TailleItemScript(gLu.NomScript);
    gLu.Aire.right = static_cast<int16_t>(gLu.Aire.left + (t.right - t.left));
    gLu.Aire.bottom = static_cast<int16_t>(gLu.Aire.top + (t.bottom - t.top));
  }
  AjouteRaccourci(n, &gLu);
}

bool EcritBloc(int16_t n) {
  PaletteRecord* p = GetPaletteUtilisateur(n);
  if (p == nullptr) return true;
  // Results are gathered with &=, so writing goes on after a failure and the section is still
  // closed.
  bool ok = CfgDebutSectionNumero("DebutPaletteUser", n);
  ok &= CfgEcritEntier("Open", p->Ouverte != 0 ? 1 : 0);
  // These keys must keep their spelling, "Poxy" included, since LitClePaletteUtilisateur compares
  // with the same strings. "Taillex" and "Tailley" hold the right and bottom edges, not a width
  // and a height.
  ok &= CfgEcritEntier("Posx", p->Position.left);
  ok &= CfgEcritEntier("Poxy", p->Position.top);
  ok &= CfgEcritEntier("Taillex", p->Position.right);
  ok &= CfgEcritEntier("Tailley", p->Position.bottom);
  const RaccourciRecord* l = Raccourcis(n);
  for (int16_t i = 0; i < NombreRaccourcis(n); ++i) {
    ok &= CfgDebutSection("DebutRaccourci");
    ok &= CfgEcritEntier("FenCible", l[i].FenCible);
    ok &= CfgEcritEntier("ItemCible", l[i].ItemCible);
    ok &= CfgEcritRect("Aire", &l[i].Aire);
    ok &= CfgEcritChaine("NomScript", EchappeChaineCfg(l[i].NomScript).c_str());
    ok &= CfgFinSection("FinRaccourci");
  }
  ok &= CfgFinSection("FinPaletteUser");
  return ok;
}

bool SauteMot(const char*) { return true; }

bool LitCleContexte(const char* word, void* context) {
  // The context pointer is the palette's number cast to a pointer, not an address to read from.
  return LitClePaletteUtilisateur(word, static_cast<int16_t>(reinterpret_cast<intptr_t>(context)));
}

// The older ".use" form: after each "DebugPalette", the keys up to "FinPalette" into palette n.
int16_t gCibleAncienne = 0;
[[maybe_unused]] const bool kPalettesUtilisateurCibleAncienneReset =
    RegisterStateReset(StateLayer::kUpper, [] { gCibleAncienne = 0; });
// This reader takes no context argument, so the target palette has to be put in gCibleAncienne
// before the search starts.
bool LitCleAncienne(const char* word) { return LitClePaletteUtilisateur(word, gCibleAncienne); }

void OuvreAPosition(int16_t n) {
  PaletteRecord* p = GetPaletteUtilisateur(n);
  if (p == nullptr) return;
  // A closed palette is opened, which lays it out from Position. One that is already open only
  // needs its window brought to the Position just read.
  if (p->Fenetre == nullptr) {
    OuvrePaletteSiPermise(p, false, true, false);
  } else {
    const Rect r = p->Position;
    DisposePaletteUtilisateur(p->Fenetre, &r);
  }
}

void TousIndex(int16_t item, void (*action)(int16_t)) {
  // Menu items count from 1 and palettes from 0: item 3 acts on palette 2. Item 10 goes through
  // the whole table.
  if (item >= 1 && item <= kNbPalettesUtilisateur)
    action(static_cast<int16_t>(item - 1));
  else if (item == 10)
    for (int16_t i = 0; i < kNbPalettesUtilisateur; ++i) action(i);
}

void BasculeIndex(int16_t n) {
  if (EstOuverte(n))
    FermePaletteUtilisateurIndex(n);
  else
    OuvrePaletteUtilisateurIndex(n);
}

void DessineSelonSource(const RaccourciRecord& s, const Rect* r, int16_t zoom) {
  // The source is chosen by identifier alone and its window is not used, so a button can be drawn
  // while its own palette is closed.
  switch (s.FenCible) {
    case kPaletteJoue: DessineItemJoue(s.ItemCible, r); break;
    case kPaletteAlteration: DessineItemAlteration(s.ItemCible, r, zoom); break;
    case kPaletteBarLine: DessineItemBarLine(s.ItemCible, r, zoom); break;
    case kPaletteAspect: DessineItemAspect(s.ItemCible, r, zoom); break;
    case kPaletteClef: DessineItemClef(s.ItemCible, r); break;
    case kPaletteCibleSaut: DessineItemCibleSaut(s.ItemCible, r, zoom); break;
    case kPaletteScript: DessineItemScript(s.NomScript, r, zoom); break;
    default: break;  // a palette without a drawing routine of its buttons
  }
}

}  // namespace

void InstallePalettesUtilisateur() {
  for (int16_t i = 0; i < kNbPalettesUtilisateur; ++i) {
    char nom[16];
    std::snprintf(nom, sizeof nom, "Custom_%d", i);
    PaletteRecord* p =
        CreePalette(static_cast<int16_t>(kPremierePaletteUtilisateur + i), nom, 0, 0, 1, 1, 1, OuvrePaletteUtilisateur,
                    nullptr, FermePaletteUtilisateur, nullptr, ClicPaletteUtilisateur, AidePaletteUtilisateur, nullptr,
                    LitEtatPaletteUtilisateur, nullptr, nullptr);
    gUtil.palettes[i] = p;
    if (p == nullptr) continue;
    // The default places step down and right so that the palettes do not cover one another
    // exactly: palette 2 starts at 160, 160 and is 120 wide and 64 high.
    const int16_t o = static_cast<int16_t>(128 + 16 * i);
    p->Position = Rect{o, o, static_cast<int16_t>(o + 64), static_cast<int16_t>(o + 120)};
  }
}

PaletteRecord* GetPaletteUtilisateur(int16_t n) { return IndexValide(n) ? gUtil.palettes[n] : nullptr; }

int16_t IndexPaletteUtilisateurFenetre(WindowPtr window) {
  // Gives -1 for a null window as well as for one that belongs to no open user palette, and
  // callers pass that on to GetPaletteUtilisateur, which answers null.
  if (window == nullptr) return -1;
  for (int16_t i = 0; i < kNbPalettesUtilisateur; ++i)
    if (gUtil.palettes[i] != nullptr && gUtil.palettes[i]->Fenetre != nullptr && &gUtil.palettes[i]->Fenetre->window == window)
      return i;
  return -1;
}

void OuvrePaletteUtilisateurIndex(int16_t n) {
  PaletteRecord* p = GetPaletteUtilisateur(n);
  if (p != nullptr && p->Fenetre == nullptr) OuvrePaletteSiPermise(p, false, true, false);
}

void FermePaletteUtilisateurIndex(int16_t n) {
  PaletteRecord* p = GetPaletteUtilisateur(n);
  if (p != nullptr && p->Fenetre != nullptr) FermePalette(p, true);
}

// Lays out the window and its items for the rectangle, then records the result in Position.
// Opening, loading, resizing and the scripts all come through here, so the item rectangles always
// follow from the window's size.
void DisposePaletteUtilisateur(DialogPtr d, const Rect* r) {
  if (d == nullptr || r == nullptr) return;
  const int16_t n = IndexPaletteUtilisateurFenetre(&d->window);
  PaletteRecord* p = GetPaletteUtilisateur(n);
  if (p == nullptr) return;
  // r may point at the record's own Position, which is rewritten at the end, so the work is done
  // from a copy.
  const Rect voulu = *r;
  const int16_t w = static_cast<int16_t>(std::max(16, voulu.right - voulu.left));
  const int16_t h = static_cast<int16_t>(std::max(16, voulu.bottom - voulu.top));
  IxelSizeWindow(&d->window, w, h, true);
  // When the strip shows, the shortcut area starts at 10 instead of 0; shortcut positions are
  // relative to that area and so move with it.
  const bool bande = CountDialogItems(d) >= 1 && IsItemVisible(d, 1);
  const int16_t x0 = bande ? kBande : 0;
  auto place = [d](int16_t item, Rect nouveau) { PoseRectItemPalette(d, item, nouveau); };
  if (bande) place(1, Rect{0, 0, h, kBande});
  place(kItemZone, Rect{0, x0, h, w});
  const Rect poignee = RectItemFenetre(d, kItemPoignee);
  const int16_t pw = static_cast<int16_t>(std::max(1, poignee.right - poignee.left));
  const int16_t ph = static_cast<int16_t>(std::max(1, poignee.bottom - poignee.top));
  // The grip keeps its own size and starts 5 pixels inside the bottom right corner, the window
  // cutting off the rest: for 120 by 64 its left is 115 and its top 59.
  place(kItemPoignee, Rect{static_cast<int16_t>(h - 5), static_cast<int16_t>(w - 5), static_cast<int16_t>(h - 5 + ph),
                           static_cast<int16_t>(w - 5 + pw)});
  // The window is moved only if its top left corner lies on a screen, so a position stored for a
  // screen that is gone does not make it unreachable. Position still keeps the place asked for.
  const Rect coin{voulu.top, voulu.left, static_cast<int16_t>(voulu.top + 1), static_cast<int16_t>(voulu.left + 1)};
  if (PointDansEcran(&coin)) IxelMoveWindow(&d->window, voulu.left, voulu.top, false);
  {
    PortFenetre port(d);
    // The contents are redrawn at once instead of at the next update, so the palette follows the
    // mouse while it is being resized.
    InvalRect(&d->window.port.portRect);
    UpdateDialog(d, nullptr);
  }
  p->Position = Rect{voulu.top, voulu.left, static_cast<int16_t>(voulu.top + h), static_cast<int16_t>(voulu.left + w)};
}

Handle GetListeRaccourcis(int16_t n) { return IndexValide(n) ? gUtil.listes[n] : nullptr; }

int16_t NombreRaccourcis(int16_t n) {
  Handle h = GetListeRaccourcis(n);
  // No count is stored: it follows from the handle's size, which must therefore stay an exact
  // multiple of the record.
  return h != nullptr ? static_cast<int16_t>(IxelGetHandleSize(h) / static_cast<int32_t>(sizeof(RaccourciRecord))) : 0;
}

bool GetRaccourci(int16_t n, int16_t i, RaccourciRecord* out) {
  if (out == nullptr || i < 0 || i >= NombreRaccourcis(n)) return false;
  *out = Raccourcis(n)[i];
  return true;
}

// Appends a copy of the record. r must not point into the same list, because growing the handle
// can move the block it points to.
bool AjouteRaccourci(int16_t n, const RaccourciRecord* r) {
  if (!IndexValide(n) || r == nullptr) return false;
  const int16_t count = NombreRaccourcis(n);
  // Keeps count + 1 within the 16-bit indexes used throughout.
  if (count >= 32000) return false;
  if (gUtil.listes[n] == nullptr) {
    gUtil.listes[n] = IxelNewHandleClear(sizeof(RaccourciRecord), FourCC("T133"));
    if (gUtil.listes[n] == nullptr) return false;
  } else {
    IxelSetHandleSize(gUtil.listes[n], static_cast<int32_t>((count + 1) * sizeof(RaccourciRecord)));
    // A failed resize is noticed by reading the size back; the records already there are then left
    // as they are.
    if (IxelGetHandleSize(gUtil.listes[n]) != static_cast<int32_t>((count + 1) * sizeof(RaccourciRecord))) return false;
  }
  // Fetched only now, after the handle has its final size.
  RaccourciRecord* l = Raccourcis(n);
  l[count] = *r;
  l[count].NomScript[kTailleNomScript - 1] = 0;
  return true;
}

void RetireRaccourci(int16_t n, int16_t i) {
  const int16_t count = NombreRaccourcis(n);
  if (i < 0 || i >= count) return;
  // Removing the last shortcut releases the handle, which keeps the rule that an empty list is a
  // null handle and lets AjouteRaccourci start afresh.
  if (count == 1) {
    gUtil.listes[n] = IxelDisposeHandle(gUtil.listes[n]);
    return;
  }
  RaccourciRecord* l = Raccourcis(n);
  // The ranges overlap, hence memmove: with 5 shortcuts, removing index 1 moves 3 records down.
  // Indexes above i held by a caller are off by one afterwards.
  std::memmove(&l[i], &l[i + 1], static_cast<size_t>(count - i - 1) * sizeof(RaccourciRecord));
  IxelSetHandleSize(gUtil.listes[n], static_cast<int32_t>((count - 1) * sizeof(RaccourciRecord)));
}

Rect RectRaccourciZoom(const Rect* aire, int16_t zoom, Point origin) {
  if (aire == nullptr) return Rect{};
  // With zoom 150, edges 10 and 42 become 15 and 63 before the origin is added. Divisions drop the
  // fraction.
  Rect r{static_cast<int16_t>(aire->top * zoom / 100), static_cast<int16_t>(aire->left * zoom / 100),
         static_cast<int16_t>(aire->bottom * zoom / 100), static_cast<int16_t>(aire->right * zoom / 100)};
  OffsetRect(&r, origin.h, origin.v);
  // An empty area, such as that of a script whose size is unknown, still gets 32 by 32 pixels so
  // that it can be clicked and dragged away.
  if (r.right <= r.left || r.bottom <= r.top) {
    r.right = static_cast<int16_t>(r.left + 32);
    r.bottom = static_cast<int16_t>(r.top + 32);
  }
  return r;
}

void GetRectRaccourci(DialogPtr d, int16_t i, Rect* out) {
  if (out == nullptr) return;
  *out = Rect{};
  const int16_t n = IndexPaletteUtilisateurFenetre(d != nullptr ? &d->window : nullptr);
  if (i < 0 || i >= NombreRaccourcis(n)) return;
  // Point takes the vertical value first, hence top before left.
  const Rect zone = RectItemFenetre(d, kItemZone);
  *out = RectRaccourciZoom(&Raccourcis(n)[i].Aire, ZoomPalette(n), Point{zone.top, zone.left});
}

int16_t TrouveRaccourci(DialogPtr d, Point where) {
  const int16_t n = IndexPaletteUtilisateurFenetre(d != nullptr ? &d->window : nullptr);
  // The point is in the window's own coordinates. Where shortcuts overlap, the one with the lowest
  // index is found.
  for (int16_t i = 0; i < NombreRaccourcis(n); ++i) {
    Rect r{};
    GetRectRaccourci(d, i, &r);
    if (PtInRect(where, &r)) return i;
  }
  return -1;
}

void DessineRaccourci(DialogPtr d, int16_t i) {
  const int16_t n = IndexPaletteUtilisateurFenetre(d != nullptr ? &d->window : nullptr);
  if (i < 0 || i >= NombreRaccourcis(n)) return;
  PortFenetre port(d);
  Rect r{};
  GetRectRaccourci(d, i, &r);
  // A copy, so that the drawing does not depend on the list's block staying in place.
  const RaccourciRecord s = Raccourcis(n)[i];
  DessineSelonSource(s, &r, ZoomPalette(n));
}

GrafPtr GetRaccourciCourant(Rect* out) {
  // Lets a source palette's click routine find the rectangle and port of the button really
  // clicked, which lies in the user palette. The rectangle keeps its last value after the click;
  // the port is null once that palette is closed.
  if (out != nullptr) *out = gUtil.courantRect;
  PaletteRecord* p = GetPaletteUtilisateur(gUtil.courantIndex);
  return p != nullptr && p->Fenetre != nullptr ? &p->Fenetre->window.port : nullptr;
}

void DessineZoneRaccourcis(DialogPtr d, int16_t item) {
  const int16_t n = IndexPaletteUtilisateurFenetre(d != nullptr ? &d->window : nullptr);
  if (n < 0) return;
  PortFenetre port(d);
  if (item == kItemPoignee) {
    DessinePoignee(d);
    return;
  }
  if (item != kItemZone) return;
  const Rect zone = RectItemFenetre(d, kItemZone);
  RgnHandle clip = NewRgn();
  RgnHandle reste = NewRgn();
  RgnHandle un = NewRgn();
  // If one region cannot be made, those that were are released and nothing is drawn.
  if (clip == nullptr || reste == nullptr || un == nullptr) {
    if (clip) DisposeRgn(clip);
    if (reste) DisposeRgn(reste);
    if (un) DisposeRgn(un);
    return;
  }
  GetClip(clip);
  ClipRect(&zone);
  // The shortcuts are drawn first and their rectangles taken out of reste; the background is then
  // painted through what remains, so it does not cover the buttons and they do not flicker.
  RectRgn(reste, &zone);
  for (int16_t i = 0; i < NombreRaccourcis(n); ++i) {
    DessineRaccourci(d, i);
    Rect r{};
    GetRectRaccourci(d, i, &r);
    RectRgn(un, &r);
    DiffRgn(reste, un, reste);
  }
  SetClip(reste);
  RemplitFondUtilisateur(&zone);
  // The former clip comes back before the grip is drawn. The grip comes last because it lies over
  // the corner of the area.
  SetClip(clip);
  DisposeRgn(clip);
  DisposeRgn(reste);
  DisposeRgn(un);
  DessinePoignee(d);
}

void ClicPaletteUtilisateur(DialogPtr d, int16_t item) {
  const int16_t n = IndexPaletteUtilisateurFenetre(d != nullptr ? &d->window : nullptr);
  PaletteRecord* p = GetPaletteUtilisateur(n);
  if (p == nullptr) return;
  if (item == kItemPoignee || item == -8) {
    // Resizing works in screen coordinates, since the window itself changes under the mouse.
    Point p0{};
    GetMousePosition(&p0);
    const Rect depart = p->Position;
    // Within 15 pixels of the bottom right corner on both axes counts as the corner: with the
    // right edge at 300, a mouse at 290 qualifies horizontally.
    const bool coin = depart.right - p0.h <= 15 && depart.right - p0.h >= -15 && depart.bottom - p0.v <= 15 &&
                      depart.bottom - p0.v >= -15;
    do {
      Point p1{};
      GetMousePosition(&p1);
      // The start rectangle and start point are passed every time, so the new size depends on the
      // total movement and not on the previous step.
      RedimensionneRect(p, coin, &depart, p0, p1, 15, 40, 40);
      const Rect r = p->Position;
      DisposePaletteUtilisateur(d, &r);
    } while (Button());
    p->RectFenetre = Rect{static_cast<int16_t>(p->Position.top * 100 / p->Zoom),
                          static_cast<int16_t>(p->Position.left * 100 / p->Zoom),
                          static_cast<int16_t>(p->Position.bottom * 100 / p->Zoom),
                          static_cast<int16_t>(p->Position.right * 100 / p->Zoom)};
    return;
  }
  if (item != kItemZone) return;
  Point ou{};
  {
    PortFenetre port(d);
    GetMouse(&ou);
  }
  const int16_t i = TrouveRaccourci(d, ou);
  // A press between the shortcuts moves the palette itself.
  if (i < 0) {
    DeplacePalette(p);
    return;
  }
  // Copied because the script or click routine called below may change the shortcut lists and move
  // the block.
  const RaccourciRecord s = Raccourcis(n)[i];
  if (s.FenCible == kPaletteScript) {
    LanceScriptCatalogue(s.NomScript);
    return;
  }
  PaletteRecord* source = TrouvePalette(s.FenCible);
  if (source == nullptr || source->ProcClic == nullptr) return;
  {
    // The source routine runs in its own window's port when that is open, else in the user
    // palette's. The rectangle and index are set beforehand so that GetRaccourciCourant answers
    // during the call.
    PortFenetre port(source->Fenetre != nullptr ? source->Fenetre : d);
    GetRectRaccourci(d, i, &gUtil.courantRect);
    gUtil.courantIndex = n;
    source->ProcClic(source->Fenetre, s.ItemCible);
  }
  // The clicked button is drawn again at once with its new state; the other shortcuts to the same
  // palette, and the dock, are refreshed by the next call.
  DessineRaccourci(d, i);
  UpdateUserPaletteItems(s.FenCible);
}

void AidePaletteUtilisateur(DialogPtr d, int16_t item) {
  if (item != kItemZone) return;
  const int16_t n = IndexPaletteUtilisateurFenetre(d != nullptr ? &d->window : nullptr);
  Point ou{};
  {
    PortFenetre port(d);
    GetMouse(&ou);
  }
  const int16_t i = TrouveRaccourci(d, ou);
  // Over the empty area the general help text of the user palettes is shown instead of a button's.
  if (i < 0) {
    AfficheAideItem(110);
    return;
  }
  const RaccourciRecord s = Raccourcis(n)[i];
  if (s.FenCible == kPaletteScript) return;  // no script catalogue: no help text
  PaletteRecord* source = TrouvePalette(s.FenCible);
  if (source != nullptr && source->ProcAide != nullptr) source->ProcAide(source->Fenetre, s.ItemCible);
}

namespace {
// The catalogue title of a script shortcut in the interface font at 9 points; "" when the
// catalogue holds no script of that name.
bool TitreScript(const char* name, char* title, size_t size) {
  char path[kIxelPathBufferSize];
  if (name == nullptr || !FindCatalogueScript(name, path, sizeof path)) return false;
  std::snprintf(title, size, "%s", name);
  return true;
}
}  // namespace

// A script's icon framed 2 pixels wider on every side; else its catalogue title on a button face;
// no size when the catalogue has no such script.
Rect TailleItemScript(const char* name) {
  Rect icone{};
  if (GetCadreIconeScript(name, &icone)) {
    // Two pixels more on every side, then moved to start at 0, 0: a 32 by 32 icon gives 36 by 36.
    InsetRect(&icone, -2, -2);
    OffsetRect(&icone, static_cast<int16_t>(-icone.left), static_cast<int16_t>(-icone.top));
    return icone;
  }
  char title[256];
  if (!TitreScript(name, title, sizeof title)) return Rect{};
  // The width must be measured in the font DessineItemScript uses, and the port's own font and
  // size are put back afterwards. A title 50 pixels wide gives a button 62 wide; short ones get
  // 32.
  const int16_t font = GetPortTextFont(), size = GetPortTextSize();
  TextFont(GetInterfaceFontNum());
  TextSize(9);
  const int16_t width = CStringWidth(title);
  TextFont(font);
  TextSize(size);
  return Rect{0, 0, 18, static_cast<int16_t>(std::max<int>(32, width + 12))};
}

void DessineItemScript(const char* name, const Rect* r, int16_t zoom) {
  if (r == nullptr) return;
  DessineFondBouton(r, false);
  Rect dedans = *r;
  // The margin matches the 2 pixels added by TailleItemScript and grows with the zoom: 4 pixels at
  // 200%.
  const int16_t marge = static_cast<int16_t>(zoom * 2 / 100);
  InsetRect(&dedans, marge, marge);
  if (DessineIconeScript(name, &dedans)) return;
  char title[256];
  if (!TitreScript(name, title, sizeof title)) return;
  const int16_t font = GetPortTextFont(), size = GetPortTextSize();
  TextFont(GetInterfaceFontNum());
  TextSize(9);
  MoveToDrawCString(static_cast<int16_t>((r->left + r->right - CStringWidth(title)) / 2),
                    static_cast<int16_t>(r->bottom - 5), title);
  TextFont(font);
  TextSize(size);
}

void AjouteScriptPaletteUtilisateur(const char* name) {
  if (name == nullptr) return;
  // The windows are walked from the front, so the frontmost open user palette receives the script;
  // with none open nothing happens. The shortcut lands 16 pixels in from the top left of the area.
  for (WindowPtr w = FrontWindow(); w != nullptr; w = w->nextWindow) {
    if (!EstFenetreFlottante(w)) continue;
    const int16_t n = IndexPaletteUtilisateurFenetre(w);
    if (n < 0) continue;
    RaccourciRecord r{};
    r.FenCible = kPaletteScript;
    r.Aire = TailleItemScript(name);
    OffsetRect(&r.Aire, 16, 16);
    std::snprintf(r.NomScript, sizeof r.NomScript, "%s", name);
    if (AjouteRaccourci(n, &r)) RedessineZone(n);
    return;
  }
}

void UpdateUserPaletteItems(int16_t id) {
  // The dock is refreshed whether or not a user palette is open.
  if (IsDockActive()) RafraichitDock(id, 0);
  for (int16_t n = 0; n < kNbPalettesUtilisateur; ++n) {
    PaletteRecord* p = GetPaletteUtilisateur(n);
    if (p == nullptr || p->Fenetre == nullptr) continue;
    PortFenetre port(p->Fenetre);
    for (int16_t i = 0; i < NombreRaccourcis(n); ++i) {
      if (Raccourcis(n)[i].FenCible != id) continue;
      Rect r{};
      GetRectRaccourci(p->Fenetre, i, &r);
      // The rectangle is only marked for a later update, unlike RedessineRaccourcisItem, which
      // draws immediately. InvalRect acts on the current port, so the palette's port is set above.
      InvalRect(&r);
    }
  }
}

void RedessineRaccourcisItem(int16_t id, int16_t item) {
  for (int16_t n = 0; n < kNbPalettesUtilisateur; ++n) {
    PaletteRecord* p = GetPaletteUtilisateur(n);
    if (p == nullptr || p->Fenetre == nullptr) continue;
    for (int16_t i = 0; i < NombreRaccourcis(n); ++i) {
      const RaccourciRecord& s = Raccourcis(n)[i];
      if (s.FenCible == id && s.ItemCible == item) DessineRaccourci(p->Fenetre, i);
    }
  }
}

bool EcritPalettesUtilisateur(int16_t n) {
  bool ok = CfgDebutSection("DebutPalettesUser");
  // -1 writes the whole set. Another number outside the table writes an empty section and still
  // counts as success.
  if (n == -1)
    for (int16_t i = 0; i < kNbPalettesUtilisateur; ++i) ok &= EcritBloc(i);
  else if (IndexValide(n))
    ok &= EcritBloc(n);
  ok &= CfgFinSection("FinPalettesUser");
  return ok;
}

bool LitClePaletteUtilisateur(const char* key, int16_t n) {
  PaletteRecord* p = GetPaletteUtilisateur(n);
  if (p == nullptr || key == nullptr) return true;
  // "Open" is only noted here; opening waits until the whole block has been read, when the
  // position and the shortcuts are known.
  if (std::strcmp(key, "Open") == 0) p->OuvrirAuChargement = CfgLitShort();
  else if (std::strcmp(key, "Posx") == 0) p->Position.left = CfgLitShort();
  else if (std::strcmp(key, "Poxy") == 0) p->Position.top = CfgLitShort();
  else if (std::strcmp(key, "Taillex") == 0) p->Position.right = CfgLitShort();
  else if (std::strcmp(key, "Tailley") == 0) p->Position.bottom = CfgLitShort();
  else if (std::strcmp(key, "DebutRaccourci") == 0) LitRaccourci(n);
  return true;
}

void LitEtatPaletteUtilisateur(const char* key) {
  if (key != nullptr && std::strcmp(key, "DebutRaccourci") == 0) LitRaccourci(7);
}

void VidePaletteUtilisateur(int16_t n) {
  if (!IndexValide(n)) return;
  if (gUtil.listes[n] != nullptr) gUtil.listes[n] = IxelDisposeHandle(gUtil.listes[n]);
  // Drawn after the list is gone, so an open palette shows its bare background at once.
  RedessineZone(n);
}

void VideToutesPalettesUtilisateur() {
  for (int16_t i = 0; i < kNbPalettesUtilisateur; ++i) VidePaletteUtilisateur(i);
}

bool ImportePalettesUtilisateurDe(const char* path, int16_t n) {
  if (n != -1 && !IndexValide(n)) return false;
  FILE* f = path != nullptr ? OpenFileByPath(path, "rb") : nullptr;
  if (f == nullptr) return false;
  // The configuration reader is pointed at this file and hands back the one it was using. That one
  // is put back before fclose on both paths, so the reader is not left on a closed file.
  FILE* avant = CfgOuvreFichier(f);
  if (n == -1) {
    for (int16_t i = 0; i < kNbPalettesUtilisateur; ++i) {
      // The flags are cleared first, so that a palette reopens only if the file asks for it. All
      // are closed, but those the file does not mention keep their shortcuts.
      gUtil.palettes[i] != nullptr ? (void)(gUtil.palettes[i]->OuvrirAuChargement = 0) : (void)0;
      FermePaletteUtilisateurIndex(i);
    }
    while (CfgChercheCle("DebutPaletteUser", SauteMot)) {
      const int16_t k = CfgLitShort();
      // Emptied before its block is read, since reading appends. A number outside the table is
      // ignored by the reader, and its block is passed over.
      if (IndexValide(k)) VidePaletteUtilisateur(k);
      CfgChercheCleContexte("FinPaletteUser", LitCleContexte, reinterpret_cast<void*>(intptr_t{k}));
    }
    CfgOuvreFichier(avant);
    std::fclose(f);
    // Opening waits until the file is closed and the former reader is back.
    for (int16_t i = 0; i < kNbPalettesUtilisateur; ++i)
      if (gUtil.palettes[i] != nullptr && gUtil.palettes[i]->OuvrirAuChargement != 0) OuvreAPosition(i);
    return true;
  }
  FermePaletteUtilisateurIndex(n);
  VidePaletteUtilisateur(n);
  bool unBloc = false;
  // For a single palette the number stored in the block is read and dropped: the first block
  // holding a shortcut goes to palette n, and blocks without one are passed over.
  while (NombreRaccourcis(n) == 0 && CfgChercheCle("DebutPaletteUser", SauteMot)) {
    unBloc = true;
    CfgLitShort();
    CfgChercheCleContexte("FinPaletteUser", LitCleContexte, reinterpret_cast<void*>(intptr_t{n}));
  }
  if (!unBloc) {
    // No block of the present form was found, so the file is read again from its start in the
    // older form.
    std::fseek(f, 0, SEEK_SET);
    CfgOuvreFichier(f);
    gCibleAncienne = n;
    while (CfgChercheCle("DebugPalette", SauteMot)) CfgChercheCle("FinPalette", LitCleAncienne);
  }
  CfgOuvreFichier(avant);
  std::fclose(f);
  OuvreAPosition(n);
  return true;
}

bool ExportePalettesUtilisateurVers(const char* path, int16_t n) {
  SafeReplace r{};
  if (path == nullptr || !BeginSafeReplace(&r, path)) return false;
  // The writer is redirected to the replacement file and put back before the file is finished.
  FILE* avant = CfgOuvreFichier(r.file);
  bool ok = EcritPalettesUtilisateur(n);
  ok &= CfgEcritCar('\n');
  CfgOuvreFichier(avant);
  // ok tells the replacement step whether everything was written.
  return FinishSafeReplace(&r, ok);
}

void ChargePalettesUtilisateur(int16_t n) {
  PushPath("ChargePalettesUtilisateur");
  char nom[1024] = "";
  // Cancelling the dialog leaves the palettes untouched.
  if (AskOpenFileName(nom, sizeof nom, "use", nullptr, FourCC("PalU"))) ImportePalettesUtilisateurDe(nom, n);
  PopPath("ChargePalettesUtilisateur");
}

void ExportePalettesUtilisateur(int16_t n) {
  PushPath("ExportePalettesUtilisateur");
  char nom[1024] = "";
  // Eight bytes are held back from the numbered name so that changing the extension still fits the
  // buffer.
  NomFichierNumerote("User Palette.pal", nom, sizeof nom - 8);
  ChangeExtension(nom, "use");
  if (AskSaveFileName(nom, sizeof nom, FourCC("PalU"))) {
    // The extension is set again because the user may have typed another one; a name too long to
    // take it is used as it is.
    if (std::strlen(nom) + 5 < sizeof nom) ChangeExtension(nom, "use");
    ExportePalettesUtilisateurVers(nom, n);
  }
  PopPath("ExportePalettesUtilisateur");
}

void MetAJourMenusPalettesUtilisateur() {
  MenuRef affiche = GetMenuHandle(155), vide = GetMenuHandle(156), exporte = GetMenuHandle(158);
  for (int16_t n = 1; n <= kNbPalettesUtilisateur; ++n) {
    const int16_t i = static_cast<int16_t>(n - 1);
    // Item n stands for palette n - 1. Clearing is offered for open palettes, exporting for those
    // holding at least one shortcut, open or not.
    if (affiche != nullptr) CheckItem(affiche, n, EstOuverte(i));
    if (vide != nullptr) EstOuverte(i) ? EnableMenuItem(vide, n) : DisableMenuItem(vide, n);
    if (exporte != nullptr) NombreRaccourcis(i) > 0 ? EnableMenuItem(exporte, n) : DisableMenuItem(exporte, n);
  }
  // Items 1 to 7 of the background menu take the scripts attached to them; none is.
  if (MenuRef fond = GetMenuHandle(140))
    for (int16_t item = 1; item <= 7 && item <= CountMenuItems(fond); ++item) HideMenuItem(fond, item);
}

void CommandeAffichePaletteUtilisateur(int16_t item) {
  // A single item toggles its palette, while 10 opens the whole set and 11 closes it, whatever the
  // state of each.
  if (item >= 1 && item <= kNbPalettesUtilisateur)
    BasculeIndex(static_cast<int16_t>(item - 1));
  else if (item == 10)
    for (int16_t i = 0; i < kNbPalettesUtilisateur; ++i) OuvrePaletteUtilisateurIndex(i);
  else if (item == 11)
    for (int16_t i = 0; i < kNbPalettesUtilisateur; ++i) FermePaletteUtilisateurIndex(i);
  SauveEtatPalettesDefaut();
}

void CommandeVidePaletteUtilisateur(int16_t item) {
  TousIndex(item, VidePaletteUtilisateur);
  SauveEtatPalettesDefaut();
}

void CommandeChargePaletteUtilisateur(int16_t item) {
  if (item >= 1 && item <= kNbPalettesUtilisateur)
    ChargePalettesUtilisateur(static_cast<int16_t>(item - 1));
  else if (item == 10)
    ChargePalettesUtilisateur(-1);
  SauveEtatPalettesDefaut();
}

// Unlike the other commands this one changes no palette, so the palettes' state is not saved.
void CommandeExportePaletteUtilisateur(int16_t item) {
  if (item >= 1 && item <= kNbPalettesUtilisateur)
    ExportePalettesUtilisateur(static_cast<int16_t>(item - 1));
  else if (item == 10)
    ExportePalettesUtilisateur(-1);
}

void CommandeFondPalettesUtilisateur(int16_t item) {
  if (item == 8) {
    PicHandle image = nullptr;
    // Cancelling leaves the present background. Otherwise the picture passes to gUtil and must not
    // be released here.
    if (!ChoisitImageFichier(&image) || image == nullptr) return;
    SetFondPalettesUtilisateur(image);
  } else if (item == 9) {
    LibereFond();
    // The file has to go as well, or the picture would be loaded again the next time a palette
    // opens.
    SupprimeFichierApplication(kFichierFondUtilisateur);
  } else {
    CommandeItemScript(140, item);
    return;
  }
  // The background is common to the user palettes, so the open ones are redrawn.
  for (int16_t n = 0; n < kNbPalettesUtilisateur; ++n) RedessineZone(n);
}

// The block is one byte of kind, four bytes of length with the lowest first, then the picture. A
// kind of 0 succeeds without a picture, so callers must test the handle too.
bool DecodeFondPalettesUtilisateur(const uint8_t* data, size_t size, uint8_t* kind, Handle* picture) {
  if (kind != nullptr) *kind = 0;
  if (picture != nullptr) *picture = nullptr;
  // At least the five header bytes are needed, which also keeps size - 5 below from wrapping.
  if (data == nullptr || size < 5) return false;
  // Put together byte by byte, so the result does not depend on the machine's byte order: 0x10,
  // 0x27, 0, 0 give 10000. A top bit set makes n negative, which is refused below.
  const int32_t n = static_cast<int32_t>(static_cast<uint32_t>(data[1]) | static_cast<uint32_t>(data[2]) << 8 |
                                         static_cast<uint32_t>(data[3]) << 16 | static_cast<uint32_t>(data[4]) << 24);
  // The stored length must lie within the bytes left.
  if (n < 0 || static_cast<size_t>(n) > size - 5 || n > kTailleFondMax) return false;
  if (data[0] == 0) return true;
  Handle h = IxelNewHandleClear(n, FourCC("picc"));
  if (h == nullptr) return false;
  if (n > 0) std::memcpy(*h, data + 5, static_cast<size_t>(n));
  if (kind != nullptr) *kind = data[0];
  // The handle passes to the caller, who must release it; without a place to put it, it is
  // released here.
  if (picture != nullptr)
    *picture = h;
  else
    IxelDisposeHandle(h);
  return true;
}

// Takes ownership of the picture. It is in use from here on even if saving fails: the result
// speaks of the file alone. The picture must not be the one already held, which is released first.
bool SetFondPalettesUtilisateur(PicHandle picture) {
  if (picture == nullptr) return false;
  LibereFond();
  gUtil.typeFond = 1;
  gUtil.donneesFond = picture;
  const int32_t n = IxelGetHandleSize(picture);
  // The same five-byte header that DecodeFondPalettesUtilisateur reads, lowest byte first.
  uint8_t entete[5] = {1, static_cast<uint8_t>(n & 0xFF), static_cast<uint8_t>((n >> 8) & 0xFF),
                       static_cast<uint8_t>((n >> 16) & 0xFF), static_cast<uint8_t>((n >> 24) & 0xFF)};
  PushPath("SetFondPalettesUtilisateur");
  // The file is named without a path, so the user folder has to be current before it is opened.
  bool ok = VaDossierUtilisateur() == noErr;
  SafeReplace r{};
  ok = ok && BeginSafeReplace(&r, kFichierFondUtilisateur);
  if (ok) {
    bool ecrit = std::fwrite(entete, 1, sizeof entete, r.file) == sizeof entete;
    ecrit = ecrit && (n == 0 || std::fwrite(*picture, 1, static_cast<size_t>(n), r.file) == static_cast<size_t>(n));
    ok = FinishSafeReplace(&r, ecrit);
  }
  PopPath("SetFondPalettesUtilisateur");
  return ok;
}

void ChargeFondPalettesUtilisateur() {
  if (gUtil.typeFond != 0) return;
  FILE* f = OuvreFichierApplication(kFichierFondUtilisateur, "rb");
  if (f == nullptr) return;
  const int32_t taille = TailleFichier(f);
  // The bounds allow for the five header bytes and are tested before the buffer is reserved.
  if (taille >= 5 && taille <= kTailleFondMax + 5) {
    uint8_t* octets = new (std::nothrow) uint8_t[static_cast<size_t>(taille)];
    if (octets != nullptr && std::fread(octets, 1, static_cast<size_t>(taille), f) == static_cast<size_t>(taille)) {
      uint8_t kind = 0;
      Handle h = nullptr;
      // The state changes only when a picture was really decoded; otherwise typeFond stays 0 and
      // the pattern is used.
      if (DecodeFondPalettesUtilisateur(octets, static_cast<size_t>(taille), &kind, &h) && h != nullptr) {
        gUtil.typeFond = kind;
        gUtil.donneesFond = h;
      }
    }
    delete[] octets;
  }
  std::fclose(f);
}

void LibereFondPalettesUtilisateur() { LibereFond(); }
int32_t GetTypeFondPalettesUtilisateur() { return gUtil.typeFond; }
Handle GetDonneesFondPalettesUtilisateur() { return gUtil.donneesFond; }

// ---- Dragging

int16_t TrouvePaletteUtilisateurSous(const Rect* global) {
  if (global == nullptr) return -1;
  // Walked from the front, so where palettes overlap the upper one is taken. Touching the content
  // with part of the rectangle is enough.
  for (WindowPtr w = FrontWindow(); w != nullptr; w = w->nextWindow) {
    const int16_t n = IndexPaletteUtilisateurFenetre(w);
    if (n < 0 || !w->visible) continue;
    Rect contenu{};
    GetWindowContentRect(w, &contenu);
    Rect commun{};
    if (SectRect(&contenu, global, &commun)) return n;
  }
  return -1;
}

// Finds the small shift that lines the dragged rectangle up with its neighbours or with the area's
// edges. Differences up to 3 pixels attract: with a shortcut ending at 60 and the dragged one
// starting at 62, dh is -2. Later shortcuts override earlier ones, and the area's edges, tested
// last, override both. skip leaves out the shortcut being dragged.
void DecalageAimantRaccourci(const Rect* d, int16_t width, int16_t height, const RaccourciRecord* list, int16_t count,
                             int16_t skip, int16_t* dhOut, int16_t* dvOut) {
  int16_t dh = 0, dv = 0;
  auto proche = [](int32_t a, int32_t b) { return a - b <= 3 && b - a <= 3; };
  for (int16_t i = 0; list != nullptr && i < count; ++i) {
    if (i == skip) continue;
    const Rect& r = list[i].Aire;
    Rect grand = r;
    // Only shortcuts that meet the rectangle once enlarged by 4 pixels are considered, so a
    // distant one does not attract by chance alignment.
    InsetRect(&grand, -4, -4);
    Rect commun{};
    if (!SectRect(&grand, d, &commun)) continue;
    // Once two sides touch, the other axis is aligned as well, the top edges being tried before
    // the bottom ones.
    auto vertical = [&]() {
      if (proche(r.top, d->top)) dv = static_cast<int16_t>(r.top - d->top);
      else if (proche(r.bottom, d->bottom)) dv = static_cast<int16_t>(r.bottom - d->bottom);
    };
    auto horizontal = [&]() {
      if (proche(r.right, d->right)) dh = static_cast<int16_t>(r.right - d->right);
      else if (proche(r.left, d->left)) dh = static_cast<int16_t>(r.left - d->left);
    };
    if (proche(r.left, d->right)) {
      dh = static_cast<int16_t>(r.left - d->right);
      vertical();
    }
    if (proche(r.right, d->left)) {
      dh = static_cast<int16_t>(r.right - d->left);
      vertical();
    }
    if (proche(r.top, d->bottom)) {
      dv = static_cast<int16_t>(r.top - d->bottom);
      horizontal();
    }
    if (proche(r.bottom, d->top)) {
      dv = static_cast<int16_t>(r.bottom - d->top);
      horizontal();
    }
  }
  if (proche(0, d->left)) dh = static_cast<int16_t>(-d->left);
  else if (proche(width, d->right)) dh = static_cast<int16_t>(width - d->right);
  if (proche(0, d->top)) dv = static_cast<int16_t>(-d->top);
  else if (proche(height, d->bottom)) dv = static_cast<int16_t>(height - d->bottom);
  if (dhOut != nullptr) *dhOut = dh;
  if (dvOut != nullptr) *dvOut = dv;
}

namespace {

// The rectangle (global) made relative to the top-left of palette t's shortcut area.
Rect VersZone(int16_t t, const Rect* global) {
  PaletteRecord* p = GetPaletteUtilisateur(t);
  Rect r = *global;
  if (p == nullptr || p->Fenetre == nullptr) return r;
  // Only the corner is converted, and the rectangle is shifted by the difference, so its size is
  // unchanged.
  Point haut{r.top, r.left};
  GlobalToLocalInPort(&p->Fenetre->window.port, &haut);
  OffsetRect(&r, static_cast<int16_t>(haut.h - r.left), static_cast<int16_t>(haut.v - r.top));
  const Rect zone = RectItemFenetre(p->Fenetre, kItemZone);
  OffsetRect(&r, static_cast<int16_t>(-zone.left), static_cast<int16_t>(-zone.top));
  return r;
}

Rect VersGlobal(int16_t t, const Rect* zoneRect) {
  PaletteRecord* p = GetPaletteUtilisateur(t);
  Rect r = *zoneRect;
  if (p == nullptr || p->Fenetre == nullptr) return r;
  // The reverse of VersZone: the area's origin is added first, then the window's position.
  const Rect zone = RectItemFenetre(p->Fenetre, kItemZone);
  OffsetRect(&r, zone.left, zone.top);
  Point haut{r.top, r.left};
  LocalToGlobalInPort(&p->Fenetre->window.port, &haut);
  OffsetRect(&r, static_cast<int16_t>(haut.h - r.left), static_cast<int16_t>(haut.v - r.top));
  return r;
}

// The dragged object's rectangle in its palette's window and in global coordinates.
bool RectObjet(PaletteRecord* palette, int16_t item, int16_t shortcut, Rect* local, Rect* global) {
  if (palette == nullptr || palette->Fenetre == nullptr) return false;
  if (shortcut >= 0)
    GetRectRaccourci(palette->Fenetre, shortcut, local);
  else
    *local = RectItemFenetre(palette->Fenetre, item);
  // False for an empty rectangle, so that a hidden or unknown item does not start a drag.
  if (EmptyRect(local)) return false;
  *global = *local;
  Point haut{local->top, local->left};
  LocalToGlobalInPort(&palette->Fenetre->window.port, &haut);
  OffsetRect(global, static_cast<int16_t>(haut.h - local->left), static_cast<int16_t>(haut.v - local->top));
  return true;
}

}  // namespace

void DeposeItemPaletteUtilisateur(PaletteRecord* source, int16_t item, int16_t shortcut, const Rect* dropped) {
  if (source == nullptr || dropped == nullptr) return;
  const int16_t s = IsPaletteUtilisateur(source->Id) ? IndexPaletteUtilisateurFenetre(Fenetre(source)) : -1;
  const int16_t t = TrouvePaletteUtilisateurSous(dropped);
  // Dropped outside the user palettes, a shortcut is removed; an ordinary button dropped there
  // changes nothing.
  if (t < 0) {
    if (s >= 0 && shortcut >= 0) {
      RetireRaccourci(s, shortcut);
      RedessineZone(s);
    }
  } else {
    Rect r = VersZone(t, dropped);
    // The dragged rectangle is at the source's zoom and is brought back to 100% for storage: a
    // button 64 wide from a palette at 200 is kept as 32.
    const int16_t zoom = source->Zoom > 0 ? source->Zoom : 100;
    r = Rect{static_cast<int16_t>(r.top * 100 / zoom), static_cast<int16_t>(r.left * 100 / zoom),
             static_cast<int16_t>(r.bottom * 100 / zoom), static_cast<int16_t>(r.right * 100 / zoom)};
    // Within its own palette the shortcut only gets a new area and keeps its place in the list.
    if (s >= 0 && shortcut >= 0 && s == t) {
      Raccourcis(t)[shortcut].Aire = r;
    } else if (s >= 0 && shortcut >= 0) {
      RaccourciRecord copie = Raccourcis(s)[shortcut];
      copie.Aire = r;
      // The original is removed only once the copy is in place, so a failed append does not lose
      // the shortcut.
      if (AjouteRaccourci(t, &copie)) {
        RetireRaccourci(s, shortcut);
        RedessineZone(s);
      }
    } else if (s < 0) {
      // From an ordinary palette the button stays where it is, and the user palette gets a
      // reference to it by palette and item.
      RaccourciRecord nouveau{};
      nouveau.FenCible = source->Id;
      nouveau.ItemCible = item;
      nouveau.Aire = r;
      AjouteRaccourci(t, &nouveau);
    }
    RedessineZone(t);
  }
  SauveEtatPalettesDefaut();
}

void GlisseItemVersPaletteUtilisateur(PaletteRecord* palette, int16_t item) {
  if (palette == nullptr || palette->Fenetre == nullptr) return;
  bool uneOuverte = false;
  for (int16_t i = 0; i < kNbPalettesUtilisateur; ++i) uneOuverte |= EstOuverte(i);
  // Without an open user palette there is nowhere to drop, so no drag starts.
  if (!uneOuverte) return;
  Point souris{};
  GetMousePosition(&souris);
  int16_t shortcut = -1;
  const int16_t s = IsPaletteUtilisateur(palette->Id) ? IndexPaletteUtilisateurFenetre(Fenetre(palette)) : -1;
  if (s >= 0) {
    Point local = souris;
    GlobalToLocalInPort(&palette->Fenetre->window.port, &local);
    shortcut = TrouveRaccourci(palette->Fenetre, local);
    // In a user palette the thing dragged is the shortcut under the mouse, not the dialog item;
    // between shortcuts there is nothing to drag.
    if (shortcut < 0) return;
  }
  Rect local{}, depart{};
  if (!RectObjet(palette, item, shortcut, &local, &depart)) return;
  SetCurseurNum(7);
  // Where the button was gripped, vertical value first, so that it stays at the same point under
  // the mouse during the drag.
  const Point decalage{static_cast<int16_t>(souris.v - depart.top), static_cast<int16_t>(souris.h - depart.left)};
  // place starts at the button itself; if the copy window cannot be made, the drop is handled with
  // that rectangle.
  Rect place = depart;
  WindowPtr copie = NewWindow(nullptr, &depart, "", true, 2, kInFront, false, nullptr);
  if (copie != nullptr) {
    IxelSetWindowClass(copie, 103);
    copie->transitionsOff = 1;
    // The copy shows the button as its own palette draws it.
    const Rect dst{0, 0, static_cast<int16_t>(depart.bottom - depart.top), static_cast<int16_t>(depart.right - depart.left)};
    RaccourciRecord objet{};
    if (s >= 0) {
      objet = Raccourcis(s)[shortcut];
    } else {
      objet.FenCible = palette->Id;
      objet.ItemCible = item;
    }
    {
      GrafPtr saved = nullptr;
      GetPort(&saved);
      SetPort(&copie->port);
      EraseRect(&dst);
      DessineSelonSource(objet, &dst, s >= 0 ? ZoomPalette(s) : palette->Zoom);
      SetPort(saved);
    }
    while (Button()) {
      MicroSleep(1);
      Point m{};
      GetMousePosition(&m);
      // Rebuilt from the start rectangle at each turn, so neither rounding nor an earlier snap
      // builds up.
      Rect d = depart;
      OffsetRect(&d, static_cast<int16_t>(m.h - decalage.h - depart.left), static_cast<int16_t>(m.v - decalage.v - depart.top));
      // With Command held the copy snaps to the palette beneath: the rectangle goes to that
      // palette's coordinates, takes the shift and comes back to the screen.
      if ((GetCurrentKeyModifiers() & cmdKey) != 0) {
        const int16_t t = TrouvePaletteUtilisateurSous(&d);
        if (t >= 0) {
          Rect z = VersZone(t, &d);
          const Rect zone = RectItemFenetre(GetPaletteUtilisateur(t)->Fenetre, kItemZone);
          int16_t dh = 0, dv = 0;
          DecalageAimantRaccourci(&z, static_cast<int16_t>(zone.right - zone.left),
                                  static_cast<int16_t>(zone.bottom - zone.top), Raccourcis(t), NombreRaccourcis(t),
                                  t == s ? shortcut : static_cast<int16_t>(-1), &dh, &dv);
          OffsetRect(&z, dh, dv);
          d = VersGlobal(t, &z);
        }
      }
      // The window is moved only when the place has changed, which avoids needless redrawing while
      // the mouse rests.
      if (d.left != place.left || d.top != place.top) {
        place = d;
        IxelMoveWindow(copie, place.left, place.top, false);
      }
    }
    DisposeWindow(copie);
  }
  SetCurseurNum(0);
  DeposeItemPaletteUtilisateur(palette, item, shortcut, &place);
}
