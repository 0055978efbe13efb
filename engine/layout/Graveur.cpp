/*
 * Spaces the notes of a score: for each measure it gathers the stops, the times at which something
 * stands, works out their x in engraved units and hands it back to the events and the measure
 * table. CalculeTaquets does this in one working table shared by the whole process, so loading or
 * computing a measure replaces the stops of the previous one. Results are kept per score in
 * engraverData, a directory of one (offset, count) pair per measure followed by stop records.
 * ChargeTaquetsMesure reads from it or computes and appends, while
 * RecalculeEspacementGraveurPartition walks the measures in order and rebuilds it whole.
 */
#include "engine/layout/Graveur.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/layout/MetriquesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Microtons.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/Observateurs.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/Tablature.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/core/IxelSaturate.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kPasTable = 100;
constexpr int32_t kMaxSyllabes = 256;
// An engraved unit is 0.16 point (a bar of raw width 1000 gives a whole note 160 points):
// a width in points times the lyric unit × 5 / 28 is, at the default unit 35, that width
// in engraved units (over 12, long syllables ran into the next).
constexpr int32_t kParolesNumerateur = 5, kParolesDenominateur = 28;
constexpr int32_t kTaille = static_cast<int32_t>(sizeof(TaquetRecord));

// The working table, process-wide like the spacing it serves.
struct TableTaquets {
  // Owned by the table. The first nb of capacite stops are in use, and both counts are 16-bit,
  // which is why RemplaceBloc refuses more than 32767.
  TaquetRecord* t = nullptr;
  int16_t nb = 0;
  int16_t capacite = 0;
};

TableTaquets& Table() {
  // Stays across resets: emptied by ResetTaquets.
  static TableTaquets table;
  return table;
}

// Replaces the block by one of `capacite` stops keeping the first `garde`; false (the old
// block kept) when it cannot be had.
bool RemplaceBloc(int32_t capacite, int32_t garde, OSType tag) {
  // The old block is freed only after the copy, and nb is left alone. With garde 0 the new stops
  // hold nothing usable until the caller fills them.
  TableTaquets& tt = Table();
  if (capacite > INT16_MAX) return false;
  auto* bloc = reinterpret_cast<TaquetRecord*>(IxelNewPtr(capacite * kTaille, tag));
  if (bloc == nullptr) return false;
  if (tt.t != nullptr && garde > 0) std::memcpy(bloc, tt.t, static_cast<size_t>(garde) * kTaille);
  if (tt.t != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(tt.t));
  tt.t = bloc;
  tt.capacite = static_cast<int16_t>(capacite);
  return true;
}

int32_t NbPortees(PartitionHandle score) {
  return (*score)->staves != nullptr ? (*score)->staffCount : 0;
}

PorteeHandle Portee(PartitionHandle score, int32_t i) { return (*score)->staves[i]; }

// The pointer goes into the handle's block, so callers fetch it again for each use instead of
// holding it across calls that may move memory.
EvenementRecord* Evts(PorteeHandle staff) {
  return (*staff)->events != nullptr ? reinterpret_cast<EvenementRecord*>(*(*staff)->events) : nullptr;
}

// The smaller of the stored count and what the block really holds, so a count too large for its
// block cannot lead a loop past the end.
int32_t NbEvts(PorteeHandle staff) {
  if ((*staff)->events == nullptr) return 0;
  const int32_t tenus = IxelGetHandleSize((*staff)->events) / static_cast<int32_t>(sizeof(EvenementRecord));
  return std::min((*staff)->eventCount, tenus);
}

MesureRecord* TableScore(PartitionHandle score, int32_t* count) {
  Handle h = (*score)->measureTables[0];
  *count = 0;
  if (h == nullptr) return nullptr;
  const int32_t tenues = IxelGetHandleSize(h) / static_cast<int32_t>(sizeof(MesureRecord));
  *count = std::min<int32_t>(tenues, (*score)->measureTableCount);
  return reinterpret_cast<MesureRecord*>(*h);
}

// Widens the lyric room of a stop; true when a side grew.
bool Elargit(TaquetRecord& t, int32_t avant, int32_t apres) {
  bool grandi = false;
  // The room fields are 16-bit, so values are saturated before the comparison. An equal value is
  // no growth, which matters to the caller that uses the result to decide whether a measure is
  // empty.
  const auto borne = [](int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); };
  if (borne(avant) > t.parolesAvant) t.parolesAvant = borne(avant), grandi = true;
  if (borne(apres) > t.parolesApres) t.parolesApres = borne(apres), grandi = true;
  return grandi;
}

// The syllables of a staff in a measure, widest over the play-order rows.
struct Syllabes {
  int32_t nb = 0;
  // Ticks from the start of the measure; the widths below are in engraved units once converted.
  int32_t offsets[kMaxSyllabes] = {};
  int32_t largeurs[kMaxSyllabes] = {};
  int32_t tete = 0;  // a centred syllable stands on its note's head: the head's width
};

// Syllables of the different rows are matched by their rank, not by their offset. A rank keeps the
// widest text found in any row, so the spacing suits each passage of the measure.
void MesureSyllabes(PartitionHandle score, PorteeHandle staff, int32_t n, int32_t unite, Syllabes* s) {
  const int32_t rangs = NbPassagesMesure(score, n);
  int32_t offsets[kMaxSyllabes], largeurs[kMaxSyllabes];
  for (int32_t r = 0; r < rangs; ++r) {
    const int32_t k = std::clamp(Observateurs().syllabesGraveur(staff, n, r, offsets, largeurs, kMaxSyllabes), 0,
                                 kMaxSyllabes);
    for (int32_t i = 0; i < k; ++i) {
      // The first row to reach a rank fixes its offset. With two syllables in row 0 and three in
      // row 1, the third offset comes from row 1 and the first two stay those of row 0.
      if (i >= s->nb) s->offsets[i] = offsets[i];
      // At unit 35 a width of 10 points gives 10 × 35 × 5 / 28 = 62 engraved units. The product is
      // 64-bit so that a huge width saturates instead of wrapping.
      const int64_t w = static_cast<int64_t>(largeurs[i]) * unite * kParolesNumerateur / kParolesDenominateur;
      s->largeurs[i] = std::max(s->largeurs[i], SaturateInt32(w));
    }
    s->nb = std::max(s->nb, k);
  }
  // The head at the staff's size in points, as the widths are, then in engraved units; a
  // plainchant staff centres its syllables on the note's x.
  if (s->nb > 0 && (*staff)->lignesTexte[0].alignement == 1 && (*staff)->kind != TypePorteePlainChant) {
    const float tete = LargeurTeteMusique(static_cast<float>((*staff)->staffHeight));
    s->tete = SaturateInt32(static_cast<int64_t>(tete * static_cast<float>(unite) * kParolesNumerateur /
                                                 kParolesDenominateur));
  }
}

bool ParolesGravees(PorteeHandle staff, const ReglagesGraveur& r) {
  return (*staff)->lyricsFlag != 0 && (*staff)->fichier.IsHideLyric == 0 && r.paroles != 0;
}

// Room of syllable k at its stop, by the lyric alignment: the room between two syllables
// stands before the later one's stop, the first's before its stop and the last's after it,
// each once (counted on both sides of a stop, widths true to the engraved units doubled it).
void PlaceSyllabe(const Syllabes& s, int32_t k, uint8_t alignement, int32_t* avant, int32_t* apres) {
  const int32_t* w = s.largeurs;
  // For widths 60 and 40 and a head of 20, centred text gives 20 before the first syllable, then
  // 50 before and 30 after the second. Alignment 0 gives 0 before the first, then 60 before and 40
  // after the second. A single syllable is both first and last, so w[k - 1] is not read for it.
  const bool dernier = k == s.nb - 1;
  if (alignement == 1) {
    // Centred on the head: half a head less before the first, half a head more after the last.
    *avant = k == 0 ? std::max(0, (w[0] - s.tete) / 2) : (w[k] + w[k - 1]) / 2;
    *apres = dernier ? (w[k] + s.tete) / 2 : 0;
  } else if (alignement == 0) {
    *avant = k == 0 ? 0 : w[k - 1];
    *apres = dernier ? w[k] : 0;
  } else {
    *avant = w[k];
    *apres = 0;
  }
}

// Grace notes, microtonal marks and tablature marks of an event's object slot.
void NoteObjet(PorteeHandle staff, int32_t i, TaquetRecord* tq) {
  const ObjetPortee* o = GetObjetSymbole(staff, i);
  if (o == nullptr) return;
  int32_t avant = 0, apres = 0;
  if (!o->appogiaturesCachees) {
    const Appogiature* graces = AppogiaturesLues(o);
    // The grace notes fill their slots from the front: the first unused one ends the list.
    for (int k = 0; k < kAppogiaturesObjet; ++k) {
      const Appogiature& a = graces[k];
      if (!a.used) break;
      if (a.IsAfter) ++apres;
      else ++avant;
    }
  }
  bool tab31 = false, tab29 = false;
  if (o->marques != nullptr) {
    const int32_t nb = IxelGetHandleSize(o->marques) / static_cast<int32_t>(sizeof(MarqueRecord));
    const auto* m = reinterpret_cast<const MarqueRecord*>(*o->marques);
    for (int32_t k = 0; k < nb; ++k) {
      if (IsIdMicrotonal(m[k].Type) && m[k].Origin == 32) tq->marqueMicrotonale = 1;
      if (m[k].Type >= 31 && m[k].Type <= 34) tab31 = true;
      if (m[k].Type == 29 || m[k].Type == 30 || (m[k].Type >= 36 && m[k].Type <= 39)) tab29 = true;
    }
  }
  // Tablature marks borrow the grace-note counters: 3 or 4 grace widths are added to the real
  // ones, and the spacing multiplies the sum by the room of one grace note.
  if (AUneTablature(staff)) {
    if (tab31) apres += 3;
    if (tab29) avant += 4;
  }
  // Several events can share a stop, so the largest need is kept; adding them up would open room
  // for notes that stand above one another.
  tq->appogAvant = static_cast<int16_t>(std::max<int32_t>(tq->appogAvant, avant));
  tq->appogApres = static_cast<int16_t>(std::max<int32_t>(tq->appogApres, apres));
}

// Piece starts and lengths of event i starting at t.
void Pieces(PorteeHandle staff, int32_t i, int32_t t, int32_t d, std::vector<std::pair<int32_t, int32_t>>* out) {
  // Pieces follow one another without gaps: an event at 1000 cut into 300 and 200 gives (1000,
  // 300) and (1300, 200). A null handle means no cut, and the whole event is returned as one
  // piece. The handle received is disposed of here.
  out->clear();
  Handle h = Observateurs().piecesGraveur(staff, i);
  if (h == nullptr) {
    out->emplace_back(t, d);
    return;
  }
  const int32_t nb = IxelGetHandleSize(h) / static_cast<int32_t>(sizeof(EvenementRecord));
  const auto* p = reinterpret_cast<const EvenementRecord*>(*h);
  int64_t debut = t;
  for (int32_t k = 0; k < nb; ++k) {
    const int32_t d = p[k].duration;  // packed record: copied before use
    out->emplace_back(static_cast<int32_t>(std::clamp<int64_t>(debut, INT32_MIN, INT32_MAX)), d);
    debut += d;
  }
  IxelDisposeHandle(h);
}

using ListePieces = std::vector<std::pair<int32_t, int32_t>>;

// Tells whether the piece starts may be searched by bisection. A negative piece duration would put
// a later piece before an earlier one, and the caller then tests each piece instead.
bool EnOrdre(const ListePieces& l) {
  return std::is_sorted(l.begin(), l.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

// The pieces of the events cut over several measures, kept while one pass walks the measures
// in order: an event is cut once, not once for each measure it spans.
struct CoupesPassage {
  struct Coupe {
    int32_t t, duree;
    // Kept in 64 bits because start plus duration can pass the 32-bit range.
    int64_t fin;
    ListePieces pieces;
    bool ordonnees;
  };
  std::map<std::pair<int32_t, int32_t>, Coupe> parEvenement;  // (staff, event)

  // Forgets the events ended by time t.
  void OublieAvant(int32_t t) {
    for (auto it = parEvenement.begin(); it != parEvenement.end();)
      it = it->second.fin <= t ? parEvenement.erase(it) : std::next(it);
  }
  // The cut is made again when the event's start or duration differs from the one stored. The
  // reference returned stays valid while other events are inserted, as std::map does not move its
  // nodes, and lasts until OublieAvant erases the entry.
  const Coupe& De(PorteeHandle staff, int32_t si, int32_t i, int32_t t, int32_t duree) {
    Coupe& c = parEvenement[{si, i}];
    if (c.pieces.empty() || c.t != t || c.duree != duree) {
      c.t = t;
      c.duree = duree;
      c.fin = static_cast<int64_t>(t) + duree;
      Pieces(staff, i, t, duree, &c.pieces);
      c.ordonnees = EnOrdre(c.pieces);
    }
    return c;
  }
};

struct Unites {
  const ReglagesGraveur* r;
  int32_t unite;  // staff size, 72 = 100 %
  int32_t grace;  // G: per grace note
  // Scales from the reference size of 72 with truncation: 100 at a staff size of 36 gives 50.
  int32_t Echelle(int32_t v) const { return v * unite / 72; }
};

// Spacing for the table with one stop per time, whatever the staff. Needs the stops sorted by
// time, since each one's room depends on the next.
void EspaceSimple(const Unites& u) {
  TableTaquets& tt = Table();
  const ReglagesGraveur& r = *u.r;
  int32_t x = 0;
  for (int32_t j = 0; j + 1 < tt.nb; ++j) {
    TaquetRecord& s = tt.t[j];
    // An accidental replaces the ordinary front gap rather than adding to it, while a microtonal
    // mark or parentheses each add one more accidental width. The first stop has no ordinary gap.
    int32_t avant = u.grace * s.appogAvant + (s.alteration ? r.alteration : (j > 0 ? r.avant : 0)) +
                    (s.marqueMicrotonale ? r.alteration : 0) + (s.alterationParenthese ? r.alteration : 0);
    x += u.Echelle(std::max<int32_t>(s.parolesAvant, avant));
    s.x = static_cast<int16_t>(x);
    // The room after a stop depends on the time to the next stop, not on the length of its notes.
    // Lyrics compete with this room and the larger wins; they are not added.
    int32_t apres = EspacePourDuree(&r, static_cast<int64_t>(tt.t[j + 1].temps) - s.temps) + (s.crochet ? r.empennage : 0) +
                    u.grace * s.appogApres;
    x += u.Echelle(std::max<int32_t>(s.parolesApres, apres));
  }
  // The last stop closes the measure: it gets the sum of all the rooms and no room of its own, and
  // its x is later read as the measure's width.
  if (tt.nb > 0) tt.t[tt.nb - 1].x = static_cast<int16_t>(tt.nb == 1 ? 0 : x);
}

// Spacing for the table with separate stops per staff, in two steps: each staff is first spaced as
// if alone, then all are walked together in time order and each time gets the x of the staff that
// needs the most. The table must be sorted by time.
void EspaceAmeliore(const Unites& u, int32_t nbPortees) {
  TableTaquets& tt = Table();
  const ReglagesGraveur& r = *u.r;
  if (nbPortees <= 0) {
    for (int32_t j = 0; j < tt.nb; ++j) tt.t[j].x = 0;
    return;
  }
  // Each staff's own positions.
  std::vector<int32_t> propre(static_cast<size_t>(tt.nb), 0);
  // Indexes into the table, one list per staff; they come out in time order because the table is
  // sorted.
  std::vector<std::vector<int32_t>> liste(static_cast<size_t>(nbPortees));
  for (int32_t j = 0; j < tt.nb; ++j)
    if (tt.t[j].portee >= 0 && tt.t[j].portee < nbPortees) liste[static_cast<size_t>(tt.t[j].portee)].push_back(j);
  for (const std::vector<int32_t>& l : liste) {
    int32_t x = 0;
    bool premiere = true;
    for (size_t i = 0; i < l.size();) {
      const int32_t c = tt.t[l[i]].temps;
      size_t j = i;
      while (j < l.size() && tt.t[l[j]].temps == c) ++j;
      // Only a group followed by another has a duration to turn into room; the staff's last group
      // just takes the x reached.
      if (j < l.size()) {
        const int64_t delta = static_cast<int64_t>(tt.t[l[j]].temps) - c;
        int32_t avant = 0, apres = 0;
        for (size_t k = i; k < j; ++k) {
          const TaquetRecord& s = tt.t[l[k]];
          int32_t a = u.grace * s.appogAvant +
                      (s.alteration ? r.alteration * (s.alterationLarge ? 2 : 1) : (premiere ? 0 : r.avant)) +
                      (s.marqueMicrotonale ? r.alteration : 0) + (s.alterationParenthese ? r.alteration : 0) +
                      (s.noteParenthese ? r.alteration / 2 : 0);
          avant = std::max({avant, static_cast<int32_t>(s.parolesAvant), a});
          int32_t b = EspacePourDuree(&r, delta) + (s.crochet ? r.empennage : 0) + u.grace * s.appogApres;
          apres = std::max({apres, static_cast<int32_t>(s.parolesApres), b});
        }
        avant = u.Echelle(avant);
        apres = u.Echelle(apres);
        // With x at 0, 20 before and 100 after, the group stands at 20 and x moves to 120. A next
        // group needing 30 before it stands at 150.
        for (size_t k = i; k < j; ++k) propre[static_cast<size_t>(l[k])] = x + avant;
        x += avant + apres;
      } else {
        for (size_t k = i; k < j; ++k) propre[static_cast<size_t>(l[k])] = x;
      }
      premiere = false;
      i = j;
    }
  }
  // Lining the staves up: each staff follows its own positions, shifted by what the others
  // pushed it.
  // Times and x's of damaged files may lie a whole range apart: differences go wide.
  struct Curseur {
    int32_t tPrec;
    // The staff is followed on the segment from its stop at tPrec to its stop at tSuiv. decalage
    // is the total distance the other staves have pushed it from its own positions.
    int64_t xPrec;
    int32_t tSuiv;
    int64_t xSuiv, decalage;
    size_t suivant;  // index in the staff's list of its next stop
  };
  if (tt.nb == 0) return;
  const int32_t t0 = tt.t[0].temps;
  std::vector<Curseur> cur(static_cast<size_t>(nbPortees));
  for (int32_t s = 0; s < nbPortees; ++s) {
    const std::vector<int32_t>& l = liste[static_cast<size_t>(s)];
    // A staff without a stop at the first time starts from the first table entry's position. Both
    // ends of the segment are set to t0, so the first round below treats it as arriving there and
    // moves it on to its first real stop.
    int32_t x0 = propre[0];
    size_t k = 0;
    if (!l.empty() && tt.t[l[0]].temps == t0) x0 = propre[static_cast<size_t>(l[0])];
    while (k < l.size() && tt.t[l[k]].temps == t0) ++k;
    cur[static_cast<size_t>(s)] = Curseur{t0, x0, t0, x0, 0, k};
  }
  for (int32_t j = 0; j < tt.nb;) {
    const int32_t c = tt.t[j].temps;
    int64_t X = INT64_MIN;
    for (int32_t s = 0; s < nbPortees; ++s) {
      if (liste[static_cast<size_t>(s)].empty()) continue;
      const Curseur& k = cur[static_cast<size_t>(s)];
      // Where the staff would be at time c by linear interpolation: between x 10 at time 0 and x
      // 110 at time 100, time 50 gives 60. After its last stop both ends are equal, so xPrec is
      // used and no division by zero occurs.
      int64_t xs = k.xPrec;
      if (k.tSuiv != k.tPrec)
        xs += MulDivRound(SaturateInt32(k.xSuiv - k.xPrec), SaturateInt32(static_cast<int64_t>(c) - k.tPrec),
                          SaturateInt32(static_cast<int64_t>(k.tSuiv) - k.tPrec));
      X = std::max(X, xs);
    }
    if (X == INT64_MIN) X = 0;
    int32_t fin = j;
    while (fin < tt.nb && tt.t[fin].temps == c) tt.t[fin++].x = static_cast<int16_t>(std::clamp<int64_t>(X, 0, 32767));
    for (int32_t s = 0; s < nbPortees; ++s) {
      Curseur& k = cur[static_cast<size_t>(s)];
      if (k.tSuiv != c) continue;
      // xSuiv already contains the earlier pushes, so only the new one is added. A staff expecting
      // 110 but placed at 130 gains 20, and its next own position of 200 becomes 220. Staves with
      // no stop at c keep their segment.
      k.decalage += X - k.xSuiv;
      k.xSuiv = X;
      k.tPrec = c;
      k.xPrec = X;
      const std::vector<int32_t>& l = liste[static_cast<size_t>(s)];
      while (k.suivant < l.size() && tt.t[l[k.suivant]].temps <= c) ++k.suivant;
      if (k.suivant < l.size()) {
        k.tSuiv = tt.t[l[k.suivant]].temps;
        k.xSuiv = propre[static_cast<size_t>(l[k.suivant])] + k.decalage;
      }
    }
    j = fin;
  }
}

// Appends the working table's stops to the cache as measure n's.
void AjouteAuCache(PartitionHandle score, int32_t n) {
  PartitionRecord* p = *score;
  // A new cache is only the directory, 8 zeroed bytes per measure. A zero offset marks a measure
  // as not cached; no real record can have it, as records begin after the directory.
  if (p->engraverData == nullptr) {
    const int32_t nb = std::max<int32_t>(p->measureCount, 0);
    Handle h = IxelNewHandleClear(nb * 8, FourCC("ctq1"));
    if (h == nullptr) return;
    (*score)->engraverData = h;
    (*score)->engraverDataCount = nb;
  }
  p = *score;
  if (n < 0 || n >= p->engraverDataCount) return;
  const TableTaquets& tt = Table();
  // The old end of the block becomes the offset of the new records: with 4 measures the first one
  // cached lies at 32. Records are only appended, so those of a measure forgotten and computed
  // again stay in the block until the whole cache is freed.
  const int32_t taille = IxelGetHandleSize(p->engraverData);
  const int32_t ajout = tt.nb * kTaille;
  if (ajout > INT32_MAX - taille) return;
  // A failed growth leaves the measure uncached.
  IxelSetHandleSize(p->engraverData, taille + ajout);
  if (IxelGetHandleSize((*score)->engraverData) != taille + ajout) return;
  // Read after the resize, which may have moved the block.
  char* base = *(*score)->engraverData;
  if (ajout > 0) std::memcpy(base + taille, tt.t, static_cast<size_t>(ajout));
  int32_t paire[2] = {taille, tt.nb};
  std::memcpy(base + n * 8, paire, sizeof paire);
}

}  // namespace

// A borrowed pointer into the working table: the next load, calculation or reset may overwrite or
// free it. CopieTaquetsMesure gives a copy that lasts.
const TaquetRecord* TaquetsCourants() { return Table().t; }
int16_t NbTaquetsCourants() { return Table().nb; }
int16_t CapaciteTaquetsCourants() { return Table().capacite; }

void ResetTaquets() {
  TableTaquets& tt = Table();
  if (tt.t != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(tt.t));
  tt = TableTaquets{};
}

// For kind 3 the graveType3 field alone decides, without asking whether the staff is shown. Kinds
// 0, 7 and 8 must be both normal and shown, and the others are not engraved.
bool IsPorteeGravee(PorteeHandle staff) {
  if (staff == nullptr || *staff == nullptr) return false;
  const int32_t kind = (*staff)->kind;
  if (kind == 3) return (*staff)->graveType3 != 0;
  if (kind != 0 && kind != 7 && kind != 8) return false;
  return IsPorteeNormale(staff) && IsPorteeAffichee((*staff)->score, (*staff)->index);
}

// Returns the index of the stop at this time, adding it if needed. Without perStaff one stop
// serves all staves. With it the search begins at start, so a caller passing a staff's first stop
// sees only what was added since, and a start of -1 skips the search and appends.
int16_t AddPositionTaquet(int32_t time, int16_t staff, bool perStaff, int16_t start) {
  TableTaquets& tt = Table();
  if (!perStaff) {
    for (int16_t i = 0; i < tt.nb; ++i)
      if (tt.t[i].temps == time) return i;
  } else if (start >= 0 && start < tt.nb) {
    for (int16_t i = start; i < tt.nb; ++i)
      if (tt.t[i].temps == time && (staff == -1 || tt.t[i].portee == staff)) return i;
  }
  // Growth comes one stop before the block is full: a table of 100 grows to 200 when the hundredth
  // stop is added. It replaces the block, so pointers to stops taken before the call are no longer
  // valid.
  if (tt.nb >= tt.capacite - 1 && !RemplaceBloc(tt.capacite + kPasTable, tt.nb, FourCC("ettk"))) {
    IxelCollapse("Engrave mode : AddPositionTaquet overflow");
    // The stop is not added: callers skip it rather than use an index that does not exist.
    return -1;
  }
  TaquetRecord& s = tt.t[tt.nb];
  s = TaquetRecord{};
  s.portee = staff;
  s.temps = time;
  return tt.nb++;
}

// Between two note values the room is interpolated. A delta of 60480 lies halfway between 40320
// and 80640, so with noire 40 and blanche 60 it gets 50. From 161280 up the room stays at ronde,
// and below 2520, zero and negative deltas included, at quadrupleCroche.
int32_t EspacePourDuree(const ReglagesGraveur* r, int64_t d) {
  if (r == nullptr) return 0;
  // Units from the whole down, each with the delta from which it applies.
  const int64_t u[7] = {r->ronde, r->blanche, r->noire, r->croche, r->doubleCroche, r->tripleCroche, r->quadrupleCroche};
  if (d >= 161280) return static_cast<int32_t>(u[0]);
  for (int64_t k = 1, seuil = 80640; k < 7; ++k, seuil /= 2)
    if (d >= seuil)
      return static_cast<int32_t>(
          std::clamp<int64_t>(u[k] + (d - seuil) * (u[k - 1] - u[k]) / seuil, INT32_MIN, INT32_MAX));
  return static_cast<int32_t>(u[6]);
}

int16_t GetEcartAppogiatures(PartitionHandle score) {
  return score != nullptr && *score != nullptr ? (*score)->graphicSetup.GraceNoteGap : int16_t{2};
}

namespace {

// Fills the working table for measure n and returns the measure from which the scan for the next
// one must start: the earliest one holding an event that runs past the end of n, or n + 1 if none
// does. scanStart plays that part for this call, so that pieces of events begun earlier are found.
// Events, the engraved width and, with adapteEchelle, the raw measure width are updated on the
// way.
int32_t CalculeTaquets(PartitionHandle score, int32_t n, int32_t scanStart, CoupesPassage* coupes) {
  if (score == nullptr || *score == nullptr) return n + 1;
  const int16_t zoom = GetZoomResolution();  // SetZoomResolution does not return it
  SetZoomResolution(72);
  TableTaquets& tt = Table();
  tt.nb = 0;
  // A copy, so that the settings stay usable when later calls move the score's memory.
  const ReglagesGraveur r = (*score)->engraverSettings;
  const int32_t debut = GetTempsDebutMesure(score, n);
  const int32_t suivant = GetTempsDebutMesure(score, n + 1);
  const bool mode = r.modeAmeliore != 0;
  bool vide = true;
  int32_t taille = 0;
  int32_t resultat = INT32_MAX;
  ListePieces pieces;
  // Correct only because the pass walks forward: an event ended by the start of this measure
  // cannot be needed by a later one.
  if (coupes != nullptr) coupes->OublieAvant(debut);
  auto syl = std::make_unique<Syllabes>();
  const int32_t nbPortees = NbPortees(score);
  for (int32_t si = 0; si < nbPortees; ++si) {
    PorteeHandle staff = Portee(score, si);
    if (!IsPorteeGravee(staff)) continue;
    const auto s = static_cast<int16_t>(si);
    // Both ends of the measure get a stop even without notes, so the spacing has a start and an
    // end. The index of the first then limits the staff's searches to its own stops.
    const int16_t premier = AddPositionTaquet(debut, s, mode, -1);
    AddPositionTaquet(suivant, s, mode, premier);
    // The staff size its notes are drawn at; its band grows for lyrics, diagrams or a tablature.
    taille = std::max<int32_t>(taille, TailleDiviseurPortee(staff));
    const int32_t e0 = GetEvenementDebutMesure(score, staff, scanStart);
    const int32_t e1 = std::min(GetEvenementDebutMesure(score, staff, n + 1), NbEvts(staff));
    *syl = Syllabes{};
    const bool paroles = ParolesGravees(staff, r);
    const uint8_t alignement = (*staff)->lignesTexte[0].alignement;
    if (paroles) MesureSyllabes(score, staff, n, r.paroles, syl.get());
    // Only a staff without events to scan gets stops from its syllables. Elsewhere they merely
    // widen the stops where a piece starts at exactly their offset.
    if (syl->nb > 0 && e0 >= e1) {
      for (int32_t k = 0; k < syl->nb; ++k) {
        const int32_t t = SaturateInt32(static_cast<int64_t>(debut) + syl->offsets[k]);
        const int16_t q = AddPositionTaquet(t, s, mode, premier);
        if (q < 0) continue;
        int32_t avant, apres;
        PlaceSyllabe(*syl, k, alignement, &avant, &apres);
        if (Elargit(tt.t[q], avant, apres)) vide = false;
      }
    }
    for (int32_t i = e0; i < e1; ++i) {
      const int32_t t = GetDebutEvenement(staff, i);
      const EvenementRecord ev = Evts(staff)[i];
      const int64_t finEv = static_cast<int64_t>(t) + ev.duration;
      if (finEv <= debut) continue;
      if (finEv > suivant) resultat = std::min(resultat, GetMesureEvenement(staff, i));
      // Events with pitch -5, -4 or -2 do not count as content: a measure holding nothing else
      // takes the width mesureVide below.
      if (ev.pitch != -5 && ev.pitch != -4 && ev.pitch != -2) vide = false;
      // An unsplit event inside the measure is one piece: the cut is asked for the others only.
      const int32_t duree = ev.duration;  // packed record: copied before use
      const ListePieces* liste = &pieces;
      bool ordonnees = true;
      if (duree > 0 && ev.splitOffset == 0 && t >= debut && finEv <= suivant) {
        pieces.assign(1, {t, duree});
      } else if (coupes != nullptr) {
        const CoupesPassage::Coupe& c = coupes->De(staff, si, i, t, duree);
        liste = &c.pieces;
        ordonnees = c.ordonnees;
      } else {
        Pieces(staff, i, t, duree, &pieces);
        ordonnees = EnOrdre(pieces);
      }
      // Pieces in time order: only those starting in the measure are walked.
      size_t k0 = 0;
      if (ordonnees)
        k0 = static_cast<size_t>(
            std::lower_bound(liste->begin(), liste->end(), debut,
                             [](const std::pair<int32_t, int32_t>& a, int32_t v) { return a.first < v; }) -
            liste->begin());
      for (size_t k = k0; k < liste->size(); ++k) {
        const int32_t p = (*liste)[k].first;
        if (ordonnees && p >= suivant) break;
        if (p < debut || p >= suivant) continue;
        const int16_t q = AddPositionTaquet(p, s, mode, premier);
        if (q < 0) continue;
        // Taken after AddPositionTaquet, which may replace the block; nothing below adds a stop
        // while it is in use.
        TaquetRecord& tq = tt.t[q];
        // 40320 is the delta at which EspacePourDuree gives the quarter's room: shorter pieces
        // without a beam carry a flag that needs space, so one of 20160 sets this.
        if (!tq.crochet && (*liste)[k].second < 40320 && ev.pitch >= 0 && !(ev.flags & EvtLigature)) tq.crochet = 1;
        // Accidentals and grace notes belong to the start of the event. k counts from the event's
        // first piece even when that lies in an earlier measure, so a continuation does not
        // reserve their room again.
        if (k == 0) {
          // 2 stands for no accidental here: it is the value left for unpitched events, and any
          // other reserves the room.
          uint8_t genre = 2;
          if (ev.pitch >= 0) Observateurs().alterationsOctave(staff, &ev, nullptr, &genre, i, p);
          if (genre != 2) {
            tq.alteration = 1;
            if (genre & 0x40) tq.alterationLarge = 1;
            if (ev.notation & 0x10) tq.alterationParenthese = 1;
            if (ev.style & 0x20) tq.noteParenthese = 1;
          }
          if (ev.objectSlot >= 0) NoteObjet(staff, i, &tq);
        }
        if (syl->nb > 0) {
          for (int32_t m = 0; m < syl->nb; ++m) {
            if (static_cast<int64_t>(debut) + syl->offsets[m] != p) continue;
            int32_t avant, apres;
            PlaceSyllabe(*syl, m, alignement, &avant, &apres);
            Elargit(tq, avant, apres);
          }
        }
      }
    }
  }
  if (tt.nb > 0) {
    // Stops were added staff by staff, while both spacings need time order. Indexes from
    // AddPositionTaquet no longer hold after this; the order among equal times does not matter, as
    // they end with the same x.
    std::sort(tt.t, tt.t + tt.nb, [](const TaquetRecord& a, const TaquetRecord& b) { return a.temps < b.temps; });
    const Unites u{&r, taille == 0 ? 72 : taille,
                   5 * GetEcartAppogiatures(score) + r.appogiature};
    if (mode) EspaceAmeliore(u, nbPortees);
    else EspaceSimple(u);
    // Write back: events take the x of the first stop at their start.
    for (int32_t si = 0; si < nbPortees; ++si) {
      PorteeHandle staff = Portee(score, si);
      if (!IsPorteeGravee(staff)) continue;
      // Starts from n and not from scanStart: an event held over from an earlier measure keeps the
      // x it was given there.
      const int32_t e0 = GetEvenementDebutMesure(score, staff, n);
      const int32_t e1 = std::min(GetEvenementDebutMesure(score, staff, n + 1), NbEvts(staff));
      for (int32_t i = e0; i < e1; ++i) {
        const int32_t t = GetDebutEvenement(staff, i);
        for (int32_t j = 0; j < tt.nb; ++j) {
          if (tt.t[j].temps != t) continue;
          SetXGrave(Evts(staff)[i], tt.t[j].x);
          break;
        }
      }
    }
    int32_t c;
    MesureRecord* table = TableScore(score, &c);
    const int32_t largeur = std::max<int32_t>(tt.t[tt.nb - 1].x, 1);
    if (table != nullptr && n >= 0 && n < c) table[n].largeurGravee = largeur;
    if (r.adapteEchelle) {
      int32_t brute = r.mesureVide;
      if (!vide) {
        const int32_t duree = std::max<int32_t>(GetDureeMesure(score, n), 1);
        // Brings the width to that of a whole note, 161280 ticks: 750 over a measure of 120960
        // ticks gives 1000. Measures of different lengths can then be held to the same limits.
        brute = static_cast<int32_t>(static_cast<int64_t>(largeur) * 161280 / duree);
        const int32_t petite = r.mesureMin, grande = r.mesureMax;
        // std::clamp needs its upper bound no lower than the lower one, hence the maximum when the
        // two settings are crossed.
        brute = std::clamp<int32_t>(brute, petite, std::max(petite, grande));
      }
      SetLargeurMesureBrute(score, static_cast<int16_t>(n), static_cast<int16_t>(brute));
    }
  }
  SetZoomResolution(zoom);
  return resultat != INT32_MAX ? resultat : n + 1;
}

}  // namespace

// Works on any measure in any order, so it shares no cuts: the shared list forgets events as time
// advances and suits only a forward pass.
int32_t CalculeTaquetsMesure(PartitionHandle score, int32_t n, int32_t scanStart) {
  return CalculeTaquets(score, n, scanStart, nullptr);
}

void ChargeTaquetsMesure(PartitionHandle score, int32_t n) {
  if (score == nullptr || *score == nullptr) return;
  const PartitionRecord* p = *score;
  const int32_t nb = p->engraverData != nullptr ? p->engraverDataCount : p->measureCount;
  // Outside the cache the index is clamped to it.
  n = std::clamp(n, 0, std::max(nb - 1, 0));
  if (p->engraverData != nullptr && n < p->engraverDataCount) {
    const int32_t taille = IxelGetHandleSize(p->engraverData);
    int32_t paire[2];
    std::memcpy(paire, *p->engraverData + n * 8, sizeof paire);
    // The pair is checked against the block before use. Dividing the remaining bytes avoids the
    // overflow that multiplying a bad count could cause, and a pair that fails is computed again.
    if (paire[0] != 0 && paire[1] >= 0 && paire[0] <= taille && paire[1] <= (taille - paire[0]) / kTaille) {
      TableTaquets& tt = Table();
      // The capacity follows the replaced block; when it cannot be had the old one stays.
      if (paire[1] > tt.capacite && !RemplaceBloc(paire[1], 0, FourCC("cetq"))) return;
      if (paire[1] > 0) std::memcpy(tt.t, *(*score)->engraverData + paire[0], static_cast<size_t>(paire[1]) * kTaille);
      tt.nb = static_cast<int16_t>(paire[1]);
      return;
    }
  }
  // Nothing is known here about events running in from earlier measures, so the scan starts at
  // measure 0.
  CalculeTaquetsMesure(score, n, 0);
  AjouteAuCache(score, n);
}

// The handle belongs to the caller and does not change with the working table; it is null when the
// memory cannot be had.
Handle CopieTaquetsMesure(PartitionHandle score, int32_t n) {
  ChargeTaquetsMesure(score, n);
  const TableTaquets& tt = Table();
  Handle h = IxelNewHandle(tt.nb * kTaille, FourCC("taqu"));
  if (h != nullptr && tt.nb > 0) std::memcpy(*h, tt.t, static_cast<size_t>(tt.nb) * kTaille);
  return h;
}

void LibereCacheGraveur(PartitionHandle score) {
  if (score == nullptr || *score == nullptr) return;
  (*score)->engraverData = IxelDisposeHandle((*score)->engraverData);
  (*score)->engraverDataCount = 0;
}

// Drops the old cache first, so a failure further on leaves no outdated stops behind.
int32_t RecalculeEspacementGraveurPartition(PartitionHandle score) {
  if (score == nullptr || *score == nullptr) return 0;
  LibereCacheGraveur(score);
  if (NbPortees(score) == 0) return 0;
  const int32_t nb = std::max<int32_t>((*score)->measureCount, 0);
  // The whole cache is gathered first and stored as one block.
  std::vector<char> cache(static_cast<size_t>(nb) * 8, 0);
  int32_t scan = 0;
  CoupesPassage coupes;
  Observateurs().passeGraveur(score, true);
  for (int32_t n = 0; n < nb; ++n) {
    // Each measure hands its scan start to the next. An event from measure 2 into measure 4 makes
    // measures 2 and 3 return 2, and measure 4 returns 5 if nothing else runs over.
    scan = std::clamp(CalculeTaquets(score, n, scan, &coupes), 0, n + 1);
    const TableTaquets& tt = Table();
    // The size before the insertion is the offset of this measure's records, the directory
    // included, so the pairs stay right when the whole is copied into the handle.
    const int32_t paire[2] = {static_cast<int32_t>(cache.size()), tt.nb};
    if (cache.size() + static_cast<size_t>(tt.nb) * kTaille > INT32_MAX) continue;  // left uncached
    std::memcpy(cache.data() + n * 8, paire, sizeof paire);
    cache.insert(cache.end(), reinterpret_cast<const char*>(tt.t),
                 reinterpret_cast<const char*>(tt.t) + static_cast<size_t>(tt.nb) * kTaille);
  }
  Observateurs().passeGraveur(score, false);
  Handle h = IxelNewHandle(static_cast<int32_t>(cache.size()), FourCC("ctq1"));
  // Without the block the measures are computed again as they are asked for.
  if (h == nullptr) return 0;
  std::memcpy(*h, cache.data(), cache.size());
  (*score)->engraverData = h;
  (*score)->engraverDataCount = nb;
  return 0;
}

void ActualiseGraveurDocument(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  RecalculeEspacementGraveurPartition(score);
  // The search stops at the first shifted note, as one is enough to ask the question. Nothing is
  // asked when there is none, and a refusal leaves the shifts as they are.
  bool decalees = false;
  for (int32_t s = 0; s < NbPortees(score) && !decalees; ++s) {
    PorteeHandle staff = Portee(score, s);
    if (!IsPorteeGravee(staff)) continue;
    for (int32_t i = 0; i < NbEvts(staff) && !decalees; ++i)
      decalees = Evts(staff)[i].pitch >= 0 && Evts(staff)[i].shift != 0;
  }
  // Message 465 asks whether the note-head shifts of the score should go.
  if (!decalees || !ConfirmeMessageFenetreDevant(465)) return;
  for (int32_t s = 0; s < NbPortees(score); ++s) {
    PorteeHandle staff = Portee(score, s);
    if (!IsPorteeGravee(staff)) continue;
    for (int32_t i = 0; i < NbEvts(staff); ++i)
      if (Evts(staff)[i].pitch >= 0) Evts(staff)[i].shift = 0;
  }
}

// To be called when one measure's stops are out of date. Only its directory pair is cleared, which
// makes the next ChargeTaquetsMesure compute it again.
void OublieTaquetsMesure(PartitionHandle score, int32_t n) {
  if (score == nullptr || *score == nullptr || (*score)->engraverData == nullptr) return;
  if (n < 0 || n >= (*score)->engraverDataCount) return;
  std::memset(*(*score)->engraverData + n * 8, 0, 8);
}

// Keeps the block sorted by time with one point per time, the larger x winning for equal times.
// Returns the new count, or the same one when a point was merged or the block could not grow.
int32_t AjoutePointTempsX(PointTempsX point, Handle block, int32_t count) {
  if (block == nullptr) return count;
  auto* p = reinterpret_cast<PointTempsX*>(*block);
  int32_t dernier = -1;
  for (int32_t i = 0; i < count; ++i)
    if (p[i].temps <= point.temps) dernier = i;
  if (dernier >= 0 && p[dernier].temps == point.temps) {
    p[dernier].x = std::max(p[dernier].x, point.x);
    return count;
  }
  const int32_t taille = (count + 1) * static_cast<int32_t>(sizeof(PointTempsX));
  if (IxelGetHandleSize(block) < taille) IxelSetHandleSize(block, taille);
  if (IxelGetHandleSize(block) < taille) return count;
  // The resize may have moved the block. Inserting 150 among 0, 100 and 200 gives dernier 1: the
  // point at 200 moves from index 2 to 3 and the new one takes index 2. With dernier -1 all points
  // move up.
  p = reinterpret_cast<PointTempsX*>(*block);
  std::memmove(p + dernier + 2, p + dernier + 1, static_cast<size_t>(count - dernier - 1) * sizeof(PointTempsX));
  p[dernier + 1] = point;
  return count + 1;
}
