/*
 * Captures sound from input devices through a ring of memory buffers into a temporary file per
 * device. Opening an input builds its entry, buffers and file and links it into a shared list; a
 * separate call then starts the capture. The service step, to be called repeatedly, reads the
 * device, writes completed buffers in order and updates the level and the blinking light. Stopping
 * just notes how many bytes remain in the unfinished buffer, so one more service step is needed
 * before closing for the file to receive them. A device failure closes the entry, deletes its file
 * and cancels the recording.
 */
#include "engine/playback/EntreeDigitale.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/playback/EnregistrementAudio.h"
#include "engine/playback/SortieDigitLecture.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/devices/CapturePcm.h"
#include "engine/devices/EntreeNumerique.h"
#include "engine/hooks/ServicesDialogues.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
namespace entreedigitale {

constexpr int32_t kTailleFichierEntree = 10485760;
// 44100 / 60 = 735 values of two bytes.
constexpr int32_t kOctetsParTick = 1470;  // a tick (1/60 s) of 44100 Hz 16-bit mono
constexpr int32_t kValeursNiveau = 125;

// Owns its entries; the open refuses a device already listed, so there is at most one entry for a
// device.
EntreeDigitale* gEntrees = nullptr;
int16_t gNiveauAffiche = 0;
bool gClignotementAffiche = false;
int32_t gAnnules = 0;
// Stays across resets: installed by the palette.
AfficheNiveauEntreeProc gAfficheNiveau = nullptr;
AfficheVoyantProc gAfficheVoyant = nullptr;

// Frees memory alone. The device must already be closed, since the ring points into these buffers,
// and the list and the file are the caller's affair.
void Libere(EntreeDigitale* e) {
  if (e->buffers != nullptr) {
    for (int16_t i = 0; i < e->bufferCount; ++i) IxelDisposePtr(reinterpret_cast<Ptr>(e->buffers[i]));
    IxelDisposePtr(reinterpret_cast<Ptr>(e->buffers));
  }
  delete e;
}

// Walks the links themselves, so the first entry needs no special case. Nothing is freed, and an
// entry that is not listed changes nothing.
void Retire(EntreeDigitale* e) {
  for (EntreeDigitale** p = &gEntrees; *p != nullptr; p = &(*p)->next)
    if (*p == e) {
      *p = e->next;
      return;
    }
}

// The failure of an open after the device check: told, everything undone.
EntreeDigitale* Echec(EntreeDigitale* e, const char* message) {
  Avertissement(nullptr, 0, message);
  // Undoes what the open had reached. The entry is not in the list yet, so it needs no Retire.
  if (e->opened) FermeEnregistrementAudio();
  if (e->file > 0) TempDispose(e->file);
  Libere(e);
  return nullptr;
}

void ResetEntrees() {
  while (gEntrees != nullptr) {
    EntreeDigitale* e = gEntrees;
    // The next entry is taken before this one is freed.
    gEntrees = e->next;
    if (e->opened) FermeEnregistrementAudio();
    if (e->file > 0) TempDispose(e->file);
    Libere(e);
  }
  gNiveauAffiche = 0;
  gClignotementAffiche = false;
  gAnnules = 0;
}
[[maybe_unused]] const bool kEntreesReset = RegisterStateReset(StateLayer::kEngine, ResetEntrees);

bool Ecrit(EntreeDigitale* e, const uint8_t* data, int32_t bytes) {
  // Nothing to write counts as success; a short write counts as failure.
  return bytes <= 0 || EcritFichierTemporaire(data, 1, bytes, e->file) == bytes;
}

// The completed buffers from the write index on, each whole: a buffer is complete while the back
// end holds it full, so a ring filled all round in one step (the fill index back at the write
// index) is written too.
bool TamponComplet(const EntreeDigitale* e, int16_t index) {
  const TamponCapture* t = GetTamponCapture(index);
  // When the back end has no record of the buffer, it counts as complete if it is not the one
  // being filled.
  return t != nullptr ? t->plein != 0 : index != e->ring.indexTampon;
}
void EcritTamponsComplets(EntreeDigitale* e) {
  // At most one turn of the ring, stopping at the first incomplete buffer so that the file keeps
  // the order of the sound.
  for (int16_t n = 0; n < e->bufferCount && TamponComplet(e, e->writeIndex); ++n) {
    if (!Ecrit(e, e->buffers[e->writeIndex], e->bufferSize)) {
      // The capture file takes no more (full disk, or its 2 GB): the capture stops there and
      // the recording keeps what the file holds.
      if (e->capturing) PauseEnregistrementAudio(&e->ring);
      e->capturing = 0;
      // Otherwise the service step would try to add the unfinished buffer after the gap.
      e->pending = 0;
      return;
    }
    // Comes after the write: a buffer given back sooner could be filled again before its sound is
    // in the file.
    RazTamponCapture(e->writeIndex);
    if (++e->writeIndex >= e->bufferCount) e->writeIndex = 0;
  }
}

// The level of the buffer being filled: the largest of 125 values about where the capture
// has reached since the buffer changed.
int16_t Niveau(const EntreeDigitale* e) {
  const uint8_t* b = e->buffers[e->ring.indexTampon];
  int64_t debut = 0;
  if (e->bufferSize >= 1000) {
    // The signed difference stays right when the tick counter wraps.
    const int64_t ticks = static_cast<int32_t>(TickCount() - e->changeTicks);
    // Ten ticks give offset 14700. The cap leaves 1000 bytes before the end, more than the 250
    // that 125 values take: in a buffer of 20000 bytes, 20 ticks would give 29400 and are held to
    // 19000.
    debut = ticks < 0 ? 0 : std::min<int64_t>(ticks * kOctetsParTick, e->bufferSize - 1000);
    // An even offset, so that each pair read below is the low and high byte of one value.
    debut &= ~static_cast<int64_t>(1);
  }
  int32_t plus = 0;
  for (int64_t i = debut, n = 0; n < kValeursNiveau && i + 1 < e->bufferSize; i += 2, ++n) {
    const int16_t v = static_cast<int16_t>(b[i] | (b[i + 1] << 8));
    plus = std::max(plus, std::abs(static_cast<int32_t>(v)));
  }
  // The magnitude of -32768 is 32768, one more than an int16_t holds.
  return static_cast<int16_t>(std::min(plus, 32767));
}

}  // namespace entreedigitale
}  // namespace

using namespace entreedigitale;

EntreeDigitale* GetEntreeDigitale(int16_t device) {
  for (EntreeDigitale* e = gEntrees; e != nullptr; e = e->next)
    if (e->device == device) return e;
  return nullptr;
}

bool EntreeDigitaleOuverte(int16_t device) { return GetEntreeDigitale(device) != nullptr; }

// Returns an entry that the list owns, or null once the failure has been told. The frames are
// those of one buffer. The entry is linked last, so the service step cannot meet a half-built one.
EntreeDigitale* OuvreEntreeDigitale(int16_t device, int16_t bufferCount, int32_t frames) {
  if (GetEntreeDigitale(device) != nullptr) {
    Avertissement(nullptr, 0, "Digital input : This input device is already used for input...");
    return nullptr;
  }
  auto* e = new EntreeDigitale;
  e->device = device;
  e->bufferCount = bufferCount;
  if (!FormatEnregistrementAudio(&e->ring) || e->ring.sampleRate == 0)
    return Echec(e, "Digital input : Impossible to get capabilities for this input device.");
  e->rate = e->ring.sampleRate;
  e->bits = e->ring.bits;
  e->stereo = e->ring.stereo;
  e->isSigned = 1;
  // The rate has its whole part in the upper 16 bits, so the default is one second per buffer:
  // 44100 frames at 44100 Hz.
  if (frames <= 0) frames = static_cast<int32_t>(e->rate >> 16);
  const int64_t taille = static_cast<int64_t>(frames) * (e->bits / 8) * (e->stereo ? 2 : 1);
  // The count is checked first, which keeps the division from being by zero. As an example of the
  // size, 44100 frames of 16-bit stereo take 176400 bytes.
  if (bufferCount < 1 || bufferCount > kMaxTamponsEnregistrement || taille > kCaptureMaxOctets / bufferCount) {
    e->bufferCount = 0;
    return Echec(e, "Digital input : No more mem for input buffer list ...");
  }
  e->bufferSize = static_cast<int32_t>(taille);
  e->buffers = reinterpret_cast<uint8_t**>(IxelNewPtrClear(bufferCount * static_cast<int32_t>(sizeof(uint8_t*)), FourCC("diob")));
  if (e->buffers == nullptr) {
    e->bufferCount = 0;
    return Echec(e, "Digital input : No more mem for input buffer list ...");
  }
  for (int16_t i = 0; i < bufferCount; ++i) {
    e->buffers[i] = reinterpret_cast<uint8_t*>(IxelNewPtrClear(e->bufferSize, FourCC("inpb")));
    if (e->buffers[i] == nullptr) return Echec(e, "Digital input : No more mem for input buffer");
    // The ring shares the entry's memory and does not own it, so the device has to be closed
    // before the buffers are freed.
    e->ring.tampons[i] = e->buffers[i];
  }
  e->ring.nbTampons = bufferCount;
  e->ring.tailleTampon = e->bufferSize;
  if (!OuvreEnregistrementAudio(&e->ring)) return Echec(e, "Digital input : Impossible to prepare input buffers");
  e->opened = 1;
  e->file = CreeFichierTemporaire("Dio", kTailleFichierEntree);
  if (e->file <= 0) {
    // Marks that there is no file to dispose of.
    e->file = 0;
    return Echec(e, "Digital input : Impossible to open temporary file.");
  }
  EntreeDigitale** fin = &gEntrees;
  while (*fin != nullptr) fin = &(*fin)->next;
  *fin = e;
  return e;
}

bool OuvreEntreeEtSortie(int16_t device, int16_t bufferCount, int32_t frames, PartitionHandle score) {
  if (OuvreEntreeDigitale(device, bufferCount <= 0 ? 3 : bufferCount, frames) == nullptr) return false;
  // A failed output frees what it made (its voice table included); the input stays open.
  return InitDigitalOutput(score, GetReglagesOuverture());
}

bool LanceCaptureEntree(int16_t device, int32_t start, bool synchronised) {
  EntreeDigitale* e = GetEntreeDigitale(device);
  if (e == nullptr || !e->opened) return false;
  // The output's block (5 ms) in frames times the delay setting over 5.
  const int32_t bloc = static_cast<int32_t>(static_cast<int64_t>(e->rate >> 16) * 5 / 1000);
  // At 44100 Hz a block is 220 frames, so a setting of 20 gives 220 * 20 / 5 = 880 frames.
  e->delay = bloc * GetReglagesEntreeNumerique()->Delai / 5;
  if (synchronised) e->delay += LatenceCapture(0);
  if (!DemarreEnregistrementAudio(&e->ring)) return false;
  // Writing and filling both begin at the first buffer, and a remainder from an earlier capture is
  // forgotten.
  e->writeIndex = 0;
  e->lastFillIndex = 0;
  e->pending = 0;
  e->changeTicks = TickCount();
  e->capturing = 1;
  e->start = start;
  return true;
}

bool StoppeCaptureEntree(int16_t device) {
  EntreeDigitale* e = GetEntreeDigitale(device);
  if (e == nullptr) return false;
  // The size of the unfinished buffer, left for the next service step to write. A second stop
  // skips this and so does not lose a remainder still waiting.
  if (e->capturing) e->pending = PauseEnregistrementAudio(&e->ring);
  e->capturing = 0;
  return true;
}

void ServiceEntreeDigitale() {
  for (EntreeDigitale* e = gEntrees, *suivante = nullptr; e != nullptr; e = suivante) {
    // Taken now because a failure below frees this entry.
    suivante = e->next;
    if (!e->capturing) {
      // Complete buffers go first; the write index then stands on the unfinished one, whose
      // pending bytes end the file.
      EcritTamponsComplets(e);
      if (e->pending > 0) {
        Ecrit(e, e->buffers[e->writeIndex], std::min(e->pending, e->bufferSize));
        e->pending = 0;
      }
      continue;
    }
    // What the device has, at most a ring's worth of buffers this step.
    bool lu = true;
    for (int16_t n = 0; lu && n < e->bufferCount; ++n) {
      const int32_t avant = e->ring.nbRemplis;
      lu = LitEnregistrementAudio(&e->ring);
      // A read that completed no further buffer means the device has nothing more for now.
      if (e->ring.nbRemplis == avant) break;
    }
    if (!lu) {
      // The sound captured so far goes with the file. The entry is freed here, so nothing may use
      // it afterwards.
      FermeEntreeDigitale(e, true);
      AnnuleEnregistrementAudio();
      continue;
    }
    EcritTamponsComplets(e);
    // A new buffer restarts the time from which the level finds its place, and flips the light. A
    // step that fills the ring exactly once round ends on the same index and is not seen as a
    // change.
    if (e->ring.indexTampon != e->lastFillIndex) {
      e->lastFillIndex = e->ring.indexTampon;
      e->changeTicks = TickCount();
      e->blink = e->blink ? 0 : 1;
      AfficheClignotementEnregistrement(e->blink != 0);
    }
    AfficheNiveauEntree(Niveau(e));
  }
}

// Any output pointer may be null. For a device that is not open the result is false and the
// outputs are left untouched.
bool InfosEntreeDigitale(int16_t device, uint32_t* rate, bool* stereo, int16_t* bits, bool* isSigned, int16_t* file,
                         int32_t* start, int32_t* delay) {
  const EntreeDigitale* e = GetEntreeDigitale(device);
  if (e == nullptr) return false;
  if (rate != nullptr) *rate = e->rate;
  if (stereo != nullptr) *stereo = e->stereo != 0;
  if (bits != nullptr) *bits = e->bits;
  if (isSigned != nullptr) *isSigned = e->isSigned != 0;
  if (file != nullptr) *file = e->file;
  if (start != nullptr) *start = e->start;
  if (delay != nullptr) *delay = e->delay;
  return true;
}

int32_t TailleBufferEntree(int16_t device) {
  const EntreeDigitale* e = GetEntreeDigitale(device);
  // In 16-bit values, not bytes or frames: 176400 bytes give 88200.
  return e != nullptr ? e->bufferSize / 2 : 0;
}

// Copies the buffer completed last into a new block that the caller must dispose of. Returns the
// ring's count of filled buffers, or -1 with a count of 0 when there is no entry, no place for the
// result or no memory.
int32_t CopieDernierBufferEntree(int16_t device, int16_t** buffer, int32_t* count) {
  if (buffer != nullptr) *buffer = nullptr;
  if (count != nullptr) *count = 0;
  const EntreeDigitale* e = GetEntreeDigitale(device);
  if (e == nullptr || buffer == nullptr) return -1;
  // The one before the buffer being filled; when that is buffer 0, the last of the ring.
  const int16_t dernier = static_cast<int16_t>(e->ring.indexTampon == 0 ? e->bufferCount - 1 : e->ring.indexTampon - 1);
  // An odd last byte is dropped.
  auto* copie = reinterpret_cast<int16_t*>(IxelNewPtr(e->bufferSize / 2 * 2, FourCC("glbi")));
  if (copie == nullptr) return -1;
  std::memcpy(copie, e->buffers[dernier], static_cast<size_t>(e->bufferSize / 2 * 2));
  *buffer = copie;
  if (count != nullptr) *count = e->bufferSize / 2;
  return e->ring.nbRemplis;
}

// The device is closed before the buffers it fills are freed. When the file is kept, its slot must
// have been read from the entry beforehand, because the entry is gone afterwards.
void FermeEntreeDigitale(EntreeDigitale* e, bool deleteFile) {
  if (e == nullptr || !e->opened) return;
  FermeEnregistrementAudio();
  if (deleteFile && e->file > 0) TempDispose(e->file);
  Retire(e);
  Libere(e);
}

void FermeEntreeDigitaleNo(int16_t device, bool deleteFile) { FermeEntreeDigitale(GetEntreeDigitale(device), deleteFile); }

void InstalleAffichageEntreeAudio(AfficheNiveauEntreeProc niveau, AfficheVoyantProc voyant) {
  gAfficheNiveau = niveau;
  gAfficheVoyant = voyant;
}
void AfficheNiveauEntree(int16_t level) {
  // Kept even with no display installed, so the level can still be read back.
  gNiveauAffiche = level;
  if (gAfficheNiveau != nullptr) gAfficheNiveau(level);
}
void AfficheClignotementEnregistrement(bool on) {
  gClignotementAffiche = on;
  if (gAfficheVoyant != nullptr) gAfficheVoyant(on);
}
int16_t GetNiveauEntreeAffiche() { return gNiveauAffiche; }
bool GetClignotementAffiche() { return gClignotementAffiche; }

void AnnuleEnregistrementAudio() {
  ++gAnnules;
  AnnuleIndicateurAudio();
}
int32_t GetNbEnregistrementsAnnules() { return gAnnules; }
