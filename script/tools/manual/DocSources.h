// The documentation blocks of the program's source files ("DESCRIPTION:", "SECTION:" ...
// inside comments beside the member handlers), scanned into documentation entries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum DocBlock : int {
  kDocDescription = 0,
  kDocSection,
  kDocType,
  kDocRange,
  kDocParameters,
  kDocReturn,
  kDocExample,
  kDocNote,
  kDocSectionComment,
  kDocBlockCount,
};

struct DocEntry {
  int32_t sequence = 0;
  char object[64] = {};
  char member[64] = {};
  std::string block[kDocBlockCount];
  uint8_t written = 0;
};

// Scans one file's text (named for its object type); objectsOnly keeps only entries that
// name a member. Log lines (doubled sections, over-long sections) go to log when given.
void ScanDocText(const char* fileName, const char* text, size_t length, bool objectsOnly,
                 std::vector<DocEntry>* entries, std::vector<std::string>* log);
// The file read from the folder "Sources64" of the program's folder (or the path given);
// false when it cannot be read.
bool ScanDocSource(const char* path, bool verbose, bool objectsOnly, std::vector<DocEntry>* entries);
// Ends the entry's blocks, merges it into an entry of the same object and member or appends
// it, and starts a fresh one (same object, next sequence).
void StoreDocEntry(std::vector<DocEntry>* entries, DocEntry* current);
// Object, then section (case ignored), then sequence.
bool CompareDocEntries(const DocEntry& a, const DocEntry& b);
void SortDocEntries(std::vector<DocEntry>* entries);
// The counter that numbers entries, reset after each chapter.
void ResetDocEntryCounter();
// The object name of a documentation file: after "OstScriptObject" (or "OstScriptObj"),
// without its extension; "" for other files.
std::string DocObjectName(const char* fileName);
