/*
 * Maintains the order in which a score's measures are played, a table of zero-based measures kept
 * in playOrder with its length in playOrderCount. Typed text, measure edits and renumbering each
 * build a fresh table and hand it to Installe, which frees the old one, so a failed allocation
 * leaves the previous order standing. Edits to the measures touch only a forced list. The number
 * of lyric lines per staff depends on how often measures are played, which is why RecalculeMesures
 * computes it after the order.
 */
#include "engine/files/OrdreLecture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/files/Reprises.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Partition.h"
#include "engine/score/Document.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/sound/IxelBeep.h"

namespace {

// Longest token read; a longer one is refused as a bad token.
constexpr size_t kTailleJeton = 32;

// Points into the movable table, so it must not be kept across an allocation. Without a table the
// result is null and the count 0.
const EntreeOrdreJeu* Entrees(PartitionHandle score, int32_t* count) {
  *count = 0;
  if (score == nullptr || (*score)->playOrder == nullptr || *(*score)->playOrder == nullptr) return nullptr;
  *count = (*score)->playOrderCount;
  return reinterpret_cast<const EntreeOrdreJeu*>(*(*score)->playOrder);
}

// Copies the measures out, so callers may allocate or replace the table while they work on them.
std::vector<int32_t> Mesures(PartitionHandle score) {
  int32_t count;
  const EntreeOrdreJeu* e = Entrees(score, &count);
  std::vector<int32_t> out;
  for (int32_t i = 0; e != nullptr && i < count; ++i) out.push_back(e[i].mesure);
  return out;
}

// A table of the measures with their times and passes, or null when it cannot be had.
Handle TableDeMesures(PartitionHandle score, const std::vector<int32_t>& mesures, OSType tag) {
  Handle h = IxelNewHandleClear(static_cast<int32_t>(mesures.size() * sizeof(EntreeOrdreJeu)), tag);
  if (h == nullptr) return nullptr;
  int32_t count = static_cast<int32_t>(mesures.size());
  int32_t temps = 0;
  int32_t nb = (*score)->measureCount;
  for (int32_t i = 0; i < count; ++i) {
    int32_t m = mesures[static_cast<size_t>(i)];
    // The pass is one more than the earlier occurrences in the list: measures 0, 1, 0 get passes
    // 1, 1, 2.
    int32_t passe = 1;
    if (m >= 0 && m < nb)
      for (int32_t j = 0; j < i; ++j)
        if (mesures[static_cast<size_t>(j)] == m) ++passe;
    bool dedans = m >= 0 && m < nb;
    // A measure outside the score keeps its place with pass 1 and start 0, and adds no time. The
    // entry is complete before the handle is dereferenced, as the lookups might move memory.
    EntreeOrdreJeu x{temps, passe, m, dedans ? GetTempsDebutMesure(score, m) : 0};
    reinterpret_cast<EntreeOrdreJeu*>(*h)[i] = x;
    temps += dedans ? GetDureeMesure(score, m) : 0;
  }
  return h;
}

// Takes ownership of the new table. Anything still needed from the old one must be read
// beforehand.
void Installe(PartitionHandle score, Handle table, int32_t count) {
  IxelDisposeHandle((*score)->playOrder);
  (*score)->playOrder = table;
  (*score)->playOrderCount = static_cast<int16_t>(count);
}

// The forced list of the document's current score after an edit of its measures.
template <typename F>
void AjusteListeForcee(DocumentPartition* doc, F transforme) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  // Zero means the list is not forced, and it is left alone.
  if ((*score)->playOrderValue == 0) return;
  std::vector<int32_t> avant = Mesures(score), apres;
  transforme(avant, apres);
  Handle h = IxelNewHandleClear(static_cast<int32_t>(apres.size() * sizeof(EntreeOrdreJeu)), FourCC("ntcv"));
  if (h == nullptr) return;
  // Only the measures are set here; the zeroed remainder of each entry is left to
  // RecalculeEntreesOrdreLecture, which therefore has to run after the installation.
  for (size_t i = 0; i < apres.size(); ++i) reinterpret_cast<EntreeOrdreJeu*>(*h)[i].mesure = apres[i];
  Installe(score, h, static_cast<int32_t>(apres.size()));
  RecalculeEntreesOrdreLecture(score);
}

// The signed comparison makes bytes from 0x80 up negative, so they separate tokens just as spaces
// and control characters do.
bool EstSeparateur(char c) { return c == ',' || static_cast<signed char>(c) < '!'; }

// The displayed number less one, or -1 for a measure outside the score or without a table. A
// measure whose displayed number is 0 also yields -1 and so counts as unnumbered.
int32_t Affiche(PartitionHandle score, int32_t k) {
  if (k < 0 || k >= (*score)->measureCount || (*score)->measureTables[0] == nullptr) return -1;
  return reinterpret_cast<const MesureRecord*>(*(*score)->measureTables[0])[k].DisplayedBarNumber - 1;
}

// Converts between measure indices and displayed numbers, leaving the given table untouched. With
// displayed numbers 1, 2, 0, 3, indices 0, 1, 2, 3 become 0, 1, 2, the unnumbered measure being
// dropped; the way back restores 0, 1, 2, 3.
Handle ConvertitTable(PartitionHandle score, Handle table, bool versNumeros, OSType tag) {
  if (score == nullptr) return nullptr;
  std::vector<int32_t> sortie;
  int32_t count = table ? IxelGetHandleSize(table) / static_cast<int32_t>(sizeof(EntreeOrdreJeu)) : 0;
  int32_t nb = (*score)->measureCount;
  for (int32_t i = 0; i < count; ++i) {
    int32_t v = reinterpret_cast<const EntreeOrdreJeu*>(*table)[i].mesure;
    if (versNumeros) {
      int32_t s = Affiche(score, v);
      if (s >= 0) sortie.push_back(s);
      continue;
    }
    int32_t k = 0;
    while (k < nb && Affiche(score, k) != v) ++k;
    // A number that no measure displays is left out.
    if (k >= nb) continue;
    sortie.push_back(k);
    // Unnumbered measures directly after the one found are played with it.
    for (int32_t j = k + 1; j < nb && Affiche(score, j) < 0; ++j) sortie.push_back(j);
  }
  return TableDeMesures(score, sortie, tag);
}

}  // namespace

// Reads a list such as "1-4,2" with measures counted from 1. One bad token refuses the whole text,
// and the order in force stays.
bool SetOrdreJeuTexte(PartitionHandle score, const char* text, int32_t length, TEHandle field) {
  if (score == nullptr || (length > 0 && text == nullptr)) return false;
  int32_t nb = (*score)->measureCount;
  std::vector<int32_t> mesures;
  bool bon = true;
  int32_t i = 0;
  while (i < length && bon) {
    while (i < length && EstSeparateur(text[i])) ++i;
    if (i >= length) break;
    int32_t debut = i;
    while (i < length && !EstSeparateur(text[i])) ++i;
    size_t n = static_cast<size_t>(i - debut);
    int first = -1, last = -1;
    if (n < kTailleJeton) {
      char jeton[kTailleJeton];
      std::memcpy(jeton, text + debut, n);
      jeton[n] = 0;
      // Preset for an open range: in "3-" the scan finds no second number, so 9999 stays and is
      // later cut to the last measure.
      if (std::strchr(jeton, '-') != nullptr) last = 9999;
      short a = static_cast<short>(first), b = static_cast<short>(last);
      std::sscanf(jeton, "%hd-%hd", &a, &b);
      first = a - 1;
      last = b - 1;
    }
    // Also catches tokens without a leading number: for "abc" the preset -1 survives and first
    // becomes -2. "0" gives -1 and is refused too.
    if (n >= kTailleJeton || first < 0 || first >= nb) {
      bon = false;
      // Selects the faulty token in the field for the user to correct.
      if (field != nullptr) {
        (*field)->selStart = debut;
        (*field)->selEnd = i;
      }
      SysBeep(1);
      break;
    }
    // A token without a dash leaves last at -2, which means a single measure.
    if (last < 0) last = first;
    if (last >= nb) last = nb - 1;
    // A descending range such as "5-3" adds nothing but is not an error.
    for (int32_t m = first; m <= last; ++m) mesures.push_back(m);
  }
  if (!bon) return false;
  Handle h = TableDeMesures(score, mesures, FourCC("tmes"));
  if (h == nullptr) return false;
  Installe(score, h, static_cast<int32_t>(mesures.size()));
  return true;
}

// Writes runs of consecutive measures as ranges: 0, 1, 2, 5, 0 becomes "1-3,6,1". With a field the
// text is inserted there and the result is null even on success; otherwise the caller owns the
// returned text.
Handle GetOrdreJeuTexte(PartitionHandle score, TEHandle field) {
  if (score == nullptr) return nullptr;
  std::vector<std::string> pieces;
  char piece[32];
  if ((*score)->playOrder == nullptr) {
    std::snprintf(piece, sizeof piece, "1-%d", static_cast<int>((*score)->measureCount));
    pieces.push_back(piece);
  } else {
    std::vector<int32_t> m = Mesures(score);
    for (size_t i = 0; i < m.size();) {
      size_t j = i;
      while (j + 1 < m.size() && m[j + 1] == m[j] + 1) ++j;
      const char* virgule = pieces.empty() ? "" : ",";
      if (j > i)
        std::snprintf(piece, sizeof piece, "%s%d-%d", virgule, static_cast<int>(m[i] + 1), static_cast<int>(m[j] + 1));
      else
        std::snprintf(piece, sizeof piece, "%s%d", virgule, static_cast<int>(m[i] + 1));
      pieces.push_back(piece);
      i = j + 1;
    }
  }
  if (field != nullptr) {
    for (const std::string& p : pieces) TEInsert(p.data(), static_cast<int32_t>(p.size()), field);
    (*field)->selStart = (*field)->selEnd = 0;
    return nullptr;
  }
  std::string tout;
  for (const std::string& p : pieces) tout += p;
  // The extra byte holds the final zero.
  Handle h = IxelNewHandle(static_cast<int32_t>(tout.size() + 1), FourCC("cstm"));
  if (h != nullptr) std::memcpy(*h, tout.c_str(), tout.size() + 1);
  return h;
}

void SupprimeMesuresOrdreLecture(DocumentPartition* doc, int32_t first, int32_t n) {
  AjusteListeForcee(doc, [&](const std::vector<int32_t>& avant, std::vector<int32_t>& apres) {
    for (int32_t m : avant) {
      // Deleting 2 measures from 2 on turns 0, 2, 3, 4 into 0, 2: the removed ones vanish and
      // later ones move down.
      if (m >= first && m < first + n) continue;
      apres.push_back(m >= first + n ? m - n : m);
    }
  });
}

void FusionneMesuresOrdreLecture(DocumentPartition* doc, int32_t first, int32_t n) {
  AjusteListeForcee(doc, [&](const std::vector<int32_t>& avant, std::vector<int32_t>& apres) {
    for (int32_t m : avant) {
      // Only the first merged measure keeps its entries. Merging 3 measures from 2 on turns 1, 2,
      // 3, 4, 5 into 1, 2, 3.
      if (m > first && m < first + n) continue;
      apres.push_back(m >= first + n ? m - (n - 1) : m);
    }
  });
}

void InsereMesuresOrdreLecture(DocumentPartition* doc, int32_t first, int32_t n) {
  AjusteListeForcee(doc, [&](const std::vector<int32_t>& avant, std::vector<int32_t>& apres) {
    // New measures are tied to the one before them if the list plays it, otherwise to the one they
    // push back. Inserting one at 2 turns 0, 1, 2 into 0, 1, 2, 3, while 2, 3 becomes 2, 3, 4.
    int32_t ancre = first;
    for (int32_t m : avant)
      if (m == first - 1) ancre = first - 1;
    for (int32_t m : avant) {
      if (m == ancre) {
        // Done at each occurrence of the anchor, so a repeated passage repeats the inserted
        // measures as well.
        for (int32_t k = 0; k < n; ++k) apres.push_back(ancre + k);
        apres.push_back(ancre + n);
      } else {
        apres.push_back(m > ancre ? m + n : m);
      }
    }
  });
}

int32_t RecalculeMesures(PartitionHandle score) {
  if (score == nullptr) return 1;
  // The actions are sorted before the order is worked out, and the lyric lines come last because
  // they count its passes.
  if ((*score)->barActions != nullptr && (*score)->barActionCount > 0) TrieActionsMesures(score);
  CalculeOrdreLecture(score);
  CalculeNbLignesParoles(score);
  return 1;
}

void CalculeNbLignesParoles(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  int32_t nbPortees = (*score)->staffCount;
  // The sung mode is the staff's lyrics line (kept in its file), not the singing engine's flag.
  auto concernee = [](PorteeHandle p) { return p != nullptr && ((*p)->lyricsFlag != 0 || (*p)->kind == 10); };
  bool une = false;
  for (int32_t s = 0; s < nbPortees; ++s) une = une || concernee((*score)->staves[s]);
  if (!une) return;
  int32_t nb = (*score)->measureCount;
  int32_t count;
  const EntreeOrdreJeu* e = Entrees(score, &count);
  // How many times each measure is played; it stays empty when there is no order table.
  std::vector<int16_t> passages;
  if (e != nullptr) {
    passages.assign(static_cast<size_t>(nb > 0 ? nb : 0), 0);
    for (int32_t i = 0; i < count; ++i)
      if (e[i].mesure >= 0 && e[i].mesure < nb) ++passages[static_cast<size_t>(e[i].mesure)];
  }
  for (int32_t s = 0; s < nbPortees; ++s) {
    PorteeHandle p = (*score)->staves[s];
    if (!concernee(p)) continue;
    // The table in force is looked up once for each run of measures that one setting covers.
    const bool parPlages = ReglagesEnOrdre(p);
    // Highest line index met, counted from 0: an index of 2 makes 3 lines, and a staff where none
    // is found still gets 1.
    int32_t plus = 0;
    for (int16_t m = 0; m < nb;) {
      const int16_t* table = GetTableLignesParoles(p, m);
      // The clamp guarantees progress of at least one measure and stops at the score's end. When
      // the settings are not in order, the table is looked up measure by measure.
      const int32_t fin = parPlages ? std::clamp<int32_t>(FinReglageEnVigueur(p, m), m + 1, nb) : m + 1;
      for (; m < fin; ++m) {
        int32_t garde = 0;
        if (e != nullptr) {
          for (int32_t k = passages[static_cast<size_t>(m)] - 1; k >= 0; --k) {
            const int16_t r = LignePassageTable(table, static_cast<int16_t>(k));
            if (r >= 0) {
              garde = r;
              break;
            }
          }
        } else {
          garde = LignePassageTable(table, 0);
        }
        if (garde > plus) plus = garde;
      }
    }
    // The settings lookup's cache left as reading every measure leaves it.
    if (nb > 0) GetIndexReglageAtMesure(p, static_cast<int16_t>(nb - 1));
    (*p)->lyricLineCount = static_cast<int16_t>(plus + 1);
  }
}

Handle OrdreJeuVersNumeros(PartitionHandle score, Handle table) {
  return ConvertitTable(score, table, true, FourCC("cvpl"));
}

Handle OrdreJeuDepuisNumeros(PartitionHandle score, Handle table) {
  return ConvertitTable(score, table, false, FourCC("cvjp"));
}

// Leaves displayed numbers, less one, in playOrder instead of measure indices, so the table must
// not be read as indices afterwards.
void NumeroteOrdreJeuPartition(PartitionHandle score) {
  if (score == nullptr) return;
  CalculeOrdreLecture(score);
  if ((*score)->playOrder == nullptr) {
    // Without an order, each measure is played once from first to last.
    std::vector<int32_t> tous;
    for (int32_t m = 0; m < (*score)->measureCount; ++m) tous.push_back(m);
    Handle h = TableDeMesures(score, tous, FourCC("Sir1"));
    if (h == nullptr) return;
    Installe(score, h, static_cast<int32_t>(tous.size()));
  }
  Handle n = OrdreJeuVersNumeros(score, (*score)->playOrder);
  if (n == nullptr) return;
  // The count comes from the new table's size, as unnumbered measures were dropped. The conversion
  // read the old table, which is freed only now.
  Installe(score, n, IxelGetHandleSize(n) / static_cast<int32_t>(sizeof(EntreeOrdreJeu)));
}
