/*
 * Turns one score event into the timed entries it sounds, written to a played-note table. The
 * expansion first fixes a start S and an end E, then lets each ornament take its share of that
 * span: grace notes trim both ends, and a trill, tremolo or run fills what is left. Whatever
 * remains between S and E becomes the plain note, so a branch that has used the whole span either
 * returns or sets S to E. Every entry goes through one small writer, which finds a free place and
 * refuses when the table is full.
 */
#include "engine/playback/ExpansionNotes.h"

#include <algorithm>
#include <cmath>

#include "engine/links/ScoreLinks.h"
#include "engine/links/OstLiaison.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/Ornements.h"
#include "engine/playback/JeuPrepare.h"

namespace {

constexpr int32_t kNoireExpansion = kTicksNoire;

// a × b / c rounded to nearest, in 64 bits.
int32_t MulDivExpansion(int64_t a, int64_t b, int64_t c) {
  // c must be above 0. Halves round away from zero for either sign: a shift of 1 or -1 in 256ths
  // of a quarter (157.5 ticks) gives 158 or -158.
  const int64_t p = a * b;
  const int64_t q = p >= 0 ? (p + c / 2) / c : -((-p + c / 2) / c);
  return static_cast<int32_t>(std::clamp<int64_t>(q, INT32_MIN, INT32_MAX));
}

struct EcrivainNotes {
  TableNotesJouees* t;
  int16_t evenement;
  // The places below it are taken (nothing frees a place while an event expands).
  int32_t depuis = 0;
  // False when the table is full.
  bool Ecrit(int32_t debut, int32_t fin, int16_t code, bool explicite, int32_t hauteur, int32_t velocite) {
    const int16_t n = *t->nombre;
    // An appending table starts the search at its count. Otherwise a freed place below the count
    // is reused, and the count grows only when the entry lands at its end.
    int32_t i = t->ajoutSeul ? n : depuis;
    while (i < n && (t->ajoutSeul || t->notes[i].evenement >= 0)) ++i;
    if (i >= NbNotesJouees) return false;
    t->notes[i] = NoteJouee{evenement, code, 0, static_cast<uint8_t>(explicite ? 1 : 0),
                            static_cast<int8_t>(std::clamp(hauteur, -1, 127)),
                            static_cast<int8_t>(std::clamp(velocite, -1, 127)), debut, std::max(debut, fin)};
    if (i >= n) *t->nombre = static_cast<int16_t>(i + 1);
    depuis = i + 1;
    return true;
  }
};

EvenementRecord* EvenementsExpansion(PorteeHandle staff) {
  return staff == nullptr || (*staff)->events == nullptr ? nullptr : reinterpret_cast<EvenementRecord*>(*(*staff)->events);
}

PorteeHandle PorteeIndexExpansion(PorteeHandle staff, int32_t i) {
  PartitionHandle score = staff != nullptr ? (*staff)->score : nullptr;
  if (score == nullptr || (*score)->staves == nullptr || i < 0 || i >= (*score)->staffCount) return nullptr;
  return (*score)->staves[i];
}

// The first event of the chord that holds event n.
int32_t DebutAccordExpansion(const EvenementRecord* ev, int32_t n, int32_t count) {
  // Bit 0 of an event's flags says that the next event belongs to the same chord. With the bit set
  // on events 4 and 5, a call for 6 walks back to 4.
  if (n >= count) return n;
  while (n > 0 && n - 1 < count && (ev[n - 1].flags & 1) != 0) --n;
  return n;
}

bool MemeCouleurExpansion(int32_t a, int32_t b) {
  // The mask has a bit for each white key of the octave, counted from C: 60 % 12 = 0 is white, 61
  // % 12 = 1 is black. Negative pitches count as white, which keeps the shift amount from going
  // negative.
  auto blanche = [](int32_t p) { return p < 0 || ((0xab5 >> (p % 12)) & 1) != 0; };
  return blanche(a) == blanche(b);
}

// Two-note tremolo of the chord that holds event n; false when the chord has none.
bool TremoloDeuxNotes(PorteeHandle staff, EcrivainNotes& w, int16_t index, int32_t S, int32_t E) {
  EvenementRecord* ev = EvenementsExpansion(staff);
  if (ev == nullptr) return false;
  const int32_t count = (*staff)->eventCount;
  if (index < 0 || index >= count) return false;
  const int32_t premier = DebutAccordExpansion(ev, index, count);
  const ObjetPortee* o = nullptr;
  for (int32_t k = premier; k < count; ++k) {
    const ObjetPortee* ok = GetObjetSymbole(staff, k);
    if (TremoloDeuxNotesObjet(ok)) {
      o = ok;
      break;
    }
    if ((ev[k].flags & 1) == 0) break;
  }
  if (o == nullptr) return false;
  // The larger beam count sets the stroke length: 3 beams give 40320 >> 3 = 5040 ticks, and -1
  // gives a half note. The clamp keeps the shift in range and Q above 0.
  const int32_t v = std::clamp<int32_t>(std::max<int32_t>(int16_t{o->ligature.ligaturesDebut}, int16_t{o->ligature.ligaturesFin}), -2, 8);
  const int32_t Q = v >= 1 ? kNoireExpansion >> v : kNoireExpansion << -v;
  const int32_t idLien = o->ligature.lienSortant;
  const int16_t partenaire = o->ligature.porteeSortante;
  // The tremolo runs on past this chord's end by the chord's written duration, to cover the second
  // chord's time as well.
  const int64_t Ep = static_cast<int64_t>(E) + ev[premier].duration;
  const int32_t Ef = static_cast<int32_t>(std::min<int64_t>(Ep, INT32_MAX));
  int16_t k = 0;
  const int32_t S0 = S;
  // Strokes start every 2Q, leaving gaps for the other chord, and need more than 1.5 Q before the
  // end. With Q = 5040, S = 0 and Ef = 40320 they start at 0, 10080, 20160 and 30240; the second
  // chord then fills 5040, 15120, 25200 and 35280. A full table still returns true, so that no
  // plain note is tried.
  for (int64_t s = S; s + Q + Q / 2 < Ef; s += 2 * Q)
    if (!w.Ecrit(static_cast<int32_t>(s), static_cast<int32_t>(s + Q), static_cast<int16_t>(kCodeTremoloDeuxNotes + k++), false, -1, -1))
      return true;
  // Each note of the first chord writes its own strokes, but only the chord's first event writes
  // the second chord; otherwise its strokes would be repeated for each note.
  if (index != premier) return true;
  // The second chord, between the first one's notes.
  PorteeHandle autre = partenaire >= 0 ? PorteeIndexExpansion(staff, partenaire) : staff;
  if (autre == nullptr) return true;
  const int32_t fin = ChercheLiaisonFin(autre, idLien, nullptr, JeuLigatures);
  EvenementRecord* ea = EvenementsExpansion(autre);
  const int32_t na = (*autre)->eventCount;
  if (ea == nullptr || fin < 0 || fin >= na) return true;
  for (int32_t j = DebutAccordExpansion(ea, fin, na); j < na; ++j) {
    if (ea[j].pitch >= 0) {
      const bool meme = autre == staff;
      // On the same staff an entry names the partner event and needs no pitch of its own. An event
      // index of another staff would mean nothing in this table, so the entry keeps this event's
      // index and carries the partner's pitch and velocity.
      const int16_t evt = meme ? static_cast<int16_t>(j) : index;
      const int32_t h = meme ? -1 : ea[j].pitch, vel = meme ? -1 : ea[j].velocity;
      EcrivainNotes w2{w.t, evt};
      int64_t pos = static_cast<int64_t>(S0) + Q;
      // With no room for two full strokes, a single shortened one is written if at least half of Q
      // is left. The same half-stroke limit applies to the tail after the loop below.
      if (S0 + 2 * static_cast<int64_t>(Q) >= Ef) {
        if (Ef >= S0 + Q + Q / 2 && !w2.Ecrit(S0 + Q, Ef, static_cast<int16_t>(kCodeTremoloDeuxNotes + k++), !meme, h, vel))
          return true;
      } else {
        for (; pos + Q <= Ef; pos += 2 * Q)
          if (!w2.Ecrit(static_cast<int32_t>(pos), static_cast<int32_t>(pos + Q), static_cast<int16_t>(kCodeTremoloDeuxNotes + k++), !meme, h, vel))
            return true;
        if (pos < Ef && Ef >= pos + Q / 2 &&
            !w2.Ecrit(static_cast<int32_t>(pos), Ef, static_cast<int16_t>(kCodeTremoloDeuxNotes + k++), !meme, h, vel))
          return true;
      }
    }
    if ((ea[j].flags & 1) == 0) break;
  }
  return true;
}

}  // namespace

int32_t SuiteLiaisonJouee(PorteeHandle staff, int32_t n) {
  NoteLecturePartitionPendantPas();
  const EvenementRecord* ev = EvenementsExpansion(staff);
  if (ev == nullptr || n < 0 || n >= (*staff)->eventCount || ev[n].pitch < 0) return -1;
  PorteeHandle autre = nullptr;
  const int32_t id = GetLiaisonDebut(staff, n, &autre, JeuLiaisons);
  if (id <= 0 || (autre != nullptr && autre != staff)) return -1;
  const ObjetPortee* o = GetObjetSymbole(staff, n);
  if (o == nullptr || o->liaison.typeLien != 2) return -1;
  const int32_t suite = ChercheLiaisonFin(staff, id, staff, JeuLiaisons);
  // A continuation at or before n is refused, so following a tie from event to event always moves
  // forward and comes to an end.
  if (suite <= n || suite >= (*staff)->eventCount || ev[suite].pitch != ev[n].pitch) return -1;
  return suite;
}

void EcritNotesDecalees(TableNotesJouees* table, const NoteJouee* notes, int32_t nombre) {
  if (table == nullptr || table->notes == nullptr || table->nombre == nullptr) return;
  EcrivainNotes w{table, -1};
  const int64_t base = table->base;
  for (int32_t k = 0; k < nombre; ++k) {
    const NoteJouee& n = notes[k];
    // The event is set for each entry because one expansion can write entries for several events,
    // as a two-note tremolo does for its second chord.
    w.evenement = n.evenement;
    const auto debut = static_cast<int32_t>(std::clamp<int64_t>(base + n.debut, INT32_MIN, INT32_MAX));
    const auto fin = static_cast<int32_t>(std::clamp<int64_t>(base + n.fin, INT32_MIN, INT32_MAX));
    if (!w.Ecrit(debut, fin, n.code, n.explicite != 0, n.hauteur, n.velocite)) return;
  }
}

TableNotesJouees TableNotesPortee(PorteeHandle staff, int32_t base) {
  // The staff must not be null. The table points into the staff's record, so it holds only while
  // that record stays where it is.
  return TableNotesJouees{(*staff)->notesJouees, &(*staff)->nbNotesJouees, base};
}

void ExpandeEvenement(PorteeHandle staff, TableNotesJouees* table, int16_t index, const EvenementRecord* e,
                      int32_t decalage, bool lies) {
  NoteLecturePartitionPendantPas();
  if (table == nullptr || table->notes == nullptr || table->nombre == nullptr || e == nullptr) return;
  EcrivainNotes w{table, index};
  const int32_t kind = staff != nullptr ? (*staff)->kind : -1;
  const ObjetPortee* o = staff != nullptr && (*staff)->objectSlots != nullptr ? GetObjetDeSymbole(staff, e) : nullptr;
  // 1. Length and start.
  const double pct = std::isfinite(e->playedLength) ? std::clamp<double>(std::trunc(e->playedLength), 0.0, 100000.0) : 100.0;
  int32_t L = std::max(1, MulDivExpansion(std::max<int32_t>(0, int32_t{e->duration}), static_cast<int64_t>(pct), 100));
  if ((kind == TypePorteeBatterie || kind == 8) && o == nullptr) L = 10080;
  // An open tie lets the note ring on: as long again as it sounds, as if tied to a note of its value.
  if (EstTenueLibre(*e)) L = static_cast<int32_t>(std::min<int64_t>(2 * static_cast<int64_t>(L), INT32_MAX / 4));
  const int64_t B = table->base;
  int64_t S64 = B + std::max(0, decalage);
  if (kind != TypePorteeTempo) {
    const double d = std::isfinite(e->startDelay) ? std::clamp<double>(std::trunc(e->startDelay), -32768, 32767) : 0.0;
    const int16_t shift = static_cast<int16_t>(d);
    // The delay is in 256ths of a quarter, so 128 is 20160 ticks. A negative one can use up the
    // offset but not pass the base: an offset of 1000 with a delay of -64 (-10080 ticks) starts at
    // the base itself.
    S64 = B + std::max<int64_t>(0, static_cast<int64_t>(decalage) + MulDivExpansion(shift, kNoireExpansion, 256));
  }
  // Half the 32-bit range leaves headroom for the ticks added to S further down.
  int32_t S = static_cast<int32_t>(std::clamp<int64_t>(S64, INT32_MIN / 2, INT32_MAX / 2));
  int32_t E = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(S) + L, INT32_MAX));
  if (o != nullptr) {
    // 2. Grace notes.
    NotesAgrement g;
    const int32_t n = staff != nullptr && index >= 0 && index < (*staff)->eventCount ? index : -1;
    ExpandeNotesAgrement(staff, o, e, n, kNoireExpansion, &g);
    o = GetObjetDeSymbole(staff, e);  // the key lookup may move the slot table
    int16_t code = kCodeAgrement;
    int32_t T = S;
    for (int m = 0; m < g.nbAvant; ++m) {
      const NoteAgrement& a = g.avant[m];
      w.Ecrit(T, T + a.duree, code++, true, a.hauteur, a.velocite);
      // A note marked as chord shares its start with the next one, so time moves on only after the
      // chord's last note. With three notes of 2520, the first marked, they start at S, S and S +
      // 2520, and the main note at S + 5040.
      if (!a.accord || m + 1 == g.nbAvant) T += a.duree;
    }
    S = T;
    int32_t U = E;
    // The notes after are laid from the end backwards, so the last one finishes exactly at E and
    // gets the lowest code of the group. The main note ends where the first of them starts.
    for (int k = g.nbApres - 1; k >= 0; --k) {
      const NoteAgrement& a = g.apres[k];
      w.Ecrit(U - a.duree, U, code++, true, a.hauteur, a.velocite);
      if (k == 0 || !g.apres[k - 1].accord) U -= a.duree;
    }
    E = U;
    if (o == nullptr) {
      if (S < E) w.Ecrit(S, E, kCodeNote, false, -1, -1);
      return;
    }
    bool orne = false;
    // 3. Trill.
    if (TrilleObjet(o) && VitesseTrille(o) > 0) {
      orne = true;
      // P is the length of one trill note and H the least that must stay for the held note at the
      // end. A speed of 32 gives P = 5040 and H = 2520.
      const int32_t P = std::max(2, MulDivExpansion(VitesseTrille(o), kNoireExpansion, 256));
      const int32_t H = std::min(P / 2, 2520);
      const int64_t D = static_cast<int64_t>(E) - S;
      // A percentage of 0 trills over the whole note; another value ends the trill early at K, and
      // the main note is held from there on.
      const int64_t span = PourcentageTrille(o) != 0 ? MulDivExpansion(D, PourcentageTrille(o), 100) : D;
      const int64_t K = S + span;
      const int32_t haute = std::clamp<int32_t>(e->pitch + IntervalleTrilleObjet(o), 0, 127);
      int64_t h = -1;
      int16_t c = kCodeTrille;
      if (TrilleSurNoteHaute(o)) {
        if (D >= P + H) {
          w.Ecrit(S, S + P, c, true, haute, -1);
          h = static_cast<int64_t>(S) + P;
          c = kCodeTrille + 1;
        }
      } else if (D >= 2 * static_cast<int64_t>(P) + H) {
        h = S;
      }
      if (h >= 0) {
        // Each turn writes the main note, then the upper one. With P = 5040, H = 2520, S = 0 and K
        // = E = 40320, pairs start at 0, 10080 and 20160; at 30240 only 10080 ticks are left,
        // under the 12600 needed, so the plain note at the end holds from 30240 to 40320.
        for (; K - h >= 2 * static_cast<int64_t>(P) + H; h += 2 * P, c = static_cast<int16_t>(c + 2)) {
          if (!w.Ecrit(static_cast<int32_t>(h), static_cast<int32_t>(h + P), c, true, -1, -1)) break;
          w.Ecrit(static_cast<int32_t>(h + P), static_cast<int32_t>(h + 2 * P), static_cast<int16_t>(c + 1), true, haute, -1);
        }
        S = static_cast<int32_t>(h);
      }
    } else if (TremoloObjet(o) && VitesseTremolo(o) != 0) {
      // 4. Single-note tremolo; a speed below 0 plays the plain note.
      if (VitesseTremolo(o) > 0) {
        const int32_t P = std::max(2, MulDivExpansion(VitesseTremolo(o), kNoireExpansion, 256));
        int32_t R = E - S;
        int16_t c = kCodeTremolo;
        while (R > P) {
          w.Ecrit(S, S + P, c++, true, -1, -1);
          S += P;
          R -= P;
        }
        // The last stroke takes what is left, if that is at least half of P; a shorter rest stays
        // silent. A quarter at speed 64 (P = 10080) gives three strokes in the loop and this one.
        // S then meets E, so no plain note follows.
        if (R >= P / 2) w.Ecrit(S, E, c, false, -1, -1);
        S = E;
      }
      orne = true;
    }
    // 5. Run.
    if (!orne && NombreGlissando(o) != 0) {
      const int32_t count = NombreGlissando(o);
      const int32_t n = std::abs(count);
      const int32_t sens = count > 0 ? 1 : -1;
      const int32_t type = TypeGlissando(o);
      int16_t cand[128];
      int32_t c = 0;
      if (n >= 2 && (type == 1 || type == 3)) {
        // The candidates lie strictly between the event's pitch and the linked one, and stop at
        // the edge of the 0 to 127 range. From 60 with a count of 5, type 1 gives 61 to 64 and
        // type 3 gives 62 and 64.
        for (int32_t i = 1; i < n && c < 128; ++i) {
          const int32_t q = e->pitch + sens * i;
          if (q < 0 || q > 127) break;
          if (type == 1 || MemeCouleurExpansion(q, e->pitch)) cand[c++] = static_cast<int16_t>(q);
        }
      }
      if (c > 0) {
        const int16_t base = type == 3 ? kCodeGlissandoCouleur : kCodeGlissandoChromatique;
        if (GlissandoEnsemble(o)) {
          if (L != 1) {
            for (int32_t k = 0; k < c; ++k) w.Ecrit(S, S + L, static_cast<int16_t>(base + k), true, cand[k], -1);
            return;
          }
        } else {
          const int64_t t = S + static_cast<int64_t>(MulDivExpansion(DecalageGlissando(o), kNoireExpansion, 256));
          // The time after the offset is shared between the event's own note and the candidates.
          // For 62 and 64 over 40320 ticks with no offset, N = 13440: the own note sounds to
          // 13440, 62 to 26880 and 64 to 40320. Steps of 1 tick or less drop the run for the plain
          // note.
          const int64_t N = (E - t) / (type == 3 ? c + 1 : n);
          if (N > 1) {
            if (S < t + N) w.Ecrit(S, static_cast<int32_t>(t + N), kCodeNote, false, -1, -1);
            for (int32_t k = 0; k < c; ++k) {
              const int64_t d = t + N * (k + 1);
              w.Ecrit(static_cast<int32_t>(d), static_cast<int32_t>(d + N), static_cast<int16_t>(base + k), true, cand[k], -1);
            }
            return;
          }
        }
      }
    }
    // 6. Two-note tremolo.
    if (lies && staff != nullptr && TremoloDeuxNotes(staff, w, index, S, E)) return;
  }
  // 7. Plain note.
  if (S >= E) return;
  // The first chord's event has already written the strokes of this second chord, so a plain note
  // here would double them. Without lies no tremolo was expanded, and the note sounds plainly.
  if (staff != nullptr && index >= 0 && index < (*staff)->eventCount && TremoloDeuxNotesFin(staff, index)) {
    if (lies) return;
  }
  w.Ecrit(S, E, kCodeNote, false, -1, -1);
}
