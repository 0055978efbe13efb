// The VorWeb page and data file of a small score, checked by outside readers: xmllint on the
// page, base64 on its data, a chunk reader of the tests' own on the tree, rsvg-convert on the
// page picture, node on the player script; the template's markers and a failed export.
#include "jukebox/VorWebExport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/TempsLecture.h"
#include "engine/files/CompressionBlocs.h"
#include "engine/files/DocumentFichier.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "formats/vector/SVGWriter.h"
#include "engine/files/PagesSVG.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Zoom.h"
#include "jukebox/CommandesJukebox.h"
#include "jukebox/ExportVorWeb.h"
#include "jukebox/ListeJukebox.h"
#include "jukebox/ProgrammeJukebox.h"
#include "jukebox/VorWebReader.h"
#include "support/ChunksVorWeb.h"
#include "support/FluxBytes.h"
#include "support/FilesAndPrograms.h"
#include "support/PagesMiseEnPage.h"
#include "support/PartitionAuxLimites.h"
#include "support/PartitionGravee.h"
#include "support/TempFolder.h"
#include "support/TestEnvironment.h"
#include "support/UnSeulCoeur.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

using testsupport::ChunkLu;

// A two-staff, eight-bar score and a temporary folder that receives whatever the tests write. The
// document's own path lies in that folder, but no file is put there at the start, so a listing
// shows what an export left behind.
class VorWebExport : public ::testing::Test {
 protected:
  // Must stay declared before doc. Members are initialised in order of declaration, and the
  // initialiser of doc calls Nouveau, which sets d; declared later, d would be reset to null
  // afterwards and TearDown would have nothing to release.
  DocumentPartition* d = nullptr;
  DocumentPartition& doc = *Nouveau();
  testsupport::TempFolder dossier;
  DocumentPartition* Nouveau() {
    testsupport::Limites l;
    l.staves = 2;
    l.measures = 8;
    l.barActions = 0;
    l.pageObjects = 0;
    d = testsupport::GenereDocumentLimites(l);
    return d;
  }
  void SetUp() override {
    ASSERT_NE(d->currentScore, nullptr);
    testsupport::PagesVides(d->currentScore, 2);
    // The page pictures are written through the installed SVG writer; TearDown puts an empty one
    // back so that later tests do not inherit it.
    InstalleDocumentSVG();
    // The name holds a space and the title holds markup characters and quotes, so that the page,
    // the file list and the extracted file's name are tried with text that needs care.
    std::snprintf(doc.path, sizeof doc.path, "%s/my song.vor", dossier.path.c_str());
    std::snprintf(doc.fichier.titles[0].text, sizeof doc.fichier.titles[0].text, "Ode <b>& \"joy\"");
    SetDossierSupportVorWeb((testsupport::SourceDir() + "/resources/Data").c_str());
  }
  void TearDown() override {
    SetDossierSupportVorWeb(nullptr);
    InstalleEcrivainSVG(EcrivainSVG{});
    // Frees the document that doc refers to, so nothing may use doc after this.
    testsupport::LibereDocumentLimites(d);
  }
  // The defaults without the rendered audio (no sound base here).
  static ReglagesVorWeb SansAudio() {
    ReglagesVorWeb r = ReglagesVorWebSansFichier();
    r.exportMp3 = 0;
    return r;
  }
  // The page's data, decoded by base64 and read by the tests' reader.
  bool Donnees(const std::string& page, std::vector<ChunkLu>* racine) {
    const std::string texte = testsupport::ReadFileText(page);
    // The marker _varb64=" is nine characters long, hence the 9 added below. The next quote ends
    // the data, since Base64 text holds no quote.
    const size_t debut = texte.find("_varb64=\"");
    if (debut == std::string::npos) return false;
    const size_t fin = texte.find('"', debut + 9);
    if (fin == std::string::npos) return false;
    const std::string b64 = dossier.path + "/data.b64", bin = dossier.path + "/data.bin";
    // The encoded and decoded data stay in the folder under names starting with data., which the
    // listing at the end of the page test allows for.
    testsupport::WriteFileText(b64, texte.substr(debut + 9, fin - debut - 9));
    if (testsupport::RunProgram({"base64", "-d", b64}, bin) != 0) return false;
    const auto octets = testsupport::ReadFile(bin);
    // The last argument unpacks compressed lists, so callers see the same tree whether or not the
    // export compressed it.
    return testsupport::LitChunks(octets.data(), octets.size(), racine, testsupport::DeballeVorWeb);
  }
  // Bare names, in whatever order the folder gives them; the tests look at them one by one or
  // check that there are none.
  std::vector<std::string> Fichiers() {
    std::vector<std::string> n;
    for (const auto& e : std::filesystem::directory_iterator(dossier.path)) n.push_back(e.path().filename());
    return n;
  }
};

TEST_F(VorWebExport, ThePageIsAcceptedByOutsideReadersAndCarriesTheTree) {
  const std::string page = dossier.path + "/my_song.vorweb.html";
  // The temporary data goes to a private folder that is gone afterwards.
  const std::string tmp = dossier.path + "/tmp";
  // Made inside the test's folder and empty, so anything the export forgets to remove shows up in
  // it.
  std::filesystem::create_directory(tmp);
  const char* avant = getenv("TMPDIR");
  // Copied because the pointer from getenv may no longer be valid once setenv has changed the
  // variable.
  const std::string ancien = avant ? avant : "";
  setenv("TMPDIR", tmp.c_str(), 1);
  ReglagesVorWeb r = SansAudio();
  const bool ecrite = ExportVorWebPage(&r, &doc, page.c_str());
  // Restored before the first assertion on the result. A failed ASSERT leaves the test at once,
  // and later tests would otherwise keep a temporary folder that no longer exists.
  if (avant) setenv("TMPDIR", ancien.c_str(), 1); else unsetenv("TMPDIR");
  ASSERT_TRUE(ecrite);
  EXPECT_TRUE(std::filesystem::is_empty(tmp));
  // Removed by hand so that the listing at the end of the test does not find it.
  std::filesystem::remove(tmp);
  const std::string erreurs = dossier.path + "/page.err";
  EXPECT_EQ(testsupport::RunProgram({"xmllint", "--html", "--nonet", "--noout", page}, "", erreurs), 0);
  // An exit code of 0 is not enough: the reader must also have printed no warning.
  EXPECT_EQ(testsupport::ReadFileText(erreurs), "");
  const std::string texte = testsupport::ReadFileText(page);
  EXPECT_NE(texte.find("<title>Ode &lt;b&gt;&amp; &quot;joy&quot;</title>"), std::string::npos);
  EXPECT_EQ(texte.find("<b>&"), std::string::npos);
  // Base64 has no dollar sign and neither does the title, so one found anywhere in the page is an
  // unreplaced marker.
  EXPECT_EQ(texte.find('$'), std::string::npos) << "a marker was left";

  std::vector<ChunkLu> racine;
  ASSERT_TRUE(Donnees(page, &racine));
  ASSERT_EQ(racine.size(), 1u);
  const ChunkLu& vorweb = racine[0];
  EXPECT_EQ(vorweb.type, "Vorweb");
  ASSERT_FALSE(vorweb.children.empty());
  // The version comes first, before the header and the lists that follow it.
  EXPECT_EQ(vorweb.children[0].tagName, "version");
  EXPECT_EQ(vorweb.Str("version"), "0.0.3");
  const ChunkLu* header = vorweb.Child("Header");
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->Str("platform"), "linux");
  // In the data the title is kept as typed; the escaping seen above belongs to the HTML page.
  EXPECT_EQ(header->Str("title"), "Ode <b>& \"joy\"");
  EXPECT_EQ(header->Str("uniqueId").size(), 8u);
  // The score has no composer and no remarks, and an empty text gives no tag at all, not an empty
  // one.
  EXPECT_EQ(header->Child("TagStr", "composer"), nullptr);
  EXPECT_EQ(header->Child("TagStr", "remarks"), nullptr);
  EXPECT_EQ(header->Str("commands"), "keyboard=yes;");
  ASSERT_NE(header->Child("TagLong", "audioQuality"), nullptr);
  EXPECT_EQ(header->Child("TagLong", "protectSave"), nullptr);

  const ChunkLu* score = vorweb.Child("Graphics") ? vorweb.Child("Graphics")->Child("Score") : nullptr;
  ASSERT_NE(score, nullptr);
  const ChunkLu* picture = score->Child("Picture");
  ASSERT_NE(picture, nullptr);
  // Kind 2 is a compressed list and kind 1 a plain one. The default settings compress the picture,
  // while the embedded file further down stays plain.
  EXPECT_EQ(picture->kind, 2);
  ASSERT_NE(picture->Child("Range"), nullptr);
  // The pages of the document laid out for the export.
  const ChunkLu* nombre = score->Child("TagLong", "numberOfPages");
  ASSERT_NE(nombre, nullptr);
  // Numbers are stored in four bytes, highest first, so for a count this small the last byte is
  // the whole value.
  ASSERT_EQ(nombre->tagValue.size(), 4u);
  EXPECT_GE(nombre->tagValue[3], 1);
  // The second number of Range is the last page, so the picture covers the pages up to the end of
  // the score.
  EXPECT_EQ(picture->Child("Range")->Int(1), nombre->tagValue[3]);
  const ChunkLu* svg = picture->Child("SvgFile");
  ASSERT_NE(svg, nullptr);
  const std::string fichierSvg = dossier.path + "/page.svg";
  testsupport::WriteFile(fichierSvg, svg->payload.data(), svg->payload.size());
  EXPECT_EQ(testsupport::RunProgram({"xmllint", "--nonet", "--noout", fichierSvg}), 0);
  // Well-formed XML could still be a picture that cannot be drawn, so a renderer has to accept it
  // too.
  EXPECT_EQ(testsupport::RunProgram({"rsvg-convert", "-o", dossier.path + "/page.png", fichierSvg}), 0);

  // Bar times: one a bar from 0 and a closing one at the score's end.
  const ChunkLu* synchro = vorweb.Child("Synchro");
  ASSERT_NE(synchro, nullptr);
  const ChunkLu* temps = synchro->Child("Score") ? synchro->Child("Score")->Child("AreaTime") : nullptr;
  ASSERT_NE(temps, nullptr);
  const PartitionHandle partition = doc.currentScore;
  // With no play order the bars are played once in written order. That is what makes the expected
  // count simple: eight bars give eight times and a closing one, nine in all.
  ASSERT_EQ((*partition)->playOrder, nullptr);
  ASSERT_EQ(temps->Count("Time"), (*partition)->measureCount + 1);
  // Below the first time, 0, so that the strict comparison in the loop also holds for the first
  // bar.
  int32_t precedent = -1;
  for (int i = 0; i <= (*partition)->measureCount; ++i) {
    const ChunkLu* t = temps->Child("Time", "", i);
    // Bars are numbered from 1, so the closing entry has number 9 here.
    EXPECT_EQ(t->Int(0), i + 1);
    EXPECT_GT(t->Int(1), precedent);
    precedent = t->Int(1);
  }
  EXPECT_EQ(temps->Child("Time")->Int(1), 0);
  const ChunkLu* duree = header->Child("TagLong", "duration");
  ASSERT_NE(duree, nullptr);
  const auto& v = duree->tagValue;
  ASSERT_EQ(v.size(), 4u);
  // After the loop precedent holds the closing time. It must equal the header's duration, put
  // together here from four bytes, highest first.
  EXPECT_EQ(precedent, static_cast<int32_t>((uint32_t{v[0]} << 24) | (uint32_t{v[1]} << 16) | (uint32_t{v[2]} << 8) | v[3]));

  // The native copy is the bytes the program writes for the document.
  const ChunkLu* file = vorweb.Child("FileList") ? vorweb.Child("FileList")->Child("File") : nullptr;
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->kind, 1);
  EXPECT_EQ(file->Str("type"), "vor");
  ASSERT_NE(file->Child("Data"), nullptr);
  EXPECT_GT(file->Child("Data")->payload.size(), 100u);
  EXPECT_EQ(vorweb.Child("FileList")->Str("name"), "my song");
  // The program's reader gives back exactly the embedded bytes, from the page itself.
  char nom[256];
  // The list names the kinds of file that are accepted. The handle returned belongs to the caller,
  // who disposes of it below.
  Handle copie = ExtractFileFromVorWeb(page.c_str(), "vor,mus,xml", nom, sizeof nom);
  ASSERT_NE(copie, nullptr);
  EXPECT_STREQ(nom, "my song.vor");
  // Size and contents are compared in one step, so a copy cut short or padded fails as well.
  EXPECT_EQ(std::vector<unsigned char>(*copie, *copie + IxelGetHandleSize(copie)), file->Child("Data")->payload);
  IxelDisposeHandle(copie);

  // Only the page remains beside its target and nothing under the temporary folder.
  for (const std::string& n : Fichiers())
    EXPECT_TRUE(n == "my_song.vorweb.html" || n.rfind("data.", 0) == 0 || n.rfind("page.", 0) == 0) << n;
}

TEST_F(VorWebExport, TheDisplayFlagsDecideTheGraphicsSection) {
  struct Cas {
    uint8_t score, lyrics;
    bool graphics, scoreList;
  } cas[] = {{0, 0, false, false}, {0, 1, true, false}, {1, 0, true, true}};
  // With neither display flag there is no Graphics chunk. Lyrics alone give Graphics without a
  // Score list, and the score flag gives both.
  for (const Cas& c : cas) {
    ReglagesVorWeb r = SansAudio();
    r.displayScore = c.score;
    r.displayLyrics = c.lyrics;
    // The picture stays uncompressed here; what is tested is which chunks are present.
    r.compressData = 0;
    const std::string bin = dossier.path + "/out.vorweb.bin";
    ASSERT_TRUE(ExportVorWebData(&r, &doc, bin.c_str())) << r.error;
    const auto octets = testsupport::ReadFile(bin);
    std::vector<ChunkLu> racine;
    ASSERT_TRUE(testsupport::LitChunks(octets.data(), octets.size(), &racine, testsupport::DeballeVorWeb));
    ASSERT_EQ(racine.size(), 1u);
    const ChunkLu* g = racine[0].Child("Graphics");
    EXPECT_EQ(g != nullptr, c.graphics) << int(c.score) << int(c.lyrics);
    EXPECT_EQ(g != nullptr && g->Child("Score") != nullptr, c.scoreList);
  }
}

TEST_F(VorWebExport, APathThatCannotBeWrittenFailsAndLeavesNoFile) {
  const std::string page = dossier.path + "/missing/x.vorweb.html";
  // The folder missing does not exist, so neither the page nor the data file can be created. The
  // empty listing also excludes a partial file left beside the target.
  EXPECT_FALSE(ExportVorWebPage(nullptr, &doc, page.c_str()));
  EXPECT_FALSE(ExportVorWebData(nullptr, &doc, page.c_str()));
  EXPECT_TRUE(Fichiers().empty());
  // A missing template fails before anything is written.
  SetDossierSupportVorWeb(dossier.path.c_str());
  // The support folder now points at the empty test folder, so no template is found there. The
  // target itself could be written, which leaves the template as the cause of the failure.
  EXPECT_FALSE(ExportVorWebPage(nullptr, &doc, (dossier.path + "/y.vorweb.html").c_str()));
  EXPECT_TRUE(Fichiers().empty());
}

TEST_F(VorWebExport, AnOriginalOfAnUnknownKindFailsTheExport) {
  std::snprintf(doc.path, sizeof doc.path, "%s/song.abc", dossier.path.c_str());
  ReglagesVorWeb r = SansAudio();
  const std::string bin = dossier.path + "/song.vorweb.bin";
  // Embedding the original is on in the default settings, and .abc is not a kind the export can
  // embed. The whole export is refused with a message in the record, and no file stays behind.
  EXPECT_FALSE(ExportVorWebData(&r, &doc, bin.c_str()));
  EXPECT_STREQ(r.error, ": Can't embed original file");
  EXPECT_TRUE(Fichiers().empty());
  // Without the original, the native copy is embedded for a document of another kind.
  r.embedOriginal = 0;
  // The document's path still ends in .abc. The native copy is written from the score in memory,
  // so the path's kind does not stop it.
  r.embedVOR = 1;
  ASSERT_TRUE(ExportVorWebData(&r, &doc, bin.c_str())) << r.error;
  const auto octets = testsupport::ReadFile(bin);
  std::vector<ChunkLu> racine;
  ASSERT_TRUE(testsupport::LitChunks(octets.data(), octets.size(), &racine, testsupport::DeballeVorWeb));
  const ChunkLu* liste = racine[0].Child("FileList");
  ASSERT_NE(liste, nullptr);
  EXPECT_EQ(liste->Count("File"), 1);
  EXPECT_EQ(liste->Child("File")->Str("type"), "vor");
}

TEST_F(VorWebExport, TheCopiesAreEmbeddedByKindAndOutsideReadersAcceptThem) {
  const std::string bin = dossier.path + "/out.vorweb.bin";
  // Exports with the given settings and returns the FileList by value: the tree is local to the
  // lambda, so a pointer into it would dangle. A missing list gives an empty chunk with no File in
  // it. EXPECT is used because ASSERT needs a function that returns nothing.
  auto liste = [&](ReglagesVorWeb& r) {
    EXPECT_TRUE(ExportVorWebData(&r, &doc, bin.c_str())) << r.error;
    const auto octets = testsupport::ReadFile(bin);
    std::vector<ChunkLu> racine;
    EXPECT_TRUE(testsupport::LitChunks(octets.data(), octets.size(), &racine, testsupport::DeballeVorWeb));
    const ChunkLu* l = racine.empty() ? nullptr : racine[0].Child("FileList");
    return l ? *l : ChunkLu{};
  };
  // A saved, unchanged song.vor goes as it is on disk; a changed one as a fresh copy.
  const std::string vor = dossier.path + "/song.vor";
  // These bytes are no real score, so finding them in the export proves that the file was copied
  // from disk and not written anew.
  testsupport::WriteFileText(vor, "bytes on disk");
  std::snprintf(doc.path, sizeof doc.path, "%s", vor.c_str());
  ReglagesVorWeb r = SansAudio();
  r.embedXML = 1;
  doc.modified = 0;
  ChunkLu l = liste(r);
  // The original comes first and the MusicXML copy second; the checks below rely on that order.
  ASSERT_EQ(l.Count("File"), 2);
  EXPECT_EQ(l.Child("File", "", 0)->Str("type"), "vor");
  EXPECT_EQ(std::string(l.Child("File")->Child("Data")->payload.begin(), l.Child("File")->Child("Data")->payload.end()),
            "bytes on disk");
  // The MusicXML copy is what an outside reader accepts.
  const ChunkLu* xml = l.Child("File", "", 1);
  ASSERT_NE(xml, nullptr);
  EXPECT_EQ(xml->Str("type"), "xml");
  const std::string fxml = dossier.path + "/copy.xml";
  testsupport::WriteFileText(fxml, std::string(xml->Child("Data")->payload.begin(), xml->Child("Data")->payload.end()));
  EXPECT_EQ(testsupport::RunProgram({"xmllint", "--nonet", "--noout", fxml}), 0);
  // With unsaved changes the file on disk is out of date, so the same settings must now give a
  // fresh native copy and not the bytes on disk.
  doc.modified = 1;
  l = liste(r);
  EXPECT_NE(std::string(l.Child("File")->Child("Data")->payload.begin(), l.Child("File")->Child("Data")->payload.end()),
            "bytes on disk");
  EXPECT_GT(l.Child("File")->Child("Data")->payload.size(), 100u);
  // A document of a kind the copies hold is not embedded twice.
  const std::string mid = dossier.path + "/song.mid";
  testsupport::WriteFileText(mid, "MThd");
  std::snprintf(doc.path, sizeof doc.path, "%s", mid.c_str());
  doc.modified = 0;
  r.embedXML = 0;
  // The original and the MIDI copy are both asked for and are of the same kind, so one File is
  // expected, not two.
  r.embedMID = 1;
  l = liste(r);
  EXPECT_EQ(l.Count("File"), 1);
  EXPECT_EQ(l.Child("File")->Str("type"), "mid");
  // The compressed MusicXML copy is an archive that unzip accepts, holding the score's text.
  r.embedMID = 0;
  r.embedMXL = 1;
  l = liste(r);
  // The path is still song.mid, so the original is at index 0 and the added copy at index 1. The
  // PDF step below has the same layout.
  ASSERT_EQ(l.Count("File"), 2);
  const ChunkLu* copie = l.Child("File", "", 1);
  EXPECT_EQ(copie->Str("type"), "mxl");
  const std::string mxl = dossier.path + "/copy.mxl";
  const std::vector<uint8_t>& zip = copie->Child("Data")->payload;
  testsupport::WriteFileText(mxl, std::string(zip.begin(), zip.end()));
  // The archive test checks the stored checksums; the extraction below is needed to look at the
  // files themselves.
  EXPECT_EQ(testsupport::RunProgram({"unzip", "-tq", mxl}), 0);
  const std::string extrait = dossier.path + "/mxl";
  ASSERT_EQ(testsupport::RunProgram({"unzip", "-q", mxl, "-d", extrait}), 0);
  // The score inside the archive is named after the document: song.mid gives song.xml.
  EXPECT_EQ(testsupport::RunProgram({"xmllint", "--nonet", "--noout", extrait + "/song.xml"}), 0);
  EXPECT_TRUE(std::filesystem::exists(extrait + "/META-INF/container.xml"));
  std::filesystem::remove_all(extrait);
  std::filesystem::remove(mxl);
  // The PDF copy of the pages passes qpdf's check.
  r.embedMXL = 0;
  r.embedPDF = 1;
  l = liste(r);
  ASSERT_EQ(l.Count("File"), 2);
  const ChunkLu* pdf = l.Child("File", "", 1);
  EXPECT_EQ(pdf->Str("type"), "pdf");
  const std::string fpdf = dossier.path + "/copy.pdf";
  const std::vector<uint8_t>& octetsPdf = pdf->Child("Data")->payload;
  testsupport::WriteFileText(fpdf, std::string(octetsPdf.begin(), octetsPdf.end()));
  EXPECT_EQ(testsupport::RunProgram({"qpdf", "--check", fpdf}), 0);
  std::filesystem::remove(fpdf);
  for (const std::string& n : Fichiers()) EXPECT_EQ(n.find("xxxx"), std::string::npos) << n;
}

TEST_F(VorWebExport, TheMetronomeTicksGoIntoTheNoteList) {
  ReglagesVorWeb r = SansAudio();
  r.metronome = 1;
  // The keyboard display needs the notes of the staves. With it off, the metronome is the sole
  // reason for a NoteList, and so its list is the only child.
  r.seeKeyboard = 0;
  const std::string bin = dossier.path + "/out.vorweb.bin";
  ASSERT_TRUE(ExportVorWebData(&r, &doc, bin.c_str())) << r.error;
  const auto octets = testsupport::ReadFile(bin);
  std::vector<ChunkLu> racine;
  ASSERT_TRUE(testsupport::LitChunks(octets.data(), octets.size(), &racine, testsupport::DeballeVorWeb));
  const ChunkLu* synchro = racine[0].Child("Synchro");
  ASSERT_NE(synchro, nullptr);
  const ChunkLu* notes = synchro->Child("Score") ? synchro->Child("Score")->Child("NoteList") : nullptr;
  ASSERT_NE(notes, nullptr);
  ASSERT_EQ(notes->children.size(), 1u) << "only the Metronom list";
  const ChunkLu& m = notes->children[0];
  EXPECT_EQ(m.type, "Metronom");
  // The ticks are whole 5-byte events in time order, a bell first (their bytes are checked
  // by the metronome pass's own tests).
  ASSERT_FALSE(m.children.empty()) << "the metronome's own staves give the ticks";
  ASSERT_EQ(m.children[0].payload.size(), 5u);
  // An event is a four-byte time followed by one byte for the kind of tick; 2 is the bell that
  // opens the first bar.
  EXPECT_EQ(m.children[0].payload[4], 2);
  int32_t avant = -1;
  for (const ChunkLu& e : m.children) {
    EXPECT_EQ(e.type, "Event");
    ASSERT_EQ(e.payload.size(), 5u);
    // The times are strictly increasing, so two ticks at the same moment would fail. Starting from
    // -1 lets the first tick be at 0.
    EXPECT_GT(e.Int(0), avant);
    avant = e.Int(0);
  }
  // Without the metronome nor the keyboard there is no NoteList.
  r.metronome = 0;
  ASSERT_TRUE(ExportVorWebData(&r, &doc, bin.c_str())) << r.error;
  const auto sans = testsupport::ReadFile(bin);
  // Emptied so that the tree holds the second export alone.
  racine.clear();
  ASSERT_TRUE(testsupport::LitChunks(sans.data(), sans.size(), &racine, testsupport::DeballeVorWeb));
  const ChunkLu* s2 = racine[0].Child("Synchro");
  // The absence may show at three levels: no Synchro, no Score in it, or a Score without a
  // NoteList.
  EXPECT_TRUE(s2 == nullptr || s2->Child("Score") == nullptr || s2->Child("Score")->Child("NoteList") == nullptr);
}

int gPagesRendues = 0;
// Stands in for the real page export: 1000 zero bytes for each page asked for, so the estimates
// can be worked out by hand. Both ends of the range count, so pages 1 to 20 are 20 pages. The
// caller receives the handle.
Handle MilleOctetsParPage(DocumentPartition*, int32_t first, int32_t last, int32_t*) {
  gPagesRendues = last - first + 1;
  return IxelNewHandleClear(1000 * gPagesRendues, FourCC("test"));
}

TEST_F(VorWebExport, TheEstimateRendersAtMostTwentyPagesOnce) {
  ReglagesVorWeb r{};
  r.displayScore = 1;
  r.pageCount = 25;
  gPagesRendues = 0;
  // Two pictures of the main view's size (the views and the page itself), 25 pages from 20.
  EXPECT_EQ(EstimateSizeVorWeb(&r, &doc, nullptr, MilleOctetsParPage), 2u * 25 * 1000);
  EXPECT_EQ(gPagesRendues, 20);
  gPagesRendues = 0;
  EXPECT_EQ(EstimateSizeVorWeb(&r, &doc, nullptr, MilleOctetsParPage), 2u * 25 * 1000);
  // Asking again with the same settings must give the same size without a call to the renderer,
  // hence the count that stays at 0.
  EXPECT_EQ(gPagesRendues, 0) << "the size is kept";
  // Fewer pages are rendered whole; zipped pictures count 0.12 of their size.
  ReglagesVorWeb q{};
  // A new record, so that nothing kept from the first estimate is used.
  q.displayScore = q.compressData = 1;
  q.pageCount = 3;
  // Three pages are 3000 bytes, two pictures are 6000, and 0.12 of that is about 720. The expected
  // value is computed with the same expression so that rounding down gives the same result.
  EXPECT_EQ(EstimateSizeVorWeb(&q, &doc, nullptr, MilleOctetsParPage), static_cast<uint32_t>(2 * 3000 * 0.12));
  EXPECT_EQ(gPagesRendues, 3);
  // The page adds the player script and a third for the Base64.
  ReglagesVorWeb p{};
  // Neither display flag is set, so no picture enters the estimate and no renderer is needed,
  // which is why null is passed for it below.
  p.pageWanted = 1;
  p.metronome = 1;
  const double secondes = TicksEnMillisecondes(doc.currentScore, GetTempsFinPartition(doc.currentScore), 1) / 1000.0;
  const double script = static_cast<double>(testsupport::ReadFile(testsupport::SourceDir() + "/resources/Data/vorweb_script.js").size());
  // The metronome is counted as 54 bytes for each second of music. A ten-second score would give
  // 540 bytes plus the script, and the total grows by a third because Base64 writes three bytes as
  // four characters.
  EXPECT_EQ(EstimateSizeVorWeb(&p, &doc, nullptr, nullptr), static_cast<uint32_t>((secondes * 54 + script) * 4.0 / 3.0));
}

TEST(VorWebModele, MarkersAreReplacedEverywhereAndEscapedForThePage) {
  ValeursPageVorWeb v;
  v.title = "a<b>&c";
  v.fileName = "x\"y.vor";
  // Markup is put in the host value to show that it does not reach the page: the script address in
  // the expected text is fixed and holds nothing of it.
  v.host = "evil.test/\"><script>";
  v.id = "0000abcd";
  // The data itself contains a marker. It must come out unchanged, which shows that text already
  // inserted is not searched again.
  v.dataBase64 = "QUJD$DATA$";
  v.scriptBase64 = "c2NyaXB0";
  // The data marker stands twice and both places are filled. The title is accepted under two
  // marker names, in French and in English.
  const std::string page = RemplitModeleVorWeb(
      "$DATA$|$DATA$|$TITRE$|$TITLE$|$FILENAME$|$ID$|<a href=\"$SCRIPTURL$\">|$SCRIPT$", v);
  EXPECT_EQ(page, "QUJD$DATA$|QUJD$DATA$|a&lt;b&gt;&amp;c|a&lt;b&gt;&amp;c|x&quot;y.vor|0000abcd|"
                  "<a href=\"https://www.tessaro.app/cgi-bin/js.pl?vorweb\">|c2NyaXB0");
  const std::string id = IdentifiantVorWeb();
  // Eight lowercase hexadecimal digits, the same length as the uniqueId checked in the exported
  // header.
  ASSERT_EQ(id.size(), 8u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
}

// The script finds the page picture in plain and in packed lists: its bytes are those the
// program's own unpacker gives.
TEST_F(VorWebExport, ThePlayerScriptReadsTheExportedData) {
  // Without node nothing here can be checked, so the test is reported as skipped and not as
  // passed.
  if (testsupport::RunProgram({"node", "--version"}, "/dev/null", "/dev/null") != 0) GTEST_SKIP() << "no node";
  const std::string js = dossier.path + "/check.js";
  // A small driver for the player script. Its arguments are the script, the data file and the file
  // for the picture. It puts the data in _varb64, as the page does, before loading the script,
  // then walks the chunk tree with the script's own functions. Exit code 1 means that the version
  // or the picture was not found; the three click times go to standard output.
  testsupport::WriteFileText(
      js, "globalThis._varb64 = require('fs').readFileSync(process.argv[3]).toString('base64');\n"
          "const v = require(require('path').resolve(process.argv[2]));\n"
          "const root = v.load(globalThis._varb64);\n"
          "const svg = v.child(v.child(v.child(v.child(root, 'Graphics'), 'Score'), 'Picture'), 'SvgFile');\n"
          "if (v.tagStr(root, 'version') !== '0.0.3' || !svg) process.exit(1);\n"
          "require('fs').writeFileSync(process.argv[4], svg.bytes);\n"
          "process.stdout.write(v.clickArea(1) + ' ' + v.clickArea(3) + ' ' + v.clickArea(99));\n");
  // The picture is plain in the first round and compressed in the second, so the second also goes
  // through the script's unpacker.
  for (uint8_t zip : {0, 1}) {
    SCOPED_TRACE(int(zip));
    ReglagesVorWeb r = SansAudio();
    r.compressData = zip;
    const std::string bin = dossier.path + "/s.vorweb.bin", svg = dossier.path + "/s.svg";
    ASSERT_TRUE(ExportVorWebData(&r, &doc, bin.c_str())) << r.error;
    const std::string erreurs = dossier.path + "/node.err", sortie = dossier.path + "/node.out";
    EXPECT_EQ(testsupport::RunProgram(
                  {"node", js, testsupport::SourceDir() + "/resources/Data/vorweb_script.js", bin, svg}, sortie, erreurs),
              0)
        << testsupport::ReadFileText(erreurs);
    const auto octets = testsupport::ReadFile(bin);
    std::vector<ChunkLu> racine;
    ASSERT_TRUE(testsupport::LitChunks(octets.data(), octets.size(), &racine, testsupport::DeballeVorWeb));
    // A click on bar 3 reports the time the data gives that bar.
    const ChunkLu* temps = racine[0].Child("Synchro")->Child("Score")->Child("AreaTime");
    ASSERT_NE(temps, nullptr);
    // Bar 1 starts at 0. Bar 3 is at index 2 of the list, which counts from 0. Bar 99 does not
    // exist in an eight-bar score and gives -1.
    EXPECT_EQ(testsupport::ReadFileText(sortie),
              "0 " + std::to_string(temps->Child("Time", "", 2)->Int(1)) + " -1");
    const ChunkLu* picture = racine[0].Child("Graphics")->Child("Score")->Child("Picture");
    EXPECT_EQ(picture->kind, zip ? 2 : 1);
    ASSERT_NE(picture->Child("SvgFile"), nullptr);
    // The script's output is compared with the payload from the tests' reader, so both ways of
    // reading must agree to the byte.
    EXPECT_EQ(testsupport::ReadFile(svg), picture->Child("SvgFile")->payload);
  }
}

// Over several blocks, long matches, literals and far positions, the script's unpacker
// gives the bytes the program packed.
TEST(VorWebScript, UnpacksWhatTheProgramPacks) {
  if (testsupport::RunProgram({"node", "--version"}, "/dev/null", "/dev/null") != 0) GTEST_SKIP() << "no node";
  testsupport::TempFolder dossier;
  std::string texte;
  // A fixed seed gives the same text on every run, so a failure can be repeated. The
  // multiplication wraps around, which is well defined for unsigned numbers.
  uint32_t x = 12345;
  // Mixes three kinds of content until 400000 bytes are reached: runs of one letter, 1 to 300
  // long; copies of 40 to 239 bytes taken from 1001 to 8000 bytes back; and single bytes of any
  // value. Copies wait until there are more than 9000 bytes, so their start cannot fall before the
  // beginning of the text.
  for (int i = 0; texte.size() < 400000; ++i) {
    x = x * 1103515245u + 12345u;
    // The test for 7 comes first, so a number divisible by both 7 and 3 makes a run and not a
    // copy.
    if (x % 7 == 0) texte += std::string(1 + x % 300, static_cast<char>('a' + x % 26));
    else if (x % 3 == 0 && texte.size() > 9000) texte += texte.substr(texte.size() - 8000 + x % 7000, 40 + x % 200);
    else texte += static_cast<char>(x >> 24);
  }
  Handle h = CompresseBlocLZH(texte.data(), static_cast<int32_t>(texte.size()));
  ASSERT_NE(h, nullptr);
  const std::string paquet = dossier.path + "/p.bin", plat = dossier.path + "/plain.bin", js = dossier.path + "/u.js";
  // The block must be written out before the handle is disposed of below.
  testsupport::WriteFile(paquet, *h, static_cast<size_t>(IxelGetHandleSize(h)));
  // Makes sure that the text was really packed; a block stored as it is would try little of the
  // unpacker.
  EXPECT_LT(IxelGetHandleSize(h), static_cast<int32_t>(texte.size()));
  IxelDisposeHandle(h);
  // The block starts with the plain size in four bytes, highest first, and the packed data begins
  // at offset 8. The unpacker is given that data and the size to produce.
  testsupport::WriteFileText(
      js, "const v = require(require('path').resolve(process.argv[2]));\n"
          "const p = require('fs').readFileSync(process.argv[3]);\n"
          "const n = p.readUInt32BE(0);\n"
          "require('fs').writeFileSync(process.argv[4], v.unpackLZH(p.subarray(8), n));\n");
  const std::string erreurs = dossier.path + "/node.err";
  ASSERT_EQ(testsupport::RunProgram({"node", js, testsupport::SourceDir() + "/resources/Data/vorweb_script.js", paquet,
                                     plat},
                                    "", erreurs),
            0)
      << testsupport::ReadFileText(erreurs);
  // Compared inside EXPECT_TRUE so that a difference does not print some 400000 bytes of mixed
  // data twice.
  EXPECT_TRUE(testsupport::ReadFileText(plat) == texte);
}

}  // namespace

namespace {

TEST_F(VorWebExport, ATrackWithoutAudioFormatHoldsOnlyItsName) {
  ReglagesVorWeb r = SansAudio();
  bool ok = false;
  // The bytes the track writer produces are caught in memory, so it can be tried without a whole
  // export around it.
  const auto bytes = testsupport::BytesEcrits([&] { ok = WriteAudioVorWeb(&doc, &r, 1); });
  EXPECT_TRUE(ok);
  ChunkLu track;
  // The chunks are read into the children of an empty chunk, so that the lookups by name work on
  // them as on any list.
  ASSERT_TRUE(testsupport::LitChunks(bytes.data(), bytes.size(), &track.children, testsupport::DeballeVorWeb));
  ASSERT_EQ(track.children.size(), 1u);
  EXPECT_FALSE(track.Str("name").empty());
  // A kind without exporter is refused before anything is written.
  const auto refus = testsupport::BytesEcrits([&] { ok = EmbedMusicalFileVorWeb("Data", &doc, FourCC("Unkn"), &r); });
  EXPECT_FALSE(ok);
  EXPECT_TRUE(refus.empty());
}

}  // namespace

namespace {

TEST_F(VorWebExport, TheViewsZoomAndModeChangeNeitherThePagesNorTheViewAfterwards) {
  // This test uses an engraved score of its own in place of the fixture's, so it must release it
  // itself at the end.
  DocumentPartition* g = testsupport::GenerePartitionGravee();
  ASSERT_NE(g->currentScore, nullptr);
  std::snprintf(g->path, sizeof g->path, "%s/engraved.vor", dossier.path.c_str());
  InitReglagesPageDocument(g);
  g->fichier.paper[0] = g->fichier.paper[1] = Rect{0, 0, 842, 595};
  g->documentScale = 1.0f;
  // The Score list's page count and picture frame, and the bar areas.
  auto pages = [&](const char* nom) {
    ReglagesVorWeb r = SansAudio();
    r.compressData = 0;
    const std::string bin = dossier.path + "/" + nom;
    EXPECT_TRUE(ExportVorWebData(&r, g, bin.c_str())) << r.error;
    const auto octets = testsupport::ReadFile(bin);
    std::vector<ChunkLu> racine;
    EXPECT_TRUE(testsupport::LitChunks(octets.data(), octets.size(), &racine, testsupport::DeballeVorWeb));
    const ChunkLu* graphics = racine.empty() ? nullptr : racine[0].Child("Graphics");
    const ChunkLu* s = graphics ? graphics->Child("Score") : nullptr;
    const ChunkLu* pic = s ? s->Child("Picture") : nullptr;
    const ChunkLu* zones = s ? s->Child("AreaList") : nullptr;
    EXPECT_TRUE(zones != nullptr && zones->Count("Area") == (*g->currentScore)->measureCount) << nom << " " << (zones ? zones->Count("Area") : -1) << " " << (zones ? zones->kind : -1) << " " << (zones ? zones->payload.size() : 0);
    std::vector<unsigned char> v;
    for (const ChunkLu* c : {s ? s->Child("TagLong", "numberOfPages") : nullptr, pic ? pic->Child("Frame") : nullptr, zones})
      if (c != nullptr) v.insert(v.end(), c->payload.begin(), c->payload.end());
    return v;
  };
  const auto cent = pages("a.vorweb.bin");
  // Without this, comparisons between empty results would pass and prove nothing.
  ASSERT_FALSE(cent.empty());
  PartitionHandle score = g->currentScore;
  SetViewZoom(score, 200);
  EXPECT_EQ(pages("b.vorweb.bin"), cent);
  // The export lays the pages out in its own way, so the view's zoom has to be put back
  // afterwards, not just ignored.
  EXPECT_EQ((*score)->resolutionH, 200);
  EXPECT_EQ(GetVueMode(score), 0);
  SetViewZoom(score, 72);
  // Changes the view mode as well as the zoom, so that this export starts from a view unlike the
  // first one in both respects.
  BasculeVueMode1(g);
  EXPECT_EQ(pages("c.vorweb.bin"), cent);
  EXPECT_EQ(GetVueMode(g->currentScore), 1);
  // TearDown frees the fixture's document and knows nothing of this one.
  testsupport::LiberePartitionGravee(g);
}

}  // namespace

namespace {

// The page picture is the page the layout placed its items on (the paper enlarged by the
// page scale): an ABC tune of one short page, loaded as the program loads it, has every item
// inside the picture's frame and its title in the middle.
class PageVorWebAbc : public jukeboxtest::ProgrammeJukebox {
 protected:
  // The document is closed before the base class takes down the program it was loaded into. A test
  // that closes it earlier sets doc to null so that it is not closed twice.
  void TearDown() override {
    InstalleEcrivainSVG(EcrivainSVG{});
    if (doc != nullptr) FermePartitionTemporaire(doc);
    ProgrammeJukebox::TearDown();
  }
  DocumentPartition* doc = nullptr;
  // Static because the writer's callbacks capture nothing and so cannot reach a member of the test
  // object.
  static inline Rect cadre{};
};

TEST_F(PageVorWebAbc, ThePagePictureHoldsTheWholeLaidOutPage) {
  testsupport::WriteFileText(dir.File("air.abc"),
                             "X:1\nT:Short Air\nM:4/4\nL:1/4\nK:C\nCDEF|GABc|cBAG|FEDC|\nw:a b c d e f g h i j k l m n o p\n");
  SetReponseConfirmation(false);
  ASSERT_GT(AjouteFichierJukebox("air.abc", false, false), 0);
  doc = ChargePartitionEntree(EntreeJukebox(GetListeJukebox(), 0), true);
  ASSERT_NE(doc, nullptr);
  // A writer that draws nothing and notes the frame of the picture it is given, which is the page
  // as the export sees it.
  EcrivainSVG releve{};
  releve.commence = [](Handle) {};
  releve.place = [](Handle, Handle picture, const Rect*) { GetPictureFrame(reinterpret_cast<PicHandle>(picture), &cadre); };
  releve.termine = [](Handle, const Rect*) {};
  InstalleEcrivainSVG(releve);
  // Cleared just before the export, so the width checked below can only come from this call.
  cadre = Rect{};
  Rect etendue{};
  Handle h = ExportePagesSVG(doc, 1, 1, &etendue);
  ASSERT_NE(h, nullptr);
  IxelDisposeHandle(h);
  const Rect f = cadre;
  ASSERT_GT(f.right - f.left, 0);
  PartitionHandle score = doc->currentScore;
  bool titre = false;
  // Pages count from 0 here but from 1 in the export call above, so page 0 is the page just
  // exported.
  for (int32_t i = 0; i < NbItemsPage(score, 0); ++i) {
    const ItemMiseEnPage* it = GetItemPage(score, 0, i);
    if (it == nullptr) continue;
    SCOPED_TRACE(it->kind);
    EXPECT_GE(it->frame.left, f.left);
    EXPECT_LE(it->frame.right, f.right);
    EXPECT_LE(it->frame.bottom, f.bottom);
    if (it->kind != ItemTitre) continue;
    titre = true;
    // The middle of the title and the middle of the picture may differ by one unit, which leaves
    // room for rounding.
    EXPECT_NEAR((it->frame.left + it->frame.right) / 2.0, (f.left + f.right) / 2.0, 1.0);
  }
  // The loop checks the title if it meets one; this makes sure that it did.
  EXPECT_TRUE(titre);
  // The bar areas on that picture: within its 1000 units, the first system's last bar
  // ending near the right margin.
  InstalleDocumentSVG();
  ReglagesVorWeb r = ReglagesVorWebSansFichier();
  r.exportMp3 = r.compressData = r.embedOriginal = 0;
  SetDossierSupportVorWeb((testsupport::SourceDir() + "/resources/Data").c_str());
  const std::string bin = dir.File("air.vorweb.bin");
  const bool ecrit = ExportVorWebData(&r, doc, bin.c_str());
  // Reset before the result is asserted, so that a failure does not leave the folder set for later
  // tests.
  SetDossierSupportVorWeb(nullptr);
  ASSERT_TRUE(ecrit) << r.error;
  const auto octets = testsupport::ReadFile(bin);
  std::vector<ChunkLu> racine;
  ASSERT_TRUE(testsupport::LitChunks(octets.data(), octets.size(), &racine, testsupport::DeballeVorWeb));
  const ChunkLu* graphics = racine[0].Child("Graphics");
  const ChunkLu* zones = graphics && graphics->Child("Score") ? graphics->Child("Score")->Child("AreaList") : nullptr;
  ASSERT_NE(zones, nullptr);
  int32_t droite = 0;
  for (const ChunkLu& a : zones->children) {
    const ChunkLu* c = a.Child("Frame");
    if (c == nullptr) continue;
    // The third number of a frame is its right edge, on a scale where the picture is 1000 wide.
    EXPECT_LE(c->Int(2), 1000);
    droite = std::max(droite, c->Int(2));
  }
  // The areas must also reach far enough: if they were computed for a wider page than the picture
  // shows, they would stop well short of the margin and still pass the upper limit.
  EXPECT_GT(droite, 850);
}

// The note list's play may be made while the page picture is packed on a worker; the play must
// not move the bar areas written after the picture: a tune loaded as the program loads it gives
// the same areas and notes as the export that packs in place (the process held to one core).
TEST_F(PageVorWebAbc, PackingBesideTheNotePassKeepsTheAreasAndNotes) {
  testsupport::WriteFileText(dir.File("air.abc"), "X:1\nT:Air\nM:4/4\nL:1/4\nK:C\nCDEF|GABc|\n");
  SetReponseConfirmation(false);
  ASSERT_GT(AjouteFichierJukebox("air.abc", false, false), 0);
  InstalleDocumentSVG();
  SetDossierSupportVorWeb((testsupport::SourceDir() + "/resources/Data").c_str());
  std::vector<ChunkLu> lus[2];
  for (int k = 0; k < 2; ++k) {
    // A fresh load each time: an earlier export's play may have changed the layout.
    doc = ChargePartitionEntree(EntreeJukebox(GetListeJukebox(), 0), true);
    ASSERT_NE(doc, nullptr);
    // Compression stays on as in the default settings, because the packing is what may run beside
    // the note pass. Audio and the original are left out, as they play no part here.
    ReglagesVorWeb r = ReglagesVorWebSansFichier();
    r.exportMp3 = r.embedOriginal = 0;
    const std::string bin = dir.File("air.vorweb.bin");
    bool ecrit = false;
    if (k == 0) {
      // Holds the process to one core for the length of this block, so the second round runs
      // without the limit.
      testsupport::UnSeulCoeur un;
      ASSERT_TRUE(un.tenu);
      ecrit = ExportVorWebData(&r, doc, bin.c_str());
    } else {
      ecrit = ExportVorWebData(&r, doc, bin.c_str());
    }
    ASSERT_TRUE(ecrit) << r.error;
    // Closed inside the loop because the next round loads the tune again; the null keeps TearDown
    // from closing it a second time.
    FermePartitionTemporaire(doc);
    doc = nullptr;
    const auto octets = testsupport::ReadFile(bin);
    ASSERT_TRUE(testsupport::LitChunks(octets.data(), octets.size(), &lus[k], testsupport::DeballeVorWeb));
  }
  SetDossierSupportVorWeb(nullptr);
  // The four numbers of each area's frame, in file order, so a bar that moved or changed places
  // shows up as a difference. A missing list gives an empty result.
  auto zones = [](const std::vector<ChunkLu>& racine) {
    std::vector<std::vector<int32_t>> v;
    const ChunkLu* g = racine.empty() ? nullptr : racine[0].Child("Graphics");
    const ChunkLu* l = g && g->Child("Score") ? g->Child("Score")->Child("AreaList") : nullptr;
    // The choice between the list and an empty vector yields a temporary copy, which the range
    // loop keeps alive until it ends.
    for (const ChunkLu& a : l ? l->children : std::vector<ChunkLu>{})
      if (const ChunkLu* c = a.Child("Frame")) v.push_back({c->Int(0), c->Int(1), c->Int(2), c->Int(3)});
    return v;
  };
  // The raw bytes of the Note chunks, staff after staff. Chunks of other types in a staff are
  // passed over.
  auto notes = [](const std::vector<ChunkLu>& racine) {
    const ChunkLu* s = racine.empty() ? nullptr : racine[0].Child("Synchro");
    const ChunkLu* n = s && s->Child("Score") ? s->Child("Score")->Child("NoteList") : nullptr;
    std::vector<std::vector<unsigned char>> v;
    for (const ChunkLu& staff : n ? n->children : std::vector<ChunkLu>{})
      for (const ChunkLu& c : staff.children)
        if (c.type == "Note") v.push_back(c.payload);
    return v;
  };
  // Two exports without areas would be equal as well, so the first must have some.
  EXPECT_FALSE(zones(lus[0]).empty());
  EXPECT_EQ(zones(lus[0]), zones(lus[1]));
  // Two bars of four quarter notes make eight, which shows that the note pass really ran before
  // the two exports are compared.
  EXPECT_EQ(notes(lus[0]).size(), 8u);
  EXPECT_EQ(notes(lus[0]), notes(lus[1]));
}

}  // namespace
