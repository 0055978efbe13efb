#include "engine/drawing/ApercuInsertion.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/instruments/Instruments.h"
#include "engine/chords/Chords.h"
#include "engine/drawing/TempsAudio.h"
#include "engine/audio/TempsLecture.h"
#include "engine/chords/NotesAccords.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsOutilsSouris.h"
#include "engine/instruments/Alterations.h"
#include "engine/language/Messages.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/score/Microtons.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/Portee.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "toolkit/core/StateResets.h"

namespace {

constexpr int16_t kListeAide = 1026;

Rect rectApercu = {0, 0, 0, 0};

struct EtatApercu {
  DocumentPartition* panneauApercu = nullptr;
  int16_t porteeApercu = -1;
  Point pointApercu = {-1, -1};
  int32_t tempsApercu = -1;
  EvenementRecord symboleApercu = {};
};
EtatApercu gEtatApercu;
void ResetEtatApercu() { gEtatApercu = EtatApercu{}; }
[[maybe_unused]] const bool kEtatApercuReset =
    RegisterStateReset(StateLayer::kEngine, ResetEtatApercu);

}  // namespace

// The staves under the point and their drawings are not reached yet: the preview keeps
// its state and no staff gets a preview.
// Least form: keep the preview state only; nothing is drawn or removed on screen, no marks, no
//   echo. `RectApercuInsertion` is missing. `InstallLigneAide`: the texts go to the palettes' help
//   text, which no help palette shows yet.
void ApercuInsertion(DocumentPartition* pane, PorteeHandle, Point point, int32_t time,
                     const void*, int16_t, const EvenementRecord* symbol, const void*, bool) {
  rectApercu = Rect{0, 0, 0, 0};
  gEtatApercu.porteeApercu = -1;
  if (symbol != nullptr) gEtatApercu.symboleApercu = *symbol;
  gEtatApercu.pointApercu = point;
  gEtatApercu.panneauApercu = pane;
  gEtatApercu.tempsApercu = time;
}

// Least form: keep the preview state only; nothing is drawn or removed on screen, no marks, no
//   echo. `RectApercuInsertion` is missing. `InstallLigneAide`: the texts go to the palettes' help
//   text, which no help palette shows yet.
void UpdateEditCursor(DocumentPartition* pane) {
  ApercuInsertion(pane, nullptr, Point{-1, -1}, -1, nullptr, 0, nullptr, nullptr, false);
}

bool ApercuInsertionVisible() {
  return gEtatApercu.tempsApercu >= 0 && gEtatApercu.porteeApercu != -1;
}

void OublieApercuPanneau(DocumentPartition* pane) {
  if (pane == gEtatApercu.panneauApercu) gEtatApercu.porteeApercu = -1;
}

int16_t GetHauteurApercu() {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&gEtatApercu.symboleApercu);
  return static_cast<int16_t>((p[0] << 8) | p[1]);
}

int32_t GetTempsApercu() { return gEtatApercu.tempsApercu; }
Point GetPointApercu() { return gEtatApercu.pointApercu; }

void AfficheTempsAide(int32_t ms, int32_t reference) {
  char texte[512];
  int32_t minutes = ms / 60000;
  // A resource text is a format only with the three numbers passed.
  std::snprintf(texte, sizeof texte, FormatListe(kListeAide, 184, "ddd", "%02d:%02d.%02d"), minutes,
                ms / 1000 - 60 * minutes, ms / 10 - 100 * (ms / 1000));
  if (reference >= 0) {
    int64_t d = std::llabs(static_cast<int64_t>(ms) - reference);
    size_t n = std::strlen(texte);
    std::snprintf(texte + n, sizeof texte - n, " <-- %02dmn %02dsec.%02d -->",
                  static_cast<int>(d / 60000), static_cast<int>((d / 1000) % 60),
                  static_cast<int>((d / 10) % 100));
  }
  EngineLigneAide(texte);
}

void AfficheTempsAideSiPositif(int32_t ms, int32_t reference) {
  if (ms >= 0) AfficheTempsAide(ms, reference);
}

void LibelleNomPortee(PorteeHandle staff, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return;
  out[0] = 0;
  if (staff == nullptr) return;
  char nom[256];
  CopieNomPortee(staff, nom);
  if (nom[0] == 0) return;
  std::snprintf(out, static_cast<size_t>(size), " %s '%s'", GetChaineMessage(721), nom);
}

void NomNoteTranspose(PorteeHandle staff, int16_t pitch, int16_t kind, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return;
  out[0] = 0;
  if (pitch <= 0) return;
  char nom[9];
  NomDeNote(pitch, kind, -1, nom);
  std::snprintf(out, static_cast<size_t>(size), "%s", nom);
  if (staff == nullptr) return;
  const int16_t sonne = AjouteDecalageInstrument((*staff)->score, staff, pitch);
  if (sonne == pitch) return;
  char transpose[9];
  NomDeNote(sonne, 2, -1, transpose);
  const size_t n = std::strlen(out);
  std::snprintf(out + n, static_cast<size_t>(size) - n, " (Transp -> %s)", transpose);
}

void LibelleNoteNomPortee(PorteeHandle staff, int16_t pitch, int16_t kind, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return;
  char note[64], portee[300];
  NomNoteTranspose(staff, pitch, kind, note, sizeof note);
  LibelleNomPortee(staff, portee, sizeof portee);
  std::snprintf(out, static_cast<size_t>(size), " %s %s", note, portee);
}

namespace {
// A microtonal accidental's name, else entry kind + 1 of the mark names.
std::string NomMarquePalette(int16_t kind) {
  char nom[256];
  if (IsIdMicrotonal(kind)) {
    NomAlterationMicrotonale(kind - 1000, nom, sizeof nom);
    return nom;
  }
  return GetChaineListe(1003, static_cast<int16_t>(kind + 1));
}
}  // namespace

// Least form: the insertion text names a note or a drum stroke and the staff; the duration,
//   pitch and chord under the point are not described.
void AfficheAideNote(PorteeHandle staff, int32_t, const EvenementRecord*, int16_t) {
  if (staff == nullptr) return;
  // The texts end "on the staff%s": the staff's name follows them alone, quoted.
  char nom[300];
  nom[0] = 0;
  char brut[256];
  CopieNomPortee(staff, brut);
  if (brut[0] != 0) std::snprintf(nom, sizeof nom, " '%s'", brut);
  char texte[800];
  if ((*staff)->kind == TypePorteeBatterie)
    std::snprintf(texte, sizeof texte, FormatListe(kListeAide, 298, "s", "%s"), nom);
  else {
    std::string note = GetChaineListe(kListeAide, 320);
    int16_t marques[4];
    const int32_t n = RappelsSouris().marquesChoisies(marques, 4);
    if (n > 0) {
      // The note carries the palettes' marks: they are named after it.
      std::string noms;
      for (int32_t i = 0; i < n; ++i) {
        if (i > 0) noms += ", ";
        noms += NomMarquePalette(marques[i]);
      }
      char avecMarques[600];
      std::snprintf(avecMarques, sizeof avecMarques, FormatListe(kListeAide, 361, "s", "%s"), noms.c_str());
      note = avecMarques;
    }
    std::snprintf(texte, sizeof texte, FormatListe(kListeAide, 146, "ss", "%s%s"), note.c_str(), nom);
  }
  EngineLigneAide(texte);
}

// Least form: the time under the point only; the track's samples are not described.
void AfficheAidePisteAudio(DocumentPartition*, PorteeHandle staff, PointPartition point) {
  if (staff == nullptr || (*staff)->score == nullptr) return;
  PartitionHandle score = (*staff)->score;
  AfficheTempsAide(TicksEnMillisecondes(score, GetTempsOfX(score, point.x), 0), -1);
}

bool AfficheTempsEchantillon(DocumentPartition* pane, PorteeHandle staff, Point point) {
  if (staff == nullptr || (*staff)->score == nullptr) return false;
  PartitionHandle score = (*staff)->score;
  const int32_t echantillon = GetEchantillonAtPoint(pane, staff, point);
  if (echantillon < 0) return false;
  const int32_t ticks = EchantillonsVersTicks(score, (*staff)->sampleRate, echantillon);
  AfficheTempsAide(TicksEnMillisecondes(score, ticks, 1), -1);
  return true;
}
