/*
 * Finds how long a symbol's stem is and draws one entry of the stem list. A length is first worked
 * out in stem units, from the symbol's own height or from its distance to the middle line, and
 * then turned into view or screen units. Drawing reduces an entry to one number, its flag count or
 * a negative code for a long value, and that number decides the strokes, the extension of the stem
 * and the flags. The beam subdivision and the kept stem units are state shared by the whole
 * module, so they hold until they are set again or reset.
 */
#include "engine/stafftypes/HampesCrochets.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/stafftypes/StaffTypes.h"
#include "engine/stafftypes/SymbolesPortee.h"
#include "engine/stafftypes/ValeursNotes.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/Zoom.h"
#include "engine/prefs/GraphicSetup.h"
#include "engine/score/MetriquesPortee.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/Tablature.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelShapes.h"

namespace {

struct SubdivisionLigatures {
  int16_t style = 0;
  int16_t seuil = 0;
  int16_t limite = 0;
};
SubdivisionLigatures gSubdivision;

const EvenementRecord* Evenements(PorteeHandle staff) {
  return reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
}

int32_t ArrondiLoinDeZero(double v) {
  // The constant is the largest double below 0.5, so a value just under one half does not get
  // rounded up by the addition itself. Halves still go outward: 2.5 gives 3 and -2.5 gives -3.
  return static_cast<int32_t>(v + (v < 0 ? -0.49999999999999994 : 0.49999999999999994));
}

}  // namespace

float PlumeHampeQuarts() {
  // 288 quarter points make one inch, so 288 / zoom is one pixel: 4 quarter points at 72, 2 at
  // 144. The floor of 1 keeps the division valid for a zoom of 0.
  const float zoom = static_cast<float>(std::max<int32_t>(GetZoomResolution(), 1));
  return std::max(static_cast<float>(GetGraphicSetupCourant()->StemLineThickNess), 288.0f / zoom);
}

void PlumeHampe(bool wide, float* widthOut, float* quarterOut, int32_t thickness, float length) {
  // The thickness is converted while still in quarter points and divided by 4 afterwards; the
  // integer division may give 0, hence the floor of one pixel.
  const int16_t plume = wide ? int16_t{2} : static_cast<int16_t>(std::max(1, DocToScreen(thickness) / 4));
  PenSize(plume, plume);
  const float largeur = DocToScreenF(length);
  if (widthOut != nullptr) *widthOut = largeur;
  if (quarterOut != nullptr) *quarterOut = largeur / 4.0f;
}

namespace {

bool DansNolet(const EntreeHampe* e) { return NoletMult(e->nolet.ratio) != 0; }

// A flag count of 0 or less inside a tuplet: -1 when negative, -997 when 0.
int16_t RegleNolet(int32_t c, bool nolet) {
  // Inside a tuplet a negative count becomes -1, which draws nothing, while 0 becomes -997, which
  // passes the long-value test and still gets a bare stem.
  if (c <= 0 && nolet) return c < 0 ? int16_t{-1} : int16_t{-997};
  return static_cast<int16_t>(c);
}

bool CodeValeurLongue(int16_t k) { return k >= -1000 && k <= -997; }

int16_t Crochets(int32_t i, bool tabMode) {
  const EntreeHampe* e = GetEntreeHampe(i);
  // A missing entry gives -2, below every real flag count, so a neighbour that does not exist
  // never lends a beam.
  return e == nullptr ? int16_t{-2} : GetNbCrochetsEntree(e, tabMode);
}

}  // namespace

void SetSubdivisionLigatures(int16_t style, int16_t threshold, int16_t limit) {
  gSubdivision = {style, threshold, limit};
}

void ResetSubdivisionLigatures() {
  gSubdivision = SubdivisionLigatures{};
  // The kept units refer to a staff handle and a record address, so they are dropped together with
  // the subdivision.
  OublieLongueurHampe();
}

int16_t CalculeLongueurHampe(PorteeHandle staff, const EvenementRecord* symbol, int32_t n, bool noComputation) {
  const int32_t base = 21 + GetGraphicSetupCourant()->StemOffsetLength;
  // The base length is the answer whenever the head's height cannot be asked for; the index check
  // also protects the reads of the neighbouring events below.
  if (noComputation || staff == nullptr || *staff == nullptr || symbol == nullptr || n < 0 ||
      n >= (*staff)->eventCount || (*staff)->ops.positionPoints == nullptr)
    return static_cast<int16_t>(base);
  const int32_t t = symbol->cachedStart > 0 ? symbol->cachedStart : GetDebutEvenement(staff, n);
  // The position slot takes a writable record, so it gets a copy and the caller's symbol stays as
  // it was.
  EvenementRecord copie = *symbol;
  const int32_t y = (*staff)->ops.positionPoints(staff, t, n, &copie, nullptr);
  // Slot 4 places a head in view units with the view line spacing; the screen line spacing
  // differs from it by the view's scale.
  const float demi = 0.5f * (*staff)->metriquesVue.echelle;
  if (!(demi > 0.0f)) return static_cast<int16_t>(base);
  const PorteeRecord* s = *staff;
  // Slot 4 counts from the top of the staff's band: the band top is not subtracted again.
  const double h = (y - s->formesBande.ligneBaseVue) / static_cast<double>(demi);
  // d is the head's distance from the middle line in half spaces, positive above it. A head on the
  // bottom line has h = 0 and d = -4; one on the middle line has h = -4 and d = 0.
  const int32_t d = -4 - ArrondiLoinDeZero(h);
  const bool versBas = (symbol->flags & EvtHampeBas) != 0;
  // A stem that starts on the middle line or points away from it needs no lengthening.
  if (d == 0 || (d > 0 && !versBas) || (d < 0 && versBas)) return static_cast<int16_t>(base);
  // A Scale of 0 counts as 100 rather than dividing by zero.
  const int32_t a = std::abs(d) * 310 / EchelleSymbole(*symbol);
  // A half space is 3.1 stem units, divided by the scale because the units shrink with the symbol
  // later. At 100 % and a base of 21, d = 8 gives 24 units and lengthens the stem, while d = 7
  // gives 21 and changes nothing.
  const EvenementRecord* ev = Evenements(staff);
  // b shifts the length by at most two units according to the beamed neighbours: a higher
  // neighbour adds one for a down stem and takes one away for an up stem.
  int32_t b = 0;
  if ((symbol->flags & EvtLigature) && n < (*staff)->eventCount - 1) {
    if (ev[n + 1].pitch > symbol->pitch) b += 1;
    else if (ev[n + 1].pitch < symbol->pitch) b -= 1;
  }
  // Members chained to the next note belong to the same chord, so the walk passes them and stops
  // at the last note of the previous chord, whose flag tells whether a beam arrives here.
  int32_t p = n - 1;
  while (p >= 0 && (ev[p].flags & EvtChaine)) --p;
  if (p >= 0 && (ev[p].flags & EvtLigature)) {
    if (symbol->pitch < ev[p].pitch) b += 1;
    else if (symbol->pitch > ev[p].pitch) b -= 1;
  }
  if (!versBas) b = -b;
  // The neighbours can take units away, but the result never falls below the base.
  return static_cast<int16_t>(std::max(base, a + b));
}

int16_t GetLongueurHampeUnites(PorteeHandle staff, const EvenementRecord* symbol, int32_t n, bool noComputation) {
  // A height stored in the symbol wins as it stands: neither the base length nor the middle line
  // corrects it.
  if (symbol != nullptr && HauteurHampeSymbole(*symbol) != 0) return HauteurHampeSymbole(*symbol);
  return CalculeLongueurHampe(staff, symbol, n, noComputation);
}

int32_t GetLongueurHampeVue(PorteeHandle staff, const EvenementRecord* symbol, int32_t n) {
  if (staff == nullptr || *staff == nullptr || symbol == nullptr) return 0;
  const int32_t u = GetLongueurHampeUnites(staff, symbol, n, false);
  return static_cast<int32_t>(u * InterlignePortee(*staff) * (EchelleSymbole(*symbol) / 620.0f));
}

namespace {

int32_t HampeVue2DesUnites(PorteeHandle staff, const EvenementRecord* symbol, int32_t u) {
  // 620 is 6.2 units per line spacing times a scale of 100: 31 units at 100 % with a spacing of 10
  // give 50. The fraction is cut off.
  return static_cast<int32_t>(EchelleSymbole(*symbol) * InterligneEcranPortee(staff) * u / 620.0f);
}

// The units last found by the chord drawing, with what they were found from.
struct HampeRetenue {
  bool valide = false;
  PorteeHandle staff = nullptr;
  const EvenementRecord* symbole = nullptr;
  int32_t n = -1;
  int16_t zoom = 0;
  int16_t ajout = 0;
  int16_t unites = 0;
  EvenementRecord copie{};
};
HampeRetenue gHampeRetenue;

}  // namespace

int32_t GetLongueurHampeVue2(PorteeHandle staff, const EvenementRecord* symbol, int32_t n, bool noComputation) {
  if (staff == nullptr || *staff == nullptr || symbol == nullptr) return 0;
  return HampeVue2DesUnites(staff, symbol, GetLongueurHampeUnites(staff, symbol, n, noComputation));
}

void RetientLongueurHampe(PorteeHandle staff, const EvenementRecord* symbol, int32_t n, int16_t units) {
  if (staff == nullptr || *staff == nullptr || symbol == nullptr) {
    OublieLongueurHampe();
    return;
  }
  HampeRetenue& r = gHampeRetenue;
  r.valide = true;
  r.staff = staff;
  r.symbole = symbol;
  r.n = n;
  // Zoom and stem addition are stored next to the units because a change of either makes the kept
  // value stale.
  r.zoom = GetZoomResolution();
  r.ajout = GetGraphicSetupCourant()->StemOffsetLength;
  r.unites = units;
  r.copie = *symbol;
}

void OublieLongueurHampe() { gHampeRetenue.valide = false; }

int32_t GetLongueurHampeVue2Dessin(PorteeHandle staff, const EvenementRecord* symbol, int32_t n) {
  if (staff == nullptr || *staff == nullptr || symbol == nullptr) return 0;
  const HampeRetenue& r = gHampeRetenue;
  // Comparing addresses is not enough, since a record can be edited in place or another one can
  // take its slot; the byte comparison with the copy catches that. A mismatch only costs a new
  // computation.
  if (r.valide && r.staff == staff && r.symbole == symbol && r.n == n && r.zoom == GetZoomResolution() &&
      r.ajout == GetGraphicSetupCourant()->StemOffsetLength && std::memcmp(&r.copie, symbol, sizeof r.copie) == 0)
    return HampeVue2DesUnites(staff, symbol, r.unites);
  return GetLongueurHampeVue2(staff, symbol, n, false);
}

int32_t LongueurVueVersUnites(PorteeHandle staff, int32_t length) {
  const float ls = InterligneEcranPortee(staff);
  // This is the conversion back at 100 %: a length of 50 with a spacing of 10 gives 31 units. A
  // symbol's scale is not taken into account.
  return ls > 0.0f ? static_cast<int32_t>(length * 6.2f / ls) : 0;
}

int16_t GetNbCrochetsEntree(const EntreeHampe* entry, bool tabMode) {
  if (entry == nullptr) return -2;
  const int32_t c = entry->nbCrochets;
  const bool nolet = DansNolet(entry);
  if (!tabMode) return RegleNolet(c, nolet);
  // Tablature rhythm shows one flag more than the notation, so an eighth with one flag gets two.
  // Counts from -10 to 0 go on to be sorted by their length in ticks.
  if (c < -10 || c > 0) return static_cast<int16_t>(c + 1);
  const int32_t v = entry->valeur;
  // The tests run from the longest value down, so each one catches what lies between it and the
  // one before. With 161280 ticks to a whole note, a whole gives -998, a half gives 0 and thus a
  // bare stem, and a quarter falls through to c + 1 = 1 flag.
  if (v >= 645120) return nolet ? int16_t{-1} : int16_t{-1000};
  if (v >= 322560) return nolet ? int16_t{-1} : int16_t{-999};
  if (v >= 161280) return nolet ? int16_t{-1} : int16_t{-998};
  if (v >= 80640) return nolet ? int16_t{-997} : int16_t{0};
  return RegleNolet(c + 1, nolet);
}

void GetNbBarresCotes(int32_t first, int32_t last, int32_t i, bool tabMode, int16_t* left, int16_t* right) {
  int16_t l = -2, r = -2;
  const EntreeHampe* courante = GetEntreeHampe(i);
  // The end stems of a group have one inner side, and the other keeps -2. When first equals last,
  // the right side is the one filled.
  if (i == first) {
    r = Crochets(i, tabMode);
  } else if (i == last) {
    l = Crochets(i, tabMode);
  } else if (courante != nullptr) {
    // g, f and e are the counts of the left neighbour, this stem and the right neighbour. The
    // styles below lower g or e where a subdivision starts, so that fewer beams cross that gap.
    int32_t g = Crochets(i - 1, tabMode), f = Crochets(i, tabMode), e = Crochets(i + 1, tabMode);
    const EntreeHampe* suivante = GetEntreeHampe(i + 1);
    const EntreeHampe* precedente = GetEntreeHampe(i - 1);
    const bool m1 = courante->debutSubdivision != 0;
    const bool m2 = suivante != nullptr && suivante->debutSubdivision != 0;
    const int32_t T = gSubdivision.seuil, L = gSubdivision.limite;
    switch (gSubdivision.style) {
      // With threshold 1 and limit 1 among sixteenths, a subdivision starting here turns g from 2
      // into 1. The result is 1 beam to the left and 2 to the right, and the stem before finds the
      // matching 1 on its right through m2.
      case 1:
        if (f > T) {
          if (m1) g = L;
          if (m2) e = L;
        }
        break;
      case 2: {
        // When both stems already carry exactly the limit, capping at it would leave every beam
        // whole, so one beam less is kept to make the break visible.
        auto ajuste = [&](int32_t v) { return f == v && v == L && L > 1 ? L - 1 : (f > T ? L : v); };
        if (m1) g = ajuste(g);
        if (m2) e = ajuste(e);
        break;
      }
      case 3:
        if (f > T) {
          if (m1) g = L < 2 ? 1 : L - 1;
          if (m2) e = L < 2 ? 1 : L - 1;
        }
        break;
      case 4:
        if (f > T) {
          if (m1) g = 1;
          if (m2) e = 1;
        }
        break;
      default:
        break;
    }
    int32_t gauche, droite;
    // If a neighbour has at least as many beams, all of this stem's beams reach it and the other
    // side takes what both stems share.
    if (f <= g) {
      gauche = f;
      droite = std::min(f, e);
    } else if (f <= e) {
      gauche = g;
      droite = f;
    } else {
      // This stem has more beams than both neighbours, so the surplus becomes a stub on one side.
      // For counts 1, 2, 1 without a subdivision it points left, unless the next value is shorter
      // than the previous one; a subdivision starting here turns it right.
      const bool plusCourte = suivante != nullptr && precedente != nullptr && suivante->valeur < precedente->valeur;
      if (e >= g && (g < e || m1 || (!m2 && plusCourte))) {
        gauche = g;
        droite = f;
      } else {
        gauche = f;
        droite = e;
      }
    }
    l = static_cast<int16_t>(gauche);
    r = static_cast<int16_t>(droite);
  }
  // These two marks are applied last, so they override the counts found above, on the end stems as
  // well.
  if (courante != nullptr) {
    if (courante->debutLien) r = 0;
    if (courante->finLien) l = 0;
  }
  if (left != nullptr) *left = l;
  if (right != nullptr) *right = r;
}

namespace {

// count strokes s / 10 long from (x, y), each truncate(X) from the last, up or down.
void Traits(PorteeHandle staff, const EntreeHampe* entry, float x, float y, int16_t count, bool versLeBas) {
  if (staff == nullptr || *staff == nullptr || entry == nullptr) return;
  const float s = static_cast<float>(DocToScreen(entry->echelle * TailleMusiquePortee(staff) / 100));
  // The step between strokes is cut to whole pixels so that they stay evenly spaced: a size of 48
  // pixels gives 3, and at a scale of 50 % the 1.5 becomes 1.
  const float X = std::trunc(static_cast<float>(DocToScreen(TailleMusiquePortee(staff)) / 15) * entry->echelle / 100.0f);
  SetPenSizeScaled(288, 0.0f, static_cast<float>(EpaisseurLigaturePortee(*staff)));
  for (int16_t k = 0; k < count; ++k) {
    IxelMoveToF(static_cast<float>(XMiroir(static_cast<int32_t>(x))), y);
    LineTo(static_cast<int16_t>(XMiroir(static_cast<int32_t>(x + s / 10.0f))), static_cast<int16_t>(y));
    y += versLeBas ? X : -X;
  }
}

}  // namespace

void DessineCrochetsTraits(PorteeHandle staff, const EntreeHampe* entry, float x, float y, int16_t count) {
  Traits(staff, entry, x, y, count, false);
}

void DessineCrochetsTraitsBas(PorteeHandle staff, const EntreeHampe* entry, float x, float y, int16_t count) {
  Traits(staff, entry, x, y, count, true);
}

namespace {

// Draws the flag glyph code with its origin at (x, y).
void Crochet(int16_t code, float x, float y) {
  IxelMoveToF(static_cast<float>(XMiroir(static_cast<int32_t>(x))), y);
  CaractereSymbole(code);
}

// The strokes of the long-value codes -998 to -1000 at the stem's far end.
void DessineValeurLongue(const EntreeHampe* e, int16_t k, float x, float s, float sw) {
  const float hauteur = std::min(4.0f * sw * GetZoomResolution() / 288.0f, s / 30.0f);
  IxelPenSizeF(0.0f, hauteur);
  // The code itself holds the number of strokes: -998 gives 1, -999 gives 2 and -1000 gives 3.
  // They are stacked from the far end of the stem back toward the head.
  const int32_t n = -997 - k;
  float y = e->versBas ? e->bas : e->haut;
  for (int32_t j = 0; j < n; ++j) {
    IxelMoveToF(static_cast<float>(XMiroir(static_cast<int32_t>(x))), y);
    Line(static_cast<int16_t>(s / 10.0f), static_cast<int16_t>(-s / 20.0f));
    y += e->versBas ? -s / 20.0f : s / 20.0f;
  }
}

}  // namespace

void DessineHampeEntree(PorteeHandle staff, int32_t i, float w, bool drawStem, const TablatureRecord* tab) {
  EntreeHampe* e = GetEntreeHampe(i);
  if (e == nullptr) return;
  const bool tabMode = tab != nullptr && (tab->flags & 0x21) == 0x21;
  SetCouleurTraitPortee(staff, e->couleur);
  const int16_t echelle = e->echelle > 0 ? e->echelle : int16_t{100};
  PoliceSymboles(staff, static_cast<int16_t>(TailleMusiquePortee(staff) * echelle / 100));
  const int16_t k = GetNbCrochetsEntree(e, tabMode);
  // Entries that draw nothing leave here, before they can widen the extent of the stems.
  if (k < 0 && !CodeValeurLongue(k)) return;
  if (DansNolet(e) && e->nbCrochets < 0) return;
  const float sw = PlumeHampeQuarts();
  SetPenSizeScaled(288, sw, sw);
  const bool miroir = IsDessinMiroir();
  if (tab != nullptr && tab->stemHalfLeft) e->decalageX = -e->largeurTete / 2.0f;
  float x;
  if (e->versBas) {
    x = miroir ? e->x + e->largeurTete + w : e->x + e->decalageX;
  } else {
    // The offset is stored in the entry because the flag glyphs of an up stem subtract it again to
    // get back to the head.
    e->decalageX = miroir ? static_cast<float>(DocToScreen(1)) + w : e->largeurTete - w;
    x = e->x + e->decalageX;
  }
  // The extent grows before the tests on drawStem and on the links, so a stem that is not drawn
  // still counts in it.
  ElargitEtendue(GetEtendueHampes(), x, e->haut);
  ElargitEtendue(GetEtendueHampes(), x, e->bas);
  const float s = DocToScreenF(static_cast<float>(echelle * TailleMusiquePortee(staff)));
  // s still holds the factor 100 of the scale, so dividing by 7200 gives a 72nd of the scaled
  // music size, the unit of the flag offsets below.
  const float I = s / 7200.0f;
  if (k <= -998) {
    DessineValeurLongue(e, k, x, s, sw);
    // The strokes changed the pen, so the stem's pen is set again before the stem is drawn.
    SetPenSizeScaled(288, sw, sw);
  }
  if (!drawStem) return;
  if ((e->debutLien || e->finLien) && !e->suiteLiee) return;
  if (!(e->bas > e->haut + 1.0f)) return;
  const float X = static_cast<float>(DocToScreen(TailleMusiquePortee(staff)) / 15) * echelle / 100.0f;
  // From three flags on, the stem grows to carry them. With X = 6 the extension is 6 for three
  // flags, 11 for four and 16 for five or more.
  const float q = k <= 2 ? 0.0f : std::trunc(X + X * 0.8333334f * static_cast<float>(std::min<int16_t>(k, 5) - 3));
  // The extension goes to the flag end: added to the bottom of an up stem it would poke out
  // below the head while its flags rise above the top.
  const float haut = e->versBas ? e->haut + 1.0f : e->haut + 1.0f - q;
  const float bas = e->versBas ? e->bas + q : e->bas;
  MoveToMiroirPlume(static_cast<int16_t>(x), static_cast<int16_t>(haut));
  LineToMiroirPlume(static_cast<int16_t>(x), static_cast<int16_t>(bas));
  if (k <= 0) return;
  // Mirrored drawing placed the stem on the other side of the head, so the flags start a head
  // width further back.
  if (miroir) x -= e->largeurTete + static_cast<float>(DocToScreen(e->versBas ? 1 : 2));
  const bool traits = staff != nullptr && *staff != nullptr && (*staff)->fichier.BeamFlag != 0;
  if (e->versBas) {
    const float fx = x + w - DocToScreenF(80.0f) * static_cast<float>(echelle) / 10000.0f;
    const float y = e->bas;
    if (traits) {
      const float h = k <= 2 ? y - 23 * I : (k == 3 ? y + 2 * X - 19 * I : y + X - 15 * I);
      DessineCrochetsTraits(staff, e, fx, h, k);
    } else if (k <= 2) {
      // One or two flags are a single glyph; from three on, one single-flag glyph is repeated
      // every X.
      Crochet(k == 1 ? 74 : 75, fx, y - 23 * I);
    } else if (k == 3) {
      for (int j = 2; j <= 4; ++j) Crochet(240, fx, y + j * X - 19 * I);
    } else {
      for (int j = 1; j <= k; ++j) Crochet(240, fx, y + j * X - 15 * I);
    }
  } else {
    const float fx = k >= 3 ? x - I / 4 : x;
    const float y = e->haut;
    if (traits) {
      const float h = k <= 2 ? y + 23 * I : (k == 3 ? y - 2 * X + 19 * I : y - X + 15 * I);
      DessineCrochetsTraitsBas(staff, e, fx, h, k);
    } else if (k <= 2) {
      // The music font's glyphs 106 and 107 carry their stem beside a head at their origin:
      // drawn from the stem x they would stand a head width off the stem, so they start at
      // the head.
      Crochet(k == 1 ? 106 : 107, miroir ? fx : fx - e->decalageX, y + 23 * I);
    } else if (k == 3) {
      for (int j = 2; j <= 4; ++j) Crochet(251, fx, y - j * X + 19 * I);
    } else if (k <= 5) {
      for (int j = 1; j <= k; ++j) Crochet(251, fx, y - j * X + 15 * I);
    } else if (k <= 7) {
      // Counting from 0 starts the stack one step closer to the head. Six flags thus end at y - 5
      // * X, as high as five do, which suits a stem extension that stops growing at five.
      for (int j = 0; j < k; ++j) Crochet(251, fx, y + 15 * I - j * X);
    }
  }
}
