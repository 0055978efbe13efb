// The lead of early notes, the notes a staff holds until the play clock reaches them, and the
// snapshots of where every staff stands at a measure start.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/playback/EtatLecture.h"
#include "engine/playback/ExpansionNotes.h"
#include "engine/playback/JeuPrepare.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/Playback.h"
#include "engine/playback/SortiesSon.h"
#include "engine/playback/TableTempo.h"
#include "engine/score/OrdreJeu.h"
#include "toolkit/memory/IxelMemory.h"
#include "engine/utils/EngineUtils.h"
#include "engine/audio/TempsLecture.h"
#include "engine/playback/Anticipation.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Partition.h"

namespace {

EvenementRecord* EvenementsPortee(PorteeHandle staff) {
  return (*staff)->events == nullptr ? nullptr : reinterpret_cast<EvenementRecord*>(*(*staff)->events);
}

// One snapshot holds a 2-byte measure number, then 6 bytes per staff: a 2-byte event index and the
// 4-byte start of that event. With 4 staves it takes 26 bytes.
int32_t TailleEtat(int16_t staves) { return staves * 6 + 2; }

}  // namespace

void SetScoreTimeScale(PartitionHandle score, int32_t lead) {
  if (score != nullptr) (*score)->anticipation = lead;
}

int32_t GetScoreTimeScale(PartitionHandle score) { return score != nullptr ? (*score)->anticipation : 0; }

// Keeps the most negative offset found, in 5 ms units (the factor 0.2), and returns it as a
// positive count. An earliest note 52 ms ahead gives -10.4, returned as 10; with no early note the
// result is 0.
int32_t CalculeAvanceMax(PartitionHandle score, int32_t from) {
  if (score == nullptr || (*score)->staves == nullptr) return 0;
  double m = 0.0;
  for (int16_t s = 0; s < (*score)->staffCount; ++s) {
    PorteeHandle staff = (*score)->staves[s];
    if (staff == nullptr || (*staff)->kind == 4 || (*staff)->eventCount <= 0) continue;
    for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
      const int32_t debut = GetDebutEvenement(staff, i);
      const EvenementRecord* ev = EvenementsPortee(staff);
      if (ev == nullptr || debut < from) continue;
      const float o = ev[i].startDelay;
      if (ev[i].pitch < 0 || !(o < 0.0f)) continue;
      const int32_t p = GetPositionDansMesure(score, debut, false);
      // startDelay counts 256ths of 40320 ticks: -64 gives -10080 ticks. Its fraction is cut
      // first, so -0.5 moves nothing. Both ends are converted to milliseconds from the same
      // measure position, so their difference is the lead at the tempo there.
      const int32_t e = TicksEnMillisecondes(score, p + MulDivRound(static_cast<int32_t>(std::trunc(o)), 40320, 256), 0);
      const int32_t f = TicksEnMillisecondes(score, p, 0);
      m = std::min(m, (e - f) * 0.2);
    }
  }
  return m != 0.0 ? static_cast<int32_t>(std::trunc(-m)) : 0;
}

int32_t TempoScaledDuration(PartitionHandle score, int32_t t, bool forward) {
  const int32_t lead = GetScoreTimeScale(score);
  if (score == nullptr || lead <= 0) return 0;
  const double tempo = GetTempoAtTemps(score, std::max(t, 0));
  // The lead is in 5 ms units, 12000 to the minute, and a tempo beat is 40320 ticks. A lead of 20
  // (100 ms) at tempo 120 gives 20 * 40320 * 120 / 12000 = 8064 ticks.
  const double d = lead * 40320.0 * tempo / 12000.0;
  const int32_t di = static_cast<int32_t>(std::trunc(d));
  const int32_t m = GetMesureAtTemps(score, std::max(t, 0));
  const int32_t p = GetPositionDansMesure(score, t, false);
  if (forward) {
    // With the same tempo at both ends the straight product stands. Otherwise the lead goes
    // through milliseconds, so that a tempo change on the way counts.
    if (GetTempoAtTemps(score, t + di) == tempo) return di;
    const int32_t h = MillisecondesEnTicks(score, TicksEnMillisecondes(score, p, 1) + lead * 5, 1);
    const int32_t l = MapTemps(score, std::max(p, h));
    const int32_t m2 = GetMesureAtTemps(score, l);
    if (m2 == m && l >= t) return l - t;
    // The landing tick is in another measure: the rest of the current measure is added to the part
    // of the landing measure before l. With 1280 ticks left and l 3720 ticks into the next
    // measure, the result is 5000.
    return GetTempsDebutMesure(score, m + 1) - t + l - GetTempsDebutMesure(score, m2);
  }
  // Near the start of the score the product is returned without looking up a tempo before tick 0,
  // so the result can be larger than t.
  if (t <= di || GetTempoAtTemps(score, t - di) == tempo) return di;
  const int32_t h = MillisecondesEnTicks(score, TicksEnMillisecondes(score, p, 1) - lead * 5, 1);
  const int32_t l = MapTemps(score, std::min(p, h));
  const int32_t m2 = GetMesureAtTemps(score, l);
  if (m2 == m && t >= l) return t - l;
  // Mirror of the forward case: the part of the current measure before t, plus the part of the
  // landing measure from l to its end.
  return t - GetTempsDebutMesure(score, m) + GetTempsDebutMesure(score, m2 + 1) - l;
}

namespace {

// The held tied note whose tie goes on to the plain note n, -1 when none.
int32_t NoteTenueAvant(const PorteeRecord* p, PorteeHandle staff, const NoteJouee& n) {
  if (n.code != kCodeNote || n.explicite) return -1;
  for (int32_t j = 0; j < p->nbNotesJouees; ++j) {
    const NoteJouee& t = p->notesJouees[j];
    if (t.evenement >= 0 && t.sonne == kNoteTenueLiaison && SuiteLiaisonPreparee(staff, t.evenement) == n.evenement) return j;
  }
  return -1;
}

// The written length of the events the plain note n's tie goes on through, 0 when it has none.
double DureeSuiteLiaison(PorteeHandle staff, const NoteJouee& n) {
  if (n.code != kCodeNote || n.explicite) return 0.0;
  double d = 0.0;
  // Follows the tie from event to event. The limit of 256 steps ends the walk even if the links
  // came back on themselves, and a negative length counts as 0.
  for (int32_t k = SuiteLiaisonPreparee(staff, n.evenement), pas = 0; k >= 0 && pas < 256; k = SuiteLiaisonPreparee(staff, k), ++pas)
    d += std::max<int32_t>(0, DureeEvenementPreparee(staff, k));
  return d;
}

// Ends the held tied notes whose continuation has not come by their time (the play went
// elsewhere): a continuation already in the table, waiting for its start, keeps its note held.
void TermineNotesTenues(PorteeHandle staff, double pas) {
  PorteeRecord* p = *staff;
  EvenementRecord* ev = EvenementsPortee(staff);
  auto arrete = SlotSortie<SlotArreteNote>(p, kSlotArreteNote);
  for (int32_t j = 0; j < p->nbNotesJouees; ++j) {
    // A copy: the event, code and end handed on below stay the same whatever the output does to
    // the table.
    const NoteJouee t = p->notesJouees[j];
    if (t.evenement < 0 || t.sonne != kNoteTenueLiaison || t.fin > pas) continue;
    const int32_t suite = SuiteLiaisonPreparee(staff, t.evenement);
    bool attendue = false;
    for (int32_t k = 0; k < p->nbNotesJouees && suite >= 0; ++k)
      attendue = attendue || (p->notesJouees[k].evenement == suite && !p->notesJouees[k].sonne);
    // The waiting continuation will find this entry through NoteTenueAvant and take its sound
    // over; ending it here would cut the tie.
    if (attendue) continue;
    if (arrete != nullptr && ev != nullptr && t.evenement < p->eventCount) arrete(staff, p, &ev[t.evenement], t.code, 0, t.fin);
    SignaleToucheJouee(staff, t, false);
    // The slot is marked free by an event of -1 and not closed up, so the other entries keep their
    // indexes during the loop.
    p->notesJouees[j] = NoteJouee{-1, -1, 0, 0, -1, -1, 0, 0};
  }
}

}  // namespace

// For each playing staff, first starts the entries that are due, then ends the held ties left
// over. The order matters: a continuation due in this step must take its held note over before
// TermineNotesTenues looks at it.
void JoueNotesEnAttente() {
  PartitionHandle score = GetPartitionJouee();
  if (score == nullptr || (*score)->staves == nullptr) return;
  EtatLecture& e = GetEtatLecture();
  const double pas = e.horlogePas.load();
  // The floor of 1 keeps the divisions by the tempo below away from zero.
  const double tempo = std::max(e.tempoCourant.load(), 1.0);
  for (int16_t s = 0; s < (*score)->staffCount; ++s) {
    PorteeHandle staff = (*score)->staves[s];
    if (staff == nullptr) continue;
    PorteeRecord* p = *staff;
    if (p->nbNotesJouees <= 0 || !PorteeJeuPreparee(staff).joue) continue;
    auto joue = SlotSortie<SlotJoueNote>(p, kSlotJoueNote);
    EvenementRecord* ev = EvenementsPortee(staff);
    if (joue == nullptr || ev == nullptr) continue;
    for (int32_t i = 0; i < p->nbNotesJouees; ++i) {
      NoteJouee& n = p->notesJouees[i];
      if (n.evenement < 0 || n.sonne || n.debut > pas) continue;
      // A note of no heard length, or of an event gone, is dropped.
      const int32_t ms = static_cast<int32_t>((n.fin - n.debut) / (tempo * kTicksParMsEtTempo));
      // The length was cut to whole milliseconds, so a note under 1 ms is dropped too. The event
      // index is checked here, before it is used to reach into the event block.
      if (n.evenement >= p->eventCount || ms <= 0) {
        n = NoteJouee{-1, -1, 0, 0, -1, -1, 0, 0};
        continue;
      }
      // A tie's first note sounds for the whole tie: the output keeps its sample going as long.
      const int32_t msJoue = static_cast<int32_t>(std::min<double>(
          INT32_MAX, (n.fin - n.debut + DureeSuiteLiaison(staff, n)) / (tempo * kTicksParMsEtTempo)));
      const bool propres = n.explicite != 0;
      // 0x8000 marks a value the entry does not set itself. It is negative as an int16_t, so it
      // cannot be mistaken for a set value, which is 0 or more.
      const int16_t hauteur = !propres || n.hauteur < 0 ? static_cast<int16_t>(0x8000) : n.hauteur;
      int16_t velocite = !propres || n.velocite < 0 ? static_cast<int16_t>(0x8000) : n.velocite;
      // The event's velocity plays under the written dynamics at the played position.
      if (velocite & 0x8000) {
        const int32_t v = VelociteNuanceeLecture(staff, ev[n.evenement].velocity, std::max<int32_t>(0, e.positionPartition.load()));
        // A negative result leaves the mark in place, and the output receives it as it is.
        if (v >= 0) velocite = static_cast<int16_t>(v);
      }
      // The synthesizer starts the note where its time lies in the block about to be rendered.
      const double avant = e.horlogePasPrecedent.load();
      // With the previous clock at 1000 and the current one at 1400, a note due at 1100 gets 0.25.
      // A note due earlier is clamped to 0, and a clock that has not advanced gives 0 instead of a
      // division by zero.
      e.placeNoteBloc = pas > avant ? std::clamp((n.debut - avant) / (pas - avant), 0.0, 1.0) : 0.0;
      // The continuation of a held tied note takes its sound over: no new stroke.
      const int32_t tenue = NoteTenueAvant(p, staff, n);
      joue(staff, p, &ev[n.evenement], n.code, hauteur, velocite, tenue >= 0 ? 0 : 1, msJoue);
      e.placeNoteBloc = 0.0;
      n.sonne = 1;
      if (tenue >= 0) {
        // The held entry's key is signalled up before the new entry's key goes down, so a tie on
        // one key leaves it down.
        SignaleToucheJouee(staff, p->notesJouees[tenue], false);
        p->notesJouees[tenue] = NoteJouee{-1, -1, 0, 0, -1, -1, 0, 0};
      }
      SignaleToucheJouee(staff, n, true);
    }
    TermineNotesTenues(staff, pas);
    while (p->nbNotesJouees > 0 && p->notesJouees[p->nbNotesJouees - 1].evenement < 0) --p->nbNotesJouees;
  }
}

bool AjouteEtatMesure(PartitionHandle score, int16_t measure) {
  if (score == nullptr || (*score)->etatsMesures == nullptr) return false;
  const int16_t staves = (*score)->nbPorteesEtats;
  const int32_t taille = TailleEtat(staves);
  const int32_t n = (*score)->nbEtatsMesures + 1;
  // The count is raised after the new size is confirmed, so a failed resize leaves the earlier
  // snapshots readable. The record address is taken after the resize, which may move the block.
  IxelSetHandleSize((*score)->etatsMesures, n * taille);
  if (IxelGetHandleSize((*score)->etatsMesures) != n * taille) return false;
  (*score)->nbEtatsMesures = static_cast<int16_t>(n);
  uint8_t* r = reinterpret_cast<uint8_t*>(*(*score)->etatsMesures) + (n - 1) * taille;
  // Copied bytewise because the packed 4-byte starts are not aligned.
  std::memcpy(r, &measure, 2);
  const int32_t debutMesure = GetTempsDebutMesure(score, measure);
  for (int16_t s = 0; s < staves; ++s) {
    PorteeHandle staff = s < (*score)->staffCount ? (*score)->staves[s] : nullptr;
    int16_t index = 0;
    int32_t debut = debutMesure;
    if (staff != nullptr) {
      // The search comes first: GetDebutEvenementTrouve takes no argument and gives the start of
      // the event just found. A negative index becomes 0, and an index past the last event keeps
      // the measure's own start.
      index = static_cast<int16_t>(std::max(0, GetEvenementAtTemps(staff, debutMesure)));
      debut = index < (*staff)->eventCount ? GetDebutEvenementTrouve() : debutMesure;
    }
    std::memcpy(r + 2 + s * 6, &index, 2);
    std::memcpy(r + 4 + s * 6, &debut, 4);
  }
  return true;
}

// Walks the snapshots in the order they were added, so the first one wins if a measure was added
// twice. The outputs are left untouched when nothing is found, and either may be null.
bool TrouveEtatMesure(PartitionHandle score, int32_t measure, int16_t staff, int32_t* index, int32_t* start) {
  if (score == nullptr || (*score)->etatsMesures == nullptr || staff < 0 || staff >= (*score)->nbPorteesEtats)
    return false;
  const int32_t taille = TailleEtat((*score)->nbPorteesEtats);
  const uint8_t* b = reinterpret_cast<const uint8_t*>(*(*score)->etatsMesures);
  for (int16_t k = 0; k < (*score)->nbEtatsMesures; ++k) {
    const uint8_t* r = b + k * taille;
    int16_t m = 0;
    std::memcpy(&m, r, 2);
    if (m != measure) continue;
    int16_t i = 0;
    int32_t d = 0;
    std::memcpy(&i, r + 2 + staff * 6, 2);
    std::memcpy(&d, r + 4 + staff * 6, 4);
    if (index != nullptr) *index = i;
    if (start != nullptr) *start = d;
    return true;
  }
  return false;
}
