/*
 * Runs the sound input as a level meter, a sample capture or a pitch detector, with gEtat.mode
 * telling which one holds the capture. For pitch, LitEvenementAudio asks for a new 512-sample
 * block when its ring of events is empty. Analyse turns the block into a spectrum and matches the
 * peaks to tracks that last from block to block, and Harmoniques ties overtones to a lower track.
 * Once a head track is no longer heard, Evenements writes its note on and note off to the ring. A
 * Start method has to succeed before the matching Idle, level or Stop method will work.
 */
#include "engine/devices/EntreeAudio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/devices/CapturePcm.h"
#include "engine/devices/EntreesEnregistrement.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/hooks/ServicesDialogues.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/sound/IxelPcm.h"

namespace {
namespace entreeaudio {

constexpr int32_t kBloc = 512;
constexpr int32_t kNbPistes = 50;
constexpr int32_t kNbEvenements = 512;
// An end time no real block reaches, so comparing fin with it tells a sounding track from an ended
// one.
constexpr int32_t kFinOuverte = 9999999;
// One bin is about 215.3 tenths, so bin 20 stands for 4306 tenths, or 430.6 Hz.
constexpr double kHzParBin = 11025.0 / 512.0 * 10.0;  // tenths of Hertz

// A partial followed from block to block. A default Piste is a free slot, so assigning Piste{}
// releases it.
struct Piste {
  int32_t frequence = 0;  // tenths of Hertz, 0 free
  int32_t bin = 0;
  // The loudest peak since the track began, which later gives the velocity.
  int32_t magnitude = 0;
  int32_t nbBlocs = 0;
  int32_t debut = 0, fin = kFinOuverte;
  // Cleared at the start of an analysis and set by a matching peak; still false afterwards means
  // the partial has stopped.
  bool vue = false;
  int32_t fondamentale = -1;  // the head of its group, -1 itself a head
  int32_t multiple = 1;
};

struct EvenementAudio {
  int32_t kind;  // 1 on, 2 off
  int16_t note, velocite;
  int32_t temps;
};

struct Etat {
  int16_t mode = kEntreeLibre;
  char rapport[64] = "";
  // meter
  int16_t tampon = 0;
  // Smoothed peak from 0 to 128; callers receive it doubled.
  int16_t niveau = 0;
  // sample
  int32_t trames = 0;
  int16_t bits = 16;
  uint32_t taux = 0;
  uint32_t depart = 0;
  // pitch
  int16_t courant = 0;
  // Block times in ms, indexed like the two capture buffers; their difference gives intervalle.
  int32_t tempsBlocs[2] = {0, 0};
  int32_t intervalle = 46;
  int32_t seuil = 0, nbPics = 0;
  int32_t spectre[kBloc / 2] = {};
  // Spectra of the block's four quarters. They are coarser in frequency, four long bins to one,
  // but place a start or an end within the block.
  int32_t court[4][64] = {};
  Piste pistes[kNbPistes];
  std::vector<EvenementAudio> anneau;
  // ecriture and lecture are equal both when the ring is full and when it is empty, so enAttente
  // is what tells the two apart.
  int32_t ecriture = 0, lecture = 0, enAttente = 0;
  int16_t derniereNote = -1;
};
Etat gEtat;

// Twiddles of the 512-point transform, scaled by 1024 (built once; constant).
struct Facteurs {
  int32_t cosinus[kBloc / 2], sinus[kBloc / 2];
  Facteurs() {
    for (int32_t k = 0; k < kBloc / 2; ++k) {
      const double a = 2.0 * M_PI * k / kBloc;
      cosinus[k] = static_cast<int32_t>(std::lround(std::cos(a) * 1024.0));
      sinus[k] = static_cast<int32_t>(std::lround(std::sin(a) * 1024.0));
    }
  }
};
const Facteurs& Tables() {
  // Stays across resets: a constant table, filled once.
  static const Facteurs f;
  return f;
}

void ResetEtat() {
  // The capture has to close first, because the next line erases the mode that says one is open.
  if (gEtat.mode != kEntreeLibre) FermeCaptureDigit(nullptr, 0);
  gEtat = Etat{};
}
[[maybe_unused]] const bool kEtatReset = RegisterStateReset(StateLayer::kEngine, ResetEtat);

void Rapporte(const char* texte) {
  std::snprintf(gEtat.rapport, sizeof gEtat.rapport, "%s", texte);
  std::fprintf(stderr, "%s\n", texte);
}

// An in-place radix-2 transform of n points (a power of two up to 512), integer, the products
// shifted right by 10; the twiddle step is 512 / n.
void Transforme(int32_t* re, int32_t* im, int32_t n) {
  const Facteurs& t = Tables();
  // Puts the samples in bit-reversed order, which the in-place passes below need. For n = 8 the
  // index j runs 4, 2, 6, 1, 5, 3, 7, and the test i < j swaps a pair once instead of swapping it
  // back.
  for (int32_t i = 1, j = 0; i < n; ++i) {
    int32_t bit = n >> 1;
    for (; (j & bit) != 0; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) {
      std::swap(re[i], re[j]);
      std::swap(im[i], im[j]);
    }
  }
  for (int32_t longueur = 2; longueur <= n; longueur <<= 1) {
    // The table holds angles for 512 points, so shorter passes step through it: a length of 128
    // uses one entry in four.
    const int32_t pas = kBloc / longueur;
    for (int32_t i = 0; i < n; i += longueur)
      for (int32_t k = 0; k < longueur / 2; ++k) {
        const int64_t c = t.cosinus[k * pas], s = t.sinus[k * pas];
        int32_t& ar = re[i + k];
        int32_t& ai = im[i + k];
        int32_t& br = re[i + k + longueur / 2];
        int32_t& bi = im[i + k + longueur / 2];
        // The factors are scaled by 1024, and the shift by 10 removes that scale. The product is
        // taken in 64 bits because c and s are int64_t.
        const int32_t tr = static_cast<int32_t>((br * c + bi * s) >> 10);
        const int32_t ti = static_cast<int32_t>((bi * c - br * s) >> 10);
        br = ar - tr;
        bi = ai - ti;
        ar += tr;
        ai += ti;
      }
  }
}

// Approximates the length of the vector without a square root: 300 and 400 give 400 + 150 = 550,
// where the exact value is 500.
int32_t Magnitude(int32_t re, int32_t im) {
  const int32_t a = std::abs(re), b = std::abs(im);
  return std::max(a, b) + std::min(a, b) / 2;
}

// Tenths of Hertz, counted in semitones from note 36: note 69 gives about 4400, or 440 Hz.
double FrequenceNote(int32_t note) { return 65.40639152 * std::pow(1.059463094, note - 36) * 10.0; }

// The tolerance is in thousandths of the target: with 33, a target of 8800 accepts a difference of
// 290 but not 291.
bool Proche(int32_t f, int64_t cible, int32_t pourMille) { return std::llabs(f - cible) * 1000 <= cible * pourMille; }

// Time in ms of quarter q of the current block. With an interval of 46, q = 2 adds 23 and q = -1
// takes away 11.
int32_t TempsQuart(int32_t q) { return gEtat.tempsBlocs[gEtat.courant] + q * gEtat.intervalle / 4; }

void Ecrit(const EvenementAudio& e) {
  // An empty vector means the pitch input is closed, so the event is dropped; this also keeps the
  // index below valid.
  if (gEtat.anneau.empty()) return;
  gEtat.anneau[static_cast<size_t>(gEtat.ecriture)] = e;
  gEtat.ecriture = (gEtat.ecriture + 1) % kNbEvenements;
  if (gEtat.enAttente == kNbEvenements) gEtat.lecture = (gEtat.lecture + 1) % kNbEvenements;  // the oldest goes
  else ++gEtat.enAttente;
}

// Step 3.8: the track of a peak tied to a lower head it is an overtone of, or lower heads
// tied under it.
void Harmoniques(int32_t p) {
  Piste* pistes = gEtat.pistes;
  Piste& t = pistes[p];
  int32_t meilleur = -1, score = 0, multiple = 1;
  for (int32_t h = 0; h < kNbPistes; ++h) {
    const Piste& tete = pistes[h];
    // Heads lower than this track are the candidates; free slots and tracks already tied to a head
    // are passed over.
    if (h == p || tete.frequence <= 0 || tete.fondamentale >= 0 || tete.frequence >= t.frequence) continue;
    for (int32_t n = 2; n <= 9 && n * tete.bin < 2 * std::max(t.bin, 1); ++n) {
      if (!Proche(t.frequence, static_cast<int64_t>(tete.frequence) * n, 33)) continue;
      bool aHarmoniques = false;
      for (const Piste& x : gEtat.pistes) aHarmoniques = aHarmoniques || (x.frequence > 0 && x.fondamentale == h);
      // Staying with the present head is worth 10000, so a partial does not hop between similar
      // heads. Otherwise loudness weighs most: an open head of magnitude 640 with partials and 12
      // blocks scores 5000 + 6000 + 500 + 12 = 11512.
      const int32_t s = 5000 + (t.fondamentale == h ? 10000 : 0) - (tete.fin != kFinOuverte ? 5000 : 0) +
                        1000 * (tete.magnitude / 100) + (aHarmoniques ? 500 : 0) + tete.nbBlocs;
      if (meilleur < 0 || s > score) meilleur = h, score = s, multiple = n;
      break;
    }
  }
  if (meilleur >= 0) {
    t.fondamentale = meilleur;
    t.multiple = multiple;
    return;
  }
  // A track that already has a head keeps it when no candidate fits this time, and does not gather
  // others under itself.
  if (t.fondamentale >= 0) return;
  for (int32_t h = 0; h < kNbPistes; ++h) {
    Piste& tete = pistes[h];
    if (h == p || tete.frequence <= t.frequence || tete.fondamentale >= 0) continue;
    for (int32_t n = 2; n <= 9; ++n) {
      if (!Proche(tete.frequence, static_cast<int64_t>(t.frequence) * n, 33)) continue;
      // The old head's partials move to p before the head itself does, so they are not left tied
      // to a track that is no longer a head. If 4400 goes under 2200 with n = 2, its partial of
      // multiple 3 becomes multiple 6.
      for (Piste& x : gEtat.pistes)
        if (x.frequence > 0 && x.fondamentale == h) {
          x.fondamentale = p;
          x.multiple *= n;
        }
      tete.fondamentale = p;
      tete.multiple = n;
      break;
    }
  }
}

// Frees the head together with its partials, so no track keeps an index to a slot that a new sound
// may take.
void Libere(int32_t h) {
  for (Piste& x : gEtat.pistes)
    if (x.fondamentale == h) x = Piste{};
  gEtat.pistes[h] = Piste{};
}

// Step 3.10: the ended heads become notes.
void Evenements() {
  Piste* pistes = gEtat.pistes;
  for (int32_t h = 0; h < kNbPistes; ++h) {
    Piste& t = pistes[h];
    // A track heard in this block is still sounding, so it gives no note yet.
    if (t.frequence <= 0 || t.vue) continue;
    if (t.fondamentale >= 0) {
      if (pistes[t.fondamentale].frequence <= 0) t = Piste{};
      continue;  // a partial goes with its head
    }
    // Averages the group's pitch: a head at 4400 with partials at 8820 and 13170 gives 26390 / (1
    // + 2 + 3) = 4398. Higher partials thus refine the head's own estimate.
    int64_t somme = t.frequence, multiples = 1;
    int32_t debut = t.debut;
    for (const Piste& x : gEtat.pistes) {
      if (&x == &t || x.frequence <= 0 || x.fondamentale != h) continue;
      for (int32_t n = 2; n <= 9; ++n)
        if (Proche(x.frequence, static_cast<int64_t>(t.frequence) * n, 50)) {
          somme += x.frequence;
          multiples += n;
          // An overtone may be detected before its head, so the note starts with the earliest
          // member of the group.
          debut = std::min(debut, x.debut);
          break;
        }
    }
    // Groups whose head stayed weaker than 200 make no note but are still freed below.
    if (t.magnitude >= 200) {
      int16_t note = NoteDeFrequence(static_cast<int32_t>(somme / multiples));
      if (gEtat.derniereNote >= 0) {
        // A jump of more than six semitones is taken for an octave error and moved by one octave:
        // after note 60, 67 becomes 55 and 84 becomes 72.
        if (note - gEtat.derniereNote > 6) note = static_cast<int16_t>(note - 12);
        else if (gEtat.derniereNote - note > 6) note = static_cast<int16_t>(note + 12);
      }
      // The octave shift can leave the MIDI range: 120 after 127 becomes 132, which is brought
      // back to 127.
      note = static_cast<int16_t>(std::clamp<int32_t>(note, 0, 127));
      const int16_t velocite = static_cast<int16_t>(std::min(t.magnitude / 10, 127));
      // Both events are written once the note has ended, so the note on carries a time already
      // past.
      Ecrit(EvenementAudio{1, note, velocite, debut});
      Ecrit(EvenementAudio{2, note, velocite, t.fin});
      gEtat.derniereNote = note;
    }
    Libere(h);
  }
}

// Needs 512 unsigned samples, and gEtat.courant already set to this block's slot, since the times
// are stored and read through it.
void Analyse(const uint8_t* samples, int32_t temps) {
  const int32_t autre = 1 - gEtat.courant;
  gEtat.tempsBlocs[gEtat.courant] = temps;
  const int32_t ecart = temps - gEtat.tempsBlocs[autre];
  // A gap outside 1 to 9999 ms, as on a first block at time 0, falls back to the nominal 512 *
  // 1000 / 11025 = 46 ms.
  gEtat.intervalle = ecart > 0 && ecart < 10000 ? ecart : kBloc * 1000 / 11025;
  int32_t re[kBloc], im[kBloc];
  for (int32_t i = 0; i < kBloc; ++i) {
    // Unsigned 8-bit sound rests at 128; removing it keeps a large constant out of bin 0.
    re[i] = static_cast<int32_t>(samples[i]) - 128;
    im[i] = 0;
  }
  Transforme(re, im, kBloc);
  int32_t plusGrand = 0;
  for (int32_t b = 0; b < kBloc / 2; ++b) {
    // Dividing by 8 here and by 2 for the quarters puts both spectra on one scale: a sine of
    // amplitude 100 centred on a bin gives about 25600 / 8 and 6400 / 2, both 3200. The start
    // search below relies on this when it compares them.
    gEtat.spectre[b] = Magnitude(re[b], im[b]) / 8;
    plusGrand = std::max(plusGrand, gEtat.spectre[b]);
  }
  for (int32_t q = 0; q < 4; ++q) {
    int32_t r[128], i[128];
    for (int32_t k = 0; k < 128; ++k) {
      r[k] = static_cast<int32_t>(samples[q * 128 + k]) - 128;
      i[k] = 0;
    }
    Transforme(r, i, 128);
    for (int32_t b = 0; b < 64; ++b) gEtat.court[q][b] = Magnitude(r[b], i[b]) / 2;
  }
  // Peaks must exceed a quarter of the strongest bin, and at least 120 so that faint noise gives
  // none: a maximum of 2000 sets 500, one of 300 sets 120.
  gEtat.seuil = std::max(plusGrand / 4, 120);
  gEtat.nbPics = 0;
  for (Piste& t : gEtat.pistes) t.vue = false;
  const int32_t* s = gEtat.spectre;
  for (int32_t b = 2; b + 1 < kBloc / 2; ++b) {
    const int32_t m = s[b];
    if (!(m > s[b - 1] && m > s[b + 1] && m > gEtat.seuil)) continue;
    // The neighbours pull the frequency between bins, with a weight from 0 for silence up to
    // nearly 1 for equal strength. With b = 20, a left neighbour at half of m and none on the
    // right, the position is (20 + 19 * 0.5) / 1.5 = 19.67, or 4234 tenths. The division is sound
    // because m exceeds the threshold.
    const double wl = (1.0 - std::cos(3.1415928535 * s[b - 1] / m)) / 2.0;
    const double wr = (1.0 - std::cos(3.1415928535 * s[b + 1] / m)) / 2.0;
    // Stays across resets: a constant table, filled once.
    const int32_t f = static_cast<int32_t>((b + (b - 1) * wl + (b + 1) * wr) / (1.0 + wl + wr) * kHzParBin);
    // From here on the peak's bin is b - 1. The skipped bin is weaker than the peak, so it could
    // not be one itself.
    ++b;  // the next bin is skipped
    // Peaks below 100 Hz are ignored and not counted.
    if (f <= 999) continue;
    ++gEtat.nbPics;
    int32_t p = -1;
    // The first track within 1.9 percent is taken, well under a semitone's 5.9 percent: at 4400
    // the limit is 83 tenths.
    for (int32_t k = 0; k < kNbPistes && p < 0; ++k)
      if (gEtat.pistes[k].frequence > 0 && std::llabs(gEtat.pistes[k].frequence - f) * 1000 <= static_cast<int64_t>(f) * 19) p = k;
    if (p >= 0) {
      Piste& t = gEtat.pistes[p];
      // The new value weighs three quarters, so the track follows a gliding pitch: 4400 followed
      // by 4440 gives 4430.
      t.frequence = (t.frequence + 3 * f) / 4;
      t.bin = b - 1;
      t.magnitude = std::max(t.magnitude, m);
      ++t.nbBlocs;
      t.vue = true;
      // A partial that had stopped while its head went on sounding is opened again.
      t.fin = kFinOuverte;
    } else {
      for (int32_t k = 0; k < kNbPistes && p < 0; ++k)
        if (gEtat.pistes[k].frequence == 0) p = k;
      if (p < 0) continue;  // no free track: dropped
      // The start is the first quarter that reaches a quarter of the peak, or the last one by
      // default. For m = 800 and quarters of 20, 150, 260 and 700, q is 2, which is 23 ms into a
      // 46 ms block.
      int32_t q = 0;
      while (q < 3 && gEtat.court[q][std::min((b - 1) / 4, 63)] < m / 4) ++q;
      Piste t{};
      t.frequence = f;
      t.bin = b - 1;
      t.magnitude = m;
      t.nbBlocs = 1;
      t.vue = true;
      t.debut = TempsQuart(q);
      gEtat.pistes[p] = t;
    }
    // Runs after the track is stored, as it reads the frequency and bin from the slot.
    Harmoniques(p);
  }
  for (Piste& t : gEtat.pistes) {
    if (t.frequence <= 0 || t.vue || t.fin != kFinOuverte) continue;
    // Looks back for the last quarter still above 49. If none is, q ends at -1 and the end falls
    // just before this block.
    int32_t q = 3;
    while (q >= 0 && gEtat.court[q][std::min(t.bin / 4, 63)] <= 49) --q;
    t.fin = TempsQuart(q);
  }
  // Comes last because it needs the end times set just above.
  Evenements();
}

// One analysis of the next full capture buffer; false when none came.
bool AnalyseSuivante() {
  int16_t index = 0;
  const uint8_t* donnees = nullptr;
  if (!IdleGetFreq(&index, &donnees)) return false;
  gEtat.courant = index;
  Analyse(donnees, GetHorlogeCapture());
  return true;
}

bool OuvreEntreeAudio(PiloteEntree*) {
  if (!StartGetFreq(11025, 8)) return false;
  // The device may grant another rate than the one asked for; kHzParBin assumes 11025, so any
  // other would shift all the notes.
  if (GetTauxCapture() != 11025) {
    StopGetFreq();
    Avertissement(nullptr, 1, "Your hardware can't record in 11khz, 8 bits");
    return false;
  }
  // Builds the factors now instead of during the first block.
  Tables();
  for (Piste& t : gEtat.pistes) t = Piste{};
  gEtat.anneau.assign(kNbEvenements, EvenementAudio{});
  gEtat.ecriture = gEtat.lecture = gEtat.enAttente = 0;
  gEtat.derniereNote = -1;
  PauseHorlogeCapture();
  // Event times therefore count from the opening of the input.
  SetHorlogeCapture(0);
  ReprendHorlogeCapture();
  return true;
}

bool FermeEntreeAudio(PiloteEntree*) {
  StopGetFreq();
  gEtat.anneau.clear();
  gEtat.anneau.shrink_to_fit();
  gEtat.enAttente = 0;
  return true;
}

bool LitEvenementAudio(PiloteEntree*, EvenementEntree* out) {
  if (out == nullptr || gEtat.anneau.empty()) return false;
  // At most one block is analysed per call, and only when nothing waits. A false result can just
  // mean that no note ended in that block.
  if (gEtat.enAttente == 0) AnalyseSuivante();
  if (gEtat.enAttente == 0) return false;
  const EvenementAudio& e = gEtat.anneau[static_cast<size_t>(gEtat.lecture)];
  gEtat.lecture = (gEtat.lecture + 1) % kNbEvenements;
  --gEtat.enAttente;
  *out = EvenementEntree{};
  out->kind = e.kind;
  out->channel = 0;
  out->data1 = static_cast<uint8_t>(e.note);
  out->data2 = static_cast<uint8_t>(e.velocite);
  out->time = e.temps;
  out->playTime = -1;
  out->taken = 1;
  return true;
}

bool DemarreEntreeAudio(PiloteEntree*) {
  // Drops the waiting events but keeps the tracks, so a note already sounding is still reported
  // when it ends.
  gEtat.ecriture = gEtat.lecture = gEtat.enAttente = 0;
  return true;
}

// Gives the strongest open track, partials included, and returns its tuning: 1000 is exact, and
// 4440 tenths against note 69 gives 1009. With nothing sounding it returns 500 and note -1. It
// takes a block itself, and notes ending there still go to the ring.
int32_t SondeEntreeAudio(PiloteEntree*, int16_t* level, int16_t* note) {
  AnalyseSuivante();
  const Piste* fort = nullptr;
  for (const Piste& t : gEtat.pistes)
    if (t.frequence > 0 && t.fin == kFinOuverte && (fort == nullptr || t.magnitude > fort->magnitude)) fort = &t;
  if (fort == nullptr) {
    if (level != nullptr) *level = 0;
    if (note != nullptr) *note = -1;
    return 500;
  }
  const int16_t n = NoteDeFrequence(fort->frequence);
  if (level != nullptr) *level = static_cast<int16_t>(std::min(fort->magnitude / 10, 127));
  if (note != nullptr) *note = n;
  const double fn = FrequenceNote(n);
  return static_cast<int32_t>(1000.0 + (fort->frequence - fn) * 1000.0 / fort->frequence);
}

bool SetHorloge(PiloteEntree*, int32_t ms) {
  SetHorlogeCapture(ms);
  return true;
}
int32_t GetHorloge(PiloteEntree*) { return GetHorlogeCapture(); }
bool Vrai(PiloteEntree*) { return true; }
bool PauseHorloge(PiloteEntree*) {
  PauseHorlogeCapture();
  return true;
}
bool ReprendHorloge(PiloteEntree*) {
  ReprendHorlogeCapture();
  return true;
}

}  // namespace entreeaudio
}  // namespace

using namespace entreeaudio;

int16_t GetEtatEntreeAudio() { return gEtat.mode; }
const char* GetRapportEntreeAudio() { return gEtat.rapport; }

bool OuvreCaptureSon(int16_t count, int32_t frames, int32_t rate, int16_t* bits) {
  if (!OuvreEntreeAnalyse(rate, 16, count, frames)) return false;
  if (bits != nullptr) *bits = 16;
  return true;
}

bool StartVuMetre() {
  if (gEtat.mode != kEntreeLibre) Rapporte("StartVuMetre error");
  if (!OuvreEntreeAnalyse(44100, 16, 2, 1024)) {
    gEtat.mode = kEntreeLibre;
    return false;
  }
  RazTamponCapture(0);
  gEtat.tampon = 0;
  gEtat.niveau = 0;
  gEtat.mode = kEntreeVuMetre;
  return true;
}

int16_t NiveauVuMetre() {
  if (gEtat.mode != kEntreeVuMetre) return 0;
  if (!LitTamponCapture(gEtat.tampon)) {
    // The buffer may have been filled even though the read reported nothing new. If it is not
    // full, the last level is given again, without waiting.
    const TamponCapture* t = GetTamponCapture(gEtat.tampon);
    if (t == nullptr || !t->plein) return static_cast<int16_t>(gEtat.niveau * 2);
  }
  const int16_t plein = gEtat.tampon;
  gEtat.tampon = static_cast<int16_t>(1 - plein);
  RazTamponCapture(gEtat.tampon);
  const TamponCapture* t = GetTamponCapture(plein);
  int32_t pic = 0;
  if (t != nullptr && t->donnees != nullptr) {
    // Looks at no more than the first 512 frames and reads one 16-bit sample at the start of the
    // frame, so other channels do not count.
    const int32_t n = std::min(t->rempli, 512);
    for (int32_t i = 1; i < n; ++i) {
      int16_t v = 0;
      std::memcpy(&v, t->donnees + static_cast<size_t>(i) * static_cast<size_t>(t->octetsParTrame), 2);
      // Brings the peak to 0 to 128: -32768 gives 128, which is returned as 256.
      pic = std::max(pic, std::abs(static_cast<int32_t>(v)) / 256);
    }
  }
  // The level rises at once but falls by halves: after 100, silence gives 50, then 25.
  if (pic > gEtat.niveau) gEtat.niveau = static_cast<int16_t>(pic);
  else gEtat.niveau = static_cast<int16_t>((gEtat.niveau + pic) / 2);
  return static_cast<int16_t>(gEtat.niveau * 2);
}

void StopVuMetre() {
  if (gEtat.mode != kEntreeVuMetre) {
    Rapporte("StopVuMetre error");
    return;
  }
  FermeCaptureDigit(nullptr, 0);
  gEtat.mode = kEntreeLibre;
}

bool DessineVuMetre(DialogPtr dialog, int16_t item, int16_t level) {
  Rect r{};
  GetItemRect(dialog, item, &r);
  return DessineBarreVuMetre(&r, level);
}

bool DessineBarreVuMetre(const Rect* frame, int16_t level) {
  if (frame == nullptr) return false;
  Rect r = *frame;
  InsetRect(&r, 2, 2);
  const int16_t niveau = static_cast<int16_t>(std::clamp<int32_t>(level, 0, 256));
  // A level of 128 in an inner height of 64 fills 32. The max keeps a frame too small for the
  // inset from giving a negative height.
  const int32_t hauteur = std::max(r.bottom - r.top, 0) * niveau / 256;
  Rect barre = r, reste = r;
  barre.top = static_cast<int16_t>(r.bottom - hauteur);
  reste.bottom = barre.top;
  ForeColor(niveau >= 200 ? 205 : 341);
  if (hauteur > 0) PaintRect(&barre);
  // Erases just the part above the bar, so a falling level shrinks without the whole frame being
  // cleared.
  if (reste.bottom > reste.top) EraseRect(&reste);
  ForeColor(33);
  return niveau > 200;
}

bool StartGetSample(int32_t frames, int16_t bits, uint32_t rateCode) {
  if (gEtat.mode != kEntreeLibre) Rapporte("StartGetSample error");
  // Both codes give whole Hertz: 0xAC440000 is 16.16 and gives 44100, and so does 0xF000AC44 with
  // its top bits removed.
  const uint32_t taux = rateCode > 0xF0000000u ? (rateCode & 0x0FFFFFFFu) : (rateCode >> 16);
  // Counted in 64 bits so that a huge frame count cannot overflow before the limits are checked.
  // At 16 bits the minimum of 4096 bytes is 2048 frames.
  const int64_t octets = static_cast<int64_t>(frames) * (bits == 8 ? 1 : 2);
  if (frames < 1 || octets < 4096 || octets > kCaptureMaxOctets || taux == 0) return false;
  // A single buffer holds the whole sample, so its full flag marks the end of the recording.
  if (!OuvreEntreeAnalyse(static_cast<int32_t>(taux), bits, 1, frames)) {
    gEtat.mode = kEntreeLibre;
    return false;
  }
  gEtat.trames = frames;
  gEtat.bits = bits == 8 ? 8 : 16;
  gEtat.taux = taux;
  gEtat.depart = TickCount();
  gEtat.mode = kEntreeSample;
  return true;
}

int32_t IdleGetSample() {
  if (gEtat.mode != kEntreeSample) {
    Rapporte("IdleGetSample error");
    return 0;
  }
  LitTamponCapture(0);
  const TamponCapture* t = GetTamponCapture(0);
  if (t != nullptr && t->plein) return gEtat.trames;
  const int64_t estime = static_cast<int64_t>(TickCount() - gEtat.depart) * gEtat.taux / 60 * gEtat.bits / 8;
  return static_cast<int32_t>(std::min<int64_t>(estime, gEtat.trames));
}

int32_t StopGetSample(void* destination) {
  if (gEtat.mode != kEntreeSample) {
    Rapporte("StopGetSample error");
    return 0;
  }
  const int32_t octets = FermeCaptureDigit(destination, 0);
  gEtat.mode = kEntreeLibre;
  return octets;
}

bool StartGetFreq(int32_t rate, int16_t bits) {
  if (gEtat.mode != kEntreeLibre) Rapporte("StartGetFreq error");
  if (!OuvreEntreeAnalyse(rate, bits, 2, kBloc)) {
    gEtat.mode = kEntreeLibre;
    return false;
  }
  RazTamponCapture(0);
  gEtat.courant = 0;
  gEtat.mode = kEntreeFrequences;
  return true;
}

bool IdleGetFreq(int16_t* index, const uint8_t** data) {
  if (gEtat.mode != kEntreeFrequences) {
    Rapporte("IdleGetFreq error");
    return false;
  }
  const int16_t courant = gEtat.courant;
  // At most two blocks' time: 46 ms each at 11025 Hz.
  bool plein = false;
  for (int32_t essai = 0; essai < 50 && !plein; ++essai) {
    plein = LitTamponCapture(courant);
    if (!plein) {
      // A buffer already marked full counts as well, even when the read itself returns false.
      const TamponCapture* t = GetTamponCapture(courant);
      plein = t != nullptr && t->plein;
    }
    if (!plein) GetPcmApi()->dort(2);
  }
  if (!plein) return false;
  const int16_t autre = static_cast<int16_t>(1 - courant);
  RazTamponCapture(autre);
  gEtat.courant = autre;
  if (index != nullptr) *index = courant;
  if (data != nullptr) *data = GetDonneesTampon(courant);
  RazTamponCapture(courant);  // read again once the other one is full
  return true;
}

void StopGetFreq() {
  if (gEtat.mode != kEntreeFrequences) {
    Rapporte("StopGetFreq error");
    return;
  }
  FermeCaptureDigit(nullptr, 0);
  gEtat.mode = kEntreeLibre;
}

bool InitPiloteAudio(PiloteEntree* pilote) {
  // Fills the table without opening a device; the capture starts when operation 0 is called.
  if (pilote == nullptr) return false;
  pilote->operations[0] = OuvreEntreeAudio;
  pilote->operations[1] = FermeEntreeAudio;
  SetLecturePilote(pilote, LitEvenementAudio);
  pilote->operations[3] = nullptr;
  pilote->operations[kOperationDemarre] = DemarreEntreeAudio;
  SetOperationsHorlogePilote(pilote, SondeEntreeAudio, SetHorloge, GetHorloge);
  pilote->operations[8] = Vrai;
  pilote->operations[9] = Vrai;
  pilote->operations[kOperationPauseHorloge] = PauseHorloge;
  pilote->operations[kOperationReprendHorloge] = ReprendHorloge;
  return true;
}

void AnalyseBlocFrequences(const uint8_t* samples, int32_t timeMs) {
  if (samples == nullptr) return;
  if (gEtat.anneau.empty()) gEtat.anneau.assign(kNbEvenements, EvenementAudio{});
  // Switches slot so that the previous call's time stays in the other one and the interval is
  // measured between calls.
  gEtat.courant = static_cast<int16_t>(1 - gEtat.courant);
  Analyse(samples, timeMs);
}

int32_t GetSeuilAnalyse() { return gEtat.seuil; }
int32_t GetNbPicsAnalyse() { return gEtat.nbPics; }
void ResetAnalyseFrequences() { ResetEtat(); }

int16_t NoteDeFrequence(int32_t tenthsHz) {
  if (tenthsHz <= 0) return 36;
  int32_t note = 36;
  double f = 654.0639152;
  // Climbs by semitones up to 127, so anything below note 36 stays at 36. At 4540 it stops on 69
  // (4400); the next note, 4662, is 122 away against 140, so the result is 70.
  while (note < 127 && f * 1.059463094 <= tenthsHz) {
    f *= 1.059463094;
    ++note;
  }
  // The nearer of note and note + 1.
  if (note < 127 && f * 1.059463094 - tenthsHz < tenthsHz - f) ++note;
  return static_cast<int16_t>(note);
}
