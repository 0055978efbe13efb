/*
 * Edits ranges of sample streams in place (sign inversion, time reversal, mean removal, gain,
 * fade) and offers these as commands on the selected audio tracks, with dialogs for their
 * settings. A command runs its dialog first if it has one, then AppliqueSelection converts the
 * selected times to frames at a track's own rate and calls the stream operation. The operations
 * work chunk by chunk on 32-bit samples under lock 257 and return 1 to go on or 0 when stopped,
 * which ends the command. Dialogs hand their values over through gReglagesFlux, so it must be
 * filled before a gain or fade runs. Two commands work differently: one moves the selection's ends
 * to sign changes, the other inserts or deletes silence.
 */
#include "engine/dialogs/samples/EditionFlux.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/selection/Selection.h"
#include "engine/utils/EngineUtils.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/audio/Flux.h"
#include "engine/audio/TempsLecture.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialoghelpers/Progression.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/Potards.h"
#include "engine/drawing/TempsAudio.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/prefs/Interruption.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/Portee.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/TimeModel.h"
#include "engine/selection/ScrapSon.h"
#include "engine/score/Partition.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int16_t kAlerteMemoireFlux = 405;
constexpr int16_t kCurseurAttenteFlux = 39;
constexpr int16_t kTitreProgressionFlux = 13;
constexpr int16_t kTexteVolume = 16, kTexteFondu = 17, kTexteInverseTemps = 18, kTexteInversePhase = 19,
                  kTexteOffset = 20;

// Shared by the dialogs, which start from these values and store the new ones, and by VolumeFlux,
// FonduFlux and the silence command, which read them.
ReglagesEditionFlux gReglagesFlux;
void ResetReglagesEditionFlux() { gReglagesFlux = ReglagesEditionFlux{}; }
// The constant exists for the side effect of its initialiser, which registers the reset at program
// start.
[[maybe_unused]] const bool kReglagesReset = RegisterStateReset(StateLayer::kEngine, ResetReglagesEditionFlux);

// The limits are tested before the cast because converting an out-of-range double to int32_t is
// undefined. The upper test uses 2^31 itself: 2147483647.5 passes it and truncates to 2147483647,
// which still fits.
int32_t SatureFlux(double v) {
  if (v >= 2147483648.0) return INT32_MAX;
  if (v < -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(std::trunc(v));
}

// Size in bytes, not samples. The floor of 16384 keeps the chunk sizes divided out of it above
// zero, without which the chunk loops would not advance.
int32_t TailleTamponFlux() { return std::max<int32_t>(ReglagesGeneraux().tailleBufferNumerique, 16384); }

// A pointer block freed on leaving.
struct BlocFlux {
  // Null when the allocation fails, so users test it before the first read. Copying is deleted
  // because two owners would free the same block twice.
  int32_t* p = nullptr;
  explicit BlocFlux(int32_t bytes) : p(reinterpret_cast<int32_t*>(IxelNewPtr(bytes, FourCC("edfx")))) {}
  ~BlocFlux() { IxelDisposePtr(reinterpret_cast<Ptr>(p)); }
  BlocFlux(const BlocFlux&) = delete;
  BlocFlux& operator=(const BlocFlux&) = delete;
};

// Lock 257 for the whole pass.
struct VerrouFlux {
  VerrouFlux() { VerrouilleSon2(); }
  ~VerrouFlux() { DeverrouilleSon2(); }
  VerrouFlux(const VerrouFlux&) = delete;
  VerrouFlux& operator=(const VerrouFlux&) = delete;
};

// True means the user asked to stop; the callers decide whether to quit at once or finish their
// pass.
bool AvanceFlux(int32_t done) { return AvanceProgression(done, kOwnerEditionFlux); }

// Reads, changes and writes back every chunk of [start, end) in order; polls the user's stop
// before each chunk when asked. 1, or 0 when stopped (the chunk in hand is finished).
template <typename Change>
int16_t ParcoursChunks(int16_t stream, int32_t start, int32_t end, int32_t* buffer, int32_t chunk, bool poll,
                       Change change) {
  // With 10000 frames and a chunk of 4096 the passes take 4096, 4096 and 1808 frames. The change
  // is called in stream order, so it may carry state from one chunk to the next, as the fade does
  // with its gain. After a stop, the chunks already written stay changed and the rest keep their
  // old samples.
  int32_t done = 0;
  for (int32_t pos = start; pos < end;) {
    const bool arret = poll && UserAbortRequested();
    const int32_t n = std::min(chunk, end - pos);
    ReadFlux32Pos(stream, pos, buffer, n);
    change(buffer, n);
    WriteFlux32bPos(stream, pos, buffer, n);
    pos += n;
    done += n;
    if (AvanceFlux(done) || arret) return 0;
  }
  return 1;
}

// The frame of a one-pass operation: the end lowered, the text shown, the buffer and the lock.
template <typename Pass>
int16_t OperationSurPlage(int16_t stream, int32_t start, int32_t* end, int16_t texte, Pass pass) {
  *end = std::min(*end, LongueurFlux(stream));
  // The end goes back through the pointer because the passes capture the caller's variable by
  // reference and must see the lowered value. An empty range returns 1, so the command goes on to
  // the next staff.
  if (start < 0) start = 0;
  if (start >= *end) return 1;
  SetTexteProgressionListe(texte, kOwnerEditionFlux);
  BlocFlux tampon(TailleTamponFlux());
  if (tampon.p == nullptr) {
    Rappels().alerte(kAlerteMemoireFlux, nullptr);
    return 1;
  }
  // Declared after the buffer, so the lock is released before the buffer is freed. The pass
  // receives its chunk in samples of 4 bytes: 16384 bytes give 4096.
  VerrouFlux verrou;
  return pass(start, tampon.p, TailleTamponFlux() / 4);
}

// Zero is grouped with the negatives: 0 and -5 do not differ, 0 and 5 do.
bool DiffereSigne(int32_t a, int32_t b) { return (a > 0) != (b > 0); }

// Takes no lock itself; CherchePassageZero holds it around its whole series of reads.
int32_t EchantillonFlux(int16_t stream, int32_t position) {
  int32_t x = 0;
  ReadFlux32Pos(stream, position, &x, 1);
  return x;
}

// Times count 100000 units per second: 200000 at a rate of 44100 gives frame 88200. The fraction
// is dropped.
int32_t TempsVersPositionFlux(int32_t temps, int32_t rate) {
  return static_cast<int32_t>(static_cast<double>(temps) * 0.00001 * rate);
}

// The product is made in 64 bits, since 88200 * 100000 already exceeds an int32_t; divided by
// 44100 it gives 200000. A rate of zero or less yields 0 instead of a division by zero.
int32_t PositionVersTempsFlux(int32_t position, int32_t rate) {
  return rate > 0 ? static_cast<int32_t>(static_cast<int64_t>(position) * 100000 / rate) : 0;
}

bool EstPisteAudioFlux(PorteeHandle s) { return s != nullptr && (*s)->kind == 10 && (*s)->streamNumber != 0; }

using FonctionFlux = int16_t (*)(int16_t, int32_t, int32_t);

// Steps 2 to 5 of the commands on the selection.
void AppliqueSelection(DocumentPartition* doc, int16_t kind, FonctionFlux op) {
  // The range is held as times and converted again for each staff, so tracks of different rates
  // are edited over the same stretch of time. Nothing is touched or recorded for undo when there
  // is no selected audio range.
  PartitionHandle score = doc->currentScore;
  PorteeHandle premiere = nullptr;
  int32_t a = 0, b = 0;
  if (score == nullptr || !GetSelectedAudioRange(score, &premiere, &a, &b)) return;
  SetCurseurNum(kCurseurAttenteFlux);
  // A stop asked during an earlier command does not end this one.
  ConsumeUserAbort();
  // Must come before the loop, as the operations overwrite the samples in place.
  EngineRememberUndoStep(doc, 512, kind, 1);
  const int32_t rate0 = (*premiere)->sampleRate;
  // The bar's length is the frame count at the first track's rate.
  DebutProgression(kTitreProgressionFlux, std::max(0, TempsVersPositionFlux(b, rate0) - TempsVersPositionFlux(a, rate0)),
                   kOwnerEditionFlux);
  for (int32_t i = (*premiere)->index; i <= (*score)->lastSelectedStaff && i < (*score)->staffCount; ++i) {
    PorteeHandle s = (*score)->staves[i];
    if (!EstPisteAudioFlux(s)) continue;
    // A track with a current effect is left alone; when it is the first track of the range, the
    // whole command ends there.
    if ((*s)->currentEffect != 0) {
      if (s == premiere) break;
      continue;
    }
    const int32_t rate = (*s)->sampleRate;
    const int16_t r = op((*s)->streamNumber, TempsVersPositionFlux(a, rate), TempsVersPositionFlux(b, rate));
    // Marked before the result is tested, because an operation that was stopped may already have
    // rewritten part of the stream.
    MarquePorteeModifiee(s);
    if (r != 1) break;
  }
  // The loop is left by break, not return, so the progress display opened above is closed on a
  // stop too.
  FinProgression(kOwnerEditionFlux);
  EngineActiveDocument(doc, nullptr);
  InvalideZonePartition(doc, 15);
}

}  // namespace

// Returns a reference, so a caller can set the gain or fade values and run the stream operations
// without a dialog.
ReglagesEditionFlux& GetReglagesEditionFlux() { return gReglagesFlux; }

// Walks outward from p on both sides in turn until a sample's sign differs from the one at p. When
// both sides succeed in the same turn, the lower position wins because it is tested last. From a
// zero sample the walk looks for a positive one.
int32_t CherchePassageZero(int16_t stream, int32_t p) {
  VerrouFlux verrou;
  const int32_t longueur = LongueurFlux(stream);
  const int32_t s0 = EchantillonFlux(stream, p);
  int32_t u = p + 1, d = p - 1;
  for (;;) {
    // Both sides are used up without a sign change: the position is returned unchanged.
    if (u >= longueur && d <= 0) return p;
    int32_t candidat = p;
    if (u < longueur) {
      ++u;
      if (DiffereSigne(EchantillonFlux(stream, u), s0)) candidat = u;
    } else if (s0 != 0) {
      // For a nonzero sample, an exhausted side counts as a crossing; from a zero sample the walk
      // continues on the other side alone.
      candidat = u;
    }
    if (d > 0) {
      --d;
      if (DiffereSigne(EchantillonFlux(stream, d), s0)) candidat = d;
    } else if (s0 != 0) {
      candidat = d;
    }
    if (candidat != p) return candidat;
  }
}

// Works through a temporary file, since writing reversed samples straight back would overwrite
// frames not yet read. The first pass reads from the end backwards and fills the file, the second
// copies the file over the range.
int16_t InverseTempsFlux(int16_t stream, int32_t start, int32_t end) {
  end = std::min(end, LongueurFlux(stream));
  if (start < 0) start = 0;
  if (start >= end) return 1;
  const int32_t count = end - start;
  SetTexteProgressionListe(kTexteInverseTemps, kOwnerEditionFlux);
  // Two blocks of half the buffer size each; the chunk of an eighth in samples, at 4 bytes a
  // sample, fills one block: 16384 gives 8192 bytes and 2048 samples.
  const int32_t moitie = TailleTamponFlux() / 2;
  BlocFlux lu(moitie), inverse(moitie);
  const int16_t fichier = CreeFichierTemporaire("Actions", 4 * count);
  if (lu.p == nullptr || inverse.p == nullptr || fichier == 0) {
    if (fichier != 0) TempDispose(fichier);
    Rappels().alerte(kAlerteMemoireFlux, nullptr);
    return 1;
  }
  const int32_t chunk = TailleTamponFlux() / 8;
  SetMaxProgression(count, kOwnerEditionFlux);
  int16_t result = 1;
  {
    VerrouFlux verrou;
    int32_t done = 0;
    bool arret = false;
    // For samples 1 2 3 4 5 and a chunk of 2, the file receives 5 4, then 3 2, then 1. Reversing
    // inside each chunk and taking the chunks from the end gives the full reversal.
    for (int32_t pos = end; pos > start && !arret;) {
      const int32_t n = std::min(chunk, pos - start);
      pos -= n;
      ReadFlux32Pos(stream, pos, lu.p, n);
      for (int32_t i = 0; i < n; ++i) inverse.p[i] = lu.p[n - 1 - i];
      EcritFichierTemporaire(inverse.p, 4, n, fichier);
      done += n;
      arret = AvanceFlux(done);
    }
    // A stop in the first pass leaves the stream untouched, as nothing has been written to it yet.
    if (arret) {
      result = 0;
    } else {
      SetPosFichierTemporaire(fichier, 0);
      done = 0;
      for (int32_t pos = start; pos < end;) {
        const int32_t n = std::min(chunk, end - pos);
        LitFichierTemporaire(lu.p, 4, n, fichier);
        WriteFlux32bPos(stream, pos, lu.p, n);
        pos += n;
        done += n;
        // A stop here is reported but does not leave the loop, so the range never ends up half
        // reversed.
        if (AvanceFlux(done)) result = 0;
      }
    }
  }
  TempDispose(fichier);
  return result;
}

int16_t InversePhaseFlux(int16_t stream, int32_t start, int32_t end) {
  return OperationSurPlage(stream, start, &end, kTexteInversePhase, [&](int32_t a, int32_t* buffer, int32_t chunk) {
    return ParcoursChunks(stream, a, end, buffer, chunk, true, [](int32_t* x, int32_t n) {
      // INT32_MIN has no positive counterpart in 32 bits and negating it would overflow, so it
      // becomes INT32_MAX.
      for (int32_t i = 0; i < n; ++i) x[i] = x[i] == INT32_MIN ? INT32_MAX : -x[i];
    });
  });
}

// Two passes: the first sums the range, the second subtracts the mean. Samples 10, 14, 12 have the
// mean 12 and become -2, 2, 0. A stop in the first pass changes nothing.
int16_t SupprimeOffsetFlux(int16_t stream, int32_t start, int32_t end) {
  return OperationSurPlage(stream, start, &end, kTexteOffset, [&](int32_t a, int32_t* buffer, int32_t chunk) -> int16_t {
    double somme = 0;
    int32_t done = 0;
    for (int32_t pos = a; pos < end;) {
      const int32_t n = std::min(chunk, end - pos);
      ReadFlux32Pos(stream, pos, buffer, n);
      for (int32_t i = 0; i < n; ++i) somme += buffer[i];
      pos += n;
      done += n;
      if (AvanceFlux(done)) return 0;
    }
    // Truncated toward zero, so a mean between -1 and 1 counts as no offset and the stream is not
    // written. The division is by a nonzero count because empty ranges were turned away earlier.
    const int32_t moyenne = static_cast<int32_t>(std::trunc(somme * (1.0 / (end - a))));
    if (moyenne == 0) return 1;
    int16_t result = 1;
    done = 0;
    for (int32_t pos = a; pos < end;) {
      const int32_t n = std::min(chunk, end - pos);
      ReadFlux32Pos(stream, pos, buffer, n);
      for (int32_t i = 0; i < n; ++i) buffer[i] = SatureFlux(static_cast<double>(buffer[i]) - moyenne);
      WriteFlux32bPos(stream, pos, buffer, n);
      pos += n;
      done += n;
      // The loop runs on after a stop; otherwise the part already shifted would meet the unshifted
      // rest with a step.
      if (AvanceFlux(done)) result = 0;
    }
    return result;
  });
}

int16_t VolumeFlux(int16_t stream, int32_t start, int32_t end) {
  return OperationSurPlage(stream, start, &end, kTexteVolume, [&](int32_t a, int32_t* buffer, int32_t chunk) -> int16_t {
    // The gain is a percentage: 50 halves the samples. When normalising, this factor is replaced
    // by one drawn from the peak.
    float facteur = static_cast<float>(gReglagesFlux.gain * 0.01);
    if (gReglagesFlux.normalise) {
      double crete = 0;
      int32_t done = 0;
      for (int32_t pos = a; pos < end;) {
        const bool arret = UserAbortRequested();
        const int32_t n = std::min(chunk, end - pos);
        ReadFlux32Pos(stream, pos, buffer, n);
        // The absolute value is taken in double, where that of INT32_MIN is representable.
        for (int32_t i = 0; i < n; ++i) crete = std::max(crete, std::fabs(static_cast<double>(buffer[i])));
        pos += n;
        done += n;
        if (AvanceFlux(done) || arret) return 0;
      }
      // At gain 100 the peak is brought to 2147418112, just under the 32-bit maximum: a peak of
      // 1073709056 gives a factor of 2. A silent range keeps the factor 1 rather than dividing by
      // zero.
      facteur = crete == 0 ? 1.0f : static_cast<float>(gReglagesFlux.gain * 21474181.12 / crete);
    }
    return ParcoursChunks(stream, a, end, buffer, chunk, true, [facteur](int32_t* x, int32_t n) {
      for (int32_t i = 0; i < n; ++i) x[i] = SatureFlux(static_cast<double>(x[i]) * facteur);
    });
  });
}

int16_t FonduFlux(int16_t stream, int32_t start, int32_t end) {
  return OperationSurPlage(stream, start, &end, kTexteFondu, [&](int32_t a, int32_t* buffer, int32_t chunk) {
    const float niveau = static_cast<float>(gReglagesFlux.niveauFondu * 0.01);
    // The level is held to at least 0.001 because the exponential ramp divides by the starting
    // gain and could not climb from zero.
    const float g0 = gReglagesFlux.fonduEntrant ? std::max(niveau, 0.001f) : 1.0f;
    const float g1 = gReglagesFlux.fonduEntrant ? 1.0f : std::max(niveau, 0.001f);
    const int32_t count = end - a;
    const bool exponentiel = gReglagesFlux.fonduExponentiel;
    // The step is chosen so that the end gain falls on the frame after the range. Fading in from
    // 50 over 4 frames linearly gives 0.5, 0.625, 0.75, 0.875; from 25 over 2 frames
    // exponentially, the ratio is 2 and the gains are 0.25 and 0.5.
    const float r = exponentiel ? static_cast<float>(std::pow(static_cast<double>(g1) / g0, 1.0 / count))
                                : (g1 - g0) / static_cast<float>(count);
    // Lives outside the chunk function and is captured by reference, so the ramp continues across
    // chunk borders instead of restarting.
    float g = g0;
    return ParcoursChunks(stream, a, end, buffer, chunk, true, [&](int32_t* x, int32_t n) {
      for (int32_t i = 0; i < n; ++i) {
        x[i] = SatureFlux(static_cast<double>(static_cast<float>(x[i]) * g));
        g = exponentiel ? g * r : g + r;
      }
    });
  });
}

// ---- Dialogs ------------------------------------------------------------------------------

namespace {

constexpr int16_t kItemOKFlux = 1, kItemAnnulerFlux = 2;

}  // namespace

bool DialogueVolumeFlux() {
  constexpr int16_t kNormalise = 3, kPotard = 4;
  DialogPtr d = OuvreDialog(1122);
  if (d == nullptr) return false;
  SetDialogDefaultItem(d, kItemOKFlux);
  SetDialogCancelItem(d, kItemAnnulerFlux);
  CreePotardItem(d, kPotard, gReglagesFlux.gain);
  int16_t item = 0;
  do {
    item = DialogueModal(d);
  } while (item > 0 && item != kItemOKFlux && item != kItemAnnulerFlux && item != kNormalise);
  // The normalise item closes the dialog like OK; leaving by any other item turns normalising off.
  gReglagesFlux.normalise = item == kNormalise;
  gReglagesFlux.gain = GetShortPotardItem(d, kPotard);
  FermeDialog(d);
  // A result of zero or less from the modal loop counts as a cancel.
  return item != kItemAnnulerFlux && item > 0;
}

bool DialogueFonduFlux() {
  constexpr int16_t kSortant = 3, kEntrant = 4, kPotard = 5, kExponentiel = 6;
  DialogPtr d = OuvreDialog(1123);
  if (d == nullptr) return false;
  SetDialogDefaultItem(d, kItemOKFlux);
  SetDialogCancelItem(d, kItemAnnulerFlux);
  CreePotardItem(d, kPotard, gReglagesFlux.niveauFondu);
  SetRadioGroupe(d, kSortant, kEntrant, gReglagesFlux.fonduEntrant ? kEntrant : kSortant);
  SetValItem(d, kExponentiel, gReglagesFlux.fonduExponentiel ? 1 : 0);
  int16_t item = 0;
  // Radio buttons and the check box change only on screen here; their states are read back once
  // the loop ends, before the dialog is closed.
  for (;;) {
    item = DialogueModal(d);
    if (item <= 0 || item == kItemOKFlux || item == kItemAnnulerFlux) break;
    if (item == kSortant || item == kEntrant) SetRadioGroupe(d, kSortant, kEntrant, item);
    if (item == kExponentiel) InverseValItem(d, kExponentiel);
  }
  gReglagesFlux.niveauFondu = GetShortPotardItem(d, kPotard);
  gReglagesFlux.fonduEntrant = GetRadioGroupe(d, kSortant, kEntrant) == kEntrant;
  gReglagesFlux.fonduExponentiel = GetValItem(d, kExponentiel) == 1;
  FermeDialog(d);
  return item != kItemAnnulerFlux && item > 0;
}

namespace {

constexpr int16_t kSilInsere = 3, kSilSupprime = 4, kSilDuree = 5, kSilAligne = 6, kSilMesure = 7, kSilTemps = 8;

// Mode 0 inserts, 1 deletes, 2 aligns; lighting one item clears the other two.
void MontreModeSilence(DialogPtr d, int16_t mode) {
  SetValItem(d, kSilInsere, mode == 0 ? 1 : 0);
  SetValItem(d, kSilSupprime, mode == 1 ? 1 : 0);
  SetValItem(d, kSilAligne, mode == 2 ? 1 : 0);
}

}  // namespace

bool DialogueSilencePiste() {
  DialogPtr d = OuvreDialog(1195);
  if (d == nullptr) return false;
  SetDialogDefaultItem(d, kItemOKFlux);
  SetDialogCancelItem(d, kItemAnnulerFlux);
  int16_t mode = gReglagesFlux.modeSilence;
  MontreModeSilence(d, mode);
  SetValTexteItemLong(d, kSilDuree, gReglagesFlux.dureeSilence);
  SetValTexteItemLong(d, kSilMesure, gReglagesFlux.mesureCible);
  SetValTexteItemLong(d, kSilTemps, static_cast<int32_t>(gReglagesFlux.tempsCible));
  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    if (item <= 0 || item == kItemOKFlux || item == kItemAnnulerFlux) break;
    if (item == kSilInsere) mode = 0;
    if (item == kSilSupprime) mode = 1;
    // Touching the measure or beat field selects alignment, as these fields serve that mode alone.
    if (item == kSilAligne || item == kSilMesure || item == kSilTemps) mode = 2;
    // The duration serves both insertion and deletion, so editing it leaves mode 1 as it is and
    // only takes alignment back to insertion.
    if (item == kSilDuree && mode == 2) mode = 0;
    MontreModeSilence(d, mode);
  }
  gReglagesFlux.modeSilence = mode;
  gReglagesFlux.dureeSilence = GetValTexteItemLong(d, kSilDuree);
  gReglagesFlux.mesureCible = GetValTexteItemLong(d, kSilMesure);
  gReglagesFlux.tempsCible = GetFloatTexteItem(d, kSilTemps);
  FermeDialog(d);
  return item != kItemAnnulerFlux && item > 0;
}

// ---- Commands -----------------------------------------------------------------------------

void SupprimeOffsetPisteNumerique(DocumentPartition* doc) {
  if (doc != nullptr) AppliqueSelection(doc, 128, SupprimeOffsetFlux);
}
void InverseTempsPisteNumerique(DocumentPartition* doc) {
  if (doc != nullptr) AppliqueSelection(doc, 127, InverseTempsFlux);
}
void InversePhasePisteNumerique(DocumentPartition* doc) {
  if (doc != nullptr) AppliqueSelection(doc, 126, InversePhaseFlux);
}
void VolumePisteNumerique(DocumentPartition* doc) {
  // The dialog comes first in the condition, so a cancel leaves neither an undo step nor a change.
  if (doc != nullptr && DialogueVolumeFlux()) AppliqueSelection(doc, 129, VolumeFlux);
}
void FonduPisteNumerique(DocumentPartition* doc) {
  if (doc != nullptr && DialogueFonduFlux()) AppliqueSelection(doc, 130, FonduFlux);
}

// Moves the ends of the selection and leaves the samples alone. Both ends are searched separately
// in the first selected track, whose stream and rate decide for the whole selection.
void CalePassageZeroPisteNumerique(DocumentPartition* doc) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  PorteeHandle piste = nullptr;
  int32_t a = 0, b = 0;
  if (score == nullptr || !GetSelectedAudioRange(score, &piste, &a, &b)) return;
  if ((*piste)->currentEffect != 0 || (*piste)->streamNumber == 0) return;
  SetCurseurNum(kCurseurAttenteFlux);
  const int32_t rate = (*piste)->sampleRate;
  const int16_t flux = (*piste)->streamNumber;
  const int32_t longueur = LongueurFlux(flux);
  // The answers may lie just outside the stream: they are kept inside it.
  const int32_t pa = std::clamp(CherchePassageZero(flux, TempsVersPositionFlux(a, rate)), 0, longueur);
  const int32_t pb = std::clamp(CherchePassageZero(flux, TempsVersPositionFlux(b, rate)), 0, longueur);
  (*score)->audioSelection = 1;
  (*score)->audioSelectionPos[0] = PositionVersTempsFlux(pa, rate);
  (*score)->audioSelectionPos[1] = PositionVersTempsFlux(pb, rate);
  MarquePorteeModifiee(piste);
  EngineActiveDocument(doc, nullptr);
  InvalideZonePartition(doc, 15);
}

void SilencePisteNumerique(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr || !DialogueSilencePiste()) return;
  PartitionHandle score = doc->currentScore;
  PorteeHandle piste = nullptr;
  int32_t p = 0;
  if (!GetPositionAudioSelection(doc, &piste, &p)) return;
  if ((*score)->firstSelectedStaff != (*score)->lastSelectedStaff)
    EngineRememberUndoStep(doc, 512, 123, 0);
  else
    EngineRememberUndoStepForPart(piste, 123);
  const ReglagesEditionFlux& r = gReglagesFlux;
  // The upper bound is at least the track found, so that track is handled even when the last
  // selected staff lies above it.
  for (int32_t i = (*piste)->index; i <= std::max<int32_t>((*score)->lastSelectedStaff, (*piste)->index) &&
                                    i < (*score)->staffCount;
       ++i) {
    PorteeHandle s = (*score)->staves[i];
    if (!EstPisteAudioFlux(s)) continue;
    const int32_t rate = (*s)->sampleRate;
    // The duration in milliseconds is converted at each track's own rate, so the silence lasts
    // equally long on all of them.
    const int32_t d = MillisecondesVersEchantillons(rate, r.dureeSilence);
    if (r.modeSilence == 0) {
      if (d > 0) InsereSilencePisteNumerique(s, p, d);
    } else if (r.modeSilence == 1) {
      // There are only p frames before the position: with p 1000 and a duration of 1500 frames,
      // frames 0 to 1000 are removed.
      if (p - d < 0)
        SupprimeSamplesPisteNumerique(s, 0, p);
      else
        SupprimeSamplesPisteNumerique(s, p - d, d);
      p = std::max(p - d, 0);
    } else {
      // Measures and beats are entered from 1 and used from 0. Beat 2.5 becomes 1.5, passed on as
      // beat 1 and 50 hundredths. A value below 1 is kept as it is, and a negative one is raised
      // by whole beats: -0.25 becomes 0.75.
      const int32_t m = std::max<int32_t>(r.mesureCible - 1, 0);
      double b = r.tempsCible >= 1 ? r.tempsCible - 1.0 : r.tempsCible;
      while (b < 0) b += 1.0;
      const int32_t entier = static_cast<int32_t>(b);
      const int32_t centiemes = static_cast<int32_t>((b - entier) * 100.0);
      const int32_t t = GetPositionDansMesure(score, GetTempsBattue(score, m, entier, centiemes), false);
      const int32_t cible = TempsToEchantillons(score, rate, t);
      // Brings the sound at p to the target: with p 1000 and target 1500, 500 frames are inserted
      // at p; with p 2000, the 500 frames from 1500 are removed. Equal positions need no edit.
      if (p < cible)
        InsereSilencePisteNumerique(s, p, cible - p);
      else if (p > cible)
        SupprimeSamplesPisteNumerique(s, cible, p - cible);
    }
    MarquePorteeModifiee(s);
  }
  // Done once after all staves are edited: the old calculations are invalidated before the
  // recalculation, and the display is refreshed afterwards.
  InvalideCalculsPartition(score, 7);
  RecalculePartition(score, 7);
  InvalideZonePartition(doc, 15);
  EngineActiveDocument(doc, nullptr);
}
