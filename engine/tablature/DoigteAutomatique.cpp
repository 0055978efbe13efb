// The automatic fingering of a tab: a bounded depth-first search over a sliding window of
// notes for the strings and frets that cost the hand the least.
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <vector>

#include "engine/tablature/TablatureFrettee.h"
#include "engine/score/Groupes.h"
#include "engine/score/Portee.h"
#include "engine/score/TempsEvenements.h"

namespace {

constexpr uint8_t kImpossible = 255;
constexpr uint8_t kSansCandidat = 254;
constexpr uint8_t kPositionUtilisateur = 0x20;  // the user fixed the note's string and fret
constexpr int32_t kPireCout = 9999;
// The search's calls per window, in place of the user's stop key.
constexpr int64_t kAppelsMax = 4000000;
constexpr int kHarmoniques[] = {12, 9, 7, 5, 4, 3};

struct EntreeDoigte {
  PorteeHandle staff;  // the event's staff (the staff itself, or one of its group)
  int32_t rang;        // the staff's place in the group
  int32_t tick;        // start
  int32_t accord;      // the first event of its chord on its staff
  int32_t index;   // event index
  int32_t pitch;   // -1 a rest
  bool chord;      // another note of the chord follows
  bool fixed;
  uint8_t frets[kCordesFretteesMax];  // per string: the fret, kImpossible, or all kSansCandidat
};

struct EtatMain {
  uint32_t previous = 0;  // strings of the last complete chord
  uint32_t taken = 0;     // strings of the chord in progress
  int32_t low = 0, high = 0;
};

struct Poids {
  int32_t span, move, open, change, gap, length;
};

struct Recherche {
  const std::vector<EntreeDoigte>* entries;
  int32_t start = 0, end = 0, strings = 0, firstChordEnd = 0;
  Poids w{};
  int32_t best = kPireCout;
  int64_t calls = 0;
  std::vector<int32_t> path, bestPath, firstPath;
  std::vector<EtatMain> after;
  EtatMain bestState{};
};

bool Contigues(uint32_t set) {
  if (set == 0) return true;
  const uint32_t bas = set >> std::countr_zero(set);
  return (bas & (bas + 1)) == 0;
}

void Cherche(Recherche& s, int32_t pos, const EtatMain& etat, int32_t cout) {
  if (++s.calls > kAppelsMax || cout > s.best) return;
  if (pos == s.end) {
    if (cout < s.best) {
      s.best = cout;
      s.bestPath = s.path;
      s.bestState = s.after[static_cast<size_t>(s.firstChordEnd - s.start)];
    }
    return;
  }
  const EntreeDoigte& e = (*s.entries)[static_cast<size_t>(pos)];
  const size_t ici = static_cast<size_t>(pos - s.start);
  if (e.frets[0] == kSansCandidat) {
    s.path[ici] = -1;
    s.after[ici] = etat;
    Cherche(s, pos + 1, etat, cout);
    return;
  }
  for (int32_t k = 0; k < s.strings; ++k) {
    const uint8_t f = e.frets[k];
    if (f == kImpossible || (etat.taken & (1u << k)) != 0) continue;
    int32_t w = 0;
    EtatMain suite = etat;
    if (!e.chord) {
      const uint32_t accord = etat.taken | (1u << k);
      w += s.w.change * std::popcount(etat.previous ^ accord);
      if (!Contigues(accord)) w += s.w.gap;
      suite.previous = accord;
      suite.taken = 0;
    } else {
      suite.taken = etat.taken | (1u << k);
    }
    const int32_t fret = f & 0x7F;
    if (fret == 0) {
      w += s.w.open;
    } else if (fret > suite.high) {
      suite.high = fret;
      if (fret - suite.low > s.w.span) {
        w += s.w.move < 0 ? s.w.move : s.w.move * std::abs(suite.low - fret);
        suite.low = suite.high = fret;
      }
    } else if (fret < suite.low) {
      suite.low = fret;
      if (suite.high - fret > s.w.span) {
        w += s.w.move < 0 ? s.w.move : s.w.move * std::abs(suite.high - fret);
        suite.low = suite.high = fret;
      }
    }
    s.path[ici] = k * 256 + fret;
    if (s.firstPath[ici] < 0) s.firstPath[ici] = s.path[ici];
    s.after[ici] = suite;
    Cherche(s, pos + 1, suite, cout + w);
  }
  s.path[ici] = -1;
}

// The strings and frets that sound the note; all impossible when none.
void Candidats(TablatureRecord** r, const EvenementRecord* ev, int32_t strings, uint8_t* frets) {
  const DonneesFrettees* d = Frettees(r);
  const bool harmonique = EstFlageoletTab(r, ev);
  bool un = false;
  for (int32_t k = 0; k < strings; ++k) {
    frets[k] = kImpossible;
    const CordeFrettee& c = d->strings[k];
    if (harmonique) {
      for (int f : kHarmoniques)
        if (f < c.fretCount && HauteurFlageolet(r, f, k) == ev->pitch) {
          frets[k] = static_cast<uint8_t>(f);
          break;
        }
    } else {
      const int32_t haut = std::min<int32_t>(c.fretCount - 1, 127);
      for (int32_t f = 0; f <= haut; ++f) {
        if (f > 0 && f < c.firstFret) continue;
        if (f == 1 && (*r)->notationKind == ModeTabDiatonique) continue;
        if (HauteurCaseTab(r, f, k) == ev->pitch) {
          frets[k] = static_cast<uint8_t>(f);
          break;
        }
      }
    }
    un |= frets[k] != kImpossible;
  }
  if (!un) std::fill(frets, frets + kCordesFretteesMax, kSansCandidat);
}

void PoseCase(PorteeHandle staff, int32_t index, int32_t string, int32_t fret) {
  EvenementRecord* ev = EvenementPartie(staff, index);
  if (ev == nullptr) return;
  ev->secondLink = static_cast<int16_t>(static_cast<uint16_t>((fret & 0xFF) | ((string & 0xFF) << 8)));
}

// The staves a part's fingering covers: the staff, then, when its part serves its group and it
// heads it, the group's other staves that have no part of their own.
std::vector<PorteeHandle> PorteesDoigte(PorteeHandle staff, TablatureRecord** r) {
  std::vector<PorteeHandle> v{staff};
  if (!(*r)->servesGroup || GetTeteGroupePortee(staff) != staff) return v;
  const int16_t n = NbPorteesGroupe(staff);
  PorteeHandle s = staff;
  for (int16_t i = 1; i < n; ++i) {
    s = GetPorteeSuivante(s);
    if (s == nullptr) break;
    if (!PorteeAPartiePropre(s)) v.push_back(s);
  }
  return v;
}

}  // namespace

bool DoigteAJour(PorteeHandle staff) {
  if (staff == nullptr || *staff == nullptr || (*staff)->kind == TypePorteeTablature) return false;
  TablatureRecord** r = GetPartStaffRecord(staff);
  return Frettees(r) != nullptr && (*r)->upToDate == 0;
}

std::vector<PorteeHandle> PorteesTablatureGroupe(PorteeHandle staff) {
  TablatureRecord** r = staff != nullptr && *staff != nullptr ? GetPartStaffRecord(staff) : nullptr;
  if (r == nullptr) return staff != nullptr ? std::vector<PorteeHandle>{staff} : std::vector<PorteeHandle>{};
  return PorteesDoigte(staff, r);
}

// Least form: ties, bends and the short-note option do not restrict the frets; a call budget per
//   window stands for the user's stop key.
void CalculeDoigte(PorteeHandle staff) {
  TablatureRecord** r = staff != nullptr && *staff != nullptr ? GetPartStaffRecord(staff) : nullptr;
  DonneesFrettees* d = Frettees(r);
  if (d == nullptr) return;
  (*r)->upToDate = 1;
  const int32_t n = std::clamp<int32_t>((*r)->stringCount, 0, kCordesFretteesMax);
  if (n == 0) return;
  const Poids poids{d->fingering[0], d->fingering[1], d->fingering[2], d->fingering[3], d->fingering[4],
                    std::clamp<int32_t>(d->fingering[5], 1, 18)};
  // Entries of the staff (or of its group) by start tick, then staff, then chord, each chord
  // from its highest note down.
  std::vector<EntreeDoigte> entries;
  const std::vector<PorteeHandle> portees = PorteesDoigte(staff, r);
  for (size_t rang = 0; rang < portees.size(); ++rang) {
    PorteeHandle p = portees[rang];
    int32_t premier = 0;
    for (int32_t k = 0; k < (*p)->eventCount; ++k) {
      EvenementRecord* ev = EvenementPartie(p, k);
      // A chord is a chain of events; the next chord starts after its last.
      const int32_t accord = premier;
      if (!(ev->flags & EvtChaine)) premier = k + 1;
      if (ev->pitch < -2) continue;  // symbols take no string and leave the hand where it is
      EntreeDoigte e{};
      e.staff = p;
      e.rang = static_cast<int32_t>(rang);
      e.tick = GetDebutEvenement(p, k);
      e.accord = accord;
      e.index = k;
      e.pitch = ev->pitch < 0 ? -1 : ev->pitch;
      e.fixed = ev->pitch >= 0 && (ev->flags & kPositionUtilisateur) != 0;
      // A rest of another staff of the group does not free the hand.
      if (e.pitch < 0 && rang > 0) continue;
      if (ev->pitch >= 0 && !e.fixed) {
        PoseCase(p, k, -1, -1);
        Candidats(r, EvenementPartie(p, k), n, e.frets);
      }
      entries.push_back(e);
    }
  }
  std::stable_sort(entries.begin(), entries.end(), [](const EntreeDoigte& a, const EntreeDoigte& b) {
    if (a.tick != b.tick) return a.tick < b.tick;
    if (a.rang != b.rang) return a.rang < b.rang;
    if (a.accord != b.accord) return a.accord < b.accord;
    return a.pitch > b.pitch;
  });
  // A chord: the notes of one chain, and with them those of the group's other staves at its tick.
  for (size_t k = 0; k + 1 < entries.size(); ++k) {
    const EntreeDoigte& a = entries[k];
    const EntreeDoigte& b = entries[k + 1];
    entries[k].chord = a.pitch >= 0 && b.pitch >= 0 && b.tick == a.tick && (b.rang != a.rang || b.accord == a.accord);
  }
  const int32_t total = static_cast<int32_t>(entries.size());
  EtatMain etat{};
  for (int32_t i = 0; i < total;) {
    const EntreeDoigte& e = entries[static_cast<size_t>(i)];
    if (e.pitch < 0) {
      etat = EtatMain{};
      ++i;
      continue;
    }
    if (e.fixed) {
      ++i;
      continue;
    }
    int32_t fin = i;
    while (fin < total && fin - i < poids.length) {
      const EntreeDoigte& f = entries[static_cast<size_t>(fin)];
      if (f.pitch < 0 || f.fixed) break;
      ++fin;
      if (f.frets[0] == kSansCandidat) break;
    }
    Recherche s;
    s.entries = &entries;
    s.start = i;
    s.end = fin;
    s.strings = n;
    s.w = poids;
    s.firstChordEnd = fin - 1;
    for (int32_t k = i; k < fin; ++k)
      if (!entries[static_cast<size_t>(k)].chord) {
        s.firstChordEnd = k;
        break;
      }
    const size_t taille = static_cast<size_t>(fin - i);
    s.path.assign(taille, -1);
    s.bestPath.assign(taille, -1);
    s.firstPath.assign(taille, -1);
    s.after.assign(taille, etat);
    Cherche(s, i, etat, 0);
    int32_t k = i;
    for (; k < fin; ++k) {
      const size_t ici = static_cast<size_t>(k - i);
      const int32_t v = s.bestPath[ici] >= 0 ? s.bestPath[ici] : s.firstPath[ici];
      if (v >= 0) PoseCase(entries[static_cast<size_t>(k)].staff, entries[static_cast<size_t>(k)].index, v / 256, v % 256);
      if (!entries[static_cast<size_t>(k)].chord) break;
    }
    etat = s.best < kPireCout ? s.bestState : s.after[static_cast<size_t>(std::min<int32_t>(k, fin - 1) - i)];
    i = std::min(k, fin - 1) + 1;
  }
}
