/*
 * Writes small files into temporary folders, sends them through type detection, OnLoadSimple and
 * the archive functions, and checks the documents that come out. Several tests install a reader of
 * their own, which takes its input from globals or leaves its findings there. Installed readers,
 * callbacks and switches outlive a test, so each has to be put back before the next one runs. The
 * archive tests write members to a file, index it, then load members by number; the index must be
 * released before another archive is loaded.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/files/ArchivePartitions.h"
#include "engine/files/Chargement.h"
#include "engine/files/DocumentFichier.h"
#include "engine/files/EcritureNative.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/hooks/RappelsFichiers.h"
#include "toolkit/compress/IxelCompress.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/score/Document.h"
#include "engine/samples/BaseSons.h"
#include "engine/score/Partition.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/InstrumentRecord.h"
#include "support/TempFolder.h"
#include "support/PartitionAuxLimites.h"
#include "support/ScoreFixture.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Binary mode keeps the bytes exact for comparison. A file that cannot be opened gives an empty
// string.
std::string Lit(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Answers -99 when the file does not open, which stays apart from the detector's -1 for an unknown
// kind. Detection must leave the stream at position 0, since a reader that follows starts from the
// first byte.
int32_t Type(const std::string& path) {
  if (!OuvreFichier(path.c_str(), "rb")) return -99;
  int32_t k = TypeDeFichier(path.c_str());
  EXPECT_EQ(GetPos(), 0);
  CloseFile();
  return k;
}

// The search may match at position 0 only, so an "X:" further down in the file does not count.
bool SondeAbc(const char* path) { return Lit(path).rfind("X:", 0) == 0; }

TEST(TypeFichier, SignaturesBackupsProbesAndExtensions) {
  testsupport::TempFolder d;
  d.MakeFile("x.vor.bak", "OSTI\x99\x60rest");
  d.MakeFile("y.bak", "nothing known");
  d.MakeFile("e.mux", "EXPOxxxx");
  d.MakeFile("a.zip", "PK..");
  d.MakeFile("song.txt", "X:1\nT:tune\n");
  d.MakeFile("vorweb.bin", "data");
  d.MakeFile("other.dat", "????");
  // Both names end in .bak: the file that starts with OSTI gives 1, while the one with unknown
  // content gives 12.
  EXPECT_EQ(Type(d.Sub("x.vor.bak")), 1);
  EXPECT_EQ(Type(d.Sub("y.bak")), 12);
  EXPECT_EQ(Type(d.Sub("e.mux")), 2);
  EXPECT_EQ(Type(d.Sub("a.zip")), 31);
  EXPECT_EQ(Type(d.Sub("vorweb.bin")), 29);
  EXPECT_EQ(Type(d.Sub("other.dat")), -1);
  // Readers not installed answer "not this kind"; an installed probe is asked.
  EXPECT_EQ(Type(d.Sub("song.txt")), -1);
  // The slot number is also the kind reported: a probe installed at 9 makes the same file, unknown
  // a moment ago, come out as 9.
  InstalleLecteurFormat(9, SondeAbc, nullptr);
  EXPECT_EQ(Type(d.Sub("song.txt")), 9);
  InstalleLecteurFormat(9, nullptr, nullptr);
}

// Succeeds only if the loader hands over the stream placed at the signature. The bytes are
// compared only once all four have been read.
bool LecteurNatif(DocumentPartition*, FILE* f) {
  char b[4];
  return std::fread(b, 1, 4, f) == 4 && std::memcmp(b, "OSTI", 4) == 0;
}

TEST(TypeFichier, OnLoadDispatchesNativeFiles) {
  testsupport::TempFolder d;
  d.MakeFile("x.vor.bak", "OSTI\x99\x60rest");
  SetLecteurPartition(LecteurNatif);
  DocumentPartition doc{};
  EXPECT_TRUE(OnLoadSimple(&doc, d.Sub("x.vor.bak").c_str(), false, -1, nullptr, true));
  EXPECT_EQ(doc.fileKind, 1);
  EXPECT_FALSE(doc.loading);
  EXPECT_FALSE(OnLoadSimple(&doc, d.Sub("missing.vor").c_str(), false, -1, nullptr, true));
  SetLecteurPartition(nullptr);
}

// The score a native read gives, in the view mode its file stored.
PartitionHandle gPartitionVue = nullptr;
// The view mode that the next load pretends to find in its file; LecteurModeVue copies it into the
// score.
int32_t gModeLu = 0;
bool LecteurModeVue(DocumentPartition* doc, FILE*) {
  (*gPartitionVue)->viewKind = gModeLu;
  (*gPartitionVue)->document = doc;
  // Only the current score is set. The document's list stays empty, and the score is still the one
  // the fixture made.
  doc->currentScore = gPartitionVue;
  return true;
}

class ModeVueOuverture : public ScoreFixture {
 protected:
  // Putting this back here rather than in the test body also covers a failed ASSERT, which leaves
  // the body early.
  void TearDown() override {
    SetLecteurPartition(nullptr);
    ReglagesGeneraux().ForcerModePage = 1;
    ScoreFixture::TearDown();
  }
};

// "ForcerModePage" decides the view of an opened file: 1 the page view, 2 the score view,
// another value the file's own; the page zoom the mode keeps comes with it.
TEST_F(ModeVueOuverture, TheOpenedScoreTakesTheForcedViewMode) {
  MakeScore(2);
  AddStaff();
  gPartitionVue = score;
  testsupport::TempFolder d;
  d.MakeFile("x.vor", "OSTI\x99\x60rest");
  SetLecteurPartition(LecteurModeVue);
  struct Cas {
    int16_t force;
    // First the mode the file stored, then the mode expected. Force 2 with stored 1 gives 0, while
    // force 5 names no view, so stored 1 stays 1.
    int32_t lu, attendu;
  } cas[] = {{1, 0, 1}, {1, 1, 1}, {2, 1, 0}, {2, 0, 0}, {0, 0, 0}, {0, 1, 1}, {5, 1, 1}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << "force " << c.force << ", stored " << c.lu);
    ReglagesGeneraux().ForcerModePage = c.force;
    gModeLu = c.lu;
    (*score)->resolution = 120.0f;
    (*score)->scrollZoom = 90;
    DocumentPartition doc{};
    doc.currentView = -1;
    ASSERT_TRUE(OnLoadSimple(&doc, d.Sub("x.vor").c_str(), false, -1, nullptr, true));
    EXPECT_EQ((*score)->viewKind, c.attendu);
    // The two zooms are set again on each pass and differ, so resolutionH shows which one was
    // copied: 120 for mode 1, 90 for mode 0.
    EXPECT_EQ((*score)->resolutionH, c.attendu == 1 ? 120 : 90) << "the zoom of the mode shown";
  }
}

// A loaded document's instruments take the sounds the base's replacement table gives.
InstrumentRecord gInstrumentLu{};
// A handle is a pointer to a pointer, so the record, a pointer to it and a list of one handle make
// up a document's score list without any allocation. They are globals because the document still
// points to them after the reader returns.
PartitionRecord gPartitionLue{};
PartitionRecord* gPartitionLuePtr = &gPartitionLue;
PartitionHandle gPartitionsLues[1] = {&gPartitionLuePtr};
bool LecteurUnInstrument(DocumentPartition* doc, FILE*) {
  // The record is rebuilt on each load, because a load may change its number: after the pass that
  // gives 2410, the next one must start from 2405 again.
  gInstrumentLu = InstrumentRecord{};
  gInstrumentLu.enService = 1;
  gInstrumentLu.numero = 2405;
  gPartitionLue.instrumentCount = 1;
  gPartitionLue.instruments = &gInstrumentLu;
  doc->scores = gPartitionsLues;
  doc->scoreCount = 1;
  return true;
}

TEST(TypeFichier, LoadedInstrumentsTakeTheBanksReplacementSounds) {
  testsupport::TempFolder d;
  d.MakeFile("x.vor", "OSTI\x99\x60rest");
  // The base holds 2400 alone, and the table pairs 2400 with 2410. The instrument's 2405 is in
  // neither, yet it must end as 2410 when replacement applies.
  AjouteEntreeBase(0, 2400, -1, 0, "", 0, 0);
  TrieIndexBase();
  AppliqueTableRemplacement("2400 2410\n");
  SetLecteurPartition(LecteurUnInstrument);
  // Of the four combinations, only a table marked as read together with adaptation switched on
  // changes the number; the other three leave 2405.
  for (bool table : {false, true})
    for (bool adapt : {true, false}) {
      SetTableRemplacementLue(table);
      SetSoundAdaptation(adapt);
      DocumentPartition doc{};
      EXPECT_TRUE(OnLoadSimple(&doc, d.Sub("x.vor").c_str(), false, -1, nullptr, true));
      EXPECT_EQ(gInstrumentLu.numero, table && adapt ? 2410 : 2405) << table << adapt;
    }
  // Adaptation is left on and the table marked as unread, whatever the last pass set.
  SetSoundAdaptation(true);
  SetLecteurPartition(nullptr);
  SetTableRemplacementLue(false);
  LibereIndexBase();
}

class SonsManquants : public ScoreFixture {};

// A drum sound the bank lacks becomes the bank's nearest one; a sound it has, an instrument
// with samples of its own and a free slot keep theirs.
TEST_F(SonsManquants, InstrumentsWithoutTheirSoundTakeTheBanksNearest) {
  // The missing sound 21038 lies 1000 from both 20038 and 22038, so this also fixes how a tie
  // ends: 20038, the lower and first added, is taken.
  for (int16_t n : {20038, 22038}) AjouteEntreeBase(0, n, -1, 0, "", 0, 0);
  TrieIndexBase();
  MakeScore(1);
  auto* slots = reinterpret_cast<InstrumentRecord*>(IxelNewPtrClear(4 * sizeof(InstrumentRecord), FourCC("inst")));
  const int32_t sons[4] = {21038, 20038, 21038, 21038};
  for (int i = 0; i < 4; ++i) {
    // Slot 3 is the free one. It carries the missing number 21038, so a change to it would show.
    slots[i].enService = i != 3;
    slots[i].batterie = 1;
    slots[i].numero = sons[i];
  }
  Handle propres = IxelNewHandle(8, FourCC("T020"));
  // Any handle here gives slot 2 samples of its own; its content is never set. Slot 2 has the same
  // number as slot 0, so the samples alone explain why it keeps 21038.
  slots[2].sons.echantillons[0] = propres;
  (*score)->instruments = slots;
  (*score)->instrumentCount = 4;
  RechargeSonsManquants(score);
  EXPECT_EQ(slots[0].numero, 20038);
  EXPECT_EQ(slots[1].numero, 20038);
  EXPECT_EQ(slots[2].numero, 21038);
  EXPECT_EQ(slots[3].numero, 21038);
  // The samples are unhooked from the slot, and the slots from the score, before each is freed, so
  // the fixture's teardown finds no pointer to released memory.
  slots[2].sons.echantillons[0] = nullptr;
  IxelDisposeHandle(propres);
  (*score)->instruments = nullptr;
  (*score)->instrumentCount = 0;
  IxelDisposePtr(reinterpret_cast<Ptr>(slots));
  LibereIndexBase();
}

std::vector<std::pair<int16_t, std::string>> gAlertesChargement;
// A null text is noted as an empty one, since a std::string cannot be built from a null pointer.
void NoteAlerteChargement(int16_t n, const char* texte) { gAlertesChargement.push_back({n, texte ? texte : ""}); }

// A file that no reader takes, whatever its name, is said to be no score (message 275 with
// its name) when the user opened it; a file of a kind that has its reader is left to it.
TEST(TypeFichier, AFileNoReaderTakesIsNamedAsNotAScore) {
  testsupport::TempFolder d;
  d.MakeFile("text.vor", "just some words\n");
  d.MakeFile("song.abc", "X:1\nT:tune\n");
  RappelsFichiers r{};
  r.alerte = NoteAlerteChargement;
  InstalleRappelsFichiers(r);
  // The probe claims the file and the loader then fails. The load is refused, but no message 275
  // may follow, because the kind has a reader.
  InstalleLecteurFormat(9, SondeAbc, [](DocumentPartition*, const char*, int16_t, bool) { return false; });
  // The same text file is loaded twice, and only the interactive load may raise the message. The
  // song is interactive too and expects none.
  struct Cas {
    const char* nom;
    bool interactive;
    std::vector<std::pair<int16_t, std::string>> alertes;
  } const cas[] = {
      {"text.vor", true, {{275, "text.vor"}}},
      {"text.vor", false, {}},
      {"song.abc", true, {}},
  };
  for (const Cas& c : cas) {
    // Emptied for each case, so the comparison covers the messages of this load alone and would
    // also catch a message sent twice.
    gAlertesChargement.clear();
    DocumentPartition doc{};
    EXPECT_FALSE(OnLoadSimple(&doc, d.Sub(c.nom).c_str(), c.interactive, -1, nullptr, true)) << c.nom;
    EXPECT_EQ(gAlertesChargement, c.alertes) << c.nom << " " << c.interactive;
  }
  InstalleLecteurFormat(9, nullptr, nullptr);
  InstalleRappelsFichiers(RappelsFichiers{});
}

std::string gXml;
// Keeps the content of the path it is given, not the path itself, which shows whether that file is
// already expanded.
bool LecteurXml(DocumentPartition*, const char* path, int16_t, bool) {
  gXml = Lit(path);
  return true;
}

TEST(TypeFichier, CompressedMusicXMLIsExpandedForItsReader) {
  testsupport::TempFolder d, temp;
  // The preferred folder has to be set before the temporary folder is initialised. It is separate
  // from the one holding the test's own files.
  SetDossierTemporairePrefere(temp.path.c_str());
  ASSERT_TRUE(InitDossierTemporaire());
  d.MakeFile("song.xml", "<score-partwise/>");
  ASSERT_EQ(GzipFile(d.Sub("song.xml").c_str(), d.Sub("song.xmz").c_str()), 0);
  // The reader is installed for kind 26 while the load asks for 27: the compressed kind is
  // expanded and passed to the reader of the plain one. Once that reader is removed, the same load
  // must fail.
  InstalleLecteurFormat(26, nullptr, LecteurXml);
  DocumentPartition doc{};
  EXPECT_TRUE(OnLoadSimple(&doc, d.Sub("song.xmz").c_str(), false, 27, nullptr, true));
  EXPECT_EQ(gXml, "<score-partwise/>");
  InstalleLecteurFormat(26, nullptr, nullptr);
  EXPECT_FALSE(OnLoadSimple(&doc, d.Sub("song.xmz").c_str(), false, 27, nullptr, true));
  // Temporary files are released while their folder still exists; both test folders go when the
  // test ends.
  LibereFichiersTemporaires();
  SetDossierTemporairePrefere("");
}

class Archives : public ::testing::Test {
 protected:
  testsupport::TempFolder d;
  std::vector<MembreArchive> membres;
  // Writes a file and adds the member that describes it by its path. The fixed values are ones a
  // later test reads back: a style of -1 checks that the sign survives, and 0xFF that a byte with
  // its top bit set does.
  void Ajoute(const std::string& nom, const std::string& contenu, const char* titre) {
    d.MakeFile(nom, contenu);
    MembreArchive m{};
    std::snprintf(m.chemin, sizeof m.chemin, "%s", d.Sub(nom).c_str());
    std::snprintf(m.titre, sizeof m.titre, "%s", titre);
    std::snprintf(m.album, sizeof m.album, "Album");
    m.duree = 42;
    m.tempsEdition = 7;
    m.style = -1;
    m.octetsEntree[0] = 0xFF;
    membres.push_back(m);
  }
  // Releases the index even when an ASSERT has ended the test early.
  void TearDown() override { LibereIndexArchive(); }
};

TEST_F(Archives, EmptyArchiveIsItsHeader) {
  std::string a = d.Sub("empty.voa");
  ASSERT_TRUE(EcritArchivePartitions(a.c_str(), nullptr, 0));
  // The length 10 is given because the header contains zero bytes, at which a plain C string would
  // stop. It is four bytes of mark, the version 0x0103 and a four-byte count of zero.
  EXPECT_EQ(Lit(a), std::string("voa \x01\x03\x00\x00\x00\x00", 10));
  ASSERT_TRUE(OuvreFichier(a.c_str(), "rb"));
  // Indexes the file that is open at this moment, whereas ChargeIndexArchive takes a path.
  IndexeArchiveCourante();
  EXPECT_EQ(GetNbMembresArchive(), 0);
  MembreArchive e;
  EXPECT_FALSE(LitMembreArchive(0, &e));
  CloseFile();
}

TEST_F(Archives, MembersReadBackAndExtract) {
  Ajoute("one.mus", "OSTIfirst", "First");
  // At 250000 bytes, the length does not fit in 16 bits, so a shortened length field would show.
  Ajoute("two.txt", std::string(250000, 'z'), "Second");
  std::string a = d.Sub("album.voa");
  ASSERT_TRUE(EcritArchivePartitions(a.c_str(), membres.data(), 2));
  ASSERT_EQ(ChargeIndexArchive(a.c_str()), 2);
  MembreArchive e;
  ASSERT_TRUE(LitMembreArchive(1, &e));
  EXPECT_STREQ(e.nom, d.Sub("two.txt").c_str());
  EXPECT_STREQ(e.titre, "Second");
  EXPECT_STREQ(e.album, "Album");
  EXPECT_EQ(e.duree, 42);
  EXPECT_EQ(e.tempsEdition, 7);
  EXPECT_EQ(e.style, -1);
  EXPECT_EQ(e.octetsEntree[0], 0xFF);
  EXPECT_EQ(e.longueur, 250000u);
  // With two members the valid numbers are 0 and 1, so both neighbours of that range are tried.
  EXPECT_FALSE(LitMembreArchive(-1, &e));
  EXPECT_FALSE(LitMembreArchive(2, &e));
  std::string sortie = d.Sub("out.bin");
  FILE* f = std::fopen(sortie.c_str(), "wb");
  ASSERT_TRUE(ExtraitMembreArchive(1, f));
  // Closing writes out what is still buffered; the file is read back only afterwards.
  std::fclose(f);
  EXPECT_EQ(Lit(sortie), std::string(250000, 'z'));
  // A text member is no score; its title is its base name, never the stored path.
  DocumentPartition doc{};
  EXPECT_EQ(ChargeDocumentArchive(&doc, 1), 0);
  EXPECT_STREQ(doc.title, "two.txt");
  EXPECT_STREQ(doc.path, "two.txt");
  // The same document is used again after the failed load, so its path must change from two.txt to
  // one.mus.
  SetLecteurPartition(LecteurNatif);
  EXPECT_EQ(ChargeDocumentArchive(&doc, 0), 1);
  EXPECT_STREQ(doc.path, "one.mus");
  EXPECT_EQ(doc.folderId, 0);
  SetLecteurPartition(nullptr);
}

TEST_F(Archives, OldVersionsAndDamage) {
  // Version 256: name, duration and data only.
  std::string v256("voa \x01\x00\x00\x00\x00\x01\x00\x03"
                   "a.x\x00\x00\x00\x05\x00\x00\x00\x02hi",
                   25);
  // The 25 bytes are the mark (4), version (2), count (4), name length (2), name (3), duration
  // (4), data length (4) and data (2).
  d.MakeFile("old.voa", v256);
  ASSERT_EQ(ChargeIndexArchive(d.Sub("old.voa").c_str()), 1);
  MembreArchive e;
  ASSERT_TRUE(LitMembreArchive(0, &e));
  EXPECT_STREQ(e.nom, "a.x");
  EXPECT_EQ(e.duree, 5);
  EXPECT_EQ(e.longueur, 2u);
  LibereIndexArchive();
  struct Cas {
    const char* nom;
    // A std::string with an explicit length, since the bytes include zeros. One literal is split
    // before its "a", because a hexadecimal escape would otherwise take that letter as another
    // digit.
    std::string octets;
  };
  const Cas cas[] = {
      {"version 260", std::string("voa \x01\x04\x00\x00\x00\x00", 10)},
      {"huge count", std::string("voa \x01\x03\x7f\xff\xff\xff", 10)},
      {"data past the end", std::string("voa \x01\x00\x00\x00\x00\x01\x00\x01" "a\x00\x00\x00\x05\x7f\x00\x00\x02hi", 23)},
      {"negative name", std::string("voa \x01\x00\x00\x00\x00\x01\xff\xff", 12)},
  };
  // Each damaged header must give 0 members: a version of 0x0104, a count of 0x7FFFFFFF, a data
  // length of 0x7F000002 with two bytes present, and a name length of 0xFFFF, which is -1 as a
  // signed short.
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    d.MakeFile("bad.voa", c.octets);
    EXPECT_EQ(ChargeIndexArchive(d.Sub("bad.voa").c_str()), 0);
    LibereIndexArchive();
  }
}

}  // namespace

namespace {

// A small score of one staff with bar actions and note slots, saved plain or compact.
std::string Sauvee(const std::string& chemin, bool compact) {
  testsupport::Limites l;
  l.staves = 1;
  l.measures = 6;
  l.notesPerMeasure = 2;
  l.barActions = 2;
  l.pageObjects = 0;
  DocumentPartition* doc = testsupport::GenereDocumentLimites(l);
  SetCompacteSave(compact);
  // The score is written only if the file opened. A failure gives an empty string, which the
  // caller's size check then catches.
  const bool ok = OuvreFichier(chemin.c_str(), "wb") && WriteNativeScore(doc, false, 0, 0, false, false);
  // The file is closed before it is read back, and the compact switch is turned off again so that
  // later saves are plain.
  CloseFile();
  SetCompacteSave(false);
  testsupport::LibereDocumentLimites(doc);
  return ok ? Lit(chemin) : std::string();
}

// What a loaded member holds: whether it loaded, its staves and each staff's events.
std::vector<int32_t> Contenu(DocumentPartition* doc, int32_t charge) {
  // The load result comes first, so entry 0 tells whether the member loaded. A document without a
  // current score gives just two entries, so it cannot equal one that has staves.
  std::vector<int32_t> v{charge, doc->scoreCount};
  if (doc->currentScore != nullptr) {
    PartitionHandle s = doc->currentScore;
    v.push_back((*s)->staffCount);
    for (int16_t i = 0; i < (*s)->staffCount; ++i) v.push_back((*(*s)->staves[i])->eventCount);
  }
  return v;
}

}  // namespace

// A member that fails half-way (a compact score cut inside its coded part, a plain one cut
// inside a staff) leaves the archive's stream as it found it: the members after it load as
// they load alone.
TEST_F(Archives, MembersAfterAFailedOneLoadAsTheyWouldAlone) {
  const std::string compact = Sauvee(d.Sub("c.bin"), true), plain = Sauvee(d.Sub("p.bin"), false);
  ASSERT_GT(compact.size(), 100u);
  ASSERT_GT(plain.size(), 100u);
  // Each damaged member keeps two thirds of its bytes: a score of 300 bytes would be cut after
  // 200.
  const struct {
    const char* nom;
    std::string octets;
  } tete[] = {{"cut.mux", compact.substr(0, compact.size() * 2 / 3)},
              {"cut.mus", plain.substr(0, plain.size() * 2 / 3)}};
  const struct {
    const char* nom;
    std::string octets;
  } suite[] = {{"good.mus", plain}, {"good.mux", compact}};
  // Both damaged members are followed by both good ones, which gives four pairs of plain and
  // compact.
  for (const auto& t : tete) {
    for (const auto& s : suite) {
      // Alone: the good member in an archive of its own.
      membres.clear();
      Ajoute(s.nom, s.octets, "Alone");
      const std::string seul = d.Sub("alone.voa");
      ASSERT_TRUE(EcritArchivePartitions(seul.c_str(), membres.data(), 1));
      ASSERT_EQ(ChargeIndexArchive(seul.c_str()), 1);
      DocumentPartition* a = NouvelEnregistrementDocument();
      NouvellePartition(a);
      // The load is an argument, so it has finished before Contenu looks at the document.
      const std::vector<int32_t> attendu = Contenu(a, ChargeDocumentArchive(a, 0));
      LibereIndexArchive();
      // Without this check, a good member that failed both alone and after the damaged one would
      // compare equal, and the test would pass.
      ASSERT_EQ(attendu[0], 1) << s.nom;

      membres.clear();
      Ajoute(t.nom, t.octets, "Damaged");
      Ajoute(s.nom, s.octets, "Good");
      const std::string deux = d.Sub("two.voa");
      ASSERT_TRUE(EcritArchivePartitions(deux.c_str(), membres.data(), 2));
      ASSERT_EQ(ChargeIndexArchive(deux.c_str()), 2);
      DocumentPartition* b = NouvelEnregistrementDocument();
      NouvellePartition(b);
      // The result is not checked; this load matters only for the state it leaves behind.
      ChargeDocumentArchive(b, 0);
      // The good member goes into a new document, so a difference can come only from state outside
      // the document, such as the stream.
      DocumentPartition* c = NouvelEnregistrementDocument();
      NouvellePartition(c);
      EXPECT_EQ(Contenu(c, ChargeDocumentArchive(c, 1)), attendu) << t.nom << " then " << s.nom;
      LibereIndexArchive();
      // Removing the first score until none is left empties each document, whatever number of
      // scores its load gave it. The file fields go next, and the document's own block last.
      for (DocumentPartition* doc : {a, b, c}) {
        while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
        LibereChampsFichierDocument(&doc->fichier);
        IxelDisposePtr(reinterpret_cast<Ptr>(doc));
      }
    }
  }
}
