/*
 * Turns the effect of dynamic marks into note velocities, and can then rebuild marks from those
 * velocities. The staff version leaves its marks in place but silences them, while the score
 * version deletes levels and hairpins outright; both conversion functions build on these and then
 * generate new marks and move them clear of the notes. Velocities must be scaled before the marks
 * are silenced or deleted. The reminder pass is separate: it follows the played order and adds
 * marks where a jump would leave the wrong level in force. Dynamics sit in a block behind a
 * handle, so code that adds or deletes a mark fetches the pointer again afterwards.
 */
#include "engine/tools/fit/FigeNuances.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/dynamics/Dynamics.h"
#include "engine/editing/Editing.h"
#include "engine/links/ScoreLinks.h"
#include "engine/utils/EngineUtils.h"
#include "engine/tools/fit/AjustementContenu.h"
#include "engine/editing/EnveloppesNuances.h"
#include "engine/links/NuancesVelocites.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/OrdreJeu.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/score/Partition.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kDernierNiveau = 17;  // kinds 0-17: levels and hairpins

using acces_evenements::Evts;

// Every pitched event's velocity scaled by the staff's envelope at its played time.
void AppliqueEnveloppe(PartitionHandle score, PorteeHandle staff) {
  for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
    EvenementRecord& e = Evts(staff)[i];
    // Negative pitches are rests and have no velocity to scale.
    if (e.pitch < 0) continue;
    const int32_t joue = GetPositionDansMesure(score, GetDebutEvenement(staff, i), false);
    const int32_t v = AppliqueNuanceVelocite(staff, e.velocity, joue);
    // The clamp comes before the narrowing to a byte: a scaled value of 140 is stored as 127.
    Evts(staff)[i].velocity = static_cast<uint8_t>(std::clamp(v, 0, 127));
  }
}

// Deletes the staff's levels and hairpins, scanning again from each deleted place.
void SupprimeNiveaux(PorteeHandle staff) {
  for (int16_t i = 0; i < (*staff)->dynamicsCount;) {
    // Fetched on every pass, because a deletion can move or shrink the block. The index advances
    // only when nothing was deleted.
    const NuanceRecord* d = NuancesPortee(staff);
    if (d == nullptr) return;
    if (d[i].Type >= 0 && d[i].Type <= kDernierNiveau) DeleteNuance(staff, i, 0);
    else ++i;
  }
}

// A mark counts for the reminders only if it is a level or hairpin and still plays; marks silenced
// by FigeNuancesPortee are ignored.
bool EstNiveauJoue(const NuanceRecord& d) { return d.Type >= 0 && d.Type <= kDernierNiveau && d.IsPlayed; }

}  // namespace

// The result points into the handle's block, so it must not be kept across a call that adds or
// deletes dynamics.
NuanceRecord* NuancesPortee(PorteeHandle staff) {
  if (staff == nullptr || *staff == nullptr || (*staff)->dynamics == nullptr || (*staff)->dynamicsCount <= 0)
    return nullptr;
  // Guards against a count larger than the block: with a count of 3, the block must hold at least
  // three whole records.
  if (IxelGetHandleSize((*staff)->dynamics) < (*staff)->dynamicsCount * static_cast<int32_t>(sizeof(NuanceRecord)))
    return nullptr;
  return reinterpret_cast<NuanceRecord*>(*(*staff)->dynamics);
}

void SetVelociteEvenement(PorteeHandle staff, int32_t n, int32_t value) {
  if (staff == nullptr || *staff == nullptr || n < 0 || n >= (*staff)->eventCount) return;
  Evts(staff)[n].velocity = static_cast<uint8_t>(std::clamp(value, 0, 127));
}

int32_t GetVelociteEvenement(PorteeHandle staff, int32_t n) {
  if (staff == nullptr || *staff == nullptr || n < 0 || n >= (*staff)->eventCount) return 0;
  return Evts(staff)[n].velocity;
}

// The order matters: played pitches are set, the staff's dynamics are computed, the velocities are
// scaled by them, and last the marks stop playing.
void FigeNuancesPortee(PartitionHandle score, PorteeHandle staff) {
  if (score == nullptr || staff == nullptr || *staff == nullptr) return;
  DebutBlocageMaj(score);
  for (int32_t i = 0; i < (*staff)->eventCount; ++i)
    SetHauteurJouee(Evts(staff)[i], static_cast<uint8_t>(Evts(staff)[i].pitch));
  CalculeNuancesPortee(score, staff, false);
  AppliqueEnveloppe(score, staff);
  // Silencing the marks keeps their effect from being applied a second time on top of the scaled
  // velocities. Marks whose AppliedTo is 3 go on playing.
  if (NuanceRecord* d = NuancesPortee(staff))
    for (int16_t k = 0; k < (*staff)->dynamicsCount; ++k)
      if (d[k].AppliedTo != 3) d[k].IsPlayed = 0;
  FinBlocageMaj(score);
}

void ConvertitNuancesPortee(PartitionHandle score, PorteeHandle staff) {
  if (score == nullptr || staff == nullptr || *staff == nullptr) return;
  FigeNuancesPortee(score, staff);
  // The old levels go before new ones are generated, otherwise both sets would stand on the staff.
  SupprimeNiveaux(staff);
  GenereNuancesDepuisVelocites(score, staff);
  EcarteNuancesDesNotes(score, staff);
}

// Unlike the staff version, this one does not recompute the dynamics or set played pitches, and it
// deletes the levels instead of silencing them.
void FigeNuancesPartition(PartitionHandle score) {
  if (score == nullptr || *score == nullptr) return;
  DebutBlocageMaj(score);
  LibereTamponsPortees(score);
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    if (staff == nullptr) continue;
    MarquePorteeModifiee(staff);
    AppliqueEnveloppe(score, staff);
    SupprimeNiveaux(staff);
  }
  FinBlocageMaj(score);
}

void ConvertitNuancesPartition(PartitionHandle score) {
  if (score == nullptr || *score == nullptr) return;
  // This call has already deleted the levels of all staves, so the loop below only has to generate
  // the new ones.
  FigeNuancesPartition(score);
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    if (staff == nullptr) continue;
    GenereNuancesDepuisVelocites(score, staff);
    EcarteNuancesDesNotes(score, staff);
    MarquePorteeModifiee(staff);
  }
}

// Example: measures play as 0, 1, 0, 1, 2 and the only mark, level 60, is in measure 1. The third
// entry jumps from 1 back to 0 after a level was seen, so a mark of 100, the default level, is
// added at the start of measure 0. Without it, 60 would seem to last into the repeat.
void AjouteRappelsNuances(PartitionHandle score) {
  if (score == nullptr || *score == nullptr || (*score)->playOrder == nullptr) return;
  // The entry count is limited to what the block really holds.
  const int32_t entrees = std::min<int32_t>((*score)->playOrderCount,
                                            IxelGetHandleSize((*score)->playOrder) / static_cast<int32_t>(sizeof(EntreeOrdreJeu)));
  const int32_t mesures = (*score)->measureCount;
  if (entrees < 2 || mesures <= 0) return;
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    if (staff == nullptr || NuancesPortee(staff) == nullptr) continue;
    std::vector<uint8_t> tenu(static_cast<size_t>(mesures), 0);
    // The level in force at the start of each played entry, worked out before any reminder is
    // added so that the new marks cannot change it. 100 stands where no mark comes earlier.
    std::vector<int32_t> niveaux(static_cast<size_t>(entrees), 100);
    for (int16_t i = 0; i < (*staff)->dynamicsCount; ++i) {
      const NuanceRecord& d = NuancesPortee(staff)[i];
      if (!EstNiveauJoue(d)) continue;
      const int32_t m = GetMesureAtTemps(score, d.AreaLeft);
      if (m >= 0 && m < mesures) tenu[static_cast<size_t>(m)] = 1;
    }
    auto Mesure = [&](int32_t e) { return GetMesureOrdreJeu(score, e); };
    for (int32_t e = 0; e < entrees; ++e) {
      const int32_t debut = GetTempsDebutMesure(score, Mesure(e));
      int32_t niveau = 100;
      for (int16_t i = 0; i < (*staff)->dynamicsCount; ++i) {
        const NuanceRecord& d = NuancesPortee(staff)[i];
        // The last matching record in list order wins.
        if (EstNiveauJoue(d) && d.AreaLeft <= debut) niveau = d.StartValue;  // a hairpin: its start level
      }
      niveaux[static_cast<size_t>(e)] = niveau;
    }
    // Levels seen since the last jump, from the second entry on.
    bool vu = false;
    for (int32_t e = 1; e < entrees; ++e) {
      const int32_t m = Mesure(e), avant = Mesure(e - 1);
      // A jump is an entry whose measure does not directly follow the one before. Without a level
      // seen since the last jump there is nothing to restate.
      if (m >= 0 && m < mesures && m != avant + 1 && vu) {
        const int32_t debut = GetTempsDebutMesure(score, m);
        bool deja = false;
        for (int16_t i = 0; i < (*staff)->dynamicsCount && !deja; ++i)
          deja = EstNiveauJoue(NuancesPortee(staff)[i]) && NuancesPortee(staff)[i].AreaLeft == debut;
        if (!deja) {
          const int16_t niveau = static_cast<int16_t>(niveaux[static_cast<size_t>(e)]);
          // Read before the insertion, which may put the new mark first in the list.
          const int32_t premierHaut = NuancesPortee(staff)[0].AreaTop;
          const int16_t n = AjouteNuanceNiveaux(score, staff, debut, debut, niveau, niveau);
          if (n >= 0) {
            NuanceRecord& r = NuancesPortee(staff)[n];
            SetTitreNuance(&r, "($X)");
            // The mark is aligned with the staff's first one and keeps its height: 40 to 52
            // becomes 30 to 42 when the first mark's top is 30.
            const int32_t hauteur = r.AreaBottom - r.AreaTop;
            r.AreaTop = premierHaut;
            r.AreaBottom = premierHaut + hauteur;
          }
        }
        vu = false;
      }
      // Set after the jump test, so a level in the measure landed on counts towards the next jump,
      // not this one.
      if (m >= 0 && m < mesures && tenu[static_cast<size_t>(m)]) vu = true;
    }
  }
}
