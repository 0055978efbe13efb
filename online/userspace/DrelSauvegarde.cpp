/*
 * Moves a whole user space between the service and a local file, as Base64 text carried by
 * DrelRequest. The download asks for the total size, then appends consecutive blocks to a ".part"
 * file, which takes its final name once it has been closed without error. The restore sends a
 * "tgz" file in one request and other files as consecutive blocks, each with its start, its size
 * and the size of the whole file.
 */
#include "online/userspace/DrelSauvegarde.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "engine/hooks/ServicesDialogues.h"
#include "online/userspace/Drel.h"
#include "online/web/TransfertWeb.h"
#include "toolkit/compress/IxelDataCodecs.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int16_t kMsgSauvegardeRatee = 702, kMsgRestaurationFaite = 703, kMsgRestaurationRatee = 704;

// The total size the service announces: -1 when no answer or no param came.
int64_t TailleEspace(uint8_t tilde) {
  Ptr p = DrelRequest(nullptr, tilde, "getuserspacepart", "init", "1", static_cast<const char*>(nullptr));
  if (p == nullptr) return -1;
  const int64_t n = std::strtoll(p, nullptr, 10);
  DisposePtr(p);
  return n;
}

// One block into the file: false (reported) on any failure.
bool BlocSauvegarde(uint8_t tilde, FILE* f, int64_t start, int32_t length) {
  const std::string debut = std::to_string(start), taille = std::to_string(length);
  Ptr p = DrelRequest(nullptr, tilde, "getuserspacepart", "start", debut.c_str(), "size", taille.c_str(),
                      static_cast<const char*>(nullptr));
  if (p == nullptr) {
    IxelCollapse("%s", "DownloadSiteUserSpace : User's broke process");
    return false;
  }
  // The block asked bounds what is decoded.
  const size_t n = std::strlen(p);
  // Base64 turns 4 characters into 3 bytes, so a block of length bytes decodes to at most length +
  // 2 before the padding is dropped. 2097152 bytes arrive as 2796204 characters, and 2796204 / 4 *
  // 3 = 2097153 stays within 2097155. A longer answer gets no handle and fails below without being
  // decoded.
  Handle h = n / 4 * 3 <= static_cast<size_t>(length) + 3 ? IxelNewHandle(0, FourCC("data")) : nullptr;
  if (h) Base64DecodeToHandle(p, h);
  DisposePtr(p);
  // A block of another size would shift all the bytes written after it, so the decoded size must
  // match exactly.
  if (h == nullptr || GetHandleSize(h) != length) {
    if (h) DisposeHandle(h);
    IxelCollapse("%s", "DownloadSiteUserSpace: error : bad block size");
    return false;
  }
  HLock(h);
  const bool ok = std::fwrite(*h, 1, static_cast<size_t>(length), f) == static_cast<size_t>(length);
  DisposeHandle(h);
  if (!ok) IxelCollapse("%s", "DownloadSiteUserSpace error : write error on file");
  return ok;
}

}  // namespace

bool DownloadSiteUserSpace(uint8_t tilde, const char* path) {
  BeginTransfer("", 0);
  const int64_t total = TailleEspace(tilde);
  if (total == 0) {
    EndTransfer();
    return true;
  }
  // Counts the bytes still missing and doubles as the failure mark: anything but 0 at the end
  // means failure. When no size came it starts at 1, so the block part is skipped and the failure
  // path still runs.
  int64_t reste = total < 0 ? 1 : total;
  if (total > 0) {
    SetTransferTotal(static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX)));
    HoldTransferWindow(1);
    const std::string provisoire = std::string(path) + ".part";
    if (FILE* f = OpenFileExact(provisoire.c_str(), "wb")) {
      // With 5000000 bytes the blocks start at 0, 2097152 and 4194304, and the last is 805696
      // long. A failed block leaves reste above 0, which drives the cleanup below.
      while (reste > 0) {
        const int64_t start = total - reste;
        const int32_t longueur = static_cast<int32_t>(std::min<int64_t>(reste, kDrelBlocSauvegarde));
        ShowTransferProgress(static_cast<int32_t>(std::min<int64_t>(start, INT32_MAX)));
        if (!BlocSauvegarde(tilde, f, start, longueur)) break;
        reste -= longueur;
      }
      // Buffered bytes may reach the disk only in fclose, so its failure spoils a download whose
      // blocks all succeeded. The rename waits for this result.
      if (std::fclose(f) != 0 && reste == 0) reste = 1;
      if (reste == 0 && RenameFileByPath(provisoire.c_str(), path) != 0) reste = 1;
      if (reste != 0) DeleteFileByPath(provisoire.c_str());
    }
    HoldTransferWindow(0);
  }
  EndTransfer();
  if (reste != 0) {
    DeleteFileByPath(path);
    AvertissementStr(kMsgSauvegardeRatee);
  }
  return reste == 0;
}

namespace {

bool RestaureEnUneFois(uint8_t tilde, const char* path) {
  Handle h = ReadFileToHandle(path);
  if (h == nullptr) return false;
  HLock(h);
  const std::string data = DrelBase64(*h, GetHandleSize(h));
  DisposeHandle(h);
  // Starts as an error, so a request that sets no status counts as refused.
  int16_t status = kDrelErreur;
  Ptr p = DrelRequest(&status, tilde, "setuserspace", "data", data.c_str(), static_cast<const char*>(nullptr));
  if (p) DisposePtr(p);
  AvertissementStr(status == kDrelOui ? kMsgRestaurationFaite : kMsgRestaurationRatee);
  return status == kDrelOui;
}

}  // namespace

bool DrelRestoreUserSpace(uint8_t tilde, const char* path) {
  if (path == nullptr) return false;
  if (HasFileExtension(path, "tgz")) return RestaureEnUneFois(tilde, path);
  bool ok = false;
  if (FILE* f = OpenFileExact(path, "rb")) {
    const int64_t taille = GetFileSizeByPath(path);
    BeginTransfer("", 0);
    SetTransferTotal(static_cast<int32_t>(taille));
    HoldTransferWindow(1);
    Handle bloc = IxelNewHandle(kDrelBlocRestauration, FourCC("data"));
    ok = bloc != nullptr;
    const std::string total = std::to_string(taille);
    // A file of 1200000 bytes goes out as 524288, 524288 and 151424 bytes; the first short read or
    // refused block ends the loop.
    for (int64_t envoye = 0; ok && envoye < taille;) {
      const int32_t n = static_cast<int32_t>(std::min<int64_t>(taille - envoye, kDrelBlocRestauration));
      HLock(bloc);
      ok = std::fread(*bloc, 1, static_cast<size_t>(n), f) == static_cast<size_t>(n);
      const std::string data = ok ? DrelBase64(*bloc, n) : std::string();
      HUnlock(bloc);
      if (!ok) break;
      ShowTransferProgress(static_cast<int32_t>(envoye));
      const std::string debut = std::to_string(envoye), longueur = std::to_string(n);
      int16_t status = kDrelErreur;
      Ptr p = DrelRequest(&status, tilde, "setuserspacepart", "start", debut.c_str(), "size", longueur.c_str(),
                          "filesize", total.c_str(), "data", data.c_str(), static_cast<const char*>(nullptr));
      if (p) DisposePtr(p);
      ok = status == kDrelOui;
      envoye += n;
    }
    if (bloc) DisposeHandle(bloc);
    HoldTransferWindow(0);
    EndTransfer();
    std::fclose(f);
  }
  AvertissementStr(ok ? kMsgRestaurationFaite : kMsgRestaurationRatee);
  return ok;
}
