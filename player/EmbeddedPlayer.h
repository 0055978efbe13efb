// The embedded score player: one global state that shows a score in a frame (the file
// selector's preview pane among others) and plays it.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct DocumentPartition;
struct IxelWindowRecord;

struct EmbeddedPlayer {
  DocumentPartition* document;  // the loaded score in a hidden document, owned; null when none
  IxelWindowRecord* window;         // the window the player draws in
  Rect frame;                   // its drawing frame
  uint8_t playing;
  uint8_t previewOptions;       // loaded for a preview
};

// The player's state record (callers may save and put back a whole copy).
EmbeddedPlayer* GetEmbeddedPlayer();
// Clears the state and initialises it for the window.
void PlayerInit(IxelWindowRecord* window);
// Loads the file into the player silently; false when it cannot be read.
bool PlayerLoadFile(const char* path, bool previewOptions);
// Draws the loaded score into the frame of the current port.
void PlugInDoDraw();
void PlayerSetFrame(const Rect* frame);
void PlayerGetFrame(Rect* frame);
// Releases the loaded score.
void PlayerUnload();
// Starts or stops playing the loaded score; true when it now plays.
bool PlayerTogglePlay();
void PlayerClick(Point where);
void PlayerIdle();
void ChangePositionLecteur(DocumentPartition* doc);
// The loaded score's end in milliseconds through its tempo map; 0 without a score.
int32_t PlayerEndTimeMs();

// Releases the loaded score and clears the state.
int32_t ResetEmbeddedPlayer();
