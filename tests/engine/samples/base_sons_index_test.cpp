// The sound index: the nearest entry, the choice of a bank sound, names from the language's
// lists and the bank, drum-kit categories; and the template conversions and fix-ups of the
// sample loader.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/utils/FichiersTemporaires.h"
#include "engine/samples/BaseSons.h"
#include "engine/samples/EcritureBanque.h"
#include "support/TempFolder.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

namespace {

// Checks the sound index against name lists that the test writes into a resource file of its own,
// then the byte forms of sample templates and headers. The fixture writes and opens that file,
// makes it current and rebuilds the drum-kit categories from it; the tests add entries to the
// global index and ask for names, neighbours and replacements. Tests that look entries up by order
// or by neighbour sort the index first. The template tests at the end work on plain bytes and need
// no fixture.
std::vector<uint8_t> ListeChaines(const std::vector<std::string>& items) {
  // The layout of a 'STR#' resource: a two-byte count with the high byte first, then strings with
  // a length byte in front. "Snare" takes 6 bytes, 05 and its five letters; an item must stay
  // under 256 characters.
  std::vector<uint8_t> out = {static_cast<uint8_t>(items.size() >> 8), static_cast<uint8_t>(items.size())};
  for (const std::string& s : items) {
    out.push_back(static_cast<uint8_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
  }
  return out;
}

// One name for each group of eight programs: program 24 falls in 24 / 8 = 3 counted from 0, which
// is "Family 4".
std::vector<std::string> Familles() {
  std::vector<std::string> out;
  for (int i = 1; i <= 16; ++i) out.push_back("Family " + std::to_string(i));
  return out;
}

// The language's lists in a resource file of the test's own, open while the test runs.
class IndexSons : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = dir.File("Langue.rsr");
    std::vector<std::string> kits;
    for (int i = 1; i <= 10; ++i) kits.push_back("Kit " + std::to_string(i));
    // The list starts at key 27, so its 61 names reach key 87 and key 38 sits at index 11. The
    // empty names stand for keys the language does not name.
    std::vector<std::string> touches(61, "");
    touches[38 - 27] = "Snare";
    ASSERT_TRUE(EcritFichierRessourcesBanque(
        path.c_str(), {{FourCC("STR#"), 1018, ListeChaines({"0 Piano", "2400 Nylon", "2410 +", "2420 Steel", "2430 Twelve"})},
                       {FourCC("STR#"), 1014, ListeChaines(kits)},
                       {FourCC("STR#"), 402, ListeChaines(touches)},
                       {FourCC("STR#"), 404, ListeChaines(touches)},
                       {FourCC("STR#"), 1033, ListeChaines(Familles())},
                       {FourCC("STR#"), 1082, ListeChaines(std::vector<std::string>(13, "Sound"))}}));
    ref = OpenResFile(path.c_str());
    ASSERT_GT(ref, 0);
    // The file must be current before the categories are rebuilt, as their names come from its
    // lists.
    UseResFile(ref);
    ReconstruitCategories();
  }
  void TearDown() override {
    // The index and the categories are global: emptying one and rebuilding the other takes away
    // what the test added, such as kits of its own.
    LibereIndexBase();
    ReconstruitCategories();
    if (ref > 0) CloseResFile(ref);
  }
  testsupport::TempFolder dir;
  // Stays 0 if SetUp stops before the file is open, and TearDown then has nothing to close.
  int16_t ref = 0;
};

TEST_F(IndexSons, TheNearestEntryWeighsAnotherProgramAThousandTimes) {
  struct Cas {
    std::vector<int16_t> entries;
    int32_t wanted;
    const char* name;
  } const cas[] = {{{2500, 2600}, 2510, "Anonyme ID 2500"}, {{2490, 2600}, 2510, "Anonyme ID 2490"}, {{}, 2510, "???"}};
  for (const Cas& c : cas) {
    LibereIndexBase();
    for (int16_t n : c.entries) AjouteEntreeBase(0, n, -1, 0, "", 0, 0);
    char name[255];
    EXPECT_EQ(FindNearestSoundBaseEntry(c.wanted, name), !c.entries.empty());
    EXPECT_STREQ(name, c.name);
  }
}

TEST_F(IndexSons, EntriesAreNamedFromTheLanguageTheBankOrAnonymously) {
  struct Cas {
    int16_t number;
    const char* bankName;
    int32_t kind;
    // The name expected. Language names win over the bank's, as for 0, and go with kind 0. Key 36
    // has an empty name in the list, so the bank's "Kick" is used, with kind 2. With neither, the
    // number itself makes the name.
    const char* name;
  } const cas[] = {{0, "Bank piano", 0, "Piano"},     {2410, "", 2, "Anonyme ID 2410"},
                   {2419, "", 2, "Nylon Str. 2"},     {5000, "Its own", 2, "Its own"},
                   {20038, "", 0, "Snare"},           {20036, "Kick", 2, "Kick"}};
  for (const Cas& c : cas) {
    // Emptied for each case, so that the entry added next is at index 0.
    LibereIndexBase();
    AjouteEntreeBase(0, c.number, -1, 0, c.bankName, 0, 0);
    const SoundBaseEntry* e = GetEntreeIndex(0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->kind, c.kind) << c.number;
    EXPECT_STREQ(e->name, c.name) << c.number;
  }
}

TEST_F(IndexSons, TheBankSoundForAWantedOne) {
  for (int16_t n : {2400, 2420}) AjouteEntreeBase(0, n, -1, 0, "", 0, 0);
  // An entry of another kind, which the search must step over: 2430 answers 2420 although 2425 is
  // nearer.
  AjouteEntreeBase(0, 2425, -1, 2, "", 0, 0);
  for (int16_t n : {20038, 22038, 20036}) AjouteEntreeBase(1, n, -1, 0, "", 0, 0);
  TrieIndexBase();
  struct Cas {
    int16_t wanted;
    bool pitched;
    // A melodic number gets the entry below it and not itself: 2420 gives 2400, and 2400 gives 0.
    // For drums, 21038 is key 38 of kit 8 (8 x 125 + 38); kit 8 is not there, so the same key of
    // kit 0 answers, while 22038, key 38 of kit 16, exists and is kept.
    int16_t answer;
  } const cas[] = {{2430, false, 2420}, {2420, false, 2400}, {2400, false, 0},
                   {21038, false, 20038}, {22038, false, 22038}, {20037, false, 20036}, {21038, true, 20038}};
  for (const Cas& c : cas) EXPECT_EQ(ChoisitSonBase(c.wanted, c.pitched), c.answer) << c.wanted;
}

TEST_F(IndexSons, InstrumentSoundsAdaptToTheReplacementTable) {
  for (int16_t n : {0, 2400, 5201, 5210, 5272, 5300}) AjouteEntreeBase(0, n, -1, 0, "", 0, 0);
  AjouteEntreeBase(0, 2450, -1, 2, "", 0, 0);
  TrieIndexBase();
  // One pair to a line, the sound and then its replacement. It is applied once the entries it
  // names are in the index.
  AppliqueTableRemplacement("2400 2410\n2450 2460\n5201 100\n5210 110\n5272 120\n5300 130\n");
  struct Cas {
    int32_t sound;
    bool primaryOnly, force;
    int32_t answer;
  } const cas[] = {
      {2400, false, false, 2410},  // its own entry
      {2405, false, false, 2410},  // the entry below
      {2455, false, false, 2460},  // below, of another kind
      {2455, true, false, 2410},   // below, primary only
      {2450, true, false, 2410},
      {0, false, false, 0},        // an entry without a replacement keeps the number
      {5201, false, false, 5201},  // the fixed list keeps its numbers
      {5210, false, false, 5210},
      {5272, false, false, 5272},
      {5275, false, false, 120},   // past the list
      {5201, false, true, 100},    // unless forced
      {5272, false, true, 120},
      {-5, false, false, -5},      // nothing below
  };
  // Without a replacement table nothing changes.
  SetTableRemplacementLue(false);
  // The replacements are already in the index here; the flag alone decides whether they count.
  for (const Cas& c : cas) EXPECT_EQ(SonAdapteBase(c.sound, c.primaryOnly, c.force), c.sound) << c.sound;
  SetTableRemplacementLue(true);
  for (const Cas& c : cas) EXPECT_EQ(SonAdapteBase(c.sound, c.primaryOnly, c.force), c.answer) << c.sound << " " << c.primaryOnly << c.force;
  // The flag is global and must not stay on for the next test.
  SetTableRemplacementLue(false);
}

TEST_F(IndexSons, BuiltInCategoriesSortByFirstKitAndBankSetsJoinThem) {
  std::vector<int16_t> kits;
  for (int16_t i = 0; i < GetNbCategories(); ++i) kits.push_back(GetCategorie(i)->firstKit);
  EXPECT_EQ(kits, (std::vector<int16_t>{0, 8, 16, 24, 25, 26, 32, 40, 48, 56}));
  // A category reaches from its first kit to just before the next one's, and the last has no upper
  // end: kit 7 belongs to 0, kit 100 to the one that starts at 56.
  EXPECT_EQ(CategorieDuKit(7), 0);
  EXPECT_EQ(CategorieDuKit(100), 9);
  // A melodic number gives its family, program 24 / 8 = 3. A drum number gives its kit's category:
  // kit 49 lies between 48 and 56, which is index 8.
  EXPECT_EQ(SoundIdToBaseIndex(2430), 3);
  EXPECT_EQ(SoundIdToBaseIndex(20000 + 125 * 49 + 38), 8);
  // A kit of the bank's own named through a 'Dset': 48 names its keys from list 404, 50 has none.
  AjouteCategorie("Bank orchestra", 48, 404, false);
  AjouteCategorie("Bank fifty", 50, -1, false);
  AjouteEntreeBase(0, static_cast<int16_t>(20000 + 125 * 50 + 38), -1, 0, "Fifty snare", 0, 0);
  char kit[130], key[64];
  // The index has no entry for this sound; the key's name comes from list 404 alone.
  ASSERT_TRUE(GetNomsPercussion(static_cast<int16_t>(20000 + 125 * 48 + 38), kit, key));
  EXPECT_STREQ(key, "Snare");
  ASSERT_TRUE(GetNomsPercussion(static_cast<int16_t>(20000 + 125 * 50 + 38), kit, key));
  EXPECT_STREQ(kit, "Bank fifty");
  // Kit 50 has no list of key names (-1), so the name of the entry itself is used.
  EXPECT_STREQ(key, "Fifty snare");
  EXPECT_FALSE(GetNomsPercussion(2400, kit, key));
}

TEST_F(IndexSons, CategoryListReadsBackWholeAndByIndex) {
  char name[130];
  GetNomCategorie(4, name);
  // The order of the name list is not the order by first kit: the category at index 4 carries the
  // ninth name, and kit 26 the tenth.
  EXPECT_STREQ(name, "Kit 9");  // first kit 25, after 0, 8, 16 and 24
  GetNomCategorie(10, name);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(GetDebutCategorie(false, 3), 24);
  EXPECT_EQ(GetDebutCategorie(true, 3), 24);
  EXPECT_EQ(GetDebutCategorie(true, 4), 25);
  EXPECT_EQ(GetDebutCategorie(true, 10), 0);
  GetNomKitSon(static_cast<int16_t>(20000 + 125 * 30 + 38), name);  // kit 30 falls in the category of 26
  EXPECT_STREQ(name, "Kit 10");
  GetNomKitSon(2400, name);
  EXPECT_STREQ(name, "");
  // The list saved whole comes back whole after it was emptied.
  const std::vector<SoundCategory> saved(GetCategories(), GetCategories() + GetNbCategories());
  LibereCategories();
  EXPECT_EQ(GetNbCategories(), 0);
  EXPECT_EQ(GetCategories(), nullptr);
  EXPECT_EQ(CategorieDuKit(3), -1);
  SetCategories(saved.data(), static_cast<int16_t>(saved.size()));
  ASSERT_EQ(GetNbCategories(), 10);
  EXPECT_EQ(GetCategorie(9)->firstKit, 56);
  EXPECT_EQ(GetCategorie(9)->keyNames, 405);
}

TEST_F(IndexSons, EntriesAreReadBackWithTheirCategoryAndTheirProgramsFirstSound) {
  for (int16_t n : {2400, 2420, 2490, 20038}) AjouteEntreeBase(0, n, -1, 0, "", 0, 0);
  TrieIndexBase();
  char name[255];
  // The search goes for the first sound of the program, 24 x 100, so "Nylon" is found although
  // 2490 is nearer to 2480.
  ASSERT_TRUE(FindNearestProgramEntry(2480, name));  // the search for 2400
  EXPECT_STREQ(name, "Nylon");
  int16_t number = 0, category = 0;
  ASSERT_TRUE(GetEntreeBase(3, &number, &category, name));
  EXPECT_EQ(number, 20038);
  // For a drum sound the category is that of its kit, here kit 0; for 2420 below it is the family,
  // 3.
  EXPECT_EQ(category, 0);
  EXPECT_STREQ(name, "Snare");
  ASSERT_TRUE(GetEntreeBase(1, &number, &category, name));
  EXPECT_EQ(category, 3);
  EXPECT_FALSE(GetEntreeBase(4, &number, &category, name));
  LibereIndexBase();
  EXPECT_FALSE(FindNearestProgramEntry(2480, name));
  EXPECT_STREQ(name, "???");
}

TEST_F(IndexSons, TheSearchIndexGetsOneTaggedLinePerEntry) {
  ASSERT_TRUE(InitDossierTemporaire());
  for (int16_t n : {2420, 20038}) AjouteEntreeBase(0, n, -1, 0, "", 0, 0);
  const int16_t slot = CreeFichierTemporaire("idx", 0);
  ASSERT_GT(slot, 0);
  ListeSonsBase(slot);
  const int32_t size = TailleFichierTemporaire(slot);
  ASSERT_GT(size, 0);
  std::string text(static_cast<size_t>(size), 0);
  // The position stands at the end after writing; without going back to 0 the read would find
  // nothing.
  SetPosFichierTemporaire(slot, 0);
  EXPECT_EQ(LitFichierTemporaire(text.data(), 1, size, slot), size);
  TempDispose(slot);
  // 2420 is in the fourth family and 20038 in the first kit. The lines follow each other with no
  // separator.
  EXPECT_EQ(text, "{A-9997}{TSteel}Sound Family 4:Steel{E}{A-9997}{TSnare}Sound Kit 1:Snare{E}");
}

TEST(TemplateSons, DgigReadsBackAndShortResourcesAreCompleted) {
  SampleTemplate t{};
  t.reference = 12;
  for (int i = 0; i < 256; ++i) t.zones[i] = ZoneTemplateVide();
  // 70000 does not fit in 16 bits, and -3 checks that the sign comes through.
  t.zones[0] = ZoneTemplate{5, 9999, 20, 30, 1, 70000, 2, 1, -3, 0};
  t.NumberOfDigitalSounds = 1;
  std::vector<uint8_t> b(kTailleTemplate);
  TemplateVersDgig(t, b.data());
  SampleTemplate r;
  // 92 bytes up to and including the zone count, and 18 for the one zone. The zones that are not
  // there must come out as empty ones, with sampleId -1 and AttackSpeed 9999.
  ASSERT_TRUE(TemplateDepuisDgig(b.data(), 92 + 18, &r));  // the zone list cut after its count
  EXPECT_EQ(r.reference, 12);
  EXPECT_EQ(r.zones[0].AttackSize, 70000);
  EXPECT_EQ(r.zones[0].LogDecayRatio, -3);
  EXPECT_EQ(r.zones[1].sampleId, -1);
  EXPECT_EQ(r.zones[1].AttackSpeed, 9999);
  // The count is at bytes 90 and 91, high byte first: 256 + 1 = 257, one more than the 256 zones a
  // template has room for.
  b[90] = 1;  // 257 zones
  b[91] = 1;
  EXPECT_FALSE(TemplateDepuisDgig(b.data(), kTailleTemplate, &r));
  // 91 bytes end in the middle of the zone count.
  EXPECT_FALSE(TemplateDepuisDgig(b.data(), 91, &r));
}

TEST(TemplateSons, FixUpsOfKnownSamples) {
  struct Cas {
    int16_t sound, index;
    uint8_t pitch, top;
    uint32_t count;
    uint8_t pitchAfter, topAfter;
    // Where a fix applies, it hangs on exact values: for sound 3 a count of 131830 lowers pitch
    // and top key from 47 to 35, while 131831 changes nothing. Sound 2483 goes down an octave, 60
    // to 48, but a top key of 127 stays, so the highest keys keep a zone. Sound 1610 gets loop
    // points for indices 2 and 11 and none for 1 and 12.
    uint32_t loopStart, loopEnd;
  } const cas[] = {{3, 8, 47, 47, 131830, 35, 35, 0, 0},    {3, 8, 47, 47, 131831, 47, 47, 0, 0},
                   {2483, 0, 60, 72, 10, 48, 60, 0, 0},     {2483, 0, 60, 127, 10, 48, 127, 0, 0},
                   {1610, 2, 60, 72, 10, 60, 72, 3020, 3623}, {1610, 11, 60, 72, 10, 60, 72, 1463, 2235},
                   {1610, 12, 60, 72, 10, 60, 72, 0, 0},    {1610, 1, 60, 72, 10, 60, 72, 0, 0}};
  for (const Cas& c : cas) {
    EnteteEchantillon h{};
    h.flags = kEchantillonPlain;
    h.bits = 16;
    h.octetA = static_cast<int8_t>(c.pitch);
    h.octetB = static_cast<int8_t>(c.top);
    h.valeurs[2] = static_cast<int32_t>(c.count);
    // A header with no sample data behind it is enough, as just header fields are compared.
    std::vector<uint8_t> bytes = OctetsSon(h, nullptr, 0);
    Handle s = IxelNewHandle(static_cast<int32_t>(bytes.size()), FourCC("T020"));
    std::memcpy(*s, bytes.data(), bytes.size());
    CorrigeEchantillon(c.sound, c.index, s);
    EnteteEchantillon r;
    // The fix-up works on the big-endian bytes in the handle, so they are converted before the
    // fields are compared.
    EnteteDepuisGrosBoutiste(reinterpret_cast<const uint8_t*>(*s), &r);
    EXPECT_EQ(static_cast<uint8_t>(r.octetA), c.pitchAfter) << c.sound << "/" << c.index;
    EXPECT_EQ(static_cast<uint8_t>(r.octetB), c.topAfter) << c.sound << "/" << c.index;
    EXPECT_EQ(static_cast<uint32_t>(r.valeurs[0]), c.loopStart) << c.sound << "/" << c.index;
    EXPECT_EQ(static_cast<uint32_t>(r.valeurs[1]), c.loopEnd) << c.sound << "/" << c.index;
    IxelDisposeHandle(s);
  }
}

}  // namespace
