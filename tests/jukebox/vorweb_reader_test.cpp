// Reading VorWeb data back: the names taken as data files, the copy of the first accepted
// type, the FileList name made safe, pages whose marker is not closed, zipped lists, every cut
// of a data file, and the score of an exported page extracted as it was embedded.
#include "jukebox/VorWebReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "jukebox/ArchiveWeb.h"
#include "jukebox/ExportVorWeb.h"
#include "engine/stream/FluxMemoire.h"
#include "jukebox/VorWebChunks.h"
#include "toolkit/compress/IxelDataCodecs.h"
#include "toolkit/memory/IxelMemory.h"
#include "support/FilesAndPrograms.h"
#include "support/FluxBytes.h"
#include "support/TempFolder.h"

namespace {

// Composes VorWeb data in memory and reads it back through the extraction, page and archive
// functions. Fichier starts the writing, and nested callbacks add the version, the FileList, the
// optional name and one File list per copy. The callbacks receive their data through a void
// pointer, and the settings travel with it in Donnees, so that the lists below the root use the
// same compression choice. The tests vary the order of the copies, the name, the compression and
// the length of the data.
struct Copie {
  const char* type;
  const char* bytes;
};
// The copies are written in vector order, which lets a test put a less wanted type first. Callers
// pass null for r because Fichier sets it.
struct Donnees {
  const char* name;  // null: no name
  std::vector<Copie> copies;
  ReglagesVorWeb* r;
};

// p must point to a Copie. The length comes from strlen, so the bytes may hold no zero and the
// terminator is not written: VORBYTES gives 8 bytes.
bool EcritFichier(void* p) {
  const auto* c = static_cast<const Copie*>(p);
  return WriteTagStr("type", c->type) && WriteChunkBytes("Data", c->bytes, static_cast<int32_t>(std::strlen(c->bytes)));
}
// p must point to a Donnees whose r is set. A null name writes no name tag at all, which differs
// from writing an empty one.
bool EcritListe(void* p) {
  auto* d = static_cast<Donnees*>(p);
  if (d->name && !WriteTagStr("name", d->name)) return false;
  for (Copie& c : d->copies)
    if (!WriteListVorWeb("File", FourCC("Fmid"), EcritFichier, &c, d->r)) return false;
  return true;
}
bool EcritRacine(void* p) {
  return WriteTagStr("version", "0.0.3") &&
         WriteListVorWeb("FileList", 0, EcritListe, p, static_cast<Donnees*>(p)->r);
}

// Takes d by value because r is a local: the pointer stored in the copy lives as long as the
// writing and never reaches the caller's data.
std::vector<uint8_t> Fichier(Donnees d, bool zip) {
  ReglagesVorWeb r{};
  r.compressData = zip;
  d.r = &r;
  return testsupport::BytesEcrits([&] { WriteListVorWeb("Vorweb", 0, EcritRacine, &d, &r); });
}

TEST(VorWebReader, DataFileNames) {
  struct Cas {
    // The ending decides, so a name with more text after vorweb.bin is refused, as is an html
    // page.
    const char* name;
    bool data;
  } cas[] = {{"score.vorweb.bin", true}, {"x.vorweb", true}, {"score.vorweb.html", false}, {"vorweb.bin.old", false}};
  for (const Cas& c : cas) EXPECT_EQ(IsVorWebFileName(c.name), c.data) << c.name;
}

TEST(VorWebReader, TheFirstAcceptedTypeWinsWhateverTheFileOrder) {
  for (bool zip : {false, true}) {
    SCOPED_TRACE(zip);
    const auto data = Fichier({"Ode", {{"xml", "<x/>"}, {"vor", "VORBYTES"}}, nullptr}, zip);
    std::vector<uint8_t> f;
    std::string nom;
    // The xml copy comes first in the data, yet vor wins because it comes first in the requested
    // list.
    ASSERT_TRUE(ExtractFileFromVorWebBytes(data, "vor,mus,xml", &f, &nom));
    EXPECT_EQ(std::string(f.begin(), f.end()), "VORBYTES");
    EXPECT_EQ(nom, "Ode.vor");
    // The leading comma does not stop the search, and mus has no copy here, so the choice moves on
    // to xml.
    ASSERT_TRUE(ExtractFileFromVorWebBytes(data, ",mus,xml", &f, &nom));
    EXPECT_EQ(nom, "Ode.xml");
    EXPECT_FALSE(ExtractFileFromVorWebBytes(data, "mus", &f, &nom));
    EXPECT_FALSE(ExtractFileFromVorWebBytes(data, "", &f, &nom));
  }
}

TEST(VorWebReader, AMissingOrUnsafeNameGivesUnknown) {
  // A refused name is replaced whole rather than cleaned up, while the extension still follows the
  // extracted type. Blanks and digits are accepted.
  struct Cas {
    const char* name;
    const char* gives;
  } cas[] = {{nullptr, "unknown.vor"},     {"../../etc/passwd", "unknown.vor"}, {"/abs", "unknown.vor"},
             {"a\\b", "unknown.vor"},      {"a\nb", "unknown.vor"},             {"Song 1", "Song 1.vor"}};
  for (const Cas& c : cas) {
    std::vector<uint8_t> f;
    std::string nom;
    ASSERT_TRUE(ExtractFileFromVorWebBytes(Fichier({c.name, {{"vor", "v"}}, nullptr}, false), "vor", &f, &nom));
    EXPECT_EQ(nom, c.gives) << (c.name ? c.name : "(none)");
  }
}

TEST(VorWebReader, PagesOpenOnlyWithAClosedMarker) {
  std::vector<uint8_t> d;
  ASSERT_TRUE(VorWebPageData("<script>var _varb64=\"QUJD\";</script>", &d));
  EXPECT_EQ(std::string(d.begin(), d.end()), "ABC");
  // The same base64 text without its closing quote and tag must not be decoded as if it were
  // complete.
  EXPECT_FALSE(VorWebPageData("<script>var _varb64=\"QUJD", &d));
  EXPECT_FALSE(VorWebPageData("<html></html>", &d));
}

TEST(VorWebReader, EveryCutOfADataFileIsReadSafely) {
  for (bool zip : {false, true}) {
    const auto data = Fichier({"Ode", {{"xml", "<x/>"}, {"vor", "VORBYTES"}}, nullptr}, zip);
    // Runs from no bytes at all to one byte short, so losing even the last byte has to make the
    // extraction fail.
    for (size_t n = 0; n < data.size(); ++n) {
      std::vector<uint8_t> cut(data.begin(), data.begin() + static_cast<long>(n)), f;
      std::string nom;
      EXPECT_FALSE(ExtractFileFromVorWebBytes(cut, "vor", &f, &nom)) << n;
      std::string dump;
      // Has no result to compare: the call just has to return on cut input. With n at 0 the data
      // pointer may be null and the size is 0.
      DumpChunks(0, cut.data(), static_cast<int32_t>(cut.size()), false, &dump);
    }
  }
}

TEST(VorWebReader, TheArchiveExtractionWritesTheEmbeddedScore) {
  testsupport::TempFolder dossier;
  const auto data = Fichier({"Ode", {{"vor", "VORBYTES"}}, nullptr}, true);
  const std::string bin = dossier.path + "/a.vorweb.bin";
  testsupport::WriteFile(bin, data.data(), data.size());
  const std::string sortie = dossier.path + "/out.vor";
  FILE* f = std::fopen(sortie.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(ExtraitPartitionArchiveWeb(bin.c_str(), f), 8);
  // Closing flushes the buffered bytes; reading the file back before that could find it
  // incomplete.
  std::fclose(f);
  EXPECT_EQ(testsupport::ReadFileText(sortie), "VORBYTES");
  // Opening with "wb" empties the file again, and a missing archive reports 0 bytes.
  f = std::fopen(sortie.c_str(), "wb");
  EXPECT_EQ(ExtraitPartitionArchiveWeb((dossier.path + "/missing").c_str(), f), 0);
  std::fclose(f);
}

}  // namespace

namespace {

// A page opened as the current stream gives its data as the read stream, which dumps as a tree.
TEST(VorWebReader, APageStreamBecomesItsDataStream) {
  testsupport::TempFolder dir;
  const auto data = Fichier({"Ode", {{"vor", "VORBYTES"}}, nullptr}, true);
  std::string b64;
  {
    Handle h = IxelNewHandle(static_cast<int32_t>(data.size()), FourCC("test"));
    std::memcpy(*h, data.data(), data.size());
    Handle e = EncodeBase64Handle(h, 0);
    // The text's length is taken from the handle, not from a terminator.
    b64.assign(*e, static_cast<size_t>(IxelGetHandleSize(e)));
    IxelDisposeHandle(e);
  }
  const struct {
    std::string page;
    bool opens;
  } cas[] = {{"<html><script>var _varb64=\"" + b64 + "\";</script></html>", true},
             {"<html><script>var _varb64=\"" + b64, false},
             {"<html></html>", false}};
  for (const auto& c : cas) {
    const std::string chemin = dir.File("p.vorweb.html");
    testsupport::WriteFileText(chemin, c.page);
    ASSERT_TRUE(OuvreFichier(chemin.c_str(), "rb"));
    ASSERT_EQ(OpenVorWebPageData(), c.opens) << c.page.substr(0, 40);
    // Holds whether or not the page opened: the page file is no longer the current file in either
    // case.
    EXPECT_EQ(GetFichierCourant(), nullptr);
    // A refused page has no data stream to read, so the loop skips the reading and the pop below.
    if (!c.opens) continue;
    EXPECT_EQ(LitFluxEntier(), data);
    // The dump still succeeds after the whole stream has been read just before.
    EXPECT_TRUE(DumpVorWebStream());
    // Pops the state of the data stream, so the next page starts from the earlier one.
    DepileEtatFlux();
  }
}

}  // namespace
