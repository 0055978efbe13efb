// The ALSA configuration of the ALSA test program: a folder whose .asoundrc defines file PCMs
// (slave "null"): outputs writing raw files, the default device among them, and captures whose
// frames come from raw input files (a ramp, sox-made sines, silence). The folder lives as long
// as the process: ALSA keeps the configuration it read first.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"

namespace testsupport {

// Frames of the ramp capture: 16-bit mono, frame i holds i.
constexpr int32_t kTramesRampe = 8192;

inline TempFolder& DossierAlsa() {
  static TempFolder dossier;
  static bool fait = false;
  if (fait) return dossier;
  fait = true;
  {
    std::ofstream rampe(dossier.File("ramp.raw"), std::ios::binary);
    for (int32_t i = 0; i < kTramesRampe; ++i) {
      const int16_t v = static_cast<int16_t>(i);
      rampe.write(reinterpret_cast<const char*>(&v), 2);
    }
    std::ofstream silence(dossier.File("silence.raw"), std::ios::binary);
    const std::string zeros(11025 * 4, static_cast<char>(0x80));
    silence.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
  }
  // sox: 440 Hz at 11025 Hz unsigned 8-bit; 440 Hz at 44100 Hz signed 16-bit, half scale.
  RunProgram({"sox", "-n", "-r", "11025", "-b", "8", "-c", "1", "-e", "unsigned-integer", "-t", "raw",
              dossier.File("a440_11k.raw"), "synth", "4", "sine", "440", "vol", "0.5"});
  RunProgram({"sox", "-n", "-r", "44100", "-b", "16", "-c", "1", "-e", "signed-integer", "-t", "raw",
              dossier.File("a440_44k.raw"), "synth", "4", "sine", "440", "vol", "0.5"});
  std::ofstream rc(dossier.File(".asoundrc"));
  rc << "pcm.tessaro_out {\n  type file\n  slave.pcm \"null\"\n  file \"" << dossier.File("out.raw")
     << "\"\n  format \"raw\"\n  hint { show on description \"Tessaro test output\" }\n}\n"
     << "pcm.!default {\n  type file\n  slave.pcm \"null\"\n  file \"" << dossier.File("default.raw")
     << "\"\n  format \"raw\"\n}\n";
  for (const char* nom : {"ramp", "silence", "a440_11k", "a440_44k"})
    rc << "pcm.tessaro_in_" << nom << " {\n  type file\n  slave.pcm \"null\"\n  file \"/dev/null\"\n  infile \""
       << dossier.File(std::string(nom) + ".raw") << "\"\n  format \"raw\"\n}\n";
  return dossier;
}

// Points HOME at the folder (each test again: the test run puts the environment back).
inline void UtiliseDossierAlsa() { setenv("HOME", DossierAlsa().path.c_str(), 1); }

}  // namespace testsupport
