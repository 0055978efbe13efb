/*
 * Records incoming MIDI into a temporary file laid out as a one-track standard MIDI file and hands
 * it over when play stops. The start opens the input, fills in the shared recording state and the
 * session, and writes a header whose track length is left at 0. The drain, called repeatedly while
 * recording, turns waiting input into events appended to that file. The end drains once more,
 * patches the length, passes the slot to the import and disposes of it. The shared state holds the
 * file slot, document, flag and event count, while the session keeps the timing and the bar
 * limits.
 */
#include "engine/playback/EnregistrementMidi.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "engine/playback/EtatLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/Playback.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/devices/PiloteMidi.h"
#include "engine/devices/Recording.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/utils/MetronomeDecompte.h"
#include "toolkit/core/StateResets.h"

namespace {
namespace enregistrementmidi {

// 14 bytes of file header chunk plus 8 of track chunk header; the track's length field takes the
// last four, bytes 18 to 21.
constexpr int32_t kTailleEntete = 22;
constexpr uint32_t kDeltaMax = 0x0FFFFFFF;  // the largest four-byte number
constexpr int16_t kSortieThru = 12;

// The state of one recording. A null pilote means that no input is held, which is what the start
// tests before opening one.
struct Session {
  PiloteEntree* pilote = nullptr;
  bool abandon = false;
  // Noted at the start, when the score had no staff, because the end needs it after the import has
  // run.
  bool sansPortee = false;
  int32_t debut = 0;  // the play position when the recording started
  int32_t premiere = 0, derniere = 0;  // the bars kept (0: open)
  // Also advances over the events left out, so it stays the true time of the event being read.
  int64_t temps = 0;     // 192ths of a quarter since the start
  int64_t reporte = 0;   // the delta of the events left out, carried to the next one
};
Session gSession;
// The next start's bars.
int32_t gPremiereMesure = 0, gDerniereMesure = 0;

struct DernierImport {
  std::vector<uint8_t> octets;
  int32_t nbEvenements = 0;
  int32_t nbImports = 0;
};
DernierImport gImport;

void ResetSession() {
  gSession = Session{};
  gImport = DernierImport{};
  gPremiereMesure = gDerniereMesure = 0;
}
[[maybe_unused]] const bool kSessionReset = RegisterStateReset(StateLayer::kEngine, ResetSession);

// Stays across resets: installed by the shell.
RappelSaisieEnregistrement gFermeSaisie = nullptr;
RappelSaisieEnregistrement gOuvreSaisie = nullptr;
ImportEnregistrementMidi gImporte = nullptr;
void SansFinition(DocumentPartition*) {}
// An object rather than a bare function name, because the hook table needs the address of a
// pointer that holds the default.
const FinaliseDocumentEnregistre kDefautFinalise = SansFinition;
// Stays across resets: installed once by the shell.
FinaliseDocumentEnregistre gFinalise = kDefautFinalise;

void Ecrit(const uint8_t* octets, int32_t n) {
  EtatEnregistrementMidi& e = *GetEtatEnregistrementMidi();
  if (e.fichier != 0 && n > 0) EcritFichierTemporaire(octets, 1, n, e.fichier);
}

// The least form of the import: the stream kept for whoever reads it.
bool ImporteEnMemoire(DocumentPartition*, int16_t slot, int32_t events) {
  const int32_t taille = TailleFichierTemporaire(slot);
  if (taille <= 0) return false;
  gImport.octets.assign(static_cast<size_t>(taille), 0);
  // The patch of the length field has moved the file position, so the read goes back to byte 0 and
  // takes the header too.
  SetPosFichierTemporaire(slot, 0);
  LitFichierTemporaire(gImport.octets.data(), 1, taille, slot);
  gImport.nbEvenements = events;
  ++gImport.nbImports;
  return true;
}

// A note-on outside the recording's bars.
bool HorsMesures(const EtatEnregistrementMidi& e, const uint8_t* octets, int32_t n) {
  // A note-on of velocity 0 ends a note, so it passes like the other events; a note begun inside
  // the bars still gets its end when that falls outside them.
  if ((gSession.premiere <= 0 && gSession.derniere <= 0) || n < 3 || (octets[0] & 0xF0) != 0x90 || octets[2] == 0)
    return false;
  PartitionHandle score = e.document != nullptr ? e.document->currentScore : nullptr;
  if (score == nullptr) return false;
  // From 192ths of a quarter to score ticks: a temps of 384 is two quarters, so 2 * kTicksNoire is
  // added to the start position.
  const int64_t t = gSession.debut + gSession.temps * kTicksNoire / 192;
  // The + 1 matches the bars asked, which count from 1.
  const int32_t mesure = acces_evenements::MesureDe(score, static_cast<int32_t>(std::min<int64_t>(t, INT32_MAX))) + 1;
  return (gSession.premiere > 0 && mesure < gSession.premiere) || (gSession.derniere > 0 && mesure > gSession.derniere);
}

}  // namespace enregistrementmidi
}  // namespace

using namespace enregistrementmidi;

// Cuts the value into groups of seven bits, lowest first, then writes them highest first. The out
// buffer must have room for four bytes. For 200 the groups are 0x48 and 0x01, written as 0x81
// 0x48; 0 still gives one byte, since the loop runs at least once.
int32_t EcritNombreVariable(int64_t value, uint8_t* out) {
  // A delta that went back is 0; one past four bytes is the largest they hold.
  uint32_t v = value < 0 ? 0 : value > kDeltaMax ? kDeltaMax : static_cast<uint32_t>(value);
  uint8_t groupes[4];
  int32_t n = 0;
  do {
    groupes[n++] = static_cast<uint8_t>(v & 0x7F);
    v >>= 7;
  } while (v != 0 && n < 4);
  // The high bit says that another byte follows, so the last byte goes without it.
  for (int32_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(groupes[n - 1 - i] | (i + 1 < n ? 0x80 : 0));
  return n;
}

bool EcritEvenementEnregistrementMidi(int64_t delta, const uint8_t* bytes, int32_t count) {
  EtatEnregistrementMidi& e = *GetEtatEnregistrementMidi();
  if (e.fichier == 0 || bytes == nullptr || count < 1) return false;
  // At most four bytes of delta and three of message are put here.
  uint8_t tampon[8];
  const int32_t n = EcritNombreVariable(delta, tampon);
  const int32_t m = std::min(count, 3);
  std::memcpy(tampon + n, bytes, static_cast<size_t>(m));
  Ecrit(tampon, n + m);
  ++e.nbEvenements;
  return true;
}

void VideEntreeMidiEnregistrement() {
  EtatEnregistrementMidi& e = *GetEtatEnregistrementMidi();
  if (!IsMidiRecording() || e.fichier == 0) return;
  int32_t n = 0;
  uint8_t octets[3];
  uint32_t delta = 0;
  // The limit keeps one call from running on under a steady stream. It is tested before the read,
  // so no event is taken and then dropped at the limit; the rest waits for the next call.
  for (int32_t k = 0; k < 4096 && ReadMidiRecordEvent(e.document, &n, octets, &delta); ++k) {
    if (n < 1 || (octets[0] & 0x80) == 0) continue;  // a status byte on every message
    // Deltas from 2^31 up are taken for negative ones.
    const int64_t d = delta >= 0x80000000u ? -1 : static_cast<int64_t>(delta);
    // Advanced before the bar test, which must judge the event at its own time.
    gSession.temps += std::max<int64_t>(d, 0);
    if (HorsMesures(e, octets, n)) {
      gSession.reporte += std::max<int64_t>(d, 0);
      continue;
    }
    // The time of the left-out events is added here so that later notes keep their place: a note
    // left out with delta 96 followed by a kept event with delta 48 writes 144. With nothing
    // carried, a delta of -1 goes through and is written as 0.
    EcritEvenementEnregistrementMidi(gSession.reporte > 0 ? std::max<int64_t>(d, 0) + gSession.reporte : d, octets, n);
    gSession.reporte = 0;
  }
}

void InstalleRappelsSaisieEnregistrement(RappelSaisieEnregistrement ferme, RappelSaisieEnregistrement ouvre) {
  gFermeSaisie = ferme;
  gOuvreSaisie = ouvre;
}

void SetImportEnregistrementMidi(ImportEnregistrementMidi import) { gImporte = import; }
void SetFinaliseDocumentEnregistre(FinaliseDocumentEnregistre finalise) {
  gFinalise = finalise != nullptr ? finalise : kDefautFinalise;
}
TableHooks TableFinaliseDocumentEnregistre() {
  return {"FinaliseDocumentEnregistre", &gFinalise, &kDefautFinalise, sizeof(FinaliseDocumentEnregistre)};
}

const std::vector<uint8_t>& GetDernierEnregistrementMidi() { return gImport.octets; }
int32_t GetNbImportsEnregistrementMidi() { return gImport.nbImports; }
int32_t GetDebutEnregistrementMidi() { return gSession.debut; }
void SetMesuresEnregistrementMidi(int32_t first, int32_t last) {
  gPremiereMesure = std::max(first, 0);
  gDerniereMesure = std::max(last, 0);
}

// Holds for one recording: a successful start and the end both clear it, so it has to be set
// between the two.
void SetAbandonEnregistrement(bool on) { gSession.abandon = on; }

bool GetAbandonEnregistrement() { return gSession.abandon; }

// Must come before the play starts; the recording start sets the count back to 0 when the play
// fails to start.
void DecompteMetronome(PartitionHandle score) {
  if (score == nullptr) return;
  SetProgressCount(std::max<int16_t>(1, GetReglageDecompte()));
}

// Acts as a switch: while a recording runs, the call stops the play instead. The document and
// session state are filled in only once an input or a through output is ready, so a failed start
// leaves the recording flag as it was.
bool DemarreEnregistrementMidi(DocumentPartition* doc, bool fromInput, bool through) {
  EtatEnregistrementMidi& e = *GetEtatEnregistrementMidi();
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (IsMidiRecording()) {
    StoppeLecture(0, 0);
  } else if (score != nullptr) {
    // The bars asked go with this start, whether it records or not.
    const int32_t premiere = gPremiereMesure, derniere = gDerniereMesure;
    gPremiereMesure = gDerniereMesure = 0;
    if (gFermeSaisie != nullptr) gFermeSaisie();
    // An input already held is started again rather than opened twice; without fromInput and with
    // none held, this does nothing.
    auto ouvreEntree = [&]() {
      if (fromInput && gSession.pilote == nullptr)
        gSession.pilote = OuvreEntreeEnregistrement(GetSourceEnregistrement() == 1 ? EntreeMidi : EntreeAudio, false);
      if (gSession.pilote != nullptr) DemarreEntree(gSession.pilote);
    };
    bool demarre = false;
    int32_t debut = -1;  // where the recording starts; -1 for the running play's position
    if (GetModeJoue() == 0) {
      DecompteMetronome(score);
      if (!DemarreLecturePartition(score, 1)) {
        SetProgressCount(0);
      } else {
        // Before the outputs start, so that the clock's first steps (as many as a busy
        // machine lets pass) do not move the recorded notes.
        debut = GetPositionLecture();
        ouvreEntree();
        StoppeLectureAuCurseur();
        if (through && OuvreSortieMidi(kSortieThru)) {
          InstalleEnvoiMidi();
          StartMidiQueues();
          demarre = true;
        } else {
          // Without a through output, an input alone is enough to record.
          demarre = gSession.pilote != nullptr;
        }
        // With neither input nor output, the play that was started just for this recording is
        // stopped again.
        if (demarre) SetModeJoue(1);
        else StoppeLecture(0, 0);
      }
    } else {
      // The play already runs, so there is no count-in, and debut stays -1 to have the current
      // position read below.
      ouvreEntree();
      if (gSession.pilote != nullptr) {
        demarre = true;
      } else if (through && OuvreSortieMidi(kSortieThru)) {
        InstalleEnvoiMidi();
        demarre = true;
      }
    }
    if (demarre) {
      e.document = doc;
      e.enregistre = 1;
      gSession.sansPortee = (*score)->staffCount == 0;
      gSession.abandon = false;
      gSession.debut = std::max(debut >= 0 ? debut : GetPositionLecture(), 0);
      gSession.premiere = premiere;
      gSession.derniere = derniere;
      gSession.temps = gSession.reporte = 0;
      e.fichier = CreeFichierTemporaire("Midi", 1048576);
      // Format 0, one track, 0x00C0 = 192 divisions to the quarter, then a track chunk of length 0
      // that the end fills in.
      static const uint8_t kEntete[kTailleEntete] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 0xC0,
                                                     'M', 'T', 'r', 'k', 0, 0, 0, 0};
      Ecrit(kEntete, kTailleEntete);
      e.nbEvenements = 0;
    } else {
      // Undoes the preparation: the input is closed, and the note entry closed above is opened
      // again.
      if (gSession.pilote != nullptr) FermeEntreeEnregistrement(gSession.pilote);
      gSession.pilote = nullptr;
      if (gOuvreSaisie != nullptr) gOuvreSaisie();
    }
  }
  if (e.document != nullptr && gSession.pilote != nullptr) ActualiseInstrumentThru(e.document->currentScore);
  return IsMidiRecording();
}

void TermineEnregistrementMidi() {
  EtatEnregistrementMidi& e = *GetEtatEnregistrementMidi();
  if (!IsMidiRecording()) return;
  // Has to come before the input is closed and the flag cleared, because the drain returns at once
  // when no recording runs; the last events would be lost.
  VideEntreeMidiEnregistrement();
  FermeEntreeEnregistrement(gSession.pilote);
  gSession.pilote = nullptr;
  e.enregistre = 0;
  const int16_t slot = e.fichier;
  const int32_t fin = slot != 0 ? TailleFichierTemporaire(slot) : 0;
  // The track's length leaves out the header: a file of 30 bytes gives 8, written as 0, 0, 0, 8. A
  // result of 0 means no event was recorded, and the import is skipped.
  const int32_t longueur = std::max(fin - kTailleEntete, 0);
  if (slot != 0 && fin >= kTailleEntete) {
    const uint8_t l[4] = {static_cast<uint8_t>(longueur >> 24), static_cast<uint8_t>(longueur >> 16),
                          static_cast<uint8_t>(longueur >> 8), static_cast<uint8_t>(longueur)};
    // Skips the 14-byte file header and the four letters of the track chunk; the length is stored
    // high byte first.
    SetPosFichierTemporaire(slot, 18);
    EcritFichierTemporaire(l, 1, 4, slot);
  }
  if (longueur > 0 && !gSession.abandon && e.document != nullptr) {
    const bool ok = gImporte != nullptr ? gImporte(e.document, slot, e.nbEvenements) : ImporteEnMemoire(e.document, slot, e.nbEvenements);
    if (ok && gSession.sansPortee && gFinalise != nullptr) gFinalise(e.document);
  }
  // Done whether the import succeeded, failed or was skipped, so an import must have taken what it
  // needs from the slot before it returns.
  if (slot != 0) TempDispose(slot);
  e.fichier = 0;
  e.document = nullptr;
  gSession.abandon = false;
  if (gOuvreSaisie != nullptr) gOuvreSaisie();
}
