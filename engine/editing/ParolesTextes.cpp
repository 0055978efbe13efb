/*
 * Builds one lyric text from the loose text blocks of a staff, and finds or strips square-bracket
 * codes in lyric entries. Blocks are sorted into lines by height, then the bars are walked in
 * played order, the nth pass through a bar taking the nth line, with one space for each note
 * passed over. ArrangeEspaces and then ArrangeBarres turn that raw spacing into hyphens and
 * measure slashes. The conversion must build its text before it disposes of the target's blocks,
 * since source and target may be the same staff. The bracket functions work apart from this, on
 * the BlocTexteParoles blocks in place.
 */
#include "engine/editing/ParolesTextes.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/editing/LignesParoles.h"
#include "engine/text/OSTTEXT.h"
#include "engine/text/TexteStyle.h"
#include "engine/drawing/Curseurs.h"
#include "engine/layout/ItemsMesure.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Copies the block's text without its style prefix. A zero byte must lie inside the handle,
// because the prefix scan and the string copy both stop only there; otherwise the text counts as
// empty.
std::string TexteBrut(const BlocTexte* b) {
  if (b == nullptr || b->texte == nullptr || *b->texte == nullptr) return "";
  const char* t = reinterpret_cast<const char*>(*b->texte);
  int32_t n = IxelGetHandleSize(b->texte);
  if (n <= 0 || std::memchr(t, 0, static_cast<size_t>(n)) == nullptr) return "";
  return StyledTextPlainPart(t);
}

// Passes over a run of '/' and ' ' (forward) or '/' (backward) from i.
bool Lettre(char c) { return static_cast<unsigned char>(c) >= 'A'; }

// Step 8: spaces between syllables of one word become hyphens, the '^' beside a space goes.
std::string ArrangeEspaces(const std::string& s) {
  // Carets are only marked here and dropped at the end, so the indexes a and b stay valid during
  // the scan.
  std::vector<bool> efface(s.size(), false);
  std::string r = s;
  for (size_t i = 0; i < r.size(); ++i) {
    if (r[i] != ' ') continue;
    // The run is debut..i. Moving i to its end makes the outer loop resume after the whole run.
    size_t debut = i;
    while (i + 1 < r.size() && r[i + 1] == ' ') ++i;
    // The neighbours are sought across slashes. In "a / b" the first run sees b and becomes '-';
    // the second then meets that '-', which is no letter, and stays a space: "a-/ b".
    long a = static_cast<long>(debut) - 1;
    while (a >= 0 && r[static_cast<size_t>(a)] == '/') --a;
    size_t b = i + 1;
    while (b < r.size() && (r[b] == ' ' || r[b] == '/')) ++b;
    char c = a >= 0 ? r[static_cast<size_t>(a)] : 0;
    char h = b < r.size() ? r[b] : 0;
    // Tested before Lettre, which also accepts '^'. Only one caret goes per run, the left one
    // first. Between letters each space gives one hyphen, so "Glo  ria" becomes "Glo--ria" and the
    // count of skipped notes is kept.
    if (c == '^')
      efface[static_cast<size_t>(a)] = true;
    else if (h == '^')
      efface[b] = true;
    else if (Lettre(c) && Lettre(h))
      for (size_t k = debut; k <= i; ++k) r[k] = '-';
  }
  std::string out;
  for (size_t i = 0; i < r.size(); ++i)
    if (!efface[i]) out += r[i];
  return out;
}

// Step 9: the characters around each measure slash.
std::string ArrangeBarres(const std::string& s) {
  std::string r;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '/') {
      r += s[i];
      continue;
    }
    if (!r.empty() && r.back() == '^') r.back() = ' ';
    std::string apres;
    if (i + 1 < s.size() && s[i + 1] == '^') {
      if (!r.empty() && r.back() != ' ') r += '^';
      ++i;  // the '^' after the slash moves before it, or goes
    }
    // Both neighbours are read after the caret moves, so h is the character behind a caret that
    // was passed over. "la/ti" becomes "la-/ti".
    char c = r.empty() ? 0 : r.back();
    char h = i + 1 < s.size() ? s[i + 1] : 0;
    if (Lettre(c) && Lettre(h)) {
      r += '-';
    } else if (Lettre(c) && h == '\r') {
      // The line break goes before the slash: "la/\rti" becomes "la\r /ti", the same result as for
      // "la\r/ti" in the branch below.
      r += "\r ";
      ++i;  // the carriage return after the slash
      r += '/';
      continue;
    } else if (c == '\r' && static_cast<unsigned char>(h) > 64) {
      r += ' ';
    }
    r += '/';
  }
  return r;
}

// An entry counts when it has a visible character outside brackets other than '\\', '^' and '_'.
// "[x]" does not count, "[x] la" does; an unclosed '[' hides all that follows it.
bool EntreeComptee(const std::string& t) {
  int profondeur = 0;
  for (char ch : t) {
    if (ch == '[') ++profondeur;
    else if (ch == ']' && profondeur > 0) --profondeur;
    else if (profondeur == 0 && static_cast<unsigned char>(ch) >= '!' && ch != '\\' && ch != '^' && ch != '_')
      return true;
  }
  return false;
}

// "[!" does not open a code, nor does a '[' that ends the text.
bool ACode(const std::string& t) {
  for (size_t i = 0; i + 1 < t.size(); ++i)
    if (t[i] == '[' && t[i + 1] != '!') return true;
  return false;
}

}  // namespace

TEHandle ConstruitTexteParolesDepuisTextes(PorteeHandle source, PorteeHandle target) {
  if (source == nullptr || (*source)->score == nullptr) return nullptr;
  if (target == nullptr) target = source;
  PartitionHandle score = (*source)->score;
  int16_t nb = (*source)->textBlockCount;
  struct Travail {
    bool assigne = false;
    int16_t ligne = -1;
    bool ajoute = false;
  };
  std::vector<Travail> w(static_cast<size_t>(nb > 0 ? nb : 0));
  // Blocks with no duration or no height count as assigned but keep line -1, so they never reach
  // the text.
  for (int16_t i = 0; i < nb; ++i) {
    const BlocTexte* b = GetBlocTexte(source, i);
    if (b == nullptr || b->debut >= b->fin || b->haut >= b->bas) w[static_cast<size_t>(i)].assigne = true;
  }
  for (int16_t ligne = 0;; ++ligne) {
    int16_t plusHaut = -1;
    for (int16_t i = 0; i < nb; ++i)
      if (!w[static_cast<size_t>(i)].assigne &&
          (plusHaut < 0 || GetBlocTexte(source, i)->haut < GetBlocTexte(source, plusHaut)->haut))
        plusHaut = i;
    if (plusHaut < 0) break;
    int32_t bas = GetBlocTexte(source, plusHaut)->bas;
    for (int16_t i = 0; i < nb; ++i)
      if (!w[static_cast<size_t>(i)].assigne && GetBlocTexte(source, i)->haut <= bas) {
        w[static_cast<size_t>(i)].assigne = true;
        w[static_cast<size_t>(i)].ligne = ligne;
      }
  }
  Rect r{0, 0, 32000, 32000};
  TEHandle te = TEStyleNew(&r, &r);
  if (te == nullptr) return nullptr;
  // A holder of text only: drawn, it would erase and write over the current port (a dialog's).
  TEInhibitRedraw(te);
  // Each line's blocks in order of their start (then of their index).
  std::vector<std::vector<int16_t>> parLigne;
  for (int16_t i = 0; i < nb; ++i) {
    const int16_t ligne = w[static_cast<size_t>(i)].ligne;
    if (ligne < 0) continue;
    if (parLigne.size() <= static_cast<size_t>(ligne)) parLigne.resize(static_cast<size_t>(ligne) + 1);
    parLigne[static_cast<size_t>(ligne)].push_back(i);
  }
  // The same clamped start serves the sort and the binary search below; they must agree.
  auto debutBloc = [&](int16_t i) { return std::max(GetBlocTexte(source, i)->debut, 0); };
  for (std::vector<int16_t>& l : parLigne)
    std::stable_sort(l.begin(), l.end(), [&](int16_t x, int16_t y) { return debutBloc(x) < debutBloc(y); });
  // The bars in played order, each with the line its pass takes: a bar's blocks go to the pass
  // of their line, at the note nearest their start.
  const int32_t E = GetTempsFinPartition(score);
  const bool ordreJeu = (*score)->playOrder != nullptr && (*score)->playOrderCount > 0;
  std::vector<int32_t> passages(static_cast<size_t>(std::max<int32_t>((*score)->measureCount, 0)) + 1, 0);
  std::string texte, mesure;
  bool premier = true;
  int64_t joue = 0;
  for (int32_t position = 0; joue < E; ++position) {
    const int32_t M = GetMesureOrdreJeu(score, position);
    if (M < 0 || M >= (*score)->measureCount || (!ordreJeu && position >= (*score)->measureCount)) break;
    const int32_t longueur = GetDureeMesure(score, M);
    // A bar of zero length still counts for 1, so the walk advances towards E.
    joue += std::max(longueur, 1);
    int32_t v = 0;
    // Without a play order v stays 0 and only the first line is read.
    if (ordreJeu) v = passages[static_cast<size_t>(M)]++;
    // The slash is written before the bar's line is looked up, so a bar without lyrics still has
    // its place in the text.
    if (position > 0) {
      texte += mesure + "/";
      mesure.clear();
    }
    if (static_cast<size_t>(v) >= parLigne.size()) continue;
    const std::vector<int16_t>& ligne = parLigne[static_cast<size_t>(v)];
    const int32_t debutMesure = GetTempsDebutMesure(score, M), finMesure = GetTempsDebutMesure(score, M + 1);
    auto k = std::lower_bound(ligne.begin(), ligne.end(), debutMesure,
                              [&](int16_t i, int32_t t) { return debutBloc(i) < t; });
    PositionSyllabe items[kPositionsSyllabesMax];
    int16_t nbItems = -1;
    int32_t espaces = 0;
    for (; k != ligne.end() && debutBloc(*k) < finMesure; ++k) {
      Travail& travail = w[static_cast<size_t>(*k)];
      if (travail.ajoute) continue;
      if (nbItems < 0) nbItems = CollectMeasureNoteItems(items, target, static_cast<int16_t>(M), true);
      const int32_t dans = debutBloc(*k) - debutMesure;
      int32_t index = 0;
      // The strict comparison gives a tie to the earlier note. With notes at 0, 240 and 480, a
      // block at 200 takes index 1 and gets one space before it.
      for (int16_t n = 1; n < nbItems; ++n)
        if (std::abs(items[n].temps - dans) < std::abs(items[index].temps - dans)) index = n;
      while (espaces < index) {
        mesure += ' ';
        ++espaces;
      }
      std::string brut = TexteBrut(GetBlocTexte(source, *k));
      // The block's own spaces and hyphens are recoded, so that from here on a space means only a
      // skipped note.
      for (char& c : brut) c = c == ' ' ? '^' : c == '-' ? '=' : c;
      mesure += brut;
      travail.ajoute = true;
      premier = false;
    }
  }
  texte += mesure;
  // Without any block there is no lyrics text, only measure slashes: none is made.
  texte = premier ? std::string() : ArrangeBarres(ArrangeEspaces(texte));
  TEInsert(texte.data(), static_cast<int32_t>(texte.size()), te);
  return te;
}

int16_t ConvertitTextesEnParoles(PorteeHandle source, PorteeHandle target) {
  if (source == nullptr) return 0;
  if (target == nullptr) target = source;
  SetCurseurNum(39);
  TEHandle te = ConstruitTexteParolesDepuisTextes(source, target);
  if (te == nullptr || (*te)->length == 0) {
    if (te) TEDispose(te);
    SetCurseurNum(40);
    return 0;
  }
  (*target)->sung = 1;
  (*target)->lyricsFlag = 1;
  TextStyleRecord style{};
  // Copied now, because the blocks may be disposed of below.
  if (const BlocTexte* b = GetBlocTexte(source, 0)) style = b->style;
  AppliqueStyleLigneParoles(target, 1, &style);
  std::string texte(reinterpret_cast<const char*>(*(*te)->hText), static_cast<size_t>((*te)->length));
  // Done after the arranging steps, so these spaces are not turned into hyphens.
  for (char& c : texte)
    if (c == '[' || c == ']') c = ' ';
  DisposeTextBlocks(target);
  int16_t r = SetScoreTextElement(target, BlocTexteParoles, texte.c_str(),
                                    static_cast<int32_t>(texte.size()), nullptr, false);
  if (target != source) {
    PartitionHandle score = (*source)->score;
    // The source is removed last, once the target holds the lyrics, and is not used afterwards.
    for (int16_t i = 0; score != nullptr && i < (*score)->staffCount; ++i)
      if ((*score)->staves[i] == source) {
        SupprimePortee(score, i, 0);
        break;
      }
  }
  TEDispose(te);
  ReconstruitLigneParoles(target, 1);
  SetCurseurNum(40);
  return r;
}

bool TextesPorteeOntCodesCrochets(PorteeHandle staff) {
  if (staff == nullptr) return false;
  int32_t comptees = 0, codees = 0;
  for (int16_t i = 0; i < (*staff)->textBlockCount; ++i) {
    const BlocTexte* b = GetBlocTexte(staff, i);
    if (b == nullptr || b->type != BlocTexteParoles) continue;
    std::string t = TexteBrut(b);
    if (!EntreeComptee(t)) continue;
    ++comptees;
    if (ACode(t)) ++codees;
  }
  // Needs at least 3 counted entries and 95 % of them with codes, rounded up: 3 of 3, 19 of 20, 38
  // of 40.
  return comptees > 2 && codees >= (comptees * 95 + 99) / 100;
}

bool PartitionATextesCodesCrochets(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return false;
  for (int16_t i = 0; i < (*score)->staffCount; ++i)
    if (TextesPorteeOntCodesCrochets((*score)->staves[i])) return true;
  return false;
}

void RetireCodesCrochetsTextes(PorteeHandle staff) {
  if (staff == nullptr) return;
  for (int16_t i = 0; i < (*staff)->textBlockCount; ++i) {
    BlocTexte* b = GetBlocTexte(staff, i);
    if (b == nullptr || b->type != BlocTexteParoles) continue;
    std::string brut = TexteBrut(b);
    // Also rejects blocks without readable text, so the handle can be dereferenced below. An entry
    // made only of codes is left as it is.
    if (!EntreeComptee(brut)) continue;
    const char* tout = reinterpret_cast<const char*>(*b->texte);
    size_t avant = static_cast<size_t>(StyledTextPlainPart(tout) - tout);
    std::string garde;
    for (size_t k = 0; k < brut.size(); ++k) {
      if (brut[k] == '[' && k + 1 < brut.size() && brut[k + 1] != '!') {
        size_t fin = brut.find(']', k);
        // An unclosed code is kept with the rest of the text. Otherwise the code ends at the first
        // ']': "la[b]ti" becomes "lati".
        if (fin == std::string::npos) {
          garde += brut.substr(k);
          break;
        }
        k = fin;
        continue;
      }
      garde += brut[k];
    }
    Handle h = b->texte;
    int32_t n = static_cast<int32_t>(avant + garde.size() + 1);
    // The kept text is never longer than the old one, so it is written over it behind the style
    // prefix first and the handle is cut to size after.
    std::memmove(*h + avant, garde.c_str(), garde.size() + 1);
    IxelSetHandleSize(h, n);
  }
}
