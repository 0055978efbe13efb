/*
 * Turns the search settings into a web request, fetches the answer, parses its lines into result
 * rows and sorts them. LanceRechercheAvec drives that path: ParametresRecherche and
 * CheminRequeteRecherche build the request, LitReponseRecherche and LitLigneResultat read the
 * answer, TrieResultats orders the rows. Rows, total and status text end in one shared session
 * object, and ChargeApercu later adds a preview to a single row on demand. The settings are stored
 * in a cfg file read through nested key callbacks, so defaults must be in place before reading.
 * The remaining functions are text helpers for file names, hex melodies and server paths.
 */
#include "online/search/RechercheQuintle.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/paths/FichiersCfg.h"
#include "engine/paths/VersionApplication.h"
#include "online/search/VignetteRecherche.h"
#include "online/web/RequeteWeb.h"
#include "online/web/TransfertWeb.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/prefs/IxelPrefs.h"

namespace {

// The single session, written by LanceRechercheAvec and handed out by GetSessionRecherche. A state
// reset replaces it with a fresh one.
SessionRecherche gSession;
void ResetSession() { gSession = SessionRecherche{}; }
// The constant exists for its initializer, which registers the reset during static initialization;
// its value is not read.
[[maybe_unused]] const bool kSessionReset = RegisterStateReset(StateLayer::kUpper, ResetSession);

// String list: entries 1 to 3 give the status text (rows found, none, too many), entries 5 and 6
// the bad version and maintenance messages.
constexpr int16_t kListeStatuts = 1131;

// Appends a space unless the request text ends with a space or a colon (an empty value ends
// with the "=" before it).
void Separe(std::string* w) {
  // After a colon no space is added, so a filter with exclusions only stays attached to its key,
  // as in "type:-kar".
  if (w->empty() || (w->back() != ' ' && w->back() != ':')) *w += ' ';
}

// "-" before the first character and after every space.
std::string Exclus(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); i++) {
    if (i == 0) out += '-';
    out += text[i];
    // A space at the very end gets no dash. ChoisitTypeFichier ends its lists with a space, so
    // "mid kar " becomes "-mid -kar " without a lone dash after it.
    if (text[i] == ' ' && i + 1 < text.size()) out += '-';
  }
  return out;
}

// Adds one filter with its key written once, or nothing when both lists are empty. With "bach" in
// w, included "pdf mid" and excluded "kar" give "bach type:pdf mid -kar".
void InclusExclus(std::string* w, const char* key, const std::string& in, const std::string& out) {
  if (in.empty() && out.empty()) return;
  Separe(w);
  *w += key;
  *w += in;
  if (!out.empty()) {
    Separe(w);
    *w += Exclus(out);
  }
}

// A decimal as the server writes it: a sign and digits; 0 without digits.
int64_t Nombre(const std::string& s) {
  const char* p = s.c_str();
  while (*p == ' ' || *p == '\t') p++;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  int64_t v = 0;
  for (; *p >= '0' && *p <= '9'; p++) {
    v = v * 10 + (*p - '0');
    // Capped at each digit, so a long run of digits can't overflow v, and the result fits an
    // int32_t with either sign.
    if (v > 0x7FFFFFFF) v = 0x7FFFFFFF;
  }
  return negative ? -v : v;
}

// Reads the number after the first occurrence of key, or 0 when the key is absent. At most 12
// characters are taken, and reading stops at the first one that is not a digit: "STAFF:2~BAR:12"
// with "BAR:" gives 12.
int32_t DecimalApres(const std::string& field, const char* key) {
  const size_t k = field.find(key);
  return k == std::string::npos ? 0 : static_cast<int32_t>(Nombre(field.substr(k + std::strlen(key), 12)));
}

// The keys are searched for, not read in sequence, so their order in the field is free. Missing
// numbers become 0 and a missing sequence stays empty.
CorrespondanceRecherche LitCorrespondance(const std::string& field) {
  CorrespondanceRecherche m;
  m.staff = static_cast<int16_t>(DecimalApres(field, "STAFF:"));
  m.measure = static_cast<int16_t>(DecimalApres(field, "BAR:"));
  const size_t k = field.find("SEQ:");
  if (k != std::string::npos) {
    const size_t start = k + 4;
    // The sequence ends before the next "|" or "~", or at the end of the field when neither
    // follows.
    const size_t end = field.find_first_of("|~", start);
    m.sequence = field.substr(start, end == std::string::npos ? std::string::npos : end - start);
  }
  m.instrument = DecimalApres(field, "INSTR:");
  return m;
}

bool Contient(const std::string& s, const char* what) { return s.find(what) != std::string::npos; }

int Compare(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()); }

// The sort key of the title column, so rows without a title are ordered by file name among the
// others. The reference points into r.
const std::string& TitreOuNom(const ResultatRecherche& r) { return r.title.empty() ? r.fileName : r.title; }

// Returns -1 for a character that is no hex digit, and callers differ on it: NomFichierDepuisUrl
// counts it as 0, LitOctetHexa stops there.
int HexChiffre(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The characters kept in a file name. Slashes, backslashes, colons, quotes, control characters and
// bytes above 127 are all refused.
bool CaractereSur(unsigned char c) {
  return c == ' ' || c == '.' || c == '-' || c == '(' || c == ')' || c == '_' || c == '~' || (c >= '0' && c <= '9') ||
         (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

// Builds the parameters in sending order with plain, unencoded values. The filters travel inside
// "w" after the words: "bach" with included type "pdf", both lyrics options on and date range 3
// gives "bach type:pdf hours:168 ".
std::vector<std::pair<std::string, std::string>> ParametresRecherche(const ReglagesRecherche& r, const char* version) {
  std::string w = r.words;
  InclusExclus(&w, "type:", r.filesIncluded, r.filesExcluded);
  // A filter is sent only when exactly one of the two options is set; both or neither leave the
  // search unrestricted.
  if (r.outsideLyrics && !r.insideLyrics) {
    Separe(&w);
    w += "other:";
  } else if (!r.outsideLyrics && r.insideLyrics) {
    Separe(&w);
    w += "lyrics:";
  }
  InclusExclus(&w, "site:", r.urlsIncluded, r.urlsExcluded);
  // Hours for each date range: 1 hour, then 1, 7, 30 and 365 days. Range 0 means no limit and the
  // test below keeps it from being sent.
  static const int kHeures[] = {0, 1, 24, 168, 720, 8760};
  if (r.dateRange > 0 && r.dateRange <= 5) {
    Separe(&w);
    w += "hours:" + std::to_string(kHeures[r.dateRange]);
  }
  Separe(&w);
  std::vector<std::pair<std::string, std::string>> p;
  p.emplace_back("w", w);
  // Indexed by the same sort kinds as the switch in TrieResultats, so the two must change
  // together. Kind 1 in descending order sends "pe-".
  static const char* const kTri[] = {"ty", "pe", "ti", "si", "da", "du", "sz", "", ""};
  std::string s = r.sortKind >= 0 && r.sortKind <= 8 ? kTri[r.sortKind] : "";
  if (r.sortDescending) s += "-";
  p.emplace_back("s", s);
  if (!r.melody.empty()) p.emplace_back("q", MelodieEnHexa(r.melody));
  char reglages[96];
  std::snprintf(reglages, sizeof reglages, "S:%d;D:%d;P:%d;H:%d;R:%d;L:%d;", r.sharp ? 1 : 0, r.noteTicks,
                r.dotted ? 1 : 0, r.pitchUsed ? 1 : 0, r.rhythmUsed ? 1 : 0, r.rest ? 1 : 0);
  p.emplace_back("p", reglages);
  // "p" compares by pitch alone, "d" by rhythm alone, and "a" covers both set as well as neither.
  p.emplace_back("t", r.pitchUsed && !r.rhythmUsed ? "p" : (!r.pitchUsed && r.rhythmUsed ? "d" : "a"));
  // Clamped here as well as in the settings reader, since the value can also be set without
  // passing through the file.
  p.emplace_back("textoutput", std::to_string(std::clamp<int>(r.maxResults, 1, 9999)));
  p.emplace_back("prog", "TSW");
  p.emplace_back("vers", version ? version : "");
  return p;
}

// The readable form: spaces and "&" in the values stay as typed. LanceRechercheAvec sends the
// encoded form from CheminRequeteRecherche instead.
std::string TexteRequeteRecherche(const ReglagesRecherche& r, const char* version) {
  std::string q = "cgi-bin/quintle/search.pl?";
  bool first = true;
  for (const auto& [k, v] : ParametresRecherche(r, version)) {
    q += (first ? "" : "&") + k + "=" + v;
    first = false;
  }
  return q;
}

std::string CheminRequeteRecherche(const ReglagesRecherche& r, const char* version) {
  std::string q = "cgi-bin/quintle/search.pl?";
  bool first = true;
  for (const auto& [k, v] : ParametresRecherche(r, version)) {
    // Only the values are encoded, as the keys are fixed plain letters. Without this, an "&" in
    // the words would start a new parameter.
    q += (first ? "" : "&") + k + "=" + EncodePourcent(v);
    first = false;
  }
  return q;
}

// Fields are known by position, so empty ones still count. A number field beyond the end of the
// line reads as -1, while one that is present but empty reads as 0. Returns true only with an
// identifier of 0 or more and at least five fields; r is overwritten in both cases.
bool LitLigneResultat(const std::string& line, ResultatRecherche* r) {
  *r = ResultatRecherche{};
  std::vector<std::string> f;
  for (size_t pos = 0;;) {
    const size_t bar = line.find('|', pos);
    f.push_back(line.substr(pos, bar == std::string::npos ? std::string::npos : bar - pos));
    if (bar == std::string::npos) break;
    pos = bar + 1;
  }
  // Splitting an empty line still yields one empty field, which would read as identifier 0.
  // Counting it as none makes the identifier -1, and the line is refused.
  const size_t n = line.empty() ? 0 : f.size();
  auto num = [&](size_t i) -> int64_t { return i < n ? Nombre(f[i]) : -1; };
  auto txt = [&](size_t i) -> std::string { return i < n ? f[i] : std::string(); };
  r->identifier = static_cast<int32_t>(num(0));
  r->relevance = static_cast<int16_t>(num(1));
  r->fileAddress = txt(2);
  r->pageAddress = txt(3);
  r->fileName = txt(4);
  r->tune = static_cast<int16_t>(num(5));
  r->type = static_cast<int32_t>(num(6));
  r->title = txt(7);
  r->date = static_cast<int32_t>(num(8));
  r->duration = static_cast<int16_t>(num(9));
  r->secondRating = static_cast<int16_t>(num(10));
  r->thirdRating = static_cast<int32_t>(num(11));
  r->size = static_cast<int32_t>(num(12));
  r->noticeAddress = txt(13);
  if (n > 14) r->matches.push_back(LitCorrespondance(f[14]));
  // The flags may stand in any field after the match; the first one found is used.
  for (size_t i = 15; i < n; i++)
    if (f[i].compare(0, 6, "flags=") == 0) {
      r->flags = f[i].substr(6);
      break;
    }
  return r->identifier >= 0 && n > 4;
}

// The first line gives the status, the others one result each: "#OK 120" sets total to 120. Too
// many results sets total to -1, and message is filled only for an unrecognized status. Lines that
// can't be read are dropped, so out can hold fewer rows than total.
StatutReponse LitReponseRecherche(const char* text, size_t size, std::vector<ResultatRecherche>* out, int16_t* total,
                                  std::string* message) {
  out->clear();
  *total = 0;
  message->clear();
  // Stops at size or at the first zero byte, so the text needs no terminator. A null text acts as
  // an empty answer and ends as kOther.
  const std::string all(text ? text : "", text ? strnlen(text, size) : 0);
  size_t end = all.find('\n');
  std::string status = all.substr(0, end);
  if (!status.empty() && status.back() == '\r') status.pop_back();
  StatutReponse kind = StatutReponse::kOther;
  if (status.compare(0, 3, "#OK") == 0) {
    kind = StatutReponse::kOk;
    *total = status.size() > 4 ? static_cast<int16_t>(Nombre(status.substr(4, 12))) : 0;
  } else if (Contient(status, "BADVERSION")) {
    kind = StatutReponse::kBadVersion;
  } else if (Contient(status, "MAINTENANCE")) {
    kind = StatutReponse::kMaintenance;
  } else if (Contient(status, "TOOMANYRESULTS")) {
    kind = StatutReponse::kTooMany;
    *total = -1;
  } else if (status.compare(0, 4, "#ERR") == 0) {
    // Tested after the named errors, so "#ERR BADVERSION" has already been taken above as
    // kBadVersion.
    kind = StatutReponse::kError;
  } else {
    *message = status;
  }
  // Rows are read only for a positive total; "#OK" without a number leaves it at 0 and gives no
  // rows.
  if (*total <= 0 || end == std::string::npos) return kind;
  // When the text ends with a line break, the last pass sees an empty line, which LitLigneResultat
  // refuses.
  for (size_t pos = end + 1; pos <= all.size() && static_cast<int32_t>(out->size()) < kResultatsMax;) {
    const size_t e = all.find('\n', pos);
    std::string line = all.substr(pos, e == std::string::npos ? std::string::npos : e - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ResultatRecherche r;
    if (LitLigneResultat(line, &r)) out->push_back(std::move(r));
    if (e == std::string::npos) break;
    pos = e + 1;
  }
  return kind;
}

// The flag d does not act alike on all kinds. For relevance, date, duration, size and the second
// rating it puts the largest first; for title, address and the third rating it puts the smallest
// first; type ignores it. A kind outside 0 to 8 leaves the order as it is.
void TrieResultats(std::vector<ResultatRecherche>* results, int16_t kind, bool d) {
  if (kind < 0 || kind > 8) return;
  auto before = [kind, d](const ResultatRecherche& a, const ResultatRecherche& b) {
    switch (kind) {
      case 0: return a.type < b.type;
      case 1: return d ? a.relevance > b.relevance : a.relevance < b.relevance;
      case 2: return d ? Compare(TitreOuNom(a), TitreOuNom(b)) < 0 : Compare(TitreOuNom(a), TitreOuNom(b)) > 0;
      case 3: return d ? Compare(a.fileAddress, b.fileAddress) < 0 : Compare(a.fileAddress, b.fileAddress) > 0;
      case 4: return d ? a.date > b.date : a.date < b.date;
      case 5: return d ? a.duration > b.duration : a.duration < b.duration;
      case 6: return d ? a.size > b.size : a.size < b.size;
      case 7: return d ? a.secondRating > b.secondRating : a.secondRating < b.secondRating;
      default: return d ? a.thirdRating < b.thirdRating : a.thirdRating > b.thirdRating;
    }
  };
  // Stable, so rows with equal keys keep the order they had before.
  std::stable_sort(results->begin(), results->end(), before);
}

// Decodes "+" and "%xx", then replaces each character refused by CaractereSur with "_":
// "My%20Song%2F1.mid" gives "My Song_1.mid". Decoding comes first so that an encoded slash is
// caught too. The output never gets ahead of the input, so dst may be src; otherwise it needs room
// for the length of src plus the final zero.
void NomFichierDepuisUrl(const char* src, char* dst) {
  if (src == nullptr || dst == nullptr) return;
  const size_t n = std::strlen(src);
  size_t o = 0;
  for (size_t i = 0; i < n; i++) {
    unsigned char c = static_cast<unsigned char>(src[i]);
    if (c == '+') {
      c = ' ';
    } else if (c == '%' && i + 2 < n) {
      // An invalid digit counts as 0. A "%" without two characters after it is not decoded and
      // becomes "_".
      const int hi = HexChiffre(src[i + 1]), lo = HexChiffre(src[i + 2]);
      c = static_cast<unsigned char>((hi < 0 ? 0 : hi) * 16 + (lo < 0 ? 0 : lo));
      i += 2;
    }
    dst[o++] = static_cast<char>(CaractereSur(c) ? c : '_');
  }
  dst[o] = 0;
}

std::string NomFichierDepuisUrl(const std::string& src) {
  std::string out(src);
  NomFichierDepuisUrl(out.data(), out.data());
  // Decoding can shorten the text, so the string is cut at the zero written by the call above.
  out.resize(std::strlen(out.c_str()));
  return out;
}

// Keeps what follows the last slash, decoded and cleaned. Without a slash, or with one at the end,
// the result is empty. A query is not cut off: "a/b.pl?id=3" gives "b.pl_id_3".
std::string NomTelechargement(const std::string& a) {
  // Also keeps a.size() - 2 below from wrapping around.
  if (a.size() < 2) return std::string();
  const size_t slash = a.rfind('/', a.size() - 2);
  if (slash == std::string::npos || a.back() == '/') return std::string();
  std::string nom = NomFichierDepuisUrl(a.substr(slash + 1));
  // A name of dots only would name a folder.
  if (nom.find_first_not_of('.') == std::string::npos) nom = std::string(nom.size(), '_');
  return nom;
}

// Returns a new handle owned by the caller, or null when it can't be allocated. It holds two
// lowercase digits per byte and no final zero; a null h counts as zero bytes.
Handle HandleEnHexa(Handle h) {
  static const char kHex[] = "0123456789abcdef";
  const int32_t n = h ? GetHandleSize(h) : 0;
  Handle out = IxelNewHandle(2 * n, FourCC("hexa"));
  if (out == nullptr) return nullptr;
  for (int32_t i = 0; i < n; i++) {
    const unsigned char c = static_cast<unsigned char>((*h)[i]);
    (*out)[2 * i] = kHex[c >> 4];
    (*out)[2 * i + 1] = kHex[c & 15];
  }
  return out;
}

// Reads up to two hex digits and moves the cursor past them: "3c" gives 60. The cursor also passes
// a character that is no digit, so "3z" gives 3 and moves by two. At the end it returns 0 without
// moving, the same value as "00", so a caller has to test for the end itself.
int16_t LitOctetHexa(const char** cursor) {
  const char* p = *cursor;
  if (p == nullptr || *p == 0) return 0;
  int v = 0;
  const int count = p[1] ? 2 : 1;
  for (int i = 0; i < count; i++) {
    const int d = HexChiffre(p[i]);
    if (d < 0) break;
    v = v * 16 + d;
  }
  *cursor = p + count;
  return static_cast<int16_t>(v);
}

// Values up to 127 are unchanged and higher ones are mirrored: 128 gives 126, 200 gives 54, 254
// gives 0.
int16_t HauteurDepuisOctet(int16_t byte) { return static_cast<int16_t>(byte > 127 ? 254 - byte : byte); }

// One unit is 630 ticks, rounded down: 2520 ticks give 4. Negative durations give 0, and from
// 160650 ticks on the result stays at 255.
uint8_t DureeEnUnitesMelodie(int32_t ticks) {
  const int32_t u = ticks / 630;
  return static_cast<uint8_t>(u > 255 ? 255 : (u < 0 ? 0 : u));
}

std::string MelodieEnHexa(const std::vector<NoteMelodie>& melody) {
  std::string out;
  char t[8];
  for (const NoteMelodie& n : melody) {
    // Four digits per note: pitch 60 lasting 2520 ticks gives "3c04". Without the mask a negative
    // pitch would print as eight digits and be cut by the buffer.
    std::snprintf(t, sizeof t, "%02x%02x", n.pitch & 0xFF, DureeEnUnitesMelodie(n.ticks));
    out += t;
  }
  return out;
}

std::string CheminApercu(int32_t identifier) { return "cgi-bin/quintle/preview.pl?" + std::to_string(identifier); }

std::string CheminSaut(int32_t identifier, bool opened) {
  return "cgi-bin/quintle/jump.pl?id=" + std::to_string(identifier) + (opened ? "&inc=1" : "&inc=-1");
}

// Language 0 gives FR and any other value EN. The host must come without a final slash, as
// GetServeurRecherche returns it.
std::string AdresseRapport(const char* host, int32_t identifier, int16_t language) {
  return std::string(host ? host : "") + "/cgi-bin/quintle/report.pl?id=" + std::to_string(identifier) +
         "&lang=" + (language == 0 ? "FR" : "EN");
}

// Gives the live session, not a copy. Pointers to its rows don't outlast the next successful
// LanceRechercheAvec, which replaces the list.
SessionRecherche& GetSessionRecherche() { return gSession; }

// Final slashes are removed because a path is joined after the address. When the result is empty,
// LanceRechercheAvec and ChargeApercu return false without sending anything.
std::string GetServeurRecherche() {
  char value[512];
  GetPrefString("Support", "SearchServer", "", value, sizeof value);
  std::string s = value;
  while (!s.empty() && s.back() == '/') s.pop_back();
  return s;
}

// Returns false when there is no server or no answer, and the session then keeps its previous
// results. True only means that an answer was read: an error or an empty list also returns true.
bool LanceRechercheAvec(const ReglagesRecherche& r) {
  const std::string serveur = GetServeurRecherche();
  if (serveur.empty()) return false;
  char version[64];
  GetVersionApplication(version, sizeof version);
  Handle h = WebGet(serveur.c_str(), CheminRequeteRecherche(r, version).c_str(), 1, nullptr, nullptr,
                    kReponseRechercheMax);
  if (h == nullptr) return false;
  std::string message;
  std::vector<ResultatRecherche> results;
  const StatutReponse kind =
      LitReponseRecherche(*h, static_cast<size_t>(GetHandleSize(h)), &results, &gSession.total, &message);
  // The parser has copied what it needs into strings, so the answer can be released before the
  // rows are used.
  DisposeHandle(h);
  gSession.results = std::move(results);
  if (kind == StatutReponse::kBadVersion) MessageWeb(GetChaineListe(kListeStatuts, 5));
  if (kind == StatutReponse::kMaintenance) MessageWeb(GetChaineListe(kListeStatuts, 6));
  if (kind == StatutReponse::kOther) MessageWeb(message.c_str());
  if (!gSession.results.empty()) {
    // The two numbers are the rows kept and the total announced by the server, which can differ.
    gSession.status = RemplitTexteRessource(GetChaineListe(kListeStatuts, 1),
                                            {std::to_string(gSession.results.size()), std::to_string(gSession.total)});
  } else {
    // -1 is the total the parser sets for too many results.
    gSession.status = GetChaineListe(kListeStatuts, gSession.total == -1 ? 3 : 2);
  }
  if (gSession.status.size() > 511) gSession.status.resize(511);
  TrieResultats(&gSession.results, r.sortKind, r.sortDescending);
  return true;
}

// Loads the preview of one row at most once. previewState is 0 before the first try, -1 after a
// failure and 1 when loaded; the levels and dimensions are meaningful only at 1.
bool ChargeApercu(ResultatRecherche* r) {
  if (r->previewState != 0) return r->previewState > 0;
  // Set before the request so that each early return below leaves the row marked as failed, and
  // later calls don't ask the server again.
  r->previewState = -1;
  const std::string serveur = GetServeurRecherche();
  if (serveur.empty()) return false;
  Handle h = WebGet(serveur.c_str(), CheminApercu(r->identifier).c_str(), 0, nullptr, nullptr, kVignetteMax);
  if (h == nullptr) return false;
  int16_t rows = 0, columns = 0;
  const bool ok = DecodeVignetteNiveaux(reinterpret_cast<const uint8_t*>(*h), static_cast<size_t>(GetHandleSize(h)),
                                        &r->previewLevels, &rows, &columns);
  DisposeHandle(h);
  if (!ok) return false;
  r->previewRows = rows;
  r->previewColumns = columns;
  r->previewState = 1;
  return true;
}

// ---- Settings

void ReglagesRechercheParDefaut(ReglagesRecherche* r, ColonneRecherche c[kNbColonnesRecherche]) {
  // Put aside because the reset below clears all fields; the current words and melody outlive a
  // return to the defaults.
  const std::string words = r->words;
  const std::vector<NoteMelodie> melody = r->melody;
  *r = ReglagesRecherche{};
  r->words = words;
  r->melody = melody;
  static const int16_t kLargeurs[] = {24, 40, 180, 120, 70, 40, 50, 64, 32};
  static const bool kVisibles[] = {true, true, true, true, false, true, true, false, false};
  // Position i gets kind i, so both tables serve as lists by position and by kind.
  for (int i = 0; i < kNbColonnesRecherche; i++) c[i] = ColonneRecherche{kVisibles[i], i, kLargeurs[i]};
}

namespace {

constexpr const char* kFichierReglages = "TessaroQuintle.cfg";

// The context carried as void* through the cfg key callbacks. Its pointers belong to the caller of
// LitOuvert, and colonne is the column section being read, -1 before the first one.
struct Lecture {
  ReglagesRecherche* r;
  ColonneRecherche* columns;
  Rect* area;
  bool* processing;
  int colonne;
};

std::string ChaineCfgRecherche(int32_t size) {
  std::string buffer(static_cast<size_t>(size), '\0');
  CfgLitChaine(buffer.data(), size);
  // Cuts the buffer at its first zero; otherwise the string would keep its full size, padded with
  // zeros.
  buffer.resize(std::strlen(buffer.c_str()));
  return buffer;
}

// Fills the column chosen by colonne. With a number out of range the value is still read from the
// file, then dropped.
bool CleColonne(const char* word, void* context) {
  Lecture* l = static_cast<Lecture*>(context);
  ColonneRecherche* c = l->colonne >= 0 && l->colonne < kNbColonnesRecherche ? &l->columns[l->colonne] : nullptr;
  if (std::strcmp(word, "Active") == 0) {
    const bool v = CfgLitBooleen();
    if (c) c->shown = v;
  } else if (std::strcmp(word, "Type") == 0) {
    const int16_t v = CfgLitShort();
    if (c) c->kind = std::clamp<int16_t>(v, 0, 8);
  } else if (std::strcmp(word, "Size") == 0) {
    const int16_t v = CfgLitShort();
    // Keeps a width from the file usable: 5 becomes 16 and 900 becomes 600.
    if (c) c->width = std::clamp<int16_t>(v, 16, 600);
  }
  return true;
}

// Handles one key of the main section. Unknown keys are passed over, and a setting whose key is
// missing keeps the value it had.
bool CleReglage(const char* word, void* context) {
  Lecture* l = static_cast<Lecture*>(context);
  ReglagesRecherche* r = l->r;
  if (std::strcmp(word, "Aire") == 0) CfgLitShorts(l->area);
  else if (std::strcmp(word, "filesIncluded") == 0) r->filesIncluded = ChaineCfgRecherche(256);
  else if (std::strcmp(word, "filesExcluded") == 0) r->filesExcluded = ChaineCfgRecherche(256);
  else if (std::strcmp(word, "nbMaxFiles") == 0) r->maxResults = std::clamp<int16_t>(CfgLitShort(), 1, 9999);
  else if (std::strcmp(word, "searchOutlyrics") == 0) r->outsideLyrics = CfgLitBooleen();
  else if (std::strcmp(word, "searchInlyrics") == 0) r->insideLyrics = CfgLitBooleen();
  else if (std::strcmp(word, "urlsIncluded") == 0) r->urlsIncluded = ChaineCfgRecherche(256);
  else if (std::strcmp(word, "urlsExcluded") == 0) r->urlsExcluded = ChaineCfgRecherche(256);
  else if (std::strcmp(word, "libPathSave") == 0) r->savePath = ChaineCfgRecherche(512);
  else if (std::strcmp(word, "typeTri") == 0) r->sortKind = std::clamp<int16_t>(CfgLitShort(), 0, 8);
  else if (std::strcmp(word, "sensTri") == 0) r->sortDescending = CfgLitBooleen();
  else if (std::strcmp(word, "ModeQuin") == 0) *l->processing = CfgLitBooleen();
  else if (std::strcmp(word, "DebutMenu") == 0) {
    // The number after DebutMenu is read first, because it tells CleColonne which column the keys
    // up to FinMenu belong to.
    l->colonne = CfgLitShort();
    CfgChercheCleContexte("FinMenu", CleColonne, l);
  }
  return true;
}

// Reads each DebutQuintle section in turn, so when there are several the later values win.
void LitOuvert(ReglagesRecherche* r, ColonneRecherche columns[kNbColonnesRecherche], Rect* area, bool* processing) {
  Lecture l{r, columns, area, processing, -1};
  while (CfgChercheCle("DebutQuintle", nullptr)) CfgChercheCleContexte("FinQuintle", CleReglage, &l);
}

}  // namespace

bool EcritReglagesRecherche(const ReglagesRecherche& r, const ColonneRecherche c[kNbColonnesRecherche],
                            const Rect& area, bool processingMode) {
  FILE* f = OuvreFichierApplication(kFichierReglages, "wb");
  if (f == nullptr) return false;
  // Makes f the current cfg file and keeps the previous one, which is put back before f is closed.
  FILE* avant = CfgOuvreFichier(f);
  bool ok = CfgEcritCle("DebutQuintle");
  // The call stands before "&& ok", here and below, so the remaining keys are still written after
  // a failure and ok remembers it.
  ok = CfgEcritRect("Aire", &area) && ok;
  ok = CfgEcritChaine("filesIncluded", r.filesIncluded.c_str()) && ok;
  ok = CfgEcritChaine("filesExcluded", r.filesExcluded.c_str()) && ok;
  ok = CfgEcritEntier("nbMaxFiles", r.maxResults) && ok;
  ok = CfgEcritBooleen("searchOutlyrics", r.outsideLyrics) && ok;
  ok = CfgEcritBooleen("searchInlyrics", r.insideLyrics) && ok;
  ok = CfgEcritChaine("urlsIncluded", r.urlsIncluded.c_str()) && ok;
  ok = CfgEcritChaine("urlsExcluded", r.urlsExcluded.c_str()) && ok;
  ok = CfgEcritChemin("libPathSave", r.savePath.c_str()) && ok;
  ok = CfgEcritEntier("typeTri", r.sortKind) && ok;
  ok = CfgEcritBooleen("sensTri", r.sortDescending) && ok;
  for (int i = 0; i < kNbColonnesRecherche; i++) {
    // The section number is the column's position, which CleReglage reads back into colonne.
    ok = CfgDebutSectionNumero("DebutMenu", static_cast<int16_t>(i)) && ok;
    ok = CfgEcritBooleen("Active", c[i].shown) && ok;
    ok = CfgEcritEntier("Type", static_cast<int16_t>(c[i].kind)) && ok;
    ok = CfgEcritEntier("Size", c[i].width) && ok;
    ok = CfgFinSection("FinMenu") && ok;
  }
  ok = CfgEcritBooleen("ModeQuin", processingMode) && ok;
  ok = CfgEcritCle("FinQuintle") && ok;
  CfgOuvreFichier(avant);
  // fclose comes first so the file is closed even when a write failed; an error while closing also
  // makes the result false.
  return std::fclose(f) == 0 && ok;
}

void LitReglagesRecherche(ReglagesRecherche* r, ColonneRecherche columns[kNbColonnesRecherche], Rect* area,
                          bool* processingMode) {
  FILE* f = OuvreFichierApplication(kFichierReglages, "rb");
  // Without a file all the arguments stay as they were, so the caller must have set the defaults.
  if (f == nullptr) return;
  FILE* avant = CfgOuvreFichier(f);
  LitOuvert(r, columns, area, processingMode);
  CfgOuvreFichier(avant);
  std::fclose(f);
}

// Same reading as LitReglagesRecherche, but from a text in memory, which is copied into a
// temporary handle.
void LitReglagesRechercheTexte(const char* text, size_t size, ReglagesRecherche* r,
                               ColonneRecherche columns[kNbColonnesRecherche], Rect* area, bool* processingMode) {
  Handle h = IxelNewHandle(static_cast<int32_t>(size), FourCC("qcfg"));
  if (h == nullptr) return;
  if (size) std::memcpy(*h, text, size);
  Handle avant = CfgOuvreHandle(h);
  LitOuvert(r, columns, area, processingMode);
  // The previous source is put back before the handle is disposed, so the reader is not left on
  // freed memory.
  CfgOuvreHandle(avant);
  DisposeHandle(h);
}

// The position in this table is the n of ChoisitTypeFichier, and it also sets the order of the
// types in its result.
const char* const kExtensionsRecherche[16] = {"pdf", "vor", "mus", "abc", "mid", "tab", "kar", "mod",
                                              "mxl", "xml", "s3m", "tef", "gtp", "nwc", "sty", "enc"};

// Toggles type n in a list of extensions and rebuilds the list in table order: "mid pdf " with n =
// 1 gives "pdf vor mid ". Words that match no table entry are lost. An n outside 0 to 15 returns
// the list unchanged.
std::string ChoisitTypeFichier(const std::string& types, int n, bool shift) {
  if (n < 0 || n >= 16) return types;
  bool ticked[16];
  for (int i = 0; i < 16; i++) ticked[i] = types.find(kExtensionsRecherche[i]) != std::string::npos;
  if (shift) {
    // With shift, all types take the new state of type n, so a shift-click on a ticked type
    // empties the list. The state is read before the loop because the loop overwrites ticked[n]
    // too.
    const bool all = !ticked[n];
    for (bool& t : ticked) t = all;
  } else {
    ticked[n] = !ticked[n];
  }
  std::string out;
  for (int i = 0; i < 16; i++)
    if (ticked[i]) out += std::string(kExtensionsRecherche[i]) + " ";
  return out;
}
