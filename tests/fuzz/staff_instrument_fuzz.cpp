// Fuzz entry point of the staff and instrument records of the native score file: a
// selector byte (bit 0: 0 a staff record, 1 an instrument record; the bits above pick
// the file version), then the record's bytes. No reader may crash or read out of
// bounds; a staff read alone and an instrument's samples are freed again.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/files/InstrumentFichier.h"
#include "engine/files/PorteeFichier.h"
#include "engine/instruments/Instruments.h"
#include "engine/playback/Playback.h"
#include "engine/score/Portee.h"
#include "FuzzSupport.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
constexpr int32_t kVersions[] = {1551, 2047, 2400, 38000, 38448, 39000, kVersionCourante};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t selector = data[0];
  const int32_t version = kVersions[(selector >> 1) % (sizeof kVersions / sizeof kVersions[0])];
  const int32_t before = SetReadVersion(version);
  SetLectureEndommagee(false);
  OuvreFluxTampon(data + 1, static_cast<int32_t>(size - 1));
  if (selector & 1) {
    auto* ins = reinterpret_cast<InstrumentRecord*>(IxelNewPtrClear(sizeof(InstrumentRecord), FourCC("fuzz")));
    FUZZ_CHECK(ins != nullptr);
    ReadInstrument(ins);
    FUZZ_CHECK(ins->sons.modele.NumberOfDigitalSounds >= 0 && ins->sons.modele.NumberOfDigitalSounds <= kZonesSonsMax);
    FUZZ_CHECK(std::memchr(ins->nom, 0, sizeof ins->nom) != nullptr);
    LibereEchantillonsInstrument(ins);
    IxelDisposeHandle(ins->son);
    IxelDisposePtr(reinterpret_cast<Ptr>(ins));
  } else {
    PorteeHandle staff = ReadPortee(nullptr, true, 161280);
    if (staff != nullptr) {
      FUZZ_CHECK((*staff)->eventCount >= 0);
      FUZZ_CHECK(std::memchr((*staff)->name, 0, sizeof (*staff)->name) != nullptr);
      LiberePortee(staff);
    }
  }
  RestaureFlux();
  SetLectureEndommagee(false);
  SetReadVersion(before);
  return 0;
}
