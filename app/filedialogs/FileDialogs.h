// The application's file dialogs: save under a name, open one or several files, open a score,
// choose a folder or an audio export file. Each closes the help balloon and hides the palettes
// while it runs, opens in the folder remembered for its kind of file and remembers the folder
// chosen, and feeds the selector's preview pane when the user wants previews.
//
// Name and path buffers come with their size: a chosen name that does not fit is refused in
// the dialog, never returned cut. Each answers false (0, or -1 where stated) when cancelled.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/files/IxelFileReply.h"

// The kind whose dialog starts in the current folder (none is made current before it).
constexpr OSType kFileKindCurrentFolder = FourCC("CURE");

// "mid,kar" gives "|mid,kar|*.mid;*.kar|": the list as the label, its patterns after it.
void BuildTypeFilter(const char* extensions, char* dst, size_t size);

// The save dialog (prompt: message 48 unless given); name holds the proposed name and receives
// the chosen one; the chosen folder becomes current.
bool AskSaveFileName(char* name, size_t size, OSType kind, int16_t promptMessage = 48);
// The open dialog over the comma-separated extensions (every file for an empty list); the
// chosen name into name and its folder current. filter may be null.
bool AskOpenFileName(char* name, size_t size, const char* extensions, FileFilterProc filter, OSType kind);
// The save dialog with the caller's filter string; the chosen type's number, 0 when cancelled.
int16_t AskFileNameSaveTyped(char* name, size_t size, const char* typeFilter);
// The audio export file: the name gets the chosen type's extension; the audio file kind (15
// WAV, 14 AIFF, 21 MP3, 18 raw, 24 Ogg), -1 when cancelled.
int32_t AskAudioExportFile(char* name, size_t size);
// The several-files dialog: a null-ended block of path blocks (DisposeStandardPaths), null
// when cancelled.
char** AskFileNames(const char* extensions, FileFilterProc filter, OSType kind);
// The open dialog for scores, with the native kinds and the kinds scripts declare.
bool AskScoreFileName(char* name, size_t size, OSType kind);
// The open dialog of the 'DREL' kind; starts in the folder of the path the buffer holds, and
// answers the full path. The current folder is kept.
bool AskMusicFilePath(char* path, size_t size, const char* extensions);
// The choose-folder dialog from the buffer's path; the chosen folder's path replaces it.
bool AskFolderName(char* path, size_t size);

// The selector's remembered open or save folder becomes the current folder.
void RememberOpenFolder();
void RememberSaveFolder();
