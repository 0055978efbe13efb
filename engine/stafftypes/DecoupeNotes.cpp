#include "engine/score/EvenementRecord.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/Portee.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/stafftypes/StaffTypes.h"
#include "toolkit/memory/IxelMemory.h"

int16_t NbPointsSymbole(PorteeHandle, const EvenementRecord* rec) {
  if (rec == nullptr || rec->duration <= 0) return 0;
  int64_t d = rec->duration;
  for (int64_t v = 2 * kTicksRonde; v >= kTicksRonde / 128; v /= 2) {
    if (d == v) return 0;
    if (d * 2 == v * 3) return 1;
    if (d * 4 == v * 7) return 2;
  }
  return 0;
}

namespace {

// The first bar line after t and before fin, else fin.
int64_t BarreSuivante(PartitionHandle score, int64_t t, int64_t fin) {
  if (score == nullptr) return fin;
  int32_t m = GetMesureAtTemps(score, static_cast<int32_t>(t));
  int64_t suivante = GetTempsDebutMesure(score, m + 1);
  return suivante > t && suivante < fin ? suivante : fin;
}

}  // namespace

// Least form: cuts a note at the bar lines it crosses; the pieces are not cut further into notated
//   values.
Handle DecoupeNoteEnLiees(PorteeHandle staff, int32_t n) {
  if (staff == nullptr || (*staff)->events == nullptr || n < 0 || n >= (*staff)->eventCount)
    return nullptr;
  EvenementRecord ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[n];
  if (ev.duration <= 0) return nullptr;
  PartitionHandle score = (*staff)->score;
  int64_t t = GetDebutEvenement(staff, n);
  int64_t fin = t + ev.duration;
  Handle pieces = IxelNewHandle(0, FourCC("Scg1"));
  if (pieces == nullptr) return nullptr;
  while (t < fin) {
    int64_t barre = BarreSuivante(score, t, fin);
    EvenementRecord piece = ev;
    piece.duration = static_cast<int32_t>(barre - t);
    piece.cachedStart = static_cast<int32_t>(t);
    if (IxelPtrAndHand(&piece, pieces, static_cast<int32_t>(sizeof(piece))) != 0) {
      IxelDisposeHandle(pieces);
      return nullptr;
    }
    t = barre;
  }
  return pieces;
}

// Least form: pieces at bar lines, then the largest standard values; the beat grouping of the
//   measure is not read.
Handle DecoupeDureeMesures(PartitionHandle score, int32_t temps, int32_t duree) {
  if (duree <= 0) return nullptr;
  Handle pieces = IxelNewHandle(0, FourCC("Scg1"));
  if (pieces == nullptr) return nullptr;
  int64_t t = temps, fin = static_cast<int64_t>(temps) + duree;
  while (t < fin) {
    int64_t barre = BarreSuivante(score, t, fin);
    // Inside a measure: the largest standard values first, whatever is left as it is.
    while (t < barre) {
      int32_t reste = static_cast<int32_t>(barre - t);
      int32_t piece = DureeVersValeurNote(reste, 0, nullptr);
      if (piece <= 0) piece = reste;
      if (IxelPtrAndHand(&piece, pieces, static_cast<int32_t>(sizeof piece)) != 0) {
        IxelDisposeHandle(pieces);
        return nullptr;
      }
      t += piece;
    }
  }
  return pieces;
}
