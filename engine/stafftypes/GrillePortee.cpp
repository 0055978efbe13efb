/*
 * Works out the grid step of a measure from its length, beat grouping and subdivision, snaps times
 * to that step, and checks or lowers a subdivision. Step queries chain down: a time gives its
 * measure, the measure its subdivision, and both together the step. The checks walk the events or
 * the measures and put a question to the user when something does not fit; the answer decides the
 * return value. Rebuilding the event lists stands apart: it swaps an empty list into a staff and
 * inserts the notes again from the old one.
 */
#include "engine/stafftypes/GrillePortee.h"

#include <algorithm>
#include <cstring>

#include "toolkit/dialogs/IxelDialogs.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Evenements.h"
#include "engine/score/Groupes.h"
#include "engine/score/ReglagesPortee.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/threads/IxelLocks.h"

using acces_evenements::Evts;

namespace {

// Must stay in ascending order: AjusteSubdivisionValide climbs this table to find the largest
// entry below its current value. The climb stays inside the table because that value is capped at
// 32, the last entry.
constexpr int16_t kSubdivisionsPermises[] = {1, 2, 3, 4, 6, 8, 12, 16, 24, 32};

int16_t Borne(int32_t v) {
  if (v > kSubdivisionMax) return kSubdivisionMax;
  if (v < 1) return 1;
  return static_cast<int16_t>(v);
}

int32_t Denominateur(PartitionHandle score, int32_t m) {
  SignatureMesure sig{};
  GetSignatureMesure(score, m, &sig);
  return sig.ActualTimeSignatureDenominator;
}

// Advances m past every measure that ends at or before T.
int32_t MesureDuTemps(PartitionHandle score, int32_t m, int32_t T) {
  // The walk only goes forward, so successive calls must pass times that do not decrease, each
  // with the m returned before. A measure of length 0 or less stops it.
  for (;;) {
    int32_t len = GetDureeMesure(score, m);
    if (len <= 0 || GetTempsDebutMesure(score, m) + len > T) return m;
    ++m;
  }
}

// The message with its "%s" replaced by the staff's name.
void FormateAvecNom(char* dst, size_t size, const char* format, const char* nom) {
  // Only the first "%s" is replaced. Long text is cut so that the final zero still fits, which
  // needs a size of at least 1.
  size_t o = 0;
  bool fait = false;
  for (const char* p = format; *p && o + 1 < size; ++p) {
    if (!fait && p[0] == '%' && p[1] == 's') {
      for (const char* q = nom; *q && o + 1 < size; ++q) dst[o++] = *q;
      ++p;
      fait = true;
      continue;
    }
    dst[o++] = *p;
  }
  dst[o] = 0;
}

int32_t Demande(PorteeHandle staff, int16_t message) {
  char nom[256];
  std::memcpy(nom, (*staff)->name, sizeof nom);
  nom[sizeof nom - 1] = 0;
  char texte[1024];
  FormateAvecNom(texte, sizeof texte, GetChaineMessage(message), nom);
  return ConfirmeTexte(FrontNonFloatingWindow(), 1, texte);
}

}  // namespace

int16_t GetSubdivisionMesure(PorteeHandle staff, int32_t n) {
  if (staff == nullptr) return 1;
  int16_t i = GetIndexReglageAtMesure(staff, static_cast<int16_t>(n));
  const PorteeRecord* s = *staff;
  if (i >= 0 && s->kind != TypePorteeSansArmure && s->settings != nullptr) {
    // The setting's clef.lineOffset holds the subdivision here; 0 means the setting gives none,
    // and the staff's default applies.
    int8_t v = reinterpret_cast<const PorteeDescription*>(*s->settings)[i].clef.lineOffset;
    if (v != 0) return v;
  }
  return s->gridSubdivision;
}

int32_t GetPasGrilleMesure(PorteeHandle staff, int32_t n, int32_t* reste) {
  if (reste) *reste = 0;
  if (staff == nullptr) return 0;
  PartitionHandle score = (*staff)->score;
  if (n < 0) n = 0;
  int32_t len = GetDureeMesure(score, n);
  int32_t g = GetGroupementTemps(score, n);
  // A subdivision below 1 would divide by zero: it counts as 1.
  int32_t d = std::max<int32_t>(g, 1) * std::max<int32_t>(GetSubdivisionMesure(staff, n), 1);
  // A 1000-tick measure with grouping 4 and subdivision 3 gives d = 12: step 83, remainder 4.
  if (reste) *reste = len % d;
  return len / d;
}

int32_t GetPasGrillePortee(PorteeHandle staff, int32_t t, int32_t* reste) {
  if (staff == nullptr) {
    if (reste) *reste = 0;
    return 0;
  }
  return GetPasGrilleMesure(staff, GetMesureAtTemps((*staff)->score, t), reste);
}

int32_t CaleTempsGrillePortee(PorteeHandle staff, int32_t t, int32_t* ecart) {
  if (ecart) *ecart = 0;
  if (staff == nullptr) return t;
  PartitionHandle score = (*staff)->score;
  int32_t m = GetMesureAtTemps(score, t);
  int32_t pas = GetPasGrilleMesure(staff, m, nullptr);
  // The step is 0 when the measure has fewer ticks than grid steps; t then comes back unchanged
  // instead of dividing by zero.
  if (pas <= 0) return t;
  int32_t u = GetTempsDebutMesure(score, m);
  // The 2 ticks let a time just short of a grid point reach it. With u = 1000 and a step of 120, t
  // = 1239 gives a = 241 and snaps to 1240, while t = 1237 gives a = 239 and falls back to 1120.
  // The remainder is counted from t + 2, so it is 1 and 119 here.
  int32_t a = t + 2 - u;
  if (ecart) *ecart = a % pas;
  return u + pas * static_cast<int16_t>(a / pas);
}

int32_t VerifieNotesSurGrille(PorteeHandle staff, int16_t s0) {
  if (staff == nullptr) return 1;
  int32_t s = Borne(s0);
  PartitionHandle score = (*staff)->score;
  int32_t T = 0;
  int32_t m = 0;
  int32_t count = (*staff)->eventCount;
  for (int32_t i = 0; i < count; ++i) {
    EvenementRecord e = Evts(staff)[i];
    if (e.pitch >= 0) {
      m = MesureDuTemps(score, m, T);
      int32_t den = Denominateur(score, m);
      // A step of 0 (no usable denominator, or s larger than the beat in ticks) leaves the note
      // untested.
      int32_t pas = den > 0 ? kTicksRonde / den / s : 0;
      if (pas > 0 && T % pas != 0) return Demande(staff, 27);
    }
    T += e.duration;
  }
  return 1;
}

int32_t AjusteSubdivisionValide(PorteeHandle staff, int16_t* s, int16_t debut) {
  if (staff == nullptr || s == nullptr) return 0;
  int32_t d = *s > kSubdivisionMax ? kSubdivisionMax : (*s <= 0 ? 1 : *s);
  PartitionHandle score = (*staff)->score;
  int32_t fin = GetMesureReglageSuivant(staff, debut);
  for (int32_t i = std::max<int32_t>(debut, 0); i < fin; ++i) {
    int32_t den = Denominateur(score, i);
    if (den <= 0) continue;
    int32_t battue = kTicksRonde / den;
    // Values of 4 or less are accepted without the division test. For a beat of 120 ticks, 32
    // leaves a remainder and drops to 24, which divides it; for 100 ticks the value falls through
    // the table to 4.
    while (d > 4 && battue % d != 0) {
      int32_t k = 0;
      while (kSubdivisionsPermises[k + 1] < d) ++k;
      d = kSubdivisionsPermises[k];
    }
  }
  // The comparison is with the caller's raw value, so a 40 that was merely capped to 32 also leads
  // to the question.
  if (d == *s) return 1;
  int32_t reponse = Demande(staff, 28);
  // A zero low byte is the refusal: *s keeps its old value.
  if ((reponse & 0xFF) == 0) return reponse;
  *s = static_cast<int16_t>(d);
  return 1;
}

void ReinsereEvenementsGroupe(PorteeHandle staff) {
  for (PorteeHandle p = GetTeteGroupePortee(staff); p != nullptr; p = GetPorteeSuivanteGroupe(p)) {
    if ((*p)->events == nullptr) continue;
    // Allocated before the old list is detached, so a failure here leaves this staff untouched and
    // the loop goes on to the next.
    Handle neuf = IxelNewHandle(0, FourCC("T093"));
    if (neuf == nullptr) continue;
    // List, count and cached positions change under one lock, so code that takes this lock cannot
    // see the new list with the old count.
    AcquireLock(kVerrouLecteur);
    Handle ancien = (*p)->events;
    int32_t count = (*p)->eventCount;
    (*p)->events = neuf;
    (*p)->eventCount = 0;
    if ((*p)->lookupCacheIndex > 0) {
      (*p)->lookupCacheIndex = 0;
      (*p)->lookupCacheTime = 0;
    }
    (*p)->cachedEndTime = -1;
    ReleaseLock(kVerrouLecteur);
    int32_t T = 0;
    bool echec = false;
    for (int32_t i = 0; i < count && !echec; ++i) {
      EvenementRecord e = HandleData<EvenementRecord>(ancien)[i];
      // Rests are not inserted again, but they still move T below, so the notes after them keep
      // their times.
      if (e.pitch != HauteurSilence && e.pitch != HauteurSilenceMesure) {
        echec = InsereSymboleAuTemps(p, &e, T, false, true, 1) < 0;
      }
      if (EvtAvanceTemps(e)) T += e.duration;
    }
    if (echec) {
      // A note that cannot be inserted again would be lost: the staff keeps its old events.
      AcquireLock(kVerrouLecteur);
      Handle fait = (*p)->events;
      (*p)->events = ancien;
      (*p)->eventCount = count;
      (*p)->lookupCacheIndex = 0;
      (*p)->lookupCacheTime = 0;
      (*p)->cachedEndTime = -1;
      ReleaseLock(kVerrouLecteur);
      IxelDisposeHandle(fait);
      InvalideDebutsEvenements(p, 0);
      continue;
    }
    // The old list is freed only once every insertion has succeeded; until then it is both the
    // source and the way back.
    IxelDisposeHandle(ancien);
  }
}
