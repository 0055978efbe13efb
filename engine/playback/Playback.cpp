/*
 * Frees and copies the handles that a score and its staves keep for playing, and flags a span of a
 * staff's events as changed. The functions share no state and call none of one another; each works
 * on the record behind the handle it is given.
 */
#include "engine/playback/Playback.h"

#include "engine/instruments/Instruments.h"
#include "engine/stream/Courbes.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/memory/IxelMemory.h"

void LibereCartesTempo(PartitionHandle score) {
  if (score == nullptr) return;
  (*score)->tempoMapPlayed = IxelDisposeHandle((*score)->tempoMapPlayed);
  (*score)->tempoMap = IxelDisposeHandle((*score)->tempoMap);
}

Handle CopieCourbesPortee(PorteeHandle staff) {
  return staff ? DupliqueCourbes((*staff)->effectCurves) : nullptr;
}

void LibereCourbesPortee(PorteeHandle staff) {
  if (staff == nullptr) return;
  // The field is cleared after the release because its old value would point at freed curves.
  LibereCourbes((*staff)->effectCurves);
  (*staff)->effectCurves = nullptr;
}

// Least form: effect lists are single blocks.
Handle DupliqueFX(PorteeHandle staff) {
  return staff ? IxelHandToHand((*staff)->effects, FourCC("dfx1")) : nullptr;
}

// Least form: effect lists are single blocks.
void LibereFX(PorteeHandle staff) {
  if (staff == nullptr) return;
  (*staff)->effects = IxelDisposeHandle((*staff)->effects);
  (*staff)->effectCount = 0;
}

// The span is clipped to the staff and excludes fin: with 20 events, -3 and 500 flag events 0 to
// 19.
void MarqueElementsAMettreAJour(PorteeHandle staff, int32_t premier, int32_t fin) {
  if (staff == nullptr || (*staff)->events == nullptr) return;
  if (premier < 0) premier = 0;
  if (fin > (*staff)->eventCount) fin = (*staff)->eventCount;
  EvenementRecord* ev = reinterpret_cast<EvenementRecord*>(*(*staff)->events);
  for (int32_t i = premier; i < fin; i++) ev[i].changed = 1;
}
