// Fuzz targets of the score-file readers: each takes any bytes and must neither crash
// nor read out of bounds; what it returns must stay consistent.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/files/ChainesFichier.h"
#include "engine/paths/FichiersCfg.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/codecs/LZW.h"
#include "engine/files/PackedStream.h"
#include "engine/text/TexteStyle.h"
#include "engine/stream/CodecTexteStyle.h"
#include "toolkit/memory/IxelMemory.h"

namespace fuzz {

// Decodes a coded section to its end. Each code gives fewer than 4096 bytes.
inline void DecodeurLZW(const uint8_t* data, size_t size) {
  std::vector<uint8_t> copy(data, data + size);
  FILE* f = size ? fmemopen(copy.data(), size, "rb") : fopen("/dev/null", "rb");
  if (f == nullptr) return;
  DebutDecodageLZW(f);
  size_t limit = (size + 2) * 4096, n = 0;
  for (size_t calls = 0; calls < limit; ++calls) {
    int c = LitCarLZW(f);
    if (c > 255) __builtin_trap();
    if (c >= 0)
      ++n;
    else if (EstFinLZW())
      break;
  }
  if (!EstFinLZW() || n > limit) __builtin_trap();
  TermineDecodageLZW(f);
  fclose(f);
}

inline bool LitValeurs(const char* word) {
  char buffer[64];
  switch (word[0] % 12) {
    case 0: CfgLitEntier(); break;
    case 1: CfgLitFloat(); break;
    case 2: CfgLitChaine(buffer, sizeof buffer); break;
    case 3: CfgLitChemin(buffer, sizeof buffer); break;
    case 4: CfgLitHex(buffer, sizeof buffer); break;
    case 5: IxelDisposeHandle(CfgLitHandle()); break;
    case 6: IxelDisposePtr(CfgLitTexte()); break;
    case 7: IxelDisposeHandle(CfgLitTexteHandle()); break;
    case 8: {
      Handle h = IxelNewHandle(0, FourCC("fuzz"));
      int32_t n = CfgLitDonneesEchappees(h);
      if (n > IxelGetHandleSize(h)) __builtin_trap();
      IxelDisposeHandle(h);
      break;
    }
    case 9: CfgLitLigne(buffer, sizeof buffer); break;
    case 10: {
      Rect r{};
      CfgLitShorts(&r);
      RGBColor c{};
      CfgLitRGB(&c);
      break;
    }
    default: CfgLitMot(buffer, 3); break;
  }
  return true;
}

// Reads the bytes as a settings text, from a handle and from a file.
inline void LecteurCfg(const uint8_t* data, size_t size) {
  Handle h = IxelNewHandle(static_cast<int32_t>(size), FourCC("fuzz"));
  if (h == nullptr) return;
  if (size) memcpy(*h, data, size);
  Handle before = CfgOuvreHandle(h);
  CfgChercheCle("Debut", nullptr);
  CfgChercheCle("Fin", LitValeurs);
  CfgOuvreHandle(before);
  IxelDisposeHandle(h);

  std::vector<uint8_t> copy(data, data + size);
  FILE* f = size ? fmemopen(copy.data(), size, "rb") : fopen("/dev/null", "rb");
  if (f == nullptr) return;
  FILE* previous = CfgOuvreFichier(f);
  while (!CfgEstFin()) {
    char word[32];
    if (!CfgLitMot(word, sizeof word)) break;
    if (word[0]) LitValeurs(word);
  }
  CfgFermeFichier();
  CfgOuvreFichier(previous);
}

// Decodes the bytes as a styled text (with and without the marker) and writes it back.
inline void DecodeurTexteStyle(const uint8_t* data, size_t size) {
  for (int marked = 0; marked < 2; ++marked) {
    std::vector<char> text(data, data + size);
    text.push_back(0);
    if (marked && size) text[0] = 1;
    StyledTextPlainPart(text.data());
    NbCaracteresUTF8(text.data(), static_cast<int32_t>(strlen(text.data())));
    OffsetCaracteresTexteStyle(text.data(), 5);
    TEStyleRecordHandle record = CvtTextDataToStyleHandle(text.data());
    if (record == nullptr) continue;
    if ((*record)->nRuns < 0 || (*record)->nStyles < 0) __builtin_trap();
    Handle block = CvtStyleHandleToTextData(record, nullptr);
    TEDisposeStyle(record);
    if (block == nullptr) continue;
    IxelPtrAndHand("x", block, 2);
    TEStyleRecordHandle again = CvtTextDataToStyleHandle(*block);
    if (again == nullptr) __builtin_trap();  // what the writer wrote reads back
    TEDisposeStyle(again);
    IxelDisposeHandle(block);
  }
}

// Expands the bytes as a packed stream into a growing handle.
inline void ExpanseurPacked(const uint8_t* data, size_t size) {
  std::vector<uint8_t> copy(data, data + size);
  PackedStream* in = NouveauCodeurPtr(copy.data(), static_cast<int32_t>(size), 0, false);
  Handle h = IxelNewHandle(0, FourCC("fuzz"));
  PackedStream* out = NouveauCodeurHandle(h, 0, true);
  DecompresseFluxRappel(in, out);
  LibereAvecFermeture(out);
  LibereAvecFermeture(in);
  IxelDisposeHandle(h);
}

// Reads the bytes as typed fields: strings of every form, collections, rectangles.
inline void LecteurChamps(const uint8_t* data, size_t size) {
  int32_t version = SetReadVersion(size > 0 && (data[0] & 1) ? 0x900 : 0);
  OuvreFluxTampon(data, static_cast<int32_t>(size));
  char buffer[40];
  auto terminated = [&] {
    if (strnlen(buffer, sizeof buffer) >= sizeof buffer) __builtin_trap();
  };
  while (!EstFinFlux()) {
    int c = ReadCar();
    buffer[0] = 0;
    switch (c & 7) {
      case 0: ReadString(buffer, sizeof buffer), terminated(); break;
      case 1: ReadStringNormalisee(buffer, sizeof buffer), terminated(); break;
      case 2: DisposeCollection(ReadCollection()); break;
      case 3: ReadChaineZero(buffer, sizeof buffer), terminated(); break;
      case 4: {
        Rect r;
        ReadRect(&r);
        LongRect l;
        ReadRectLong(&l);
        break;
      }
      case 5: SkipBytes(ReadShort()); break;
      default: ReadBlock(buffer, static_cast<int32_t>(sizeof buffer)); break;
    }
  }
  RestaureFlux();
  SetReadVersion(version);
}

}  // namespace fuzz
