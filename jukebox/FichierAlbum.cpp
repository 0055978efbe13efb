/*
 * Keeps an album's clips in one file and mirrors the live ones in an in-memory index. Opening
 * reads the clip headers alone; pictures and data are fetched from disk on request through the
 * offsets in the index. Adding appends at the end of the file and deleting changes one byte, so
 * the order on disk and the page order may differ until closing rewrites the file from the index.
 * Two further functions turn a clip's data block into records and back without touching the file.
 */
#include "jukebox/FichierAlbum.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "toolkit/core/IxelTypes.h"
#include "engine/paths/Dossiers.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"

namespace {

// The bytes are split by hand, low byte first, so the header does not depend on the host's byte
// order: 5474 is 0x1562 and is stored as 62 15.
bool EcritMotsEntete(FILE* f, int16_t page) {
  const uint16_t mots[4] = {kSignatureAlbum, kFormatAlbum, kVersionAlbum, static_cast<uint16_t>(page)};
  uint8_t octets[8];
  for (int i = 0; i < 4; ++i) {
    octets[2 * i] = static_cast<uint8_t>(mots[i] & 0xFF);
    octets[2 * i + 1] = static_cast<uint8_t>(mots[i] >> 8);
  }
  return std::fwrite(octets, 8, 1, f) == 1;
}

// Leaves the file position at the end, so a reader must seek first, as LitA does. A failed seek or
// tell counts as an empty file.
int64_t TailleFichierOuvert(FILE* f) {
  if (std::fseek(f, 0, SEEK_END) != 0) return 0;
  const long n = std::ftell(f);
  return n > 0 ? n : 0;
}

// fwrite returns 0 for a zero size, so an empty picture or data block has to be accepted before
// the call.
bool Ecrit(FILE* f, const void* p, size_t n) { return n == 0 || std::fwrite(p, n, 1, f) == 1; }

// Seeking before each read also meets the C rule that an update stream needs a positioning call
// between a write and a read.
bool LitA(FILE* f, int64_t pos, void* p, size_t n) {
  return n == 0 || (std::fseek(f, static_cast<long>(pos), SEEK_SET) == 0 && std::fread(p, n, 1, f) == 1);
}

// The headers of the file: each within the file with its picture and data.
void LitIndexAlbum(FichierAlbum* a) {
  int64_t pos = 8;
  while (pos + kTailleEnteteClip <= a->size) {
    EnteteClip h{};
    if (!LitA(a->file, pos, &h, sizeof h)) break;
    // The sum is done in 64 bits so that two large sizes cannot wrap. In a 1000-byte file the
    // first header ends at 8 + 392 = 400, leaving at most 600 bytes for picture and data together.
    if (h.pictureSize < 0 || h.dataSize < 0 ||
        pos + kTailleEnteteClip + static_cast<int64_t>(h.pictureSize) + h.dataSize > a->size) {
      break;
    }
    // The position found by the walk replaces the stored offset, and the name is terminated, so
    // later code need not rely on those stored values.
    h.offset = static_cast<int32_t>(pos);
    h.name[kTailleNomClip - 1] = 0;
    h.playing = 0;
    // A deleted clip stays out of the index, but its sizes still move the walk on to the next
    // header.
    if (h.live == 1) a->index.push_back(h);
    pos += kTailleEnteteClip + static_cast<int64_t>(h.pictureSize) + h.dataSize;
  }
}

}  // namespace

// The album is blanked first, so a file it still holds must be closed with FermeFichierAlbum
// beforehand.
bool OuvreFichierAlbum(const char* path, FichierAlbum* album) {
  *album = FichierAlbum{};
  if (path == nullptr) return false;
  album->path = path;
  album->file = OpenFileExact(path, "rb+");
  uint8_t mots[8] = {};
  const bool lu = album->file != nullptr && std::fread(mots, 8, 1, album->file) == 1;
  auto mot = [&mots](int i) { return static_cast<uint16_t>(mots[2 * i] | (mots[2 * i + 1] << 8)); };
  // The version word is not tested here: a newer version with the same signature and format still
  // opens, but read-only. A file shorter than 8 bytes fails the read and is started afresh.
  if (!lu || mot(0) != kSignatureAlbum || mot(1) != kFormatAlbum) {
    if (album->file != nullptr) std::fclose(album->file);
    album->file = OpenFileExact(path, "wb+");
    if (album->file == nullptr || !EcritMotsEntete(album->file, 0) || std::fflush(album->file) != 0) {
      if (album->file != nullptr) std::fclose(album->file);
      album->file = nullptr;
      return false;
    }
    album->size = 8;
    return true;
  }
  album->readOnly = mot(2) > kVersionAlbum;
  album->page = static_cast<int16_t>(mot(3));
  album->size = TailleFichierOuvert(album->file);
  LitIndexAlbum(album);
  return true;
}

// Both vectors are resized before reading, so after a failure their contents must not be used.
bool LitClipAlbum(FichierAlbum* album, int32_t index, std::vector<uint8_t>* picture, std::vector<uint8_t>* data) {
  if (album->file == nullptr || index < 0 || index >= static_cast<int32_t>(album->index.size())) return false;
  const EnteteClip& h = album->index[static_cast<size_t>(index)];
  picture->assign(static_cast<size_t>(h.pictureSize), 0);
  data->assign(static_cast<size_t>(h.dataSize), 0);
  const int64_t debut = static_cast<int64_t>(h.offset) + kTailleEnteteClip;
  return LitA(album->file, debut, picture->data(), picture->size()) &&
         LitA(album->file, debut + h.pictureSize, data->data(), data->size());
}

bool AjouteClipFichierAlbum(FichierAlbum* album, int32_t position, const EnteteClip& header,
                            const std::vector<uint8_t>& picture, const std::vector<uint8_t>& data) {
  // The size limit keeps the new clip's offset within an int32_t.
  if (album->file == nullptr || album->readOnly || album->size > INT32_MAX - kTailleEnteteClip) return false;
  EnteteClip h = header;
  h.live = 1;
  h.playing = 0;
  h.offset = static_cast<int32_t>(album->size);
  h.pictureSize = static_cast<int32_t>(picture.size());
  h.dataSize = static_cast<int32_t>(data.size());
  h.name[kTailleNomClip - 1] = 0;
  // The index changes only after everything is written and flushed, so a failed write never shows
  // as a clip.
  if (std::fseek(album->file, 0, SEEK_END) != 0 || !Ecrit(album->file, &h, sizeof h) ||
      !Ecrit(album->file, picture.data(), picture.size()) || !Ecrit(album->file, data.data(), data.size()) ||
      std::fflush(album->file) != 0) {
    return false;
  }
  album->size = TailleFichierOuvert(album->file);
  // The position concerns the index alone and may equal its size, which appends; the bytes always
  // go to the end of the file.
  const size_t pos = static_cast<size_t>(std::clamp<int32_t>(position, 0, static_cast<int32_t>(album->index.size())));
  album->index.insert(album->index.begin() + static_cast<std::ptrdiff_t>(pos), h);
  return true;
}

bool SupprimeClipFichierAlbum(FichierAlbum* album, int32_t index) {
  if (album->file == nullptr || album->readOnly || index < 0 || index >= static_cast<int32_t>(album->index.size())) {
    return false;
  }
  const uint8_t mort = 0;
  // The live byte follows the four bytes of kind in the packed header. Picture and data stay in
  // the file until closing leaves them out.
  const int64_t pos = static_cast<int64_t>(album->index[static_cast<size_t>(index)].offset) + 4;
  if (std::fseek(album->file, static_cast<long>(pos), SEEK_SET) != 0 || !Ecrit(album->file, &mort, 1)) return false;
  std::fflush(album->file);
  album->index.erase(album->index.begin() + index);
  return true;
}

bool FermeFichierAlbum(FichierAlbum* album) {
  if (album->file == nullptr) return true;
  bool ok = true;
  if (!album->readOnly && album->index.empty()) {
    std::fclose(album->file);
    DeleteFileByPath(album->path.c_str());
  } else if (!album->readOnly) {
    // Without a '/' rfind gives npos, and adding 1 wraps to 0, so the folder is empty and the
    // temporary file is named relative to the current folder.
    const std::string dossier = album->path.substr(0, album->path.rfind('/') + 1);
    const std::string temp = dossier + "TmpAlbum.dat";
    FILE* t = OpenFileExact(temp.c_str(), "wb");
    ok = t != nullptr && EcritMotsEntete(t, album->page);
    int64_t pos = 8;
    // Clips are copied in index order, so the file takes the page order. Offsets are recomputed: a
    // first clip at 8 with 100 picture bytes and 50 data bytes puts the next at 8 + 392 + 150 =
    // 550.
    for (size_t i = 0; ok && i < album->index.size(); ++i) {
      EnteteClip h = album->index[i];
      std::vector<uint8_t> image, donnees;
      ok = LitClipAlbum(album, static_cast<int32_t>(i), &image, &donnees);
      h.offset = static_cast<int32_t>(pos);
      h.playing = 0;
      ok = ok && Ecrit(t, &h, sizeof h) && Ecrit(t, image.data(), image.size()) && Ecrit(t, donnees.data(), donnees.size());
      pos += kTailleEnteteClip + static_cast<int64_t>(image.size()) + donnees.size();
    }
    // fclose stands first so the file is closed even after an earlier error, and a write that
    // fails only at closing still prevents the rename.
    if (t != nullptr) ok = std::fclose(t) == 0 && ok;
    std::fclose(album->file);
    ok = ok && RenameFileByPath(temp.c_str(), album->path.c_str()) == 0;
    if (!ok) DeleteFileByPath(temp.c_str());
  } else {
    std::fclose(album->file);
  }
  album->file = nullptr;
  album->index.clear();
  return ok;
}

std::string DossierAlbums() {
  PushPath("albums");
  char dossier[4096] = {};
  const bool ok = VaDossierReglagesUtilisateur() == noErr && GetCurrentFolderPath(dossier) != 0 && dossier[0];
  // Popped before the result is tested, so the push is balanced on failure too.
  PopPath("albums");
  if (!ok) return std::string();
  std::string p = dossier;
  if (p.back() != '/') p += '/';
  p += "Extra/";
  return MakeFolderPath(p.c_str()) ? p : std::string();
}

void SupprimeFichiersAlbum() {
  const std::string dossier = DossierAlbums();
  // With an empty folder the names below would refer to the current folder.
  if (dossier.empty()) return;
  for (int n = 1; n <= 8; ++n) DeleteFileByPath((dossier + "Album" + std::to_string(n) + ".dat").c_str());
}

std::vector<RecordClip> RecordsClip(const std::vector<uint8_t>& data) {
  std::vector<RecordClip> r;
  auto lit32 = [&data](size_t p) {
    return static_cast<uint32_t>(data[p] | (data[p + 1] << 8) | (data[p + 2] << 16) | (static_cast<uint32_t>(data[p + 3]) << 24));
  };
  size_t p = 0;
  // Only four bytes are required here because the end mark is a length without a type.
  while (p + 4 <= data.size()) {
    const int32_t n = static_cast<int32_t>(lit32(p));
    // The bound on p + 8 is tested before the subtraction, which could otherwise wrap. In a
    // 20-byte block, a first record of 8 bytes ends at 16, where the last four bytes hold the end
    // mark.
    if (n < 0 || p + 8 > data.size() || static_cast<size_t>(n) > data.size() - p - 8) break;
    RecordClip c;
    c.type = lit32(p + 4);
    c.bytes.assign(data.begin() + static_cast<std::ptrdiff_t>(p + 8), data.begin() + static_cast<std::ptrdiff_t>(p + 8 + static_cast<size_t>(n)));
    r.push_back(std::move(c));
    p += 8 + static_cast<size_t>(n);
  }
  return r;
}

std::vector<uint8_t> DonneesClip(const std::vector<RecordClip>& records) {
  std::vector<uint8_t> d;
  auto ecrit32 = [&d](uint32_t v) {
    for (int i = 0; i < 4; ++i) d.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  for (const RecordClip& c : records) {
    ecrit32(static_cast<uint32_t>(c.bytes.size()));
    ecrit32(c.type);
    d.insert(d.end(), c.bytes.begin(), c.bytes.end());
  }
  // Reads back as -1, the negative length that stops RecordsClip; an empty list gives just these
  // four bytes.
  ecrit32(0xFFFFFFFFu);
  return d;
}

int32_t GenreClip(const std::vector<RecordClip>& records) {
  static const OSType kMusique[] = {FourCC("Note"), FourCC("RYTH"), FourCC("ACCO"), FourCC("Arma"), FourCC("Metr"), FourCC("Rupt")};
  bool effets = false;
  for (const RecordClip& c : records) {
    if (std::find(std::begin(kMusique), std::end(kMusique), c.type) != std::end(kMusique)) return 1;
    // Only noted, because a music record further on still makes the answer 1.
    effets = effets || c.type == FourCC("FXPR") || c.type == FourCC("DIAG");
  }
  return effets ? 2 : 0;
}
