// The web archive export command: a score as VorWeb data ("vorweb.bin", kind 29) or as a
// web page carrying the data ("vorweb.html", kind 30), with its settings step.
#pragma once

#include <cstdint>

struct DocumentPartition;
struct ReglagesVorWeb;  // the export settings record of the VorWeb writer

// "configurationAvanceeVorweb2": the settings dialog runs and its record goes to the writer.
bool IsConfigurationAvanceeVorWeb();
void SetConfigurationAvanceeVorWeb(bool on);

// Reads "VorWebTessaro.setup" into the export settings.
bool ChargeReglagesVorWeb();
// The command; false only when the writer failed.
bool ExporteArchiveWeb(DocumentPartition* doc, int32_t kind);
// Gives the path the kind's extension in place (a page name ends in ".vorweb.html" once);
// false when it does not fit.
bool CheminExportWeb(char* path, int32_t size, int32_t kind);
// Gives the path the kind's extension (a page name ends in ".vorweb.html" once) and writes.
bool ExporteFormatWeb(DocumentPartition* doc, int32_t kind, const ReglagesVorWeb* settings,
                      char* path, int32_t size);
// The file name proposed for a document's path: no extension, the kind's one, blanks as '_'.
void PropositionNomWeb(const char* documentPath, int32_t kind, char* out, int32_t size);
