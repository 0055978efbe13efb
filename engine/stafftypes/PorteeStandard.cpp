// The plain staff (kind 0) and the neutral-clef staff (kind 8): lines, vertical places of
// events, pitches from positions, symbol rectangles, clefs, key signatures and measure starts.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/stafftypes/AccordsPortee.h"
#include "engine/stafftypes/DessinPortees.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/stafftypes/SymbolesPortee.h"
#include "engine/stafftypes/ValeursNotes.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/EntetesMesures.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/Zoom.h"
#include "engine/prefs/GraphicSetup.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Groupes.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/score/Tablature.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Partition.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelFloatShapes.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"

namespace {

// Step (C = 0 .. B = 6) of each pitch class, with a black key counted on the step below it: class
// 10 gives 5, an A sharp.
constexpr int8_t kDiatonique[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
// The reverse for the natural steps: the pitch class of each step, so step 4 is class 7.
constexpr int8_t kClasseEtape[7] = {0, 2, 4, 5, 7, 9, 11};
// Semitones added by each accidental kind, in the order of the accidental byte; kind 2 (follow the
// key) adds none.
constexpr int8_t kDemiTonsAlteration[6] = {0, 1, 0, -1, 2, -2};

// Division rounding down for a positive b, so that a - b * DivBas(a, b) stays in 0..b-1 below zero
// too: DivBas(-1, 12) is -1, which leaves 11. Plain division would give 0 and a negative table
// index.
int32_t DivBas(int32_t a, int32_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The diatonic step of a MIDI pitch (C of octave 0 is 0).
int32_t Etape(int32_t pitch) {
  // Pitch 64 gives o = 5 and class 4, so step 35 + 2 = 37; pitch 71 gives 35 + 6 = 41. The
  // difference of two such steps is a distance in half line spacings.
  const int32_t o = DivBas(pitch, 12);
  return 7 * o + kDiatonique[pitch - 12 * o];
}

// One flat or double flat degree is enough to make the key a flat one; it decides only how a black
// key without a usable stored accidental is spelled.
bool ArmureBemols(const ArmureRecord& a) {
  for (int i = 0; i < 7; i++)
    if (a.degres[i] == DegreBemol || a.degres[i] == DegreDoubleBemol) return true;
  return false;
}

// Accidental byte of an event: low three bits the kind (0 natural, 1 sharp, 2 none: follow the
// key, 3 flat, 4 double sharp, 5 double flat); bit 3 shows it even where the key holds it.
constexpr uint8_t kAlterationToujours = 0x08;

// Without the spelling of the drawing layer: the step from the stored accidental when the
// pitch less that accidental is a natural step, else from the key alone (black keys as flats
// in a flat key); the accidental shown against the key.
int16_t AlterationsSelonArmure(PorteeHandle staff, const EvenementRecord* note, int32_t, int32_t time,
                               uint8_t* code) {
  // Set before the tests, so a null note or a rest still leaves the caller with "nothing to draw".
  if (code != nullptr) *code = 2;
  if (staff == nullptr || note == nullptr || note->pitch < 0) return 0;
  const int32_t pitch = note->pitch;
  const uint8_t notation = static_cast<uint8_t>(note->notation);
  ArmureRecord armure{};
  GetArmureAtTemps(staff, time, &armure);
  const bool bemols = ArmureBemols(armure);
  int32_t etape = -1;
  const uint8_t kind = notation & 7;
  // Kinds 2, 6 and 7 name no accidental to take off, so they go straight to the spelling from the
  // key.
  if (kind <= 5 && kind != 2) {
    // Pitch 61 stored as a flat gives 62, a D, so step 36. Pitch 60 stored as a sharp gives 59,
    // the B of the octave below, so step 34: the octave is taken from the natural, not from the
    // sounding pitch. Pitch 60 stored as a flat gives 61, which is no natural step, and falls
    // through to the key.
    const int32_t naturel = pitch - kDemiTonsAlteration[kind];
    const int32_t classe = naturel - 12 * DivBas(naturel, 12);
    for (int32_t d = 0; d < 7; d++)
      if (kClasseEtape[d] == classe) etape = DivBas(naturel, 12) * 7 + d;
  }
  // Also taken when the natural lies below pitch 0: a sharp on pitch 0 gives step -1, which counts
  // as not found.
  if (etape < 0) {
    // Black keys counted on the step above, the flat counterpart of kDiatonique: class 10 is 6
    // here, a B flat, against 5 there.
    constexpr int8_t kBemols[12] = {0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6};
    const int32_t classe = pitch % 12;
    etape = pitch / 12 * 7 + (bemols ? kBemols[classe] : kDiatonique[classe]);
  }
  if (code != nullptr) {
    const int32_t degre = etape % 7;
    // Distance in semitones from the natural of the chosen step, folded into -6..6 because the
    // spelling may cross the octave: a B sharp at pitch 60 gives 0 - 11 = -11, then +1; a C flat
    // at pitch 59 gives 11, then -1.
    int32_t ecart = pitch % 12 - kClasseEtape[degre];
    if (ecart > 6) ecart -= 12;
    if (ecart < -6) ecart += 12;
    const uint8_t montre = ecart == 0 ? 0 : ecart == 1 ? 1 : ecart == -1 ? 3 : ecart == 2 ? 4 : 5;
    // A microtonal degree keeps its natural step: its deviation is no accidental of the note.
    const uint8_t k = armure.degres[degre];
    // The comparison below relies on the key's degree values being the same numbers as the
    // accidental codes. When both agree the code is 2 and nothing is drawn, unless bit 3 of the
    // note asks for the sign anyway.
    const uint8_t enForce = k == DegreBecarre || k == DegreExplicite ? 0 : k;
    *code = montre == enForce && !(notation & kAlterationToujours) ? 2 : montre;
  }
  return static_cast<int16_t>(etape);
}

// The way back from a step to a pitch: step 37 with kind 3 gives 60 + 4 - 1 = 63. A kind outside 0
// to 5 alters nothing but is still stored in the event. The key passed in is not consulted here.
void HauteurSelonEtape(PorteeHandle, int32_t step, int32_t, int32_t kind, ArmureRecord*, EvenementRecord* ev) {
  if (ev == nullptr) return;
  const int32_t o = DivBas(step, 7);
  int32_t p = 12 * o + kClasseEtape[step - 7 * o] + (kind >= 0 && kind <= 5 ? kDemiTonsAlteration[kind] : 0);
  // Extreme steps are held at the ends of the MIDI range, so the stored pitch can't turn negative
  // and be taken for a rest or a repeat sign.
  ev->pitch = static_cast<int8_t>(std::clamp(p, 0, 127));
  ev->notation = static_cast<int8_t>(kind);
}

// Answers used while no module has installed its own. The entries are matched to the fields of
// RappelsPorteeNotes by position, so a field added or moved there must be added or moved here. The
// click hook answers time 0, not late, and the bar line hook answers false, which makes
// DessineDebutMesurePortee draw the plain bar itself.
const RappelsPorteeNotes kDefauts = {
    AlterationsSelonArmure,
    HauteurSelonEtape,
    [](PorteeHandle, int32_t, int32_t, bool* late) -> int32_t {
      if (late != nullptr) *late = false;
      return 0;
    },
    [](PorteeHandle, int32_t) {},
    [](PorteeHandle, int32_t, int32_t) {},
    [](PorteeHandle, int32_t, int32_t, bool) { return false; },
    [](PorteeHandle, int32_t) {},
    [](PorteeHandle, int32_t) {},
    [](PartitionHandle) {},
    [](PorteeHandle, int16_t) {},
    [](PartitionHandle, uint32_t, int16_t) {},
    [](PorteeHandle, int32_t) {},
    [](PorteeHandle, int32_t) {},
    [](PartitionHandle) {},
    [](int16_t, int32_t, int32_t) -> int16_t { return 0; },
    [](PorteeHandle, int32_t) {},
    [](PorteeHandle, int32_t, int32_t, int32_t) -> int16_t { return 0; },
    [](PorteeHandle, int32_t, int16_t) -> int32_t { return 0; },
    [](PorteeHandle, void*) {},
    [](PorteeHandle, int32_t) { return false; },
    [](PorteeHandle, int32_t*) { return false; },
};
// Stays across resets: installed once by the shell.
RappelsPorteeNotes gRappels = kDefauts;

int32_t Ecran(int32_t points) { return DocToScreen(points); }

// Null for a staff without a staff table, so the callers can treat "no tablature" and "empty slot"
// alike through SlotPartie.
TablatureRecord** Partie(PorteeHandle staff) { return HasStaffTable(staff) ? GetPartStaffRecord(staff) : nullptr; }

// A part-record slot when the staff has a part that fills it.
OpTablature SlotPartie(PorteeHandle staff, int slot) {
  TablatureRecord** tab = Partie(staff);
  return tab != nullptr && *tab != nullptr ? (*tab)->ops.slots[slot] : nullptr;
}

// Screen y handed to the tablature's drawing slots. The record behind tab is read without a test:
// call it once SlotPartie has returned a slot for the same staff.
int32_t YPartie(PorteeHandle staff) {
  TablatureRecord** tab = Partie(staff);
  return (tab != nullptr ? (*tab)->screenExtra : 0) + (*staff)->frame.top;
}

// Black unless the staff has its own line colour enabled. It sets the current pen colour, so it is
// called again after a hook or slot that may have changed it.
void CouleurPortee(PorteeHandle staff) {
  const CouleurOptionPortee& c = (*staff)->fichier.LineColor;
  RGBColor noir{0, 0, 0};
  RGBForeColor(c.enabled ? &c.color : &noir);
}

// The display byte of a note: its accidental code, bits 0x18 of its accidental byte, and
// 0x80 when its stem goes down.
int8_t OctetAffichage(PorteeHandle staff, const EvenementRecord* ev, uint8_t code, int32_t h) {
  // Bits 0x18 come from the event alone, whatever the accidental hook left in them.
  uint8_t d = static_cast<uint8_t>((code & ~0x18) | (static_cast<uint8_t>(ev->notation) & 0x18));
  const uint8_t hampe = ev->stemOverride;
  const uint8_t regle = (*staff)->fichier.DefaultStemDirection;
  // An override of 1 forces the stem down; with 0 the staff's rule decides: 1 is down for every
  // note, 0 goes by height. As h counts down from the bottom line, the middle line is -4: a note
  // there or higher turns its stem down, while the space under it, at -3, keeps it up.
  if (hampe == 1 || (hampe == 0 && regle == 1) || (hampe == 0 && regle == 0 && h < -3)) d |= 0x80;
  return static_cast<int8_t>(d);
}

// Half line spacings below line 0 (h) of an event, or for a non-pitched one the line
// spacings above line 0; the display byte into out.
struct Place {
  bool note;
  float valeur;
};
// Within a key batch nothing changes the events, clefs or keys: a note asked again (its screen
// y, its stem's rule, its stem, a slur's anchor and box) takes its place from the batch's
// earlier answer, kept by the note's index (the last few for indices past the table's room).
struct DernierePlace {
  // Batch numbers in use are non-zero, so an entry left at 0 matches no question.
  uint32_t lot = 0;
  PorteeHandle staff = nullptr;
  int32_t time = 0, hint = 0;
  int8_t pitch = 0, notation = 0;
  int32_t h = 0;
  uint8_t code = 2;
  bool avecCode = false;  // the code was asked too
};
constexpr uint32_t kPlacesGardees = 8;
// Caps the table at 262144 entries; events past it share the few slots of gDernieresPlaces.
constexpr int32_t kPlacesParIndex = 1 << 18;
std::array<DernierePlace, kPlacesGardees> gDernieresPlaces;
std::vector<DernierePlace> gPlacesParIndex;
// The swap gives the table's memory back, where a clear would keep its capacity.
void ResetDernierePlace() {
  gDernieresPlaces.fill(DernierePlace{});
  std::vector<DernierePlace>().swap(gPlacesParIndex);
}

// The reference holds only until the table next grows: don't keep it across a call that may ask
// for another place.
DernierePlace& PlaceGardee(int32_t hint) {
  // A negative index wraps through the unsigned cast, so -1 lands in slot 7.
  if (hint < 0 || hint >= kPlacesParIndex) return gDernieresPlaces[static_cast<uint32_t>(hint) % kPlacesGardees];
  // Grows to twice the index asked, from 1024 entries up to the cap: index 1500 gives 3000
  // entries. The new size exceeds the index in each case, as indices at or past the cap have left
  // above.
  if (static_cast<size_t>(hint) >= gPlacesParIndex.size())
    gPlacesParIndex.resize(std::min<size_t>(std::max<size_t>(2 * static_cast<size_t>(hint), 1024), kPlacesParIndex));
  return gPlacesParIndex[static_cast<size_t>(hint)];
}
// Exists for its initialiser, which registers the reset when the program loads.
[[maybe_unused]] const bool kDernierePlaceReset = RegisterStateReset(StateLayer::kEngine, ResetDernierePlace);

// The clef's reference note of the last measure asked within a key batch: the times
// [debut, fin) that GetMesureAtTemps gives the measure for.
struct ReferenceLot {
  uint32_t lot = 0;
  PorteeHandle staff = nullptr;
  int32_t debut = 0, fin = 0;
  int32_t mesure = 0;
  int16_t note = 0;
} gReferenceLot;
void ResetReferenceLot() { gReferenceLot = ReferenceLot{}; }
[[maybe_unused]] const bool kReferenceLotReset = RegisterStateReset(StateLayer::kEngine, ResetReferenceLot);

// The step of this note is the bottom line's, from which PlaceEvenement measures heights. Outside
// a batch (lot 0) nothing is read from or written to the kept answer, since clefs may change
// between two calls.
int16_t NoteReference(PorteeHandle staff, int32_t time, uint32_t lot) {
  ReferenceLot& r = gReferenceLot;
  if (lot != 0 && r.lot == lot && r.staff == staff && time >= r.debut && time < r.fin) return r.note;
  const int16_t note = GetNoteRefPortee(staff, time);
  PartitionHandle score = (*staff)->score;
  if (lot == 0 || score == nullptr) return note;
  const int32_t nb = NbEntreesTableMesures(score);
  // A walk within a batch asks the measures in turn: the one after the last is tried first.
  if (r.lot == lot && r.staff == staff && time >= r.fin && r.mesure + 2 < std::min(nb, 32767)) {
    const int32_t fin = GetTempsDebutMesure(score, r.mesure + 2) - 1;
    // A time past the next measure, or a measure of no length, fails here and goes through the
    // full search.
    if (time < fin && r.fin < fin) {
      r = ReferenceLot{lot, staff, r.fin, fin, r.mesure + 1, note};
      return note;
    }
  }
  const int32_t m = GetMesureAtTemps(score, time);
  if (m < 0 || m >= 32767) return note;
  // The times GetMesureAtTemps gives the measure for: one tick before a bar line is the next.
  const int32_t debut = GetTempsDebutMesure(score, m) - 1;
  // The last entry has no following start to bound it: its range is left empty, so the test below
  // stores nothing and its notes are looked up each time.
  const int32_t fin = m + 1 < nb ? GetTempsDebutMesure(score, m + 1) - 1 : debut;
  if (time >= debut && time < fin) r = ReferenceLot{lot, staff, debut, fin, m, note};
  return note;
}

Place PlaceEvenement(PorteeHandle staff, int32_t time, int32_t hint, EvenementRecord* ev, int8_t* out) {
  // Anything without a pitch sits on the middle line, two spacings up, except -3, which sits one
  // up. It has no accidental and no stem bit, so the display byte is plain 2.
  if (ev->pitch < 0) {
    if (out != nullptr) *out = 2;
    return {false, ev->pitch == -3 ? 1.0f : 2.0f};
  }
  const uint32_t lot = NumeroLotArmures();
  uint8_t code = 2;
  int32_t h = 0;
  // The height alone spares the walk of the accidentals in force.
  const bool avecCode = out != nullptr;
  const DernierePlace* d = lot != 0 ? &PlaceGardee(hint) : nullptr;
  // The slot is chosen by event index alone, so events of different staves meet in it; staff,
  // time, pitch and notation must all agree before the answer is reused. An entry made for the
  // height only can't serve a caller who wants the accidental, as its code is still the default 2.
  if (d != nullptr && d->lot == lot && d->staff == staff && d->time == time && d->hint == hint &&
      d->pitch == ev->pitch && d->notation == ev->notation && (d->avecCode || !avecCode)) {
    code = d->code;
    h = d->h;
  } else {
    const int32_t s = gRappels.alterations(staff, ev, hint, time, avecCode ? &code : nullptr);
    // Positive below the bottom line, negative above. With reference note 64 (step 37) and a note
    // at 71 (step 41), h is -4, the middle line.
    h = Etape(NoteReference(staff, time, lot)) - s;
    // The slot is looked up again instead of written through d, which would dangle if the hook
    // asked for other places and made the table grow.
    if (lot != 0) PlaceGardee(hint) = DernierePlace{lot, staff, time, hint, ev->pitch, ev->notation, h, code, avecCode};
  }
  // The stem bit is worked out on each call, because the stem override is not part of what the
  // kept entry is matched on.
  if (out != nullptr) *out = OctetAffichage(staff, ev, code, h);
  return {true, static_cast<float>(h)};
}

// The repeat signs keep their pitch and take mode 2 (-3, -4, -5); 'c' makes a rest (-1).
bool HauteurSpeciale(uint8_t display, EvenementRecord* ev, int32_t* result) {
  // Tested first, so 'c' turns a repeat sign into a rest too. The result is written only when the
  // function returns true.
  if (display == 'c') {
    ev->pitch = HauteurSilence;
    ev->notation = 2;
    *result = -1;
    return true;
  }
  if (ev->pitch <= -3 && ev->pitch >= -5) {
    ev->notation = 2;
    *result = ev->pitch;
    return true;
  }
  return false;
}

// Here y is relative to the staff's own band, in view units, as is the base line it is compared
// with; a y from the stack of staves must have the band's top taken off first.
int32_t HauteurAuTemps(PorteeHandle staff, int32_t y, int32_t time, uint8_t display, EvenementRecord* ev) {
  const float demi = (*staff)->metriquesVue.echelle / 2;
  const float ref = static_cast<float>((*staff)->formesBande.ligneBaseVue);
  // Each half spacing up is one step. With a spacing of 8, a y 12 above the base line and a
  // reference step of 37, the step is 37 + 12 / 4 = 40, pitch 69 when natural. The cast drops the
  // fraction, so 36.75 gives 36: a point between two places takes the lower one. The divisor falls
  // back to 1 while the metrics are not set.
  int32_t s = static_cast<int32_t>(Etape(GetNoteRefPortee(staff, time)) - (y - ref) / (demi > 0 ? demi : 1));
  if (s < 0) s = 0;
  ArmureRecord neutre{};
  // The hook gets a freshly initialised key, not the one in force at this time.
  InitArmure(0, 1, &neutre);
  // Only the accidental kind goes through; a caller that wants bits 0x18 kept must put them back,
  // as HauteurNoteDepuisPoint does.
  gRappels.hauteurMidi(staff, s, time, display & 7, &neutre, ev);
  return ev->pitch;
}

// For a y already in the staff's band at a known time. It returns the pitch, the negative code of
// a rest or repeat sign, or -2 when an argument is null. The tablature is refreshed only for a
// real pitch.
int32_t HauteurNoteDepuisY(PorteeHandle staff, int32_t y, int32_t time, uint8_t display, EvenementRecord* ev,
                           bool refresh) {
  if (staff == nullptr || *staff == nullptr || ev == nullptr) return -2;
  int32_t r = 0;
  if (HauteurSpeciale(display, ev, &r)) return r;
  r = HauteurAuTemps(staff, y, time, display, ev);
  if (refresh) gRappels.caseTablature(staff, r);
  return r;
}

}  // namespace

int32_t HauteurNoteDepuisPoint(PorteeHandle staff, int32_t x, int32_t y, uint8_t display, EvenementRecord* ev,
                               bool refresh) {
  if (staff == nullptr || *staff == nullptr || ev == nullptr) return -2;
  int32_t r = 0;
  if (HauteurSpeciale(display, ev, &r)) return r;
  // A click on the tab below the notes: the palette's fret on the string under it.
  if ((*staff)->kind != TypePorteeTablature)
    if (OpTablature zone = SlotPartie(staff, OpTabZone), saisie = SlotPartie(staff, OpTabSaisie);
        zone != nullptr && saisie != nullptr) {
      // The slot fills the rectangle in this order. Its right and bottom edges are excluded from
      // the hit test, and a hit returns the tablature's answer at once, with no reading of the
      // staff and no refresh.
      int32_t z[4] = {0, 0, 0, 0};  // left, right, top, bottom
      const auto p = [](const void* v) { return reinterpret_cast<intptr_t>(v); };
      if (zone(p(staff), p(z), 0, 0, 0, 0, 0) != 0 && x >= z[0] && x < z[1] && y >= z[2] && y < z[3])
        return static_cast<int32_t>(saisie(p(staff), PointTablature(x, y), p(ev), 0, 0, 0, 0));
    }
  bool tard = false;
  int32_t t = gRappels.tempsClic(staff, x, y, &tard);
  // A late click is read one tick after the time the hook gives, so the clef looked up is the one
  // in force there.
  if (tard) t++;
  // The view point lies in the stack of staves: the pitch is read from the staff's own band.
  r = HauteurAuTemps(staff, y - (*staff)->metriquesVue.bande.top, std::max(t, 0), display, ev);
  // The hook was given only the accidental kind, so the two display bits of the palette are copied
  // in afterwards.
  ev->notation = static_cast<int8_t>((static_cast<uint8_t>(ev->notation) & ~0x18) | (display & 0x18));
  if (refresh) gRappels.caseTablature(staff, r);
  return r;
}

void DessineLignesPortee(PorteeHandle staff, const Rect* area, int32_t, const Rect* clip, int32_t,
                         int32_t scoreStart) {
  if (staff == nullptr || *staff == nullptr || area == nullptr) return;
  Rect bande = *area;
  // An area outside the clip leaves an empty band: no staff line is drawn, but the tablature slot
  // is still called and the left limit, which uses the area itself, may still be drawn.
  if (clip != nullptr && !SectRect(area, clip, &bande)) bande = Rect{};
  const GraphicSetup* g = GetGraphicSetupCourant();
  CouleurPortee(staff);
  const float base = static_cast<float>(YBasePortee(staff));
  const float ls = InterligneEcranPortee(staff);
  // The setting counts quarters of a document unit, so 2 is half a unit. The result is held at one
  // pixel or more, which keeps thin lines visible at small zooms.
  const float epaisseur = std::max(1.0f, DocToScreenF(g->StaffLineThickNess * 0.25f));
  if (bande.right > bande.left) {
    for (int32_t k = -5; k <= 10; k++) {
      if (!LigneDessineePortee(staff, k)) continue;
      const float y = base + 0.5f - k * ls;
      const RectF r{static_cast<float>(bande.left), y - epaisseur / 2, static_cast<float>(bande.right),
                    y + epaisseur / 2};
      IxelPaintRectF(&r);
    }
  }
  const bool bord = scoreStart != 0 && (*staff)->fichier.IsDrawLeftLimit != 0;
  if (OpTablature corps = SlotPartie(staff, OpTabLignes))
    corps(reinterpret_cast<intptr_t>(staff), reinterpret_cast<intptr_t>(area), reinterpret_cast<intptr_t>(&bande),
          YPartie(staff), bord ? 1 : 0, 0, 0);
  if (bord && g->StaffEndingLineThickNess != 0) {
    const float w = std::max(1.0f, DocToScreenF(g->StaffEndingLineThickNess * 0.25f));
    // The half thickness added at both ends makes the limit cover the outer edges of the top and
    // bottom lines, so the corners close.
    const RectF r{static_cast<float>(area->left), base + 0.5f - LigneHautPortee(staff) * ls - epaisseur / 2,
                  static_cast<float>(area->left) + w, base + 0.5f + epaisseur / 2};
    // Set again because the tablature slot above may have changed the colour.
    CouleurPortee(staff);
    IxelPaintRectF(&r);
  }
}

// The end of the group that event n opens: its chord and the chords beamed after it, and the
// chords of a tuplet that goes on past them.
int32_t FinGroupeSymboles(const EvenementRecord* ev, int32_t n, int32_t count) {
  // k is kept on the last event known to belong to the group. With a chord at 4 and 5 beamed to a
  // note at 6, the chain flag takes k from 4 to 5, the beam flag to 6, and the result is 7.
  int32_t k = n;
  while (k < count) {
    while (k + 1 < count && (ev[k].flags & EvtChaine)) k++;
    // Tested on the last event of a chord, so the beam flag counts there. Neighbours with the same
    // tuplet ratio are taken as one run, even where two equal tuplets follow each other.
    const bool suite = k + 1 < count && ((ev[k].flags & EvtLigature) ||
                                         (ev[k].ratio != kRatioSansNolet && ev[k + 1].ratio == ev[k].ratio));
    if (!suite) break;
    k++;
  }
  return std::min(k + 1, count);
}

int32_t DessineSymbolePortee(PorteeHandle staff, int32_t x, int32_t measureX, EvenementRecord* events, int32_t,
                             int32_t n, int32_t count, int32_t measure, int16_t link, int32_t, int32_t) {
  if (staff == nullptr || *staff == nullptr || events == nullptr || n < 0 || n >= count) return n + 1;
  const int32_t fin = FinGroupeSymboles(events, n, count);
  DessineSymbolesEtNolets(staff, static_cast<float>(x), measureX, events, n, fin, measure, true, link, false, 0,
                          nullptr);
  // The index to go on from. It is past n in every case, as in the early return, so a loop over
  // the symbols moves forward.
  return std::max(fin, n + 1);
}

namespace {

// ---- Clefs, keys and time signatures

constexpr int16_t kGlypheSol = '&';

int32_t LigneClef(const ClefRecord& c) {
  const int32_t standard = c.type == ClefSol ? 1 : c.type == ClefFa ? 3 : 2;
  return standard + c.lineOffset;
}

// The scale is a percentage, and 0 means unscaled.
float FacteurClef(const ClefRecord& c) { return c.scale == 0 ? 1.0f : c.scale / 100.0f; }

// The octave mark glyphs above or below the clef.
void MarqueOctave(PorteeHandle staff, const ClefRecord& c, float x, float f, int16_t taille) {
  // The cast turns offsets of -1 and -2 into 255 and 254, the values for one and two octaves down;
  // any other offset draws no mark.
  const uint8_t mark = static_cast<uint8_t>(c.octaveOffset);
  if (mark != 1 && mark != 2 && mark != 255 && mark != 254) return;
  const float sp = InterligneEcranPortee(staff);
  const float ref = static_cast<float>(YBasePortee(staff));
  float u = 0, d = 0;
  // Distances of the mark from the clef's line, upwards (u) and downwards (d, negative below it),
  // for an unscaled clef.
  if (c.type == ClefSol) u = 5 * sp, d = -1.5f * sp;
  else if (c.type == ClefFa) u = 4 * sp, d = sp;
  else if (c.type == ClefUt) u = 4 * sp;
  const float ligne = LigneClef(c) * sp;
  const float m = taille * f / 72.0f;
  const bool deux = mark == 2 || mark == 254;
  float y = 0;
  if (mark == 1 || mark == 2) {
    const float haut = u * f + ligne;
    y = ref - (haut >= 4 ? haut : 4 * sp) - DocToScreenF(5 * m);
  } else {
    // The min keeps the mark at or under the bottom line. An unscaled G clef gives -1.5 + 1 = -0.5
    // spacing, half a spacing below; an F clef gives 1 + 3 = 4, which is cut to 0.
    y = ref - std::min(d * f + ligne, 0.0f) + DocToScreenF(11 * m);
  }
  IxelMoveToF(x + DocToScreenF((deux ? 4 : 6) * m), y);
  if (deux) {
    CaractereSymbole(193);
    CaractereSymbole(176);
  } else {
    CaractereSymbole(165);
  }
}

// The clef at x; the x after it.
int32_t DessineCle(PorteeHandle staff, const ClefRecord& c, int32_t x) {
  const int16_t glyphe = c.type == ClefSol ? '&' : c.type == ClefFa ? '?' : c.type == ClefUt ? 'B' : '/';
  float f = FacteurClef(c);
  // Only the glyph is reduced; the heights and the octave mark use the plain factor f0.
  if (c.type == ClefUt) f *= 0.92f;
  const int16_t taille = TailleMusiquePortee(staff);
  PoliceSymboles(staff, static_cast<int16_t>(std::lround(taille * f)));
  const float sp = InterligneEcranPortee(staff);
  const float f0 = FacteurClef(c);
  float y = static_cast<float>(YBasePortee(staff)) - LigneClef(c) * sp;
  // The corrections move a resized clef so that it stays on its line. For the types other than F
  // they vanish at a factor of 1; the F clef keeps a further rounded term that depends on the
  // music size and the spacing.
  if (c.type == ClefFa)
    y += sp * (f0 - 1) * -0.1f +
         std::round(3 * (0.09f * static_cast<float>(DocToScreen(static_cast<int32_t>(taille * f0))) - sp));
  else if (c.type == ClefUt)
    y += 2 * sp * (f0 - 1);
  else
    y += sp * (f0 - 1);
  float xc = static_cast<float>(x);
  if (IsDessinMiroir()) xc -= LargeurSymbole(glyphe) / 4;
  IxelMoveToF(xc, y);
  CaractereSymbole(glyphe);
  MarqueOctave(staff, c, xc, f0, taille);
  // Back to the full size before measuring. The advance is the G clef's width whatever clef was
  // drawn or however it was scaled, so the key signatures of different staves start at the same x.
  PoliceSymboles(staff, taille);
  return x + static_cast<int32_t>(LargeurSymbole(kGlypheSol)) - Ecran(3);
}

// Steps C = 0 .. B = 6 of the flats and of the sharps in the order they are written.
constexpr int8_t kOrdreBemols[7] = {6, 2, 5, 1, 4, 0, 3};
constexpr int8_t kOrdreDieses[7] = {3, 0, 4, 1, 5, 2, 6};

}  // namespace

// Replaces the hook table that both the drawing and the pitch reading of this staff go through.
void InstalleRappelsPorteeNotes(const RappelsPorteeNotes& rappels) {
  InstalleTableHooks(gRappels, rappels, kDefauts);
}
TableHooks TableRappelsPorteeNotes() {
  return {"RappelsPorteeNotes", &gRappels, &kDefauts, sizeof(RappelsPorteeNotes)};
}
const RappelsPorteeNotes& RappelsNotes() { return gRappels; }

// out[i] is the place of the i-th accidental in written order, in half spacings above the bottom
// line. For a G clef on reference 64 the sharps come out as 8 5 9 6 3 7 4 and the flats as 4 7 3 6
// 2 5 1. A null clef counts as a G clef.
void PlacesArmure(const ClefRecord* clef, bool dieses, int8_t out[7]) {
  const int32_t ref = clef != nullptr ? clef->baseNote : 64;
  const int32_t type = clef != nullptr ? clef->type : ClefSol;
  const int32_t r = Etape(ref);
  // Highest place allowed: 9 is the space over the top line, which a G clef needs for its G sharp.
  // Bass clefs stop at 7 and the others at 8.
  const int32_t t = type == ClefSol ? 9 : type == ClefFa ? 7 : 8;
  const int32_t plafond = DivBas(ref, 12) + 3;
  // The largest octave o up to plafond with 7 o + decalage - r <= limite.
  auto octave = [&](int32_t decalage, int32_t limite) {
    int32_t o = plafond;
    while (7 * o + decalage - r > limite) o--;
    return o;
  };
  // Two octave counters run side by side because the signs alternate between a lower and an upper
  // row. For sharps on reference 64 (step 37), 7 * 6 - 37 = 5 fits the limit, so bas starts at 6
  // and haut at 7.
  int32_t bas = dieses ? octave(0, 5) : octave(6, 8);
  int32_t haut = bas + 1;
  const int8_t* ordre = dieses ? kOrdreDieses : kOrdreBemols;
  for (int i = 0; i < 7; i++) {
    const int32_t degre = ordre[i];
    // Flats: B, A, G and F on the low counter; sharps: F, G, A and B.
    const bool surBas = dieses ? degre >= 3 : (degre == 6 || degre == 5 || degre == 4 || degre == 3);
    int32_t& compteur = surBas ? bas : haut;
    // Flats on C and F, sharps on E and B, end their counter's run.
    const bool dernier = dieses ? (degre == 2 || degre == 6) : (degre == 0 || degre == 3);
    // The second sharp on reference 64 is a C with haut = 7: 49 - 37 = 12 exceeds 9, so it drops
    // to 5. The counter drops with it, which puts the next one, D, at 42 + 1 - 37 = 6 without a
    // further correction.
    int32_t p = 7 * compteur + degre - r;
    if (p > t) {
      p -= 7;
      if (!dernier) compteur--;
    } else if (p < -1) {
      p += 7;
      if (!dernier) compteur++;
    }
    out[i] = static_cast<int8_t>(p);
  }
}

// Returns the x after the key, or x untouched when no sign was drawn, so an empty key takes no
// header space. The music font must already be set by the caller. A null avant means that no
// naturals are drawn.
int32_t DessineArmure(PorteeHandle staff, const ArmureRecord* avant, const ArmureRecord* apres,
                      const ClefRecord* clef, int32_t x, int32_t avance) {
  if (staff == nullptr || *staff == nullptr || apres == nullptr) return x;
  // The key-signature spacings the layout measures the header with.
  EspacementsEntete g{};
  GetEspacementsEntete(&g);
  const float ref = static_cast<float>(YBasePortee(staff));
  const float sp = InterligneEcranPortee(staff);
  int8_t placesBemols[7], placesDieses[7];
  PlacesArmure(clef, false, placesBemols);
  PlacesArmure(clef, true, placesDieses);
  const int32_t pas = avance + Ecran(g.accidentalGap);
  int32_t pen = x + Ecran(g.keyLead);
  bool dessine = false;
  const float taille = static_cast<float>(TailleMusiquePortee(staff)) / 72.0f;
  // A music character, or with microtonal set the microtonal accidental kind code.
  auto signe = [&](int32_t code, int32_t place, bool microtonal = false) {
    IxelMoveToF(static_cast<float>(pen), ref - place * sp / 2);
    if (microtonal) AlterationSymbole(code, taille);
    else CaractereSymbole(static_cast<int16_t>(code));
    pen += pas;
    dessine = true;
  };
  // Mode 0 draws no naturals, 1 leaves them out on degrees that go straight to the opposite
  // accidental, and any other value cancels each degree that loses its accidental.
  const int32_t mode = apres->relativeDisplay;
  if (avant != nullptr && mode != 0) {
    bool becarres = false;
    auto annule = [&](uint8_t genre, uint8_t oppose, const int8_t* ordre, const int8_t* places) {
      for (int i = 0; i < 7; i++) {
        const int d = ordre[i];
        // From flats on B and E to a flat on B alone, B is skipped as unchanged and E gets a
        // natural at its old place.
        if (avant->degres[d] != genre || apres->degres[d] == genre) continue;
        if (mode == 1 && apres->degres[d] == oppose) continue;
        signe('n', places[i]);
        becarres = true;
      }
    };
    annule(DegreBemol, DegreDiese, kOrdreBemols, placesBemols);
    // A microtonal degree is cancelled unless the new key holds the same symbol there. It uses the
    // order and places of the flats, as it does when drawn further down.
    for (int i = 0; i < 7; i++) {
      const int d = kOrdreBemols[i];
      if (avant->degres[d] != DegreExplicite) continue;
      if (apres->degres[d] == DegreExplicite &&
          apres->explicites[d].symbole == avant->explicites[d].symbole)
        continue;
      signe('n', placesBemols[i]);
      becarres = true;
    }
    annule(DegreDiese, DegreBemol, kOrdreDieses, placesDieses);
    // The extra gap parts the naturals from the new key, and is added only when there were some.
    if (becarres) pen += Ecran(g.naturalGap);
  }
  for (int i = 0; i < 7; i++) {
    const int d = kOrdreBemols[i];
    if (apres->degres[d] == DegreBemol) signe('b', placesBemols[i]);
    else if (apres->degres[d] == DegreExplicite) signe(apres->explicites[d].symbole, placesBemols[i], true);
  }
  for (int i = 0; i < 7; i++)
    if (apres->degres[kOrdreDieses[i]] == DegreDiese) signe('#', placesDieses[i]);
  if (!dessine) return x;
  return pen + Ecran(g.keyTail);
}

// Draws the clef, the key or both and returns the x after them. avant only matters for the
// naturals of a key change; a null clef is replaced by the default one.
int32_t DessineCleEtArmure(PorteeHandle staff, const ArmureRecord* avant, const ArmureRecord* apres,
                           const ClefRecord* clef, int32_t x, int32_t avance, bool avecCle, bool avecArmure) {
  if (staff == nullptr || *staff == nullptr) return x;
  // The neutral staff has no key: it advances by a fixed amount, with or without its clef.
  if ((*staff)->kind == TypePorteeSansArmure) {
    if (!avecCle) return x + Ecran(4);
    DessineCleNeutre(staff, x);
    return x + Ecran(6);
  }
  ClefRecord sol{};
  InitClefDefaut(&sol);
  const ClefRecord& c = clef != nullptr ? *clef : sol;
  if (avecCle)
    x = DessineCle(staff, c, x);
  else if (avecArmure)
    x += Ecran(2);
  if (!avecArmure) return x;
  // Needed when no clef was drawn, since DessineCle is what would otherwise have left the music
  // font selected.
  PoliceSymboles(staff, TailleMusiquePortee(staff));
  return DessineArmure(staff, avant, apres, &c, x, avance);
}

void DessineCleNeutre(PorteeHandle staff, int32_t x) {
  if (staff == nullptr || *staff == nullptr) return;
  const float sp = InterligneEcranPortee(staff);
  const int32_t ref = YBasePortee(staff);
  const int16_t plume = static_cast<int16_t>(std::max<int32_t>(1, GetZoomResolution() / 72));
  PenSize(plume, plume);
  const Rect r{static_cast<int16_t>(ref - std::lround(3 * sp)), static_cast<int16_t>(x + Ecran(2)),
               static_cast<int16_t>(ref + 1 - std::lround(sp)), static_cast<int16_t>(x + Ecran(6) + 1)};
  FrameRect(&r);
  // The pen width belongs to the port, so it is put back for whatever is drawn next.
  PenSize(1, 1);
}

namespace {

// Each accidental of a key takes one line spacing, as the layout measures it.
int32_t AvanceAlteration(PorteeHandle staff) { return static_cast<int32_t>(InterligneEcranPortee(staff)); }

// Draws the clef and key in force at a time, with naturals left out as there is no earlier key to
// compare with. Negative times read the first measure.
void DessineEntetePortee(PorteeHandle staff, const Rect* area, const Rect*, int32_t time, int32_t withTime) {
  if (staff == nullptr || *staff == nullptr || area == nullptr) return;
  PartitionHandle score = (*staff)->score;
  const int32_t m = score != nullptr ? std::max(0, GetMesureAtTemps(score, std::max(time, 0))) : 0;
  const int16_t mesure = static_cast<int16_t>(std::min(m, 32767));
  ArmureRecord armure{};
  GetArmurePortee(staff, mesure, &armure);
  ClefRecord clef{};
  GetClefPortee(staff, mesure, &clef);
  int32_t x = area->left + Ecran(5);
  x = DessineCle(staff, clef, x);
  PoliceSymboles(staff, TailleMusiquePortee(staff));
  x = DessineArmure(staff, nullptr, &armure, &clef, x, AvanceAlteration(staff));
  if (withTime && score != nullptr) {
    SignatureMesure sig{};
    GetSignatureMesure(score, m, &sig);
    // -9999 stands for "no common right end"; the time signature simply follows the key, centred
    // on the middle line.
    DessineChiffrageTexte(staff, x, YBasePortee(staff) - static_cast<int32_t>(2 * InterligneEcranPortee(staff)), -9999,
                           &sig);
  }
  if (OpTablature entete = SlotPartie(staff, OpTabEntete))
    entete(reinterpret_cast<intptr_t>(staff), reinterpret_cast<intptr_t>(area), time, YPartie(staff), withTime, 0, 0);
  // The music font and its size were left in the port; the interface font is selected again for
  // later text.
  TextSize(0);
  TextFont(GetInterfaceFontNum());
}

void DessineEnteteNeutre(PorteeHandle staff, const Rect* area, const Rect*, int32_t time, int32_t withTime) {
  if (staff == nullptr || *staff == nullptr || area == nullptr) return;
  DessineCleNeutre(staff, area->left + Ecran(5));
  if (OpTablature entete = SlotPartie(staff, OpTabEntete))
    entete(reinterpret_cast<intptr_t>(staff), reinterpret_cast<intptr_t>(area), time, YPartie(staff), withTime, 0, 0);
}

int32_t DebutMesureSlot(PorteeHandle staff, int32_t measure, int32_t x, int32_t, int32_t firstMeasure, int32_t) {
  // The slot tells a system's start by a zero firstMeasure, which the shared function takes as a
  // flag.
  return DessineDebutMesurePortee(staff, measure, x, firstMeasure == 0);
}

}  // namespace

void DessineEnteteNotation(PorteeHandle staff, const Rect* area, int32_t time, int32_t withTime) {
  DessineEntetePortee(staff, area, nullptr, time, withTime);
}

// Draws what stands at the start of measure n: clef, key and time signature, then the bar line. It
// returns the x after the header, x itself if there was none, or 0 when the staff draws nothing
// here.
int32_t DessineDebutMesurePortee(PorteeHandle staff, int32_t n, int32_t x, bool systemStart) {
  if (staff == nullptr || *staff == nullptr) return 0;
  PartitionHandle score = (*staff)->score;
  if (score == nullptr || *score == nullptr || NbEntreesTableMesures(score) == 0) return 0;
  // Staves grouped under another one leave this drawing to the head of the group.
  if (GetTeteGroupePortee(staff) != staff) return 0;
  const int16_t mesure = static_cast<int16_t>(std::clamp<int32_t>(n, 0, 32767));
  // n may equal the measure count, for the bar that closes the score: it has no clef or key of its
  // own, but the bar line is still drawn below.
  const bool changements = n < (*score)->measureCount && (*staff)->kind != TypePorteePianoRoll;
  const uint16_t option = GetOptionReglageMesure(staff, mesure);
  if (option != 0)
    PaletteForeColor(static_cast<int16_t>(option));
  else
    CouleurPortee(staff);
  const int32_t flags = GetFlagsPortee(staff, n);
  const GraphicSetup* g = GetGraphicSetupCourant();
  EspacementsEntete e{};
  GetEspacementsEntete(&e);
  const float ls = InterligneEcranPortee(staff);
  const int32_t milieu = YBasePortee(staff) - static_cast<int32_t>(2 * ls);
  const bool barre = !systemStart;
  int32_t pen = x;
  if (changements) {
    ArmureRecord armure{}, avant{};
    GetArmurePortee(staff, mesure, &armure);
    ClefRecord clef{};
    GetClefPortee(staff, mesure, &clef);
    PoliceSymboles(staff, TailleMusiquePortee(staff));
    if (systemStart) {
      // A staff hidden in this measure gets no clef or key at the system's start, and the pen
      // stays at x.
      if (IsPorteeVisibleMesure(staff, mesure))
        pen = DessineCleEtArmure(staff, nullptr, &armure, &clef, x + Ecran(e.clefGap), AvanceAlteration(staff),
                                 true, true);
    } else if (flags & (ReglageClef | ReglageArmure)) {
      // The key of the measure before, which the naturals are taken from; measure 0 has none and
      // passes null further down.
      GetArmurePortee(staff, static_cast<int16_t>(std::max(0, n - 1)), &avant);
      const bool cle = (flags & ReglageClef) != 0;
      pen = DessineCleEtArmure(staff, n > 0 ? &avant : nullptr, &armure, &clef,
                               x + (cle ? Ecran(e.clefGap) : 0), AvanceAlteration(staff), cle,
                               (flags & ReglageArmure) != 0);
    }
    if (flags & ReglageSignature) {
      SignatureMesure sig{};
      GetSignatureMesure(score, n, &sig);
      // The header zone's end: the signatures of a system's staves end there together.
      const int32_t zone = n < NbEntreesTableMesures(score) ? GetLargeurEnteteMesure(score, n) : 0;
      pen = DessineChiffrageTexte(staff, pen, milieu, zone > 0 ? x + zone : -9999, &sig);
    }
  }
  // A line's start also starts the staff's tablature (its capo, letters and string names).
  if (systemStart)
    if (OpTablature entete = SlotPartie(staff, OpTabEntete)) {
      // A rectangle of no width at x: the slot learns where the line starts and the staff's
      // height.
      const Rect zone{(*staff)->frame.top, static_cast<int16_t>(x), (*staff)->frame.bottom, static_cast<int16_t>(x)};
      entete(reinterpret_cast<intptr_t>(staff), reinterpret_cast<intptr_t>(&zone), 0, YPartie(staff), 0, 0, 0);
    }
  RGBColor noir{0, 0, 0};
  RGBForeColor(&noir);
  if ((*staff)->barNumbering.type != 0) gRappels.numeroMesure(staff, x, n);
  // Asked at a system's start too, with barre false. A true answer means the hook drew the bar, so
  // neither the plain bar nor the tablature's bars follow.
  const bool dessinee = gRappels.barreMesure(staff, n, x, barre);
  // The bar stands between two measures, so it is drawn when the staff is visible in either of
  // them. A thickness of 0 turns it off before the one-pixel minimum applies.
  if (!dessinee && barre && g->BreakSymbolThinLineThickNess != 0 && !(*staff)->fichier.IsHideBarlines &&
      (IsPorteeVisibleMesure(staff, static_cast<int16_t>(std::max(0, n - 1))) || IsPorteeVisibleMesure(staff, mesure))) {
    const float base = static_cast<float>(YBasePortee(staff));
    const float w = std::max(1.0f, DocToScreenF(g->BreakSymbolThinLineThickNess * 0.25f));
    CouleurPortee(staff);
    // The ends the staves groups gave the staff (joined to the staves above and below); its own
    // top and bottom lines while none were computed for its drawn rectangle.
    float haut = base + 0.5f - LigneHautPortee(staff) * ls, bas = base + 0.5f;
    const float* liens = (*staff)->liensBarres;
    // Both ends equal means none were computed. Otherwise they replace the staff's own height,
    // which lets the bar run on to the neighbouring staves.
    if (liens[1] > liens[0]) {
      haut = liens[0] + 0.5f;
      bas = liens[1] + 0.5f;
    }
    const RectF r{static_cast<float>(x), haut, static_cast<float>(x) + w, bas};
    IxelPaintRectF(&r);
    RGBForeColor(&noir);
    if (OpTablature barres = SlotPartie(staff, OpTabBarres))
      barres(reinterpret_cast<intptr_t>(staff), n, x, 0, 0, 0, 0);
  }
  if (barre) gRappels.separateursParoles(staff, x);
  return pen;
}

// Fills the staff's operation slots; the rest of the program then reaches this staff type through
// them. Installing again overwrites the earlier type's slots listed here.
void InstallePorteeNotes(PorteeHandle staff) {
  if (staff == nullptr || *staff == nullptr) return;
  PorteeOps& ops = (*staff)->ops;
  ops.calculeMetriques = InitMetriquesPortee;
  ops.dessine = DessineLignesPortee;
  ops.dessineExtra = DessineEntetePortee;
  ops.positionEcran = PositionVerticaleSymbole;
  ops.positionPoints = PositionVerticaleSymbole2;
  ops.hauteurDepuisY = HauteurNoteDepuisY;
  ops.hauteurAPosition = HauteurNoteDepuisPoint;
  ops.dessineSymboles = DessineSymbolePortee;
  ops.debutMesure = DebutMesureSlot;
  ops.remplitMenu = RemplitMenuPorteeNotes;
  ops.menuSymbole = MenuSymbolePortee;
  ops.commandeMenu = CommandeMenuPorteeNotes;
  ops.rectSymbole = CalculeRectSymbolePortee;
  PorteeRecord* s = *staff;
  s->kind = TypePorteeNotation;
  s->lineCount = 5;
  s->keySignatureShown = 1;
  s->headerIcons = 1;
  s->restLine = 4;
}

void InstallePorteeNeutre(PorteeHandle staff) {
  if (staff == nullptr || *staff == nullptr) return;
  // The common slots come first and are then overridden; in the other order the neutral header and
  // kind would be lost.
  InstallePorteeNotes(staff);
  PorteeOps& ops = (*staff)->ops;
  ops.dessineExtra = DessineEnteteNeutre;
  // Reading a pitch from a y alone is withdrawn for this type, so callers must test the slot;
  // reading from a clicked point stays.
  ops.hauteurDepuisY = nullptr;
  (*staff)->kind = TypePorteeSansArmure;
  (*staff)->keySignatureShown = 0;
}

void InitMetriquesPortee(PorteeHandle staff) {
  if (staff == nullptr || *staff == nullptr) return;
  // Measuring text changes the port's font, so it is done in the symbols' offscreen port and the
  // earlier port is put back at the end.
  PortRecord* avant = OffscreenSymboles();
  MajMetriquesEcranPortee(staff);
  // Wide enough for the long name on one line at the score's start.
  const int32_t nom = LargeurNomLongPortee(staff);
  PoliceSymboles(staff, TailleMusiquePortee(staff));
  (*staff)->headerWidth = static_cast<int16_t>(std::clamp<int32_t>(std::max<int32_t>(Ecran(59), nom), 0, 32767));
  if (avant != nullptr) SetPort(avant);
}

// Screen y of an event. The height is in half spacings downwards for a note and in whole spacings
// upwards for the rest, hence the two signs.
int32_t PositionVerticaleSymbole(PorteeHandle staff, int32_t time, int32_t hint, EvenementRecord* ev, int8_t* out) {
  if (staff == nullptr || *staff == nullptr || ev == nullptr) return 0;
  const Place p = PlaceEvenement(staff, time, hint, ev, out);
  const float ls = InterligneEcranPortee(staff);
  const float ref = static_cast<float>(YBasePortee(staff));
  if (p.note) return static_cast<int32_t>(ref + p.valeur * ls / 2);
  // A positive shift of a rest raises it.
  return static_cast<int32_t>(ref - p.valeur * ls) - DocToScreen(GetDecalageVerticalSilence(*ev));
}

// The same place in view units, relative to the staff's band instead of the screen. The accidental
// is worked out only when out is given, as that is the costly part.
int32_t PositionVerticaleSymbole2(PorteeHandle staff, int32_t time, int32_t hint, EvenementRecord* ev, int32_t* out) {
  if (staff == nullptr || *staff == nullptr || ev == nullptr) return 0;
  int8_t octet = 2;
  const Place p = PlaceEvenement(staff, time, hint, ev, out != nullptr ? &octet : nullptr);
  if (out != nullptr) *out = octet;
  const float ls = (*staff)->metriquesVue.echelle;
  const float ref = static_cast<float>((*staff)->formesBande.ligneBaseVue);
  if (p.note) return static_cast<int32_t>(ref + p.valeur * ls / 2);
  const int32_t decalage = GetDecalageVerticalSilence(*ev);
  const PartitionHandle score = (*staff)->score;
  // The rest's shift is in points and needs the score's scale; without a score it is used as it
  // is.
  return static_cast<int32_t>(ref - p.valeur * ls) - (score != nullptr ? PointsToViewUnits(score, decalage) : decalage);
}

// The symbol's box in view units, for an index inside the staff's events; otherwise it returns 0
// and leaves out untouched.
int32_t CalculeRectSymbolePortee(PorteeHandle staff, int32_t n, LongRect* out, int32_t) {
  if (staff == nullptr || *staff == nullptr || out == nullptr || n < 0 || n >= (*staff)->eventCount) return 0;
  PartitionHandle score = (*staff)->score;
  const EvenementRecord ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[n];
  const int32_t x = GetXEvenement(staff, n);
  // The position slot takes a record it may write to, so it gets a copy and the staff's event
  // stays as it was.
  EvenementRecord copie = ev;
  int32_t y = 0;
  if ((*staff)->ops.positionPoints != nullptr)
    y = (*staff)->ops.positionPoints(staff, GetDebutEvenement(staff, n), n, &copie, nullptr);
  const int32_t w = static_cast<int32_t>((*staff)->metriquesVue.largeurTete);
  const float sp = (*staff)->metriquesVue.echelle;
  const int32_t sp2 = static_cast<int32_t>(2 * sp);
  LongRect r{};
  if (ev.pitch >= 0) {
    // LongRect is left, right, top, bottom. The head reaches a third of a spacing above and below
    // its centre, plus a small margin.
    r = LongRect{x, x + w, static_cast<int32_t>(y - 1 - sp / 3), static_cast<int32_t>(y + 2 + sp / 3)};
  } else if (ev.pitch == -3) {
    const int32_t gauche = x + Ecran(8);
    r = LongRect{gauche, gauche + 2 * w, y - sp2, y};
  } else if (ev.pitch == -4 || ev.pitch == -5) {
    // These two signs are centred on a bar line, not on their own x: -4 on the one that ends the
    // measure, -5 on the next one.
    const int32_t mesure = GetMesureEvenement(staff, n) + (ev.pitch == -4 ? 1 : 2);
    const int32_t m = score != nullptr ? PageModeX(score, GetXDebutMesure(score, mesure)) : x;
    r = LongRect{m - w, m + w, y - sp2, y + sp2};
  } else {
    const int32_t t = static_cast<int32_t>(y - sp) - Ecran(1);
    const int32_t d = ev.duration;
    // Each halving of the duration below 20160 adds one to k, up to 4. A rest of 5040 gives k = 2:
    // it is widened by two thirds of a head and its top rises two more spacings.
    const int k = d < 2520 ? 4 : d < 5040 ? 3 : d < 10080 ? 2 : d < 20160 ? 1 : 0;
    r = LongRect{x, x + w + k * (w / 3), static_cast<int32_t>(t - k * sp), static_cast<int32_t>(y + sp) + Ecran(1)};
  }
  int16_t premier = 0, dernier = 0;
  GetMargeEvenement(ev, &premier, &dernier);
  // Where the event covers a span, the right edge moves to the span's end, counted from the
  // measure's start, plus one head. Equal margins mean no span.
  if (premier != dernier && score != nullptr)
    r.right = PageModeX(score, GetXDebutMesure(score, GetMesureEvenement(staff, n)) + dernier) + w;
  // Done last, so the measure's width applies to the final rectangle, span included.
  AdapteRectLargeurMesure(staff, GetMesureEvenement(staff, n), 0, &r);
  *out = r;
  return 1;
}

int16_t GetLigneVisiblePortee(PorteeHandle staff, int16_t line) { return LigneDessineePortee(staff, line) ? 1 : 0; }
