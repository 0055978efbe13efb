/*
 * Holds the palettes' records in a singly linked list, newest first, where other code finds them
 * by id or by window. CreePalette allocates a zeroed record, fills it and links it; a record stays
 * listed while its window is closed, so users of a window test for null first. A state reset
 * disposes of the windows still open and frees the records CreePalette made. The last part draws a
 * mark in a button: the mark is measured offscreen, its extent cached, and the final drawing
 * scaled and centred from that.
 */
#include "app/palettes/ListePalettes.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/palettes/Dock.h"
#include "app/palettes/DockIcons.h"
#include "app/palettes/PaletteMenu.h"
#include "app/palettes/PalettesMarques.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/markdrawing/DessinMarques.h"
#include "engine/drawing/PoliceMusicale.h"
#include "engine/layout/Zoom.h"
#include "toolkit/cache/IxelBlockCache.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/events/IxelBackEndServices.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/windows/IxelMouseKeys.h"

namespace {

struct EtatPalettes {
  PaletteRecord* first = nullptr;
  int16_t effetMicrotonal = 0;
};
EtatPalettes gPalettes;

// The next pointer is taken before the record may be freed. A record that CreePalette did not
// allocate is only detached from its window and marked closed; its memory belongs to whoever made
// it.
void ResetEtatPalettes() {
  for (PaletteRecord* p = gPalettes.first; p != nullptr;) {
    PaletteRecord* next = p->Suivante;
    // The toolkit keeps its windows across resets: an open palette's window goes here, before
    // the record it points to.
    if (p->Fenetre != nullptr && IsWindowInList(&p->Fenetre->window)) DisposeDialog(p->Fenetre);
    p->Fenetre = nullptr;
    p->Ouverte = 0;
    if (p->creeParListe != 0) {
      if (p->RectsItems != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(p->RectsItems));
      IxelDisposePtr(reinterpret_cast<Ptr>(p));
    }
    p = next;
  }
  gPalettes = EtatPalettes{};
}
const bool kEtatPalettesReset = RegisterStateReset(StateLayer::kUpper, ResetEtatPalettes);

// Mark kinds of the mark palettes' cells, from item 4 on.

}  // namespace

namespace {
// The default hover routine: the item under the mouse.
int16_t SurvolDefaut(DialogPtr window, int16_t, Point mouse) {
  if (window == nullptr) return 0;
  // FindDialogItem counts from 0 and gives -1 for no item, so adding 1 yields the item number, or
  // 0 when the mouse is over none.
  return static_cast<int16_t>(FindDialogItem(window, mouse) + 1);
}
}  // namespace

PaletteRecord* CreePalette(int16_t id, const char* name, uint8_t evite, uint8_t peutPivoter, uint8_t redimensionnable,
                           uint8_t zoomable, uint8_t glisseVersUtilisateur, ProcPaletteFenetre ouvre,
                           ProcPaletteFenetre dessine, ProcPaletteFenetre ferme, ProcPaletteFenetre metAJour,
                           ProcPaletteClic clic, ProcPaletteClic aide, ProcPaletteSauve sauve, ProcPaletteLit lit,
                           ProcPaletteAttention attention, ProcPaletteEtatItem etatItem) {
  // The memory comes zeroed, which is what makes a new palette closed, without window, item
  // rectangles or ProcDisposition; a field added to the record starts at zero unless it is set
  // below.
  auto* p = reinterpret_cast<PaletteRecord*>(IxelNewPtrClear(sizeof(PaletteRecord), FourCC("T130")));
  if (p == nullptr) return nullptr;
  p->kind = kMagicPalette;
  p->Id = id;
  // A name longer than 127 characters is cut to fit, and a null name becomes an empty one.
  std::snprintf(p->Nom, sizeof p->Nom, "%s", name != nullptr ? name : "");
  p->Evite = evite;
  p->PeutPivoter = peutPivoter;
  p->Redimensionnable = redimensionnable;
  p->Zoomable = zoomable;
  p->GlisseVersUtilisateur = glisseVersUtilisateur;
  p->Zoom = 100;
  p->ProcOuvre = ouvre;
  p->ProcDessine = dessine;
  p->ProcFerme = ferme;
  p->ProcMetAJour = metAJour;
  p->ProcClic = clic;
  p->ProcAide = aide;
  p->ProcSauveEtat = sauve;
  p->ProcLitEtat = lit;
  p->ProcAttention = attention;
  p->ProcEtatItem = etatItem;
  p->ProcSurvol = SurvolDefaut;
  p->creeParListe = 1;
  AjoutePaletteListe(p);
  return p;
}

void AjoutePaletteListe(PaletteRecord* palette) {
  if (palette == nullptr) return;
  // Taking the record out first makes a second call a move to the head. Without it, adding B again
  // to A, B would link B to A while A still points to B, and walks of the list would never end.
  RetirePaletteListe(palette);
  // Fills in the kind word of a zeroed record; one set by the caller is kept.
  if (palette->kind == 0) palette->kind = kMagicPalette;
  palette->Suivante = gPalettes.first;
  gPalettes.first = palette;
}

void RetirePaletteListe(PaletteRecord* palette) {
  // Walks the links rather than the records, so the head is unlinked like any other. A record that
  // isn't in the list changes nothing, and the record itself is neither closed nor freed.
  for (PaletteRecord** p = &gPalettes.first; *p != nullptr; p = &(*p)->Suivante)
    if (*p == palette) {
      *p = palette->Suivante;
      palette->Suivante = nullptr;
      return;
    }
}

PaletteRecord* TrouvePalette(int16_t id) {
  for (PaletteRecord* p = gPalettes.first; p != nullptr; p = p->Suivante)
    if (p->Id == id) return p;
  return nullptr;
}

PaletteRecord* GetPaletteParId(int16_t id) { return TrouvePalette(id); }

// Each rectangle is computed from the starting one and the total mouse movement, so place may
// change the palette's Position during the drag without the moves adding up twice. With a right
// edge at 300 and the mouse going from 310 to 330, place gets 320. Nothing is clamped here: size
// limits are up to place.
void SuitTaillePalette(const PaletteRecord* palette, void (*place)(Rect r, void* user), void* user) {
  if (palette == nullptr || place == nullptr) return;
  Point depart{};
  GetMousePosition(&depart);
  const Rect avant = palette->Position;
  Point dernier = depart;
  while (Button()) {
    Point ici{};
    GetMousePosition(&ici);
    // A still mouse causes no call of place, only a short pause that keeps the loop from spinning.
    if (ici.h == dernier.h && ici.v == dernier.v) {
      MicroSleep(5);
      continue;
    }
    dernier = ici;
    Rect r = avant;
    r.right = static_cast<int16_t>(avant.right + ici.h - depart.h);
    r.bottom = static_cast<int16_t>(avant.bottom + ici.v - depart.v);
    place(r, user);
  }
}

void RedessineItemPalette(int16_t id, int16_t item) {
  PaletteRecord* p = TrouvePalette(id);
  if (p == nullptr || p->Fenetre == nullptr || item < 2 || item > CountDialogItems(p->Fenetre)) return;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&p->Fenetre->window.port);
  RedessineItem(p->Fenetre, item);
  SetPort(saved);
}

PaletteRecord* TrouvePaletteFenetre(WindowPtr window) {
  if (window == nullptr) return nullptr;
  // Compares addresses along the list, so it finds only listed palettes and never reads the
  // window's contents.
  for (PaletteRecord* p = gPalettes.first; p != nullptr; p = p->Suivante)
    if (p->Fenetre != nullptr && &p->Fenetre->window == window) return p;
  return nullptr;
}

PaletteRecord* GetPaletteDeFenetre(WindowPtr window) {
  // The kind word is checked before refCon is taken for a record, as another window may keep
  // something else there. Unlike TrouvePaletteFenetre, this doesn't need the record to be in the
  // list.
  if (window == nullptr || GetMagicWindow(window) != kMagicPalette) return nullptr;
  return static_cast<PaletteRecord*>(window->refCon);
}

int16_t ZoomPaletteFenetre(DialogPtr d) {
  PaletteRecord* p = GetPaletteDeFenetre(&d->window);
  return p != nullptr ? p->Zoom : 100;
}

void InstalleDessinItemsPalette(DialogPtr d, int16_t first, int16_t last, void (*proc)(DialogPtr, int16_t)) {
  // Stops at the window's item count, so a range longer than the template is harmless.
  for (int16_t i = first; i <= last && i <= CountDialogItems(d); ++i) DefAfficheItemClic(d, i, proc);
}

DialogPtr GetFenetrePalette(PaletteRecord* palette) { return palette != nullptr ? palette->Fenetre : nullptr; }

PortRecord* GetPortPalette(PaletteRecord* palette) {
  DialogPtr d = GetFenetrePalette(palette);
  return d != nullptr ? &d->window.port : nullptr;
}

void SetPortPalette(PaletteRecord* palette) {
  if (PortRecord* port = GetPortPalette(palette)) SetPort(port);
}

PaletteRecord* GetListePalettes() { return gPalettes.first; }

bool IsPaletteOuverte(int16_t id) {
  PaletteRecord* p = TrouvePalette(id);
  return p != nullptr && p->Ouverte != 0;
}

int16_t EtatItemPalette(PaletteRecord* palette, int16_t item) {
  if (palette == nullptr) return 0;
  // The window's own state comes before the callback. Without a window the item number isn't
  // checked, and ProcEtatItem must cope with whatever it is given.
  if (palette->Fenetre != nullptr) {
    if (item < 1 || item > CountDialogItems(palette->Fenetre) || !IsItemVisible(palette->Fenetre, item)) return -2;
    if (!IsItemActif(palette->Fenetre, item)) return -1;
  }
  return palette->ProcEtatItem != nullptr ? palette->ProcEtatItem(item) : 0;
}

bool PaletteDemandeAttention(int16_t id) {
  PaletteRecord* p = TrouvePalette(id);
  return p != nullptr && p->ProcAttention != nullptr && p->ProcAttention(id);
}

void SetItemCourantPalette(PaletteRecord* palette, int16_t item) {
  if (palette != nullptr) palette->ItemCourant = item;
}

// Items 0 and 1 both count as no current item.
bool HasItemCourantPalette(PaletteRecord* palette) { return palette != nullptr && palette->ItemCourant > 1; }

bool IsPaletteUtilisateur(int16_t id) { return id == 6016 || (id >= 7016 && id <= 7023); }

// 7018 gives 2, while 6016 and 7023 both give 7. Other ids aren't refused, so IsPaletteUtilisateur
// has to be asked first where the id is not known to be a user palette.
int16_t GetIndexPaletteUtilisateur(int16_t id) { return id < 7016 ? 7 : static_cast<int16_t>(id - 7016); }

int16_t IdModelePalette(int16_t id) { return IsPaletteUtilisateur(id) ? 6016 : id; }

bool GetRectModelePalette(int16_t id, Rect* out) {
  Handle h = GetResource(FourCC("DLOG"), IdModelePalette(id));
  // A DLOG resource begins with its bounds, four 16-bit words in the order top, left, bottom,
  // right, hence the minimum of 8 bytes.
  if (h == nullptr || *h == nullptr || IxelGetHandleSize(h) < 8) return false;
  const auto* b = reinterpret_cast<const uint8_t*>(*h);
  // The words are stored high byte first and are put together by hand, whatever the machine's byte
  // order: 01 2C gives 300, FF F6 gives -10.
  auto mot = [b](int i) { return static_cast<int16_t>((b[2 * i] << 8) | b[2 * i + 1]); };
  // Copied out before the release, because b points into the resource. A null out just tests that
  // the template exists.
  if (out != nullptr) *out = Rect{mot(0), mot(1), mot(2), mot(3)};
  ReleaseResource(h);
  return true;
}

int16_t GetModeAffichageMicrotonal() { return gPalettes.effetMicrotonal; }
void SetModeAffichageMicrotonal(int16_t effect) { gPalettes.effetMicrotonal = effect; }

void MetAJourEtatsActions(void* window) { MetAJourPaletteMenu(static_cast<DialogPtr>(window)); }

const int16_t* GetMarquesPalette(int16_t paletteId) { return GetTableMarques(paletteId); }

void DessineModeMicrotonal(const Rect* r, int16_t mode) { DessineModesMicrotonal(r, mode); }

namespace {

// Where a mark's drawing lies around its anchor, measured once per kind and size.
struct EtendueMarque {
  int16_t kind;
  int32_t taille, w, h;
  Rect r;  // relative to the anchor; empty when nothing was drawn
};
// One entry per kind, symbol size and button size, searched in order and kept until a state reset;
// ResetListePalettes does not empty it.
std::vector<EtendueMarque> gEtenduesMarques;
void ResetEtenduesMarques() { gEtenduesMarques.clear(); }
[[maybe_unused]] const bool kEtenduesReset = RegisterStateReset(StateLayer::kUpper, ResetEtenduesMarques);

// Builds a mark that belongs to no score: everything is zero except what is set here. A negative
// default origin becomes 0, as Origin is unsigned.
MarqueRecord MarqueSeule(int16_t kind) {
  MarqueRecord m{};
  m.Type = kind;
  const int16_t origine = GetOrigineDefautMarque(kind);
  m.Origin = origine >= 0 ? static_cast<uint8_t>(origine) : 0;
  m.AlongStemDirection = 1;
  m.IsPlayed = 1;
  if (kind == 110) {
    m.zone.p.paire[0] = 6;
    m.zone.p.paire[1] = -4;
    m.zone.p.valeurs[0] = 12;
    m.zone.p.SlideThickness = 16;
  }
  return m;
}

// Shared by the measuring and the final drawing, which is why a measured extent can be relied on
// for the real button. The call goes to the score's DessineMarque overload, with null for what a
// button doesn't have.
void TraceMarque(const MarqueRecord& m, float x, float y, int32_t w, int32_t h, int32_t taille) {
  ChoisitPolice(nullptr, static_cast<int16_t>(taille));
  DessineMarque(nullptr, 0, nullptr, &m, nullptr, x - w / 4.0f, y + h / 4.0f, x, y, static_cast<int16_t>(taille));
}

// The mark drawn in an offscreen three times the button's size, its anchor at the middle: the
// rectangle of the pixels it painted, relative to the anchor.
Rect EtendueDe(const MarqueRecord& m, int32_t w, int32_t h, int32_t taille) {
  // w and h are part of the key because TraceMarque derives an offset from them, so the same mark
  // can lie differently in another button.
  for (const EtendueMarque& e : gEtenduesMarques)
    if (e.kind == m.Type && e.taille == taille && e.w == w && e.h == h) return e.r;
  Rect r{0, 0, 0, 0};
  // A button of 20 by 16 gets a port of 60 by 48 with the anchor at (30, 24). The cap of 2000 a
  // side limits the pixel buffer to 16 million bytes.
  const int16_t W = static_cast<int16_t>(std::min<int32_t>(3 * w, 2000)), H = static_cast<int16_t>(std::min<int32_t>(3 * h, 2000));
  PortRecord* off = NewOffscreenPort(W, H, 32, 1);
  if (off != nullptr) {
    PortRecord* saved = CurrentPort();
    SetPort(off);
    const Rect tout{0, 0, H, W};
    // The scan below takes whatever isn't nearly white as painted, so the background has to be
    // white.
    BackColor(kWhiteColor);
    ForeColor(kBlackColor);
    EraseRect(&tout);
    TraceMarque(m, W / 2.0f, H / 2.0f, w, h, taille);
    // The bounds start inside out; if no pixel is found, rr stays below l and the empty rectangle
    // is kept.
    int16_t l = W, t = H, rr = -1, b = -1;
    // The pixels read at once (blue, green, red, alpha), not one call a pixel.
    std::vector<uint8_t> pixels(static_cast<size_t>(W) * static_cast<size_t>(H) * 4, 0xFF);
    ReadPortBGRA(off, pixels.data());
    for (int16_t v = 0; v < H; ++v) {
      const uint8_t* px = pixels.data() + static_cast<size_t>(v) * static_cast<size_t>(W) * 4;
      for (int16_t x = 0; x < W; ++x, px += 4) {
        // A pixel counts once one of its channels is below 240, which leaves out the faintest
        // edges of smoothed drawing: a grey of 250 is ignored, one of 200 is not.
        if (px[2] < 0xF0 || px[1] < 0xF0 || px[0] < 0xF0) {
          l = std::min(l, x);
          rr = std::max(rr, x);
          t = std::min(t, v);
          b = std::max(b, v);
        }
      }
    }
    SetPort(saved);
    DisposeOffscreenPort(off);
    // The right and bottom edges are one past the last painted pixel. With W at 60 and paint from
    // column 20 to 44, left is -10 and right 15.
    if (rr >= l && b >= t)
      r = Rect{static_cast<int16_t>(t - H / 2), static_cast<int16_t>(l - W / 2), static_cast<int16_t>(b + 1 - H / 2),
               static_cast<int16_t>(rr + 1 - W / 2)};
  }
  // An empty result is stored too, so a mark that draws nothing isn't measured again at each
  // redraw.
  gEtenduesMarques.push_back(EtendueMarque{m.Type, taille, w, h, r});
  return r;
}

}  // namespace

// The mark drawn without a staff, centred in the rectangle, its symbol size such that the
// mark's 8-unit body spans half the rectangle, or smaller when the mark would not fit (a
// trill with its wavy line, a fermata).
void DessineMarque(int16_t kind, const Rect* r, int16_t, int16_t, int16_t, int16_t) {
  if (r == nullptr || kind <= 0) return;
  const int32_t w = r->right - r->left, h = r->bottom - r->top;
  if (w <= 0 || h <= 0) return;
  const MarqueRecord m = MarqueSeule(kind);
  const int16_t zoom = GetZoomResolution();
  // Measuring and drawing both happen at resolution 72, so cached extents don't depend on the
  // current zoom. The caller's value is put back at the end, and a return added in between would
  // have to do the same.
  SetZoomResolution(72);
  // A button of 20 by 16 gives 16 * 72 / 16 = 72.
  int32_t taille = std::clamp<int32_t>(std::min(w, h) * 72 / 16, 8, 2000);
  float x = r->left + w / 2.0f, y = r->top + h / 2.0f;
  const Rect e = EtendueDe(m, w, h, taille);
  const int32_t ew = e.right - e.left, eh = e.bottom - e.top;
  // With an empty extent the size stays as computed and the anchor itself goes to the middle of
  // the rectangle.
  if (ew > 0 && eh > 0) {
    // Leaves one pixel free on each side and never enlarges. A mark 36 wide and 14 high in a 20 by
    // 16 button gives f = 18 / 36 = 0.5, so the size drops from 72 to 36. In a button of 2 pixels
    // or less f is zero or negative, and the floor of 4 takes over.
    const double f = std::min({1.0, (w - 2.0) / ew, (h - 2.0) / eh});
    if (f < 1.0) taille = std::max<int32_t>(4, static_cast<int32_t>(taille * f));
    // Taken from the final size rather than from f, since truncation and the floor can make them
    // differ. For an extent from -6 to 30 and k = 0.5, the middle, 12, moves the anchor 6 to the
    // left, to 4 in a width of 20, and the paint runs from 1 to 19.
    const double k = static_cast<double>(taille) / std::clamp<int32_t>(std::min(w, h) * 72 / 16, 8, 2000);
    // The painted part centred in the rectangle.
    x = static_cast<float>(r->left + w / 2.0 - (e.left + e.right) / 2.0 * k);
    y = static_cast<float>(r->top + h / 2.0 - (e.top + e.bottom) / 2.0 * k);
  }
  TraceMarque(m, x, y, w, h, taille);
  SetZoomResolution(zoom);
}

void ResetListePalettes() { ResetEtatPalettes(); }
