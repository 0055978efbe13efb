// The rhythm matrix turned into drum staves: every cell's pattern repeated over its measures,
// one staff per pattern line's instrument.
#include "engine/misc/Misc.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/links/ScoreLinks.h"
#include "engine/score/ObjetFXRecord.h"
#include "engine/utils/EngineUtils.h"
#include "engine/score/Evenements.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/SubdivisionGrille.h"
#include "engine/score/TimeModel.h"
#include "engine/utils/Accompagnements.h"
#include "engine/score/Portee.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Expands rhythm patterns over ranges of measures and writes the resulting notes into drum staves.
// For each range, GenereRythmes first finds or creates the staff of each line's instrument, then
// fills those staves, then copies the effects of the matrix row. Lines with the same instrument
// share one staff, within a range and from range to range. Patterns, events and effects live in
// handles whose blocks can move, so they are copied or fetched again by index around calls that
// allocate. Generated and permanent staves never stand in for each other.
constexpr int16_t kSubdivisionRemplissage = 48;
constexpr int16_t kSubdivisionFinale = 4;

// The stored count is held to the whole records the block contains, so a count that is too large
// cannot lead a reader past its end; a negative one gives 0.
int32_t NbLignes(const MotifRythme& r) {
  if (r.variants == nullptr) return 0;
  const int32_t n = r.variantCount;  // the records are packed: read by value
  return std::clamp<int32_t>(n, 0, IxelGetHandleSize(r.variants) / static_cast<int32_t>(sizeof(VarianteMotif)));
}

// Same bound for the events of a line. A result of 0 makes GenereRythmes skip the line, so no
// staff is created for it.
int32_t NbEvenements(const VarianteMotif& v) {
  if (v.events == nullptr) return 0;
  const int32_t n = v.eventCount;
  return std::clamp<int32_t>(n, 0, IxelGetHandleSize(v.events) / static_cast<int32_t>(sizeof(EvenementRecord)));
}

// Line i of rhythm n, read again after memory moved; null when gone.
const VarianteMotif* Ligne(PartitionHandle score, int16_t n, int32_t i) {
  // The result points into the handle's block and holds only until memory moves again.
  // GenereRythmes therefore copies the record before creating a staff, and RemplitLigne copies the
  // events before inserting.
  const MotifRythme* r = GetRythme(score, n);
  if (r == nullptr || i < 0 || i >= NbLignes(*r)) return nullptr;
  return reinterpret_cast<const VarianteMotif*>(*r->variants) + i;
}

// The drum staff of the instrument that this generation fills: for generated staves one of
// origin 1, for a conversion one an earlier conversion made.
PorteeHandle PorteeDeInstrument(PartitionHandle score, int16_t instrument, int16_t permanent) {
  for (int16_t i = 0; (*score)->staves != nullptr && i < (*score)->staffCount; ++i) {
    PorteeHandle s = (*score)->staves[i];
    if (s == nullptr || (*s)->kind != TypePorteeBatterie || (*s)->instrumentIndex != instrument) continue;
    // A permanent staff is accepted whatever its origin, but a generated one needs both the origin
    // tag and a clear permanent mark, so generation does not write into staves kept by a
    // conversion.
    if (permanent ? (*s)->rythmePermanent != 0 : ((*s)->origin == kOriginePorteesRythmes && (*s)->rythmePermanent == 0))
      return s;
  }
  return nullptr;
}

// Sets on the new staff the fields PorteeDeInstrument compares, so later lines and ranges of the
// same instrument find it again. The name stays that of the line that created it.
PorteeHandle CreePorteeLigne(PartitionHandle score, const VarianteMotif& ligne, int16_t permanent) {
  PorteeHandle s = permanent ? CreePorteeAvecClef(score, TypePorteeBatterie, 1, false)
                             : AjoutePorteeAvecClef(score, TypePorteeBatterie, 1);
  if (s == nullptr) return nullptr;
  // The name field may be full and hold no terminator, hence the extra zero byte.
  char nom[sizeof ligne.name + 1];
  std::memcpy(nom, ligne.name, sizeof ligne.name);
  nom[sizeof ligne.name] = 0;
  SetNomPortee(s, nom);
  (*s)->rythmePermanent = permanent ? 1 : 0;
  (*s)->instrumentIndex = ligne.value;
  // An index outside the instrument table sets no pointer, but the index itself is kept and still
  // serves the lookup.
  if (ligne.value >= 0 && ligne.value < (*score)->instrumentCount && (*score)->instruments != nullptr)
    (*s)->instrument = (*score)->instruments + ligne.value;
  // SupprimePorteesRythmes deletes by this tag.
  if (!permanent) (*s)->origin = kOriginePorteesRythmes;
  const uint8_t joue = (*score)->playbackOptions[OptionRythmesActifs] != 0 ? 1 : 0;
  (*s)->playbackSwitch1 = joue;
  (*s)->playbackSwitch2 = joue;
  return s;
}

// The matrix's effect objects of a row onto the staff, those it already holds left out.
void CopieEffetsRangee(Handle matrice, int16_t row, PorteeHandle staff) {
  const ListePlages* m = reinterpret_cast<const ListePlages*>(*matrice);
  if (m->effects == nullptr) return;
  const int32_t total = m->effectCount;
  const int32_t n = std::clamp<int32_t>(total, 0, IxelGetHandleSize(m->effects) / static_cast<int32_t>(sizeof(ObjetFX)));
  for (int32_t i = 0; i < n; ++i) {
    // Copied by value through a fresh read of both handles, because growing the staff's list in an
    // earlier pass may have moved them.
    const ObjetFX fx = reinterpret_cast<const ObjetFX*>(*reinterpret_cast<const ListePlages*>(*matrice)->effects)[i];
    if (fx.AreaTop != row) continue;
    const int32_t compte = (*staff)->effectCount;
    const int32_t deja = (*staff)->effects != nullptr
                             ? std::clamp<int32_t>(compte, 0,
                                                   IxelGetHandleSize((*staff)->effects) / static_cast<int32_t>(sizeof(ObjetFX)))
                             : 0;
    bool present = false;
    for (int32_t k = 0; k < deja && !present; ++k) {
      const ObjetFX& a = reinterpret_cast<const ObjetFX*>(*(*staff)->effects)[k];
      // Same left, same right and same title count as the same effect, so generating again, or a
      // second range on the row, does not add it twice.
      present = a.AreaLeft == fx.AreaLeft && a.AreaRight == fx.AreaRight && std::strncmp(a.Title, fx.Title, sizeof a.Title) == 0;
    }
    if (present || deja >= INT16_MAX) continue;
    Handle h = (*staff)->effects;
    const int32_t taille = (deja + 1) * static_cast<int32_t>(sizeof(ObjetFX));
    if (h == nullptr) {
      h = IxelNewHandleClear(taille, FourCC("TFx1"));
      if (h == nullptr) return;
      (*staff)->effects = h;
    } else {
      IxelSetHandleSize(h, taille);
      if (IxelGetHandleSize(h) < taille) return;
    }
    ObjetFX& copie = reinterpret_cast<ObjetFX*>(*h)[deja];
    copie = fx;
    // AreaTop held the matrix row; on its own staff the effect sits at 0.
    copie.AreaTop = 0;
    copie.IsSelected = 0;
    (*staff)->effectCount = static_cast<int16_t>(deja + 1);
  }
}

// Fills the staff with one line of the pattern over ticks k to e; false when an insertion failed.
bool RemplitLigne(PartitionHandle score, int16_t motif, int32_t ligne, PorteeHandle staff, int64_t longueur,
                  int64_t decalage, int64_t k, int64_t e) {
  const VarianteMotif* v = Ligne(score, motif, ligne);
  if (v == nullptr) return true;
  const int32_t n = NbEvenements(*v);
  if (n == 0) return true;
  // Each event's start within the pattern: a chord's notes start together.
  std::vector<EvenementRecord> evs(static_cast<size_t>(n));
  // The insertions below may move the handle, so the loop works from this copy.
  std::memcpy(evs.data(), *v->events, static_cast<size_t>(n) * sizeof(EvenementRecord));
  std::vector<int64_t> debut(static_cast<size_t>(n));
  int64_t t = 0;
  for (int32_t i = 0; i < n; ++i) {
    debut[static_cast<size_t>(i)] = t;
    const int32_t duree = evs[static_cast<size_t>(i)].duration;
    // A chained event shares its start with the next one: durations 480 (chained), 480 and 240
    // start at 0, 0 and 480.
    if ((evs[static_cast<size_t>(i)].flags & EvtChaine) == 0) t += std::max<int32_t>(duree, 0);
  }
  // The first event at or after the offset, else the next cycle's first.
  int32_t idx = 0;
  while (idx < n && debut[static_cast<size_t>(idx)] < decalage) ++idx;
  int64_t r = 0;
  // With a length of 1920, an offset of 480 and starts at 0 and 960, the second event is taken: r
  // is 960 and k moves on by 480. Were there no start after 480, k would move on by 1440 to the
  // next cycle.
  if (idx < n && debut[static_cast<size_t>(idx)] < longueur) {
    r = debut[static_cast<size_t>(idx)];
    k += r - decalage;
  } else {
    idx = 0;
    k += longueur - decalage;
  }
  // r stays below longueur, so each wrap moves k forward and the loop ends even when durations are
  // 0.
  while (k < e) {
    const EvenementRecord& ev = evs[static_cast<size_t>(idx)];
    // A negative pitch inserts nothing but still takes its time.
    if (ev.pitch >= 0) {
      EvenementRecord copie = ev;
      // The copy drops its source's slot and chaining flags; the notes of a chord go in one by one
      // at the same k.
      copie.objectSlot = -1;
      copie.flags = static_cast<uint8_t>(copie.flags & ~(EvtChaine | EvtLigature));
      // A note is cut at the pattern's end and at the range's.
      const int64_t reste = std::min(longueur - r, e - k);
      // With a length of 1920 and r at 1440, a note of 960 is cut to 480, or to 240 if the range
      // ends 240 ticks on; it keeps at least 1 tick.
      if (copie.duration > reste) copie.duration = static_cast<int32_t>(std::max<int64_t>(reste, 1));
      if (InsereSymboleAuTemps(staff, &copie, static_cast<int32_t>(k), false, true, 0) < 0) return false;
    }
    const int32_t duree = ev.duration;
    const int64_t pas = (ev.flags & EvtChaine) != 0 ? 0 : std::max<int32_t>(duree, 0);
    // The next event must exist and start inside the pattern; otherwise k skips what is left of
    // the cycle and the first event comes round again.
    if (idx + 1 < n && r + pas < longueur) {
      k += pas;
      r += pas;
      ++idx;
    } else {
      k += longueur - r;
      idx = 0;
      r = 0;
    }
  }
  return true;
}

}  // namespace

void SupprimePorteesRythmes(PartitionHandle score) {
  if (score != nullptr) SupprimePorteesParOrigine(score, kOriginePorteesRythmes);
}

// No score or no matrix counts as success. Staves and notes already made stay in place when a
// later range fails or the user stops.
bool GenereRythmes(PartitionHandle score, int16_t permanent) {
  if (score == nullptr) return true;
  if ((*score)->rhythmMatrix != nullptr) {
    (*score)->generationOption = 1;
    Handle matrice = (*score)->rangeList1;
    const int32_t plages = matrice != nullptr ? NbPlages(matrice) : 0;
    for (int32_t p = 0; p < plages; ++p) {
      const Plage plage = PlagesDe(matrice)[p];
      // The row is checked before it is used as an index into rowMuted.
      if (plage.row < 0 || plage.row >= kNbLignesPlages) continue;
      if (reinterpret_cast<const ListePlages*>(*matrice)->rowMuted[plage.row] != 0 || plage.key < 0) continue;
      const MotifRythme* motif = GetRythme(score, plage.key);
      if (motif == nullptr) continue;
      // A pattern without length or with no beats in its unit plays nothing.
      const int16_t mesures = motif->values[0], num = motif->values[1], den = motif->values[2];
      if (mesures <= 0 || num <= 0 || den <= 0) continue;
      const int64_t unite = MulDivRound(kTicksRonde, num, den);
      if (unite <= 0) continue;
      const int64_t longueur = unite * mesures;
      // The double remainder brings a negative offset into range: -1 in a pattern of 4 measures
      // starts at measure 3.
      const int64_t decalage = ((plage.patternOffset % mesures) + mesures) % mesures * unite;
      const int64_t k = GetTempsDebutMesure(score, plage.first);
      // The last measure is included, so the end is the start of the one after it: measures 2 to 3
      // run up to the start of 4.
      const int64_t e = GetTempsDebutMesure(score, plage.last + 1);
      const int32_t lignes = NbLignes(*motif);
      // All staves are found or made before anything is inserted; a null entry marks an empty or
      // vanished line, which the later loops pass over.
      std::vector<PorteeHandle> portees(static_cast<size_t>(lignes), nullptr);
      for (int32_t i = 0; i < lignes; ++i) {
        const VarianteMotif* v = Ligne(score, plage.key, i);
        if (v == nullptr || NbEvenements(*v) == 0) continue;
        const VarianteMotif ligne = *v;
        PorteeHandle s = PorteeDeInstrument(score, ligne.value, permanent);
        if (s == nullptr) s = CreePorteeLigne(score, ligne, permanent);
        if (s == nullptr) {
          IxelCollapse("No more mem");
          return false;
        }
        portees[static_cast<size_t>(i)] = s;
      }
      for (int32_t i = 0; i < lignes; ++i) {
        PorteeHandle s = portees[static_cast<size_t>(i)];
        if (s == nullptr) continue;
        (*s)->gridSubdivision = kSubdivisionRemplissage;
        // The fill grid applies only during the insertion. A range of no width inserts nothing,
        // but the staff still gets its final grid.
        if (e > k && !RemplitLigne(score, plage.key, i, s, longueur, decalage, k, e)) return false;
        (*s)->gridSubdivision =
            permanent ? static_cast<int16_t>(CalculeSubdivisionPortee(s, kSubdivisionFinale)) : kSubdivisionFinale;
      }
      for (int32_t i = 0; i < lignes; ++i)
        if (portees[static_cast<size_t>(i)] != nullptr) CopieEffetsRangee(matrice, plage.row, portees[static_cast<size_t>(i)]);
      // Tested once per range, after its effects, so a stop leaves that range complete.
      if (GenerationInterrompue()) {
        if (permanent) RecalculePortees(score);
        return false;
      }
    }
  }
  if (permanent) RecalculePortees(score);
  return true;
}

bool MotifUtiliseDansPartition(PartitionHandle score, int16_t n) {
  return score != nullptr && (*score)->rangeList1 != nullptr && ListePlagesContientCle((*score)->rangeList1, n);
}

bool SupprimeMotifRythme(PartitionHandle score, int16_t n) {
  const int16_t total = NbRythmes(score);
  if (n < 0 || n >= total) return false;
  // The record's own memory goes first, since the move below overwrites the record.
  LibereRythme(GetRythme(score, n));
  MotifRythme* liste = reinterpret_cast<MotifRythme*>(*(*score)->rhythmMatrix);
  // Deleting rhythm 1 of 4 moves 2 records down.
  std::memmove(liste + n, liste + n + 1, static_cast<size_t>(total - n - 1) * sizeof(MotifRythme));
  (*score)->rhythmCount = static_cast<int16_t>(total - 1);
  // Removing the last rhythm leaves the block at its size; the count of 0 alone marks the list as
  // empty.
  if (total > 1) IxelSetHandleSize((*score)->rhythmMatrix, (total - 1) * static_cast<int32_t>(sizeof(MotifRythme)));
  if ((*score)->rangeList1 != nullptr) SupprimeReferencePlages((*score)->rangeList1, n);
  MajPaletteRythmes(score);
  return true;
}
