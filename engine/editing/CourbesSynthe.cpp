/*
 * Turns a note's grace notes and its figure into two event lists, one for before the main note and
 * one for after it. One running time passes through the leading grace notes, the figure and the
 * trailing grace notes, so all three draw on the same note length and their order matters.
 */
#include "engine/editing/CourbesSynthe.h"

#include <algorithm>
#include <cstring>

namespace {

EvenementRecord EvenementOrnement(int32_t pitch, int32_t velocity, bool noTime, int32_t length) {
  EvenementRecord ev;
  std::memset(&ev, 0, sizeof(ev));
  ev.pitch = static_cast<int8_t>(std::clamp(pitch, 0, 127));
  ev.velocity = static_cast<uint8_t>(velocity >= 128 ? 255 : velocity);
  ev.flags = noTime ? EvtChaine : 0;
  ev.duration = length;
  return ev;
}

// A shift of 31 or more gives 0, since shifting a 32-bit value by 32 or more is undefined.
int32_t LongueurAppogiature(int32_t d, const AppogiatureJouee& a) {
  return a.decalageLongueur >= 31 ? 0 : d >> a.decalageLongueur;
}

}  // namespace

void DevelopperOrnements(const OrnementsNote* o, int32_t noteLength, int32_t baseLength,
                         int32_t mainPitch, int32_t* beforeCount, EvenementRecord* before,
                         int32_t* afterCount, EvenementRecord* after) {
  *beforeCount = 0;
  *afterCount = 0;
  if (!o) return;
  // A base of 480 at 128/256 gives d = 240; a shift of 1 then makes 120 ticks.
  const int32_t d = static_cast<int32_t>(int64_t{baseLength} * o->longueurAppogiatures / 256);
  int64_t e = 0;
  int32_t last = -1;
  for (int32_t i = 0; i < 16; ++i)
    if (o->appogiatures[i].utilisee && !o->appogiatures[i].apres) last = i;
  for (int32_t i = 0; i <= last; ++i) {
    const AppogiatureJouee& a = o->appogiatures[i];
    if (!a.utilisee || a.apres) continue;
    const int32_t len = LongueurAppogiature(d, a);
    // The last leading grace note takes time even when marked sansTemps, so a group struck
    // together still advances once.
    const bool advances = !a.sansTemps || i == last;
    if ((advances ? e + len : e) > noteLength) break;
    if (advances) e += len;
    before[(*beforeCount)++] = EvenementOrnement(mainPitch + a.decalage, a.velocite, a.sansTemps, len);
  }
  if (o->figure) {
    const int32_t len = static_cast<int32_t>(int64_t{baseLength} * o->longueurFigure / 256);
    for (int8_t offset : o->hauteursFigure) {
      if (offset == PasDeHauteurFigure) continue;
      // The figure may not fill the note exactly, unlike the grace notes above.
      if (e + len >= noteLength) break;
      e += len;
      before[(*beforeCount)++] = EvenementOrnement(mainPitch + offset, 255, false, len);
    }
  }
  bool first = true;
  for (int32_t i = 15; i >= 0; --i) {
    const AppogiatureJouee& a = o->appogiatures[i];
    if (!a.utilisee || !a.apres) continue;
    const int32_t len = LongueurAppogiature(d, a);
    if (!first && !a.sansTemps) e += len;
    first = false;
    if (e > noteLength) break;
    // Walking backwards and inserting at the front keeps the table's order.
    std::memmove(after + 1, after, sizeof(EvenementRecord) * static_cast<size_t>(*afterCount));
    after[0] = EvenementOrnement(mainPitch + a.decalage, a.velocite, a.sansTemps, len);
    ++*afterCount;
  }
}
