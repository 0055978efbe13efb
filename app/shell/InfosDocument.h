// The document information report (menu 149) and the diagnostics window: a styled text built
// piece by piece with numbered bold headings and indentation, shown in the text viewer.
#pragma once

#include <cstdint>

#include "toolkit/text/IxelTextEdit.h"

struct DocumentPartition;

// The report texts: string list 1043.
constexpr int16_t kListeRapport = 1043;

// Report text primitives, on the one report being built.
// Appends the text; after every carriage return, 5 blanks per indentation level.
void AjouteTexteRapport(const char* text);
// A carriage return and the indentation.
void NouvelleLigneRapport();
// Entry n of list 1043 formatted with the values; `expected` names their conversions as
// FormatConforme reads them ("dd", "s" ...), and an entry that does not match appends nothing.
void AjouteEntreeRapport(int16_t n, const char* expected, ...);
void AjouteLigneEntreeRapport(int16_t n, const char* expected, ...);
void AjouteLigneRapport(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "%d) " with the section number and entry n in the heading style, then one level deeper.
void TitreSectionRapport(int16_t section, int16_t n);
void SetIndentationRapport(int16_t level);
int16_t GetIndentationRapport();

// Starts a report (a 500-pixel wide styled record in a port of its own) and ends it: the
// pending text placed, the record handed to the caller (who disposes of it), the port restored.
void DebutRapport();
TEHandle FinRapport();

// The report of the document for a selector: -1 every section, 0 to 5 one, 6 the memory
// heading alone; its title (entry 1 with the document's name) into title (256 bytes).
TEHandle ConstruitInfosDocument(DocumentPartition* doc, int16_t selector, char* title);
// Builds and shows it. Menu 149: item 1 gives -1, items 3 to 9 give 0 to 6.
void AfficheInfosDocument(DocumentPartition* doc, int16_t selector);
void CommandeMenuInfos(DocumentPartition* doc, int16_t item);

// The diagnostics window: the speed tests of the temporary files and the sample stream, or
// with the Command key down the drawing benchmark.
void DialogueDiagnostics();
// The sample streams' speed run, its figures appended to the report being built.
void TestDebitFlux();
void TestVitesseDessin();
