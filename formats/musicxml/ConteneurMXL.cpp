/*
 * Packs an exported MusicXML file, a generated container text and the export's pictures into one
 * zip archive, and reads zip entries back into memory. While writing, a single result code runs
 * through the steps: the first nonzero value stops further additions, yet the archive is still
 * closed. Reading finds an entry by name or by position, then sends its bytes through the current
 * output stream, which a memory stream redirects into a new handle. That stream is shared state,
 * so opening and closing it must stay paired around an extraction.
 */
#include "formats/musicxml/ConteneurMXL.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/codecs/Zip.h"
#include "engine/stream/Stream.h"
#include "formats/archives/ArchivesZip.h"
#include "formats/musicxml/ImportMusicXMLInternal.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"
#include "engine/stream/FluxMemoire.h"

namespace {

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

int32_t WriteMxlContainer(const char* xmlFile, const char* archivePath, const char* picturesFolder) {
  if (xmlFile == nullptr || archivePath == nullptr) return -1;
  ZipEcriture* z = ZipCreeArchive(archivePath);
  if (z == nullptr) return -1;
  // The same base name serves as the entry name and as the rootfile path in the container text.
  // For "out/piece.xml" both say "piece.xml"; if they differed, a reader could not find the score.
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
    // The names are collected before anything is packed, because the packing loop deletes files
    // from the very folder being listed.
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
      // A file goes only after its own addition returned 0. On a failure the break leaves that
      // file and the ones after it on disk.
      DeleteFileByPath(chemin.c_str());
    }
  }
  // The close stands first in the condition so that it also runs after a failed step; an earlier
  // error code is kept over -1.
  if (!ZipFermeEcriture(z) && r == 0) r = -1;
  return r;
}

namespace {

bool EcritBlocFlux(const char* bytes, int32_t n, void*) { return WriteBlock(bytes, n); }

}  // namespace

int32_t ZipExtractCurrentEntry(ZipLecture* archive, bool, bool, const char* password) {
  char nom[256];
  uint64_t taille = 0, compressee = 0;
  int32_t r = ZipInfoEntree(archive, nom, sizeof nom, &taille, &compressee);
  if (r != 0) {
    std::printf("error %d with zipfile in unzGetCurrentFileInfo\n", r);
    return r;
  }
  const size_t l = std::strlen(nom);
  // A name ending in a slash is a folder: it counts as success with nothing written.
  if (l > 0 && (nom[l - 1] == '/' || nom[l - 1] == '\\')) return 0;
  // The bytes really produced count against the cap, whatever the archive states; room for the
  // stated size is made once, no more than deflate can yield from the stored bytes.
  const uint64_t cap = std::min<uint64_t>(GetTailleMaxEntreeZip(), 0x7fff0000u);
  // With 100 stored bytes the last bound is 100 * 1032 + 65536 = 168736, so an entry claiming a
  // gigabyte reserves no more than that.
  const uint64_t annonce = std::min<uint64_t>({taille, cap, compressee * 1032ull + 65536});
  ReserveFlux(static_cast<int32_t>(annonce));
  const char* etape = nullptr;
  r = ZipLitEntree(archive, password, cap, EcritBlocFlux, nullptr, &etape);
  if (etape != nullptr) std::printf("error %d with zipfile in %s\n", r, etape);
  else if (r == -104) std::printf("Error allocating memory\n");
  return r;
}

namespace {

// The current entry of the open archive into a new handle, null on failure.
Handle ExtraitEnHandle(ZipLecture* z) {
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

Handle XMLZipReadOpenEntry(ZipLecture* z, const char* entryName) {
  // An archive that could not be opened arrives here as null and gives the same message as an
  // absent entry.
  if (z == nullptr || entryName == nullptr || !ZipChercheEntree(z, entryName)) {
    std::printf("file %s not found in the zipfile\n", entryName != nullptr ? entryName : "");
    return nullptr;
  }
  return ExtraitEnHandle(z);
}

Handle ZipReadEntry(const char* archivePath, const char* entryName) {
  ZipLecture* z = ZipOuvreArchive(archivePath);
  Handle h = XMLZipReadOpenEntry(z, entryName);
  ZipFermeLecture(z);
  return h;
}

Handle ZipReadEntryAt(const char* archivePath, int32_t index, char* nameBuffer) {
  ZipLecture* z = ZipOuvreArchive(archivePath);
  if (z == nullptr) return nullptr;
  Handle h = nullptr;
  if (index >= 0 && index < ZipNombreEntrees(z)) {
    bool ok = ZipPremiereEntree(z);
    // Entries are reached by stepping from the first: index 2 takes two steps, and a failed step
    // ends the walk with no handle.
    for (int32_t i = 0; ok && i < index; ++i) ok = ZipEntreeSuivante(z);
    char nom[256];
    ok = ok && ZipInfoEntree(z, nom, sizeof nom, nullptr, nullptr) == 0;
    if (ok) {
      // The name is copied before the extraction, so it can be filled in even when the result is
      // null.
      if (nameBuffer != nullptr) std::snprintf(nameBuffer, 256, "%s", nom);
      h = ExtraitEnHandle(z);
    }
  }
  ZipFermeLecture(z);
  return h;
}

void ZipFreeEntry(Handle h) {
  if (h != nullptr) IxelDisposeHandle(h);
}
