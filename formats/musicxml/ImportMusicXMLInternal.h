// Not for use outside formats/musicxml/: the state that the phases of one import share.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/score/MesureRecord.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

struct XMLTree;
struct XMLNode;

// The named entry (exact case) of an archive open for reading (a minizip unzFile) in a new
// 'mxla' handle, as ZipReadEntry reads it.
Handle XMLZipReadOpenEntry(void* archive, const char* entryName);

// Most bars an import makes.
constexpr int32_t kMaxMesuresImport = 7999;

struct BarNumberRecord {
  char number[20];
  uint8_t implicit;
  uint8_t unused;
  int32_t ordinal;
  int32_t startTick;
  int32_t length;
  int32_t timeSigLength;
  int16_t beatType;
  uint8_t unused2[8];
  int16_t multipleRest;
};

// The record as the score keeps it (collection items 'bnum'), 50 bytes.
#pragma pack(push, 1)
struct BarNumberStored {
  char number[20];
  uint8_t implicit;
  uint8_t unused;
  int32_t ordinal, startTick, length, timeSigLength;
  int16_t beatType;
  uint8_t unused2[8];
  int16_t multipleRest;
};
#pragma pack(pop)
static_assert(sizeof(BarNumberStored) == 50);

struct XMLStaffMapEntry {
  int32_t part;
  int32_t index;  // MusicXML staff - 1
  int32_t voice;  // MusicXML voice - 1
  int32_t instrument;
  PorteeHandle staff;
};

struct XMLEventRecord {
  int32_t kind;  // 0 direction, 1 attributes, 2 harmony, 3 figured-bass, 4 print, 5 sound, 6 barline, 7 grouping
  int32_t part;
  int32_t measure;
  int32_t position;
  int32_t divisions;
  XMLNode* element;
};

struct ImportXML {
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  XMLTree* tree = nullptr;
  uint32_t flags = 0;  // importFlags
  std::vector<BarNumberRecord> barNumbers;
  std::vector<XMLStaffMapEntry> staffMap;
  std::vector<XMLEventRecord> events;
  std::vector<std::pair<int32_t, XMLNode*>> partNodes;  // part ordinal, its `part` element
  std::vector<std::pair<int16_t, int32_t>> groupesOuverts;
  std::vector<std::pair<std::string, int16_t>> instrumentIds;  // instrument id, its slot  // staff group, MusicXML number (-1 closed)
};

int32_t XMLNoteTypeTicks(const char* type);
// The time signature of a length in ticks, the preferred denominator first (0: none).
void XMLSignatureFromLength(int32_t ticks, int32_t preferred, SignatureMesure* out);
bool XMLCompareEventRecords(const XMLEventRecord& a, const XMLEventRecord& b);

// The ordinal of a jump label among the distinct labels of its kind ("SEGN", "CODA", "CAPO",
// "FINE") seen in this import, labels cut to 99 characters: 0 for the first, 1 for the next.
int32_t XMLLabelOrdinal(const char* kind, const char* label);
// Forgets the labels (at the end of every import).
void XMLFreeLabels();
