// The 'Albu' clipboard entry that a score's copy adds beside its selection: the frame a clip
// is rebuilt in (tempo, staff, instrument and measure counts, band heights and flags, the
// clip's name), and the score rebuilt from it and the clipboard. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/score/Armure.h"
#include "engine/score/Clef.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/TextStyleRecord.h"
#include "engine/stream/EnregistrementsNatifs.h"

struct DocumentPartition;

constexpr uint32_t kTypeAlbu = 0x416C6275;  // 'Albu'
constexpr int16_t kVersionAlbu = static_cast<int16_t>(39264);

// A selected staff's frame: its kind, values and instrument, then per measure its
// settings flags, key and clef.
struct PorteeAlbu {
  int16_t kind;
  int16_t value1, value2;
  int16_t instrument;
  struct Mesure {
    int16_t flags;
    ArmureRecord key;
    ClefRecord clef;
  };
  std::vector<Mesure> measures;
  bool hasTablature;
  CorpsTablature tablature;
  int32_t value32;
  uint8_t value8;
  int16_t fontChoice;
  TextStyleRecord textStyle;
};

struct DescriptionAlbu {
  int16_t version;
  int16_t tempo;
  int16_t staves;       // selected staves, drum-free kind 4 left out
  int16_t instruments;
  int16_t measures;     // from the selection's first to its last
  int16_t accompanimentHeight, rhythmHeight;
  uint8_t chordGrid, rhythmBand, accompanimentBand;
  char name[101];
  std::vector<SignatureMesure> signatures;  // one per measure
  std::vector<PorteeAlbu> staffFrames;
  std::vector<std::pair<int16_t, int16_t>> instrumentValues;  // number, program
};

// The entry's bytes (big-endian, as the native file writes them).
std::vector<uint8_t> EncodeDescriptionAlbu(const DescriptionAlbu& d);
// False for bytes shorter than the fields, a marker not above 255, counts below 0 or beyond
// the bytes left. An entry that ends after the name (an older writer's) has no frames.
bool DecodeDescriptionAlbu(const uint8_t* data, size_t size, DescriptionAlbu* out);
// The description of the document's selection; false when it has no selected staff.
bool DecritSelectionAlbu(DocumentPartition* doc, DescriptionAlbu* out);
// Puts it on the clipboard beside the copied selection; nothing without a staff selected.
bool EcritAlbuPressePapiers(DocumentPartition* doc);
bool PoseDescriptionAlbu(const DescriptionAlbu& d);
// A hidden score built from the clipboard's description and pasted content (mode 1 music,
// 2 effects and diagrams); its name comes out. Null when the clipboard holds no description.
DocumentPartition* CreeDocumentDepuisAlbu(int32_t mode, char* name, size_t size);
