/*
 * Places notes on the strings of a fretted instrument, writes their labels and supplies the
 * operation table through which a staff with such a part is measured, clicked and edited. A note's
 * string and fret live in the two bytes of its second link; CalculeDoigtesTablature fills them,
 * and the label, position and rectangle functions read them. Positions rest on metrics cached in
 * the part record, so CalculeMetriquesTablature must run after a change of text size, zoom or
 * string count and before anything is placed. InitTablatureFrettee installs the table first, then
 * gives a new record its neck, metrics and room under the staff. The Op functions are thin
 * adapters that turn the table's integer arguments back into handles and pointers.
 */
#include "engine/tablature/TablatureFrettee.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/stafftypes/StaffTypes.h"
#include "engine/tablature/DessinTablatureFrettee.h"
#include "engine/tablature/GenreTablature.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/Zoom.h"
#include "engine/score/MetriquesPortee.h"
#include "engine/score/Recalcul.h"
#include "engine/score/SaisieCourante.h"
#include "engine/score/SlotsObjets.h"
#include "engine/score/TempsEvenements.h"
#include "engine/stafftypes/BandesPortees.h"
#include "engine/score/Partition.h"
#include "engine/diagrams/Manches.h"
#include "toolkit/drawing/IxelFloatGeometry.h"

namespace {

// Indexed by fret, so the open string is a, fret 8 is i and, there being no j, fret 9 is k. The
// length of the string is the limit LibelleCaseTab tests.
constexpr char kLettres[] = "abcdefghiklmnopqstuvwxyz";
// Indexed by fret, with extra signs in between, so label and fret drift apart: fret 5 reads 4 and
// fret 15 reads 13. From fret 17 on LibelleCaseTab writes the fret minus 3, which carries on at
// 14.
constexpr const char* kEtiquettes[17] = {"0", "1", "2", "3", "#", "4", "5", "6", "7", "8", "9", "b", "10", "11", "12", "13", "1#"};
constexpr const char* kLibellesCordes[6] = {"0", "1", "2", "3", "4", "4+"};
// Semitones of the seven steps of a diatonic fretboard; the last step is a minor seventh (10), not
// a major one.
constexpr int32_t kDemiTonsDegre[7] = {0, 2, 4, 5, 7, 9, 10};
// The inverse of the table above for all twelve semitones. A semitone between two steps repeats
// the step below it, and that repetition is how LibelleCaseTab finds the labels that need a plus.
constexpr int32_t kDegreDemiTon[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 6, 6};
struct Flageolet {
  int32_t interval, fret;
};
constexpr Flageolet kFlageolets[] = {{12, 12}, {28, 9}, {19, 7}, {24, 5}, {4, 4}, {31, 3}};
constexpr int16_t kDoigteDefaut[6] = {5, 20, 0, 1, 200, 8};
// MIDI pitches from the highest string to the lowest: string 0 is the top line of the tab.
constexpr int16_t kGuitareStandard[6] = {64, 59, 55, 50, 45, 40};

// Every entry is filled, so a dialogue can be requested before the shell has installed its own: it
// then counts as cancelled, or hands the flags back unchanged.
const RappelsDialoguesPartie kDefautsDialogues{
    .reglagesGuitare = [](DocumentPartition*, PorteeHandle, bool) { return false; },
    .demandeFichierOuvrir = [](char*, int32_t, const char*, OSType) { return false; },
    .demandeFichierEnregistrer = [](char*, int32_t, OSType) { return false; },
    .optionsNomsAccords = [](int32_t flags) { return flags; }};
// Stays across resets: installed once by the shell.
RappelsDialoguesPartie gDialogues = kDefautsDialogues;

// A handle is a pointer to a pointer, so both levels are tested before the staff is read.
bool Valide(PorteeHandle staff) { return staff != nullptr && *staff != nullptr; }

// Clamped here so that loops over the strings stay inside the fixed array, whatever count the
// record holds.
int32_t NbCordes(TablatureRecord** r) { return std::clamp<int32_t>((*r)->stringCount, 0, kCordesFretteesMax); }

int32_t Mode(TablatureRecord** r) {
  const int32_t m = (*r)->notationKind;
  // An unknown notation kind is treated as plain fret numbers, so the switches on the mode have a
  // usable value.
  return m >= ModeTabChiffres && m <= ModeTabCordes ? m : ModeTabChiffres;
}

// The capo in semitones: mode 2 counts it in diatonic steps.
int32_t CapoDemiTons(TablatureRecord** r, const DonneesFrettees* d) {
  // A capo of 2 is thus 4 semitones in the diatonic mode and 2 in the others.
  return Mode(r) == ModeTabDiatonique ? DegreVersDemiTons(d->capo) : d->capo;
}

// The fret is the low byte and the string the high byte. Both are read as signed, so a byte of 255
// comes back as -1, meaning no position.
int8_t CaseDeTab(const EvenementRecord& e) { return static_cast<int8_t>(static_cast<uint16_t>(e.secondLink) & 0xFF); }
int8_t CordeDeTab(const EvenementRecord& e) { return static_cast<int8_t>(static_cast<uint16_t>(e.secondLink) >> 8); }

}  // namespace

// A null result means that the staff has no fretted part; the functions below use it as their
// guard before they touch the strings.
DonneesFrettees* Frettees(TablatureRecord** record) {
  return record != nullptr ? DonneesFretteesPartie(*record) : nullptr;
}

int32_t DegreVersDemiTons(int32_t steps) {
  // Negative steps mirror the positive ones, which also keeps the remainder below from being a
  // negative index. For 9 steps the result is 12 + 4 = 16, for -9 it is -16.
  if (steps < 0) return -DegreVersDemiTons(-steps);
  return 12 * (steps / 7) + kDemiTonsDegre[steps % 7];
}

// The text buffer needs 16 bytes. It is left empty for a record that is not fretted.
void LibelleCaseTab(TablatureRecord** record, char* text, int32_t fret, int32_t string) {
  text[0] = '\0';
  DonneesFrettees* d = Frettees(record);
  if (d == nullptr) return;
  switch (Mode(record)) {
    case ModeTabLettres: {
      int n = 0;
      // Strings from index 7 have no line of their own and are told apart by a prefix: one slash
      // for 7, three for 9, then a number from 10 on (10 gives 4). String 6 sits below the six
      // lines without any prefix.
      if (string >= 7 && string <= 9) {
        for (int i = 0; i < string - 6; ++i) text[n++] = '/';
        text[n] = '\0';
      } else if (string >= 10) {
        n = std::snprintf(text, 16, "%d", string - 6);
        // An open string of this range shows its number alone; a stopped one adds the fret's
        // letter, so string 10 at fret 2 reads 4c.
        if (fret == 0) return;
      }
      if (fret >= 0 && fret < static_cast<int32_t>(sizeof kLettres - 1)) {
        text[n++] = kLettres[fret];
        text[n] = '\0';
      } else {
        std::snprintf(text + n, static_cast<size_t>(16 - n), "?");
      }
      return;
    }
    case ModeTabDiatonique: {
      // The fret is counted from the capo, but the uneven steps depend on the place on the neck,
      // so the label is found from the nut and the capo's steps are taken off again. With a capo
      // of 2 steps (4 semitones), fret 3 is semitone 7, step 4, label 2.
      const int32_t t = fret + DegreVersDemiTons(std::max<int32_t>(d->capo, 0));
      if (t < 0) {
        std::snprintf(text, 16, "?");
        return;
      }
      const int32_t r = t % 12;
      const int32_t label = kDegreDemiTon[r] + 7 * (t / 12) - d->capo;
      // A semitone on the same step as the one before it lies between two steps. With that capo of
      // 2, fret 4 is semitone 8, still step 4, and reads 2+.
      const bool plus = r > 0 && kDegreDemiTon[r] == kDegreDemiTon[r - 1];
      std::snprintf(text, 16, "%d%s", label, plus ? "+" : "");
      return;
    }
    case ModeTabEtiquettes:
      if (fret >= 0 && fret <= 16) std::snprintf(text, 16, "%s", kEtiquettes[fret]);
      else std::snprintf(text, 16, "%d", fret - 3);
      return;
    case ModeTabCordes:
      // This mode names the string, not the fret; the fret has no influence on the label.
      std::snprintf(text, 16, "%s", string >= 0 && string < 6 ? kLibellesCordes[string] : "?");
      return;
    default:
      std::snprintf(text, 16, "%d", fret);
      return;
  }
}

// The text buffer needs 24 bytes, for the label and the angle brackets of a harmonic. A note
// without a string or fret, or beyond fret 100, shows a question mark, so a missing position stays
// visible on the tab.
void LibelleTabSymbole(PorteeHandle staff, const EvenementRecord* ev, char* text, bool* circled) {
  text[0] = '\0';
  if (circled != nullptr) *circled = false;
  TablatureRecord** r = GetPartStaffRecord(staff);
  if (ev == nullptr || Frettees(r) == nullptr) return;
  const int32_t fret = CaseDeTab(*ev), string = CordeDeTab(*ev);
  if (fret < 0 || string < 0 || fret > 100) {
    std::snprintf(text, 16, "?");
  } else {
    char label[16];
    LibelleCaseTab(r, label, fret, string);
    if (EstFlageoletTab(r, ev)) std::snprintf(text, 24, "<%s>", label);
    else std::snprintf(text, 24, "%s", label);
  }
  // Only the marks of the note's object can ask for the circle, so the search is skipped when the
  // caller does not want the answer or the note has no object slot.
  if (circled == nullptr || ev->objectSlot < 0) return;
  const ObjetPortee* o = GetSlotPortee(staff, ev->objectSlot);
  if (o == nullptr || o->libre) return;
  for (int32_t i = 0; i < NbMarques(o->marques); ++i) {
    const MarqueRecord* m = GetMarqueListe(o->marques, i);
    if (m != nullptr && m->Type == 6) *circled = true;
  }
}

// Works on the interval above the open string: pitch 59 on a string tuned to 40 is 19 semitones up
// and gives fret 7. The result is -1 when the string has no such harmonic in the table.
int32_t FretFlageolet(int32_t open, int32_t pitch) {
  if (pitch == open + 12) return 12;
  for (const Flageolet& f : kFlageolets)
    if (f.interval == pitch - open) return f.fret;
  return -1;
}

// The reverse of FretFlageolet: fret 7 on a string tuned to 40 sounds 59. The capo plays no part
// in either direction, so the two must be kept in step.
int32_t HauteurFlageolet(TablatureRecord** record, int32_t fret, int32_t string) {
  DonneesFrettees* d = Frettees(record);
  if (d == nullptr || string < 0 || string >= NbCordes(record)) return -1;
  const int32_t open = d->strings[string].pitch;
  if (fret == 12) return open + 12;
  for (const Flageolet& f : kFlageolets)
    if (f.fret == fret) return open + f.interval;
  return -1;
}

// The note's style counts only when the part has harmonics switched on. The answer decides both
// the brackets of the label and which pitch formula a position is checked against.
bool EstFlageoletTab(TablatureRecord** record, const EvenementRecord* ev) {
  const DonneesFrettees* d = Frettees(record);
  return d != nullptr && ev != nullptr && d->harmonicsPresent != 0 && (ev->style == 2 || ev->style == 13);
}

int32_t HauteurCordeCase(TablatureRecord** record, int32_t string, int32_t fret) {
  DonneesFrettees* d = Frettees(record);
  if (d == nullptr || string < 0 || string >= NbCordes(record)) return -1;
  const CordeFrettee& c = d->strings[string];
  // A string may start further up the neck, its own pitch then being that of its first fret. With
  // pitch 67 and first fret 5, fret 5 sounds 67 and fret 7 sounds 69; fret 0, the open string, is
  // not shifted and also sounds 67.
  const int32_t p = fret > 0 ? c.pitch + fret - c.firstFret : c.pitch + fret;
  return p + CapoDemiTons(record, d);
}

// Differs from HauteurCordeCase in refusing frets that lie before the string's start, with -2 as
// the answer for no position. In the string mode the result is the bare pitch of the string,
// without fret or capo.
int32_t HauteurCaseTab(TablatureRecord** record, int32_t fret, int32_t string) {
  DonneesFrettees* d = Frettees(record);
  if (d == nullptr || string < 0 || string >= NbCordes(record)) return -2;
  const CordeFrettee& c = d->strings[string];
  if (fret > 0 && fret < c.firstFret) return -2;
  if (Mode(record) == ModeTabCordes) return c.pitch;
  return HauteurCordeCase(record, string, fret);
}

// The first string in index order that can play the pitch wins, which in standard tuning is the
// highest string with the lowest fret. Pitch 60 gives string 1 at fret 1; with a capo of 2 string
// 1 starts at 61, so string 2 is taken at fret 60 - 2 - 55 = 3. Both results are -1 when no string
// reaches the pitch.
void CordeCaseHauteur(TablatureRecord** record, int32_t pitch, int32_t* string, int32_t* fret) {
  *string = -1;
  *fret = -1;
  DonneesFrettees* d = Frettees(record);
  if (d == nullptr) return;
  const int32_t capo = CapoDemiTons(record, d);
  for (int32_t s = 0; s < NbCordes(record); ++s) {
    const CordeFrettee& c = d->strings[s];
    if (c.pitch + capo <= pitch && pitch < c.pitch + c.fretCount) {
      *string = s;
      *fret = pitch - capo - c.pitch;
      return;
    }
  }
}

// Finds a string for one note of a chord among those not yet busy. On success the string is marked
// busy for the next notes; on failure the outputs and the busy table stay untouched, so callers
// set their own starting values.
bool ChoisitCordeLibre(TablatureRecord** record, int32_t pitch, bool harmonic, int32_t start, int32_t* string,
                       int32_t* fret, bool limit, uint8_t busy[kCordesFretteesMax]) {
  DonneesFrettees* d = Frettees(record);
  const int32_t n = d != nullptr ? NbCordes(record) : 0;
  if (n == 0) return false;
  // A start out of range falls back to the last string, which makes the walk begin at string 0.
  if (start < 0 || start >= n) start = n - 1;
  for (int32_t k = 1; k <= n; ++k) {
    // The walk begins after the start string and wraps round, so the start itself is tried last:
    // with 6 strings and start 2 the order is 3, 4, 5, 0, 1, 2.
    const int32_t s = (start + k) % n;
    if (busy[s]) continue;
    const CordeFrettee& c = d->strings[s];
    const int32_t f = harmonic ? FretFlageolet(c.pitch, pitch) : pitch + c.firstFret - c.pitch;
    // The first test also drops the -1 of a harmonic the string cannot give.
    if (f < 0 || f < d->capo || f >= c.fretCount) continue;
    if (limit && f >= d->fingering[0] + 9999) continue;
    busy[s] = 1;
    *string = s;
    *fret = f;
    return true;
  }
  return false;
}

// Two notes of a chord cannot sound on one string; the frets do not matter.
bool AccepteNoteAccordTab(int32_t string, int32_t newString) { return string != newString; }

int32_t LignesTablature(TablatureRecord** record) {
  if (record == nullptr || *record == nullptr) return 0;
  const int32_t n = NbCordes(record);
  if (Mode(record) == ModeTabCordes) return 1;
  // Letter tablature draws six lines at most. Strings beyond them share the place below the last
  // line, where the prefix from LibelleCaseTab separates them.
  if (Mode(record) == ModeTabLettres) return std::min(n, 6);
  return n;
}

// Fills the spacing and height in both unit systems, from which positions, rectangles and hit
// tests are derived. The spacing is the text size plus one point, 13 when no size is set: at a
// zoom resolution of 72, six strings stand 13 apart and the height is 65.
int32_t CalculeMetriquesTablature(PorteeHandle staff) {
  TablatureRecord** r = Valide(staff) ? GetPartStaffRecord(staff) : nullptr;
  DonneesFrettees* d = Frettees(r);
  if (d == nullptr) return 0;
  const float base = d->textSize == 0 ? 13.0f : static_cast<float>(d->textSize + 1);
  const PartitionHandle score = (*staff)->score;
  // A staff without a score is measured at 72 units to the inch, so that one point is one unit.
  const float resolution = score != nullptr && *score != nullptr ? (*score)->resolutionH : 72.0f;
  (*r)->screenScale = static_cast<float>(GetZoomResolution()) * base / 72.0f;
  (*r)->pointScale = base * resolution / 72.0f;
  const bool ligne = Mode(r) == ModeTabCordes;
  // The height spans the gaps between strings, one fewer than the strings; the lower bound keeps a
  // record without strings from getting a negative height.
  const int32_t intervalles = std::max(NbCordes(r) - 1, 0);
  (*r)->screenValue = ligne ? 0 : static_cast<int16_t>((*r)->screenScale * static_cast<float>(intervalles));
  (*r)->pointValue = ligne ? 0 : static_cast<int16_t>((*r)->pointScale * static_cast<float>(intervalles));
  return (*r)->screenValue;
}

// Uses the spacing already in the record, so the metrics must be current. The half spacing is
// truncated on its own: six lines at 13 give 65, or 65 + 6 = 71 with the half.
int32_t GetHauteurTablature(PorteeHandle staff, bool withHalf) {
  TablatureRecord** r = Valide(staff) ? GetPartStaffRecord(staff) : nullptr;
  if (Frettees(r) == nullptr || Mode(r) == ModeTabCordes) return 0;
  const float h = (*r)->screenScale * static_cast<float>(std::max(LignesTablature(r) - 1, 0));
  return withHalf ? static_cast<int32_t>(h) + static_cast<int32_t>((*r)->screenScale / 2) : static_cast<int32_t>(h);
}

namespace {

// The first tab line: drawing units from the staff's frame, view units from its band.
float PremiereLigne(PorteeHandle staff, TablatureRecord** r, bool view) {
  return view ? static_cast<float>((*staff)->metriquesVue.bande.top + (*r)->pointExtra)
              : static_cast<float>((*staff)->frame.top + (*r)->screenExtra);
}

float Espacement(TablatureRecord** r, bool view) { return view ? (*r)->pointScale : (*r)->screenScale; }

// The user's symbol offset moves the labels, and GetRectTabSymbole and CordeAuPointTab apply it
// too, so that a click still finds the string whose label is seen there.
float DecalageExtra(PorteeHandle staff, TablatureRecord** r, bool view) {
  const int32_t points = (*r)->affichage.symbolOffset;
  return static_cast<float>(view ? PointsToViewUnits((*staff)->score, points) : DocToScreen(points));
}

}  // namespace

int32_t GetYTabSymbole(PorteeHandle staff, const EvenementRecord* ev, bool view) {
  TablatureRecord** r = Valide(staff) ? GetPartStaffRecord(staff) : nullptr;
  if (Frettees(r) == nullptr || ev == nullptr) return 0;
  const float haut = PremiereLigne(staff, r, view), e = Espacement(r, view);
  float y;
  // A rest has no string; it is placed two staff spacings below the first line. The staff spacing
  // comes in screen units and must be rescaled for the view.
  if (ev->pitch < 0) {
    float interligne = InterlignePortee(*staff);
    if (view && GetZoomResolution() > 0)
      interligne = interligne * static_cast<float>((*(*staff)->score)->resolutionH) / static_cast<float>(GetZoomResolution());
    y = haut + 2 * interligne;
  } else {
    // A note without a string (-1) is shown on the first line instead of above the tab.
    int32_t ligne = std::max<int32_t>(CordeDeTab(*ev), 0);
    // The lines are 0 to 5, so 6 is the shared place under them for all further strings.
    if (Mode(r) == ModeTabLettres) ligne = std::min(ligne, 6);
    if (Mode(r) == ModeTabCordes) ligne = view ? 1 : 0;
    y = haut + static_cast<float>(ligne) * e;
  }
  return static_cast<int32_t>(y + DecalageExtra(staff, r, view));
}

// True means only that the event exists on a fretted staff. For a rest whose value is not shown on
// the tab the rectangle stays at -1 on all sides, so callers must look at the rectangle as well.
bool GetRectTabSymbole(PorteeHandle staff, int32_t n, LongRect* out) {
  TablatureRecord** r = Valide(staff) ? GetPartStaffRecord(staff) : nullptr;
  const EvenementRecord* ev = EvenementPartie(staff, n);
  if (out == nullptr) return false;
  *out = LongRect{-1, -1, -1, -1};
  if (Frettees(r) == nullptr || ev == nullptr) return false;
  // The metrics are refreshed before any position is taken, since the spacing read below comes
  // from the record.
  CalculeMetriquesTablature(staff);
  r = GetPartStaffRecord(staff);
  const float e = Espacement(r, true), haut = PremiereLigne(staff, r, true) + DecalageExtra(staff, r, true);
  float interligne = InterlignePortee(*staff);
  if (GetZoomResolution() > 0)
    interligne = interligne * static_cast<float>((*(*staff)->score)->resolutionH) / static_cast<float>(GetZoomResolution());
  const float x = static_cast<float>(GetXEvenement(staff, n));
  // Repeat signs are stored as pitches too. Negative pitches -5 to -3 have the low bytes 251 to
  // 253, so these must be tested before the general case of a negative pitch, which would take
  // them for rests.
  const uint8_t code = static_cast<uint8_t>(ev->pitch);
  RectF f{};
  if (code == 251 || code == 252 || code == 253) {
    // A repeat sign: two staff spacings above the middle of the strings.
    const float milieu = haut + e * static_cast<float>(std::max(LignesTablature(r) - 1, 0)) / 2;
    f = RectF{x, milieu - 2 * interligne, x + 2 * interligne, milieu};
  } else if (ev->pitch < 0) {
    // A rest shows a rectangle only with its value on the tab: its symbol one spacing below the
    // first line, raised and widened for each flag of its value.
    if (((*r)->flags & 0x10) == 0) return true;
    const int32_t d = ev->duration;
    // Each halving of the duration below 20160 adds a step. A duration of 5040 gives 2: the top
    // rises to 3 staff spacings above the base, and the right edge moves out by two thirds of a
    // spacing.
    const int32_t pas = d >= 20160 ? 0 : d >= 10080 ? 1 : d >= 5040 ? 2 : d >= 2520 ? 3 : 4;
    const float base = haut + e;
    f = RectF{x, base - interligne * static_cast<float>(1 + pas),
              x + (*staff)->metriquesVue.largeurTete + interligne * static_cast<float>(pas) / 3, base + interligne / 2};
  } else {
    const float y = static_cast<float>(GetYTabSymbole(staff, ev, true));
    // The label is centred on its string, so half a spacing above and below makes neighbouring
    // strings' rectangles meet without overlapping.
    f = RectF{x, y - e / 2, x + LargeurLibelleTab(staff, ev, true), y + e / 2};
  }
  // The two rectangle types order their sides differently: here left and right come before top and
  // bottom.
  LongRect rect{static_cast<int32_t>(f.left), static_cast<int32_t>(f.right), static_cast<int32_t>(f.top), static_cast<int32_t>(f.bottom)};
  AdapteRectLargeurMesure(staff, GetMesureEvenement(staff, n), 0, &rect);
  *out = rect;
  return true;
}

// Gives the string under a view ordinate, or -1 outside the strings. The unset spacing of a record
// not yet measured is refused, as it would be the divisor.
int32_t CordeAuPointTab(PorteeHandle staff, int32_t y) {
  TablatureRecord** r = Valide(staff) ? GetPartStaffRecord(staff) : nullptr;
  if (Frettees(r) == nullptr || (*r)->pointScale <= 0) return -1;
  // The added half spacing gives each string the zone from halfway above to halfway below it. With
  // a spacing of 10, a point 14 below the first line belongs to string 1 and one 15 below to
  // string 2.
  const float v = static_cast<float>(y) - DecalageExtra(staff, r, true) - PremiereLigne(staff, r, true) +
                  (*r)->pointScale / 2;
  // Tested before the conversion, which truncates towards zero and would turn a point just above
  // the zone into string 0.
  if (v < 0) return -1;
  const int32_t s = static_cast<int32_t>(v / (*r)->pointScale);
  return s < NbCordes(r) ? s : -1;
}

// Moves a mark from its event's position to its place on the tab. The x passed in is the starting
// point, while y is used only when there is no event. Units of 0 mean view units, other values
// screen units.
void PlaceMarqueTabSymbole(int32_t units, PorteeHandle staff, const EvenementRecord* ev, const MarqueRecord* mark,
                           int32_t* x, int32_t* y) {
  TablatureRecord** r = Valide(staff) ? GetPartStaffRecord(staff) : nullptr;
  if (Frettees(r) == nullptr || mark == nullptr || x == nullptr || y == nullptr) return;
  const bool view = units == 0;
  const float w = LargeurLibelleTab(staff, ev, view);
  const float e = Espacement(r, view);
  int32_t dx = mark->XOffset + mark->XOffsetTablature;
  // The two offsets have opposite signs: YOffset counts upwards, YOffsetTablature downwards.
  int32_t dy = mark->YOffsetTablature - mark->YOffset;
  auto conv = [&](int32_t points) { return view ? PointsToViewUnits((*staff)->score, points) : DocToScreen(points); };
  // From the event's own place on the tab, so that drawing and hit testing agree whatever y
  // their callers start from.
  float fx = static_cast<float>(*x), fy = static_cast<float>(ev != nullptr ? GetYTabSymbole(staff, ev, view) : *y);
  const float haut = PremiereLigne(staff, r, view);
  // The origin picks the side of the label: 0 above, 32 left, 64 below, 96 right. With 128 and 192
  // the mark is aligned on the whole tab, above its first or below its last line, whatever string
  // the note is on.
  switch (mark->Origin) {
    case 0: fx += w / 2; fy -= e / 2; dy -= 6; break;
    case 32: dx -= 8; break;
    case 64: fx += w / 2; fy += e; break;
    case 96: fx += w; dx += 7; break;
    case 128:
      fx += w / 2;
      fy = haut - e / 2 - static_cast<float>(conv(mark->YOffset));
      // YOffset has already been taken off the line above, so dy is set anew to keep it from
      // counting twice; the same holds for the origin 192.
      dy = mark->YOffsetTablature;
      break;
    case 192:
      fx += w / 2;
      fy = haut + e * static_cast<float>(std::max(LignesTablature(r) - 1, 0)) + e / 2 -
           static_cast<float>(conv(mark->YOffset));
      dy = mark->YOffsetTablature;
      break;
    default: dy = mark->YOffsetTablature; break;
  }
  *x = static_cast<int32_t>(fx) + conv(dx);
  *y = static_cast<int32_t>(fy) + conv(dy);
}

// Gives a string and fret to the notes that lack a valid one. A staff that also shows notes is
// left to CalculeDoigte; only a staff of the tablature kind is handled here, in event order, so
// earlier notes of a chord keep their strings before later ones.
void CalculeDoigtesTablature(PorteeHandle staff) {
  TablatureRecord** r = Valide(staff) ? GetPartStaffRecord(staff) : nullptr;
  if (Frettees(r) == nullptr) return;
  if ((*staff)->kind != TypePorteeTablature) {
    CalculeDoigte(staff);
    return;
  }
  // A tab-only staff keeps the strings its notes were entered on; those without one get one.
  uint8_t busy[kCordesFretteesMax] = {};
  for (int32_t n = 0; n < (*staff)->eventCount; ++n) {
    EvenementRecord* ev = EvenementPartie(staff, n);
    if (ev == nullptr) break;
    // An event carrying EvtChaine is linked to the next one in the same chord, so a chord begins
    // where the previous event has no such flag. The strings become free again at that moment.
    const bool debutAccord = n == 0 || (EvenementPartie(staff, n - 1)->flags & EvtChaine) == 0;
    if (debutAccord) std::fill(std::begin(busy), std::end(busy), 0);
    if (ev->pitch < 0) continue;
    const int32_t corde = CordeDeTab(*ev), fret = CaseDeTab(*ev);
    // A stored position is kept only if the string exists, is not taken in this chord and really
    // sounds the note's pitch. When two notes of a chord are stored on string 0, the first keeps
    // it and the second is moved.
    const bool juste = corde >= 0 && fret >= 0 && corde < NbCordes(r) && !busy[corde] &&
                       (EstFlageoletTab(r, ev) ? HauteurFlageolet(r, fret, corde) : HauteurCordeCase(r, corde, fret)) == ev->pitch;
    // The flag 0x20 holds a position in place even if it does not match the pitch; its string is
    // still marked busy for the rest of the chord.
    if (juste || (ev->flags & 0x20) != 0) {
      if (corde >= 0 && corde < kCordesFretteesMax) busy[corde] = 1;
      continue;
    }
    int32_t s = -1, f = -1;
    // The start at the last string makes the search begin at string 0. A note for which no string
    // is free keeps its old bytes.
    if (!ChoisitCordeLibre(r, ev->pitch, EstFlageoletTab(r, ev), NbCordes(r) - 1, &s, &f, false, busy)) continue;
    ev = EvenementPartie(staff, n);
    // Same packing as CaseDeTab and CordeDeTab read: fret 3 on string 1 is stored as 0x0103.
    ev->secondLink = static_cast<int16_t>(static_cast<uint16_t>((f & 0xFF) | ((s & 0xFF) << 8)));
  }
  (*r)->upToDate = 1;
}

// ---- The operation table

namespace {

PorteeHandle Tab(intptr_t a) { return reinterpret_cast<PorteeHandle>(a); }

intptr_t OpMetriques(intptr_t a0, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  TablatureRecord** r = GetPartStaffRecord(Tab(a0));
  // Stale fingerings are renewed before measuring; the flag spares this work each time the metrics
  // alone are requested.
  if (r != nullptr && (*r)->upToDate == 0) CalculeDoigtesTablature(Tab(a0));
  return CalculeMetriquesTablature(Tab(a0));
}

intptr_t OpDoigtes(intptr_t a0, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  CalculeDoigtesTablature(Tab(a0));
  return 0;
}

intptr_t OpHauteurTab(intptr_t a0, intptr_t a1, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  return GetHauteurTablature(Tab(a0), a1 != 0);
}

// The palette's position belongs to the program and not to a staff, so these four operations
// ignore the staff argument.
intptr_t OpCasePalette(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  return GetPosCaseTablature();
}
intptr_t OpCordePalette(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  return GetPosCordeTablature();
}
intptr_t OpSetCasePalette(intptr_t, intptr_t a1, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  SetPosCaseTablature(static_cast<int16_t>(a1));
  return 0;
}
intptr_t OpSetCordePalette(intptr_t, intptr_t a1, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  SetCordeCaseTablature(static_cast<int16_t>(a1));
  return 0;
}

}  // namespace

void InstalleSlotsCasePalette(OpTablature* s) {
  s[OpTabCasePalette] = OpCasePalette;
  s[OpTabCordePalette] = OpCordePalette;
  s[OpTabSetCasePalette] = OpSetCasePalette;
  s[OpTabSetCordePalette] = OpSetCordePalette;
}

namespace {

// The tab area: from the staff's left to its right edge, half a spacing above the first line
// to one spacing below the last.
void ZoneTab(PorteeHandle staff, bool view, int32_t* l, int32_t* rt, int32_t* t, int32_t* b) {
  // The height comes from the stored metrics, which must be current. The symbol offset is not
  // included: the area follows the lines, not the shifted labels.
  TablatureRecord** r = GetPartStaffRecord(staff);
  const float haut = PremiereLigne(staff, r, view), e = Espacement(r, view);
  const int32_t h = view ? (*r)->pointValue : (*r)->screenValue;
  *l = view ? (*staff)->metriquesVue.bande.left : (*staff)->frame.left;
  *rt = view ? (*staff)->metriquesVue.bande.right : (*staff)->frame.right;
  *t = static_cast<int32_t>(haut - e / 2);
  *b = static_cast<int32_t>(haut + static_cast<float>(h) + e);
}

// (staff, n, LongRect* out): the rectangle of event n's label, view units.
intptr_t OpRectSymbole(intptr_t a0, intptr_t a1, intptr_t a2, intptr_t, intptr_t, intptr_t, intptr_t) {
  return GetRectTabSymbole(Tab(a0), static_cast<int32_t>(a1), reinterpret_cast<LongRect*>(a2)) ? 1 : 0;
}

// (staff, fret, string, event): the pitch of a position; -1 without a string.
intptr_t OpHauteurCase(intptr_t a0, intptr_t a1, intptr_t a2, intptr_t, intptr_t, intptr_t, intptr_t) {
  // The narrowing to a signed byte turns a stored 255 into -1, so a note without a position is
  // answered with -1.
  const int32_t string = static_cast<int8_t>(a2), fret = static_cast<int8_t>(a1);
  if (string < 0 || fret < 0) return -1;
  return HauteurCordeCase(GetPartStaffRecord(Tab(a0)), string, fret);
}

// (staff, event index, out string, out fret): where event n's pitch is played.
intptr_t OpCordeCase(intptr_t a0, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t, intptr_t, intptr_t) {
  PorteeHandle staff = Tab(a0);
  const EvenementRecord* ev = EvenementPartie(staff, static_cast<int32_t>(a1));
  // Both results start at -1 and are written even when the event is missing or a rest, so the
  // caller never reads old values; either pointer may be null.
  int32_t s = -1, f = -1;
  if (ev != nullptr && ev->pitch >= 0) CordeCaseHauteur(GetPartStaffRecord(staff), ev->pitch, &s, &f);
  if (a2 != 0) *reinterpret_cast<int8_t*>(a2) = static_cast<int8_t>(s);
  if (a3 != 0) *reinterpret_cast<int8_t*>(a3) = static_cast<int8_t>(f);
  return s >= 0;
}

intptr_t OpPlaceMarque(intptr_t a0, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4, intptr_t a5, intptr_t) {
  // Here the units come first and the staff second, unlike in the other operations.
  PlaceMarqueTabSymbole(static_cast<int32_t>(a0), Tab(a1), reinterpret_cast<const EvenementRecord*>(a2),
                        reinterpret_cast<const MarqueRecord*>(a3), reinterpret_cast<int32_t*>(a4),
                        reinterpret_cast<int32_t*>(a5));
  return 0;
}

// (staff, point, n, 0, event).
intptr_t OpMenuCase(intptr_t a0, intptr_t a1, intptr_t a2, intptr_t, intptr_t a4, intptr_t, intptr_t) {
  return MenuCaseTablature(Tab(a0), XPointTablature(a1), YPointTablature(a1), static_cast<int32_t>(a2), reinterpret_cast<EvenementRecord*>(a4));
}

// (staff, point, new event).
intptr_t OpSaisie(intptr_t a0, intptr_t a1, intptr_t a2, intptr_t, intptr_t, intptr_t, intptr_t) {
  // Only the height of the point matters for the entry; its x is not passed on.
  return SaisieTablatureAuPoint(Tab(a0), YPointTablature(a1), reinterpret_cast<EvenementRecord*>(a2));
}

// The fretted record of a staff, null for another kind.
TablatureRecord** RecordFrettee(PorteeHandle staff) {
  TablatureRecord** r = GetPartStaffRecord(staff);
  return Frettees(r) != nullptr ? r : nullptr;
}

bool DialogueFrettee(DocumentPartition* doc, PorteeHandle staff, bool recordUndo) {
  // The table is read at the moment of the call, so dialogues installed after the staff's
  // operations are still the ones that open.
  return gDialogues.reglagesGuitare(doc, staff, recordUndo);
}

// It serves as a template argument in InstalleTablatureFrettee and so must stay a compile-time
// constant.
constexpr GenreTablature kGenreFrettee{RecordFrettee, ZoneTab, GetYTabSymbole, DialogueFrettee};

// (staff, fret, string, new fret, new string).
intptr_t OpAccepteAccord(intptr_t, intptr_t, intptr_t a2, intptr_t, intptr_t a4, intptr_t, intptr_t) {
  // The arguments at 1 and 3 are the frets, which do not affect the answer.
  return AccepteNoteAccordTab(static_cast<int32_t>(a2), static_cast<int32_t>(a4));
}

}  // namespace

// The fretted operations: the drawing slots (0 to 4, 14 and 25), then the rest.
void InstalleTablatureFrettee(PorteeHandle staff) {
  // Only writes function pointers into the record; strings, metrics and notes stay as they are, so
  // it can be repeated on a staff already set up.
  if (!Valide(staff) || (*staff)->partRecord == nullptr) return;
  TablatureRecord** r = reinterpret_cast<TablatureRecord**>((*staff)->partRecord);
  if (Frettees(r) == nullptr) return;
  OpTablature* s = (*r)->ops.slots;
  InstalleDessinTablatureFrettee(s);
  s[5] = nullptr;
  s[6] = OpMetriques;
  s[7] = OpHauteurTab;
  s[8] = OpDoigtes;
  s[9] = OpMenuCase;
  s[10] = OpSaisie;
  InstalleSlotsGenre<kGenreFrettee>(s);
  InstalleSlotsCasePalette(s);
  s[20] = OpRectSymbole;
  s[23] = OpHauteurCase;
  s[24] = OpCordeCase;
  s[26] = OpPlaceMarque;
  s[27] = OpAccepteAccord;
}

// The string count and tuning stay, so InitTablatureFrettee will still take the record for one
// already set up.
void ResetTablatureFrettee(TablatureRecord** record) {
  DonneesFrettees* d = Frettees(record);
  if (d == nullptr) return;
  d->tuningId = 0;
  std::copy(std::begin(kDoigteDefaut), std::end(kDoigteDefaut), d->fingering);
}

// Without a neck of ID 0 a new record is a six-string guitar in standard tuning, 24 frets.
void InitTablatureFrettee(PorteeHandle staff) {
  if (!Valide(staff) || (*staff)->partRecord == nullptr) return;
  TablatureRecord** r = reinterpret_cast<TablatureRecord**>((*staff)->partRecord);
  if (Frettees(r) == nullptr) return;
  InstalleTablatureFrettee(staff);
  // The record is asked again for a staff that has one: only a new one takes the defaults.
  if ((*r)->stringCount == 0) {
    // The reset comes first because copying a neck then overwrites the tuning ID.
    ResetTablatureFrettee(r);
    DonneesFrettees* d = Frettees(r);
    const int32_t neck = GetIndexNeck(0);
    if (neck >= 0) {
      CopieMancheTablature(neck, r);
    } else {
      (*r)->stringCount = 6;
      (*r)->notationKind = ModeTabChiffres;
      // The strings beyond the sixth get no frets, so no search can choose them.
      for (int i = 0; i < kCordesFretteesMax; ++i)
        d->strings[i] = CordeFrettee{static_cast<int16_t>(i < 6 ? kGuitareStandard[i] : 0), static_cast<int16_t>(i < 6 ? 24 : 0), 0};
    }
    d->showTAB = 1;
    d->showTuningNames = 1;
    (*r)->affichage.eraseBackground = 1;
    // Needed before the margin is set, which adds one line spacing from these metrics.
    CalculeMetriquesTablature(staff);
    // A tab below the notes starts one spacing under the staff's band, which leaves the notes
    // their ledger lines; a tablature staff keeps its place under the base line.
    if ((*staff)->kind != TypePorteeTablature)
      SetMargePortee(staff, static_cast<int16_t>(std::clamp(DocToScreen((*r)->heightBefore) + static_cast<int32_t>((*r)->screenScale), 0, 32767)));
  }
  // A record that already had strings skipped the block above, and its metrics must be ready
  // before the staff's height is adjusted.
  CalculeMetriquesTablature(staff);
  // The staff's band makes room for the tab below its notes, and the staves below move down.
  if (AjusteHauteurPortee(staff) != 0) InvalideCalculsPartition((*staff)->score, RecalculHorizontal);
}

// Copies the neck's values into the record. Nothing changes when the neck or the fretted part is
// missing. The string count is clamped first, as it decides which entries are copied and which are
// cleared; an unknown mode becomes plain numbers.
bool CopieMancheTablature(int32_t neckIndex, TablatureRecord** record) {
  const NeckRecord* n = GetNeck(neckIndex);
  DonneesFrettees* d = Frettees(record);
  if (n == nullptr || d == nullptr) return false;
  d->tuningId = n->ID;
  (*record)->stringCount = static_cast<int16_t>(std::clamp<int>(n->stringCount, 0, kCordesFretteesMax));
  d->transposition = static_cast<uint8_t>(n->Transpose);
  (*record)->notationKind = n->Mode >= ModeTabChiffres && n->Mode <= ModeTabCordes ? static_cast<int16_t>(n->Mode) : static_cast<int16_t>(ModeTabChiffres);
  for (int i = 0; i < kCordesFretteesMax; ++i)
    d->strings[i] = i < (*record)->stringCount
                        ? CordeFrettee{n->strings[i].Pch, n->strings[i].Nb, n->strings[i].Fst}
                        : CordeFrettee{0, 0, 0};
  return true;
}

// Takes the neck again from the tuning ID stored in the part. False leaves the strings as they
// were; after a change the height may differ, so metrics and the staves' layout follow.
bool AppliqueMancheTablature(PorteeHandle staff) {
  if (!Valide(staff) || (*staff)->partRecord == nullptr) return false;
  TablatureRecord** r = reinterpret_cast<TablatureRecord**>((*staff)->partRecord);
  const DonneesFrettees* d = Frettees(r);
  if (d == nullptr || !CopieMancheTablature(GetIndexNeck(d->tuningId), r)) return false;
  CalculeMetriquesTablature(staff);
  if (AjusteHauteurPortee(staff) != 0) InvalideCalculsPartition((*staff)->score, RecalculHorizontal);
  return true;
}

void InstalleRappelsDialoguesPartie(const RappelsDialoguesPartie& r) {
  InstalleTableHooks(gDialogues, r, kDefautsDialogues);
}
const RappelsDialoguesPartie& RappelsDialogues() { return gDialogues; }
TableHooks TableRappelsDialoguesPartie() {
  return {"RappelsDialoguesPartie", &gDialogues, &kDefautsDialogues, sizeof(RappelsDialoguesPartie)};
}

// Installs the operations alone, whereas InstalleRappelsGuitare also gives a new record its
// defaults and adjusts the staff's height.
void InstallePartieGuitare(PorteeHandle staff) { InstalleTablatureFrettee(staff); }

void InstalleRappelsGuitare(PorteeHandle staff) { InitTablatureFrettee(staff); }

// Nothing is deallocated: the record survives with its strings, and only the tuning ID and
// fingering values go back to their defaults.
void LibereDonneesGuitare(TablatureRecord** record) { ResetTablatureFrettee(record); }
