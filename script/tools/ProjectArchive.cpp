// Project archives (".vxa"): a zip of a script and the files its text names, written from an
// editor window and unpacked into a folder of their own when opened.
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

#include "engine/codecs/Zip.h"
#include "engine/paths/FichiersApplication.h"
#include "script/JournalScript.h"
#include "script/engine/ScriptEngine.h"
#include "script/tools/Composer.h"
#include "script/tools/ScriptWindows.h"
#include "toolkit/core/IxelPaths.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/folders/IxelFolders.h"

namespace {

// The count is raised before the comparison in OpenProjectArchive, so 256 entries pass and the
// 257th makes the opening fail.
constexpr int32_t kMaxArchiveEntries = 256;
// 16u << 20 is 16777216 bytes. The limit is tested against the size an entry declares and is also
// handed to ZipLitEntree for the bytes actually unpacked.
constexpr uint64_t kMaxEntryBytes = 16u << 20;

// Cuts at the last dot, or appends when there is none: "a.b.txt" with "vos" gives "a.b.vos",
// "main" gives "main.vos". A dot in a folder part would count too, so pass bare file names.
std::string WithExtension(const std::string& name, const char* extension) {
  const size_t dot = name.rfind('.');
  return (dot == std::string::npos ? name : name.substr(0, dot)) + "." + extension;
}

// Names keep the order in which they first appear. The plain-name test runs twice because the new
// extension can lengthen a name: 249 bytes without a dot become 253 with ".voc", over the limit of
// 250.
void AddNames(const std::string& text, const char* keywords, const char* extension, std::vector<std::string>* out) {
  for (const std::string& n : ReferencedFileNames(text.data(), text.size(), keywords)) {
    if (!IsPlainArchiveName(n.c_str())) continue;
    const std::string named = WithExtension(n, extension);
    bool seen = false;
    // Compared without regard to case, so "Main.vos" and "main.vos" give one entry. On a disk that
    // ignores case, two such entries would claim the same file when unpacked.
    for (const std::string& o : *out) seen = seen || strcasecmp(o.c_str(), named.c_str()) == 0;
    if (!seen && IsPlainArchiveName(named.c_str())) out->push_back(named);
  }
}

// The file a named companion is: in the script's folder, else through the include search.
bool ResolveCompanion(const char* folder, const std::string& name, char* path, size_t size) {
  if (JoinPath(path, size, folder, name.c_str()) && IsRegularFile(path)) return true;
  // The search may move the current folder, so the path is pushed before it and popped on success
  // and failure alike.
  PushPath("ProjectArchive");
  bool found = FindIncludeFile(name.c_str());
  if (found) {
    // A successful search is taken to leave the found file's folder current; the full path is
    // built from that folder and then checked on disk.
    char current[1100] = "";
    GetCurrentFolderPath(current);
    found = JoinPath(path, size, current, name.c_str()) && IsRegularFile(path);
  }
  PopPath("ProjectArchive");
  return found;
}

struct EntrySink {
  FILE* file;
};

// The block callback of ZipLitEntree; user must point to an EntrySink with an open file. A short
// write, as on a full disk, returns false.
bool WriteEntryBlock(const char* bytes, int32_t n, void* user) {
  return fwrite(bytes, 1, static_cast<size_t>(n), static_cast<EntrySink*>(user)->file) == static_cast<size_t>(n);
}

// A new folder beside the archive named after it ("name", else "name 2", "name 3" ...), so
// that unpacking never replaces a file; false when none can be made.
bool NewUnpackFolder(const char* archivePath, char* out, size_t size) {
  std::string base(archivePath);
  const size_t dot = base.rfind('.');
  const size_t slash = base.rfind('/');
  // A dot counts as an extension only after the last slash: "/a/pack.vxa" gives "/a/pack", while
  // "/a.b/pack" stays whole.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) base.resize(dot);
  for (int n = 1; n < 100; ++n) {
    const std::string candidate = n == 1 ? base : base + " " + std::to_string(n);
    // The added 1 is the terminating zero, so the snprintf below cannot cut the name short.
    if (candidate.size() + 1 > size) return false;
    // A taken name moves on to the next number, up to 99. A folder that cannot be made ends the
    // search at once.
    if (FileExists(candidate.c_str())) continue;
    if (!MakeFolderPath(candidate.c_str())) return false;
    snprintf(out, size, "%s", candidate.c_str());
    return true;
  }
  return false;
}

// Unpacks the current entry into the folder as a new file; false on any fault (the file
// removed).
bool UnpackEntry(ZipLecture* zip, const char* folder, const char* name) {
  char path[1600];
  if (!JoinPath(path, sizeof path, folder, name)) return false;
  FILE* f = CreateFileExclusive(path, true);
  if (f == nullptr) return false;
  EntrySink sink{f};
  const char* step = nullptr;
  const bool read = ZipLitEntree(zip, nullptr, kMaxEntryBytes, WriteEntryBlock, &sink, &step) == 0;
  // Closing is part of the test because buffered bytes may reach the disk only here, and that last
  // write can fail too.
  const bool closed = fclose(f) == 0;
  if (read && closed) return true;
  DeleteFileByPath(path);
  return false;
}

}  // namespace

// The rule for names going into an archive and coming out of one. With separators and a leading
// dot refused, a name such as "../x" cannot lead out of the unpack folder. The unsigned cast lets
// bytes above 127 through, so UTF-8 names are accepted.
bool IsPlainArchiveName(const char* name) {
  if (name == nullptr || name[0] == 0 || name[0] == '.' || std::strlen(name) > 250) return false;
  for (const char* p = name; *p != 0; ++p)
    if (*p == '/' || *p == '\\' || static_cast<unsigned char>(*p) < 32) return false;
  return true;
}

// Both passes share one list, dialogs first and then scripts. A null text gives an empty list.
std::vector<std::string> ProjectArchiveNames(const char* text, size_t length) {
  std::vector<std::string> names;
  if (text == nullptr) return names;
  const std::string t(text, length);
  AddNames(t, "Use |CreateDialog(\"", "voc", &names);
  AddNames(t, "Include |Run ", "vos", &names);
  return names;
}

bool BuildProjectArchive(const char* scriptPath, const char* archivePath) {
  if (scriptPath == nullptr || archivePath == nullptr) return false;
  bool read = false;
  const std::string text = ReadScriptFileText(scriptPath, &read);
  if (!read) return false;
  const char* slash = std::strrchr(scriptPath, '/');
  const std::string folder = slash != nullptr ? std::string(scriptPath, static_cast<size_t>(slash - scriptPath)) : ".";
  const char* scriptName = slash != nullptr ? slash + 1 : scriptPath;
  ZipEcriture* zip = ZipCreeArchive(archivePath);
  if (zip == nullptr) return false;
  // The script must be the first entry: OpenProjectArchive opens the first one it unpacks as the
  // main script.
  bool ok = AddFileToZip(zip, scriptPath, scriptName, nullptr, 0) == 0;
  // Just this script's text is scanned; the text of the companions it names is not read for
  // further names.
  for (const std::string& name : ProjectArchiveNames(text.data(), text.size())) {
    if (!ok) break;
    // A script that names itself is already stored and is not added again.
    if (strcasecmp(name.c_str(), scriptName) == 0) continue;
    char path[1600];
    if (!ResolveCompanion(folder.c_str(), name, path, sizeof path)) {
      // A companion that cannot be found is logged and left out, and the archive still succeeds.
      // One that is found but cannot be added fails the whole archive.
      LogPrintf("Project archive : file '%s' not found.", name.c_str());
      continue;
    }
    ok = AddFileToZip(zip, path, name.c_str(), nullptr, 0) == 0;
  }
  // The close stands on the left of && so that it runs even after a failure; an archive that did
  // not complete is then deleted.
  ok = ZipFermeEcriture(zip) && ok;
  if (!ok) DeleteFileByPath(archivePath);
  return ok;
}

bool SaveScriptArchive(ScriptWindowRecord* w, const char* archiveName) {
  if (w == nullptr || archiveName == nullptr || w->fileName[0] == 0) return false;
  // The archive is built from the file on disk, so pending edits must be saved first or they would
  // be missing from it.
  if (w->modified && !SaveScriptWindow(w)) return false;
  char script[1600];
  if (!JoinPath(script, sizeof script, w->folderPath, w->fileName)) return false;
  char archive[1600];
  if (archiveName[0] == '/') {
    snprintf(archive, sizeof archive, "%s", archiveName);
  } else {
    char current[1100] = "";
    GetCurrentFolderPath(current);
    if (!JoinPath(archive, sizeof archive, current, archiveName)) return false;
  }
  return BuildProjectArchive(script, archive);
}

ScriptWindowRecord* OpenProjectArchive(const char* archivePath) {
  ZipLecture* zip = archivePath != nullptr ? ZipOuvreArchive(archivePath) : nullptr;
  if (zip == nullptr) {
    IxelCollapse("This is not a script archive : '%s'.", archivePath != nullptr ? archivePath : "");
    return nullptr;
  }
  char folder[1100];
  std::string first;
  bool ok = NewUnpackFolder(archivePath, folder, sizeof folder);
  int32_t count = 0;
  // An archive without entries skips the loop, leaves first empty and is reported as damaged.
  for (bool more = ok && ZipPremiereEntree(zip); ok && more; more = ZipEntreeSuivante(zip)) {
    char name[300];
    uint64_t size = 0, packed = 0;
    // The tests stop at the first failure, so nothing is written to disk before the count, the
    // name and the declared size have passed.
    ok = ++count <= kMaxArchiveEntries && ZipInfoEntree(zip, name, sizeof name, &size, &packed) == 0 &&
         IsPlainArchiveName(name) && size <= kMaxEntryBytes && UnpackEntry(zip, folder, name);
    if (ok && first.empty()) first = name;
  }
  ZipFermeLecture(zip);
  if (!ok || first.empty()) {
    IxelCollapse("The script archive '%s' is damaged.", archivePath);
    return nullptr;
  }
  char path[1600];
  if (!JoinPath(path, sizeof path, folder, first.c_str())) return nullptr;
  return OpenScriptEditorWindow(path, ScriptWindowKindOfFile(first.c_str()), true);
}

bool SaveArchiveBesideScript(ScriptWindowRecord* w) {
  if (w == nullptr || w->fileName[0] == 0) return false;
  char archive[1600];
  if (!JoinPath(archive, sizeof archive, w->folderPath, WithExtension(w->fileName, "vxa").c_str())) return false;
  const bool ok = SaveScriptArchive(w, archive);
  if (!ok) IxelCollapse("The script archive '%s' could not be written.", archive);
  return ok;
}

bool ExportProjectArchive(ScriptWindowRecord* w) {
  if (w == nullptr || w->fileName[0] == 0) return false;
  StandardFileReply reply{};
  const std::string prompt = "Export the project archive|" + WithExtension(w->fileName, "vxa");
  // Cancelling the dialog returns false with no message; a failed write further down does show
  // one.
  if (!StandardPutFileDialog(Point{-1, -1}, prompt.c_str(), &reply, false, nullptr, nullptr)) return false;
  char archive[1600];
  if (!CheminReponse(reply, archive, static_cast<int32_t>(sizeof archive))) return false;
  const bool ok = SaveScriptArchive(w, archive);
  if (!ok) IxelCollapse("The script archive '%s' could not be written.", archive);
  return ok;
}
