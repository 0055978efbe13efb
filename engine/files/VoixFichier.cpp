/*
 * Writes and reads the singing-voice part of one staff as a flat run of fields, the reader taking
 * them in the order the writer puts them. Both sides work on a local ParamVoixRecord: the writer
 * fills it from the staff's handle, the reader fills it from the stream and gives it to the staff
 * only once the whole block is read and the new handle exists. A field added, moved or widened on
 * one side must change on the other too, or the values after it are read from the wrong bytes.
 */
#include "engine/files/VoixFichier.h"

#include <cstring>

#include "engine/score/ParamVoix.h"
#include "engine/score/Portee.h"
#include "engine/stream/ChampsFlux.h"
#include "engine/stream/EnregistrementsCommuns.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/memory/IxelMemory.h"

using enregistrements::EcritOctet;
using enregistrements::Octet;

namespace {
constexpr int kVoixPresente = 1;
constexpr int kSansVoix = 2;
// The fragments of a block at most; a larger count is a damaged file.
constexpr int16_t kFragmentsMax = 4096;

// The float fields of the record, in file order.
float* FlottantsVoix(ParamVoixRecord* v, int* n) {
  // The float fields are walked as one array starting at timeShift. The count is the byte distance
  // to the last of them over sizeof(float), plus one: a distance of 40 bytes gives 11 floats.
  // Adding a float inside that span changes the stored layout for writer and reader at once.
  static_assert(offsetof(ParamVoixRecord, jitterF2Speed) > offsetof(ParamVoixRecord, timeShift));
  *n = static_cast<int>((offsetof(ParamVoixRecord, vibratoPowerFrequencyRatio) - offsetof(ParamVoixRecord, timeShift)) /
                        sizeof(float)) + 1;
  return &v->timeShift;
}
}  // namespace

bool EcritVoixPorteeFichier(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->voiceParams == nullptr) return false;
  ParamVoixRecord v{};
  std::memcpy(&v, *(*staff)->voiceParams, sizeof v);
  WriteCar(kVoixPresente);
  WriteShort((*staff)->singingState.langue);
  EcritOctet((*staff)->sung);
  EcritOctet((*staff)->voiceParamsMade);
  WriteShort(v.octave);
  WriteShort(v.demiTon);
  int n = 0;
  const float* f = FlottantsVoix(&v, &n);
  for (int i = 0; i < n; ++i) WriteFloat(f[i]);
  WriteShort(v.formantRise);
  WriteShort(v.formantSharpness);
  WriteShort(v.formantPower);
  WriteFloat(v.amplification);
  for (float r : v.formantRatio) WriteFloat(r);
  WriteFloat(v.trebleBass);
  WriteFloat(v.glottalOpen);
  WriteFloat(v.glottalSaturation);
  WriteShort(v.minimalRest);
  EcritOctet(static_cast<uint8_t>(v.choirSize));
  EcritOctet(static_cast<uint8_t>(v.choirDetuning));
  // The terminator is forced on the local copy, so strlen stays within the array and the staff's
  // own record is left as it was.
  v.defaultFragments[sizeof v.defaultFragments - 1] = 0;
  const auto length = static_cast<int16_t>(std::strlen(v.defaultFragments));
  WriteShort(length);
  for (int16_t i = 0; i < length; ++i) WriteCar(static_cast<uint8_t>(v.defaultFragments[i]));
  int32_t count = v.fragments != nullptr ? IxelGetHandleSize(v.fragments) / static_cast<int32_t>(sizeof(FragmentVoix)) : 0;
  // The smaller of the two counts wins: a handle with room for 5 fragments and nbFragments at 3
  // writes 3.
  if (count > v.nbFragments) count = v.nbFragments;
  WriteShort(static_cast<int16_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const FragmentVoix& fr = reinterpret_cast<const FragmentVoix*>(*v.fragments)[i];
    WriteLong(fr.debut);
    WriteLong(fr.longueur);
  }
  return true;
}

bool LitVoixPorteeFichier(PorteeHandle staff) {
  const int marque = ReadCar();
  if (marque < 0) return false;
  if (marque != kVoixPresente || staff == nullptr) return true;
  ParamVoixRecord v{};
  const int16_t langue = ReadShort();
  const uint8_t sung = Octet();
  const uint8_t made = Octet();
  v.octave = ReadShort();
  v.demiTon = ReadShort();
  int n = 0;
  float* f = FlottantsVoix(&v, &n);
  for (int i = 0; i < n; ++i) f[i] = ReadFloat();
  v.formantRise = ReadShort();
  v.formantSharpness = ReadShort();
  v.formantPower = ReadShort();
  v.amplification = ReadFloat();
  for (float& r : v.formantRatio) r = ReadFloat();
  v.trebleBass = ReadFloat();
  v.glottalOpen = ReadFloat();
  v.glottalSaturation = ReadFloat();
  v.minimalRest = ReadShort();
  v.choirSize = static_cast<int8_t>(Octet());
  v.choirDetuning = static_cast<int8_t>(Octet());
  const int16_t length = ReadShort();
  // Characters that do not fit are still read, to keep the stream in step; the last byte stays 0
  // from the initialisation of v.
  for (int16_t i = 0; i < length; ++i) {
    const int c = ReadCar();
    if (i < static_cast<int16_t>(sizeof v.defaultFragments) - 1 && c > 0) v.defaultFragments[i] = static_cast<char>(c);
  }
  int16_t count = ReadShort();
  if (count < 0 || count > kFragmentsMax) count = 0;
  Handle list = IxelNewHandleClear(count * static_cast<int32_t>(sizeof(FragmentVoix)), FourCC("vxfr"));
  for (int16_t i = 0; i < count; ++i) {
    const int32_t debut = ReadLong();
    const int32_t longueur = ReadLong();
    if (list != nullptr) reinterpret_cast<FragmentVoix*>(*list)[i] = FragmentVoix{nullptr, debut, longueur};
  }
  Handle params = IxelNewHandleClear(kTailleParamVoix, FourCC("vxcf"));
  // The block is already consumed at this point, so the load can go on; the staff keeps the voice
  // parameters it had.
  if (params == nullptr) {
    IxelDisposeHandle(list);
    return true;
  }
  v.fragments = list;
  v.nbFragments = list != nullptr ? count : 0;
  LibereParamVoixPortee(staff);
  std::memcpy(*params, &v, sizeof v);
  (*staff)->voiceParams = params;
  (*staff)->singingState.langue = langue;
  (*staff)->sung = sung;
  (*staff)->voiceParamsMade = made;
  return true;
}
