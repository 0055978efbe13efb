/*
 * Draws the chords of one voice with their stems, beams, grace notes and tuplet signs, and finds
 * the grace note under a point. DessineSymbolesEtNolets sweeps a range of symbols in four passes;
 * each step goes to DessineVoixPortee, which draws one chord and those beamed after it and returns
 * the next index. Stems, heads and tuplet signs are filed in lists shared by the whole drawing: a
 * voice empties the stem list first, lets DessineAccordPortee fill it, then draws beams from it.
 * Grace groups go through the same chord routine with temporary symbols, so they save those lists
 * first and restore them afterwards.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/stafftypes/AccordsPortee.h"
#include "engine/stafftypes/EntreesHampes.h"
#include "engine/stafftypes/HampesAlterations.h"
#include "engine/stafftypes/LigaturesDessin.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/stafftypes/SymbolesPortee.h"
#include "engine/stafftypes/ValeursNotes.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/Zoom.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/Tablature.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/layout/GeometrieVue.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelFloatShapes.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Marks measureX as unknown. Test for it before adding to measureX, or the sentinel turns into an
// ordinary position.
constexpr int32_t kSansMesureX = -32768;
// Grace heads at this percentage of their note's scale.
constexpr int32_t kTailleGrace = 60;
// Bounds both the reading of a slot's grace list and the local arrays that receive it, so one
// group can hold the whole list.
constexpr int32_t kGraceMax = 16;

// Callers that get false cannot turn times into measures or x positions and fall back to fixed
// spacing.
bool AvecTable(PartitionHandle score) {
  return score != nullptr && *score != nullptr && NbEntreesTableMesures(score) > 0;
}

// Runs of stem entries joined by their beam flags, each to the beam drawing.
void DessineLigaturesListe(PorteeHandle staff, const TablatureRecord* part) {
  // An entry's ligature flag joins it to the next one. Flags 1, 1, 0, 0 give the groups 0-2 and
  // 3-3; the flag of the last entry is not read, so a run cannot pass the end of the list.
  const int32_t n = NbEntreesHampes();
  for (int32_t i = 0; i < n;) {
    int32_t j = i;
    while (j + 1 < n && GetEntreeHampe(j)->ligature) j++;
    DessineLigaturesGroupe(staff, i, j, true, part);
    i = j + 1;
  }
}

// Height of a symbol from the staff's own routine, or the staff's base y when it has none. info is
// preset to 2, which is what the caller gets in that second case.
int32_t HauteurPortee(PorteeHandle staff, int32_t time, int32_t index, EvenementRecord* e, int8_t* info) {
  *info = 2;
  if ((*staff)->ops.positionEcran != nullptr) return (*staff)->ops.positionEcran(staff, time, index, e, info);
  return YBasePortee(staff);
}

// Grace height: the grace pitch placed by the staff's own vertical place routine.
int32_t HauteurGrace(PorteeHandle staff, int32_t time, int32_t index, EvenementRecord* e, int8_t* info) {
  // The staff routine may write info for the main notes; it is replaced below by the accidental
  // that SymbolesGroupe stored in notation, with 2 for values outside 0 to 5.
  const int32_t y = HauteurPortee(staff, time, index, e, info);
  *info = static_cast<int8_t>(e->notation >= 0 && e->notation <= 5 ? e->notation : 2);
  return y;
}

// Value copies of the shared head and stem lists, taken while a grace group borrows them in the
// middle of the main voice's drawing.
struct Sauvegarde {
  std::vector<TeteAccord> tetes;
  std::vector<EntreeHampe> hampes;
};

Sauvegarde Sauve() {
  Sauvegarde s;
  for (int32_t i = 0; i < NbTetesAccord(); i++) s.tetes.push_back(*GetTeteAccord(i));
  for (int32_t i = 0; i < NbEntreesHampes(); i++) s.hampes.push_back(*GetEntreeHampe(i));
  return s;
}

// Empties each list before refilling it, so the group's own entries go and the saved ones come
// back in their old order and with their old indices.
void Restaure(const Sauvegarde& s) {
  VideEntreesHampes();
  for (const EntreeHampe& h : s.hampes) AjouteEntreeHampe(h);
  VideTetesAccord();
  for (const TeteAccord& t : s.tetes) AjouteTeteAccord(t);
}

// One grace note taken from a slot, with its height already made absolute and its colour taken
// from the main symbol.
struct NoteGraceTemp {
  // Index in the slot's full list, not in the before or after group; this is what a hit test
  // returns.
  int16_t entree;
  int16_t hauteur;
  int16_t diviseur;
  uint8_t alteration;
  // Nonzero when the next note belongs to the same chord.
  uint8_t accord;
  int16_t decalageX;
  uint8_t parenthese;
  int16_t couleur;
};

// Width of one grace chord step.
float PasGrace(PorteeHandle staff, const EvenementRecord& symbole) {
  // Both the symbol's scale and kTailleGrace are percentages, hence the division by 10000: a head
  // of 10 at scale 100 becomes 10 * 100 * 60 / 10000 = 6. One document unit of space is then
  // added.
  const float tete = LargeurTeteEcranPortee(staff) * EchelleSymbole(symbole) * kTailleGrace / 10000.0f;
  return tete + DocToScreenF(1.0f);
}

// The chords of a group (notes joined by IsInChord count as one).
int32_t NbAccordsGroupe(const NoteGraceTemp* notes, int32_t n) {
  // A note opens a chord when it is the first or when the one before it does not join on. Join
  // flags 1, 0, 0 make two chords: notes 0-1, then note 2.
  int32_t c = 0;
  for (int32_t i = 0; i < n; i++)
    if (i == 0 || !notes[i - 1].accord) c++;
  return c;
}

// The flags of an unbeamed grace note of the slot's value and the divider.
int32_t CrochetsGrace(const ObjetPortee& slot, int16_t diviseur) {
  const int32_t valeur = slot.GraceNoteStdDisplayDuration != 0 ? slot.GraceNoteStdDisplayDuration : 16;
  // Ticks of the value, halved once per divider step. The floor of 1 matters: a zero would never
  // reach 40320 in the doubling loop below. With the default 16 and divider 0, 10080 doubles
  // twice, so two flags; divider 1 starts at 5040 and gives three.
  int32_t d = std::max<int32_t>((40320 * valeur / 64) >> std::min<int32_t>(diviseur, 8), 1);
  int32_t k = 0;
  for (; d < 40320; d *= 2) k++;
  return k;
}

// How far right of its start a group's ink reaches: its last chord's heads and, unbeamed, its
// flag.
float DroiteGroupeGraces(PorteeHandle staff, const ObjetPortee& slot, const EvenementRecord& symbole,
                         const NoteGraceTemp* notes, int32_t n) {
  // Needs n of at least 1, since the last note's divider is read below.
  const int32_t nbAccords = NbAccordsGroupe(notes, n);
  const float largeur = LargeurTeteEcranPortee(staff) * EchelleSymbole(symbole) * kTailleGrace / 10000.0f;
  float droite = largeur;
  const int32_t k = CrochetsGrace(slot, notes[n - 1].diviseur);
  // A group of two or more chords is beamed (their flags become beams).
  if (nbAccords == 1 && k > 0) {
    const int32_t echelle = kTailleGrace * EchelleSymbole(symbole) / 100;
    // The font must be at the grace size before LargeurSymbole measures, and it stays selected on
    // return.
    PoliceSymboles(staff, static_cast<int16_t>(TailleMusiquePortee(staff) * echelle / 100));
    if (slot.IsGraceNoteStemsDown) droite = std::max(droite, LargeurSymbole(k == 1 ? 74 : 75));
    else if (k <= 2) droite = std::max(droite, LargeurSymbole(k == 1 ? 106 : 107));
    else droite = largeur + LargeurSymbole(251);
  }
  // All chords but the last take one step each; the last adds its own reach. Three chords with a
  // step of 7 and a reach of 6 give 2 * 7 + 6 = 20.
  return static_cast<float>(nbAccords - 1) * PasGrace(staff, symbole) + droite;
}

// Builds the temporary symbols of a group.
void SymbolesGroupe(PorteeHandle staff, const ObjetPortee& slot, const EvenementRecord& symbole,
                    const NoteGraceTemp* notes, int32_t n, EvenementRecord* out) {
  const int32_t valeur = slot.GraceNoteStdDisplayDuration != 0 ? slot.GraceNoteStdDisplayDuration : 16;
  for (int32_t i = 0; i < n; i++) {
    EvenementRecord& e = out[i];
    std::memset(&e, 0, sizeof e);
    e.pitch = static_cast<int8_t>(std::clamp<int32_t>(notes[i].hauteur, 0, 127));
    // Same formula as in CrochetsGrace; keep the two alike, or the room reserved for the flag no
    // longer fits the flag drawn.
    e.duration = (40320 * valeur / 64) >> std::min<int32_t>(notes[i].diviseur, 8);
    if (e.duration <= 0) e.duration = 1;
    e.flags = static_cast<uint8_t>(slot.IsGraceNoteStemsDown ? EvtHampeBas : 0);
    // The last note is never chained, even if its slot entry says so: the chord would otherwise
    // run past the array.
    if (notes[i].accord && i + 1 < n) e.flags |= EvtChaine;
    // Finds the end of the chord holding note i and tells whether it is the group's last. All
    // notes of a chord thus get the same answer.
    const bool dernierAccord = [&] {
      for (int32_t k = i; k < n; k++)
        if (!notes[k].accord) return k == n - 1;
      return true;
    }();
    // The last chord carries no beam flag, which ends the run there; a quarter (40320) or longer
    // has no beam at all.
    if (!dernierAccord && e.duration < 40320) e.flags |= EvtLigature;
    // The volume byte carries the drawing scale in percent here: a main symbol at 100 gives 60.
    // The clamp keeps it nonzero and within the byte.
    e.volume = static_cast<uint8_t>(std::clamp<int32_t>(kTailleGrace * EchelleSymbole(symbole) / 100, 1, 255));
    e.ratio = kRatioSansNolet;
    e.objectSlot = -1;
    e.marks = static_cast<uint8_t>(notes[i].parenthese ? 0x20 : 0);
    SetCouleurEvenement(e, notes[i].couleur);
    e.notation = static_cast<int8_t>(notes[i].alteration);
    e.cachedStart = 0;
  }
  (void)staff;
}

// Lays out one group: draws it from x0 (left edge) or, with hit, finds the note under it.
int32_t DessineGroupeNotesGraces(PorteeHandle staff, int32_t time, const ObjetPortee& slot, float x0,
                                 const EvenementRecord& symbole, float ySymbole, const NoteGraceTemp* notes,
                                 int32_t n, const Point* hit) {
  EvenementRecord temp[kGraceMax];
  SymbolesGroupe(staff, slot, symbole, notes, n, temp);
  const float pas = PasGrace(staff, symbole);
  const float largeur = LargeurTeteEcranPortee(staff) * EchelleSymbole(symbole) * kTailleGrace / 10000.0f;
  // The hit test walks the same positions as the drawing but leaves the shared lists alone. A
  // head's box is one head width each way, centred on its height; x moves on only after the last
  // note of a chord, and the first match wins.
  if (hit != nullptr) {
    float x = x0;
    for (int32_t i = 0; i < n; i++) {
      int8_t info = 2;
      const float y = static_cast<float>(HauteurGrace(staff, time, i, &temp[i], &info));
      if (hit->h >= x && hit->h < x + largeur && hit->v >= y - largeur / 2 && hit->v < y + largeur / 2)
        return notes[i].entree;
      if (!notes[i].accord) x += pas;
    }
    return -1;
  }
  // The main voice's stems and heads may be half filed at this point. Every way out of the drawing
  // below must pass through Restaure.
  const Sauvegarde garde = Sauve();
  VideEntreesHampes();
  float x = x0;
  for (int32_t i = 0; i < n;) {
    ParamsAccord p;
    p.x = x;
    p.symbols = temp;
    p.count = n;
    p.time = time;
    p.pass = (temp[i].flags & EvtHampeBas) ? 1 : 0;
    p.withAttachments = true;
    p.heightOf = HauteurGrace;
    p.foreign = true;
    p.previousBeamed = i > 0 && (temp[i - 1].flags & EvtLigature);
    // Moves i past the chord it drew, which is what ends this loop; x then advances one step per
    // chord, not per note.
    DessineAccordPortee(staff, p, &i);
    x += pas;
  }
  const int32_t nbHampes = NbEntreesHampes();
  // Levels the stem ends on the farthest one, so no stem gets shorter. Since y grows downward,
  // that is the largest bas for stems down and the smallest haut for stems up. It has to precede
  // the beam drawing, which reads these ends.
  if (slot.IsGraceNoteBeamHorizontal && nbHampes >= 2) {
    const bool bas = slot.IsGraceNoteStemsDown != 0;
    float bout = bas ? -999999.0f : 999999.0f;
    for (int32_t i = 0; i < nbHampes; i++)
      bout = bas ? std::max(bout, GetEntreeHampe(i)->bas) : std::min(bout, GetEntreeHampe(i)->haut);
    for (int32_t i = 0; i < nbHampes; i++) {
      if (bas) GetEntreeHampe(i)->bas = bout;
      else GetEntreeHampe(i)->haut = bout;
    }
  }
  DessineLigaturesListe(staff, nullptr);
  const float ls = InterligneEcranPortee(staff);
  const EntreeHampe* premiere = GetEntreeHampe(0);
  // The stroke is for a lone chord only and hangs on its stem end, so it is drawn while the
  // group's stem is still in the list. A group without stems gives null and no stroke.
  if (slot.IsGraceNoteCrossAlone && NbAccordsGroupe(notes, n) == 1 && premiere != nullptr) {
    if (slot.IsGraceNoteStemsDown) {
      IxelMoveToF(x0 - 2 * largeur, premiere->bas);
      IxelLineToF(x0 + DocToScreenF(2), premiere->bas + ls);
    } else {
      IxelMoveToF(x0 + largeur, premiere->haut + ls * 0.2f);
      IxelLineToF(x0 - DocToScreenF(2), premiere->haut + 1.5f * ls);
    }
  }
  if (slot.IsGraceNoteSlur && n > 0) {
    int8_t info = 2;
    const float y = static_cast<float>(HauteurGrace(staff, time, 0, &temp[0], &info));
    DessineArcLiaison(x0 + (x - x0) / 2, symbole.pitch >= 0 ? x0 + (x - x0) + largeur : x, std::max(y, ySymbole),
                      slot.IsGraceNoteStemsDown != 0, ls);
  }
  // From here on premiere no longer points to this group's stem.
  Restaure(garde);
  return -1;
}

// The present entries of a slot in order, up to the first absent one.
void ListesGraces(const ObjetPortee& o, const EvenementRecord& symbole, NoteGraceTemp* avant,
                  int32_t* nbAvant, NoteGraceTemp* apres, int32_t* nbApres) {
  *nbAvant = 0;
  *nbApres = 0;
  // Splits the list in two while keeping its order and original indices. With entries 0 and 2
  // before the note and 1 after it, avant holds 0 and 2, and a hit on its second note returns 2.
  for (int16_t i = 0; i < kGraceMax; i++) {
    const Appogiature& a = AppogiaturesLues(&o)[i];
    if (!a.used) break;
    NoteGraceTemp t{};
    t.entree = i;
    t.hauteur = static_cast<int16_t>(symbole.pitch + a.PitchOffset);
    t.diviseur = a.Divider;
    t.alteration = a.Accidental;
    t.accord = a.IsInChord;
    t.parenthese = a.IsParenthesis;
    t.couleur = GetCouleurEvenement(symbole);
    if (a.IsAfter) apres[(*nbApres)++] = t;
    else avant[(*nbAvant)++] = t;
  }
}

}  // namespace

// Draws the grace notes on both sides of a head, or with hitPoint only looks for the one under it.
// Returns the slot index of the note hit, and -1 in all other cases, drawing included. Rests and
// other negative pitches have none.
int32_t DessineNotesGraces(PorteeHandle staff, int32_t time, float x, int32_t measureX,
                           uint8_t accidental, float y, int32_t index, EvenementRecord* symbol,
                           int16_t slotIndex, Handle, const Point* hitPoint) {
  (void)measureX;
  (void)index;
  if (staff == nullptr || *staff == nullptr || symbol == nullptr || slotIndex < 0) return -1;
  const ObjetPortee* o = GetSlotPortee(staff, slotIndex);
  if (o == nullptr || o->appogiaturesCachees || symbol->pitch < 0) return -1;
  // A slot without grace notes (most, as marks and links have slots) is not copied.
  if (!AppogiaturesLues(o)[0].used) return -1;
  // Works on a copy from here on, so the pointer into the staff's slots is not used across the
  // drawing calls.
  const ObjetPortee slot = *o;
  NoteGraceTemp avant[kGraceMax], apres[kGraceMax];
  int32_t nbAvant = 0, nbApres = 0;
  ListesGraces(slot, *symbol, avant, &nbAvant, apres, &nbApres);
  const float decale = DocToScreenF(static_cast<float>(slot.GraceNotesHorizontalShift));
  if (nbAvant > 0) {
    // Clear of the head and of its accidental, by the reach of the group's heads and flag.
    const float alteration = LargeurAlterationTete(staff, accidental, EchelleSymbole(*symbol));
    const float ecart = DocToScreenF(static_cast<float>(EcartAlteration + GetDecalageAlteration(*symbol)));
    // The group is placed from its right edge. With x = 100, an accidental 8 wide, a gap of 2 and
    // no shift, ref is 90; less a margin of 2 and a reach of 20, the group starts at 68.
    const float ref = x - (alteration > 0 ? ecart + alteration : 0.0f) + decale;
    const float debut = ref - DocToScreenF(2) - DroiteGroupeGraces(staff, slot, *symbol, avant, nbAvant);
    const int32_t r = DessineGroupeNotesGraces(staff, time, slot, debut, *symbol, y, avant, nbAvant, hitPoint);
    if (r >= 0) return r;
  }
  if (nbApres > 0) {
    // The group after the note starts from the right of the main head at its own scale, so no
    // accidental enters into it.
    const float debut = x + LargeurTeteEcranPortee(staff) * EchelleSymbole(*symbol) / 100.0f +
                        DocToScreenF(2) + decale;
    const int32_t r = DessineGroupeNotesGraces(staff, time + 1, slot, debut, *symbol, y, apres, nbApres, hitPoint);
    if (r >= 0) return r;
  }
  return -1;
}

int32_t DessineAttachesSymbole(PorteeHandle staff, int32_t time, float x, int32_t measureX,
                               uint8_t accidental, float y, int32_t index, EvenementRecord* symbol,
                               bool useCallback, int16_t slotIndex, bool withMarks, bool withLinks) {
  // A symbol without a slot has nothing attached.
  if (slotIndex < 0 || useCallback) return -1;
  AnnonceSlotPortee(staff, slotIndex);
  const int32_t r = DessineNotesGraces(staff, time, x, measureX, accidental, y, index, symbol,
                                       slotIndex, nullptr, nullptr);
  AnnonceSlotsSuivants(staff, index);
  if (withLinks && symbol != nullptr) LiaisonsSymbole(staff, measureX, index, symbol, false, slotIndex);
  // With marks the result is 0; otherwise it is that of the grace drawing, -1 since no point was
  // given.
  return withMarks ? 0 : r;
}

int32_t TesteNoteAccordAtPoint(PorteeHandle staff, int32_t time, const LongRect* vertical, bool,
                               int32_t offset, int32_t n, const EvenementRecord* ev, int16_t slot,
                               const void* position, int32_t) {
  if (staff == nullptr || *staff == nullptr || ev == nullptr || position == nullptr) return -1;
  const PositionPortee* pos = static_cast<const PositionPortee*>(position);
  // A copy, because the height routine takes a writable record and the caller's is const.
  EvenementRecord e = *ev;
  // The rectangle's left edge gives the head's x when the rectangle is not inverted; without one,
  // the x cached in the symbol serves.
  const float x = vertical != nullptr && vertical->left <= vertical->right
                      ? static_cast<float>(vertical->left + offset)
                      : static_cast<float>(GetXTeteCache(e) + offset);
  int8_t info = 2;
  const float y = static_cast<float>(HauteurPortee(staff, time, n, &e, &info));
  // The vertical coordinate comes first in Point.
  const Point p{static_cast<int16_t>(pos->y), static_cast<int16_t>(pos->x)};
  // The accidental's width shifts the group before the note, so a hidden accidental must count as
  // 2 here rather than as the one the staff reports.
  const uint8_t alteration = (e.notation & kAlterationCachee) ? uint8_t{2} : static_cast<uint8_t>(info & 7);
  return DessineNotesGraces(staff, time, x, kSansMesureX, alteration, y, n, &e, slot, nullptr, &p);
}

// Draws the chord at index and goes on while chords are beamed together. Returns the index after
// the last symbol handled, or index unchanged when the input is unusable, so a calling loop must
// force its own progress.
int32_t DessineVoixPortee(PorteeHandle staff, float x, int32_t measureX, EvenementRecord* symbols,
                          int32_t index, int32_t count, int32_t measure, bool withAttachments,
                          int32_t pass, bool linkedPass, bool useStaffHeight, int16_t slotIndex,
                          bool foreign, int32_t stemLayout, const TablatureRecord* description) {
  if (staff == nullptr || *staff == nullptr || symbols == nullptr || index < 0 || index >= count) return index;
  PoliceSymboles(staff, TailleMusiquePortee(staff));
  VideEntreesHampes();
  PartitionHandle score = (*staff)->score;
  const bool table = AvecTable(score) && measure >= 0;
  // Symbols foreign to the staff have no start time in it: they count from the start of the
  // measure, or from 0 without a table.
  int32_t t = foreign ? (table ? GetTempsDebutMesure(score, measure) : 0) : GetDebutEvenement(staff, index);
  // Engraved, the chords of a beamed run stand where the engraver put their times, as the
  // run's first one does: their x follows the time-to-x of the engraved measures.
  const bool grave = table && !foreign && IsEngraverActif(score, staff);
  const float xDebut = x;
  const int32_t xTempsDebut = grave ? GetXOfTemps(score, t) : 0;
  bool lie = false;
  while (index < count) {
    ParamsAccord p;
    p.x = x;
    p.measureX = measureX;
    p.symbols = symbols;
    p.count = count;
    p.time = t;
    p.measure = measure;
    p.withAttachments = withAttachments;
    p.pass = pass;
    p.linkedPass = linkedPass;
    p.heightOf = useStaffHeight ? HauteurPortee : GetYTablatureSymbole;
    p.slotIndex = slotIndex;
    p.foreign = foreign;
    p.previousBeamed = lie;
    p.rhythmOnly = description != nullptr;
    lie = DessineAccordPortee(staff, p, &index) != 0;
    // DessineAccordPortee has moved index past the chord, so this is the chord's last symbol,
    // whose duration moves the time on.
    const EvenementRecord& dernier = symbols[index - 1];
    // A symbol still chained or without duration takes no time: the next one, if beamed, is drawn
    // at the same t and x.
    if ((dernier.flags & EvtChaine) || dernier.duration == 0) {
      if (!lie) break;
      continue;
    }
    t += dernier.duration;
    if (table) {
      // A beam may cross bar lines, and one long duration may cross several, hence a loop.
      // measureX grows by the width of each measure left, before measure moves on.
      while (measure + 1 < NbEntreesTableMesures(score) && t >= GetTempsDebutMesure(score, measure + 1)) {
        if (measureX != kSansMesureX) measureX += GetLargeurMesure(score, measure);
        x += static_cast<float>(GetXDebutMesure(score, measure + 1) - GetXOfTemps(score, t - dernier.duration));
        measure++;
      }
      if (measureX != kSansMesureX) {
        // With a known measure position, x is computed afresh from the time and replaces the sum
        // made in the loop: a measure at 200, notes offset by 10 and 30 for the ticks elapsed give
        // 240.
        x = static_cast<float>(measureX + GetDecalageNotesMesure(score, measure) +
                               TicksVersLargeurMesure(score, t - GetTempsDebutMesure(score, measure), measure));
      }
    } else {
      x += LargeurTeteEcranPortee(staff) * 2;
    }
    // Overrides the spacing above. It measures from the run's first chord, so errors do not add
    // up: a start drawn at 120 whose time stands at 300 puts a chord at 340 on 160.
    if (grave) x = xDebut + static_cast<float>(GetXOfTemps(score, t) - xTempsDebut);
    if (!lie) break;
  }
  if (stemLayout != 0 && description != nullptr) {
    // Forced stems stand in a band of their own, above the tab's first line or below its last,
    // clear of the figures written on those lines (half a tab spacing each way).
    const float ls = InterligneEcranPortee(staff);
    const float marge = description->screenScale / 2.0f;
    const float premiere = static_cast<float>((*staff)->frame.top + description->screenExtra);
    const float haut = premiere - marge;
    const float bas = premiere + static_cast<float>(GetHauteurTablaturePartie(GetPartStaffRecord(staff))) + marge;
    for (int32_t i = 0; i < NbEntreesHampes(); i++) {
      EntreeHampe* h = GetEntreeHampe(i);
      h->versBas = stemLayout > 0 ? 0 : 1;
      // Positive stemLayout means stems up. With a staff space of 8 and haut at 95, they run from
      // 63 to 87, all at one height, so their beams are level.
      h->haut = stemLayout > 0 ? haut - 4 * ls : bas + ls;
      h->bas = stemLayout > 0 ? haut - ls : bas + 4 * ls;
    }
  } else if (description != nullptr && (*staff)->kind == TypePorteeTablature) {
    // A tablature staff shows stems only when they are aligned; its durations go by the
    // figures' dots and the rests' values.
    VideEntreesHampes();
  }
  // The linked pass draws just the entries marked suiteLiee, each as a group of one; the normal
  // pass draws whole beamed runs.
  if (linkedPass) {
    for (int32_t i = 0; i < NbEntreesHampes(); i++)
      if (GetEntreeHampe(i)->suiteLiee) DessineLigaturesGroupe(staff, i, i, true, description);
  } else {
    DessineLigaturesListe(staff, description);
  }
  VideTetesAccord();
  return index;
}

void DessineSymbolesPortee(PorteeHandle staff, float x, int32_t measureX, EvenementRecord* symbols,
                           int32_t start, int32_t count, int32_t measure, bool foreign) {
  if (staff == nullptr || *staff == nullptr || (*staff)->kind == TypePorteeTablature) return;
  TablatureRecord** part = GetPartStaffRecord(staff);
  if (part == nullptr || *part == nullptr) return;
  // The chord at start and those beamed after it: x is its own, later chords are the caller's.
  if (start < 0 || start >= count) return;
  // One pass for each stem direction, numbered as for grace chords: 1 for stems down, 0 for the
  // others. Both start from the same symbol.
  for (int32_t pass = 0; pass < 2; pass++)
    DessineVoixPortee(staff, x, measureX, symbols, start, count, measure, false, pass, false, false, -1, foreign, 0,
                      *part);
}

int32_t DessineSymbolesEtNolets(PorteeHandle staff, float x, int32_t measureX,
                                EvenementRecord* symbols, int32_t start, int32_t count,
                                int32_t measure, bool withAttachments, int16_t slotIndex,
                                bool foreign, int32_t stemLayout, const TablatureRecord* description) {
  if (staff == nullptr || *staff == nullptr || symbols == nullptr) return start;
  PartitionHandle score = (*staff)->score;
  const bool table = AvecTable(score) && measure >= 0;
  const int32_t t0 = table && !foreign && start < count ? GetDebutEvenement(staff, start) : 0;
  const int32_t x0 = table ? GetXOfTemps(score, t0) : 0;
  int32_t atteint = start;
  // Passes 0 and 1 draw the voices by stem direction, 2 and 3 do the same for linked stems. Each
  // one walks the whole range again.
  for (int32_t passe = 0; passe < 4; passe++) {
    const int32_t pass = passe & 1;
    const bool linked = passe >= 2;
    for (int32_t i = start; i < count;) {
      float xi = x;
      int32_t mi = measure, mxi = measureX;
      if (table && !foreign && i > start) {
        const int32_t ti = GetDebutEvenement(staff, i);
        // Positions are relative to the first symbol: with x = 50, x0 = 300 and a symbol at 360,
        // it is drawn at 110. The measure and its x follow the symbol's own time.
        xi = x + static_cast<float>(GetXOfTemps(score, ti) - x0);
        mi = GetMesureAtTemps(score, ti);
        if (measureX != kSansMesureX)
          mxi = measureX + GetXDebutMesure(score, mi) - GetXDebutMesure(score, measure);
      }
      const int32_t suivant = DessineVoixPortee(staff, xi, mxi, symbols, i, count, mi, withAttachments,
                                                pass, linked, true, slotIndex, foreign, stemLayout,
                                                description);
      // DessineVoixPortee can return the index it was given; the forced step keeps the loop from
      // standing still.
      i = suivant > i ? suivant : i + 1;
      // The value returned is where the second normal pass ended; the linked passes do not change
      // it.
      if (passe == 1) atteint = i;
    }
  }
  // Tuplet signs filed meanwhile, in x order, one run at a time.
  const int32_t nb = NbEntreesNolets();
  if (nb > 0) {
    std::vector<EntreeNolet> liste;
    for (int32_t i = 0; i < nb; i++) liste.push_back(*GetEntreeNolet(i));
    // The passes file signs by voice, not from left to right. A stable sort keeps entries with the
    // same x in filing order.
    std::stable_sort(liste.begin(), liste.end(),
                     [](const EntreeNolet& a, const EntreeNolet& b) { return a.hampe.x < b.hampe.x; });
    for (size_t i = 0; i < liste.size();) {
      size_t j = i + 1;
      while (j < liste.size() && !liste[j].premier) j++;
      VideEntreesHampes();
      // DessineNoletGroupe takes indices into the stem list, so each run is loaded there alone as
      // 0 to n - 1. The run's first entry supplies the settings for the whole sign.
      for (size_t k = i; k < j; k++) AjouteEntreeHampe(liste[k].hampe);
      const int32_t n = NbEntreesHampes();
      if (n > 0)
        DessineNoletGroupe(liste[i].groupeLigature != 0, liste[i].decalageX, 0, n - 1,
                           liste[i].inverse != 0, liste[i].hauteur);
      i = j;
    }
    VideEntreesHampes();
    // Emptied once drawn, or the next call would draw the same signs again.
    VideEntreesNolets();
  }
  return atteint;
}
