/*
 * Gives the tuplet editing code its model and its geometry. Tuplet settings are packed in the
 * bytes of each event record; they are read into a ChampsNolet, changed there and written back
 * whole. Start and end marks on the events delimit a group, and shared settings are copied along
 * it in either direction. From the group's first event come the side and the anchors of the
 * symbol, on which both the hit test and the handles shown under the mouse rely. Code that
 * measures or hits symbols on a staff runs between PosePositionStandard and
 * RetirePositionStandard.
 */
#include "engine/tools/settings/Nolets.h"

#include <algorithm>
#include <cstdlib>

#include "engine/links/ScoreLinks.h"
#include "engine/playback/Playback.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/drawing/PorteesAuPoint.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/layout/EvenementsAuX.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/Zoom.h"
#include "engine/links/EditionLiaisons.h"
#include "engine/links/Hampes.h"
#include "engine/playback/Lecteur.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/MetriquesPortee.h"
#include "engine/stafftypes/HampesCrochets.h"
#include "engine/tools/OutilsSouris.h"
#include "engine/tools/SymbolesAuPoint.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/events/IxelInputState.h"

namespace ce = champs_evenement;

namespace {

int32_t Nb(PorteeHandle staff) { return staff != nullptr ? (*staff)->eventCount : 0; }
using acces_evenements::Evts;
bool Dedans(PorteeHandle staff, int32_t n) { return staff != nullptr && (*staff)->events != nullptr && n >= 0 && n < Nb(staff); }

bool Bas(const EvenementRecord& e) { return (e.flags & EvtHampeBas) != 0; }
int32_t Pts(PorteeHandle staff, int32_t points) { return PointsToViewUnits((*staff)->score, points); }

// The borders belong to the box, so a point exactly on an edge is a hit.
bool DansBoite(int32_t x, int32_t y, int32_t gauche, int32_t droite, int32_t haut, int32_t bas) {
  return x >= gauche && x <= droite && y >= haut && y <= bas;
}

// Every event from `first` up to the next group end or non-tuplet event is a note in a beam
// shorter than a quarter under the tuplet ratio.
bool GroupeLigature(PorteeHandle staff, int32_t first) {
  const EvenementRecord* ev = Evts(staff);
  const ChampsNolet t = ChampsNoletEvenement(staff, first);
  // The inverted symbol flag makes the group count as unbeamed whatever its notes are.
  if (t.flags & IsTupletInvertedSymbol) return false;
  if (t.groupEnd || !EstNoteNolet(ev[first])) return true;
  // For 3 notes in the time of 2 the limit is two thirds of kTicksNoire, the length of a quarter
  // inside the triplet. EstNoteNolet has just required at least 2 in the low half of the ratio, so
  // the divisor is not zero.
  const int32_t limite = TupletDiv(t) * kTicksNoire / TupletMult(t);
  for (int32_t k = first; k < Nb(staff); ++k) {
    // The loop leaves at the group end before looking at that event's beam and duration; the
    // events before it decide.
    if (ev[k].rest[ce::kNoletDernier] || !EstNoteNolet(ev[k])) break;
    if (!(ev[k].flags & (EvtChaine | EvtLigature)) || ev[k].duration >= limite) return false;
  }
  return true;
}

// The anchors of the group's first and last events (the last only when there is one).
struct AncresGroupe {
  // An index of -1 means that end was not found, and its coordinates then stay 0. Test the index
  // before using them.
  int32_t premier = -1, dernier = -1;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

AncresGroupe Ancres(DocumentPartition* doc, PorteeHandle staff, int32_t n) {
  AncresGroupe a;
  a.premier = DebutGroupeNolet(staff, n);
  a.dernier = FinGroupeNolet(staff, n);
  if (a.premier < 0) return a;
  PositionExtremiteNolet(doc, staff, a.premier, a.premier, &a.x1, &a.y1);
  if (a.dernier >= 0) PositionExtremiteNolet(doc, staff, a.premier, a.dernier, &a.x2, &a.y2);
  return a;
}

// The search of TrouveNolet on a staff known to be testable.
int32_t ChercheNolet(DocumentPartition* doc, PorteeHandle staff, PointPartition p, int32_t bar, int32_t* part,
                     int16_t* help) {
  // The nearest event by x decides which test applies. An event at a group end is tested against a
  // box around its own anchor; an inner event is tested first against the number, then against the
  // line between the two anchors.
  const int32_t j = GetEvenementProcheX(staff, bar, p.x, p.y, 1);
  if (!Dedans(staff, j) || !EstNoteNolet(Evts(staff)[j])) return -1;
  const ChampsNolet tj = ChampsNoletEvenement(staff, j);
  if (tj.groupStart || tj.groupEnd) {
    int32_t first = tj.groupStart || j == 0 ? j : DebutGroupeNolet(staff, j);
    if (first < 0) first = j;
    int32_t x = 0, y = 0;
    PositionExtremiteNolet(doc, staff, first, j, &x, &y);
    const int32_t taille = ChampsNoletEvenement(staff, first).TupletSymbolVerticalSize;
    const bool dessous = NoletDessous(staff, first);
    // The box reaches 2 points towards the note and the symbol's size away from it, so `dessous`
    // swaps the two. For a size of 6 above the notes, it goes from 6 points above the anchor to 2
    // below.
    const int32_t haut = dessous ? y - Pts(staff, 2) : y - Pts(staff, taille);
    const int32_t bas = dessous ? y + Pts(staff, taille + 1) : y + Pts(staff, 2);
    if (!DansBoite(p.x, p.y, x - Pts(staff, 2), x + Pts(staff, 2), haut, bas)) return -1;
    *part = 1;
    *help = 281;
    if ((tj.flags & (IsTupletBracket | IsTupletSlur)) == IsTupletBracket) {
      *help = 282;
      // Command on a straight bracket seizes its size instead of its position; curves and missing
      // brackets don't offer this.
      if (IsCommandDown()) *part = 2;
    }
    return j;
  }
  const AncresGroupe a = Ancres(doc, staff, j);
  if (a.premier < 0 || a.dernier < 0) return -1;
  int32_t xj = 0, yj = 0;
  PositionExtremiteNolet(doc, staff, a.premier, j, &xj, &yj);
  const ChampsNolet t = ChampsNoletEvenement(staff, a.premier);
  const int32_t quatre = Pts(staff, 4);
  // The number can be seized by itself when it sits more than 7 points from its normal place or
  // with Command down. Closer in, its box would overlap the line's, and the click goes to the
  // whole symbol.
  if (!(t.flags & IsTupletDontDisplayNumber) && (std::abs(t.TupletValueVerticalOffset) > 7 || IsCommandDown())) {
    const int32_t ecart = Pts(staff, (t.headSide ? 0 : 5) + t.TupletSymbolVerticalSize);
    const int32_t cx = (a.x1 + a.x2) / 2;
    int32_t cy = (a.y1 + a.y2) / 2 + (NoletDessous(staff, a.premier) ? ecart : -ecart);
    cy += Pts(staff, t.TupletValueVerticalOffset);
    if (DansBoite(p.x, p.y, cx - quatre, cx + quatre, cy - quatre, cy + quatre)) {
      *part = 3;
      *help = 283;
      return j;
    }
  }
  *help = 284;
  // The height of the line at xj, by proportion: between (0, 100) and (60, 130), xj = 20 gives 100
  // + 30 * 20 / 60 = 110. The product is taken in 64 bits so it can't overflow, and equal x values
  // skip the division by zero.
  const int32_t yl =
      a.x2 == a.x1 ? a.y1 : static_cast<int32_t>(a.y1 + static_cast<int64_t>(a.y2 - a.y1) * (xj - a.x1) / (a.x2 - a.x1));
  if (!DansBoite(p.x, p.y, xj - quatre, xj + quatre, yl - quatre, yl + quatre)) return -1;
  *part = 1;
  return j;
}

// The handles of the group of event n: its ends and, for a shown number, the number.
void InverseHandlesGroupe(DocumentPartition* doc, PorteeHandle staff, int32_t n) {
  const AncresGroupe a = Ancres(doc, staff, n);
  if (a.premier < 0) return;
  auto poignee = [&](int32_t x, int32_t y) {
    Point w{};
    // Handles whose point has no place in the window are left out.
    if (ScorePointToWindow(doc, PointPartition{x, y}, &w, nullptr)) InversePoignee(PackPoint(w.h, w.v));
  };
  poignee(a.x1, a.y1);
  if (a.dernier < 0) return;
  poignee(a.x2, a.y2);
  const ChampsNolet t = ChampsNoletEvenement(staff, a.premier);
  if (t.flags & IsTupletDontDisplayNumber) return;
  const int32_t quatre = Pts(staff, 4);
  const int32_t y = (a.y1 + a.y2) / 2 + (NoletDessous(staff, a.premier) ? quatre : -quatre) +
                    Pts(staff, t.TupletValueVerticalOffset);
  poignee((a.x1 + a.x2) / 2, y);
}

}  // namespace

// The offsets are stored as unsigned bytes and regain their sign through int8_t: a byte of 251
// reads as -5. The size has its place in ratio2, away from the other settings.
void LitChampsNolet(const EvenementRecord& e, ChampsNolet* out) {
  out->ratio = e.ratio;
  out->flags = e.rest[ce::kTupletDrapeaux];
  out->TupletSymbolHorizontalOffset = static_cast<int8_t>(e.rest[ce::kTupletDecalageH]);
  out->TupletSymbolVerticalOffset = static_cast<int8_t>(e.rest[ce::kTupletDecalageV]);
  out->TupletSymbolVerticalSize = static_cast<int8_t>(e.ratio2);
  out->TupletSymbolCurveTension = static_cast<int8_t>(e.rest[ce::kTupletTension]);
  out->TupletValueVerticalOffset = static_cast<int8_t>(e.rest[ce::kTupletValeurV]);
  out->headSide = e.rest[ce::kNoletInverse];
  out->groupStart = e.rest[ce::kNoletPremier];
  out->groupEnd = e.rest[ce::kNoletDernier];
}

// Returns a copy: changing it has no effect on the score until EcritChampsNolet is called.
ChampsNolet ChampsNoletEvenement(PorteeHandle staff, int32_t n) {
  ChampsNolet t{};
  LitChampsNolet(Evts(staff)[n], &t);
  return t;
}

// Writes back all the fields, group marks and side included. A copy read before another edit of
// the same event would therefore undo that edit, so read, change and write without anything in
// between.
void EcritChampsNolet(EvenementRecord& e, const ChampsNolet& t) {
  e.ratio = t.ratio;
  e.rest[ce::kTupletDrapeaux] = t.flags;
  e.rest[ce::kTupletDecalageH] = static_cast<uint8_t>(t.TupletSymbolHorizontalOffset);
  e.rest[ce::kTupletDecalageV] = static_cast<uint8_t>(t.TupletSymbolVerticalOffset);
  e.ratio2 = static_cast<uint8_t>(t.TupletSymbolVerticalSize);
  e.rest[ce::kTupletTension] = static_cast<uint8_t>(t.TupletSymbolCurveTension);
  e.rest[ce::kTupletValeurV] = static_cast<uint8_t>(t.TupletValueVerticalOffset);
  e.rest[ce::kNoletInverse] = t.headSide;
  e.rest[ce::kNoletPremier] = t.groupStart;
  e.rest[ce::kNoletDernier] = t.groupEnd;
}

// The two halves of the byte must be at least 2 and 1. A ratio of 35 (3 in 2) passes; 0, as in an
// event without a tuplet, doesn't.
bool EstNoteNolet(const EvenementRecord& e) { return (e.ratio & 0x0F) >= 2 && (e.ratio >> 4) >= 1; }

// Walks back to the nearest start mark, n included, and does not look at what lies between. The
// answer thus makes sense for an event already known to belong to a group; -1 means no mark was
// met.
int32_t DebutGroupeNolet(PorteeHandle staff, int32_t n) {
  if (!Dedans(staff, n)) return -1;
  for (int32_t i = n; i >= 0; --i)
    if (Evts(staff)[i].rest[ce::kNoletPremier]) return i;
  return -1;
}

int32_t FinGroupeNolet(PorteeHandle staff, int32_t n) {
  if (!Dedans(staff, n)) return -1;
  for (int32_t i = n; i < Nb(staff); ++i)
    if (Evts(staff)[i].rest[ce::kNoletDernier]) return i;
  return -1;
}

// Carries over what the members of a group have in common. Ratio, the symbol's own offsets, curve
// tension and group marks stay with the destination, so copying can't move a bracket end or merge
// two groups.
void CopieReglagesNolet(const ChampsNolet* source, ChampsNolet* destination) {
  destination->flags = static_cast<uint8_t>((destination->flags & ~kDrapeauxNoletPartages) |
                                            (source->flags & kDrapeauxNoletPartages));
  destination->headSide = source->headSide;
  destination->TupletSymbolVerticalSize = source->TupletSymbolVerticalSize;
  destination->TupletValueVerticalOffset = source->TupletValueVerticalOffset;
}

// Runs from the group's start, or from n when no start is found, through the event with the end
// mark. False means that the staff ran out before an end mark; the events passed on the way have
// then been written all the same.
bool PropageReglagesNolet(PorteeHandle staff, int32_t n) {
  if (!Dedans(staff, n)) return false;
  const ChampsNolet source = ChampsNoletEvenement(staff, n);
  const int32_t first = DebutGroupeNolet(staff, n);
  for (int32_t i = first >= 0 ? first : n; i < Nb(staff); ++i) {
    ChampsNolet t = ChampsNoletEvenement(staff, i);
    CopieReglagesNolet(&source, &t);
    EcritChampsNolet(Evts(staff)[i], t);
    if (t.groupEnd) return true;
  }
  return false;
}

// The opposite direction to PropageReglagesNolet: the group's first event supplies the settings
// and n takes them.
bool AligneSurDebutNolet(PorteeHandle staff, int32_t n) {
  const int32_t first = DebutGroupeNolet(staff, n);
  if (first < 0) return false;
  const ChampsNolet source = ChampsNoletEvenement(staff, first);
  ChampsNolet t = ChampsNoletEvenement(staff, n);
  CopieReglagesNolet(&source, &t);
  EcritChampsNolet(Evts(staff)[n], t);
  return true;
}

bool NoletDessous(PorteeHandle staff, int32_t first) {
  if (!Dedans(staff, first)) return false;
  const bool haut = !Bas(Evts(staff)[first]);
  const bool tetes = ChampsNoletEvenement(staff, first).headSide != 0;
  // The symbol is below when the stem is up and the head side is chosen, or when the stem is down
  // and it is not. The two other pairings put it above.
  return haut == tetes;
}

// `first` decides the side and the beam treatment, `n` is the event whose anchor is wanted; pass
// the same index twice for the first end. An index outside the staff gives 0, 0.
void PositionExtremiteNolet(DocumentPartition*, PorteeHandle staff, int32_t first, int32_t n, int32_t* x,
                            int32_t* y) {
  *x = 0;
  *y = 0;
  if (!Dedans(staff, first) || !Dedans(staff, n)) return;
  const EvenementRecord& en = Evts(staff)[n];
  const ChampsNolet tf = ChampsNoletEvenement(staff, first), tn = ChampsNoletEvenement(staff, n);
  const bool haut = !Bas(Evts(staff)[first]);
  const int32_t tete = static_cast<int32_t>(LargeurTetePortee(*staff));
  int32_t px = GetXEvenement(staff, n);
  int32_t py = GetYSymbolePoints(staff, n);
  const bool dessous = NoletDessous(staff, first);
  // The stem of n points away from the symbol's side.
  const bool oppose = Bas(en) != dessous;
  int32_t e = 0;
  if (GroupeLigature(staff, first)) {
    // In a beamed group with stems up, both ends shift by a head's width, because such stems stand
    // on the right of the heads.
    if (haut) px += tete;
    // A stem pointing away leaves just 9 points between note and symbol; one on the same side has
    // to be cleared over its length, plus 10 points.
    e = oppose ? Pts(staff, 9) : Pts(staff, 10) + GetLongueurHampe(staff, n);
  } else {
    // Without a beam the first anchor stays at the left of its head and the last moves to the
    // right of its own, so the bracket spans both heads.
    if (tn.groupEnd) px += tete;
    // The function wants a record it may write to, so it gets a copy rather than the event of the
    // score.
    EvenementRecord copie = en;
    e = oppose ? Pts(staff, 9) : Pts(staff, 10) + GetLongueurHampeVue(staff, &copie, n);
  }
  // With a group of one event, one of the branches above has already added the head's width; on
  // the head side it is taken off again.
  if (haut && tf.headSide && tf.groupStart && tf.groupEnd) px -= tete;
  *x = px + Pts(staff, tn.TupletSymbolHorizontalOffset);
  *y = (dessous ? py + e : py - e) + Pts(staff, tn.TupletSymbolVerticalOffset);
}

int32_t TrouveNolet(DocumentPartition* doc, PorteeHandle staff, PointPartition point, int32_t bar, int32_t* part,
                    int16_t* help) {
  *part = 0;
  *help = 0;
  if (!PorteeTestable(staff)) return -1;
  // The standard position has to be in force during the search and must be removed on each way
  // out, which is why the search with its many returns is a separate function.
  const PositionStandard garde = PosePositionStandard(staff);
  const int32_t n = ChercheNolet(doc, staff, point, bar, part, help);
  RetirePositionStandard(garde);
  if (n < 0) *part = 0;
  return n;
}

bool SurvolNolet(DocumentPartition* doc, int32_t windowPoint) {
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  PartitionHandle score = doc->currentScore;
  // The zoom resolution is global, so it is saved before being set from the view and put back at
  // the end, whether or not a tuplet was found.
  const int16_t zoom = GetZoomResolution();
  SetZoomFromView(score);
  bool trouve = false;
  for (int16_t k = 0; k < (*score)->staffCount && !trouve; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    if (!PorteeTestable(staff)) continue;
    const Point sp = PointPorteeFenetre(doc, staff, windowPoint);
    const PointPartition p{sp.h, sp.v};
    const PositionStandard garde = PosePositionStandard(staff);
    int32_t part = 0;
    int16_t help = 0;
    int32_t n = ChercheNolet(doc, staff, p, -1, &part, &help);
    if (n < 0) {
      // If no tuplet symbol is under the mouse, the event there may do as well, provided it is a
      // tuplet note; pointing at a note thus shows the handles of its group.
      n = GetIndexSymboleAtPoint(doc, staff, -1, p.x, p.y, true, nullptr);
      if (Dedans(staff, n) && !EstNoteNolet(Evts(staff)[n])) n = -1;
    }
    trouve = Dedans(staff, n) && DebutGroupeNolet(staff, n) >= 0;
    // Has to run before the standard position is removed, so that the handles are placed by the
    // same measures as the hit test.
    if (trouve) InverseHandlesGroupe(doc, staff, n);
    RetirePositionStandard(garde);
  }
  SetZoomResolution(zoom);
  return trouve;
}

void SurvolNoletSouris(DocumentPartition* doc, int32_t windowPoint) {
  if (doc == nullptr) return;
  RgnHandle clip = ClipZonePartitionStd(doc);
  if (SurvolNolet(doc, windowPoint)) {
    PollPendingEvent();
    IdleLecture();
    Point depart{}, p{};
    GetMousePosition(&depart);
    // The handles stay until the mouse moves or a button goes down. The one-tick delay keeps the
    // wait from taking the whole processor.
    for (p = depart; QueryMouseButtons() == 0 && p.h == depart.h && p.v == depart.v; GetMousePosition(&p)) {
      IdleLecture();
      Delay(1, nullptr);
    }
    // Inverting the same handles a second time takes them off, so this call must get the point of
    // the first one and not the new mouse position.
    SurvolNolet(doc, windowPoint);
  }
  if (clip != nullptr) RestaureClip(clip);
}
