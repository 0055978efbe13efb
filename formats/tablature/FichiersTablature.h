// Plain text tablature files (tab, txt, btab): a fretted staff written as string lines of
// dashes, frets, technique letters and bar lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DocumentPartition;
struct PartitionRecord;
struct PorteeRecord;

// The name ends in ".tab", ".txt" or ".btab" (any case).
bool EstFichierTablature(const char* name);

// Pads every line with '-' to the longest, then appends n dashes (n held to 1..64) unless n
// and line 0 would pass 1022 characters.
void AligneLignesTablature(std::vector<std::string>* lines, int32_t n);

// The whole text of the staff's tablature (header, systems, closing comment).
std::string TexteTablatureAscii(DocumentPartition* doc, PorteeRecord** staff);
// Writes it to the file: 1, or 0 after "Can't write file '%s'" when the file cannot be made.
int32_t ExporteTablatureAscii(DocumentPartition* doc, PorteeRecord** staff, const char* path, uint8_t option);
// A staff with a fretted tablature (neither harmonica nor accordion); the score's staves with
// one (the last into `last` when given); the one of the current score to write: the only one,
// or the one chosen in dialog 1089 when there are several; null when none or cancelled.
bool IsPorteeTablatureManche(PorteeRecord** staff);
int16_t ComptePorteesTablature(PartitionRecord** score, PorteeRecord*** last);
PorteeRecord** ChoisitPorteeTablature(DocumentPartition* doc);
// Writes the fretted staff of the current score, or warns with string 379 when there is none.
int32_t ExporteTablatureDocument(DocumentPartition* doc, const char* path, uint8_t option);

// Reads the current stream as a text tablature into one tablature staff of the document's
// current score: 1 when a staff with notes was built.
int32_t ImporteTablatureAscii(DocumentPartition* doc);
// The value of the first line "#<key>...:<value>" (key compared ignoring case, the value without
// its surrounding blanks); 0 when no line begins so, or the first one has no ':'.
int32_t LitEnteteTablature(const std::vector<std::string>& lines, const char* key, std::string* value);

// Installs the writer in the save dispatcher and the reader in the load dispatcher (kind 10).
void InstalleFichiersTablature();
