// What the Score and Staff script types share: the open-document test, the one write gate in
// front of every change a script makes to a score, the staves visible to scripts and the
// staves' liveness.
//
// The rules the object types keep:
// - The argument readers are the engine's, once: GetStringArg converts to the program's text,
//   GetPlainStringArg skips a leading style block; each type calls the one its member needs.
// - Composite objects are the engine's element objects (tag and slots); a method value is
//   called with itself as argument 1, so the colon form passes the object as argument 2.
// - Every change a script makes to a score passes ScriptChangeScore, which refuses a
//   protected, locked score; reads and the protection flags do not pass through it.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "script/engine/ScriptEngine.h"

// True when no open document (hidden ones included) is this record.
bool IsScoreDocumentClosed(const DocumentPartition* doc);
// True when no open document has this score as its current score.
bool IsScoreRecordOrphan(PartitionHandle score);
// The beats from the start of the score to a tick, 0 at tick 0 (a tick within 2 of a bar line
// counts from that bar); and back, from such a count to a tick.
float TimeToBeatPosition(PartitionHandle score, int32_t time);
int32_t BeatPositionToTime(PartitionHandle score, float beats);
// A protected, locked document raises "Can't access score '%s' path '%s' because it is
// protected by its author." and gives 1 (when no script runs); 0 otherwise.
int CheckScoreAccess(DocumentPartition* doc);
// The write gate: CheckScoreAccess, then the document is marked changed by the script.
// False when the change is refused (a null document is refused silently).
bool ScriptChangeScore(DocumentPartition* doc);
// Moves at every change the write gate lets through, and at the changes made past it (an undo).
uint32_t ScriptScoreChangeSerial();
void ScriptNoteScoreChange();
// The origin of the staves scripts add for their run alone.
constexpr int32_t kScriptTemporaryStaffOrigin = 7;
// Remembers a document that holds temporary staves of a script.
void ScriptRememberTemporaryStaves(DocumentPartition* doc);
// Removes the temporary staves, then recomputes and redraws the open documents scripts changed
// since the last call (the close hook of the states).
void RedrawScoresChangedByScripts();
// The first staff at or after `index` visible to scripts (user-made, kind not 4); -1 none.
int32_t NextScriptStaffIndex(PartitionHandle score, int32_t index);
// The last staff at or before `index` visible to scripts; -1 none (a negative index as is).
int32_t PreviousScriptStaffIndex(PartitionHandle score, int32_t index);
// The open document holding the staff in one of its scores; null when none does (the staff
// was deleted or its document closed: the handle must not be read).
DocumentPartition* FindScriptStaffDocument(PorteeHandle staff);

// Score members and methods of the Target type: InsertTarget (argument 1 the method value) and
// FirstTarget; their result count.
int ScriptInsertTarget(ScriptState* state, DocumentPartition* doc);
int ScriptRegenerateTargets(ScriptState* state, DocumentPartition* doc);
int ScriptPushFirstTarget(ScriptState* state, DocumentPartition* doc);
int ScriptPushLastTarget(ScriptState* state, DocumentPartition* doc);
// Score members and methods of the View type.
int ScriptNewView(ScriptState* state, DocumentPartition* doc);
int ScriptSetCurrentView(ScriptState* state, DocumentPartition* doc);
int ScriptPushViews(ScriptState* state, DocumentPartition* doc);
int ScriptNumberOfViews(DocumentPartition* doc);
int ScriptPushCurrentView(ScriptState* state, DocumentPartition* doc);
// The Score's StorageArea member (the StorageArea type).
int ScriptPushScoreStorageArea(ScriptState* state, DocumentPartition* doc);

// The audio settings of a music export: the rate code (EncodeSoundRef), sample size, volume,
// stereo, the option byte, the quality level (0 to 4), the 16-bit value and the quiet render.
struct ScriptAudioSettings {
  uint32_t rateCode;
  int16_t bits;
  int16_t volume;
  uint8_t stereo;
  uint8_t option;
  int32_t quality;
  int16_t value;
  bool quiet;
};

// The web export's settings a script gives: `given` bit n set for the field n in this order
// (commands, displayScore, embedAllViews, displayLyrics, exportMp3, seeKeyboard, metronome,
// exportQuality, embedOriginal, compressData, autoGroups).
struct ScriptWebSettings {
  uint32_t given;
  char commands[2000];
  uint8_t displayScore, embedAllViews, displayLyrics, exportMp3, seeKeyboard, metronome;
  int32_t exportQuality;
  uint8_t embedOriginal, compressData;
  int16_t autoGroups;
};

struct MarqueRecord;
struct MovieRecord;
struct ReglagesExportVideo;

// What the Score type asks of the shell for the documents scripts make: show one, and close
// one without a question. Null members do nothing; the shell installs them at start.
struct ScriptDocumentServices {
  void (*show)(DocumentPartition* doc) = nullptr;
  void (*close)(DocumentPartition* doc) = nullptr;
  // The model chooser, then a shown document from the chosen model; null when none was made.
  DocumentPartition* (*newFromTemplate)() = nullptr;
  // The close request: asks to save a modified document, stops playback, closes.
  void (*closeAsking)(DocumentPartition* doc) = nullptr;
  void (*markSaved)(DocumentPartition* doc) = nullptr;
  // The window title rebuilt from the document's name.
  void (*retitle)(DocumentPartition* doc) = nullptr;
  // Writes the document in a kind of the Save dialog (audio: null keeps the defaults; ask: the
  // file chooser); true with the path written.
  bool (*musicExport)(DocumentPartition* doc, int32_t kind, bool ask, const ScriptAudioSettings* audio,
                      char* outPath) = nullptr;
  // The window: brought to front with the palettes, fitted to its content, its content resized
  // and laid out; the views dialog (true when confirmed); the page-format dialog (true when
  // confirmed; the document then redrawn and recomputed).
  void (*bringToFront)(DocumentPartition* doc) = nullptr;
  void (*autoSize)(DocumentPartition* doc) = nullptr;
  // The window's content laid out for the window's size as it is.
  void (*layOut)(DocumentPartition* doc) = nullptr;
  void (*resize)(DocumentPartition* doc, int16_t width, int16_t height) = nullptr;
  bool (*editViews)(DocumentPartition* doc) = nullptr;
  bool (*pageFormat)(DocumentPartition* doc) = nullptr;
  // The graphic export without its dialog (path kTailleCheminExport bytes, the first file
  // written on return; 1 on success), its dialog, and its default size (tenths of a millimetre)
  // and resolution.
  int16_t (*graphicExport)(DocumentPartition* doc, int32_t kind, int16_t width, int16_t height, int16_t dpi,
                           char* path, int16_t first, int16_t last, int16_t quality, bool askReplace) = nullptr;
  void (*graphicExportDialog)(DocumentPartition* doc) = nullptr;
  void (*graphicExportSize)(DocumentPartition* doc, int16_t* width, int16_t* height, int16_t* dpi) = nullptr;
  // Prints the document (preview or not; settings: the page-options step; pages 0 keep the
  // record's range, which is the same afterwards; printerLayout: pages laid out on the
  // printer's paper, else as on the document's page); true when printed.
  bool (*print)(DocumentPartition* doc, bool preview, bool settings, int32_t option, int16_t first,
                int16_t last, bool printerLayout) = nullptr;
  // The job dialog: true when confirmed, with the record's pages.
  bool (*printerJob)(int16_t* first, int16_t* last) = nullptr;
  // One page into the pending print job (opened at the first); true when sent.
  bool (*printPage)(DocumentPartition* doc, int16_t page) = nullptr;
  // Closes the pending job: its pages are printed.
  void (*printPending)() = nullptr;
  // The web page (kind 30) or data file at path (extension set), the script's settings over
  // those of the scripts' settings file; true when written.
  bool (*webExport)(DocumentPartition* doc, int32_t kind, const ScriptWebSettings* settings, char* path,
                    int32_t size) = nullptr;
  // The movie made with the settings at path when the external encoder is there; true when made.
  bool (*movieExport)(DocumentPartition* doc, ReglagesExportVideo* settings, const char* path) = nullptr;
  // The score's sound rendered and added to the movie's sound track from its start; true when added.
  bool (*movieSound)(DocumentPartition* doc, MovieRecord* movie, int32_t track) = nullptr;
  // The titles and comments dialog, editing or shown read-only; true when an edit was confirmed.
  bool (*titles)(DocumentPartition* doc, bool edit) = nullptr;
  // The MIDI and audio hardware dialog; true when confirmed.
  bool (*hardwareSetup)() = nullptr;
  // The bands over the score (0 ruler, 1 chord grid, 2 rhythm matrix, 3 accompaniment matrix):
  // shown in the page view's print setup or the window's, and switched with the redraw.
  bool (*bandShown)(DocumentPartition* doc, int16_t band) = nullptr;
  void (*showBand)(DocumentPartition* doc, int16_t band, bool on) = nullptr;
  // The zoom (72 = 100 %) around the centre of the score area.
  void (*zoom)(DocumentPartition* doc, int16_t dpi) = nullptr;
  // The transport's play range (0 all, 1 the selection) and loop, its items redrawn; the
  // rhythm or accompaniment item (13, 14) redrawn.
  void (*playRange)(DocumentPartition* doc, int16_t mode) = nullptr;
  void (*loop)(DocumentPartition* doc, bool on) = nullptr;
  void (*redrawPlayItem)(int16_t item) = nullptr;
  // The mixer console of the score told that the general volume changed.
  void (*generalVolume)(DocumentPartition* doc, int16_t value) = nullptr;
  // The note palettes' settings applied to the staff's event n, and up to four records of the
  // active mark palette (an empty one ends them).
  void (*applyNotePalettes)(PorteeHandle staff, int32_t n, MarqueRecord* marks) = nullptr;
};
void InstallScriptDocumentServices(const ScriptDocumentServices& services);
const ScriptDocumentServices& ScriptScoreServices();
// The document's titles and comments dialog through the shell (false when none is installed).
bool ScriptDocumentTitlesDialog(DocumentPartition* doc, bool edit);
// A document a script made or loaded: it belongs to the state until that closes (a hidden one
// is then closed), is shown when asked, and its Score object is pushed.
int ScriptAdoptScore(ScriptState* state, DocumentPartition* doc, bool show);
// Closes without a question a document a script made that it could not fill.
void ScriptDiscardScore(DocumentPartition* doc);
