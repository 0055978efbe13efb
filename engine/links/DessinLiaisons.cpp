/*
 * Draws ties, slurs, open ties, beams and tuplet brackets into the current port, for one symbol at
 * a time. DessineLiaisonsSymbole is the per-symbol entry: it draws at once the links that stay on
 * their staff or go to an earlier one, and queues beams and links towards a later staff in
 * gEnAttente. DessineLiaisonsEnAttente must run afterwards to draw that queue, and it restores for
 * each entry the measure range that was current at queuing. Both paths go through DessineLiaison,
 * which picks the beam or the curve drawing. Coordinates stay unmirrored until XMiroir is applied
 * at the drawing calls, and the foreground colour is put back after each link.
 */
#include "engine/links/DessinLiaisons.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/links/LiensLigatures.h"
#include "engine/links/OstLiaison.h"
#include "engine/links/OstLiaisonCoule.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/drawing/Courbes.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/ReglagesGraveur.h"
#include "engine/layout/Zoom.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/MetriquesPortee.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/stafftypes/DessinPortees.h"
#include "engine/stafftypes/HampesCrochets.h"
#include "engine/stafftypes/ValeursNotes.h"
#include "engine/score/Partition.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelFloatGeometry.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/render/IxelCurveRender.h"

namespace {

#pragma pack(push, 1)
// One queued link, stored as raw bytes in a Handle. It holds the staff's index rather than its
// handle, so the staff is looked up again, and checked, when the link is drawn.
struct LiaisonEnAttente {
  int16_t portee;
  int16_t reserve;
  int32_t symbole;
  // Screen x of the start of the symbol's measure, or kSansDecalageX when positions are to be used
  // as calculated.
  int32_t decalageX;
  uint8_t tablature;
  // Handed back to DessineLiaison as its set argument: 0 for a tie or slur, 1 for a beam.
  uint8_t set;
  uint16_t reserve2;
  // The measures drawn when it was queued.
  int32_t premiereMesure;
  // A negative first measure, or a last one before the first, means no restriction.
  int32_t derniereMesure;
};
#pragma pack(pop)
// The queue's length is its byte size divided by this size, so padding or a new field changes the
// layout that all its users share.
static_assert(sizeof(LiaisonEnAttente) == 24);

// Null while nothing is queued. The block belongs to this variable until DessineLiaisonsEnAttente
// detaches it.
Handle gEnAttente = nullptr;  // 'lia1'
void ResetLiaisonsEnAttente() { gEnAttente = IxelDisposeHandle(gEnAttente); }
// The constant exists for its initialiser, which registers the reset during static initialisation.
[[maybe_unused]] const bool kLiaisonsEnAttenteReset = RegisterStateReset(StateLayer::kEngine, ResetLiaisonsEnAttente);

// Clamps to the 16-bit range that MoveTo takes, so a far-off position sticks at the limit instead
// of wrapping to the other side: 40000 becomes 32767.
int16_t Court(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

// The segment through the page's mirroring.
void Piece(int16_t style, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t cx, float p, int32_t cy,
           int32_t t) {
  DessineCourbeLiaison(style, XMiroir(x1), y1, XMiroir(x2), y2, XMiroir(cx), p, cy, t);
}

// Returns null for a missing score or staff table and for an index out of range, so callers can
// pass an index that may have gone stale.
PorteeHandle Portee(PartitionHandle score, int32_t i) {
  if (score == nullptr || (*score)->staves == nullptr || i < 0 || i >= (*score)->staffCount) return nullptr;
  return (*score)->staves[i];
}

// Measure m begins a system in the layout being drawn (the page view's systems are in its own
// table, not in the score's).
bool DebutSysteme(PartitionHandle score, int32_t m) { return EstMesureDebutLigne(score, m); }

void AppliqueCouleur(PorteeHandle staff, int16_t couleurBloc, const EvenementRecord* ev) {
  // The link's own colour wins over the event's: 3 over 5 gives 3, and 0 over 5 gives 5. A
  // negative block colour also hides the event's and ends up as the staff's colour.
  int16_t c = couleurBloc != 0 ? couleurBloc : (ev ? GetCouleurEvenement(*ev) : 0);
  if (c > 0) {
    RGBColor rgb{};
    Index2Color(c, &rgb);
    RGBForeColor(&rgb);
  } else {
    SetCouleurDessinPortee(staff, 0);
  }
}

// An open tie: a short tie from the head away from the stem, over about two head widths.
void DessineTenueLibre(PorteeHandle staff, int32_t decalageX, int32_t n, const EvenementRecord* ev, bool tablature) {
  int32_t x = 0, y = 0;
  // Without an anchor nothing is drawn, and the colour has not been touched yet.
  if (!GetPointAccrocheSymbole(staff, n, 1, true, false, tablature, true, &x, &y)) return;
  PartitionHandle score = (*staff)->score;
  if (decalageX != kSansDecalageX && score)
    x += decalageX - GetXDebutMesure(score, GetMesureAtTemps(score, GetDebutEvenement(staff, n)));
  // Stem down puts the curve above the head, stem up below it; smaller y is higher on screen.
  const bool dessus = (ev->flags & EvtHampeBas) != 0;
  const float interligne = std::max(1.0f, InterlignePortee(*staff));
  const int32_t x1 = x + DocToScreen(dessus ? 5 : 4);
  // With a staff space of 8 the curve is 17 document units wide (17.6 truncated), and its control
  // point lies 4 units (4.8 truncated) beyond its ends.
  const int32_t x2 = x1 + DocToScreen(static_cast<int32_t>(interligne * 2.2f));
  const int32_t y1 = y + DocToScreen(dessus ? -4 : 5);
  const int32_t cy = y1 + DocToScreen(static_cast<int32_t>(interligne * (dessus ? -0.6f : 0.6f)));
  RGBColor avant{};
  GetForeColor(&avant);
  AppliqueCouleur(staff, 0, ev);
  Piece(0, x1, y1, x2, y1, (x1 + x2) / 2, 0.0f, cy, DocToScreen(10));
  RGBForeColor(&avant);
}

// A tie or slur; over system breaks one segment per system, only the segments whose measures meet
// the drawn ones (all of them when none are given).
void DessineTieOuSlur(PorteeHandle staff, int32_t decalageX, int32_t n, const EvenementRecord* ev,
                      bool tablature, int32_t slot, MesuresDessinees plage) {
  // S is the start, K the control point and E the end of the whole curve; fs and f receive the
  // symbol at its end.
  PointLiaison S{}, K{}, E{};
  int32_t style = 0;
  PorteeHandle fs = nullptr;
  int32_t f = -1;
  if (!CalculePointsLiaison(true, staff, n, tablature, slot, &S, &K, &E, &style, JeuLiaisons, &fs, &f))
    return;
  const ObjetPortee* o = slot >= 0 ? GetSlotPortee(staff, slot) : GetObjetSymbole(staff, n);
  if (o == nullptr) return;
  // A copy, so the values stay usable whatever the calls below do to the slot's storage.
  const BlocLiaison b = o->liaison;
  // With an explicit slot, the symbol that owns it replaces the n passed in, since the measures
  // and labels below must be those of the owner.
  if (const int32_t p = slot >= 0 ? ProprietaireObjet(staff, slot) : -1; p >= 0) n = p;
  PartitionHandle score = (*staff)->score;
  int32_t mDebut = 0, mFin = 0;
  if (decalageX != kSansDecalageX && score) {
    mDebut = GetMesureAtTemps(score, GetDebutEvenement(staff, n));
    // Looks 3 ticks before the end of the last note, so that a note ending exactly on the barline
    // counts in its own measure: start 900 and duration 100 give 997, not 1000.
    mFin = GetMesureAtTemps(score, GetDebutEvenement(fs, f) + reinterpret_cast<const EvenementRecord*>(
                                                                   *(*fs)->events)[f].duration - 3);
    // One shift for the three points keeps the curve's shape while moving its first measure to
    // decalageX.
    int32_t dx = decalageX - GetXDebutMesure(score, mDebut);
    S.x += dx;
    K.x += dx;
    E.x += dx;
  }
  // A segment over measures [a, z] is drawn when they meet the drawn ones.
  const bool choisit = plage.premiere >= 0 && plage.derniere >= plage.premiere;
  // With measures 4 to 7 drawn, a segment over 2 to 4 passes and one over 8 to 9 does not.
  auto dessinee = [&](int32_t a, int32_t z) { return !choisit || (z >= plage.premiere && a <= plage.derniere); };
  RGBColor avant{};
  GetForeColor(&avant);
  AppliqueCouleur(staff, b.couleur, ev);
  float p = b.parametreCourbe / 100.0f;
  int32_t t = DocToScreen(b.epaisseur);
  PointLiaison d = S;
  int32_t mPiece = mDebut;
  // A slur labels the techniques of its first note at the top of its first segment.
  bool labels = b.typeLien == 0;
  // Clears the flag before drawing, so the labels come out at most once however many segments call
  // this.
  auto etiquette = [&](int32_t cx, int32_t cy) {
    if (!labels) return;
    labels = false;
    const EvenementRecord* e = n >= 0 && n < (*staff)->eventCount
                                   ? reinterpret_cast<const EvenementRecord*>(*(*staff)->events) + n
                                   : nullptr;
    DessineLabelsLiaisonCoulee(staff, n, e, static_cast<float>(XMiroir(cx)), static_cast<float>(cy));
  };
  // Without an offset both measures stay 0, so the curve is never cut. The test on x also keeps
  // the divisions by E.x - S.x below from dividing by zero.
  bool coupe = decalageX != kSansDecalageX && score && mFin > mDebut && mDebut < (*score)->measureCount - 1 &&
               E.x != S.x;
  if (coupe) {
    // Each segment repeats the whole curve's proportions: a is the control point's share of the
    // width, bb its share of the rise. For S (0,100), K (100,90), E (200,120), a is 0.5, the slope
    // 0.1 and bb -0.5; a break at x 120 gives a segment end of (120,112) and a control point of
    // (60,94).
    double a = static_cast<double>(K.x - S.x) / (E.x - S.x);
    double pente = static_cast<double>(E.y - S.y) / (E.x - S.x);
    double bb = E.y == S.y ? 1.0 : static_cast<double>(K.y - S.y) / (E.y - S.y);
    // J is the right edge of measure m, one unit short of the barline. It keeps adding widths
    // across breaks, so x runs on from one system to the next as on a single long line.
    int64_t J = decalageX - DocToScreen(1);
    for (int32_t m = mDebut; m < mFin; ++m) {
      J += GetLargeurMesure(score, m);
      // Only a measure that begins a system cuts the curve. A piece without width is skipped and
      // leaves the start point and mPiece as they were.
      if (!DebutSysteme(score, m + 1) || d.x >= J) continue;
      int32_t jx = static_cast<int32_t>(J);
      int32_t y = static_cast<int32_t>(d.y + pente * (jx - d.x));
      int32_t cx = static_cast<int32_t>(d.x + (jx - d.x) * a);
      // On a level segment the rise is zero and the ratio would flatten the curve, so the control
      // point's own height is used.
      int32_t cy = y == d.y ? K.y : static_cast<int32_t>(d.y + (y - d.y) * bb);
      if (b.epaisseur >= 1 && dessinee(mPiece, m)) {
        Piece(static_cast<int16_t>(style), d.x, d.y, jx, y, cx, p, cy, t);
        if (mPiece == mDebut) etiquette(cx, cy);
      }
      // Cleared even when the first segment was outside the drawn measures, otherwise a
      // continuation on a later system would take the labels.
      labels = false;
      // The continuation starts after the header of the new system's first measure, with 2 units
      // of space.
      d.x = jx + GetLargeurEnteteMesure(score, m + 1) + DocToScreen(2);
      mPiece = m + 1;
      // The next segment starts at the same height.
    }
    // Refits the control point to what remains after the last break; with no break passed, d is
    // still S and the curve keeps its shape up to rounding.
    K.x = static_cast<int32_t>(d.x + (E.x - d.x) * a);
    if (d.y != E.y) K.y = static_cast<int32_t>(d.y + (E.y - d.y) * bb);
  }
  // A curve that is not cut is drawn whatever the measure range; the range only selects among
  // segments. A thickness below 1 draws neither curve nor labels.
  if (b.epaisseur >= 1 && (!coupe || dessinee(mPiece, mFin))) {
    Piece(static_cast<int16_t>(style), d.x, d.y, E.x, E.y, K.x, p, K.y, t);
    etiquette(K.x, K.y);
  }
  RGBForeColor(&avant);
}

// Beams between two points on one side: count beams, each `th` thick and `gap` apart.
int32_t Poutres(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t count, int side, int32_t th,
                int32_t gap) {
  if (count <= 0) return 0;
  float dir = side ? -1.0f : 1.0f;  // side 1: the stack grows upwards
  for (int32_t i = 0; i < count; ++i) {
    // Beam i is i times (thickness + gap) away from the first: with th 4 and gap 2, three beams
    // start at 0, 6 and 12.
    float o = dir * static_cast<float>(i * (th + gap));
    CurvePointF q[4] = {CoinCourbe(float(x1), y1 + o), CoinCourbe(float(x2), y2 + o),
                        CoinCourbe(float(x2), y2 + o + dir * th), CoinCourbe(float(x1), y1 + o + dir * th)};
    DrawCurvePolygon(q, 4, PAINT, 0, 0, 0, 0);
  }
  // The height of the whole stack, by which a stem may have to be lengthened: 3 beams of 4 with
  // gaps of 2 give 16.
  return count * th + (count - 1) * gap;
}

// Counts the tied notes that the event is split into for writing. The split list belongs to this
// function, which disposes of it; no list counts as 0.
int32_t NbMorceaux(PorteeHandle staff, int32_t n) {
  Handle pieces = DecoupeNoteEnLiees(staff, n);
  int32_t nb = pieces ? IxelGetHandleSize(pieces) / static_cast<int32_t>(sizeof(EvenementRecord)) : 0;
  IxelDisposeHandle(pieces);
  return nb;
}

// Stem tip of a member in drawing units.
bool BoutHampe(PorteeHandle staff, int32_t n, bool tablature, int32_t* x, int32_t* y) {
  // Uses the stem side stored in the score, unlike AncreHampeDessinee, which derives it from the
  // beam.
  const EvenementRecord& e = reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[n];
  if (!GetPointAccrocheSymbole(staff, n, (e.flags & EvtHampeBas) ? 1 : 0, false, true, tablature, true, x, y))
    return false;
  *y = GetYBoutHampe(staff, n, tablature, true, *y);
  return true;
}

// A member's stem as the beam drawing draws it: where it leaves the head, and how far the side
// the beam gives it moved it from the side the score's flag gives.
struct HampeDessinee {
  // False when no anchor was found; the stem is then not drawn and decalage stays 0.
  bool ok = false;
  int32_t x = 0, y = 0, decalage = 0;
};

// Member n's stem, drawing units: a note above the beam at height yPoutre has its stem down.
HampeDessinee AncreHampeDessinee(PorteeHandle staff, int32_t n, bool piece, bool tablature, int32_t yPoutre) {
  HampeDessinee h;
  const bool basLu = (reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[n].flags & EvtHampeBas) != 0;
  if (!GetPointAccrocheSymbole(staff, n, basLu ? 1 : 0, piece, true, tablature, true, &h.x, &h.y)) return h;
  h.ok = true;
  // The head's height against the beam decides the side. If that contradicts the flag, the anchor
  // is asked for again on the other side: x going from 100 to 92 gives a decalage of -8. The flag
  // itself is not written.
  const bool bas = h.y < yPoutre;
  if (bas != basLu) {
    const int32_t x0 = h.x;
    h.ok = GetPointAccrocheSymbole(staff, n, bas ? 1 : 0, piece, true, tablature, true, &h.x, &h.y);
    h.decalage = h.ok ? h.x - x0 : 0;
  }
  return h;
}

// Moves the end p of the beam p-q by dx along the beam.
void GlisseSurPoutre(PointLiaison* p, const PointLiaison& q, int32_t dx) {
  if (dx == 0) return;
  // Height first, because it needs the old p->x. For p (100,50), q (200,70) and dx -8, y changes
  // by -1 (1.6 truncated), giving (92,49). A vertical beam only moves sideways.
  if (q.x != p->x) p->y += static_cast<int32_t>(static_cast<int64_t>(dx) * (q.y - p->y) / (q.x - p->x));
  p->x += dx;
}

// The stem of e from its head at (x, y) to the beam at yPoutre, lengthened by ext.
void TraceHampe(const EvenementRecord& e, int32_t x, int32_t y, int32_t yPoutre, int32_t ext) {
  if (e.pitch >= 0 && (e.duration < 80640 || e.style != 26)) LigneBornee(XMiroir(x), y, XMiroir(x), yPoutre + ext);
}

// The chain's groups of one tuplet ratio each get a bracket and their number.
void DessineTriolets(PorteeHandle fs, int32_t f, bool tablature, int32_t decalageX) {
  PartitionHandle score = (*fs)->score;
  int32_t dx = 0;
  if (decalageX != kSansDecalageX && score)
    dx = decalageX - GetXDebutMesure(score, GetMesureAtTemps(score, GetDebutEvenement(fs, f)));
  PorteeHandle cs = fs;
  // c walks the chain from its first member; each pass handles one group, from g to l, and leaves
  // c on the first member of the next.
  int32_t c = f;
  for (int32_t garde = 0; garde < 10000 && c >= 0;) {
    const uint8_t ratio = reinterpret_cast<const EvenementRecord*>(*(*cs)->events)[c].ratio;
    PorteeHandle gs = cs, ls = cs;
    int32_t g = c, l = c;
    // The group runs while the ratio stays and no link breaks it.
    for (; garde < 10000; ++garde) {
      const ObjetPortee* o = GetObjetSymbole(ls, l);
      PorteeHandle ns = nullptr;
      int32_t id = GetLiaisonDebut(ls, l, &ns, JeuLigatures);
      int32_t nn = ns ? ChercheLiaisonFin(ns, id, ls, JeuLigatures) : -1;
      // The cut flag is read on the current member, so the group still includes l and the next one
      // starts at nn. At the chain's end c becomes negative and cs may be null.
      if (nn < 0 || (o && o->ligature.coupureTriolet) ||
          reinterpret_cast<const EvenementRecord*>(*(*ns)->events)[nn].ratio != ratio) {
        cs = ns;
        c = nn;
        break;
      }
      ls = ns;
      l = nn;
    }
    // The low four bits are the number shown, and below 2 there is no bracket: 0x23 shows 3, 0x21
    // nothing.
    if ((ratio & 0x0F) >= 2) {
      int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      if (BoutHampe(gs, g, tablature, &x1, &y1) && BoutHampe(ls, l, tablature, &x2, &y2)) {
        // The group's first member sets the side of the whole bracket: 6 units below the stem tips
        // for stems down, above them otherwise.
        bool bas = (reinterpret_cast<const EvenementRecord*>(*(*gs)->events)[g].flags & EvtHampeBas) != 0;
        int32_t o = DocToScreen(bas ? 6 : -6);
        LigneBornee(XMiroir(x1 + dx), y1, XMiroir(x1 + dx), y1 + o);
        LigneBornee(XMiroir(x1 + dx), y1 + o, XMiroir(x2 + dx), y2 + o);
        LigneBornee(XMiroir(x2 + dx), y2 + o, XMiroir(x2 + dx), y2);
        // The number is at most 15, so two digits and the terminator fit.
        char t[4];
        std::snprintf(t, sizeof t, "%d", ratio & 0x0F);
        GrafPtr port = nullptr;
        GetPort(&port);
        MoveTo(Court(XMiroir((x1 + x2) / 2 + dx)), Court((y1 + y2) / 2 + o));
        if (port) DrawTextInPort(port, t, 0, static_cast<int32_t>(std::strlen(t)), 0);
      }
    }
    // Must come before the next pass reads through cs. The second test ends a chain whose links
    // lead back to its first member.
    if (c < 0 || (cs == fs && c == f)) break;
  }
}

// Draws one link of a beam, from symbol n to the next member; a longer beam is the sum of its
// links, each drawn by its own call.
void DessineLigature(PorteeHandle staff, int32_t decalageX, int32_t n, bool tablature, int32_t slot) {
  const ObjetPortee* o = slot >= 0 ? GetSlotPortee(staff, slot) : GetObjetSymbole(staff, n);
  if (o == nullptr || o->libre) return;
  if (const int32_t p = slot >= 0 ? ProprietaireObjet(staff, slot) : -1; p >= 0) n = p;
  TrieChaineLigature(staff, n);
  // Sorting may have changed the chain, so the object is read again and its outgoing link tested
  // only now.
  o = GetObjetSymbole(staff, n);
  if (o == nullptr || o->ligature.lienSortant <= 0) return;
  const BlocLigature b = o->ligature;
  PorteeHandle fs = nullptr;
  int32_t f = -1;
  bool triolet = false;
  GetChaineLigature(staff, n, &fs, &f, nullptr, nullptr, &triolet);
  PointLiaison S{}, K{}, E{};
  if (!CalculePointsLigature(true, staff, n, tablature, -1, &S, &K, &E)) return;
  PartitionHandle score = (*staff)->score;
  const int32_t dx = decalageX != kSansDecalageX && score
                         ? decalageX - GetXDebutMesure(score, GetMesureAtTemps(score, GetDebutEvenement(staff, n)))
                         : 0;
  S.x += dx;
  K.x += dx;
  E.x += dx;
  const EvenementRecord ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[n];
  // A quarter of the converted value, but at least 1 so that a thin beam stays visible: 18 gives
  // 4, and 3 gives 1 instead of 0. The gap may shrink to 0.
  int32_t th = std::max(1, DocToScreen(b.BeamThickness) / 4);
  int32_t gap = std::max(0, DocToScreen(b.BeamGap) / 4);
  // The stem side comes from the chain's first member, so that all its links stack their beams the
  // same way.
  bool w = (reinterpret_cast<const EvenementRecord*>(*(*fs)->events)[f].flags & EvtHampeBas) != 0;
  // An offset link is moved clear of the main stack. The walk from the first member takes the beam
  // count F of the first link that is not offset; with F 3, th 4 and gap 2 the shift is 12, down
  // for a stem-down start and up otherwise. Below 2 beams nothing moves.
  if (b.decale) {
    int32_t F = 0;
    PorteeHandle cs = fs;
    int32_t c = f;
    for (int32_t garde = 0; garde < 10000; ++garde) {
      const ObjetPortee* co = GetObjetSymbole(cs, c);
      if (co == nullptr || co->ligature.lienSortant <= 0) break;
      if (!co->ligature.decale) {
        F = std::max<int32_t>(F, co->ligature.ligaturesDebut);
        break;
      }
      PorteeHandle ns = nullptr;
      int32_t id = GetLiaisonDebut(cs, c, &ns, JeuLigatures);
      int32_t nc = ns ? ChercheLiaisonFin(ns, id, cs, JeuLigatures) : -1;
      if (nc < 0) break;
      cs = ns;
      c = nc;
    }
    if (F >= 2) {
      int32_t G = (F - 1) * (th + gap) * ((ev.flags & EvtHampeBas) ? 1 : -1);
      S.y += G;
      K.y += G;
      E.y += G;
    }
  }
  // The stems' sides are the drawing's own: the score's stem flags and lengths stay as they are.
  const HampeDessinee hd = AncreHampeDessinee(staff, n, true, tablature, S.y);
  PorteeHandle es = nullptr;
  const int32_t id = GetLiaisonDebut(staff, n, &es, JeuLigatures);
  const int32_t en = es ? ChercheLiaisonFin(es, id, staff, JeuLigatures) : -1;
  const HampeDessinee hf = en >= 0 ? AncreHampeDessinee(es, en, false, tablature, E.y) : HampeDessinee{};
  // S is about to slide, so its old position is kept for E to slide along the original slope.
  const PointLiaison S0 = S;
  GlisseSurPoutre(&S, E, hd.decalage);
  GlisseSurPoutre(&E, S0, hf.decalage);
  int side = w ? 1 : 0;
  // The stack of an offset link grows the opposite way from the chain's other links.
  if (b.decale) side = !side;
  RGBColor avant{};
  GetForeColor(&avant);
  AppliqueCouleur(staff, 0, &ev);
  int32_t retrait = DocToScreen(b.retrait);
  // K splits the link: the half before it has ligaturesDebut beams, the half after it
  // ligaturesFin. The inset applies to the two outer ends only.
  int32_t h1 = Poutres(XMiroir(S.x + retrait), S.y, XMiroir(K.x), K.y, b.ligaturesDebut, side, th, gap);
  Poutres(XMiroir(K.x), K.y, XMiroir(E.x - retrait), E.y, b.ligaturesFin, side, th, gap);
  ReglagesCoulees reg;
  GetReglagesCoulees(score, &reg);
  PlumeHampe(false, nullptr, nullptr, reg.StemLineThickNess, 0.0f);
  // Stem of the start symbol up (or down) to the beam.
  if (hd.ok) {
    const bool dessus = hd.y < S.y;
    // S.y is the stack's first beam. When the stack grows away from the head, the stem is
    // lengthened to cross it: head at 60, beam at 100, h1 16 and side 0 give a stem from 60 to
    // 116. When it grows towards the head the stem crosses it anyway.
    TraceHampe(ev, hd.x + dx, hd.y, S.y, (side == 0 && dessus) ? h1 : (side == 1 && !dessus) ? -h1 : 0);
  }
  // Stem of the end symbol when the chain ends there.
  PorteeHandle ns = nullptr;
  // A member with an outgoing link normally gets its stem from that next link, as its start. One
  // split into several tied notes needs a stem here too, since start and end stems are anchored
  // with different piece values.
  if (hf.ok && (GetLiaisonDebut(es, en, &ns, JeuLigatures) == 0 || NbMorceaux(es, en) >= 2)) {
    const bool dessus = hf.y < E.y;
    // The max keeps a count of 0 from subtracting a gap.
    const int32_t h2 = b.ligaturesFin * th + std::max(b.ligaturesFin - 1, 0) * gap;
    TraceHampe(reinterpret_cast<const EvenementRecord*>(*(*es)->events)[en], hf.x + dx, hf.y, E.y,
               (!dessus || (b.decale != 0) != w) ? 0 : h2);
  }
  // Tuplet marks: once per chain, from its first member.
  if (triolet && fs == staff && f == n) DessineTriolets(fs, f, tablature, decalageX);
  RGBForeColor(&avant);
  // Undoes the stem width set by PlumeHampe, which later lines would otherwise inherit.
  PenSize(1, 1);
}

}  // namespace

// The measure range is read here, at drawing time, which is why the queue sets it before calling.
// Any set other than JeuLigatures is drawn as a tie or slur.
void DessineLiaison(PorteeHandle staff, int32_t decalageX, int32_t n, const EvenementRecord* ev,
                    bool tablature, int32_t slot, int16_t set) {
  if (staff == nullptr) return;
  if (set == JeuLigatures)
    DessineLigature(staff, decalageX, n, tablature, slot);
  else
    DessineTieOuSlur(staff, decalageX, n, ev, tablature, slot, GetMesuresDessinees());
}

void DessineLiaisonsSymbole(PorteeHandle staff, int32_t decalageX, int32_t n, const EvenementRecord* ev,
                            bool tablature, int32_t slot) {
  if (staff == nullptr) return;
  // An open tie is only for a note without an outgoing tie or slur. It needs no slot, so it comes
  // before the slot test.
  if (ev != nullptr && EstTenueLibre(*ev) && GetLiaisonDebut(staff, n, nullptr, JeuLiaisons) <= 0)
    DessineTenueLibre(staff, decalageX, n, ev, tablature);
  if (slot < 0) return;
  const ObjetPortee* o = GetSlotPortee(staff, slot);
  if (o == nullptr || o->libre) return;
  auto queue = [&](uint8_t set) {
    if (gEnAttente == nullptr) gEnAttente = IxelNewHandle(0, FourCC("lia1"));
    if (gEnAttente == nullptr) return;
    // Stored with the link because the range may be another one by the time the queue is drawn.
    const MesuresDessinees plage = GetMesuresDessinees();
    LiaisonEnAttente e{(*staff)->index, 0, n, decalageX, static_cast<uint8_t>(tablature), set, 0,
                       plage.premiere, plage.derniere};
    IxelPtrAndHand(&e, gEnAttente, sizeof e);
  };
  if (o->liaison.lienSortant > 0) {
    // Only a link towards a staff with a higher index waits; one on the same staff or to an
    // earlier one is drawn now.
    if (o->liaison.porteeSortante > (*staff)->index)
      queue(0);
    else
      DessineLiaison(staff, decalageX, n, ev, tablature, slot, JeuLiaisons);
  }
  // Read again because the drawing above may have left the pointer stale. Beams are queued even
  // when they stay on one staff.
  o = GetSlotPortee(staff, slot);
  if (o && !o->libre && o->ligature.lienSortant > 0) queue(1);
}

int32_t NbLiaisonsEnAttente() {
  return gEnAttente ? IxelGetHandleSize(gEnAttente) / static_cast<int32_t>(sizeof(LiaisonEnAttente)) : 0;
}

void DessineLiaisonsEnAttente(PartitionHandle score) {
  if (gEnAttente == nullptr) return;
  Handle h = gEnAttente;
  // From here h belongs to this function, which disposes of it at the end, and a state reset no
  // longer reaches it.
  gEnAttente = nullptr;  // links drawn now queue into a fresh list
  int32_t count = IxelGetHandleSize(h) / static_cast<int32_t>(sizeof(LiaisonEnAttente));
  for (int32_t i = 0; i < count; ++i) {
    // Copied out through *h on each pass, since drawing may allocate and move the block.
    LiaisonEnAttente e = reinterpret_cast<const LiaisonEnAttente*>(*h)[i];
    PorteeHandle staff = Portee(score, e.portee);
    // The score may have changed since queuing, so an entry whose staff or symbol no longer exists
    // is dropped.
    if (staff == nullptr || e.symbole < 0 || e.symbole >= (*staff)->eventCount) continue;
    // Tablature staves keep no descriptions yet: a link drawn as on a plain staff has no
    // positions to borrow there.
    if ((*staff)->kind == TypePorteeTablature && !e.tablature) continue;
    const EvenementRecord ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[e.symbole];
    const MesuresDessinees avant = SetMesuresDessinees(MesuresDessinees{e.premiereMesure, e.derniereMesure});
    // The slot is the one the event has now; the queue does not store it.
    DessineLiaison(staff, e.decalageX, e.symbole, &ev, e.tablature != 0, ev.objectSlot, e.set);
    // Put back after each entry, so the caller's range survives and no entry is drawn with
    // another's.
    SetMesuresDessinees(avant);
  }
  IxelDisposeHandle(h);
}
