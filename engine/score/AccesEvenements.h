// Small helpers shared by the engine's event code: a staff's event array, the
// bounds of a chord and measure starts seen from the events. Internal to the
// engine; bring in the names a file uses with using-declarations.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/score/EvenementRecord.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/Portee.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"

namespace acces_evenements {

// The staff's event array; the staff must have one.
inline EvenementRecord* Evts(PorteeHandle staff) {
  return reinterpret_cast<EvenementRecord*>(*(*staff)->events);
}

// Number of events; 0 without an event array or with a negative count.
inline int32_t Nb(PorteeHandle staff) {
  PorteeRecord* p = *staff;
  if (p->events == nullptr || *p->events == nullptr || p->eventCount < 0) return 0;
  return p->eventCount;
}

// A copy of event i.
inline EvenementRecord Ev(PorteeHandle staff, int32_t i) {
  return reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[i];
}

inline bool EstSilence(const EvenementRecord& e) {
  return e.pitch == HauteurSilence || e.pitch == HauteurSilenceMesure;
}

// Sets the duration of event i; the starts from i on are computed again.
inline void SetDuree(PorteeHandle staff, int32_t i, int32_t d) {
  Evts(staff)[i].duration = d;
  InvalideDebutsEvenements(staff, i);
}

// v held to the 32-bit range.
inline int32_t Sature(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// First and last events of the chord that holds event n, out of count events.
inline void BornesAccord(const EvenementRecord* ev, int32_t n, int32_t count, int32_t* first,
                         int32_t* last) {
  int32_t a = n;
  while (a > 0 && (ev[a - 1].flags & EvtChaine)) --a;
  int32_t b = n;
  while (b < count - 1 && (ev[b].flags & EvtChaine)) ++b;
  *first = a;
  *last = b;
}

// Start of measure m; whole notes from 0 without a measure table.
inline int32_t DebutMesure(PartitionHandle score, int32_t m) {
  if (NbEntreesTableMesures(score) == 0) {
    return Sature(static_cast<int64_t>(std::max(m, 0)) * kTicksRonde);
  }
  return GetTempsDebutMesure(score, m);
}

// Measure whose start is at most t and whose successor starts after t.
inline int32_t MesureDe(PartitionHandle score, int32_t t) {
  if (NbEntreesTableMesures(score) == 0) return t <= 0 ? 0 : t / kTicksRonde;
  int32_t m = std::max(GetMesureAtTemps(score, t), 0);
  while (m > 0 && DebutMesure(score, m) > t) m--;
  while (m < 32767 && DebutMesure(score, m + 1) <= t) m++;
  return m;
}

// Start of the first measure that begins after t.
inline int32_t FinMesure(PartitionHandle score, int32_t t) {
  int32_t b = DebutMesure(score, MesureDe(score, t) + 1);
  return b > t ? b : Sature(static_cast<int64_t>(t) + kTicksRonde);
}

inline bool SurDebutMesure(PartitionHandle score, int32_t t) {
  return DebutMesure(score, MesureDe(score, t)) == t;
}

}  // namespace acces_evenements
