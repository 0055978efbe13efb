/*
 * Turns calls on the user space into named requests with key and value strings, and reads the
 * answers back as a yes or no, a text block or decoded bytes. Requests go through
 * DrelRequestPairs, mostly by way of OuiDrel, which reduces the status to a bool. The longer
 * operations chain these: a download is decoded, written to the temporary folder and opened as a
 * hidden document, and an upload is exported there before being sent with its thumbnail. They
 * share the one folder path in gActionsDrel, which DrelTempFolder makes on demand and
 * ResetActionsDrel removes on a state reset or at exit.
 */
#include "online/userspace/DrelActions.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

#include "engine/files/Chargement.h"
#include "engine/files/PagesSVG.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/paths/Edition.h"
#include "engine/playback/Lecteur.h"
#include "jukebox/ExportVorWeb.h"
#include "jukebox/VorWebExport.h"
#include "jukebox/VorWebReader.h"
#include "jukebox/VorWebSettings.h"
#include "toolkit/compress/IxelDataCodecs.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Size in bytes of a comment block, ending zero included, so a comment holds at most 8191 bytes. A
// block passed in by a caller must be this large too, since CommentaireDrel writes up to this
// bound without asking its size.
constexpr int32_t kCommentaireDrel = 8192;
// Seconds from 1 January 1904 to 1 January 1970.
constexpr int64_t kEcart1904 = 2082844800;

// An empty path means that no folder is in use; DrelTempFolder and ResetActionsDrel both test the
// first character for this.
struct EtatActionsDrel {
  char temporaire[1024] = "";
};
EtatActionsDrel gActionsDrel;
// The private folder goes with what is left in it.
void ResetActionsDrel() {
  // The listed files are deleted before the folder itself. The IsFolder test covers a folder that
  // has already disappeared from the disk.
  if (gActionsDrel.temporaire[0] && IsFolder(gActionsDrel.temporaire)) {
    for (const std::string& nom : NomsFichiersDossier(gActionsDrel.temporaire))
      DeleteFileByPath((std::string(gActionsDrel.temporaire) + "/" + nom).c_str());
    RemoveFolder(gActionsDrel.temporaire);
  }
  // Clearing the path lets the next DrelTempFolder call make a new folder, and makes a second run,
  // such as the one at exit after a reset, do nothing.
  gActionsDrel = EtatActionsDrel{};
}
// Stays across resets: registered once, it removes the folder when the program ends.
bool gNettoyageEnregistre = false;
// Exists for its initializer, which registers the reset before main starts; nothing here reads the
// value.
[[maybe_unused]] const bool kActionsDrelReset = RegisterStateReset(StateLayer::kUpper, ResetActionsDrel);

// The request with its pairs; true when the status is 1. param (may be null) receives the
// answer's param.
bool OuiDrel(uint8_t tilde, const char* action, std::initializer_list<const char*> pairs, Ptr* param = nullptr) {
  // Copies the pointers, not the strings, so the callers' texts must live until the request
  // returns. Strings go in key, value order: four strings make two pairs, and an empty list makes
  // none.
  const std::vector<const char*> v(pairs);
  // Starting from the error status makes a request that sets no status count as a refusal.
  int16_t status = kDrelErreur;
  Ptr p = DrelRequestPairs(&status, tilde, action, v.data(), static_cast<int32_t>(v.size() / 2));
  // With param given, the block passes to the caller whatever the status is, so a caller has to
  // dispose of it after a refusal as well. Without param it is freed here.
  if (param) *param = p;
  else if (p) DisposePtr(p);
  return status == kDrelOui;
}

// A null part counts as empty, and the slash is put in regardless: "a" and "b" give "a/b", a null
// folder and "b" give "/b".
std::string CheminDrel(const char* folder, const char* name) {
  return std::string(folder ? folder : "") + "/" + (name ? name : "");
}

// Returns literals, so the result can go straight into a pair list with no string to keep alive.
const char* Drapeau(bool on) { return on ? "1" : "0"; }

std::string NombreTexte(int64_t n) { return std::to_string(n); }

// The param copied into the comment block (made when missing); 1 when an answer came.
int16_t CommentaireDrel(uint8_t tilde, const char* action, const std::string& path, Ptr* comment) {
  const char* pairs[] = {"path", path.c_str()};
  int16_t status = kDrelErreur;
  Ptr p = DrelRequestPairs(&status, tilde, action, pairs, 1);
  // An error without a param leaves *comment as it was. A null param under another status is an
  // answer with an empty comment, and goes on to overwrite the block.
  if (p == nullptr && status == kDrelErreur) return 0;
  if (*comment == nullptr) *comment = IxelNewPtrClear(kCommentaireDrel, FourCC("comm"));
  if (*comment) std::snprintf(*comment, kCommentaireDrel, "%s", p ? p : "");
  if (p) DisposePtr(p);
  return 1;
}

// Returns a new handle that the caller disposes of, or null for a null or too long text.
Handle DecodeBase64Borne(const char* text) {
  // Estimates the decoded size, three bytes for four characters, before anything is allocated. The
  // limit is 268435456 bytes: 357913940 characters give 268435455 and pass, 357913944 give
  // 268435458 and are refused. The 64-bit type keeps the product from overflowing.
  if (text == nullptr || static_cast<int64_t>(std::strlen(text)) / 4 * 3 > kDrelMaxDownload) return nullptr;
  Handle h = IxelNewHandle(0, FourCC("b64 "));
  if (h) Base64DecodeToHandle(text, h);
  return h;
}

// The returned text is empty both for an empty file and for one that can't be read; ok tells the
// two apart. A null or empty path counts as unreadable.
std::string FichierBase64(const char* path, bool* ok) {
  Handle h = path && path[0] ? ReadFileToHandle(path) : nullptr;
  *ok = h != nullptr;
  if (h == nullptr) return std::string();
  // DrelBase64 reads through the raw pointer, so the block must not move during the call.
  // Disposing of the handle ends the lock.
  HLock(h);
  std::string s = DrelBase64(*h, GetHandleSize(h));
  DisposeHandle(h);
  return s;
}

bool EcritHandle(const std::string& path, Handle h) {
  // Bytes go to a neighbouring ".part" name first and take the final name by a rename, so a
  // half-written file doesn't appear under the final path.
  const std::string provisoire = path + ".part";
  FILE* f = OpenFileExact(provisoire.c_str(), "wb");
  if (f == nullptr) return false;
  const size_t n = static_cast<size_t>(GetHandleSize(h));
  HLock(h);
  const bool ok = (n == 0 || std::fwrite(*h, 1, n, f) == n) && std::fclose(f) == 0;
  HUnlock(h);
  if (!ok || RenameFileByPath(provisoire.c_str(), path.c_str()) != 0) {
    DeleteFileByPath(provisoire.c_str());
    return false;
  }
  return true;
}

}  // namespace

bool DrelStartSession(uint8_t tilde) { return OuiDrel(tilde, "startsession", {"hash", GetIdentifiantInstallation()}); }
bool DrelCanUndoSession(uint8_t tilde) { return OuiDrel(tilde, "canundosession", {}); }
bool DrelEndSession(uint8_t tilde, bool undo) { return OuiDrel(tilde, "endsession", {"undo", Drapeau(undo)}); }
void DrelGeneratePages(uint8_t tilde) { OuiDrel(tilde, "generatepages", {}); }
// The password requests take no tilde from the caller and go out with 0.
bool DrelCheckPassword(const char* password) { return OuiDrel(0, "checkpassword", {"value", password}); }
bool DrelSetPassword(const char* password) { return OuiDrel(0, "setpassword", {"value", password}); }

// The param comes back even when the status isn't a yes, because OuiDrel's result is dropped. The
// caller owns the block.
Ptr DrelGetUserTree(uint8_t tilde) {
  Ptr p = nullptr;
  OuiDrel(tilde, "getusertree", {}, &p);
  return p;
}

Ptr DrelGetMessages(uint8_t tilde, const char* path) {
  Ptr p = nullptr;
  // A null path leaves the pair out of the request, which differs from sending an empty path.
  if (path) OuiDrel(tilde, "getmessages", {"path", path}, &p);
  else OuiDrel(tilde, "getmessages", {}, &p);
  return p;
}

bool DrelSetMessages(uint8_t tilde, const char* path, const char* data) {
  return OuiDrel(tilde, "setmessages", {"path", path, "data", data});
}

// Here "noupdate" is sent when set and left out otherwise, while requests such as
// "setfilepriority" carry it as "0" or "1" each time.
bool DrelCreateFolder(uint8_t tilde, const char* path, bool noupdate) {
  return noupdate ? OuiDrel(tilde, "createfolder", {"path", path, "noupdate", "1"})
                  : OuiDrel(tilde, "createfolder", {"path", path});
}

bool DrelDeleteFolder(uint8_t tilde, const char* path, bool noupdate) {
  return noupdate ? OuiDrel(tilde, "deletefolder", {"path", path, "noupdate", "1"})
                  : OuiDrel(tilde, "deletefolder", {"path", path});
}

bool DrelRenameFolder(uint8_t tilde, const char* path, const char* newPath) {
  return OuiDrel(tilde, "renamefolder", {"noupdate", "1", "path", path, "newpath", newPath});
}

bool DrelMoveFolder(uint8_t tilde, const char* path, const char* destination, const char* name) {
  // Kept in a named string so that its characters outlive the request; a temporary inside the pair
  // list would hide that dependence.
  const std::string nouveau = CheminDrel(destination, name);
  return OuiDrel(tilde, "movefolder", {"path", path, "newpath", nouveau.c_str()});
}

bool DrelSetFolderComment(uint8_t tilde, const char* path, const char* comment, bool noupdate) {
  return noupdate ? OuiDrel(tilde, "setfoldercomment", {"noupdate", "1", "path", path, "data", comment})
                  : OuiDrel(tilde, "setfoldercomment", {"path", path, "data", comment});
}

int16_t DrelGetFolderComment(uint8_t tilde, const char* path, Ptr* comment) {
  return CommentaireDrel(tilde, "getfoldercomment", path ? path : "", comment);
}

bool DrelSetFolderPriority(uint8_t tilde, const char* path, int32_t value) {
  const std::string v = NombreTexte(value);
  return OuiDrel(tilde, "setfolderpriority", {"noupdate", "1", "path", path, "value", v.c_str()});
}

namespace {

// Packs names and values into the text form of a table. Null and empty names are skipped, so the
// table can hold fewer entries than count. The result is empty when the table can't be made.
std::string TableNoms(const char* const* names, const int32_t* values, int32_t count) {
  MDTable* t = MDTableNew();
  if (t == nullptr) return std::string();
  for (int32_t i = 0; i < count; i++)
    if (names[i] && names[i][0]) MDTableSetLong(t, names[i], values[i]);
  Ptr texte = MDTableToText(t);
  MDTableDispose(t);
  // Copies the text so that the block can be freed here and callers have only a string to keep.
  std::string s = texte ? texte : "";
  if (texte) DisposePtr(texte);
  return s;
}

}  // namespace

// An empty list is still sent here, as the text of an empty table; the open states below return
// early instead.
bool DrelSetFoldersPriority(uint8_t tilde, const char* const* names, const int32_t* values, int32_t count) {
  const std::string data = TableNoms(names, values, count);
  return OuiDrel(tilde, "setfolderspriority", {"noupdate", "1", "data", data.c_str()});
}

bool DrelSetFolderOpenStatus(uint8_t tilde, const char* path, int32_t value) {
  const std::string v = NombreTexte(value);
  return OuiDrel(tilde, "setfolderopenstatus", {"path", path, "value", v.c_str()});
}

bool DrelSetFoldersOpenStatus(uint8_t tilde, const char* const* names, const int32_t* values, int32_t count) {
  // Also protects the next line, where a negative count would make an invalid range.
  if (count <= 0) return true;
  std::vector<int32_t> ouverts(values, values + count);
  // Reduces each state to 0 or 1, so 0, 5, -1 becomes 0, 1, 1. It works on a copy because the
  // caller's values are const.
  for (int32_t& v : ouverts) v = v ? 1 : 0;
  const std::string data = TableNoms(names, ouverts.data(), count);
  return OuiDrel(tilde, "setfoldersopenstatus", {"data", data.c_str()});
}

bool DrelRenameFile(uint8_t tilde, const char* folder, const char* oldName, const char* newName) {
  const std::string a = CheminDrel(folder, oldName), b = CheminDrel(folder, newName);
  return OuiDrel(tilde, "renamefile", {"path", a.c_str(), "newpath", b.c_str()});
}

bool DrelDeleteFile(uint8_t tilde, const char* folder, const char* name) {
  const std::string a = CheminDrel(folder, name);
  return OuiDrel(tilde, "deletefile", {"path", a.c_str()});
}

// The file keeps its name and changes folder: "a", "x", "b" sends "a/x" as the path and "b/x" as
// the new path.
bool DrelMoveFile(uint8_t tilde, const char* folder, const char* name, const char* destination) {
  const std::string a = CheminDrel(folder, name), b = CheminDrel(destination, name);
  return OuiDrel(tilde, "movefile", {"path", a.c_str(), "newpath", b.c_str(), "noupdate", "1"});
}

bool DrelSetFileComment(uint8_t tilde, const char* folder, const char* name, const char* comment) {
  const std::string a = CheminDrel(folder, name);
  return OuiDrel(tilde, "setfilecomment", {"path", a.c_str(), "data", comment});
}

int16_t DrelGetFileComment(uint8_t tilde, const char* folder, const char* name, Ptr* comment) {
  return CommentaireDrel(tilde, "getfilecomment", CheminDrel(folder, name), comment);
}

bool DrelSetFilePriority(uint8_t tilde, const char* folder, const char* name, int32_t value, bool noupdate) {
  const std::string a = CheminDrel(folder, name), v = NombreTexte(value);
  return OuiDrel(tilde, "setfilepriority", {"path", a.c_str(), "value", v.c_str(), "noupdate", Drapeau(noupdate)});
}

bool DrelSetFileIconData(uint8_t tilde, const char* folder, const char* name, Handle picture, bool noupdate) {
  const std::string a = CheminDrel(folder, name);
  if (picture == nullptr) return OuiDrel(tilde, "deletefileicon", {"path", a.c_str(), "noupdate", Drapeau(noupdate)});
  // The picture stays the caller's: it is locked while its bytes are read, then unlocked, not
  // disposed of.
  HLock(picture);
  const std::string data = DrelBase64(*picture, GetHandleSize(picture));
  HUnlock(picture);
  return OuiDrel(tilde, "setfileicon", {"path", a.c_str(), "data", data.c_str(), "noupdate", Drapeau(noupdate)});
}

bool DrelSetFileIcon(DocumentPartition* doc, const DrelUserDescription* user, const char* folder, const char* name,
                     bool noupdate) {
  const uint8_t tilde = user ? user->tilde : 0;
  // Without a user, a document or thumbnail pages, the null picture makes DrelSetFileIconData
  // delete the icon, and the result is that of the deletion.
  if (user == nullptr || user->nbPagesThumbnail == 0 || doc == nullptr)
    return DrelSetFileIconData(tilde, folder, name, nullptr, noupdate);
  Rect cadre{};
  // Pages count from 0, so 3 thumbnail pages export 0 to 2. Zero was ruled out above, which keeps
  // the last index from becoming -1.
  Handle image = ExportePagesSVG(doc, 0, static_cast<int16_t>(user->nbPagesThumbnail - 1), &cadre);
  // A failed export sends nothing, so the icon on the server isn't deleted by this path.
  if (image == nullptr) return false;
  const bool ok = DrelSetFileIconData(tilde, folder, name, image, noupdate);
  DisposeHandle(image);
  return ok;
}

Handle DrelDownloadFileData(uint8_t tilde, const char* folder, const char* name) {
  const std::string a = CheminDrel(folder, name);
  Ptr p = nullptr;
  Handle h = nullptr;
  // Decodes on a yes with a non-empty param. Null therefore covers a refusal, an empty answer and
  // a file over the limit; the param is freed in all these cases.
  if (OuiDrel(tilde, "downloadfile", {"path", a.c_str()}, &p) && p && p[0]) h = DecodeBase64Borne(p);
  if (p) DisposePtr(p);
  return h;
}

const char* DrelTempFolder() {
  // The folder is reused while it exists. If it was removed during the run, the old path is
  // dropped and another folder is made.
  if (gActionsDrel.temporaire[0] == 0 || !IsFolder(gActionsDrel.temporaire)) {
    gActionsDrel.temporaire[0] = 0;
    if (!MakePrivateTemporaryFolder("tessaro-drel-", gActionsDrel.temporaire, sizeof gActionsDrel.temporaire))
      gActionsDrel.temporaire[0] = 0;
    // The flag turns true when atexit accepts the handler, so a failed registration is tried again
    // with the next folder, and a successful one isn't repeated after a reset.
    if (gActionsDrel.temporaire[0] && !gNettoyageEnregistre) gNettoyageEnregistre = std::atexit(ResetActionsDrel) == 0;
  }
  // Points into shared state that a reset clears, so callers copy the path into their own strings.
  return gActionsDrel.temporaire;
}

bool DrelSafeBaseName(const char* name, char* out, int32_t size) {
  // Emptied before the checks, so a refused name leaves "" rather than old contents.
  if (out && size > 0) out[0] = 0;
  // Two dots are refused anywhere, so "a..b" fails as well as "../b".
  if (name == nullptr || name[0] == 0 || std::strstr(name, "..") || std::strchr(name, '/') || std::strchr(name, '\\'))
    return false;
  // The cast keeps bytes above 127, as in UTF-8 names, from being negative where char is signed
  // and being refused as control characters.
  for (const char* c = name; *c; c++)
    if (static_cast<unsigned char>(*c) < 32 || *c == 127) return false;
  // The ending zero needs a byte: a 256-byte buffer takes 255 characters at most. Longer names are
  // refused, not cut.
  if (static_cast<int32_t>(std::strlen(name)) >= size) return false;
  std::snprintf(out, static_cast<size_t>(size), "%s", name);
  return true;
}

int16_t DrelDownloadToTemp(uint8_t tilde, const DrelLibraryFile* file, char* path) {
  path[0] = 0;
  std::string local = file->name;
  if (file->extension[0]) {
    // Replaces what follows the last dot, or adds an extension when there is no dot. With "vor",
    // both "waltz.old" and "waltz" become "waltz.vor", and "a.b.c" becomes "a.b.vor".
    const size_t point = local.rfind('.');
    local = (point == std::string::npos ? local : local.substr(0, point)) + "." + file->extension;
  }
  char base[256];
  const char* dossier = DrelTempFolder();
  // The check comes after the extension is joined, so it covers both fields, and before the
  // request, so a refused name costs no download.
  if (!DrelSafeBaseName(local.c_str(), base, sizeof base) || dossier[0] == 0) return 0;
  Handle h = DrelDownloadFileData(tilde, file->folder, file->name);
  if (h == nullptr) return 0;
  std::string chemin = std::string(dossier) + "/" + base;
  // An empty download counts as a failure, and no file is made for it.
  const bool ecrit = GetHandleSize(h) > 0 && EcritHandle(chemin, h);
  DisposeHandle(h);
  if (!ecrit) return 0;
  if (HasFileExtension(base, "vorweb") || HasFileExtension(base, "html")) {
    char nom[256];
    Handle copie = ExtractFileFromVorWeb(chemin.c_str(), "vor,mus,xml", nom, sizeof nom);
    // The page goes before the score is written. The score's name comes from the page and could
    // equal the page's own; deleting later would then remove the score.
    DeleteFileByPath(chemin.c_str());
    char sur[256];
    // The name read from inside the page passes the same checks as the server's name before it
    // becomes part of a path.
    if (copie == nullptr || !DrelSafeBaseName(nom, sur, sizeof sur)) {
      if (copie) DisposeHandle(copie);
      return 0;
    }
    chemin = std::string(dossier) + "/" + sur;
    const bool ok = EcritHandle(chemin, copie);
    DisposeHandle(copie);
    if (!ok) return 0;
  }
  std::snprintf(path, 1024, "%s", chemin.c_str());
  return 1;
}

namespace {

// The path the user chose in the file selector for the proposed name, with the extension.
bool CheminChoisiDrel(const std::string& proposed, const char* extension, char* out, int32_t size) {
  StandardFileReply reply{};
  const std::string texte = "|" + proposed;
  if (!StandardPutFileDialog(Point{-1, -1}, texte.c_str(), &reply, false, nullptr, nullptr) || !reply.good) return false;
  // ChangeExtension lengthens the path in place and isn't told the buffer's size, so 12 bytes are
  // held back for it.
  if (!CheminReponse(reply, out, size - 12)) return false;
  if (extension && extension[0]) ChangeExtension(out, extension);
  return true;
}

}  // namespace

bool DrelDownloadScore(uint8_t tilde, const DrelLibraryFile* file) {
  char temporaire[1024];
  if (!DrelDownloadToTemp(tilde, file, temporaire)) return false;
  char dossier[1024], nom[1024];
  // The proposed name comes from the temporary path, since a score taken out of a page can have
  // another name than the library file.
  SplitPath(temporaire, dossier, nom);
  char cible[1024];
  const bool ok = CheminChoisiDrel(nom, "vor", cible, sizeof cible) && CopieFichier(temporaire, cible);
  // Runs after a cancelled dialog and a failed copy too, so the download doesn't stay behind.
  DeleteFileByPath(temporaire);
  return ok;
}

int16_t DrelDownloadFileTo(uint8_t tilde, const char* folder, const char* name, const char* extension) {
  Handle h = DrelDownloadFileData(tilde, folder, name);
  if (h == nullptr) return 0;
  // The dot is added when there is an extension: "plan" and "pdf" give "plan.pdf", while an empty
  // extension leaves "plan".
  const std::string propose = std::string(name ? name : "") + (extension && extension[0] ? "." : "") +
                              (extension ? extension : "");
  char cible[1024];
  if (CheminChoisiDrel(propose, extension, cible, sizeof cible)) {
    FILE* f = OpenFileExact(cible, "wb");
    const size_t n = static_cast<size_t>(GetHandleSize(h));
    HLock(h);
    // A file that couldn't be opened counts as a write error too.
    bool ecrit = f != nullptr && (n == 0 || std::fwrite(*h, 1, n, f) == n);
    // Buffered bytes may reach the disk only at the close, so its failure counts as well. The file
    // is closed even after a short write.
    if (f != nullptr && std::fclose(f) != 0) ecrit = false;
    if (!ecrit) IxelCollapse("%s", "Write error");
  }
  DisposeHandle(h);
  // Still 1 after a cancelled dialog or a write error: the result tells that the file's data
  // arrived, not that it was saved.
  return 1;
}

namespace {

// The score at the path exported as a VorWeb page into the temporary folder: its bytes, or
// null (the document, opened hidden, is kept for the thumbnail and closed by the caller).
Handle ExportePourEnvoi(const char* localPath, DocumentPartition** doc) {
  *doc = nullptr;
  const char* dossier = DrelTempFolder();
  if (dossier[0] == 0) return nullptr;
  DocumentPartition* d = CreeDocumentCache();
  if (d == nullptr) return nullptr;
  // A document that fails to load is closed here, with *doc still null. Once *doc is set, the
  // caller must close it even if a later step returns null.
  if (!OnLoad(d, localPath, -1, false, -1, nullptr, true, false)) {
    FermeDocumentCache(d);
    return nullptr;
  }
  *doc = d;
  ReglagesVorWeb r{};
  if (!LitReglagesVorWeb("VorWebDrel.setup", &r)) InitReglagesVorWeb(&r);
  // Forced to 0 over both the stored settings and the defaults, so it has to follow their loading.
  r.metronome = 0;
  // The name is fixed, so each export reuses it; the page is deleted as soon as its bytes are in
  // memory or the export has failed.
  const std::string page = std::string(dossier) + "/upload.vorweb.html";
  if (!ExportVorWebPage(&r, d, page.c_str())) {
    DeleteFileByPath(page.c_str());
    return nullptr;
  }
  Handle h = ReadFileToHandle(page.c_str());
  DeleteFileByPath(page.c_str());
  if (h == nullptr) IxelCollapse("Can't read file %s in temporary folder", page.c_str());
  return h;
}

}  // namespace

bool DrelRebuildFileIcon(const DrelUserDescription* user, const DrelLibraryFile* file) {
  if (user == nullptr || file == nullptr) return false;
  // Deleting an icon needs no document, so this case returns before any download.
  if (user->nbPagesThumbnail == 0) return DrelSetFileIcon(nullptr, user, file->folder, file->name, true);
  char chemin[1024];
  if (!DrelDownloadToTemp(user->tilde, file, chemin)) return false;
  DocumentPartition* doc = CreeDocumentCache();
  const bool ok = doc != nullptr && OnLoad(doc, chemin, -1, false, -1, nullptr, true, false) &&
            DrelSetFileIcon(doc, user, file->folder, file->name, true);
  // The document is closed before its temporary file is deleted, whether or not loading succeeded.
  if (doc) FermeDocumentCache(doc);
  DeleteFileByPath(chemin);
  return ok;
}

bool DrelUploadScore(const DrelUserDescription* user, uint8_t tilde, const char* folder, const char* localPath,
                     const char* name, const int32_t style[3], bool noupdate, int32_t* exportedSize) {
  DocumentPartition* doc = nullptr;
  Handle page = ExportePourEnvoi(localPath, &doc);
  if (page == nullptr) {
    // The page can be missing although the document was opened, as when the export fails, so it
    // still needs closing.
    if (doc) FermeDocumentCache(doc);
    return false;
  }
  // The size of the page before Base64, set ahead of the request and therefore also filled in when
  // the upload is refused.
  if (exportedSize) *exportedSize = GetHandleSize(page);
  HLock(page);
  const std::string data = DrelBase64(*page, GetHandleSize(page));
  DisposeHandle(page);
  const std::string chemin = CheminDrel(folder, name);
  const int64_t date = GetFileModTime(localPath);
  // File times count from 1970 and are shifted to 1904: 1000000000 becomes 3082844800, which needs
  // more than 32 signed bits. A missing time is sent as 0, unshifted.
  const std::string temps = NombreTexte(date > 0 ? date + kEcart1904 : 0);
  const std::string s1 = NombreTexte(style ? style[0] : 0), s2 = NombreTexte(style ? style[1] : 0),
                    s3 = NombreTexte(style ? style[2] : 0);
  const char* pairs[] = {"path", chemin.c_str(), "ext", "vorweb", "time", temps.c_str(), "style1", s1.c_str(),
                         "style2", s2.c_str(), "style3", s3.c_str(), "noupdate", Drapeau(noupdate), "data", data.c_str()};
  int16_t status = kDrelErreur;
  // Called directly because OuiDrel would hide the status, which is needed to tell maintenance
  // from other failures. The 8 is the number of pairs in the array and must change with it.
  Ptr p = DrelRequestPairs(&status, tilde, "uploadfile", pairs, 8);
  if (p) DisposePtr(p);
  bool ok = status == kDrelOui;
  if (ok) {
    // The uploaded file stays: deleting it would also lose the version it replaced.
    if (!DrelSetFileIcon(doc, user, folder, name, noupdate)) {
      IxelCollapse("%s", "Can't create thumbnail on server");
      ok = false;
    }
  } else if (status == kDrelMaintenance) {
    IxelCollapse("%s", "Sorry, the DREL server is in maintenance. Quit this box and retry later...");
  } else {
    IxelCollapse("Error uploading file %s/%s", folder ? folder : "", name ? name : "");
  }
  // Closed this late because the thumbnail is drawn from the same document as the page.
  FermeDocumentCache(doc);
  return ok;
}

int16_t DrelConvertToVorWeb(const DrelUserDescription* user, uint8_t tilde, DrelLibraryFile* file) {
  // These extensions match in any letter case and return before the loading mode is touched.
  for (const char* e : {"mp3", "vos", "voa"})
    if (strcasecmp(file->extension, e) == 0) return 1;
  // The earlier mode is kept and put back at the end, so a return added in between would leave
  // loading silent.
  const bool silencieux = SetChargementSilencieux(true);
  char local[1024];
  int16_t result = 0;
  if (DrelDownloadToTemp(tilde, file, local)) {
    const int32_t style[3] = {0, 0, 0};
    int32_t taille = 0;
    result = DrelUploadScore(user, tilde, file->folder, local, file->name, style, true, &taille) ? 1 : 0;
    if (result) {
      // The caller's entry takes the new size and extension after a successful upload, and
      // otherwise keeps its old ones.
      file->size = taille;
      std::snprintf(file->extension, sizeof file->extension, "%s", "vorweb");
    }
    DeleteFileByPath(local);
  }
  SetChargementSilencieux(silencieux);
  return result;
}

Handle DrelConvertImage(uint8_t tilde, const char* path) {
  bool lu = false;
  const std::string data = FichierBase64(path, &lu);
  // An unreadable picture ends here without a request; an empty file is still sent.
  if (!lu) return nullptr;
  char dossier[1024], nom[1024];
  SplitPath(path, dossier, nom);
  Ptr p = nullptr;
  Handle h = nullptr;
  if (OuiDrel(tilde, "convertimage", {"name", nom, "data", data.c_str()}, &p) && p) h = DecodeBase64Borne(p);
  if (p) DisposePtr(p);
  return h;
}

// The caller owns the table. Null means a refusal, an answer without a param, or a table that
// couldn't be made.
MDTable* DrelGetTemplateList() {
  Ptr p = nullptr;
  MDTable* t = nullptr;
  if (OuiDrel(0, "gettemplatelist", {}, &p) && p) {
    t = MDTableNew();
    if (t) MDTableFromText(p, t);
  }
  if (p) DisposePtr(p);
  return t;
}

// Sets the five style fields and leaves name, position, weight and plugins alone, so LitZonesDrel
// can call it on an area already partly filled.
void DrelDefaultAreaStyle(DrelArea* area) {
  area->font = 14;
  area->face = 0;
  area->size = 16;
  area->color = RGBColor{0, 0, 0};
  area->align = 0;
}

namespace {

std::string TexteTable(MDTable* t) {
  Ptr texte = MDTableToText(t);
  std::string s = texte ? texte : "";
  if (texte) DisposePtr(texte);
  return s;
}

// The font travels by name, and LitStyleZone looks the number up again when reading a style.
std::string TexteStyleZone(const DrelArea* style) {
  MDTable* t = MDTableNew();
  if (t == nullptr) return std::string();
  char police[256] = "";
  GetFontName(style->font, police);
  MDTableSet(t, "font", police);
  MDTableSetLong(t, "size", style->size);
  MDTableSetLong(t, "face", style->face);
  MDTableSetColor(t, "color", &style->color);
  MDTableSetLong(t, "align", style->align);
  MDTableSet(t, "colorThemePlugin", style->colorThemePlugin);
  MDTableSet(t, "extraCommandPlugin", style->extraCommandPlugin);
  std::string s = TexteTable(t);
  MDTableDispose(t);
  return s;
}

// Narrows to 16 bits, the width of the position and size fields it fills.
int16_t Court(const MDTable* t, const char* key) { return static_cast<int16_t>(MDTableGetLong(t, key)); }

// The bound is the size of DrelArea's text fields, so out must be one of these. Longer values are
// cut to 254 bytes, and a missing key gives "".
void CopieTexteZone(const MDTable* t, const char* key, char* out) {
  const char* v = MDTableGet(t, key);
  std::snprintf(out, 255, "%s", v ? v : "");
}

// Changes just the fields whose keys are present, so the area must hold its defaults beforehand.
void LitStyleZone(const char* text, DrelArea* a) {
  MDTable* s = MDTableNew();
  if (s == nullptr) return;
  MDTableFromText(text, s);
  if (const char* police = MDTableGet(s, "font")) {
    std::string nom = police;
    // Keeps the first name of a list: "Alpha,Beta" gives "Alpha". Without a comma, find returns
    // npos and the whole text stays.
    nom = nom.substr(0, nom.find(','));
    int16_t n = 0;
    // A font unknown on this machine leaves the area's current font in place.
    if (GetFNumExact(nom.c_str(), &n)) a->font = n;
  }
  if (MDTableGet(s, "size")) a->size = Court(s, "size");
  if (MDTableGet(s, "face")) a->face = static_cast<uint8_t>(Court(s, "face"));
  if (MDTableGet(s, "color")) MDTableGetColor(s, "color", &a->color);
  if (MDTableGet(s, "align")) a->align = static_cast<uint8_t>(Court(s, "align"));
  MDTableDispose(s);
}

// The answer's areas, each with its own style, else the "body" style, else the default.
std::vector<DrelArea> LitZonesDrel(const MDTable* answer) {
  std::vector<DrelArea> zones;
  MDTable* areas = MDTableNew();
  MDTable* styles = MDTableNew();
  if (areas && styles) {
    MDTableFromText(MDTableGet(answer, "area"), areas);
    if (const char* st = MDTableGet(answer, "styles")) MDTableFromText(st, styles);
    const char* key = nullptr;
    const char* value = nullptr;
    // The walk starts from -1 and ends on a negative index. Each value is itself the text of a
    // table, parsed into its own table below.
    for (int32_t i = MDTableNext(areas, -1, &key, &value); i >= 0; i = MDTableNext(areas, i, &key, &value)) {
      MDTable* at = MDTableNew();
      if (at == nullptr) break;
      MDTableFromText(value, at);
      DrelArea a{};
      std::snprintf(a.name, sizeof a.name, "%s", key);
      CopieTexteZone(at, "kind", a.kind);
      CopieTexteZone(at, "info", a.info);
      a.weight = MDTableGetLong(at, "weight");
      a.left = Court(at, "left");
      a.right = Court(at, "right");
      a.top = Court(at, "top");
      a.bottom = Court(at, "bottom");
      CopieTexteZone(at, "colorThemePlugin", a.colorThemePlugin);
      CopieTexteZone(at, "extraCommandPlugin", a.extraCommandPlugin);
      MDTableDispose(at);
      // The defaults come before the style lookup; called after LitStyleZone, they would wipe out
      // what it read.
      DrelDefaultAreaStyle(&a);
      const char* style = MDTableGet(styles, a.name);
      if (style == nullptr) style = MDTableGet(styles, "body");
      if (style) LitStyleZone(style, &a);
      zones.push_back(a);
    }
  }
  if (areas) MDTableDispose(areas);
  if (styles) MDTableDispose(styles);
  // Sorts by weight, then by name, so areas of equal weight have a definite order: b with 2, z
  // with 1 and a with 2 come out as z, a, b.
  std::stable_sort(zones.begin(), zones.end(), [](const DrelArea& x, const DrelArea& y) {
    if (x.weight != y.weight) return x.weight < y.weight;
    return std::strcmp(x.name, y.name) < 0;
  });
  return zones;
}

}  // namespace

// The change goes out as one table turned to text in a single "data" pair. The answer is a table
// too, and can bring a picture, the areas and the contrast independently, so a null result doesn't
// mean that areas and inverted are unchanged.
Handle DrelSetAreaData(uint8_t tilde, const char* areaName, const char* picturePath, const DrelArea* style,
                       int16_t width, int16_t height, int16_t* inverted, Handle areas) {
  MDTable* t = MDTableNew();
  if (t == nullptr) return nullptr;
  MDTableSet(t, "name", areaName ? areaName : "");
  MDTableSetLong(t, "xsize", width);
  MDTableSetLong(t, "ysize", height);
  if (inverted && *inverted >= 0) MDTableSetLong(t, "invertedContrast", *inverted);
  if (picturePath) {
    char dossier[1024], nom[1024];
    SplitPath(picturePath, dossier, nom);
    MDTableSet(t, "fileName", picturePath[0] ? nom : "");
    bool lu = false;
    const std::string data = FichierBase64(picturePath, &lu);
    MDTableSet(t, "data", data.c_str());
  } else {
    MDTableSet(t, "fileName", "");
    MDTableSet(t, "data", "");
  }
  if (style) MDTableSet(t, "data", TexteStyleZone(style).c_str());
  const std::string texte = TexteTable(t);
  MDTableDispose(t);
  Ptr p = nullptr;
  Handle image = nullptr;
  if (OuiDrel(tilde, "setareadatagz", {"data", texte.c_str()}, &p) && p) {
    MDTable* answer = MDTableNew();
    if (answer) {
      MDTableFromText(p, answer);
      const char* data = MDTableGet(answer, "data");
      if (data && data[0]) image = DecodeBase64Borne(data);
      // An answer without areas leaves the caller's block as it was.
      if (areas && MDTableGet(answer, "area")) {
        const std::vector<DrelArea> zones = LitZonesDrel(answer);
        const int32_t n = static_cast<int32_t>(zones.size() * sizeof(DrelArea));
        SetHandleSize(areas, n);
        // The size is read back because the resize can fail, and *areas is taken afterwards
        // because the block may have moved. A byte copy works since DrelArea holds plain arrays
        // and numbers and no pointers.
        if (n > 0 && GetHandleSize(areas) == n) std::memcpy(*areas, zones.data(), static_cast<size_t>(n));
      }
      if (inverted && MDTableGet(answer, "invertedContrast")) *inverted = Court(answer, "invertedContrast");
      MDTableDispose(answer);
    }
  }
  if (p) DisposePtr(p);
  return image;
}

bool DrelValidateAreaData(uint8_t tilde, bool value) {
  return OuiDrel(tilde, "validateareadata", {"param", Drapeau(value)});
}
bool DrelPublish(uint8_t tilde, const char* name) { return OuiDrel(tilde, "publish", {"name", name}); }
bool DrelRetrieve(uint8_t tilde, const char* name) { return OuiDrel(tilde, "retrieve", {"name", name}); }

Handle DrelDownloadTemplate(uint8_t tilde) {
  Ptr p = nullptr;
  Handle h = nullptr;
  if (OuiDrel(tilde, "downloadtemplate", {}, &p) && p) {
    const size_t n = std::strlen(p);
    // The text is handed over as received, undecoded and without an ending zero, so its length is
    // the handle's size. An empty text gives an empty handle, not null.
    h = IxelNewHandle(static_cast<int32_t>(n), FourCC("b64 "));
    if (h && n) std::memcpy(*h, p, n);
  }
  if (p) DisposePtr(p);
  return h;
}

bool DrelUploadTemplate(uint8_t tilde, const char* path) {
  Handle h = path ? ReadFileToHandle(path) : nullptr;
  if (h == nullptr) return false;
  // The length is passed explicitly because the file's bytes carry no ending zero.
  std::string texte(*h, static_cast<size_t>(GetHandleSize(h)));
  DisposeHandle(h);
  // Keeps what precedes the first zero byte: "ab", a zero and "cd" leave "ab". Without a zero the
  // whole text is sent.
  texte = texte.substr(0, texte.find('\0'));
  return OuiDrel(tilde, "uploadtemplate", {"data", texte.c_str()});
}
