/*
 * Writes the streams held in a shared editor state into audio tracks of a score, making tracks
 * where none is given. Callers fill that state first; the write then trims measures if the
 * document asks for it, copies the frames in blocks into one or two tracks, and lets the score's
 * measures follow. Each successful track write is also reported to a record for scripts, which is
 * kept only while its flag is on.
 */
#include "engine/dialogs/samples/EcritureSonPistes.h"

#include <algorithm>
#include <vector>

#include "engine/audio/Flux.h"
#include "engine/drawing/TempsAudio.h"
#include "engine/dialogs/samples/InsertionAudio.h"
#include "engine/editing/SuppressionMesures.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/ModesVue.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/TableMesures.h"
#include "engine/selection/ScrapSon.h"
#include "toolkit/core/StateResets.h"

namespace {

constexpr int32_t kBlocEcritureSon = 4096;
constexpr int16_t kDerniereMesureCoupe = 9999;

struct EtatEcritureSon {
  EtatEditeurEchantillon editeur;
  EcritureScript script;
  bool signale = false;
};
EtatEcritureSon gEcritureSon;
[[maybe_unused]] const bool kEcritureSonReset =
    RegisterStateReset(StateLayer::kEngine, [] { gEcritureSon = EtatEcritureSon{}; });

// The marker's storage: its address is never a staff.
char gMarqueurInchangee = 0;  // Stays across resets: only its address is used.

// The trimming flag: the measures after the one holding the sound's end go.
void CoupeApresSon(PartitionHandle score, const EtatEditeurEchantillon& e) {
  DocumentPartition* doc = (*score)->document;
  if (doc == nullptr || !doc->coupeApresSon || e.principal == 0 || e.rate <= 0) return;
  const int32_t ticks = EchantillonsVersTicks(score, e.rate, LongueurFlux(e.principal));
  // The measure after the one where the sound ends: if the end falls in measure 4 of a 10-measure
  // score, m is 5 and the 5 measures from there are removed.
  const int32_t m = acces_evenements::MesureDe(score, ticks) + 1;
  const int32_t fin = std::min<int32_t>((*score)->measureCount, kDerniereMesureCoupe);
  if (m < fin) SupprimeMesures(score, static_cast<int16_t>(m), static_cast<int16_t>(fin - m), true, true, SuppressionTout, true);
}

void SignalePiste(PartitionHandle score, int32_t position, int32_t rate, PorteeHandle first, PorteeHandle second) {
  // Widened to 64 bits because position * 1000 passes the int32_t range after 2147483 frames,
  // under 49 seconds at 44100; 88200 frames at that rate give 2000 ms.
  const int32_t ms = rate > 0 ? static_cast<int32_t>(static_cast<int64_t>(position) * 1000 / rate) : 0;
  SignaleEcritureScript((*score)->document, ms, first, second);
}

int16_t IndexPortee(PartitionHandle score, PorteeHandle staff) {
  for (int16_t i = 0; i < (*score)->staffCount; ++i)
    if ((*score)->staves[i] == staff) return i;
  return -1;
}

}  // namespace

EtatEditeurEchantillon& GetEtatEditeurEchantillon() { return gEcritureSon.editeur; }

bool EcritFluxDansPiste(PorteeHandle staff, int16_t source, int32_t position, int16_t kind, int16_t option,
                        int32_t start, int32_t end) {
  if (staff == nullptr || (*staff)->kind != TypePorteeAudio || (*staff)->streamNumber == 0 || source == 0) return false;
  const int16_t dest = (*staff)->streamNumber;
  position = std::max(position, 0);
  start = std::max(start, 0);
  const int32_t n = std::max(std::min(end, LongueurFlux(source)) - start, 0);
  // Room is opened before the copy starts, so no sample has been written when the insertion is
  // refused.
  if (kind == 1 && !InsereEspacePisteNumerique(staff, position, n, option)) return false;
  // The stream is lengthened only when needed: writing 300 frames at 900 into a stream of 1000
  // makes it 1200.
  if (LongueurFlux(dest) < position + n) SetLongueurFlux(dest, position + n);
  std::vector<int32_t> t(kBlocEcritureSon);
  for (int32_t p = 0; p < n; p += kBlocEcritureSon) {
    const int32_t k = std::min(kBlocEcritureSon, n - p);
    ReadFlux32Pos(source, start + p, t.data(), k);
    if (kind == 2)
      MixeDataPisteNumerique(dest, position + p, t.data(), FrequenceFlux(dest), 32, k);
    else
      WriteFlux32bPos(dest, position + p, t.data(), k);
  }
  return true;
}

bool EcritSonDansPartition(PartitionHandle score, PorteeHandle staff, PorteeHandle second, int32_t position,
                           int16_t kind, int16_t option) {
  if (score == nullptr) return false;
  // A copy, so later changes to the shared state do not reach this write.
  const EtatEditeurEchantillon e = gEcritureSon.editeur;
  CoupeApresSon(score, e);
  const bool stereo = e.droite != 0 && e.mode == 1;
  if (staff == nullptr) {
    staff = NouvellePisteAudio(score, e.rate, e.bits, static_cast<int16_t>(stereo ? 0 : 64));
    if (staff == nullptr) return false;
    // A new track has nothing to insert into or mix with, so the samples are simply written.
    kind = 0;
  }
  bool ok = false;
  if (e.mode == 2) {
    ok = EcritFluxDansPiste(staff, e.fluxMode2, position, kind, option, e.debut, e.fin);
    if (ok) {
      SignalePiste(score, position, e.rate, staff, PorteeEcritureInchangee());
      (*staff)->pan = 64;
    }
  } else if (e.mode == 1) {
    ok = EcritFluxDansPiste(staff, e.principal, position, kind, option, e.debut, e.fin);
    if (ok) SignalePiste(score, position, e.rate, staff, PorteeEcritureInchangee());
    // The right channel is tried only once the left is written, and its own result does not change
    // ok. A null second gets a new track placed just after the first; if that track cannot be
    // made, EcritFluxDansPiste refuses the null staff.
    if (ok && e.droite != 0) {
      int16_t kindDroite = kind;
      if (second == nullptr) {
        second = NouvellePisteAudio(score, e.rate, e.bits, 127);
        if (second != nullptr) DeplacePortee(score, second, static_cast<int16_t>(IndexPortee(score, staff) + 1));
        kindDroite = 0;
      }
      if (EcritFluxDansPiste(second, e.droite, position, kindDroite, option, e.debut, e.fin))
        SignalePiste(score, position, e.rate, PorteeEcritureInchangee(), second);
    }
  } else {
    ok = EcritFluxDansPiste(staff, e.fluxMode0 != 0 ? e.fluxMode0 : e.principal, position, kind, option, e.debut, e.fin);
    if (ok) SignalePiste(score, position, e.rate, staff, PorteeEcritureInchangee());
  }
  DocumentPartition* doc = (*score)->document;
  if (doc != nullptr) {
    FinaliseAjoutPistes(doc);
    RedessineDocument(doc);
  } else {
    AjusteNbMesures(score, true);
  }
  return ok;
}

bool EcritSonDansPistes(DocumentPartition* doc, PorteeHandle staff, PorteeHandle second, int32_t position,
                        int16_t kind, int16_t option) {
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  const bool ok = EcritSonDansPartition(doc->currentScore, staff, second, position, kind, option);
  EngineActiveDocument(doc, nullptr);
  return ok;
}

PorteeHandle PorteeEcritureInchangee() { return reinterpret_cast<PorteeHandle>(&gMarqueurInchangee); }

// The marker lets a stereo pair be recorded in two calls, the first setting premiere and the
// second seconde without clearing the other; such a pair therefore adds 2 to nombre. A null staff
// is stored as null, and a negative ms keeps the earlier time.
void SignaleEcritureScript(DocumentPartition* doc, int32_t ms, PorteeHandle first, PorteeHandle second) {
  if (!gEcritureSon.signale) return;
  EcritureScript& s = gEcritureSon.script;
  s.doc = doc;
  if (ms >= 0) s.millisecondes = ms;
  if (first != PorteeEcritureInchangee()) s.premiere = first;
  if (second != PorteeEcritureInchangee()) s.seconde = second;
  ++s.nombre;
}

void SetSignaleEcritureScript(bool on) {
  gEcritureSon.signale = on;
  gEcritureSon.script = EcritureScript{};
}

const EcritureScript& GetEcritureScript() { return gEcritureSon.script; }
