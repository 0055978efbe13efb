#include "engine/playback/FluxAudio.h"
#include "engine/playback/JeuPrepare.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/playback/Anticipation.h"
#include "engine/playback/EtatLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/synth/Synthe.h"
#include "engine/utils/EngineUtils.h"
#include "engine/audio/EchantillonsPCM.h"
#include "engine/audio/Flux.h"
#include "engine/audio/TempsLecture.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/Partition.h"
#include "engine/score/TimeModel.h"
#include "engine/utils/MetronomeDecompte.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Blocks of a ring: about 1.3 s at 5 ms a block.
constexpr int16_t kBlocsAnneau = 256;
// Blocks a fill reads a stream at most, so that no pass holds lock 257 long.
constexpr int32_t kBlocsParPasse = 100;

struct EtatFluxAudio {
  FluxAudio* entrees = nullptr;  // one per channel of the channel table
  int32_t nb = 0;
  PartitionHandle partition = nullptr;
  std::atomic<bool> remplissage{false};
  std::atomic<bool> ouvert{false};  // entries exist (read by the sound service without the lock)
};
EtatFluxAudio gFlux;

// The indexes both threads move: the filler under lock 257, the mix without it.
template <typename T>
T Lit(T& x) {
  return std::atomic_ref<T>(x).load();
}
template <typename T>
void Ecrit(T& x, T v) {
  std::atomic_ref<T>(x).store(v);
}
void AvanceBlocFichier(FluxAudio& e) {
  std::atomic_ref<int32_t> b(e.blocFichier);
  int32_t v = b.load();
  while (v >= 0 && !b.compare_exchange_weak(v, v + 1)) {
  }
}

void LibereEntrees() {
  gFlux.ouvert = false;
  for (int32_t i = 0; gFlux.entrees != nullptr && i < gFlux.nb; ++i) {
    if (gFlux.entrees[i].anneau != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(gFlux.entrees[i].anneau));
    if (gFlux.entrees[i].liste != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(gFlux.entrees[i].liste));
  }
  if (gFlux.entrees != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(gFlux.entrees));
  gFlux.entrees = nullptr;
  gFlux.nb = 0;
  gFlux.partition = nullptr;
}
void ResetFlux() {
  LibereEntrees();
  gFlux.remplissage = false;
}
[[maybe_unused]] const bool kFluxReset = RegisterStateReset(StateLayer::kEngine, ResetFlux);

FluxAudio* Entree(int32_t canal) {
  if (gFlux.entrees == nullptr || canal < 0 || canal >= gFlux.nb) return nullptr;
  FluxAudio* e = &gFlux.entrees[canal];
  return e->libre || !e->flux || e->anneau == nullptr ? nullptr : e;
}

PorteeHandle PorteeFlux(const FluxAudio& e) {
  PartitionHandle score = gFlux.partition;
  if (score == nullptr || (*score)->staves == nullptr || e.portee < 0 || e.portee >= (*score)->staffCount)
    return nullptr;
  return (*score)->staves[e.portee];
}

// The staff's volume in 1/64: its 0..127 volume, 127 giving unity.
int16_t VolumePortee(PorteeHandle staff) {
  const int32_t v = std::clamp<int32_t>((*staff)->volume, 0, 127);
  return static_cast<int16_t>(v * 64 / 127);
}

// One ring block filled from the track (zeros past its ends or on a failed read).
void RemplitBloc(FluxAudio& e, PorteeHandle staff, int32_t j) {
  int32_t* bloc = e.anneau + static_cast<size_t>(j) * static_cast<size_t>(e.tailleBloc);
  const int32_t fichier = Lit(e.blocFichier);
  const int64_t debut = int64_t{fichier} * e.tailleBloc;
  bool lu = false;
  if (staff != nullptr && fichier >= 0 && debut + e.tailleBloc <= LongueurFluxPiste(staff))
    lu = LitEchantillonsPiste(staff, static_cast<int32_t>(debut), bloc, e.tailleBloc);
  else if (staff != nullptr && fichier >= 0 && debut < LongueurFluxPiste(staff)) {
    // The track's last, partial block.
    const int32_t reste = static_cast<int32_t>(LongueurFluxPiste(staff) - debut);
    std::memset(bloc, 0, sizeof(int32_t) * static_cast<size_t>(e.tailleBloc));
    lu = LitEchantillonsPiste(staff, static_cast<int32_t>(debut), bloc, reste);
  }
  if (!lu) std::memset(bloc, 0, sizeof(int32_t) * static_cast<size_t>(e.tailleBloc));
}

void PrechargeEntree(FluxAudio& e) {
  PorteeHandle staff = PorteeFlux(e);
  int32_t j = Lit(e.indexRemplissage);
  for (int32_t k = 0; k < kBlocsParPasse; ++k) {
    const int32_t lecture = Lit(e.indexLecture);
    int32_t c = j + 1;
    if (c >= e.tailleAnneau) {
      // Before the track starts the ring is filled once to its end.
      if (lecture <= 0) break;
      c = 0;
    }
    if (lecture >= 0 && c == lecture) break;
    bool silence = false;
    if (e.nbListe > 0) {
      int16_t n = Lit(e.entreeListe);
      const SegmentFlux* g = &e.liste[n];
      const int32_t fichier = Lit(e.blocFichier);
      if (g->premier != -1 && g->dernier != -1 && fichier > g->dernier && n + 1 < e.nbListe) {
        g = &e.liste[++n];
        Ecrit(e.entreeListe, n);
        Ecrit(e.blocFichier, g->premier);
      }
      // The end entry: silence from then on.
      if (g->premier == -1 && g->dernier == -1 && n > 0) Ecrit(e.blocFichier, int32_t{-1});
      silence = g->silence != 0;
    }
    if (silence)
      std::memset(e.anneau + static_cast<size_t>(j) * static_cast<size_t>(e.tailleBloc), 0,
                  sizeof(int32_t) * static_cast<size_t>(e.tailleBloc));
    else
      RemplitBloc(e, staff, j);
    AvanceBlocFichier(e);
    // The block is whole before the mix may read it.
    Ecrit(e.indexRemplissage, static_cast<int16_t>(c));
    j = c;
  }
}

bool RenduSynthe(int32_t canal, int32_t volume, int32_t precision, int32_t* out, int32_t n) {
  return MixeBlocFluxAudio(canal, volume, precision, out, n) != 0;
}

void RepositionneSynthe(int32_t canal, int32_t position) { PrepareFluxAudio(canal, position); }

}  // namespace

int32_t GetTailleBlocAudio(int32_t rate) { return EchantillonsParBloc(rate); }

namespace {
// The block of time t through the play order's tempo map (ordre) or the written one.
int32_t BlocDeTemps(PartitionHandle score, const FluxAudio* entry, int32_t t, bool ordre) {
  const int32_t ms = TicksEnMillisecondes(score, std::max(0, t), ordre ? 1 : 0);
  const double trames = ms * static_cast<double>(entry->taux) * 0.001;
  return static_cast<int32_t>(trames / entry->tailleBloc);
}
int8_t TypeLectureScore(PartitionHandle score) {
  return static_cast<int8_t>((*score)->playbackOptions[OptionModePlageLecture]);
}
}  // namespace

int32_t GetBlocFluxAudio(PartitionHandle score, const FluxAudio* entry, int32_t t, bool follow) {
  if (score == nullptr || entry == nullptr || entry->tailleBloc <= 0) return 0;
  if (follow && TypeLectureScore(score) == 1 && (*score)->playOrder != nullptr && (*score)->playOrderCount > 0) {
    // A written time of range play: its measure's first pass.
    const int32_t m = GetMesureAtTemps(score, t);
    if (GetTempsDebutMesure(score, m + 1) > t + 2)
      t = GetPositionDansMesure(score, t, false);
    else
      t = GetPositionDansMesure(score, t + 2, false) - 2;
  }
  return BlocDeTemps(score, entry, t, follow);
}

bool OuvreFluxAudio(PartitionHandle score) {
  FermeFluxAudio();
  const CanalSynthe* table = GetCanauxEffets();
  const int32_t nb = GetNbCanauxEffets();
  if (score == nullptr || table == nullptr || nb <= 0 || (*score)->staves == nullptr) return true;
  bool avecFlux = false;
  for (int32_t i = 1; i < nb; ++i) avecFlux = avecFlux || table[i].flux;
  if (!avecFlux) return true;
  gFlux.entrees = reinterpret_cast<FluxAudio*>(
      IxelNewPtrClear(static_cast<int32_t>(sizeof(FluxAudio)) * nb, FourCC("plnF")));
  if (gFlux.entrees == nullptr) return false;
  gFlux.nb = nb;
  gFlux.partition = score;
  bool ok = true;
  for (int32_t i = 0; i < nb; ++i) {
    FluxAudio& e = gFlux.entrees[i];
    e.libre = 1;
    e.portee = static_cast<int16_t>(i - 1);
    if (i == 0 || !table[i].flux || table[i].alias >= 0 || i - 1 >= (*score)->staffCount) continue;
    PorteeHandle staff = (*score)->staves[i - 1];
    if (staff == nullptr || (*staff)->streamNumber == 0) continue;
    e.taux = FrequenceFlux((*staff)->streamNumber);
    e.bits = BitsFlux((*staff)->streamNumber);
    e.tailleBloc = GetTailleBlocAudio(e.taux);
    if (e.taux <= 0 || e.tailleBloc <= 0) continue;
    e.tailleAnneau = kBlocsAnneau;
    e.anneau = reinterpret_cast<int32_t*>(IxelNewPtrClear(
        static_cast<int32_t>(sizeof(int32_t)) * e.tailleBloc * e.tailleAnneau, FourCC("plnA")));
    if (e.anneau == nullptr) {
      ok = false;
      continue;
    }
    e.libre = 0;
    e.flux = 1;
    e.volume = VolumePortee(staff);
    e.blocFichier = -1;
    // A range walk makes at most one segment a measure, then the end entry.
    const int32_t segments = std::clamp<int32_t>((*score)->measureCount, 0, 32000) + 2;
    e.liste = reinterpret_cast<SegmentFlux*>(
        IxelNewPtrClear(static_cast<int32_t>(sizeof(SegmentFlux)) * segments, FourCC("plnu")));
    e.capaciteListe = static_cast<int16_t>(e.liste != nullptr ? segments : 0);
    e.aPreparer = 1;
  }
  gFlux.ouvert = true;
  // The tempo maps the conversions use, made here rather than on the render thread.
  TicksEnMillisecondes(score, 0, 0);
  TicksEnMillisecondes(score, 0, 1);
  return ok;
}

void FermeFluxAudio() {
  VerrouilleSon2();
  LibereEntrees();
  DeverrouilleSon2();
}

FluxAudio* GetFluxAudio(int32_t canal) { return Entree(canal); }

namespace {
// The segments of a range play from written h to e into the entry's list (allocated when the
// entry was made: nothing is allocated here); the list's first file block.
struct Segments {
  FluxAudio& e;
  int16_t n = 0;
  bool ouvert = false;
  SegmentFlux g{};
  void Ajoute(const SegmentFlux& s) {
    // The last place is kept for the end entry.
    if (n + 1 < e.capaciteListe) e.liste[n++] = s;
  }
  void Ferme() {
    if (ouvert) Ajoute(g);
    ouvert = false;
  }
};

void ListePlage(PartitionHandle score, FluxAudio& e) {
  e.nbListe = 0;
  if (e.liste == nullptr || e.capaciteListe < 2) return;
  const int32_t a = (*score)->selectionStart, b = (*score)->selectionEnd;
  const int32_t h = std::max(0, std::min(a, b));
  int32_t fin = std::max(a, b);
  const bool jusquAuBout = fin < 0 || h >= fin - 1;
  if (jusquAuBout) fin = GetTempsDebutMesure(score, (*score)->measureCount);
  Segments l{e};
  uint8_t silenceFin = 0;
  if (e.verrouPlage) {
    const bool ordre = TypeLectureScore(score) != 1;
    l.Ajoute({BlocDeTemps(score, &e, h, ordre), jusquAuBout ? -1 : BlocDeTemps(score, &e, fin, ordre), 0, 0});
  } else {
    silenceFin = 1;
    int32_t precedente = -2;
    // The play time before entry k, summed on from the last entry asked for (the walk mostly
    // goes forward: a long score costs no sum from the start for every measure).
    int32_t kSomme = 0;
    int64_t somme = 0;
    auto DureeAvant = [&](int32_t k) {
      if (k < kSomme) {
        kSomme = 0;
        somme = 0;
      }
      // As GetDureeMesures counts them: the play order's measures when the score has bar
      // actions, else the measures in written order.
      for (; kSomme < k; ++kSomme)
        somme += GetDureeMesure(score, (*score)->barActionCount > 0 ? std::max(0, GetMesureOrdreJeu(score, kSomme)) : kSomme);
      return static_cast<int32_t>(somme);
    };
    const int32_t mesures = (*score)->measureCount;
    for (int32_t p = h; p < fin;) {
      const int32_t m = GetMesureAtTemps(score, p + 2);
      if (m < 0 || m >= mesures) break;
      const int32_t debut = GetTempsDebutMesure(score, m);
      const int32_t suite = GetTempsDebutMesure(score, m + 1);
      if (suite <= p) break;
      const int32_t bout = std::min(suite, fin);
      const int32_t k = GetPositionPassageOrdreJeu(score, m, 0);
      if (k >= 0) {
        const int32_t jeu = DureeAvant(k) - debut;
        const int32_t dernier = BlocDeTemps(score, &e, jeu + bout, true);
        if (l.ouvert && !l.g.silence && k == precedente + 1) {
          l.g.dernier = dernier;
        } else {
          l.Ferme();
          l.g = {BlocDeTemps(score, &e, jeu + p, true), dernier, 0, 0};
          l.ouvert = true;
        }
      } else {
        const int32_t dernier = BlocDeTemps(score, &e, bout, false);
        if (l.ouvert && l.g.silence) {
          l.g.dernier = dernier;
        } else {
          l.Ferme();
          l.g = {BlocDeTemps(score, &e, p, false), dernier, 1, 0};
          l.ouvert = true;
        }
      }
      precedente = k;
      p = bout;
    }
    l.Ferme();
    if (l.n == 0) l.Ajoute({-1, -1, 0, 0});
  }
  e.liste[l.n++] = {-1, -1, silenceFin, 0};
  e.nbListe = l.n;
}
}  // namespace

// Least form: the sung staves' streams do not reach the synthesizer; nothing in the interface sets
//   a stream's range lock.
void PrepareFluxAudio(int32_t canal, int32_t t) {
  FluxAudio* e = Entree(canal);
  if (e == nullptr) return;
  VerrouilleSon2();
  PartitionHandle score = gFlux.partition;
  const bool plage = score != nullptr && TypeLectureScore(score) == 1;
  Ecrit(e->blocFichier, GetBlocFluxAudio(score, e, t, !plage || !e->verrouPlage));
  Ecrit(e->indexLecture, static_cast<int16_t>(-std::clamp(GetScoreTimeScale(score), 0, 32767 / 2)));
  Ecrit(e->indexRemplissage, int16_t{0});
  Ecrit(e->entreeListe, int16_t{0});
  e->nbListe = 0;
  if (plage) {
    ListePlage(score, *e);
    if (e->nbListe > 0) Ecrit(e->blocFichier, e->liste[0].premier);
  }
  Ecrit(e->aPreparer, uint8_t{0});
  DeverrouilleSon2();
  if (!gFlux.remplissage.load()) PrechargeFluxAudio();
}

namespace {
// One fill pass; the caller holds lock 257.
void PrechargeSousVerrou() {
  gFlux.remplissage = true;
  for (int32_t i = 0; gFlux.entrees != nullptr && i < gFlux.nb; ++i) {
    FluxAudio* e = Entree(i);
    if (e != nullptr && !Lit(e->aPreparer)) PrechargeEntree(*e);
  }
  gFlux.remplissage = false;
}
}  // namespace

void PrechargeFluxAudio() {
  VerrouilleSon2();
  PrechargeSousVerrou();
  DeverrouilleSon2();
}

void ServiceFluxAudio(bool attendre) {
  if (!gFlux.ouvert.load() || GetPartitionJouee() == nullptr || gFlux.remplissage.load()) return;
  if (attendre) {
    PrechargeFluxAudio();
    return;
  }
  // The timer thread never waits on a fill the main thread runs: it skips its pass.
  if (!EssaieVerrouilleSon2()) return;
  PrechargeSousVerrou();
  DeverrouilleSon2();
}

int32_t MixeBlocFluxAudio(int32_t canal, int32_t volume, int32_t bits, int32_t* out, int32_t n) {
  FluxAudio* e = Entree(canal);
  if (e == nullptr || out == nullptr || n <= 0) return 0;
  if (GetPartitionJouee() == nullptr || IsCountInPending()) return 0;
  if (Lit(e->aPreparer)) PrepareFluxAudio(canal, GetPositionLectureAbsolue());
  PorteeHandle staff = PorteeFlux(*e);
  // The mix runs under the sound lock the staff's flags are handed over under.
  const bool joue = staff != nullptr && PorteeJeuPreparee(staff).entendue;
  const int32_t f = Lit(e->indexLecture), remplissage = Lit(e->indexRemplissage);
  if (joue && f >= 0 && f != remplissage) {
    const int32_t l = f + 1 >= e->tailleAnneau ? 0 : f + 1;
    const int16_t nouveau = VolumePortee(staff);
    double w = e->volume / 64.0;
    const double pasVolume = (nouveau - e->volume) / 64.0 / n;
    e->volume = nouveau;
    double E = std::ldexp(1.0, std::clamp(bits, 1, 31) - 1);
    if (volume != 100) E = E * volume / 100.0;
    const int32_t B = e->tailleBloc;
    const int32_t* s = e->anneau + static_cast<size_t>(f) * static_cast<size_t>(B);
    // The next block continues the interpolation once it is filled.
    const int32_t* suivant = l != remplissage ? e->anneau + static_cast<size_t>(l) * static_cast<size_t>(B) : nullptr;
    const double D = static_cast<double>(B) / n;
    constexpr double kPleineEchelle = 2147483648.0;
    for (int32_t i = 0; i < n; ++i) {
      const double x = i * D;
      const int32_t q = std::min(static_cast<int32_t>(x), B - 1);
      const double k = x - q;
      double v = s[q] / kPleineEchelle;
      if (k > 0) {
        const double apres = q + 1 < B ? s[q + 1] / kPleineEchelle : (suivant != nullptr ? suivant[0] / kPleineEchelle : 0.0);
        v = v * (1 - k) + apres * k;
      }
      const auto y = static_cast<int32_t>(E * w * v);
      out[2 * i] = y;
      out[2 * i + 1] = y;
      w += pasVolume;
    }
    Ecrit(e->indexLecture, static_cast<int16_t>(l));
    e->dernierResultat = 1;
    return 1;
  }
  std::memset(out, 0, sizeof(int32_t) * 2 * static_cast<size_t>(n));
  if (f != remplissage) {
    Ecrit(e->indexLecture, static_cast<int16_t>(f < 0 ? f + 1 : (f + 1 >= e->tailleAnneau ? 0 : f + 1)));
  } else if (f >= 0) {
    // The ring ran dry: the track keeps in time.
    AvanceBlocFichier(*e);
  }
  e->dernierResultat = 0;
  return 0;
}

void InstalleFluxAudioSynthe() {
  static const RappelsFluxSynthe rappels{RenduSynthe, RepositionneSynthe};
  InstalleRappelsFluxSynthe(&rappels);
}
