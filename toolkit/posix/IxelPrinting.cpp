/*
 * Lists printers, collects their options and sends PostScript to a printer or into an EPS file.
 * The printer list comes from lpstat on first need, and a printer's options from lpoptions and its
 * PPD text; both live in handles of records nested as printer, option and choice. A print record
 * holds its own settings and falls back on the printer's default choices. A job goes from
 * BeginPostScriptJob through direct and spooled writes to EndPostScriptJob, which joins the two
 * parts, runs lp and removes the print file. Pointers into a handle hold only until that handle
 * grows or is disposed.
 */
#include "toolkit/printing/IxelPrinting.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "toolkit/core/IxelHooks.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFileReply.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/IxelCommands.h"
#include "toolkit/platform/IxelDisplayWindow.h"
#include "toolkit/platform/IxelPlatformFiles.h"

namespace {

constexpr int32_t kQueryLimitMs = 5000;
constexpr int32_t kPrintLimitMs = 10000;
// One point is 25.4 / 72 mm, so 595 points make 209.90 mm.
constexpr double kPointsToMillimetres = 0.35277777777777775;

Handle gPrinters = nullptr;  // PrinterRecord array, tag 'intp'
// Tells a list that was built and came out empty from one not asked for yet, so a system without
// printers is not queried at each call.
uint8_t gPrinterListBuilt = 0;
Handle gPPD = nullptr;  // the PPD text while LoadPrinterOptions runs, tag 'iPPD'
std::string gPPDFolder = "/etc/cups/ppd/";

// Text too long for out is cut to size - 1 bytes and still terminated; null counts as empty.
void CopyText(char* out, size_t size, const char* text) {
  snprintf(out, size, "%s", text ? text : "");
}

// argv is taken by value because the null that ends the argument list is added here. A command
// that gave no output and one that returned null both yield an empty string.
std::string RunText(std::vector<const char*> argv, int32_t limit) {
  argv.push_back(nullptr);
  Ptr out = ReadCommandOutput(limit, argv.data());
  std::string text = out ? out : "";
  if (out) IxelDisposePtr(out);
  return text;
}

// Lines ending at a line feed or carriage return.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); i++) {
    if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
      // Empty lines between line ends are kept, but nothing is added after a final line end:
      // "a\n\nb\n" gives "a", "" and "b".
      if (i < text.size() || i > start) lines.push_back(text.substr(start, i - start));
      // CR LF is one line end; without this skip it would add an empty line.
      if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') i++;
      start = i + 1;
    }
  }
  return lines;
}

// Runs of blanks and tabs separate, so no word is empty and a blank line gives no words.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) i++;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') i++;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// A character that must not reach a command's argument.
bool HasControlCharacter(const char* text) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; p++)
    if (*p < 0x20 || *p == 0x7F) return true;
  return false;
}

// A queue name that would leave the PPD folder is refused.
bool SafePrinterFileName(const char* name) {
  return name && *name && !strchr(name, '/') && !strstr(name, "..");
}

// Reads the PPD, by default /etc/cups/ppd/office.ppd for a printer named office, into gPPD. The
// old text goes first and the new one is set only at the end, so a refused name, an absent file or
// a failed append leaves gPPD null and lookups find nothing. The zero byte added last lets
// LookupPPDTranslation search the text with strstr.
void LoadPPD(const char* printer) {
  if (gPPD) gPPD = IxelDisposeHandle(gPPD);
  if (!SafePrinterFileName(printer)) return;
  std::string path = gPPDFolder + printer + ".ppd";
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return;
  Handle text = IxelNewHandle(0, FourCC("iPPD"));
  char chunk[8192];
  size_t n;
  bool ok = text != nullptr;
  while (ok && (n = fread(chunk, 1, sizeof chunk, f)) > 0)
    ok = IxelPtrAndHand(chunk, text, static_cast<int32_t>(n)) == noErr;
  char zero = 0;
  if (ok) ok = IxelPtrAndHand(&zero, text, 1) == noErr;
  fclose(f);
  if (!ok) {
    if (text) IxelDisposeHandle(text);
    return;
  }
  gPPD = text;
}

// Adds one zeroed T at the end of the list, making the handle on first use. The size is read back
// to learn whether the block grew. No constructor runs, so T must be valid as zero bytes, and the
// returned pointer holds only until the next Append to the same list.
template <typename T>
T* Append(Handle* list, OSType tag) {
  if (!*list) *list = IxelNewHandle(0, tag);
  if (!*list) return nullptr;
  int32_t size = IxelGetHandleSize(*list);
  IxelSetHandleSize(*list, size + static_cast<int32_t>(sizeof(T)));
  if (IxelGetHandleSize(*list) != size + static_cast<int32_t>(sizeof(T))) return nullptr;
  T* item = reinterpret_cast<T*>(*(*list) + size);
  memset(item, 0, sizeof(T));
  return item;
}

// The count is not stored but follows from the handle's size, so T must be the type the list was
// filled with.
template <typename T>
int32_t Count(Handle list) {
  return list ? IxelGetHandleSize(list) / static_cast<int32_t>(sizeof(T)) : 0;
}

// The choices go first because their handles are stored inside the options. Clearing optionsLoaded
// makes the next OptionImprimante read them afresh.
void DisposeOptions(PrinterRecord* printer) {
  for (int32_t i = 0; i < CountPrinterOptions(printer); i++) {
    PrinterOption* option = GetPrinterOption(printer, i);
    if (option->choices) IxelDisposeHandle(option->choices);
  }
  if (printer->options) printer->options = IxelDisposeHandle(printer->options);
  printer->optionsLoaded = 0;
}

// One choice of an lpoptions line.
void AddLpoptionsChoice(PrinterOption* option, const std::string& key, const std::string& word) {
  bool pageSize = key == "PageSize";
  // rfind from position 0 tests for a prefix. The size 0 0 is a placeholder: LpOption takes the
  // real one from page-width and page-height.
  if (pageSize && word.rfind("Custom.", 0) == 0) {
    AddPrinterOptionChoice(option, "CUSTOM|0 0", "=> [X] x [Y]");
    return;
  }
  char found[1024];
  if (LookupPPDTranslation(found, key.c_str(), word.c_str())) {
    std::string text = found;
    // The text after the PPD's slash is a label, a colon and PostScript code. From A4:
    // "<</PageSize[595 842]>>..." the label is "A4", and the code gives the size appended below,
    // so the value becomes "A4|209.90 297.04".
    size_t colon = text.find(':');
    std::string label = text.substr(0, colon);
    std::string value = word;
    if (pageSize && colon != std::string::npos) {
      size_t at = text.find("PageSize", colon + 1);
      if (at != std::string::npos) {
        // 8 is the length of "PageSize"; blanks may stand between it and the bracket.
        size_t p = at + 8;
        while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) p++;
        if (p < text.size() && text[p] == '[') {
          float width = 0, height = 0;
          // When two numbers cannot be read, 595 by 842 points stand in, so the value still
          // carries a size.
          if (sscanf(text.c_str() + p + 1, "%f %f]", &width, &height) != 2) {
            width = 595;
            height = 842;
          }
          char size[64];
          snprintf(size, sizeof size, "|%.2f %.2f", width * kPointsToMillimetres,
                   height * kPointsToMillimetres);
          value += size;
        }
      }
    }
    AddPrinterOptionChoice(option, value.c_str(), label.c_str());
    return;
  }
  // Without a PPD entry the keyword is its own label. The '*' stays on the value, where
  // AddPrinterOptionChoice reads it as the default mark, and is dropped from the label alone.
  AddPrinterOptionChoice(option, word.c_str(), word[0] == '*' ? word.c_str() + 1 : word.c_str());
}

// A write may take only part of the data, so it goes on until nothing is left. An interrupted call
// is repeated, and a result of 0 counts as failure so that the loop cannot spin.
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The EPS file the user chooses, opened for writing; -1 when cancelled or it cannot open.
int OpenChosenFile(const char* title, std::string* shown, std::string* path) {
  char name[256];
  snprintf(name, sizeof name, "%s.eps", title && *title ? title : "vorlane");
  Rect screen;
  QueryScreenSize(&screen, nullptr, nullptr, nullptr, nullptr);
  Point where;
  where.v = static_cast<int16_t>((screen.top + screen.bottom) / 2 - 200);
  where.h = static_cast<int16_t>((screen.left + screen.right) / 2 - 300);
  StandardFileReply reply{};
  CopyText(reply.name, sizeof reply.name, name);
  StandardSaveFileTyped(where, "ICON:bteps,=> EPS", name, sizeof name, "|Encapsulated PostScript|*.eps;*.epsf|",
                        &reply, true, nullptr, 0);
  if (!reply.good) return -1;
  char folder[kIxelPathBufferSize] = "";
  LookupFolderPath(reply.folderId, folder);
  *shown = reply.name;
  *path = std::string(folder) + reply.name;
  // An existing file of that name is emptied here, before the job has written anything.
  int fd = open(path->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) IxelErreur("Impossible to open %s for EPS export", reply.name);
  return fd;
}

}  // namespace

// ---- Printer list ------------------------------------------------------------------

int16_t QueryPrinter(int32_t index, PrinterRecord* record) {
  if (!record || index < 0) return 0;
  record->index = index;
  record->isDefault = 0;
  // Each call runs lpstat again and picks one line, so index counts lines of its output. Listing
  // three printers runs this command four times, the last call finding no line.
  std::string all = RunText({"lpstat", "-a"}, kQueryLimitMs);
  if (all.empty()) return 0;
  std::vector<std::string> lines = Lines(all);
  if (index >= static_cast<int32_t>(lines.size())) return 0;
  std::vector<std::string> words = Words(lines[static_cast<size_t>(index)]);
  const std::string& line = lines[static_cast<size_t>(index)];
  if (words.empty() || (line[0] == ' ' || line[0] == '\t')) return 0;
  CopyText(record->name, sizeof record->name, words[0].c_str());
  std::string defaults = RunText({"lpstat", "-d"}, kQueryLimitMs);
  if (defaults.find(record->name) != std::string::npos) record->isDefault = 1;
  CopyText(record->displayName, sizeof record->displayName, record->name);
  // Only the shown name changes, "front_desk-2" becoming "front desk 2"; record->name stays as
  // lpstat gave it, since lpoptions and lp need it.
  for (char* c = record->displayName; *c; c++)
    if (*c == '-' || *c == '_') *c = ' ';
  return 1;
}

// Options are released before the records that hold their handles. Pointers obtained earlier from
// GetPrinterRecord or GetPrinterOption no longer hold after this.
void DisposePrinterList() {
  for (int32_t i = 0; i < GetPrinterCount(); i++) DisposeOptions(GetPrinterRecord(i));
  if (gPrinters) gPrinters = IxelDisposeHandle(gPrinters);
  gPrinterListBuilt = 0;
}

// Builds the list from scratch without reading options, which wait until OptionImprimante needs
// them. After a skipped line, a record's index is higher than its place in the list, because it
// counts lpstat lines.
void ListPrinters() {
  DisposePrinterList();
  gPrinters = IxelNewHandle(0, FourCC("intp"));
  for (int32_t index = 0;; index++) {
    PrinterRecord record{};
    if (!QueryPrinter(index, &record)) break;
    // No queue is named with control characters: such a line is no printer.
    if (HasControlCharacter(record.name)) continue;
    PrinterRecord* slot = Append<PrinterRecord>(&gPrinters, FourCC("intp"));
    if (!slot) break;
    *slot = record;
  }
  // Set even when no printer was found or memory ran out, so EnsurePrinterList does not start over
  // at each call.
  gPrinterListBuilt = 1;
}

void EnsurePrinterList() {
  if (!gPrinterListBuilt) ListPrinters();
}

// Counts what is listed now and builds nothing, so it gives 0 until EnsurePrinterList or
// ListPrinters has run.
int32_t GetPrinterCount() { return Count<PrinterRecord>(gPrinters); }

PrinterRecord* GetPrinterRecord(int32_t index) {
  if (index < 0 || index >= GetPrinterCount()) return nullptr;
  return reinterpret_cast<PrinterRecord*>(*gPrinters) + index;
}

// ---- Options -----------------------------------------------------------------------

PrinterOption* AddPrinterOption(PrinterRecord* printer, const char* key, const char* displayName) {
  if (!printer) return nullptr;
  // Growing the list may move it, so pointers to this printer's earlier options no longer hold.
  PrinterOption* option = Append<PrinterOption>(&printer->options, FourCC("ipo1"));
  if (!option) return nullptr;
  CopyText(option->key, sizeof option->key, key);
  CopyText(option->displayName, sizeof option->displayName, displayName);
  option->defaultChoice = 0;
  return option;
}

// A leading '*' marks the default and is not stored: "*0" is kept as "0" and its index becomes
// defaultChoice. The last mark wins; without one, choice 0 stays the default set by
// AddPrinterOption.
void AddPrinterOptionChoice(PrinterOption* option, const char* value, const char* label) {
  if (!option || !value) return;
  bool isDefault = value[0] == '*';
  PrinterOptionChoice* choice = Append<PrinterOptionChoice>(&option->choices, FourCC("ipo2"));
  if (!choice) return;
  CopyText(choice->value, sizeof choice->value, isDefault ? value + 1 : value);
  CopyText(choice->label, sizeof choice->label, label);
  if (isDefault) option->defaultChoice = CountPrinterOptionChoices(option) - 1;
}

int32_t CountPrinterOptions(const PrinterRecord* printer) {
  return printer ? Count<PrinterOption>(printer->options) : 0;
}

// A null printer counts 0 options, so the range test turns it away before it is dereferenced.
PrinterOption* GetPrinterOption(PrinterRecord* printer, int32_t n) {
  if (n < 0 || n >= CountPrinterOptions(printer)) return nullptr;
  return reinterpret_cast<PrinterOption*>(*printer->options) + n;
}

int32_t CountPrinterOptionChoices(const PrinterOption* option) {
  return option ? Count<PrinterOptionChoice>(option->choices) : 0;
}

const PrinterOptionChoice* GetPrinterOptionChoice(const PrinterOption* option, int32_t n) {
  if (n < 0 || n >= CountPrinterOptionChoices(option)) return nullptr;
  return reinterpret_cast<const PrinterOptionChoice*>(*option->choices) + n;
}

// Finds "*keyword option/" and copies the rest of that line, at most 1,023 bytes, so out needs
// 1,024. The slash in the search text keeps A4 from matching A4Small. Since gPPD is held only
// while LoadPrinterOptions runs, a call outside it gives 0.
int16_t LookupPPDTranslation(char* out, const char* keyword, const char* option) {
  if (!out || !keyword || !option || !gPPD) return 0;
  std::string needle = std::string("*") + keyword + " " + option + "/";
  const char* hit = strstr(*gPPD, needle.c_str());
  if (!hit) return 0;
  const char* text = hit + needle.size();
  size_t n = strcspn(text, "\r\n");
  if (n > 1023) n = 1023;
  memcpy(out, text, n);
  out[n] = 0;
  return 1;
}

// Null or empty brings back the default folder. The final slash is ensured because LoadPPD appends
// the printer's name directly. Options already loaded stay as they are until read again.
void SetPPDFolder(const char* folder) {
  gPPDFolder = folder && *folder ? folder : "/etc/cups/ppd/";
  if (gPPDFolder.back() != '/') gPPDFolder += '/';
}

// Puts the program's own options first and then one for each line of lpoptions, so the fixed ones
// exist even when the command gives nothing.
void LoadPrinterOptions(PrinterRecord* printer) {
  if (!printer) return;
  DisposeOptions(printer);
  struct Fixed {
    const char* key;
    const char* name;
    std::vector<std::pair<const char*, const char*>> choices;
  };
  // As in lpoptions output, '*' marks the default choice. A '~' on a key is ignored when names are
  // compared, but LpOption uses it to keep a setting from lp.
  const Fixed fixed[] = {
      {"~page-range", "", {{"*1-9999", ""}}},
      {"~page-margins", "", {{"*5 5 5 5", ""}}},
      {"~landscape", "paysage", {{"1", "Oui"}, {"*0", "Non"}}},
      {"bothsides", "recto-verso", {{"1", "Yes"}, {"*0", "No"}}},
      {"~page-set", "", {{"*0", "Toutes"}, {"1", "Pages impaires"}, {"2", "Pages paires"}}},
      {"number-up", "", {{"*1", "1"}, {"2", "2"}, {"4", "4"}, {"16", "16"}}},
      {"reverse-order", "", {{"1", "Oui"}, {"*0", "Non"}}},
  };
  for (const Fixed& f : fixed) {
    PrinterOption* option = AddPrinterOption(printer, f.key, f.name);
    for (const auto& c : f.choices) AddPrinterOptionChoice(option, c.first, c.second);
  }
  // Set before the command runs, so a printer for which lpoptions fails is not asked again at each
  // lookup.
  printer->optionsLoaded = 1;
  std::string listing = RunText({"lpoptions", "-p", printer->name, "-l"}, kQueryLimitMs);
  if (listing.empty()) return;
  // Must come before the loop, since AddLpoptionsChoice looks up labels and page sizes in this
  // text.
  LoadPPD(printer->name);
  for (const std::string& line : Lines(listing)) {
    std::vector<std::string> words = Words(line);
    if (words.empty()) break;
    std::string first = words[0];
    size_t slash = first.find('/');
    std::string key = slash == std::string::npos ? first : first.substr(0, slash);
    std::string display = slash == std::string::npos ? first : first.substr(slash + 1);
    // The label may hold blanks and runs to its colon: "PageSize/Media Size: *A4 Letter" gives the
    // key PageSize, the label "Media Size" once the colon is dropped, and the choices *A4 and
    // Letter.
    size_t w = 1;
    while (display.find(':') == std::string::npos && w < words.size()) display += " " + words[w++];
    if (!display.empty()) display.pop_back();
    if (w >= words.size()) break;  // no choice: the listing ends here
    // Page sizes are stored as "~media", the name under which print records ask for them, while
    // AddLpoptionsChoice still gets the key PageSize that the PPD uses.
    PrinterOption* option =
        AddPrinterOption(printer, key == "PageSize" ? "~media" : key.c_str(), display.c_str());
    if (!option) break;
    for (; w < words.size(); w++) AddLpoptionsChoice(option, key, words[w]);
  }
  if (gPPD) gPPD = IxelDisposeHandle(gPPD);
}

// ---- Jobs --------------------------------------------------------------------------

void AddPrintJobOption(PrintRecord* record, const char* name, const char* value) {
  if (!record || !name) return;
  // No search is made for an entry of the same name. A second one would be stored but not found,
  // as lookups stop at the first; FindPrintOption looks before it adds.
  PrintJobOption* option = Append<PrintJobOption>(&record->options, FourCC("ipo3"));
  if (!option) return;
  CopyText(option->name, sizeof option->name, name);
  CopyText(option->value, sizeof option->value, value);
}

namespace {

const char* SansTilde(const char* name) { return name[0] == '~' ? name + 1 : name; }

// The record printer's option of that name, its options read on first use; null without it.
PrinterOption* OptionImprimante(const PrintRecord* record, const char* name) {
  if (!record || !name) return nullptr;
  EnsurePrinterList();
  for (int32_t i = 0; i < GetPrinterCount(); i++) {
    PrinterRecord* printer = GetPrinterRecord(i);
    if (strcmp(printer->name, record->printerName) != 0) continue;
    // Loading appends to this printer's own option list and not to gPrinters, so the printer
    // pointer stays good.
    if (!printer->optionsLoaded) LoadPrinterOptions(printer);
    for (int32_t k = 0; k < CountPrinterOptions(printer); k++) {
      PrinterOption* option = GetPrinterOption(printer, k);
      if (strcmp(SansTilde(option->key), SansTilde(name)) == 0) return option;
    }
    return nullptr;
  }
  return nullptr;
}

// The keyword of the default choice of the record printer's option of that name; null without.
const char* ChoixParDefaut(const PrintRecord* record, const char* name) {
  const PrinterOption* option = OptionImprimante(record, name);
  // An option without choices has defaultChoice 0, which is out of range there and so gives null.
  const PrinterOptionChoice* choice = option ? GetPrinterOptionChoice(option, option->defaultChoice) : nullptr;
  return choice ? choice->value : nullptr;
}

}  // namespace

// The record's own value wins over the printer's default. A null outValue just asks whether there
// is a value; otherwise it must have room for the whole text, and callers here pass kPrintTextSize
// bytes.
Boolean GetPrintOption(const PrintRecord* record, const char* name, char* outValue) {
  if (!record || !name) return false;
  for (int32_t i = 0; i < Count<PrintJobOption>(record->options); i++) {
    const PrintJobOption* o = reinterpret_cast<const PrintJobOption*>(*record->options) + i;
    // Names match ignoring one leading '~'.
    if (strcmp(SansTilde(o->name), SansTilde(name)) != 0) continue;
    if (outValue) strcpy(outValue, o->value);
    return true;
  }
  // Else the default choice of the record printer's option.
  const char* defaut = ChoixParDefaut(record, name);
  if (!defaut) return false;
  if (outValue) strcpy(outValue, defaut);
  return true;
}

// With create, a missing option is added with the printer's default value, or empty without one,
// so changing it starts from what GetPrintOption reported. The pointer holds until another option
// is appended to the record.
PrintJobOption* FindPrintOption(PrintRecord* record, const char* name, Boolean create) {
  if (!record || !name) return nullptr;
  for (int32_t i = 0; i < Count<PrintJobOption>(record->options); i++) {
    PrintJobOption* o = reinterpret_cast<PrintJobOption*>(*record->options) + i;
    if (strcmp(SansTilde(o->name), SansTilde(name)) == 0) return o;
  }
  if (!create) return nullptr;
  const char* defaut = ChoixParDefaut(record, name);
  const int32_t before = Count<PrintJobOption>(record->options);
  AddPrintJobOption(record, name, defaut ? defaut : "");
  // AddPrintJobOption returns nothing, so the count tells whether the entry was added; it then
  // stands at index before.
  if (Count<PrintJobOption>(record->options) != before + 1) return nullptr;
  return reinterpret_cast<PrintJobOption*>(*record->options) + before;
}

const PrinterOptionChoice* GetPrintOptionChoice(const PrintRecord* record, const char* name, int32_t n) {
  return GetPrinterOptionChoice(OptionImprimante(record, name), n);
}

// n counts the printer's choices in their listed order; a number out of range leaves the record as
// it was.
void SetPrintOptionChoice(PrintRecord* record, const char* name, int32_t n) {
  const PrinterOptionChoice* choice = GetPrintOptionChoice(record, name, n);
  if (choice) SetPrintOption(record, name, choice->value);
}

// Gives the label of the choice whose value is set, or the value itself when no choice matches or
// the label is empty. With the fixed options, bothsides at 1 reads "Yes", and the default page
// range reads "1-9999".
Boolean GetPrintOptionText(const PrintRecord* record, const char* name, char* outText) {
  if (!record || !name) return false;
  char value[kPrintTextSize] = "";
  const PrinterOption* option = OptionImprimante(record, name);
  if (!GetPrintOption(record, name, value) || value[0] == 0) return false;
  for (int32_t i = 0; i < CountPrinterOptionChoices(option); i++) {
    const PrinterOptionChoice* choice = GetPrinterOptionChoice(option, i);
    if (strcmp(choice->value, value) == 0 && choice->label[0] != 0) {
      CopyText(value, sizeof value, choice->label);
      break;
    }
  }
  if (outText) strcpy(outText, value);
  return true;
}

namespace {

bool Chiffre(char c) { return c >= '0' && c <= '9'; }
const char* SauteBlancs(const char* p) {
  while (*p != 0 && static_cast<unsigned char>(*p) <= ' ') p++;
  return p;
}

// Numbers and low-high spans count, and other characters merely separate them: "2-4, 7" takes
// pages 2, 3, 4 and 7. Blanks may stand on either side of the hyphen.
bool DansPlagePages(const char* text, int32_t page) {
  const char* p = text;
  while (*p != 0) {
    if (!Chiffre(*p)) {
      p++;
      continue;
    }
    char* fin = nullptr;
    const long lo = strtol(p, &fin, 10);
    p = SauteBlancs(fin);
    if (*p != '-') {
      if (lo == page) return true;
      continue;
    }
    p = SauteBlancs(p + 1);
    if (!Chiffre(*p)) continue;
    const long hi = strtol(p, &fin, 10);
    p = fin;
    if (lo <= page && page <= hi) return true;
  }
  return false;
}

// The smallest and largest page the range names; false when it names none from 1 on.
bool BornesPlage(const char* text, int32_t* first, int32_t* last) {
  long lo = 0, hi = 0;
  for (const char* p = text; *p != 0;) {
    if (!Chiffre(*p)) {
      p++;
      continue;
    }
    char* fin = nullptr;
    long v = strtol(p, &fin, 10);
    // The cap keeps long digit strings within int32_t.
    if (v > 99999) v = 99999;
    p = fin;
    if (v < 1) continue;
    // lo at 0 means nothing found yet, which works because values below 1 are skipped. "3-8, 2"
    // gives 2 and 8.
    if (lo == 0 || v < lo) lo = v;
    if (v > hi) hi = v;
  }
  if (lo == 0) return false;
  *first = static_cast<int32_t>(lo);
  *last = static_cast<int32_t>(hi);
  return true;
}

}  // namespace

// Without a usable range the bounds are 1 and 9999 and the answer is false. A printer's default
// "1-9999" counts as named, so the same bounds then come with true.
Boolean GetPageRangeBounds(const PrintRecord* record, int32_t* first, int32_t* last) {
  char value[kPrintTextSize] = "";
  int32_t f = 1, l = 9999;
  const bool named = record && GetPrintOption(record, "page-range", value) && BornesPlage(value, &f, &l);
  if (first) *first = named ? f : 1;
  if (last) *last = named ? l : 9999;
  return named;
}

// A page must pass both the range and the set: "2-5" with page-set 1 leaves pages 3 and 5.
Boolean IsPageSelected(const PrintRecord* record, int32_t page) {
  if (!record) return false;
  char value[kPrintTextSize] = "";
  // A range that names no page ("", "0") prints every page.
  int32_t f = 0, l = 0;
  if (GetPrintOption(record, "page-range", value) && BornesPlage(value, &f, &l) && !DansPlagePages(value, page))
    return false;
  value[0] = 0;
  if (!GetPrintOption(record, "page-set", value)) return true;
  // "1" and "2" are the values of the fixed page-set option; "0" and unknown values let the page
  // through.
  if (strcmp(value, "Odd") == 0 || strcmp(value, "1") == 0) return (page & 1) != 0;
  if (strcmp(value, "Even") == 0 || strcmp(value, "2") == 0) return (page & 1) == 0;
  return true;
}

// These are the fixed keys of LoadPrinterOptions plus media, so the two lists change together.
Boolean IsStandardPrintOption(const char* name) {
  if (!name) return false;
  for (const char* standard : {"media", "landscape", "bothsides", "page-range", "page-set", "number-up", "reverse-order",
                               "page-margins"})
    if (strcmp(SansTilde(name), standard) == 0) return true;
  return false;
}

// Walks the record's own options in the order they were added; the printer's defaults do not
// appear.
int16_t GetJobOption(const PrintRecord* record, int32_t n, char* outName, char* outValue) {
  if (!record || n < 0 || n >= Count<PrintJobOption>(record->options)) return 0;
  const PrintJobOption* o = reinterpret_cast<const PrintJobOption*>(*record->options) + n;
  if (outName) strcpy(outName, o->name);
  if (outValue) strcpy(outValue, o->value);
  return 1;
}

void DisposePrintRecordOptions(PrintRecord* record) {
  if (record && record->options) record->options = IxelDisposeHandle(record->options);
}

// Holds one job from BeginPostScriptJob to EndPostScriptJob. The record is borrowed and must
// outlive the job, because ending it still reads the printer and options. Once failed is set it
// stays set: later writes do nothing and the end reports the failure.
struct PostScriptJob {
  const PrintRecord* record;
  std::string title;
  std::string path;    // the file being written
  std::string folder;  // the run's private folder of a print file, removed with it
  std::string shown;   // its name in messages (EPS files)
  int fd;
  bool failed;
  int spool = -1;  // the unlinked file of the body, copied after the head at the end
};

namespace {

// The print file and its private folder are removed.
void RemovePrintFile(const PostScriptJob& j) {
  // The file goes first, as rmdir removes only an empty folder.
  if (!j.path.empty()) unlink(j.path.c_str());
  if (!j.folder.empty()) rmdir(j.folder.c_str());
}

// A private folder (0700) of the temporary folder, made in one step; empty when it cannot be.
std::string MakePrintFolder(const char* title) {
  int16_t volume = 0;
  int32_t folderId = 0;
  char folder[kIxelPathBufferSize] = "";
  if (FindFolder(kUserDomain, FourCC("temp"), true, &volume, &folderId) != noErr ||
      !LookupFolderPath(folderId, folder)) {
    IxelErreur("Impossible to print %s: no temporary folder", title);
    return "";
  }
  std::string path = folder;
  if (path.empty() || path.back() != '/') path += '/';
  path += "EPSPrintXXXXXX";
  // mkdtemp writes the chosen name over the X's, so it gets a writable copy ending in zero.
  std::vector<char> name(path.begin(), path.end());
  name.push_back(0);
  if (!mkdtemp(name.data())) {
    IxelErreur("Impossible to print %s: the print file cannot be made", title);
    return "";
  }
  return name.data();
}

// The spool file, made in the job's folder (or a folder of its own, removed at once) and
// unlinked as soon as it is open: it goes with its descriptor.
int OpenSpool(PostScriptJob* job) {
  // An EPS job has no private folder, so one is made just for the spool.
  const bool own = job->folder.empty();
  const std::string folder = own ? MakePrintFolder(job->title.c_str()) : job->folder;
  if (folder.empty()) return -1;
  const std::string path = folder + "/body.ps";
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) unlink(path.c_str());
  // The folder is empty again after the unlink and can go although the descriptor is still open.
  if (own) rmdir(folder.c_str());
  return fd;
}

// The spool's bytes after what the job file holds; false on a read or write error.
bool CopySpool(const PostScriptJob& j) {
  // Spooling left the offset at the end of the file, where a read would give nothing.
  if (lseek(j.spool, 0, SEEK_SET) != 0) return false;
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t n = read(j.spool, buffer.data(), buffer.size());
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (!WriteAll(j.fd, buffer.data(), static_cast<size_t>(n))) return false;
  }
}

// A value the record's printer lists for that option.
bool ListedChoice(const PrintRecord* record, const char* name, const char* value) {
  const PrinterOption* option = OptionImprimante(record, name);
  for (int32_t c = 0; option && c < CountPrinterOptionChoices(option); c++)
    if (strcmp(GetPrinterOptionChoice(option, c)->value, value) == 0) return true;
  return false;
}

// The lp option of a record option in CUPS's terms, empty when lp gets none: the program's own
// settings (a leading '~', the copies and pages it prints itself, the geometry it draws) stay
// inside, "media", "bothsides" and "reverse-order" are translated, and any other value goes
// only when the printer lists it.
std::string LpOption(const PrintRecord* record, const PrintJobOption& o) {
  const char* name = SansTilde(o.name);
  if (o.value[0] == 0 || HasControlCharacter(o.value) || HasControlCharacter(o.name)) return "";
  if (strcmp(name, "media") == 0) {
    // Drops the size that AddLpoptionsChoice appended: "A4|209.90 297.04" becomes "A4".
    std::string media(o.value, strcspn(o.value, "|"));
    if (media == "CUSTOM") {
      char w[kPrintTextSize], h[kPrintTextSize];
      if (!GetPrintOption(record, "page-width", w) || !GetPrintOption(record, "page-height", h)) return "";
      const double mw = atof(w), mh = atof(h);
      // Written as a negation so that a NaN from atof fails too. Sizes of 100 and 150 give
      // "Custom.100x150mm".
      if (!(mw > 0 && mh > 0 && mw < 10000 && mh < 10000)) return "";
      char custom[96];
      snprintf(custom, sizeof custom, "Custom.%.0fx%.0fmm", mw, mh);
      media = custom;
    }
    // lp splits an option's text at blanks and a media value at commas, so a name holding one is
    // left out.
    return media.empty() || media.find_first_of(" \t,") != std::string::npos ? "" : "media=" + media;
  }
  if (strcmp(name, "bothsides") == 0)
    return std::string("sides=") + (o.value[0] == '1' ? "two-sided-long-edge" : "one-sided");
  if (strcmp(name, "reverse-order") == 0)
    return std::string("outputorder=") + (o.value[0] == '1' ? "reverse" : "normal");
  // Stands after the translations above because media may carry a '~' and must still reach lp.
  if (o.name[0] == '~') return "";
  // The program's own choices of pages per sheet.
  if (strcmp(name, "number-up") == 0) {
    for (const char* n : {"1", "2", "4", "16"})
      if (strcmp(o.value, n) == 0) return std::string("number-up=") + n;
    return "";
  }
  static const char* const kInside[] = {"copies", "page-range", "page-set", "page-margins", "page-width",
                                        "page-height", "scale", "landscape"};
  for (const char* inside : kInside)
    if (strcmp(name, inside) == 0) return "";
  if (!ListedChoice(record, name, o.value)) return "";
  return std::string(name) + "=" + o.value;
}

}  // namespace

// For a job titled Report on printer office with bothsides at 1, this gives lp -n 1 -t Report -d
// office -o sides=two-sided-long-edge -- and the file. Only options stored in the record are
// passed, not the defaults GetPrintOption would supply. record must not be null.
std::vector<std::string> LpArguments(const PrintRecord* record, const char* title, const char* file) {
  std::vector<std::string> argv = {"lp", "-n", "1", "-t", title ? title : "", "-d", record->printerName};
  for (int32_t i = 0; i < Count<PrintJobOption>(record->options); i++) {
    // Taken as a copy because LpOption may load printer options and so allocate memory, across
    // which a pointer into the handle's block need not hold.
    const PrintJobOption o = reinterpret_cast<const PrintJobOption*>(*record->options)[i];
    std::string option = LpOption(record, o);
    if (option.empty()) continue;
    argv.push_back("-o");
    argv.push_back(option);
  }
  // Ends the options, so a file name starting with '-' is still read as a file.
  argv.push_back("--");
  argv.push_back(file ? file : "");
  return argv;
}

// Opens the chosen EPS file or a new print file, as the record asks. A job returned here is freed
// by EndPostScriptJob alone, so each one must be ended, even after a failed write; null leaves
// nothing to end.
PostScriptJob* BeginPostScriptJob(const PrintRecord* record, const char* title) {
  if (!record) return nullptr;
  if (!title) title = "";
  PostScriptJob job{record, title, "", "", "", -1, false};
  if (record->printToFile) {
    job.fd = OpenChosenFile(title, &job.shown, &job.path);
    if (job.fd < 0) return nullptr;
    return new PostScriptJob(job);
  }
  // A folder of the run's own (0700), then a file made there in one step: nobody else can
  // name, replace or read it.
  job.folder = MakePrintFolder(title);
  if (job.folder.empty()) return nullptr;
  job.path = job.folder + "/job.ps";
  job.fd = open(job.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (job.fd < 0) {
    // The file was not made, so its path is cleared and RemovePrintFile removes just the folder.
    job.path.clear();
    RemovePrintFile(job);
    IxelErreur("Impossible to print %s: the print file cannot be made", title);
    return nullptr;
  }
  return new PostScriptJob(job);
}

// Writes straight into the job file, ahead of whatever is spooled. A count of 0 writes nothing and
// tells whether the job is still good.
Boolean WritePostScriptJob(PostScriptJob* job, const void* bytes, int32_t count) {
  if (!job || count < 0 || (count > 0 && !bytes)) return false;
  if (!job->failed && count > 0 && !WriteAll(job->fd, static_cast<const char*>(bytes), static_cast<size_t>(count)))
    job->failed = true;
  return !job->failed;
}

// Collects the body in a separate file opened on the first call. EndPostScriptJob copies it behind
// everything from WritePostScriptJob, so a head can still be written after its body.
Boolean SpoolPostScriptJob(PostScriptJob* job, const void* bytes, int32_t count) {
  if (!job || count < 0 || (count > 0 && !bytes)) return false;
  if (!job->failed && job->spool < 0 && (job->spool = OpenSpool(job)) < 0) job->failed = true;
  if (!job->failed && count > 0 && !WriteAll(job->spool, static_cast<const char*>(bytes), static_cast<size_t>(count)))
    job->failed = true;
  return !job->failed;
}

// Frees the job whatever the outcome, so the pointer must not be used again. When finished is
// false the output is discarded. Otherwise an EPS file stays where the user chose, while a print
// file goes to lp and is removed, and the answer is true only if lp ended with status 0.
Boolean EndPostScriptJob(PostScriptJob* job, Boolean finished) {
  if (!job) return false;
  const PostScriptJob j = *job;
  delete job;
  bool written = !j.failed;
  // The spool is copied while both descriptors are open, and skipped when the output is to be
  // discarded.
  if (finished && written && j.spool >= 0 && !CopySpool(j)) written = false;
  if (j.spool >= 0) close(j.spool);
  // A write error may show up only at close, so this result counts before lp is given the file.
  if (close(j.fd) != 0) written = false;
  const char* title = j.title.c_str();
  if (j.record->printToFile) {
    if (finished && !written) IxelErreur("Impossible to write %s for EPS export", j.shown.c_str());
    if (!finished) unlink(j.path.c_str());
    return finished && written;
  }
  if (!finished || !written) {
    if (finished) IxelErreur("Impossible to print %s: the print file cannot be written", title);
    RemovePrintFile(j);
    return false;
  }
  const std::vector<std::string> args = LpArguments(j.record, title, j.path.c_str());
  std::vector<const char*> argv;
  // The pointers refer to strings inside args, which must stay unchanged until the command has
  // ended.
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  int status = -1;
  Ptr out = ReadCommandOutputStatus(kPrintLimitMs, argv.data(), &status);
  if (out) IxelDisposePtr(out);
  // lp opens the file by name, so it is removed only after the command has returned.
  RemovePrintFile(j);
  if (!out)
    IxelErreur("Impossible to print %s: lp could not run or did not end in time", title);
  else if (status != 0)
    IxelErreur("Impossible to print %s: lp failed (%d)", title, status);
  return out != nullptr && status == 0;
}

Boolean PrintPostScriptJob(Handle postScript, const PrintRecord* record, const char* title) {
  if (!postScript || !record) return false;
  PostScriptJob* job = BeginPostScriptJob(record, title);
  if (!job) return false;
  // The result can be ignored here: a failure stays in the job, and EndPostScriptJob reports it
  // and returns false.
  WritePostScriptJob(job, *postScript, IxelGetHandleSize(postScript));
  return EndPostScriptJob(job, true);
}

namespace {
// The printer list is made again when next asked.
void ResetPrintingState() {
  // This also clears gPrinterListBuilt, which is what makes EnsurePrinterList ask lpstat again.
  DisposePrinterList();
  if (gPPD) gPPD = IxelDisposeHandle(gPPD);
  gPPDFolder = "/etc/cups/ppd/";
}
// The value is not used; its initialiser registers the reset during static initialisation.
[[maybe_unused]] const bool kPrintingStateReset =
    RegisterStateReset(StateLayer::kToolkit, ResetPrintingState);
}  // namespace
