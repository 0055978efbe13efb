// Shared by the synthesizer's mix benchmarks: a one-second looping sample and the voices that
// play it at spread pitches.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/synth/Synthe.h"
#include "toolkit/memory/IxelMemory.h"

namespace benchvoices {

// 441 Hz with its third harmonic, 44100 frames at 44100 Hz.
inline Handle SonBoucle() {
  std::vector<int16_t> s(44100);
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<int16_t>(12000 * std::sin(2 * M_PI * 441.0 * static_cast<double>(i) / 44100.0) +
                                3000 * std::sin(2 * M_PI * 1323.0 * static_cast<double>(i) / 44100.0));
  return NouveauBlocSon(44100u << 16, 69, 0, 44100, s.data(), 44100);
}

// Voice i of the table playing the sample in a loop on the staff's channel (-1 none), its
// pitch and start spread with i.
inline void PrepareVoixBoucle(VoixSynthe& v, Handle son, int32_t i, int16_t indexPortee) {
  std::memset(&v, 0, sizeof v);
  v.proprietaire = 1;
  v.indexPortee = indexPortee;
  v.echantillonPrincipal = son;
  v.poidsFondu = 256;
  v.note = static_cast<uint16_t>(36 + i % 60);
  v.pasBase = v.pas = CalculePasVoix(44100u << 16, v.note - 69, 0);
  v.finLecture = 44100 * 2;
  v.longueurBoucle = 44100 * 2;
  v.position = (i * 997 % 44000) * 2;
  v.envVolume.longueur = 2;
  v.envVolume.mots[0] = 0x7FFF;
  v.envVolume.mots[1] = CommandeCourbe(CourbeFixe, 0);
  v.envVolume.valeur = 0x7FFF << 16;
  v.gain = 2000;
  v.blocsAvantFinBoucle = -1;
  v.etat = kVoixJoue;
}

}  // namespace benchvoices
