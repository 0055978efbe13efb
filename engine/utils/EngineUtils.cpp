/*
 * Gathers small helpers that hardly depend on each other: staff event indexes, accompaniment
 * sources, counted lists, event tables on a stream, a text-editor option and the end of imported
 * MIDI notes. WriteLocalMetrics and ReadLocalMetrics form a pair and must keep the same layout, a
 * 16-bit count followed by 8 bytes per record. Apart from that option, the state they work on
 * belongs to the caller or to the current stream.
 */
#include "engine/utils/EngineUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/score/Partition.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/score/InstrumentRecord.h"
#include "toolkit/memory/IxelMemory.h"

// The staff's time-keyed index travels with its copies.
Handle DupliqueIndexEvenementsPortee(PorteeHandle staff) {
  return staff ? IxelHandToHand((*staff)->staffEventsIndex, FourCC("dSHe")) : nullptr;
}

void LibereIndexEvenementsPortee(PorteeHandle staff) {
  if (staff) (*staff)->staffEventsIndex = IxelDisposeHandle((*staff)->staffEventsIndex);
}

// The chord sources of the accompaniment lines follow a staff moved from oldIndex to newIndex;
// negative sources (the chord grid, fixed chords) stay.
void MajSourcesApresDeplacement(PartitionHandle score, int16_t oldIndex, int16_t newIndex) {
  if (score == nullptr || (*score)->accompaniments == nullptr) return;
  auto* e = reinterpret_cast<AccompagnementRecord*>(*(*score)->accompaniments);
  for (int16_t i = 0; i < (*score)->accompanimentCount; ++i) {
    int16_t s = e[i].staff;
    if (s < 0) continue;
    // A move from 1 to 3 turns source 1 into 3, 2 into 1 and 3 into 2, while 4 stays; a move from
    // 3 to 1 turns 3 into 1, 1 into 2 and 2 into 3.
    if (s == oldIndex)
      e[i].staff = newIndex;
    else if (oldIndex < newIndex && s > oldIndex && s <= newIndex)
      --e[i].staff;
    else if (newIndex < oldIndex && s >= newIndex && s < oldIndex)
      ++e[i].staff;
  }
}

int16_t AjouteEntreeListe(Handle* list, int16_t* count, int32_t size, OSType tag) {
  if (list == nullptr || count == nullptr || *count < 0 || *count >= INT16_MAX) return -1;
  if (*list == nullptr) {
    *list = IxelNewHandle(0, tag);
    if (*list == nullptr) return -1;
  }
  const int32_t n = *count;
  IxelSetHandleSize(*list, (n + 1) * size);
  // The size is read back to learn whether the growth worked; the count rises only afterwards, so
  // a failure leaves the list's entries as they were counted.
  if (IxelGetHandleSize(*list) != (n + 1) * size) return -1;
  std::memset(**list + static_cast<size_t>(n) * size, 0, static_cast<size_t>(size));
  *count = static_cast<int16_t>(n + 1);
  return static_cast<int16_t>(n);
}

void WriteLocalMetrics(Handle table) {
  const int32_t n = table ? IxelGetHandleSize(table) / static_cast<int32_t>(sizeof(EntreeTableEvenements)) : 0;
  const int16_t count = static_cast<int16_t>(n > INT16_MAX ? INT16_MAX : n);
  WriteShort(count);
  for (int16_t i = 0; i < count; ++i) {
    // The record is copied out and the handle dereferenced anew on each turn, so no pointer into
    // the block is held across the stream calls.
    const EntreeTableEvenements e = reinterpret_cast<const EntreeTableEvenements*>(*table)[i];
    WriteShort(e.a);
    WriteShort(e.b);
    WriteLong(e.c);
  }
}

Handle ReadLocalMetrics() {
  int16_t n = ReadShort();
  if (n <= 0) return nullptr;
  // No more records than the bytes left can hold.
  const int32_t reste = OctetsRestantsFlux();
  // A record takes 2 + 2 + 4 = 8 bytes: with a count of 5 and 20 bytes left, n becomes 2. A
  // negative remainder sets no limit.
  if (reste >= 0 && reste / 8 < n) n = static_cast<int16_t>(reste / 8);
  if (n <= 0) return nullptr;
  Handle h = IxelNewHandle(n * static_cast<int32_t>(sizeof(EntreeTableEvenements)), FourCC("evth"));
  if (h == nullptr) {
    // The records are passed over even without memory for them, so the next reader starts at the
    // right place.
    SkipBytes(n * 8);
    return nullptr;
  }
  int16_t lus = 0;
  for (; lus < n && !EstFinFlux(); ++lus) {
    EntreeTableEvenements e;
    e.a = ReadShort();
    e.b = ReadShort();
    e.c = ReadLong();
    reinterpret_cast<EntreeTableEvenements*>(*h)[lus] = e;
  }
  // A stream that ended early leaves only the records read.
  if (lus < n) IxelSetHandleSize(h, lus * static_cast<int32_t>(sizeof(EntreeTableEvenements)));
  return h;
}

int16_t GetInterfaceFontNumFixe() { return GetInterfaceFontNum(1); }

namespace {
int16_t gOptionEditeurTexte = 0;
}  // namespace

int16_t SetOptionEditeurTexte(int16_t value) {
  const int16_t avant = gOptionEditeurTexte;
  gOptionEditeurTexte = value;
  return avant;
}
int16_t GetOptionEditeurTexte() { return gOptionEditeurTexte; }

void ResetOptionEditeurTexte() { gOptionEditeurTexte = 0; }

bool TermineNoteImportMidi(NoteImportMidi* notes, int32_t count, int16_t track, int8_t pitch, uint8_t channel,
                           int32_t end) {
  if (notes == nullptr || count <= 0) return true;
  // A note sounds while its end is negative; once an end of 0 or more is stored, a later note-off
  // no longer matches it.
  auto sonne = [&](const NoteImportMidi& n) { return n.used && n.channel == channel && n.pitch == pitch && n.end < 0; };
  for (int32_t i = 0; i < count; ++i) {
    if (sonne(notes[i]) && notes[i].track == track) {
      notes[i].end = end;
      return true;
    }
  }
  for (int32_t i = 0; i < count; ++i)
    if (sonne(notes[i])) notes[i].end = end;
  return true;
}
