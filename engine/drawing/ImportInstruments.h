// Taking instruments, or whole staves with their instruments, from another score file.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "engine/score/PorteeOps.h"

// Name clashes within one import.
enum : int32_t {
  ConflitDemander = 0,
  ConflitRemplace = 1,       // asked, replace chosen
  ConflitGarde = 2,          // asked, keep chosen
  ConflitRemplaceTout = 3,
  ConflitGardeTout = 4,
};

// The shell's part of an import. Null members cancel (or do nothing).
struct RappelsImport {
  // A hidden document with the file the user picks loaded into it; null when none.
  DocumentPartition* (*chargeDocumentCache)();
  void (*fermeDocumentCache)(DocumentPartition* doc);
  // Dialog 1150 over the source's rows (TexteLigneInstrument): a 'tidx' handle of source
  // indexes ending with -1, null when cancelled.
  Handle (*choixInstruments)(PartitionHandle source, bool dragSelection);
  // Alert 200 with the clashing name: 1 cancel, 2 replace, 3 keep, 4 keep all, 5 replace all.
  int16_t (*alerteConflit)(const char* name);
  bool (*confirme)(int16_t message);
  // The staff chooser: marks[i] set for each staff of the source to take.
  bool (*choixPortees)(PartitionHandle source, uint8_t* marks);
  void (*etapeAnnulation)(DocumentPartition* doc, uint32_t kind, int16_t code);
  // Recomputes and shows the new staves, activates the document, sets the cursor.
  void (*termine)(DocumentPartition* doc, bool newStaves);
};
void InstalleRappelsImport(const RappelsImport& r);

// Row of the chooser for source instrument n: 'B' or ' ', the name, and in parentheses
// the output kind (messages 258 synthesizer, 257 MIDI) with the samples' size.
void TexteLigneInstrument(PartitionHandle score, int16_t n, char* out, int32_t size);
// Destination index of source instrument n (copied, replaced or kept), -1 when cancelled.
int16_t ImporteInstrumentPortee(PartitionHandle source, PartitionHandle dest, int16_t n, int32_t* policy);
// Copies one staff into dest with its instruments mapped; null on failure or cancel.
PorteeHandle ImportePortee(PartitionHandle source, PorteeHandle staff, PartitionHandle dest, int32_t* policy);
bool ImporteInstruments(PartitionHandle score, bool withUndo, bool withStaves);
bool ImportePortees(DocumentPartition* doc);
