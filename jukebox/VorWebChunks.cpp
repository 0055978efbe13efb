/*
 * Writes and reads a tree of typed chunks, with lists optionally packed. A list writer puts down a
 * provisional header, lets a callback write the children, then goes back to fill in kind and
 * length. For the outermost packed list the children go to a memory stream first, and one payload
 * can stay outside it until packing; the settings object carries that payload, its position and
 * the packing depth between calls. For reading, a cursor searches forward through a list and steps
 * into the chunk it finds, unpacking when needed, while the dump walks the whole tree.
 */
#include "jukebox/VorWebChunks.h"

#include <cstring>
#include <string_view>

#include "engine/files/CompressionBlocs.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/stream/FluxMemoire.h"
#include "jukebox/ExportVorWeb.h"
#include "jukebox/MetronomeWeb.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr size_t kVwcNomMax = 8;

bool VwcEstTag(std::string_view type) {
  return type == "TagLong" || type == "TagFloat" || type == "TagFrame" || type == "TagStr";
}

// Header with the name cut to 8 characters; the stream's error state is the answer.
bool VwcEntete(const char* type, uint8_t kind, uint32_t length) {
  char nom[kVwcNomMax] = {};
  const size_t n = std::strlen(type);
  if (n > kVwcNomMax) IxelCollapse("WriteChunkType: tag %s too long (%d chars max)", type, 8);
  // Shorter names are padded with zeros and an 8-character name has no terminator, which is why
  // VwcNom stops at either.
  std::memcpy(nom, type, n < kVwcNomMax ? n : kVwcNomMax);
  WriteBlock(nom, kVwcNomMax);
  WriteCar(kind);
  WriteLong(static_cast<int32_t>(length));
  return !GetErreurFlux();
}

bool VwcNomValeur(const char* name) {
  const size_t n = std::strlen(name);
  // The reader finds the value from this 16-bit length, as the name has no terminator.
  WriteShort(static_cast<int16_t>(n));
  WriteBlock(name, static_cast<int32_t>(n));
  return !GetErreurFlux();
}

uint32_t VwcLit32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// The type name of a header (at most 8 characters).
std::string_view VwcNom(const uint8_t* p) {
  size_t n = 0;
  while (n < kVwcNomMax && p[n] != 0) ++n;
  return std::string_view(reinterpret_cast<const char*>(p), n);
}

// The zipped list's n bytes of its stream h packed, with the payload handed over (taken) put
// back at its place without joining them first.
Handle VwcPaquet(Handle h, int32_t n, ReglagesVorWeb* settings) {
  Handle suite = settings->zipTail;
  const int32_t at = settings->zipTailAt;
  AnalyseSuiteLZH* analyse = settings->zipTailParse;
  // Ownership leaves the settings here, so the next list starts with no payload; payload and parse
  // are released below on every path.
  settings->zipTail = nullptr;
  settings->zipTailParse = nullptr;
  Handle paquet = nullptr;
  if (suite == nullptr) {
    const void* piece = n > 0 ? *h : "";
    paquet = CompresseBlocLZHPieces(1, &piece, &n);
  } else if (at >= 0 && at <= n) {
    // With n = 100, at = 60 and a payload of 500 bytes the pieces are 60, 500 and 40, packed as
    // one run of 600 bytes.
    const void* pieces[3] = {*h, *suite, *h + at};
    const int32_t longueurs[3] = {at, IxelGetHandleSize(suite), n - at};
    void (*pendant)(void*) = settings->duringPacking;
    // Cleared first, so this callback cannot run again for a later list unless it is set anew.
    settings->duringPacking = nullptr;
    if (BlocEnFond* fond = pendant ? LanceBlocLZHPiecesSuite(3, pieces, longueurs, 1, analyse) : nullptr) {
      pendant(settings->duringPackingArg);
      // The pieces point straight into h and suite, so neither may be released or resized before
      // this call returns.
      paquet = TermineBlocEnFond(fond);
    } else {
      paquet = CompresseBlocLZHPiecesSuite(3, pieces, longueurs, 1, analyse);
    }
  }
  LibereAnalysePaquet(analyse);
  IxelDisposeHandle(suite);
  return paquet;
}

// The payload handed over and its parse dropped.
void VwcLacheSuite(ReglagesVorWeb* settings) {
  // Needed when the content writer fails after handing a payload over: one left here would force
  // later chunks onto the copying path and end up in the next packed list.
  settings->zipTail = IxelDisposeHandle(settings->zipTail);
  LibereAnalysePaquet(settings->zipTailParse);
  settings->zipTailParse = nullptr;
}

}  // namespace

bool WriteTagLong(const char* name, int32_t value) {
  // 6 is 2 bytes of name length plus 4 of value: "numPage" gives a payload of 7 + 6 = 13 bytes, 26
  // with the header.
  if (!VwcEntete("TagLong", kChunkDonnees, static_cast<uint32_t>(std::strlen(name) + 6)) || !VwcNomValeur(name))
    return false;
  WriteLong(value);
  return !GetErreurFlux();
}

bool WriteTagFloat(const char* name, float value) {
  if (!VwcEntete("TagFloat", kChunkDonnees, static_cast<uint32_t>(std::strlen(name) + 6)) || !VwcNomValeur(name))
    return false;
  WriteFloat(value);
  return !GetErreurFlux();
}

bool WriteTagFrame(const char* name, float left, float top, float right, float bottom) {
  if (!VwcEntete("TagFrame", kChunkDonnees, static_cast<uint32_t>(std::strlen(name) + 18)) || !VwcNomValeur(name))
    return false;
  for (float v : {left, top, right, bottom}) WriteFloat(v);
  return !GetErreurFlux();
}

bool WriteTagStr(const char* name, const char* text) {
  if (text == nullptr || text[0] == 0) return true;
  const size_t n = std::strlen(text);
  if (!VwcEntete("TagStr", kChunkDonnees, static_cast<uint32_t>(std::strlen(name) + 2 + n)) || !VwcNomValeur(name))
    return false;
  return WriteBlock(text, static_cast<int32_t>(n)) && !GetErreurFlux();
}

bool WriteChunkBytes(const char* type, const void* bytes, int32_t n) {
  if (bytes == nullptr || n < 0) n = 0;
  if (!VwcEntete(type, kChunkDonnees, static_cast<uint32_t>(n))) return false;
  return (n == 0 || WriteBlock(bytes, n)) && !GetErreurFlux();
}

bool WriteChunkType(const char* type, Handle h) {
  const int32_t n = h ? IxelGetHandleSize(h) : 0;
  return WriteChunkBytes(type, n > 0 ? *h : nullptr, n);
}

bool WriteChunkTypeTaking(const char* type, Handle h, ReglagesVorWeb* settings) {
  return WriteChunkTypeTakingParsed(type, h, nullptr, settings);
}

bool WriteChunkTypeTakingParsed(const char* type, Handle h, AnalyseSuiteLZH* parse, ReglagesVorWeb* settings) {
  // Handing over works only directly in the packed list's memory stream and once per list;
  // otherwise the bytes are copied as usual. h and parse are consumed on every path, so the caller
  // must not touch either afterwards.
  if (settings == nullptr || !settings->zipTailOpen || settings->zipTail != nullptr || h == nullptr ||
      !EstFluxMemoire()) {
    LibereAnalysePaquet(parse);
    const bool ok = WriteChunkType(type, h);
    if (h) IxelDisposeHandle(h);
    return ok;
  }
  if (!VwcEntete(type, kChunkDonnees, static_cast<uint32_t>(IxelGetHandleSize(h)))) {
    LibereAnalysePaquet(parse);
    IxelDisposeHandle(h);
    return false;
  }
  // Later chunks go on in the stream: they follow the payload when the list is packed.
  settings->zipTail = h;
  // The header already in the stream states the full payload length although the bytes are absent,
  // so this position, right behind the header, is where VwcPaquet must insert them.
  settings->zipTailAt = GetPos();
  settings->zipTailParse = parse;
  return !GetErreurFlux();
}

bool WriteChunkTypeFile(const char* type, FILE* f) {
  if (f == nullptr) return false;
  const long debut = std::ftell(f);
  const int32_t taille = TailleFichier(f);
  if (debut < 0 || taille < debut) return false;
  // Copying starts where the caller left the file, so that position is set again after the size
  // has been taken.
  std::fseek(f, debut, SEEK_SET);
  int32_t reste = taille - static_cast<int32_t>(debut);
  // The length is fixed before the copy, so a file that ends early fails at the short read. 70000
  // bytes go out as 32768, 32768 and 4464.
  if (!VwcEntete(type, kChunkDonnees, static_cast<uint32_t>(reste))) return false;
  constexpr int32_t kBloc = 32768;
  Ptr tampon = IxelNewPtr(kBloc, FourCC("Wchk"));
  if (tampon == nullptr) return false;
  bool ok = true;
  while (ok && reste > 0) {
    const int32_t n = reste < kBloc ? reste : kBloc;
    ok = std::fread(tampon, 1, static_cast<size_t>(n), f) == static_cast<size_t>(n) && WriteBlock(tampon, n) &&
         !GetErreurFlux();
    reste -= n;
    if (ok && ProgressionExportWeb()) ok = false;
  }
  IxelDisposePtr(tampon);
  return ok;
}

bool WriteLongChunk(int32_t v) {
  if (!VwcEntete("Long", kChunkDonnees, 4)) return false;
  WriteLong(v);
  return !GetErreurFlux();
}

bool WriteFrameChunk(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (!VwcEntete("Frame", kChunkDonnees, 16)) return false;
  for (int32_t v : {left, top, right, bottom}) WriteLong(v);
  return !GetErreurFlux();
}

bool WritePairChunk(const char* type, int32_t a, int32_t b) {
  if (!VwcEntete(type, kChunkDonnees, 8)) return false;
  WriteLong(a);
  WriteLong(b);
  return !GetErreurFlux();
}

bool IsChunkZipped(const char* type, OSType fileKind) {
  if (std::strlen(type) > kVwcNomMax) {
    IxelCollapse("Tag %s too long (max %d chars)", type, 8);
    return false;
  }
  const std::string_view t = type;
  // The file kind decides for "File" alone; the types below are accepted whatever it is.
  if (t == "File")
    return fileKind != FourCC("Fvor") && fileKind != FourCC("Fmxl") && fileKind != FourCC("Fmp3") &&
           fileKind != FourCC("Fogg");
  return t == "Picture" || t == "AreaTime" || t == "NoteList" || t == "Event" || t == "Metronom" ||
         t == "AreaList" || t == "Lyrics";
}

bool WriteListVorWeb(const char* type, OSType zipKind, ContenuListeVorWeb content, void* context,
                     ReglagesVorWeb* settings) {
  const int32_t debut = GetPos();
  if (!EstFluxMemoire() && ProgressionExportWeb()) return false;
  // Kind and length are placeholders here, as neither is settled until the content is written.
  if (!VwcEntete(type, kChunkDonnees, 0)) return false;
  uint8_t kind = kChunkListe;
  bool ok = true;
  const bool zippe = settings != nullptr && settings->compressData && IsChunkZipped(type, zipKind);
  // Only the zipped list's own content hands a payload over (see WriteChunkTypeTaking).
  const uint8_t ouvert = settings != nullptr ? settings->zipTailOpen : 0;
  // A nested list measures its length from stream positions, so a payload kept out of the stream
  // would be missing from it. Closing this here limits handing over to the packed list's own
  // level; the old value is put back below.
  if (settings != nullptr) settings->zipTailOpen = 0;
  // Depth rises only for lists that qualify. An "Event" list inside a packed "NoteList" finds
  // depth 1, takes the plain branch and is packed along with its parent.
  if (zippe && settings->zipDepth++ == 0) {
    kind = kChunkListeZippee;
    Handle h = IxelNewHandle(0, FourCC("data"));
    ok = h != nullptr;
    if (ok) {
      OuvreFluxMemoire(h);
      settings->zipTailOpen = 1;
      ok = content(context);
      settings->zipTailOpen = 0;
      const int32_t n = FermeFluxMemoire();
      if (!ok) VwcLacheSuite(settings);
      Handle paquet = ok ? VwcPaquet(h, n, settings) : nullptr;
      ok = paquet != nullptr;
      if (ok) {
        SetLZW(false);
        ok = WriteBlock(*paquet, IxelGetHandleSize(paquet)) && !GetErreurFlux();
      }
      IxelDisposeHandle(paquet);
      IxelDisposeHandle(h);
    }
  } else {
    ok = content(context);
  }
  if (settings != nullptr) settings->zipTailOpen = ouvert;
  // Done before the failure return so that the depth stays balanced.
  if (zippe) --settings->zipDepth;
  if (!ok) return false;
  const int32_t fin = GetPos();
  // A list begun at 100 with 50 bytes of content ends at 163: the kind goes to 108, the length 163
  // - 100 - 13 = 50 to 109, and writing resumes at 163. For a packed list the length is the packed
  // size.
  SetPos(debut + 8);
  WriteCar(kind);
  WriteLong(fin - debut - kTailleEnteteChunk);
  SetPos(fin);
  return !GetErreurFlux();
}

// The top level is a run of chunks without a header of its own, so the whole buffer acts as a list
// payload.
ChunkCursor CursorOverBytes(std::vector<uint8_t> bytes) {
  ChunkCursor c;
  c.end = static_cast<int32_t>(bytes.size());
  c.data = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
  c.isList = 1;
  return c;
}

bool FindChunk(ChunkCursor* c, const char* type, const char* valueName, int32_t n) {
  if (c == nullptr || !c->data || !c->isList) return false;
  const int64_t total = static_cast<int64_t>(c->data->size());
  if (c->base < 0 || c->end < 0 || c->base + int64_t{c->end} > total) return false;
  const uint8_t* debutListe = c->data->data() + c->base;
  const bool tag = VwcEstTag(type);
  const size_t longueurValeur = valueName ? std::strlen(valueName) : 0;
  // The search moves the cursor itself: chunks passed over are not seen again, and a miss leaves
  // it past them. Keep a copy of the parent to look for siblings in another order or after
  // entering a chunk.
  while (c->position >= 0 && int64_t{c->end} - c->position >= kTailleEnteteChunk) {
    const uint8_t* p = debutListe + c->position;
    const uint8_t kind = p[8];
    const uint32_t longueur = VwcLit32(p + 9);
    const int64_t reste = int64_t{c->end} - c->position - kTailleEnteteChunk;
    // The length is checked as unsigned and in 64 bits before it is narrowed, so the sum below
    // fits int32_t and the payload ends inside the list.
    if (longueur > static_cast<uint32_t>(kMaxChunkVorWeb) || int64_t{longueur} > reste || kind > kChunkListeZippee)
      return false;
    const int32_t suivant = c->position + kTailleEnteteChunk + static_cast<int32_t>(longueur);
    if (VwcNom(p) != type) {
      c->position = suivant;
      continue;
    }
    int32_t element = kTailleEnteteChunk;
    int32_t taille = static_cast<int32_t>(longueur);
    if (tag) {
      if (longueur < 2) return false;
      const uint32_t nomLong = (uint32_t{p[13]} << 8) | p[14];
      if (nomLong + 2 > longueur) return false;
      const std::string_view nom(reinterpret_cast<const char*>(p + 15), nomLong);
      // A tagged type needs a value name; with null nothing matches.
      if (valueName == nullptr || nom != std::string_view(valueName, longueurValeur)) {
        c->position = suivant;
        continue;
      }
      // For "numPage" with a 13-byte payload the value starts at 13 + 2 + 7 = 22 and 13 - 9 = 4
      // bytes remain.
      element += 2 + static_cast<int32_t>(nomLong);
      taille -= 2 + static_cast<int32_t>(nomLong);
    }
    if (n > 0) {
      --n;
      c->position = suivant;
      continue;
    }
    if (kind == kChunkListeZippee) {
      // Unpacking happens only on entry; packed lists passed over are skipped by their header.
      Handle h = DecodeAR(p + kTailleEnteteChunk, static_cast<int32_t>(longueur));
      if (h == nullptr) return false;
      const int32_t nh = IxelGetHandleSize(h);
      std::vector<uint8_t> octets(reinterpret_cast<const uint8_t*>(*h), reinterpret_cast<const uint8_t*>(*h) + nh);
      IxelDisposeHandle(h);
      *c = CursorOverBytes(std::move(octets));
      return true;
    }
    c->base += c->position + element;
    c->position = 0;
    c->end = taille;
    c->isList = kind == kChunkListe ? 1 : 0;
    return true;
  }
  return false;
}

// A raw pointer into shared bytes, valid while some cursor still holds them.
const uint8_t* ChunkBytes(const ChunkCursor& c) { return c.data ? c.data->data() + c.base : nullptr; }
int32_t ChunkLength(const ChunkCursor& c) { return c.data ? c.end : 0; }

std::string ChunkText(const ChunkCursor& c) {
  return c.data ? std::string(reinterpret_cast<const char*>(ChunkBytes(c)), static_cast<size_t>(c.end)) : std::string();
}

int32_t ChunkLong(const ChunkCursor& c, int32_t index) {
  // index counts 4-byte steps, so index 1 needs 8 bytes. The product is taken in 64 bits to keep a
  // large index from overflowing.
  if (!c.data || index < 0 || int64_t{index} * 4 + 4 > c.end) return 0;
  return static_cast<int32_t>(VwcLit32(ChunkBytes(c) + index * 4));
}

namespace {

float VwcFloat(const uint8_t* p) {
  const uint32_t u = VwcLit32(p);
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

// The detail text of a data chunk; empty when its payload is too short for its type.
std::string VwcDetail(std::string_view t, const uint8_t* p, uint32_t n) {
  char tampon[512] = {};
  auto l = [&](uint32_t i) { return static_cast<int32_t>(VwcLit32(p + 4 * i)); };
  if (t == "Long" && n >= 4) {
    std::snprintf(tampon, sizeof tampon, "[%d]", l(0));
  } else if (t == "Frame" && n >= 16) {
    std::snprintf(tampon, sizeof tampon, "[L=%d,T=%d,R=%d,B=%d]", l(0), l(1), l(2), l(3));
  } else if ((t == "Time" || t == "Range") && n >= 8) {
    std::snprintf(tampon, sizeof tampon, "[%d,%d]", l(0), l(1));
  } else if (t == "Note" && n >= 17) {
    std::snprintf(tampon, sizeof tampon, "[(%d-%d),%d,%d]", l(0), l(1), p[8], p[9]);
  } else if (t == "Event" && n >= 5) {
    std::snprintf(tampon, sizeof tampon, "[(%d),%d]", l(0), p[4]);
  } else if (VwcEstTag(t) && n >= 2) {
    const uint32_t k = (uint32_t{p[0]} << 8) | p[1];
    if (k + 2 > n) return std::string();
    // Names are cut at 100 characters and text at 200, so both fit in the 512-byte buffer.
    const std::string nom(reinterpret_cast<const char*>(p + 2), k > 100 ? 100 : k);
    const uint8_t* v = p + 2 + k;
    const uint32_t reste = n - 2 - k;
    if (t == "TagLong" && reste >= 4)
      std::snprintf(tampon, sizeof tampon, "[Tag '%s' val=%d]", nom.c_str(), static_cast<int32_t>(VwcLit32(v)));
    else if (t == "TagFloat" && reste >= 4)
      std::snprintf(tampon, sizeof tampon, "[Tag '%s' val=%f]", nom.c_str(), static_cast<double>(VwcFloat(v)));
    else if (t == "TagFrame" && reste >= 16)
      std::snprintf(tampon, sizeof tampon, "[Tag '%s' L=%f,T=%f,R=%f,B=%f]", nom.c_str(),
                    static_cast<double>(VwcFloat(v)), static_cast<double>(VwcFloat(v + 4)),
                    static_cast<double>(VwcFloat(v + 8)), static_cast<double>(VwcFloat(v + 12)));
    else if (t == "TagStr")
      std::snprintf(tampon, sizeof tampon, "[Tag '%s' %s]", nom.c_str(),
                    std::string(reinterpret_cast<const char*>(v), reste > 200 ? 200 : reste).c_str());
  }
  return tampon;
}

}  // namespace

bool DumpChunks(int32_t depth, const uint8_t* bytes, int32_t length, bool zipped, std::string* out) {
  // The depth limit bounds the recursion on deeply nested input.
  if (bytes == nullptr || length < 0 || depth > 64) return false;
  if (zipped) {
    Handle h = DecodeAR(bytes, length);
    if (h == nullptr) return false;
    std::vector<uint8_t> octets(reinterpret_cast<const uint8_t*>(*h),
                                reinterpret_cast<const uint8_t*>(*h) + IxelGetHandleSize(h));
    IxelDisposeHandle(h);
    return DumpChunks(depth, octets.data(), static_cast<int32_t>(octets.size()), false, out);
  }
  const std::string indent(static_cast<size_t>(depth) * 5, ' ');
  int32_t pos = 0;
  while (pos < length) {
    if (length - pos < kTailleEnteteChunk) return false;
    const uint8_t* p = bytes + pos;
    const std::string nom(VwcNom(p));
    const uint8_t kind = p[8];
    const uint32_t n = VwcLit32(p + 9);
    // Passing this check also means n fits int32_t for the casts below.
    if (int64_t{n} > int64_t{length} - pos - kTailleEnteteChunk) return false;
    const uint8_t* charge = p + kTailleEnteteChunk;
    const std::string detail = kind == kChunkDonnees ? VwcDetail(nom, charge, n) : std::string();
    char ligne[700];
    std::snprintf(ligne, sizeof ligne, "%s %s  %ld %s %s", indent.c_str(), nom.c_str(), static_cast<long>(n),
                  detail.c_str(), kind == kChunkListeZippee ? "{Zipped}" : "");
    EcritJournal("%s", ligne);
    if (out) out->append(ligne).append("\n");
    // Lines already appended stay in out when a deeper level fails.
    if ((kind == kChunkListe || kind == kChunkListeZippee) &&
        !DumpChunks(depth + 1, charge, static_cast<int32_t>(n), kind == kChunkListeZippee, out))
      return false;
    pos += kTailleEnteteChunk + static_cast<int32_t>(n);
  }
  return true;
}
