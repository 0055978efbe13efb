// Harmonica models and the holes of a harmonica staff's notes: the nine built-in models, the
// working table of the positions a model plays, the pitch of a position and the position of a
// pitch, the assignment of holes to the staff's notes and chords, and the smoothing of single
// notes towards their neighbours.
#include "engine/tablature/TablatureFrettee.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint8_t kPositionFixee = 0x20;  // the user fixed the note's position
// In both bytes it means no position. Read as a row byte it has bit 0x80 set, which is how
// ChoisitTrouVoisin knows that an event has not been placed.
constexpr uint8_t kAucun = 255;

// A built-in model as plain data. A zero pitch means the hole sounds nothing in that row; `base`
// is the note the pitches are written for, from which GetModeleHarmonica works out the
// transposition.
struct Integre {
  int32_t id;
  int16_t base;
  const char* fr;
  const char* en;
  int16_t trous;
  int16_t chromatique;
  uint8_t bends, over, prime, valve;
  uint8_t blow[20], draw[20], blowSlide[20], drawSlide[20];
  uint8_t valves[5][20];
};

#define MAJEUR_BLOW {60, 64, 67, 72, 76, 79, 84, 88, 91, 96}
#define MAJEUR_DRAW {62, 67, 71, 74, 77, 81, 83, 86, 89, 93}
// The order here is the index of GetNomModeleHarmonica, not the id GetModeleHarmonica searches
// for: index 1 holds id 3. Holes left out of a list are zero-filled and so read as absent.
const Integre kIntegres[9] = {
    {0, 60, "Diatonique Majeur", "Diatonic Major", 10, 0, 1, 0, 0, 0, MAJEUR_BLOW, MAJEUR_DRAW, {}, {}, {}},
    {3, 60, "Diatonique Mineur", "Natural Minor Diatonic", 10, 0, 1, 0, 0, 0,
     {60, 63, 67, 72, 75, 79, 84, 87, 91, 96}, {62, 67, 70, 74, 77, 81, 82, 86, 89, 93}, {}, {}, {}},
    {4, 60, "Harmonique Mineur", "Harmonic Minor", 10, 0, 1, 0, 0, 0,
     {60, 63, 67, 72, 75, 79, 84, 87, 91, 96}, {62, 67, 71, 74, 77, 80, 83, 86, 89, 92}, {}, {}, {}},
    {2, 60, "Melody Maker", "Melody Maker", 10, 0, 1, 0, 0, 0,
     {60, 64, 69, 72, 76, 79, 84, 88, 91, 96}, {62, 67, 71, 74, 78, 81, 83, 86, 90, 93}, {}, {}, {}},
    {1, 60, "Chromatique", "Chromatic", 12, 1, 0, 0, 0, 0,
     {60, 64, 67, 72, 72, 76, 79, 84, 84, 88, 91, 96}, {62, 65, 69, 71, 74, 77, 81, 83, 86, 89, 93, 95},
     {61, 65, 68, 73, 73, 77, 80, 85, 85, 89, 92, 97}, {63, 66, 70, 72, 75, 78, 82, 84, 87, 90, 94, 98}, {}},
    {5, 48, "Chromatique 16 trous", "Chromatic 16 holes", 16, 1, 0, 0, 5, 0,
     {48, 52, 55, 60, 60, 64, 67, 72, 72, 76, 79, 84, 84, 88, 91, 96},
     {50, 53, 57, 59, 62, 65, 69, 71, 74, 77, 81, 83, 86, 89, 93, 95},
     {49, 53, 56, 61, 61, 65, 68, 73, 73, 77, 80, 85, 85, 89, 92, 97},
     {51, 54, 58, 60, 63, 66, 70, 72, 75, 78, 82, 84, 87, 90, 94, 98}, {}},
    {6, 60, "Diatonique Lydien", "Diatonic Country", 10, 0, 0, 0, 0, 0,
     {60, 64, 67, 72, 76, 79, 84, 88, 91, 96}, {62, 67, 71, 74, 78, 81, 83, 86, 89, 93}, {}, {}, {}},
    {7, 60, "Accordage Richter (valve)", "Richter tuned (valved)", 10, 0, 0, 0, 0, 1, MAJEUR_BLOW, MAJEUR_DRAW, {}, {},
     {{61, 66, 70, 73, 0, 80, 82, 85, 0, 92}, {71, 63, 0, 0, 75, 78, 0, 87, 90, 94}, {0, 65, 69}, {}, {0, 0, 68}}},
    {8, 60, "Valve SUB30 Ultrabend", "Valved SUB30 Ultrabend", 10, 0, 0, 0, 0, 1, MAJEUR_BLOW, MAJEUR_DRAW, {}, {},
     {{61, 65, 68, 73, 0, 80, 82, 85, 88, 92}, {71, 63, 66, 83, 75, 78, 0, 87, 90, 95}, {0, 66, 69},
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 94}, {0, 0, 70}}},
};
#undef MAJEUR_BLOW
#undef MAJEUR_DRAW

DonneesHarmonica* Donnees(PorteeHandle staff) {
  TablatureRecord** r = staff != nullptr ? GetPartStaffRecord(staff) : nullptr;
  return r != nullptr ? DonneesHarmonicaPartie(*r) : nullptr;
}

ModeleHarmonica DepuisIntegre(const Integre& m) {
  ModeleHarmonica out{};
  out.identifier = m.id;
  out.baseNote = m.base;
  // The copy stops one byte short of the field; since `out` starts zeroed, the last byte stays a
  // terminator even for a name that fills it.
  std::strncpy(out.nameFR, m.fr, sizeof out.nameFR - 1);
  std::strncpy(out.nameEN, m.en, sizeof out.nameEN - 1);
  out.holeCount = m.trous;
  out.chromatic = m.chromatique;
  out.bends = m.bends;
  out.overNotes = m.over;
  std::memcpy(out.blow, m.blow, sizeof out.blow);
  std::memcpy(out.draw, m.draw, sizeof out.draw);
  std::memcpy(out.blowSlide, m.blowSlide, sizeof out.blowSlide);
  std::memcpy(out.drawSlide, m.drawSlide, sizeof out.drawSlide);
  out.primeCount = m.prime;
  out.valved = m.valve;
  std::memcpy(out.valves, m.valves, sizeof out.valves);
  return out;
}

// Zero stays zero so that an absent reed does not become a note when the model is transposed: 61
// moved by 2 gives 63, while 0 moved by 2 stays 0.
uint8_t Decale(uint8_t pitch, int32_t d) {
  return pitch == 0 ? 0 : static_cast<uint8_t>(std::clamp<int32_t>(pitch + d, 0, 127));
}

int32_t Trous(const ModeleHarmonica& m) { return std::clamp<int32_t>(m.holeCount, 0, kTrousHarmonicaMax); }

// The event's position bytes: hole low, row byte high.
uint8_t TrouEvt(const EvenementRecord& e) { return static_cast<uint8_t>(static_cast<uint16_t>(e.secondLink) & 0xFF); }
uint8_t RangeeEvt(const EvenementRecord& e) { return static_cast<uint8_t>(static_cast<uint16_t>(e.secondLink) >> 8); }
// Hole 4 with row byte 0x21 is stored as 0x2104. The low four bits of the row byte are the table
// row, the high four the rank that CalculeDoigtesHarmonica gives the note in its chord.
void PoseEvt(EvenementRecord* e, uint8_t hole, uint8_t row) {
  e->secondLink = static_cast<int16_t>(static_cast<uint16_t>(hole | (row << 8)));
}

bool EstNote(const EvenementRecord& e) { return e.pitch >= 0; }

// The hole of the row holding the pitch nearest to n (the lower on equal distance); -1 none.
int32_t TrouProche(const uint8_t* row, int32_t holes, int32_t pitch, int32_t n) {
  // Holes are read upwards and replaced only by a strictly nearer one, which is why the lower wins
  // a tie. In the chromatic blow row 72 sounds at holes 3 and 4; seen from n = 6, hole 4 wins.
  int32_t best = -1;
  for (int32_t h = 0; h < holes; ++h) {
    if (row[h] == 0 || row[h] != pitch) continue;
    if (best < 0 || std::abs(h - n) < std::abs(best - n)) best = h;
    if (best == n) break;
  }
  return best;
}

}  // namespace

int32_t GetNbModelesHarmonica() { return 9; }

const char* GetNomModeleHarmonica(int32_t index, bool french) {
  if (index < 0 || index >= 9) return nullptr;
  return french ? kIntegres[index].fr : kIntegres[index].en;
}

// Id -1 takes the staff's own model, so it fails without harmonica data; another id must be in the
// built-in table. `out` is written only on success. Without staff data a built-in model comes back
// untransposed.
bool GetModeleHarmonica(int32_t id, PorteeHandle staff, ModeleHarmonica* out) {
  if (out == nullptr) return false;
  const DonneesHarmonica* d = Donnees(staff);
  ModeleHarmonica m{};
  if (id == -1) {
    if (d == nullptr) return false;
    m = d->custom;
    // Counts from files and the model dialog stay within the rows.
    m.holeCount = static_cast<int16_t>(std::clamp<int32_t>(m.holeCount, 1, kTrousHarmonicaMax));
    m.primeCount = static_cast<uint8_t>(std::min<int32_t>(m.primeCount, kTrousHarmonicaMax));
  } else {
    const Integre* trouve = nullptr;
    for (const Integre& i : kIntegres)
      if (i.id == id) {
        trouve = &i;
        break;
      }
    if (trouve == nullptr) return false;
    m = DepuisIntegre(*trouve);
    // Only built-in models are moved to the staff's base note. With a staff base of 62 and a model
    // base of 60, delta is 2 and the first hole's blow 60 and draw 62 become 62 and 64.
    const int32_t delta = d != nullptr ? d->baseNote - m.baseNote : 0;
    if (delta != 0) {
      for (int32_t h = 0; h < Trous(m); ++h) {
        // Every used hole of the built-in models has a blow and a draw pitch, so these two need no
        // test for zero; slides and valves can be absent and go through Decale.
        m.blow[h] = static_cast<uint8_t>(std::clamp<int32_t>(m.blow[h] + delta, 0, 127));
        m.draw[h] = static_cast<uint8_t>(std::clamp<int32_t>(m.draw[h] + delta, 0, 127));
        m.blowSlide[h] = Decale(m.blowSlide[h], delta);
        m.drawSlide[h] = Decale(m.drawSlide[h], delta);
        for (auto& v : m.valves) v[h] = Decale(v[h], delta);
      }
      m.baseNote = d->baseNote;
    }
  }
  // For a plain diatonic model the staff's own choices replace the model's bends and over notes,
  // for the custom model too.
  if (m.chromatic == 0 && m.valved == 0 && d != nullptr) {
    m.bends = d->bends;
    m.overNotes = d->overNotes;
  }
  *out = m;
  return true;
}

// Lays out the playable pitches so that even rows are draw and odd rows blow for natural, slide,
// and bent notes. Rows 0 and 1 are natural; 2 and 3 the slide, 2 to 6 the valves, or 2 to 13 the
// bends by one to six semitones; 14 and 15 the over notes. Zero is unplayable. On failure only the
// staff's bend and over-note choices are filled in.
bool PrepareTrousHarmonica(int32_t id, PorteeHandle staff, TrousHarmonica* out) {
  if (out == nullptr) return false;
  *out = TrousHarmonica{};
  ModeleHarmonica m{};
  if (!GetModeleHarmonica(id, staff, &m)) {
    if (const DonneesHarmonica* d = Donnees(staff)) {
      out->model.bends = d->bends;
      out->model.overNotes = d->overNotes;
    }
    return false;
  }
  out->model = m;
  const bool diatonique = m.chromatic == 0 && m.valved == 0;
  for (int32_t h = 0; h < Trous(m); ++h) {
    out->rows[0][h] = m.draw[h];
    out->rows[1][h] = m.blow[h];
    if (m.chromatic != 0) {
      out->rows[2][h] = m.drawSlide[h];
      out->rows[3][h] = m.blowSlide[h];
    } else if (m.valved != 0) {
      for (int k = 0; k < 5; ++k) out->rows[2 + k][h] = m.valves[k][h];
    } else if (m.bends != 0) {
      // A bent note stays above the other reed's pitch.
      const int32_t blow = m.blow[h], draw = m.draw[h];
      // Only the higher reed bends, and it stops above the lower one. With blow 64 and draw 67, k
      // = 1 gives 66 and k = 2 gives 65; k = 3 would reach 64 and is left out.
      for (int32_t k = 1; k <= 6; ++k) {
        if (draw > blow && blow < draw - k) out->rows[2 * k][h] = static_cast<uint8_t>(draw - k);
        if (draw < blow && draw < blow - k) out->rows[2 * k + 1][h] = static_cast<uint8_t>(blow - k);
      }
    }
    // Over notes lie one semitone above the higher reed: blow 88 over draw 86 puts 89 in row 14,
    // draw 62 over blow 60 puts 63 in row 15. A hole lacking either reed gets none.
    if (diatonique && m.overNotes != 0 && m.blow[h] != 0 && m.draw[h] != 0) {
      if (m.draw[h] < m.blow[h]) out->rows[14][h] = static_cast<uint8_t>(std::min(m.blow[h] + 1, 127));
      if (m.blow[h] < m.draw[h]) out->rows[15][h] = static_cast<uint8_t>(std::min(m.draw[h] + 1, 127));
    }
  }
  return true;
}

// Computes the pitch from the row number instead of building the table: the low bit chooses blow,
// row / 2 the level. On the untransposed major model, row 5 at hole 9 is blow 96 lowered by 2, so
// 94. Missing data, an unknown model or an index out of range gives -1.
int32_t HauteurTrouHarmonica(PorteeHandle staff, int32_t row, int32_t hole) {
  const DonneesHarmonica* d = Donnees(staff);
  ModeleHarmonica m{};
  if (d == nullptr || hole < 0 || hole >= kTrousHarmonicaMax || row < 0 || row > 15 ||
      !GetModeleHarmonica(d->modelId, staff, &m))
    return -1;
  const bool souffle = (row & 1) != 0;
  const int32_t niveau = row / 2;
  if (m.chromatic != 0) return souffle ? (niveau == 0 ? m.blow[hole] : m.blowSlide[hole]) : (niveau == 0 ? m.draw[hole] : m.drawSlide[hole]);
  const int32_t base = souffle ? m.blow[hole] : m.draw[hole];
  if (niveau == 0) return base;
  if (niveau == 7) return row == 14 ? m.blow[hole] + 1 : m.draw[hole] + 1;
  return base - niveau;
}

// The first match in row order wins, so a natural draw note comes before a blow note: on the major
// model 67 is found at row 0, hole 1, not at row 1, hole 2. Both results are 255 when nothing
// matches, and either pointer may be null.
void PositionHauteurHarmonica(PorteeHandle staff, int32_t pitch, int32_t* row, int32_t* hole) {
  int32_t r = kAucun, h = kAucun;
  const DonneesHarmonica* d = Donnees(staff);
  TrousHarmonica t;
  if (d != nullptr && pitch > 0 && pitch <= 127 && PrepareTrousHarmonica(d->modelId, staff, &t)) {
    for (int32_t k = 0; k < 16 && r == kAucun; ++k)
      for (int32_t j = 0; j < Trous(t.model); ++j)
        if (t.rows[k][j] == pitch) {
          r = k;
          h = j;
          break;
        }
  }
  if (row != nullptr) *row = r;
  if (hole != nullptr) *hole = h;
}

// Places `ev` near hole `n` of a neighbour played in row `r`, trying the cheapest change of
// position first and leaving the event as it was when it returns false. After a blow note on hole
// 2 of the major model, 67 stays a blow note there rather than moving to draw on hole 1.
bool ChoisitTrouVoisin(const TrousHarmonica* table, EvenementRecord* ev, int32_t n, int32_t r) {
  if (table == nullptr || ev == nullptr || (RangeeEvt(*ev) & 0x80) != 0) return false;
  const int32_t trous = Trous(table->model);
  const int32_t pitch = ev->pitch;
  const int32_t b = r & 1;
  int32_t rangee = -1, trou = -1;
  auto essaie = [&](int32_t k) {
    const int32_t h = TrouProche(table->rows[k], trous, pitch, n);
    if (h < 0) return false;
    rangee = k;
    trou = h;
    return true;
  };
  bool trouve = essaie(b);
  // A bend in the neighbour's breath direction is preferred to a change of direction only when it
  // needs no move of hole.
  for (int32_t niveau = 1; !trouve && niveau <= 6; ++niveau) {
    const int32_t k = 2 * niveau + b;
    if (TrouProche(table->rows[k], trous, pitch, n) == n) trouve = essaie(k);
  }
  if (!trouve) trouve = essaie(1 - b);
  if (!trouve) {
    // Here distance decides among all the rows from 2 to 13; on equal distance the lower row
    // stays, as the comparison is strict.
    int32_t meilleure = -1, meilleurTrou = -1;
    for (int32_t k = 2; k <= 13; ++k) {
      const int32_t h = TrouProche(table->rows[k], trous, pitch, n);
      if (h < 0) continue;
      if (meilleure < 0 || std::abs(h - n) < std::abs(meilleurTrou - n)) {
        meilleure = k;
        meilleurTrou = h;
      }
    }
    if (meilleure >= 0) {
      rangee = meilleure;
      trou = meilleurTrou;
      trouve = true;
    }
  }
  if (!trouve) trouve = essaie(15);
  if (!trouve) trouve = essaie(14);
  if (!trouve) return false;
  // The high four bits are kept, because they hold the chord rank and not the row.
  PoseEvt(ev, static_cast<uint8_t>(trou), static_cast<uint8_t>((RangeeEvt(*ev) & 0xF0) | (rangee & 0x0F)));
  return true;
}

// Works in three steps: unfixed positions are cleared, each chord or single note gets the row that
// sounds the most of its pitches, then single notes may be moved near their neighbours. The done
// marks are set before the early returns, so a staff that has nothing to place still counts as
// computed.
void CalculeDoigtesHarmonica(PorteeHandle staff) {
  DonneesHarmonica* d = Donnees(staff);
  if (d == nullptr) return;
  d->fingeringDone = 1;
  // The record's own up-to-date byte, which every edit of the staff clears, says so too.
  (*GetPartStaffRecord(staff))->upToDate = 1;
  TrousHarmonica t;
  if ((*staff)->eventCount <= 0 || !PrepareTrousHarmonica(d->modelId, staff, &t)) return;
  d->chromatic = t.model.chromatic != 0 ? 1 : 0;
  const int32_t n = (*staff)->eventCount;
  const int32_t trous = Trous(t.model);
  for (int32_t i = 0; i < n; ++i) {
    EvenementRecord* e = EvenementPartie(staff, i);
    if (e != nullptr && (e->flags & kPositionFixee) == 0) PoseEvt(e, kAucun, kAucun);
  }
  for (int32_t i = 0; i < n;) {
    // A group: the events of one chord, up to the first without the chord flag or fixed.
    const int32_t debut = i;
    int32_t hauteurs[16];
    int32_t nb = 0;
    EvenementRecord* e = nullptr;
    for (;;) {
      e = EvenementPartie(staff, i++);
      if (e == nullptr) break;
      if (e->pitch >= 0 && nb < 16) hauteurs[nb++] = e->pitch;
      if ((e->flags & EvtChaine) == 0 || (e->flags & kPositionFixee) != 0 || i >= n) break;
    }
    // Groups without a pitch and groups ended by a fixed event are left as the clearing pass set
    // them.
    if (e == nullptr || (e->flags & kPositionFixee) != 0 || nb == 0) continue;
    int32_t meilleurs[16];
    // Starting at -1 makes row 0 always win the first comparison, even with no match, so
    // `meilleurs` is filled before it is read. The search ends as soon as one row sounds all the
    // pitches.
    int32_t meilleur = -1, meilleureRangee = 0;
    for (int32_t k = 0; k < 16 && meilleur < nb; ++k) {
      const uint8_t* rangee = t.rows[k];
      int32_t places[16];
      std::fill(std::begin(places), std::end(places), -1);
      int32_t compte = 0;
      if (nb == 1) {
        for (int32_t h = 0; h < trous; ++h)
          if (rangee[h] != 0 && rangee[h] == hauteurs[0]) {
            places[0] = h;
            compte = 1;
            break;
          }
      } else {
        // Holes marked with the first collected pitch they sound, then their runs.
        int32_t marque[kTrousHarmonicaMax];
        for (int32_t h = 0; h < trous; ++h) {
          marque[h] = -1;
          for (int32_t q = 0; q < nb && marque[h] < 0; ++q)
            if (rangee[h] != 0 && rangee[h] == hauteurs[q]) marque[h] = q;
        }
        struct Suite {
          int32_t debut, longueur;
          bool fermee;
        };
        Suite suites[kTrousHarmonicaMax];
        int32_t nbSuites = 0;
        for (int32_t h = 0; h < trous; ++h) {
          if (marque[h] < 0) continue;
          if (h > 0 && marque[h - 1] >= 0) {
            ++suites[nbSuites - 1].longueur;
          } else {
            suites[nbSuites++] = Suite{h, 1, false};
          }
          // A run counts as closed only when an unmarked hole follows it inside the row, so one
          // that reaches the last hole is not.
          if (h + 1 < trous && marque[h + 1] < 0) suites[nbSuites - 1].fermee = true;
        }
        if (nbSuites > 0) {
          // The first run is the starting choice; two neighbouring closed runs replace it when
          // together they cover more holes. With holes 0, 2 and 3 marked and 1 and 4 not, the runs
          // of 1 and 2 join into the range 0 to 3.
          int32_t premier = suites[0].debut, fin = suites[0].debut + suites[0].longueur;
          int32_t longueur = suites[0].longueur;
          for (int32_t m = 0; m + 1 < nbSuites; ++m) {
            if (!suites[m].fermee || !suites[m + 1].fermee) continue;
            const int32_t total = suites[m].longueur + suites[m + 1].longueur;
            if (total > longueur) {
              longueur = total;
              premier = suites[m].debut;
              fin = suites[m + 1].debut + suites[m + 1].longueur;
            }
          }
          // When a pitch sounds at two holes of the range, the higher one overwrites the lower.
          for (int32_t h = premier; h < fin; ++h)
            if (marque[h] >= 0) places[marque[h]] = h;
          for (int32_t q = 0; q < nb; ++q) compte += places[q] >= 0 ? 1 : 0;
        }
      }
      if (compte > meilleur) {
        meilleur = compte;
        meilleureRangee = k;
        std::copy(std::begin(places), std::end(places), std::begin(meilleurs));
      }
    }
    // A pitch that no row holds keeps no position.
    if (meilleur <= 0) continue;
    // `k` counts the pitched events in the order in which `hauteurs` collected them, so the two
    // must skip the same events. Those past the sixteenth get no position.
    int32_t k = 0;
    for (int32_t j = debut; j < i; ++j) {
      EvenementRecord* g = EvenementPartie(staff, j);
      if (g == nullptr || g->pitch < 0) continue;
      const uint8_t trou = k < nb && meilleurs[k] >= 0 ? static_cast<uint8_t>(meilleurs[k]) : kAucun;
      // The rank falls to 0 at the last note: 60, 64 and 67 on blow row 1 get row bytes 0x21, 0x11
      // and 0x01.
      const uint8_t octet = k < nb ? static_cast<uint8_t>((nb - 1 - k) * 16 + meilleureRangee) : kAucun;
      PoseEvt(g, trou, k < nb ? octet : kAucun);
      ++k;
    }
  }
  if (d->optimiseMoves == 0) return;
  // Runs forwards, so each single note follows a previous note that has already been moved. Chord
  // members, fixed notes and unplaced notes are left alone.
  for (int32_t i = 0; i < n; ++i) {
    EvenementRecord* e = EvenementPartie(staff, i);
    const EvenementRecord* avant = i > 0 ? EvenementPartie(staff, i - 1) : nullptr;
    const EvenementRecord* apres = i + 1 < n ? EvenementPartie(staff, i + 1) : nullptr;
    if (e == nullptr || !EstNote(*e) || (e->flags & EvtChaine) != 0 || (avant != nullptr && (avant->flags & EvtChaine) != 0) ||
        (e->flags & kPositionFixee) != 0 || TrouEvt(*e) == kAucun)
      continue;
    if (avant != nullptr && EstNote(*avant) && TrouEvt(*avant) != kAucun) {
      const EvenementRecord* deuxAvant = i > 1 ? EvenementPartie(staff, i - 2) : nullptr;
      // The previous note is not the last of a chord.
      if (deuxAvant == nullptr || (deuxAvant->flags & EvtChaine) == 0) {
        ChoisitTrouVoisin(&t, e, TrouEvt(*avant), RangeeEvt(*avant));
        continue;
      }
    }
    // The next note guides only when no usable single note comes before, as at the start of a
    // phrase.
    if (apres != nullptr && EstNote(*apres) && TrouEvt(*apres) != kAucun && (apres->flags & EvtChaine) == 0)
      ChoisitTrouVoisin(&t, e, TrouEvt(*apres), RangeeEvt(*apres));
  }
}
