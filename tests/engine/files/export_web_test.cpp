/*
 * Checks the web export by replacing its settings, dialog, writer, save-panel, warning and
 * recompute hooks with fakes that log to one shared journal. ExporteArchiveWeb runs the options
 * dialog, then the save panel, then the writer, then the recompute, and the tests compare the
 * whole journal, so a missing, extra or reordered step fails. The fixture installs the fakes
 * before each test and replaces them with empty hook tables afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/hooks/RappelsModules.h"
#include "engine/files/ExportWeb.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/score/Document.h"
#include "toolkit/core/IxelHooks.h"

namespace {

std::vector<std::string> gJournal;
std::string gReponseWeb;  // the path the save dialog answers, "" cancels
std::string gNomPropose;
bool gDialogueAccepte = true;

// The journal's address serves only as a non-null opaque pointer. The fakes test it for null or
// ignore it, so nothing may read it as a real settings record.
struct ReglagesVorWeb* Reglages() { return reinterpret_cast<ReglagesVorWeb*>(&gJournal); }
bool Dialogue(ReglagesVorWeb*, const char* kindName, const char*, DocumentPartition*, bool) {
  gJournal.push_back(std::string("dialog ") + kindName);
  return gDialogueAccepte;
}
// The call is logged before the result is decided, so a failed write still leaves an entry. Any
// path containing "fail" makes the writer report failure.
bool Ecrit(DocumentPartition*, int32_t kind, const ReglagesVorWeb* settings, const char* path) {
  gJournal.push_back("write " + std::to_string(kind) + (settings ? " settings " : " none ") + path);
  return std::strstr(path, "fail") == nullptr;
}
void Recalcule(DocumentPartition*) { gJournal.push_back("recompute"); }
void Avertit(const char* t) { gJournal.push_back(std::string("warning ") + t); }
// An empty answer returns 0 with a zeroed reply, which is the cancel case. The memset also
// supplies the terminator for the strncpy, which copies at most one byte less than the field.
int16_t Enregistre(Point, const char*, const char* defaultName, StandardFileReply* reply,
                   FileFilterProc, void*) {
  gNomPropose = defaultName ? defaultName : "";
  std::memset(reply, 0, sizeof *reply);
  if (gReponseWeb.empty()) return 0;
  std::strncpy(reply->name, gReponseWeb.c_str(), sizeof reply->name - 1);
  reply->good = 1;
  return 1;
}

class ExportWeb : public ::testing::Test {
 protected:
  DocumentPartition doc{};
  void SetUp() override {
    gJournal.clear();
    gReponseWeb.clear();
    gDialogueAccepte = true;
    RappelsVorWeb r{};
    r.reglages = Reglages;
    r.dialogue = Dialogue;
    r.ecrit = Ecrit;
    InstalleRappelsVorWeb(r);
    RappelsFichiers f{};
    f.avertissement = Avertit;
    InstalleRappelsFichiers(f);
    IxelAppHooks h{};
    h.saveFileDialog = Enregistre;
    InstallIxelHooks(h);
    ServicesDocuments services{};
    services.recalculeDocument = Recalcule;
    InstalleServicesDocuments(services);
    std::strcpy(doc.path, "/tmp/My Song.vor");
  }
  void TearDown() override {
    InstalleRappelsVorWeb(RappelsVorWeb{});
    InstalleRappelsFichiers(RappelsFichiers{});
    InstalleServicesDocuments(ServicesDocuments{});
    InstallIxelHooks(IxelAppHooks{});
    // The advanced setting outlives a test. Left at false, it would drop the "dialog html" entry
    // that the next test expects.
    SetConfigurationAvanceeVorWeb(true);
  }
};

TEST_F(ExportWeb, ProposesANameAndWritesThroughTheWriter) {
  char nom[1100];
  // Only the file name has its space turned into an underscore; the one in "my dir" stays. Kind 30
  // ends in .html and kind 29 in .bin, and "a.b.vor" loses just its last extension.
  PropositionNomWeb("/tmp/my dir/My Song.vor", 30, nom, sizeof nom);
  EXPECT_STREQ(nom, "/tmp/my dir/My_Song.vorweb.html");
  PropositionNomWeb("/tmp/a.b.vor", 29, nom, sizeof nom);
  EXPECT_STREQ(nom, "/tmp/a.b.vorweb.bin");

  gReponseWeb = "/tmp/out.vorweb.html";
  EXPECT_TRUE(ExporteArchiveWeb(&doc, 30));
  EXPECT_EQ(gNomPropose, "My_Song.vorweb.html");
  EXPECT_EQ(gJournal,
            (std::vector<std::string>{"dialog html", "write 30 settings /tmp/out.vorweb.html", "recompute"}));

  // Without the advanced settings: no dialog, no settings record for the writer.
  gJournal.clear();
  SetConfigurationAvanceeVorWeb(false);
  // The answer has no extension, so the export appends one for kind 29 and the writer receives
  // /tmp/out.vorweb.bin.
  gReponseWeb = "/tmp/out";
  EXPECT_TRUE(ExporteArchiveWeb(&doc, 29));
  EXPECT_EQ(gJournal, (std::vector<std::string>{"write 29 none /tmp/out.vorweb.bin", "recompute"}));

  gJournal.clear();
  gReponseWeb = "/tmp/fail";
  EXPECT_FALSE(ExporteArchiveWeb(&doc, 29));
}

TEST_F(ExportWeb, CancelledOrUnsavedWritesNothing) {
  // Cancelling is not an error: the export returns true and still recomputes, whether the save
  // panel or the options dialog was refused. Only a failed write gives false.
  gReponseWeb.clear();
  EXPECT_TRUE(ExporteArchiveWeb(&doc, 30));
  EXPECT_EQ(gJournal, (std::vector<std::string>{"dialog html", "recompute"}));
  gJournal.clear();
  gDialogueAccepte = false;
  gReponseWeb = "/tmp/x";
  EXPECT_TRUE(ExporteArchiveWeb(&doc, 30));
  EXPECT_EQ(gJournal, (std::vector<std::string>{"dialog html", "recompute"}));
  gJournal.clear();
  // An empty path marks an unsaved document. The warning comes before any dialog and, unlike a
  // cancel, there is no recompute.
  doc.path[0] = 0;
  EXPECT_TRUE(ExporteArchiveWeb(&doc, 30));
  EXPECT_EQ(gJournal, std::vector<std::string>{"warning Please save the file first."});

  char p[64] = "/tmp/page.vorweb.html";
  RappelsVorWeb r{};
  // With no writer installed the lower-level export returns false and leaves the caller's path
  // buffer as it was.
  InstalleRappelsVorWeb(r);
  EXPECT_FALSE(ExporteFormatWeb(&doc, 30, nullptr, p, sizeof p));
  EXPECT_STREQ(p, "/tmp/page.vorweb.html");
}

}  // namespace
