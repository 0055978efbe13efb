/*
 * Fills the score's chord grid, one cell a measure and one chord a beat of the cell, by naming the
 * pitches that sound in each beat. CalculeGrilleAccords refreshes the repeat marks, brings the
 * cells to the measure count, then recomputes only while chordGridUpToDate is clear. The functions
 * that fix, divide or erase cells clear that flag, so the next calculation takes their edits into
 * account. Chords marked User are the fixed ones, and the calculation leaves them alone.
 */
#include "engine/diagrams/GrilleCalcul.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/chords/NomsAccords.h"
#include "engine/drawing/GrilleAccords.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/score/Armure.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Portee.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kHauteursParTemps = 1024;  // the pitch buffer: at most 1023 pitches a beat

// A null grid counts as empty whatever its stored count says.
int32_t NbCases(PartitionHandle score) { return (*score)->chordGrid == nullptr ? 0 : (*score)->chordGridCount; }

// The cells brought to the measure count; false when they could not be.
bool CasesAJour(PartitionHandle score) {
  const int32_t mesures = std::max<int32_t>((*score)->measureCount, 0);
  if ((*score)->chordGrid == nullptr || NbCases(score) != mesures) SetNbCasesGrille(score, mesures);
  return NbCases(score) == mesures;
}

// Keeps indexes into chords within the array even when the stored count is out of range: a count
// of 0 is read as 1.
int32_t Temps(const CaseGrille& c) { return std::clamp<int32_t>(c.count, 1, kMaxAccordsCase); }

void GrilleChangee(PartitionHandle score) {
  (*score)->chordGridUpToDate = 0;
  (*score)->chordGridChanged = 1;
}

// Where each staff of the grid's naming resumes its walk.
struct PorteeGrille {
  PorteeHandle staff;
  // Index of the first event the next beat has to look at; those before it have ended by then.
  int32_t reprise;
};

}  // namespace

void CalculeReprisesGrille(PartitionHandle score) {
  if (score == nullptr || *score == nullptr) return;
  PartitionRecord& p = **score;
  p.chordGridRepeatCount = 0;
  const int32_t nb = p.barActions != nullptr ? std::max<int32_t>(p.barActionCount, 0) : 0;
  if (nb == 0) return;
  // The records the handle really holds. The loop stops at the smaller of this and the stored
  // count, so it never reads past the block.
  const int32_t room = IxelGetHandleSize(p.barActions) / static_cast<int32_t>(sizeof(ActionMesure));
  const int32_t mesures = std::max<int32_t>(p.measureCount, 0);
  // Marks that fall outside the score are dropped, as are those beyond the table's capacity. A
  // type 5 line at the end of the last bar, for example, belongs to a bar that does not exist.
  auto ajoute = [&](int32_t bar, int16_t kind, const char* text) {
    if (bar < 0 || bar >= mesures || p.chordGridRepeatCount >= kMaxReprisesGrille) return;
    RepriseGrille& e = p.chordGridRepeats[p.chordGridRepeatCount++];
    e = RepriseGrille{};
    e.bar = static_cast<int16_t>(bar);
    e.kind = kind;
    std::snprintf(e.text, sizeof e.text, "%s", text);
  };
  for (int32_t i = 0; i < std::min(nb, room); ++i) {
    const ActionMesure a = reinterpret_cast<const ActionMesure*>(*p.barActions)[i];
    const bool fin = a.BarlinePosition == 3;
    const int32_t type = a.Type;
    // A start line stands at the left of its box, an end line at the right: a line placed at the
    // other side of its bar line belongs to the neighbouring bar.
    if (type == 5 || type == 6) ajoute(fin ? a.Bar + 1 : a.Bar, static_cast<int16_t>(type), "");
    // With the line at the start of bar 5 the mark goes to bar 4; at the start of bar 0 it would
    // go to -1, which ajoute drops.
    if (type == 7 || type == 8) ajoute(fin ? a.Bar : a.Bar - 1, static_cast<int16_t>(type), "");
    if (a.Action == 11) {
      // The ending's passes as its bracket shows them: each number followed by a period.
      char texte[sizeof(RepriseGrille{}.text)] = "";
      size_t n = 0;
      for (int32_t k = 0; k < 16; ++k) {
        if (a.TriggerMask[k] == 0) continue;
        char piece[8];
        const int l = std::snprintf(piece, sizeof piece, "%d.", k + 1);
        // A number that does not fit whole ends the text instead of being cut. Passes 1 and 3 give
        // "1.3.".
        if (n + static_cast<size_t>(l) >= sizeof texte) break;
        std::memcpy(texte + n, piece, static_cast<size_t>(l) + 1);
        n += static_cast<size_t>(l);
      }
      if (n > 0) ajoute(fin ? a.Bar + 1 : a.Bar, 0, texte);
    }
  }
}

bool CalculeGrilleAccords(PartitionHandle score) {
  if (score == nullptr || *score == nullptr) return false;
  // Done before the up-to-date test, so the repeat marks are refreshed even when the chords need
  // no work.
  CalculeReprisesGrille(score);
  if (!CasesAJour(score)) return false;
  if ((*score)->chordGridUpToDate || (*score)->staffCount <= 0 || (*score)->staves == nullptr) return false;
  (*score)->chordGridUpToDate = 1;
  std::vector<PorteeGrille> portees;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = (*score)->staves[i];
    if (s != nullptr && (*s)->fichier.InChordGrid && (*s)->events != nullptr && (*s)->eventCount > 0)
      portees.push_back({s, 0});
  }
  std::vector<NoteSonnante> hauteurs(kHauteursParTemps);
  const int32_t flags = (*score)->chordNaming.style;
  const int16_t mode = (*score)->fichier.ChordGridComputationMode;
  const int32_t neck = (*score)->fichier.ChordGridDiagramNeck;
  // Declared outside the loops: IdentifieAccord gets the same variable for each beat, so what it
  // leaves there is still present at the next one.
  int16_t degre = -1;
  bool change = false;
  int64_t debut = 0;
  for (int32_t b = 0; b < NbCases(score); ++b) {
    const int32_t longueur = GetDureeMesure(score, b);
    const int32_t t = Temps(*GetCaseGrille(score, b));
    // The division drops any remainder, but debut advances by the full length, so bars do not
    // drift: 1000 in 3 beats gives steps of 333, and the next bar still starts at 1000.
    const int32_t pas = longueur / t;
    // The key only names chords: read once a beat of the bar sounds.
    ArmureRecord cle{};
    bool cleLue = false;
    for (int32_t k = 0; k < t; ++k) {
      const PartieAccord avant = GetCaseGrille(score, b)->chords[k];
      // The resume points stay where they were; the next computed beat starts from them and passes
      // over the notes that have ended since.
      if (avant.User) continue;
      const int64_t s = debut + int64_t{k} * pas, e = s + pas;
      int32_t n = 0;
      for (PorteeGrille& p : portees) {
        const int32_t nb = (*p.staff)->eventCount;
        // The next beat resumes at the first note still sounding at this beat's end.
        int32_t i = p.reprise, suite = -1;
        for (; i < nb; ++i) {
          const int64_t depart = GetDebutEvenement(p.staff, i);
          // Relies on the events being in order of start time: the first one at or after the
          // beat's end closes the walk.
          if (depart >= e) break;
          const EvenementRecord& ev = reinterpret_cast<const EvenementRecord*>(*(*p.staff)->events)[i];
          const int32_t duree = ev.duration;  // a packed record: read before use
          const int16_t pitch = ev.pitch;
          // A note that ends exactly where the beat starts does not sound in it. With beats of
          // 480, a note from 0 to 480 counts in the first only, one from 240 to 720 in the first
          // two.
          if (pitch < 0 || depart + std::max(duree, 0) <= s) continue;
          if (suite < 0 && depart + std::max(duree, 0) > e) suite = i;
          // One entry is kept for the closing -1. When the buffer is full the error is reported
          // and the gathering starts again from its beginning.
          if (n >= kHauteursParTemps - 1) {
            EngineBigBadError("OSTGRILL", 1);
            n = 0;
          }
          hauteurs[static_cast<size_t>(n++)].pitch = AjouteDecalageInstrument(score, p.staff, pitch);
        }
        p.reprise = suite >= 0 ? suite : i;
      }
      PartieAccord slot = avant;
      if (n > 0) {
        hauteurs[static_cast<size_t>(n)].pitch = -1;
        char nom[kTailleNomAccord] = {};
        int16_t tons[5] = {-1, -1, -1, -1, -1};
        if (!cleLue) {
          GetArmureConcertMesure(score, static_cast<int16_t>(b), &cle);
          cleLue = true;
        }
        IdentifieAccord(&cle, flags, 5, false, hauteurs.data(), &degre, nom, tons, mode, false);
        DefAccordDepuisNotes(neck, &cle, tons, &slot);
        // The whole field is cleared first, so nothing of a longer previous name remains; copying
        // at most size - 1 bytes keeps the final zero.
        std::memset(slot.name, 0, sizeof slot.name);
        std::memcpy(slot.name, nom, strnlen(nom, sizeof slot.name - 1));
        slot.neck = neck;
        slot.User = 0;
      } else {
        // A beat where nothing sounds loses its earlier chord.
        InitAccordGrille(&slot);
      }
      // Compared with what the slot held before, so a calculation that finds the same chords again
      // raises no change flag.
      if (!MemeAccordGrille(&slot, &avant) || std::strncmp(slot.name, avant.name, sizeof slot.name) != 0) change = true;
      GetCaseGrille(score, b)->chords[k] = slot;
    }
    debut += longueur;
  }
  if (change) {
    (*score)->accompanimentChanged = 1;
    (*score)->chordGridChanged = 1;
  }
  return change;
}

int32_t DerniereMesureGrilleFixee(PartitionHandle score) {
  if (score == nullptr) return 0;
  // Searched from the end, so the first hit is the last fixed bar. The result 0 stands both for
  // bar 0 and for no fixed chord at all.
  for (int32_t b = NbCases(score) - 1; b >= 0; --b) {
    const CaseGrille* c = GetCaseGrille(score, b);
    for (int32_t k = 0; k < Temps(*c); ++k)
      if (c->chords[k].User) return b;
  }
  return 0;
}

void FixeGrilleAccords(PartitionHandle score, bool fixed) {
  if (score == nullptr || !CasesAJour(score)) return;
  for (int32_t b = 0; b < NbCases(score); ++b) {
    // Releasing resets the whole cell, user chords included, and the next calculation names it
    // again; fixing keeps the present chords and only marks them.
    if (!fixed) {
      InitCaseGrille(score, b);
      continue;
    }
    CaseGrille* c = GetCaseGrille(score, b);
    for (int32_t k = 0; k < Temps(*c); ++k) c->chords[k].User = 1;
  }
  GrilleChangee(score);
}

void SetNbTempsGrille(PartitionHandle score, int16_t n) {
  if (score == nullptr || n < 1 || n > kMaxAccordsCase || !CasesAJour(score)) return;
  for (int32_t b = 0; b < NbCases(score); ++b) {
    CaseGrille* c = GetCaseGrille(score, b);
    const int32_t t = Temps(*c);
    // New beats repeat the last one, its User mark included: A B taken to 4 beats becomes A B B B.
    // With fewer beats the loop does nothing and only the count drops.
    for (int32_t k = t; k < n; ++k) c->chords[k] = c->chords[t - 1];
    c->count = static_cast<uint8_t>(n);
  }
  GrilleChangee(score);
}

void EffaceGrilleMesures(PartitionHandle score, int32_t first, int32_t last) {
  if (score == nullptr) return;
  // Both ends are included, and the range is cut to the bars the grid has.
  for (int32_t b = std::max(first, 0); b <= last && b < NbCases(score); ++b) InitCaseGrille(score, b);
  GrilleChangee(score);
}

bool CheckGrilleAccord(PartitionHandle score) {
  if (score == nullptr) return true;
  for (int32_t b = 0; b < NbCases(score); ++b) {
    const CaseGrille* c = GetCaseGrille(score, b);
    // Tests the stored count itself, which Temps would bring into range and so hide. The first bad
    // cell is reported and ends the check.
    if (c->count < 1 || c->count > kMaxAccordsCase) {
      IxelCollapse("%s", "CheckGrilleAccord");
      return false;
    }
  }
  return true;
}
