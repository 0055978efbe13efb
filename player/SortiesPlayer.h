// The player's commands that write outside it: the copy of the document it shows, the
// full-screen page that embeds it with all its settings, the page setup and the printing.
#pragma once

#include <string>

struct PlayerInstance;

// The name the save proposes: the current tune of an archive, else the source name after its
// last "/".
std::string NomProposePlayer(PlayerInstance* instance);
// The document (or the archive's current tune) copied to the path: written beside it and
// renamed over it only when the copy is whole; false (the file left as it was) otherwise.
bool CopieDocumentPlayer(PlayerInstance* instance, const char* path);
void PlugInSave(PlayerInstance* instance);

// The full-screen page for the document file in the folder (ending with "/"); the instance is
// stopped first when it plays, the page then asking for play at once.
std::string PageEcranPleinPlayer(PlayerInstance* instance, const char* folder, const char* fileName);
void PlugInFullScreen(PlayerInstance* instance);

void PlugInMiseEnPage();
// The pages chosen in the print dialog to the printer; false when nothing was printed.
bool PlugInPrint(PlayerInstance* instance);
// The same with the print record's range and copies, asked (job 1) or not (0).
bool ImprimePagesPlayer(PlayerInstance* instance, int32_t job);
