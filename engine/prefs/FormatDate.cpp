/*
 * Turns a count of seconds into date text by splitting it into fields, looking up the day and
 * month names for the language, and filling a percent format, a $-code template or a fixed layout.
 * Names come from the string lists first and from the built-in tables otherwise. The functions for
 * the current date read the clock and pass through the same two formatters. The interface language
 * comes from a replaceable hook, which decides whether the system's text may be used and where the
 * time goes. The hook table and the buffer of DateHeureCourante are shared state, put back to
 * their defaults by the registered reset.
 */
#include "engine/prefs/FormatDate.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/hooks/RappelsModules.h"
#include "engine/score/ReglagesGeneraux.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/strings/StringLists.h"

namespace {

// The rows follow language numbers 0 to 4, so their order must not change; row 1, English, also
// serves languages that have no table.
const char* const kMois[][12] = {
    {"janvier", "février", "mars", "avril", "mai", "juin", "juillet", "août", "septembre", "octobre",
     "novembre", "décembre"},
    {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
     "November", "December"},
    {"gennaio", "febbraio", "marzo", "aprile", "maggio", "giugno", "luglio", "agosto", "settembre",
     "ottobre", "novembre", "dicembre"},
    {"Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober",
     "November", "Dezember"},
    {"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio", "agosto", "septiembre", "octubre",
     "noviembre", "diciembre"},
};
const char* const kMoisPt[12] = {"janeiro", "fevereiro", "março", "abril", "maio", "junho", "julho",
                                 "agosto", "setembro", "outubro", "novembro", "dezembro"};
const char* const kMoisNl[12] = {"januari", "februari", "maart", "april", "mei", "juni", "juli",
                                 "augustus", "september", "oktober", "november", "december"};
// Same row order as kMois; each week starts on Sunday, to match dayOfWeek - 1.
const char* const kJours[][7] = {
    {"dimanche", "lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi"},
    {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
    {"domenica", "lunedì", "martedì", "mercoledì", "giovedì", "venerdì", "sabato"},
    {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"},
    {"domingo", "lunes", "martes", "miércoles", "jueves", "viernes", "sábado"},
};
const char* const kJoursPt[7] = {"domingo", "segunda-feira", "terça-feira", "quarta-feira",
                                 "quinta-feira", "sexta-feira", "sábado"};
const char* const kJoursNl[7] = {"zondag", "maandag", "dinsdag", "woensdag", "donderdag", "vrijdag",
                                 "zaterdag"};

// m must be 0 to 11, as it is not checked here. Languages 5 and 8 have no built-in names and get
// the English ones.
const char* Mois(int16_t l, int m) {
  if (l == 6) return kMoisPt[m];
  if (l == 7) return kMoisNl[m];
  return kMois[(l >= 0 && l <= 4) ? l : 1][m];
}

const char* Jour(int16_t l, int d) {
  if (l == 6) return kJoursPt[d];
  if (l == 7) return kJoursNl[d];
  return kJours[(l >= 0 && l <= 4) ? l : 1][d];
}

}  // namespace

namespace {

constexpr int16_t kListeJours = 300;
constexpr int16_t kListeMois = 320;
constexpr int16_t kListeMoisCourts = 340;
constexpr int16_t kListeSuffixeAnnee = 9998;
constexpr int16_t kListeSuffixeJour = 9999;

// -1 means that no interface language is known; TexteDateCourante then takes English.
const RappelsFormatDate kDefauts{.langueInterface = [] { return int16_t{-1}; }};
RappelsFormatDate gRappels = kDefauts;

struct EtatDates {
  char dateHeure[600] = "";  // DateHeureCourante's buffer
};
EtatDates gDates;

// The constant exists for its initializer, which registers the reset while the program's static
// objects are set up.
[[maybe_unused]] const bool kDatesReset = RegisterStateReset(StateLayer::kEngine, [] {
  gRappels = kDefauts;
  gDates = EtatDates{};
});

// The first n characters of a UTF-8 text, and whether it had more.
std::string Debut(const std::string& texte, int n, bool* plusLong) {
  // Counts characters, not bytes: after each lead byte the inner loop skips the continuation bytes
  // (10xxxxxx). Three characters of "février" give "fév", which is 4 bytes; "mai" comes back whole
  // with plusLong false.
  size_t i = 0;
  for (int k = 0; k < n && i < texte.size(); ++k) {
    ++i;
    while (i < texte.size() && (static_cast<unsigned char>(texte[i]) & 0xC0) == 0x80) ++i;
  }
  if (plusLong != nullptr) *plusLong = i < texte.size();
  return texte.substr(0, i);
}

// Entry `index` of list `liste` + language, else `defaut`.
std::string Nom(int16_t liste, int16_t langue, int16_t index, const std::string& defaut) {
  char t[766];
  // The language is added to the list number, and entries count from 1: March in German is entry 3
  // of list 323. An empty entry counts as missing, and a language outside 0 to 8 goes straight to
  // the default.
  if (langue >= 0 && langue <= 8 && GetIndStringUTF8(t, static_cast<int16_t>(liste + langue), index) && t[0] != 0) return t;
  return defaut;
}

void Remplace(std::string& texte, const char* code, const std::string& par) {
  // The code must be two bytes long, the length replaced. The search resumes after the inserted
  // text, so a replacement containing the code cannot make the loop endless.
  for (size_t p = texte.find(code); p != std::string::npos; p = texte.find(code, p + par.size()))
    texte.replace(p, 2, par);
}

std::string Nombre(int v) { return std::to_string(v); }

// Names from the language's string lists; the built-in names where a list is missing.
std::string NomJour(int16_t langue, int j) { return Nom(kListeJours, langue, static_cast<int16_t>(j + 1), Jour(langue, j)); }
std::string NomMois(int16_t langue, int m) { return Nom(kListeMois, langue, static_cast<int16_t>(m + 1), Mois(langue, m)); }
// Without a short-name entry, the full name found by NomMois is cut to three characters, even when
// that name came from a string list.
std::string NomMoisCourt(int16_t langue, int m) {
  return Nom(kListeMoisCourts, langue, static_cast<int16_t>(m + 1), Debut(NomMois(langue, m), 3, nullptr));
}

// size must be at least 1, which the callers check first: size - 1 is converted to an unsigned
// type, and a size of 0 would become a huge limit. With size 1 only the final zero is written.
void Copie(const std::string& texte, char* out, int32_t size) {
  const size_t n = std::min(texte.size(), static_cast<size_t>(size - 1));
  std::memcpy(out, texte.data(), n);
  out[n] = 0;
}

}  // namespace

void FormateDatePourcent(uint32_t secondes, const char* format, int16_t langue, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return;
  DateTimeRec d{};
  SecondsToDate(secondes, &d);
  if (format == nullptr || *format == 0) format = "%d %B %Y";
  // An out-of-range month or weekday falls back to index 0, which keeps the table lookups within
  // bounds; %m still prints the month as it was read.
  int m = d.month >= 1 && d.month <= 12 ? d.month - 1 : 0;
  int j = d.dayOfWeek >= 1 && d.dayOfWeek <= 7 ? d.dayOfWeek - 1 : 0;
  std::string r;
  char t[16];
  for (const char* p = format; *p; ++p) {
    // A percent sign that ends the format has no code after it and is copied as it stands.
    if (*p != '%' || p[1] == 0) {
      r += *p;
      continue;
    }
    switch (*++p) {
      case 'd': std::snprintf(t, sizeof t, "%d", d.day); r += t; break;
      case 'm': std::snprintf(t, sizeof t, "%02d", d.month); r += t; break;
      case 'Y': std::snprintf(t, sizeof t, "%d", d.year); r += t; break;
      case 'y': std::snprintf(t, sizeof t, "%02d", d.year % 100); r += t; break;
      case 'B': r += NomMois(langue, m); break;
      case 'b': r += NomMoisCourt(langue, m); break;
      case 'A': r += NomJour(langue, j); break;
      case 'a': r += Debut(NomJour(langue, j), 3, nullptr); break;
      case 'H': std::snprintf(t, sizeof t, "%02d", d.hour); r += t; break;
      case 'M': std::snprintf(t, sizeof t, "%02d", d.minute); r += t; break;
      case 'S': std::snprintf(t, sizeof t, "%02d", d.second); r += t; break;
      case '%': r += '%'; break;
      // An unknown code keeps its percent sign, so "%q" comes out as "%q".
      default: r += '%'; r += *p; break;
    }
  }
  size_t n = std::min(r.size(), static_cast<size_t>(size - 1));
  std::memcpy(out, r.data(), n);
  out[n] = 0;
}

void InstalleRappelsFormatDate(const RappelsFormatDate& r) { InstalleTableHooks(gRappels, r, kDefauts); }
TableHooks TableRappelsFormatDate() { return {"RappelsFormatDate", &gRappels, &kDefauts, sizeof(RappelsFormatDate)}; }

void FormateDate(uint32_t secondes, const char* modele, char* out, int32_t size, bool withTime, int16_t langue,
                 bool allowSystem) {
  if (out == nullptr || size <= 0) return;
  const int16_t interface = gRappels.langueInterface();
  // This branch returns before the template and withTime are looked at, so neither affects the
  // system's text. That text is converted from Mac Roman because the output is UTF-8.
  if (allowSystem && ReglagesGeneraux().UseSystemDateRepresentation != 0 && langue == interface) {
    char systeme[766];
    DateString(secondes, 0, systeme, nullptr);
    Copie(MacRomanToUTF8InPlace(systeme), out, size);
    return;
  }
  DateTimeRec d{};
  SecondsToDate(secondes, &d);
  const int m = d.month >= 1 && d.month <= 12 ? d.month - 1 : 0;
  const int j = d.dayOfWeek >= 1 && d.dayOfWeek <= 7 ? d.dayOfWeek - 1 : 0;
  const std::string jour = NomJour(langue, j);
  const std::string mois = NomMois(langue, m);
  const std::string moisCourt = NomMoisCourt(langue, m);
  std::string r;
  if (modele != nullptr && modele[0] != 0) {
    r = modele;
    bool plusLong = false;
    std::string jourCourt = Debut(jour, 3, &plusLong);
    // The dot marks a shortened name only: "lundi" gives "lun.", while a name of three characters
    // or fewer stays bare. The short month gets no dot.
    if (plusLong) jourCourt += '.';
    Remplace(r, "$A", jour);
    Remplace(r, "$a", jourCourt);
    Remplace(r, "$e", Nombre(d.day));
    Remplace(r, "$B", mois);
    Remplace(r, "$b", moisCourt);
    Remplace(r, "$m", Nombre(d.month));
    Remplace(r, "$H", Nombre(d.hour));
    Remplace(r, "$M", Nombre(d.minute));
    Remplace(r, "$S", Nombre(d.second));
    Remplace(r, "$Y", Nombre(d.year));
    Remplace(r, "$y", Nombre(d.year % 100));
    Copie(r, out, size);
    return;
  }
  char t[1200];
  // For Tuesday 5 March 2024, language 0 gives "mardi 5 mars 2024", language 4 "martes 5 de marzo
  // de 2024", and the default "Tuesday, March 5, 2024".
  switch (langue) {
    case 4:
      std::snprintf(t, sizeof t, "%s %d de %s de %d", jour.c_str(), d.day, mois.c_str(), d.year);
      break;
    case 5:
      // The two suffixes sit in lists that do not vary with the language, hence the 0. If a list
      // is missing its suffix is empty and the bare number remains.
      std::snprintf(t, sizeof t, "%d%s %s %d%s %s", d.year, Nom(kListeSuffixeAnnee, 0, 1, "").c_str(), mois.c_str(),
                    d.day, Nom(kListeSuffixeJour, 0, 1, "").c_str(), jour.c_str());
      break;
    case 8: std::snprintf(t, sizeof t, "%d %s %d %s", d.year, mois.c_str(), d.day, jour.c_str()); break;
    case 0:
    case 2:
    case 3:
    case 6:
    case 7: std::snprintf(t, sizeof t, "%s %d %s %d", jour.c_str(), d.day, mois.c_str(), d.year); break;
    default: std::snprintf(t, sizeof t, "%s, %s %d, %d", jour.c_str(), mois.c_str(), d.day, d.year); break;
  }
  r = t;
  if (withTime) {
    char heure[32];
    std::snprintf(heure, sizeof heure, "%2d:%02d:%02d", d.hour, d.minute, d.second);
    // The interface language decides the side, not the language of the date. The hour is padded
    // with a blank, so 9:05:07 takes the same width as 19:05:07.
    if (interface == 8) {
      r = std::string(heure) + ' ' + r;
    } else {
      r += ' ';
      r += heure;
    }
  }
  Copie(r, out, size);
}

void FormateDateCourante(char* out, int32_t size, const char* modele, int16_t langue) {
  uint32_t maintenant = 0;
  GetDateTime(&maintenant);
  FormateDate(maintenant, modele, out, size, false, langue, true);
}

// The system's text is refused here, so the preference has no effect on the result. Format 1 keeps
// its English order in other languages too: "mardi, mars 5, 2024".
void TexteDateCourante(int16_t format, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return;
  uint32_t maintenant = 0;
  GetDateTime(&maintenant);
  const int16_t interface = gRappels.langueInterface();
  const int16_t langue = interface >= 0 ? interface : 1;
  if (format == 1) FormateDatePourcent(maintenant, "%A, %B %d, %Y", langue, out, size);
  else FormateDate(maintenant, nullptr, out, size, false, langue, false);
}

void FormateHeureCourante(char* out, int32_t size) {
  if (out == nullptr || size <= 0) return;
  DateTimeRec d{};
  GetTime(&d);
  std::snprintf(out, static_cast<size_t>(size), "%2d:%02d:%02d", d.hour, d.minute, d.second);
}

const char* DateHeureCourante(int16_t langue) {
  uint32_t maintenant = 0;
  GetDateTime(&maintenant);
  char date[512];
  FormateDate(maintenant, nullptr, date, sizeof date, false, langue, true);
  char heure[32];
  FormateHeureCourante(heure, sizeof heure);
  // The parts fit: at most 511 bytes of date, a blank and 31 bytes of time make 543, below the 600
  // of the buffer.
  std::snprintf(gDates.dateHeure, sizeof gDates.dateHeure, "%s %s", date, heure);
  return gDates.dateHeure;
}
