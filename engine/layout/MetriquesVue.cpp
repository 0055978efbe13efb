/*
 * Turns the positions of staves and of the items on them between three forms: a model that does
 * not depend on the zoom, view units at the score's resolution, and window pixels.
 * SetViewMusicFontSizes derives a staff's scale and base line, and RecalculeMetriquesVuePortees
 * runs it on the staves before stacking their bands. The conversions between model and view read
 * those stored values, so they are right only after that pass. ZoomedItemWindowRect works from the
 * staff's frame and screen scale instead. The save and restore pair brackets work done at another
 * zoom.
 */
#include "engine/layout/MetriquesVue.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/layout/BarGeometry.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/Zoom.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/score/Portee.h"
#include "engine/score/Tablature.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Partition.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/text/IxelFontNames.h"

namespace {

// Right edge given to the bands whatever the length of the score; only their top and bottom carry
// a position.
constexpr int32_t kBandeDroite = 268435455;

bool PlainChant(PorteeHandle staff) { return (*staff)->kind == TypePorteePlainChant; }

// Without a score the resolution is 72, at which one point is one view unit.
int32_t ZoomScore(PartitionHandle score) { return score != nullptr ? (*score)->resolutionH : 72; }

// Rounded half away from zero into 16 bits.
int16_t Arrondi16(float v) {
  // NaN and the infinities become 0, since the clamp below would let NaN through to an undefined
  // cast.
  if (!std::isfinite(v)) return 0;
  // Halves go outward on both sides: 2.5 gives 3 and -2.5 gives -3, where a bare floor(v + 0.5)
  // would give -2.
  const float r = v < 0 ? -std::floor(-v + 0.5f) : std::floor(v + 0.5f);
  return static_cast<int16_t>(std::clamp(r, -32768.0f, 32767.0f));
}

int32_t Arrondi32(float v) {
  if (!std::isfinite(v)) return 0;
  // Worked in double because a float cannot hold 2147483647: it would round up to 2147483648, and
  // the cast would overflow.
  const double r = v < 0 ? -std::floor(-static_cast<double>(v) + 0.5) : std::floor(static_cast<double>(v) + 0.5);
  return static_cast<int32_t>(std::clamp(r, -2147483647.0, 2147483647.0));
}

int16_t C16(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

int16_t Vue(PartitionHandle score, int32_t points) { return C16(PointsToViewUnits(score, points)); }

// The view scale as a divisor: a staff of no size counts as one of 72.
float EchelleVueDiviseur(PorteeHandle staff) {
  // The stored scale is 0 when the staff's size is 0, and YModele divides by it. The fallback is
  // the same formula with size 72: at resolution 72, 72 x 72 / 864 = 6.
  const float e = (*staff)->metriquesVue.echelle;
  if (e > 0) return e;
  return 72.0f * static_cast<float>(ZoomScore((*staff)->score)) / (PlainChant(staff) ? 648.0f : 864.0f);
}

// Model y (from the reference line) to view y, and back.
// The score view draws a staff in its window frame, below the window's bands and scrolled:
// what its frame lies from its band in the score; 0 in the page views, which convert their own.
int32_t DecalageFenetre(PorteeHandle staff) {
  const PorteeRecord* s = *staff;
  if (s->score == nullptr || IsVueMode1(s->score) || IsPartitionVueModePage(s->score)) return 0;
  // Added to the band's top in YVue, this cancels it and leaves the frame's top, so the stacking
  // of the bands has no effect in the scrolled view.
  return s->frame.top - s->metriquesVue.bande.top;
}

int32_t YVue(PorteeHandle staff, int32_t y) {
  const PorteeRecord* s = *staff;
  // Dividing by the model line spacing and multiplying by the view one changes the unit. For size
  // 24 at resolution 144 the spacings are 2 and 4, so y = 10 lands 20 below the base line. The sum
  // is held to 16 bits although the return type is wider.
  return Arrondi16(static_cast<float>(y) * 100.0f / EchelleModelePortee(staff) * (0.01f * s->metriquesVue.echelle) +
                   static_cast<float>(s->metriquesVue.bande.top + DecalageFenetre(staff)) +
                   static_cast<float>(s->formesBande.ligneBaseVue));
}

int32_t YModele(PorteeHandle staff, int32_t y) {
  const PorteeRecord* s = *staff;
  // Undoes YVue in reverse order: the three offsets come off first, then the scale. With the
  // spacings 2 and 4, a distance of 20 gives 10 again.
  const float d = static_cast<float>(y - s->metriquesVue.bande.top - DecalageFenetre(staff) - s->formesBande.ligneBaseVue);
  return Arrondi32(d * 100.0f / EchelleVueDiviseur(staff) * (0.01f * EchelleModelePortee(staff)));
}

// Free x in 1/32 points to view units and back.
int32_t XLibreVue(PartitionHandle score, int32_t x) { return MulDivRound(x, ZoomScore(score), 72) / 32; }

int32_t XLibreModele(PartitionHandle score, int32_t x) {
  const int32_t m = MulDivRound(x, 72, ZoomScore(score)) * 32;
  // A small distance can round to nothing: 1 view unit at resolution 288 is a quarter of a point.
  // When non-zero rounding is on, it becomes one whole point (32) with the sign of x.
  if (m != 0 || x == 0 || !GetNonZeroRounding()) return m;
  return x > 0 ? 32 : -32;
}

// The offset in points of a view x past the time's own x.
int16_t Decalage(PartitionHandle score, int32_t ecart) {
  return ecart == 0 ? 0 : C16(ViewUnitsToPoints(score, ecart));
}

void Minimum8(LongRect* m) {
  // Tests for a width under 8, so 10..17 becomes 10..18. The top left corner stays put, and an
  // inverted rectangle is also brought to 8.
  if (m->left + 7 >= m->right) m->right = m->left + 8;
  if (m->top + 7 >= m->bottom) m->bottom = m->top + 8;
}

}  // namespace

namespace {

// The largest text size whose glyphs the toolkit measures at their own size.
constexpr float kTailleMesureMax = 4000.0f;

}  // namespace

float LargeurTeteMusique(float taille) {
  // Measuring changes the current port's font, size and face, so they are read here and put back
  // before returning.
  const int16_t font = GetPortTextFont();
  const float size = GetPortTextSizeF();
  const int16_t face = GetPortTextFace();
  const int16_t musique = GetMusicSymbolFontNumber();
  TextFont(musique != -1 ? musique : 0);  // font numbers may be negative; -1 is "none"
  // Glyphs are measured up to 4096 pixels: a larger size (a staff at a printer's resolution) is
  // measured smaller and scaled, so the width stays in proportion at every resolution.
  const float mesure = std::min(taille * 10.0f, kTailleMesureMax);
  IxelTextSizeF(mesure);
  TextFace(0);
  // The mapping is a setting outside this function: it is off only while character 207 is
  // measured, then returns to what it was.
  const Boolean mapping = GetSymbolFontMapping();
  SetSymbolFontMapping(false);
  // The last factor undoes the cap: size 600 asks for 6000, is measured at 4000 and multiplied by
  // 1.5. A size of 0 takes the factor 1, which avoids dividing by zero.
  const float w = IxelCharWidthF(207) * 0.08588235f * (mesure > 0.0f ? taille * 10.0f / mesure : 1.0f);
  SetSymbolFontMapping(mapping);
  TextFont(font);
  IxelTextSizeF(size);
  TextFace(face);
  return w;
}

int16_t TailleDiviseurPortee(PorteeHandle staff) {
  const int16_t t = staff != nullptr ? (*staff)->fichier.SymbolDefaultSize : 72;
  return t > 0 ? t : static_cast<int16_t>(72);
}

// The staff must not be null here, because its kind is read, although TailleDiviseurPortee accepts
// null. Size 24 gives 2 points, or about 2.67 on plainchant.
float EchelleModelePortee(PorteeHandle staff) {
  return static_cast<float>(TailleDiviseurPortee(staff)) / (PlainChant(staff) ? 9.0f : 12.0f);
}

void SetViewMusicFontSizes(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->score == nullptr) return;
  PartitionHandle score = (*staff)->score;
  const int16_t taille = (*staff)->fichier.SymbolDefaultSize;
  // View size of the music font, which the head width and both stroke widths derive from. The
  // divisions below are whole: 48 gives 6 and 3.
  const int32_t d = taille == 0 ? 0 : PointsToViewUnits(score, taille);
  MetriquesVuePortee& m = (*staff)->metriquesVue;
  m.largeurTete = LargeurTeteMusique(static_cast<float>(d));
  m.traitA = C16(d / 8);
  m.traitB = C16(d / 15);
  // Line spacing in view units: size 24 at resolution 144 gives 24 x 144 / 864 = 4. The raw size
  // is used, so a size of 0 gives a scale of 0, which EchelleVueDiviseur replaces when dividing.
  m.echelle = static_cast<float>(taille) * (PlainChant(staff) ? 1.0f / 648.0f : 1.0f / 864.0f) *
              static_cast<float>(ZoomScore(score));
  FormesBandePortee& f = (*staff)->formesBande;
  f.hauteurVue = Vue(score, (*staff)->staffHeight);
  f.ligneBaseVue = Vue(score, (*staff)->baseLine);
  f.yAccordsEcran = C16(DocToScreen((*staff)->fichier.ChordYPosition));
  f.yAccordsVue = Vue(score, (*staff)->fichier.ChordYPosition);
  f.yParolesVue = Vue(score, (*staff)->fichier.LyricsYPosition);
  // Comes last because the slot receives only the staff: the view metrics above and screenExtra
  // are already set when it runs.
  if (TablatureRecord** tab = GetPartStaffRecord(staff)) {
    (*tab)->screenExtra = Vue(score, (*tab)->extraSpace);
    if ((*tab)->ops.slots[OpTabMiseEnPage] != nullptr)
      (*tab)->ops.slots[OpTabMiseEnPage](reinterpret_cast<intptr_t>(staff), 0, 0, 0, 0, 0, 0);
  }
}

// Returns 0 when either staff is null. The head width, the strokes and the chord and lyrics
// positions are not copied, so B keeps its own.
float CopieMetriquesVerticales(PorteeHandle a, PorteeHandle b) {
  if (a == nullptr || b == nullptr) return 0;
  if (a == b) return (*a)->metriquesVue.echelle;
  const PorteeRecord* s = *a;
  PorteeRecord* t = *b;
  t->metriquesVue.bande = s->metriquesVue.bande;
  t->metriquesVue.echelle = s->metriquesVue.echelle;
  t->formesBande.ligneBaseVue = s->formesBande.ligneBaseVue;
  t->formesBande.hauteurVue = s->formesBande.hauteurVue;
  // These are the staff's own heights and not just view values, so B's later metrics start from
  // A's base line and height.
  t->baseLine = s->baseLine;
  t->staffHeight = s->staffHeight;
  t->hauteurPortee = s->hauteurPortee;
  TablatureRecord** de = GetPartStaffRecord(a);
  TablatureRecord** vers = GetPartStaffRecord(b);
  // The tablature offsets move only when both staves have a tablature record and the records
  // differ.
  if (de != nullptr && vers != nullptr && de != vers) {
    (*vers)->extraSpace = (*de)->extraSpace;
    (*vers)->screenExtra = (*de)->screenExtra;
    (*vers)->screenValue = (*de)->screenValue;
    (*vers)->screenScale = (*de)->screenScale;
  }
  return t->metriquesVue.echelle;
}

// Walks the staves with y as the top of the next free band. A lender of height 40, a staff sharing
// its band and ending the group, then a staff of height 50 get 0..40, 0..40 and 40..90. During a
// group y stays at its top, and it grows by the lender's height when the group ends.
void RecalculeMetriquesVuePortees(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  int32_t y = 0;
  PorteeHandle preteur = nullptr;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle staff = (*score)->staves[i];
    if (staff == nullptr) continue;
    // Runs before the visibility test, so hidden staves have current metrics too.
    SetViewMusicFontSizes(staff);
    PorteeRecord* s = *staff;
    if (!s->shown) {
      s->metriquesVue.bande = LongRect{0, kBandeDroite, y, y};
      s->hauteurPortee = 0;
      // A hidden staff can be the last of a group. The lender's height must still be added here,
      // or the next staff would be stacked over the group.
      if (preteur != nullptr && !PartageBande(s)) {
        y += (*preteur)->hauteurPortee;
        preteur = nullptr;
      }
      continue;
    }
    if (preteur != nullptr) {
      // Must follow SetViewMusicFontSizes, which would otherwise overwrite the borrowed scale and
      // base line with the staff's own.
      CopieMetriquesVerticales(preteur, staff);
      // The staff's own flag decides whether the group goes on; the copy above does not touch it.
      if (!PartageBande(*staff)) {
        y += (*preteur)->hauteurPortee;
        preteur = nullptr;
      }
      continue;
    }
    s->hauteurPortee = s->formesBande.hauteurVue;
    s->metriquesVue.bande = LongRect{0, kBandeDroite, y, y + s->hauteurPortee};
    if (PartageBande(s))
      preteur = staff;
    else
      y += s->hauteurPortee;
  }
}

// With free set, l and r are ignored. Otherwise each edge is the pixel of its tick plus its own
// offset in points.
void ModelToZoomedPoint(PorteeHandle staff, const LongRect* m, bool free, int16_t l, int16_t r, LongRect* v) {
  if (staff == nullptr || m == nullptr || v == nullptr) return;
  PartitionHandle score = (*staff)->score;
  v->top = YVue(staff, m->top);
  v->bottom = YVue(staff, m->bottom);
  if (free) {
    v->left = XLibreVue(score, m->left);
    v->right = XLibreVue(score, m->right);
  } else {
    v->left = TimeToPixel(score, m->left) + PointsToViewUnits(score, l);
    v->right = TimeToPixel(score, m->right) + PointsToViewUnits(score, r);
  }
}

void ZoomedPointToModel(PorteeHandle staff, const LongRect* v, bool free, LongRect* m, int16_t* l, int16_t* r) {
  if (staff == nullptr || v == nullptr || m == nullptr) return;
  PartitionHandle score = (*staff)->score;
  m->top = YModele(staff, v->top);
  m->bottom = YModele(staff, v->bottom);
  int16_t dl = 0, dr = 0;
  if (free) {
    m->left = XLibreModele(score, v->left);
    m->right = XLibreModele(score, v->right);
  } else {
    m->left = PixelToTime(score, v->left);
    m->right = PixelToTime(score, v->right);
    // PixelToTime can land on a tick whose pixel is not the one asked for, and the remainder is
    // kept in points. For a view x of 106, a tick at 100 and two view units per point, the offset
    // is 3, which ModelToZoomedPoint adds back.
    dl = Decalage(score, v->left - TimeToPixel(score, m->left));
    dr = Decalage(score, v->right - TimeToPixel(score, m->right));
  }
  if (l != nullptr) *l = dl;
  if (r != nullptr) *r = dr;
  Minimum8(m);
}

void MoveZoomedItemTo(PorteeHandle staff, const LongRect* v, bool free, LongRect* m, int16_t* l, int16_t* r) {
  if (staff == nullptr || v == nullptr || m == nullptr) return;
  PartitionHandle score = (*staff)->score;
  // Taken before m is changed. With free unset this is a length in ticks, so the width in pixels
  // may differ at the new place.
  const int32_t largeur = m->right - m->left;
  const int32_t haut = YModele(staff, v->top);
  const int32_t gauche = free ? XLibreModele(score, v->left) : PixelToTime(score, v->left);
  // Uses the old top, so it must come before the next line. For 10..30 moved to 50, the bottom is
  // 30 + 50 - 10 = 70 and the height stays 20.
  m->bottom = m->bottom + haut - m->top;
  m->top = haut;
  m->left = gauche;
  m->right = gauche + largeur;
  int16_t dl = 0, dr = 0;
  if (!free) {
    dl = Decalage(score, v->left - TimeToPixel(score, m->left));
    // The right edge is the new left plus the old length; its offset takes up the distance from
    // there to the view rectangle's right.
    dr = Decalage(score, v->right - TimeToPixel(score, m->right));
  }
  if (l != nullptr) *l = dl;
  if (r != nullptr) *r = dr;
  Minimum8(m);
}

int32_t ZoomedItemWindowRect(DocumentPartition* doc, PorteeHandle staff, int32_t a, const LongRect* m, int16_t l,
                             int16_t r, bool free, Rect* out) {
  // This also returns 1, with out left untouched, so the result does not tell whether a rectangle
  // was written.
  if (staff == nullptr || m == nullptr || out == nullptr) return 1;
  PartitionHandle score = (*staff)->score;
  const PorteeRecord* s = *staff;
  // The staff's screen scale takes the place of metriquesVue.echelle in the same formula as YVue,
  // measured from the frame's top and the screen base line.
  const float ecran = s->layoutValues[1];
  auto y = [&](int32_t v) {
    return Arrondi16(static_cast<float>(s->frame.top + s->formesBande.ligneBaseEcran) +
                     0.01f * ecran * (static_cast<float>(v) * 100.0f / EchelleModelePortee(staff)));
  };
  // Keeps positions within 32000 either way, computed in 64 bits where the sum could overflow,
  // before the offsets are added and C16 narrows the result.
  auto borne = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -32000, 32000)); };
  int32_t gauche, droite;
  if (IsVueMode1(score) || IsPartitionVueModePage(score)) {
    const int32_t base = s->frame.left - a;
    if (free) {
      gauche = borne(base + ScoreXToPageX(score, XLibreVue(score, m->left)));
      // The width comes from the model length, not from converting the right edge, so only the
      // left edge goes through the page conversion.
      droite = gauche + DocToScreen(m->right - m->left) / 32;
    } else {
      gauche = borne(base + ScoreXToPageX(score, TimeToPixel(score, m->left)));
      droite = borne(base + ScoreXToPageX(score, TimeToPixel(score, m->right)));
    }
  } else {
    int32_t base = s->frame.left - a + (score != nullptr ? (*score)->widestHeader : 0);
    // A negative a also takes the document's horizontal scroll off the origin.
    if (a < 0) base -= EngineXDefilement(doc);
    if (free) {
      gauche = borne(base + static_cast<int64_t>(static_cast<float>(DocToScreen(m->left)) / 32.0f));
      droite = borne(base + static_cast<int64_t>(static_cast<float>(DocToScreen(m->right)) / 32.0f));
    } else {
      gauche = borne(static_cast<int64_t>(base) + TimeToPixel(score, m->left));
      droite = borne(static_cast<int64_t>(base) + TimeToPixel(score, m->right));
    }
  }
  // The offsets apply with free set as well, unlike in ModelToZoomedPoint.
  gauche += DocToScreen(l);
  droite += DocToScreen(r);
  *out = Rect{y(m->top), C16(gauche), y(m->bottom), C16(droite)};
  // Mirroring comes last, on the finished window rectangle, and changes nothing while it is off.
  RectMiroir(out);
  return 1;
}

namespace {

// The saved block owns a second handle, so it must be released through RestaureMetriquesPortees,
// which frees both.
struct MetriquesSauvees {
  int16_t widestHeader;
  int16_t zoom;
  int16_t resolutionH;
  float viewScale;
  Handle portees;  // MetriquesPortee entries
};

// The staves' metriquesVue and formesBande are not kept here: after a restore they still hold the
// other zoom's values until the metrics are computed again.
struct MetriquesPortee {
  Rect frame;
  int16_t baseLine, lineSpacing;
  float layoutValues[4];
  int16_t headerWidth;
  float layoutScale;
  int16_t layoutTrailing;
  int16_t partExtra, partValue;
  float partScale;
  uint8_t hasPart;
};

}  // namespace

Handle SauveMetriquesPortees(PartitionHandle score) {
  if (score == nullptr) return nullptr;
  Handle h = IxelNewHandleClear(sizeof(MetriquesSauvees), FourCC("prma"));
  if (h == nullptr) return nullptr;
  int16_t n = (*score)->staves ? (*score)->staffCount : 0;
  Handle portees = IxelNewHandleClear(static_cast<int32_t>(n * sizeof(MetriquesPortee)), FourCC("prmb"));
  if (portees == nullptr) {
    // The first block is freed when the second cannot be made, so a null result leaves nothing
    // behind.
    IxelDisposeHandle(h);
    return nullptr;
  }
  for (int16_t i = 0; i < n; i++) {
    const PorteeRecord* s = *(*score)->staves[i];
    MetriquesPortee m{};
    m.frame = s->frame;
    m.baseLine = s->baseLine;
    m.lineSpacing = s->lineSpacing;
    std::memcpy(m.layoutValues, s->layoutValues, sizeof m.layoutValues);
    m.headerWidth = s->headerWidth;
    m.layoutScale = s->layoutScale;
    m.layoutTrailing = s->layoutTrailing;
    if (s->partRecord != nullptr) {
      const TablatureRecord* t = reinterpret_cast<const TablatureRecord*>(*s->partRecord);
      m.hasPart = 1;
      m.partExtra = t->screenExtra;
      m.partValue = t->screenValue;
      m.partScale = t->screenScale;
    }
    reinterpret_cast<MetriquesPortee*>(*portees)[i] = m;
  }
  MetriquesSauvees* m = reinterpret_cast<MetriquesSauvees*>(*h);
  m->widestHeader = (*score)->widestHeader;
  m->zoom = static_cast<int16_t>(GetZoomResolution());
  m->resolutionH = (*score)->resolutionH;
  m->viewScale = (*score)->viewScale;
  m->portees = portees;
  return h;
}

void RestaureMetriquesPortees(PartitionHandle score, Handle saved) {
  if (saved == nullptr) return;
  // Copied out of the block, so the inner handle stays reachable for the frees at the end. Those
  // run even when the score is null.
  MetriquesSauvees m = *reinterpret_cast<MetriquesSauvees*>(*saved);
  if (score != nullptr) {
    SetZoomResolution(m.zoom);
    (*score)->widestHeader = m.widestHeader;
    (*score)->viewScale = m.viewScale;
    (*score)->resolutionH = m.resolutionH;
    // Entries are matched to staves by index, up to the smaller count, so a staff list that grew
    // or shrank meanwhile is not overrun.
    int32_t n = IxelGetHandleSize(m.portees) / static_cast<int32_t>(sizeof(MetriquesPortee));
    int16_t count = (*score)->staves ? (*score)->staffCount : 0;
    for (int32_t i = 0; i < n && i < count; i++) {
      const MetriquesPortee& e = reinterpret_cast<MetriquesPortee*>(*m.portees)[i];
      PorteeRecord* s = *(*score)->staves[i];
      s->frame = e.frame;
      s->baseLine = e.baseLine;
      s->lineSpacing = e.lineSpacing;
      std::memcpy(s->layoutValues, e.layoutValues, sizeof s->layoutValues);
      s->headerWidth = e.headerWidth;
      s->layoutScale = e.layoutScale;
      s->layoutTrailing = e.layoutTrailing;
      // Needs a tablature both at the save and now; a record added since keeps its values.
      if (e.hasPart && s->partRecord != nullptr) {
        TablatureRecord* t = reinterpret_cast<TablatureRecord*>(*s->partRecord);
        t->screenExtra = e.partExtra;
        t->screenValue = e.partValue;
        t->screenScale = e.partScale;
      }
    }
  }
  IxelDisposeHandle(m.portees);
  IxelDisposeHandle(saved);
}
