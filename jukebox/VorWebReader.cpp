/*
 * Gets VorWeb data out of a page or data file and picks one embedded score copy from it. A page is
 * searched for its Base64 text, which is decoded through a handle into plain bytes; the extraction
 * then walks the chunk tree of those bytes with cursors. ExtractFileFromVorWeb wraps these steps
 * for a file on disk. OpenVorWebPageData instead keeps the decoded bytes in the one shared handle
 * and makes them the current stream.
 */
#include "jukebox/VorWebReader.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/paths/FichiersApplication.h"
#include "engine/stream/FluxMemoire.h"
#include "jukebox/VorWebChunks.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/compress/IxelDataCodecs.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr size_t kVwrTypeMax = 16;
constexpr size_t kVwrNomMax = 200;

// An empty file still counts as read: inserting an empty buffer sets failbit on s, while the
// result tests only f.
bool VwrLitTout(const char* path, std::string* out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::ostringstream s;
  s << f.rdbuf();
  *out = s.str();
  return !f.bad();
}

// The data of the page last opened, read as the current stream.
Handle gVwrDonnees = nullptr;
// The current stream reads straight from this handle, so it is kept after the open and freed at
// the next successful decode or a state reset.
void ResetVorWebReader() {
  if (gVwrDonnees != nullptr) IxelDisposeHandle(gVwrDonnees);
  gVwrDonnees = nullptr;
}
[[maybe_unused]] const bool kVorWebReaderReset = RegisterStateReset(StateLayer::kUpper, ResetVorWebReader);

}  // namespace

bool OpenVorWebPageData() {
  const std::vector<uint8_t> octets = LitFluxEntier();
  CloseFile();
  std::vector<uint8_t> data;
  if (!VorWebPageData(std::string(octets.begin(), octets.end()), &data)) return false;
  // The previous page's handle goes only once the new page has decoded, so a page without data
  // leaves it in place.
  ResetVorWebReader();
  gVwrDonnees = IxelNewHandle(static_cast<int32_t>(data.size()), FourCC("data"));
  if (gVwrDonnees == nullptr) return false;
  if (!data.empty()) std::memcpy(*gVwrDonnees, data.data(), data.size());
  OuvreFluxHandle(gVwrDonnees);
  return true;
}

bool DumpVorWebStream() {
  const std::vector<uint8_t> octets = LitFluxEntier();
  std::string texte;
  const bool ok = DumpChunks(0, octets.data(), static_cast<int32_t>(octets.size()), false, &texte);
  size_t debut = 0;
  // The text is logged even when DumpChunks failed, up to where it got. A last line without a
  // newline is logged too, and "%s" keeps percent signs in the data from acting as formats.
  while (debut < texte.size()) {
    size_t fin = texte.find('\n', debut);
    if (fin == std::string::npos) fin = texte.size();
    EcritJournal("%s", texte.substr(debut, fin - debut).c_str());
    debut = fin + 1;
  }
  return ok;
}

bool VorWebPageData(const std::string& page, std::vector<uint8_t>* data) {
  constexpr const char* kMarqueur = "_varb64=\"";
  const size_t debut = page.find(kMarqueur);
  if (debut == std::string::npos) return false;
  const size_t texte = debut + std::strlen(kMarqueur);
  const size_t fin = page.find('"', texte);
  if (fin == std::string::npos) return false;
  Handle h = IxelNewHandle(0, FourCC("data"));
  if (h == nullptr) return false;
  const std::string b64 = page.substr(texte, fin - texte);
  Base64DecodeToHandle(b64.c_str(), h);
  const int32_t n = IxelGetHandleSize(h);
  // The bytes are copied out because the handle is disposed next. True means that the marker and
  // closing quote were found; the data may still be empty.
  data->assign(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + (n > 0 ? n : 0));
  IxelDisposeHandle(h);
  return true;
}

std::string NomSurVorWeb(const std::string& name) {
  if (name.empty() || name.size() > kVwrNomMax || name.find("..") != std::string::npos) return std::string();
  // One bad byte refuses the whole name, nothing is trimmed. Bytes from 0x80 up pass, so UTF-8
  // accents survive.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f || c == '/' || c == '\\') return std::string();
  return name;
}

bool ExtractFileFromVorWebBytes(const std::vector<uint8_t>& data, const char* types, std::vector<uint8_t>* file,
                                std::string* name) {
  if (types == nullptr || types[0] == 0) return false;
  const ChunkCursor tout = CursorOverBytes(data);
  // The list order outranks the file order: with "a,b" and the copies stored as b then a, the copy
  // of type a is taken. Empty entries and types over 16 bytes are skipped.
  for (const char* t = types; *t;) {
    const char* virgule = std::strchr(t, ',');
    const size_t n = virgule ? static_cast<size_t>(virgule - t) : std::strlen(t);
    const std::string type(t, n);
    t += n + (virgule ? 1 : 0);
    if (type.empty() || type.size() > kVwrTypeMax) continue;
    // FindChunk moves the cursor it is given, so each search starts from a copy of the enclosing
    // one.
    ChunkCursor liste = tout;
    if (!FindChunk(&liste, "Vorweb", nullptr, 0) || !FindChunk(&liste, "FileList", nullptr, 0)) continue;
    ChunkCursor c = liste;
    std::string nom = FindChunk(&c, "TagStr", "name", 0) ? NomSurVorWeb(ChunkText(c)) : std::string();
    if (nom.empty()) nom = "unknown";
    for (int32_t i = 0;; ++i) {
      ChunkCursor f = liste;
      if (!FindChunk(&f, "File", nullptr, i)) break;
      ChunkCursor k = f;
      if (!FindChunk(&k, "TagStr", "type", 0) || ChunkText(k) != type) continue;
      ChunkCursor d = f;
      // A matching File without a Data chunk is passed over and the search goes on.
      if (!FindChunk(&d, "Data", nullptr, 0)) continue;
      file->assign(ChunkBytes(d), ChunkBytes(d) + ChunkLength(d));
      *name = nom + "." + type;
      return true;
    }
  }
  return false;
}

Handle ExtractFileFromVorWeb(const char* path, const char* types, char* nameOut, int32_t size) {
  if (path == nullptr || nameOut == nullptr || size <= 0) return nullptr;
  nameOut[0] = 0;
  std::string octets;
  if (!VwrLitTout(path, &octets)) return nullptr;
  std::vector<uint8_t> data;
  // Without the page marker, the file's own bytes are taken as the data.
  if (!VorWebPageData(octets, &data)) data.assign(octets.begin(), octets.end());
  std::vector<uint8_t> fichier;
  std::string nom;
  if (!ExtractFileFromVorWebBytes(data, types, &fichier, &nom)) return nullptr;
  // Strictly less, to leave room for the ending zero: an 11-byte name needs a size of 12. On this
  // failure nameOut stays empty.
  if (static_cast<int32_t>(nom.size()) >= size) return nullptr;
  Handle h = IxelNewHandle(static_cast<int32_t>(fichier.size()), FourCC("prsr"));
  if (h == nullptr) return nullptr;
  if (!fichier.empty()) std::memcpy(*h, fichier.data(), fichier.size());
  std::memcpy(nameOut, nom.c_str(), nom.size() + 1);
  return h;
}
