// The lyrics of a MusicXML part: each note's syllables with their syllabic and line ends,
// written into the staff's lyric blocks by line and measure.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <charconv>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>
#include "engine/chords/Chords.h"
#include "engine/drawing/ObjetGraphique.h"
#include "engine/dynamics/ObjetsNuances.h"
#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/links/ScoreLinks.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Portee.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/editing/LignesParoles.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/ItemsMesure.h"
#include "engine/layout/Zoom.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/stafftypes/BandesPortees.h"
#include "engine/text/OSTTEXT.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/strings/StringUtilities.h"
#include "toolkit/text/IxelFontNames.h"
#include "formats/musicxml/ImportMusicXMLInternal.h"
#include "formats/musicxml/XMLTree.h"

namespace {

// The note places of the last measure asked for, kept while the syllables of a staff go in
// (they change no note, bar or time).
struct PlacesXML {
  bool figees = false;
  PorteeHandle staff = nullptr;
  int16_t mesure = -1;
  int16_t n = 0;
  int32_t debut = 0;
  PositionSyllabe places[kPositionsSyllabesMax];
};
PlacesXML gPlaces;
void ResetPlacesXML() { gPlaces.figees = false, gPlaces.staff = nullptr, gPlaces.mesure = -1; }
[[maybe_unused]] const bool kPlacesReset = RegisterStateReset(StateLayer::kUpper, ResetPlacesXML);

void PlacesFigeesXML(bool figees) {
  gPlaces.figees = figees;
  gPlaces.staff = nullptr;
  gPlaces.mesure = -1;
}

// The number of the staff's note places in measure m that start before the tick.
int32_t PlacesAvantXML(PorteeHandle staff, int16_t m, int32_t tick) {
  PlacesXML& c = gPlaces;
  if (!c.figees || c.staff != staff || c.mesure != m) {
    c.n = CollectMeasureItems(c.places, staff, 3, 0, m, false, true, false, false);
    c.debut = GetTempsDebutMesure((*staff)->score, m);
    c.staff = c.figees ? staff : nullptr;
    c.mesure = m;
  }
  const PositionSyllabe* places = c.places;
  const int16_t n = c.n;
  const int32_t debut = c.debut;
  int32_t k = 0;
  for (int16_t i = 0; i < n; ++i)
    if (debut + places[i].temps < tick) ++k;
  return k;
}

bool SeparateurParoleXML(char c) { return c == ' ' || c == '-' || c == '_'; }

// The lyric blocks the import wrote on a staff that had none: bar and line to block index, so
// that a syllable does not search every block of the staff (the search the index stands for
// finds exactly these). A staff whose blocks change otherwise falls back to the search.
struct BlocsParolesXML {
  PorteeHandle staff = nullptr;
  bool sur = false;
  int16_t nbBlocs = 0;
  int32_t hauteur = 0;
  std::vector<std::vector<int16_t>> blocs;  // by line, then bar: the block, -1 for none
};
// Lines past these the index leaves to the search.
constexpr int16_t kLignesIndexParoles = 256;
BlocsParolesXML gBlocsParoles;
void ResetBlocsParolesXML() { gBlocsParoles = BlocsParolesXML{}; }
[[maybe_unused]] const bool kBlocsParolesReset = RegisterStateReset(StateLayer::kUpper, ResetBlocsParolesXML);

int32_t HauteurLigneParoles(PorteeHandle staff) {
  const SousRecordPortee* l = GetSousRecordPortee(staff, BlocTexteParoles);
  return l != nullptr ? l->hauteurLigne : 0;
}

// The index's line of the bar's pass; -1 when the index cannot answer for it.
int16_t LigneIndexParoles(PorteeHandle staff, int16_t m, int16_t pass) {
  BlocsParolesXML& c = gBlocsParoles;
  if (c.staff != staff) {
    c = BlocsParolesXML{};
    c.staff = staff;
    c.sur = NbBlocsTexteDeType(staff, BlocTexteParoles) == 0;
    c.nbBlocs = (*staff)->textBlockCount;
    c.hauteur = HauteurLigneParoles(staff);
  }
  if (c.sur && (c.nbBlocs != (*staff)->textBlockCount || c.hauteur != HauteurLigneParoles(staff) || c.hauteur <= 0))
    c.sur = false;
  const int16_t l = GetLignePassageParoles(staff, m, pass);
  if (l < 0) c.sur = false;
  return c.sur ? l : int16_t{-1};
}

// The block of the bar's pass, as TrouveEntreeTexteMesure finds it, the index's line `l` of the
// pass given (LigneIndexParoles).
int16_t BlocLigneParolesXML(PorteeHandle staff, int16_t m, int16_t pass, int16_t l) {
  if (l < 0) return TrouveEntreeTexteMesure(staff, BlocTexteParoles, m, pass);
  const std::vector<std::vector<int16_t>>& b = gBlocsParoles.blocs;
  const size_t ligne = static_cast<size_t>(l), mesure = static_cast<size_t>(m);
  return m >= 0 && ligne < b.size() && mesure < b[ligne].size() ? b[ligne][mesure] : int16_t{-1};
}

int16_t BlocParolesXML(PorteeHandle staff, int16_t m, int16_t pass) {
  return BlocLigneParolesXML(staff, m, pass, LigneIndexParoles(staff, m, pass));
}

void EcritBlocParolesXML(PorteeHandle staff, int16_t m, int16_t pass, const char* text, const TextStyleRecord* style) {
  const int16_t l = LigneIndexParoles(staff, m, pass);
  const int16_t n = BlocLigneParolesXML(staff, m, pass, l);
  const int16_t ecrit = InsertTextBlockIndex(staff, n, m, pass, BlocTexteParoles, text, style);
  BlocsParolesXML& c = gBlocsParoles;
  if (l < 0 || !c.sur) return;
  // Appended or rewritten in place: the other blocks keep their indexes. An empty text deleted
  // the block and moved the ones after it.
  const bool efface = text == nullptr || text[0] == 0;
  if (efface || ecrit < 0 || (n >= 0 && ecrit != n) || m < 0 || l >= kLignesIndexParoles) {
    c.sur = false;
    return;
  }
  const size_t ligne = static_cast<size_t>(l), mesure = static_cast<size_t>(m);
  if (c.blocs.size() <= ligne) c.blocs.resize(ligne + 1);
  if (c.blocs[ligne].size() <= mesure) c.blocs[ligne].resize(mesure + 1, int16_t{-1});
  c.blocs[ligne][mesure] = ecrit;
  c.nbBlocs = (*staff)->textBlockCount;
}

// The text of the bar and line that the last syllables went into, written once the syllables
// move on to another bar or line: while a staff's syllables go in, nothing else reads its
// lyric blocks (a syllable's text looked up writes it first).
struct EcritureParolesXML {
  bool differee = false, tenue = false;
  PorteeHandle staff = nullptr;
  int16_t mesure = 0, ligne = 0;
  std::string texte;
  TextStyleRecord style{};
  // Where the next syllable's bounds are looked for from: just after separator `repereSauts`
  // of the text (the text before it stays as it is while the syllables go in after it).
  int32_t repere = 0, repereSauts = 0;
};
EcritureParolesXML gEcriture;
void ResetEcritureParolesXML() { gEcriture = EcritureParolesXML{}; }
[[maybe_unused]] const bool kEcritureReset = RegisterStateReset(StateLayer::kUpper, ResetEcritureParolesXML);

void EcritParolesTenues() {
  EcritureParolesXML& e = gEcriture;
  if (!e.tenue) return;
  e.tenue = false;
  EcritBlocParolesXML(e.staff, e.mesure, e.ligne, e.texte.c_str(), &e.style);
}

void ParolesDiffereesXML(bool differee) {
  EcritParolesTenues();
  gEcriture.differee = differee;
}

}  // namespace

std::string XMLSyllableTextAt(PartitionHandle score, PorteeHandle staff, int32_t line, int32_t tick, bool* found) {
  *found = false;
  EcritParolesTenues();
  const int16_t m = static_cast<int16_t>(std::max(GetMesureAtTemps(score, tick), 0));
  const char* t = GetTextBlockDataIndex(staff, BlocParolesXML(staff, m, static_cast<int16_t>(line)), nullptr);
  if (t == nullptr) return std::string();
  const char* plain = StyledTextPlainPart(t);
  if (plain == nullptr || plain[0] == 0) return std::string();
  int32_t a = 0, b = 0, k = 0;
  BornesSyllabe(1, plain, PlacesAvantXML(staff, m, tick), &a, &b, &k);
  const int32_t n = static_cast<int32_t>(std::strlen(plain));
  a = std::clamp(a, 0, n);
  b = std::clamp(b, a, n);
  if (k > 0 || a >= b) return std::string();
  *found = true;
  return std::string(plain + a, plain + b);
}

void XMLInsertLyricSyllable(PorteeHandle staff, int32_t tick, int32_t line, const std::string& syllable,
                            bool continuesWord) {
  PartitionHandle score = (*staff)->score;
  const int16_t m = static_cast<int16_t>(std::max(GetMesureAtTemps(score, tick), 0));
  EcritureParolesXML& e = gEcriture;
  const bool ici = e.tenue && e.staff == staff && e.mesure == m && e.ligne == static_cast<int16_t>(line);
  if (!ici) EcritParolesTenues();
  TextStyleRecord style{};
  // The held text is changed in place.
  std::string lu;
  if (ici) {
    style = e.style;
  } else {
    const char* t = GetTextBlockDataIndex(staff, BlocParolesXML(staff, m, static_cast<int16_t>(line)), &style);
    lu = t != nullptr && StyledTextPlainPart(t) != nullptr ? StyledTextPlainPart(t) : "";
  }
  std::string& texte = ici ? e.texte : lu;
  int32_t a = 0, b = 0, k = 0;
  const int32_t places = PlacesAvantXML(staff, m, tick);
  // In a held text that is its own plain part the bounds are taken up where the last ones
  // stopped.
  const bool propre = StyledTextPlainPart(texte.c_str()) == texte.c_str();
  const bool repere = ici && propre && e.repere <= static_cast<int32_t>(texte.size()) && e.repereSauts <= places;
  int32_t depuis = repere ? e.repere : 0, sauts = repere ? e.repereSauts : 0;
  BornesSyllabeDepuis(1, texte.c_str(), places, &depuis, &sauts, &a, &b, &k);
  const int32_t n = static_cast<int32_t>(texte.size());
  a = std::clamp(a, 0, n);
  b = std::clamp(b, a, n);
  std::string s = syllable;
  if (b - a >= 2) {
    // Merged into the syllable already there, in front of its closing separators.
    std::string ancien = texte.substr(static_cast<size_t>(a), static_cast<size_t>(b - a));
    size_t fin = ancien.size();
    while (fin > 0 && (ancien[fin - 1] == ' ' || ancien[fin - 1] == '-' || ancien[fin - 1] == '\r')) --fin;
    std::string coeur = s;
    while (!coeur.empty() && (coeur.back() == ' ' || coeur.back() == '-' || coeur.back() == '\r')) coeur.pop_back();
    s = ancien.substr(0, fin) + coeur + ancien.substr(fin);
  }
  std::string insere;
  if (k > 0) insere.append(static_cast<size_t>(std::min(k, 256)), continuesWord ? '-' : ' ');
  insere += s;
  if (!s.empty() && !SeparateurParoleXML(s.back())) insere += ' ';
  if (ici && insere.empty() && a == 0 && b == n) {
    // The bar's text emptied: its block goes, the held text stays as it was.
    EcritBlocParolesXML(staff, m, static_cast<int16_t>(line), "", &style);
    return;
  }
  texte.erase(static_cast<size_t>(a), static_cast<size_t>(b - a));
  texte.insert(static_cast<size_t>(a), insere);
  // A text block entry holds 511 bytes at most.
  if (texte.size() > 511) texte.resize(511);
  if (!e.differee || texte.empty()) {
    EcritBlocParolesXML(staff, m, static_cast<int16_t>(line), texte.c_str(), &style);
    return;
  }
  // The text before `depuis` is the one the bounds were found in.
  const bool garde = propre && depuis <= static_cast<int32_t>(texte.size());
  e.repere = garde ? depuis : 0;
  e.repereSauts = garde ? sauts : 0;
  if (ici) return;
  // As the block keeps it.
  style.face = static_cast<uint8_t>(style.face | 0x80);
  e.tenue = true;
  e.staff = staff;
  e.mesure = m;
  e.ligne = static_cast<int16_t>(line);
  e.texte = std::move(lu);
  e.style = style;
}

std::string XMLLyricSyntax(const char* text, const char* syllabic, bool endLine, bool endParagraph) {
  std::string s = text != nullptr ? text : "";
  for (char& c : s) {
    if (c == ' ' || c == '_') c = '^';
    else if (c == '-') c = '=';
  }
  if (EgalXML(syllabic, "begin")) {
    s += '-';
  } else if (EgalXML(syllabic, "middle")) {
    bool lettre = false;
    const std::string brut = text != nullptr ? text : "";
    for (size_t i = 0; i < brut.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(brut[i]);
      if (c == 0xC2 && i + 1 < brut.size() && static_cast<unsigned char>(brut[i + 1]) == 0xA0) {
        ++i;
        continue;
      }
      if (c != ' ' && c != '-' && c != '=' && c != '^' && c != '_') lettre = true;
    }
    s = lettre ? s + '-' : std::string("-");
  }
  if (endLine) s += '\r';
  if (endParagraph) s += "\r\r";
  return s;
}

void XMLAddLyricRequest(ImportXML* im, PorteeHandle staff, int32_t tick, XMLNode* lyric) {
  XMLLyricRequest r{};
  r.staff = staff;
  r.tick = tick;
  r.y = XMLGetAttrFloat(lyric, "default-y");
  r.num = XMLGetAttrInt(lyric, "number");
  const char* j = XMLGetAttr(lyric, "justify");
  r.justification = static_cast<int8_t>(EgalXML(j, "left") ? 0 : EgalXML(j, "center") ? 1 : EgalXML(j, "right") ? -1 : 2);
  XMLNode *texte = nullptr, *syllabic = nullptr;
  for (XMLNode* c : lyric->children()) {
    if (texte == nullptr && c->name == "text") texte = c;
    else if (syllabic == nullptr && c->name == "syllabic") syllabic = c;
    else if (c->name == "end-line") r.finLigne = true;
    else if (c->name == "end-paragraph") r.finParagraphe = true;
  }
  const char* s = XMLGetText(syllabic);
  r.syllabique = EgalXML(s, "begin") ? kSyllabeBegin : EgalXML(s, "middle") ? kSyllabeMiddle
                 : EgalXML(s, "end")  ? kSyllabeEnd : kSyllabeAutre;
  r.avecTexte = texte != nullptr;
  if (const char* t = XMLGetText(texte)) {
    // The syllable's entry keeps 511 bytes: a longer text is cut well beyond them.
    const size_t n = std::min<size_t>(std::strlen(t), UINT16_MAX);
    r.texte = static_cast<uint32_t>(im->lyricTexts.size());
    r.longueur = static_cast<uint16_t>(n);
    im->lyricTexts.append(t, n);
  }
  // The staff of the request before is the one most often asked for.
  const std::vector<PorteeHandle>& styles = im->lyricStyledStaves;
  if (r.avecTexte && (styles.empty() || styles.back() != staff) &&
      std::find(styles.begin(), styles.end(), staff) == styles.end()) {
    im->lyricStyledStaves.push_back(staff);
    r.lyric = lyric;
  }
  im->lyricRequests.push_back(r);
}

// Least form: the staff takes one lyric style, the first syllable's, rather than a style per
//   syllable.
void XMLImportLyrics(ImportXML* im) {
  PartitionHandle score = im->score;
  // The requests of each staff in their order, found in one pass.
  std::unordered_map<PorteeHandle, std::vector<const XMLLyricRequest*>> parPortee;
  for (const XMLLyricRequest& r : im->lyricRequests) parPortee[r.staff].push_back(&r);
  std::vector<PorteeHandle> sansHauteur;  // sung staves whose lyrics give no height
  for (int16_t si = 0; si < (*score)->staffCount; ++si) {
    PorteeHandle staff = (*score)->staves[si];
    const auto trouvees = parPortee.find(staff);
    if (trouvees == parPortee.end()) continue;
    const std::vector<const XMLLyricRequest*>& requetes = trouvees->second;
    // Survey of the numbers, heights and justification.
    int32_t nMin = XML_NO_INT, nMax = XML_NO_INT;
    float y1 = 0, y2 = 0;
    int32_t justification = 1;
    bool justifie = false;
    float plusBas = 1e20f;
    for (const XMLLyricRequest* l : requetes) plusBas = std::min(plusBas, l->y);
    for (const XMLLyricRequest* l : requetes)
      if (l->num != XML_NO_INT && l->y < 1e20f && (nMin == XML_NO_INT || l->num < nMin)) nMin = l->num, y1 = l->y;
    // The spacing from the lowest verse number and the highest one that stands below it: a
    // verse whose height disagrees with its number takes a free line instead.
    for (const XMLLyricRequest* l : requetes)
      if (l->num != XML_NO_INT && l->y < 1e20f && l->num > nMin && l->y < y1 && (nMax == XML_NO_INT || l->num > nMax))
        nMax = l->num, y2 = l->y;
    for (const XMLLyricRequest* r : requetes)
      if (!justifie && r->justification != 2) {
        justification = r->justification;
        justifie = true;
      }
    const double ecart = (nMin != XML_NO_INT && nMax != XML_NO_INT && nMax != nMin) ? (y1 - y2) / static_cast<double>(nMax - nMin) : 0.0;
    if (!(*staff)->lyricsFlag) {
      BasculeChantPortee(staff, false);
      if (LigneTextePortee* l = GetSousRecordPortee(staff, 1))
        l->alignement = static_cast<uint8_t>(justification < 0 ? 255 : justification);
    }
    // The lowest default-y (tenths below the top line) places the first line under the base
    // line; the sung switch above keeps it.
    if (plusBas >= 1e20f) sansHauteur.push_back(staff);
    if (plusBas < 1e20f) {
      const double position = (*staff)->baseLine - (plusBas * 0.1 + 4.0) * 3.5;
      const int32_t zoom = GetZoomResolution();
      SetZoomFromView(score);
      SetYParoles(staff, DocToScreen(static_cast<int32_t>(std::clamp(position, 0.0, 32000.0))));
      SetZoomResolution(static_cast<int16_t>(zoom));
    }
    bool styleDonne = false, aStyle = false;
    TextStyleRecord styleParoles{};
    PlacesFigeesXML(true);
    ParolesDiffereesXML(true);
    for (size_t ri = 0; ri < requetes.size(); ++ri) {
      const XMLLyricRequest* r = requetes[ri];
      XMLNode* lyric = r->lyric;
      // The staff's lyric style: the first syllable's format, when the file gives one.
      if (r->avecTexte && !styleDonne) {
        styleDonne = true;
        XMLNode* texte = nullptr;
        for (XMLNode* c : lyric->children())
          if (texte == nullptr && c->name == "text") texte = c;
        const bool donne = im->lyricFontGiven || XMLGetAttr(texte, "font-family") != nullptr ||
                           XMLGetAttr(texte, "font-size") != nullptr || XMLGetAttr(texte, "font-style") != nullptr ||
                           XMLGetAttr(texte, "font-weight") != nullptr || XMLGetAttr(texte, "color") != nullptr ||
                           XMLGetAttr(lyric, "color") != nullptr;
        if (donne) {
          RGBColor couleur{0, 0, 0};
          if (const char* c = XMLGetAttr(lyric, "color"); c != nullptr && c[0] == '#') XMLParseColor(c, &couleur);
          FormatTexteXML f;
          XMLReadTextFormatEx(texte, &im->lyricFont, &f, &couleur, nullptr);
          styleParoles.font = static_cast<int16_t>(f.font);
          styleParoles.face = static_cast<uint8_t>(f.style & 0x7F);
          styleParoles.size = f.size > 0 ? f.size : 12;
          styleParoles.red = couleur.red;
          styleParoles.green = couleur.green;
          styleParoles.blue = couleur.blue;
          aStyle = true;
        }
      }
      // The line: the verse number, checked against its height when the verses are spaced.
      int32_t ligne = -1;
      const int32_t num = r->num;
      const float y = r->y;
      if (num != XML_NO_INT && num >= 1) {
        if (ecart > 0 && y < 1e20f) {
          if (num == static_cast<int32_t>((y1 + ecart / 2 - y) / ecart + 1)) ligne = num - 1;
        } else {
          ligne = num - 1;
        }
      }
      if (ligne < 0 || ligne >= 32) {
        ligne = 0;
        for (; ligne < 31; ++ligne) {
          bool trouve = false;
          const std::string deja = XMLSyllableTextAt(score, staff, ligne, r->tick, &trouve);
          bool vide = true;
          for (char c : deja)
            if (!SeparateurParoleXML(c) && c != '\r') vide = false;
          if (!trouve || vide) break;
        }
      }
      if (!r->avecTexte) continue;
      static const char* const kSyllabiques[] = {nullptr, "begin", "middle", "end"};
      const std::string texte(im->lyricTexts, r->texte, r->longueur);
      const std::string syllabe =
          XMLLyricSyntax(texte.c_str(), kSyllabiques[r->syllabique], r->finLigne, r->finParagraphe);
      XMLInsertLyricSyllable(staff, r->tick, ligne, syllabe,
                             r->syllabique == kSyllabeMiddle || r->syllabique == kSyllabeEnd);
    }
    ParolesDiffereesXML(false);
    PlacesFigeesXML(false);
    // The rebuild below rewrites the blocks the index knows.
    ResetBlocsParolesXML();
    if (aStyle) AppliqueStyleLigneParoles(staff, BlocTexteParoles, &styleParoles);
    // The rebuild keeps the texts of the passes the play order visits; the file's verses of
    // other passes (a strophic song's second verse under bars played once) and of bars the
    // play order leaves out (after a Fine no jump reaches) stay where the file put them.
    struct Verset {
      int16_t mesure, passage;
      std::string texte;
      TextStyleRecord style;
    };
    std::vector<Verset> versets;
    for (int16_t n = 0; const BlocTexte* b = GetBlocTexte(staff, n); ++n) {
      if (b->type != BlocTexteParoles) continue;
      TextStyleRecord style{};
      const char* t = GetTextBlockDataIndex(staff, n, &style);
      if (t != nullptr)
        versets.push_back({static_cast<int16_t>(std::max(GetMesureAtTemps(score, b->debut), 0)), b->passage, t, style});
    }
    ReconstruitLigneParoles(staff, int16_t{1});
    // The blocks are looked up through an index, made again after each block put back.
    IndexTexteMesures blocs;
    PrepareIndexTexteMesures(staff, BlocTexteParoles, &blocs);
    for (const Verset& v : versets)
      if (TrouveEntreeTexteMesure(blocs, v.mesure, v.passage) < 0) {
        InsertTextBlock(staff, v.mesure, v.passage, BlocTexteParoles, v.texte.c_str(), &v.style);
        PrepareIndexTexteMesures(staff, BlocTexteParoles, &blocs);
      }
  }
  // A voice that shares its staff with earlier sung voices, its lyrics placed by no height of
  // the file, sings on the lines below theirs.
  for (PorteeHandle staff : sansHauteur) {
    const XMLStaffMapEntry* voix = nullptr;
    for (const XMLStaffMapEntry& e : im->staffMap)
      if (e.staff == staff) voix = &e;
    if (voix == nullptr || voix->voice == 0) continue;
    int32_t dessous = -1;
    for (const XMLStaffMapEntry& e : im->staffMap) {
      if (e.part != voix->part || e.index != voix->index || e.voice >= voix->voice || e.staff == staff) continue;
      if (!(*e.staff)->lyricsFlag || parPortee.count(e.staff) == 0) continue;
      const LigneTextePortee* l = GetSousRecordPortee(e.staff, BlocTexteParoles);
      const int32_t rangees = l != nullptr ? l->hauteurLigne * std::max<int32_t>({l->nbLignes, (*e.staff)->lyricLineCount, 1}) : 0;
      dessous = std::max(dessous, (*e.staff)->fichier.LyricsYPosition + rangees);
    }
    if (dessous < 0 || dessous <= (*staff)->fichier.LyricsYPosition) continue;
    const int32_t zoom = GetZoomResolution();
    SetZoomFromView(score);
    SetYParoles(staff, DocToScreen(std::min(dessous, 32000)));
    SetZoomResolution(static_cast<int16_t>(zoom));
  }
}
