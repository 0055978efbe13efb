/*
 * Wraps minizip's write and read handles in two small heap records and moves entry bytes through
 * them in fixed-size blocks. A written archive is created, takes its entries one call at a time,
 * and must end in the close call, which writes the directory and frees the record. For reading,
 * minizip keeps a current entry: the first, next, by-name and by-position calls move it, and the
 * info and read calls act on it wherever it stands.
 */
#include "engine/codecs/Zip.h"

#include <unzip.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "toolkit/files/IxelFiles.h"

namespace {

constexpr int32_t kBlocEcriture = 16384;
constexpr unsigned kBlocLecture = 8192;
constexpr const char* kCommentaireEntree = "Vorlane Music File";
// General-purpose flag 11: the entry's name is UTF-8.
constexpr unsigned long kDrapeauUtf8 = 1ul << 11;

}  // namespace

struct ZipEcriture {
  zipFile z;
};

struct ZipLecture {
  unzFile z;
};

bool ZipFileTime(const char* path, ZipDate* out) {
  if (out == nullptr) return false;
  time_t t = 0;
  bool ok = false;
  if (path != nullptr && std::strcmp(path, "-") != 0) {
    std::string p = path;
    // The size test keeps a lone "/" from becoming an empty name.
    if (p.size() > 1 && p.back() == '/') p.pop_back();
    // 0: the name cannot be examined.
    t = static_cast<time_t>(GetFileModTime(p.c_str()));
    // On failure t stays 0, so out still receives a complete date, the local time of the epoch.
    ok = t != 0;
  }
  struct tm lt {};
  localtime_r(&t, &lt);
  *out = ZipDate{lt.tm_sec, lt.tm_min, lt.tm_hour, lt.tm_mday, lt.tm_mon, lt.tm_year + 1900};
  return ok;
}

ZipEcriture* ZipCreeArchive(const char* path) {
  if (path == nullptr) return nullptr;
  zipFile z = zipOpen(path, APPEND_STATUS_CREATE);
  return z != nullptr ? new ZipEcriture{z} : nullptr;
}

int32_t AddFileToZip(ZipEcriture* archive, const char* sourcePath, const char* entryName, const void* data,
                     int32_t length) {
  if (archive == nullptr || entryName == nullptr || (data == nullptr && sourcePath == nullptr)) return -1;
  char* tampon = static_cast<char*>(std::malloc(kBlocEcriture));
  if (tampon == nullptr) return -104;
  zip_fileinfo info{};
  // Only an entry read from a file gets a date; one made from memory keeps the zeroed tmz_date.
  // dosDate stays 0 in both cases, which makes minizip use tmz_date.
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
  zipFile z = archive->z;
  // Negative window bits ask for raw deflate, the form a zip entry stores, without the zlib
  // header.
  int r = zipOpenNewFileInZip4(z, entryName, &info, nullptr, 0, nullptr, 0, kCommentaireEntree, Z_DEFLATED, 9, 0,
                               -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0, 0, kDrapeauUtf8);
  if (r == ZIP_OK) {
    if (data != nullptr) {
      // A negative length becomes 0 and gives an empty entry; cast straight to unsigned it would
      // be a huge size.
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
          // A short block means the end of the file or a read error, and ferror tells which. A
          // file of 40000 bytes comes as 16384, 16384 and 7232; one of 32768 ends through the n ==
          // 0 branch instead.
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

bool ZipFermeEcriture(ZipEcriture* archive) {
  if (archive == nullptr) return false;
  const bool ok = zipClose(archive->z, nullptr) == ZIP_OK;
  delete archive;
  return ok;
}

ZipLecture* ZipOuvreArchive(const char* path) {
  if (path == nullptr) return nullptr;
  unzFile z = unzOpen64(path);
  return z != nullptr ? new ZipLecture{z} : nullptr;
}

void ZipFermeLecture(ZipLecture* archive) {
  if (archive == nullptr) return;
  unzClose(archive->z);
  delete archive;
}

int64_t ZipNombreEntrees(ZipLecture* archive) {
  unz_global_info64 global{};
  if (archive == nullptr || unzGetGlobalInfo64(archive->z, &global) != UNZ_OK) return -1;
  // Clamped before the cast, since a larger stated count would turn negative and look like the
  // failure value.
  return static_cast<int64_t>(std::min<ZPOS64_T>(global.number_entry, INT64_MAX));
}

bool ZipPremiereEntree(ZipLecture* archive) { return archive != nullptr && unzGoToFirstFile(archive->z) == UNZ_OK; }

bool ZipEntreeSuivante(ZipLecture* archive) { return archive != nullptr && unzGoToNextFile(archive->z) == UNZ_OK; }

bool ZipChercheEntree(ZipLecture* archive, const char* name) {
  return archive != nullptr && name != nullptr && unzLocateFile(archive->z, name, 1) == UNZ_OK;
}

int32_t ZipInfoEntree(ZipLecture* archive, char* name, size_t nameBytes, uint64_t* size, uint64_t* compressed) {
  if (archive == nullptr || name == nullptr || nameBytes == 0) return UNZ_PARAMERROR;
  unz_file_info64 info{};
  const int r = unzGetCurrentFileInfo64(archive->z, &info, name, static_cast<uLong>(nameBytes), nullptr, 0, nullptr, 0);
  if (r != UNZ_OK) return r;
  // minizip adds no terminator when the name fills the buffer. With nameBytes 16, a name of 20
  // characters is left as its first 15.
  name[nameBytes - 1] = 0;
  if (size != nullptr) *size = info.uncompressed_size;
  if (compressed != nullptr) *compressed = info.compressed_size;
  return 0;
}

bool ZipPositionEntree(ZipLecture* archive, ZipPosition* out) {
  unz64_file_pos pos{};
  if (archive == nullptr || out == nullptr || unzGetFilePos64(archive->z, &pos) != UNZ_OK) return false;
  *out = ZipPosition{pos.pos_in_zip_directory, pos.num_of_file};
  return true;
}

bool ZipVaEntree(ZipLecture* archive, const ZipPosition& at) {
  // minizip takes a non-const pointer, so the position is copied into a local record of its own
  // type.
  unz64_file_pos pos{at.directory, at.index};
  return archive != nullptr && unzGoToFilePos64(archive->z, &pos) == UNZ_OK;
}

int32_t ZipLitEntree(ZipLecture* archive, const char* password, uint64_t cap, BlocEntreeZip sink, void* user,
                     const char** step) {
  if (step != nullptr) *step = nullptr;
  if (archive == nullptr || sink == nullptr) return -1;
  unzFile z = archive->z;
  char* tampon = static_cast<char*>(std::malloc(kBlocLecture));
  if (tampon == nullptr) return -104;
  int r = unzOpenCurrentFilePassword(z, password);
  if (r != UNZ_OK) {
    if (step != nullptr) *step = "unzOpenCurrentFilePassword";
    std::free(tampon);
    return r;
  }
  uint64_t total = 0;
  for (;;) {
    const int n = unzReadCurrentFile(z, tampon, kBlocLecture);
    if (n < 0) {
      if (step != nullptr) *step = "unzReadCurrentFile";
      unzCloseCurrentFile(z);
      std::free(tampon);
      return n;
    }
    if (n == 0) break;
    // The total is checked before the block is handed over, so the sink never sees a byte past
    // cap. With cap 10000 the sink may get a first block of 8192, but a second full block makes
    // 16384 and ends the read with -1.
    total += static_cast<uint64_t>(n);
    // An entry past the cap or a refused block is a failure, never a partial entry.
    if (total > cap || !sink(tampon, n, user)) {
      unzCloseCurrentFile(z);
      std::free(tampon);
      return -1;
    }
  }
  std::free(tampon);
  // A bad checksum fails here.
  r = unzCloseCurrentFile(z);
  // The sink has already received the whole entry by now, so a caller must not rely on those bytes
  // until this function has returned 0.
  if (r != UNZ_OK) {
    if (step != nullptr) *step = "unzCloseCurrentFile";
    return r;
  }
  return 0;
}
