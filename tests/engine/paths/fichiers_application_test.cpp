/*
 * Runs the application's file helpers on real files in temporary folders and compares the names,
 * bytes and return values they give. A fixture points the XDG variables into the test's own
 * folder, so files the helpers place by themselves turn up there under config/Vorlane. The run's
 * number counter, the journal's numbering, the installed hooks and callbacks and the product name
 * outlive a single call. Numbers are therefore compared with the first one seen, and hooks,
 * callbacks and product name are put back after use.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/paths/VersionApplication.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/paths/Edition.h"
#include "engine/paths/FichiersApplication.h"
#include "support/TempFolder.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

std::string ReadAll(const std::string& path) {
  FILE* f = fopen(path.c_str(), "rb");
  if (f == nullptr) return "<none>";
  std::string s;
  for (int c; (c = getc(f)) != EOF;) s += static_cast<char>(c);
  fclose(f);
  return s;
}

// Keeps the user folders of a test in its own temporary folder.
struct UserFolders : testing::Test {
  testsupport::TempFolder dir;
  void SetUp() override {
    setenv("XDG_DATA_HOME", dir.Sub("data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", dir.Sub("config").c_str(), 1);
  }
};

TEST(FichiersApplication, NamesAndExtensions) {
  // The extension is replaced, added where there is none (26), removed (22) or cut down to a bare
  // dot (23). The name is edited in place and can grow, so the buffer needs spare room: "p.q"
  // becomes the 12 characters of "p.vorweb.bin".
  struct Case {
    const char* name;
    int32_t kind;
    const char* after;
  } kinds[] = {{"Song.mus", 1, "Song.vor"}, {"Song", 26, "Song.xml"}, {"a.b", 22, "a"}, {"x", 23, "x."},
               {"p.q", 29, "p.vorweb.bin"}};
  for (const Case& c : kinds) {
    char name[64];
    strcpy(name, c.name);
    ExtensionSelonType(name, c.kind);
    EXPECT_STREQ(name, c.after) << c.name << " " << c.kind;
  }
  // nullptr and "" both remove the last extension together with its dot. The last dot is sought in
  // the whole string, slashes included: in "dir.d/file" it is the folder's, so "d/file" is what
  // "mid" replaces.
  struct Change {
    const char* name;
    const char* extension;
    const char* after;
  } changes[] = {{"a.b.c", nullptr, "a.b"}, {"abc", "vor", "abc.vor"}, {"abc", nullptr, "abc"},
                 {"a.b", "", "a"}, {"dir.d/file", "mid", "dir.mid"}};
  for (const Change& c : changes) {
    char name[64];
    strcpy(name, c.name);
    ChangeExtension(name, c.extension);
    EXPECT_STREQ(name, c.after) << c.name;
  }
  EXPECT_TRUE(HasExtension("x.MID", "mid"));
  EXPECT_FALSE(HasExtension("mid", "mid"));
  EXPECT_FALSE(HasExtension("xmid", "mid"));
  char base[781], ext[781];
  SepareNomExtension("a.tar.gz", base, ext);
  EXPECT_STREQ(base, "a.tar");
  EXPECT_STREQ(ext, "gz");
  SepareNomExtension("plain", base, nullptr);
  EXPECT_STREQ(base, "plain");

  char out[64], second[64];
  NomFichierNumerote("Piano.vor", out, sizeof out);
  NomFichierNumerote("Piano.vor", second, sizeof second);
  int first = atoi(strrchr(out, '-') + 1);
  EXPECT_EQ(std::string(out), "Piano-" + std::to_string(first));
  EXPECT_EQ(std::string(second), "Piano-" + std::to_string(first + 1));  // the counter of the run
  // A name that already ends in a dash and a number counts up from that number and uses no value
  // of the run's counter, which is why the next name gets first + 2. In "a-b" the part after the
  // dash is no number, so the counter's value is added behind it.
  NomFichierNumerote("Piano-7.vor", out, sizeof out);
  EXPECT_STREQ(out, "Piano-8");
  NomFichierNumerote("a-b", out, sizeof out);
  EXPECT_EQ(std::string(out), "a-b-" + std::to_string(first + 2));
}

TEST(FichiersApplication, LinesAndFields) {
  testsupport::TempFolder dir;
  std::string path = dir.Sub("lines.txt");
  FILE* f = fopen(path.c_str(), "wb");
  fputs("ab\r\nc\n\nd", f);
  fclose(f);
  f = fopen(path.c_str(), "rb");
  char line[16];
  const char* expected[] = {"ab\n", "c\n", "\n", "d"};
  for (const char* e : expected) {
    LitLigneFichier(f, line, sizeof line);
    EXPECT_STREQ(line, e);
  }
  fclose(f);

  f = fopen(path.c_str(), "w+b");
  Rect r{1, 2, 3, 4};
  EcritRectFichier(f, &r);
  EXPECT_EQ(EcritChaineFichier(f, "hello"), 7);
  EcritLongFichier(f, -9);
  EXPECT_EQ(TailleFichier(f), 8 + 7 + 4);
  // C requires a repositioning between writing and reading on the same update stream.
  rewind(f);
  Rect back{};
  EXPECT_EQ(LitRectFichier(f, &back), 4u);
  EXPECT_EQ(memcmp(&back, &r, sizeof r), 0);
  // Four bytes hold "hel" and the terminator. The rest of the stored string must still be
  // consumed, or the long behind it would be read from the wrong place.
  char s[4];
  LitChaineFichier(f, s, sizeof s);
  EXPECT_STREQ(s, "hel");
  int32_t v = 0;
  EXPECT_EQ(LitLongFichier(f, &v), 1u);
  EXPECT_EQ(v, -9);
  fclose(f);
  EXPECT_EQ(TailleFichier(nullptr), -1);
}

TEST_F(UserFolders, WholeFiles) {
  std::string a = dir.Sub("a.bin"), b = dir.Sub("b.bin");
  Handle h = IxelNewHandle(5, FourCC("test"));
  memcpy(*h, "12345", 5);
  EXPECT_TRUE(SauveMemoireEnFichier(a.c_str(), h));
  IxelDisposeHandle(h);
  h = ChargeFichierEnMemoire(a.c_str());
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(IxelGetHandleSize(h), 5);
  IxelDisposeHandle(h);
  EXPECT_EQ(ChargeFichierEnMemoire(dir.Sub("none").c_str()), nullptr);
  {
    // The file's bytes go to the program's image decoder; an unreadable file reaches it not.
    static std::string decoded;
    static PortRecord image{};
    decoded.clear();
    IxelAppHooks hooks{};
    hooks.decodeImage = [](Handle bytes) {
      decoded.assign(*bytes, static_cast<size_t>(IxelGetHandleSize(bytes)));
      return &image;
    };
    InstallIxelHooks(hooks);
    EXPECT_EQ(ChargePNGFichier(a.c_str()), &image);
    EXPECT_EQ(decoded, "12345");
    // This mark would be overwritten by any call of the decoder, even one with no bytes.
    decoded = "-";
    EXPECT_EQ(ChargePNGFichier(dir.Sub("none").c_str()), nullptr);
    EXPECT_EQ(decoded, "-");
    InstallIxelHooks(IxelAppHooks{});
  }
  EXPECT_TRUE(CopieFichier(a.c_str(), b.c_str()));
  EXPECT_EQ(ReadAll(b), "12345");
  {
    // Longer than a block of the copy, with a part block at the end.
    std::string gros(150001, 0);
    // i * 7 alone repeats every 256 bytes; i / 251 shifts the pattern so that neighbouring blocks
    // differ. Over 65536 bytes the shift is 261 or 262, which is 5 or 6 modulo 256.
    for (size_t i = 0; i < gros.size(); ++i) gros[i] = static_cast<char>(i * 7 + i / 251);
    const std::string g = dir.Sub("gros"), copie = dir.Sub("gros.copie");
    FILE* f = fopen(g.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(gros.data(), 1, gros.size(), f);
    fclose(f);
    EXPECT_TRUE(CopieFichier(g.c_str(), copie.c_str()));
    EXPECT_TRUE(ReadAll(copie) == gros);
  }
  static std::string warning;
  RappelsFichiers r{};
  r.avertissement = [](const char* text) { warning = text; };
  InstalleRappelsFichiers(r);
  EXPECT_FALSE(CopieFichier(a.c_str(), dir.Sub("no/such/c").c_str()));
  InstalleRappelsFichiers(RappelsFichiers{});
  EXPECT_EQ(warning, "Can't create file :" + dir.Sub("no/such/c"));
  EXPECT_TRUE(FichierNonVide(b.c_str()));
  EXPECT_EQ(EffaceFichierChemin(b.c_str()), 0);
  EXPECT_FALSE(FileExists(b.c_str()));
  EXPECT_FALSE(FichierNonVide(b.c_str()));

  FILE* f = OuvreFichierApplication("mine.txt", "wb");
  ASSERT_NE(f, nullptr);
  fputs("x", f);
  fclose(f);
  EXPECT_EQ(ReadAll(dir.Sub("config/Vorlane/mine.txt")), "x");
  SupprimeFichierApplication("mine.txt");
  EXPECT_FALSE(FileExists(dir.Sub("config/Vorlane/mine.txt").c_str()));
  EXPECT_GT(EspaceDisqueLibre(), 0);

  // The folder selector answers cancelled: nothing is chosen or made.
  char folder[64] = "unchanged";
  EXPECT_FALSE(ChoisitOuCreeDossier(folder, sizeof folder));
}

TEST_F(UserFolders, JournalNumbersItsLinesAndKeepsThePreviousRun) {
  std::string log = dir.Sub("config/Vorlane/TS-log.txt"), bak = dir.Sub("config/Vorlane/TS-log.bak.txt");
  char name[64], backup[64];
  NomsFichiersJournal(name, sizeof name, backup, sizeof backup);
  EXPECT_STREQ(name, "TS-log.txt");
  EXPECT_STREQ(backup, "TS-log.bak.txt");
  // Lines of the previous run move to the backup on the first entry of this one.
  dir.MakeFolder("config/Vorlane");
  FILE* f = fopen(log.c_str(), "wb");
  fputs("old run", f);
  fclose(f);
  testing::internal::CaptureStderr();
  for (int i = 0; i < 2001; ++i) EcritJournal("entry %d", i);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(ReadAll(bak), "old run");
  std::string text = ReadAll(log);
  EXPECT_EQ(text.rfind("1 ", 0), 0u) << text.substr(0, 40);
  EXPECT_NE(text.find(" entry 0\n"), std::string::npos);
  EXPECT_NE(text.find("2000 "), std::string::npos);
  EXPECT_EQ(text.find("entry 2000"), std::string::npos);  // the 2001st call writes nothing
  EXPECT_EQ(text.substr(text.size() - 24), "Too many lines, aborting");
  EXPECT_NE(err.find(" entry 1999\n"), std::string::npos);
}

TEST_F(UserFolders, InstallationIdentifierAndProductCodes) {
  const std::string first = GetIdentifiantInstallation();
  EXPECT_EQ(first.size(), 16u);
  EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(ReadAll(dir.Sub("config/Vorlane/setup.cfg")), first);
  EXPECT_EQ(std::string(GetIdentifiantInstallation()), first);  // read back, not made again

  // "Ariolet Player" begins with "Ariolet" and "Paltrix Pro 2" with "Paltrix", yet their codes
  // differ: a comparison of beginnings has to try the longer name first. An unknown name gives 6
  // and an empty short code.
  struct Product {
    const char* name;
    int16_t code;
    const char* shortCode;
  } products[] = {{"Tessaro", 0, "TS"},       {"Ariolet Player", 4, "AP"}, {"Ariolet", 1, "AL"},
                  {"Paltrix Pro 2", 3, "PLXP"}, {"Paltrix", 2, "PLXS"},      {"Brenvik", 5, "BK"},
                  {"Other", 6, ""}};
  for (const Product& p : products) {
    SetNomProduit(p.name);
    EXPECT_EQ(GetCodeEdition(), p.code) << p.name;
    EXPECT_STREQ(GetCodeCourtEdition(), p.shortCode) << p.name;
  }
  // The name is kept beyond this test, and the journal names expected above start with TS, the
  // short code of Tessaro.
  SetNomProduit("Tessaro");

  Rect r{0, 0, 10, 10};
  TEHandle te = TEStyleNew(&r, &r);
  // The two bytes C3 A9 are one character in UTF-8, e with an acute accent, and the single byte 8E
  // in MacRoman, so three bytes in give two bytes out.
  TEInsert("a\xC3\xA9", 3, te);
  std::string out = dir.Sub("text.txt");
  EXPECT_TRUE(EcritTexteFichier(out.c_str(), te, kCharsetUTF8, kCharsetMacRoman));
  EXPECT_EQ(ReadAll(out), "a\x8E");
  EXPECT_FALSE(EcritTexteFichier(dir.Sub("no/such/t.txt").c_str(), te, kCharsetUTF8, kCharsetMacRoman));
  TEDispose(te);
}

}  // namespace
