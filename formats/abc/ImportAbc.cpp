// ABC files: the line reader, the tune list with its header fields and parts, the choice of
// the tunes to build, and the build of one tune into the document's score.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/instruments/Instruments.h"
#include "engine/score/Armure.h"
#include "engine/score/Clef.h"
#include "engine/score/Document.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/Recalcul.h"
#include "formats/abc/FichiersAbc.h"
#include "formats/abc/LectureAbcInterne.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/links/ScoreLinks.h"
#include "engine/playback/Playback.h"
#include "engine/tools/fit/AjustementContenu.h"
#include "engine/editing/LignesParoles.h"
#include "engine/editing/SuppressionMesures.h"
#include "engine/editing/PorteesGenerees.h"
#include "engine/files/Chargement.h"
#include "engine/files/OrdreLecture.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/layout/ModesVue.h"
#include "engine/links/OstLiaison.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/playback/TableTempo.h"
#include "engine/score/Evenements.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/stream/FluxMemoire.h"

namespace abc {
namespace {

// Turns an ABC text stream into score content in two stages. LitLigneAbc hands over decoded lines,
// and LitMorceaux or LitMorceau sorts them into MorceauAbc records: header texts go to their own
// members, while music, lyrics and field changes are appended to the current part's text, fields
// as "@XXXvalue@". ConstruitMorceauAbc then prepares the staff, key, unit, tempo and titles, lets
// JoueParties parse the parts in playing order, and settles the layout. gFichier carries the key,
// meter and unit last read into newly declared parts, and gDebutSuivant says where a following
// tune starts; LibereDataPartie resets both before it reads.
constexpr size_t kLigneMax = 2046;
constexpr size_t kTexteMax = 1024;

// What one import keeps for the whole file.
struct EtatFichier {
  // These stand until the file gives its own. An empty unit makes DeclarePartie write no NLG
  // field, so the unit already in the parse state holds.
  std::string cle = "C", signature = "4/4", unite;
  // Set by the marker line in TesteCommentaire. It makes LibereDataPartie build all the tunes one
  // after the other into one score instead of asking for one.
  bool notreFichier = false;
};
EtatFichier gFichier;
ChoixMorceauAbc gChoix = nullptr;

// The choice callback is dropped too, so it has to be set again after this reset. LibereDataPartie
// clears only gFichier and keeps the callback.
void ResetImport() {
  gFichier = EtatFichier{};
  gChoix = nullptr;
}
[[maybe_unused]] const bool kResetImport = RegisterStateReset(StateLayer::kUpper, ResetImport);

// Escapes: the letter in the file's 8-bit text (Windows-1252), or UTF-8 for a UTF-8 file.
void AjouteLettre(std::string* out, unsigned code) {
  // Codes below 0x80 are the same single byte in both encodings.
  if (!TexteAbcUtf8() || code < 0x80) {
    out->push_back(static_cast<char>(code));
    return;
  }
  // Two-byte UTF-8, enough for codes up to 0x7FF: 0xE9 gives 0xC3 (0xC0 | 3) then 0xA9 (0x80 |
  // 0x29).
  out->push_back(static_cast<char>(0xC0 | (code >> 6)));
  out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
}

// Gives the Windows-1252 code of an accented vowel, or 0 when the pair has none, on which
// LitLigneAbc keeps the accent sign itself. The vowel's place in "aeiou" indexes the tables: an
// acute sign with 'e' gives place 1, so 0xE9.
unsigned Accent(char accent, char lettre) {
  const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(lettre)));
  const char* voyelles = "aeiou";
  const char* v = std::strchr(voyelles, l);
  // strchr also finds the terminating zero, which would give place 5, past the end of the tables;
  // hence the test on l itself.
  if (l == 0 || v == nullptr) return 0;
  const int i = static_cast<int>(v - voyelles);
  static const unsigned kTrema[5] = {0xE4, 0xEB, 0xEF, 0xF6, 0xFC};
  static const unsigned kGrave[5] = {0xE0, 0xE8, 0xEC, 0xF2, 0xF9};
  static const unsigned kAigu[5] = {0xE1, 0xE9, 0xED, 0xF3, 0xFA};
  static const unsigned kCirconflexe[5] = {0xE2, 0xEA, 0xEE, 0xF4, 0xFB};
  switch (accent) {
    case '"': return kTrema[i];
    case '`': return lettre == 'A' ? 0xC0 : kGrave[i];
    case '\'': return lettre == 'E' ? 0xC9 : kAigu[i];
    case '^': return kCirconflexe[i];
    default: return 0;
  }
}

// A header field line: its letter, else 0.
char LettreChamp(const std::string& l) {
  // A line starting with "|:" is a repeat bar, not a field, although its second character is a
  // colon.
  if (l.size() < 2 || l[1] != ':' || l[0] == '|') return 0;
  // A letter missing from this list, such as J or U, makes the line count as music. The test on
  // zero is needed because strchr matches the terminator as well.
  return std::strchr("ABCDEFGHIKLMNOPQRSTVWwXZ", l[0]) != nullptr && l[0] != 0 ? l[0] : 0;
}

// A field's value without its line end and trailing blanks.
std::string SansFinDeLigne(std::string v) {
  while (!v.empty() && (v.back() == '\r' || v.back() == '\n' || v.back() == ' ')) v.pop_back();
  return v;
}

std::string SansBlancsDebut(const std::string& v) {
  // Looking for blanks is enough, as LitLigneAbc has already turned tabs into blanks. An empty
  // result is how TraiteChamp recognises a field without a value.
  const size_t b = v.find_first_not_of(' ');
  return b == std::string::npos ? "" : v.substr(b);
}

// Adds a value to a text buffer of 1024 bytes, lines joined by carriage returns.
void AjouteLigneTexte(std::string* buffer, std::string valeur) {
  // Header texts are kept in UTF-8 whatever the file's encoding, so 8-bit text is converted here,
  // before its length is measured: accented letters grow by a byte or more.
  if (!TexteAbcUtf8() && !valeur.empty()) {
    int32_t n = 0;
    char* c = WindowsLatin1ToUTF8(valeur.c_str(), 0, static_cast<int32_t>(valeur.size()), &n);
    if (c != nullptr) {
      valeur.assign(c, static_cast<size_t>(std::clamp(n, 0, 1023)));
      ReleaseConvertedString(c);
    }
  }
  // A converted value has at most 1023 bytes, so this branch takes only values that were not
  // converted. It replaces the buffer instead of joining to it.
  if (valeur.size() >= kTexteMax) {
    *buffer = valeur.substr(0, 1022);
    return;
  }
  // A value that does not fit is left out whole. The extra 1 is the carriage return: with 1000
  // bytes held, a value of 20 still goes in and one of 21 does not.
  if (buffer->size() + valeur.size() + (buffer->empty() ? 0 : 1) > 1021) return;
  if (!buffer->empty()) buffer->push_back('\r');
  *buffer += valeur;
}

// The name must have three letters, since ChampArobase cuts the field by that length. It reads the
// value up to the next '@', so an '@' inside the value would end the field early and is replaced.
std::string ChampInterne(const char* nom, std::string valeur) {
  std::replace(valeur.begin(), valeur.end(), '@', '=');
  return std::string("@") + nom + valeur + "@";
}

void DeclarePartie(MorceauAbc* t, char lettre);

// Music or a field that comes before any P field starts the unnamed part '?'. The pointer leads
// into the vector and holds only until another part is added.
PartieAbc* PartieCourante(MorceauAbc* t) {
  if (t->partieCourante < 0) DeclarePartie(t, '?');
  if (t->partieCourante < 0) return nullptr;
  return &t->parties[static_cast<size_t>(t->partieCourante)];
}

void AjoutePartie(MorceauAbc* t, const std::string& texte) {
  PartieAbc* p = PartieCourante(t);
  // The size is tested before appending, so a text stops growing once it has passed 64 MiB.
  if (p == nullptr || p->texte.size() > (64u << 20)) return;
  p->texte += texte;
}

// A new part opens with the key, meter and pending unit in force, so that it can be parsed in any
// playing order without the part written before it. For a letter already declared, the current
// part stays as it was.
void DeclarePartie(MorceauAbc* t, char lettre) {
  for (const PartieAbc& p : t->parties)
    if (p.lettre == lettre) {
      if (ReglagesGeneraux().AfficheErreursAbc) {
        char texte[512];
        std::snprintf(texte, sizeof texte, "Error : Part '%c' defined twice in music '%.200s'.", lettre, t->titre.c_str());
        Avertissement(nullptr, 0, texte);
      }
      return;
    }
  t->parties.push_back(PartieAbc{lettre, ""});
  t->partieCourante = static_cast<int16_t>(t->parties.size() - 1);
  std::string& s = t->parties.back().texte;
  if (!gFichier.cle.empty()) s += ChampInterne("KEY", gFichier.cle);
  if (!gFichier.signature.empty()) s += ChampInterne("DIV", gFichier.signature);
  if (!gFichier.unite.empty()) s += ChampInterne("NLG", gFichier.unite);
  // The unit is handed over once. A later part with no new L field gets none here and takes the
  // tune's unit in DebutePartie.
  gFichier.unite.clear();
}

// One header field of the current tune (created when the field asks for one).
void TraiteChamp(std::vector<MorceauAbc>* tunes, char lettre, const std::string& brut) {
  const std::string v = SansFinDeLigne(brut);
  MorceauAbc* t = tunes->empty() ? nullptr : &tunes->back();
  // emplace_back may move the list, so t has to be taken again from its end.
  auto cree = [&]() {
    tunes->emplace_back();
    t = &tunes->back();
  };
  switch (lettre) {
    case 'X':
      // Fields read before the first X, such as a title, belong to the tune that X numbers: a new
      // tune starts only when the current one already has a number or a part.
      if (t == nullptr || t->numero != 0 || !t->parties.empty()) cree();
      t->numero = static_cast<int16_t>(std::clamp(std::atoi(v.c_str()), -32768, 32767));
      // 0 means that no X was read yet, so "X:0" or a number that can't be read is stored as -1 to
      // keep the test above working.
      if (t->numero == 0) t->numero = -1;
      break;
    case 'T':
      if (t == nullptr) cree();
      AjouteLigneTexte(&t->titre, SansBlancsDebut(v));
      break;
    case 'K':
      gFichier.cle = v;
      if (t == nullptr) cree();
      // The tune keeps its first key only; later K fields are changes inside the music and live in
      // the part text.
      if (t->cle.empty()) t->cle = v;
      // The first of these fields also starts the unnamed part. "X:1", "M:3/4", "L:1/8", "K:G"
      // give the text "@KEYC@@DIV3/4@@DIV3/4@@NLG1/8@@KEYG@": the first two fields come from
      // DeclarePartie, and the last key read wins.
      if (!SansBlancsDebut(v).empty()) AjoutePartie(t, ChampInterne("KEY", v));
      break;
    case 'L':
      gFichier.unite = v;
      if (t == nullptr) cree();
      t->unite = v;
      if (!SansBlancsDebut(v).empty()) AjoutePartie(t, ChampInterne("NLG", v));
      break;
    case 'M':
      gFichier.signature = v;
      // Unlike K and L, a meter ahead of the tunes creates none. It waits in gFichier for the
      // parts declared later.
      if (t == nullptr) break;
      t->signature = v;
      if (!SansBlancsDebut(v).empty()) AjoutePartie(t, ChampInterne("DIV", v));
      break;
    // Recognised as fields but dropped, so that their text isn't taken for music.
    case 'F':
    case 'H':
      break;
    default: {
      if (t == nullptr) break;
      std::string* texte = nullptr;
      switch (lettre) {
        case 'A': texte = &t->region; break;
        case 'B': texte = &t->livre; break;
        case 'C': texte = &t->compositeur; break;
        case 'D': texte = &t->discographie; break;
        case 'E': texte = &t->elemskip; break;
        case 'G': texte = &t->groupe; break;
        case 'I': texte = &t->information; break;
        case 'N': texte = &t->notes; break;
        case 'O': texte = &t->origine; break;
        case 'R': texte = &t->rythme; break;
        case 'S': texte = &t->source; break;
        case 'Z': texte = &t->transcription; break;
        default: break;
      }
      if (texte != nullptr) {
        AjouteLigneTexte(texte, SansBlancsDebut(v));
      } else if (lettre == 'P') {
        const std::string p = SansBlancsDebut(v);
        // One letter starts a part; anything longer, such as "AAB", is the playing order that
        // JoueParties follows.
        if (p.size() == 1) DeclarePartie(t, p[0]);
        else if (!p.empty()) t->ordre = p;
      } else if (lettre == 'Q') {
        t->tempo = v;
        if (!SansBlancsDebut(v).empty()) AjoutePartie(t, ChampInterne("TMP", v));
      } else if (lettre == 'V') {
        if (!SansBlancsDebut(v).empty()) AjoutePartie(t, ChampInterne("NPO", v));
      } else if (lettre == 'W' || lettre == 'w') {
        // Only the one blank after the colon goes; further blanks stay, as they count in the
        // spacing of the syllables.
        const std::string p = !v.empty() && v[0] == ' ' ? v.substr(1) : v;
        if (!p.empty()) AjoutePartie(t, ChampInterne("LYR", p));
      }
      break;
    }
  }
}

void AjouteMusique(MorceauAbc* t, const std::string& ligne) {
  // In a part's text '\' stands for the end of a music line. LitCaractere uses it to remember
  // where the line began, which places the lyrics that follow.
  if (!ligne.empty() && ligne.back() == '\\') AjoutePartie(t, ligne);
  else AjoutePartie(t, ligne + "\\");
}

// A line outside the tunes: the marker of our files and the charset.
void TesteCommentaire(const std::string& ligne) {
  std::string s = SansBlancsDebut(ligne);
  // LitLigneAbc reduces "%%" to "%", so the file's "%%TESSARO" arrives here with a single sign, as
  // does the charset line below.
  if (s.compare(0, 8, "%TESSARO") == 0) gFichier.notreFichier = true;
  if (s.compare(0, 12, "%abc-charset") == 0) {
    s = SansBlancsDebut(s.substr(12));
    // This holds for the lines read from here on; those before it were already decoded as 8-bit
    // text.
    if (strncasecmp(s.c_str(), "utf-8", 5) == 0) SetTexteAbcUtf8(true);
  }
}

bool LigneVide(const std::string& l) {
  // A line of blanks ended by a carriage return is as empty as one without it.
  return l.find_first_not_of(" \r") == std::string::npos;
}

// Every tune of the stream.
void LitMorceaux(std::vector<MorceauAbc>* tunes) {
  std::string ligne;
  bool dansMorceau = false;
  bool encore = true;
  while (encore) {
    const bool finFlux = EstFinFlux();
    if (finFlux) break;
    // encore turns false on the last line, which is still handled before the loop ends.
    encore = LitLigneAbc(&ligne);
    if (LigneVide(ligne)) {
      // A blank line ends the music of a tune. Lines after it are not music until another field is
      // read.
      dansMorceau = false;
      continue;
    }
    // LitLigneAbc puts 0xFF first on a line holding only a comment. Such a line must not pass for
    // a blank one, which would end the tune.
    if (static_cast<unsigned char>(ligne[0]) == 0xFF) continue;
    if (ligne[0] == '%') {
      TesteCommentaire(ligne);
      continue;
    }
    const char lettre = LettreChamp(ligne);
    if (lettre != 0) {
      TraiteChamp(tunes, lettre, ligne.substr(2));
      dansMorceau = !tunes->empty();
      continue;
    }
    if (dansMorceau && !tunes->empty()) AjouteMusique(&tunes->back(), ligne);
    else TesteCommentaire(ligne);
  }
}

// The (n+1)-th tune of the stream; false when the file has fewer.
bool LitMorceau(std::vector<MorceauAbc>* tunes, int32_t n) {
  // The tune is created up front and X fields are not passed on to TraiteChamp, so the list keeps
  // this single tune and the reference taken in the loop holds.
  tunes->emplace_back();
  int32_t compteur = -1;
  std::string ligne;
  bool encore = true;
  while (encore && !EstFinFlux() && compteur <= n) {
    encore = LitLigneAbc(&ligne);
    if (LigneVide(ligne)) {
      // compteur is the place of the last X read, and n + 1 means the tune is complete. For n = 1
      // the second X brings it to 1, music is gathered, then a blank line or a third X brings it
      // to 2 and the loop ends.
      if (compteur == n) compteur = n + 1;
      continue;
    }
    if (static_cast<unsigned char>(ligne[0]) == 0xFF) continue;
    if (ligne[0] == '%') {
      TesteCommentaire(ligne);
      continue;
    }
    const char lettre = LettreChamp(ligne);
    MorceauAbc& t = tunes->back();
    if (lettre != 0) {
      const std::string v = SansFinDeLigne(ligne.substr(2));
      // These four are noted for the tunes before the wanted one too, so it starts from the last
      // values seen when its own header lacks them.
      if (lettre == 'K') t.cle = v;
      if (lettre == 'L') t.unite = v;
      if (lettre == 'M') t.signature = v;
      if (lettre == 'Q') t.tempo = v;
      if (lettre == 'X') {
        if (++compteur == n) t.numero = static_cast<int16_t>(std::clamp(std::atoi(v.c_str()), -32768, 32767));
      } else if (compteur == n) {
        TraiteChamp(tunes, lettre, ligne.substr(2));
      }
      continue;
    }
    if (compteur == n) AjouteMusique(&t, ligne);
  }
  return compteur >= n;
}

// "1/8" gives an eighth of kTicksRonde. A missing or non-positive number counts as 1, and the
// product is made in 64 bits before the result is bounded.
int32_t LitUnite(const std::string& u) {
  int32_t n = std::max(std::atoi(u.c_str()), 1);
  const size_t b = u.find('/');
  const int32_t d = b == std::string::npos ? 1 : std::max(std::atoi(u.c_str() + b + 1), 1);
  return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(std::min(n, 64)) * kTicksRonde / d, 2520, 8064000));
}

void PoseTitre(TitreDocument* t, const std::string& texte) {
  std::snprintf(t->text, sizeof t->text, "%.1023s", texte.c_str());
}

// Parses the parts in the order the tune gives; false at the first refused part.
bool JoueParties(DocumentPartition* doc, MorceauAbc* t) {
  if (t->parties.empty()) return true;
  // With a single part the order is ignored: '?' asks for the first part whatever its letter.
  if (t->parties.size() == 1) return LitPartieAbc(doc, t, '?');
  if (t->ordre.empty()) {
    // The loop runs over a copy, because LitPartieAbc is handed the tune that owns the list.
    for (const PartieAbc& p : std::vector<PartieAbc>(t->parties))
      if (!LitPartieAbc(doc, t, p.lettre)) return false;
    return true;
  }
  const std::string& o = t->ordre;
  size_t k = 0;
  // Counts the parses over the whole order. Repeats go up to 99 for each item, so the limit of
  // 1000 bounds the length of the score.
  int32_t parses = 0;
  // Reads the count after a letter or a group and leaves k behind it. "A2(BC)2D" plays A A B C B C
  // D: the letter D has no count and is played once. "A x3" means the same as "A3".
  auto compte = [&](bool groupe) {
    while (k < o.size() && (o[k] == ' ' || (groupe && o[k] == 'x'))) ++k;
    if (!groupe && k < o.size() && o[k] == 'x') {
      ++k;
      while (k < o.size() && o[k] == ' ') ++k;
    }
    if (k >= o.size() || !std::isdigit(static_cast<unsigned char>(o[k]))) return groupe ? 0 : 1;
    // All the digits are consumed, but the value stays at 99 at most.
    int32_t n = 0;
    while (k < o.size() && std::isdigit(static_cast<unsigned char>(o[k]))) n = std::min(n * 10 + (o[k++] - '0'), 99);
    return n;
  };
  while (k < o.size()) {
    const char c = o[k++];
    if (c == ' ' || c == '.') continue;
    if (c == '(' || c == '[') {
      const size_t fin = o.find_first_of(")]", k);
      const std::string lettres = o.substr(k, fin == std::string::npos ? std::string::npos : fin - k);
      k = fin == std::string::npos ? o.size() : fin + 1;
      const int32_t n = compte(true);
      for (int32_t r = 0; r < n; ++r)
        for (char l : lettres) {
          if (l == ' ') continue;
          if (++parses > 1000 || !LitPartieAbc(doc, t, l)) return false;
        }
      continue;
    }
    const int32_t n = compte(false);
    for (int32_t r = 0; r < n; ++r)
      if (++parses > 1000 || !LitPartieAbc(doc, t, c)) return false;
  }
  return true;
}

// Where the next tune of a file of ours starts: the end of what the score holds.
int32_t gDebutSuivant = 0;
[[maybe_unused]] const bool kImportAbcDebutSuivantReset =
    RegisterStateReset(StateLayer::kUpper, [] { gDebutSuivant = 0; });

// Short bars change measure lengths while a tune is read, and the bar after a short bar takes
// the meter back: the bars that this leaves past the tune's end (fillers only) are cut. The
// tune ends where its time position or its last note ends.
void CoupeMesuresApresMorceau(PartitionHandle score, int32_t fin) {
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = (*score)->staves[i];
    if (s == nullptr || (*s)->events == nullptr) continue;
    const EvenementRecord* e = reinterpret_cast<const EvenementRecord*>(*(*s)->events);
    for (int32_t k = 0; k < (*s)->eventCount; ++k)
      if (e[k].pitch != HauteurSilenceMesure) fin = std::max(fin, GetDebutEvenement(s, k) + e[k].duration);
  }
  // The lookup counts a time as the tick after it.
  int32_t besoin = fin > 2 ? GetMesureAtTemps(score, fin - 2) + 1 : 1;
  // Measures up to the last bar action are kept even without notes. The value is a count, and so
  // also the index of the first measure to cut.
  besoin = std::max<int32_t>({besoin, (*score)->barActionLastMeasure + 1, 1});
  const int32_t total = (*score)->measureCount;
  if (total > besoin)
    SupprimeMesures(score, static_cast<int16_t>(besoin), static_cast<int16_t>(total - besoin), true, true, SuppressionTout, true);
}

}  // namespace

// Builds a tune into the document's current score. Only the first tune sets the score's key, clef,
// tempo and titles; a later one starts at gDebutSuivant and brings its key and meter as fields in
// its parts. A refused part still lets the closing steps run on what was read, and the refusal is
// returned.
bool ConstruitMorceauAbc(DocumentPartition* doc, MorceauAbc* t, bool first) {
  PartitionHandle score = doc->currentScore;
  if (score == nullptr) return false;
  PresenteTitresImportes(doc);
  if ((*score)->staffCount == 0) {
    PorteeHandle s = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
    if (s == nullptr) return false;
    const int16_t slot = AllocInstrumentSlot(score);
    if (slot >= 0) (*s)->instrumentIndex = slot;
  }
  InitEtatParse(&t->etat);
  // InitEtatParse clears the whole state, so the start time has to be set after it.
  t->etat.temps = first ? 0 : gDebutSuivant;
  t->doc = doc;
  t->voix.clear();
  ArmureRecord k{};
  InitArmureDefaut(&k);
  if (!t->cle.empty()) {
    ClefRecord c{};
    bool chant = false;
    // The key record is filled in any case; the result only says whether a clef was named, so the
    // staff keeps its clef otherwise.
    const bool avecCle = LitCleAbc(t->cle.c_str(), &k, &c, &chant);
    if (first) SetArmurePartition(score, &k, 7);
    if (avecCle && first) ChangeClefPortee(score, (*score)->staves[0], 0, &c, 0);
  }
  // Without L: the meter gives the unit.
  SignatureMesure sig{};
  // An L field wins over the meter. With neither, the 20160 of the fresh parse state stays.
  if (!t->unite.empty()) t->etat.unite = LitUnite(t->unite);
  else if (!t->signature.empty()) t->etat.unite = LitSignatureAbc(t->signature.c_str(), &sig);
  // InitEtatParse prepared the pending note with the default unit; it must follow the tune's.
  t->etat.note.duration = t->etat.unite;
  // The tempo comes after the unit because a bare number in Q counts beats of that unit.
  if (!t->tempo.empty()) t->etat.tempoPrecedent = LitTempoAbc(t->etat.unite, 120, t->tempo.c_str());
  if (first) (*score)->tempo = static_cast<int16_t>(std::clamp(t->etat.tempoPrecedent, 1, 999));
  if (first) {
    TitreDocument* titres = doc->fichier.titles;
    PoseTitre(&titres[0], t->titre);
    PoseTitre(&titres[1], t->compositeur);
    std::string c = t->information;
    auto ajoute = [&](const char* prefixe, const std::string& v) {
      if (v.empty()) return;
      const std::string texte = std::string(prefixe) + v;
      // An entry that doesn't fit is left out whole, and a shorter one after it may still go in.
      if (c.size() + texte.size() + 1 > 1021) return;
      if (!c.empty()) c += '\r';
      c += texte;
    };
    ajoute("", t->notes);
    ajoute("Source : ", t->source);
    ajoute("Book : ", t->livre);
    ajoute("Disc. : ", t->discographie);
    ajoute("Area. : ", t->region);
    ajoute("Orig. : ", t->origine);
    ajoute("Transc. : ", t->transcription);
    ajoute("Rhythm : ", t->rythme);
    PoseTitre(&titres[2], c);
  }
  // The tune may change the meter and key where it starts.
  if (!first && t->etat.temps > 0) {
    if (t->parties.empty() || t->parties[0].texte.compare(0, 4, "@KEY") != 0) {
      if (!t->parties.empty()) t->parties[0].texte.insert(0, "@KEY" + t->cle + "@");
    }
  }
  const bool ok = JoueParties(doc, t);
  int32_t fin = t->etat.temps;
  // The parse state holds the time of the voice read last, and each other voice the time stored
  // when it was left, so the end is the largest of them all.
  for (const VoixAbc& v : t->voix) fin = std::max(fin, v.temps);
  gDebutSuivant = fin;
  if (gDebutSuivant > 0) {
    // The next tune must start on a bar line, so the end moves up to the end of its measure. With
    // measures of 100 ticks, an end at 250 falls in measure 2 and becomes 300.
    const int32_t m = GetMesureAtTemps(score, gDebutSuivant - 1);
    if (m >= 0) gDebutSuivant = std::max(gDebutSuivant, GetTempsDebutMesure(score, m + 1));
  }
  RelieLiaisons(score);
  SupprimePorteesVides(score, false, false);
  // Bars widen to their syllables, as typed lyrics widen them.
  AjusteMesuresParolesPartition(score);
  // Each staff's band holds its notes, stems, chord names and lyrics, as an imported MIDI
  // file's does: high notes and their chord names stay clear of the staff above.
  for (int16_t i = 0; i < (*score)->staffCount; ++i) AjusteHauteurPorteeAuContenu((*score)->staves[i], true, true);
  AddMetronomeInstrument(score);
  ReconstruitCartesTempo(score);
  // This takes the end as it was before rounding, not gDebutSuivant.
  CoupeMesuresApresMorceau(score, fin);
  return ok;
}

}  // namespace abc

using abc::MorceauAbc;

// Reads one line, with escapes decoded and comments dropped. A false result means the stream is at
// its end, but the line given is still good and has to be handled.
bool LitLigneAbc(std::string* out) {
  out->clear();
  // Once set, the rest of the line is read but not stored.
  bool commentaire = false;
  bool fini = false;
  int finale = -1;
  // Only decoded escapes and '%' come this way and are written in the file's encoding. Plain bytes
  // are stored as they are further down, so UTF-8 sequences pass through whole.
  auto stocke = [&](unsigned c) {
    if (!commentaire && out->size() < abc::kLigneMax) abc::AjouteLettre(out, c);
  };
  while (!fini) {
    int c = ReadCar();
    if (c < 0) break;
    if (c == '\t') c = ' ';
    if (c == '%') {
      const int d = ReadCar();
      if (d == '!' || d == '%') {
        stocke('%');
        continue;
      }
      // The character goes back because it may be the line end that closes the comment.
      if (d >= 0) UnGetCar(d);
      if (!commentaire && out->empty()) out->push_back(static_cast<char>(0xFF));
      commentaire = true;
      continue;
    }
    if (c == '\\') {
      const int d = ReadCar();
      if (d < 0) break;
      // A backslash before a line end is dropped and the line ends there. The break leaves the
      // reading loop, and finale lets the second half of a CR LF pair be swallowed below.
      if (d == '\r' || d == '\n') {
        finale = d;
        break;
      }
      unsigned code = 0;
      bool garde = false;
      switch (d) {
        case '"':
        case '`':
        case '\'':
        case '^': {
          const int l = ReadCar();
          code = l >= 0 ? abc::Accent(static_cast<char>(d), static_cast<char>(l)) : 0;
          if (code == 0) {
            code = static_cast<unsigned>(d);
            // A line end read as the letter goes back, or two lines would run into one.
            if (l == '\r' || l == '\n') UnGetCar(l);
          }
          break;
        }
        case 'c':
        case '~':
        case 's': {
          const int l = ReadCar();
          if (d == 'c' && l == 'C') code = 0xC7;
          else if (d == 'c' && l == 'c') code = 0xE7;
          else if (d == '~' && l == 'N') code = 0xD1;
          else if (d == '~' && l == 'n') code = 0xF1;
          else if (d == 's' && l == 's') code = 0xDF;
          else {
            code = static_cast<unsigned>(d);
            if (l == '\r' || l == '\n') UnGetCar(l);
          }
          break;
        }
        case '-':
          code = '=';
          break;
        default:
          if (d >= '0' && d <= '9') {
            // Decimal digits: 251 is the copyright sign, others give nothing.
            std::string chiffres(1, static_cast<char>(d));
            for (int e = ReadCar(); e >= 0; e = ReadCar()) {
              if (e < '0' || e > '9' || chiffres.size() >= 3) {
                UnGetCar(e);
                break;
              }
              chiffres.push_back(static_cast<char>(e));
            }
            if (chiffres == "251") code = 0xA9;
          } else {
            // After any other character the rest of the line is skipped. The character is put back
            // so that a line end or '%' is still seen by the loop.
            UnGetCar(d);
            garde = true;
          }
          break;
      }
      if (code != 0) stocke(code);
      if (garde) commentaire = true;
      continue;
    }
    // A carriage return (13) passes this test and stays at the end of the line, while a line feed
    // (10) does not. LigneVide and SansFinDeLigne allow for it, and in music it reaches
    // FinDeLigne.
    if (c > 12 && !commentaire && out->size() < abc::kLigneMax) out->push_back(static_cast<char>(c));
    if (c < 32) {
      finale = c;
      fini = true;
    }
  }
  if (finale == '\r' || finale == '\n') {
    const int d = ReadCar();
    // CR LF and LF CR count as one line end. Anything else belongs to the next line, so two
    // carriage returns in a row make a blank line.
    if (d >= 0 && !((finale == '\r' && d == '\n') || (finale == '\n' && d == '\r'))) UnGetCar(d);
  }
  return !EstFinFlux();
}

bool EstFichierAbc(const char* name) { return name != nullptr && HasExtension(name, "abc"); }

// Stops at the first control character, so of several titles joined by carriage returns only the
// first gives the name. "Paddy's Jig" becomes "Paddy_s_Jig", and a slash becomes an underscore
// too, which keeps the result a plain file name.
std::string NomFichierDeTitre(const char* title) {
  std::string r;
  for (const char* p = title; p != nullptr && *p != 0 && static_cast<unsigned char>(*p) >= 32; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    r.push_back(std::isalnum(c) || std::strchr(".-()_~", c) != nullptr ? static_cast<char>(c) : '_');
    if (r.size() >= 200) break;
  }
  // An empty name, "." and ".." can't name a file, so they get an underscore in front.
  if (r.empty() || r == "." || r == "..") r = "_" + r;
  return r;
}

// The callback receives the titles and returns the place of the chosen one. A negative place
// cancels the import, and without a callback the first tune is taken.
void SetChoixMorceauAbc(ChoixMorceauAbc choose) { abc::gChoix = choose; }

namespace abc {
namespace {
// The tunes of the file whose choice is being asked.
const std::vector<MorceauAbc>* gMorceauxEnChoix = nullptr;
[[maybe_unused]] const bool kImportAbcMorceauxEnChoixReset =
    RegisterStateReset(StateLayer::kUpper, [] { gMorceauxEnChoix = nullptr; });
}  // namespace
}  // namespace abc

bool ConstruitMorceauApercu(DocumentPartition* doc, int32_t index) {
  // The list is a local of LibereDataPartie, set only while the choice callback runs; at any other
  // time the preview returns false.
  const std::vector<MorceauAbc>* tunes = abc::gMorceauxEnChoix;
  if (doc == nullptr || tunes == nullptr || index < 0 || index >= static_cast<int32_t>(tunes->size())) return false;
  if (doc->currentScore == nullptr && NouvellePartition(doc) == nullptr) return false;
  // A copy: the tune can be built again once chosen.
  MorceauAbc copie = (*tunes)[static_cast<size_t>(index)];
  // The build writes its end into gDebutSuivant. Both values are put back so that the real build
  // finds the import as it was before the preview.
  const abc::EtatFichier garde = abc::gFichier;
  const int32_t debut = abc::gDebutSuivant;
  abc::gDebutSuivant = 0;
  const bool ok = abc::ConstruitMorceauAbc(doc, &copie, true);
  InvalideCalculsPartition(doc->currentScore, 7);
  RecalculeMesures(doc->currentScore);
  abc::gFichier = garde;
  abc::gDebutSuivant = debut;
  return ok;
}

// Imports from the stream already open. A tuneIndex of 0 or more takes that tune alone; a negative
// one reads the whole file, then builds all its tunes, the only one or the chosen one. number may
// be null.
bool LibereDataPartie(DocumentPartition* doc, int16_t tuneIndex, int16_t* number) {
  if (doc == nullptr) return false;
  if (doc->currentScore == nullptr && NouvellePartition(doc) == nullptr) return false;
  abc::gFichier = abc::EtatFichier{};
  abc::SetTexteAbcUtf8(false);
  abc::OublieAvertissementDuree();
  abc::gDebutSuivant = 0;
  // From here on each way out goes through fin, which puts this setting and the view mode back and
  // recomputes the measures.
  const bool strict = SetEditeMesureStrict(false);
  PartitionHandle score = doc->currentScore;
  const int32_t vue = GetVueMode(score);
  std::vector<MorceauAbc> tunes;
  tunes.reserve(16);
  bool ok = false;
  auto fin = [&](bool r) {
    SetEditeMesureStrict(strict);
    if (doc->currentScore != nullptr) {
      SetVueMode(doc->currentScore, vue);
      InvalideCalculsPartition(doc->currentScore, 7);
      RecalculeMesures(doc->currentScore);
    }
    abc::gFichier = abc::EtatFichier{};
    return r;
  };
  if (tuneIndex >= 0) {
    if (!abc::LitMorceau(&tunes, tuneIndex)) return fin(false);
    if (number != nullptr) *number = tuneIndex;
    ok = abc::ConstruitMorceauAbc(doc, &tunes[0], true);
  } else {
    abc::LitMorceaux(&tunes);
    if (tunes.empty()) {
      Avertissement(nullptr, 0, "This file doesn't include ABC music.");
      return fin(false);
    }
    if (abc::gFichier.notreFichier) {
      for (size_t k = 0; k < tunes.size(); ++k) {
        // Only the first tune sets the titles and the score's key; the first failure stops the
        // rest.
        ok = abc::ConstruitMorceauAbc(doc, &tunes[k], k == 0);
        if (!ok) break;
      }
    } else if (tunes.size() > 1) {
      std::vector<std::string> titres;
      for (const MorceauAbc& t : tunes) titres.push_back(t.titre);
      abc::gMorceauxEnChoix = &tunes;
      const int32_t choix = abc::gChoix != nullptr ? abc::gChoix(titres) : 0;
      abc::gMorceauxEnChoix = nullptr;
      if (choix < 0 || choix >= static_cast<int32_t>(tunes.size())) return fin(false);
      MorceauAbc& t = tunes[static_cast<size_t>(choix)];
      // Here the caller gets the tune's X number, not its place in the list.
      if (number != nullptr) *number = t.numero;
      std::string nom = NomFichierDeTitre(t.titre.c_str()) + ".abc";
      const char* barre = std::strrchr(doc->path, '/');
      // The folder, with its slash, is copied out first, because the new path is written into the
      // same buffer.
      const std::string dossier = barre != nullptr ? std::string(doc->path, static_cast<size_t>(barre - doc->path + 1)) : "";
      std::snprintf(doc->path, sizeof doc->path, "%s%s", dossier.c_str(), nom.c_str());
      ok = abc::ConstruitMorceauAbc(doc, &t, true);
    } else {
      if (number != nullptr) *number = tuneIndex;
      ok = abc::ConstruitMorceauAbc(doc, &tunes[0], true);
    }
  }
  // Once the illegal-duration warning was shown, the result is false even though the notes are in
  // the score.
  if (abc::AvertissementDureeMontre()) ok = false;
  return fin(ok);
}

// Gives the place, counted from 0, of the tune with that title, or -1. It counts X fields as
// LitMorceau does, so the result can serve as a tuneIndex.
int32_t ChercheMorceauAbc(const char* path, const char* title) {
  if (path == nullptr || title == nullptr) return -1;
  // The search reads through the same stream state as any load in progress, so that state is saved
  // here and put back on both ways out below.
  EtatFlux garde;
  CopieEtatFlux(&garde);
  EtatFlux vide{};
  RetablitEtatFlux(&vide);
  if (!OuvreFichier(path, "rb")) {
    RetablitEtatFlux(&garde);
    return -1;
  }
  auto rogne = [](std::string s) {
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32) s.pop_back();
    size_t b = 0;
    while (b < s.size() && static_cast<unsigned char>(s[b]) <= 32) ++b;
    return s.substr(b);
  };
  const std::string cherche = rogne(title);
  abc::gFichier = abc::EtatFichier{};
  abc::OublieAvertissementDuree();
  int32_t vus = 0, trouve = -1;
  std::string ligne;
  bool encore = true;
  while (encore && !EstFinFlux() && trouve < 0) {
    encore = LitLigneAbc(&ligne);
    const char lettre = abc::LettreChamp(ligne);
    if (lettre == 'X') ++vus;
    // Each T line is compared on its own, so any title of a tune can match. A match after the
    // second X gives 2 - 1 = 1.
    if (lettre == 'T' && vus > 0 && rogne(ligne.substr(2)) == cherche) trouve = vus - 1;
  }
  // The close acts on the current stream, so it must come before the saved state returns.
  CloseFile();
  RetablitEtatFlux(&garde);
  return trouve;
}

namespace abc {
namespace {

bool LecteurAbc(DocumentPartition* doc, const char* path, int16_t tuneIndex, bool) {
  return LitFichierAPart(path, [&] { return LibereDataPartie(doc, tuneIndex, nullptr); });
}

}  // namespace
}  // namespace abc

void InstalleEcrivainAbc();

void InstalleFichiersAbc() {
  InstalleLecteurFormat(kFichierAbc, EstFichierAbc, abc::LecteurAbc);
  InstalleEcrivainAbc();
}

void PresenteTitresImportes(DocumentPartition* doc) {
  if (doc == nullptr) return;
  // Size, face and placement of the title, the composer and the comments.
  struct Presentation {
    int16_t taille;
    uint8_t face, place;
  };
  static constexpr Presentation kPresentations[3] = {{24, 1, 1}, {12, 2, 255}, {12, 2, 0}};
  for (int i = 0; i < 3; ++i) {
    TitreDocument& t = doc->fichier.titles[i];
    t.style.size = kPresentations[i].taille;
    // The top bit of the face is kept; only the seven others are replaced.
    t.style.face = static_cast<uint8_t>((t.style.face & 0x80) | kPresentations[i].face);
    // The 255 of the table becomes -1 in this signed field.
    t.placement = static_cast<int8_t>(kPresentations[i].place);
  }
}
