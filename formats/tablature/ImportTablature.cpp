// Text tablatures into a tablature staff: blocks of string lines found and cut at their bars,
// frets and technique letters read, the meter and rhythm guessed from the spacing.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/instruments/Instruments.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/tablature/TablatureFrettee.h"
#include "engine/tools/fit/AjustementContenu.h"
#include "engine/devices/CartesMidi.h"
#include "engine/editing/ActionsMesure.h"
#include "engine/editing/Metrique.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/score/Evenements.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/SlotsObjets.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Document.h"
#include "engine/score/Portee.h"
#include "engine/diagrams/Manches.h"
#include "engine/stream/FluxMemoire.h"
#include "formats/tablature/FichiersTablature.h"

namespace tabimport {
namespace {

constexpr int32_t kMessageVueTexte = 380;
constexpr int32_t kCordesMax = 16;

enum Drapeau { kHammer, kPull, kBend, kRelease, kSlideUp, kSlideDown, kVibrato, kTap, kDead, kSlap, kPop, kHarmonic, kNbDrapeaux };

struct NoteTexteTab {
  double position = 0;
  int32_t colonne = 0, chiffres = 1, largeurMarque = 0;
  int32_t corde = 0, fret = 0;
  bool drapeaux[kNbDrapeaux] = {};
};

struct MesureTexteTab {
  bool repriseDebut = false, repriseFin = false;
  int32_t fois = 1;  // the repeat end's count field
  int32_t premiereLigne = 0, colonne = 0, largeur = 0;
  std::vector<std::string> grille;  // one row per string
  std::vector<NoteTexteTab> notes;
  bool finLigne = false;
};

struct Etat {
  std::vector<std::string> lignes;  // each without its line end
  int32_t cordes = 0;
  int32_t hauteurs[kCordesMax] = {};
  char barre = '|';  // '\r': no bar character
  std::vector<MesureTexteTab> mesures;
  bool basse = false;
};

// The character at line l, column c: '\r' past the line's end, 0 past the text.
char Car(const Etat& e, int32_t l, int32_t c) {
  if (l < 0 || l >= static_cast<int32_t>(e.lignes.size())) return 0;
  const std::string& s = e.lignes[static_cast<size_t>(l)];
  return c >= 0 && c < static_cast<int32_t>(s.size()) ? s[static_cast<size_t>(c)] : '\r';
}

std::vector<std::string> DecoupeLignes(const std::string& octets) {
  std::vector<std::string> r;
  std::string l;
  char precedent = 0;
  for (char c : octets) {
    if (c == 0) continue;
    if (c == '\r' || c == '\n') {
      if ((c == '\n' && precedent == '\r') || (c == '\r' && precedent == '\n')) {
        precedent = 0;
        continue;
      }
      r.push_back(l);
      l.clear();
      precedent = c;
      continue;
    }
    l += c;
    precedent = c;
  }
  if (!l.empty()) r.push_back(l);
  return r;
}

// The pitch of a string name ("E", "Bb", "F#"), -1 when it is none; octaves from the
// standard guitar or bass order of its line.
int32_t ClasseNote(const std::string& nom) {
  static const int32_t kBase[7] = {9, 11, 0, 2, 4, 5, 7};  // A..G
  if (nom.empty() || nom[0] < 'A' || nom[0] > 'G') return -1;
  int32_t p = kBase[nom[0] - 'A'];
  if (nom.size() > 1 && nom[1] == '#') ++p;
  if (nom.size() > 1 && nom[1] == 'b') --p;
  return (p + 12) % 12;
}

constexpr int32_t kNeckBasse = 1002;  // the bass neck the install ships

// Default open strings, top line first: the first strings of neck 100 (a bass: five strings or
// a .btab file) or of neck 0, else the usual tunings.
void CordesParDefaut(Etat* e) {
  static const int32_t kGuitare[7] = {64, 59, 55, 50, 45, 40, 35};
  static const int32_t kBasse[5] = {43, 38, 33, 28, 23};
  const bool basse = e->cordes == 5 || e->basse;
  // Necks 0 and 100 when the table has them, else the installed guitar and bass necks.
  int32_t index = GetIndexNeck(basse ? 100 : 0);
  if (index < 0) index = GetIndexNeck(basse ? kNeckBasse : kNeckDefaut);
  const NeckRecord* neck = index >= 0 ? GetNeck(index) : nullptr;
  if (neck != nullptr && neck->stringCount > 0) {
    for (int32_t i = 0; i < kCordesMax; ++i)
      e->hauteurs[i] = neck->strings[std::min<int32_t>(i, std::min<int32_t>(neck->stringCount, kCordesNeckMax) - 1)].Pch -
                       5 * std::max(0, i - (neck->stringCount - 1));
    return;
  }
  for (int32_t i = 0; i < kCordesMax; ++i) {
    if (basse) e->hauteurs[i] = kBasse[std::min(i, 4)] - 5 * std::max(0, i - 4);
    else e->hauteurs[i] = kGuitare[std::min(i, 6)] - 5 * std::max(0, i - 6);
  }
}

// The names at the starts of the block's lines give the pitches: each string the octave
// nearest to its default.
void CordesParNoms(Etat* e, int32_t premiere) {
  for (int32_t i = 0; i < e->cordes; ++i) {
    std::string nom(1, static_cast<char>(std::toupper(static_cast<unsigned char>(Car(*e, premiere + i, 0)))));
    const char second = Car(*e, premiere + i, 1);
    if (second == 'b' || second == '#') nom += second;
    const int32_t classe = ClasseNote(nom);
    if (classe < 0) continue;
    const int32_t d = e->hauteurs[i];
    int32_t best = d, ecart = 99;
    for (int32_t p = d - 6; p <= d + 6; ++p)
      if ((p % 12 + 12) % 12 == classe && std::abs(p - d) < ecart) {
        best = p;
        ecart = std::abs(p - d);
      }
    e->hauteurs[i] = best;
  }
}

bool EstRepriseCar(char c) { return c == '*' || c == '.' || c == ':' || c == 'o'; }
bool EstBarreCar(char c) { return c == '[' || c == ']' || c == '|'; }

// The block from line l cut into measures.
void LitMesuresTablature(Etat* e, int32_t l) {
  const int32_t largeurLigne = static_cast<int32_t>(e->lignes[static_cast<size_t>(l)].size());
  int32_t c = 0;
  while (c < largeurLigne) {
    while (c < largeurLigne && Car(*e, l, c) != '-') ++c;
    if (c >= largeurLigne) break;
    const int32_t debut = c;
    int32_t fin = debut + 2;
    bool finLigne = false;
    while (true) {
      const char x = Car(*e, l, fin);
      if (x == '\r' || x == 0) {
        finLigne = true;
        break;
      }
      if (x == 'I' || x == '+' || x == '|' || x == '\n') break;
      if (e->barre != '\r' && x == e->barre) break;
      if (x == ' ' && Car(*e, l, fin + 1) == ' ') break;
      ++fin;
    }
    const int32_t largeur = fin - debut;
    if (largeur >= 3) {
      MesureTexteTab m;
      m.premiereLigne = l;
      m.colonne = debut;
      m.largeur = largeur;
      m.finLigne = finLigne;
      if (debut > 0 && EstBarreCar(Car(*e, l, debut - 1)))
        for (int32_t s = 0; s < e->cordes; ++s)
          if (EstRepriseCar(Car(*e, l + s, debut))) m.repriseDebut = true;
      bool barreFin = false;
      for (int32_t s = 0; s < e->cordes; ++s) barreFin = barreFin || EstBarreCar(Car(*e, l + s, fin));
      if (barreFin) {
        for (int32_t s = 0; s < e->cordes; ++s)
          if (EstRepriseCar(Car(*e, l + s, fin - 1))) m.repriseFin = true;
      }
      for (int32_t s = 0; s < e->cordes; ++s)
        if (Car(*e, l + s, fin) == 'x') {
          std::string chiffres;
          for (int32_t t = s + 1; t < e->cordes && std::isdigit(static_cast<unsigned char>(Car(*e, l + t, fin))); ++t)
            chiffres += Car(*e, l + t, fin);
          const int32_t n = chiffres.empty() ? 0 : std::atoi(chiffres.c_str());
          if (n > 2) {
            m.repriseFin = true;
            m.fois = n - 1;
          }
          break;
        }
      for (int32_t s = 0; s < e->cordes; ++s) {
        std::string row;
        for (int32_t k = 0; k < largeur; ++k) {
          const char x = Car(*e, l + s, debut + k);
          row += (x == '\r' || x == 0) ? '-' : x;
        }
        m.grille.push_back(row);
      }
      e->mesures.push_back(std::move(m));
    }
    c = fin + 1;
  }
}

// Frets and techniques of a measure's grid.
void LitNotes(MesureTexteTab* m, int32_t cordes) {
  for (int32_t col = 0; col < m->largeur; ++col)
    for (int32_t s = 0; s < cordes; ++s) {
      std::string& row = m->grille[static_cast<size_t>(s)];
      if (!std::isdigit(static_cast<unsigned char>(row[static_cast<size_t>(col)]))) continue;
      NoteTexteTab n;
      n.colonne = col;
      n.corde = s;
      n.fret = row[static_cast<size_t>(col)] - '0';
      row[static_cast<size_t>(col)] = '-';
      int32_t k = col + 1;
      if (k < m->largeur && std::isdigit(static_cast<unsigned char>(row[static_cast<size_t>(k)]))) {
        n.fret = n.fret * 10 + (row[static_cast<size_t>(k)] - '0');
        row[static_cast<size_t>(k)] = '-';
        n.chiffres = 2;
        ++k;
      }
      int32_t passe = -1;  // the first letter of the run of passed-over letters the scan is in
      for (; k < m->largeur; ++k) {
        char& x = row[static_cast<size_t>(k)];
        int32_t d = -1;
        if (x == '/') d = kSlideUp;
        else if (x == '\\') d = kSlideDown;
        else if (x == 'h') d = kHammer;
        else if (x == 'v' || x == '~') d = kVibrato;
        else if (x == '>') d = kHarmonic;
        if (d >= 0) {
          n.drapeaux[d] = true;
          x = '-';
          passe = -1;
        } else if (x == 0 || !std::strchr("<PSboprtx", x)) {
          break;
        } else if (passe < 0) {
          passe = k;
        }
        ++n.largeurMarque;
      }
      // Letters before the next fret are that fret's ("7b9" bends the 9); a letter that no fret
      // follows is this note's own, as the export writes it ("9b-").
      const bool suivie = k < m->largeur && std::isdigit(static_cast<unsigned char>(row[static_cast<size_t>(k)]));
      if (passe >= 0 && !suivie) {
        const char* const kApres = "bprtxSPo";
        const int32_t kDrapeauxApres[] = {kBend, kPull, kRelease, kTap, kDead, kSlap, kPop, kPull};
        if (const char* q = std::strchr(kApres, row[static_cast<size_t>(passe)])) n.drapeaux[kDrapeauxApres[q - kApres]] = true;
      }
      if (col > 0) {
        char& x = row[static_cast<size_t>(col - 1)];
        const char* const kAvant = "hobr/\\v~txSP<";
        const int32_t kDrapeaux[] = {kHammer, kPull, kBend, kRelease, kSlideUp, kSlideDown, kVibrato, kVibrato,
                                     kTap,    kDead, kSlap, kPop,     kHarmonic};
        if (const char* p = x != 0 ? std::strchr(kAvant, x) : nullptr) {
          n.drapeaux[kDrapeaux[p - kAvant]] = true;
          x = '-';
        } else if (x == 'p') {
          x = '-';
        }
      }
      m->notes.push_back(n);
    }
}

constexpr double kInvalide = -999999999.0;

// The score of one timing hypothesis; the normalised positions are left in the notes.
double EvalueGrilleRythme(MesureTexteTab* m, int32_t temps, int32_t b, int32_t c, int32_t mode) {
  const int32_t h = m->largeur;
  int32_t e = b, f = 0, precedente = -1;
  for (NoteTexteTab& n : m->notes) {
    int32_t pos = n.colonne - b;
    if (mode == 1 || mode == 2) {
      if (n.colonne != precedente) {
        if (precedente >= 0 && precedente + f < n.colonne) e += f;
        f = 0;
        precedente = n.colonne;
      }
      f = std::max(f, n.chiffres + (mode == 2 ? n.largeurMarque : 0));
      pos = n.colonne - e;
    }
    if (pos < 0) return kInvalide;
    n.position = pos;
  }
  const int32_t u = (mode == 1 || mode == 2) ? h - (e + f) - c : h - b - c;
  if (u <= 0) return kInvalide;
  for (NoteTexteTab& n : m->notes) {
    if (n.colonne >= h - c - 1) return kInvalide;
    n.position = std::floor(n.position * 10000.0 / u);
  }
  const int32_t v = 10000 / (32 * temps);
  double score = 0;
  for (const NoteTexteTab& n : m->notes) {
    int32_t a = 10000 / temps, poids = 100;
    const int32_t p = static_cast<int32_t>(n.position);
    while (true) {
      if (a <= 0) break;
      const int32_t r = (v + p) % a;
      if (r < 2 * v) {
        score += poids * 1000.0 + std::abs(r - v);
        break;
      }
      poids /= 4;
      a /= 2;
      if (a == 0) break;
      if (a <= 4 * v + 4) {
        score -= 50000;
        break;
      }
    }
  }
  return score;
}

struct HypotheseTab {
  double score = kInvalide;
  int32_t b = 0, c = 0, mode = 0;
};

HypotheseTab MeilleureHypothese(MesureTexteTab* m, int32_t temps) {
  HypotheseTab best;
  const int32_t premiere = m->notes.front().colonne;
  for (int32_t b = premiere <= 2 ? premiere : 0; b <= 3; ++b)
    for (int32_t c = -1; c <= 1; ++c)
      for (int32_t mode = 0; mode <= 2; ++mode) {
        const double s = EvalueGrilleRythme(m, temps, b, c, mode);
        if (s > best.score) best = HypotheseTab{s, b, c, mode};
      }
  return best;
}

// The ticks of a measure's notes from their normalised positions.
std::vector<int32_t> Accroche(const MesureTexteTab& m, int32_t temps) {
  std::vector<double> distinctes;
  for (const NoteTexteTab& n : m.notes) distinctes.push_back(n.position);
  std::sort(distinctes.begin(), distinctes.end());
  distinctes.erase(std::unique(distinctes.begin(), distinctes.end()), distinctes.end());
  const int32_t k = static_cast<int32_t>(distinctes.size());
  int32_t gs = 40320;
  for (int32_t x = k; x > 1; x /= 2) gs /= 2;
  gs = std::max(gs, 5040);
  const int32_t longueur = temps * 40320;
  const int32_t U = MulDivRound(gs, 10000 / temps, 40320);
  std::vector<int32_t> ticks(static_cast<size_t>(k), -1);
  int32_t dernierQ = -1;
  for (int32_t i = 0; i < k && U > 0; ++i) {
    const int32_t p = static_cast<int32_t>(distinctes[static_cast<size_t>(i)]);
    const int32_t q = (p + U / 4) / U;
    if (q != dernierQ && gs * q != longueur && std::abs(U * q - p) <= U / 4 && gs * q < longueur) {
      ticks[static_cast<size_t>(i)] = gs * q;
      dernierQ = q;
    }
  }
  // Runs left open are spread evenly between their placed neighbours.
  for (int32_t i = 0; i < k;) {
    if (ticks[static_cast<size_t>(i)] >= 0) {
      ++i;
      continue;
    }
    int32_t j = i;
    while (j < k && ticks[static_cast<size_t>(j)] < 0) ++j;
    const int32_t a = i > 0 ? ticks[static_cast<size_t>(i - 1)] : 0;
    const int32_t b = j < k ? ticks[static_cast<size_t>(j)] : longueur;
    const int32_t run = j - i;
    int32_t n = std::max(1, (b - a) / gs);
    while (n % 2 == 0) n /= 2;
    while (n < run + 1) n *= 2;
    const int32_t s = (b - a) / n;
    for (int32_t t = 0; t < run; ++t) ticks[static_cast<size_t>(i + t)] = a + s * (t + (i > 0 ? 1 : 0));
    i = j;
  }
  std::vector<int32_t> r;
  for (const NoteTexteTab& n : m.notes) {
    const auto it = std::lower_bound(distinctes.begin(), distinctes.end(), n.position);
    r.push_back(ticks[static_cast<size_t>(it - distinctes.begin())]);
  }
  return r;
}

int32_t DureeArrondie(int32_t d) {
  if (d >= 120960) return 120960;
  for (int32_t v : {80640, 60480, 40320, 30240, 20160, 15120, 10080, 5040})
    if (d >= v) return v;
  return 5040;
}

void AjouteNoteTablature(PorteeHandle staff, const NoteTexteTab& n, int32_t pitch, int32_t tick, int32_t duree) {
  if (pitch < 0 || pitch > 127) return;
  EvenementRecord ev;
  InitSymbole(&ev, pitch, duree);
  ev.secondLink = static_cast<int16_t>(static_cast<uint16_t>((n.fret & 0xFF) | ((n.corde & 0xFF) << 8)));
  const int32_t k = AjouteNoteAuTemps(staff, &ev, tick, true);
  if (k < 0) return;
  // The insertion may have moved the event: find it by time, pitch and position.
  int32_t index = -1;
  for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
    EvenementRecord& x = reinterpret_cast<EvenementRecord*>(*(*staff)->events)[i];
    if (x.pitch == pitch && GetDebutEvenement(staff, i) == tick) {
      x.secondLink = ev.secondLink;
      index = i;
    }
  }
  if (index < 0) return;
  static const int16_t kTypes[kNbDrapeaux] = {1, 2, 8, 9, 4, 5, 35, 16, 12, 17, 18, 19};
  static const int32_t kOrdre[kNbDrapeaux] = {kHarmonic, kHammer, kPull,    kBend, kRelease, kSlideUp,
                                              kSlideDown, kVibrato, kTap, kDead, kSlap,     kPop};
  for (int32_t d : kOrdre)
    if (n.drapeaux[d]) AjouteMarqueEvenement(staff, index, kTypes[d], 0, 0, 0, false);
}

bool Analyse(DocumentPartition* doc, Etat* e) {
  const int32_t nb = static_cast<int32_t>(e->lignes.size());
  int32_t dernierBloc = 0;
  bool premier = true;
  for (int32_t l = 0; l < nb;) {
    int32_t m = 0;
    char marque = '\r';
    for (m = 0;; ++m) {
      const char x = Car(*e, l, m);
      if (x == '-' || x == '[' || x == ']' || x == '|' || x == '\r' || x == 0) {
        marque = x;
        break;
      }
    }
    if (marque == '\r' || marque == 0 || m > 4) {
      ++l;
      continue;
    }
    if (!premier && e->barre != '\r' && e->lignes[static_cast<size_t>(l)].find(e->barre, static_cast<size_t>(m)) == std::string::npos) {
      ++l;
      continue;
    }
    int32_t n = 1;
    while (l + n < nb && (Car(*e, l + n, m) == marque || Car(*e, l + n, m + 1) == marque)) ++n;
    if (n < 4) {
      ++l;
      continue;
    }
    e->barre = marque == '-' ? '\r' : marque == '[' ? ']' : '|';
    dernierBloc = n;
    if (n > 15 && ConfirmeTexte(nullptr, 0, "Too many strings found, continue anyway?") == 0) return false;
    if (premier) {
      e->cordes = std::min(n, kCordesMax);
      CordesParDefaut(e);
      const char c0 = static_cast<char>(std::toupper(static_cast<unsigned char>(Car(*e, l, 0))));
      if (c0 >= 'A' && c0 <= 'G') CordesParNoms(e, l);
      premier = false;
    }
    if (n == e->cordes) LitMesuresTablature(e, l);
    l += e->cordes;
  }
  (void)dernierBloc;
  (void)doc;
  return true;
}

}  // namespace
}  // namespace tabimport

// Least form: the staff keeps the sounding
//   pitches with no transposition (the fretted tablature maps frets to written pitches, so the
//   octave move would give frets an octave up); lyric lines, the chord-name line, the system breaks
//   of the text, the staff geometry and the abort check are left out; a file without blocks asks
//   message 380 and gets no text back (no "ASCII File View" window).
int32_t LitEnteteTablature(const std::vector<std::string>& lines, const char* key, std::string* value) {
  const size_t n = std::strlen(key);
  for (const std::string& l : lines) {
    if (l.size() < n + 1 || l[0] != '#' || strncasecmp(l.c_str() + 1, key, n) != 0) continue;
    const size_t deux = l.find(':', n + 1);
    if (deux == std::string::npos) return 0;
    const std::string v = l.substr(deux + 1);
    const size_t a = v.find_first_not_of(" \t\r"), b = v.find_last_not_of(" \t\r");
    *value = a == std::string::npos ? std::string() : v.substr(a, b - a + 1);
    return 1;
  }
  return 0;
}

// Least form: the staff keeps the sounding pitches with no transposition (the fretted tablature
//   maps frets to written pitches, so the octave move would give frets an octave up); lyric lines,
//   the chord-name line, the system breaks of the text, the staff geometry and the abort check are
//   left out; a file without blocks asks message 380 and gets no text back (no "ASCII File View"
//   window).
int32_t ImporteTablatureAscii(DocumentPartition* doc) {
  using namespace tabimport;
  if (doc == nullptr || doc->currentScore == nullptr) return 0;
  Etat e;
  e.basse = HasExtension(doc->path, "btab");
  std::string octets;
  SetPos(0);
  for (int c; (c = ReadCar()) >= 0;) octets += static_cast<char>(c);
  e.lignes = DecoupeLignes(octets);
  if (!Analyse(doc, &e)) return 0;
  if (e.cordes == 0 || e.mesures.empty()) {
    // Least form of the text view: the question is asked, no text comes back.
    if (e.cordes == 0) ConfirmeMessage(kMessageVueTexte);
    return 0;
  }
  PartitionHandle score = doc->currentScore;
  SupprimeToutesPortees(score);
  PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeTablature, e.basse ? 2 : 1, false);
  if (staff == nullptr) return 0;
  InitStylesTablature(staff);
  (*score)->tempo = 120;
  TablatureRecord** part = GetPartStaffRecord(staff);
  DonneesFrettees* fr = part != nullptr ? Frettees(part) : nullptr;
  if (fr == nullptr) return 0;
  (*part)->stringCount = static_cast<int16_t>(e.cordes);
  // The neck the header names with as many strings, else the one tuned as the strings are.
  int32_t cle = kAccordagePersonnalise;
  std::string nomManche = "Custom";
  std::string demande;
  LitEnteteTablature(e.lignes, "Neck", &demande);
  int32_t trouve = -1;
  for (int32_t i = 0; i < GetNbNecks() && !demande.empty(); ++i) {
    const NeckRecord* n = GetNeck(i);
    char nom[128] = {};
    GetNomNeck(i, nom, sizeof nom);
    if (n != nullptr && n->stringCount == e.cordes &&
        (strcasecmp(nom, demande.c_str()) == 0 || strcasecmp(n->Name, demande.c_str()) == 0 ||
         strcasecmp(n->NameFR, demande.c_str()) == 0))
      trouve = i;
    if (trouve >= 0) break;
  }
  if (trouve < 0) {
    std::vector<int16_t> hauteurs(static_cast<size_t>(e.cordes));
    for (int32_t i = 0; i < e.cordes; ++i) hauteurs[static_cast<size_t>(i)] = static_cast<int16_t>(e.hauteurs[i]);
    // The default neck's number also means "none": it counts only when its strings match.
    const int32_t index = GetIndexNeck(TrouveNeckAccordage(e.cordes, hauteurs.data()));
    const NeckRecord* n = index >= 0 ? GetNeck(index) : nullptr;
    bool accorde = n != nullptr && n->stringCount == e.cordes;
    for (int32_t i = 0; accorde && i < e.cordes; ++i) accorde = (n->strings[i].Pch - hauteurs[static_cast<size_t>(i)]) % 12 == 0;
    if (accorde) trouve = index;
  }
  if (const NeckRecord* n = trouve >= 0 ? GetNeck(trouve) : nullptr) {
    cle = n->ID;
    char nom[128] = {};
    GetNomNeck(trouve, nom, sizeof nom);
    nomManche = nom;
    for (int32_t i = 0; i < e.cordes && i < n->stringCount; ++i) e.hauteurs[i] = n->strings[i].Pch;
  }
  fr->tuningId = cle;
  for (int32_t i = 0; i < e.cordes; ++i) fr->strings[i] = CordeFrettee{static_cast<int16_t>(e.hauteurs[i]), 24, 0};
  CalculeMetriquesTablature(staff);
  SetNomPortee(staff, nomManche.substr(0, 255).c_str());
  for (MesureTexteTab& m : e.mesures) LitNotes(&m, e.cordes);
  // Plain eighths when a measure is too busy for the timing analysis.
  bool croches = false;
  for (const MesureTexteTab& m : e.mesures) {
    std::vector<int32_t> colonnes;
    for (const NoteTexteTab& n : m.notes) colonnes.push_back(n.colonne);
    std::sort(colonnes.begin(), colonnes.end());
    if (std::unique(colonnes.begin(), colonnes.end()) - colonnes.begin() > 16) croches = true;
  }
  bool notes = false;
  int32_t temps = 4;
  if (croches) {
    int32_t tick = 0;
    for (const MesureTexteTab& m : e.mesures)
      for (size_t i = 0; i < m.notes.size(); ++i) {
        if (i > 0 && m.notes[i].colonne != m.notes[i - 1].colonne) tick += 20160;
        if (i == 0 && &m != &e.mesures.front()) tick += 20160;
        AjouteNoteTablature(staff, m.notes[i], e.hauteurs[m.notes[i].corde] + m.notes[i].fret, tick, 20160);
        notes = true;
      }
    AjusteNbMesures(score, true);
  } else {
    double somme[2] = {0, 0};
    for (int32_t t = 0; t < 2; ++t)
      for (MesureTexteTab& m : e.mesures)
        if (!m.notes.empty()) somme[t] += MeilleureHypothese(&m, t == 0 ? 3 : 4).score;
    temps = somme[1] > somme[0] ? 4 : 3;
    for (int32_t i = 0; i < static_cast<int32_t>(e.mesures.size()); ++i) {
      MesureTexteTab& m = e.mesures[static_cast<size_t>(i)];
      if (m.notes.empty()) continue;
      const HypotheseTab b = MeilleureHypothese(&m, temps);
      EvalueGrilleRythme(&m, temps, b.b, b.c, b.mode);
      const std::vector<int32_t> ticks = Accroche(m, temps);
      const int32_t longueur = temps * 40320;
      for (size_t k = 0; k < m.notes.size(); ++k) {
        int32_t suivant = longueur;
        for (int32_t t : ticks)
          if (t > ticks[k]) suivant = std::min(suivant, t);
        const NoteTexteTab& n = m.notes[k];
        AjouteNoteTablature(staff, n, e.hauteurs[n.corde] + n.fret, i * longueur + ticks[k],
                            DureeArrondie(suivant - ticks[k]));
        notes = true;
      }
    }
    AjusteNbMesures(score, true);
    SetSignaturePartition(score, temps, 4);
  }
  // Repeat signs of the measures read.
  for (int32_t i = 0; i < static_cast<int32_t>(e.mesures.size()); ++i) {
    const MesureTexteTab& m = e.mesures[static_cast<size_t>(i)];
    if (m.repriseDebut) AjouteActionMesureType(score, 3, i, true, false);
    if (m.repriseFin) {
      const int32_t k = AjouteActionMesureType(score, 4, i, false, false);
      if (k >= 0) reinterpret_cast<ActionMesure*>(*(*score)->barActions)[k].TriggerParameter = static_cast<int16_t>(m.fois);
    }
  }
  if (!notes) return 0;
  const int16_t slot = AllocInstrumentSlot(score);
  if (slot >= 0) {
    InstrumentRecord& r = (*score)->instruments[slot];
    SetNomInstrument(score, slot, nomManche.c_str());
    r.source = FourCC("midi");
    r.numero = (e.cordes == 5 || e.basse) ? 3200 : (e.cordes == 3 || e.cordes == 4) ? 10500 : 2400;
    CalculeProgrammeMidi(&r);
    (*staff)->instrumentIndex = slot;
  }
  // Tempo from the header.
  std::string tempo;
  if (LitEnteteTablature(e.lignes, "Tempo", &tempo)) {
    const int32_t t = std::atoi(tempo.c_str());
    if (t >= 11 && t <= 249) (*score)->tempo = static_cast<int16_t>(t);
  }
  AjusteLargeursMesures(score, 500, 3000);
  AddMetronomeInstrument(score);
  return 1;
}
