/*
 * Saves manual windows as single files, opens them again as help windows, downloads them, and
 * derives a target index and a completion dictionary from their text. WriteManualFile and
 * ReadManualBody must agree on the order: magic, compression flag, counted text, styles and
 * sections, the pictures, an empty name, magic again. Both use the program's one current stream,
 * so code that opens it here holds a ManualStreamGuard. Finished files are made under a temporary
 * name and renamed into place, so a failed write leaves the previous file. Pictures stay on disk
 * and are fetched later by the position noted while loading.
 */
#include "script/tools/manual/ManualFiles.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>
#include <strings.h>

#include "engine/drawing/ImagesBMP.h"
#include "engine/paths/Dossiers.h"
#include "engine/stream/FluxMemoire.h"
#include "script/tools/ScriptWindows.h"
#include "script/tools/manual/ManualWriter.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelStandardAlert.h"
#include "toolkit/digest/EmpreinteSha256.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFileBasics.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelHttps.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/prefs/IxelPrefs.h"
#include "toolkit/text/IxelTEStyle.h"

namespace {

// 256 << 20 is 268,435,456, which still fits the signed 32-bit lengths of the file.
constexpr int32_t kManualMost = 256 << 20;  // any one part of a manual file
// Divided by 60 where it is used: 18000 / 60 = 300 seconds between two reports.
constexpr uint32_t kBadHeaderTicks = 18000;

// State shared by the functions below. The field started holds the time of the first attempt to
// open a manual and stands in for lastBadHeader until something has been reported.
struct ManualFilesState {
  std::vector<ManualWord> words;
  bool wordsLoaded = false;
  uint32_t lastBadHeader = 0;  // seconds since the epoch of the last report, 0 none
  uint32_t started = 0;
};
ManualFilesState gManualFiles;

void ResetManualFilesState() { gManualFiles = ManualFilesState{}; }
// The constant exists for its initialiser, which registers the reset when the program loads.
const bool kManualFilesReset = RegisterStateReset(StateLayer::kUpper, ResetManualFilesState);

// The stream of this file alone, the caller's put back after.
class ManualStreamGuard {
 public:
  ManualStreamGuard() {
    CopieEtatFlux(&saved_);
    EtatFlux empty{};
    RetablitEtatFlux(&empty);
  }
  ~ManualStreamGuard() { RetablitEtatFlux(&saved_); }
  ManualStreamGuard(const ManualStreamGuard&) = delete;
  ManualStreamGuard& operator=(const ManualStreamGuard&) = delete;

 private:
  EtatFlux saved_;
};

// A length read from the file, checked against what is left: -1 when it cannot be there.
int32_t ReadCheckedLength() {
  const int32_t n = ReadLong();
  if (EstLectureCourte() || n < 0 || n > kManualMost || n > OctetsRestantsFlux()) return -1;
  return n;
}

// Expects n from ReadCheckedLength and not negative. A zero length succeeds without touching the
// stream.
bool ReadManualBytes(std::string* out, int32_t n) {
  out->resize(static_cast<size_t>(n));
  return n == 0 || LitBlocFlux(out->data(), n) == n;
}

// The file's numbers have their high byte first whatever the machine's order: bytes 01 02 give
// 258.
int16_t ManualGet16(const uint8_t* p) { return static_cast<int16_t>((p[0] << 8) | p[1]); }
int32_t ManualGet32(const uint8_t* p) {
  return static_cast<int32_t>((static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
                              (static_cast<uint32_t>(p[2]) << 8) | p[3]);
}
void ManualPut16(std::string* s, int16_t v) {
  s->push_back(static_cast<char>((v >> 8) & 0xFF));
  s->push_back(static_cast<char>(v & 0xFF));
}
void ManualPut32(std::string* s, int32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) s->push_back(static_cast<char>((v >> shift) & 0xFF));
}

// The scrap in memory order to the file's big-endian runs, and back.
std::string ScrapToFile(const std::string& scrap) {
  std::string out;
  if (scrap.size() < 2) return out;
  int16_t count = 0;
  std::memcpy(&count, scrap.data(), 2);
  // The count is held to the whole entries that really follow it: a scrap of 50 bytes has room for
  // (50 - 2) / 22 = 2.
  count = static_cast<int16_t>(std::clamp<int32_t>(count, 0, static_cast<int32_t>((scrap.size() - 2) / 22)));
  ManualPut16(&out, count);
  for (int16_t i = 0; i < count; ++i) {
    TEScrapEntry e;
    // Copied out rather than read in place, because the entries start 2 bytes in and their 32-bit
    // field is not aligned there.
    std::memcpy(&e, scrap.data() + 2 + 22 * i, sizeof e);
    ManualPut32(&out, e.start);
    ManualPut16(&out, e.height);
    ManualPut16(&out, e.ascent);
    ManualPut16(&out, e.font);
    out.push_back(static_cast<char>(e.face));
    // A filler byte at offset 11 of the entry. ScrapFromFile steps over it and reads the size at
    // 12, so both sides must keep it for the entry to stay 22 bytes.
    out.push_back(0);
    ManualPut16(&out, e.size);
    ManualPut16(&out, static_cast<int16_t>(e.color.red));
    ManualPut16(&out, static_cast<int16_t>(e.color.green));
    ManualPut16(&out, static_cast<int16_t>(e.color.blue));
    ManualPut16(&out, e.lineSpacing);
  }
  return out;
}

bool ScrapFromFile(const std::string& bytes, std::string* scrap) {
  scrap->clear();
  // An empty block is valid and means text without styles.
  if (bytes.empty()) return true;
  if (bytes.size() < 2) return false;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.data());
  const int16_t count = ManualGet16(p);
  // The size must match the count exactly, for example 2 + 22 * 3 = 68 bytes for three entries; a
  // shorter or longer block is refused.
  if (count < 0 || bytes.size() != 2 + 22 * static_cast<size_t>(count)) return false;
  // The result is the scrap in memory order, the count first, as WindowFromData hands it to the
  // text engine.
  scrap->assign(static_cast<size_t>(StyleScrapSize(count)), '\0');
  std::memcpy(scrap->data(), &count, 2);
  for (int16_t i = 0; i < count; ++i) {
    const uint8_t* r = p + 2 + 22 * i;
    TEScrapEntry e{};
    e.start = ManualGet32(r);
    e.height = ManualGet16(r + 4);
    e.ascent = ManualGet16(r + 6);
    e.font = ManualGet16(r + 8);
    e.face = r[10];
    e.size = ManualGet16(r + 12);
    e.color.red = static_cast<uint16_t>(ManualGet16(r + 14));
    e.color.green = static_cast<uint16_t>(ManualGet16(r + 16));
    e.color.blue = static_cast<uint16_t>(ManualGet16(r + 18));
    e.lineSpacing = ManualGet16(r + 20);
    std::memcpy(scrap->data() + 2 + 22 * i, &e, sizeof e);
  }
  return true;
}

static_assert(std::endian::native == std::endian::little, "the section table is swapped to big-endian");

// An entry's 80 bytes: flags, row, offset, number and title, the numbers as they stand.
std::string SectionsToFile(const std::vector<SectionEntry>& sections) {
  // The swap works in place, so it is done on a copy and the window's own sections keep their
  // order of bytes.
  std::vector<SectionEntry> swapped = sections;
  SwapSectionEntries(&swapped);
  std::string out;
  for (const SectionEntry& e : swapped) {
    // Fields are placed one by one at fixed offsets, so the file does not depend on how the
    // compiler pads SectionEntry.
    char record[80] = {};
    record[0] = static_cast<char>(e.hasChildren);
    record[1] = static_cast<char>(e.expanded);
    std::memcpy(record + 2, &e.row, 2);
    std::memcpy(record + 4, &e.offset, 4);
    std::memcpy(record + 8, &e.number, 8);
    std::memcpy(record + 16, e.title, 64);
    out.append(record, 80);
  }
  return out;
}

void SectionsFromFile(const std::string& bytes, std::vector<SectionEntry>* out) {
  out->clear();
  for (size_t at = 0; at + 80 <= bytes.size(); at += 80) {
    const uint8_t* r = reinterpret_cast<const uint8_t*>(bytes.data() + at);
    SectionEntry e;
    e.hasChildren = r[0];
    e.expanded = r[1];
    std::memcpy(&e.row, r + 2, 2);
    std::memcpy(&e.offset, r + 4, 4);
    std::memcpy(&e.number, r + 8, 8);
    std::memcpy(e.title, r + 16, 64);
    // Ends the title even when a damaged file fills all its 64 bytes.
    e.title[63] = 0;
    out->push_back(e);
  }
  // The fields were copied as they lie in the file, so the same swap that SectionsToFile used
  // turns them back.
  SwapSectionEntries(out);
}

// The counterpart of ReadCheckedLength and ReadManualBytes: a 32-bit length, then the bytes. An
// empty block is just a zero length.
bool WriteManualCounted(const std::string& bytes) {
  WriteLong(static_cast<int32_t>(bytes.size()));
  return (bytes.empty() || WriteBlock(bytes.data(), static_cast<int32_t>(bytes.size()))) && !GetErreurFlux();
}

// Reads from the file's start with the stream already open. It may return early with compression
// still on and out half filled; LoadManualFile puts both right.
bool ReadManualBody(ManualFileData* out) {
  if (static_cast<uint32_t>(ReadLong()) != kManualMagic || EstLectureCourte()) return false;
  const int flag = ReadCar();
  if (flag < 0) return false;
  out->compressed = flag == 1 ? 1 : 0;
  SetLZW(out->compressed != 0);
  int32_t n = ReadCheckedLength();
  if (n < 0 || !ReadManualBytes(&out->text, n)) return false;
  std::string bytes;
  if ((n = ReadCheckedLength()) < 0 || !ReadManualBytes(&bytes, n) || !ScrapFromFile(bytes, &out->styles)) return false;
  // Section records are 80 bytes, so a length that is not a multiple of 80 means damage.
  if ((n = ReadCheckedLength()) < 0 || n % 80 != 0 || !ReadManualBytes(&bytes, n)) return false;
  SectionsFromFile(bytes, &out->sections);
  for (;;) {
    // Names and frames are stored plain even in a compressed manual, so the mode is switched off
    // here and on again for the picture's length and bytes.
    SetLZW(false);
    char name[256];
    if (!ReadString(name, sizeof name) || EstLectureCourte()) return false;
    // An empty name ends the list of pictures.
    if (name[0] == 0) break;
    ManualFilePicture picture;
    picture.name.assign(name, strnlen(name, 63));
    ReadRect(&picture.frame);
    // Noted after the frame and before the length, which is where ReadManualFilePicture starts to
    // read. The bytes are skipped, so a loaded picture has a position but no data.
    picture.position = GetPos();
    SetLZW(out->compressed != 0);
    if ((n = ReadCheckedLength()) < 0) return false;
    SkipBytes(n);
    if (EstLectureCourte()) return false;
    out->pictures.push_back(picture);
  }
  SetLZW(false);
  // The magic is repeated at the end; a file cut short fails here or at an earlier read.
  return static_cast<uint32_t>(ReadLong()) == kManualMagic && !EstLectureCourte();
}

// Finds the folder by making it the current one and asking for its path, then goes back to the
// folder that was current before. The result ends with a slash, or is "" when the folder cannot be
// reached.
std::string ManualDocumentsFolder() {
  char saved[kIxelPathBufferSize] = "", folder[kIxelPathBufferSize] = "";
  GetCurrentFolderPath(saved);
  const bool found = VaDossierDocuments() == noErr && GetCurrentFolderPath(folder) != 0;
  if (saved[0] != 0) ChdirPath(saved);
  std::string out = found ? folder : "";
  if (!out.empty() && out.back() != '/') out += '/';
  return out;
}

// Gives "" when there is no documents folder, which callers must test before using the path. The
// title may already be a file name, since MakeManualFileName leaves such a name as it is.
std::string ManualPathOfTitle(const char* title) {
  char name[256];
  std::snprintf(name, sizeof name, "%s", title != nullptr ? title : "");
  MakeManualFileName(name);
  const std::string folder = ManualFolderPath();
  return folder.empty() ? "" : folder + name;
}

std::string ManualWindowText(const ScriptWindowRecord* w) { return w != nullptr ? ScriptWindowText(w) : std::string(); }

ScriptWindowRecord* OpenManualWindow(const char* title) {
  // The comparison is exact, so a window opened under the file name is not found by its title;
  // OpenManual asks for both.
  for (ScriptWindowRecord* w = FirstScriptWindow(); w != nullptr; w = w->next)
    if (w->kind == kScriptWindowHelp && std::strcmp(w->fileName, title) == 0) return w;
  return nullptr;
}

bool WriteManualIndexFile(const std::string& path, const std::string& bytes) {
  const std::string temp = path + ".part";
  FILE* f = OpenFileExact(temp.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The close comes first in the expression so that it runs even after a failed write, and its own
  // result counts, since buffered bytes may fail only then.
  ok = std::fclose(f) == 0 && ok;
  if (!ok || RenameFileByPath(temp.c_str(), path.c_str()) != 0) {
    DeleteFileByPath(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace

ManualFileStatus LoadManualFile(const char* path, ManualFileData* out) {
  *out = ManualFileData{};
  if (path == nullptr || !IsRegularFile(path)) return kManualFileMissing;
  ManualStreamGuard guard;
  if (!OuvreFichier(path, "rb")) return kManualFileMissing;
  // Clears the mark that EstLectureCourte tests, so that the checks below speak of this file
  // alone.
  EffaceLectureCourte();
  const int32_t magic = ReadLong();
  // The magic is tested here as well, so that a foreign file gets another status than a damaged
  // manual.
  if (static_cast<uint32_t>(magic) != kManualMagic || EstLectureCourte()) {
    CloseFile();
    return kManualFileBadHeader;
  }
  // ReadManualBody reads the magic again and needs the stream at its start.
  SetPos(0);
  const bool read = ReadManualBody(out);
  SetLZW(false);
  CloseFile();
  if (!read) {
    *out = ManualFileData{};
    return kManualFileIncomplete;
  }
  return kManualFileRead;
}

bool WriteManualFile(const char* path, const ManualFileData& data) {
  if (path == nullptr || path[0] == 0) return false;
  const std::string temp = std::string(path) + ".part";
  bool ok;
  {
    ManualStreamGuard guard;
    if (!OuvreFichier(temp.c_str(), "wb")) return false;
    WriteLong(static_cast<int32_t>(kManualMagic));
    WriteCar(data.compressed ? 1 : 0);
    SetLZW(data.compressed != 0);
    ok = WriteManualCounted(data.text) && WriteManualCounted(ScrapToFile(data.styles)) && WriteManualCounted(SectionsToFile(data.sections));
    for (const ManualFilePicture& p : data.pictures) {
      // After a failure the remaining pictures are left out; the ending is still written, but ok
      // stays false and the temporary file is deleted below.
      if (!ok) break;
      SetLZW(false);
      // Cut to 63 bytes, the same limit the reader and AddManualPicture apply, so that names still
      // match after a round trip.
      WriteString(p.name.substr(0, 63).c_str());
      WriteRect(&p.frame);
      SetLZW(data.compressed != 0);
      ok = WriteManualCounted(p.data);
    }
    SetLZW(false);
    WriteString("");
    WriteLong(static_cast<int32_t>(kManualMagic));
    ok = !GetErreurFlux() && ok;
    // CloseFile stands first so that the file is closed whatever ok says.
    ok = CloseFile() == 0 && ok;
  }
  if (!ok || RenameFileByPath(temp.c_str(), path) != 0) {
    DeleteFileByPath(temp.c_str());
    return false;
  }
  return true;
}

// Reads one picture's bytes at a position noted by LoadManualFile. The position belongs to that
// very file; in another manual, or one written again since, it points elsewhere.
bool ReadManualFilePicture(const char* path, int32_t position, std::string* data) {
  data->clear();
  // The header takes 5 bytes, 4 of magic and 1 of flag, so no picture can start before that.
  if (path == nullptr || position < 5) return false;
  ManualStreamGuard guard;
  if (!OuvreFichier(path, "rb")) return false;
  EffaceLectureCourte();
  bool ok = static_cast<uint32_t>(ReadLong()) == kManualMagic;
  const int flag = ReadCar();
  ok = ok && flag >= 0 && position < TessaroFileSize();
  if (ok) {
    SetPos(position);
    // The position lies in the middle of the file, so the compression mode has to be set from the
    // header's flag before the length is read.
    SetLZW(flag == 1);
    const int32_t n = ReadCheckedLength();
    ok = n >= 0 && ReadManualBytes(data, n) && !EstLectureCourte();
    SetLZW(false);
  }
  CloseFile();
  if (!ok) data->clear();
  return ok;
}

// ---- Names and folder ----

std::string ManualFolderPath() {
  const std::string documents = ManualDocumentsFolder();
  return documents.empty() ? "" : documents + "Docs/VorScript/";
}

// On success the manual folder is left as the current folder; a caller that cares must save and
// restore its own, as SaveManualFile does.
bool EnsureManualFolder() {
  const std::string folder = ManualFolderPath();
  if (folder.empty()) return false;
  if (!IsFolder(folder.c_str()) && !MakeFolderPath(folder.c_str())) return false;
  return ChdirPath(folder.c_str()) == 0;
}

// Works in place and keeps the length: "My Manual" becomes "my_manual". A second pass changes
// nothing, so converted names may safely be converted again.
void MakeManualFileName(char* title) {
  if (title == nullptr) return;
  for (char* p = title; *p != 0; ++p) {
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
    else if (*p == ' ') *p = '_';
  }
}

void ManualTitle(char* buffer, size_t size) { std::snprintf(buffer, size, "VorScript %s Manual", kManualVersion); }

// ---- Windows ----

bool SaveManualFile(ScriptWindowRecord* w, const char* title, bool compressed) {
  if (w == nullptr || w->te == nullptr || title == nullptr) return false;
  char saved[kIxelPathBufferSize] = "";
  GetCurrentFolderPath(saved);
  const std::string path = ManualPathOfTitle(title);
  bool ok = !path.empty() && EnsureManualFolder();
  if (ok) {
    const std::string folder = ManualFolderPath();
    AppendScriptLogLine(("Manual saved at location '" + folder + "'").c_str());
    ManualFileData data;
    data.compressed = compressed ? 1 : 0;
    data.text = ManualWindowText(w);
    const int32_t start = (*w->te)->selStart, end = (*w->te)->selEnd;
    // The style scrap covers the selection, so everything is selected for a moment and the user's
    // selection is put back straight after.
    TESetSelectionQuiet(w->te, 0, (*w->te)->length);
    Handle scrap = (*w->te)->hStyle != nullptr ? TEGetStyleScrap(w->te) : nullptr;
    TESetSelectionQuiet(w->te, start, end);
    if (scrap != nullptr) {
      data.styles.assign(*scrap, static_cast<size_t>(IxelGetHandleSize(scrap)));
      IxelDisposeHandle(scrap);
    }
    data.sections = w->sections;
    for (const ManualPictureEntry& e : w->pictures) {
      Rect frame{};
      // The bytes come from the manual file on disk or the program's picture folder, so they are
      // read before the new file takes the old one's place.
      PicHandle picture = LoadManualPicture(w, e.name, &frame);
      // A picture that cannot be loaded is left out of the saved file, and the saving goes on.
      if (picture == nullptr) continue;
      ManualFilePicture p;
      p.name = e.name;
      p.frame = frame;
      p.data.assign(*picture, static_cast<size_t>(IxelGetHandleSize(picture)));
      IxelDisposeHandle(picture);
      data.pictures.push_back(std::move(p));
    }
    ok = WriteManualFile(path.c_str(), data);
    if (!ok) IxelCollapse("%s", "Write error");
  }
  if (saved[0] != 0) ChdirPath(saved);
  return ok;
}

namespace {

uint32_t ManualNowSeconds() { return static_cast<uint32_t>(std::time(nullptr)); }

void ReportBadHeader() {
  const uint32_t now = ManualNowSeconds();
  if (gManualFiles.started == 0) gManualFiles.started = now;
  const uint32_t since = gManualFiles.lastBadHeader != 0 ? gManualFiles.lastBadHeader : gManualFiles.started;
  // With started at 1000 and nothing reported yet, a bad header at 1200 stays silent (200 seconds)
  // and one at 1301 is reported; the next report then waits for more than 300 seconds again.
  if (now - since > kBadHeaderTicks / 60) {
    IxelCollapse("%s", "This is not a manual file (Bad header).");
    gManualFiles.lastBadHeader = now;
  }
}

// Builds a help window from loaded data. A record without text is returned as it is, so callers
// can get a window with nothing in it, or nullptr.
ScriptWindowRecord* WindowFromData(const ManualFileData& data, const char* title) {
  ScriptWindowRecord* w = NewScriptWindow("", 0, title, kScriptWindowHelp, false);
  if (w == nullptr || w->te == nullptr) return w;
  // OpenManualWindow recognises the window by this name, and ReadManualPicture can find its file
  // by it.
  std::snprintf(w->fileName, sizeof w->fileName, "%s", title);
  TEInhibitRedraw(w->te);
  Handle scrap = nullptr;
  if (!data.styles.empty()) {
    scrap = IxelNewHandle(static_cast<int32_t>(data.styles.size()), FourCC("styl"));
    if (scrap != nullptr) std::memcpy(*scrap, data.styles.data(), data.styles.size());
    // The styles come from a file and are checked before the text engine sees them; if they do not
    // pass, the text goes in without them.
    if (scrap != nullptr && !StyleScrapIsValid(scrap)) {
      IxelDisposeHandle(scrap);
      scrap = nullptr;
    }
  }
  // Whatever text the new window already holds is removed before the insertion.
  TESetSelectionQuiet(w->te, 0, (*w->te)->length);
  TEDelete(w->te);
  TEStyleInsertNoCaret(data.text.data(), static_cast<int32_t>(data.text.size()), scrap, w->te);
  if (scrap != nullptr) IxelDisposeHandle(scrap);
  w->sections = data.sections;
  for (const ManualFilePicture& p : data.pictures) AddManualPicture(w, p.name.c_str(), p.position, p.frame);
  TEAllowRedraw(w->te);
  TESetSelect(0, 0, w->te);
  // The list is built last, once the text and the sections are both in place.
  BuildSectionList(w);
  return w;
}

}  // namespace

// A missing file gives nullptr silently, so the caller may offer a download; a bad header is
// reported at intervals, and an incomplete file at every attempt.
ScriptWindowRecord* OpenManualFile(const char* title) {
  if (title == nullptr) return nullptr;
  if (gManualFiles.started == 0) gManualFiles.started = ManualNowSeconds();
  const std::string path = ManualPathOfTitle(title);
  ManualFileData data;
  switch (LoadManualFile(path.c_str(), &data)) {
    case kManualFileMissing: return nullptr;
    case kManualFileBadHeader: ReportBadHeader(); return nullptr;
    case kManualFileIncomplete: IxelCollapse("%s", "The manual file is incomplete."); return nullptr;
    case kManualFileRead: break;
  }
  return WindowFromData(data, title);
}

std::string ChecksumFileDigest(const char* text, size_t length) {
  std::string digest;
  size_t i = 0;
  while (i < length && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
  // Reading may go on to a 65th digit, so a longer run of digits is told apart from a proper one
  // of 64 and refused. The first other character ends the digest, so a file name after it does no
  // harm.
  for (; i < length && digest.size() <= 64; ++i) {
    char c = text[i];
    // Letters are lowered so that the digest has a single form when FetchVerifiedManual compares
    // it.
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) digest.push_back(c);
    else break;
  }
  return digest.size() == 64 ? digest : "";
}

namespace {

// Downloads the manual beside its final place and moves it there only when its SHA-256
// matches the checksum file served beside it.
bool FetchVerifiedManual(const std::string& host, const std::string& urlPath, const std::string& path) {
  const std::string temp = path + ".download";
  if (HttpGetToFile(host.c_str(), urlPath.c_str(), 1, temp.c_str(), nullptr, nullptr) != 0) return false;
  Handle sum = HttpGet(host.c_str(), (urlPath + ".sha256").c_str(), 1, 60, 0, nullptr, nullptr, 4096);
  std::string expected;
  if (sum != nullptr) {
    expected = ChecksumFileDigest(*sum, static_cast<size_t>(IxelGetHandleSize(sum)));
    IxelDisposeHandle(sum);
  }
  // Without a usable checksum the download is not even read: bytes stays null, ok stays false and
  // the temporary file is deleted.
  Handle bytes = expected.empty() ? nullptr : ReadFileToHandle(temp.c_str());
  bool ok = false;
  if (bytes != nullptr) {
    ok = Sha256Text(*bytes, static_cast<size_t>(IxelGetHandleSize(bytes))) == expected;
    IxelDisposeHandle(bytes);
  }
  if (!ok || RenameFileByPath(temp.c_str(), path.c_str()) != 0) {
    DeleteFileByPath(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace

bool DownloadManualFile(const char* fileName) {
  // The name is joined to both the web path and the local path, so a slash or a leading dot is
  // refused.
  if (fileName == nullptr || fileName[0] == 0 || std::strchr(fileName, '/') != nullptr || fileName[0] == '.') return false;
  char host[512];
  GetPrefString("Support", "Server", "", host, sizeof host);
  // The folder is made before the download, because the temporary file is written into it.
  return host[0] != 0 && EnsureManualFolder() &&
         FetchVerifiedManual(host, std::string("resources/docs/vorscript/") + fileName, ManualFolderPath() + fileName);
}

// Asks first, and any answer but the first button gives nullptr without a further message. If the
// download or the opening fails, the user is told where to fetch the manual and where to put it.
ScriptWindowRecord* DownloadManual(const char* title) {
  if (title == nullptr) return nullptr;
  char question[512];
  std::snprintf(question, sizeof question, "Do you want to download the document '%s' from the Vorlane Web site ?",
                title);
  if (StandardAlert(nullptr, 2, question, "", "Yes", "No", "", 1, 0) != 1) return nullptr;
  char name[256];
  std::snprintf(name, sizeof name, "%s", title);
  MakeManualFileName(name);
  char host[512];
  GetPrefString("Support", "Server", "", host, sizeof host);
  const std::string urlPath = std::string("resources/docs/vorscript/") + name;
  ScriptWindowRecord* w = nullptr;
  if (DownloadManualFile(name)) {
    // Opened under the file name rather than the title, so the window carries that name.
    w = OpenManualFile(name);
    // The old dictionary was drawn from the replaced manual; deleting it also clears the words
    // held in memory.
    DeleteScriptDictionaryFile();
  }
  if (w == nullptr) {
    std::string address = host;
    if (!address.empty() && address.back() != '/') address += '/';
    char text[1400];
    std::snprintf(text, sizeof text,
                  "The VorScript manual is not installed. Download it from %s%s and install it in the folder "
                  "'Docs/VorScript' of your documents folder.",
                  address.c_str(), urlPath.c_str());
    IxelCollapse("%s", text);
  }
  return w;
}

ScriptWindowRecord* OpenManual(bool forceDownload, bool show, bool offerDownload) {
  char title[128];
  ManualTitle(title, sizeof title);
  ScriptWindowRecord* w = OpenManualWindow(title);
  char fileName[128];
  std::snprintf(fileName, sizeof fileName, "%s", title);
  MakeManualFileName(fileName);
  // A window opened by DownloadManual carries the file name, one opened by OpenManualFile below
  // the title, so both are tried before a second window is made.
  if (w == nullptr) w = OpenManualWindow(fileName);
  if (forceDownload) {
    // The open window goes before the question is asked, so refusing the download leaves no manual
    // open. Pointers to the old window are invalid after this call.
    if (w != nullptr) DisposeScriptWindow(w);
    w = DownloadManual(title);
  } else if (w == nullptr) {
    w = OpenManualFile(title);
    if (w == nullptr && offerDownload) w = DownloadManual(title);
  }
  if (w != nullptr && show && w->dialog != nullptr) {
    ShowWindow(reinterpret_cast<WindowPtr>(w->dialog));
    SelectWindow(reinterpret_cast<WindowPtr>(w->dialog));
  }
  return w;
}

// ---- Index ----

std::string BuildManualIndexText(const char* text, size_t length) {
  std::string out;
  if (text == nullptr) return out;
  const std::string_view all(text, length);
  size_t at = all.find("[$XX]");
  if (at == std::string_view::npos) return out;
  for (at = all.find("[$T", at); at != std::string_view::npos; at = all.find("[$T", at + 3)) {
    const size_t close = all.find(']', at + 3);
    if (close == std::string_view::npos) break;
    const std::string_view name = all.substr(at + 3, close - at - 3);
    if (!name.empty() && static_cast<unsigned char>(name[0]) >= 'A' && name.find('\r') == std::string_view::npos) {
      out.push_back('\n');
      out.append(name.substr(0, 255));
    }
  }
  return out;
}

// The inverse of BuildManualIndexText. A zero byte separates names as well as a line feed, and
// empty pieces are skipped, so the leading line feed makes no empty name.
std::vector<std::string> ParseManualIndex(const char* text, size_t length) {
  std::vector<std::string> names;
  size_t at = 0;
  while (at < length) {
    size_t stop = at;
    while (stop < length && text[stop] != '\n' && text[stop] != 0) ++stop;
    if (stop > at) names.emplace_back(text + at, std::min<size_t>(stop - at, 255));
    at = stop + 1;
  }
  return names;
}

// Brings the index file up to date and, when load is true, returns its text ended by a zero byte
// in a block the caller must free. With load false it returns nullptr even on success.
char* LoadManualIndex(bool load) {
  char title[128];
  ManualTitle(title, sizeof title);
  const std::string manual = ManualPathOfTitle(title);
  if (manual.empty() || !IsRegularFile(manual.c_str())) return nullptr;
  const std::string indexPath = ManualFolderPath() + kManualIndexFile;
  // The index is rebuilt when it is missing or older than the manual; equal times count as
  // current.
  if (!IsRegularFile(indexPath.c_str()) || GetFileModTime(indexPath.c_str()) < GetFileModTime(manual.c_str())) {
    std::string text;
    // The open window is preferred to the file, which saves reading the whole manual again.
    if (ScriptWindowRecord* open = OpenManualWindow(title)) {
      text = ManualWindowText(open);
    } else {
      ManualFileData data;
      if (LoadManualFile(manual.c_str(), &data) == kManualFileRead) text = std::move(data.text);
    }
    WriteManualIndexFile(indexPath, BuildManualIndexText(text.data(), text.size()));
  }
  if (!load) return nullptr;
  Handle bytes = ReadFileToHandle(indexPath.c_str());
  if (bytes == nullptr) return nullptr;
  const int32_t n = IxelGetHandleSize(bytes);
  // One byte more than the file, for the closing zero.
  char* out = IxelNewPtr(n + 1, FourCC("midx"));
  if (out != nullptr) {
    std::memcpy(out, *bytes, static_cast<size_t>(n));
    out[n] = 0;
  }
  IxelDisposeHandle(bytes);
  return out;
}

// ---- Completion dictionary ----

std::vector<ManualWord> CollectManualWords(const char* text, size_t length) {
  std::vector<ManualWord> words;
  if (text == nullptr) return words;
  const std::string_view all(text, length);
  for (size_t at = all.find('['); at != std::string_view::npos; at = all.find('[', at + 1)) {
    // A code ends at '(' or ']' or after 254 characters, so an unclosed bracket does not swallow
    // the rest of the text.
    size_t stop = at + 1;
    while (stop < length && stop - at - 1 < 254 && text[stop] != '(' && text[stop] != ']') ++stop;
    const std::string_view code = all.substr(at + 1, stop - at - 1);
    if (code.size() <= 2 || code.compare(0, 2, "$J") != 0) continue;
    const size_t point = code.find('.');
    // At least three characters must follow the point: "$JFile.Open" has 11 characters with the
    // point at 6, and 11 - 6 = 5 passes.
    if (point == std::string_view::npos || code.size() - point <= 3) continue;
    if (code[point + 1] < 'A' || code[point + 1] > 'Z' || code.find(' ', point) != std::string_view::npos) continue;
    std::string word(code.substr(point + 1));
    const std::string plain = word;
    if (stop < length && text[stop] == '(') word += "()";
    // Compared with the parentheses included, so "Open" and "Open()" may both be listed.
    if (std::any_of(words.begin(), words.end(), [&](const ManualWord& w) { return w.word == word; })) continue;
    int32_t count = 0;
    // Counts the bare name all through the text, also where it is part of a longer word. This full
    // scan runs once for each new word.
    for (size_t f = all.find(plain); f != std::string_view::npos; f = all.find(plain, f + plain.size())) ++count;
    words.push_back({count, word});
  }
  // Shorter words come first; the stable sort keeps words of equal length in the order the manual
  // first names them.
  std::stable_sort(words.begin(), words.end(),
                   [](const ManualWord& a, const ManualWord& b) { return a.word.size() < b.word.size(); });
  return words;
}

bool WriteScriptDictionaryFile(const char* path, const std::vector<ManualWord>& words) {
  if (path == nullptr) return false;
  const std::string temp = std::string(path) + ".part";
  bool ok;
  {
    ManualStreamGuard guard;
    if (!OuvreFichier(temp.c_str(), "wb")) return false;
    // The version heads the file so that ReadScriptDictionaryFile can refuse a dictionary made for
    // another manual.
    WriteString(kManualVersion);
    WriteLong(static_cast<int32_t>(words.size()));
    for (const ManualWord& w : words) WriteString(w.word.substr(0, 255).c_str());
    ok = !GetErreurFlux();
    ok = CloseFile() == 0 && ok;
  }
  if (!ok || RenameFileByPath(temp.c_str(), path) != 0) {
    DeleteFileByPath(temp.c_str());
    return false;
  }
  return true;
}

// Fills words with a count of 0, since the file does not hold the counts. A wrong version, an
// impossible count or a short read gives false and an empty list, which makes LoadScriptDictionary
// collect the words anew.
bool ReadScriptDictionaryFile(const char* path, std::vector<ManualWord>* words) {
  words->clear();
  if (path == nullptr || !IsRegularFile(path)) return false;
  ManualStreamGuard guard;
  if (!OuvreFichier(path, "rb")) return false;
  EffaceLectureCourte();
  char text[256];
  bool ok = ReadString(text, sizeof text) && std::strcmp(text, kManualVersion) == 0;
  const int32_t count = ok ? ReadLong() : -1;
  // Each word takes at least its length byte.
  ok = ok && !EstLectureCourte() && count >= 0 && count <= OctetsRestantsFlux();
  for (int32_t i = 0; ok && i < count; ++i) {
    ok = ReadString(text, sizeof text) && !EstLectureCourte();
    if (ok) words->push_back({0, text});
  }
  CloseFile();
  if (!ok) words->clear();
  return ok;
}

// Uses the dictionary file when it is at least as recent as the manual and can be read, else
// collects the words from the manual's text and writes the file for next time. A failed write does
// not matter here, as the words are already in memory.
void LoadScriptDictionary() {
  char title[128];
  ManualTitle(title, sizeof title);
  const std::string manual = ManualPathOfTitle(title);
  if (manual.empty()) return;
  const std::string path = ManualFolderPath() + kManualDictionaryFile;
  if (IsRegularFile(path.c_str()) && GetFileModTime(path.c_str()) >= GetFileModTime(manual.c_str()) &&
      ReadScriptDictionaryFile(path.c_str(), &gManualFiles.words)) {
    gManualFiles.wordsLoaded = true;
    return;
  }
  gManualFiles.words.clear();
  // A copy of the text: the open window's own text is never changed.
  std::string text;
  if (ScriptWindowRecord* open = OpenManualWindow(title)) {
    text = ManualWindowText(open);
  } else {
    ManualFileData data;
    // An unreadable manual leaves the list empty and wordsLoaded false.
    if (LoadManualFile(manual.c_str(), &data) != kManualFileRead) return;
    text = std::move(data.text);
  }
  gManualFiles.words = CollectManualWords(text.data(), text.size());
  gManualFiles.wordsLoaded = true;
  if (EnsureManualFolder()) WriteScriptDictionaryFile(path.c_str(), gManualFiles.words);
}

void DeleteScriptDictionaryFile() {
  const std::string folder = ManualFolderPath();
  if (!folder.empty()) DeleteFileByPath((folder + kManualDictionaryFile).c_str());
  gManualFiles.words.clear();
  gManualFiles.wordsLoaded = false;
}

// A reference to the shared list itself: it is empty until LoadScriptDictionary has run, and
// loading, deleting or a reset changes it under the caller.
const std::vector<ManualWord>& ManualCompletionWords() { return gManualFiles.words; }

// ---- Pictures ----

void AddManualPicture(ScriptWindowRecord* w, const char* name, int32_t position, const Rect& frame) {
  if (w == nullptr || name == nullptr || name[0] == 0) return;
  for (const ManualPictureEntry& e : w->pictures)
    if (strcasecmp(e.name, name) == 0) return;
  ManualPictureEntry e;
  std::snprintf(e.name, sizeof e.name, "%.63s", name);
  e.position = position;
  e.frame = frame;
  w->pictures.push_back(e);
}

int32_t CountManualPictures(const ScriptWindowRecord* w) {
  return w != nullptr ? static_cast<int32_t>(w->pictures.size()) : 0;
}

void FreeManualPictureList(ScriptWindowRecord* w) {
  if (w != nullptr) w->pictures.clear();
}

// Returns the picture's raw bytes in a handle the caller must dispose of. The file of the current
// manual title is tried first, and the one named after the window if that does not exist.
Handle ReadManualPicture(ScriptWindowRecord* w, int32_t n) {
  if (w == nullptr || n < 0 || n >= CountManualPictures(w)) return nullptr;
  char title[128];
  ManualTitle(title, sizeof title);
  std::string path = ManualPathOfTitle(title);
  if (!IsRegularFile(path.c_str())) path = ManualPathOfTitle(w->fileName);
  std::string data;
  if (!ReadManualFilePicture(path.c_str(), w->pictures[static_cast<size_t>(n)].position, &data)) return nullptr;
  Handle h = IxelNewHandle(static_cast<int32_t>(data.size()), FourCC("pict"));
  if (h != nullptr && !data.empty()) std::memcpy(*h, data.data(), data.size());
  return h;
}

namespace {

bool ManualPictureFrame(PicHandle picture, Rect* out) {
  // The 10 bytes are the 2 of the size word and the 8 of the frame.
  if (picture == nullptr || IxelGetHandleSize(picture) < 10) return false;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(*picture);
  // The header's frame: top, left, bottom, right after the size word.
  int16_t v[4];
  std::memcpy(v, p + 2, sizeof v);
  *out = Rect{v[0], v[1], v[2], v[3]};
  return out->bottom > out->top && out->right > out->left;
}

}  // namespace

// Draws a bitmap into a new picture, which the caller owns. outRect is written only on success.
PicHandle PictureFromBmpBytes(const void* bytes, size_t size, Rect* outRect) {
  // A bitmap has 14 bytes of file header and at least 40 of image header in the usual form, hence
  // the 54.
  if (bytes == nullptr || size < 54 || size > static_cast<size_t>(kManualMost)) return nullptr;
  Handle bmp = IxelNewHandle(static_cast<int32_t>(size), FourCC("bmp "));
  if (bmp == nullptr) return nullptr;
  std::memcpy(*bmp, bytes, size);
  Rect frame{};
  PicHandle picture = nullptr;
  // Sizes outside 1 to 8192 are refused before any drawing, so a damaged header cannot ask for a
  // huge picture.
  if (GetTailleBMP(bmp, &frame, nullptr) && frame.right > 0 && frame.bottom > 0 && frame.right <= 8192 &&
      frame.bottom <= 8192) {
    picture = OpenPicture(&frame);
    if (picture != nullptr) {
      char error[kTailleErreurBMP] = "";
      const bool drawn = DessineBMPHandle(bmp, &frame, 0, error, false);
      // The recording must be closed even when the drawing failed, and before the picture is
      // killed.
      ClosePicture();
      if (!drawn) {
        KillPicture(picture);
        picture = nullptr;
      }
    }
  }
  IxelDisposeHandle(bmp);
  if (picture != nullptr && outRect != nullptr) *outRect = frame;
  return picture;
}

// Looks in the window's list first, then in the program's picture folder. The caller disposes of
// the result.
PicHandle LoadManualPicture(ScriptWindowRecord* w, const char* name, Rect* outRect) {
  if (name == nullptr || name[0] == 0) return nullptr;
  if (w != nullptr)
    for (int32_t i = 0; i < CountManualPictures(w); ++i)
      if (strcasecmp(w->pictures[static_cast<size_t>(i)].name, name) == 0 && w->pictures[static_cast<size_t>(i)].position >= 1) {
        Handle h = ReadManualPicture(w, i);
        // The frame in the picture's own header is preferred; the listed one serves when that is
        // empty or cannot be read.
        if (h != nullptr && outRect != nullptr && !ManualPictureFrame(h, outRect)) *outRect = w->pictures[static_cast<size_t>(i)].frame;
        // A listed picture that fails to load gives nullptr here; the folder is not tried after
        // it.
        return h;
      }
  if (std::strchr(name, '/') != nullptr || name[0] == '.') return nullptr;
  char app[kIxelPathBufferSize] = "";
  if (!GetApplicationFolder(app)) return nullptr;
  std::string path = app;
  if (!path.empty() && path.back() != '/') path += '/';
  path += std::string("Images Manuel VorScript/") + name;
  Handle bytes = ReadFileToHandle(path.c_str());
  if (bytes == nullptr) return nullptr;
  PicHandle picture = nullptr;
  const size_t n = std::strlen(name);
  Rect frame{};
  if (n >= 3 && strcasecmp(name + n - 3, "bmp") == 0) {
    picture = PictureFromBmpBytes(*bytes, static_cast<size_t>(IxelGetHandleSize(bytes)), &frame);
    IxelDisposeHandle(bytes);
  } else {
    // Other files are taken as picture data as they are, so the handle itself becomes the result
    // and must not be disposed of unless its frame is refused.
    picture = bytes;
    if (!ManualPictureFrame(picture, &frame)) {
      IxelDisposeHandle(picture);
      picture = nullptr;
    }
  }
  if (picture != nullptr && outRect != nullptr) *outRect = frame;
  return picture;
}

// "logo.bmp,C]" gives the name "logo.bmp" and centred true; "logo.bmp$" gives the same name and
// false. The name is cut to fit size, and null code gives an empty name.
void ParsePictureName(const char* code, char* outName, size_t size, bool* outCentered) {
  if (outCentered != nullptr) *outCentered = false;
  if (outName == nullptr || size == 0) return;
  outName[0] = 0;
  if (code == nullptr) return;
  size_t n = 0;
  while (code[n] != 0 && code[n] != '$' && code[n] != ']' && code[n] != ',') ++n;
  std::snprintf(outName, size, "%.*s", static_cast<int>(std::min<size_t>(n, size - 1)), code);
  if (outCentered != nullptr) *outCentered = code[n] == ',' && code[n + 1] == 'C';
}

PicHandle LoadPictureFromCode(ScriptWindowRecord* w, const char* code, bool* outCentered, Rect* outRect) {
  char name[256];
  ParsePictureName(code, name, sizeof name, outCentered);
  return LoadManualPicture(w, name, outRect);
}

// outRect must not be null. A listed picture with a usable frame is answered from the list without
// reading the file; otherwise the picture is loaded just for its frame and released.
bool GetManualPictureRect(ScriptWindowRecord* w, const char* code, Rect* outRect) {
  char name[256];
  ParsePictureName(code, name, sizeof name, nullptr);
  if (w != nullptr)
    for (const ManualPictureEntry& e : w->pictures)
      if (strcasecmp(e.name, name) == 0 && e.frame.bottom > e.frame.top && e.frame.right > e.frame.left) {
        *outRect = e.frame;
        return true;
      }
  PicHandle picture = LoadManualPicture(w, name, outRect);
  if (picture == nullptr) return false;
  IxelDisposeHandle(picture);
  return true;
}

void ResetManualFiles() { ResetManualFilesState(); }
