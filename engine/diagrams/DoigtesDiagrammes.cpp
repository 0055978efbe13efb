/*
 * Finds, writes and reads chord fingerings. CalculeDoigteAccord gathers the chord's notes and the
 * neck's open strings, then searches the strings depth first at each position asked for; Evalue
 * keeps the best complete candidate that can be fingered and is no duplicate, and
 * ConstruitDoigtesDiagramme turns the winner into a record. The other functions convert fingerings
 * to or from text, to pitches, or from played positions. String indexes in a record run opposite
 * to the neck's: index k is string count - 1 - k. A finger holds a case counted from firstFret,
 * then the first and last string it covers.
 */
#include "engine/diagrams/DoigtesDiagrammes.h"

#include <algorithm>
#include <cstring>

#include "engine/chords/Chords.h"
#include "engine/diagrams/Diagrammes.h"
#include "engine/diagrams/Manches.h"
#include "engine/chords/NomsAccords.h"
#include "engine/chords/NotesAccords.h"

namespace {

// Positions 0 to 11 are tried: 0 is the nut with open strings, a higher one puts a barre across
// all strings at that fret.
constexpr int kPositions = 12;

// The state of one search, shared by all its positions: bestScore carries over from one to the
// next, so a later position must beat the earlier ones.
struct RechercheDoigte {
  int32_t strings = 0;
  int16_t open[6] = {};
  int16_t first[6] = {};
  int16_t notes[5] = {};
  // One value per string. At position 0, -1 mutes, 0 is open and 1 to 3 are frets. At a higher
  // position both -1 and 0 sound the barre, and 1 to 3 lie that many frets above it.
  int8_t candidate[6] = {};
  int8_t best[6] = {};
  // Per string and value -1..3 at the current position: the degrees its pitch class sounds.
  uint8_t degres[6][5] = {};
  bool septiemeNeuvieme = false;
  int32_t suivantMax = 0;  // the most the degrees already sounded give one string
  int32_t bestScore = 0;
  int32_t bestPosition = -1;
  int32_t position = 0;
  Handle duplicates = nullptr;
  int32_t neck = 0;
  AccordRecord scratch{};
};

int32_t Classe(int32_t v) { return ((v % 12) + 12) % 12; }

int8_t Case(const DoigtAccord& d) { return static_cast<int8_t>(d.bytes[0]); }

// The list holds a record of the same neck fingered with every finger of the scratch record.
bool EstDoublon(const RechercheDoigte& s) {
  // The fingers may come in any order, but their number must agree. The chord, firstFret and the
  // marks of muted or open strings are not compared.
  const AccordRecord& c = s.scratch;
  for (int32_t i = 0, n = GetNbAccords(s.duplicates); i < n; ++i) {
    const AccordRecord& r = reinterpret_cast<const AccordRecord*>(*s.duplicates)[i];
    if (r.chord.neck != s.neck || r.NumberOfFingers != c.NumberOfFingers) continue;
    bool tous = true;
    for (int32_t f = 0; f < c.NumberOfFingers && tous; ++f) {
      bool trouve = false;
      for (int32_t g = 0; g < r.NumberOfFingers && !trouve; ++g) trouve = std::memcmp(r.fingers[g].bytes, c.fingers[f].bytes, 3) == 0;
      tous = trouve;
    }
    if (tous) return true;
  }
  return false;
}

// Points for a degree's first sounding and for each repeat. NoteDoigte has the same numbers
// written in its calls; both must change together to give the same scores.
constexpr int32_t kPremier[5] = {100, 90, 80, 80, 80};
constexpr int32_t kSuivant[5] = {20, 15, 15, 15, 15};

// NoteDoigte string by string: the score of the strings chosen so far.
struct Partiel {
  // Each branch of the search works on its own copy, so going back to a shorter choice needs no
  // undoing.
  int32_t note;
  int32_t vus[5];
  bool joue;
  int32_t doigts;
};

// Depends on s.position, so it must run after each change of position and before ChercheDoigte,
// which reads the masks and suivantMax.
void MasquesPosition(RechercheDoigte& s) {
  s.suivantMax = 0;
  for (int32_t i = 0; i < s.strings; ++i)
    for (int32_t v = -1; v <= 3; ++v) {
      const int32_t classe = Classe(s.position + std::max<int32_t>(v, 0) + s.open[i]);
      uint8_t m = 0;
      int32_t suivant = 0;
      for (int32_t d = 0; d < 5; ++d)
        if (s.notes[d] >= 0 && Classe(s.notes[d]) == classe) {
          m = static_cast<uint8_t>(m | (1 << d));
          // Two degrees of the same pitch class both count here. The sum is thus never less than
          // what a string can earn by repeats, which the bound in ChercheDoigte relies on.
          suivant += kSuivant[d];
        }
      s.degres[i][v + 1] = m;
      s.suivantMax = std::max(s.suivantMax, suivant);
    }
}

// What string i with value v adds (the muted string before it charged now, as NoteDoigte
// charges it by looking at this one).
void AjouteCorde(const RechercheDoigte& s, int32_t i, int8_t v, Partiel& p) {
  if (v == -1 && s.position == 0) {
    if (i == s.strings - 1) p.note -= 20;
    return;
  }
  // Charged before joue is set for this string: a muted string costs 25 only between sounding
  // ones. Muted strings before the first sounding one cost nothing, and a run of them costs 25
  // once.
  if (i > 0 && s.candidate[i - 1] == -1 && s.position == 0 && p.joue) p.note -= 25;
  const uint8_t m = s.degres[i][v + 1];
  bool accorde = false;
  auto compte = [&](int degre) {
    if (((m >> degre) & 1) == 0) return false;
    p.note += p.vus[degre]++ == 0 ? kPremier[degre] : kSuivant[degre];
    return true;
  };
  accorde |= compte(0);
  accorde |= compte(1);
  accorde |= compte(2);
  if (compte(3)) {
    // When degrees 3 and 4 share a pitch class, one string scores for both, 160 points the first
    // time.
    accorde = true;
    if (s.septiemeNeuvieme) compte(4);
  } else if (!s.septiemeNeuvieme) {
    accorde |= compte(4);
  }
  if (!accorde) p.note -= 40;
  p.joue = true;
  // The barre is not counted here; its cost is the -20 that the position starts with. Five fretted
  // strings lose 5 and then 50.
  if (v > 0) {
    ++p.doigts;
    if (p.doigts == 4) p.note -= 5;
    else if (p.doigts >= 5) p.note -= 50;
  }
}

// Only a candidate that would become the best is built and checked against the duplicates:
// the same best as building and checking every one, in the same order.
void Evalue(RechercheDoigte& s, int32_t note) {
  // A tie keeps the earlier find, so the order of positions and values decides between equals. As
  // bestScore starts at 0, a candidate needs at least 1 point.
  if (note <= s.bestScore) return;
  // The scratch record still holds the marks of the candidate built before, and
  // ConstruitDoigtesDiagramme does not write every string's mark under a barre.
  s.scratch.NumberOfFingers = 0;
  std::memset(s.scratch.frets, 0, sizeof s.scratch.frets);
  if (!ConstruitDoigtesDiagramme(s.strings, s.position, s.candidate, &s.scratch)) return;
  if (s.duplicates != nullptr && EstDoublon(s)) return;
  s.bestScore = note;
  s.bestPosition = s.position;
  std::copy(s.candidate, s.candidate + 6, s.best);
}

// Depth-first over the strings from `string` on; the best score so far.
int32_t ChercheDoigte(RechercheDoigte& s, int32_t string, const Partiel& p) {
  if (string >= s.strings || string >= 6) {
    Evalue(s, static_cast<int16_t>(p.note));
    return s.bestScore;
  }
  // Penalties only lower a score: the degrees not yet sounded and the most the other degrees
  // give a string bound what the strings left can add. A branch that cannot beat the best is
  // left, which keeps the order and the result of the whole search.
  int32_t borne = (s.strings - string) * s.suivantMax;
  for (int32_t d = 0; d < 5; ++d)
    if (s.notes[d] >= 0 && p.vus[d] == 0) borne += kPremier[d];
  // With two strings left, suivantMax 20 and one degree worth 80 unheard, the bound is 120: a
  // branch at 60 cannot pass a best of 180 and is left.
  if (p.note + borne <= s.bestScore) return s.bestScore;
  for (int8_t v = -1; v <= 3; ++v) {
    // Values below the string's first are skipped, but -1 never is, so every string keeps at least
    // one choice.
    if (v >= 0 && s.first[string] > v) continue;
    s.candidate[string] = v;
    Partiel q = p;
    AjouteCorde(s, string, v, q);
    ChercheDoigte(s, string + 1, q);
  }
  s.candidate[string] = -1;
  return s.bestScore;
}

}  // namespace

// The whole score in one pass, without the search's state. For notes 0, 4, 7, -1, -1, open classes
// 4 9 2 7 11 4, position 0 and candidate -1 3 2 0 1 0, the strings bring 0, 100, 90, 80, 20 and
// 15: 305.
int32_t NoteDoigte(const int16_t notes[5], const int16_t* open, int32_t strings, int32_t position, const int8_t* candidate) {
  int32_t note = position > 0 ? -20 : 0;
  int32_t vus[5] = {};
  bool joue = false;
  int32_t doigts = 0;
  const bool septiemeNeuvieme = notes[3] >= 0 && notes[4] >= 0 && Classe(notes[3]) == Classe(notes[4]);
  for (int32_t i = 0; i < strings; ++i) {
    const int8_t v = candidate[i];
    if (v == -1 && position == 0) {
      // The last string is tested first, which also keeps candidate[i + 1] inside the array.
      if (i == strings - 1) note -= 20;
      else if (candidate[i + 1] != -1 && joue) note -= 25;
      continue;
    }
    const int32_t fret = position + std::max<int32_t>(v, 0);
    const int32_t classe = Classe(fret + open[i]);
    bool accorde = false;
    auto compte = [&](int degre, int premier, int suivant) {
      if (notes[degre] < 0 || Classe(notes[degre]) != classe) return false;
      note += vus[degre]++ == 0 ? premier : suivant;
      return true;
    };
    accorde |= compte(0, 100, 20);
    accorde |= compte(1, 90, 15);
    accorde |= compte(2, 80, 15);
    if (compte(3, 80, 15)) {
      accorde = true;
      if (septiemeNeuvieme) compte(4, 80, 15);
    } else if (!septiemeNeuvieme) {
      accorde |= compte(4, 80, 15);
    }
    if (!accorde) note -= 40;
    joue = true;
    if (v > 0) {
      ++doigts;
      if (doigts == 4) note -= 5;
      else if (doigts >= 5) note -= 50;
    }
  }
  return static_cast<int16_t>(note);
}

// Expects cleared frets: under a barre a string with -1 gets no mark, so an old 'X' would stay.
bool ConstruitDoigtesDiagramme(int32_t strings, int32_t position, const int8_t* candidate, AccordRecord* record) {
  record->firstFret = static_cast<uint8_t>(position > 0 ? position : 1);
  record->NumberOfFingers = 0;
  if (position > 0 && strings > 0 && AjouteDoigt(record, 0, 0, strings - 1) < 0) return false;
  for (int32_t i = 0; i < strings; ++i) {
    const int8_t v = candidate[i];
    if (v == -1) {
      if (position == 0) record->frets[i] = 'X';
    } else if (v == 0) {
      record->frets[i] = '0';
    } else {
      // At position 3 firstFret is 3 and value 2 goes to case 2, fret 5. At position 0 firstFret
      // is 1, so value 2 goes to case 1, fret 2.
      if (AjouteDoigt(record, position > 0 ? v : v - 1, i, i) < 0) return false;
      record->frets[i] = ' ';
    }
  }
  bool tous = true;
  for (int32_t i = 0; i < strings && tous; ++i) tous = CordeCouverte(DoigteDe(record), i);
  if (tous) record->fullyFingered = 1;
  return true;
}

bool CalculeDoigteAccord(Handle duplicates, AccordRecord* record, int32_t start, bool later) {
  if (record == nullptr) return false;
  RechercheDoigte s;
  const NeckRecord* neck = GetNeck(GetIndexNeck(record->chord.neck));
  bool ok = false;
  if (neck != nullptr && neck->stringCount < 7 && neck->stringCount > 0) {
    PartieAccord c = record->chord;
    // Done on a copy, so the record's own octave is kept.
    c.Octave = 0;
    CalcNotesDefAccord(&c, s.notes, false);
    s.septiemeNeuvieme = s.notes[3] >= 0 && s.notes[4] >= 0 && Classe(s.notes[3]) == Classe(s.notes[4]);
    s.strings = neck->stringCount;
    for (int32_t k = 0; k < s.strings; ++k) {
      // The neck's strings are read backwards, so that index 0 here is the same string as index 0
      // of the record's frets and fingers.
      s.open[k] = neck->strings[s.strings - 1 - k].Pch;
      s.first[k] = neck->strings[s.strings - 1 - k].Fst;
    }
    s.duplicates = duplicates;
    s.neck = record->chord.neck;
    s.scratch = *record;
    for (s.position = 0; s.position < kPositions; ++s.position) {
      // -1 tries every position. A start of 5 tries 5 alone, or 5 to 11 with later; a start of 12
      // or more tries none and the result is false.
      const bool scored = start == -1 || s.position == start || (later && s.position > start);
      if (!scored) continue;
      MasquesPosition(s);
      ChercheDoigte(s, 0, Partiel{s.position > 0 ? -20 : 0, {}, false, 0});
    }
    if (s.bestScore >= 1 && s.bestPosition >= 0) {
      // Bytes of an earlier fingering would mute strings under the new barre.
      std::memset(record->frets, 0, sizeof record->frets);
      ok = ConstruitDoigtesDiagramme(s.strings, s.bestPosition, s.best, record);
    }
  }
  // Renewed on failure too, when the frets and fingers are still those the record came with.
  record->key = SignatureAccord(record);
  return ok;
}

// The buffer needs room for one character per string, six at most, and the closing 0.
void DiagrammeVersTexte(const DoigteDiagramme& d, int32_t strings, char* buffer) {
  const int32_t n = std::clamp<int32_t>(strings, 0, 6);
  for (int32_t i = 0; i < n; ++i) {
    if (d.strings[i] == 'X' || d.strings[i] == 'x') {
      buffer[i] = 'X';
      continue;
    }
    // The highest finger on a string is the one that sounds. With firstCase 3, a barre in case 0
    // and a finger in case 2 on the same string, the character is '5'. Frets from 10 on have no
    // single digit and give '?'.
    int32_t haute = -1;
    for (int32_t f = 0; f < std::clamp<int32_t>(d.count, 0, kDoigtsDiagramme); ++f) {
      const DoigtAccord& g = d.fingers[f];
      const int32_t fret = d.firstCase + Case(g);
      if (fret >= 0 && i >= static_cast<int8_t>(g.bytes[1]) && i <= static_cast<int8_t>(g.bytes[2])) haute = std::max(haute, fret);
    }
    buffer[i] = haute < 0 ? '0' : haute < 10 ? static_cast<char>('0' + haute) : '?';
  }
  buffer[n] = 0;
}

bool TexteVersDiagramme(const char* text, AccordRecord* record) {
  std::memset(record->frets, ' ', 6);
  record->firstFret = 1;
  record->NumberOfFingers = 0;
  std::memset(record->fingers, 0, sizeof record->fingers);
  if (text == nullptr) return true;
  int32_t n = static_cast<int32_t>(std::strlen(text));
  if (n >= 7) n = 5;
  auto doigte = [](char c) { return c != 'X' && c != 'x' && c != '0'; };
  char a = 0;
  // a becomes the lowest fretted character, the only fret at which a barre is looked for; it stays
  // 0 when no string is fretted.
  for (int32_t i = 0; i < n; ++i)
    if (doigte(text[i]) && (a == 0 || text[i] < a)) a = text[i];
  int32_t debut = -1, fin = -1;
  if (a != 0) {
    const int32_t p = static_cast<int32_t>(std::strchr(text, a) - text);
    // A barre may run under muted strings and higher frets, but an open string ends it. It must
    // span three strings: "133211" gets one over all six, "X32010" none.
    auto dans = [&](int32_t i) { return text[i] == 'X' || text[i] == 'x' || (doigte(text[i]) && text[i] >= a); };
    debut = fin = p;
    while (debut > 0 && dans(debut - 1)) --debut;
    while (fin + 1 < n && dans(fin + 1)) ++fin;
    if (fin - debut + 1 >= 3) AjouteDoigt(record, a - '1', debut, fin);
    else debut = fin = -1;
  }
  bool ok = true;
  int32_t haute = -1;
  for (int32_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (c == 'X' || c == 'x') {
      record->frets[i] = 'X';
    } else if (doigte(c) && (c > a || (c == a && (i < debut || i > fin)))) {
      if (AjouteDoigt(record, c - '1', i, i) < 0) {
        ok = false;
        continue;
      }
      haute = std::max<int32_t>(haute, c - '1');
    }
  }
  // Slides the window up and the cases down by matching amounts, so the frets stay the same. For
  // "X79987" the highest case is 8: firstFret becomes 4, the barre goes from case 6 to 3 (fret 7)
  // and the top fingers from 8 to 5 (fret 9).
  if (haute > 4) {
    record->firstFret = static_cast<uint8_t>(haute - 4);
    for (int32_t f = 0; f < record->NumberOfFingers; ++f)
      record->fingers[f].bytes[0] = static_cast<uint8_t>(Case(record->fingers[f]) - (haute - 5));
  }
  return ok;
}

// The list ends with -1, and is empty for a null diagram or an unknown neck. For a fretted neck it
// holds up to 16 pitches, so out needs 17 places.
void CalcNotesDiagramme(const AccordRecord* diagram, int16_t offset, const int16_t* strings, int16_t* out) {
  out[0] = -1;
  if (diagram == nullptr) return;
  if (diagram->chord.neck == kMancheClavier) {
    CalcNotesAccord(&diagram->chord, out);
    return;
  }
  const NeckRecord* neck = diagram->chord.neck != 0 ? GetNeck(GetIndexNeck(diagram->chord.neck)) : nullptr;
  if (neck == nullptr) return;
  const int32_t n = std::clamp<int32_t>(neck->stringCount, 0, kCordesNeckMax);
  int32_t k = 0;
  auto sonne = [&](int32_t j) {
    if (j < 0 || j >= 6 || n - 1 - j < 0) return;
    if (diagram->frets[j] == 'X' || diagram->frets[j] == 'x') return;
    const int32_t c = GetCaseCorde(DoigteDe(diagram), j);
    const int32_t fret = c < 0 ? 0 : c;
    if (fret < 0 || k >= 16) return;
    out[k++] = static_cast<int16_t>(offset + fret + neck->strings[n - 1 - j].Pch);
  };
  if (strings == nullptr) {
    for (int32_t j = 0; j < std::min<int32_t>(n, 6); ++j) sonne(j);
  } else {
    // The list numbers strings as the neck does, hence the reversal: on six strings, 0 is index 5.
    // A negative number ends it.
    for (int32_t i = 0; strings[i] >= 0 && k < 16; ++i) sonne(strings[i] >= n ? 0 : n - 1 - strings[i]);
  }
  out[k] = -1;
}

// The record is reset once the neck is known, so after a later false return it holds an unfinished
// diagram and must not be used.
bool DiagrammeDepuisPositions(const PositionFrettee* positions, int32_t neckIndex, bool markMuted, AccordRecord* record) {
  if (record == nullptr) return false;
  const NeckRecord* neck = GetNeck(neckIndex);
  const int32_t n = neck != nullptr ? neck->stringCount : -1;
  if (n < 0) return false;
  *record = AccordRecord{};
  record->chord.neck = neck->ID;
  // Every string starts muted; the loop at the end replaces the mark of each string that has a
  // note.
  if (markMuted) std::memset(record->frets, 'X', sizeof record->frets);
  int32_t nb = 0;
  while (positions != nullptr && positions[nb].pitch >= 0) ++nb;
  // The chord the pitches form, named.
  {
    NoteSonnante notes[kNotesSonnantesMax + 1];
    bool classes[12] = {};
    int16_t distinctes = 0;
    const int32_t m = std::min<int32_t>(nb, kNotesSonnantesMax);
    for (int32_t i = 0; i < m; ++i) {
      notes[i] = NoteSonnante{positions[i].pitch, {}};
      const int32_t c = Classe(positions[i].pitch);
      if (!classes[c]) ++distinctes;
      classes[c] = true;
    }
    notes[m] = NoteSonnante{-1, {}};
    int16_t tons[5] = {-1, -1, -1, -1, -1};
    if (m > 0) {
      IdentifieAccord(nullptr, 0, std::clamp<int16_t>(distinctes, 3, 5), true, notes, nullptr, record->chord.name, tons, 1,
                      false);
      record->chord.name[sizeof record->chord.name - 1] = 0;
      char nom[sizeof record->chord.name];
      // The recognised name is set aside and put back, so the record keeps it whatever
      // DefAccordDepuisNotes leaves in the chord.
      std::memcpy(nom, record->chord.name, sizeof nom);
      DefAccordDepuisNotes(neck->ID, nullptr, tons, &record->chord);
      std::memcpy(record->chord.name, nom, sizeof nom);
    }
  }
  if (nb == 0 && n == 0) {
    record->firstFret = 1;
    record->key = SignatureAccord(record);
    return true;
  }
  constexpr int32_t kCases = 6;
  int32_t cases[kCases];
  std::fill(cases, cases + kCases, -1);
  int32_t bas = 0, haut = 0;  // smallest and largest positive fret
  for (int32_t i = 0; i < nb; ++i) {
    const PositionFrettee& p = positions[i];
    if (p.string < 0 || p.string >= n) return false;
    const int32_t c = n - 1 - p.string;
    if (c >= kCases) return false;
    const int32_t fret = std::max<int32_t>(p.fret, 0);
    // Two notes on one string are accepted only at the same fret.
    if (cases[c] >= 0 && cases[c] != fret) return false;
    cases[c] = fret;
    if (fret > 0) {
      bas = bas == 0 ? fret : std::min(bas, fret);
      haut = std::max(haut, fret);
    }
  }
  // Frets 3 and 8 are still within reach, 3 and 9 are not. Open strings take no part in the span.
  if (haut - bas > 5) return false;
  // Up to fret 4 the diagram starts at the nut; frets 5 and 7 start it at 5.
  int32_t base = haut > 4 ? bas : 0;
  // A barre: the fretted strings run unbroken from the first fretted one to the last string.
  const int32_t derniere = std::min<int32_t>(n, kCases) - 1;
  int32_t premiere = 0;
  while (premiere <= derniere && cases[premiere] <= 0) ++premiere;
  bool barre = premiere + 1 < derniere;
  for (int32_t c = premiere; barre && c <= derniere; ++c) barre = cases[c] > 0;
  // A barre moves the start to its own fret even low on the neck: 2 4 4 3 2 2 would start at the
  // nut, but gets firstFret 2 and a barre in case 0.
  if (barre) base = bas;
  record->firstFret = static_cast<uint8_t>(std::clamp(base, 1, 255));
  // Absolute fret f lies in case f - firstFret (base 0: the nut, case 0 the first fret).
  if (barre && AjouteDoigt(record, base - record->firstFret, premiere, derniere) < 0) return false;
  for (int32_t i = 0; i < nb; ++i) {
    const int32_t c = n - 1 - positions[i].string;
    const int32_t fret = std::max<int32_t>(positions[i].fret, 0);
    if (fret == 0) {
      record->frets[c] = '0';
      continue;
    }
    record->frets[c] = ' ';
    const int32_t kase = fret - record->firstFret;
    bool couverte = false;
    // A string already held in this case, by the barre or by an earlier note on it, needs no
    // second finger; a higher fret over the barre does.
    for (int32_t f = 0; f < record->NumberOfFingers && !couverte; ++f) {
      const DoigtAccord& d = record->fingers[f];
      couverte = Case(d) == kase && c >= d.bytes[1] && c <= d.bytes[2];
    }
    if (!couverte && AjouteDoigt(record, kase, c, c) < 0) return false;
  }
  // Taken last, when the chord, frets and fingers it is computed from are final.
  record->key = SignatureAccord(record);
  return true;
}
