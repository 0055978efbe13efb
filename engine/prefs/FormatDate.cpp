#include "engine/prefs/FormatDate.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "toolkit/clock/IxelClock.h"

namespace {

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

// Least form: month and day names of French, English, Italian, German, Spanish, Portuguese and
//   Dutch (the other languages in English); the user's date preferences are not read.
void FormateDate(uint32_t secondes, const char* format, int16_t langue, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return;
  DateTimeRec d{};
  SecondsToDate(secondes, &d);
  if (format == nullptr || *format == 0) format = "%d %B %Y";
  int m = d.month >= 1 && d.month <= 12 ? d.month - 1 : 0;
  int j = d.dayOfWeek >= 1 && d.dayOfWeek <= 7 ? d.dayOfWeek - 1 : 0;
  std::string r;
  char t[16];
  for (const char* p = format; *p; ++p) {
    if (*p != '%' || p[1] == 0) {
      r += *p;
      continue;
    }
    switch (*++p) {
      case 'd': std::snprintf(t, sizeof t, "%d", d.day); r += t; break;
      case 'm': std::snprintf(t, sizeof t, "%02d", d.month); r += t; break;
      case 'Y': std::snprintf(t, sizeof t, "%d", d.year); r += t; break;
      case 'y': std::snprintf(t, sizeof t, "%02d", d.year % 100); r += t; break;
      case 'B': r += Mois(langue, m); break;
      case 'b': r += std::string(Mois(langue, m)).substr(0, 3); break;
      case 'A': r += Jour(langue, j); break;
      case 'a': r += std::string(Jour(langue, j)).substr(0, 3); break;
      case 'H': std::snprintf(t, sizeof t, "%02d", d.hour); r += t; break;
      case 'M': std::snprintf(t, sizeof t, "%02d", d.minute); r += t; break;
      case 'S': std::snprintf(t, sizeof t, "%02d", d.second); r += t; break;
      case '%': r += '%'; break;
      default: r += '%'; r += *p; break;
    }
  }
  size_t n = std::min(r.size(), static_cast<size_t>(size - 1));
  std::memcpy(out, r.data(), n);
  out[n] = 0;
}
