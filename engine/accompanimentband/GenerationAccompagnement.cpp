/*
 * Turns accompaniment lines into staves of notes. GenereLignesAccompagnement creates one staff for
 * each line with an active range and hands it to RemplitPorteeAccompagnement, which sets up the
 * staff and has GenereNotesLigneAcc walk the line's ranges, measures and chord slots. Each slot
 * yields up to five chord tones, which become a 128-entry pitch map, and
 * RemplitSegmentAccompagnement uses the map to write a held chord or a stretch of the pattern. The
 * position in the pattern and the first event with unresolved links travel from one slot to the
 * next. Records live in handle blocks, so they are copied or fetched again around calls that
 * insert.
 */
#include "engine/accompanimentband/GenerationAccompagnement.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "engine/chords/Chords.h"
#include "engine/editing/Editing.h"
#include "engine/links/ScoreLinks.h"
#include "engine/playback/Playback.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/tablature/TablatureFrettee.h"
#include "engine/utils/Accompagnements.h"
#include "engine/utils/EngineUtils.h"
#include "engine/chords/GrilleAccords.h"
#include "engine/chords/NomsAccords.h"
#include "engine/chords/NotesAccords.h"
#include "engine/editing/SonsReels.h"
#include "engine/links/OstLiaison.h"
#include "engine/playback/CourbesEffets.h"
#include "engine/playback/EffetsFX.h"
#include "engine/score/Armure.h"
#include "engine/score/Clef.h"
#include "engine/score/Evenements.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/stafftypes/BandesPortees.h"
#include "engine/stafftypes/PorteesChantees.h"
#include "engine/stream/Courbes.h"
#include "engine/diagrams/Diagrammes.h"
#include "engine/score/Partition.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Stored in the origin field of staves generated hidden; shown staves do not receive it.
constexpr int32_t kOrigineAccompagnement = 2;
// Dynamics of this type stay in the pattern: CopieNuancesPasseAcc skips them.
constexpr int32_t kTypeNuanceSansCopie = 22;

// Checks j against both the declared count and the size of the block, so a count larger than the
// block cannot lead past its end. The pointer goes into the block itself; callers fetch it again
// after steps that may change the score.
AccompagnementRecord* LigneAcc(PartitionHandle score, int16_t j) {
  if (score == nullptr || (*score)->accompaniments == nullptr || j < 0 || j >= (*score)->accompanimentCount)
    return nullptr;
  const int32_t n = IxelGetHandleSize((*score)->accompaniments) / static_cast<int32_t>(sizeof(AccompagnementRecord));
  if (j >= n) return nullptr;
  return reinterpret_cast<AccompagnementRecord*>(*(*score)->accompaniments) + j;
}

// No bounds check and no test of staff: callers keep indexes below NbEvtsAcc, which is 0 when
// there is no event block.
EvenementRecord* EvtsAcc(PorteeHandle staff) {
  return (*staff)->events ? reinterpret_cast<EvenementRecord*>(*(*staff)->events) : nullptr;
}

// The smaller of the declared count and what the block can hold, so loops bounded by it stay
// inside the block.
int32_t NbEvtsAcc(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->events == nullptr) return 0;
  const int32_t n = IxelGetHandleSize((*staff)->events) / static_cast<int32_t>(sizeof(EvenementRecord));
  return std::min((*staff)->eventCount, n);
}

// A packed event's duration, 0 for a negative one.
int32_t Duree(const EvenementRecord& e) {
  const int32_t d = e.duration;
  return d > 0 ? d : 0;
}

// An empty chord-grid slot ("...") or a chord without root.
bool SansRacine(const PartieAccord& a) { return a.RootNote == 255 || a.Accidental == 0xFF; }

// On fretted events secondLink packs the string in its high byte and the fret in its low byte. The
// high byte is read as signed, so 0xFF comes back as -1, no string.
int8_t CordeEvtAcc(const EvenementRecord& e) {
  return static_cast<int8_t>(static_cast<uint16_t>(e.secondLink) >> 8);
}

// Inverse packing of CordeEvtAcc: string 2, fret 5 gives 0x0205, and -1, -1 gives 0xFFFF.
void PoseCordeCaseAcc(EvenementRecord* e, int32_t string, int32_t fret) {
  e->secondLink = static_cast<int16_t>(static_cast<uint16_t>((fret & 0xFF) | ((string & 0xFF) << 8)));
}

// The score's selection, as times and staff indexes, kept aside while notes are inserted.
struct BornesAcc {
  int32_t debut, fin, premiere, derniere;
};

BornesAcc SauveBornesAcc(PartitionHandle score) {
  return {(*score)->selectionStart, (*score)->selectionEnd, (*score)->firstSelectedStaff, (*score)->lastSelectedStaff};
}

void RestaureBornesAcc(PartitionHandle score, const BornesAcc& s) {
  (*score)->selectionStart = s.debut;
  (*score)->selectionEnd = s.fin;
  (*score)->firstSelectedStaff = s.premiere;
  (*score)->lastSelectedStaff = s.derniere;
}

// The score's staff at index i, null outside the list.
PorteeHandle PorteeIndexAcc(PartitionHandle score, int32_t i) {
  if ((*score)->staves == nullptr || i < 0 || i >= (*score)->staffCount) return nullptr;
  return (*score)->staves[i];
}

// Deletes the staff from its score when it is still there.
void SupprimeSiPresenteAcc(PartitionHandle score, PorteeHandle staff) {
  // The index stored in the staff is trusted only if the score still holds this very staff there;
  // otherwise another staff could be deleted.
  const int16_t i = (*staff)->index;
  if (PorteeIndexAcc(score, i) == staff) SupprimePortee(score, i, 0);
}

// The chord of the notes of source staff S sounding in [s, e); false (silent segment) when
// none starts there.
bool TonsSourceAcc(PartitionHandle score, PorteeHandle cible, PorteeHandle source, const AccompagnementRecord& ligne,
                int32_t s, int32_t e, int16_t tons[5]) {
  // A pattern may use all five tones, so five are asked for; a plain chord asks for three to five
  // according to its mode, 0 to 2.
  const int16_t voulus = ligne.pattern != nullptr ? 5 : static_cast<int16_t>(std::clamp<int16_t>(ligne.mode, 0, 2) + 3);
  // GetDebutEvenementTrouve reports on the latest search, so it has to be read before the next
  // GetEvenementAtTemps.
  const int32_t h = GetEvenementAtTemps(source, s);
  const int32_t th = GetDebutEvenementTrouve();
  if (e <= th) return false;
  // When the event found starts after s, the one before it is taken too, since it may still be
  // sounding at s.
  const int32_t premier = h > 0 && s < th ? h - 1 : h;
  const int32_t d = GetEvenementAtTemps(source, e);
  const int32_t td = GetDebutEvenementTrouve();
  if (s > td) return false;
  if (premier >= d) return false;
  NoteSonnante notes[kNotesSonnantesMax];
  int32_t n = 0;
  const int32_t total = NbEvtsAcc(source);
  // One place is held back in the array for the -1 that ends the list.
  for (int32_t i = std::max<int32_t>(premier, 0); i < d && i < total && n < kNotesSonnantesMax - 1; ++i) {
    const int8_t p = EvtsAcc(source)[i].pitch;
    // Rests have a negative pitch; pitch 0 is passed over as well.
    if (p <= 0) continue;
    notes[n].pitch = AjouteDecalageInstrument(score, cible, p);
    notes[n].unused[0] = notes[n].unused[1] = 0;
    ++n;
  }
  if (n == 0) return false;
  notes[n].pitch = -1;
  ArmureRecord cle{};
  // The key in force at the start of the segment is given to the chord identification along with
  // the notes.
  GetArmureAtTemps(source, s, &cle);
  for (int k = 0; k < 5; ++k) tons[k] = -1;
  IdentifieAccord(&cle, 0, voulus, false, notes, nullptr, nullptr, tons, 0, true);
  return true;
}

// The notes of line j written into the staff, range by range; false when a segment failed.
bool GenereNotesLigneAcc(PartitionHandle score, int16_t j, PorteeHandle staff) {
  // Without a matrix there is nothing to play, which counts as success and leaves the staff empty.
  Handle matrice = (*score)->rangeList0;
  if (matrice == nullptr) return true;
  ListePlages* entete = reinterpret_cast<ListePlages*>(*matrice);
  EffaceMarquesPlagesFX(entete->effectCount, entete->effects);
  for (int32_t r = 0; r < NbPlages(matrice); ++r) {
    // Copied, because the insertions below may move the matrix block while the range is still in
    // use.
    const Plage plage = PlagesDe(matrice)[r];
    if (plage.key != j || plage.row < 0 || plage.row >= kNbLignesPlages) continue;
    if (reinterpret_cast<ListePlages*>(*matrice)->rowMuted[plage.row] != 0) continue;
    const AccompagnementRecord* l = LigneAcc(score, j);
    if (l == nullptr) return false;
    // A copy of the whole line, so that its fields stay valid during the insertions. The pattern
    // it points to is shared, not copied.
    const AccompagnementRecord ligne = *l;
    int64_t decalage = 0;
    // The range can start some whole measures into the pattern: an offset of 2 with measures of
    // 1920 ticks starts at tick 3840. A result outside 0 to INT32_MAX falls back to the pattern's
    // start.
    if (ligne.pattern != nullptr) decalage = static_cast<int64_t>(plage.patternOffset) * ligne.pattern->measureDuration;
    if (decalage < 0 || decalage > INT32_MAX) decalage = 0;
    int32_t debutLiens = 0;
    // A range may reach past the score's end; it is cut at the last measure.
    const int16_t derniere = std::min<int16_t>(plage.last, static_cast<int16_t>((*score)->measureCount - 1));
    for (int16_t m = std::max<int16_t>(plage.first, 0); m <= derniere; ++m) {
      const int32_t debut = GetTempsDebutMesure(score, m);
      const int32_t duree = GetDureeMesure(score, m);
      const CaseGrille* cell = GetCaseGrille(score, m);
      // The chord grid's slots divide the measure whatever the source of the chord. A measure with
      // no slot gets no notes and leaves the pattern position unchanged.
      const int32_t c = cell != nullptr ? std::min<int32_t>(cell->count, kMaxAccordsCase) : 0;
      for (int32_t k = 0; k < c; ++k) {
        // Both bounds come from the same formula, so one slot ends exactly where the next starts
        // and rounding leaves no gap. A measure of 1000 ticks with three chords is cut at 0, 333,
        // 666 and 1000. The product is taken in 64 bits to avoid overflow.
        const int32_t s = debut + static_cast<int32_t>(static_cast<int64_t>(k) * duree / c);
        const int32_t e = debut + static_cast<int32_t>(static_cast<int64_t>(k + 1) * duree / c);
        int16_t tons[5] = {-1, -1, -1, -1, -1};
        PartieAccord accord{};
        const PartieAccord* grille = nullptr;
        // The staff field selects the source: -1 is the chord grid, -2 and below a fixed chord, 0
        // and above the index of another staff. A slot that gives no chord is left silent and
        // sends the pattern back to its start for the next chord.
        if (ligne.staff == -1) {
          cell = GetCaseGrille(score, m);
          if (cell == nullptr) break;
          accord = cell->chords[k];
          if (!SansRacine(accord)) CalcNotesDefAccord(&accord, tons, ligne.optionFlag != 0);
          if (SansRacine(accord) || tons[0] < 0) {
            decalage = 0;
            continue;
          }
          grille = &accord;
        } else if (ligne.staff <= -2) {
          // The root climbs as the field goes down: -2 gives 48, -3 gives 49. Roots above 117 are
          // refused because the seventh, ten semitones up, would pass 127. The ninth remains -1.
          const int16_t racine = static_cast<int16_t>(46 - ligne.staff);
          if (racine > 127 - 10) {
            decalage = 0;
            continue;
          }
          tons[0] = racine;
          tons[1] = static_cast<int16_t>(racine + 4);
          tons[2] = static_cast<int16_t>(racine + 7);
          tons[3] = static_cast<int16_t>(racine + 10);
        } else {
          // A staff cannot be its own source, since it is being written while the source is read.
          PorteeHandle source = PorteeIndexAcc(score, ligne.staff);
          if (source == nullptr || source == staff || !TonsSourceAcc(score, staff, source, ligne, s, e, tons)) {
            decalage = 0;
            continue;
          }
        }
        uint8_t table[128];
        CalculeTableTranspositionAccord(tons, ligne.optionValue, ligne.lowest, ligne.highest, table);
        if (!RemplitSegmentAccompagnement(staff, &ligne, s, e, table, grille, static_cast<int32_t>(decalage), &debutLiens))
          return false;
        // The pattern runs on across chords and bar lines inside a range: after a 960-tick slot
        // the next one starts 960 ticks further into it.
        decalage += e - s;
        if (decalage > INT32_MAX) return false;
      }
    }
    // Resolves the links of the last, possibly incomplete, pass over the pattern; SegmentMotifAcc
    // does so only when it reaches the pattern's end.
    RenumeroteLiaisonsGenerees(staff, debutLiens);
    // Read again from the handle, as the block may have moved since the pointer was first taken.
    entete = reinterpret_cast<ListePlages*>(*matrice);
    CopieFXPlagesVersPortee(entete->effectCount, entete->effects, plage.row, staff);
  }
  return true;
}

// The pattern's objects (dynamics or effect objects) starting in pattern times [a, b), appended
// to the staff shifted by `shift`.
void CopieNuancesPasseAcc(PorteeHandle motif, PorteeHandle staff, int32_t a, int32_t b, int32_t shift) {
  for (int16_t i = 0; i < (*motif)->dynamicsCount && (*motif)->dynamics; ++i) {
    const NuanceRecord n = reinterpret_cast<const NuanceRecord*>(*(*motif)->dynamics)[i];
    // Only the start decides: an object that begins before b and ends after it is copied with its
    // full length.
    if (n.Type == kTypeNuanceSansCopie || n.AreaLeft < a || n.AreaLeft >= b) continue;
    const int16_t k = AjouteNuance(staff);
    if (k < 0) return;
    NuanceRecord& d = reinterpret_cast<NuanceRecord*>(*(*staff)->dynamics)[k];
    d = n;
    d.AreaLeft += shift;
    d.AreaRight += shift;
  }
}

// Same selection and shift as CopieNuancesPasseAcc, applied to the effect objects; the source is
// copied before AjouteFX changes the staff's list.
void CopieFXPasseAcc(PorteeHandle motif, PorteeHandle staff, int32_t a, int32_t b, int32_t shift) {
  for (int16_t i = 0; i < NbFX(motif); ++i) {
    const ObjetFX* fx = GetFX(motif, i);
    if (fx == nullptr || fx->AreaLeft < a || fx->AreaLeft >= b) continue;
    const ObjetFX copie = *fx;
    const int16_t k = AjouteFX(staff);
    if (k < 0) return;
    ObjetFX* d = GetFX(staff, k);
    *d = copie;
    d->AreaLeft += shift;
    d->AreaRight += shift;
  }
}

// The passes over the pattern that cover [start, end) from pattern time p.
template <typename Copie>
void ParPassesAcc(int32_t start, int32_t end, int32_t p, int32_t L, Copie copie) {
  // The first pass may begin inside the pattern, the later ones begin at 0, and the last is cut at
  // end. With L = 1920, p = 480 and a segment from 3840 to 7680, the passes are [480, 1920)
  // shifted by 3360, [0, 1920) by 5280 and [0, 480) by 7200.
  const int64_t premier = std::min<int64_t>(L, static_cast<int64_t>(p) + (end - start));
  copie(p, static_cast<int32_t>(premier), start - p);
  for (int64_t os = static_cast<int64_t>(start) - p + L; os < end; os += L)
    copie(0, static_cast<int32_t>(std::min<int64_t>(L, end - os)), static_cast<int32_t>(os));
}

void CopieCourbesMotifAcc(PorteeHandle motif, PorteeHandle staff, int32_t start, int32_t end, int32_t p, int32_t L) {
  if ((*motif)->effectCurves == nullptr) return;
  const int32_t nc = NbCourbesPortee(motif);
  for (int32_t c = 0; c < nc; ++c) {
    const ParamEffetRecord courbe = reinterpret_cast<const ParamEffetRecord*>(*(*motif)->effectCurves)[c];
    if (courbe.points == nullptr || courbe.NumberOfValues <= 0) continue;
    const int32_t n = std::min<int32_t>(courbe.NumberOfValues, IxelGetHandleSize(courbe.points) / static_cast<int32_t>(sizeof(PointCourbe)));
    if (n <= 0) continue;
    const int32_t cible = GetOuCreeCourbe(staff, courbe.Type);
    if (cible < 0) continue;
    // The first pass starts at the point found for pattern time p. Without one, k = n makes that
    // pass empty, and copying begins with the next repetition, where k is 0.
    int32_t k = IndexPointCourbe(motif, c, p);
    if (k < 0) k = n;
    // base is the time at which pattern time 0 falls in this repetition, which is before start on
    // the first pass when p is above 0.
    for (int64_t base = static_cast<int64_t>(start) - p; base < end; base += L) {
      for (; k < n; ++k) {
        const ParamEffetRecord& cc = reinterpret_cast<const ParamEffetRecord*>(*(*motif)->effectCurves)[c];
        const PointCourbe pt = reinterpret_cast<const PointCourbe*>(*cc.points)[k];
        const int64_t t = base + pt.temps;
        if (t >= end) return;
        AjoutePointCourbe(staff, cible, static_cast<int32_t>(t), pt.valeur, 0);
      }
      k = 0;
    }
  }
}

// Lays the pattern over the segment, repeating it as needed. It finds the first event at or after
// the offset, inserts copies with adapted pitches until end, then copies the curves, dynamics and
// effect objects of the same stretch. A pattern with nothing to play is a success, a failed note
// insertion is not.
bool SegmentMotifAcc(PorteeHandle staff, const AccompagnementRecord* line, int32_t start, int32_t end,
                  const uint8_t map[128], const PartieAccord* chord, int32_t offset, int32_t* linkStart) {
  const MotifAccompagnement* style = line->pattern;
  if (style == nullptr || style->length <= 0 || style->staff == nullptr) return true;
  PorteeHandle motif = style->staff;
  const int32_t L = style->length;
  // Fretted mode: the chord's diagram says which fret each string plays.
  int8_t cases[6] = {0, 0, 0, 0, 0, 0};
  // Frets come from a chord diagram, so a tablature pattern needs a chord-grid chord. With another
  // source its notes go through the pitch map like ordinary ones.
  const bool frette = (*motif)->partRecord != nullptr && chord != nullptr;
  TablatureRecord** tab = nullptr;
  if (frette) {
    tab = reinterpret_cast<TablatureRecord**>((*motif)->partRecord);
    PartieAccord copie = *chord;
    // The chord is looked up with the tuning of the pattern's tablature, on a copy so that the
    // caller's chord is unchanged.
    if (const DonneesFrettees* d = DonneesFretteesPartie(*tab)) copie.neck = d->tuningId;
    int32_t shift = 0;
    const int32_t numero = FindAccordDocument(staff, &copie, &shift, false);
    const AccordRecord* diagramme = numero >= 0 ? GetAccord(staff, numero) : nullptr;
    AccordRecord local{};
    if (diagramme != nullptr) local = *diagramme;
    TableCasesDiagramme(diagramme != nullptr ? &local : nullptr, (*tab)->stringCount, cases);
  }
  const int32_t n = NbEvtsAcc(motif);
  if (n == 0) return true;
  const int32_t p = offset % L;
  int32_t F = 0;
  int64_t somme = 0;
  // Adds up durations until pattern time p is reached. Chained events share their time with the
  // next one and add nothing, so F always stops at the beginning of a chord. The limit on steps
  // ends the walk when the durations are all zero.
  for (int32_t pas = 0; p > 0 && somme < p && pas <= 2 * n + p; ++pas) {
    const EvenementRecord& e = EvtsAcc(motif)[F];
    const bool avance = (e.flags & EvtChaine) == 0;
    if (avance) somme += Duree(e);
    F = (F + 1) % n;
  }
  // An event already under way at p is not played; the first one played starts late by the
  // remainder. With events of 480 ticks and p = 600, the sum stops at 960 and the first note falls
  // at start + 360.
  int64_t t = start + somme - p;
  const bool batterie = (*staff)->kind == TypePorteeBatterie;
  int32_t sansAvance = 0;
  // A full round of events that never moves the time on ends the loop, which would otherwise not
  // finish on a pattern without durations.
  while (t < end && sansAvance <= n) {
    EvenementRecord c = EvtsAcc(motif)[F];
    const bool avance = (c.flags & EvtChaine) == 0 && c.duration > 0;
    // Each copy is inserted by its own time, so the pattern's chaining is not carried over with
    // it.
    c.flags = static_cast<uint8_t>(c.flags & ~EvtChaine);
    // A slot number is valid only in its own staff, so the object is copied into a new slot of the
    // target. If it cannot be read or added, the note goes in without one.
    if (c.objectSlot >= 0) {
      ObjetPortee o;
      const bool lu = GetObjetPortee(motif, c.objectSlot, &o) != 0;
      const int16_t k = lu ? AjouteObjetPortee(staff) : -1;
      if (k >= 0) {
        SetObjetPortee(staff, k, &o);
        c.objectSlot = k;
      } else {
        c.objectSlot = -1;
      }
      // The slot took its own copy of the marks and grace notes.
      if (lu) LibereObjetData(&o);
    }
    const int32_t temps = static_cast<int32_t>(t);
    if (batterie) {
      // Drum pitches are kept as written: neither the chord map nor the frets apply to them.
      if (c.pitch >= 0) AjouteNoteAuTemps(staff, &c, temps, true);
      t += Duree(c);
    } else {
      const int8_t source = EvtsAcc(motif)[F].pitch;
      if (source < 0) {
        // A plain rest needs no insertion, since moving the time on is enough. One that carries an
        // object is kept: it is inserted as a note of pitch 1, then turned into a rest at the
        // index returned.
        if (c.objectSlot >= 0) {
          c.pitch = 1;
          const int32_t i = AjouteNoteAuTemps(staff, &c, temps, true);
          if (i < 0) return false;
          if (i < NbEvtsAcc(staff)) EvtsAcc(staff)[i].pitch = HauteurSilence;
        }
      } else if (frette) {
        const int16_t s = CordeEvtAcc(c);
        // A note on a string muted by the diagram moves to a nearby playable string and takes that
        // string's fret. If no string is left, the note is dropped but its time still passes.
        const int16_t k = s >= 0 && s < 6 ? CordeRemplacement(cases, s) : -1;
        if (k < 0) {
          PoseCordeCaseAcc(&c, -1, -1);
        } else {
          PoseCordeCaseAcc(&c, k, cases[k]);
          c.flags = static_cast<uint8_t>(c.flags | 0x20);
          // The pitch follows from the string and fret actually used, not from the pattern's own
          // pitch; results outside 0 to 127 are not inserted.
          const int32_t h = HauteurCordeCase(tab, k, cases[k]);
          if (h >= 0 && h <= 127) {
            c.pitch = static_cast<int8_t>(h);
            if (AjouteNoteAuTemps(staff, &c, temps, true) < 0) return false;
          }
        }
      } else if (map[static_cast<uint8_t>(source)] != 255) {
        c.pitch = static_cast<int8_t>(map[static_cast<uint8_t>(source)]);
        if (AjouteNoteAuTemps(staff, &c, temps, true) < 0) return false;
      }
      // Read from the pattern's event, because the flag was cleared in the copy. Notes of one
      // chord thus share a time, and the last of them moves it on.
      if ((EvtsAcc(motif)[F].flags & EvtChaine) == 0) t += Duree(c);
    }
    sansAvance = avance ? 0 : sansAvance + 1;
    if (++F >= n) {
      // Each repetition brings the same negative link ids again, so they must be replaced before
      // the next one goes in; otherwise a start in one pass could be paired with an end in
      // another.
      RenumeroteLiaisonsGenerees(staff, *linkStart);
      // The next repetition's events go in from the time reached on: the rests the insertions
      // leave after it may stand before them.
      *linkStart = GetEvenementAtTemps(staff, static_cast<int32_t>(std::min<int64_t>(t, INT32_MAX)));
      F = 0;
    }
  }
  CopieCourbesMotifAcc(motif, staff, start, end, p, L);
  if ((*motif)->dynamicsCount > 0)
    ParPassesAcc(start, end, p, L, [&](int32_t a, int32_t b, int32_t d) { CopieNuancesPasseAcc(motif, staff, a, b, d); });
  if (NbFX(motif) > 0)
    ParPassesAcc(start, end, p, L, [&](int32_t a, int32_t b, int32_t d) { CopieFXPasseAcc(motif, staff, a, b, d); });
  return true;
}

// The line's staff set up from its pattern: clef, key and tablature.
void PrepareStaffMotifAcc(PartitionHandle score, PorteeHandle staff, const MotifAccompagnement* style) {
  // The clef is always replaced, the key only when keyNumber is -1, and the tablature only when
  // the staff has none yet. A style without a staff therefore changes just the clef.
  ClefRecord clef;
  CalcPositionClef(style->clefKind, &clef);
  ChangeClefPortee(score, staff, 0, &clef, 0);
  PorteeHandle motif = style->staff;
  if (motif == nullptr) return;
  if (style->keyNumber == -1) {
    ArmureRecord cle{};
    GetArmurePortee(motif, 0, &cle);
    ChangeArmurePortee(score, staff, 0, &cle, 0);
  }
  if ((*motif)->partRecord != nullptr && (*staff)->partRecord == nullptr) {
    // The copy keeps the pattern's part operations.
    Handle copie = DupliqueTablaturePortee(motif);
    if (copie != nullptr) (*staff)->partRecord = copie;
  }
}

// Voices are refreshed only on shown staves that are neither drum nor piano-roll staves.
void VoixSiMontreeAcc(PorteeHandle staff, bool shown) {
  if (shown && (*staff)->kind != TypePorteeBatterie && (*staff)->kind != TypePorteePianoRoll)
    ActualiseVoixPortee(staff, 1);
}

}  // namespace

void CalculeTableTranspositionAccord(const int16_t tones[5], int16_t shift, int16_t low, int16_t high, uint8_t map[128]) {
  // The window spans at least twelve semitones, so folding by octaves always ends inside it: a
  // pitch above haut that comes down an octave is still above bas or higher.
  const int32_t bas = std::max<int32_t>(low, 12);
  int32_t haut = high < 12 ? 126 : high;
  if (haut < bas + 12) haut = bas + 12;
  const int32_t racine = tones[0];
  if (racine < 0) {
    std::memset(map, 255, 128);
    return;
  }
  // Distance of a chord tone from the root within the octave, or the given default when the tone
  // is absent.
  auto intervalle = [&](int32_t ton, int32_t defaut) { return ton >= 0 ? (ton - racine) % 12 : defaut; };
  for (int32_t i = 0; i < 128; ++i) {
    const int32_t m = i % 12;
    int32_t iv = m;
    switch (m) {
      case 0: iv = 0; break;
      case 4: iv = intervalle(tones[1], 4); break;
      case 7: iv = intervalle(tones[2], 7); break;
      // Without a seventh in the chord, the pattern's seventh becomes the root an octave higher
      // instead of a note foreign to the chord.
      case 10: iv = intervalle(tones[3], 12); break;
      case 2: iv = intervalle(tones[4], 2); break;
      default: break;
    }
    // Only degrees 0, 2, 4, 7 and 10 are bent; the others keep their distance from the root. For a
    // root of 57 with third 60, pattern pitch 52 gives 48 + 57 + 3 - 48 = 60, before shift and
    // folding.
    int32_t v = (i - m) + racine + iv + 12 * shift - 48;
    // Tested before folding: a pitch that leaves 0 to 127 here is dropped, not brought back by
    // octaves.
    if (v < 0 || v > 127) {
      map[i] = 255;
      continue;
    }
    while (v < bas) v += 12;
    while (v > haut) v -= 12;
    map[i] = static_cast<uint8_t>(v);
  }
}

void TableCasesDiagramme(const AccordRecord* diagram, int16_t strings, int8_t frets[6]) {
  for (int k = 0; k < 6; ++k) frets[k] = 0;
  if (diagram == nullptr) return;
  const int32_t doigts = std::min<int32_t>(diagram->NumberOfFingers, kDoigtsDiagramme);
  for (int32_t d = 0; d < doigts; ++d) {
    const int32_t f = static_cast<int8_t>(diagram->fingers[d].bytes[0]);
    const int32_t a = static_cast<int8_t>(diagram->fingers[d].bytes[1]);
    const int32_t b = std::min<int32_t>(static_cast<int8_t>(diagram->fingers[d].bytes[2]), a + 5);
    for (int32_t t = a; t <= b; ++t) {
      // The diagram counts strings from the opposite end to the table. On six strings, diagram
      // string 0 is entry 5; strings outside the table are ignored.
      const int32_t k = strings - 1 - t;
      if (k < 0 || k >= 6) continue;
      // Where a barre and a finger cover the same string, the higher fret is the one that sounds.
      if (frets[k] < f + 1) frets[k] = static_cast<int8_t>(f + 1);
    }
  }
  // Turns rows of the diagram into frets of the neck: a finger on row 2 was stored as 3, and with
  // firstFret 5 it becomes 7.
  for (int k = 0; k < 6; ++k) frets[k] = static_cast<int8_t>(frets[k] + diagram->firstFret - 1);
  // Mutes are set last, since the shift above would alter a -1 and the string would no longer be
  // seen as muted.
  for (int k = 0; k < 6; ++k) {
    const int32_t corde = strings - 1 - k;
    if (corde >= 0 && corde < 6 && (diagram->frets[corde] == 'x' || diagram->frets[corde] == 'X')) frets[k] = -1;
  }
}

int16_t CordeRemplacement(const int8_t frets[6], int16_t s) {
  if (s < 0 || s >= 6) return -1;
  if (frets[s] != -1) return s;
  // Tie-breakers only: each step of distance costs 100, far more than the bonuses can make up. For
  // muted string 2 with 1 and 3 playable, the scores are 504 and 506, so 3 wins. On equal scores
  // the lower index stays.
  static constexpr int32_t kBonus[6] = {3, 4, 5, 6, 5, 4};
  int16_t meilleure = -1;
  int32_t score = 0;
  for (int16_t k = 0; k < 6; ++k) {
    if (frets[k] == -1) continue;
    const int32_t v = (6 - std::abs(k - s)) * 100 + kBonus[k];
    if (v > score) {
      score = v;
      meilleure = k;
    }
  }
  return meilleure;
}

// Searches all events from first on for the end matching each negative start id. Ids already
// replaced are 0 or more and are skipped, so calling it again over the same events is harmless to
// them.
void RenumeroteLiaisonsGenerees(PorteeHandle staff, int32_t first) {
  if (staff == nullptr || (*staff)->objectSlots == nullptr) return;
  PartitionHandle score = (*staff)->score;
  const int32_t n = NbEvtsAcc(staff);
  for (int32_t i = std::max<int32_t>(first, 0); i < n; ++i) {
    const int16_t si = EvtsAcc(staff)[i].objectSlot;
    ObjetPortee* oi = si >= 0 ? GetSlotPortee(staff, si) : nullptr;
    if (oi == nullptr || oi->liaison.lienSortant >= 0) continue;
    const int32_t id = oi->liaison.lienSortant;
    bool trouve = false;
    for (int32_t j = std::max<int32_t>(first, 0); j < n; ++j) {
      if (j == i) continue;
      const int16_t sj = EvtsAcc(staff)[j].objectSlot;
      ObjetPortee* oj = sj >= 0 ? GetSlotPortee(staff, sj) : nullptr;
      if (oj == nullptr || oj->liaison.lienEntrant != id) continue;
      const int32_t nouveau = score != nullptr ? NouvelIdLiaison(score) : 0;
      // Slots are fetched again after the new id is made, and the outgoing one again below, rather
      // than relying on the earlier pointers.
      oj = GetSlotPortee(staff, sj);
      oj->liaison.lienEntrant = nouveau;
      oj->liaison.porteeEntrante = (*staff)->index;
      oi = GetSlotPortee(staff, si);
      oi->liaison.lienSortant = nouveau;
      oi->liaison.porteeSortante = (*staff)->index;
      trouve = true;
    }
    // The end may lie beyond the segment's cut, or its note may have been dropped; the start is
    // then left unlinked.
    if (!trouve) GetSlotPortee(staff, si)->liaison.lienSortant = 0;
  }
}

bool RemplitSegmentAccompagnement(PorteeHandle staff, const AccompagnementRecord* line, int32_t start, int32_t end,
                                  const uint8_t map[128], const PartieAccord* chord, int32_t offset,
                                  int32_t* linkStart) {
  // An empty segment or a missing argument writes nothing and does not count as a failure.
  if (staff == nullptr || line == nullptr || map == nullptr || end <= start) return true;
  int32_t debutLocal = 0;
  if (linkStart == nullptr) linkStart = &debutLocal;
  // Mode 3 plays the pattern; the other modes hold one chord for the whole segment.
  if (line->mode == 3) return SegmentMotifAcc(staff, line, start, end, map, chord, std::max(offset, 0), linkStart);
  EvenementRecord ev;
  InitSymbole(&ev, 0, end - start);
  // One pitch for each degree that the map bends: root, third, fifth, seventh and ninth. Modes 0,
  // 1 and 2 use the first three, four or five of them.
  static constexpr int16_t kReferences[5] = {48, 52, 55, 58, 62};
  const int32_t notes = std::clamp<int32_t>(line->mode, 0, 2) + 3;
  for (int32_t r = 0; r < notes; ++r) {
    const uint8_t p = map[kReferences[r]];
    if (p == 255 || p == 0) continue;
    ev.pitch = static_cast<int8_t>(p);
    if (AjouteNoteAuTemps(staff, &ev, start, true) < 0) return false;
  }
  return true;
}

bool RemplitPorteeAccompagnement(PartitionHandle score, int16_t line, PorteeHandle staff, bool shown, bool fill) {
  // The line is checked before the staff is emptied, so a wrong index leaves both staff and line
  // untouched.
  if (score == nullptr || staff == nullptr || LigneAcc(score, line) == nullptr) return false;
  if ((*staff)->eventCount > 0) VideContenuPortee(staff);
  const BornesAcc selection = SauveBornesAcc(score);
  AccompagnementRecord* l = LigneAcc(score, line);
  l->generatedStaff = (*staff)->index;
  // Cleared first, so that a shorter name leaves nothing of the old one behind it.
  std::memset((*staff)->name, 0, sizeof((*staff)->name));
  std::memcpy((*staff)->name, l->name, strnlen(l->name, sizeof(l->name) - 1));
  (*staff)->playbackSwitch1 = 1;
  (*staff)->playbackSwitch2 = 1;
  (*staff)->fichier.IsPlayed = 1;
  if (l->pattern != nullptr) PrepareStaffMotifAcc(score, staff, l->pattern);
  // Fetched again, since setting up the clef, key and tablature may have moved the block of lines.
  l = LigneAcc(score, line);
  (*staff)->chordGridFlag = shown ? 1 : 0;
  (*staff)->instrumentIndex = l->instrument;
  (*staff)->instrument = (*score)->instruments != nullptr && l->instrument >= 0 && l->instrument < (*score)->instrumentCount
                             ? &(*score)->instruments[l->instrument]
                             : nullptr;
  if (fill && (*staff)->index >= 0) {
    if (!GenereNotesLigneAcc(score, line, staff)) {
      // The line must not go on pointing to a staff that the caller may delete.
      if (AccompagnementRecord* e = LigneAcc(score, line)) e->generatedStaff = -1;
      // The bounds the insertions moved are put back.
      RestaureBornesAcc(score, selection);
      return false;
    }
  }
  (*staff)->shown = shown ? 1 : 0;
  // The insertions can move the score's selection, so it is put back before any layout work. A
  // shown staff is then recalculated and laid out, while a hidden one is only marked with its
  // origin and its line.
  RestaureBornesAcc(score, selection);
  if (shown) {
    RecalculePortees(score);
    InvalideCalculsPartition(score, 1);
    InitMiseEnPagePortee(staff);
    AjusteHauteurPortee(staff);
  } else {
    (*staff)->origin = kOrigineAccompagnement;
    (*staff)->value16a = line;
  }
  return true;
}

// The new staff is removed again if filling fails, so the caller gets either a complete staff or
// null.
PorteeHandle CreePorteeAccompagnement(PartitionHandle score, int16_t line, bool shown, bool fill) {
  if (score == nullptr) return nullptr;
  PorteeHandle staff = CreePortee(score, TypePorteeNotation);
  if (staff == nullptr) return nullptr;
  if (!RemplitPorteeAccompagnement(score, line, staff, shown, fill)) {
    SupprimeSiPresenteAcc(score, staff);
    return nullptr;
  }
  VoixSiMontreeAcc(staff, shown);
  return staff;
}

// Refills an existing staff. Unlike CreePorteeAccompagnement, it leaves the staff in the score on
// failure and does not refresh the voices.
bool RegenerePorteeAccompagnement(PartitionHandle score, int16_t line, PorteeHandle staff, bool shown, bool fill) {
  return RemplitPorteeAccompagnement(score, line, staff, shown, fill);
}

// A line that fails is skipped and the others still get their staves; the result is 1 in every
// case, so it says nothing about success. Staves from an earlier run are not removed here.
int16_t GenereLignesAccompagnement(PartitionHandle score, bool shown, bool fill) {
  if (score == nullptr) return 1;
  (*score)->accompanimentChanged = 1;
  // Every line is reset before any staff is made, so that lines skipped below do not keep the
  // index of an old staff.
  for (int16_t j = 0; j < (*score)->accompanimentCount; ++j)
    if (AccompagnementRecord* l = LigneAcc(score, j)) l->generatedStaff = -1;
  for (int16_t j = 0; j < (*score)->accompanimentCount; ++j) {
    if (!PlageActivePourElement((*score)->rangeList0, j) || !AccompagnementGenerable()) continue;
    PorteeHandle staff = CreePortee(score, TypePorteeNotation);
    if (staff == nullptr) continue;
    if (!RemplitPorteeAccompagnement(score, j, staff, shown, fill)) {
      // The half-written staff goes.
      SupprimeSiPresenteAcc(score, staff);
      continue;
    }
    VoixSiMontreeAcc(staff, shown);
  }
  // Done once, after all the staves have been added.
  NormaliseTranspositions(score, false);
  return 1;
}

// Numerator and denominator are compared separately, so a 3/4 pattern does not match a 6/8 measure
// although both last as long. An unknown line counts as compatible.
bool SignatureCompatibleStyle(PartitionHandle score, int16_t line, int16_t measure) {
  const AccompagnementRecord* l = LigneAcc(score, line);
  if (l == nullptr || l->pattern == nullptr) return true;
  SignatureMesure s{};
  GetSignatureMesure(score, measure, &s);
  return s.ActualTimeSignatureNumerator == l->pattern->numerator &&
         s.ActualTimeSignatureDenominator == l->pattern->denominator;
}
