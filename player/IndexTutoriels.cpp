/*
 * Reads the tagged text of tutorials.htm into one Handle holding a packed array of TutorielRecord,
 * and keeps the user's marks and window settings in Tutorials.cfg. LitIndexTutoriels drives a
 * load: parse the page, check which videos are on disk, then apply the saved marks, which need the
 * records to exist already. The list, search and download functions work on that shared array by
 * index, and a reload replaces it. Downloads go to a temporary name in the destination folder and
 * take the final name after a check.
 */
#include "player/IndexTutoriels.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/paths/Dossiers.h"
#include "engine/paths/FichiersCfg.h"
#include "player/FilmTutoriel.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/encodings/IxelHtmlText.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/prefs/IxelPrefs.h"
#include "toolkit/strings/IxelCFString.h"

Handle TutorielsIndex = nullptr;
uint8_t MultiLangue = 0;
uint8_t SeulementNonVus = 0;
Rect AireTutoriels = {};

namespace {

[[maybe_unused]] const bool kResetIndexTutoriels = RegisterStateReset(StateLayer::kUpper, [] {
  LibereIndexTutoriels();
  MultiLangue = 0;
  SeulementNonVus = 0;
  AireTutoriels = Rect{};
});

// The code is matched against the "$LANGUE:" marker, the folder serves both as local folder name
// and as part of the server path, and the header becomes the title of the language record.
struct LangueTutoriel {
  const char* code;
  const char* folder;
  const char* header;
};
// The position in this table is the language number stored in the records and compared with
// LangueProgramme, so a new language belongs at the end: inserting one earlier would shift the
// folders and the interface match of those after it.
constexpr LangueTutoriel kLanguesTutoriels[] = {
    {"FR", "francais", "FRANCAIS"}, {"GB", "english", "ENGLISH"},     {"IT", "italiano", "ITALIANO"},
    {"DE", "deutsch", "DEUTSCH"},   {"ES", "espanol", "CASTELLANO"},  {"JP", "japanese", "JAPANESE"},
    {"PT", "portugues", "PORTUGUES"}, {"NL", "dutch", "DUTCH"},       {"AR", "arabe", "ARABE"},
};
constexpr int16_t kNbLanguesTutoriels = static_cast<int16_t>(sizeof kLanguesTutoriels / sizeof kLanguesTutoriels[0]);
constexpr char kFichierIndex[] = "tutorials.htm";
constexpr char kFichierCfgTutoriels[] = "Tutorials.cfg";
// 4,194,304 bytes. The reader stops just past this size and the parser refuses anything above it,
// so an oversized file is ignored as a whole, not applied in part.
constexpr int32_t kTailleMaxCfgTutoriels = 1 << 22;
constexpr char kFichierTelecharge[] = "download.tmp";

// Stays across resets: installed once by the shell at start.
TelechargeFichierTutoriel gTelechargeur = nullptr;

bool EgalSansCasse(const char* a, const char* b) {
  // The loop stops when either string ends, so the last comparison is true just when both ended
  // together: "ab" and "abc" compare 0 with 'c' and differ. The casts matter because tolower is
  // undefined for negative char values.
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  return *a == *b;
}

bool EstBlanc(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Blanks trimmed at both ends; with reduce, inner runs of blanks become one space.
std::string NettoieValeur(const std::string& s, bool reduce) {
  std::string out;
  for (char c : s) {
    if (EstBlanc(c)) {
      // An empty result means the blank is a leading one. With reduce every kept blank is stored
      // as a space, so testing for ' ' alone is enough to fold a run: "  a \r\n b " gives "a b".
      if (out.empty() || (reduce && out.back() == ' ')) continue;
      out += reduce ? ' ' : c;
    } else {
      out += c;
    }
  }
  while (!out.empty() && EstBlanc(out.back())) out.pop_back();
  return out;
}

void CopieChamp(char* out, size_t size, const std::string& s) {
  // Longer text is cut to leave room for the final zero, so a title[512] keeps 511 bytes. size
  // must be at least 1, or size - 1 would wrap round.
  const size_t n = s.size() < size - 1 ? s.size() : size - 1;
  std::memcpy(out, s.data(), n);
  out[n] = 0;
}

// The text from pos up to the first of stops (or the end); pos is left on that character.
std::string LitJusqua(const std::string& text, size_t* pos, const char* stops) {
  // pos may equal the text's size, which yields an empty value, but must not exceed it, since
  // substr would throw.
  const size_t fin = text.find_first_of(stops, *pos);
  const size_t end = fin == std::string::npos ? text.size() : fin;
  std::string v = text.substr(*pos, end - *pos);
  *pos = end;
  return v;
}

// A video field ended by '|': consumed, true; ended by '$' or the end: false.
bool ChampSuivant(const std::string& text, size_t* pos, std::string* value) {
  *value = LitJusqua(text, pos, "|$");
  if (*pos < text.size() && text[*pos] == '|') {
    ++*pos;
    return true;
  }
  return false;
}

int16_t LitCourt(const std::string& s, int16_t previous) {
  short v = previous;
  // Text without a leading number, such as "" or "abc", leaves the previous value; "5 min" gives
  // 5.
  return std::sscanf(s.c_str(), "%hd", &v) == 1 ? static_cast<int16_t>(v) : previous;
}

// The name with its extension replaced by "vot"; "" when it is not a plain base name.
std::string NomVideo(const std::string& name) {
  if (name.empty()) return std::string();
  // Letters, digits, '.', '_' and '-' are accepted, so the result holds no slash or blank and can
  // be joined to a folder path or put in a request as it is.
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') return std::string();
  // Just the last extension goes: "a.b.mov" gives "a.b.vot", "intro" gives "intro.vot", and ".mov"
  // gives "" because nothing is left before the point.
  const size_t point = name.rfind('.');
  const std::string base = point == std::string::npos ? name : name.substr(0, point);
  return base.empty() ? std::string() : base + ".vot";
}

int16_t IndexCodeLangue(const std::string& code) {
  for (int16_t i = 0; i < kNbLanguesTutoriels; ++i)
    if (EgalSansCasse(code.c_str(), kLanguesTutoriels[i].code)) return i;
  return -1;
}

std::string Prefixe(const std::string& text, size_t pos, const char* marker) {
  // Returns the marker itself on a match, so callers test for emptiness. Near the end of the text
  // compare uses the shorter rest, which simply does not match.
  return text.compare(pos, std::strlen(marker), marker) == 0 ? marker : std::string();
}

// Reads one marker at pos into record r; false when r is not to be appended.
bool LitMarqueur(const std::string& text, size_t* pos, TutorielRecord* r) {
  if (!Prefixe(text, *pos, "$LANGUE:").empty()) {
    *pos += 8;
    while (*pos < text.size() && EstBlanc(text[*pos])) ++*pos;
    std::string code;
    while (*pos < text.size() && !EstBlanc(text[*pos]) && text[*pos] != '$') code += text[(*pos)++];
    const int16_t l = IndexCodeLangue(code);
    r->kind = kTutorielLangue;
    // An unknown code keeps the language inherited from the previous record, and the title is then
    // that language's header.
    if (l >= 0) r->language = l;
    if (r->language < kNbLanguesTutoriels)
      CopieChamp(r->title, sizeof r->title, kLanguesTutoriels[r->language].header);
    return true;
  }
  if (!Prefixe(text, *pos, "$SECTION:").empty()) {
    *pos += 9;
    // The language and server stay those copied from the previous record. LitJusqua leaves pos on
    // the next '$', where the main loop resumes.
    r->kind = kTutorielSection;
    CopieChamp(r->title, sizeof r->title, NettoieValeur(LitJusqua(text, pos, "$"), true));
    return true;
  }
  *pos += 2;  // "$:"
  // "$:lesson1.mov|3|2|New|First steps$" gives file "lesson1.vot", minutes 3, level 2, label "New"
  // and title "First steps".
  r->kind = kTutorielVideo;
  std::string v;
  bool suite = ChampSuivant(text, pos, &v);
  // The name is cut to 63 characters before ".vot" is added, so a long name without extension can
  // still reach 67; the size test further down refuses it.
  const std::string nom = NomVideo(NettoieValeur(v.substr(0, 63), false));
  // Each field is read only if the one before ended with '|', and is stored only if it ends with
  // '|' itself. Once suite is false the remaining fields keep the values copied from the previous
  // record.
  if (suite && (suite = ChampSuivant(text, pos, &v))) r->minutes = LitCourt(v, r->minutes);
  if (suite && (suite = ChampSuivant(text, pos, &v))) {
    // The level is held within 0..4: 7 becomes 4 and -2 becomes 0.
    const int16_t niveau = LitCourt(v, r->level);
    r->level = niveau > 4 ? 4 : niveau < 0 ? 0 : niveau;
  }
  if (suite && (suite = ChampSuivant(text, pos, &v))) CopieChamp(r->label, sizeof r->label, NettoieValeur(v, false));
  // The title is the last field and stops at '$' alone, so it may contain '|'.
  if (suite) CopieChamp(r->title, sizeof r->title, NettoieValeur(LitJusqua(text, pos, "$"), true));
  // Tested after the fields are read, so that pos has already moved past a refused record and the
  // main loop does not meet it again.
  if (nom.empty() || nom.size() >= sizeof r->file) return false;
  CopieChamp(r->file, sizeof r->file, nom);
  return true;
}

bool AjouteRecord(std::vector<TutorielRecord>* records, const TutorielRecord& r) {
  // At 752 bytes a record this bounds the array to 75,200,000 bytes, which fits the int32_t size
  // given to IxelNewHandle.
  if (records->size() >= 100000) return false;
  records->push_back(r);
  return true;
}

std::string CheminDossierCourant() {
  char dossier[4096] = {};
  if (GetCurrentFolderPath(dossier) == 0 || dossier[0] == 0) return std::string();
  std::string p = dossier;
  // Callers append a file name directly, so the path must end with a slash.
  if (p.back() != '/') p += '/';
  return p;
}

std::string CheminDans(OSErr (*va)(), const char* name) {
  // The path is built while va's folder is current, then PopPath brings the caller's folder back,
  // also when va fails. An empty name returns the folder itself with its slash.
  PushPath("tutorials");
  const std::string dossier = va() == noErr ? CheminDossierCourant() : std::string();
  PopPath("tutorials");
  return dossier.empty() ? std::string() : dossier + name;
}

bool LitFichierTexte(const std::string& chemin, std::string* text) {
  FILE* f = chemin.empty() ? nullptr : OpenFileExact(chemin.c_str(), "rb");
  if (f == nullptr) return false;
  char tampon[4096];
  size_t n = 0;
  // The size is tested before appending, so a file over the limit ends up longer than the limit,
  // which is what lets LitTexteTutorielsCfg recognise and refuse it.
  while ((n = std::fread(tampon, 1, sizeof tampon, f)) > 0 && text->size() <= static_cast<size_t>(kTailleMaxCfgTutoriels))
    text->append(tampon, n);
  std::fclose(f);
  return true;
}

bool ExisteFichier(const std::string& chemin) {
  FILE* f = OpenFileExact(chemin.c_str(), "rb");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

std::string LitChaineCfg() {
  // Undoes EchappeChaineCfg, which TexteTutorielsCfg applies when it writes the names and titles.
  std::vector<char> brut(2048, 0);
  CfgLitChaine(brut.data(), static_cast<int32_t>(brut.size()));
  return DesechappeChaineCfg(brut.data(), true);
}

// One key of the "DebutVideo" section; false at "FinVideo".
bool LitCleTutorielsCfg(const char* key) {
  // False ends the section loop. An unknown key returns true and is passed over.
  if (std::strcmp(key, "FinVideo") == 0) return false;
  if (std::strcmp(key, "Aire") == 0) {
    // Top, left, bottom, right: the order in which TexteTutorielsCfg writes them.
    AireTutoriels.top = CfgLitShort();
    AireTutoriels.left = CfgLitShort();
    AireTutoriels.bottom = CfgLitShort();
    AireTutoriels.right = CfgLitShort();
  } else if (std::strcmp(key, "MultiLangue") == 0) {
    // The key's presence is the value. The text can turn the setting on but not off; its absence
    // leaves the current state.
    MultiLangue = 1;
  } else if (std::strcmp(key, "SeulementNonVus") == 0) {
    SeulementNonVus = 1;
  } else if (std::strcmp(key, "Visualise") == 0 || std::strcmp(key, "Ouvert") == 0) {
    const bool vu = key[0] == 'V';
    // Read before the search, so the string is consumed even when no record matches it.
    const std::string valeur = LitChaineCfg();
    // Marks are tied to the file name or title rather than to the position, so they survive a
    // reordered index. Records sharing the same name or title are all marked.
    for (int32_t i = 0; i < NbTutoriels(); ++i) {
      TutorielRecord* r = Tutoriel(i);
      if (vu && EgalSansCasse(r->file, valeur.c_str())) r->seen = 1;
      if (!vu && EgalSansCasse(r->title, valeur.c_str())) r->open = 1;
    }
  }
  return true;
}

}  // namespace

int32_t NbTutoriels() {
  // The count is not stored: a block of 1504 bytes means 2 records. An index that loaded without
  // any record also gives 0, although TutorielsIndex is not null.
  return TutorielsIndex ? IxelGetHandleSize(TutorielsIndex) / static_cast<int32_t>(sizeof(TutorielRecord)) : 0;
}

TutorielRecord* Tutoriel(int32_t i) {
  if (i < 0 || i >= NbTutoriels()) return nullptr;
  // The pointer goes straight into the Handle's block, so it must not be used after
  // LibereIndexTutoriels or a reload.
  return reinterpret_cast<TutorielRecord*>(*TutorielsIndex) + i;
}

void LibereIndexTutoriels() {
  if (TutorielsIndex) IxelDisposeHandle(TutorielsIndex);
  TutorielsIndex = nullptr;
}

const char* NomDossierLangue(int16_t language) {
  return language >= 0 && language < kNbLanguesTutoriels ? kLanguesTutoriels[language].folder : "";
}

std::string ServeurTutorielsDefaut() {
  char valeur[512] = {};
  GetPrefString("Support", "Server", "", valeur, sizeof valeur);
  std::string s = valeur;
  if (s.compare(0, 8, "https://") != 0) return std::string();
  s = s.substr(8);
  // Only the host is kept, with its port if there is one: "hote:8080/page" gives "hote:8080".
  const size_t fin = s.find_first_of("/?#");
  if (fin != std::string::npos) s.resize(fin);
  // The host must fit server[128] with its final zero. A longer one is dropped, because a cut host
  // would name another machine.
  return s.size() < 128 ? s : std::string();
}

bool LitTexteIndexTutoriels(const char* text) {
  LibereIndexTutoriels();
  const std::string texte = text ? text : "";
  // The end marker shows that the text is complete; a page cut short lacks it. What follows the
  // marker is not read.
  const size_t fin = texte.find("$FIN:");
  if (fin == std::string::npos) return false;
  const std::string hote = ServeurTutorielsDefaut();
  std::vector<TutorielRecord> records;
  // The copy the next record starts from: the previous record with the current server.
  TutorielRecord courant{};
  // The first record starts from zeros, so language 0 (FR) applies until a "$LANGUE:" marker names
  // another.
  CopieChamp(courant.server, sizeof courant.server, hote);
  size_t pos = 0;
  while ((pos = texte.find('$', pos)) != std::string::npos && pos < fin) {
    if (!Prefixe(texte, pos, "$SERVEUR:").empty()) {
      pos += 9;
      const std::string s = NettoieValeur(LitJusqua(texte, &pos, "$"), false);
      // Only the configured host serves videos; another named here is ignored.
      if (!hote.empty() && EgalSansCasse(s.c_str(), hote.c_str())) CopieChamp(courant.server, sizeof courant.server, s);
      // The marker makes no record of its own; it takes effect through courant, from which the
      // next record is copied.
      continue;
    }
    if (Prefixe(texte, pos, "$LANGUE:").empty() && Prefixe(texte, pos, "$SECTION:").empty() &&
        Prefixe(texte, pos, "$:").empty()) {
      // A '$' that opens no known marker is plain text. Stepping over it keeps find from returning
      // the same position for ever.
      ++pos;
      continue;
    }
    // Parsed in a copy, and courant takes it over only once it has been appended, so a refused
    // video passes none of its fields on to the next record.
    TutorielRecord suivant = courant;
    if (!LitMarqueur(texte, &pos, &suivant)) continue;
    if (!AjouteRecord(&records, suivant)) break;
    courant = suivant;
  }
  const int32_t taille = static_cast<int32_t>(records.size() * sizeof(TutorielRecord));
  // Zero records still produce a Handle, so an index with nothing but "$FIN:" counts as loaded.
  TutorielsIndex = IxelNewHandle(taille, FourCC("tout"));
  if (TutorielsIndex == nullptr) return false;
  if (taille > 0) std::memcpy(*TutorielsIndex, records.data(), static_cast<size_t>(taille));
  return true;
}

void LitTexteTutorielsCfg(const std::string& text) {
  if (text.empty() || text.size() > static_cast<size_t>(kTailleMaxCfgTutoriels)) return;
  Handle h = IxelNewHandle(static_cast<int32_t>(text.size()), FourCC("tucf"));
  if (h == nullptr) return;
  std::memcpy(*h, text.data(), text.size());
  // CfgOuvreHandle returns the text that was open before. It has to be put back before h is
  // disposed, or the cfg reader would be left on a freed Handle.
  Handle avant = CfgOuvreHandle(h);
  // Each "DebutVideo" section found is applied. The inner loop does its work in its condition and
  // ends at "FinVideo" or when no word is left.
  while (CfgChercheCle("DebutVideo", nullptr)) {
    char cle[64];
    while (CfgLitMot(cle, sizeof cle) && LitCleTutorielsCfg(cle)) {
    }
  }
  CfgOuvreHandle(avant);
  IxelDisposeHandle(h);
}

std::string TexteTutorielsCfg() {
  Handle h = IxelNewHandle(0, FourCC("tucf"));
  if (h == nullptr) return std::string();
  Handle avant = CfgOuvreHandle(h);
  CfgDebutSection("DebutVideo");
  CfgEcritCle("Aire");
  // Written in the order in which LitCleTutorielsCfg reads them back.
  for (int16_t v : {AireTutoriels.top, AireTutoriels.left, AireTutoriels.bottom, AireTutoriels.right}) CfgEcritNombre(v);
  if (MultiLangue) CfgEcritCle("MultiLangue");
  if (SeulementNonVus) CfgEcritCle("SeulementNonVus");
  for (int32_t i = 0; i < NbTutoriels(); ++i) {
    const TutorielRecord* r = Tutoriel(i);
    // Unmarked records write nothing, so clearing a mark and saving is enough to remove it from
    // the file.
    if (r->seen) CfgEcritChaine("Visualise", EchappeChaineCfg(r->file).c_str());
    if (r->open) CfgEcritChaine("Ouvert", EchappeChaineCfg(r->title).c_str());
  }
  CfgFinSection("FinVideo");
  CfgEcritCar('\n');
  CfgOuvreHandle(avant);
  // The size is asked for now, after the writing, because h was created empty.
  std::string texte(*h, static_cast<size_t>(IxelGetHandleSize(h)));
  IxelDisposeHandle(h);
  return texte;
}

bool VaDossierLangue(int32_t i) {
  const TutorielRecord* r = Tutoriel(i);
  const char* nom = r ? NomDossierLangue(r->language) : "";
  // The current folder is changed and stays changed, so callers put PushPath and PopPath around
  // this function.
  if (nom[0] == 0 || VaDossierVideo() != noErr) return false;
  const std::string base = CheminDossierCourant();
  if (base.empty()) return false;
  if (ChangeToFolderPath((base + nom).c_str())) return true;
  // CreeDossier gets a bare name, so the video folder is made current again first. Its outcome is
  // judged by the second ChangeToFolderPath: a folder that could not be made cannot be entered.
  if (VaDossierVideo() != noErr) return false;
  int32_t id = 0;
  bool cree = false;
  CreeDossier(nom, &id, &cree);
  return ChangeToFolderPath((base + nom).c_str());
}

bool LitIndexTutoriels() {
  LibereIndexTutoriels();
  const std::string chemin = CheminDans(VaDossierVideo, kFichierIndex);
  Handle texte = chemin.empty() ? nullptr : LitTexteHtml(chemin.c_str(), "$FIN:");
  const bool lu = texte != nullptr && LitTexteIndexTutoriels(*texte);
  if (texte) IxelDisposeHandle(texte);
  if (!lu) {
    LibereIndexTutoriels();
    return false;
  }
  // VaDossierLangue changes the current folder for each video, so one push and pop encloses the
  // whole loop. The pass also creates language folders that are missing.
  PushPath("tutorials");
  for (int32_t i = 0; i < NbTutoriels(); ++i) {
    // A record skipped here keeps downloaded at 0, the value it had from parsing.
    if (Tutoriel(i)->kind != kTutorielVideo || !VaDossierLangue(i)) continue;
    const std::string dossier = CheminDossierCourant();
    Tutoriel(i)->downloaded = !dossier.empty() && ExisteFichier(dossier + Tutoriel(i)->file) ? 1 : 0;
  }
  PopPath("tutorials");
  if (LangueProgramme > 1) MultiLangue = 1;
  std::string cfg;
  // Comes after the records are built, since the marks are matched against them. A missing
  // Tutorials.cfg is no failure: the index is loaded without marks.
  if (LitFichierTexte(CheminDans(VaDossierUtilisateur, kFichierCfgTutoriels), &cfg)) LitTexteTutorielsCfg(cfg);
  return true;
}

void EcritTutorielsCfg() {
  const std::string chemin = CheminDans(VaDossierUtilisateur, kFichierCfgTutoriels);
  const std::string texte = TexteTutorielsCfg();
  SafeReplace s{};
  // An empty text means that its Handle could not be made, since the section keys are otherwise
  // written in any case; the existing file is then left alone.
  if (chemin.empty() || texte.empty() || !BeginSafeReplace(&s, chemin.c_str())) return;
  // A short write is reported to FinishSafeReplace through ok.
  const bool ok = std::fwrite(texte.data(), 1, texte.size(), s.file) == texte.size();
  FinishSafeReplace(&s, ok);
}

int32_t ChercheTutoriel(const char* search, int32_t selection) {
  const int32_t n = NbTutoriels();
  if (search == nullptr || search[0] == 0 || n == 0) return -1;
  const int32_t longueur = static_cast<int32_t>(strnlen(search, 15));
  int32_t k = 0;
  char* converti = UTF8TextToMacRoman(search, 0, longueur, &k);
  // The search text is converted to Mac Roman for the comparison with the titles; if the
  // conversion fails, its raw bytes are used.
  const std::string motif = converti ? std::string(converti, static_cast<size_t>(k > 0 ? k : 0)) : std::string(search, longueur);
  if (converti) ReleaseConvertedString(converti);
  const int32_t depart = selection >= 0 && selection < n ? selection : 0;
  for (int32_t pas = 1; pas <= n; ++pas) {
    // With n = 5 and selection 3 the order is 4, 0, 1, 2, 3, so the selected record comes last and
    // is found again when it is the sole match. Without a selection the search begins at record 1
    // and ends with record 0.
    const int32_t i = (depart + pas) % n;
    TutorielRecord* r = Tutoriel(i);
    if (r->listed != 1 || FindTextNoCaseNoAccent(r->title, motif.c_str()) == nullptr) continue;
    for (int32_t j = 0; j < i; ++j) Tutoriel(j)->open = 1;
    return i;
  }
  return -1;
}

void ListeTutorielsTexte(EcritPieceTutoriel write, void* context, const char* textA, const char* textB) {
  if (write == nullptr) return;
  // An index that is already loaded is used and left in place; one loaded just for this listing is
  // freed at the end.
  const bool charge = TutorielsIndex == nullptr;
  if (charge && !LitIndexTutoriels()) return;
  std::string section;
  for (int32_t i = 0; i < NbTutoriels(); ++i) {
    const TutorielRecord* r = Tutoriel(i);
    // Skipped before the section is noted, so a section title from another language never ends up
    // in front of a video of this one.
    if (r->language != LangueProgramme) continue;
    if (r->kind == kTutorielSection) section = r->title;
    if (r->kind != kTutorielVideo) continue;
    // Three pieces per video, in this order. With section "Bases" and title "Notes" in a.vot they
    // are "{A-9999}{Na.vot}", "{TBases. Notes}", then the text closed by "{E}".
    write(context, (std::string("{A-9999}{N") + r->file + "}").c_str());
    write(context, ("{T" + section + ". " + r->title + "}").c_str());
    write(context, (std::string(textA ? textA : "") + " \"" + section + "\"\r" + (textB ? textB : "") + ": " + r->title +
                    "{E}")
                       .c_str());
  }
  if (charge) LibereIndexTutoriels();
}

void SetTelechargeurTutoriels(TelechargeFichierTutoriel download) { gTelechargeur = download; }

namespace {

bool TelechargeDans(const std::string& host, const std::string& path, const std::string& file) {
  // Without a downloader or a host this fails at once, and nothing is requested.
  return gTelechargeur != nullptr && !host.empty() && gTelechargeur(host.c_str(), path.c_str(), file.c_str()) == 0;
}

// "Error #TUnnn : Download error on 'name': the file is not valid."
void AvertitFichierInvalide(const char* code, const std::string& name) {
  Avertissement(nullptr, 0, (std::string("Error #") + code + " : Download error on '" + name + "': the file is not valid.").c_str());
}

// Whether the downloaded file is a movie that loads.
bool VideoValide(const std::string& chemin) {
  if (GetFileSizeByPath(chemin.c_str()) <= 1024) return false;
  TutorialMovie m{};
  const bool ok = LoadTutorialMovie(&m, chemin.c_str());
  // Called whether or not the movie loaded; m starts as zeros, and the frames were wanted for the
  // test alone.
  DisposeMovieFrames(&m);
  return ok;
}

}  // namespace

bool TelechargeIndexTutoriels(void*) {
  const std::string dossier = CheminDans(VaDossierVideo, "");
  if (dossier.empty()) return false;
  const std::string temporaire = dossier + kFichierTelecharge;
  // A file left by an earlier attempt is removed first, so that what is checked below comes from
  // this download.
  DeleteFileByPath(temporaire.c_str());
  bool ok = TelechargeDans(ServeurTutorielsDefaut(), std::string("video/") + kFichierIndex, temporaire);
  if (ok) {
    // Read only to learn whether "$FIN:" is there. The text is dropped, and LitIndexTutoriels
    // reads the file again under its final name.
    Handle texte = LitTexteHtml(temporaire.c_str(), "$FIN:");
    ok = texte != nullptr;
    if (texte) IxelDisposeHandle(texte);
  }
  if (!ok || RenameFileByPath(temporaire.c_str(), (dossier + kFichierIndex).c_str()) != 0) {
    DeleteFileByPath(temporaire.c_str());
    AvertitFichierInvalide("TU006", kFichierIndex);
    return false;
  }
  // The records are rebuilt and their marks come from Tutorials.cfg, so marks not yet saved with
  // EcritTutorielsCfg are lost, and earlier Tutoriel pointers are no longer valid.
  return LitIndexTutoriels();
}

bool TelechargeVideo(int32_t i) {
  const TutorielRecord* r = Tutoriel(i);
  if (r == nullptr || r->kind != kTutorielVideo) return false;
  PushPath("tutorial download");
  const bool dossierOk = VaDossierLangue(i);
  // The path must be taken before PopPath, while the language folder is still current.
  const std::string dossier = dossierOk ? CheminDossierCourant() : std::string();
  PopPath("tutorial download");
  const char* langue = NomDossierLangue(r->language);
  if (dossier.empty()) {
    Avertissement(nullptr, 0, (std::string("Error #TU002 : Can't set folder location to '") + langue + "' .").c_str());
    return false;
  }
  const std::string fichier = r->file;
  const std::string temporaire = dossier + kFichierTelecharge;
  // The view count; its answer is not looked at.
  TelechargeDans(ServeurTutorielsDefaut(), std::string("cgi-bin/videocount.pl?f=") + langue + "&t=" + fichier, temporaire);
  // The count's answer was written under the temporary name; it is removed so that it cannot be
  // mistaken for the video.
  DeleteFileByPath(temporaire.c_str());
  // Asks for a path such as "video/english/lesson1.vot" on the record's own server. A failed
  // transfer returns false without a warning; the warning below is for a file that arrived but was
  // refused or could not be renamed.
  if (!TelechargeDans(r->server, std::string("video/") + langue + "/" + fichier, temporaire)) {
    DeleteFileByPath(temporaire.c_str());
    return false;
  }
  // The old video is replaced only by a new one that checks out.
  if (!VideoValide(temporaire) || RenameFileByPath(temporaire.c_str(), (dossier + fichier).c_str()) != 0) {
    DeleteFileByPath(temporaire.c_str());
    AvertitFichierInvalide("TU001", fichier);
    return false;
  }
  Tutoriel(i)->downloaded = 1;
  return true;
}
