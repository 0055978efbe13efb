/*
 * Turns a staff's lyric line into one styled edit record and back into text blocks, one for each
 * visit of a measure. AnalyseLigne walks the measures in playing or written order, gathers their
 * texts in an Assemblage and fills the record in one go; in export form a "/" closes each measure
 * kept, and SetScoreTextElement splits on it. ReconstruitLigneParoles chains the two, or takes a
 * shortcut for simple lines, then recomputes heights and may widen measures for their syllables.
 * The map filled by the parse serves the searches by played index and by time. The rest switches a
 * staff's lyrics on or off and rates staves as candidates for the theme.
 */
#include "engine/editing/LignesParoles.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/editing/Defilement.h"
#include "engine/editing/SaisieLigne.h"
#include "toolkit/drawing/IxelPorts.h"
#include "engine/files/ScoreFiles.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/playback/Playback.h"
#include "engine/drawing/Offscreens.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/files/OrdreLecture.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/Zoom.h"
#include "engine/playback/Lecteur.h"
#include "engine/score/Document.h"
#include "engine/score/TextStyleRecord.h"
#include "engine/score/Groupes.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/PreserveObjets.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/stafftypes/BandesPortees.h"
#include "engine/stafftypes/PorteesChantees.h"
#include "engine/text/DessinTextes.h"
#include "engine/text/LignesTexte.h"
#include "engine/text/OperationsTexteStyle.h"
#include "engine/text/TexteStyle.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/strings/StringUtilities.h"
#include "toolkit/text/IxelTEStyle.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Longest entry in bytes. SetScoreTextElement cuts at this length and ReconstruitLigneSimple
// refuses anything longer, so the shortcut never keeps a text that the full path would have cut.
constexpr size_t kEntreeMax = 511;

// (measure, pass) of each entry of the text.
std::vector<std::pair<int32_t, int16_t>> Entrees(PartitionHandle score, int16_t kind,
                                                 int32_t extra) {
  std::vector<std::pair<int32_t, int16_t>> e;
  if (score == nullptr) return e;
  const PartitionRecord& s = **score;
  // Only lyrics follow the play order; for another kind there is one entry per measure, with pass
  // 0. The count is held to what the handle really contains.
  if (kind == BlocTexteParoles && s.playOrder != nullptr && s.playOrderCount > 0) {
    int32_t n = IxelGetHandleSize(s.playOrder) / static_cast<int32_t>(sizeof(EntreeOrdreJeu));
    if (n > s.playOrderCount) n = s.playOrderCount;
    std::vector<int16_t> vues(static_cast<size_t>(s.measureCount > 0 ? s.measureCount : 0), 0);
    for (int32_t i = 0; i < n; ++i) {
      int32_t m = HandleData<EntreeOrdreJeu>(s.playOrder)[i].mesure;
      // AnalyseLigne passes over the same out-of-range visits. Both must agree, since the n-th
      // piece of the exported text is stored at the n-th place of this list.
      if (m < 0 || m >= s.measureCount) continue;
      // Passes count from 0: a play order of measures 0, 1, 0 gives (0, 0), (1, 0), (0, 1).
      e.push_back({m, vues[static_cast<size_t>(m)]++});
    }
    return e;
  }
  for (int32_t m = 0; m < s.measureCount + extra; ++m) e.push_back({m, 0});
  return e;
}

// Size of the work buffer with its final zero, so at most 16383 bytes of a text are kept.
constexpr int32_t kTamponParoles = 16384;
constexpr int32_t kRunMax = 1000000;

bool Commence(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The lyric syntax of the normal form over n bytes.
std::string FiltreParoles(const char* p, int32_t n, int16_t line, bool tirets) {
  // Bracketed text and "$(...)" are dropped with their closing sign; an unclosed one swallows the
  // rest of the run. Without `tirets`, the lyric "Hal-le_lu=jah[x]" becomes "Halle lu-jah"; with
  // it, the "-" stays and the "=" becomes "^", so the two cannot be confused.
  std::string r;
  for (int32_t i = 0; i < n; ++i) {
    const char c = p[i];
    if (c == '[') {
      while (i < n && p[i] != ']') ++i;
    } else if (c == '$' && i + 1 < n && p[i + 1] == '(') {
      while (i < n && p[i] != ')') ++i;
    } else if (c == '-') {
      if (tirets) r += c;
    } else if (c == '_' || c == '^') {
      r += ' ';
    } else if (c == '=' && line == BlocTexteParoles) {
      r += tirets ? '^' : '-';
    } else {
      r += c;
    }
  }
  return r;
}

// The block's text copied into the work buffer; a longer one is cut before the character
// that would not fit (`coupe` then set).
void CopieTampon(const BlocTexte* b, std::vector<char>& tampon, bool* coupe) {
  tampon[0] = 0;
  if (b == nullptr || b->texte == nullptr) return;
  const int32_t taille = IxelGetHandleSize(b->texte);
  const char* src = *b->texte;
  size_t n = strnlen(src, static_cast<size_t>(taille));
  if (n >= tampon.size()) {
    // One byte is left for the final zero. If the first byte left out continues a UTF-8 character,
    // the loop steps back to that character's lead byte, which is left out too: a two-byte
    // character starting at 16382 gives a text of 16382 bytes.
    n = tampon.size() - 1;
    while (n > 0 && (static_cast<unsigned char>(src[n]) & 0xC0) == 0x80) --n;
    *coupe = true;
  }
  std::memcpy(tampon.data(), src, n);
  tampon[n] = 0;
}

// `format` must hold exactly one %s, which receives the staff's name. Nothing is shown during a
// silent load.
void Signale(PorteeHandle staff, const char* format) {
  if (IsChargementSilencieux()) return;
  char nom[256] = "";
  CopieNomPortee(staff, nom);
  char message[400];
  std::snprintf(message, sizeof message, format, nom);
  Avertissement(nullptr, 0, message);
}

// The assembled text and the style of each of its pieces, put into the record at the end
// in one pass (inserting piece by piece lays the growing line out again each time).
struct Assemblage {
  std::string texte;
  // Byte offset in `texte` where each piece starts, with its style. Offsets rise strictly because
  // Ajoute ignores empty pieces, so no two boundaries fall on the same place.
  std::vector<std::pair<int32_t, TextStyleRecord>> styles;
  void Ajoute(const std::string& piece, const TextStyleRecord& style) {
    if (piece.empty()) return;
    styles.push_back({static_cast<int32_t>(texte.size()), style});
    texte += piece;
  }
};

TextStyle StyleEdition(const TextStyleRecord& s) {
  // A size of 0 means 12, and the top bit of the face is not passed on to the editor.
  return TextStyle{s.font, static_cast<uint8_t>(s.face & 0x7F), static_cast<int16_t>(s.size == 0 ? 12 : s.size),
                   RGBColor{s.red, s.green, s.blue}, s.spacing};
}

void Remplit(TEHandle te, const Assemblage& a) {
  // The text goes in first, because the boundaries inserted below are offsets into it.
  TESetText(a.texte.data(), static_cast<int32_t>(a.texte.size()), te);
  auto record = reinterpret_cast<TEStyleRecordHandle>(TEGetStyleHandle(te));
  if (record == nullptr) return;
  for (const auto& [offset, style] : a.styles) {
    const TextStyle t = StyleEdition(style);
    TEStyleEntry e{};
    TextStyleToStyleEntry(&t, &e);
    const int16_t k = AddStyleEntry(&e, record, te);
    // A piece whose style could not be added gets no boundary of its own, so its text stays in the
    // run before it.
    if (k >= 0) InsertRunBoundary(offset, k, record);
  }
  // Neighbouring pieces often share a style, such as a measure's text and its "/"; their runs are
  // joined only once all boundaries are in.
  MergeStyleRuns(record, 0, (*record)->nRuns - 1);
}

// A run of text, filtered (normal form) or with "/" as a backslash (export form).
std::string PieceParoles(const char* p, int32_t n, int16_t line, bool exportMode, bool tirets) {
  if (!exportMode) return FiltreParoles(p, n, line, tirets);
  std::string morceau(p, static_cast<size_t>(n));
  // A "/" inside a measure's text would read as the end of the measure. SetScoreTextElement turns
  // the backslash back into "/" after splitting, so a backslash typed in the text also comes back
  // as "/".
  std::replace(morceau.begin(), morceau.end(), '/', '\\');
  return morceau;
}

// A styled text's runs split by the work record.
void AjouteRunsStyles(PorteeHandle staff, TEHandle temp, Assemblage& a, const char* texte, const TextStyleRecord& style,
                      int16_t line, bool exportMode, bool tirets) {
  SetTextFromStyledData(temp, texte, static_cast<int32_t>(std::strlen(texte)), &style);
  auto record = reinterpret_cast<TEStyleRecordHandle>(TEGetStyleHandle(temp));
  Handle h = TEGetText(temp);
  // The length is held to the size of the text handle, so that no run can read beyond it.
  const int32_t longueur = h != nullptr ? std::min((*temp)->length, IxelGetHandleSize(h)) : 0;
  if (record == nullptr || longueur <= 0) return;
  const int32_t nRuns = (*record)->nRuns;
  int32_t avant = 0;
  for (int32_t i = 0; i < nRuns; ++i) {
    const TEStyleRun run = TEStyleRuns(record)[i];
    // A run ends where the next one starts, so the table must hold one more entry than nRuns. The
    // end is also held to the text's length.
    const int32_t fin = std::min(TEStyleRuns(record)[i + 1].start, longueur);
    // Runs that go backwards or are too long stop the reading of this text; the pieces already
    // gathered from it stay in the assembly.
    if (run.start < avant || fin - run.start > kRunMax) {
      Signale(staff, "Bad data in lyrics, staff '%s'");
      return;
    }
    avant = run.start;
    if (fin <= run.start) continue;
    // The line's style serves when the run's index points outside the style table.
    TextStyleRecord s = style;
    if (run.style >= 0 && run.style < (*record)->nStyles) {
      TextStyle t{};
      StyleEntryToTextStyle(&TEStyleEntries(record)[run.style], &t);
      s = TextStyleRecord{t.font, t.face, t.size, t.color.red, t.color.green, t.color.blue, t.lineSpacing};
    }
    a.Ajoute(PieceParoles(*h + run.start, fin - run.start, line, exportMode, tirets), s);
  }
}

// A bar's text as the work record's one run of the line's style would give it back.
TextStyleRecord StyleRunUnique(const TextStyleRecord& style) {
  // The style goes into a style entry and comes back out, so that it carries the same values as
  // one read from a run. Plain and styled texts with equal styles then compare equal.
  const TextStyle edition = StyleEdition(style);
  TEStyleEntry e{};
  ApplyTextStyleToEntry(kTEStyleAll, &edition, &e);
  TextStyle t{};
  StyleEntryToTextStyle(&e, &t);
  return TextStyleRecord{t.font, t.face, t.size, t.color.red, t.color.green, t.color.blue, t.lineSpacing};
}

// The text's style runs, each filtered (normal form) or with "/" as a backslash (export
// form), gathered in its own style.
void AjouteRuns(PorteeHandle staff, TEHandle temp, Assemblage& a, const char* texte, const TextStyleRecord& style,
                int16_t line, bool exportMode, bool tirets) {
  // An empty text adds nothing, not even a style.
  if (*texte == 0) return;
  // Plain text is one run of the line's style: no need to split it.
  if (!IsStyledText(texte)) {
    const size_t n = std::strlen(texte);
    if (n > static_cast<size_t>(kRunMax)) {
      Signale(staff, "Bad data in lyrics, staff '%s'");
      return;
    }
    a.Ajoute(PieceParoles(texte, static_cast<int32_t>(n), line, exportMode, tirets), StyleRunUnique(style));
    return;
  }
  AjouteRunsStyles(staff, temp, a, texte, style, line, exportMode, tirets);
}

// The entries of a rebuilt lyric line, bar by bar, and the style they share.
struct LigneReconstruite {
  bool faite = false;
  TextStyleRecord style{};
  std::vector<std::pair<int16_t, std::string>> entrees;
};

// The rebuild of a line without a play order whose entries are plain texts of at most 511 bytes:
// the entries that the parse of the whole line (export form) and its writing back bar by bar
// give, from a record holding one text of each style of the line, in their order (the style
// table, each style's index and the style at the start are those of the whole line's record).
// False, nothing made, for any other line.
bool ReconstruitLigneSimple(PorteeHandle staff, int16_t line, const LigneTextePortee& l, const TextStyleRecord& styleLigne,
                            LigneReconstruite* out) {
  PartitionHandle score = (*staff)->score;
  const int32_t nbMesures = (*score)->measureCount;
  // With a play order a measure may have several passes, which this shortcut does not handle: it
  // reads and writes pass 0 alone.
  if (((*score)->playOrder != nullptr && (*score)->playOrderCount > 0) || nbMesures <= 0) return false;
  IndexTexteMesures index;
  PrepareIndexTexteMesures(staff, line, &index);
  // Holds one "x" for each distinct style instead of the whole line, so its cost depends on the
  // number of styles and not on the length of the text.
  Assemblage reduit;
  std::vector<TextStyleRecord> vus;
  // The offset in the reduced record of the style's text.
  auto place = [&](const TextStyleRecord& style) {
    for (size_t i = 0; i < vus.size(); ++i)
      if (std::memcmp(&vus[i], &style, sizeof style) == 0) return static_cast<int32_t>(i);
    // Each new style adds exactly one byte, so its index in `vus` is also its offset in the
    // reduced text: the third distinct style stands at offset 2.
    vus.push_back(style);
    reduit.Ajoute("x", style);
    return static_cast<int32_t>(vus.size() - 1);
  };
  std::vector<int32_t> places;
  std::vector<std::pair<int16_t, std::string>> textes;
  for (int32_t u = 0; u < nbMesures; ++u) {
    const BlocTexte* b = GetBlocTexte(staff, TrouveEntreeTexteMesure(index, static_cast<int16_t>(u), 0));
    // A measure without a block takes the line's style, as in AnalyseLigne, where a measure's
    // style starts from it.
    TextStyleRecord style = styleLigne;
    std::string texte;
    if (b != nullptr) {
      style = b->style;
      if (b->texte != nullptr) texte.assign(*b->texte, strnlen(*b->texte, static_cast<size_t>(IxelGetHandleSize(b->texte))));
    }
    if (style.size == 0) style.size = 12;
    if (!texte.empty()) {
      // False sends the caller to the full parse. Nothing has been written to the staff yet, so
      // giving up here costs only the work done so far.
      if (texte.size() > kEntreeMax || IsStyledText(texte.c_str())) return false;
      // The text's style is placed before the raw style of the measure's "/" below. The full parse
      // adds them in this order, and the order decides the indexes in the style table.
      places.push_back(place(StyleRunUnique(style)));
      // The export form's backslash for "/" comes back as "/", as a backslash does.
      std::replace(texte.begin(), texte.end(), '\\', '/');
      textes.push_back({static_cast<int16_t>(u), std::move(texte)});
    }
    // Done for empty measures too: in the export form their "/" also brings a style into the
    // table.
    place(style);
  }
  const Rect dest{0, 0, 0, 0}, vue{0, 0, 32000, 32000};
  TEHandle te = TEStyleNew(&dest, &vue);
  if (te == nullptr) return false;
  TESetUTF8Mode(te, l.utf8 != 0);
  TESetWordWrap(0, te);
  Remplit(te, reduit);
  auto record = reinterpret_cast<TEStyleRecordHandle>(TEGetStyleHandle(te));
  char* styles = record != nullptr ? GetStyledTextOfEdit(te, 0, nullptr) : nullptr;
  bool ok = styles != nullptr && GetStyledTextStyleAt(styles, 0, &out->style);
  std::vector<std::pair<int16_t, std::string>> morceaux;
  for (size_t i = 0; ok && i < textes.size(); ++i) {
    // The text's style is found again through the offset of its "x": the run covering it gives the
    // index that the styled entry must carry.
    const int32_t run = FindRunIndex(reduit.styles[static_cast<size_t>(places[i])].first, record);
    ok = run >= 0;
    if (ok) morceaux.push_back({TEStyleRuns(record)[run].style, std::move(textes[i].second)});
  }
  TEDispose(te);
  if (ok) {
    std::vector<std::string> entrees = TextesStyleUnRun(styles, morceaux);
    out->entrees.clear();
    // The texts were moved into `morceaux`, but the measure numbers in `textes` are still valid.
    // Entry i belongs to the i-th measure that has a text.
    for (size_t i = 0; i < entrees.size(); ++i) out->entrees.push_back({textes[i].first, std::move(entrees[i])});
    out->faite = true;
  }
  DisposeTextPtr(styles);
  return ok;
}

// The entries written back in their bars, the other entries of the line gone.
void EcritLigneReconstruite(PorteeHandle staff, int16_t line, const LigneReconstruite& r) {
  // The old blocks go first, so each insertion can ask for a new block with index -1. The texts in
  // `r` are copies and do not depend on the blocks deleted here.
  DeleteTextBlockByKey(staff, line);
  for (const auto& [bar, texte] : r.entrees) InsertTextBlockIndex(staff, -1, bar, 0, line, texte.c_str(), &r.style);
}

// The lyric parse of AnalyseParoles. For the line's rebuild (`rebuild`), which only reads the
// record's text and styles: a line without entries gives no record, a line that the rebuild
// makes without the parse (`simple`, given) gives its entries there, and the record is not
// laid out.
TEHandle AnalyseLigne(PorteeHandle staff, int16_t line, bool exportMode, bool keepHyphens, Handle map,
                      int16_t verse, int32_t first, int32_t last, bool writtenOrder, bool rebuild,
                      LigneReconstruite* simple = nullptr) {
  if (staff == nullptr || (*staff)->score == nullptr) return nullptr;
  PartitionHandle score = (*staff)->score;
  // The parse works at resolution 72. Each return from here on must put the caller's resolution
  // back.
  const int16_t zoom = GetZoomResolution();
  SetZoomResolution(72);
  TrieBlocsTexte(staff);
  LigneTextePortee* l = GetSousRecordPortee(staff, line);
  if (l == nullptr) {
    SetZoomResolution(zoom);
    return nullptr;
  }
  const TextStyleRecord styleLigne = TextStyleRecordDe(l->style);
  AppliqueStyleTexte(&styleLigne);
  // Done before the count below, so that a line holding nothing but empty texts is treated as a
  // line without entries.
  SupprimeTextesVides(staff);
  // The order matters: an empty line returns without trying the shortcut, and the shortcut runs
  // only when the caller gave a place for its result. In both cases the null record is not a
  // failure; `simple->faite` tells them apart.
  if (rebuild && (NbBlocsTexteDeType(staff, line) == 0 ||
                  (simple != nullptr && ReconstruitLigneSimple(staff, line, *l, styleLigne, simple)))) {
    SetZoomResolution(zoom);
    return nullptr;
  }
  const Rect dest{0, 0, 0, 0}, vue{0, 0, 32000, 32000};
  TEHandle te = TEStyleNew(&dest, &vue);
  TEHandle temp = te != nullptr ? TEStyleNew(&dest, &vue) : nullptr;
  if (te == nullptr || temp == nullptr) {
    if (te != nullptr) TEDispose(te);
    SetZoomResolution(zoom);
    return nullptr;
  }
  TESetUTF8Mode(te, l->utf8 != 0);
  // Word wrap off: in the empty destination every character would take a line of its own,
  // at a cost that grows with the square of the text. Callers that lay it out turn it on.
  TESetWordWrap(0, te);
  TESetWordWrap(0, temp);
  // The work record only splits texts into runs: drawn into the current port (an open dialog's
  // window) each of its selections would cost a redraw.
  TEInhibitRedraw(temp);
  Assemblage assemble;

  const int32_t nbMesures = std::max<int32_t>((*score)->measureCount, 0);
  int32_t nbJoues = 0;
  if ((*score)->playOrder != nullptr && (*score)->playOrderCount > 0)
    nbJoues = std::min<int32_t>((*score)->playOrderCount,
                                IxelGetHandleSize((*score)->playOrder) / static_cast<int32_t>(sizeof(EntreeOrdreJeu)));
  // Chords are read in written order, as is any line when `writtenOrder` is set. Each measure is
  // then visited once.
  const bool ordreJeu = nbJoues > 0 && line != BlocTexteAccords && !writtenOrder;
  const int32_t nbVisites = ordreJeu ? nbJoues : nbMesures;
  // What is kept for a measure between its visits: how often it was met, and the style last used
  // there.
  struct Passe {
    int16_t compteur;
    TextStyleRecord style;
  };
  std::vector<Passe> passes(static_cast<size_t>(ordreJeu ? std::max(nbMesures, nbJoues) : nbMesures),
                            Passe{0, styleLigne});
  // A range applies only when `first` is below `last`, and it includes `last`; 0, 0 therefore
  // means the whole line. It counts visits and not measures when the play order is followed.
  const bool plage = first < last;
  const int32_t debutPlage = std::max(first, 0), finPlage = std::min(last, nbVisites);
  std::vector<char> tampon(kTamponParoles);
  bool coupe = false, duplique = true;
  int32_t debutJoue = 0;
  IndexTexteMesures entrees, paroles;
  PrepareIndexTexteMesures(staff, line, &entrees);
  // Where an earlier verse must be repeated it is looked for among the lyrics, whatever line is
  // being read, hence this second index.
  if (line != BlocTexteParoles) PrepareIndexTexteMesures(staff, BlocTexteParoles, &paroles);
  const IndexTexteMesures& versets = line == BlocTexteParoles ? entrees : paroles;
  for (int32_t t = 0; t < nbVisites; ++t) {
    const int32_t u = ordreJeu ? HandleData<EntreeOrdreJeu>((*score)->playOrder)[t].mesure : t;
    // A play order may name a measure that does not exist; such a visit gives no text, no "/" and
    // no map entry.
    if (u < 0 || u >= nbMesures) continue;
    Passe& p = passes[static_cast<size_t>(u)];
    const int16_t r = p.compteur;
    // Counted before the filters, so that visits outside the range still number the later ones. On
    // the second visit r is 1 and the counter 2: `verse` counts from 1, the stored pass from 0.
    if (p.compteur < INT16_MAX) ++p.compteur;
    if ((verse >= 1 && verse != p.compteur) || (plage && (t < debutPlage || t > finPlage))) continue;
    const int16_t index = TrouveEntreeTexteMesure(entrees, static_cast<int16_t>(u), r);
    const BlocTexte* b = GetBlocTexte(staff, index);
    // Without a block of its own, a later visit keeps the style of the measure's previous kept
    // visit.
    TextStyleRecord style = p.style;
    CopieTampon(b, tampon, &coupe);
    if (b != nullptr) {
      style = b->style;
      const char* plain = StyledTextPlainPart(tampon.data());
      // These marks are read only when a map is asked for. The setting lasts until another mark
      // changes it, not just for this measure.
      if (map != nullptr && Commence(plain, "[!dup]")) duplique = true;
      else if (map != nullptr && Commence(plain, "[!nodup]")) duplique = false;
    }
    if (style.size == 0) style.size = 12;
    p.style = style;
    // A bar played again without its own verse repeats the latest earlier one.
    if (*StyledTextPlainPart(tampon.data()) == 0 && duplique && ordreJeu && !exportMode) {
      // Goes back from the pass just before this one to pass 0 and stops at the first with visible
      // text. Only the text is borrowed: the style stays the one chosen above. With verses at
      // passes 0 and 1, pass 3 repeats pass 1.
      for (int16_t k = static_cast<int16_t>(r - 1); k >= 0; --k) {
        const BlocTexte* avant = GetBlocTexte(staff, TrouveEntreeTexteMesure(versets, static_cast<int16_t>(u), k));
        if (avant == nullptr) continue;
        CopieTampon(avant, tampon, &coupe);
        if (*StyledTextPlainPart(tampon.data()) != 0) break;
        tampon[0] = 0;
      }
    }
    // The entry is written before the measure's text is added, so its offset is where that text
    // will start.
    if (map != nullptr) {
      const int32_t duree = GetDureeMesure(score, u);
      // The played end is included: two measures of 1000 ticks cover 0 to 999 and 1000 to 1999.
      // Skipped visits add no time, so with a verse or a range the times count only the measures
      // kept.
      EntreeParoles e{index, static_cast<int16_t>(t), static_cast<int16_t>(u),
                      static_cast<int32_t>(assemble.texte.size()), debutJoue,
                      debutJoue + duree - 1};
      IxelPtrAndHand(&e, map, static_cast<int32_t>(sizeof e));
      debutJoue += duree;
    }
    AjouteRuns(staff, temp, assemble, tampon.data(), style, line, exportMode, keepHyphens);
    // Added for empty measures too, since position alone tells which measure a piece belongs to:
    // "la", nothing, "lo" gives "la//lo/".
    if (exportMode) assemble.Ajoute("/", style);
  }
  TEDispose(temp);
  Remplit(te, assemble);
  // Texts longer than the work buffer were cut.
  if (coupe) Signale(staff, "Lyrics text cut to 16384 bytes, staff '%s'");
  // A rebuild only takes the text and styles out again, so it does without layout, activation and
  // selection.
  if (!rebuild) {
    TECalText(te);
    TEActivate(te);
    TEAutoView(true, te);
    TESetSelect(0, 0, te);
  }
  SetZoomResolution(zoom);
  return te;
}

}  // namespace

TEHandle AnalyseParoles(PorteeHandle staff, int16_t line, bool exportMode, bool keepHyphens, Handle map,
                        int16_t verse, int32_t first, int32_t last, bool writtenOrder) {
  // The caller owns the record returned and must dispose of it. It may be null, when the staff has
  // no such line or a record could not be made.
  return AnalyseLigne(staff, line, exportMode, keepHyphens, map, verse, first, last, writtenOrder, false);
}

void BornesSyllabe(int32_t mode, const char* text, int32_t n, int32_t* start, int32_t* end, int32_t* rest) {
  // Starts from the beginning of the text each time; a caller that reads syllables in sequence
  // saves the repeated walk with BornesSyllabeDepuis.
  int32_t depuis = 0, passes = 0;
  BornesSyllabeDepuis(mode, text, n, &depuis, &passes, start, end, rest);
}

void BornesSyllabeDepuis(int32_t mode, const char* text, int32_t n, int32_t* from, int32_t* passed, int32_t* start,
                         int32_t* end, int32_t* rest) {
  // All offsets, `from` included, count bytes of the plain part, without the style data before it.
  const char* p = StyledTextPlainPart(text);
  const int32_t longueur = static_cast<int32_t>(std::strlen(p));
  // `from` and `passed` carry the search from one call to the next and must start at 0, 0. They
  // only move forward: to reach a syllable before `passed`, reset both.
  int32_t debut = *from, sauts = *passed;
  if (longueur == 0) {
    *start = *end = 0;
    *from = *passed = 0;
    if (rest != nullptr) *rest = n;
    return;
  }
  // If the space separates, syllable 1 of "la lo li" skips one separator and starts at 3; its end,
  // 6, takes in the separator after it.
  while (sauts < n && debut < longueur) {
    while (debut < longueur && !IsSeparateurSyllabe(mode, p[debut])) ++debut;
    if (debut < longueur) {
      ++debut;
      ++sauts;
      *from = debut;
      *passed = sauts;
    }
  }
  // Too few syllables: both bounds fall at the end of the text and `rest` tells how many are
  // lacking. Syllable 5 of "la lo li" gives 8, 8 and a rest of 3.
  if (sauts < n) {
    *start = *end = longueur;
  } else {
    int32_t fin = debut;
    while (fin < longueur && !IsSeparateurSyllabe(mode, p[fin])) ++fin;
    *start = debut;
    *end = fin < longueur ? fin + 1 : longueur;
  }
  if (rest != nullptr) *rest = n - sauts;
}

int32_t ChercheParolesParIndex(int32_t playedIndex, Handle map) {
  const int32_t n = map != nullptr ? IxelGetHandleSize(map) / static_cast<int32_t>(sizeof(EntreeParoles)) : 0;
  if (n <= 0) return -1;
  // A binary search needs the indexes in rising order. The parse ensures it by adding entries
  // visit by visit.
  return RechercheDichotomique(*map, n, sizeof(EntreeParoles), offsetof(EntreeParoles, indexJoue), playedIndex);
}

int32_t ChercheParolesParTemps(int32_t time, Handle map) {
  const int32_t n = map != nullptr ? IxelGetHandleSize(map) / static_cast<int32_t>(sizeof(EntreeParoles)) : 0;
  if (n <= 0) return -1;
  const int32_t i = RechercheTableTriee(*map, n, sizeof(EntreeParoles), offsetof(EntreeParoles, debutJoue), time);
  if (i < 0) return -1;
  EntreeParoles e;
  std::memcpy(&e, *map + static_cast<size_t>(i) * sizeof e, sizeof e);
  // The search gives only a candidate: a time before the first measure or after the last lies
  // outside its bounds and gives -1.
  return time >= e.debutJoue && time <= e.finJoue ? i : -1;
}

int32_t AjouteTexteStyleFin(const char* styled, TEHandle edit, const TextStyleRecord* style) {
  if (edit == nullptr) return 0;
  // The old length is where the added text will start, and it is returned even when nothing is
  // added.
  const int32_t position = (*edit)->length;
  if (styled == nullptr) return position;
  const char* plain = StyledTextPlainPart(styled);
  const int32_t n = static_cast<int32_t>(std::strlen(plain));
  if (n == 0) return position;
  TESetSelectionQuiet(edit, position, position);
  TEInsert(plain, n, edit);
  // The styles come after the insertion because they apply to characters already in the record,
  // from `position` on.
  CopieStylesVersEdition(edit, styled, position, style);
  return position;
}

int32_t RetournePasTemps(PartitionHandle, int32_t step) { return step; }

int16_t SetScoreTextElement(PorteeHandle staff, int16_t kind, const char* text, int32_t length,
                            const TextStyleRecord* style, bool extend) {
  if (staff == nullptr || (kind != BlocTexteParoles && kind != BlocTexteAccords)) return 0;
  if (GetSousRecordPortee(staff, kind) == nullptr) return 0;
  // A private copy: the blocks of this kind are deleted further down, and the text passed in may
  // come from them. A negative length counts as 0.
  const std::string copie = text != nullptr ? std::string(text, strnlen(text, static_cast<size_t>(std::max(length, 0)))) : "";
  const char* plain = StyledTextPlainPart(copie.c_str());
  const int32_t n = static_cast<int32_t>(std::strlen(plain));
  // The entries' ranges of the plain part, each at most 511 bytes of whole UTF-8 characters.
  std::vector<std::pair<int32_t, int32_t>> plages;
  // "la//lo" gives the ranges 0-2, 3-3 and 4-6: the empty one keeps its place, so the next text
  // still falls in the third measure. A final "/" opens no further entry.
  for (int32_t a = 0; a < n;) {
    int32_t b = a;
    while (b < n && plain[b] != '/') ++b;
    // A longer entry is cut back to a whole character, and what remains up to the next "/" is
    // dropped, not carried into the next measure.
    int32_t fin = std::min(b, a + static_cast<int32_t>(kEntreeMax));
    if (fin < b)
      while (fin > a && (static_cast<unsigned char>(plain[fin]) & 0xC0) == 0x80) --fin;
    plages.push_back({a, fin});
    a = b + 1;
  }
  std::vector<std::string> entrees;
  for (std::string& e : ExtraitTextesStyle(copie.c_str(), plages)) {
    // Starts after the style data, whose bytes must not change. The backslashes are turned back
    // only now that the text is split.
    for (size_t i = static_cast<size_t>(StyledTextStyleLength(e.c_str())); i < e.size(); ++i)
      if (e[i] == '\\') e[i] = '/';
    // An entry with style data but no visible text is emptied, so that no block is made for it.
    entrees.push_back(*StyledTextPlainPart(e.c_str()) != 0 ? e : std::string());
  }

  PartitionHandle score = (*staff)->score;
  TextStyleRecord garde{};
  // The style is the caller's, else the one at the start of the text, else that of the first block
  // of this kind. The last must be read before the deletion below.
  bool aStyle = style != nullptr;
  if (style) garde = *style;
  if (!aStyle) aStyle = GetStyledTextStyleAt(copie.c_str(), 0, &garde);
  for (int16_t i = 0; !aStyle; ++i) {
    const BlocTexte* b = GetBlocTexte(staff, i);
    if (b == nullptr) break;
    if (b->type == kind) {
      garde = b->style;
      aStyle = true;
    }
  }
  DeleteTextBlockByKey(staff, kind);
  std::vector<std::pair<int32_t, int16_t>> places = Entrees(score, kind, 0);
  bool ordreJeu = score && kind == BlocTexteParoles && (*score)->playOrder != nullptr &&
                  (*score)->playOrderCount > 0;
  // Measures are added only without a play order and never beyond the maximum. With 10 entries for
  // 8 measures, 2 are added, room permitting.
  if (!ordreJeu && extend && score && entrees.size() > places.size()) {
    int32_t manque = static_cast<int32_t>(entrees.size() - places.size());
    int32_t place = kMaxMesuresPartition - (*score)->measureCount;
    if (manque > place) manque = place;
    if (manque > 0) {
      AjouteMesuresFin(score, static_cast<int16_t>(manque));
      int32_t tenues = NbEntreesTableMesures(score);
      // The new count is held to the entries the measure table actually has, in case fewer were
      // added than asked for.
      int32_t voulues = (*score)->measureCount + manque;
      (*score)->measureCount = static_cast<int16_t>(voulues < tenues ? voulues : tenues);
    }
    // The list is rebuilt because it was made for the old measure count.
    places = Entrees(score, kind, 0);
  }
  int16_t stockees = 0;
  // The blocks of this kind are gone: an entry finds a block in its place only when an earlier
  // one of the loop went into the same measure and line, and looks for it only then.
  std::set<std::pair<int32_t, int16_t>> posees;
  // Texts in excess of the places are dropped. An empty entry uses up its place without storing
  // anything.
  for (size_t i = 0; i < entrees.size() && i < places.size(); ++i) {
    if (entrees[i].empty()) continue;
    const int16_t bar = static_cast<int16_t>(places[i].first), pass = places[i].second;
    const std::pair<int32_t, int16_t> place{bar, GetLignePassageParoles(staff, bar, pass)};
    const bool vue = place.second >= 0 && posees.count(place) != 0;
    const int16_t n = vue ? InsertTextBlock(staff, bar, pass, kind, entrees[i].c_str(), aStyle ? &garde : nullptr)
                          : InsertTextBlockIndex(staff, -1, bar, pass, kind, entrees[i].c_str(), aStyle ? &garde : nullptr);
    if (place.second >= 0) posees.insert(place);
    if (n >= 0) ++stockees;
  }
  return stockees;
}

void AppliqueStyleLigneParoles(PorteeHandle staff, int16_t line, const TextStyleRecord* style) {
  LigneTextePortee* l = staff != nullptr ? GetSousRecordPortee(staff, line) : nullptr;
  // The line's own style is changed too, so that measures without a block start from it at the
  // next parse. With a null style the blocks are only placed again.
  if (l != nullptr && style != nullptr)
    l->style = StyleTexte{style->font, style->face, style->size, style->red, style->green, style->blue, 0};
  ReplaceBlocsLigneParoles(staff, static_cast<int32_t>(line), style != nullptr);
}

void ReconstruitLigneParoles(PorteeHandle staff, int16_t line) {
  if (staff == nullptr) return;
  if (LigneTextePortee* l = GetSousRecordPortee(staff, line)) {
    GrafPtr avant = nullptr;
    GetPort(&avant);
    // The work is done in the shared offscreen port, when there is one, so that the edit records
    // do not draw in the caller's window; the port is put back below.
    if (GrafPtr scratch = GetOffscreenPartage()) SetPort(scratch);
    // The lyrics parsed again keep only the texts that their passes use.
    LigneReconstruite simple;
    // The full export form, with hyphens, verses and play order: SetScoreTextElement lists its
    // places in the same order, so each text returns to its own measure and pass. Lines of another
    // type are not rewritten.
    TEHandle te = line == BlocTexteParoles ? AnalyseLigne(staff, line, true, true, nullptr, 0, 0, 0, false, true, &simple) : nullptr;
    CalculeHauteurLigneParoles(staff, line);
    if (simple.faite) EcritLigneReconstruite(staff, line, simple);
    if (te != nullptr) {
      // The styled text is a separate copy, so the edit record can go before the blocks are
      // written.
      char* texte = GetStyledTextOfEdit(te, 0, nullptr);
      TEDispose(te);
      if (texte != nullptr)
        SetScoreTextElement(staff, line, texte, static_cast<int32_t>(std::strlen(texte)), nullptr, false);
      DisposeTextPtr(texte);
    }
    SetPort(avant);
    // Looked up again, because writing the blocks back may have changed the staff's data since the
    // first lookup.
    l = GetSousRecordPortee(staff, line);
    CalculeNbLignesParoles((*staff)->score);
    if (l != nullptr && (l->elargitMesures || IsEngraverActif((*staff)->score, staff)))
      ElargitMesuresParoles(false, staff, line);
  }
  AjusteHauteurPortee(staff);
}

bool ElargitMesuresParoles(bool reset, PorteeHandle staff, int16_t line) {
  PartitionHandle score = staff != nullptr ? (*staff)->score : nullptr;
  if (score == nullptr) return false;
  DocumentPartition* doc = (*(*staff)->score)->document;
  // With the engraver active, measure widths are not touched here: the layout is only marked for
  // recalculation, and false tells the caller that nothing was widened.
  if (IsEngraverActif(score, nullptr)) {
    InvalideCalculsPartition(score, 3);
    if (doc != nullptr) RedessineDocument(doc);
    return false;
  }
  if (reset) {
    // Objects are anchored before the widths change and restored after, here and around the
    // widening below, so that they follow their measures.
    SauveAncresObjets(score);
    for (int16_t m = 0; m < (*score)->measureCount; ++m) SetLargeurMesureBrute(score, m, 1000);
    RestaureAncresObjets(score);
  }
  LigneTextePortee* l = GetSousRecordPortee(staff, line);
  if (l == nullptr) return false;
  GrafPtr avant = GetOffscreenPartage();
  SauveAncresObjets(score);
  ContexteSaisieLigne* c = NouveauContexteSaisie(doc, staff, line, 0, 0, false);
  bool elargi = false;
  if (c != nullptr) {
    PrepareSaisieMesure(c, true);
    AppliqueStyleLigne(staff, &l->style);
    // The reset above leaves raw widths; measures are recomputed before any syllable is compared
    // with its room.
    RecalculeMesures(score);
    const bool ordre = (*score)->playOrder != nullptr && (*score)->playOrderCount > 0;
    // With a play order a measure is met once per pass, since each verse may need a different
    // width.
    const int32_t n = ordre ? (*score)->playOrderCount : (*score)->measureCount;
    std::vector<int16_t> passes(static_cast<size_t>(std::max<int16_t>((*score)->measureCount, 0)), 0);
    // Widening changes bar widths, never the text entries: the bars look them up by an index.
    IndexTexteMesures index;
    PrepareIndexTexteMesures(staff, c->kind, &index);
    // The context only borrows these local tables. They are detached again before it is released.
    c->index = &index;
    StylesBlocSaisie styles;
    c->stylesBloc = &styles;
    c->largeursSeules = 1;
    LargeursCaracteres largeurs;
    c->largeursCar = &largeurs;
    // Without a text of the line, no bar holds a syllable to make room for.
    for (int32_t i = 0; i < n && !index.blocs.empty(); ++i) {
      const int32_t b = ordre ? GetMesureOrdreJeu(score, i) : i;
      if (b < 0 || b >= static_cast<int32_t>(passes.size())) continue;
      c->mesure = static_cast<int16_t>(b);
      // Pass number from 0, raised at each visit, as in the parse.
      c->passage = passes[static_cast<size_t>(b)]++;
      c->rectLigne = Rect{};
      // A measure that cannot be prepared is passed over; the others are still widened.
      if (PrepareSaisieMesure(c, false) && ElargitMesureSyllabes(c, line)) elargi = true;
    }
    c->index = nullptr;
    c->stylesBloc = nullptr;
    c->largeursCar = nullptr;
    LibereContexteSaisie(c);
  }
  RestaureAncresObjets(score);
  if (elargi) {
    InvalideCalculsPartition(score, 3);
    if (doc != nullptr) InvalideZonePartition(doc, 1);
  }
  SetPort(avant);
  if (elargi && doc != nullptr) RedessineDocument(doc);
  return elargi;
}

bool ElargitMesuresParolesPartition(PartitionHandle score, bool reset) {
  if (score == nullptr) return false;
  // The widths belong to the whole score, so only the first staff with a lyric line may reset
  // them. A reset for the second would undo the room made for the first.
  bool premier = reset, elargi = false;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = (*score)->staves[i];
    if (s == nullptr || GetSousRecordPortee(s, 1) == nullptr) continue;
    if (ElargitMesuresParoles(premier, s, 1)) elargi = true;
    premier = false;
  }
  return elargi;
}

// The first pass alone resets the widths; the later ones only widen. It ends after a pass that
// widens nothing, or after six.
void AjusteMesuresParolesPartition(PartitionHandle score) {
  // A bar's notes do not spread in proportion to its width: a few passes bring every
  // syllable its room.
  for (int passe = 0; passe < 6 && ElargitMesuresParolesPartition(score, passe == 0); ++passe) {
  }
}

namespace {

// The plain text blocks standing on the lyric rows of their passes become lyrics.
void ParolesDepuisTextes(PorteeHandle staff) {
  // Follows the playing order, so that the n-th visit of a measure looks on the row of its n-th
  // verse and the block found there gets that pass.
  PartitionHandle score = (*staff)->score;
  LigneTextePortee* l = GetSousRecordPortee(staff, 1);
  if (score == nullptr || l == nullptr || (*staff)->textBlocks == nullptr) return;
  // Only the free blocks can change, in the order of the staff's blocks.
  std::vector<int32_t> libres;
  {
    const auto* b = reinterpret_cast<const BlocTexte*>(*(*staff)->textBlocks);
    for (int32_t k = 0; k < (*staff)->textBlockCount; k++)
      if (b[k].type == BlocTexteLibre) libres.push_back(k);
  }
  if (libres.empty()) return;
  int32_t n = (*score)->playOrder != nullptr ? (*score)->playOrderCount : (*score)->measureCount;
  std::vector<int16_t> passes(static_cast<size_t>(std::max<int16_t>((*score)->measureCount, 0)), 0);
  for (int32_t i = 0; i < n; i++) {
    int32_t m = GetMesureOrdreJeu(score, i);
    if (m < 0 || m >= static_cast<int32_t>(passes.size())) continue;
    int16_t pass = passes[static_cast<size_t>(m)]++;
    int16_t line = GetLignePassageParoles(staff, static_cast<int16_t>(m), pass);
    if (line < 0) continue;
    // The point tested lies just inside the measure and the row: with rows 20 high, row 2 is
    // tested at height 44. A block counts when its rectangle contains the point.
    int32_t t = GetTempsDebutMesure(score, m) + 16, y = line * l->hauteurLigne + 4;
    // The block pointer is taken from the handle again at each visit, after the calls that might
    // have moved the memory.
    auto* b = reinterpret_cast<BlocTexte*>(*(*staff)->textBlocks);
    for (const int32_t k : libres) {
      // The type is checked again because an earlier visit may already have turned this block into
      // lyrics. Each visit takes at most one block, the first that fits.
      if (b[k].type != BlocTexteLibre || t < b[k].debut || t > b[k].fin || y < b[k].haut || y > b[k].bas) continue;
      b[k].type = BlocTexteParoles;
      b[k].passage = pass;
      break;
    }
  }
}

}  // namespace

// Least form: keeps no sung-state word, gives the voice record no octave and semitone from the
//   instrument's pitch offset, takes no playback values from the instrument, recomputes no
//   sung-area offset (`CalculeDecalageZoneChant`) and redraws no time slider.
void BasculeChantPortee(PorteeHandle staff, bool adjust) {
  if (staff == nullptr) return;
  DocumentPartition* doc = GetDialogPortee(staff);
  PartitionHandle score = (*staff)->score;
  // The mask stays at 3 during the whole change and goes back to 0 at the end; an early return
  // added in between would leave it set.
  if (score != nullptr) SetMasqueRecalculs(score, 3);
  (*staff)->lyricsFlag = (*staff)->lyricsFlag ? 0 : 1;
  if (!(*staff)->lyricsFlag) {
    // Lyrics switched off are not lost: they become free text blocks, which ParolesDepuisTextes
    // can take back when lyrics are switched on again.
    auto* b = (*staff)->textBlocks != nullptr ? reinterpret_cast<BlocTexte*>(*(*staff)->textBlocks) : nullptr;
    for (int32_t k = 0; b != nullptr && k < (*staff)->textBlockCount; k++)
      if (b[k].type == BlocTexteParoles) b[k].type = BlocTexteLibre;
    (*staff)->sung = RappelIsScoreKindDocument(staff) ? 1 : 0;
  } else {
    // Set before the rebuild, which reads it to decide whether to widen the measures.
    if (LigneTextePortee* l = GetSousRecordPortee(staff, 1)) l->elargitMesures = 1;
    // The order matters: free texts first become lyrics, then take their row, and only then can
    // the rebuild find them among the line's entries.
    ParolesDepuisTextes(staff);
    ReplaceBlocsLigneParoles(staff, 1, false);
    ReconstruitLigneParoles(staff, int16_t{1});
    (*staff)->sung = 1;
    CreeParamVoixPortee(staff);
    EngineMarkPartSungDirty(staff);
    AjusteHauteurPortee(staff);
    if (adjust && score != nullptr) AjusteDefilementVertical(score);
    if (score != nullptr) InvalideCalculsPartition(score, 3);
  }
  InvalideZonePartition(doc, 15);
  if (score != nullptr) SetMasqueRecalculs(score, 0);
}

bool EstPorteeThemePossible(PorteeHandle staff) {
  // The test DevinePorteeTheme uses when its caller gives no filter.
  if (staff == nullptr || (*staff)->hidden) return false;
  const int32_t k = (*staff)->kind;
  return k == 0 || k == 3 || k == 7 || k == 10 || k == 11;
}

int32_t ScorePorteeTheme(PartitionHandle score, PorteeHandle staff, PorteeHandle source) {
  // The same value from which DevinePorteeTheme starts, so such a staff can never be chosen.
  if (score == nullptr || staff == nullptr) return -9999999;
  char nom[256];
  std::snprintf(nom, sizeof nom, "%s", GetNomPortee(staff));
  StrToUpperNoAccent(nom);
  // p1 to p6 of the roles: tune, voice, bass, other.
  static const int32_t kRoles[4][6] = {{20000, 0, 22000, 2000, 40000, 42000},
                                       {5000, -15000, 7000, -13000, 25000, 27000},
                                       {0, -20000, 2000, -18000, 20000, 22000},
                                       {2500, -17500, 4500, -15500, 22500, 24500}};
  int role = 3;
  if (std::strstr("MELO", nom) != nullptr) role = 0;
  else if (std::strstr("CHORUS", nom) != nullptr || std::strstr("VOICE", nom) != nullptr) role = 1;
  else if (std::strstr("BASS", nom) != nullptr) role = 2;
  // p1 is the starting score of a staff with events and p2 the score of one without; p3 and p4
  // replace them for instrument 5200, p5 and p6 raise a staff in the source's group.
  int32_t p1 = kRoles[role][0], p2 = kRoles[role][1], p3 = kRoles[role][2], p4 = kRoles[role][3];
  const int32_t p5 = kRoles[role][4], p6 = kRoles[role][5];
  if (source != nullptr &&
      GetIndexTeteGroupe(score, (*source)->index) == GetIndexTeteGroupe(score, (*staff)->index)) {
    // Each value moves down before it is overwritten. For the last role, p1 goes from 2500 to
    // 22500 and p2 from -17500 to 2500.
    p2 = p1;
    p1 = p5;
    p4 = p3;
    p3 = p6;
  }
  const int16_t inst = (*staff)->instrumentIndex;
  // Comes after the group's change in order to use the raised values: in the source's group, the
  // last role then starts at 24500.
  if (inst >= 0 && inst < (*score)->instrumentCount && (*score)->instruments != nullptr &&
      (*score)->instruments[inst].numero == 5200) {
    p1 = p3;
    p2 = p4;
  }
  // A staff that has text blocks of its own scores 0, whatever its role or notes.
  if (NbBlocsTexte(staff) > 0) return 0;
  const int32_t n = (*staff)->eventCount;
  if (n <= 0 || (*staff)->events == nullptr) return p2;
  const EvenementRecord* e = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
  int32_t s = p1;
  bool premiere = true;
  for (int32_t i = 0; i < n; ++i) {
    if (e[i].pitch < 0) continue;
    // A note after a chained event costs 100 and any other earns 2, so chords weigh against a
    // staff: ten single notes of the last role give 2520.
    if (i > 0 && (e[i - 1].flags & EvtChaine)) s -= 100;
    else s += 2;
    // Only the first note is compared with the source's first text: 10000 is lost when they start
    // more than 2520 ticks apart, 20000 when the source has no text.
    if (premiere && source != nullptr) {
      premiere = false;
      const BlocTexte* b = NbBlocsTexte(source) > 0 ? GetBlocTexte(source, 0) : nullptr;
      if (b == nullptr) {
        s -= 20000;
      } else {
        const int32_t t = GetDebutEvenement(staff, i);
        if (t < b->debut - 2520 || t > b->debut + 2520) s -= 10000;
      }
    }
    premiere = false;
  }
  bool note = false;
  for (int32_t i = 0; i < n && !note; ++i) note = e[i].pitch >= 0;
  // Brings a staff of rests down to the score of an empty one: 2500 less 20000 is -17500, the p2
  // of the same role.
  if (!note) s -= 20000;
  return s;
}

PorteeHandle DevinePorteeTheme(PartitionHandle score, PorteeHandle source, bool (*filter)(PorteeHandle)) {
  if (score == nullptr || (*score)->staves == nullptr) return nullptr;
  PorteeHandle meilleure = nullptr;
  int32_t record = -9999999;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = (*score)->staves[i];
    // A filter given by the caller replaces the default test entirely, so it must itself refuse
    // hidden staves if they are unwanted.
    if (s == source || !(filter != nullptr ? filter(s) : EstPorteeThemePossible(s))) continue;
    const int32_t v = ScorePorteeTheme(score, s, source);
    // Strictly greater, so the first of several equal staves wins. Null is returned when no staff
    // passes the filter.
    if (v > record) {
      record = v;
      meilleure = s;
    }
  }
  return meilleure;
}

// Least form: the singing synthesis is not built: a staff's singing ability is read from its
//   kind and flags alone.
bool EstPorteeChantable(PorteeHandle staff, int32_t* kind) {
  if (staff == nullptr || *staff == nullptr) return false;
  const int32_t k = (*staff)->kind;
  // The kind is given even when the answer is false, but left untouched for a null staff.
  if (kind != nullptr) *kind = k;
  const bool paroles = (*staff)->lyricsFlag != 0;
  switch (k) {
    case TypePorteeNotation:
    case TypePorteeTablature:
    // These kinds qualify by lyrics or by the sung flag; of the other two accepted below, one
    // always qualifies and the other needs lyrics.
    case TypePorteePianoRoll: return paroles || (*staff)->sung != 0;
    case TypePorteePlainChant: return true;
    case TypePorteeType3: return paroles;
    default: return false;
  }
}
