#include "engine/playback/EnregistrementAudio.h"

#include <algorithm>
#include <vector>

#include "engine/playback/Anticipation.h"
#include "engine/playback/EnregistrementMidi.h"
#include "engine/playback/EntreeDigitale.h"
#include "engine/playback/EtatLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/Playback.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/utils/EngineUtils.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/audio/TempsLecture.h"
#include "engine/devices/Recording.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/utils/MetronomeDecompte.h"
#include "engine/score/Document.h"
#include "toolkit/core/StateResets.h"

namespace {
namespace enregistrementaudio {

constexpr int16_t kEntree = 0;  // the default input device

struct Session {
  bool enregistre = false;
  DocumentPartition* document = nullptr;
  bool depart = false;         // the recording started the play
  int64_t debut = 0;           // frames of the heard play time at the capture's start
  bool clavier = false;
};
Session gSession;
DernierEnregistrementAudio gDernier;
OptionsEnregistrementAudio gOptions;

void ResetSession() {
  if (gDernier.slot > 0) TempDispose(gDernier.slot);
  gSession = Session{};
  gDernier = DernierEnregistrementAudio{};
  gOptions = OptionsEnregistrementAudio{};
}
[[maybe_unused]] const bool kSessionReset = RegisterStateReset(StateLayer::kEngine, ResetSession);

// Stay across resets: installed by the wiring and the palettes.
// Unwired, the recording is kept as the last one (Conserve).
bool Conserve(DocumentPartition*, PorteeHandle, int16_t slot, int32_t position, int32_t frames, int32_t rate,
              int16_t bits, bool stereo);
const ImportPisteEnregistree kDefautImporte = Conserve;
// Stays across resets: installed once by the shell.
ImportPisteEnregistree gImporte = kDefautImporte;
RedessineBoutonProc gBouton = nullptr;

int32_t Frequence(const EntreeDigitale* e) { return static_cast<int32_t>(e->rate >> 16); }

// Frames of a span of milliseconds at the input's rate.
int64_t Trames(int64_t ms, int32_t rate) { return ms * rate / 1000; }

// The input opened and capturing from a heard play time (frames, negative before the music).
bool LanceCapture(int64_t debut) {
  if (!LanceCaptureEntree(kEntree, static_cast<int32_t>(std::clamp<int64_t>(debut, INT32_MIN, INT32_MAX)), true))
    return false;
  gSession.debut = debut;
  return true;
}

// The first `skip` frames of the file dropped (the rest moved to its start).
bool RetireDebut(int16_t slot, int64_t octets) {
  const int32_t taille = TailleFichierTemporaire(slot);
  if (octets <= 0) return true;
  if (octets >= taille) return SetTailleFichierTemporaire(slot, 0);
  std::vector<uint8_t> bloc(65536);
  int32_t lu = static_cast<int32_t>(octets), ecrit = 0;
  while (lu < taille) {
    const int32_t n = std::min<int32_t>(static_cast<int32_t>(bloc.size()), taille - lu);
    if (SetPosFichierTemporaire(slot, lu) != 0 || LitFichierTemporaire(bloc.data(), 1, n, slot) != n) return false;
    if (SetPosFichierTemporaire(slot, ecrit) != 0 || EcritFichierTemporaire(bloc.data(), 1, n, slot) != n) return false;
    lu += n;
    ecrit += n;
  }
  return SetTailleFichierTemporaire(slot, ecrit);
}

// The first audio track at or after the first selected staff.
PorteeHandle PisteCible(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return nullptr;
  for (int32_t i = std::max<int32_t>((*score)->firstSelectedStaff, 0); i < (*score)->staffCount; ++i)
    if ((*(*score)->staves[i])->kind == TypePorteeAudio) return (*score)->staves[i];
  return nullptr;
}

bool Conserve(DocumentPartition*, PorteeHandle, int16_t slot, int32_t position, int32_t frames, int32_t rate,
              int16_t bits, bool stereo) {
  if (gDernier.slot > 0) TempDispose(gDernier.slot);
  gDernier.slot = slot;
  gDernier.position = position;
  gDernier.frames = frames;
  gDernier.rate = rate;
  gDernier.bits = bits;
  gDernier.stereo = stereo;
  return true;
}

}  // namespace enregistrementaudio
}  // namespace

using namespace enregistrementaudio;

bool IsAudioRecording() { return gSession.enregistre; }
bool GetClavierEnregistrement() { return gSession.clavier; }
const DernierEnregistrementAudio& GetDernierEnregistrementAudio() { return gDernier; }
void SetOptionsEnregistrementAudio(const OptionsEnregistrementAudio& options) { gOptions = options; }
OptionsEnregistrementAudio PrendOptionsEnregistrementAudio() {
  const OptionsEnregistrementAudio o = gOptions;
  gOptions = OptionsEnregistrementAudio{};
  return o;
}
void SetImportPisteEnregistree(ImportPisteEnregistree import) { gImporte = import != nullptr ? import : kDefautImporte; }
TableHooks TableImportPisteEnregistree() {
  return {"ImportPisteEnregistree", &gImporte, &kDefautImporte, sizeof(ImportPisteEnregistree)};
}

void SetRedessineBoutonEnregistrement(RedessineBoutonProc bouton) { gBouton = bouton; }
void RedessineBoutonEnregistrement() {
  if (gBouton != nullptr) gBouton();
}

bool DemarreEnregistrementAudioPartition(DocumentPartition* doc) {
  if (gSession.enregistre) {
    StoppeLecture(0, 0);
    return false;
  }
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (score == nullptr) return false;
  if (GetPartitionJouee() != nullptr) {
    // The play goes on: the capture starts at the heard time.
    if (OuvreEntreeDigitale(kEntree, 3, 0) == nullptr) return false;
    const EntreeDigitale* e = GetEntreeDigitale(kEntree);
    const int32_t t = GetTempsJeuMappe();
    PartitionHandle jouee = GetPartitionJouee();
    const int64_t ms = t < 0 ? 0 : TicksEnMillisecondes(jouee, t, 1);
    if (!LanceCapture(Trames(ms, Frequence(e)))) {
      FermeEntreeDigitaleNo(kEntree, true);
      return false;
    }
    gSession.document = doc;
    gSession.depart = false;
    gSession.enregistre = true;
    RedessineBoutonEnregistrement();
    return true;
  }
  SetProgressCount(GetReglageDecompte());
  if (OuvreEntreeDigitale(kEntree, 3, 0) == nullptr) {
    SetProgressCount(0);
    return false;
  }
  gSession.enregistre = true;
  if (!DemarreLecture(doc)) {
    gSession.enregistre = false;
    SetProgressCount(0);
    FermeEntreeDigitaleNo(kEntree, true);
    return false;
  }
  gSession.document = doc;
  gSession.depart = true;
  SetModeJoue(1);
  // The capture starts with the clock: what is heard then lies the lead span and the count-in
  // before the music.
  const EntreeDigitale* e = GetEntreeDigitale(kEntree);
  const int64_t avance = int64_t{std::max(0, GetScoreTimeScale(score))} * 5;
  if (!LanceCapture(-Trames(avance, Frequence(e)))) {
    gSession.enregistre = false;
    FermeEntreeDigitaleNo(kEntree, true);
    StoppeLecture(0, 0);
    return false;
  }
  RedessineBoutonEnregistrement();
  return true;
}

void TermineEnregistrementAudio() {
  if (!gSession.enregistre) return;
  gSession.enregistre = false;
  DocumentPartition* doc = gSession.document;
  gSession.document = nullptr;
  EntreeDigitale* e = GetEntreeDigitale(kEntree);
  if (e == nullptr) {
    RedessineBoutonEnregistrement();
    return;
  }
  // What the device still holds, then the bytes of the partly filled buffer.
  ServiceEntreeDigitale();
  StoppeCaptureEntree(kEntree);
  ServiceEntreeDigitale();
  const int32_t rate = Frequence(e);
  const int16_t bits = e->bits;
  const bool stereo = e->stereo != 0;
  const int16_t slot = e->file;
  const int32_t trame = std::max(1, bits / 8) * (stereo ? 2 : 1);
  // The input's delay: what was heard at a time reaches the file that many frames later.
  int64_t position = gSession.debut - e->delay;
  if (gSession.depart) position -= Trames(std::max(0, GetCountInDuration()), rate);
  FermeEntreeDigitale(e, false);
  bool garde = slot > 0 && !GetAbandonEnregistrement() && doc != nullptr && doc->currentScore != nullptr;
  // Frames captured before the music's start are dropped.
  if (garde && position < 0) {
    garde = RetireDebut(slot, -position * trame);
    position = 0;
  }
  const int32_t taille = slot > 0 ? TailleFichierTemporaire(slot) : 0;
  const int32_t trames = taille / trame;
  if (garde && trames > 0) {
    ++gDernier.imports;
    gDernier.frames = trames;
    PorteeHandle piste = PisteCible(doc->currentScore);
    gImporte(doc, piste, slot, static_cast<int32_t>(std::min<int64_t>(position, INT32_MAX)), trames, rate, bits, stereo);
  } else if (slot > 0) {
    TempDispose(slot);
  }
  RedessineBoutonEnregistrement();
}

void AnnuleIndicateurAudio() {
  if (!gSession.enregistre) return;
  gSession.enregistre = false;
  gSession.document = nullptr;
  RedessineBoutonEnregistrement();
}

bool LanceEnregistrementAudio(DocumentPartition* doc, int16_t, int32_t) {
  if (IsAudioRecording()) {
    StoppeLecture(0, 0);
    return false;
  }
  return DemarreEnregistrementAudioPartition(doc);
}

bool LanceEnregistrementMidi(DocumentPartition* doc, bool midi, bool keyboard) {
  if (!IsMidiRecording()) gSession.clavier = keyboard;
  return DemarreEnregistrementMidi(doc, midi, IsMidiThruActif());
}
