// Writing the files of a sound base: resource files of templates, samples and names, and the
// "%05d.rsd" sample files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/samples/Echantillons.h"
#include "toolkit/core/IxelTypes.h"

struct RessourceBanque {
  ResType type;
  int16_t id;
  std::vector<uint8_t> data;
  std::string name = "";  // the resource's name
};

// Writes a new resource file holding the resources in order of type and id; false when it
// cannot be written (nothing is left behind then).
bool EcritFichierRessourcesBanque(const char* path, std::vector<RessourceBanque> resources);
// A ' son' resource: the big-endian header, then the 16-bit data most significant byte first
// (none when `samples` is null: the data lie in the sound's "%05d.rsd" file).
std::vector<uint8_t> OctetsSon(const EnteteEchantillon& header, const int16_t* samples, int32_t count);
// A C-string resource ('STRc').
std::vector<uint8_t> OctetsChaine(const char* text);
// One "%05d.rsd" record: the big-endian record id and length, then the bytes.
void AjouteEnregistrementRsd(std::vector<uint8_t>* file, int16_t id, const std::vector<uint8_t>& bytes);
