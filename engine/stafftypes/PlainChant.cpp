// The plainchant staff's operations: four lines, square-notation clefs and custos, neumes in
// place of notes and plainchant bars in place of rests.
#include <algorithm>
#include <cmath>

#include "engine/stafftypes/PlainChant.h"
#include "engine/stafftypes/PorteesChantees.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/stafftypes/SymbolesPortee.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/RappelsPianoRoll.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/Zoom.h"
#include "engine/prefs/GraphicSetup.h"
#include "engine/score/Armure.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Clef.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelFloatShapes.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelRects.h"

namespace {

// Indexed by semitone within the octave. A raised note shares the step of the natural below it, so
// entries 0 and 1 both give 0, and entries 5 and 6 both give 3.
constexpr int32_t kDiatonique[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};

// Counts seven steps per octave, so pitch 60 gives 5 * 7 + 0 = 35 and pitch 64 gives 37. Negative
// pitches are raised to 0 first, which keeps the table index within 0 to 11.
int32_t Diatonique(int32_t p) {
  p = std::max<int32_t>(0, p);
  return p / 12 * 7 + kDiatonique[p % 12];
}

// Null while the staff has no event block. DessineSymboleGregorien also compares this pointer with
// the array it receives to tell the staff's own events from a copy.
EvenementRecord* Evts(PorteeHandle staff) {
  return (*staff)->events != nullptr ? reinterpret_cast<EvenementRecord*>(*(*staff)->events) : nullptr;
}

bool Valide(PorteeHandle staff) { return staff != nullptr && *staff != nullptr; }

float Y0(PorteeHandle staff) { return static_cast<float>(YBasePortee(staff)); }

// Puts the pen back to its usual width. Code here that sets another width calls it before
// returning, or the next strokes would keep that width.
void Plume1Point() { SetPenSizeScaled(72, 1, 1); }

void Trait(float x1, float y1, float x2, float y2) {
  IxelMoveToF(x1, y1);
  IxelLineToF(x2, y2);
}

// A palette index of 0 or less means no colour of its own, so the staff's colour is used.
void Couleur(PorteeHandle staff, int16_t palette) {
  if (palette > 0) PaletteForeColor(palette);
  else SetCouleurPortee(staff);
}

// Half spaces of a written step below the reference note on line 0.
float DemiEspaces(PorteeHandle staff, int32_t time, EvenementRecord* e, uint8_t* kind) {
  const int32_t step = DegreNoteEcrite(staff, e, time, kind);
  return static_cast<float>(Diatonique(GetNoteRefPortee(staff, time)) - step);
}

// The first symbol of the neume holding symbol n: the neumes gathered from the staff's start.
int32_t DebutNeume(PorteeHandle staff, const EvenementRecord* ev, int32_t n) {
  // The walk has to begin at event 0, because where a neume starts depends on how the events
  // before it were grouped. It relies on ConstruitNeume returning an index beyond k. Only the
  // grouping matters here, so x is passed as 0.
  int32_t k = 0;
  while (k < n) {
    NeumeRecord neume{};
    const int32_t suivant = ConstruitNeume(staff, ev, k, (*staff)->eventCount, 0, &neume);
    if (n < suivant) break;
    k = suivant;
  }
  return k;
}

// A head of the neume in screen units: its place scaled from view units around x, its size
// from the screen line spacing.
void RectNoteNeumeDecale(PorteeHandle staff, const NeumeRecord* neume, int32_t i, int32_t x, RectF* out) {
  const NoteNeume& note = neume->notes[i];
  const float sp = InterligneEcranPortee(staff);
  // Falls back to a scale of 1 when the view metrics are not positive, which avoids a division by
  // zero.
  const float vue = (*staff)->metriquesVue.echelle;
  const float k = vue > 0 ? sp / vue : 1.0f;
  // Only the centre of the head comes from its view rectangle. With a screen spacing of 5 and a
  // view spacing of 10, k is 0.5, so a head from 20 to 26 is centred 11.5 right of x. The sum is
  // made a float before halving so that an odd sum keeps its half.
  const float cx = static_cast<float>(x) + static_cast<float>(note.tete.left + note.tete.right) / 2 * k;
  const float cy = static_cast<float>((*staff)->frame.top) + static_cast<float>(note.tete.top + note.tete.bottom) / 2 * k;
  // The head is 0.7 of a line spacing at 100 percent: a spacing of 10 gives 7, or 3.5 for a short
  // note.
  float e = sp * 0.7f * static_cast<float>(note.taille) / 100.0f;
  if (note.court) e /= 2;
  *out = RectF{cx - e / 2, cy - e / 2, cx + e / 2, cy + e / 2};
}

// The same for a neume drawn on its own at the cursor: placed from its own first note, moved to
// the cursor's x.
void RectNoteNeumeCurseur(PorteeHandle staff, const NeumeRecord* neume, int32_t i, int32_t x, RectF* out) {
  // The neume is const, so the shift is done on a copy. Subtracting the first note's x turns
  // positions counted from the measure into offsets from the cursor: with a first note at 300, a
  // head edge at 312 becomes 12. At most four notes are shifted.
  NeumeRecord place = *neume;
  const int32_t origine = neume->notes[0].x;
  for (int32_t k = 0; k < std::min<int16_t>(place.nbNotes, 4); k++) {
    place.notes[k].tete.left -= origine;
    place.notes[k].tete.right -= origine;
  }
  RectNoteNeumeDecale(staff, &place, i, x, out);
}

// A symbol drawn on its own (the insertion preview, the play cursor, a ghost on a page): a note
// is a one-note neume with the palettes' stroke choices, at the symbol's own time; a rest the
// bar of one rest a head's width right of x.
int32_t DessineSymboleGregorienSeul(PorteeHandle staff, int32_t x, EvenementRecord* events, int32_t t, int32_t index,
                                    int32_t measure) {
  PartitionHandle score = (*staff)->score;
  const EvenementRecord& e = events[index];
  // Of the negative pitches only a rest draws something; the others leave the page untouched.
  if (e.pitch < 0) {
    if (e.pitch == HauteurSilence) {
      const float tete = InterligneEcranPortee(staff) * 0.7f * static_cast<float>(EchelleSymbole(e)) / 100.0f;
      DessineBarreGregorienne(staff, static_cast<float>(x) + tete, 1, GetCouleurEvenement(e));
    }
    // Both exits return the index itself, whereas the drawing of the staff's own events returns
    // the next index to process.
    return index;
  }
  SaisieGregorienne saisie{};
  RappelsEditionGregorienne().saisie(&saisie);
  NeumeRecord neume{};
  ConstruitNeumeSeul(staff, events, index, t, BarContentStartX(score, measure), saisie.traitHorizontal != 0,
                     saisie.traitVertical != 0, &neume);
  DessineNeume(staff, &neume, x, measure, RectNoteNeumeCurseur);
  return index;
}

// ---- PorteeOps slots

void MetriquesPorteeGregorienne(PorteeHandle staff) {
  // The header width is held between 0 and 32767 because its field is 16 bits wide. The port
  // obtained at the start is set again at the end, after the symbol font has been chosen.
  if (!Valide(staff)) return;
  PortRecord* avant = OffscreenSymboles();
  MajMetriquesEcranPortee(staff);
  // 59 points, or as wide as the long name on one line.
  const int32_t nom = LargeurNomLongPortee(staff);
  PoliceSymboles(staff, TailleMusiquePortee(staff));
  (*staff)->headerWidth = static_cast<int16_t>(std::clamp<int32_t>(std::max<int32_t>(DocToScreen(59), nom), 0, 32767));
  if (avant != nullptr) SetPort(avant);
}

void DessineLignesPorteeGregorienne(PorteeHandle staff, const Rect* area, int32_t, const Rect* clip, int32_t,
                                    int32_t) {
  if (!Valide(staff) || area == nullptr) return;
  Rect r = *area;
  // With a clip the lines are cut to the shared rectangle, and nothing is drawn when the two do
  // not meet.
  if (clip != nullptr && !SectRect(area, clip, &r)) return;
  // The thickness follows the zoom but never drops below 1, so the lines stay visible when zoomed
  // out. A setting of 2 at a resolution of 144 gives exactly 1.
  const float w = static_cast<float>(GetGraphicSetupCourant()->StaffLineThickNess * GetZoomResolution()) / 288.0f;
  IxelPenSizeF(0.0f, std::max(w, 1.0f));
  const float y0 = Y0(staff), sp = InterligneEcranPortee(staff);
  for (int32_t n = -5; n <= 10; n++) {
    if (!((n >= 0 && n <= 3) || LigneDessineePortee(staff, n))) continue;
    Trait(r.left, y0 - n * sp, r.right, y0 - n * sp);
  }
  Plume1Point();
}

int32_t YEvenementGregorien(PorteeHandle staff, int32_t time, int32_t, EvenementRecord* e, int8_t* out) {
  if (!Valide(staff) || e == nullptr) return 0;
  const float sp = InterligneEcranPortee(staff);
  if (e->pitch < 0) {
    if (out != nullptr) *out = 2;
    return static_cast<int32_t>(Y0(staff) - 2 * sp) - DocToScreen(GetDecalageVerticalSilence(*e));
  }
  uint8_t kind = 2;
  const float d = DemiEspaces(staff, time, e, &kind);
  if (out != nullptr) *out = static_cast<int8_t>(kind);
  return static_cast<int32_t>(Y0(staff) + d * sp / 2);
}

// Same placing as YEvenementGregorien, but from the view's base line and spacing. The two must
// change together, or the screen and view positions of a note would disagree. Without a score the
// rest's offset is used unconverted.
int32_t YEvenementGregorienVue(PorteeHandle staff, int32_t time, int32_t, EvenementRecord* e, int32_t* out) {
  if (!Valide(staff) || e == nullptr) return 0;
  const float sp = (*staff)->metriquesVue.echelle;
  const float y0 = static_cast<float>((*staff)->formesBande.ligneBaseVue);
  if (e->pitch < 0) {
    if (out != nullptr) *out = 2;
    const int32_t decalage = GetDecalageVerticalSilence(*e);
    const PartitionHandle score = (*staff)->score;
    return static_cast<int32_t>(y0 - 2 * sp) - (score != nullptr ? PointsToViewUnits(score, decalage) : decalage);
  }
  uint8_t kind = 2;
  const float d = DemiEspaces(staff, time, e, &kind);
  if (out != nullptr) *out = kind;
  return static_cast<int32_t>(y0 + d * sp / 2);
}

int32_t HauteurAuPointGregorienne(PorteeHandle staff, int32_t x, int32_t y, uint8_t key, EvenementRecord* out,
                                  bool) {
  if (!Valide(staff) || out == nullptr) return -2;
  // This key asks for a rest whatever the point: the event is filled as a rest and -1 is returned,
  // distinct from the -2 of a refused call.
  if (key == 'c') {
    out->pitch = HauteurSilence;
    out->notation = 2;
    return -1;
  }
  PartitionHandle score = (*staff)->score;
  const int32_t t = score != nullptr ? std::max<int32_t>(0, PixelToTime(score, x)) : 0;
  const float demi = (*staff)->metriquesVue.echelle / 2;
  const float y0 = static_cast<float>((*staff)->formesBande.ligneBaseVue);
  const int32_t ref = Diatonique(GetNoteRefPortee(staff, t));
  const int32_t step = demi > 0 ? std::max<int32_t>(0, ref - static_cast<int32_t>(std::floor((y - y0) / demi))) : ref;
  ArmureRecord neutre{};
  RappelsNotes().hauteurMidi(staff, step, t, key & 7, &neutre, out);
  // Masking to 16 bits keeps the result from being negative, so it cannot be mistaken for the -1
  // and -2 returned above.
  return out->pitch & 0xFFFF;
}

// Returns the index of the next symbol to draw, which lets one call consume a whole neume or a
// whole run of rests. Bad arguments still advance by one.
int32_t DessineSymboleGregorien(PorteeHandle staff, int32_t x, int32_t, EvenementRecord* events, int32_t t,
                                int32_t index, int32_t count, int32_t measure, int16_t, int32_t, int32_t) {
  if (!Valide(staff) || events == nullptr || index < 0 || index >= count) return index + 1;
  PartitionHandle score = (*staff)->score;
  if (score == nullptr) return index + 1;
  // Neither the staff's marks nor its links belong to a copy drawn alone.
  if (events != Evts(staff)) return DessineSymboleGregorienSeul(staff, x, events, t, index, measure);
  if (events[index].pitch >= 0) {
    // A note that does not belong to the measure being drawn is passed over without drawing.
    if (GetMesureAtTemps(score, t) != measure) return index + 1;
    NeumeRecord neume{};
    // Built around x = 0, since RectNoteNeumeDecale adds the real x when it places each head.
    const int32_t suivant = ConstruitNeume(staff, events, index, count, 0, &neume);
    DessineNeume(staff, &neume, x, measure, RectNoteNeumeDecale);
    return suivant;
  }
  // The run takes in every consecutive negative pitch but counts only the true rests, and that
  // count picks the bar. Two rests, another negative symbol and a third rest give 3, a bar over
  // the full staff.
  int32_t fin = index, silences = 0;
  while (fin < count && events[fin].pitch < 0) {
    if (events[fin].pitch == HauteurSilence) silences++;
    fin++;
  }
  if (silences == 0) return fin;
  float xb = static_cast<float>(x);
  // Moves the bar back to midway between the previous event and the run: if they start at 100 and
  // 140, the bar lands 20 left of x. A run that opens the staff stays at x.
  if (index > 0) {
    const int32_t avant = GetDebutEvenement(staff, index - 1);
    xb -= static_cast<float>(GetXOfTemps(score, t) - GetXOfTemps(score, avant)) / 2;
  }
  // The last symbol of the run gives the colour. fin - 1 is a valid index because the run holds at
  // least the symbol at index.
  DessineBarreGregorienne(staff, xb, silences, GetCouleurEvenement(events[fin - 1]));
  return fin;
}

// The room of one accidental of a key signature.
int32_t AvanceAlteration(PorteeHandle staff) { return static_cast<int32_t>(InterligneEcranPortee(staff)); }

// The key signature starts where the clef ends. The null previous signature distinguishes this
// full drawing from the change inside a line, which passes both signatures. The measure is clamped
// because GetClefPortee takes a 16-bit number.
void ClefEtArmure(PorteeHandle staff, int32_t m, float x, bool avecArmure) {
  ClefRecord clef{};
  GetClefPortee(staff, static_cast<int16_t>(std::clamp(m, 0, 32767)), &clef);
  const float fin = DessineCleGregorienne(staff, clef.type, clef.lineOffset, x);
  if (!avecArmure || (*staff)->score == nullptr) return;
  ArmureRecord armure{};
  const int32_t t = GetTempsDebutMesure((*staff)->score, m);
  GetArmureAtTemps(staff, t, &armure);
  DessineArmure(staff, nullptr, &armure, &clef, static_cast<int32_t>(fin), AvanceAlteration(staff));
}

// The x received is returned unchanged on every path, so what is drawn here reserves no room by
// itself.
int32_t DessineEnteteMesureGregorienne(PorteeHandle staff, int32_t m, int32_t x, int32_t, int32_t firstMeasure,
                                       int32_t) {
  if (!Valide(staff)) return x;
  PartitionHandle score = (*staff)->score;
  if (score == nullptr || m < 0 || m >= NbEntreesTableMesures(score)) return x;
  const bool debutSysteme = firstMeasure == 0;
  const int32_t flags = GetFlagsPortee(staff, m);
  const int16_t option = static_cast<int16_t>(GetOptionReglageMesure(staff, static_cast<int16_t>(m)));
  // The colour is set only when a clef or key is about to be drawn; an option of 0 or less leaves
  // the staff's colour.
  if (debutSysteme || (flags & 3)) Couleur(staff, option);
  if (debutSysteme) {
    ClefEtArmure(staff, m, static_cast<float>(x) + DocToScreenF(2), true);
  } else if (flags & 3) {
    // A change inside the line: the clef (bit 0) and the key (bit 1) as they ask.
    ClefRecord clef{};
    GetClefPortee(staff, static_cast<int16_t>(m), &clef);
    float fin = static_cast<float>(x);
    if (flags & 1) fin = DessineCleGregorienne(staff, clef.type, clef.lineOffset, fin);
    if (flags & 2) {
      // The signature one tick before the measure is the one being left, and DessineArmure needs
      // both to show the change.
      const int32_t t = GetTempsDebutMesure(score, m);
      ArmureRecord avant{}, apres{};
      GetArmureAtTemps(staff, t - 1, &avant);
      GetArmureAtTemps(staff, t, &apres);
      DessineArmure(staff, &avant, &apres, &clef, static_cast<int32_t>(fin), AvanceAlteration(staff));
    }
  }
  // The custos: the first note of a new system announced at the end of the line before.
  if (m > 0 && EstMesureDebutLigne(score, m) && (*staff)->eventCount > 0) {
    const int32_t t = GetTempsDebutMesure(score, m);
    EvenementRecord* ev = Evts(staff);
    // Starts at the event found at the measure's start, or at 0 if the lookup is negative, and
    // skips rests until the first pitched event. The search is not bounded by the measure, so
    // after a measure of rests it announces a later note.
    for (int32_t k = std::max<int32_t>(0, GetEvenementAtTemps(staff, t)); ev != nullptr && k < (*staff)->eventCount;
         k++) {
      if (ev[k].pitch < 0) continue;
      if ((*staff)->ops.positionEcran != nullptr) {
        // The position slot takes a modifiable event, so it gets a copy and the staff's own stays
        // as it was.
        EvenementRecord copie = ev[k];
        const int32_t y = (*staff)->ops.positionEcran(staff, GetDebutEvenement(staff, k), 0, &copie, nullptr);
        DessineCustos(staff, static_cast<float>(x), static_cast<float>(y));
      }
      break;
    }
  }
  if ((*staff)->barNumbering.type != 0) RappelsNotes().numeroMesure(staff, x, m);
  return x;
}

// Draws the clef and key in force at the given time, with the same 2-unit inset as at a system
// start. Negative times count as 0.
void DessineCleDebutGregorienne(PorteeHandle staff, const Rect* area, const Rect*, int32_t time, int32_t) {
  if (!Valide(staff) || area == nullptr || (*staff)->score == nullptr) return;
  const int32_t m = std::max<int32_t>(0, GetMesureAtTemps((*staff)->score, std::max<int32_t>(0, time)));
  ClefEtArmure(staff, m, static_cast<float>(area->left) + DocToScreenF(2), true);
}

// The lyrics and singing items; the common staff items are the caller's.
void RemplitMenuPorteeGregorienne(PorteeHandle staff, void* menu) {
  RappelsNotes().ajouteItemsMenu(staff, menu);
}

int32_t TraiteMenuPorteeGregorienne(PorteeHandle staff, int32_t item) {
  // The hook takes the item by pointer, so it works on a local copy.
  int32_t n = item;
  return RappelsNotes().traiteMenuParoles(staff, &n) ? 1 : 0;
}

int32_t RectNoteGregorienne(PorteeHandle staff, int32_t index, LongRect* out, int32_t) {
  if (!Valide(staff) || index < 0 || index >= (*staff)->eventCount) return 0;
  EvenementRecord* ev = Evts(staff);
  if (ev == nullptr || ev[index].pitch < 0) return 0;
  // A head's place depends on the neume that holds it, so the whole neume is rebuilt from its
  // first symbol, at that symbol's x, even for a single note.
  const int32_t premier = DebutNeume(staff, ev, index);
  NeumeRecord neume{};
  PartitionHandle score = (*staff)->score;
  const int32_t x = score != nullptr ? TimeToPixel(score, GetDebutEvenement(staff, premier)) : 0;
  ConstruitNeume(staff, ev, premier, (*staff)->eventCount, x, &neume);
  // k follows the staff's events while i follows the neume's notes. Rests, events of pitch 0 and
  // events marked for deletion have no head, so they are stepped over: if the neume starts at
  // event 5 and event 6 is marked, its second note is event 7. Asking for event 6 then returns 0.
  int32_t k = neume.premier;
  for (int32_t i = 0; i < neume.nbNotes; i++, k++) {
    while (k < (*staff)->eventCount && (ev[k].pitch <= 0 || (ev[k].marks & MarqueASupprimer))) k++;
    if (k != index) continue;
    if (out != nullptr) {
      // Heads are stored relative to the top of the staff's band, so that top is added to reach
      // view coordinates.
      const int32_t haut = (*staff)->metriquesVue.bande.top;
      const LongRect& r = neume.notes[i].tete;
      *out = LongRect{r.left, r.right, r.top + haut, r.bottom + haut};
    }
    return 1;
  }
  return 0;
}

}  // namespace

void InstallePorteeGregorienne(PorteeHandle staff) {
  if (!Valide(staff)) return;
  PorteeOps& ops = (*staff)->ops;
  // The piano-roll hook is the one slot kept. Clearing all the others keeps operations of the
  // staff's former kind from surviving in slots this kind leaves empty.
  const auto hook = ops.hookPianoRoll;
  ops = PorteeOps{};
  ops.positionEcran = YEvenementGregorien;
  ops.hauteurAPosition = HauteurAuPointGregorienne;
  ops.dessineSymboles = DessineSymboleGregorien;
  ops.positionPoints = YEvenementGregorienVue;
  ops.commandeMenu = TraiteMenuPorteeGregorienne;
  ops.dessineExtra = DessineCleDebutGregorienne;
  ops.dessine = DessineLignesPorteeGregorienne;
  ops.remplitMenu = RemplitMenuPorteeGregorienne;
  ops.debutMesure = DessineEnteteMesureGregorienne;
  ops.calculeMetriques = MetriquesPorteeGregorienne;
  ops.rectSymbole = RectNoteGregorienne;
  ops.hookPianoRoll = hook;
  (*staff)->kind = TypePorteePlainChant;
  (*staff)->headerIcons = 1;
  (*staff)->lineCount = 4;
  CreeParamVoixPortee(staff);
  RappelsTypes().prepareParoles(staff);
}

// Kind is the number of rests: 1 is a short stroke across the top line, 2 spans the two middle
// lines, 3 covers the whole staff, and 4 or more adds a second full stroke 4 units to the right.
// Zero or less draws nothing.
void DessineBarreGregorienne(PorteeHandle staff, float x, int32_t kind, int16_t colour) {
  if (!Valide(staff) || kind <= 0) return;
  const float s = InterligneEcranPortee(staff), y0 = Y0(staff);
  Couleur(staff, colour);
  Plume1Point();
  switch (kind) {
    case 1: Trait(x, y0 - 3.5f * s, x, y0 - 2.5f * s); break;
    case 2: Trait(x, y0 - 2.5f * s, x, y0 - 0.5f * s); break;
    case 3: Trait(x, y0 - 3 * s, x, y0); break;
    default:
      Trait(x, y0 - 3 * s, x, y0);
      Trait(x + DocToScreenF(4), y0 - 3 * s, x + DocToScreenF(4), y0);
      break;
  }
}

// Returns the x after the clef, three head widths on, for every kind. A kind that is neither of
// the two below draws nothing but still takes that room.
float DessineCleGregorienne(PorteeHandle staff, int32_t clefKind, int32_t clefLine, float x) {
  if (!Valide(staff)) return x;
  const float s = InterligneEcranPortee(staff), g = 0.7f * s, y0 = Y0(staff);
  const float un = DocToScreenF(1);
  Plume1Point();
  // A pair of heads around Y from x1 with a stroke on their left edge.
  auto paire = [&](float x1, float Y) {
    // The two heads leave a gap centred on Y, where the clef's line passes. With a spacing of 10
    // each head is 7 high, covering Y - 10 to Y - 3 and Y + 3 to Y + 10.
    const RectF haut{x1, Y - s, x1 + g, Y - s + g};
    const RectF bas{x1, Y + s - g, x1 + g, Y + s};
    DessineTeteCarree(&haut, 0);
    DessineTeteCarree(&bas, 1);
    Trait(x1, (haut.top + haut.bottom) / 2, x1, (bas.top + bas.bottom) / 2);
  };
  if (clefKind == ClefUt) {
    paire(x + g / 2, y0 - (clefLine + 2) * s);
  } else if (clefKind == ClefFa) {
    const float Y = y0 - (clefLine + 3) * s;
    paire(x + 1.5f * g + un, Y);
    // The extra head sits on the clef's line to the left of the pair, with a stem going down one
    // spacing from its right edge.
    const RectF tete{x + g / 2, Y - g / 2, x + 1.5f * g, Y + g / 2};
    DessineTeteCarree(&tete, 0);
    Trait(tete.right - un, Y, tete.right - un, Y + s);
  }
  return x + 3 * g;
}

// The square ends at x, so the sign stays to the left of it. With units of 1, x = 200, y = 100 and
// a spacing of 10, the square covers 196 to 200 by 98 to 102, and the stem rises at 198 from 102
// to 92.
void DessineCustos(PorteeHandle staff, float x, float y) {
  if (!Valide(staff)) return;
  const float quatre = DocToScreenF(4);
  SetCouleurPortee(staff);
  const RectF carre{x - quatre, y - quatre / 2, x, y + quatre / 2};
  IxelPaintRectF(&carre);
  SetPenSizeScaled(72, 2, 2);
  const float xs = x - DocToScreenF(2);
  Trait(xs, carre.bottom, xs, carre.bottom - InterligneEcranPortee(staff));
  Plume1Point();
}
