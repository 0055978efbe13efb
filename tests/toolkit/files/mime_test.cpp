/*
 * Checks how a file extension leads to a MIME type, a description in the interface's language and
 * an icon. The parsers are given text directly, while the full lookups read a globs2 file, one XML
 * file per type and theme icons written under a temporary HOME. An extension is first turned into
 * a type, and the type's name then leads to its XML file or icon. HOME, the language and the
 * installed hooks are shared by the whole process, so scoped helpers restore the first two and the
 * icon test resets the hooks itself.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "support/DrawingPort.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "support/TestEnvironment.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/files/IxelMimeTypes.h"
#include "toolkit/themes/IxelLanguage.h"

namespace {

using testsupport::TempFolder;

// HOME points at a temporary folder holding a data folder of its own.
struct TempHome {
  TempFolder home;
  // The value is copied into a string because the pointer from getenv may no longer hold it once
  // setenv has run.
  std::string saved = getenv("HOME") ? getenv("HOME") : "";
  TempHome() { setenv("HOME", home.path.c_str(), 1); }
  // The destructor body runs before the members are destroyed, so HOME no longer names the
  // temporary folder when that folder object goes.
  ~TempHome() { setenv("HOME", saved.c_str(), 1); }
  // Paths are relative to .local/share under HOME. The parent folders are created first because
  // writing a file does not create them.
  void Write(const std::string& relative, const std::string& text) {
    std::string path = home.path + "/.local/share/" + relative;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    testsupport::WriteFileText(path, text);
  }
};

TEST(Mime, GlobsLines) {
  // The number before the type is optional, and so is the last line's newline. The pattern must
  // match the whole extension: "pn" does not match *.png, and "a" passes over *.ab to reach *.a.
  // The line with a further cs field after its pattern is not matched.
  const struct {
    const char* text;
    const char* extension;
    const char* type;  // null: not found
  } cases[] = {
      {"50:image/png:*.png\n", "png", "image/png"},
      {"50:image/png:*.png\n", "pn", nullptr},
      {"image/x-a:*.ab\nimage/x-b:*.a\n", "a", "image/x-b"},
      {"text/plain:*.txt", "txt", "text/plain"},
      {"50:text/x-c:*.c:cs\n", "c", nullptr},
      {"", "png", nullptr},
  };
  for (const auto& c : cases) {
    char type[kMimeTextSize] = "";
    int16_t found = FindMimeTypeInGlobsText(c.text, c.extension, type);
    EXPECT_EQ(found, c.type ? 1 : 0) << c.text << " / " << c.extension;
    if (c.type) {
      EXPECT_STREQ(type, c.type);
    }
  }
  char type[kMimeTextSize];
  // A globs file that cannot be opened counts as not found.
  EXPECT_EQ(FindMimeTypeInGlobs("/nonexistent/globs2", "png", type), 0);
}

// The interface's language.
struct Language {
  // The member initializer runs before the constructor body, so it reads the old language before
  // the new one is set.
  uint16_t saved = IxelGetLanguage();
  explicit Language(uint16_t language) { IxelSetLanguage(language); }
  ~Language() { IxelSetLanguage(saved); }
};

TEST(Mime, CommentChoice) {
  const char* kBoth = "<comment>Image</comment><comment xml:lang=\"fr\">image PNG</comment>";
  // A comment tagged with the interface's language wins wherever it stands, and en_GB counts as
  // English. Next comes the untagged comment: English with kBoth skips the French text and gives
  // "Image". A comment in another language is used when there is nothing else.
  const struct {
    uint16_t language;
    const char* xml;
    const char* text;
  } cases[] = {
      {kLanguageEnglish, "<comment>PNG image</comment>", "PNG image"},
      {kLanguageEnglish, "<comment>PNG</comment><comment xml:lang=\"en_GB\">PNG GB</comment>", "PNG GB"},
      {kLanguageEnglish, "<comment xml:lang=\"de\">Bild</comment><comment xml:lang=\"en\">Image</comment>", "Image"},
      {kLanguageEnglish, kBoth, "Image"},
      {kLanguageFrench, kBoth, "image PNG"},
      {kLanguageEnglish, "<comment xml:lang=\"fr\">image PNG</comment>", "image PNG"},  // the only one
      {kLanguageFrench, "<comment>PNG image</comment>", "PNG image"},
  };
  for (const auto& c : cases) {
    // The object lives for one turn of the loop, so the language is put back before the next case.
    Language language(c.language);
    char text[kMimeTextSize] = "";
    EXPECT_TRUE(FindMimeComment(c.xml, text)) << c.xml;
    EXPECT_STREQ(text, c.text) << c.language;
  }
  char text[kMimeTextSize];
  EXPECT_FALSE(FindMimeComment("<mime-type/>", text));
}

// The program's own package names its documents whatever the machine's database says of
// the same extension.
TEST(Mime, TheProgramsOwnPackageComesFirst) {
  TempHome home;
  Language english(kLanguageEnglish);
  home.Write("mime/globs2", "50:application/vnd.other.writer:*.vor\n50:application/x-other:*.oth\n");
  home.Write("mime/application/vnd.other.writer.xml", "<mime-type><comment>Writer document</comment></mime-type>");
  char text[kMimeTextSize];
  // Asked before the package is added, this shows that the home database really answers for vor;
  // the different answer below is then due to the package.
  ASSERT_EQ(GetMimeDescription("vor", text), 1);
  EXPECT_STREQ(text, "Writer document");
  EXPECT_FALSE(AddOwnMimePackage((home.home.path + "/missing.xml").c_str()));
  ASSERT_TRUE(AddOwnMimePackage((testsupport::SourceDir() + "/resources/Desktop/tessaro.xml").c_str()));
  // The extension "vo" begins two of the package's extensions but equals neither, so it stays
  // unknown. The type for "oth" has no XML file, so its description is the type name.
  const struct {
    uint16_t language;
    const char* extension;
    const char* text;  // null: unknown
  } cases[] = {
      {kLanguageEnglish, "vor", "Tessaro score"},
      {kLanguageEnglish, "voa", "Tessaro score archive"},
      {kLanguageFrench, "mux", "Partition Tessaro exportée"},
      {kLanguageEnglish, "oth", "application/x-other"},  // other extensions keep the machine's types
      {kLanguageEnglish, "vo", nullptr},
  };
  for (const auto& c : cases) {
    Language language(c.language);
    // The marker keeps the text of an earlier case from passing for this one's answer.
    strcpy(text, "?");
    EXPECT_EQ(GetMimeDescription(c.extension, text), c.text ? 1 : 0) << c.extension;
    if (c.text) {
      EXPECT_STREQ(text, c.text) << c.extension;
    }
  }
}

TEST(Mime, DescriptionFromTheHomeDataFolder) {
  TempHome home;
  home.Write("mime/globs2", "50:application/x-tessaro-a:*.tsa\n50:application/x-tessaro-b:*.tsb\n");
  home.Write("mime/application/x-tessaro-a.xml",
             "<mime-type><comment>Score</comment><comment xml:lang=\"fr\">Partition</comment>"
             "</mime-type>");
  char text[kMimeTextSize];
  Language french(kLanguageFrench);
  EXPECT_EQ(GetMimeDescription("tsa", text), 1);
  EXPECT_STREQ(text, "Partition");
  EXPECT_EQ(GetMimeDescription("tsb", text), 1);
  EXPECT_STREQ(text, "application/x-tessaro-b") << "no XML file: the type itself";
  EXPECT_EQ(GetMimeDescription("tsz-unknown", text), 0);
}

int gDecoded = 0;
// Stands in for the picture reader. The length is tested first so that memcmp never reads past a
// short handle. The "<svg/>" file fails the comparison and gives null, which makes the lookup go
// on to the PNG; only accepted files are counted.
PortRecord* DecodeOnlyPng(Handle bytes) {
  if (IxelGetHandleSize(bytes) < 3 || memcmp(*bytes, "PNG", 3) != 0) return nullptr;
  gDecoded++;
  return NewOffscreenPort(64, 64, 32, 1);
}

TEST(Mime, IconFromTheHicolorTheme) {
  TempHome home;
  home.Write("mime/globs2", "50:application/x-tessaro-a:*.tsa\n50:application/x-tessaro-b:*.tsb\n");
  // An SVG the picture reader cannot take, then the PNG of the same type.
  home.Write("icons/hicolor/64x64/mimetypes/application-x-tessaro-a.svg", "<svg/>");
  home.Write("icons/hicolor/64x64/mimetypes/application-x-tessaro-a.png", "PNG");
  IxelAppHooks hooks{};
  hooks.decodeImage = DecodeOnlyPng;
  InstallIxelHooks(hooks);
  {
    testsupport::CurrentDrawingPort port(100, 100);
    Rect r{10, 10, 42, 42};
    gDecoded = 0;
    // The folder name also holds a dot, so the extension has to come from the last path component.
    // The reverse case below has its dot only in the folder and finds no icon.
    EXPECT_EQ(DrawFileTypeIcon("/tmp/a.b/score.tsa", &r), 1);
    EXPECT_EQ(gDecoded, 1);
    EXPECT_EQ(DrawFileTypeIcon("/tmp/score.tsb", &r), 0) << "a type without an icon";
    EXPECT_EQ(DrawFileTypeIcon("/tmp/a.tsa/noext", &r), 0);
  }
  // The port's block has closed by now, so no drawing of this test runs after its decoder is
  // removed.
  InstallIxelHooks(IxelAppHooks{});
}

TEST(Mime, MachineDatabaseKnowsPng) {
  if (!std::filesystem::exists("/usr/share/mime/globs2")) GTEST_SKIP() << "no shared MIME database";
  // The temporary HOME holds no MIME files, so the user's own data folder cannot supply the
  // answer.
  TempHome home;
  char text[kMimeTextSize];
  EXPECT_EQ(GetMimeDescription("png", text), 1);
  EXPECT_STRNE(text, "");
}

}  // namespace
