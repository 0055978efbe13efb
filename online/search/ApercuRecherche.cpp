/*
 * Plays short runs of notes through the score engine by keeping one hidden document, with one
 * score and one staff, in gApercu. A play goes through three steps: PrepareLecteurApercu makes or
 * empties the staff, AjouteNoteApercu appends notes, and JoueApercu starts the engine on the
 * document. The note and melody flags record how the last play was started, and StoppeApercu uses
 * the melody flag to decide whether to stop the engine. The test player's functions share this
 * same state, so preparing one replaces the other's notes.
 */
#include "online/search/ApercuRecherche.h"

#include <cstring>

#include "engine/instruments/Instruments.h"
#include "engine/playback/EtatLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/Playback.h"
#include "engine/score/Document.h"
#include "engine/score/Evenements.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/score/TableMesures.h"
#include "online/search/RechercheQuintle.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

struct LecteurApercu {
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  PorteeHandle staff = nullptr;
  bool note = false, melody = false;
};
LecteurApercu gApercu;

void ResetApercu() { LibereLecteurApercu(); }
[[maybe_unused]] const bool kApercuReset = RegisterStateReset(StateLayer::kUpper, ResetApercu);

// The staff is stored last, so a non-null staff means the whole chain exists; after a failure the
// document and score already made are kept and used by the next call.
bool Cree() {
  if (gApercu.staff) return true;
  DocumentPartition* doc = gApercu.doc ? gApercu.doc : NouvelEnregistrementDocument();
  if (doc == nullptr) return false;
  gApercu.doc = doc;
  PartitionHandle score = gApercu.score ? gApercu.score : NouvellePartition(doc);
  if (score == nullptr) return false;
  gApercu.score = score;
  PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
  if (staff == nullptr || NouvelInstrument(staff) == 0) return false;
  doc->currentScore = score;
  gApercu.staff = staff;
  return true;
}

void Vide(int32_t sound) {
  PorteeHandle staff = gApercu.staff;
  while ((*staff)->eventCount > 0) SupprimeEvenement(staff, (*staff)->eventCount - 1);
  for (int16_t i = 0; i < (*gApercu.score)->instrumentCount; i++) {
    InstrumentRecord& r = (*gApercu.score)->instruments[i];
    // A sound of 0 or less keeps the number the instrument already has.
    if (sound > 0) r.numero = sound;
    r.source = FourCC("obsn");
    r.port = 0;
  }
}

}  // namespace

bool PrepareLecteurApercu(int32_t sound) {
  if (!Cree()) return false;
  Vide(sound);
  return true;
}

bool AjouteNoteApercu(int16_t pitch, int32_t ticks, uint8_t velocity) {
  PorteeHandle staff = gApercu.staff;
  if (staff == nullptr || pitch < 0 || pitch > 127 || ticks <= 0) return false;
  const int32_t i = (*staff)->eventCount;
  if (!InsereEvenement(staff, i)) return false;
  // The pointer is taken after the insertion, since a handle's block can move when it grows.
  EvenementRecord* e = reinterpret_cast<EvenementRecord*>(*(*staff)->events) + i;
  InitSymbole(e, pitch, ticks);
  e->velocity = velocity;
  // The score holds whole 4/4 measures of the notes.
  int32_t total = 0;
  for (int32_t k = 0; k <= i; k++) total += reinterpret_cast<EvenementRecord*>(*(*staff)->events)[k].duration;
  // 161280 ticks make a 4/4 measure, rounded up: five quarters are 201600 ticks, and (201600 +
  // 161279) / 161280 gives 2 measures.
  const int16_t mesures = static_cast<int16_t>((total + 161279) / 161280);
  if ((*gApercu.score)->measureCount < mesures) {
    AjouteMesuresFin(gApercu.score, static_cast<int16_t>(mesures - (*gApercu.score)->measureCount));
    (*gApercu.score)->measureCount = mesures;
  }
  return true;
}

bool JoueApercu(bool noteFlag, bool melodyFlag) {
  if (gApercu.doc == nullptr || gApercu.staff == nullptr) return false;
  // Stops whichever score is playing, an open document's included.
  if (GetPartitionJouee() != nullptr) StoppeLecture(1, 0);
  if (!DemarreLecture(gApercu.doc)) return false;
  gApercu.melody = melodyFlag;
  gApercu.note = noteFlag;
  return true;
}

void StoppeApercu() {
  // A single note has no melody flag, so it is left to ring to its end; another score's play is
  // not touched.
  if (gApercu.melody && gApercu.score && GetPartitionJouee() == gApercu.score) StoppeLecture(1, 0);
  gApercu.melody = false;
  gApercu.note = false;
}

bool JoueNoteApercu(int32_t sound, int16_t pitch, int32_t ticks) {
  if (!PrepareLecteurApercu(sound)) return false;
  AjouteNoteApercu(pitch, ticks, 64);
  return JoueApercu(true, false);
}

int32_t NbNotesApercu() { return gApercu.staff ? (*gApercu.staff)->eventCount : 0; }

const EvenementRecord* NoteApercu(int32_t n) {
  if (gApercu.staff == nullptr || n < 0 || n >= (*gApercu.staff)->eventCount) return nullptr;
  return reinterpret_cast<const EvenementRecord*>(*(*gApercu.staff)->events) + n;
}

PartitionHandle PartitionApercu() { return gApercu.score; }

bool NoteApercuSonne() { return gApercu.note; }
bool MelodieApercuJoue() { return gApercu.melody; }

bool ApercuFini() {
  return gApercu.score == nullptr || GetPartitionJouee() != gApercu.score || GetEtatLecture().finAtteinte.load();
}

void LibereLecteurApercu() {
  if (gApercu.score && GetPartitionJouee() == gApercu.score) StoppeLecture(1, 0);
  DocumentPartition* doc = gApercu.doc;
  // Cleared before the document is taken apart, so gApercu holds no handle to freed memory.
  gApercu = LecteurApercu{};
  if (doc == nullptr) return;
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  LibereChampsFichierDocument(&doc->fichier);
  IxelDisposePtr(reinterpret_cast<Ptr>(doc));
}

bool JoueCorrespondance(const char* sequence, int32_t instrument) {
  if (gApercu.melody) {
    StoppeApercu();
    return false;
  }
  if (!PrepareLecteurApercu(instrument) || sequence == nullptr) return false;
  int velocity = 20, step = 0;
  for (const char* c = sequence; *c;) {
    // The text is read as pairs of octets, pitch then length in units of 630 ticks (64 units are a
    // quarter, 40320); a pitch of 0 marks a change of loudness.
    const int16_t pitch = HauteurDepuisOctet(LitOctetHexa(&c));
    const int16_t units = LitOctetHexa(&c);
    if (pitch != 0) {
      AjouteNoteApercu(static_cast<int16_t>(pitch - 2), int32_t{units} * 630,
                       static_cast<uint8_t>(velocity > 0 ? velocity : 1));
      velocity -= step;
    } else if (velocity != 64) {
      velocity = 64;
    } else {
      velocity = 20;
      const size_t left = std::strlen(c);
      // 16 characters left give a step of 20 / 8 = 2, so the levels run 20, 18, 16; the test on
      // left keeps the divisor above 0.
      if (left >= 2) step = 20 / static_cast<int>(left / 2);
    }
  }
  return NbNotesApercu() > 0 && JoueApercu(false, true);
}

// The audio setup's test player is the preview player: the handle stands for it.
struct LecteurTest {
  int unused;
};

namespace {
// Stays across resets: the handle holds nothing; the preview player's state is reset on its own.
LecteurTest gLecteurTest{};
}  // namespace

LecteurTest* CreeLecteurTest() { return PrepareLecteurApercu(0) ? &gLecteurTest : nullptr; }

bool AjouteNoteLecteurTest(LecteurTest* player, int16_t pitch, int32_t duration, uint8_t velocity) {
  return player != nullptr && AjouteNoteApercu(pitch, duration, velocity);
}

PartitionHandle PartitionLecteurTest(LecteurTest* player) { return player != nullptr ? PartitionApercu() : nullptr; }

bool JoueLecteurTest(LecteurTest* player) { return player != nullptr && JoueApercu(false, false); }

bool LecteurTestFini(LecteurTest* player) { return player == nullptr || ApercuFini(); }

void LibereLecteurTest(LecteurTest* player) {
  if (player != nullptr) LibereLecteurApercu();
}
