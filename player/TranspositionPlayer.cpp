/*
 * Transposes the score or its instruments, during play as well as at rest. Each kind keeps a
 * requested and an applied amount in PlayerInstance, and only the difference is sent to the
 * engine, so applying twice changes nothing more. A change made while the score plays goes through
 * TrPlAvecRelance, which stops, applies and restarts.
 */
#include "player/GluePlayer.h"

#include <algorithm>

#include "engine/editing/Transposition.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/Playback.h"
#include "engine/score/Document.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/windows/IxelMouseKeys.h"

namespace {

bool TrPlJoue(const PlayerInstance* p) {
  return p->document != nullptr && p->document->currentScore != nullptr && EstPartitionJouee(p->document->currentScore);
}

// Stops the play where it is, runs the change, and plays on from there.
template <typename Changement>
void TrPlAvecRelance(PlayerInstance* p, Changement changement) {
  // Read before the stop, which ends the play it belongs to; it is restored only once the restart
  // has succeeded.
  const int32_t position = std::max(GetPositionLecture(), 1);
  StoppeLecture(1, 0);
  changement();
  if (DemarreLecture(p->document)) {
    SetPlayerJouant(p);
    SetPositionSiLecture(position);
  } else if (GetPlayerJouant() == p) {
    SetPlayerJouant(nullptr);
  }
}

}  // namespace

void AppliqueTranspositionPartition(PlayerInstance* p) {
  if (p == nullptr || p->document == nullptr || p->document->currentScore == nullptr) return;
  int32_t reste = p->transposeRequest - p->transposeApplied;
  while (reste != 0) {
    // The difference goes out in steps of at most an octave: 30 becomes 12, 12 and 6, and -15
    // becomes -12 and -3.
    const int32_t pas = std::clamp(reste, -12, 12);
    TransposePartition(p->document, static_cast<int16_t>(pas));
    reste -= pas;
  }
  p->transposeApplied = p->transposeRequest;
}

void AppliqueTranspositionInstruments(PlayerInstance* p) {
  if (p == nullptr || p->document == nullptr || p->document->currentScore == nullptr) return;
  if (p->instrumentTransposeRequest != p->instrumentTransposeApplied)
    DecaleTranspositionInstruments(p->document, static_cast<int16_t>(p->instrumentTransposeRequest - p->instrumentTransposeApplied));
  p->instrumentTransposeApplied = p->instrumentTransposeRequest;
}

void PlugInTransposePartition(PlayerInstance* p, int16_t n) {
  if (p == nullptr) return;
  LiberePagesPlayer(p);
  // Here n adds to the earlier request, whereas PlugInTranspose takes an absolute value: 120 plus
  // 12 stops at 127.
  p->transposeRequest = static_cast<int16_t>(std::clamp(p->transposeRequest + n, -127, 127));
  if (TrPlJoue(p))
    TrPlAvecRelance(p, [p] { AppliqueTranspositionPartition(p); });
  else if (p->busy)
    AppliqueTranspositionPartition(p);
  // Without the document the request waits for the next load.
  SetPlayerNeedsRedraw();
  RedessinePlayer(p);
}

void PlugInTranspose(PlayerInstance* p, int16_t semitones) {
  if (p == nullptr) return;
  LiberePagesPlayer(p);
  p->instrumentTransposeRequest = std::clamp<int16_t>(semitones, -12, 12);
  if (TrPlJoue(p))
    TrPlAvecRelance(p, [p] { AppliqueTranspositionInstruments(p); });
  else if (p->busy)
    AppliqueTranspositionInstruments(p);
}

void ReglageTranspositionPlayer(PlayerInstance* p) {
  if (p == nullptr) return;
  Point souris{};
  GetMouse(&souris);
  OuvreCurseurPopup(souris.h, souris.v, p->instrumentTransposeRequest, -12, 12, "Transpose");
  while (Button()) {
    const int16_t v = ValeurCurseurPopup();
    // Without this test, a playing score would be stopped and restarted on every tick of the hold,
    // even with the slider at rest.
    if (v != p->instrumentTransposeRequest) PlugInTranspose(p, v);
    uint32_t fin = 0;
    Delay(1, &fin);
  }
  RedessinePlayer(p);
}
