// The VorWeb export settings dialog (6200): what the page shows, the audio and its tracks,
// the pictures, the embedded copies; its predicted size and a test page.
#pragma once

#include <cstdint>

struct DocumentPartition;
struct ReglagesVorWeb;

// Edits the record in place; OK writes the settings file of that name into the user data
// folder, Cancel restores the record (and the document's unsaved mark). The kind name
// chooses the title ("bin" the data file's, another the page's; empty keeps the resource's
// and hides Test). Advanced mode shows the audio formats and the pictures, and offers four
// qualities instead of two. True when confirmed.
bool VorWebSettingsDialog(ReglagesVorWeb* settings, bool advanced, const char* kindName, const char* setupFile,
                          DocumentPartition* doc);
// The same on a new blank score titled "gabubozo.vor", disposed of afterwards.
bool VorWebSettingsDialogBlank(ReglagesVorWeb* settings, bool advanced, const char* kindName, const char* setupFile);

// The staves of the dialog's track list: those that play, not tempo staves, made by the
// user; without unmerge only the first staff of each multi-staff group. Staff indexes.
int16_t StavesListedVorWeb(DocumentPartition* doc, bool unmerge, int16_t* out, int16_t capacity);
