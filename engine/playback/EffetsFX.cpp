#include "engine/playback/EffetsFX.h"

#include <cstring>

#include "engine/files/FluxMemoire.h"

void WriteProcesseurFX(const ProcesseurFX* record) {
  WriteLong(record->kind);
  for (int16_t v : record->valeurs) WriteShort(v);
}

void ReadProcesseurFX(ProcesseurFX* record) {
  std::memset(record, 0, sizeof *record);
  record->kind = ReadLong();
  for (int16_t& v : record->valeurs) v = ReadShort();
}
