// The export model's lists, accessors, voice map, event insertion and disposal.
#include <cstring>

#include "formats/musicxml/ExportMusicXMLInternal.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

// Holds the shared state of the MusicXML export and manages its model, whose lists are flat
// records packed into handles. A list is created by its first append, so a null handle stands for
// an empty one. Event insertion and measure lookup both subtract PremiereMesureExport, which must
// hold the first measure's number before either is called. GetExportVoice fills a voice table that
// lasts across calls until the state reset, while DisposeExportScore frees a whole model but
// leaves this shared state alone.
float ExportScale = 1.0f;
int16_t PremiereMesureExport = 0;
int32_t CompteurGroupeNotes = 1;
int32_t CompteurLigatures = 0;
int32_t LigatureOuverte[2] = {0, 0};
Handle TableVoixExport = nullptr;

namespace {

void ResetBridge() {
  ExportScale = 1.0f;
  PremiereMesureExport = 0;
  CompteurGroupeNotes = 1;
  CompteurLigatures = 0;
  LigatureOuverte[0] = LigatureOuverte[1] = 0;
  TableVoixExport = IxelDisposeHandle(TableVoixExport);
}
[[maybe_unused]] const bool kBridgeReset = RegisterStateReset(StateLayer::kUpper, ResetBridge);

constexpr OSType kTagModel = FourCC("plxs");

}  // namespace

int32_t ExportListCount(Handle list, int32_t recordSize) {
  if (list == nullptr || recordSize <= 0) return 0;
  // The count comes from the handle's byte size, so no separate counter has to be kept in step: 96
  // bytes of 32-byte records give 3.
  return IxelGetHandleSize(list) / recordSize;
}

bool ExportAppendRecord(Handle* list, const void* record, int32_t recordSize) {
  if (*list == nullptr) {
    *list = IxelNewHandle(0, kTagModel);
    if (*list == nullptr) return false;
  }
  // Growing the handle may move its data, so pointers taken into the list before an append must be
  // fetched again afterwards.
  return IxelPtrAndHand(record, *list, recordSize) == 0;
}

int32_t CountPages(Handle list) { return ExportCount<ExportPage>(list); }
int32_t CountParts(Handle list) { return ExportCount<ExportPart>(list); }
int32_t CountPartGroups(Handle list) { return ExportCount<ExportPartGroup>(list); }
int32_t CountMeasures(Handle list) { return ExportCount<ExportMeasure>(list); }
int32_t CountEvents(Handle list) { return ExportCount<ExportEvent>(list); }
int32_t CountMarks(Handle list) { return ExportCount<ExportMark>(list); }
int32_t CountSlurs(Handle list) { return ExportCount<ExportSlur>(list); }
int32_t CountLyrics(Handle list) { return ExportCount<ExportLyric>(list); }
int32_t CountInstruments(Handle list) { return ExportCount<ExportInstrument>(list); }
int32_t CountPageTexts(Handle list) { return ExportCount<ExportPageText>(list); }
int32_t CountSyllables(Handle list) { return ExportCount<ExportSyllable>(list); }
int32_t CountTextRuns(const ExportPageText* text) { return text != nullptr ? ExportCount<ExportTextRun>(text->runs) : 0; }

char* ExportFontName(const ExportScore*, int32_t font, char* buffer, int16_t) {
  if (buffer == nullptr) return nullptr;
  // Font 0 isn't looked up, so the caller then gets this empty string.
  buffer[0] = 0;
  if (font != 0) GetFontFamilyName(static_cast<int16_t>(font), buffer);
  return buffer;
}

void ExportProgress() {}
void ExportAssert(const char*, int32_t, const char*, ...) {}
void ExportFileError(const char*) {}
bool ExportReturnTrue() { return true; }

// Positions 1 and 3 count with or without a bracket; other nonzero positions count only with one,
// so position 2 without tupletBracket gives false.
bool HasTupletMark(const ExportEvent* e) {
  return e->tupletPosition == 1 || e->tupletPosition == 3 || (e->tupletPosition != 0 && e->tupletBracket);
}

bool HasSlurs(const ExportEvent* e) { return e->kind == 1 && e->slurs != nullptr; }

int16_t GetSystemsOnPage(const ExportScore* root, int32_t page) {
  if (root == nullptr || CountParts(root->parts) == 0) return 0;
  // Systems are counted on the first part's measures alone, which stand for the whole score.
  const Handle measures = ExportItems<ExportPart>(root->parts)[0].measures;
  int16_t n = 0;
  for (int32_t i = 0; i < CountMeasures(measures); ++i) {
    const ExportMeasure& m = ExportItems<ExportMeasure>(measures)[i];
    // A measure with both flags still adds one system, and the very first measure counts even when
    // neither flag is set.
    if (m.pageIndex == page && (m.systemStart != 0 || m.pageStart != 0 || i == 0)) ++n;
  }
  return n;
}

// Turns a measure number into a list index: with PremiereMesureExport at 5, number 7 gives 2,
// while 4 or a number past the last measure gives -1.
int32_t GetExportMeasureIndex(int32_t measureNumber, Handle measures) {
  const int32_t j = measureNumber - PremiereMesureExport;
  return j < 0 || j >= CountMeasures(measures) ? -1 : j;
}

Handle ExportUtf16(const char* utf8) {
  if (utf8 == nullptr) return nullptr;
  const int32_t n = static_cast<int32_t>(std::strlen(utf8));
  Handle h = IxelNewHandle(0, FourCC("aslf"));
  // An empty text returns an empty handle, unlike null input or a failed allocation, which return
  // null.
  if (h == nullptr || n == 0) return h;
  int32_t units = 0;
  UniChar* u = UTF8ToUTF16(utf8, 0, n, &units);
  // The size is in bytes, two for each UTF-16 unit.
  if (u != nullptr && units > 0) IxelPtrAndHand(u, h, units * 2);
  ReleaseConvertedString(u);
  return h;
}

// Frees what the event owns but not the event record, which lives inside its measure's list.
// Syllables are separate blocks reached only through the lyric records, so they must go before the
// lyric list.
void DisposeExportEvent(ExportEvent* e) {
  for (int32_t i = 0; i < CountLyrics(e->lyrics); ++i) {
    ExportSyllable* s = ExportItems<ExportLyric>(e->lyrics)[i].syllable;
    if (s == nullptr) continue;
    IxelDisposeHandle(s->text);
    IxelDisposePtr(reinterpret_cast<Ptr>(s));
  }
  e->lyrics = IxelDisposeHandle(e->lyrics);
  e->slurs = IxelDisposeHandle(e->slurs);
  e->marks = IxelDisposeHandle(e->marks);
  e->symbolTexts = IxelDisposeHandle(e->symbolTexts);
  e->text = IxelDisposeHandle(e->text);
}

// Works from the leaves upwards: the handles owned by a list's records are freed before the list
// that contains those records, and the score block goes last. Freeing a list earlier would lose
// the way to what its records own.
void DisposeExportScore(ExportScore* s) {
  if (s == nullptr) return;
  IxelDisposeHandle(s->title);
  IxelDisposeHandle(s->composer);
  IxelDisposeHandle(s->lyricist);
  for (int32_t p = 0; p < CountParts(s->parts); ++p) {
    ExportPart& part = ExportItems<ExportPart>(s->parts)[p];
    IxelDisposeHandle(part.name);
    IxelDisposeHandle(part.abbreviation);
    for (int32_t m = 0; m < CountMeasures(part.measures); ++m) {
      ExportMeasure& me = ExportItems<ExportMeasure>(part.measures)[m];
      for (int32_t e = 0; e < CountEvents(me.events); ++e) DisposeExportEvent(&ExportItems<ExportEvent>(me.events)[e]);
      IxelDisposeHandle(me.events);
    }
    IxelDisposeHandle(part.measures);
    for (int32_t i = 0; i < CountInstruments(part.instruments); ++i) {
      ExportInstrument& in = ExportItems<ExportInstrument>(part.instruments)[i];
      IxelDisposeHandle(in.name);
      IxelDisposeHandle(in.packedVoice);
    }
    IxelDisposeHandle(part.instruments);
  }
  IxelDisposeHandle(s->parts);
  for (int32_t g = 0; g < CountPartGroups(s->groups); ++g) {
    ExportPartGroup& gr = ExportItems<ExportPartGroup>(s->groups)[g];
    IxelDisposeHandle(gr.name);
    IxelDisposeHandle(gr.abbreviation);
  }
  IxelDisposeHandle(s->groups);
  for (int32_t i = 0; i < ExportCount<ExportImage>(s->images); ++i) {
    IxelDisposeHandle(ExportItems<ExportImage>(s->images)[i].pixels);
    IxelDisposeHandle(ExportItems<ExportImage>(s->images)[i].existing);
  }
  IxelDisposeHandle(s->images);
  for (int32_t p = 0; p < CountPages(s->pages); ++p) {
    ExportPage& page = ExportItems<ExportPage>(s->pages)[p];
    for (int32_t t = 0; t < ExportCount<ExportPageText>(page.texts); ++t) {
      IxelDisposeHandle(ExportItems<ExportPageText>(page.texts)[t].text);
      IxelDisposeHandle(ExportItems<ExportPageText>(page.texts)[t].runs);
    }
    IxelDisposeHandle(page.texts);
    IxelDisposeHandle(page.graphics);
  }
  IxelDisposeHandle(s->pages);
  IxelDisposeHandle(s->playedMeasures);
  IxelDisposePtr(reinterpret_cast<Ptr>(s));
}

// Maps a part, staff and key to a voice from 1 to 6. A known triple returns its recorded voice; a
// new one takes the highest voice of that part and staff plus one. If keys 10 and 20 hold voices 1
// and 2 on a staff, key 30 gets 3.
int16_t GetExportVoice(int32_t part, int16_t staff, int16_t key) {
  const int32_t n = ExportCount<ExportVoiceSlot>(TableVoixExport);
  ExportVoiceSlot* t = ExportItems<ExportVoiceSlot>(TableVoixExport);
  int16_t highest = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (t[i].part == part && t[i].staff == staff && t[i].key == key) return t[i].voice;
    // Voices are counted per staff, as the program's reader makes its staves.
    if (t[i].part == part && t[i].staff == staff && t[i].voice > highest) highest = t[i].voice;
  }
  const int16_t v = static_cast<int16_t>(highest + 1);
  if (v <= 6) {
    const ExportVoiceSlot slot{part, staff, key, v};
    // When the slot can't be stored, voice 1 is returned and the triple stays unknown to later
    // calls.
    if (ExportAppend(&TableVoixExport, slot)) return v;
    return 1;
  }
  // Past six voices no slot is added; the voice is borrowed from the closest of the table's first
  // six entries. Same part and staff scores 111, same part alone 101, nothing in common 1, and a
  // tie keeps the earlier entry.
  int32_t best = -1, bestScore = -1;
  for (int32_t i = 0; i < n && i < 6; ++i) {
    const int32_t score = 100 * (t[i].part == part) + 10 * (t[i].staff == staff) + (t[i].key == key) + 1;
    if (score > bestScore) {
      bestScore = score;
      best = i;
    }
  }
  return best < 0 ? 1 : t[best].voice;
}

// Copies the event into measure m in position order and returns the stored copy, or null for a
// measure out of range or a failed append. The caller's own event also gets its staff set. The
// returned pointer holds only until the measure's list changes again.
ExportEvent* InsertExportEvent(ExportPart* part, int32_t m, ExportEvent* event, int16_t n) {
  const int32_t j = m - PremiereMesureExport;
  if (j < 0 || j >= CountMeasures(part->measures)) return nullptr;
  event->staff = n;
  ExportMeasure* me = &ExportItems<ExportMeasure>(part->measures)[j];
  const int32_t count = CountEvents(me->events);
  // Events at equal positions keep their order of arrival: with 0, 4, 4, 8 in the list, a new 4
  // goes in at index 3.
  int32_t at = count;
  ExportEvent* ev = ExportItems<ExportEvent>(me->events);
  // Most events come in time order: look from the end.
  while (at > 0 && ev[at - 1].position > event->position) --at;
  // The append only makes room when the event belongs earlier: the copy at the end is then
  // overwritten by the shift. The event pointer is fetched again because the data may have moved.
  if (!ExportAppend(&me->events, *event)) return nullptr;
  ev = ExportItems<ExportEvent>(me->events);
  if (at < count) {
    std::memmove(ev + at + 1, ev + at, static_cast<size_t>(count - at) * sizeof(ExportEvent));
    ev[at] = *event;
    // The shifted events each moved up one place, so their stored index is renumbered to match.
    for (int32_t i = at + 1; i <= count; ++i) ev[i].index = i;
  }
  ev[at].index = at;
  return &ev[at];
}

void AddExportMark(ExportEvent* event, int32_t kind, const int32_t r[4], int32_t value, int32_t second) {
  // Marks are kept only for events of kind 1 or 2; for others the call does nothing.
  if (event->kind != 1 && event->kind != 2) return;
  ExportMark mark{};
  mark.kind = kind;
  // (x1, x2, y1, y2) to (left, top, right, bottom).
  mark.rect = ExportFloatRect{static_cast<float>(r[0]), static_cast<float>(r[2]), static_cast<float>(r[1]),
                              static_cast<float>(r[3])};
  mark.value = value;
  mark.second = second;
  ExportAppend(&event->marks, mark);
}
