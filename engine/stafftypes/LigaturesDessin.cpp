/*
 * Draws a run of stem entries: stems, beams or lone flags, and tuplet signs.
 * DessineLigaturesGroupe splits the run into beam groups; DessineGroupe fits a straight beam line
 * to each, writes the new stem ends and offsets back into the entries, then feeds beam segments to
 * a one-slot buffer that joins neighbours of equal level. With full set, the finished entries are
 * then copied into the tuplet list. DessineNoletGroupe places a sign from the stem entries, so it
 * needs the ends that the beam pass leaves there. The pending beam, the tuplet list and the
 * current thickness and gap share gEtat.
 */
#include "engine/stafftypes/LigaturesDessin.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/stafftypes/HampesCrochets.h"
#include "engine/stafftypes/Ligatures.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/stafftypes/SymbolesPortee.h"
#include "engine/stafftypes/ValeursNotes.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/Zoom.h"
#include "engine/prefs/GraphicSetup.h"
#include "engine/score/MetriquesPortee.h"
#include "engine/score/PorteeQueries.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelFloatShapes.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Needed for a curve as well as for a bracket: without this bit DessineSigneNolet stops after the
// number, even when kNoletCourbe is set.
constexpr uint8_t kNoletCrochet = 0x02;
constexpr uint8_t kNoletCourbe = 0x04;
constexpr uint8_t kNoletSansNombre = 0x08;
constexpr uint8_t kNoletInverse = 0x20;
constexpr int32_t kMaxNolets = 256;

// A negative niveau means there is nothing to draw; the coordinates count only once a segment has
// set niveau to its level.
struct SegmentEnAttente {
  int32_t niveau = -2;  // -1 none started, -2 flushed
  int32_t direction = 0;
  float x1 = -1.0f, y1 = -1.0f, x2 = -1.0f, y2 = -1.0f;
};

// What the beam drawing keeps between calls: the pending beam and the tuplet list.
struct EtatLigatures {
  SegmentEnAttente attente;
  Handle nolets = nullptr;  // kMaxNolets EntreeNolet, made on the first filing
  int32_t nbNolets = 0;
  // Set by DessineLigaturesGroupe when it has a staff; with a null staff the values of the
  // previous run stay in force.
  float epaisseur = 1.0f, ecart = 1.0f;  // of the run being drawn, quarter points
};
EtatLigatures gEtat;

bool DansNolet(const EntreeHampe& e) { return NoletMult(e.nolet.ratio) != 0 && e.nolet.ratio != kRatioSansNolet; }

// Files a copy of the entry, so later changes to the stem list do not reach it. Entries beyond
// kMaxNolets, or filed when the allocation fails, are dropped silently. A lone entry gets height 5
// just as a curve does.
void Depose(const EntreeHampe& e, uint8_t premier, uint8_t groupe, int32_t decalage, bool seul) {
  if (gEtat.nbNolets >= kMaxNolets) return;
  if (gEtat.nolets == nullptr) {
    gEtat.nolets = IxelNewHandleClear(kMaxNolets * static_cast<int32_t>(sizeof(EntreeNolet)), FourCC("tpll"));
    if (gEtat.nolets == nullptr) return;
  }
  EntreeNolet& n = reinterpret_cast<EntreeNolet*>(*gEtat.nolets)[gEtat.nbNolets++];
  n = EntreeNolet{};
  n.premier = premier;
  n.groupeLigature = groupe;
  n.decalageX = decalage;
  n.inverse = (e.nolet.drapeaux & kNoletInverse) ? 1 : 0;
  n.hauteur = seul || (e.nolet.drapeaux & kNoletCourbe) ? 5 : e.nolet.tailleV;
  n.tension = e.nolet.tension;
  n.hampe = e;
}

void Couleur(PorteeHandle staff, const EntreeHampe& e) { SetCouleurTraitPortee(staff, e.couleur); }

// A null staff or a staff without a score counts as a page view here, so no carets appear for it.
bool HorsPages(PorteeHandle staff) {
  return staff == nullptr || (*staff)->score == nullptr || !IsPartitionVueModePage((*staff)->score);
}

// Draws an arrowhead with its tip at (x, y). It leaves the pen grey and one unit wide, so the
// caller has to set its own colour again before drawing anything else.
void Caret(float x, float y) {
  RGBColor gris = {0xC000, 0xC000, 0xC000};
  RGBForeColor(&gris);
  IxelPenSizeF(1.0f, 1.0f);
  float d = DocToScreenF(2.0f);
  IxelMoveToF(XMiroirF(x - d), y + d);
  IxelLineToF(XMiroirF(x), y);
  IxelLineToF(XMiroirF(x + d), y + d);
}

// The beam y of a group at x: on the straight line through its first and last stem ends.
struct Ligne {
  float x0, y0, pente;
  float Y(float x) const { return y0 + (x - x0) * pente; }
};

// Works in a fixed order: limit the slope, push the line clear of the stems, store the stem ends,
// draw the stems, then the beams. Entry a decides the stem side for the whole group.
void DessineGroupe(PorteeHandle staff, int32_t a, int32_t b, bool full, const TablatureRecord* part) {
  EntreeHampe* premier = GetEntreeHampe(a);
  EntreeHampe* dernier = GetEntreeHampe(b);
  if (premier == nullptr || dernier == nullptr) return;
  const bool bas = premier->versBas != 0;
  const bool tabMode = part != nullptr && (part->flags & 0x21) == 0x21;
  auto bout = [bas](const EntreeHampe* e) { return bas ? e->bas : e->haut; };
  auto poseBout = [bas](EntreeHampe* e, float y) {
    if (bas) {
      e->bas = y;
    } else {
      e->haut = y;
    }
  };

  // Slope limit: the farther end moves towards the nearer one.
  const int32_t pente = staff != nullptr ? PenteMaxLigaturePortee(*staff) : 100;
  // 100 means no limit. Otherwise the two ends may differ by h, which grows with the number of
  // entries: a staff space of 8, four entries and a limit of 25 give 8 * 4 * 25 / 50 = 16. The end
  // that moves is the one nearer its head, so its stem gets longer, not shorter.
  if (pente != 100) {
    int32_t h = static_cast<int32_t>(InterligneEcranPortee(staff)) * (b - a + 1) * pente / 50;
    if (h >= 0) {
      float y1 = bout(premier), y2 = bout(dernier);
      if (!bas) {
        if (y1 > y2 + static_cast<float>(h)) poseBout(premier, y2 + static_cast<float>(h));
        if (y2 > y1 + static_cast<float>(h)) poseBout(dernier, y1 + static_cast<float>(h));
      } else {
        if (y1 < y2 - static_cast<float>(h)) poseBout(premier, y2 - static_cast<float>(h));
        if (y2 < y1 - static_cast<float>(h)) poseBout(dernier, y1 - static_cast<float>(h));
      }
    }
  }

  // The beam line through the group's ends, moved clear of every stem's own end.
  Ligne ligne{premier->x, bout(premier), 0.0f};
  // Two ends at the same x have no slope to compute; the line then stays flat at their mean
  // height, which avoids a division by zero.
  if (dernier->x != premier->x) {
    ligne.pente = (bout(dernier) - bout(premier)) / (dernier->x - premier->x);
  } else {
    ligne.y0 = (bout(premier) + bout(dernier)) / 2.0f;
  }
  // Starting from 0 means the line can only move outwards, away from the heads. With upward stems
  // ending at 100, 90 and 100 the line lies at 100, the middle stem passes it by 10, and the whole
  // line rises to 90.
  float depasse = 0.0f;
  int32_t n = 0;
  for (int32_t i = a; i <= b; ++i) {
    EntreeHampe* e = GetEntreeHampe(i);
    float d = bas ? bout(e) - ligne.Y(e->x) : ligne.Y(e->x) - bout(e);
    depasse = std::max(depasse, d);
    n = std::max<int32_t>(n, e->nbCrochets);
  }
  // Tablature rhythm parts leave room for one more beam, counting the beamed and the short.
  if (tabMode) {
    int32_t m = 0;
    for (int32_t i = a; i <= b; ++i) {
      const EntreeHampe* e = GetEntreeHampe(i);
      if (e->nbCrochets > 0 || e->valeur < 80640) m = std::max<int32_t>(m, e->nbCrochets);
    }
    n = m + 1;
  }
  // Thickness and gap are in quarter points, hence the division by 4 after the conversion to
  // screen units.
  const float pas = static_cast<float>(DocToScreen(static_cast<int32_t>(gEtat.epaisseur + gEtat.ecart))) / 4.0f;
  // Positive moves down the screen. Further beams are stacked from the line back towards the
  // heads, so from the third beam on the line moves outwards by one step for each: four beams with
  // a step of 3 push it 6 further.
  float decale = bas ? depasse : -depasse;
  if (bas) {
    if (n != 0) decale -= static_cast<float>(DocToScreen(static_cast<int32_t>(gEtat.epaisseur))) / 4.0f;
    if (n > 2) decale += static_cast<float>(n - 2) * pas;
  } else if (n > 2) {
    decale -= static_cast<float>(n - 2) * pas;
  }
  ligne.y0 += decale;

  // Stem offsets, then the stems.
  const float q = DocToScreenF(PlumeHampeQuarts()) / 4.0f;
  const bool miroir = IsDessinMiroir();
  // Every entry, rests included, gets its end on the line, since the beams and the tuplet signs
  // read these fields later. Unmirrored downward stems keep the offset they came with, unless a
  // part record centres them.
  for (int32_t i = a; i <= b; ++i) {
    EntreeHampe* e = GetEntreeHampe(i);
    float y = ligne.Y(e->x);
    poseBout(e, y);
    e->yLigature = y;
    if (!bas) {
      e->decalageX = miroir ? static_cast<float>(DocToScreen(1)) + q : e->largeurTete - q;
    } else if (miroir) {
      e->decalageX = e->largeurTete + q;
    }
    // A part record's stems: at the heads' centre, and moved away from the heads.
    if (part != nullptr) {
      if (part->stemCentred) e->decalageX = bas ? e->largeurTete / 2.0f : -e->largeurTete / 2.0f;
      // Both ends and the beam height move by the same amount, so the stem keeps its length.
      const float d = static_cast<float>(DocToScreen(part->stemOffset)) * (bas ? 1.0f : -1.0f);
      e->haut += d;
      e->bas += d;
      e->yLigature += d;
    }
  }
  const float plume = PlumeHampeQuarts();
  for (int32_t i = a; i <= b; ++i) {
    EntreeHampe* e = GetEntreeHampe(i);
    const float x = e->x + e->decalageX;
    // A negative count marks an entry without a stem, such as a rest. These entries also skip the
    // extent update below, which covers only stems really drawn.
    if (!full || e->nbCrochets < 0 || e->debutLien) {
      if (HorsPages(staff)) Caret(x, e->yLigature);
      continue;
    }
    Couleur(staff, *e);
    SetPenSizeScaled(288, plume, plume);
    IxelMoveToF(XMiroirF(x), e->haut + 1.0f);
    IxelLineToF(XMiroirF(x), e->bas);
    ElargitEtendue(GetEtendueHampes(), x, e->haut);
    ElargitEtendue(GetEtendueHampes(), x, e->bas);
  }

  // Beams between neighbours: equal counts meet halfway, the side with more beams gets a
  // partial beam of a third of the distance (or the longest partial the staff allows).
  ligne.x0 += premier->decalageX;
  // A setting of 0, like a null staff, means partial beams have no upper limit.
  const float partielMax =
      staff != nullptr ? DocToScreenF(static_cast<float>((*staff)->fichier.SecondaryBeamMaxSize)) : 0.0f;
  const int32_t direction = bas ? 1 : 0;
  // The stem loop leaves the colour of its last entry or the caret grey behind; all beams of the
  // group take the first entry's colour.
  Couleur(staff, *premier);
  for (int32_t i = a; i < b; ++i) {
    EntreeHampe* e = GetEntreeHampe(i);
    EntreeHampe* s = GetEntreeHampe(i + 1);
    int16_t gauche = 0, droite = 0, gaucheSuivant = 0, droiteSuivant = 0;
    GetNbBarresCotes(a, b, i, tabMode, &gauche, &droite);
    GetNbBarresCotes(a, b, i + 1, tabMode, &gaucheSuivant, &droiteSuivant);
    // A link that starts on this entry or ends on the next one takes away the beams on that side,
    // so the half of the interval next to it stays open.
    if (e->debutLien) droite = 0;
    if (s->finLien) gaucheSuivant = 0;
    const float x1 = e->x + e->decalageX, x2 = s->x + s->decalageX;
    const float distance = x2 - x1;
    float partiel = distance / 3.0f;
    if (partielMax > 0.0f) partiel = std::min(partiel, partielMax);
    float milieu = x1 + distance / 2.0f;
    // Each interval is cut in two at milieu. With one beam leaving x1 = 0 and two arriving at x2 =
    // 30, partiel is 10 and milieu 20: one beam runs from 0 to 20 and two from 20 to 30.
    int32_t c1 = droite, c2 = gaucheSuivant;
    if (c1 > c2) {
      milieu = x1 + partiel;
    } else if (c2 > c1) {
      milieu = x2 - partiel;
    }
    // A side without beams has to flush the pending line; otherwise the next segment of the same
    // level would extend it straight across the gap.
    auto segment = [&](int32_t c, float xa, float xb) {
      if (c <= 0) {
        FinSegmentsLigature(full);
        return;
      }
      AjouteSegmentLigature(c, direction, full, xa, ligne.Y(xa), xb, ligne.Y(xb));
    };
    segment(c1, x1, milieu);
    segment(c2, milieu, x2);
  }
  // The buffer still holds the last segment. Without this flush the group's final beam would be
  // missing, or would be joined to the next group's.
  FinSegmentsLigature(full);
}

}  // namespace

int32_t NbEntreesNolets() { return gEtat.nbNolets; }

// The pointer leads into the list's own block and is invalid once VideEntreesNolets has run.
EntreeNolet* GetEntreeNolet(int32_t i) {
  if (gEtat.nolets == nullptr || i < 0 || i >= gEtat.nbNolets) return nullptr;
  return reinterpret_cast<EntreeNolet*>(*gEtat.nolets) + i;
}

void VideEntreesNolets() {
  gEtat.nolets = IxelDisposeHandle(gEtat.nolets);
  gEtat.nbNolets = 0;
}

// The list has to be freed first, because the assignment overwrites the only handle to it.
void ResetLigaturesDessin() {
  VideEntreesNolets();
  gEtat = EtatLigatures{};
}

TraitsLigature TraceLignesLigature(int32_t count, int32_t direction, float thickness, float gap,
                                   float x1, float y1, float x2, float y2) {
  const float zoom = static_cast<float>(GetZoomResolution());
  // Beam lines are filled at their thickness: the pen adds no width.
  const float plume = 0.0f;
  // Quarter points to screen units: a thickness of 8 at a resolution of 72 gives 8 * 72 / 288 = 2.
  const float epaisseur = thickness * zoom / 288.0f;
  float ecart = gap * zoom / 288.0f;
  const float montee = std::fabs(y2 - y1), course = std::fabs(x2 - x1);
  if (montee > 0.0f && course > 0.0f) ecart += 2.0f * plume * montee / course;
  const int32_t n = count == 0 ? 1 : count;
  // The height counts the gaps between the lines plus their thicknesses, less one thickness for
  // direction 1. Two lines of thickness 2 with a gap of 1 give 5 for direction 0 and 3 for
  // direction 1.
  TraitsLigature r{count - direction,
                   static_cast<float>(n - 1) * ecart + epaisseur * static_cast<float>(n - direction)};
  if (count < 0) return r;
  if (count == 0) {
    IxelPenSizeF(plume, zoom / 144.0f);
  } else {
    IxelPenSizeF(plume, epaisseur);
  }
  const float pas = (epaisseur + ecart) * (direction == 1 ? -1.0f : 1.0f);
  for (int32_t k = 0; k < n; ++k) {
    const float d = pas * static_cast<float>(k);
    IxelMoveToF(XMiroirF(x1), y1 + d);
    IxelLineToF(XMiroirF(x2), y2 + d);
  }
  // Later drawing code finds the pen back at one unit.
  IxelPenSizeF(1.0f, 1.0f);
  return r;
}

void AjouteSegmentLigature(int32_t level, int32_t direction, bool draw, float x1, float y1,
                           float x2, float y2) {
  // Ends are put in left-to-right order, as the buffer extends a pending line only at its right
  // end.
  if (x2 < x1) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  SegmentEnAttente& p = gEtat.attente;
  // On a change of level the old line is drawn up to the new segment's start, not to its own last
  // end, so the two meet without a hole. At an equal level only the end moves, which is right only
  // while all segments lie on one straight line and share a direction; a flush between groups
  // keeps that true.
  if (level != p.niveau) {
    if (p.niveau >= 0 && draw)
      TraceLignesLigature(p.niveau, p.direction, gEtat.epaisseur, gEtat.ecart, p.x1, p.y1, x1, y1);
    p.niveau = level;
    p.direction = direction;
    p.x1 = x1;
    p.y1 = y1;
  }
  p.x2 = x2;
  p.y2 = y2;
}

void FinSegmentsLigature(bool draw) {
  SegmentEnAttente& p = gEtat.attente;
  if (p.niveau >= 0 && draw)
    TraceLignesLigature(p.niveau, p.direction, gEtat.epaisseur, gEtat.ecart, p.x1, p.y1, p.x2, p.y2);
  // The reset happens even when draw is false, so a measuring pass leaves nothing behind for the
  // next one.
  p = SegmentEnAttente{};
}

void DessineLigaturesGroupe(PorteeHandle staff, int32_t first, int32_t last, bool full,
                            const TablatureRecord* part) {
  // The loops below use the entries without a null check and rely on this test for the whole
  // range.
  if (first < 0 || last < first || GetEntreeHampe(last) == nullptr) return;
  if (staff != nullptr) {
    // The floor of 1 keeps very thin staff settings from making the beams or the gaps vanish.
    gEtat.epaisseur = std::max(1.0f, static_cast<float>(EpaisseurLigaturePortee(*staff) / 2));
    gEtat.ecart = std::max(1.0f, static_cast<float>(EcartLigaturePortee(*staff) / 2));
  }
  const float q = DocToScreenF(PlumeHampeQuarts()) / 4.0f;
  // A lone stem is drawn whatever full says; only its tuplet entry depends on full.
  if (first == last) {
    EntreeHampe* e = GetEntreeHampe(first);
    if (full && DansNolet(*e)) Depose(*e, 0, 0, 0, true);
    DessineHampeEntree(staff, first, q, true, part);
    return;
  }
  // Rests take the stem ends of the next note of the run, else of the closest one before.
  for (int32_t i = first; i <= last; ++i) {
    EntreeHampe* e = GetEntreeHampe(i);
    // -20 marks a rest. Its stem ends must be sensible because DessineGroupe runs its line through
    // the first and last entries and moves it clear of all the others. Rests whose symbol has a
    // stem height of its own keep their ends.
    if (e->nbCrochets != -20 || (e->symbole != nullptr && HauteurHampeSymbole(*e->symbole) != 0)) continue;
    const EntreeHampe* note = nullptr;
    for (int32_t j = i + 1; j <= last && note == nullptr; ++j)
      if (GetEntreeHampe(j)->nbCrochets != -20) note = GetEntreeHampe(j);
    for (int32_t j = i - 1; j >= first && note == nullptr; --j)
      if (GetEntreeHampe(j)->nbCrochets != -20) note = GetEntreeHampe(j);
    if (note != nullptr) {
      e->haut = note->haut;
      e->bas = note->bas;
    }
  }
  // Beam groups: from a beamed entry to the first one after it that is not.
  for (int32_t i = first; i <= last;) {
    int32_t j = i;
    // The flag ties an entry to the one after it, so the group also takes in the first entry
    // without it: flags 1, 1, 0, 0 give a group of entries 0 to 2 and then entry 3 alone.
    if (GetEntreeHampe(i)->ligature) {
      while (j < last && GetEntreeHampe(j)->ligature) ++j;
    }
    if (j > i) {
      DessineGroupe(staff, i, j, full, part);
    } else {
      DessineHampeEntree(staff, i, q, full, part);
    }
    i = j + 1;
  }
  // Tuplets of the run, entry by entry.
  if (!full) return;
  // Filing comes after the beam loop because Depose copies the entries, and the copies should
  // carry the final stem ends and offsets.
  const int32_t tete = staff != nullptr ? static_cast<int32_t>(LargeurTeteEcranPortee(staff)) : 0;
  for (int32_t i = first; i <= last;) {
    const EntreeHampe* e = GetEntreeHampe(i);
    if (!DansNolet(*e)) {
      ++i;
      continue;
    }
    // A run is made of neighbours with the same ratio, and only its first entry is filed as
    // premier.
    int32_t j = i;
    while (j < last && GetEntreeHampe(j + 1)->nolet.ratio == e->nolet.ratio) ++j;
    for (int32_t k = i; k <= j; ++k) {
      const bool finNonLie = k == j && k > first && !GetEntreeHampe(k - 1)->ligature;
      Depose(*GetEntreeHampe(k), k == i ? 1 : 0, 1, finNonLie ? tete : 0, false);
    }
    i = j + 1;
  }
}

void DessineSigneNolet(bool beamed, bool below, int32_t xOffset, const NoletEntree* t, float x1,
                       float y1, float x2, float y2) {
  if (t == nullptr) return;
  const int32_t s = (t->drapeaux & kNoletCourbe) ? 5 : t->tailleV;
  auto U = [](float v) { return DocToScreenF(v); };
  if (below) {
    if (t->inverseDessine) {
      y1 += U(1);
      y2 += U(1);
    }
  } else if (t->inverseDessine) {
    y1 -= U(4);
    y2 -= U(4);
  }
  const float xm = (x1 + x2) / 2.0f, ym = (y1 + y2) / 2.0f;
  // The number sits s + 10 points below the middle or s points above it: 15 and 5 for a size of 5.
  // The value offset is read as a signed byte, so it can move the number either way.
  const float yNombre = (below ? ym + U(static_cast<float>(3 * 5 + (s - 5))) : ym - U(static_cast<float>(5 + (s - 5)))) +
                        static_cast<float>(DocToScreen(static_cast<int8_t>(t->decalageValeur)));
  Rect cadre{};
  // Drawn before the bracket because its width decides how wide the break in the line is.
  const float largeur = DessineNombreTupletNolet(t->ratio, t->drapeaux, &cadre, xm, yNombre);
  if (!(t->drapeaux & kNoletCrochet)) return;
  if (below && !beamed) x2 += static_cast<float>(xOffset / 4);
  if (t->drapeaux & kNoletCourbe) {
    const float dy = below ? U(20) : -U(16);
    // The thickness runs from 6 at tension 0 through 9 at 25 to 12 at 100.
    const float epaisseur = (std::sqrt(static_cast<float>(t->tension) / 100.0f) + 1.0f) * 6.0f;
    DessineCourbeNolet(static_cast<int32_t>(x1 - U(6)), static_cast<int32_t>(y1),
                       static_cast<int32_t>(xm), static_cast<int32_t>(ym + dy),
                       static_cast<int32_t>(x2 + U(6)), static_cast<int32_t>(y2), 20,
                       static_cast<int32_t>(epaisseur));
    // The curve passes over the number, so a rectangle one unit larger is cleared and the number
    // is drawn a second time on top.
    Rect efface = cadre;
    InsetRect(&efface, -1, -1);
    EraseRect(&efface);
    DessineNombreTupletNolet(t->ratio, t->drapeaux, nullptr, xm, yNombre);
    return;
  }
  // A bracket: hooks at both ends joined by the slanted line, broken around the number.
  const float crochet = U(static_cast<float>((below ? 8 : 5) + s));
  const float sens = below ? 1.0f : -1.0f;
  const float l1 = y1 + sens * crochet, l2 = y2 + sens * crochet;
  const float plume = std::max(1.0f, static_cast<float>(GetGraphicSetupCourant()->TupletLineThickNess) *
                                         static_cast<float>(GetZoomResolution()) / 288.0f);
  IxelPenSizeF(plume, plume);
  // The line stays whole when the number is hidden or shifted by more than 7, as there is then
  // nothing in its way.
  const bool coupe = !(t->drapeaux & kNoletSansNombre) && static_cast<int8_t>(t->decalageValeur) <= 7;
  const float demi = largeur / 2.0f + 1.0f;
  if (coupe && xm - demi <= x1) {
    IxelPenSizeF(1.0f, 1.0f);
    return;  // the number is wider than the bracket
  }
  // Height of the slanted line at x, used for both edges of the break; a bracket of zero width
  // takes the left height.
  auto yLigne = [&](float x) { return x2 == x1 ? l1 : l1 + (x - x1) * (l2 - l1) / (x2 - x1); };
  // Each line starts where the pen stopped, so the order matters: left hook, line to the break,
  // jump over the number, line to the right end, right hook.
  IxelMoveToF(XMiroirF(x1), y1);
  IxelLineToF(XMiroirF(x1), l1);
  if (coupe) {
    IxelLineToF(XMiroirF(xm - demi), yLigne(xm - demi));
    IxelMoveToF(XMiroirF(xm + demi), yLigne(xm + demi));
  }
  IxelLineToF(XMiroirF(x2), l2);
  IxelLineToF(XMiroirF(x2), y2);
  IxelPenSizeF(1.0f, 1.0f);
}

void DessineNoletGroupe(bool beamed, int32_t xOffset, int32_t first, int32_t last, bool inverted,
                        int32_t height) {
  EntreeHampe* a = GetEntreeHampe(first);
  EntreeHampe* b = GetEntreeHampe(last);
  if (a == nullptr || b == nullptr || !DansNolet(*a)) return;
  // Drawing also records on each symbol where it stands in the tuplet and which way the sign was
  // turned; entries without a symbol are passed over.
  auto marque = [](EntreeHampe* e, bool premier, bool dernier, bool inverse) {
    if (e->symbole == nullptr) return;
    if (premier) e->symbole->rest[champs_evenement::kNoletPremier] = 1;
    if (dernier) e->symbole->rest[champs_evenement::kNoletDernier] = 1;
    e->symbole->rest[champs_evenement::kNoletInverse] = inverse ? 1 : 0;
  };
  // A single entry gets only its number. The side comes from the entry's own flag, not from
  // inverted, and height is used only in this branch.
  if (first == last) {
    const bool inverse = (a->nolet.drapeaux & kNoletInverse) != 0;
    a->nolet.inverseDessine = inverse ? 1 : 0;
    const float h = DocToScreenF(static_cast<float>(height));
    const float dv = static_cast<float>(DocToScreen(static_cast<int8_t>(a->nolet.decalageV)));
    // Inverting swaps the side: a downward stem puts the sign below, and so does an inverted
    // upward one.
    const bool dessous = (a->versBas != 0) != inverse;
    float x = a->x + a->decalageX + static_cast<float>(DocToScreen(static_cast<int8_t>(a->nolet.decalageH)));
    float y;
    if (dessous) {
      y = a->bas + 3.0f * h + dv;
    } else {
      y = a->haut - 2.0f * h + dv;
      if (!beamed) x += static_cast<float>(xOffset);
    }
    DessineNombreTupletNolet(a->nolet.ratio, a->nolet.drapeaux, nullptr, x, y);
    marque(a, true, true, inverse);
    return;
  }
  float x1 = a->x + static_cast<float>(DocToScreen(static_cast<int8_t>(a->nolet.decalageH)));
  float x2 = b->x + static_cast<float>(DocToScreen(static_cast<int8_t>(b->nolet.decalageH)));
  // Stays true only if the sign is not inverted and all entries are short notes joined by beams.
  // The sign then lines up with the stems: from x to x for downward stems, from right head edge to
  // right head edge for upward ones. Otherwise it spans from the left edge of the first head to
  // the right edge of the last.
  bool pend = !inverted;
  for (int32_t i = first; i <= last && pend; ++i) {
    const EntreeHampe* e = GetEntreeHampe(i);
    if ((i < last && !e->ligature) || e->nbCrochets <= 0 || e->valeur > 40319) pend = false;
  }
  if (pend && a->versBas) {
    x1 = std::trunc(x1);
    x2 = std::trunc(x2);
  } else {
    x2 = std::trunc(x2) + b->largeurTete;
    x1 = std::trunc(x1) + (pend ? a->largeurTete : 0.0f);
  }
  const bool dessous = (a->versBas != 0) != inverted;
  const float y1 = (dessous ? a->bas : a->haut) + static_cast<float>(DocToScreen(static_cast<int8_t>(a->nolet.decalageV)));
  const float y2 = (dessous ? b->bas : b->haut) + static_cast<float>(DocToScreen(static_cast<int8_t>(b->nolet.decalageV)));
  // Works on a copy, so inverseDessine is not stored in the stem entry, unlike in the single-entry
  // case.
  NoletEntree signe = a->nolet;
  signe.inverseDessine = inverted ? 1 : 0;
  DessineSigneNolet(beamed, dessous, xOffset, &signe, x1, y1, x2, y2);
  for (int32_t i = first; i <= last; ++i) marque(GetEntreeHampe(i), i == first, i == last, inverted);
}
