/*
 * Draws the sample being edited as a waveform that scrolls and zooms, with its selection, loop
 * markers and cursors, and plays it alone as a preview. The shared state gVue holds the view
 * rectangle, the zoom in frames per pixel, and the scroll position counted in steps of pas frames;
 * XDeEchantillon and EchantillonDeX use them to convert between frames and pixels. PlaceVueOnde
 * and InitDefilementOnde set the rectangle and the step that later calls divide by. A full redraw
 * repaints the view, while the caret and the playback cursor are inverted in place and erased by
 * inverting them again.
 */
#include "engine/dialogs/samples/VueOnde.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/playback/SortieDigitLecture.h"
#include "engine/dialogs/samples/CommandesEditionSon.h"
#include "engine/dialogs/samples/EditionSon.h"
#include "engine/dialogs/samples/TransformationsSon.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/devices/SortieNumerique.h"
#include "engine/language/Messages.h"
#include "engine/samples/Echantillons.h"
#include "engine/samples/FichiersEchantillons.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/IxelTextMeasure.h"

namespace {

EtatVueOnde gVue;

// The preview of the current zone alone.
struct ApercuOnde {
  // True only from a successful JoueSonDirect until LibereApercu.
  bool joue = false;
  // The player is given this struct's address, so it must stay in place during playback. Its
  // echantillon is a converted copy owned here, not the edited sample.
  RequeteSonDirect requete{};
};
ApercuOnde gApercuOnde;

// Playback stops before the copy it reads is disposed. This also runs after a failed start, when
// joue is still false and there is nothing to stop.
void LibereApercu() {
  if (gApercuOnde.joue) StoppeSonDirect(&gApercuOnde.requete);
  gApercuOnde.requete.echantillon = IxelDisposeHandle(gApercuOnde.requete.echantillon);
  gApercuOnde = ApercuOnde{};
}

// The preview is released before the view is forgotten. The controls in barre and potard are
// dropped from the state, not disposed.
void ResetVueOndeEtat() {
  LibereApercu();
  gVue = EtatVueOnde{};
}
// Initialising this constant registers the reset at program start; its value is not read.
[[maybe_unused]] const bool kVueOndeReset = RegisterStateReset(StateLayer::kEngine, ResetVueOndeEtat);

// Dereferences h, which must not be null; the pointer holds only until the block moves.
const EnteteEchantillon* EnteteVo(Handle h) { return reinterpret_cast<const EnteteEchantillon*>(*h); }
// The size is tested before bits is read, so a block shorter than the header is refused without
// reading past its end.
bool ValideVo(Handle h) {
  return h != nullptr && IxelGetHandleSize(h) >= kTailleEnteteEchantillon &&
         (EnteteVo(h)->bits == 8 || EnteteVo(h)->bits == 16);
}
// The header's count, limited to the data present: a count of 1000 over 1000 bytes of 16-bit data
// gives 500. An invalid sample or a negative count gives 0.
int32_t TramesVo(Handle h) {
  if (!ValideVo(h)) return 0;
  const int32_t n = EnteteVo(h)->valeurs[2];
  return std::clamp(n, 0, (IxelGetHandleSize(h) - kTailleEnteteEchantillon) / (EnteteVo(h)->bits / 8));
}
// The upper 16 bits of the rate are whole hertz; the fraction is dropped. Callers must test for 0
// before dividing.
int32_t HertzVo(Handle h) { return ValideVo(h) ? static_cast<int32_t>(EnteteVo(h)->rate >> 16) : 0; }

// QuickDraw coordinates are 16-bit. Limiting keeps a far point on its own side: 40000 becomes
// 32767, where a plain cast would wrap to -25536.
int16_t Court(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }
int32_t LargeurVue() { return std::max(0, gVue.vue.right - gVue.vue.left); }

void Couleur(uint16_t r, uint16_t g, uint16_t b) {
  const RGBColor c{r, g, b};
  RGBForeColor(&c);
}

void Ligne(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  MoveTo(Court(x1), Court(y1));
  LineTo(Court(x2), Court(y2));
}

// Between OpenPoly and ClosePoly the line calls are recorded as polygon edges and not drawn. The
// polygon is allocated, hence KillPoly after painting.
void Triangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
  PolyHandle p = OpenPoly();
  if (p == nullptr) return;
  Ligne(x1, y1, x2, y2);
  LineTo(Court(x3), Court(y3));
  LineTo(Court(x1), Court(y1));
  ClosePoly();
  PaintPolygon(p);
  KillPoly(p);
}

// Called on each draw of a valid sample, so it leaves the bar alone when the limit is unchanged.
// The bar gets its new maximum before its value, so that the value is within range when set.
void AppliqueMaxDefilement() {
  const int32_t max = MaxDefilementOnde();
  if (max == gVue.defilementMax) return;
  gVue.defilementMax = max;
  gVue.defilement = std::clamp(gVue.defilement, 0, max);
  if (gVue.barre != nullptr) {
    SetControl32BitMaximum(gVue.barre, max);
    SetControlValue(gVue.barre, gVue.defilement);
  }
}

// v counts steps of pas frames. Limiting it here lets callers add or subtract a page without
// checking the ends.
void SetDefilement(int32_t v) {
  gVue.defilement = std::clamp(v, 0, std::max(0, gVue.defilementMax));
  if (gVue.barre != nullptr) SetControlValue(gVue.barre, gVue.defilement);
}

DialogPtr gDialogueVue = nullptr;  // the page whose view is drawn by RedessineVueOnde

// Replaces up to three %d and copies the rest as it stands, so a message with other format codes
// or a fourth %d cannot read absent arguments. Text longer than size is cut.
void Formate(char* out, size_t size, const char* format, int32_t a, int32_t b = 0, int32_t c = 0) {
  int32_t args[3] = {a, b, c};
[[maybe_unused]] const bool kVueOndeDialogueVueReset =
    RegisterStateReset(StateLayer::kEngine, [] { gDialogueVue = nullptr; });
  std::string r;
  int used = 0;
  for (const char* p = format; *p != 0; ++p) {
    if (p[0] == '%' && p[1] == 'd' && used < 3) {
      r += std::to_string(args[used++]);
      ++p;
    } else {
      r += *p;
    }
  }
  std::snprintf(out, size, "%s", r.c_str());
}

}  // namespace

EtatVueOnde& GetEtatVueOnde() { return gVue; }
void ResetVueOnde() { ResetVueOndeEtat(); }

// The band is a strip 6 pixels high near the bottom of the view, where the loop markers' triangles
// go.
void PlaceVueOnde(const Rect& vue) {
  gVue.vue = vue;
  gVue.bande = Rect{static_cast<int16_t>(vue.bottom - 8), vue.left, static_cast<int16_t>(vue.bottom - 2), vue.right};
}

// Picks the step so that frames / step stays under 32000. 320000 frames give q = 10 and a step of
// 11, so 29090 positions; up to 223999 frames the step is 8.
int32_t PasDefilementOnde(int32_t frames) {
  const int32_t q = std::max(0, frames) / 32000;
  return q > 6 ? q + 1 : 8;
}

// pas is set first because the limit is divided by it. This limit covers the whole length; the
// next draw of a valid sample replaces it with MaxDefilementOnde's, which allows for the view's
// width.
void InitDefilementOnde(int32_t frames) {
  gVue.pas = PasDefilementOnde(frames);
  gVue.defilementMax = frames / gVue.pas;
  SetDefilement(0);
  if (gVue.barre != nullptr) SetControl32BitMaximum(gVue.barre, gVue.defilementMax);
}

// At least 1, since it is used as a divisor and DefinitZoom stores its argument unchecked.
int16_t ZoomCourant() { return std::max<int16_t>(gVue.zoom, 1); }

// Steps needed to bring the end into view, plus 10 so that it can be scrolled past. With 100000
// frames, 500 pixels, zoom 100 and pas 8: 50000 / 8 + 10 = 6260. A sample shorter than the view
// gives 0.
int32_t MaxDefilementOnde() {
  const int64_t reste = static_cast<int64_t>(TramesVo(SonCourant())) - static_cast<int64_t>(LargeurVue()) * ZoomCourant();
  if (reste < 0) return 0;
  return static_cast<int32_t>(reste / gVue.pas + 10);
}

void DefinitZoom(int16_t zoom) {
  gVue.zoom = zoom;
  if (gVue.potard != nullptr) SetControlValue(gVue.potard, zoom);
  AppliqueMaxDefilement();
}

// Takes the smallest whole zoom that shows more than the range, then centres it. For frames 1000
// to 6000 over 500 pixels: zoom 5000 / 500 + 1 = 11, the view spans 5500 frames, and the first is
// 1000 - 250 = 750, rounded down to a multiple of pas.
void ZoomSurPlage(int32_t start, int32_t end) {
  const int32_t n = end - start;
  if (n <= 0 || LargeurVue() <= 0) return;
  const int32_t zoom = n / LargeurVue() + 1;
  DefinitZoom(Court(std::min<int32_t>(zoom, INT16_MAX)));
  // The difference is negative unless the zoom was capped at 32767; the min then keeps the start
  // of the range in view.
  const int32_t premier = std::min(start + (n - LargeurVue() * ZoomCourant()) / 2, start);
  gVue.defilementMax = std::max(gVue.defilementMax, std::max(0, premier) / gVue.pas);
  SetDefilement(std::max(0, premier) / gVue.pas);
}

int32_t PremierEchantillonVisible() { return gVue.defilement * gVue.pas; }

// The division truncates toward zero, so a frame less than one pixel before the view also lands on
// its left edge. With zoom 10 and first frame 800, frames 795 and 805 both give vue.left.
int32_t XDeEchantillon(int32_t frame) {
  return static_cast<int32_t>((static_cast<int64_t>(frame) - PremierEchantillonVisible()) / ZoomCourant()) + gVue.vue.left;
}

// Not limited to the sample: an x left of the view can give a negative frame, and one far to the
// right a frame past the end.
int32_t EchantillonDeX(int32_t x) {
  return ZoomCourant() * (x - gVue.vue.left) + PremierEchantillonVisible();
}

// Draws one vertical line per pixel, from the lowest to the highest sample of its frames. It reads
// through a raw pointer while drawing, so the caller keeps the handle locked.
void DessineColonnesOnde(Handle sample, int32_t first, int16_t zoom, const Rect& rect) {
  const int32_t frames = TramesVo(sample);
  if (frames == 0 || first < 0) return;
  zoom = std::max<int16_t>(zoom, 1);
  const bool seize = EnteteVo(sample)->bits == 16;
  const int32_t hauteur = rect.bottom - rect.top, milieu = (rect.top + rect.bottom) / 2;
  const uint8_t* data = reinterpret_cast<const uint8_t*>(*sample) + kTailleEnteteEchantillon;
  // Larger samples give smaller y. At a height of 120, a 16-bit 16384 lies 30 pixels above the
  // middle, and an 8-bit 128 lies 60 above the bottom, which is the middle.
  auto y = [&](int32_t i) {
    if (seize) {
      int16_t v;
      std::memcpy(&v, data + 2 * i, 2);
      return milieu - v * hauteur / 65536;
    }
    return rect.bottom - data[i] * hauteur / 256;
  };
  for (int32_t x = rect.left, f = first; x < rect.right && f < frames; ++x, f += zoom) {
    int32_t haut = y(f), bas = haut;
    // The bound includes f + zoom, the next column's first frame, so neighbouring columns share a
    // sample and the trace has no gaps on steep slopes.
    for (int32_t i = f + 1; i <= f + zoom && i < frames; ++i) {
      const int32_t v = y(i);
      haut = std::min(haut, v);
      bas = std::max(bas, v);
    }
    Ligne(x, haut, x, bas);
  }
}

// Layers go from back to front: background, grid, attack area, waveform, then the inverted
// selection, with the markers last so that the inversion doesn't change their colours.
void DessineVueOndeRect(bool active) {
  const Rect& v = gVue.vue;
  PenState saved{};
  GetPenState(&saved);
  PenNormal();
  Couleur(0x1800, 0x1C00, 0x2000);  // view background
  PaintRect(&v);
  const int32_t milieu = (v.top + v.bottom) / 2;
  Couleur(0x3000, 0x3800, 0x4000);  // grid
  for (int32_t x = v.left + 16; x < v.right; x += 16) Ligne(x, v.top, x, v.bottom - 1);
  for (int32_t y = milieu - 16; y > v.top; y -= 16) Ligne(v.left, y, v.right - 1, y);
  for (int32_t y = milieu + 16; y < v.bottom; y += 16) Ligne(v.left, y, v.right - 1, y);
  Couleur(0x7000, 0x7800, 0x8000);  // axis
  Ligne(v.left, milieu, v.right - 1, milieu);
  Couleur(0, 0, 0);
  FrameRect(&v);
  Handle h = SonCourant();
  if (ValideVo(h)) {
    // Locked for the column drawing; the earlier state is put back afterwards, so a handle that
    // was already locked stays so.
    const int8_t etat = HGetState(h);
    HLock(h);
    Rect onde = v;
    // The waveform stops 8 pixels above the bottom, leaving the loop marker band clear.
    onde.bottom = static_cast<int16_t>(v.bottom - 8);
    const EtatEditionSon& e = GetEtatEditionSon();
    const int32_t xa = XDeEchantillon(e.attaque);
    if (xa > 0 && e.attaque > 0) {
      Rect bleu{static_cast<int16_t>(v.top + 1), static_cast<int16_t>(v.left + 1), static_cast<int16_t>(v.bottom - 1),
                Court(std::min<int32_t>(xa - 1, v.right - 1))};
      Couleur(0, 0, 49152);
      if (bleu.right > bleu.left) PaintRect(&bleu);
    }
    if (!active) PenPatGray();
    Rect clip{static_cast<int16_t>(v.top + 1), static_cast<int16_t>(v.left + 1), static_cast<int16_t>(onde.bottom),
              static_cast<int16_t>(v.right - 1)};
    if (GetOptionFantome() && e.selectionDebut > 0) {
      const int32_t debut = std::max(0, e.selectionDebut - 20 * ZoomCourant());
      Rect r = clip;
      r.left = Court(std::max<int32_t>(clip.left, XDeEchantillon(debut)));
      Couleur(36864, 0, 0);
      if (r.left < r.right) DessineColonnesOnde(h, debut, ZoomCourant(), r);
      const int32_t xs = XDeEchantillon(e.selectionDebut);
      if (xs >= clip.left && xs < clip.right) Ligne(xs, clip.top, xs, clip.bottom - 1);
    }
    Couleur(0, 65535, 0);
    DessineColonnesOnde(h, PremierEchantillonVisible(), ZoomCourant(), clip);
    // Ends the gray pattern of an inactive view before the selection and markers are drawn.
    PenNormal();
    InverseSelection();
    DessineMarqueursBoucle();
    if (xa > 0 && e.attaque > 0 && xa >= v.left && xa < v.right) {
      Couleur(65535, 0, 0);
      Triangle(xa - 3, v.top, xa + 3, v.top, xa, v.top + 6);
    }
    HSetState(h, etat);
    // An edit may have changed the length since the last draw, so the scroll limit is recomputed
    // here.
    AppliqueMaxDefilement();
  }
  // SetPenState restores the pen's place, size, mode and pattern but not the colours, so these are
  // set back to black on white by hand.
  const RGBColor blanc{65535, 65535, 65535};
  RGBBackColor(&blanc);
  Couleur(0, 0, 0);
  SetPenState(&saved);
}

void DessineVueOnde(DialogPtr dialog, int16_t item) {
  Rect r{};
  GetItemRect(dialog, item, &r);
  if (r.left != gVue.vue.left || r.top != gVue.vue.top || r.right != gVue.vue.right || r.bottom != gVue.vue.bottom)
    PlaceVueOnde(r);
  gDialogueVue = dialog;
  // The repaint covers the caret and the cursor. Were they still marked as drawn, the next erase
  // would invert clean pixels and leave a stray line.
  gVue.caretMontre = false;
  gVue.curseurLecture = -1;
  DessineVueOndeRect(IsItemActif(dialog, item));
}

// With a null dialog, redraws the last one drawn by DessineVueOnde, or does nothing if there was
// none. The caller's port is put back.
void RedessineVueOnde(DialogPtr dialog) {
  if (dialog == nullptr) dialog = gDialogueVue;
  if (dialog == nullptr) return;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&dialog->window.port);
  DessineVueOnde(dialog, kItemVueOnde);
  SetPort(saved);
}

// Moves the bounds of a running preview too, so playback follows the new selection.
void DefinitSelection(int32_t start, int32_t end) {
  EtatEditionSon& e = GetEtatEditionSon();
  e.selectionDebut = start;
  e.selectionFin = end;
  Handle h = SonCourant();
  const int32_t hz = HertzVo(h), sortie = HertzFrequenceEchantillon(GetFrequenceSortieNumerique());
  if (gApercuOnde.joue && hz > 0 && sortie > 0) {
    // The preview copy is at the output rate, so frames are rescaled: frame 1000 at 22050 Hz is
    // 2000 at 44100. The product is taken in 64 bits because it can exceed 32.
    const int64_t a = static_cast<int64_t>(start) * sortie / hz, b = static_cast<int64_t>(end) * sortie / hz;
    SetBornesSonDirect(&gApercuOnde.requete, static_cast<int32_t>(a), static_cast<int32_t>(b));
  }
}

// A negative end means no selection and gives an empty rectangle. An empty selection returns false
// but still fills the rectangle. The left edge is limited to 0, not to the view, so
// InverseSelection trims it.
bool RectSelection(Rect* rect) {
  const EtatEditionSon& e = GetEtatEditionSon();
  *rect = Rect{};
  if (e.selectionFin < 0) return false;
  const int32_t droite = gVue.vue.right;
  rect->left = Court(std::clamp(XDeEchantillon(e.selectionDebut), 0, droite));
  rect->right = Court(std::clamp(XDeEchantillon(e.selectionFin), 0, droite));
  rect->top = static_cast<int16_t>(gVue.vue.top + 1);
  rect->bottom = static_cast<int16_t>(gVue.vue.bottom - 1);
  return e.selectionDebut < e.selectionFin;
}

void InverseSelection() {
  Rect r{};
  if (!RectSelection(&r)) return;
  r.left = std::max<int16_t>(r.left, static_cast<int16_t>(gVue.vue.left + 1));
  r.right = std::min<int16_t>(r.right, static_cast<int16_t>(gVue.vue.right - 1));
  if (r.right <= r.left) return;
  RGBColor fore{}, back{};
  GetForeColor(&fore);
  GetBackColor(&back);
  const RGBColor blanc{65535, 65535, 65535}, noir{0, 0, 0};
  RGBBackColor(&blanc);
  RGBForeColor(&noir);
  InvertRect(&r);
  RGBForeColor(&fore);
  RGBBackColor(&back);
}

namespace {
// Inverting twice restores the pixels, provided selection, scroll and zoom haven't changed in
// between, since x is recomputed each time. A caret not wholly in view is skipped.
void BasculeCaret() {
  const EtatEditionSon& e = GetEtatEditionSon();
  const int32_t x = XDeEchantillon(e.selectionDebut);
  if (x < gVue.vue.left || x + 2 > gVue.vue.right) return;
  Rect r{static_cast<int16_t>(gVue.vue.top + 1), Court(x), static_cast<int16_t>(gVue.vue.bottom - 1), Court(x + 2)};
  InvertRect(&r);
}
}  // namespace

// Each call flips the caret, so repeated calls make it blink. It applies only to an empty
// selection.
void MontreCurseurInsertion() {
  const EtatEditionSon& e = GetEtatEditionSon();
  if (SonCourant() == nullptr || e.selectionDebut != e.selectionFin) {
    gVue.caretMontre = false;
    return;
  }
  BasculeCaret();
  gVue.caretMontre = !gVue.caretMontre;
}

// To be called before the selection or scroll changes, while the caret's x is still the one it was
// drawn at.
void CacheCurseurInsertion() {
  if (!gVue.caretMontre) return;
  BasculeCaret();
  gVue.caretMontre = false;
}

// The start triangle points right and the end one left, both into the loop. The 7-pixel margin
// keeps a marker that is partly outside the band.
void DessineMarqueurBoucle(int32_t frame, bool endMarker) {
  const int32_t x = XDeEchantillon(frame);
  if (x < gVue.bande.left - 7 || x > gVue.bande.right + 7) return;
  const Rect& b = gVue.bande;
  PenSize(1, 1);
  Couleur(61440, 0, 0);
  const int16_t alpha = GetForeAlpha();
  SetForeAlpha(200);
  Ligne(x, gVue.vue.top, x, b.bottom - 1);
  SetForeAlpha(255);
  Triangle(x, b.top, endMarker ? x - 4 : x + 4, b.top + 4, x, b.bottom + 1);
  SetForeAlpha(alpha);
}

// Equal bounds mean no loop.
void DessineMarqueursBoucle() {
  const EtatEditionSon& e = GetEtatEditionSon();
  if (e.debutBoucle == e.finBoucle) return;
  DessineMarqueurBoucle(e.debutBoucle, false);
  DessineMarqueurBoucle(e.finBoucle, true);
}

namespace {
// Drawn in XOR mode, so a second call with the same frame and the same view erases it.
void TraceCurseur(int32_t frame) {
  const int32_t x = XDeEchantillon(frame);
  if (x < gVue.vue.left - 2 || x > gVue.vue.right + 2) return;
  const int16_t mode = PenMode(kModePatXor);
  Couleur(0, 0, 0);
  Ligne(x, gVue.vue.top, x, gVue.vue.bottom - 1);
  PenMode(mode);
}
}  // namespace

// A curseurLecture of -1 means no cursor is on screen, so a repeated call draws nothing.
void EffaceCurseurOnde() {
  if (gVue.curseurLecture >= 0) TraceCurseur(gVue.curseurLecture);
  gVue.curseurLecture = -1;
}

// The player's position is in output frames and is converted back: 2000 at 44100 Hz is frame 1000
// at 22050. Draws in the current port, which the caller must have set to the dialog's.
void SuitCurseurLecture() {
  EffaceCurseurOnde();
  if (!gApercuOnde.joue) return;
  const int32_t hz = HertzVo(SonCourant()), sortie = HertzFrequenceEchantillon(GetFrequenceSortieNumerique());
  if (hz <= 0 || sortie <= 0) return;
  const int64_t p = static_cast<int64_t>(GetPositionSonDirect(&gApercuOnde.requete)) * hz / sortie;
  gVue.curseurLecture = static_cast<int32_t>(p);
  TraceCurseur(gVue.curseurLecture);
}

void DefileVue(bool towardStart) {
  EffaceCurseurOnde();
  // About one pixel: at zoom 100 and pas 8, 12 steps are 96 frames. When the zoom is below pas,
  // the least move is one step.
  const int32_t pas = std::max<int32_t>(1, ZoomCourant() / gVue.pas);
  SetDefilement(gVue.defilement + (towardStart ? -pas : pas));
  RedessineVueOnde(nullptr);
}

// The bar's own value is taken first, so parts outside 20 to 23 redraw at the position the bar
// already shows. Parts 20 and 21 move one small step, 22 and 23 a page.
void ActionDefilement(ControlHandle bar, int16_t part) {
  if (bar != nullptr) gVue.defilement = GetControlValue(bar);
  // A page is the width of the view in scroll steps: 500 pixels at zoom 100 and pas 8 make 6250.
  const int32_t page = std::max<int32_t>(1, LargeurVue() * ZoomCourant() / gVue.pas);
  switch (part) {
    case 20: DefileVue(true); return;
    case 21: DefileVue(false); return;
    case 22: SetDefilement(gVue.defilement - page); break;
    case 23: SetDefilement(gVue.defilement + page); break;
    default: break;
  }
  EffaceCurseurOnde();
  RedessineVueOnde(nullptr);
}

std::string TexteFormatOnde() {
  Handle h = SonCourant();
  if (!ValideVo(h)) return std::string();
  char a[256], b[256];
  Formate(a, sizeof a, GetChaineMessage(223), HertzVo(h), EnteteVo(h)->bits);
  // Bits times frames over 8192 (8 bits by 1024) is the data size in kilobytes: 16 * 44100 / 8192
  // = 86.
  Formate(b, sizeof b, GetChaineMessage(224),
          static_cast<int32_t>(static_cast<int64_t>(EnteteVo(h)->bits) * TramesVo(h) / 8192));
  std::string r = std::string(a) + "\r" + b;
  const EtatEditionSon& e = GetEtatEditionSon();
  if (e.instrument != nullptr && e.instrument->sons.IsCustomDigitalSounds) r += "\rModif.";
  return r;
}

// Lines are parted by a carriage return, which DessineLignes splits on.
std::string TextePositionsOnde() {
  Handle h = SonCourant();
  if (!ValideVo(h)) return std::string();
  const EtatEditionSon& e = GetEtatEditionSon();
  char a[256], b[256], c[256];
  if (e.selectionDebut < e.selectionFin)
    Formate(a, sizeof a, GetChaineMessage(218), e.selectionDebut, e.selectionFin);
  else
    Formate(a, sizeof a, GetChaineMessage(219), e.selectionDebut);
  if (e.debutBoucle != e.finBoucle)
    Formate(b, sizeof b, GetChaineMessage(220), e.debutBoucle, e.finBoucle, e.finBoucle - e.debutBoucle);
  else
    Formate(b, sizeof b, GetChaineMessage(221), 0);
  Formate(c, sizeof c, GetChaineMessage(222), TramesVo(h));
  return std::string(a) + "\r" + b + "\r" + c;
}

namespace {
// Each line takes 10 pixels, and lines below the item are left out. The font and size are then set
// to 0 and 12, not to what they were before.
void DessineLignes(DialogPtr dialog, int16_t item, const std::string& text) {
  Rect r{};
  GetItemRect(dialog, item, &r);
  EraseRect(&r);
  TextFont(3);
  TextSize(9);
  Rect ligne = r;
  size_t debut = 0;
  while (debut <= text.size() && ligne.top < r.bottom) {
    size_t fin = text.find('\r', debut);
    if (fin == std::string::npos) fin = text.size();
    ligne.bottom = static_cast<int16_t>(std::min<int32_t>(ligne.top + 10, r.bottom));
    TETextBox(text.data() + debut, static_cast<int32_t>(fin - debut), &ligne, 0);
    ligne.top = static_cast<int16_t>(ligne.top + 10);
    debut = fin + 1;
  }
  TextFont(0);
  TextSize(12);
}
}  // namespace

void DessineFormatOnde(DialogPtr dialog, int16_t item) { DessineLignes(dialog, item, TexteFormatOnde()); }
void DessinePositionsOnde(DialogPtr dialog, int16_t item) { DessineLignes(dialog, item, TextePositionsOnde()); }

bool IsApercuOnde() { return gApercuOnde.joue; }

// Converts the whole sample to 16 bits at the output rate and plays the selection, or sets no
// bounds when it is empty. The copy lets the edited sample change without touching what is being
// played.
bool DemarreApercuOnde() {
  LibereApercu();
  Handle h = SonCourant();
  if (TramesVo(h) == 0) return false;
  Handle copie = CvtBuffDugit(h, 16, GetFrequenceSortieNumerique(), 0);
  if (copie == nullptr) return false;
  gApercuOnde.requete.echantillon = copie;
  const EtatEditionSon& e = GetEtatEditionSon();
  const int32_t hz = HertzVo(h), sortie = HertzFrequenceEchantillon(GetFrequenceSortieNumerique());
  if (e.selectionDebut < e.selectionFin && hz > 0) {
    gApercuOnde.requete.debut = static_cast<int32_t>(static_cast<int64_t>(e.selectionDebut) * sortie / hz);
    gApercuOnde.requete.fin = static_cast<int32_t>(static_cast<int64_t>(e.selectionFin) * sortie / hz);
  }
  // joue is still false here, so the cleanup frees the copy without stopping anything.
  if (!JoueSonDirect(&gApercuOnde.requete)) {
    LibereApercu();
    return false;
  }
  gApercuOnde.joue = true;
  return true;
}

// The cursor is erased first, while the view still matches it. Does nothing when no preview runs.
void ArreteEcouteZone() {
  if (!gApercuOnde.joue) return;
  EffaceCurseurOnde();
  LibereApercu();
  if (gDialogueVue != nullptr) InvalItem(gDialogueVue, 46);
}

// Must be polled. True once per preview that ends by itself, since stopping clears joue.
bool VerifieFinApercuOnde() {
  if (!gApercuOnde.joue || !IsSonDirectFini()) return false;
  ArreteEcouteZone();
  return true;
}

// True only for a Command key handled here. The space bar starts or stops the preview but still
// returns false.
bool ToucheEditeurSon(DialogPtr dialog, const EventRecord* event) {
  if (event == nullptr || event->what != keyDown) return false;
  const char c = static_cast<char>(event->message & 0xFF);
  if ((event->modifiers & cmdKey) == 0) {
    if (c == ' ') {
      if (gApercuOnde.joue) ArreteEcouteZone();
      else DemarreApercuOnde();
      if (dialog != nullptr) InvalItem(dialog, 46);
    }
    return false;
  }
  // An edit changes the length, the selection or the markers: the two displays follow the view.
  auto edition = [dialog](int16_t item) {
    ExecuteMenuEdition(dialog, item);
    RedessineVueOnde(dialog);
    if (dialog != nullptr) {
      InvalItem(dialog, kItemFormatOnde);
      InvalItem(dialog, kItemPositionsOnde);
    }
  };
  switch (std::toupper(static_cast<unsigned char>(c))) {
    case 8: edition(kEditionSilence); return true;
    case '+':
    case '-': {
      // The zoom is in frames per pixel, so + shows a longer stretch of the sample and - a shorter
      // one, down to 1.
      DefinitZoom(static_cast<int16_t>(std::max(1, ZoomCourant() + (c == '-' ? -1 : 1))));
      EffaceCurseurOnde();
      RedessineVueOnde(dialog);
      return true;
    }
    case 'A': edition(kEditionToutSelectionner); return true;
    case 'B':
      // Item 3 is the automatic loop. It concerns the loop bounds, so only the positions text is
      // refreshed beside the view.
      ExecuteMenuTransformation(dialog, 3);
      RedessineVueOnde(dialog);
      if (dialog != nullptr) InvalItem(dialog, kItemPositionsOnde);
      return true;
    case 'C': edition(kEditionCopie); return true;
    case 'E': edition(28); return true;
    case 'I': edition(27); return true;
    case 'R': edition(kEditionRecadre); return true;
    case 'V': edition(kEditionColle); return true;
    case 'X': edition(kEditionCoupe); return true;
    case 'Z': edition(kEditionAnnule); return true;
    default: return false;
  }
}
