// A recording PCM behind the PCM table, for tests: the devices that open, the rate and
// sizes granted, what avail and the writes answer, and a record of the bytes written, the
// sleeps asked and the calls made.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/sound/IxelPcm.h"

struct PcmFake {
  std::vector<std::string> refuses;  // names that fail to open (-ENOENT)
  uint32_t tauxAccorde = 0;          // 0: the rate asked
  int32_t periodeAccordee = 0;       // 0: the period asked
  int32_t echecMateriel = 0;         // a code for the hardware step
  int32_t disponible = 1 << 20;      // what avail answers, less every frame written (negative: an error)
  std::vector<int32_t> ecritures;    // what the next writes answer (then: all written)
  int32_t recuperation = 0;          // what recover answers
  int32_t etat = kPcmPrepare;
  // records
  std::vector<std::string> ouverts;
  std::vector<uint8_t> octets;       // every frame written, in order
  int32_t octetsParTrame = 4;
  int32_t tampon = 0, periode = 0, seuil = 0, minimum = 0;
  std::vector<int32_t> sommeils;
  int32_t nbFermetures = 0, nbDemarrages = 0, nbPauses = 0, nbReprises = 0, nbRecuperations = 0;
  int32_t nbEcritures = 0;
  // capture
  std::vector<uint8_t> entree;      // the bytes the reads give, in order; then -EAGAIN
  size_t positionEntree = 0;
  std::vector<int32_t> lectures;    // what the next reads answer (a negative code, or at most that many frames)
  std::vector<int32_t> reprises;    // what the next resumes answer (then 0)
  std::vector<int32_t> demandes;    // the frames each read asked for
  int32_t octetsParTrameCapture = 2;
  int32_t nbPreparations = 0, nbReprisesSuspension = 0, nbOuverturesCapture = 0;
};

// Clears the fake and installs it as the PCM table; the fake is the returned record.
PcmFake* InstallePcmFake();
void RetirePcmFake();
