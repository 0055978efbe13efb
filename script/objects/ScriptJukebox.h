// What the Jukebox script type asks of the jukebox, which lies above the scripts: its window,
// its list's state, entries, columns and sorting, and its commands. The jukebox installs the
// table at start; with none installed the window reads closed and the list empty.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct ScriptJukeboxState {
  char fileName[800];
  char folder[800];  // native separators
  bool modified;
  uint8_t options[4];  // karaoke, loop, random, first seconds
  int16_t count;
  int16_t selected;  // 0-based, -1 none
  int32_t totalDuration, totalSize;
};

struct ScriptJukeboxEntry {
  char path[1600];  // folder and file name, native separators
  uint8_t found;
  char title[128], author[128], remark[512], webPage[128], email[64], album[256];
  int32_t size, duration;
  uint32_t editingTime;
  uint8_t protectedFlag;
  int16_t edition;
  int16_t textColour;
  int8_t markCount, markKind;
  uint8_t played;
};

struct ScriptJukeboxColumn {
  uint8_t visible;
  int32_t kind;
  int16_t width;
};

// The scripts' web-export settings ("VorWebVorScript.setup"): the command text, then
// displayScore, embedAllViews, displayLyrics, exportMp3, seeKeyboard, metronome, exportQuality,
// embedOriginal, compressData, autoGroups.
struct ScriptWebExportValues {
  char commands[2000];
  int32_t values[10];
};

enum : int { kScriptJukeboxLeft, kScriptJukeboxTop, kScriptJukeboxWidth, kScriptJukeboxHeight };

struct ScriptJukeboxServices {
  bool (*isOpen)() = nullptr;
  // The window's global content rectangle; one side set (the others kept); front or back.
  void (*area)(Rect* out) = nullptr;
  void (*setArea)(int side, int16_t value) = nullptr;
  bool (*isFront)() = nullptr;
  void (*setFront)(bool front) = nullptr;
  void (*state)(ScriptJukeboxState* out) = nullptr;
  void (*setOption)(int option, bool on) = nullptr;
  void (*setModified)(bool modified) = nullptr;
  // Entry index 0-based; false when out of range.
  bool (*entry)(int16_t index, ScriptJukeboxEntry* out) = nullptr;
  // The attributes given (count 1 to 4: colour, the two marks, the played flag).
  void (*setAttributes)(int16_t index, int count, const int32_t* values) = nullptr;
  void (*column)(int16_t n, ScriptJukeboxColumn* out) = nullptr;
  void (*setColumn)(int16_t n, const ScriptJukeboxColumn& column) = nullptr;
  void (*sorting)(int16_t* kind, uint8_t* direction) = nullptr;
  void (*setSorting)(int16_t kind, uint8_t direction) = nullptr;
  const char* (*columnName)(int16_t kind) = nullptr;
  // The commands; true when done.
  bool (*open)(const char* path) = nullptr;  // null or "": the saved list
  bool (*newList)() = nullptr;
  bool (*close)() = nullptr;
  bool (*save)() = nullptr;
  bool (*buildList)() = nullptr;
  void (*checkList)() = nullptr;
  bool (*deleteEntry)(int16_t index, bool ask) = nullptr;
  // The 0-based index of the entry added, -1 when refused (a name already listed).
  int16_t (*addEntry)(const char* path) = nullptr;
  bool (*htmlExport)(const char* folder, int32_t kind) = nullptr;
  bool (*startPlaying)() = nullptr;
  bool (*stopPlaying)() = nullptr;
  void (*select)(int16_t index) = nullptr;
  void (*next)() = nullptr;
  void (*previous)() = nullptr;
  // The web-export settings read (defaults without the file); the settings dialog on them,
  // true when confirmed, *changed when they differ afterwards.
  void (*webExportValues)(ScriptWebExportValues* out) = nullptr;
  bool (*webExportSetup)(bool advanced, bool* changed) = nullptr;
};
void InstallScriptJukeboxServices(const ScriptJukeboxServices& services);
const ScriptJukeboxServices& InstalledScriptJukeboxServices();
