// Calls from the toolkit into the application, through a table of functions that the
// application installs at start-up. Each member left null keeps its default.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/files/IxelFileReply.h"

struct PortRecord;

struct IxelAppHooks {
  // An error report; the current operation stops. Default: "Collapse: <message>" on stderr.
  void (*collapse)(const char* message);
  // A developer trace. Default: dropped.
  void (*debugTrace)(const char* message);
  // Fills the template of a copied "printable.htm" in place. Default: the page keeps its text.
  void (*fillPrintablePage)(const char* path);
  // A 32-bit offscreen of the image in a handle of PNG file bytes, or null. Default: null.
  PortRecord* (*decodeImage)(Handle bytes);
  // Whether sample data may be kept in memory. Default: false.
  bool (*virtualMemory)();
  // The file selector: each dialog clears the reply and returns its good flag.
  // Default: every dialog answers as if cancelled.
  int16_t (*openFileDialog)(Point where, const char* prompt, const OSType* types,
                            int16_t typeCount, StandardFileReply* reply, FileFilterProc filter,
                            void* data);
  int16_t (*saveFileDialog)(Point where, const char* prompt, const char* defaultName,
                            StandardFileReply* reply, FileFilterProc hook, void* data);
  int16_t (*chooseFolderDialog)(Point where, const char* prompt, StandardFileReply* reply,
                                FileFilterProc hook, void* data);
  // The forms with a filter string ("|label|patterns|..."), a preview procedure and its value.
  // The open dialog: the prompt, then '|' and the filter string; the reply's good flag.
  int16_t (*openFileTyped)(Point where, const char* promptAndFilter, StandardFileReply* reply,
                           FileFilterProc filter, void* data, IxelPreviewProc preview, uint64_t value);
  // The several-files dialog: a null-ended block of path blocks, the focused one first; null
  // when cancelled.
  char** (*openFilesTyped)(const char* prompt, const char* filterText, FileFilterProc filter, void* data,
                           IxelPreviewProc preview, uint64_t value);
  // The save dialog: the name buffer holds the proposed name and receives the chosen one;
  // the chosen filter's number plus one, confirmed or not.
  int16_t (*saveFileTyped)(const char* prompt, char* name, size_t nameSize, const char* filterText,
                           StandardFileReply* reply, IxelPreviewProc preview, uint64_t value);
  // The choose-folder dialog from the start path (null: the remembered one); the chosen path
  // into result when it fits whole.
  bool (*chooseFolderTyped)(const char* startPath, char* result, size_t resultSize, IxelPreviewProc preview,
                            uint64_t value);
  // The EPS writer of print jobs, as a stream: a new document whose pages are written to body
  // as they are added (rectangles in dots at the resolution; portrait false turns the page a
  // quarter; the picture is not kept), and whose end writes the trailer to body and the
  // comments, prolog and fonts to head, which the reader puts first (write false only frees
  // it). A sink answers false when it cannot write. Default: no document, so every print job
  // fails with the print layer's error.
  void* (*epsBegin)(bool (*body)(void* ref, const char* bytes, size_t count),
                    bool (*head)(void* ref, const char* bytes, size_t count), void* ref);
  bool (*epsAddPage)(void* doc, Handle picture, const Rect* paper, const Rect* target, int16_t resolution,
                     bool portrait);
  bool (*epsEnd)(void* doc, bool write);
};

// Installs the table (null members take the default); an empty table restores the defaults.
void InstallIxelHooks(const IxelAppHooks& hooks);
// The installed table, every member set.
const IxelAppHooks& IxelHooks();
