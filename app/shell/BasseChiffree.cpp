/*
 * Turns the figures under a bass staff into played chords and handles the "_" figure that prolongs
 * them. RealiseBasseChiffree marks the extension states of each qualifying staff, appends a hidden
 * copy of it and walks the bass notes into that copy. Each figure text is parsed and completed by
 * AnalyseChiffrage, then RealiseAccord asks HauteurIntervalle for the pitches and adds the notes.
 * The drawing functions read the same extension states, so MarqueExtensionsChiffrage has to run
 * before them as well as before the realisation.
 */
#include "app/shell/BasseChiffree.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/drawing/Epellation.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/layout/Zoom.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Evenements.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/SlotsObjets.h"
#include "engine/score/Partition.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelShapes.h"

using acces_evenements::Evts;
using acces_evenements::Nb;

namespace {

constexpr int16_t kOriginRealisation = 9;
constexpr int16_t kMarqueChiffrage = 99;
// Semitones above C of the natural degrees C to B.
constexpr int32_t kNaturels[7] = {0, 2, 4, 5, 7, 9, 11};

ReglagesBasseChiffree ReglagesRealisation(PorteeHandle staff) {
  // A staff with settings of its own uses them; otherwise the general settings apply.
  if (staff != nullptr && (*staff)->basseChiffree.propres != 0) return (*staff)->basseChiffree;
  const ReglagesGenerauxRecord& r = ReglagesGeneraux();
  return ReglagesBasseChiffree{r.FB_premierMot, r.FB_playMode, r.FB_noHole, r.FB_arpeggioSpeed, r.FB_startDelay};
}

// The plain texts of the note's figure marks, in order.
std::vector<std::string> TextesChiffres(PorteeHandle staff, int32_t n) {
  std::vector<std::string> textes;
  ObjetPortee* o = GetObjetSymbole(staff, n);
  if (o == nullptr || o->marques == nullptr) return textes;
  for (int32_t i = 0; i < NbMarques(o->marques); ++i) {
    const MarqueRecord* m = GetMarqueListe(o->marques, i);
    if (m == nullptr || m->Type != kMarqueChiffrage) continue;
    // The length is bounded by the field, so a text that fills it without a final zero is not read
    // past its end.
    const std::string brut(m->zone.texte, strnlen(m->zone.texte, sizeof m->zone.texte));
    textes.emplace_back(StyledTextPlainPart(brut.c_str()));
  }
  return textes;
}

// True for "_" alone, spaces around it allowed: " _ " counts, "_6" does not.
bool EstExtension(const std::string& texte) {
  size_t a = texte.find_first_not_of(' ');
  if (a == std::string::npos) return false;
  size_t b = texte.find_last_not_of(' ');
  return texte.compare(a, b - a + 1, "_") == 0;
}

bool EstNoteJouee(const EvenementRecord& e) { return e.pitch >= 0 && EvtAvanceTemps(e); }

// Semitones of a key's degree kind.
int32_t DecalageDegre(const ArmureRecord& key, int32_t degre) {
  switch (key.degres[degre]) {
    case DegreDiese: return 1;
    case DegreBemol: return -1;
    case DegreDoubleDiese: return 2;
    case DegreDoubleBemol: return -2;
    // Cents are rounded to the nearest semitone, halves away from zero: 150 gives 2, -150 gives
    // -2.
    case DegreExplicite: return static_cast<int32_t>(std::lround(key.explicites[degre].cents / 100.0));
    default: return 0;
  }
}

bool EstVide(const Chiffre& c) { return c.intervalle <= 0; }

int32_t NbRemplis(const ListeChiffres& l) {
  int32_t n = 0;
  for (const Chiffre& c : l.chiffres)
    if (!EstVide(c)) ++n;
  return n;
}

bool Contient(const ListeChiffres& l, int16_t a, int16_t b) {
  for (const Chiffre& c : l.chiffres)
    if (c.intervalle == a || c.intervalle == b) return true;
  return false;
}

// A copy of the bass with a new pitch, duration and offset, without marks or tie.
void AjouteNote(PorteeHandle staff, const EvenementRecord* bass, int32_t pitch, int32_t duree, int32_t temps,
                float decalage) {
  // A pitch outside the MIDI range or an empty duration adds nothing, without telling the caller.
  if (pitch < 0 || pitch > 127 || duree <= 0) return;
  EvenementRecord e = *bass;
  e.pitch = static_cast<int8_t>(pitch);
  e.writtenPitch = static_cast<uint8_t>(pitch);
  e.duration = duree;
  e.startDelay = decalage;
  // The copy must not keep the bass's object slot, or it would refer to the bass's own marks.
  e.objectSlot = -1;
  e.secondLink = -1;
  e.cachedStart = -1;
  SetEtatChiffrage(e, EtatChiffrageAucun);
  AjouteNoteAuTemps(staff, &e, temps, true);
}

// k quarters of the duration, rounded once from the full product: Part(10, 3) is 7, where three
// times 10 / 4 would give 6. The 64-bit product cannot overflow.
int32_t Part(int32_t duree, int32_t k) { return static_cast<int32_t>(static_cast<int64_t>(duree) * k / 4); }

// Walks the bass staff's notes into the realised staff.
void RealisePortee(PorteeHandle bass, PorteeHandle realisee) {
  int32_t source = -1;
  for (int32_t i = 0; i < Nb(bass); ++i) {
    const EvenementRecord e = Evts(bass)[i];
    if (!EstNoteJouee(e)) continue;
    const int32_t debut = GetDebutEvenement(bass, i);
    // An extension note keeps the figures of the last note that was not one, but builds them on
    // its own bass: "6", "_", "_" gives three chords with a sixth. An extension with no note
    // before it falls back on its own texts.
    if (GetEtatChiffrage(e) != EtatChiffrageExtension || source < 0) source = i;
    const std::vector<std::string> textes = TextesChiffres(bass, source);
    ListeChiffres l;
    if (textes.empty()) {
      // A note without figures still gets the implied 3 and 5, a plain triad.
      AnalyseChiffrage("", &l);
      RealiseAccord(realisee, debut, &e, &l, e.duration);
      continue;
    }
    const int32_t k = static_cast<int32_t>(textes.size());
    // Several marks share the note equally: two marks on a duration of 480 give chords at 0 and
    // 240. A remainder of the division stays at the end of the note.
    const int32_t part = e.duration / k;
    for (int32_t j = 0; j < k; ++j) {
      AnalyseChiffrage(textes[static_cast<size_t>(j)].c_str(), &l);
      RealiseAccord(realisee, debut + j * part, &e, &l, part);
    }
  }
}

bool Qualifie(PorteeHandle staff) {
  const int32_t o = (*staff)->origin;
  // Realised staves have origin 9, so they are never realised in their turn.
  if (o != 0 && o != 2 && o != 4) return false;
  return GetBasseChiffreePortee(staff) != 0 && !IsScoreKindDocument(staff);
}

}  // namespace

void AnalyseChiffrage(const char* text, ListeChiffres* out) {
  if (out == nullptr) return;
  *out = ListeChiffres{};
  const char* p = text != nullptr ? text : "";
  int slot = 0;
  while (*p != 0 && slot < kNbChiffres) {
    while (*p != 0 && static_cast<uint8_t>(*p) <= ' ') ++p;
    if (*p == 0) break;
    // Each token takes a slot, even an unknown character; that one keeps interval 0, counts as
    // empty and may be overwritten by an implied figure.
    Chiffre& c = out->chiffres[slot++];
    const char* debut = p;
    if (*p == '#' || *p == '+') {
      // A sign with no number before it alters the third.
      c.intervalle = 3, c.alteration = 1, ++p;
    } else if (*p == '-' || *p == 'b') {
      c.intervalle = 3, c.alteration = -1, ++p;
    } else if (*p >= '0' && *p <= '9') {
      int32_t n = 0;
      while (*p >= '0' && *p <= '9') {
        // Capped so that the value fits the 16-bit interval however many digits follow.
        n = std::min(n * 10 + (*p - '0'), 9999);
        ++p;
      }
      c.intervalle = static_cast<int16_t>(n == 0 ? 3 : n);
      // A sign after the number belongs to it, even across spaces: "6 #" is a raised sixth. Only
      // spaces are skipped, so after a line break the sign starts a figure of its own and alters
      // the third.
      const char* q = p;
      while (*q == ' ') ++q;
      if (*q == '#' || *q == '+') c.alteration = 1, p = q + 1;
      else if (*q == '-' || *q == 'b') c.alteration = -1, p = q + 1;
    } else {
      ++p;
    }
    const size_t longueur = std::min<size_t>(static_cast<size_t>(p - debut), sizeof c.texte - 1);
    std::memcpy(c.texte, debut, longueur);
    c.texte[longueur] = 0;
  }
  std::string simples;
  // Keeps the order as typed, and the comparisons below depend on it: "4 3" matches and gains a 6,
  // "3 4" does not.
  for (const Chiffre& c : out->chiffres)
    if (c.intervalle >= 1 && c.intervalle <= 7) simples += static_cast<char>('0' + c.intervalle);
  if (simples == "43") AjouteChiffresImplicites(out, "6");
  else if (simples == "2") AjouteChiffresImplicites(out, "64");
  else if (simples == "4") AjouteChiffresImplicites(out, "5");
  // Whatever was typed, the chord gets a 3 unless it has a 3 or 4, and a 5 unless it has a 5 or 6.
  // So "7" becomes 7 5 3, "6" becomes 6 3 and "2" becomes 6 4 2.
  if (!Contient(*out, 3, 4)) AjouteChiffresImplicites(out, "3");
  if (!Contient(*out, 5, 6)) AjouteChiffresImplicites(out, "5");
  // Empty slots go last, so the filled ones are 0 to n - 1; RealiseAccord indexes them that way
  // and takes the last as the lowest.
  std::stable_sort(std::begin(out->chiffres), std::end(out->chiffres), [](const Chiffre& a, const Chiffre& b) {
    if (EstVide(a) != EstVide(b)) return EstVide(b);
    return a.intervalle > b.intervalle;
  });
}

void AjouteChiffresImplicites(ListeChiffres* list, const char* digits) {
  if (list == nullptr || digits == nullptr) return;
  for (const char* d = digits; *d >= '0' && *d <= '9'; ++d) {
    Chiffre* libre = nullptr;
    for (Chiffre& c : list->chiffres)
      if (EstVide(c)) {
        libre = &c;
        break;
      }
    // With all slots taken, the remaining digits are dropped.
    if (libre == nullptr) return;
    *libre = Chiffre{};
    libre->texte[0] = *d;
    libre->intervalle = static_cast<int16_t>(*d - '0');
  }
}

int32_t HauteurIntervalle(PorteeHandle staff, int32_t time, const EvenementRecord* bass, int16_t interval,
                          int16_t accidental) {
  if (staff == nullptr || bass == nullptr || bass->pitch < 0 || interval <= 0) return 0;
  // Intervals count from 1, so a unison is 0 steps and a tenth is 9: one octave and two degrees.
  const int32_t pas = interval - 1;
  const int32_t octaves = pas / 7;
  ArmureRecord key;
  // A negative measure number is replaced by 0, so the key is then read at the first measure.
  GetArmurePortee(staff, static_cast<int16_t>(std::max(GetMesureAtTemps((*staff)->score, time), 0)), &key);
  // The bass's degree: the key's own degree of its pitch class, else its spelling.
  const int32_t pitch = bass->pitch;
  int32_t degre = -1, valeur = 0;
  for (int32_t d = 0; d < 7 && degre < 0; ++d) {
    const int32_t v = kNaturels[d] + DecalageDegre(key, d);
    // The double modulo keeps the remainder positive when the degree lies above the bass's pitch.
    // valeur may fall outside 0 to 11: for C flat it is -1, so pitch 59 counts from the C at 60.
    if (((pitch - v) % 12 + 12) % 12 == 0) degre = d, valeur = v;
  }
  if (degre < 0) {
    int16_t d = 0;
    uint8_t alteration = AltAucune;
    EpelleDemiTon(pitch % 12, &key, &d, &alteration);
    degre = d;
    // A spelling without an accidental means the degree as the key alters it; an explicit
    // accidental replaces the key's.
    valeur = kNaturels[d] + (alteration == AltAucune ? DecalageDegre(key, d) : ValeurAlteration(alteration));
  }
  const int32_t base = pitch - valeur;  // C of the bass's octave
  const int32_t cible = degre + pas % 7;
  // Passing B moves up an octave through cible / 7. A seventh above D (50) without key
  // alterations: degree 1 plus 6 steps is 7, so 48 + 12 + 0 = 60, the C above.
  int32_t h = base + 12 * (octaves + cible / 7) + kNaturels[cible % 7] + DecalageDegre(key, cible % 7) + accidental;
  // Only an accidental can bring the note under the bass: a lowered unison on 48 gives 47 and
  // becomes 59.
  if (h < pitch) h += 12;
  return h > 127 ? 0 : h;
}

void RealiseAccord(PorteeHandle staff, int32_t time, const EvenementRecord* bass, const ListeChiffres* figures,
                   int32_t duration) {
  if (staff == nullptr || bass == nullptr || figures == nullptr || duration <= 0) return;
  const ReglagesBasseChiffree r = ReglagesRealisation(staff);
  const int32_t n = NbRemplis(*figures);
  const int32_t q = duration / 4;
  const bool pitched = bass->pitch >= 0;
  auto hauteur = [&](int32_t slot) {
    const Chiffre& c = figures->chiffres[slot];
    return HauteurIntervalle(staff, time, bass, c.intervalle, c.alteration);
  };
  auto note = [&](int32_t pitch, int32_t duree, int32_t temps, float decalage) {
    // HauteurIntervalle answers 0 when there is no pitch, and such a note is left out.
    if (pitch > 0) AjouteNote(staff, bass, pitch, duree, temps, decalage);
  };
  auto retour = [&]() {
    // With two figures the bass and the chord fill three quarters; the setting lets the bass
    // return on the fourth.
    if (r.retourBasse == 1 && n == 2 && pitched) note(bass->pitch, q, time + Part(duration, 3), 0);
  };
  switch (r.style) {
    case 2:
      // With three figures, bass and figures take a quarter each, rising. Otherwise the bass holds
      // the first half and the figures start at the middle: over 480 with two figures, the bass
      // lasts 240 and the others sound at 240 and 360.
      if (n == 3) {
        if (pitched) note(bass->pitch, q, time, 0);
        for (int32_t k = 1; k <= 3; ++k) note(hauteur(3 - k), q, time + Part(duration, k), 0);
      } else {
        if (pitched) note(bass->pitch, duration / 2, time, 0);
        for (int32_t k = 0; k < n; ++k) note(hauteur(n - 1 - k), q, time + duration / 2 + Part(duration, k), 0);
      }
      break;
    case 3:
      // Bass, then the figures from lowest to highest, one per quarter.
      if (pitched) note(bass->pitch, q, time, 0);
      for (int32_t k = 0; k < n; ++k) note(hauteur(n - 1 - k), q, time + Part(duration, k + 1), 0);
      retour();
      break;
    case 4:
      // As style 3, but the figures come from highest to lowest.
      if (pitched) note(bass->pitch, q, time, 0);
      for (int32_t k = 0; k < n; ++k) note(hauteur(k), q, time + Part(duration, k + 1), 0);
      retour();
      break;
    default:
      if (pitched) note(bass->pitch, duration, time, static_cast<float>(r.delaiDebut));
      // The whole chord is held and spread only by start delays: with a delay of 10 and a speed of
      // 20, the bass gets 10 and the figures 30, 50, 70 from the lowest up.
      for (int32_t k = 1; k <= n; ++k)
        note(hauteur(n - k), duration, time, static_cast<float>(r.delaiDebut + r.vitesseArpege * k));
      break;
  }
}

void SupprimeRealisationsBasseChiffree(PartitionHandle score) {
  if (score == nullptr) return;
  SupprimePorteesParOrigine(score, kOriginRealisation);
  (*score)->basseChiffreeRealisee = 0;
}

// Does not itself remove staves realised earlier; SupprimeRealisationsBasseChiffree does that. The
// answer is 1 even for a null score or when a staff could not be copied.
int16_t RealiseBasseChiffree(PartitionHandle score, int16_t) {
  if (score == nullptr) return 1;
  // The start index is taken before anything is appended, so the walk covers just the staves
  // present at the start.
  for (int16_t i = static_cast<int16_t>((*score)->staffCount - 1); i >= 0; --i) {
    if ((*score)->staves == nullptr) break;
    PorteeHandle staff = (*score)->staves[i];
    if (!Qualifie(staff)) continue;
    // RealisePortee reads these states to find which note's figures an extension prolongs.
    MarqueExtensionsChiffrage(staff);
    PorteeHandle copie = DupliquePortee(score, staff, 0);
    if (copie == nullptr) continue;
    (*copie)->fichier.FiguredBass = 0;
    VideSymbolesPortee(copie);
    (*copie)->joinToNext = 0;
    (*copie)->groupRole = 0;
    if (InserePortee(score, copie, (*score)->staffCount) == 0) {
      // A copy that was not inserted still belongs to this function, so it is freed here; the
      // other staves go on.
      LiberePortee(copie);
      continue;
    }
    (*copie)->origin = kOriginRealisation;
    (*copie)->sourceIndex = (*staff)->index;
    // Generated content, played and never drawn: shown after an edit, it came and went with
    // every rebuild below the staves the user wrote.
    (*copie)->shown = 0;
    (*copie)->hidden = 1;
    RealisePortee(staff, copie);
  }
  (*score)->basseChiffreeRealisee = 1;
  return 1;
}

// For the figures "6", "_", "_", "5", "3" the states become held, extension, extension, end, none.
// Events that are not played notes are passed over and do not break a run.
void MarqueExtensionsChiffrage(PorteeHandle staff) {
  if (staff == nullptr || !GetBasseChiffreePortee(staff)) return;
  bool enCours = false;
  int32_t precedente = -1;
  for (int32_t i = 0; i < Nb(staff); ++i) {
    if (!EstNoteJouee(Evts(staff)[i])) continue;
    const std::vector<std::string> textes = TextesChiffres(staff, i);
    const bool extension = std::any_of(textes.begin(), textes.end(), EstExtension);
    int32_t etat = EtatChiffrageAucun;
    if (enCours && !extension) {
      etat = EtatChiffrageFin;
      enCours = false;
    } else if (extension) {
      // Known only once the first "_" is met, so the state goes back onto the previous played
      // note. It may replace an end state: a note can close one run and hold the next.
      if (!enCours && precedente >= 0) SetEtatChiffrage(Evts(staff)[precedente], EtatChiffrageTenu);
      etat = EtatChiffrageExtension;
      enCours = true;
    }
    SetEtatChiffrage(Evts(staff)[i], etat);
    precedente = i;
  }
}

bool AfficheChiffrageNote(PorteeHandle staff, const EvenementRecord* note) {
  // Without a staff or a note there is no reason to hide the figures, so the answer is true.
  if (staff == nullptr || note == nullptr) return true;
  return !(GetBasseChiffreePortee(staff) && GetEtatChiffrage(*note) == EtatChiffrageExtension);
}

void DessineLigneExtension(PorteeHandle staff, int32_t index, const EvenementRecord* note, int16_t x, int16_t y) {
  if (staff == nullptr || note == nullptr || !GetBasseChiffreePortee(staff)) return;
  if (GetEtatChiffrage(*note) != EtatChiffrageTenu) return;
  for (int32_t j = index + 1; j < Nb(staff); ++j) {
    const EvenementRecord& e = Evts(staff)[j];
    // The line runs past rests and extension notes to the first other played note. When the run
    // lasts to the end of the staff there is none, and no line is drawn.
    if (!EstNoteJouee(e) || GetEtatChiffrage(e) == EtatChiffrageExtension) continue;
    int16_t v = 0, h = 0;
    GetPositionDessinee(e, &v, &h);
    const int16_t haut = static_cast<int16_t>(y - DocToScreen(8));
    MoveTo(x, haut);
    LineTo(h, haut);
    return;
  }
}

void InstalleServicesBasseChiffree() {
  // Starts from the installed table and replaces two members, so the other document services stay
  // as they were.
  ServicesDocuments t = GetServicesDocuments();
  t.regenerePorteesOrigine9 = [](PartitionHandle score, int16_t option) { RealiseBasseChiffree(score, option); };
  t.supprimePorteesOrigine9 = SupprimeRealisationsBasseChiffree;
  InstalleServicesDocuments(t);
}
