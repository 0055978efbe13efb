// The user space's tree in a file browser: the "getusertree" text read into folder records
// and entries, the messages of the scores as entries, and the checks of the Files page.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/dialogs/common/NavigateurFichiers.h"

// Parses one folder level of the tree text from pos (recursive) and returns the position after
// its closing "<" (or the text's end). The level's folder record is found or added (path,
// name, depth, parent), opened with its parents when open, given the priority, its comment
// fetched when comment is set. Files become entries (name in nomFichier, extension in suffixe,
// "name.ext" shown, priority, size, date, comment block when flagged) or, with messages, folder
// records marked made from a score. More than 200 files in one level warn 624, once a run.
// Levels deeper than 64, or whose path does not fit a folder record, are skipped.
size_t LitArbreDrel(NavigateurFichiers* browser, const char* text, size_t pos, const char* name, const char* path,
                    int16_t depth, int16_t parent, int16_t priority, bool open, bool comment, bool messages,
                    uint8_t tilde);
// The messages table ("getmessages"): one entry per message under the folder record of its
// path ("/" the root), priority 9999 - n, sender in nom, date, the text in a block ('data').
void ChargeMessagesDrel(NavigateurFichiers* browser, const char* messages);
// A folder may go into newParent unless that holds it: the paths compared with "/" appended.
bool DeplacementDossierPermisDrel(const char* folderPath, const char* newParentPath);
// The integer percentage of the space limit (megabytes) that the bytes use; 0 without a limit.
int32_t PourcentEspaceDrel(int64_t usedBytes, int32_t spaceMaxSize);
// Forgets that warning 624 was shown (tests).
void OublieAvertissementArbreDrel();
