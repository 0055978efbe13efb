#include "toolkit/text/IxelTEStyle.h"

#include <climits>

#include "toolkit/memory/IxelMemory.h"

TEStyleRecordHandle NewTEStyleRecord() {
  Handle h = IxelNewHandleClear(sizeof(TEStyleRecord) + sizeof(TEStyleRun), FourCC("stsh"));
  if (h == nullptr) return nullptr;
  auto record = reinterpret_cast<TEStyleRecordHandle>(h);
  (*record)->lineSpacingFactor = 1.0f;
  (*record)->styleTable = IxelNewHandle(0, FourCC("styl"));
  TEStyleRuns(record)[0] = TEStyleRun{1, -1};
  return record;
}

void TEDisposeStyle(TEStyleRecordHandle record) {
  if (record == nullptr) return;
  IxelDisposeHandle((*record)->styleTable);
  IxelDisposeHandle((*record)->lineHeightTable);
  IxelDisposeHandle(reinterpret_cast<Handle>(record));
}

TEStyleRun* TEStyleRuns(TEStyleRecordHandle record) {
  return reinterpret_cast<TEStyleRun*>(reinterpret_cast<char*>(*record) + sizeof(TEStyleRecord));
}

TEStyleEntry* TEStyleEntries(TEStyleRecordHandle record) {
  Handle table = (*record)->styleTable;
  return table ? reinterpret_cast<TEStyleEntry*>(*table) : nullptr;
}

bool TESetRunCapacity(TEStyleRecordHandle record, int32_t pairs) {
  if (pairs < 1) pairs = 1;
  int64_t size = static_cast<int64_t>(sizeof(TEStyleRecord)) + static_cast<int64_t>(pairs) * sizeof(TEStyleRun);
  if (size > INT32_MAX) return false;
  Handle h = reinterpret_cast<Handle>(record);
  IxelSetHandleSize(h, static_cast<int32_t>(size));
  return MemError() == noErr && IxelGetHandleSize(h) >= size;
}
