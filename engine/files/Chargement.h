// Loading score files into documents, and multi-score archives.
#pragma once

#include <cstdint>
#include <cstdio>

struct DocumentPartition;

// Reads the open file's native score into the document; false on failure.
bool LitFichierPartition(DocumentPartition* doc, FILE* file, int32_t a, int32_t b);
// Loads a file by its kind into the document; false on failure.
bool OnLoad(DocumentPartition* doc, const char* path, int16_t a, int16_t b, void* c, int16_t d);
// Members of the multi-score archive at path (0 when it is none); the index stays open.
int16_t ChargeIndexArchive(const char* path);
bool ChargeDocumentArchive(DocumentPartition* doc, int16_t n);
void LibereIndexArchive();

// Until the native reader and the archive index are built: routines standing for them.
void SetLecteurPartition(bool (*reader)(DocumentPartition* doc, FILE* file));
void SetArchivePartitions(int16_t (*index)(const char* path),
                          bool (*member)(DocumentPartition* doc, int16_t n));
