/*
 * Picks, releases and renders the voices of a sample player, adding 16-bit sample data into a
 * stereo 32-bit buffer. ConstruitTablesHauteur must have filled the pitch tables first:
 * CalculePasVoix returns 0 without them, and a voice with a zero step renders nothing. ChoisitVoix
 * hands out a slot, AvanceEtRendVoix moves envelopes, volume and pitch by one block and then
 * mixes, and RelacheVoix starts the release, at once or after a countdown that the block call runs
 * down. Positions count two units per frame beside a 16-bit fraction, while steps are 16.16
 * frames.
 */
#include "engine/synth/Synthe.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr double kRapportsTemperes[12] = {1,
                                          1.0594630943592953,
                                          1.122462048309373,
                                          1.1892071150027212,
                                          1.2599210498948734,
                                          1.3348398541700346,
                                          1.4142135623730954,
                                          1.498307076876682,
                                          1.5874010519682,
                                          1.6817928305074297,
                                          1.7817974362806794,
                                          1.887748625363388};

const EnteteSonSynthe* Entete(Handle h) { return h != nullptr ? reinterpret_cast<const EnteteSonSynthe*>(*h) : nullptr; }

// The number of frames a sample block really holds (its header count, bounded by its size).
int32_t TramesBloc(Handle h) {
  const EnteteSonSynthe* e = Entete(h);
  if (e == nullptr) return 0;
  // With 1200 bytes after the header and a header count of 1000, the result is 600.
  const int32_t taille = IxelGetHandleSize(h) - static_cast<int32_t>(sizeof(EnteteSonSynthe));
  const int32_t max = taille > 0 ? taille / 2 : 0;
  return e->nbTrames < 0 ? 0 : (e->nbTrames > max ? max : e->nbTrames);
}

int32_t FacteurSurechantillonnage(uint32_t qualite) { return qualite >= 2 ? 2 : 1; }

int16_t Borne16(int32_t v) { return static_cast<int16_t>(v < 0 ? 0 : (v > 32767 ? 32767 : v)); }

// The value at frame i of the voice's sample (crossfaded with the second sample).
inline int32_t ValeurTrame(const int16_t* s1, const int16_t* s2, int32_t n, int32_t poids, int32_t i) {
  // Repeats the last frame past the end, so callers may ask for i + 1 there; n must be at least 1.
  if (i >= n) i = n - 1;
  if (i < 0) i = 0;
  const int32_t a = s1[i];
  if (s2 == nullptr) return a;
  const int32_t b = s2[i];
  // Weight 256 gives the first sample alone, 0 the second, 128 their midpoint.
  return b + ((a - b) * poids >> 8);
}

}  // namespace

void ConstruitTablesHauteur(int16_t masterTune) {
  EtatSynthe& s = GetEtatSynthe();
  if (masterTune == 0) masterTune = 4400;
  if (s.tablePas == nullptr)
    s.tablePas = reinterpret_cast<int32_t*>(IxelNewPtrClear(257 * sizeof(int32_t), FourCC("tPas")));
  if (s.tableFine == nullptr)
    s.tableFine = reinterpret_cast<float*>(IxelNewPtrClear(257 * sizeof(float), FourCC("tFin")));
  if (s.tablePas == nullptr || s.tableFine == nullptr) return;
  if (s.accordTables == masterTune) return;
  // A tuning of 4400 gives 65536, so entry 128 is a step of one frame in 16.16 and entry 140 is
  // 131072.
  const double c = masterTune * 14.894545454545455;
  for (int32_t k = 0; k <= 256; ++k) {
    const int32_t d = k - 128;
    // Rounds down for negative distances to keep degre within 0 to 11: d = -1 gives octave -1 and
    // degree 11, where plain division would read before the table.
    int32_t octave = d >= 0 ? d / 12 : -((-d + 11) / 12);
    const int32_t degre = d - octave * 12;
    double r = c * kRapportsTemperes[degre];
    for (; octave > 0; --octave) r *= 2;
    for (; octave < 0; ++octave) r /= 2;
    s.tablePas[k] = static_cast<int32_t>(r > 2147483647.0 ? 2147483647.0 : r);
  }
  float* fine = s.tableFine;
  fine[0] = 1.0f;
  int32_t precedent = 0;
  for (int32_t i = 1; i <= 100; ++i) {
    // Cent i lands on entry 256 * i / 100 and the entries between are interpolated: cent 1 sets
    // entry 2, and entry 1 is halfway from entry 0.
    const int32_t e = 256 * i / 100;
    fine[e] = static_cast<float>(std::pow(2.0, i / 1200.0));
    for (int32_t j = precedent + 1; j < e; ++j)
      fine[j] = fine[precedent] + (fine[e] - fine[precedent]) * static_cast<float>(j - precedent) /
                                      static_cast<float>(e - precedent);
    precedent = e;
  }
  s.accordTables = masterTune;
}

uint32_t CalculePasVoix(uint32_t rateCode, int32_t demiTons, int32_t fraction) {
  const EtatSynthe& s = GetEtatSynthe();
  if (s.tablePas == nullptr) return 0;
  int32_t index = demiTons + 128;
  if (index < 0) index = 0;
  if (index > 256) index = 256;
  float rapport = static_cast<float>(s.tablePas[index]);
  fraction &= 0xFF;
  if (fraction != 0 && s.tableFine != nullptr) rapport *= s.tableFine[fraction];
  const float S = static_cast<float>(FrequenceDepuisCode(rateCode));
  const int32_t r = FrequenceDepuisCode(s.reglages.sampleRate);
  const float R = static_cast<float>(r > 0 ? r : 44100);
  const float p = rapport * S / R;
  // Converting a float of 2^32 or more to uint32_t is undefined, so large steps stop just below.
  uint32_t pas = p >= 4294967040.0f ? 0xFFFFFF00u : static_cast<uint32_t>(p);
  // Two rendered frames per output frame need half the step: 65536 becomes 32768.
  if (s.reglages.Qualite >= 2)
    pas = (pas >> 2) * 2;
  else
    pas &= ~3u;
  return pas;
}

VoixSynthe* ChoisitVoix(int16_t instrumentId, int16_t groupe) {
  EtatSynthe& s = GetEtatSynthe();
  VoixSynthe* t = s.tableVoix;
  const int32_t n = s.nbVoixAllouees;
  if (t == nullptr || n <= 0) return nullptr;
  // A voice of the same exclusive group is taken before a free one, so the new note cuts it off.
  if (groupe != 0)
    for (int32_t i = 0; i < n; ++i)
      if (t[i].etat != kVoixLibre && t[i].groupeExclusif == groupe && t[i].proprietaire != -1) return &t[i];
  for (int32_t i = 0; i < n; ++i)
    if (t[i].etat == kVoixLibre && &t[i] != s.voixApercu) return &t[i];
  s.voixEpuisees = true;
  // Released voices first (same instrument, then any), then sounding ones likewise; the oldest,
  // the later one on equal times.
  VoixSynthe* choix = nullptr;
  // RelacheVoix restamps heureDepart, so among released voices the oldest is the one released
  // first.
  for (int32_t passe = 0; passe < 4 && choix == nullptr; ++passe) {
    const bool relachees = passe < 2, meme = (passe % 2) == 0;
    for (int32_t i = 0; i < n; ++i) {
      VoixSynthe* v = &t[i];
      if (v->proprietaire == -1 || v == s.voixApercu) continue;
      if (relachees && v->etat != kVoixRelachee) continue;
      if (meme && v->instrumentId != instrumentId) continue;
      if (choix == nullptr || v->heureDepart <= choix->heureDepart) choix = v;
    }
  }
  if (choix == nullptr) return nullptr;
  const EnteteSonSynthe* e = Entete(choix->echantillonPrincipal);
  const int32_t nb = TramesBloc(choix->echantillonPrincipal);
  if (e != nullptr && nb > 0) {
    // The level the taken voice was sounding, on the mixer's scale where 8192 is unit volume: 4000
    // at volume 4096 leaves 2000. AvanceEtRendVoix fades it out to soften the cut.
    const int32_t x = ValeurTrame(DonneesSonSynthe(e), nullptr, nb, 256, choix->position / 2);
    choix->decalageClic = x * choix->volumePrecedent / 8192;
  }
  return choix;
}

void RelacheVoix(VoixSynthe* v) {
  if (v == nullptr) return;
  // A positive count postpones the release: AvanceEtRendVoix lowers it once per block and calls
  // back here at 0, which takes this branch.
  if (v->compteRelache < 1) {
    v->etat = kVoixRelachee;
    if (!v->garderBoucle) {
      const int32_t n = TramesBloc(v->echantillonPrincipal);
      // Without its loop the sound runs on to its last frame: 600 frames end at position 1198.
      v->finLecture = n > 0 ? (n - 1) * 2 : 0;
      v->longueurBoucle = 0;
    }
    v->heureDepart = GetEtatSynthe().horloge;
  } else {
    v->etat = kVoixRelacheAttente;
  }
}

void AvanceEtRendVoix(VoixSynthe* v, int32_t frames) {
  if (v == nullptr || v->etat == kVoixLibre) return;
  const EtatSynthe& s = GetEtatSynthe();
  const ReglagesDigit& r = s.reglages;
  const EnteteSonSynthe* e = Entete(v->echantillonPrincipal);
  const int32_t nbTrames = TramesBloc(v->echantillonPrincipal);
  if (e == nullptr || nbTrames <= 0) {
    v->etat = kVoixLibre;
    return;
  }
  CanalSynthe* canal = CanalDePortee(v->indexPortee);
  const CanalSynthe* direct = EntreeCanalPortee(v->indexPortee);
  // 1-4: release countdown, the loop's end, the last pass.
  v->volumePrecedent = v->volume;
  if (v->etat == kVoixRelacheAttente) {
    if (--v->compteRelache <= 0) RelacheVoix(v);
  }
  // A negative count means no planned end; from 0, this call drops the loop.
  if (v->blocsAvantFinBoucle >= 0) {
    if (--v->blocsAvantFinBoucle < 0) {
      v->finLecture = nbTrames * 2 - 2;
      v->longueurBoucle = 0;
    }
  }
  // finLecture less the loop length is the loop's start, or the end of a sound without loop. From
  // there the envelope may leave a CourbeAttenteBoucle hold.
  if (v->position >= v->finLecture - v->longueurBoucle) v->envVolume.sourceFinie = 1;
  // 5-6: volume.
  const bool relachee = v->etat >= kVoixRelachee;
  // The envelope's 0 to 32767 becomes 0 to 127, so its top gives gain * 127 / 128.
  int32_t niveau = AvanceCourbe(&v->envVolume, relachee, nullptr) / 256;
  if (direct != nullptr && direct->volumeEffet != 100) niveau = niveau * direct->volumeEffet / 100;
  v->volume = Borne16(v->gain * niveau / 128);
  if (v->envVolume.index > 2 && v->envVolume.index >= v->envVolume.longueur) {
    v->etat = kVoixLibre;
  } else if (v->etat == kVoixJoue && v->envVolume.maintienAtteint && niveau <= 0) {
    v->etat = kVoixLibre;
  }
  // 7-9: pitch.
  int32_t f = AvanceCourbe(&v->envHauteur, relachee, nullptr);
  if (direct != nullptr && direct->freqEffetActif) f = direct->freqEffet;
  const int32_t racine = e->noteRacine;
  // f is in 1/256 semitones and splits correctly when negative: -128 gives -1 semitone plus a
  // fraction of 128, half a semitone down.
  if (f != 0)
    v->pas = CalculePasVoix(e->rate, v->note - racine + (f >> 8), f & 0xFF);
  else
    v->pas = v->pasBase;
  v->lfoVibrato.amplitude =
      static_cast<int16_t>(v->profondeurVibrato * AvanceCourbe(&v->envVibrato, relachee, nullptr) >> 15);
  v->lfoTremolo.amplitude =
      static_cast<int16_t>(v->profondeurTremolo * AvanceCourbe(&v->envTremolo, relachee, nullptr) >> 15);
  if (v->lfoVibrato.amplitude != 0) {
    const int32_t o = AvanceLFO(&v->lfoVibrato);
    const int32_t S8 = FrequenceDepuisCode(e->rate) >> 8;
    if (o != 0 && S8 != 0) {
      const int64_t haut = CalculePasVoix(e->rate, v->note + 1 - racine, 0);
      const int64_t base = CalculePasVoix(e->rate, v->note - racine, 0);
      const int64_t R8 = FrequenceDepuisCode(r.sampleRate) >> 8;
      const int64_t d = ((((haut - base) * o / 10000) >> 2) * R8 / S8) * 4;
      const int64_t p = static_cast<int64_t>(v->pas) + d;
      v->pas = static_cast<uint32_t>(p < 0 ? 0 : p);
    }
  }
  // 10-11: tremolo.
  if (v->lfoTremolo.amplitude != 0) {
    const int32_t o = AvanceLFO(&v->lfoTremolo);
    // The gain stays between about 32767 - amplitude and 32767, so tremolo lowers the volume and
    // never raises it: an amplitude of 16384 swings from half to full.
    const int32_t g = 32767 - v->lfoTremolo.amplitude / 2 + o / 2;
    if (g != 0) v->volume = Borne16(g * v->volume >> 15);
  }
  if (v->volume < 0) v->volume = 0;
  if (v->etat == kVoixLibre) return;
  // 12: the volume ramp.
  const int32_t facteur = FacteurSurechantillonnage(r.Qualite);
  const int32_t n = frames * facteur;
  if (r.Qualite != 0) {
    if (v->volume > v->volumePrecedent)
      --v->volume;
    else if (v->volume < v->volumePrecedent)
      ++v->volume;
    // Spreads the change over the rendered frames in 16.16: a difference of 128 over 256 frames
    // adds 32768 per frame.
    v->pasVolume = n > 0 ? static_cast<int32_t>((static_cast<int64_t>(v->volume - v->volumePrecedent) << 16) / n) : 0;
  } else {
    v->pasVolume = 0;
  }
  // Leaving here keeps position, decalageClic and attente for a later block.
  if (v->pas == 0 || canal == nullptr) return;
  // Rendering.
  int32_t* buf = canal->tampon;
  // The first voice to write clears the buffer and the others add to it; it must hold 2 * n
  // values.
  if (!canal->ecrit) {
    std::memset(buf, 0, sizeof(int32_t) * 2 * static_cast<size_t>(n));
    canal->ecrit = 1;
  }
  if (v->decalageClic != 0) {
    const int32_t c = v->decalageClic;
    const int32_t m = (frames / 2) * facteur;
    // The offset falls to 0 over m interleaved values: for 256 frames without oversampling m is
    // 128, so 1000 is down to 500 at k = 64.
    if (m > 0)
      for (int32_t k = 0; k <= m && k < 2 * n; ++k)
        buf[k] += static_cast<int32_t>(static_cast<int64_t>(c) * (m - k) / m);
    v->decalageClic = 0;
  }
  const int16_t* s1 = DonneesSonSynthe(e);
  const int16_t* s2 = nullptr;
  // The second sample is read with the first one's frame count, so a shorter one is ignored rather
  // than read past its end.
  if (v->echantillonSecond != nullptr && TramesBloc(v->echantillonSecond) >= nbTrames)
    s2 = DonneesSonSynthe(Entete(v->echantillonSecond));
  const int32_t poids = v->poidsFondu;
  int64_t rampe = static_cast<int64_t>(v->volumePrecedent) << 16;
  const int32_t pasHaut = static_cast<int32_t>(v->pas >> 16);
  const uint32_t pasBas = v->pas & 0xFFFF;
  int32_t pos = v->position;
  uint32_t frac = v->fraction;
  const int32_t fin = v->finLecture;
  const uint32_t qualite = r.Qualite;
  // A note that starts inside the block sounds from its own frame.
  const int32_t premiere = std::clamp(v->attente, 0, frames) * facteur;
  v->attente = 0;
  for (int32_t k = premiere; k < n; ++k) {
    const int32_t V = qualite == 0 ? v->volume : static_cast<int32_t>(rampe >> 16);
    const int32_t i = pos >> 1;
    int32_t x;
    if (qualite == 0) {
      x = ValeurTrame(s1, s2, nbTrames, poids, i);
    } else if (qualite <= 2) {
      const int32_t a = ValeurTrame(s1, s2, nbTrames, poids, i);
      const int32_t b = ValeurTrame(s1, s2, nbTrames, poids, i + 1);
      x = a + static_cast<int32_t>((static_cast<int64_t>((b - a) >> 1) * frac) >> 15);
    } else {
      // Area average of the linear signal over the step.
      const double debut = i + frac / 65536.0;
      const double largeur = v->pas / 65536.0;
      const double finPos = debut + largeur;
      const int32_t j = static_cast<int32_t>(finPos);
      auto lin = [&](double p) {
        const int32_t b0 = static_cast<int32_t>(p);
        const double t = p - b0;
        const int32_t a0 = ValeurTrame(s1, s2, nbTrames, poids, b0);
        const int32_t a1 = ValeurTrame(s1, s2, nbTrames, poids, b0 + 1);
        return a0 + (a1 - a0) * t;
      };
      // The previous step's end value is this step's start, so derniereValeur must survive between
      // blocks.
      const double va = v->derniereValeur;
      const double vb = lin(finPos);
      double somme;
      if (j == i || largeur <= 0) {
        somme = (va + vb) * 0.5 * (largeur > 0 ? largeur : 1);
      } else {
        // Trapezoids cover the part frame up to i + 1, the whole frames, then the part frame from
        // j: from 3.25 with a width of 2.5 the pieces are 0.75, 1 and 0.75.
        somme = (va + ValeurTrame(s1, s2, nbTrames, poids, i + 1)) * 0.5 * (i + 1 - debut);
        for (int32_t m = i + 1; m < j; ++m)
          somme += (ValeurTrame(s1, s2, nbTrames, poids, m) + ValeurTrame(s1, s2, nbTrames, poids, m + 1)) * 0.5;
        somme += (ValeurTrame(s1, s2, nbTrames, poids, j) + vb) * 0.5 * (finPos - j);
      }
      v->derniereValeur = static_cast<int32_t>(vb);
      x = static_cast<int32_t>(largeur > 0 ? somme / largeur : va);
    }
    // The integer product fits in 32 bits, as neither factor exceeds 32768 in size.
    const int32_t y = qualite >= 3 ? static_cast<int32_t>(static_cast<float>(x) * static_cast<float>(V) / 8192.0f)
                                   : (x * V) >> 13;
    buf[2 * k] += y;
    buf[2 * k + 1] += y;
    rampe += v->pasVolume;
    frac += pasBas;
    if (frac >= 0x10000) {
      frac -= 0x10000;
      pos += 2;
    }
    pos += pasHaut * 2;
    if (pos >= fin) {
      if (v->longueurBoucle <= 0) {
        v->etat = kVoixLibre;
        break;
      }
      // Borrows a frame when the fraction is below the loop's own: 0x2000 less 0x8000 becomes
      // 0xA000, one frame back. Losing the fraction would detune short loops.
      if (frac < v->fractionBoucle) {
        frac += 0x10000;
        pos -= 2;
      }
      frac -= v->fractionBoucle;
      pos -= v->longueurBoucle;
      // A step longer than the loop can still land past the end; the sound then restarts from its
      // first frame.
      if (pos < 0 || pos > fin) pos = 0;
    }
  }
  v->position = pos;
  v->fraction = static_cast<uint16_t>(frac);
  if (qualite != 0) v->volumePrecedent = Borne16(static_cast<int32_t>(rampe >> 16));
}
