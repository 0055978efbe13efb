/*
 * Enters hits and rests on a drum staff and turns hits back into rests, editing the staff's event
 * list directly. An insertion works on its own copy of the caller's record and takes one of two
 * paths by the sign of the pitch: a hit or a rest. Both insertion and removal finish with
 * RegulariseSilences and report failure when it fails, by which time the list may already have
 * changed.
 */
#include "engine/editing/NotesBatterie.h"

#include <algorithm>
#include <cstdio>

#include "engine/editing/SuppressionEvenements.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Evenements.h"
#include "engine/stafftypes/Batterie.h"

using acces_evenements::Evts;

int32_t AjouteEvenementBatterie(PorteeHandle staff, const EvenementRecord* rec, int32_t temps) {
  if (staff == nullptr || *staff == nullptr || (*staff)->kind != TypePorteeBatterie) {
    EngineBigBadError("SCleBat", 12);
    return -1;
  }
  if (rec == nullptr) return -1;
  EvenementRecord copie = *rec;
  copie.cachedStart = -1;
  const int32_t pas = PasGrilleBatterie(staff, temps);
  const int32_t t = RappelsTypes().caleTempsGrille(staff, temps);
  if (copie.pitch >= 0) {
    copie.duration = pas;
    copie.pitch = 0;
    const int32_t index = AjouteNoteAuTemps(staff, &copie, t, true);
    if (index < 0 || !RegulariseSilences(staff, index, t)) {
      std::printf("**** AjouteEvenementBatterie error\n");
      return -1;
    }
    return index;
  }
  // With a step of 2520, a rest of 6000 is cut to 5040; one of 2000 falls to 0 and the next line
  // raises it to one step. The test on pas also keeps the modulo from dividing by zero.
  if (pas > 0) copie.duration -= copie.duration % pas;
  if (copie.duration <= 0) copie.duration = pas;
  if (EditeMesureStrict() && !(*staff)->fichier.IsUncutNotes) {
    const int32_t index = InsereSymboleAuTempsNormal(staff, &copie, t - 1, true, true);
    if (index < 0 || !RegulariseSilences(staff, 0, 0) || index >= (*staff)->eventCount) return -1;
    return index;
  }
  const int32_t index = std::max<int32_t>(0, GetEvenementAtTemps(staff, t - 1));
  if (!InsereEvenement(staff, index)) return -1;
  InvalideDebutsEvenements(staff, index);
  Evts(staff)[index] = copie;
  return RegulariseSilences(staff, 0, 0) ? index : -1;
}

bool SupprimeEvenementBatterie(PorteeHandle staff, int32_t n) {
  if (staff == nullptr || *staff == nullptr || (*staff)->events == nullptr || n < 0 || n >= (*staff)->eventCount)
    return false;
  EvenementRecord& e = Evts(staff)[n];
  // Every symbol below 0 is left alone, not only a plain rest: a measure rest or a sign is no hit.
  if (e.pitch < 0) return false;
  e.flags &= static_cast<uint8_t>(~EvtLigature);
  e.marks &= static_cast<uint8_t>(~0x02);
  // The duration is left alone, so the events after the hit keep their times.
  e.pitch = HauteurSilence;
  return RegulariseSilences(staff, 0, 0);
}
