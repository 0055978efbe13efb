// The pattern library: file filter, row texts, typed names, the Patterns.cfg index and the
// listing, choice and saving of library patterns.
#include "engine/dialogs/patterns/BibliothequeMotifs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/score/Document.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Evenements.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/tools/accompaniment/MotifsAccompagnement.h"
#include "support/ModelObservers.h"
#include "support/TempFolder.h"
#include "toolkit/memory/IxelMemory.h"

namespace bibliothequemotifs {

// Reads in binary mode, so two results compare byte for byte. A file that cannot be opened gives
// an empty string, not an error, so a caller must first know that the file exists.
std::string Lit(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(BibliothequeMotifs, FilterRowTextAndTypedNames) {
  struct Filtre {
    const char* file;
    const char* name;  // null: refused
    const char* ext;
  } filtres[] = {{"Bass.vor", "Bass", "vor"}, {"Old.MUS", "Old", "MUS"}, {"a.b.mu3", "a.b", "mu3"},
                 {"notes.txt", nullptr, nullptr}, {".vor", nullptr, nullptr}, {"vor", nullptr, nullptr}};
  for (const Filtre& f : filtres) {
    EntreeMotif e;
    // The filler bytes make a field the filter forgets to set visible: info and value read as zero
    // below only because FiltreFichierMotif clears them.
    std::memset(&e, 0x55, sizeof e);
    // The name splits at its last dot, so "a.b.mu3" gives "a.b" and "mu3", and the extension keeps
    // its case. Without a stem (".vor") or a dot ("vor") the file is refused.
    EXPECT_EQ(FiltreFichierMotif(f.file, &e), f.name != nullptr) << f.file;
    if (f.name != nullptr) {
      EXPECT_STREQ(e.name, f.name);
      EXPECT_STREQ(e.extension, f.ext);
      EXPECT_EQ(e.info[0], 0);
      EXPECT_EQ(e.value, 0);
    }
  }
  struct Info {
    int16_t num, den;
    int32_t length, measure;
    const char* text;
  } infos[] = {{4, 4, 322560, 161280, " (4/4,2 bars)"},
               {4, 4, 161280, 161280, " (4/4,1 bar)"},
               {6, 8, 120960, 120960, " (6/8,1 bar)"},
               {3, 4, 0, 0, " (3/4,0 bar)"}};
  // The bar count is length over measureDuration: 322560 / 161280 = 2. A quarter is 40320 ticks,
  // so 6/8 lasts 6 x 20160 = 120960. A measure of zero must give "0 bar" without a division, and
  // only the count of 2 takes the plural.
  for (const Info& i : infos) {
    MotifAccompagnement m{};
    m.numerator = i.num;
    m.denominator = i.den;
    m.length = i.length;
    m.measureDuration = i.measure;
    char out[64];
    TexteInfoMotif(&m, out, sizeof out);
    EXPECT_STREQ(out, i.text);
  }
  for (const char* ok : {"Bass", "Walking 2", "a.b"}) EXPECT_TRUE(NomMotifAccepte(ok)) << ok;
  // Two dots in a row are refused even inside a plain name ("up.."), while single dots pass
  // ("a.b"). Names made of blanks alone count as empty.
  for (const char* non : {"", "  ", "a/b", "..", "x/../y", "a\\b", "up.."}) EXPECT_FALSE(NomMotifAccepte(non)) << non;
}

// The returned index owns its entries handle, and the caller releases it with LibereIndexMotifs.
// Copying the struct shares the handle, so only one copy may be released.
IndexMotifs IndexDe(std::initializer_list<EntreeMotif> entries) {
  IndexMotifs index{};
  index.versions[0] = 3;
  index.versions[1] = 5;
  index.area = Rect{10, 20, 300, 400};
  index.entryCount = static_cast<int32_t>(entries.size());
  index.entries = IxelNewHandle(static_cast<int32_t>(entries.size() * sizeof(EntreeMotif)), FourCC("Mot "));
  int i = 0;
  for (const EntreeMotif& e : entries) reinterpret_cast<EntreeMotif*>(*index.entries)[i++] = e;
  return index;
}

// The strings are copied without a length check, so each must fit its field with the final zero.
EntreeMotif Entree(const char* name, const char* sub, const char* info, int32_t value) {
  EntreeMotif e{};
  std::strcpy(e.name, name);
  std::strcpy(e.extension, "vor");
  std::strcpy(e.subfolder, sub);
  std::strcpy(e.info, info);
  e.value = value;
  return e;
}

TEST(BibliothequeMotifs, IndexWrittenSafelyAndReadBack) {
  testsupport::TempFolder d;
  const std::string cfg = d.Sub("Patterns.cfg");
  IndexMotifs vide{};
  // An index without entries is refused before any file appears at the path.
  EXPECT_FALSE(EcritIndexMotifs(cfg.c_str(), &vide));
  EXPECT_FALSE(std::ifstream(cfg).good());

  IndexMotifs index = IndexDe({Entree("Say \"hi\" 100%", "", " (4/4,2 bars)", 7), Entree("Line\nfeed", "Latin", "", 0)});
  ASSERT_TRUE(EcritIndexMotifs(cfg.c_str(), &index));
  // Writing raises the second version number in the caller's own index, here from 5 to 6, and the
  // file carries the raised number, as the reading below shows.
  EXPECT_EQ(index.versions[1], 6);
  const std::string texte = Lit(cfg);
  EXPECT_NE(texte.find("ModelsBeginV102"), std::string::npos);
  // Name and extension are stored joined by a dot. A quote becomes %22, since it would end the
  // quoted field, and the percent sign becomes %25, so that "100%" reads back unchanged.
  EXPECT_NE(texte.find("Say %22hi%22 100%25.vor"), std::string::npos);
  EXPECT_EQ(texte.find("\\"), std::string::npos);
  // No temporary file may stay beside the index after a successful write.
  EXPECT_FALSE(std::ifstream(cfg + ".tmp0").good());

  IndexMotifs lu{};
  ASSERT_TRUE(LitIndexMotifs(cfg.c_str(), &lu));
  ASSERT_EQ(lu.entryCount, 2);
  EXPECT_EQ(lu.versions[0], 3);
  EXPECT_EQ(lu.versions[1], 6);
  EXPECT_EQ(lu.area.bottom, 300);
  EXPECT_EQ(lu.area.right, 400);
  EXPECT_STREQ(EntreesMotifs(&lu)[0].name, "Say \"hi\" 100%");
  EXPECT_STREQ(EntreesMotifs(&lu)[0].info, " (4/4,2 bars)");
  EXPECT_EQ(EntreesMotifs(&lu)[0].value, 7);
  EXPECT_STREQ(EntreesMotifs(&lu)[1].name, "Linefeed");  // control bytes do not come back
  EXPECT_STREQ(EntreesMotifs(&lu)[1].subfolder, "Latin");

  // Damaged files leave the index as it was; entries leaving the library are dropped.
  d.MakeFile("cut.cfg", texte.substr(0, texte.find("ModelsEnd")));
  // The text stops just before ModelsEnd, so the reader must see that closing mark before it
  // replaces what lu already holds.
  EXPECT_FALSE(LitIndexMotifs(d.Sub("cut.cfg").c_str(), &lu));
  EXPECT_EQ(lu.entryCount, 2);
  d.MakeFile("out.cfg",
             "Version 1 1\nModelsBeginV102\nName \"..%2F..%2Fx.vor\" \"\" \"\" 0\nName \"y.vor\" \"..\" \"\" 0\n"
             "Name \"z.vor\" \"Jazz\" \"\" 0\nModelsEnd\n");
  // A successful read replaces the two earlier entries. Of the three lines, the first has ".." in
  // its name and the second in its subfolder, so only "z" remains.
  ASSERT_TRUE(LitIndexMotifs(d.Sub("out.cfg").c_str(), &lu));
  ASSERT_EQ(lu.entryCount, 1);
  EXPECT_STREQ(EntreesMotifs(&lu)[0].name, "z");
  // Subfolders written with backslashes: ".." among them leaves the library, the others name
  // the same folders with slashes, and the index written again reads back the same.
  d.MakeFile("back.cfg",
             "Version 1 1\nModelsBeginV102\nName \"a.vor\" \"Jazz\\..\\..\" \"\" 0\n"
             "Name \"b.vor\" \"Jazz\\Swing\" \"\" 0\nModelsEnd\n");
  ASSERT_TRUE(LitIndexMotifs(d.Sub("back.cfg").c_str(), &lu));
  ASSERT_EQ(lu.entryCount, 1);
  EXPECT_STREQ(EntreesMotifs(&lu)[0].subfolder, "Jazz/Swing");
  char chemin[512];
  ASSERT_TRUE(CheminEntreeMotif("/lib", &lu, 0, chemin, sizeof chemin));
  EXPECT_STREQ(chemin, "/lib/Jazz/Swing/b.vor");
  ASSERT_TRUE(EcritIndexMotifs(d.Sub("again.cfg").c_str(), &lu));
  IndexMotifs relu{};
  ASSERT_TRUE(LitIndexMotifs(d.Sub("again.cfg").c_str(), &relu));
  ASSERT_EQ(relu.entryCount, 1);
  EXPECT_STREQ(EntreesMotifs(&relu)[0].subfolder, "Jazz/Swing");
  LibereIndexMotifs(&relu);

  // A write that cannot finish leaves the old file.
  EXPECT_FALSE(EcritIndexMotifs(d.Sub("missing/Patterns.cfg").c_str(), &index));
  // The failed write aimed at a folder that was not created, and cfg still has the bytes of the
  // first write.
  EXPECT_EQ(Lit(cfg), texte);
  LibereIndexMotifs(&lu);
  LibereIndexMotifs(&index);
}

class Bibliotheque : public ::testing::Test {
 protected:
  testsupport::TempFolder racine;
  DocumentPartition* doc = nullptr;
  MotifAccompagnement* motif = nullptr;
  void SetUp() override {
    doc = CreeDocumentCache();
    motif = NouveauMotif();
  }
  // The confirmation reply is global, so it goes back to 1 here, even when a test stops early
  // while it is 0.
  void TearDown() override {
    LibereMotif(motif);
    FermeDocumentCache(doc);
    SetReponseConfirmeTexte(1);
  }
  // A pattern of n quarters named name.
  void Motif(const char* name, int notes) {
    PartitionHandle score = doc->currentScore;
    // The score is reused from call to call, so the staves of the previous pattern go first. The
    // capture then refills the one shared motif, which must be saved before the next call.
    SupprimeToutesPortees(score);
    PorteeHandle s = CreePorteeAvecClef(score, 0, 1, true);
    for (int i = 0; i < notes; ++i) {
      InsereEvenement(s, i);
      // The event must be inserted before it is initialised, and the handle is dereferenced again
      // on each turn because the insertion may move the block.
      InitSymbole(reinterpret_cast<EvenementRecord*>(*(*s)->events) + i, 60 + i, 40320);
    }
    std::strcpy((*s)->name, name);
    // A failed ASSERT leaves only this helper, and the calling test runs on.
    ASSERT_TRUE(CaptureMotifPortee(score, s, motif));
  }
};

TEST_F(Bibliotheque, ListingChoosingAndSaving) {
  racine.MakeFolder("Latin");
  racine.MakeFile("readme.txt", "not a pattern");
  Motif("Bass", 5);
  ASSERT_TRUE(SauveMotifBibliotheque(motif, "Bass", "Bass", racine.path.c_str(), nullptr, 0));
  Motif("Samba", 4);
  ASSERT_TRUE(SauveMotifBibliotheque(motif, "Samba", "Samba", racine.Sub("Latin").c_str(), nullptr, 0));
  EXPECT_TRUE(std::ifstream(racine.Sub("Latin/Samba.vor")).good());

  // Typed names with a path or "..", and a refused replacement, write nothing.
  EXPECT_FALSE(SauveMotifBibliotheque(motif, "x", "../Samba", racine.path.c_str(), nullptr, 0));
  EXPECT_FALSE(SauveMotifBibliotheque(motif, "x", "a/b", racine.path.c_str(), nullptr, 0));
  const std::string avant = Lit(racine.Sub("Bass.vor"));
  SetReponseConfirmeTexte(0);
  // The motif holds Samba's four quarters at this point, so an unwanted replacement would change
  // the bytes of Bass.vor.
  EXPECT_FALSE(SauveMotifBibliotheque(motif, "Bass", "Bass", racine.path.c_str(), nullptr, 0));
  EXPECT_EQ(Lit(racine.Sub("Bass.vor")), avant);
  SetReponseConfirmeTexte(1);

  // The Samba pattern is the current one: its entry is chosen; rows get their texts.
  IndexMotifs index{};
  // The result is the position of the current pattern's entry, counted from 0. The text file is
  // not listed, which leaves two entries.
  EXPECT_EQ(ListeMotifs(racine.path.c_str(), &index, motif), 1);
  ASSERT_EQ(index.entryCount, 2);
  EXPECT_STREQ(EntreesMotifs(&index)[0].name, "Bass");
  // Five quarters are 201600 ticks, rounded up to whole bars: 322560, or two bars. Samba's four
  // quarters fill exactly one.
  EXPECT_STREQ(EntreesMotifs(&index)[0].info, " (4/4,2 bars)");
  EXPECT_STREQ(EntreesMotifs(&index)[1].subfolder, "Latin");
  EXPECT_STREQ(EntreesMotifs(&index)[1].info, " (4/4,1 bar)");
  // Stored texts are kept as they are.
  std::strcpy(EntreesMotifs(&index)[0].info, " kept");
  // With no current pattern the result is -1. The same index is passed again, so the listing meets
  // the entries it made before.
  EXPECT_EQ(ListeMotifs(racine.path.c_str(), &index, nullptr), -1);
  EXPECT_STREQ(EntreesMotifs(&index)[0].info, " kept");

  MotifAccompagnement* choisi = NouveauMotif();
  ASSERT_TRUE(ChargeMotifChoisi(racine.path.c_str(), &index, 0, choisi, nullptr, nullptr, nullptr));
  EXPECT_STREQ(choisi->name, "Bass");
  EXPECT_EQ(choisi->length, 322560);
  // Position 5 lies past the two entries: the load is refused and the pattern loaded before keeps
  // its length.
  EXPECT_FALSE(ChargeMotifChoisi(racine.path.c_str(), &index, 5, choisi, nullptr, nullptr, nullptr));
  EXPECT_EQ(choisi->length, 322560);
  LibereMotif(choisi);
  LibereIndexMotifs(&index);
}

}  // namespace bibliothequemotifs
