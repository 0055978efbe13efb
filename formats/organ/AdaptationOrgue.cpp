// Adapting a score to the organ: notes moved to the pipes that play them or coloured, the
// doubled notes of two staves, the transposition that suits the organ best.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/editing/Editing.h"
#include "engine/chords/NotesAccords.h"
#include "engine/editing/SuppressionEvenements.h"
#include "engine/language/Messages.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Evenements.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Portee.h"
#include "formats/organ/FichiersOrgue.h"
#include "toolkit/core/StateResets.h"

namespace {

constexpr int16_t kMessageSansTuyau = 654, kMessageDoublee = 655;

std::string gJournal;

void ResetAdaptation() { gJournal.clear(); }
[[maybe_unused]] const bool kResetAdaptation = RegisterStateReset(StateLayer::kUpper, ResetAdaptation);

void Journal(const std::string& ligne) {
  EcritJournal("%s", ligne.c_str());
  gJournal += ligne;
  gJournal += '\n';
}

// A message's text with its conversions ("%s", "%d") replaced in order by the values; the
// message is used when its conversions are those expected, else the fallback.
std::string Message(int16_t n, const char* expected, const char* fallback, std::initializer_list<std::string> values) {
  const char* format = FormatMessage(n, expected, fallback);
  std::string r;
  auto v = values.begin();
  for (const char* c = format; *c != 0; ++c) {
    if (c[0] == '%' && c[1] == '%') {
      r += '%';
      ++c;
    } else if (c[0] == '%' && (c[1] == 's' || c[1] == 'd') && v != values.end()) {
      r += *v++;
      ++c;
    } else {
      r += *c;
    }
  }
  return r;
}

EvenementRecord* EvenementsDe(PorteeHandle staff) {
  return reinterpret_cast<EvenementRecord*>(*(*staff)->events);
}
int32_t NbEvenements(PorteeHandle staff) {
  if (staff == nullptr || *staff == nullptr || (*staff)->events == nullptr || *(*staff)->events == nullptr) return 0;
  return std::max((*staff)->eventCount, 0);
}
// The staff's name, or its number from 1 when it has none.
std::string NomPortee(PartitionHandle score, PorteeHandle staff) {
  char nom[256];
  CopieNomPortee(staff, nom);
  if (nom[0] != 0) return nom;
  for (int16_t s = 0; s < (*score)->staffCount; ++s)
    if ((*score)->staves[s] == staff) {
      char numero[16];
      std::snprintf(numero, sizeof numero, "#%d", s + 1);
      return numero;
    }
  return "#";
}

bool Muette(PorteeHandle staff) { return staff == nullptr || *staff == nullptr || (*staff)->kind == TypePorteeTempo; }

// The sounding span of a note: its start moved by the shift, its length by the percent.
void Etendue(PorteeHandle staff, int32_t i, int32_t* debut, int32_t* fin) {
  const EvenementRecord& e = EvenementsDe(staff)[i];
  *debut = GetDebutEvenement(staff, i) + MulDivRound(static_cast<int32_t>(std::lround(e.startDelay)), 40320, 256);
  *fin = *debut + static_cast<int32_t>(std::lround(static_cast<double>(e.duration) * e.playedLength / 100.0));
}

int32_t CompteSansTuyau(const DefinitionOrgue& d, PorteeHandle staff, int32_t decalage, bool exact) {
  int32_t n = 0;
  for (int32_t i = 0; i < NbEvenements(staff); ++i) {
    const int32_t p = EvenementsDe(staff)[i].pitch;
    if (p > 0 && TuyauPourNote(d, p + decalage, exact) < 0) ++n;
  }
  return n;
}

}  // namespace

int32_t TuyauPourNote(const DefinitionOrgue& d, int32_t pitch, bool exact) {
  if (pitch <= 0 || pitch > 127) return -1;
  for (int32_t i = 0; i < kNbTuyauxOrgue; ++i)
    if (d.tuyaux[i].note != 0 && d.tuyaux[i].note == pitch) return i;
  if (exact) return -1;
  int32_t meilleur = -1, ecart = 1000;
  for (int32_t i = 0; i < kNbTuyauxOrgue; ++i) {
    const int32_t n = d.tuyaux[i].note;
    if (n == 0 || n % 12 != pitch % 12) continue;
    if (std::abs(n - pitch) < ecart) {
      ecart = std::abs(n - pitch);
      meilleur = i;
    }
  }
  return meilleur;
}

int32_t AdaptePorteeOrgue(PartitionHandle score, PorteeHandle staff, bool apply, int16_t colour, bool exact) {
  if (score == nullptr || Muette(staff)) return 0;
  const DefinitionOrgue& d = *DefinitionOrgueCourante();
  const int32_t nb = NbEvenements(staff);
  if (apply && colour >= 0) {
    const std::string nomPortee = NomPortee(score, staff);
    for (int32_t i = 0; i < nb; ++i) {
      EvenementRecord& e = EvenementsDe(staff)[i];
      if (e.pitch <= 0 || TuyauPourNote(d, e.pitch, exact) >= 0) continue;
      SetCouleurEvenement(e, colour);
      char nom[32];
      NomDeNote(e.pitch, 2, -1, nom);
      Journal(Message(kMessageSansTuyau, "sds", "%s, measure %d: %s has no pipe.",
                      {nomPortee, std::to_string(GetMesureEvenement(staff, i) + 1), nom}));
    }
    return 0;
  }
  // The staff's events as they were; rebuilt from the copy when applying.
  const std::vector<EvenementRecord> copie(EvenementsDe(staff), EvenementsDe(staff) + nb);
  if (apply) {
    for (int32_t i = 0; i < nb; ++i) MarqueSymboleASupprimer(staff, i);
    SupprimeSymbolesMarques(staff);
  }
  int32_t sansTuyau = 0, temps = 0;
  for (const EvenementRecord& e : copie) {
    if (e.pitch > 0) {
      const int32_t piste = TuyauPourNote(d, e.pitch, exact);
      if (piste < 0) {
        ++sansTuyau;
      } else if (apply) {
        EvenementRecord note;
        InitSymbole(&note, d.tuyaux[piste].note, e.duration);
        note.velocity = e.velocity;
        note.flags = static_cast<uint8_t>(note.flags | (e.flags & 0x0C));
        note.playedLength = e.playedLength;
        note.startDelay = e.startDelay;
        note.style = e.style;
        note.ratio = e.ratio;
        note.ratio2 = e.ratio2;
        note.volume = e.volume;
        SetCouleurEvenement(note, GetCouleurEvenement(e));
        AjouteNoteAuTemps(staff, &note, temps, true);
      }
    }
    if (EvtAvanceTemps(e)) temps += e.duration;
  }
  return sansTuyau;
}

int32_t RapportNotesSuperposees(PartitionHandle score) {
  if (score == nullptr) return 0;
  int32_t n = 0;
  for (int16_t a = 0; a < (*score)->staffCount; ++a) {
    PorteeHandle s1 = (*score)->staves[a];
    if (Muette(s1)) continue;
    for (int16_t b = static_cast<int16_t>(a + 1); b < (*score)->staffCount; ++b) {
      PorteeHandle s2 = (*score)->staves[b];
      if (Muette(s2)) continue;
      for (int32_t i = 0; i < NbEvenements(s1); ++i) {
        const int32_t p = EvenementsDe(s1)[i].pitch;
        if (p <= 0) continue;
        int32_t d1, f1;
        Etendue(s1, i, &d1, &f1);
        for (int32_t j = 0; j < NbEvenements(s2); ++j) {
          if (EvenementsDe(s2)[j].pitch != p) continue;
          int32_t d2, f2;
          Etendue(s2, j, &d2, &f2);
          if (d2 >= f1 || d1 >= f2) continue;
          char nom[32];
          NomDeNote(p, 2, -1, nom);
          const std::string nom1 = NomPortee(score, s1), nom2 = NomPortee(score, s2);
          Journal(Message(kMessageDoublee, "dsss", "Measure %d: %s is played by both %s and %s.",
                          {std::to_string(GetMesureEvenement(s2, j) + 1), nom, nom1, nom2}));
          ++n;
        }
      }
    }
  }
  return n;
}

int32_t TranspositionOrgue(PartitionHandle score, PorteeHandle staff, bool exact, int32_t* count) {
  const DefinitionOrgue& d = *DefinitionOrgueCourante();
  int32_t meilleur = 0, moins = -1;
  for (int32_t a = -36; a <= 35; ++a) {
    int32_t c = 0;
    if (staff != nullptr) {
      c = Muette(staff) ? 0 : CompteSansTuyau(d, staff, a, exact);
    } else if (score != nullptr) {
      for (int16_t s = 0; s < (*score)->staffCount; ++s)
        if (!Muette((*score)->staves[s])) c += CompteSansTuyau(d, (*score)->staves[s], a, exact);
    }
    if (moins < 0 || c < moins) {
      moins = c;
      meilleur = a;
    }
  }
  if (count != nullptr) *count = std::max(moins, 0);
  return meilleur;
}

const std::string& JournalAdaptationOrgue() { return gJournal; }
void VideJournalAdaptationOrgue() { gJournal.clear(); }
