// The piano-roll staff's operations and the audio-track staff's empty members.
#include "engine/stafftypes/PianoRollPortee.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <mutex>

#include "engine/stafftypes/AccordsPortee.h"
#include "engine/stafftypes/HampesAlterations.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/stafftypes/SymbolesPortee.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/RappelsPianoRoll.h"
#include "engine/language/Messages.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/score/Groupes.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/render/IxelOffscreenResize.h"

namespace {

bool Valide(PorteeHandle staff) { return staff != nullptr && *staff != nullptr; }

// Null for an invalid staff as well as for an index out of range, so callers check both with one
// test.
const EvenementRecord* Evt(PorteeHandle staff, int32_t n) {
  if (!Valide(staff) || (*staff)->events == nullptr || n < 0 || n >= (*staff)->eventCount) return nullptr;
  return reinterpret_cast<const EvenementRecord*>(*(*staff)->events) + n;
}

// staff must be valid. Without a score, or when no head is found, the staff acts as its own head,
// so the result is not null.
PorteeHandle TeteGroupe(PorteeHandle staff) {
  PorteeHandle tete = (*staff)->score != nullptr ? GetTeteGroupePortee(staff) : nullptr;
  return tete != nullptr ? tete : staff;
}

// Line 0 in view units.
float Y0Vue(PorteeHandle staff) {
  return static_cast<float>((*staff)->metriquesVue.bande.top + (*staff)->formesBande.ligneBaseVue);
}

// The staff area in view units, kept in the staff as the band lies now.
void MajZone(PorteeHandle staff) {
  ReglagesPianoRoll& r = (*staff)->pianoRoll;
  r.hautZone = (*staff)->metriquesVue.bande.top;
  r.basZone = (*staff)->metriquesVue.bande.bottom;
}

// ---- Hook defaults

void CorpsDefaut(PorteeHandle, const Rect*, int32_t, const Rect*, int32_t, int32_t) {}
// Draws nothing but still answers the index after n.
int32_t SymboleDefaut(PorteeHandle, int32_t, int32_t, EvenementRecord*, int32_t, int32_t n, int32_t, int32_t,
                      int16_t, int32_t, int32_t) {
  return n + 1;
}
int32_t ActionDefaut(PorteeHandle, int32_t, int32_t, int32_t, char, EvenementRecord*, uint8_t*, int32_t*, bool) {
  return 0;
}
// False also ends the key-redraw loops of ReinitClavierPianoRoll at their first key.
bool ToucheDefaut(PorteeHandle, int16_t) { return false; }
bool NonDefaut(PorteeHandle) { return false; }
void RienDefaut(PorteeHandle) {}
void RienSymboleDefaut(PorteeHandle, int32_t) {}

// Filled by position: the order must follow the members of RappelsPianoRoll.
const RappelsPianoRoll kDefauts = {
    CorpsDefaut, SymboleDefaut, ActionDefaut, ToucheDefaut, RienDefaut, NonDefaut, RienDefaut, RienDefaut,
    RienDefaut,  RienDefaut,    RienSymboleDefaut, RienSymboleDefaut,
};
// Stays across resets: installed once by the shell.
RappelsPianoRoll gRappels = kDefauts;

void HookChangements(PorteeHandle staff) { AppliqueChangementsPianoRoll(staff); }

}  // namespace

void InstalleRappelsPianoRoll(const RappelsPianoRoll& rappels) { InstalleTableHooks(gRappels, rappels, kDefauts); }
TableHooks TableRappelsPianoRoll() { return {"RappelsPianoRoll", &gRappels, &kDefauts, sizeof(RappelsPianoRoll)}; }
const RappelsPianoRoll& RappelsRoll() { return gRappels; }

// The pitch whose row stands on the base line; every vertical position here is counted from it.
// The division drops the half: 21 to 108 gives 64.
int32_t MilieuPianoRoll(PorteeHandle staff) {
  if (!Valide(staff)) return 0;
  return ((*staff)->pitchLow + (*staff)->pitchHigh) / 2;
}

// Right edge of the header. The score's widest header is used so that the keyboards of all its
// staves line up; a staff without a score uses its own width.
int32_t XEntetePianoRoll(PorteeHandle staff) {
  if (!Valide(staff)) return 0;
  PartitionHandle score = (*staff)->score;
  return (*staff)->frame.left + (score != nullptr ? (*score)->widestHeader : (*staff)->headerWidth);
}

// Finds the piano-roll staff whose drawn keyboard contains the point, in the scrolled view alone,
// and reports the reference staff of its group rather than the staff hit.
bool EstSurClavierPianoRoll(DocumentPartition* doc, Point pt, PorteeHandle* out) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (score == nullptr || (*score)->staves == nullptr || IsVueMode1(score) || IsPartitionVueModePage(score)) return false;
  for (int16_t i = 0; i < (*score)->staffCount; i++) {
    PorteeHandle s = (*score)->staves[i];
    // Whether the keyboard shows is a setting of the group head, not of each staff.
    if (!Valide(s) || (*s)->kind != TypePorteePianoRoll || !(*TeteGroupe(s))->pianoRoll.rollShowKeyboard) continue;
    int32_t base = 0;
    float h = 0;
    LigneBasePianoRoll(s, &base, &h);
    const int32_t milieu = MilieuPianoRoll(s);
    const int32_t x = XEntetePianoRoll(s);
    // A row hangs downwards from its pitch's y, hence the extra 1 for the lowest. With base 200,
    // rows of 10 and pitches 60 to 72 around 66, the keyboard runs from 140 to 270, 13 rows.
    const float haut = static_cast<float>(base) - static_cast<float>((*s)->pitchHigh - milieu) * h;
    const float bas = static_cast<float>(base) - static_cast<float>((*s)->pitchLow - milieu - 1) * h;
    // The keyboard is the last 48 points before the header edge; right and bottom edges are
    // outside, so adjoining areas do not both claim a point.
    if (pt.h < x - DocToScreen(48) || pt.h >= x || pt.v < haut || pt.v >= bas) continue;
    if (out != nullptr) *out = GetPorteeReferenceGroupe(score, s);
    return true;
  }
  return false;
}

void LigneBasePianoRoll(PorteeHandle staff, int32_t* base, float* interligne) {
  const bool ok = Valide(staff);
  if (base != nullptr) *base = ok ? YBasePortee(staff) : 0;
  if (interligne != nullptr) *interligne = ok ? InterligneEcranPortee(staff) : 0.0f;
}

// Gives the top of the pitch's row in screen units; YHauteurPianoRollVue is its twin in view
// units, and the two formulas must stay alike. The accidental is a constant 2, set even when the
// staff or event is missing.
int32_t YHauteurPianoRoll(PorteeHandle staff, int32_t, int32_t, EvenementRecord* ev, int8_t* out) {
  if (out != nullptr) *out = 2;
  if (!Valide(staff) || ev == nullptr) return 0;
  const float h = InterligneEcranPortee(staff);
  return static_cast<int32_t>(static_cast<float>(YBasePortee(staff)) - static_cast<float>(ev->pitch - MilieuPianoRoll(staff)) * h);
}

int32_t YHauteurPianoRollVue(PorteeHandle staff, int32_t, int32_t, EvenementRecord* ev, int32_t* out) {
  if (out != nullptr) *out = 2;
  if (!Valide(staff) || ev == nullptr) return 0;
  const float h = (*staff)->metriquesVue.echelle;
  return static_cast<int32_t>(Y0Vue(staff) - static_cast<float>(ev->pitch - MilieuPianoRoll(staff)) * h);
}

// Inverse of YHauteurPianoRollVue: turns a y in view units back into a pitch. The event receives
// the pitch held to 0..127 while the return value is not limited; -2 reports an invalid staff or a
// scale of 0 or less.
int32_t HauteurAuPointPianoRoll(PorteeHandle staff, int32_t, int32_t y, uint8_t, EvenementRecord* ev, bool) {
  if (!Valide(staff)) return -2;
  const float h = (*staff)->metriquesVue.echelle;
  if (h <= 0) return -2;
  // Rounded down, not towards zero: below the middle row truncation gave the row above.
  const int32_t pitch =
      static_cast<int32_t>(std::floor((Y0Vue(staff) - static_cast<float>(y) + h) / h)) + MilieuPianoRoll(staff);
  if (ev != nullptr) ev->pitch = static_cast<int8_t>(std::clamp(pitch, 0, 127));
  return pitch;
}

// Gives the time span a note's bar covers: the written one, or the played one when the staff is in
// free time, then shortened by its grace notes. Returns 0 and leaves the outputs alone if the
// event does not exist.
int32_t GetBornesEvenementPianoRoll(PorteeHandle staff, int32_t index, int32_t* startOut, int32_t* endOut) {
  const EvenementRecord* e = Evt(staff, index);
  if (e == nullptr) return 0;
  const EvenementRecord ev = *e;
  int32_t start = GetDebutEvenement(staff, index);
  const int32_t duree = ev.duration;
  int32_t end = start + duree;
  // startDelay counts in units of 157.5 and playedLength is a percentage. A duration of 40320 with
  // delay 10 and length 50 starts 1575 later and lasts 20160.
  if ((*staff)->pianoRoll.rollFreeTime) {
    start += static_cast<int32_t>(ev.startDelay * 157.5f);
    // Held to ten times the written duration.
    const double joue = std::min<double>(ev.playedLength, 1000.0);
    end = start + static_cast<int32_t>(static_cast<double>(duree) * joue / 100.0);
  }
  const ObjetPortee* o = ev.objectSlot >= 0 ? GetObjetSymbole(staff, index) : nullptr;
  if (o != nullptr && !o->libre) {
    int16_t avant = 0, apres = 0;
    if (CollecteNotesSupplementaires(staff, index, GetDebutEvenement(staff, index), false, &avant, &apres, nullptr,
                                     nullptr, nullptr, nullptr)) {
      const int32_t facteur = o->GraceNoteStdPlayDuration;
      // Grace notes before push the start later, those after pull the end earlier. Multiplying
      // first keeps the precision: 2 notes of 64 take 2 * 64 * 40320 / 256 = 20160.
      start += avant * facteur * 40320 / 256;
      end -= apres * facteur * 40320 / 256;
    }
  }
  if (startOut != nullptr) *startOut = start;
  if (endOut != nullptr) *endOut = end;
  return 1;
}

// Gives the event's rectangle in view units: a bar one row high for a pitch, a whole measure or a
// square for -3 to -5, and 0 with out untouched for other negative values.
int32_t RectEvenementPianoRoll(PorteeHandle staff, int32_t index, LongRect* out, int32_t) {
  const EvenementRecord* e = Evt(staff, index);
  if (e == nullptr || (*staff)->score == nullptr) return 0;
  PartitionHandle score = (*staff)->score;
  EvenementRecord ev = *e;
  // The rectangles of -3 to -5 read the stored zone, so it is brought up to date with the band
  // first.
  MajZone(staff);
  const ReglagesPianoRoll& r = (*staff)->pianoRoll;
  LongRect rect{};
  if (ev.pitch >= 0) {
    int32_t start = 0, end = 0;
    GetBornesEvenementPianoRoll(staff, index, &start, &end);
    const int32_t y = YHauteurPianoRollVue(staff, start, index, &ev, nullptr);
    rect = LongRect{TimeToPixel(score, start), TimeToPixel(score, end - 2), y,
                    y + static_cast<int32_t>((*staff)->metriquesVue.echelle)};
  } else if (ev.pitch >= -5 && ev.pitch <= -3) {
    const int32_t m = GetMesureAtTemps(score, GetDebutEvenement(staff, index));
    if (ev.pitch == -3) {
      rect = LongRect{BarContentStartX(score, m), BarContentStartX(score, m + 1), r.hautZone, r.basZone};
    } else {
      // -4 is centred on the boundary after the measure, -5 on the one after the next measure; the
      // square reaches 20 points each way.
      const int32_t cx = BarContentStartX(score, m + (ev.pitch == -4 ? 1 : 2));
      const int32_t cy = (r.hautZone + r.basZone) / 2;
      const int32_t d = PointsToViewUnits(score, 20);
      rect = LongRect{cx - d, cx + d, cy - d, cy + d};
    }
  } else {
    return 0;
  }
  if (out != nullptr) *out = rect;
  return 1;
}

// Paints a grey ground from the measure's left edge to where its notes begin, over the staff's
// pitch range, then leaves the rest of the measure's start to the general function and returns its
// x.
int32_t DessineFondMesurePianoRoll(PorteeHandle staff, int32_t measure, int32_t x, int32_t, int32_t firstMeasure,
                                   int32_t) {
  if (!Valide(staff)) return x;
  PartitionHandle score = (*staff)->score;
  const int32_t milieu = MilieuPianoRoll(staff);
  const int16_t bas = (*staff)->pitchLow, haut = (*staff)->pitchHigh;
  if (score != nullptr) {
    EvenementRecord e{};
    // pitch is an 8-bit field, so the bounds are limited before the cast to keep them from
    // wrapping.
    e.pitch = static_cast<int8_t>(std::clamp<int32_t>(haut, -128, 127));
    const int32_t top = YHauteurPianoRoll(staff, 0, 0, &e, nullptr);
    e.pitch = static_cast<int8_t>(std::clamp<int32_t>(bas, -128, 127));
    // The position is the top of the lowest row; one more row reaches its bottom.
    const int32_t bottom = YHauteurPianoRoll(staff, 0, 0, &e, nullptr) + static_cast<int32_t>(InterligneEcranPortee(staff));
    const int32_t droite = x + GetDecalageNotesMesure(score, measure);
    if (droite > x && bottom > top) {
      auto c16 = [](int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); };
      const Rect fond{c16(top), c16(x), c16(bottom), c16(droite)};
      const RGBColor gris{0xD000, 0xD000, 0xD000};
      RGBForeColor(&gris);
      PaintRect(&fond);
      // The grey must not carry over into the drawing that follows.
      SetCouleurPortee(staff);
    }
  }
  ReglagesPianoRoll& r = (*staff)->pianoRoll;
  // Row limits counted from the middle row: 60 to 72 around 66 gives 6 and -7, the lower one being
  // a row below the last pitch.
  r.limiteHaute = static_cast<int16_t>(haut - milieu);
  r.limiteBasse = static_cast<int16_t>(bas - milieu - 1);
  return DessineDebutMesurePortee(staff, measure, x, firstMeasure == 0);
}

// Sets the header width, then the screen metrics, and last the stored zone, which copies the band
// as the metrics update leaves it. The 48 points added for the keyboard are the width
// EstSurClavierPianoRoll tests.
void MetriquesPianoRoll(PorteeHandle staff) {
  if (!Valide(staff)) return;
  int32_t largeur = DocToScreen(64) + 32;
  if (!IsIconeZoomAffichee()) largeur -= 12;
  if ((*TeteGroupe(staff))->pianoRoll.rollShowKeyboard) largeur += DocToScreen(48);
  (*staff)->headerWidth = static_cast<int16_t>(std::clamp(largeur, 0, 32767));
  MajMetriquesEcranPortee(staff);
  MajZone(staff);
}

void CacheXNotePianoRoll(EvenementRecord& e, int16_t x, int16_t xMesure) { SetXTeteCache(e, x, xMesure); }

// Four fixed items, a variable block supplied by the notes module, then two fixed ones. The
// block's size is kept in the staff because TraiteMenuPianoRoll needs it to find the last two, so
// the menu must be filled before a command is handled.
void RemplitMenuPianoRoll(PorteeHandle staff, void* menu) {
  if (!Valide(staff) || menu == nullptr) return;
  MenuRef m = static_cast<MenuRef>(menu);
  for (int16_t message : {11, 328, 385, 386}) AppendMenuItemTextUTF8(m, GetChaineMessage(message));
  const int16_t avant = CountMenuItems(m);
  RappelsNotes().ajouteItemsMenu(staff, menu);
  (*staff)->pianoRoll.nbItemsCommuns = static_cast<int16_t>(std::max(0, CountMenuItems(m) - avant));
  AppendMenuItemTextUTF8(m, GetChaineMessage(319));
  AppendMenuItemTextUTF8(m, GetChaineMessage(323));
}

// Returns 1 when the item was handled. With 3 items in the variable block, 5 to 7 go to the notes
// module and 8 and 9 are the last two commands.
int32_t TraiteMenuPianoRoll(PorteeHandle staff, int32_t item) {
  if (!Valide(staff) || item <= 0) return 0;
  PartitionHandle score = (*staff)->score;
  DocumentPartition* doc = score != nullptr ? (*score)->document : nullptr;
  switch (item) {
    case 1:
      // The undo step is recorded before the choice, while the staff still has its old state.
      EngineRememberUndoStepForPart(staff, 106);
      if (doc != nullptr && RappelsParticulieres().choisitTypeTablature(doc, staff) > 0) gRappels.redessineDocument(staff);
      return 1;
    case 2: gRappels.dialogueEnregistrement(staff); return 1;
    case 3:
      if (doc != nullptr) RappelsParticulieres().dialogueLois(doc, staff);
      return 1;
    case 4:
      if (doc != nullptr) EngineRememberUndoStep(doc, 512, 112, 1);
      if (gRappels.porteeDesLois(staff) && doc != nullptr) EngineActiveDocument(doc, staff);
      return 1;
    default: break;
  }
  const int32_t communs = (*staff)->pianoRoll.nbItemsCommuns;
  if (item - 4 <= communs) {
    // The notes module numbers its items from 1 and may alter the number, hence a local copy.
    int32_t n = item - 4;
    return RappelsNotes().traiteMenuParoles(staff, &n) ? 1 : 0;
  }
  if (item - 4 == communs + 1) {
    gRappels.verifieChevauchements(staff);
    return 1;
  }
  if (item - 4 == communs + 2) {
    gRappels.adapteOrgue(staff);
    return 1;
  }
  return 0;
}

namespace {

// Guards every key queue: the timer thread's sound output fills it while the main thread drains.
// Stays across resets: a lock, held only while a queue is filled or drained.
std::mutex gVerrouCles;

// The group head whose queue takes the key of a sounding pitch on staff, or null; the key is
// the pitch minus the transposition of the staff's instrument.
PorteeHandle CibleClavier(PorteeHandle staff, int32_t pitch, int16_t* key) {
  // key is written on success alone, so callers must test the result before using it.
  if (!Valide(staff) || pitch < 0) return nullptr;
  PartitionHandle score = (*staff)->score;
  // With a base of 0 the call yields the bare instrument offset: a sounding pitch of 60 with an
  // offset of 2 is key 58.
  const int32_t k = pitch - AjouteDecalageInstrument(score, staff, 0);
  // rollKeyDown covers 0..127 only.
  if (k < 0 || k > 127) return nullptr;
  PorteeHandle cible = staff;
  const int16_t renvoi = (*staff)->indexLienPortee;
  // The link to another staff is followed before looking for the group head, and an index outside
  // the score's staves is ignored.
  if (score != nullptr && (*staff)->lienPortee != 0 && renvoi >= 0 && renvoi < (*score)->staffCount &&
      (*score)->staves[renvoi] != nullptr)
    cible = (*score)->staves[renvoi];
  *key = static_cast<int16_t>(k);
  return TeteGroupe(cible);
}

// staff must be valid. The setting tested is the staff's own, not that of its group head.
bool ClavierActif(PorteeHandle staff) {
  return (*staff)->kind == TypePorteePianoRoll && (*staff)->pianoRoll.rollShowKeyboard &&
         !IsVueMode1((*staff)->score);
}

// The first free entry takes the change; false when the queue is full.
bool EnfileCle(ReglagesPianoRoll& r, int16_t key, int32_t change) {
  // Call with gVerrouCles held. A change of 0 marks a free entry, 1 a key going down, 2 a key
  // coming up; rollKeyPending tells the drain that there is something to read.
  for (ClePianoRoll& c : r.rollKeyQueue) {
    if (c.change != 0) continue;
    c.key = key;
    c.change = change;
    r.rollKeyPending = 1;
    return true;
  }
  return false;
}

void NoteOff(PorteeHandle tete, int16_t key) {
  // Held across both the search and the insertion, so the main thread cannot drain the queue
  // between them.
  std::lock_guard<std::mutex> verrou(gVerrouCles);
  ReglagesPianoRoll& r = (*tete)->pianoRoll;
  for (ClePianoRoll& c : r.rollKeyQueue) {
    if (c.change == 0 || c.key != key) continue;
    // A key-down not yet shown is cancelled.
    c = ClePianoRoll{-1, 0};
    // A note on and off for key 60 between two drains leaves no entry, and the key is not redrawn.
    return;
  }
  // With a full queue the change is dropped and reported; nothing waits for room.
  if (!EnfileCle(r, key, 2)) std::fputs("PianoRollNoteOff overflow on NB_KEY_PIANO_ROLL\n", stdout);
}

}  // namespace

// Queues a key-down without drawing: AppliqueClesPianoRoll shows it later, so this can be called
// from the sound side.
void PianoRollNoteOn(PorteeHandle staff, int32_t pitch) {
  if (!Valide(staff) || pitch < 0 || !ClavierActif(staff)) return;
  int16_t key = 0;
  PorteeHandle tete = CibleClavier(staff, pitch, &key);
  if (tete == nullptr) return;
  std::lock_guard<std::mutex> verrou(gVerrouCles);
  if (!EnfileCle((*tete)->pianoRoll, key, 1)) std::fputs("PianoRollNoteOn overflow on NB_KEY_PIANO_ROLL\n", stdout);
}

// Works even when the keyboard is hidden or the view has changed, unlike SignaleNoteOffPianoRoll,
// which tests that first.
void PianoRollNoteOff(PorteeHandle staff, int32_t pitch) {
  int16_t key = 0;
  if (PorteeHandle tete = CibleClavier(staff, pitch, &key); tete != nullptr) NoteOff(tete, key);
}

void SignaleNoteOffPianoRoll(PorteeHandle staff, int32_t pitch) {
  if (!Valide(staff) || pitch < 0 || !ClavierActif(staff)) return;
  PianoRollNoteOff(staff, pitch);
}

void SignaleControlePianoRoll(PorteeHandle) {}

// Drains the queue into rollKeyDown and redraws the keys concerned; true if at least one was
// drawn.
bool AppliqueClesPianoRoll(PorteeHandle staff) {
  if (!Valide(staff)) return false;
  PorteeHandle tete = TeteGroupe(staff);
  ClePianoRoll changes[NB_KEY_PIANO_ROLL];
  int32_t n = 0;
  {
    std::lock_guard<std::mutex> verrou(gVerrouCles);
    ReglagesPianoRoll& r = (*tete)->pianoRoll;
    // With the keyboard hidden, the queue is left as it is.
    if (!r.rollShowKeyboard || !r.rollKeyPending) return false;
    for (ClePianoRoll& c : r.rollKeyQueue) {
      if (c.change == 0) continue;
      // The key indexes rollKeyDown, so an entry outside 0..127 is discarded rather than applied.
      if (c.key >= 0 && c.key < 128) {
        r.rollKeyDown[c.key] = c.change == 1 ? 1 : 0;
        // Copied before the entry is cleared: the drawing below needs the key once the lock is
        // released and the entry may be in use again.
        changes[n++] = c;
      }
      c = ClePianoRoll{-1, 0};
    }
    r.rollKeyPending = 0;
  }
  // Drawn outside the lock so that the timer thread never waits on the drawing.
  for (int32_t i = 0; i < n; i++) gRappels.dessineTouche(tete, changes[i].key);
  return n > 0;
}

// Forgets queued changes and held keys together, then redraws the keyboard released. Clearing just
// one would let an old change press a key again at the next drain.
void ReinitClavierPianoRoll(PorteeHandle staff) {
  if (!Valide(staff) || (*staff)->kind != TypePorteePianoRoll || !(*staff)->pianoRoll.rollShowKeyboard) return;
  PorteeHandle tete = TeteGroupe(staff);
  {
    std::lock_guard<std::mutex> verrou(gVerrouCles);
    ReglagesPianoRoll& r = (*tete)->pianoRoll;
    for (ClePianoRoll& c : r.rollKeyQueue)
      if (c.change != 0) c = ClePianoRoll{-1, 0};
    std::fill(std::begin(r.rollKeyDown), std::end(r.rollKeyDown), uint8_t{0});
    r.rollKeyPending = 0;
  }
  PartitionHandle score = (*tete)->score;
  // Other views have their key state cleared too, but nothing is drawn there.
  if (score == nullptr || GetVueMode(score) != 0 || !(*tete)->pianoRoll.rollShowKeyboard) return;
  const int32_t milieu = MilieuPianoRoll(tete);
  // Goes outwards from the middle, up and then down, and each direction stops at the first key the
  // hook declines to draw.
  for (int32_t p = milieu; p <= 127 && gRappels.dessineTouche(tete, static_cast<int16_t>(p)); p++) {}
  for (int32_t p = milieu - 1; p >= 0 && gRappels.dessineTouche(tete, static_cast<int16_t>(p)); p--) {}
}

void ReglagesAffichagePianoRoll(PorteeHandle staff) {
  if (!Valide(staff)) return;
  ReglagesPianoRoll& r = (*staff)->pianoRoll;
  r.rollShowPalette = r.rollStillWhilePlaying = r.rollPlainWhilePlaying = 1;
  r.rollShowKeyboard = r.rollFollowLeft = r.rollAutoColours = 1;
  r.rollBackground = 2;
  const float largeurs[5] = {2.0f, 4.0f, 2.0f, 4.0f, 8.0f};
  std::copy(largeurs, largeurs + 5, r.rollLineWidths);
  // Looks the colour up even for an option that is switched off, so enabling it later finds a
  // colour ready.
  auto couleur = [](uint8_t enabled, int16_t index) {
    CouleurOptionPortee c{enabled, {}};
    GetPaletteColor(index, &c.color);
    return c;
  };
  r.rollFillWhite = couleur(1, 255);
  r.rollRowLineColour = couleur(1, 247);
  r.rollFillBlack = couleur(0, 36);
  r.rollGridColour = couleur(1, 249);
}

// Turns the staff into a piano roll by filling its operations table and default settings. Existing
// display settings of the roll are overwritten, so it is not a mere refresh.
void InstallePianoRoll(PorteeHandle staff) {
  if (!Valide(staff)) return;
  PorteeOps& ops = (*staff)->ops;
  ops.positionEcran = YHauteurPianoRoll;
  (*staff)->fichier.SymbolDefaultSize = 200;
  (*staff)->kind = TypePorteePianoRoll;
  ops.positionPoints = YHauteurPianoRollVue;
  ops.hauteurDepuisY = nullptr;
  ops.dessineExtra = nullptr;
  ops.hauteurAPosition = HauteurAuPointPianoRoll;
  (*staff)->pianoRoll.rollFreeTime = 1;
  (*staff)->headerIcons = 1;
  // The hook pointers are copied into the staff: hooks installed afterwards do not reach it until
  // this runs again.
  ops.dessineSymboles = gRappels.dessineSymbole;
  ops.dessine = gRappels.dessineCorps;
  ops.debutMesure = DessineFondMesurePianoRoll;
  ops.remplitMenu = RemplitMenuPianoRoll;
  ops.calculeMetriques = MetriquesPianoRoll;
  ops.menuSymbole = gRappels.action;
  ops.hookPianoRoll = HookChangements;
  ops.commandeMenu = TraiteMenuPianoRoll;
  (*staff)->pianoRoll.niveauOutils = 5;
  ops.rectSymbole = RectEvenementPianoRoll;
  ReglagesAffichagePianoRoll(staff);
  // Must come last: it returns at once unless the kind and rollShowKeyboard have been set above.
  ReinitClavierPianoRoll(staff);
}

void InstalleOpsPianoRoll(PorteeHandle staff) { InstallePianoRoll(staff); }

int32_t YEvenementPisteAudio(PorteeHandle, int32_t, int32_t, EvenementRecord*, int8_t*) { return 0; }
// -2 is also what the piano roll answers when it cannot give a pitch.
int32_t HauteurAuPointPisteAudio(PorteeHandle, int32_t, int32_t, uint8_t, EvenementRecord*, bool) { return -2; }
void DessineCorpsPisteAudio(PorteeHandle, const Rect*, int32_t, const Rect*, int32_t, int32_t) {}
int32_t DessineSymbolePisteAudio(PorteeHandle, int32_t, int32_t, EvenementRecord*, int32_t, int32_t, int32_t,
                                 int32_t, int16_t, int32_t, int32_t) {
  return 0;
}

// Clones the image held by the group head; null when there is no head or it has no image.
void* ClonePortGroupe(PorteeHandle staff) {
  PorteeHandle tete = GetTeteGroupePortee(staff);
  if (tete == nullptr || (*tete)->groupPort == nullptr) return nullptr;
  return CloneOffscreenPort(static_cast<PortRecord*>((*tete)->groupPort));
}

// The staff's own image goes too, so a copy that left its group leaves no port behind.
void LiberePortGroupe(PorteeHandle staff) {
  if (staff == nullptr || *staff == nullptr) return;
  // A staff can be its own head. Clearing groupPort after the first disposal makes the second pass
  // skip it, so a port is not disposed twice.
  for (PorteeHandle s : {staff, GetTeteGroupePortee(staff)}) {
    if (s == nullptr || (*s)->groupPort == nullptr) continue;
    DisposeOffscreenPort(static_cast<PortRecord*>((*s)->groupPort));
    (*s)->groupPort = nullptr;
  }
}

void InitRangeesHauteurs(PorteeHandle staff) { ReinitClavierPianoRoll(staff); }
