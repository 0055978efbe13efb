/*
 * Ties the text lines of a staff to the places under its notes: it walks the places, cuts out and
 * measures the syllables, and carries them across an edit of the events. CollectStaffItems starts
 * a walk, ItemSuivantPortee moves it and SyllabeSuivante reads at its place; all three share one
 * process-wide cursor, so two walks cannot be interleaved. MemoriseSyllabesPartition saves the
 * syllables with the event each belongs to, and RestaureSyllabesPartition rebuilds the lines from
 * the events' new times, then frees the saved memory. Widths for the engraver are measured per
 * measure, through text indexes kept for as long as a pass is open.
 */
#include "engine/lyrics/SyllabesPortee.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/editing/Editing.h"
#include "engine/drawing/Offscreens.h"
#include "engine/editing/LignesParoles.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/TextStyleRecord.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/text/LignesTexte.h"
#include "engine/text/OSTTEXT.h"
#include "engine/text/OperationsTexteStyle.h"
#include "engine/text/TexteStyle.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kPassesMax = 256;
constexpr size_t kTexteMesureMax = 511;

// The walk over a staff's places: one at a time in the process.
struct EtatMarche {
  PorteeHandle staff = nullptr;
  int32_t ligne = 0;
  int32_t voulu = 0;       // wanted place from the start of the score
  int16_t mesure = 0;
  int32_t avant = 0;       // places before the current measure
  int16_t nb = 0;          // places of the current measure
  // Plain text of the current measure for the pass in passe; to be trusted only while charge is
  // true.
  char texte[kTexteMesureMax + 1] = "";
  bool charge = false;
  int16_t passe = -1;
};
EtatMarche gMarche;

void ResetMarche() { gMarche = EtatMarche{}; }
[[maybe_unused]] const bool kMarcheReset = RegisterStateReset(StateLayer::kEngine, ResetMarche);

// The lyric entries of the staves met in the open engraver pass, by staff.
struct PasseGraveur {
  PartitionHandle score = nullptr;
  std::unordered_map<PorteeHandle, IndexTexteMesures> index;
};
// The map is filled as staves are asked for, and emptied when a pass opens or closes.
PasseGraveur gPasse;

void ResetPasse() { gPasse = PasseGraveur{}; }
[[maybe_unused]] const bool kPasseReset = RegisterStateReset(StateLayer::kEngine, ResetPasse);

// The staff's index inside the open pass of its score, else null.
const IndexTexteMesures* IndexPasse(PorteeHandle staff) {
  // The staff must not be null here; SyllabesGraveurMesure has checked it.
  if (gPasse.score == nullptr || (*staff)->score != gPasse.score) return nullptr;
  // Each staff's index is built once per pass, so the lyrics must not be edited while the pass is
  // open.
  auto [it, nouveau] = gPasse.index.try_emplace(staff);
  if (nouveau) PrepareIndexTexteMesures(staff, BlocTexteParoles, &it->second);
  return &it->second;
}

// Holds a value at the 16-bit limits instead of letting it wrap: 40000 becomes 32767.
int16_t S16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

// Goes forward measure by measure until the wanted place falls in the current one. With 3 places
// in measure 0 and 4 in measure 1, place 5 passes the first (avant becomes 3) and stops at index 2
// of the second. The current measure's places stay in items between calls, so the caller must hand
// back the same array, unchanged, at each step.
bool Avance(PositionSyllabe* items, PositionSyllabe* out, int16_t* measureOut, int16_t* indexOut) {
  EtatMarche& w = gMarche;
  PartitionHandle score = w.staff != nullptr ? (*w.staff)->score : nullptr;
  const int16_t count = score != nullptr ? (*score)->measureCount : 0;
  while (w.mesure < count) {
    if (w.voulu < w.avant + w.nb) {
      const int16_t i = static_cast<int16_t>(w.voulu - w.avant);
      if (out != nullptr) {
        *out = items[i];
        // The collected places are relative to their measure; time and both x values are moved
        // here to the scale of the whole score.
        out->temps += GetTempsDebutMesure(score, w.mesure);
        out->x = S16(static_cast<int64_t>(out->x) + BarContentStartX(score, w.mesure));
        out->xMiseEnPage = S16(static_cast<int64_t>(out->xMiseEnPage) + GetXDebutNotesMesure(score, w.mesure));
      }
      if (measureOut != nullptr) *measureOut = w.mesure;
      if (indexOut != nullptr) *indexOut = i;
      return true;
    }
    w.avant += w.nb;
    // The cached text belongs to the measure being left, so the next SyllabeSuivante must load it
    // again.
    w.charge = false;
    if (++w.mesure < count) w.nb = CollectLineItems(items, w.staff, w.ligne, w.mesure, true);
  }
  // Past the last place: the measure given is the measure count, and out keeps what it held.
  if (measureOut != nullptr) *measureOut = count;
  if (indexOut != nullptr) *indexOut = 0;
  return false;
}

// The text with every "[...]" and "$(...)" removed; an unclosed one removes the rest.
std::string SansMarques(const char* p, size_t n) {
  std::string r;
  for (size_t i = 0; i < n; ++i) {
    const char* fin = nullptr;
    if (p[i] == '[') fin = "]";
    else if (p[i] == '$' && i + 1 < n && p[i + 1] == '(') fin = ")";
    // The inner loop stops on the closing sign and the outer ++i steps over it: "la[x]le" gives
    // "lale".
    if (fin == nullptr) {
      r += p[i];
      continue;
    }
    while (i < n && p[i] != *fin) ++i;
  }
  return r;
}

char* CopieBloc(const std::string& s, uint32_t tag) {
  char* out = IxelNewPtr(static_cast<int32_t>(s.size() + 1), tag);
  if (out != nullptr) std::memcpy(out, s.c_str(), s.size() + 1);
  return out;
}

// The records are copies, but their texte pointers are still those of the handle: free them once,
// through LibereSyllabesMemorisees.
std::vector<SyllabeMemorisee> Lit(Handle memory) {
  std::vector<SyllabeMemorisee> v;
  if (memory == nullptr) return v;
  v.resize(static_cast<size_t>(IxelGetHandleSize(memory)) / sizeof(SyllabeMemorisee));
  if (!v.empty()) std::memcpy(v.data(), *memory, v.size() * sizeof(SyllabeMemorisee));
  return v;
}

// Works in two steps: each record gets its new time from its event, then the line's texts are
// deleted and built again from the records. staff and its score must not be null.
void RestaureSyllabesPortee(PorteeHandle staff, int16_t kind, std::vector<SyllabeMemorisee>& records) {
  PartitionHandle score = (*staff)->score;
  std::unordered_map<int32_t, int32_t> debuts;
  for (int32_t i = 0; (*staff)->events != nullptr && i < (*staff)->eventCount; ++i) {
    const int32_t cle = reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[i].eventId;
    // Only positive ids serve as keys, as when the syllables were saved; if an id occurs twice,
    // emplace keeps the first event's start.
    if (cle > 0) debuts.emplace(cle, GetDebutEvenement(staff, i));
  }
  for (SyllabeMemorisee& r : records) {
    // Without a key the syllable keeps its old time. With one it follows its event: an offset of
    // 120 on an event now at 960 gives 1080. When the event is gone, nouveauTemps stays at -1 and
    // the syllable is left out below.
    if (r.cle < 0) {
      r.nouveauTemps = r.temps;
    } else if (auto it = debuts.find(r.cle); it != debuts.end()) {
      r.nouveauTemps = it->second + r.decalage;
    }
  }
  DeleteTextBlockByKey(staff, kind);
  // The start of the measure after the last one serves as the end of the score; a syllable whose
  // new time is at or past it is dropped.
  const int32_t fin = GetTempsDebutMesure(score, (*score)->measureCount);
  // Only the passes the records hold.
  int32_t passes = 0;
  for (const SyllabeMemorisee& r : records) passes = std::max<int32_t>(passes, r.passe + 1);
  for (int32_t passe = 0; passe < std::min(passes, kPassesMax); ++passe) {
    // The syllables of the pass, measure by measure.
    std::vector<std::pair<int32_t, const SyllabeMemorisee*>> places;
    for (const SyllabeMemorisee& r : records)
      if (r.passe == passe && r.nouveauTemps >= 0 && r.nouveauTemps < fin)
        places.push_back({GetMesureAtTemps(score, r.nouveauTemps), &r});
    // Sorted by measure alone: the stable sort keeps the saved order of the syllables that now
    // share a measure.
    std::stable_sort(places.begin(), places.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < places.size();) {
      const int32_t m = places[i].first;
      char* texte = nullptr;
      // The first syllable of the measure gives the base style of the whole inserted block.
      const TextStyleRecord style = places[i].second->style;
      for (; i < places.size() && places[i].first == m; ++i) {
        const char* syllabe = places[i].second->texte != nullptr ? places[i].second->texte : "";
        const char* plain = texte != nullptr ? StyledTextPlainPart(texte) : "";
        const size_t n = std::strlen(plain);
        // A space goes in only when the text does not already end with a separator: "la" and "le"
        // give "la le", while "sleep-" and "y" give "sleep-y" where '-' is a separator of the
        // line.
        if (n > 0 && !IsSeparateurSyllabe(kind, plain[n - 1])) texte = ExtraitEtAjouteTexteStyle(" ", 0, 1, texte);
        texte = ExtraitEtAjouteTexteStyle(syllabe, 0, StyledTextPlainLength(syllabe), texte);
      }
      if (texte != nullptr && *StyledTextPlainPart(texte) != 0)
        InsertTextBlock(staff, static_cast<int16_t>(m), static_cast<int16_t>(passe), kind, texte, &style);
      DisposeTextPtr(texte);
    }
  }
  MajPassagesTextes(staff);
}

}  // namespace

bool CollectStaffItems(PositionSyllabe* items, PorteeHandle staff, int32_t line, int32_t n, PositionSyllabe* out,
                       int16_t* measureOut, int16_t* indexOut) {
  // The old walk is dropped before the checks, so after a refusal ItemSuivantPortee has no staff
  // and returns false.
  ResetMarche();
  if (out != nullptr) *out = PositionSyllabe{};
  if (items == nullptr || staff == nullptr || (*staff)->score == nullptr || GetSousRecordPortee(staff, line) == nullptr) {
    if (measureOut != nullptr) *measureOut = 0;
    if (indexOut != nullptr) *indexOut = 0;
    return false;
  }
  gMarche.staff = staff;
  gMarche.ligne = line;
  gMarche.voulu = std::max(n, 0);
  // Avance collects only the measures it moves into, so the places of measure 0 must be there
  // before it runs.
  if ((*(*staff)->score)->measureCount > 0) gMarche.nb = CollectLineItems(items, staff, line, 0, true);
  return Avance(items, out, measureOut, indexOut);
}

bool ItemSuivantPortee(PositionSyllabe* items, PositionSyllabe* out, int16_t* measureOut, int16_t* indexOut) {
  if (items == nullptr || gMarche.staff == nullptr) return false;
  ++gMarche.voulu;
  return Avance(items, out, measureOut, indexOut);
}

// Copies the syllable at the walk's current place without moving the walk, and returns the
// separator that ends it, or 0 at the end of the text. A syllable can be the whole text of the
// measure, so the buffer needs kTexteMesureMax + 1 = 512 bytes.
char SyllabeSuivante(int32_t separatorMode, char* buffer, int16_t pass) {
  EtatMarche& w = gMarche;
  if (buffer != nullptr) buffer[0] = 0;
  if (w.staff == nullptr || buffer == nullptr) return 0;
  // The text is loaded again only after a change of measure or of pass.
  if (!w.charge || w.passe != pass) {
    GetTextBlockPlain(w.staff, w.ligne, w.mesure, pass, w.texte, nullptr);
    w.texte[kTexteMesureMax] = 0;
    w.charge = true;
    w.passe = pass;
  }
  const char* p = w.texte;
  // Steps over as many separators as there are places before this one in the measure: in "la le
  // li", index 2 passes two spaces and lands on "li". When the text has too few, the syllable
  // comes out empty.
  for (int32_t k = w.voulu - w.avant; k > 0 && *p != 0; ++p)
    if (IsSeparateurSyllabe(separatorMode, *p)) --k;
  size_t n = 0;
  while (p[n] != 0 && !IsSeparateurSyllabe(separatorMode, p[n])) ++n;
  std::memcpy(buffer, p, n);
  buffer[n] = 0;
  return p[n];
}

// The result is a new block that the caller must free. It is null when the time is outside the
// measures or when the measure has no text in this pass.
char* SyllabeAuTemps(PorteeHandle staff, int32_t time, int16_t pass, int16_t stripMarks) {
  if (staff == nullptr || (*staff)->score == nullptr) return nullptr;
  PartitionHandle score = (*staff)->score;
  const int32_t m = GetMesureAtTemps(score, time);
  if (m < 0 || m >= (*score)->measureCount) return nullptr;
  TextStyleRecord style{};
  const std::string texte = GetTextBlockData(staff, BlocTexteParoles, static_cast<int16_t>(m), pass, &style);
  if (*StyledTextPlainPart(texte.c_str()) == 0) return nullptr;
  PositionSyllabe items[kPositionsSyllabesMax];
  const int16_t n = CollectMeasureNoteItems(items, staff, static_cast<int16_t>(m), false);
  const int32_t dans = time - GetTempsDebutMesure(score, m);
  int32_t k = 0;
  // Takes the first place at or after the time: with places at 0, 240 and 480, a time of 300 gives
  // index 2 and 240 gives index 1. When all the places are earlier, the index is n, one past the
  // last.
  if (n > 0 && items[0].temps < dans) {
    k = n;
    for (int16_t i = 1; i < n; ++i)
      if (items[i].temps >= dans) {
        k = i;
        break;
      }
  }
  int32_t a = 0, b = 0;
  BornesSyllabe(1, texte.c_str(), k, &a, &b, nullptr);
  const LigneTextePortee* l = GetSousRecordPortee(staff, BlocTexteParoles);
  // The line's own style is the default for the cut text; the entry's style serves when the staff
  // has no such line.
  const TextStyleRecord defaut = l != nullptr ? TextStyleRecordDe(l->style) : style;
  char* syllabe = ExtraitTexteStyle(texte.c_str(), a, b, &defaut);
  if (syllabe == nullptr || stripMarks != 1) return syllabe;
  if (!IsStyledText(syllabe)) {
    char* r = CopieBloc(SansMarques(syllabe, std::strlen(syllabe)), FourCC("str2"));
    DisposeTextPtr(syllabe);
    return r;
  }
  // Styled: cleaned as marked text so that the runs stay on their characters.
  const int32_t longueur = static_cast<int32_t>(std::strlen(syllabe));
  Handle marque = StyledTextToMarkedText(syllabe, longueur);
  // Stays null when either conversion fails. The syllable is freed below in both cases, so the
  // caller then gets null and not the text with its marks.
  char* r = nullptr;
  if (marque != nullptr) {
    // The length is bounded by the handle's size, in case its content has no ending zero.
    std::string propre = SansMarques(*marque, strnlen(*marque, static_cast<size_t>(IxelGetHandleSize(marque))));
    Handle style2 = MarkedTextToStyledText(syllabe, longueur, propre.data());
    if (style2 != nullptr)
      r = CopieBloc(std::string(*style2, strnlen(*style2, static_cast<size_t>(IxelGetHandleSize(style2)))), FourCC("str2"));
    IxelDisposeHandle(style2);
    IxelDisposeHandle(marque);
  }
  DisposeTextPtr(syllabe);
  return r;
}

void AppliqueStyleTextePortee(PorteeHandle staff, const TEStyleEntry* style) {
  if (style == nullptr) return;
  // Only the low seven bits of the face, the QuickDraw style bits, are kept.
  const StyleTexte s{style->font, static_cast<int16_t>(style->face & 0x7F), static_cast<int16_t>(style->size),
                     style->color.red, style->color.green, style->color.blue, 0};
  AppliqueStyleLigne(staff, &s);
}

// Puts in each xTexte the x where that place's syllable ends when it starts at startX. With startX
// 10 and syllables 8 and 7 wide, the first two places get 18 and 17. Places beyond the text keep
// 0. It measures in the current port, so the caller sets the base style first, and the port is
// left in the style of the last run applied.
void MesureLargeursSyllabes(PorteeHandle staff, int32_t separatorMode, PositionSyllabe* items, int32_t startX,
                            int16_t count, const char* text, TEStyleRecordHandle styleRuns) {
  if (items == nullptr || count <= 0) return;
  const char* p = text != nullptr ? StyledTextPlainPart(text) : "";
  const int32_t longueur = static_cast<int32_t>(std::strlen(p));
  for (int16_t i = 0; i < count; ++i) items[i].xTexte = 0;
  if (longueur == 0) {
    items[0].xTexte = S16(startX);
    return;
  }
  GrafPtr port = nullptr;
  GetPort(&port);
  int32_t run = 0;
  const int32_t nRuns = styleRuns != nullptr ? (*styleRuns)->nRuns : 0;
  float x = static_cast<float>(startX);
  int16_t k = 0;
  // As the drawing takes notes: a run of separators after a syllable ends it once ("sleep- y"
  // is two syllables); on a chord-name line an underscore alone is a column of its own.
  bool syllabe = false;
  for (int32_t i = 0; i < longueur && k < count;) {
    // Catches up with each run that starts at or before this character, including those whose
    // start fell inside a skipped mark; the last one applied wins.
    while (run < nRuns && TEStyleRuns(styleRuns)[run].start <= i) {
      const int16_t e = TEStyleRuns(styleRuns)[run].style;
      if (e >= 0 && e < (*styleRuns)->nStyles) AppliqueStyleTextePortee(staff, &TEStyleEntries(styleRuns)[e]);
      ++run;
    }
    const char c = p[i];
    // Marks add no width. "$(...)" still counts as a syllable, so the next separator closes a
    // place for it, whereas "[...]" alone does not. Reading p[i + 1] is within the text, since the
    // ending zero follows the last character.
    const char* fin = c == '[' ? "]" : (c == '$' && p[i + 1] == '(') ? ")" : nullptr;
    if (fin != nullptr) {
      if (c == '$') syllabe = true;
      while (i < longueur && p[i] != *fin) ++i;
      ++i;
    } else if (IsSeparateurSyllabe(separatorMode, c)) {
      if (syllabe || (separatorMode != BlocTexteParoles && c == '_')) {
        items[k++].xTexte = S16(static_cast<int64_t>(x));
        x = static_cast<float>(startX);
      }
      syllabe = false;
      ++i;
    } else if (c == '\r' || c == '\n') {
      while (i < longueur && (p[i] == '\r' || p[i] == '\n')) ++i;
      // A run of line ends is as wide as one space and does not end the syllable.
      x += MeasureTextInPort(port, " ", 0, 1);
    } else {
      // Measures one whole UTF-8 character at a time; the max makes the loop advance by at least
      // one byte.
      const int32_t suivant = std::max(UTF8NextCharOffset(p, i, longueur), i + 1);
      x += MeasureTextInPort(port, p, i, suivant - i);
      syllabe = true;
      i = suivant;
    }
  }
  // The last syllable often has no separator after it to store its x. When the text did end with
  // one, x is back at startX and the next place gets that value.
  if (k < count) items[k].xTexte = S16(static_cast<int64_t>(x));
}

// Returns the number of lyric places of the measure, at most max, with their times from its start
// in offsets and the syllables' widths in points in widths. Arguments out of range, or a staff
// without a lyric line, give 0 and leave both arrays untouched.
int32_t SyllabesGraveurMesure(PorteeHandle staff, int32_t n, int32_t row, int32_t* offsets, int32_t* widths,
                              int32_t max) {
  if (staff == nullptr || offsets == nullptr || widths == nullptr || max <= 0 || n < 0 || n > INT16_MAX || row < 0 ||
      row > INT16_MAX)
    return 0;
  if (GetSousRecordPortee(staff, BlocTexteParoles) == nullptr) return 0;
  PositionSyllabe items[kPositionsSyllabesMax];
  const int32_t nb = std::min<int32_t>(CollectLineItems(items, staff, BlocTexteParoles, S16(n), false), max);
  if (nb <= 0) return 0;
  TextStyleRecord style{};
  // Inside an open pass the entry is found through the staff's prepared index; outside one it is
  // searched for directly.
  const IndexTexteMesures* index = IndexPasse(staff);
  const int16_t entree = index != nullptr ? TrouveEntreeTexteMesure(*index, S16(n), S16(row))
                                          : TrouveEntreeTexteMesure(staff, BlocTexteParoles, S16(n), S16(row));
  const std::string texte = GetTextBlockDataIndex(staff, entree, &style);
  for (int32_t k = 0; k < nb; ++k) {
    offsets[k] = items[k].temps;
    widths[k] = 0;
  }
  // A measure without text still gives its places, each with a width of 0.
  if (*StyledTextPlainPart(texte.c_str()) == 0) return nb;
  // Measured in points, in the style the entry is drawn with, then its own runs.
  GrafPtr avant = GetOffscreenPartage();
  // The zoom is a shared setting and is put back after the measuring, together with the port; an
  // exit added in between would have to restore both.
  const int16_t zoom = GetZoomResolution();
  SetZoomResolution(72);
  const StyleTexte s{style.font, style.face, style.size, style.red, style.green, style.blue, 0};
  // The base style must come before the runs, which replace it only from the character where each
  // one starts.
  AppliqueStyleLigne(staff, &s);
  TEStyleRecordHandle runs = GetStyleEntreeTexteIndex(staff, entree);
  MesureLargeursSyllabes(staff, BlocTexteParoles, items, 0, S16(nb), texte.c_str(), runs);
  if (runs != nullptr) TEDisposeStyle(runs);
  // Syllables stand a space apart, as words do.
  GrafPtr port = nullptr;
  GetPort(&port);
  // Measured after the syllables, so the space has the width of the style then left in the port;
  // 0.5 rounds it to the nearest point.
  const auto espace = static_cast<int32_t>(MeasureTextInPort(port, " ", 0, 1) + 0.5f);
  SetZoomResolution(zoom);
  SetPort(avant);
  // A syllable of 20 with a space of 3 takes 23; a place without a syllable stays at 0 and gets no
  // space.
  for (int32_t k = 0; k < nb; ++k) widths[k] = items[k].xTexte > 0 ? items[k].xTexte + espace : 0;
  return nb;
}

// Opening and closing both throw away the indexes, so a new pass sees the lyrics as they are then;
// score is ignored when closing.
void PasseGraveurSyllabes(PartitionHandle score, bool open) {
  ResetPasse();
  if (open) gPasse.score = score;
}

// The returned handle holds an array of SyllabeMemorisee, each owning its text. It must go once to
// RestaureSyllabesPartition or LibereSyllabesMemorisees, as disposing of the handle alone would
// leak the texts. A null score gives an empty handle, and a failed allocation gives null.
Handle MemoriseSyllabesPartition(PartitionHandle score, int16_t lineKind) {
  Handle memory = IxelNewHandle(0, FourCC("hstx"));
  if (memory == nullptr || score == nullptr || (*score)->staves == nullptr) return memory;
  std::vector<SyllabeMemorisee> records;
  PositionSyllabe items[kPositionsSyllabesMax];
  for (int16_t s = 0; s < (*score)->staffCount; ++s) {
    PorteeHandle staff = (*score)->staves[s];
    const LigneTextePortee* l = staff != nullptr ? GetSousRecordPortee(staff, lineKind) : nullptr;
    if (l == nullptr || NbBlocsTexteDeType(staff, lineKind) == 0) continue;
    int32_t passes = 0;
    // The number of passes comes from the highest passage, so gaps count: passages 0 and 2 give 3
    // passes.
    for (int16_t b = 0; b < (*staff)->textBlockCount; ++b)
      if (const BlocTexte* bloc = GetBlocTexte(staff, b); bloc != nullptr && bloc->type == lineKind)
        passes = std::max<int32_t>(passes, bloc->passage + 1);
    passes = std::clamp(passes, 1, kPassesMax);
    IndexTexteMesures entrees;
    PrepareIndexTexteMesures(staff, lineKind, &entrees);
    const int32_t count = (*staff)->eventCount;
    for (int16_t m = 0; m < (*score)->measureCount; ++m) {
      // Lyrics have their places under the notes; the other kinds follow the placement settings of
      // their line.
      const int16_t n = lineKind == BlocTexteParoles
                            ? CollectMeasureNoteItems(items, staff, m, true)
                            : CollectMeasureItems(items, staff, l->placement, l->nbPlacement, m, false, true, true, false);
      const int32_t debut = GetTempsDebutMesure(score, m);
      for (int16_t passe = 0; passe < passes && n > 0; ++passe) {
        TextStyleRecord style{};
        const std::string texte = GetTextBlockData(entrees, m, passe, &style);
        if (*StyledTextPlainPart(texte.c_str()) == 0) continue;
        for (int16_t k = 0; k < n; ++k) {
          int32_t a = 0, b = 0, reste = 0;
          BornesSyllabe(lineKind, texte.c_str(), k, &a, &b, &reste);
          // A positive reste or an empty range ends this pass in the measure, and the places after
          // it get no record.
          if (reste > 0 || a >= b) break;
          SyllabeMemorisee r{};
          r.staff = staff;
          r.texte = ExtraitTexteStyle(texte.c_str(), a, b, &style);
          r.mesure = m;
          r.passe = passe;
          r.syllabe = k;
          r.tempsDansMesure = items[k].temps;
          r.temps = debut + items[k].temps;
          r.style = style;
          // Means not placed yet; RestaureSyllabesPortee drops a record that still has it.
          r.nouveauTemps = -1;
          r.cle = -1;
          // The event at the time, or the one before it when the time lies before its start.
          int32_t e = GetEvenementAtTemps(staff, r.temps);
          const int32_t debutTrouve = e < count ? GetDebutEvenement(staff, e) : 0;
          // With events at 0 and 480 and a time of 300, a found index of 1 goes back to 0, and the
          // offset stored is 300.
          if (e >= count || r.temps < debutTrouve) --e;
          // Without events the index becomes -1: the record keeps its key of -1 and goes back by
          // its time alone.
          e = std::min(e, count - 1);
          if (e >= 0 && (*staff)->events != nullptr) {
            const int32_t cle = reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[e].eventId;
            // Departs from an offset of 0 on a found event: a time inside a measure rest keeps its place.
            if (cle > 0) {
              r.cle = cle;
              r.decalage = r.temps - GetDebutEvenement(staff, e);
            }
          }
          records.push_back(r);
        }
      }
    }
  }
  // The restore relies on this order, since it rebuilds each measure's text in the order of the
  // records.
  std::stable_sort(records.begin(), records.end(), [](const SyllabeMemorisee& a, const SyllabeMemorisee& b) {
    return CompareSyllabesMemorisees(&a, &b) < 0;
  });
  const int32_t taille = static_cast<int32_t>(records.size() * sizeof(SyllabeMemorisee));
  IxelSetHandleSize(memory, taille);
  // When the handle could not take the new size, nothing else points to the texts, so they are
  // freed here before giving up.
  if (IxelGetHandleSize(memory) != taille) {
    for (SyllabeMemorisee& r : records) DisposeTextPtr(r.texte);
    IxelDisposeHandle(memory);
    return nullptr;
  }
  if (taille > 0) std::memcpy(*memory, records.data(), static_cast<size_t>(taille));
  return memory;
}

// Uses up the handle even when the score is null. Records are matched by staff handle, so the
// staves must be the same ones as when saved; records of a staff no longer in the score are freed
// without being placed. A staff with no records keeps its present texts.
void RestaureSyllabesPartition(PartitionHandle score, int16_t lineKind, Handle memory) {
  std::vector<SyllabeMemorisee> records = Lit(memory);
  if (score != nullptr && (*score)->staves != nullptr) {
    for (int16_t s = 0; s < (*score)->staffCount; ++s) {
      PorteeHandle staff = (*score)->staves[s];
      if (staff == nullptr || GetSousRecordPortee(staff, lineKind) == nullptr) continue;
      std::vector<SyllabeMemorisee> siens;
      for (const SyllabeMemorisee& r : records)
        if (r.staff == staff) siens.push_back(r);
      if (!siens.empty()) RestaureSyllabesPortee(staff, lineKind, siens);
    }
  }
  LibereSyllabesMemorisees(memory);
}

// The texts go first, since their addresses are read from the handle.
void LibereSyllabesMemorisees(Handle memory) {
  for (SyllabeMemorisee& r : Lit(memory)) DisposeTextPtr(r.texte);
  IxelDisposeHandle(memory);
}

// Searches from the first event and gives -1 when no event has the key.
int32_t GetDebutEvenementCle(PorteeHandle staff, int32_t key) {
  if (staff == nullptr || (*staff)->events == nullptr) return -1;
  for (int32_t i = 0; i < (*staff)->eventCount; ++i)
    if (reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[i].eventId == key) return GetDebutEvenement(staff, i);
  return -1;
}

// Orders by staff index, then pass, time and syllable number; a record without a staff counts as
// index -1 and comes first.
int32_t CompareSyllabesMemorisees(const SyllabeMemorisee* a, const SyllabeMemorisee* b) {
  const int32_t sa = a->staff != nullptr ? (*a->staff)->index : -1, sb = b->staff != nullptr ? (*b->staff)->index : -1;
  if (sa != sb) return sa < sb ? -1 : 1;
  if (a->passe != b->passe) return a->passe < b->passe ? -1 : 1;
  if (a->temps != b->temps) return a->temps < b->temps ? -1 : 1;
  if (a->syllabe != b->syllabe) return a->syllabe < b->syllabe ? -1 : 1;
  return 0;
}
