// Printing through the system's print commands (lpstat, lpoptions, lp): the printer list,
// each printer's options from a fixed set, lpoptions and its PPD file, and the printing of
// a finished PostScript document (defined in toolkit/posix/); the print manager layer over
// it: its error code and the page-setup dialog (toolkit/printing/).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"

struct PortRecord;

constexpr int32_t kPrinterNameSize = 1024;
constexpr int32_t kPrintTextSize = 256;

struct PrinterOptionChoice {
  char value[kPrintTextSize];
  char label[kPrintTextSize];
};

// An option of a printer: its key, display name, default choice and choices
// (a handle of PrinterOptionChoice).
struct PrinterOption {
  char key[kPrintTextSize];
  char displayName[kPrintTextSize];
  int32_t defaultChoice;  // 0 when none was marked
  Handle choices;
};

struct PrinterRecord {
  char name[kPrinterNameSize];         // the queue name
  char displayName[kPrinterNameSize];  // the name with '-' and '_' shown as ' '
  int32_t index;                       // its line in "lpstat -a"
  uint8_t isDefault;
  uint8_t optionsLoaded;
  Handle options;  // handle of PrinterOption, or null
};

// A chosen option of a print job.
struct PrintJobOption {
  char name[kPrintTextSize];
  char value[kPrintTextSize];
};

// The print record: the destination, the page description (resolutions in dots per inch; the
// page, the printable area, with its top-left at (0, 0) and the paper around it, in dots at the
// horizontal resolution), the pages and copies of the job and the chosen options (a handle of
// PrintJobOption, or null). A record whose mark is not kPrintRecordMark is reset by validation.
struct PrintRecord {
  uint8_t printToFile;
  char printerName[kPrinterNameSize];
  Handle options;
  int16_t device;
  int16_t resolutionV;
  int16_t resolutionH;
  Rect page;
  Rect paper;
  int16_t firstPage;
  int16_t lastPage;  // 9999: to the end
  int16_t copies;
  uint32_t mark;
  char description[kPrinterNameSize];  // the printer as the dialogs show it
};
constexpr uint32_t kPrintRecordMark = 0x28671030;

// Printer list.
void ListPrinters();
void EnsurePrinterList();
int32_t GetPrinterCount();
PrinterRecord* GetPrinterRecord(int32_t index);  // null out of range
int16_t QueryPrinter(int32_t index, PrinterRecord* record);
void DisposePrinterList();

// The options of a printer, the fixed ones first.
void LoadPrinterOptions(PrinterRecord* printer);
int32_t CountPrinterOptions(const PrinterRecord* printer);
PrinterOption* GetPrinterOption(PrinterRecord* printer, int32_t n);
// Appends an option (null when it cannot be added) or a choice; a value beginning with '*'
// is the option's default, kept without the '*'.
PrinterOption* AddPrinterOption(PrinterRecord* printer, const char* key, const char* displayName);
void AddPrinterOptionChoice(PrinterOption* option, const char* value, const char* label);
int32_t CountPrinterOptionChoices(const PrinterOption* option);
const PrinterOptionChoice* GetPrinterOptionChoice(const PrinterOption* option, int32_t n);
// While the options are loaded: 1 and the text after "*keyword option/" to its line's end
// (at most 1023 characters) in out, else 0.
int16_t LookupPPDTranslation(char* out, const char* keyword, const char* option);
// The folder of the printers' PPD files ("/etc/cups/ppd/" unless set).
void SetPPDFolder(const char* folder);

// The print record's chosen options; names match ignoring one leading '~' (a name beginning
// with '~' stays inside the program: the print command never receives it).
void AddPrintJobOption(PrintRecord* record, const char* name, const char* value);
Boolean GetPrintOption(const PrintRecord* record, const char* name, char* outValue);
// Sets the option of that name, made (spelled as given) when the record has none.
void SetPrintOption(PrintRecord* record, const char* name, const char* value);
int16_t GetJobOption(const PrintRecord* record, int32_t n, char* outName, char* outValue);
// The record's option of that name; with create, a new one holding the keyword of the default
// choice of the record printer's option of that name (empty without one). Null otherwise.
PrintJobOption* FindPrintOption(PrintRecord* record, const char* name, Boolean create);
// Choice n (from 0) of the record printer's option of that name, null without it; the option
// set to that choice's keyword (nothing without it).
const PrinterOptionChoice* GetPrintOptionChoice(const PrintRecord* record, const char* name, int32_t n);
void SetPrintOptionChoice(PrintRecord* record, const char* name, int32_t n);
// The text shown for an option: its value (else the printer's default choice), as the label of
// the printer's choice of that keyword when it has one; false when there is no value.
Boolean GetPrintOptionText(const PrintRecord* record, const char* name, char* outText);
// Whether the page (from 1) is printed: within "page-range" when the record has it (numbers and
// lo-hi ranges; "5-" holds no page), then of the parity "page-set" asks ("Odd" or 1, "Even" or 2).
// A range that names no page from 1 on ("", "0") selects every page.
Boolean IsPageSelected(const PrintRecord* record, int32_t page);
// The smallest and largest page "page-range" names (1 and 9999 when it names none: false).
Boolean GetPageRangeBounds(const PrintRecord* record, int32_t* first, int32_t* last);
// The options the job dialog shows itself ("media", "landscape" ...), with or without '~'.
Boolean IsStandardPrintOption(const char* name);
void DisposePrintRecordOptions(PrintRecord* record);

// Prints the PostScript bytes with lp, or writes them as an EPS file the user chooses.
// Failures are reported to the user; true when the job was handed to lp or the file written.
Boolean PrintPostScriptJob(Handle postScript, const PrintRecord* record, const char* title);

// The arguments of lp for a print file: "-n" "1" (the pages already hold the copies), "-t"
// the title, "-d" the printer, one "-o" "name=value" per option lp may take (CUPS's terms for
// "media", "bothsides" and "reverse-order"; no value with a control character; other values
// only when the printer lists them), then "--" and the file.
std::vector<std::string> LpArguments(const PrintRecord* record, const char* title, const char* file);

// A print job written piece by piece: the EPS file the user chooses, or a print file that goes
// to lp at the end. Begin is null when the user cancels or the file cannot be made (reported);
// the record must outlive the job. Write is false once a write has failed. End closes the job:
// finished, it reports a failed write, or hands the file to lp and waits for it (true when the
// file was written or lp took it); not finished, the print file is dropped. A print file is
// made in a private folder of the temporary folder and removed, with it, once lp has run.
struct PostScriptJob;
PostScriptJob* BeginPostScriptJob(const PrintRecord* record, const char* title);
Boolean WritePostScriptJob(PostScriptJob* job, const void* bytes, int32_t count);
// Bytes that follow whatever Write gives, kept in an unlinked file of a private folder and
// appended to the job's file at a finished End; false once a write has failed.
Boolean SpoolPostScriptJob(PostScriptJob* job, const void* bytes, int32_t count);
Boolean EndPostScriptJob(PostScriptJob* job, Boolean finished);

// The print manager layer. Opening and closing clear its error; the error reads 0 when the
// last operation went well.
void IxelPrOpen();
void IxelPrClose();
int16_t IxelPrError();
void IxelPrSetError(int16_t code);
// The record's defaults on the system's default printer (else the first listed; "---" without
// any): one copy, 300 dpi, and the geometry that printer's default options give.
void IxelPrintDefault(PrintRecord* record);
// Keeps a record whose mark is right and whose printer is listed (its options applied again) and
// answers false; resets any other to the defaults and answers true. A null record: true.
Boolean IxelPrValidate(PrintRecord* record);
// The record's page and paper, at its horizontal resolution, and its first and last page from
// its options: the paper ("media", "page-width", "page-height"; A4 without them), the margins
// ("page-margins" in mm, left, top, right, bottom; 5 each), the orientation ("landscape"), the
// scale ("scale", a percentage) and the range ("page-range").
void ApplyPrintOptions(PrintRecord* record);
// Both resolutions become the rounded resolution and the rectangles are scaled from the old
// horizontal one (rounded half away from zero). 1, the record unchanged, for a resolution below
// 1 or a record without one; else 0.
int16_t IxelPrSetResolution(PrintRecord* record, double resolution);
// The general request: a block starting with its code and error field.
constexpr int16_t kPrGetResolutions = 4;
constexpr int16_t kPrSetResolution = 5;
struct PrResolutionPair {
  int16_t h;
  int16_t v;
};
// Code 4: the layer's ranges (15 to 1540 both ways) and its one listed resolution, 600 x 600.
struct PrGetResolutionsBlock {
  int16_t code;
  int16_t error;
  int32_t reserved;
  int16_t rangeKind;
  int16_t hMin, hMax, vMin, vMax;
  int16_t count;
  PrResolutionPair records[4];
};
// Code 5: sets the record's resolutions (the vertical word from v, the horizontal from h) and
// scales its rectangles axis by axis; out of 15 to 1540, or a record holding no resolution,
// error 1 and 72 x 72 written back.
struct PrSetResolutionBlock {
  int16_t code;
  int16_t error;
  int32_t reserved;
  PrintRecord* record;
  int16_t h;
  int16_t v;
};
// Codes 6 to 8 set the layer's error to 2 (not implemented); others do nothing.
void IxelPrGeneral(void* block);
// The page-setup dialog on the record: the printer (a list), the paper (a pop-up of the printer's
// "media" choices), the orientation, the margins and the scale; true when accepted, and only
// then is the record changed, its geometry applied.
Boolean IxelPrStlDialog(PrintRecord* record);
// The job dialog on the record: the printer, the copies and the page range ("copies" and
// "page-range" stored as typed), two-sided printing, the page set and order, the pages per
// sheet, the page setup and up to 20 further options of the printer (those of two choices or
// more), each a pop-up; true when accepted with OK or "=> EPS" (which sets the print-to-file
// byte), and only then is the record changed but for that byte, which a cancelled dialog clears.
Boolean IxelPrJobDialog(PrintRecord* record);
// The two dialogs, built in code on a working copy of the record: PrintDialog answers 1 for OK,
// 2 for "=> EPS" (the job dialog only), -1 for Cancel and 0 when no window could be made; the
// record takes the copy, validated, when accepted. PageSetupDialog and JobDialog run it (the
// job dialog then sets the print-to-file byte from the answer).
int16_t PrintDialog(PrintRecord* record, Boolean setup);
Boolean PageSetupDialog(PrintRecord* record);
Boolean JobDialog(PrintRecord* record);
// Of the open print dialog (nothing for another one): the job's extra option rows for the
// record's printer made again (none without withRows), OK and Cancel placed under them and the
// window sized; one item drawn; an option's choices popped up and the chosen one stored.
void BuildPrinterOptionRows(DialogPtr dialog, const PrintRecord* record, Boolean withRows);
void DrawPrintDialogItem(DialogPtr dialog, int16_t item);
void PopupPrintOption(const char* name);

// Layer errors: no memory for a job, no EPS writer installed (or it refused a page), a job
// that did not reach lp or its file.
constexpr int16_t kIxelPrNoMemory = 9998;
constexpr int16_t kIxelPrNoEPSWriter = 9997;
constexpr int16_t kIxelPrSpoolFailed = 9996;
// The job file was not made: the user cancelled its save dialog or the failure was reported.
constexpr int16_t kIxelPrNotStarted = 9995;

// The job name: the title of the system's print job and the EPS file's default name; at most
// 254 bytes are kept, null empties it.
void IxelPrSetJobName(const char* name);
const char* IxelPrGetJobName();

// A print job: each page is handed over as its recorded picture, copied into the EPS writer's
// page list, and the job is spooled as one EPS document when it closes.
struct IxelPrintJob;
// Opens a job on a copy of the record (its options too); null with kIxelPrNoMemory.
IxelPrintJob* IxelPrOpenDoc(const PrintRecord* record);
// Writes a page into the job at once (the picture is not kept): rectangles in dots at the
// resolution; a landscape page (portrait false) is turned a quarter for the printer and kept as
// it is in an EPS file. The first page makes the job file (the EPS file's save dialog shows
// then). False, with the layer's error, when there is no writer (kIxelPrNoEPSWriter), no job
// file (kIxelPrNotStarted) or the page cannot be written (kIxelPrSpoolFailed).
Boolean IxelPrAddPage(IxelPrintJob* job, Handle picture, const Rect* paper, const Rect* target, int16_t resolution,
                      Boolean portrait);
int32_t IxelPrJobPageCount(const IxelPrintJob* job);
// The job's record copy: its page and paper, resolution and options.
const PrintRecord* IxelPrJobRecord(const IxelPrintJob* job);
// The orientation of the job's pages (1 portrait, 2 landscape, from its "landscape" option) in
// current when given; a wanted one (not 0) that differs becomes the copy's "~landscape" and its
// geometry; the record, when given, takes the copy (options too). Answers 0.
int16_t IxelPrSetOrientation(IxelPrintJob* job, PrintRecord* record, int16_t wanted, int16_t* current);
// A page drawn with the ordinary drawing calls: Open records a picture of the copy's page (framed
// by frame, else the page) on a port of its own, made current; Close ends it, makes the caller's
// port current again and, when the page is selected (the copy's first page plus the pages closed
// so far), writes it into the job as IxelPrAddPage does, at the copy's scale ("scale"). Without
// an open page Close does nothing; the layer's error tells how the page went.
void IxelPrOpenPage(IxelPrintJob* job, const Rect* frame);
void IxelPrClosePage(IxelPrintJob* job);
// A page recorded as a picture on a port of its own, made current with its origin at the
// frame's top-left: Begin is false when no port or picture could be made (nothing left open);
// End gives the caller's port back and the picture (null when none was recorded).
struct IxelPrPageRecording {
  PortRecord* port;
  GrafPtr garde;
  Handle image;  // the picture (a PicHandle)
};
Boolean IxelPrBeginPageRecording(IxelPrPageRecording* recording, const Rect* frame);
Handle IxelPrEndPageRecording(IxelPrPageRecording* recording);
// Ends and frees the job: the document's head and fonts go before its pages, and the file to lp
// or where the user chose. A job without pages hands nothing on. True when the pages reached lp
// or the file; else the layer's error is set (failures are reported to the user).
Boolean IxelPrCloseDoc(IxelPrintJob* job);
// The picture-file step a spooled document may ask for: nothing to do here.
void IxelPrPicFile();
// Frees a job without printing it.
void IxelPrAbortDoc(IxelPrintJob* job);
