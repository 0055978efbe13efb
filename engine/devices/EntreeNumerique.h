// The digital input settings (InputDigit.cfg): device, rate, size, mono or stereo, delay,
// automatic gain and gain.
#pragma once

#include <cstdint>
#include <string>

struct ReglagesEntreeNumerique {
  uint8_t IsAGC;
  int32_t Gain;        // 65536 = 100 %
  uint8_t Stereo;
  int16_t Delai;       // recording delay compensation
  int32_t sampleRate;  // 16.16 fixed point
  int16_t nbBits;
  char name[256];      // capture device, empty for the configured one
};

ReglagesEntreeNumerique* GetReglagesEntreeNumerique();
// {1, 32000, 1, 0, 44100 Hz, 16, ""}.
void ReglagesEntreeNumeriqueDefaut(ReglagesEntreeNumerique* out);
// The keys of an InputDigit.cfg text over the settings (each "DebugInputCfgDigit" block in
// turn); whether a block was read.
bool LitTexteConfigurationEntreeNumerique(const char* text, int32_t size, ReglagesEntreeNumerique* r);
// The defaults, then InputDigit.cfg when it exists.
void LitConfigurationEntreeNumerique();
// The file's text for the settings.
std::string TexteConfigurationEntreeNumerique(const ReglagesEntreeNumerique& r);
// Rewrites InputDigit.cfg in the user's folder; false when it could not be written.
bool EcritConfigurationEntreeNumerique();
