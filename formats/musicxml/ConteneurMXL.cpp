#include "formats/musicxml/ConteneurMXL.h"

#include <unzip.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "formats/archives/ArchivesZip.h"
#include "formats/musicxml/ImportMusicXMLInternal.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"
#include "engine/stream/FluxMemoire.h"

namespace {

constexpr int32_t kBlocEcriture = 16384;
constexpr unsigned kBlocLecture = 8192;
constexpr const char* kCommentaireEntree = "Vorlane Music File";
// General-purpose flag 11: the entry's name is UTF-8.
constexpr unsigned long kDrapeauUtf8 = 1ul << 11;

std::string EchappeXML(const char* s) {
  std::string out;
  for (; *s != 0; ++s) {
    switch (*s) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += *s;
    }
  }
  return out;
}

const char* NomDeBase(const char* chemin) {
  const char* s = std::strrchr(chemin, '/');
  return s != nullptr ? s + 1 : chemin;
}

}  // namespace

std::string MxlContainerText(const char* xmlName) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<container>\n\t<rootfiles>\n\t\t<rootfile full-path=\"" +
         EchappeXML(xmlName != nullptr ? xmlName : "") + "\"/>\n\t</rootfiles>\n</container>";
}

bool ZipFileTime(const char* path, ZipDate* out) {
  if (out == nullptr) return false;
  time_t t = 0;
  bool ok = false;
  if (path != nullptr && std::strcmp(path, "-") != 0) {
    std::string p = path;
    if (p.size() > 1 && p.back() == '/') p.pop_back();
    // 0: the name cannot be examined.
    t = static_cast<time_t>(GetFileModTime(p.c_str()));
    ok = t != 0;
  }
  struct tm lt {};
  localtime_r(&t, &lt);
  *out = ZipDate{lt.tm_sec, lt.tm_min, lt.tm_hour, lt.tm_mday, lt.tm_mon, lt.tm_year + 1900};
  return ok;
}

int32_t AddFileToZip(void* archive, const char* sourcePath, const char* entryName, const void* data,
                     int32_t length) {
  if (archive == nullptr || entryName == nullptr || (data == nullptr && sourcePath == nullptr)) return -1;
  char* tampon = static_cast<char*>(std::malloc(kBlocEcriture));
  if (tampon == nullptr) return -104;
  zip_fileinfo info{};
  if (data == nullptr) {
    ZipDate d{};
    ZipFileTime(sourcePath, &d);
    info.tmz_date.tm_sec = static_cast<unsigned>(d.sec);
    info.tmz_date.tm_min = static_cast<unsigned>(d.min);
    info.tmz_date.tm_hour = static_cast<unsigned>(d.hour);
    info.tmz_date.tm_mday = static_cast<unsigned>(d.day);
    info.tmz_date.tm_mon = static_cast<unsigned>(d.month);
    info.tmz_date.tm_year = static_cast<unsigned>(d.year);
  }
  zipFile z = static_cast<zipFile>(archive);
  int r = zipOpenNewFileInZip4(z, entryName, &info, nullptr, 0, nullptr, 0, kCommentaireEntree, Z_DEFLATED, 9, 0,
                               -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0, 0, kDrapeauUtf8);
  if (r == ZIP_OK) {
    if (data != nullptr) {
      r = zipWriteInFileInZip(z, data, static_cast<unsigned>(std::max(length, 0)));
    } else {
      FILE* f = OpenFileExact(sourcePath, "rb");
      if (f == nullptr) {
        r = -1;
      } else {
        for (;;) {
          const size_t n = std::fread(tampon, 1, kBlocEcriture, f);
          if (n == 0) {
            if (std::ferror(f)) r = -1;
            break;
          }
          r = zipWriteInFileInZip(z, tampon, static_cast<unsigned>(n));
          if (r < 0 || n < static_cast<size_t>(kBlocEcriture)) {
            if (r >= 0 && std::ferror(f)) r = -1;
            break;
          }
        }
        std::fclose(f);
      }
    }
  }
  std::free(tampon);
  if (r < 0) {
    zipCloseFileInZip(z);
    return -1;
  }
  return zipCloseFileInZip(z);
}

int32_t WriteMxlContainer(const char* xmlFile, const char* archivePath, const char* picturesFolder) {
  if (xmlFile == nullptr || archivePath == nullptr) return -1;
  zipFile z = zipOpen(archivePath, APPEND_STATUS_CREATE);
  if (z == nullptr) return -1;
  const char* nom = NomDeBase(xmlFile);
  int32_t r = AddFileToZip(z, xmlFile, nom, nullptr, 0);
  if (r == 0) {
    const std::string texte = MxlContainerText(nom);
    r = AddFileToZip(z, nullptr, "META-INF/container.xml", texte.data(), static_cast<int32_t>(texte.size()));
  }
  if (r == 0 && picturesFolder != nullptr && picturesFolder[0] != 0) {
    std::string dossier = picturesFolder;
    if (dossier.back() != '/') dossier += '/';
    // Regular files only, never through a link: the folder is the export's own.
    std::vector<std::string> noms;
    FindFileRec rec{};
    rec.recordSize = sizeof rec;
    if (IxelFindFirstFile((dossier + "*").c_str(), &rec)) {
      do {
        if (rec.attribute == 0 && !rec.linked) noms.push_back(rec.name);
      } while (IxelFindNextFile(&rec));
      IxelFindClose(&rec);
    }
    for (const std::string& n : noms) {
      const std::string chemin = dossier + n;
      r = AddFileToZip(z, chemin.c_str(), ("images/" + n).c_str(), nullptr, 0);
      if (r != 0) break;
      DeleteFileByPath(chemin.c_str());
    }
  }
  if (zipClose(z, nullptr) != ZIP_OK && r == 0) r = -1;
  return r;
}

int32_t ZipExtractCurrentEntry(void* archive, bool, bool, const char* password) {
  unzFile z = static_cast<unzFile>(archive);
  unz_file_info info{};
  char nom[256];
  int r = unzGetCurrentFileInfo(z, &info, nom, sizeof nom, nullptr, 0, nullptr, 0);
  if (r != UNZ_OK) {
    std::printf("error %d with zipfile in unzGetCurrentFileInfo\n", r);
    return r;
  }
  nom[sizeof nom - 1] = 0;
  char* tampon = static_cast<char*>(std::malloc(kBlocLecture));
  if (tampon == nullptr) {
    std::printf("Error allocating memory\n");
    return -104;
  }
  const size_t l = std::strlen(nom);
  if (l > 0 && (nom[l - 1] == '/' || nom[l - 1] == '\\')) {
    std::free(tampon);
    return 0;
  }
  r = unzOpenCurrentFilePassword(z, password);
  if (r != UNZ_OK) {
    std::printf("error %d with zipfile in unzOpenCurrentFilePassword\n", r);
    std::free(tampon);
    return r;
  }
  // The bytes really produced count against the cap, whatever the archive states; room for the
  // stated size is made once, no more than deflate can yield from the stored bytes.
  const uint64_t cap = std::min<uint64_t>(GetTailleMaxEntreeZip(), 0x7fff0000u);
  const uint64_t annonce = std::min<uint64_t>({info.uncompressed_size, cap, info.compressed_size * 1032ull + 65536});
  ReserveFlux(static_cast<int32_t>(annonce));
  uint64_t total = 0;
  for (;;) {
    const int n = unzReadCurrentFile(z, tampon, kBlocLecture);
    if (n < 0) {
      std::printf("error %d with zipfile in unzReadCurrentFile\n", n);
      unzCloseCurrentFile(z);
      std::free(tampon);
      return n;
    }
    if (n == 0) break;
    total += static_cast<uint64_t>(n);
    // A short write or an entry past the cap is a failure, never a partial entry.
    if (total > cap || !WriteBlock(tampon, n)) {
      unzCloseCurrentFile(z);
      std::free(tampon);
      return -1;
    }
  }
  std::free(tampon);
  r = unzCloseCurrentFile(z);
  if (r != UNZ_OK) {
    std::printf("error %d with zipfile in unzCloseCurrentFile\n", r);
    return r;
  }
  return 0;
}

namespace {

// The current entry of the open archive into a new handle, null on failure.
Handle ExtraitEnHandle(unzFile z) {
  Handle h = IxelNewHandle(0, FourCC("mxla"));
  if (h == nullptr) return nullptr;
  OuvreFluxMemoire(h);
  // An opening refused for want of memory leaves the enclosing stream current: write nothing.
  EtatFlux e{};
  CopieEtatFlux(&e);
  if (e.mode != kFluxHandle || e.data != h) {
    FermeFluxMemoire();
    return IxelDisposeHandle(h);
  }
  const int32_t r = ZipExtractCurrentEntry(z, true, true, nullptr);
  const bool erreur = GetErreurFlux();
  // The handle must hold exactly the bytes written (a refused shrink keeps its spare room).
  const int32_t n = FermeFluxMemoire();
  if (r != 0 || erreur || IxelGetHandleSize(h) != n) return IxelDisposeHandle(h);
  return h;
}

}  // namespace

Handle XMLZipReadOpenEntry(void* archive, const char* entryName) {
  unzFile z = static_cast<unzFile>(archive);
  if (z == nullptr || entryName == nullptr || unzLocateFile(z, entryName, 1) != UNZ_OK) {
    std::printf("file %s not found in the zipfile\n", entryName != nullptr ? entryName : "");
    return nullptr;
  }
  return ExtraitEnHandle(z);
}

Handle ZipReadEntry(const char* archivePath, const char* entryName) {
  unzFile z = archivePath != nullptr ? unzOpen(archivePath) : nullptr;
  Handle h = XMLZipReadOpenEntry(z, entryName);
  if (z != nullptr) unzClose(z);
  return h;
}

Handle ZipReadEntryAt(const char* archivePath, int32_t index, char* nameBuffer) {
  if (archivePath == nullptr) return nullptr;
  unzFile z = unzOpen(archivePath);
  if (z == nullptr) return nullptr;
  Handle h = nullptr;
  unz_global_info global{};
  if (unzGetGlobalInfo(z, &global) == UNZ_OK && index >= 0 && static_cast<uLong>(index) < global.number_entry) {
    bool ok = unzGoToFirstFile(z) == UNZ_OK;
    for (int32_t i = 0; ok && i < index; ++i) ok = unzGoToNextFile(z) == UNZ_OK;
    char nom[256];
    unz_file_info info{};
    ok = ok && unzGetCurrentFileInfo(z, &info, nom, sizeof nom, nullptr, 0, nullptr, 0) == UNZ_OK;
    if (ok) {
      nom[sizeof nom - 1] = 0;
      if (nameBuffer != nullptr) std::snprintf(nameBuffer, 256, "%s", nom);
      h = ExtraitEnHandle(z);
    }
  }
  unzClose(z);
  return h;
}

void ZipFreeEntry(Handle h) {
  if (h != nullptr) IxelDisposeHandle(h);
}
