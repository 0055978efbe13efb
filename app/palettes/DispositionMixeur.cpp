// The mixer console's background picture file, the layout of its strips, the colours and fall
// of its meters, and its scene: the circles' places and labels, the volume slider, the
// selection band.
#include "app/palettes/ConsoleMixeur.h"
#include "app/palettes/ConsoleMixeurInterne.h"
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PaletteJoue.h"
#include "app/palettes/PlacementPalettes.h"
#include "app/palettes/TexteAide.h"
#include "app/palettes/TranchesMixeur.h"
#include "app/shell/FenetresDocuments.h"
#include "engine/playback/EffetsCanaux.h"
#include "engine/playback/Lecteur.h"
#include "engine/score/PorteeQueries.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/events/IxelCarbonEvents.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/windows/IxelMouseKeys.h"
#include "toolkit/windows/IxelWindowTracking.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/playback/Playback.h"
#include "engine/score/Document.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/StylesTexte.h"
#include "engine/utils/EngineUtils.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/windows/IxelWindows.h"
#include "engine/drawing/Ecrans.h"
#include "engine/paths/Dossiers.h"
#include "engine/utils/DialoguesUtilitaires.h"

namespace {
using namespace consolemixeur;
}  // namespace

// The layout is one byte for `present`, four bytes of length in the machine's own byte order, then
// that many data bytes. `out` is cleared first, so a refused buffer leaves the default value and
// not half a record.
bool LitFondMixeur(const uint8_t* bytes, int64_t size, FondMixeur* out) {
  *out = FondMixeur{};
  if (bytes == nullptr || size < 5) return false;
  uint32_t longueur = 0;
  std::memcpy(&longueur, bytes + 1, 4);
  // The length is compared in 64 bits with what follows the header, before anything is copied.
  // With a size of 12, a length of 7 passes and 8 is refused. Bytes after the stated length are
  // ignored.
  if (static_cast<int64_t>(longueur) > size - 5) return false;
  out->present = static_cast<int8_t>(bytes[0]);
  out->donnees.assign(bytes + 5, bytes + 5 + longueur);
  return true;
}

// Writes the layout LitFondMixeur reads, so the two must change together. A picture without data
// gives just the five header bytes, which read back as a valid empty record.
std::vector<uint8_t> OctetsFondMixeur(const FondMixeur& fond) {
  std::vector<uint8_t> v(5 + fond.donnees.size());
  v[0] = static_cast<uint8_t>(fond.present);
  const uint32_t longueur = static_cast<uint32_t>(fond.donnees.size());
  std::memcpy(v.data() + 1, &longueur, 4);
  if (!fond.donnees.empty()) std::memcpy(v.data() + 5, fond.donnees.data(), fond.donnees.size());
  return v;
}

// The file name is relative, so the user folder must be entered first. False stands for a folder,
// read or parse failure alike, and `out` then holds its default value.
bool ChargeFondMixeur(FondMixeur* out) {
  *out = FondMixeur{};
  if (VaDossierUtilisateur() != noErr) return false;
  Handle h = ReadFileToHandle(kFichierFond);
  if (h == nullptr) return false;
  const bool ok = LitFondMixeur(reinterpret_cast<const uint8_t*>(*h), IxelGetHandleSize(h), out);
  // The bytes were copied into `out->donnees`, so the handle can go whether the parse succeeded or
  // not.
  IxelDisposeHandle(h);
  return ok;
}

// FinishSafeReplace runs only after BeginSafeReplace has succeeded, and it is told whether fwrite
// took the full length, so a short write counts as a failure. A failure at any step is reported
// through SignaleEchecFond.
bool EcritFondMixeur(const FondMixeur& fond) {
  const std::vector<uint8_t> v = OctetsFondMixeur(fond);
  SafeReplace r{};
  bool ok = VaDossierUtilisateur() == noErr && BeginSafeReplace(&r, kFichierFond);
  if (ok) ok = FinishSafeReplace(&r, std::fwrite(v.data(), 1, v.size(), r.file) == v.size());
  if (!ok) SignaleEchecFond();
  return ok;
}

void SupprimeFondMixeur() {
  if (VaDossierUtilisateur() == noErr) std::remove(kFichierFond);
}

int32_t GetNbEchecsFondMixeur() { return gConsole.echecsFond; }

// Chooses rows and scrolling for `n` strips. If all fit side by side they take one row; otherwise
// the height decides the number of rows, and what a row still can't show becomes the scroll range.
DispositionTranches DisposeTranches(int16_t n, int16_t width, int16_t height) {
  DispositionTranches d{1, 1, 0, n};
  const int16_t ha = height;
  if (width >= kLargeurTranche * n) {
    d.parRangee = n;
    return d;
  }
  // A width of 400 gives (400 - 45) / 44 + 1 = 9 visible strips.
  const int16_t v = static_cast<int16_t>((width - 45) / kLargeurTranche + 1);
  d.visibles = v;
  if (ha > 468) {
    d.rangees = 2;
    // A third row needs the height and also a width too small for half the strips. With 24 strips
    // and a width of 400, a height of 500 gives 2 rows of 12 and a scroll range of 3; a height of
    // 720 gives 3 rows of 8 and no scrolling.
    if (width < kLargeurTranche * (n / 2) && ha > 702) d.rangees = 3;
  }
  d.parRangee = static_cast<int16_t>(n / d.rangees);
  d.defilementMax = static_cast<int16_t>(std::max(0, n / d.rangees - v));
  return d;
}

// Fills the meter's colours from bottom to top: a green ramp, one lime, a yellow ramp, then
// oranges and red for what remains. With n = 10 the steps are 9000 and 15000, giving 5 greens, the
// lime, 3 yellows and one orange. The return value is `n` after clamping, so zero writes nothing.
int16_t CouleursLedsMixeur(int16_t n, RGBColor* out) {
  n = std::clamp<int16_t>(n, 0, kMaxLedsMixeur);
  int16_t k = 0;
  const int32_t pasVert = n > 0 ? 90000 / n : 0, pasJaune = n > 0 ? 150000 / n : 0;
  for (int32_t a = 20000; k < n;) {
    // The test comes before the addition because the channel is 16 bits wide; a sum past 65535
    // would wrap round to a dark colour.
    if (a + pasVert > 65534) {
      out[k++] = RGBColor{10000, 65535, 0};
      break;
    }
    a += pasVert;
    out[k++] = RGBColor{0, static_cast<uint16_t>(a), 0};
  }
  for (int32_t b = 10000; k < n;) {
    if (b + pasJaune > 65534) {
      out[k++] = RGBColor{65535, 50000, 0};
      break;
    }
    b += pasJaune;
    out[k++] = RGBColor{static_cast<uint16_t>(b), 65535, 0};
  }
  if (k < n) out[k++] = RGBColor{65535, 30000, 0};
  if (k < n) out[k++] = RGBColor{65535, 10000, 0};
  while (k < n) out[k++] = RGBColor{65535, 0, 0};
  return k;
}

// Works out which LEDs must be redrawn: `dessin` gets 2 for one to light, 1 for one to put out and
// 0 for one to leave alone. The meter remembers what was last drawn, so the caller has to draw
// each change it is given.
int16_t MetAJourVumetre(VumetreMixeur* m, int32_t v, int16_t n, int32_t now, uint8_t dessin[64]) {
  std::memset(dessin, 0, 64);
  if (m == nullptr) return 0;
  n = std::clamp<int16_t>(n, 1, kMaxLedsMixeur);
  // A negative level resets the meter. Clearing the states to 0, which matches neither lit nor
  // unlit, makes the loop below report each LED once as unlit.
  if (v < 0) {
    std::memset(m->etats, 0, sizeof m->etats);
    m->allumees = 0;
    m->crete = -1;
    m->finCrete = -1;
  } else {
    // With 20 LEDs, a level of 120 gives 20 * 120 / 241 = 9. The cap at n - 1 leaves room for the
    // peak, which is lit at index `crete`, just above the bar.
    const int16_t t = static_cast<int16_t>(std::min<int64_t>(static_cast<int64_t>(n) * v / 241, n - 1));
    if (t == m->allumees && m->crete <= 0) return 0;
    if (m->crete >= 0 && now >= m->finCrete) {
      m->crete = -1;
      m->finCrete = -1;
    }
    // The bar rises at once but falls by one LED a call. After 9, a level of 0 gives 8, then 7,
    // while the peak stays at 9 until `now` has advanced by 120.
    const int16_t lit = t < m->allumees ? static_cast<int16_t>(m->allumees - 1) : t;
    if (t > 0 && t >= m->crete) {
      m->crete = t;
      m->finCrete = now + 120;
    }
    m->allumees = lit;
  }
  int16_t changes = 0;
  for (int16_t i = 0; i < n; ++i) {
    const uint8_t voulu = i < m->allumees || i == m->crete ? 2 : 1;
    if (m->etats[i] == voulu) continue;
    m->etats[i] = voulu;
    dessin[i] = voulu;
    ++changes;
  }
  return changes;
}

// Pure geometry, in window coordinates, with a minimum window of 130 by 160. In scene mode the
// scroll bar is placed just below the bottom edge, out of view, and the zone takes its 16 pixels.
DispositionMixeur CalculeDispositionMixeur(int16_t strips, int16_t width, int16_t height, int16_t titre, int16_t modes,
                                           bool scene) {
  DispositionMixeur out{};
  out.largeur = std::max<int16_t>(width, 130);
  out.hauteur = std::max<int16_t>(height, 160);
  const int16_t w = static_cast<int16_t>(out.largeur - modes);
  out.titre = Rect{0, 0, titre, out.largeur};
  out.modes = Rect{titre, 0, out.hauteur, modes};
  out.poignee = Rect{static_cast<int16_t>(out.hauteur - 16), static_cast<int16_t>(out.largeur - 16), out.hauteur, out.largeur};
  if (scene) {
    out.d = DispositionTranches{strips, 1, 0, strips};
    out.zone = Rect{titre, modes, out.hauteur, out.largeur};
    out.barre = Rect{out.hauteur, modes, static_cast<int16_t>(out.hauteur + 16), static_cast<int16_t>(out.largeur - 16)};
    out.nbLeds = 1;
    return out;
  }
  out.d = DisposeTranches(strips, w, static_cast<int16_t>(out.hauteur - titre - 16));
  out.zone = Rect{titre, modes, static_cast<int16_t>(out.hauteur - 16), out.largeur};
  out.barre = Rect{static_cast<int16_t>(out.hauteur - 16), modes, out.hauteur, static_cast<int16_t>(out.largeur - 16)};
  // Each row keeps 122 pixels for the rest of its strip and an LED takes 5. A height of 400 with a
  // title of 14 and one row gives (400 - 122 - 14 - 16) / 5 = 49 LEDs, subject to the cap.
  out.nbLeds = static_cast<int16_t>(
      std::clamp((out.hauteur - 122 * out.d.rangees - titre - 16) / 5 / out.d.rangees, 1, static_cast<int>(kMaxLedsMixeur)));
  return out;
}

void DisposeMixeur(WindowPtr window, const Rect* rect) {
  ConsoleMixeur* c = ConsoleDeFenetre(window);
  DialogPtr d = DialogueDe(c);
  if (c == nullptr || d == nullptr || rect == nullptr) return;
  Rect modes{};
  // The width of the modes column comes from dialog item 5 itself, so it must be read before the
  // loop below rewrites the items.
  GetDialogItemRect(d, 5, &modes);
  const int16_t titre = IsItemVisible(d, 1) ? int16_t{14} : int16_t{0};
  const DispositionMixeur place =
      CalculeDispositionMixeur(NbTotal(c), static_cast<int16_t>(rect->right - rect->left), static_cast<int16_t>(rect->bottom - rect->top),
                               titre, static_cast<int16_t>(modes.right - modes.left), gConsole.modeScene != 0);
  const Rect items[6] = {Rect{}, place.titre, place.poignee, place.zone, place.barre, place.modes};
  // A hidden title strip (the modern look hides it) stays hidden.
  for (int16_t i = titre > 0 ? 1 : 2; i <= 5 && i <= CountDialogItems(d); ++i) {
    int16_t kind = 0;
    Handle h = nullptr;
    Rect ancien{};
    GetDialogItem(d, i, &kind, &h, &ancien);
    SetDialogItem(d, i, kind, h, &items[i]);
  }
  if (ControlHandle barre = BarreDe(c)) {
    MoveControl(barre, place.barre.left, place.barre.top);
    SizeControl(barre, static_cast<int16_t>(place.barre.right - place.barre.left), 16);
    SetControl32BitMaximum(barre, place.d.defilementMax);
    // The new range can be shorter than the current scroll position, which is pulled back to the
    // last valid one.
    if (GetControlValue(barre) > place.d.defilementMax) SetControlValue(barre, place.d.defilementMax);
    if (gConsole.modeScene != 0)
      HideControl(barre);
    else
      ShowControl(barre);
  }
  c->rangees = place.d.rangees;
  if (place.nbLeds != c->nbLeds) c->nbLeds = CouleursLedsMixeur(place.nbLeds, c->leds);
  c->zone = place.zone;
  IxelSizeWindow(window, place.largeur, place.hauteur, true);
  if (gConsole.modeScene != 0) DisposeScene(window);
  if (PointDansEcran(rect)) IxelMoveWindow(window, rect->left, rect->top, false);
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&window->port);
  InvalRect(&window->port.portRect);
  SetPort(saved);
  // The palette records the window's real content rectangle, because the minimum size or a refused
  // move can make it differ from `rect`.
  if (PaletteRecord* p = GetPaletteDeFenetre(window)) GetWindowContentRect(window, &p->Position);
}

// The stage is centred and reaches 64/160 of the zone each way, so it covers 80 percent: a zone of
// 500 by 400 gives 400 by 320.
Rect SceneMixeur(const Rect* zone) {
  const int16_t cx = static_cast<int16_t>((zone->left + zone->right) / 2), cy = static_cast<int16_t>((zone->top + zone->bottom) / 2);
  const int16_t dx = static_cast<int16_t>(64 * (zone->right - zone->left) / 160),
                dy = static_cast<int16_t>(64 * (zone->bottom - zone->top) / 160);
  return Rect{static_cast<int16_t>(cy - dy), static_cast<int16_t>(cx - dx), static_cast<int16_t>(cy + dy), static_cast<int16_t>(cx + dx)};
}

// `h` and `l` are thousandths of the stage, counted from the left and from the top. On a stage 400
// wide starting at 50, h = 500 centres the circle at 250.
Rect CercleScene(const Rect* scene, int32_t h, int32_t l, int16_t rayon) {
  const int32_t cx = scene->left + h * (scene->right - scene->left) / 1000;
  const int32_t cy = scene->top + l * (scene->bottom - scene->top) / 1000;
  return Rect{static_cast<int16_t>(cy - rayon), static_cast<int16_t>(cx - rayon), static_cast<int16_t>(cy + rayon),
              static_cast<int16_t>(cx + rayon)};
}

// Reverse of CercleScene, clamped to 0..1000 so a drag outside the stage stops at its edge. Whole
// pixels lose precision: on a width of 400, 501 lands on pixel 200 and reads back as 500.
void ValeursPointScene(const Rect* scene, Point centre, int32_t* h, int32_t* l) {
  const int32_t w = std::max(1, scene->right - scene->left), ht = std::max(1, scene->bottom - scene->top);
  *h = std::clamp<int32_t>((centre.h - scene->left) * 1000 / w, 0, 1000);
  *l = std::clamp<int32_t>((centre.v - scene->top) * 1000 / ht, 0, 1000);
}

// A louder `e` raises the level at once; otherwise it drops by 8 a call, so the circle shrinks
// gradually. A level of 100 gives 32 / 2 = 16, and the next silent call gives 92 and a radius of
// 14. The radius stays between 2 and 32.
int16_t RayonScene(int16_t* niveau, int16_t e, bool fixe) {
  if (fixe) {
    *niveau = 64;
    return 10;
  }
  if (e > *niveau) {
    *niveau = e;
  } else if (*niveau > 0) {
    *niveau = static_cast<int16_t>(std::max(0, *niveau - 8));
    if (*niveau == 0) return 2;
  }
  const int32_t r = *niveau * 64 / 200;
  return static_cast<int16_t>(r > 3 ? std::min<int32_t>(r, 64) / 2 : 2);
}

// Moves a label sideways or upwards until it clears the `count` labels placed before it, so the
// result depends on the order of placing. Both rectangles are shrunk by 2, which tolerates an
// overlap of up to 4 pixels.
Rect PlaceEtiquetteScene(const Rect* label, const Rect* earlier, int32_t count) {
  const auto chevauche = [&](const Rect& r) {
    Rect a = r;
    InsetRect(&a, 2, 2);
    for (int32_t j = 0; j < count; ++j) {
      Rect b = earlier[j], x{};
      InsetRect(&b, 2, 2);
      if (SectRect(&a, &b, &x)) return true;
    }
    return false;
  };
  Rect place = *label;
  int16_t k = 1, i = 0, phase = 0;
  while (chevauche(place)) {
    int16_t dh = 0, dv = 0;
    switch (phase) {
      case 0: dh = static_cast<int16_t>(10 * k); dv = static_cast<int16_t>(-5 * i); break;
      case 1: dh = static_cast<int16_t>(-10 * i); dv = static_cast<int16_t>(-5 * k); break;
      case 2: dh = static_cast<int16_t>(10 * i); dv = static_cast<int16_t>(-5 * k); break;
      case 3: dh = static_cast<int16_t>(10 * k); dv = static_cast<int16_t>(-5 * i); break;
      // This phase only advances the search; its zero offset retests the original place, already
      // known to collide, so the loop goes on. The first tries are (10, 0), (0, -5) twice and (10,
      // 0), then k becomes 2. At k = 10 the label is returned where it was, overlap included.
      default:
        if (i + 1 >= k) {
          ++k;
          i = 0;
        } else {
          ++i;
        }
        break;
    }
    phase = phase == 4 ? int16_t{1} : static_cast<int16_t>(phase + 1);
    if (k >= 10) return *label;
    place = *label;
    OffsetRect(&place, dh, dv);
  }
  return place;
}

// The slider is 16 wide, centred in the margin left of the stage and aligned with its bottom.
// Without a document, or with 32 pixels or less of margin or height, the rectangle is empty.
Rect CurseurVolumeScene(const Rect* zone, const Rect* scene, bool document) {
  const int16_t hauteur = static_cast<int16_t>(scene->bottom - scene->top);
  if (!document || scene->left - zone->left <= 32 || hauteur <= 32) return Rect{};
  const int16_t x = static_cast<int16_t>(zone->left + (scene->left - zone->left) / 2);
  return Rect{static_cast<int16_t>(scene->bottom - std::min<int16_t>(hauteur, 128)), static_cast<int16_t>(x - 8), scene->bottom,
              static_cast<int16_t>(x + 8)};
}

// A slider 128 high gives one step a pixel: 64 pixels above the bottom is volume 64. The top edge
// gives 128, which is why the result passes through Borne127.
int16_t VolumeCurseurScene(const Rect* curseur, int16_t v) {
  const int32_t h = std::max(1, curseur->bottom - curseur->top);
  return Borne127((curseur->bottom - v) * 128 / h);
}

void SuitCurseurVolumeScene(WindowPtr window, const Rect* curseur) {
  ConsoleMixeur* c = ConsoleDeFenetre(window);
  if (c == nullptr || c->doc == nullptr || curseur == nullptr) return;
  Point p{};
  while (StillDownWait(&p)) {
    const int16_t v = VolumeCurseurScene(curseur, p.v);
    // Skipping an unchanged volume avoids applying and redrawing it while the mouse is held still.
    if (v == GetVolumeGeneral(c->doc)) continue;
    AppliqueVolumeBouton(c->doc, v);
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPort(&window->port);
    DessineCurseurVolume(c, curseur);
    SetPort(saved);
  }
}

// Selects the staves whose circle or name the dragged band touches. Shift keeps the earlier
// selection, and command then switches playback of what is selected. Within a drag staves are only
// added, so one the band has left stays selected.
void BandeSelectionScene(WindowPtr window, Point depart, bool shift, bool command) {
  ConsoleMixeur* c = ConsoleDeFenetre(window);
  if (c == nullptr || c->doc == nullptr) return;
  if (!shift)
    for (int16_t k = 0; k < c->nbTranches; ++k)
      if (c->tranches[k].portee != nullptr) (*c->tranches[k].portee)->mixerSelection = 0;
  // The drag tests a copy, so hits refer to the circles as they stood at the press, whatever
  // DessineScene does to the list meanwhile.
  const std::vector<EntreeScene> copie = gConsole.scene;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&window->port);
  Point p{};
  while (StillDownWait(&p)) {
    const Rect bande{std::min(depart.v, p.v), std::min(depart.h, p.h), std::max(depart.v, p.v), std::max(depart.h, p.h)};
    Rect x{};
    for (const EntreeScene& e : copie)
      if (SectRect(&bande, &e.cercle, &x) || SectRect(&bande, &e.etiquette, &x)) (*e.portee)->mixerSelection = 1;
    // Redrawing the stage wipes the band of the previous pass before the new one is framed.
    DessineScene(c);
    ForeColor(kWhiteColor);
    static constexpr uint8_t kGris[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    PenPat(kGris);
    FrameRect(&bande);
    PenNormal();
    ForeColor(kBlackColor);
  }
  if (command) {
    PorteeHandle premiere = nullptr;
    for (const EntreeScene& e : copie)
      if ((*e.portee)->mixerSelection != 0) {
        premiere = e.portee;
        break;
      }
    // The first selected staff decides for all: if it plays, each selected staff is switched off,
    // including those already silent; if not, all are switched on.
    if (premiere != nullptr) {
      const uint8_t on = PorteeJoue(premiere) ? 0 : 1;
      for (const EntreeScene& e : copie)
        if ((*e.portee)->mixerSelection != 0) SetLecturePorteeMixeur(window, e.portee, on);
    }
  }
  SetPort(saved);
  RedessineConsole();
}
