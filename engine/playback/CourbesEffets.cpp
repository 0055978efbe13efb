/*
 * Keeps each staff's effect curves as an array of records in one handle, where a record has a type
 * code, limits, flags and its own handle of points. The number of curves follows from the size of
 * the handle, while the number of points is stored in the record. Curves are found by code and
 * then addressed by index, and an index is good until a curve is removed. Points stay sorted by
 * tick with one point per tick, which the insertion and range removal rely on. Creating a curve
 * and changing points hold the sound lock, because those blocks can move while the play step reads
 * them.
 */
#include "engine/playback/CourbesEffets.h"

#include <cstdio>
#include <cstring>

#include "engine/playback/Playback.h"
#include "engine/devices/SortiePcm.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/language/Messages.h"
#include "engine/playback/ValeursCourbes.h"
#include "engine/stream/Courbes.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kTaille = static_cast<int32_t>(sizeof(ParamEffetRecord));

int32_t Nb(Handle h) { return h != nullptr ? IxelGetHandleSize(h) / kTaille : 0; }
ParamEffetRecord* Liste(Handle h) { return reinterpret_cast<ParamEffetRecord*>(*h); }

// The smaller of the stored count and what the block can hold, so a count that is too large never
// leads a reader past the end. A negative count is taken as 0.
int32_t NbPoints(const ParamEffetRecord& c) {
  if (c.points == nullptr) return 0;
  const int32_t place = IxelGetHandleSize(c.points) / static_cast<int32_t>(sizeof(PointCourbe));
  return c.NumberOfValues < 0 ? 0 : c.NumberOfValues < place ? c.NumberOfValues : place;
}

const ParamEffetRecord* Courbe(PorteeHandle staff, OSType code) {
  const int32_t i = FindParamEffet(staff, code);
  return i >= 0 ? &Liste((*staff)->effectCurves)[i] : nullptr;
}

}  // namespace

int32_t FindParamEffet(PorteeHandle staff, OSType code) {
  if (staff == nullptr) return -1;
  Handle h = (*staff)->effectCurves;
  for (int32_t i = 0; i < Nb(h); ++i)
    if (Liste(h)[i].Type == code) return i;
  return -1;
}

ParamEffetRecord CourbeParDefaut(OSType code) {
  ParamEffetRecord c;
  // Clears the whole record, so the points handle starts null and the flags start at 0 before the
  // table's values go in.
  std::memset(&c, 0, sizeof c);
  const EntreeParamEffet& e = EntreeParamEffetDe(code);
  c.Type = code;
  c.MinValue = e.min;
  c.MaxValue = e.max;
  c.IsDiscrete = e.discret;
  c.Color = e.couleur;
  c.derniereValeurMidi = 0;
  c.valeurFixe = kSansValeurCourbe;
  return c;
}

int32_t GetOuCreeCourbe(PorteeHandle staff, OSType code) {
  if (staff == nullptr) return -1;
  const int32_t i = FindParamEffet(staff, code);
  if (i >= 0) return i;
  // The list may move: not while the play step reads it (under the sound lock).
  const VerrouSonTenu verrou;
  if ((*staff)->effectCurves == nullptr) {
    Handle h = IxelNewHandle(0, FourCC("cour"));
    if (h == nullptr) return -1;
    (*staff)->effectCurves = h;
  }
  ParamEffetRecord c = CourbeParDefaut(code);
  if (IxelPtrAndHand(&c, (*staff)->effectCurves, kTaille) != noErr) return -1;
  // The new record was appended, so its index is the last one.
  return Nb((*staff)->effectCurves) - 1;
}

int32_t NbCourbesPortee(PorteeHandle staff) { return staff != nullptr ? Nb((*staff)->effectCurves) : 0; }

void SupprimeCourbe(PorteeHandle staff, int32_t n) {
  const int32_t nb = NbCourbesPortee(staff);
  if (n < 0 || n >= nb) return;
  Handle h = (*staff)->effectCurves;
  // The record owns its points, so they go first; once the list is closed up their handle would be
  // lost.
  IxelDisposeHandle(Liste(h)[n].points);
  // Removing the last curve frees the list itself and leaves a null handle, which PorteeACourbes
  // reads as no curves.
  if (nb == 1) {
    (*staff)->effectCurves = IxelDisposeHandle(h);
    return;
  }
  // Closes the gap: with 5 curves, removing index 1 moves the 3 records behind it down by one.
  std::memmove(Liste(h) + n, Liste(h) + n + 1, static_cast<size_t>(nb - n - 1) * sizeof(ParamEffetRecord));
  IxelSetHandleSize(h, (nb - 1) * kTaille);
}

// Compares position by position, so the same curves in another order are different. A null list
// equals another null list but not an empty one. Colour, last MIDI value and fixed value are not
// compared.
bool CourbesEgales(Handle a, Handle b) {
  if (a == nullptr || b == nullptr) return a == b;
  const int32_t n = Nb(a);
  if (n != Nb(b)) return false;
  for (int32_t i = 0; i < n; ++i) {
    const ParamEffetRecord& x = Liste(a)[i];
    const ParamEffetRecord& y = Liste(b)[i];
    const int32_t px = NbPoints(x);
    // The point counts are compared here too, so the loop below can use one index for both blocks.
    if (x.Type != y.Type || x.MinValue != y.MinValue || x.MaxValue != y.MaxValue || x.IsDiscrete != y.IsDiscrete ||
        x.IsGlobal != y.IsGlobal || x.desactive != y.desactive || px != NbPoints(y))
      return false;
    for (int32_t k = 0; k < px; ++k) {
      const PointCourbe& p = reinterpret_cast<const PointCourbe*>(*x.points)[k];
      const PointCourbe& q = reinterpret_cast<const PointCourbe*>(*y.points)[k];
      if (p.temps != q.temps || p.valeur != q.valeur || p.rupture != q.rupture) return false;
    }
  }
  return true;
}

void ActiveCourbesPortee(PorteeHandle staff, bool on) {
  // The record stores the opposite sense: turning curves on writes 0 to desactive.
  for (int32_t i = 0; i < NbCourbesPortee(staff); ++i) Liste((*staff)->effectCurves)[i].desactive = on ? 0 : 1;
}

bool CourbeAPoints(PorteeHandle staff, OSType code) {
  const ParamEffetRecord* c = Courbe(staff, code);
  return c != nullptr && NbPoints(*c) > 0;
}

bool CourbeActive(PorteeHandle staff, OSType code) {
  const ParamEffetRecord* c = Courbe(staff, code);
  return c != nullptr && NbPoints(*c) > 0 && c->desactive == 0;
}

bool PorteeACourbes(PorteeHandle staff) { return staff != nullptr && (*staff)->effectCurves != nullptr; }

void GetNomParamEffet(OSType code, char* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return;
  buffer[0] = 0;
  const EntreeParamEffet& e = EntreeParamEffetDe(code);
  // A list number of 0 means the parameter has no name, and the buffer stays an empty string. A
  // name that is too long is cut to fit.
  if (e.liste == 0) return;
  const char* nom = GetChaineListeBrute(e.liste, e.index);
  std::snprintf(buffer, static_cast<size_t>(size), "%s", nom != nullptr ? nom : "");
}

// Looks for a curve flagged global; a staff's own curve of the same code is passed over. The first
// match in staff order wins, and the outputs are reset first so that a failed search leaves null
// and -1.
bool FindCourbePartition(PartitionHandle score, OSType code, PorteeHandle* staff, int32_t* index) {
  if (staff != nullptr) *staff = nullptr;
  if (index != nullptr) *index = -1;
  if (score == nullptr || (*score)->staves == nullptr) return false;
  for (int16_t s = 0; s < (*score)->staffCount; ++s) {
    PorteeHandle p = (*score)->staves[s];
    Handle h = p != nullptr ? (*p)->effectCurves : nullptr;
    for (int32_t i = 0; i < Nb(h); ++i) {
      if (Liste(h)[i].Type != code || !Liste(h)[i].IsGlobal) continue;
      if (staff != nullptr) *staff = p;
      if (index != nullptr) *index = i;
      return true;
    }
  }
  return false;
}

void SupprimeCourbesSelection(DocumentPartition* doc) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (score == nullptr || (*score)->staves == nullptr) return;
  // The undo step is recorded before any curve is freed, while the curves are still there.
  EngineRememberUndoStep(doc, 512, 163, 1);
  for (int16_t s = 0; s < (*score)->staffCount; ++s) {
    PorteeHandle p = (*score)->staves[s];
    if (p != nullptr && (*p)->selected) LibereCourbesPortee(p);
  }
  EngineActiveDocument(doc, nullptr);
  InvalideZonePartition(doc, 15);
}

int32_t AjoutePointCourbe(PorteeHandle staff, int32_t n, int32_t tick, int16_t value, uint8_t rupture) {
  if (n < 0 || n >= NbCourbesPortee(staff)) return -1;
  // The points' block may move: not while the play step reads it.
  const VerrouSonTenu verrou;
  ParamEffetRecord* c = &Liste((*staff)->effectCurves)[n];
  // The value is held to the curve's limits: with limits 0 and 127, a value of 200 is stored as
  // 127.
  if (value < c->MinValue) value = c->MinValue;
  if (value > c->MaxValue) value = c->MaxValue;
  if (c->points == nullptr) {
    c->points = IxelNewHandle(0, FourCC("dcor"));
    c->NumberOfValues = 0;
    if (c->points == nullptr) return -1;
  }
  const int32_t nb = NbPoints(*c);
  int32_t k = 0;
  while (k < nb && reinterpret_cast<PointCourbe*>(*c->points)[k].temps < tick) ++k;
  // A point already at this tick takes the new value but keeps its own rupture; the argument is
  // ignored.
  if (k < nb && reinterpret_cast<PointCourbe*>(*c->points)[k].temps == tick) {
    reinterpret_cast<PointCourbe*>(*c->points)[k].valeur = value;
    return k;
  }
  IxelSetHandleSize(c->points, (nb + 1) * static_cast<int32_t>(sizeof(PointCourbe)));
  if (IxelGetHandleSize(c->points) < (nb + 1) * static_cast<int32_t>(sizeof(PointCourbe))) return -1;
  PointCourbe* p = reinterpret_cast<PointCourbe*>(*c->points);
  // With points at 0, 480 and 960, a new one at 600 gets k = 2 and moves one point up.
  std::memmove(p + k + 1, p + k, static_cast<size_t>(nb - k) * sizeof(PointCourbe));
  p[k] = PointCourbe{tick, value, rupture};
  c->NumberOfValues = nb + 1;
  return k;
}

void SupprimePointsCourbe(PorteeHandle staff, OSType code, int32_t from, int32_t to, uint8_t rupture) {
  const int32_t n = FindParamEffet(staff, code);
  if (n < 0) return;
  // AjoutePointCourbe takes this lock again below while it is still held, so the lock has to allow
  // nesting on one thread.
  const VerrouSonTenu verrou;
  ParamEffetRecord* c = &Liste((*staff)->effectCurves)[n];
  const int32_t nb = NbPoints(*c);
  if (nb <= 0) return;
  const PointCourbe* p = reinterpret_cast<const PointCourbe*>(*c->points);
  int32_t j = 0;
  while (j < nb && p[j].temps < from) ++j;
  int32_t k = j;
  while (k < nb && p[k].temps < to) ++k;
  // The range takes in from and leaves out to. With points at 0, 100, 200 and 300, the range 100
  // to 300 removes 100 and 200. A range without points leaves the curve as it is.
  if (j >= k) return;
  int16_t valeurDebut = 0, valeurFin = 0;
  // Both edge values are read before the points go, since they depend on them. They are written
  // back afterwards so that the curve keeps its values at the edges. No start point is made at
  // tick 0 or before the first point.
  const bool aFin = ValeurCourbe(staff, n, to, &valeurFin);
  const bool aDebut = from >= 1 && from >= p[0].temps && ValeurCourbe(staff, n, from, &valeurDebut);
  // The address is taken again after the calls to ValeurCourbe.
  PointCourbe* q = reinterpret_cast<PointCourbe*>(*c->points);
  std::memmove(q + j, q + k, static_cast<size_t>(nb - k) * sizeof(PointCourbe));
  c->NumberOfValues = nb - (k - j);
  IxelSetHandleSize(c->points, c->NumberOfValues * static_cast<int32_t>(sizeof(PointCourbe)));
  if (aDebut) AjoutePointCourbe(staff, n, from, valeurDebut, rupture);
  if (aFin) AjoutePointCourbe(staff, n, to, valeurFin, 0);
}

void EcritPointCourbe(PorteeHandle staff, OSType code, int32_t tick, int16_t value) {
  const int32_t n = GetOuCreeCourbe(staff, code);
  if (n >= 0) AjoutePointCourbe(staff, n, tick, value, 0);
}
