// GENERAL.CFG: the block as written, the record read back, the keys with bounds, damaged
// files and desktopbackground.dat.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/prefs/Reglages.h"
#include "app/prefs/ReglagesGenerauxCfg.h"
#include "engine/chords/NotesAccords.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/paths/Dossiers.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/language/Messages.h"
#include "engine/score/GraphicSetupPartition.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/StylesTexte.h"
#include "support/FilesAndPrograms.h"
#include "support/ScoreHelpers.h"
#include "support/DossierUtilisateur.h"
#include "support/TempFolder.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// The block as the writer puts it in a file.
std::string TexteEcrit() {
  // The copy takes its length from the handle, so a zero byte in the block would be kept and would
  // not end the text. The handle is freed here, so callers hold a plain string and have nothing to
  // release.
  Handle h = TexteBlocReglagesGeneraux();
  std::string texte(*h, static_cast<size_t>(GetHandleSize(h)));
  DisposeHandle(h);
  return texte;
}

// Returns the reader's own result, which is false for a damaged text. The values land in the
// shared record that ReglagesGeneraux() gives, on top of what it already holds, so a test that
// must prove a value came from the text resets the record first.
bool Lit(const std::string& texte) { return LitTexteReglagesGeneraux(texte.data(), texte.size()); }

// A key counts where it starts a line and is followed by a space. So "MarkBegin" is not found
// inside "MarksBegin", and a key name that happens to stand inside a quoted value on the same line
// is not counted either.
int32_t Compte(const std::string& texte, const std::string& mot) {
  int32_t n = 0;
  for (size_t at = texte.find("\n" + mot + " "); at != std::string::npos; at = texte.find("\n" + mot + " ", at + 1)) ++n;
  return n;
}

// The record and the default graphic setup are shared by the whole program, and reading a block
// can change both: the old key JoindreParties, for example, sets a flag of the graphic setup. Both
// are therefore reset before a test and again after it, so that no test depends on the one that
// ran earlier.
class ReglagesGenerauxCfg : public ::testing::Test {
 protected:
  void SetUp() override {
    InitReglagesGeneraux(1);
    ResetGraphicSetupDefaut();
  }
  void TearDown() override {
    InitReglagesGeneraux(1);
    ResetGraphicSetupDefaut();
  }
};

TEST_F(ReglagesGenerauxCfg, TheBlockHasEveryGroupOnceAndItsTablesWhole) {
  const std::string texte = TexteEcrit();
  // rfind with position 0 is a prefix test. It has to be an ASSERT: the substr below would throw
  // on a text shorter than 9 characters, and a text that starts with this prefix has at least 11.
  ASSERT_EQ(texte.rfind("\nDebutPref ", 0), 0u);
  EXPECT_EQ(texte.substr(texte.size() - 9), "\nFinPref ");
  // The counts are the sizes of the tables, which are written whole even where the entries hold
  // defaults: 113 marks for indices 0 to 112, 17 styles for 0 to 16, 4 search paths for 0 to 3 and
  // 15 nuances for 0 to 14.
  EXPECT_EQ(Compte(texte, "MarkBegin"), 113);
  EXPECT_EQ(Compte(texte, "StyleFonte"), 17);
  EXPECT_EQ(Compte(texte, "ExternalModuleSearchPath"), 4);
  EXPECT_EQ(Compte(texte, "tabPredefNuances"), 15);
  // These two settings are written as a bare keyword that names the chosen value, not as a key and
  // a number. The sums over the three keywords must be 1: a sum of 0 would lose the setting, and 2
  // would leave the choice to the reading order.
  const char* const preserve[] = {"MODE_SAVE_UNITS_PRESERVE_NO", "MODE_SAVE_UNITS_PRESERVE_EMBEDDED",
                                  "MODE_SAVE_UNITS_PRESERVE_SEPARATE"};
  const char* const suppression[] = {"MODE_DELETE_UNITS_NO", "MODE_DELETE_UNITS_AFTER", "MODE_DELETE_UNITS_CLOSE"};
  int32_t p = 0, s = 0;
  for (const char* k : preserve) p += Compte(texte, k);
  for (const char* k : suppression) s += Compte(texte, k);
  EXPECT_EQ(p, 1);
  EXPECT_EQ(s, 1);
  EXPECT_NE(texte.find("\nMidiExportCodePage Windows-1252 (ANSI) \nMidiExportCharSet 1 "), std::string::npos);
  EXPECT_NE(texte.find("\nMidiImportCodePage auto \nMidiImportCharSet -1 "), std::string::npos);
  // The saturation is a float in the record and an integer number of thousandths in the file, so
  // 400 stands for 0.4. The two keys after the dock's are written as decimals with three places
  // instead.
  EXPECT_NE(texte.find("\nDockSaturation 400 "), std::string::npos);
  EXPECT_NE(texte.find("\nDockAnimOpacity 40 "), std::string::npos);
  EXPECT_NE(texte.find("\nNiveauBrouillon 0.600 "), std::string::npos);
  EXPECT_NE(texte.find("\nEpaisseurMinimaleLignesPrintHoriz 2.000 "), std::string::npos);
}

// The plain fields of the record, from the one list of fields: each changed to a value its
// form carries, then compared after a save and a load.
enum class Forme { kFlag, kFlagD, kByte, kShort, kFloat3, kShortL, kLong, kCode, kFloat, kDock1000, kDock100, kTexte, kRGB };
// Describes one field by its position and width, so that a single loop can change and compare
// fields of different types. The name serves for failure messages, for the text put in string
// fields and for the two exceptions in ExpectSame.
struct Champ {
  const char* nom;
  Forme forme;
  size_t place;
  size_t taille;
};
// Builds one row from an entry of the field list. The kind is pasted after "k" to name the Forme,
// so a new kind in the list does not compile here until Forme has it, and then TailleDeForme and
// Change need a case for it too.
#define TABLE_CHAMP(kind, type, key, value) \
  {#key, Forme::k##kind, offsetof(ReglagesGenerauxRecord, key), sizeof(ReglagesGenerauxRecord::key)},
#define TABLE_TEXTE(key, size) \
  {#key, Forme::kTexte, offsetof(ReglagesGenerauxRecord, key), sizeof(ReglagesGenerauxRecord::key)},
#define TABLE_RGB(key) {#key, Forme::kRGB, offsetof(ReglagesGenerauxRecord, key), sizeof(RGBColor)},
// Takes the entries that have no plain field to compare and expands to nothing, so they add no row
// to kChamps. The tests set such values by hand where they need them.
#define SANS(name)
// The list is expanded with the macros above, so a field added to it is covered by the save and
// load test without any edit here.
const Champ kChamps[] = {TESSARO_PREFS_GENERALES(TABLE_CHAMP, TABLE_TEXTE, TABLE_RGB, SANS)};

// The width in the record that Change and Valeur assume for a form. The names can mislead: kFloat3
// is a 16-bit integer in the record and kShortL a 32-bit one. Text has no fixed width, so 0 is
// returned and the caller skips the check for it.
size_t TailleDeForme(Forme forme) {
  switch (forme) {
    case Forme::kFlag: case Forme::kFlagD: case Forme::kByte: return 1;
    case Forme::kShort: case Forme::kFloat3: return 2;
    case Forme::kShortL: case Forme::kLong: case Forme::kCode: case Forme::kFloat:
    case Forme::kDock1000: case Forme::kDock100: return 4;
    case Forme::kRGB: return sizeof(RGBColor);
    case Forme::kTexte: return 0;
  }
  return 0;
}

template <typename T>
T Valeur(const ReglagesGenerauxRecord& r, const Champ& c) {
  // memcpy reads the field by its offset without any alignment or aliasing trouble. T must be as
  // wide as the field: a wider type would take in the bytes of its neighbour.
  T v;
  std::memcpy(&v, reinterpret_cast<const char*>(&r) + c.place, sizeof v);
  return v;
}

template <typename T>
void Pose(ReglagesGenerauxRecord& r, const Champ& c, T v) {
  // Writes sizeof(T) bytes, so the type given in Change must match the field's width, or the next
  // field is overwritten. The test compares taille with TailleDeForme before it calls Change for
  // that reason.
  std::memcpy(reinterpret_cast<char*>(&r) + c.place, &v, sizeof v);
}

// Gives the field a value that differs from its current one and that its written form can carry.
// The amounts are chosen for this: 70000 does not fit in 16 bits, so a long cut to a short would
// show, and 0.125 and 0.25 are whole numbers of thousandths and hundredths (125 and 25).
void Change(ReglagesGenerauxRecord& r, const Champ& c) {
  switch (c.forme) {
    case Forme::kFlag: case Forme::kFlagD: Pose<uint8_t>(r, c, Valeur<uint8_t>(r, c) ? 0 : 1); break;
    case Forme::kByte: Pose<uint8_t>(r, c, static_cast<uint8_t>(Valeur<uint8_t>(r, c) + 7)); break;
    case Forme::kShort: case Forme::kFloat3: Pose<int16_t>(r, c, static_cast<int16_t>(Valeur<int16_t>(r, c) + 7)); break;
    case Forme::kShortL: Pose<int32_t>(r, c, Valeur<int32_t>(r, c) - 7); break;
    case Forme::kLong: Pose<int32_t>(r, c, Valeur<int32_t>(r, c) + 70000); break;
    case Forme::kCode: Pose<uint32_t>(r, c, 0x6D696469); break;
    case Forme::kFloat: case Forme::kDock100: Pose<float>(r, c, Valeur<float>(r, c) + 0.25f); break;
    case Forme::kDock1000: Pose<float>(r, c, Valeur<float>(r, c) + 0.125f); break;
    case Forme::kTexte:
      // The text holds the field's own name, so two swapped strings would be noticed, then a
      // backslash and accented letters in UTF-8, which must come through the quoting unchanged.
      // The size given to snprintf keeps a short field from overflowing.
      std::snprintf(reinterpret_cast<char*>(&r) + c.place, c.taille, "%s \\ %s", c.nom, "\xC3\xA9t\xC3\xA9");
      break;
    case Forme::kRGB: {
      // The exclusive or always changes red, whatever it was, while 7 and 65535 try a small value
      // and the largest one of a 16-bit component.
      const RGBColor v = Valeur<RGBColor>(r, c);
      Pose<RGBColor>(r, c, RGBColor{static_cast<uint16_t>(v.red ^ 0x1111), 7, 65535});
      break;
    }
  }
}

void ExpectSame(const ReglagesGenerauxRecord& r, const ReglagesGenerauxRecord& ecrit, const Champ& c) {
  const char* lu = reinterpret_cast<const char*>(&r) + c.place;
  const char* avant = reinterpret_cast<const char*>(&ecrit) + c.place;
  // The dock values go through an integer in the file, so they come back rounded and get a
  // tolerance. The other floats are compared byte for byte in the last branch.
  if (c.forme == Forme::kDock1000 || c.forme == Forme::kDock100) {
    EXPECT_NEAR(Valeur<float>(r, c), Valeur<float>(ecrit, c), 0.011) << c.nom;
  } else if (std::strcmp(c.nom, "EvtOrginAutorise") == 0 || std::strcmp(c.nom, "previentModulesExternesInconnus") == 0) {
    // These two flags must be 1 after a load whatever was saved. Change may have set them to 0, so
    // this branch has to come before the general comparison, which would expect the saved value.
    EXPECT_EQ(Valeur<uint8_t>(r, c), 1) << c.nom;
  } else if (c.forme == Forme::kTexte) {
    // Strings are compared up to their terminator, since the bytes left after it in the array
    // carry no meaning.
    EXPECT_STREQ(lu, avant) << c.nom;
  } else {
    EXPECT_EQ(std::memcmp(lu, avant, c.taille), 0) << c.nom;
  }
}

TEST_F(ReglagesGenerauxCfg, SaveThenLoadGivesTheSameRecord) {
  ReglagesGenerauxRecord& r = ReglagesGeneraux();
  for (const Champ& c : kChamps) {
    if (c.forme != Forme::kTexte) {
      // Stops the test before Change can write past a field whose width does not match its form.
      ASSERT_EQ(c.taille, TailleDeForme(c.forme)) << c.nom;
    }
    Change(r, c);
  }
  // Both differ from the defaults, which are 0 for the export and -1 for the import, so a key that
  // is lost on the way shows.
  r.MidiExportCodePage = 2;
  r.MidiImportCodePage = 0;
  // This program loads no font table: only font 0 is found again by its (empty) name.
  for (StyleTexte& style : r.StylesPref) style.font = 0;
  // From here on, entries of the tables and nested records get a value by hand, because kChamps
  // does not describe them. The last index is used for the marks (112) and the nuances (14), where
  // a loop that ends one step early would be caught.
  r.StylesPref[3].size = 31;
  r.StylesPref[3].red = 4000;
  r.Marques[112] = PlacementMarque{192, 0, -300, 300};
  r.ExternalModuleSearchPath[2].actif = 1;
  std::snprintf(r.ExternalModuleSearchPath[2].chemin, 781, "/opt/modules");
  r.ModeSaveUnitsPreserve = 0;
  r.ModeDeleteUnits = 2;
  r.TablePredefNuances[14] = 127;
  r.piedDePageDefaut.LeftMargin = 123;
  std::snprintf(r.enTeteDePageDefaut.MiddleTextString, 512, "Titre");
  // A copy by value: r is a reference to the live record, which the reset and the load below
  // change.
  const ReglagesGenerauxRecord ecrit = r;
  const std::string texte = TexteEcrit();

  // Back to the defaults before reading, so that an equal value can come from the text and not
  // from what memory still held.
  InitReglagesGeneraux(1);
  ASSERT_TRUE(Lit(texte));
  for (const Champ& c : kChamps) ExpectSame(r, ecrit, c);
  EXPECT_EQ(r.MidiExportCodePage, 2);
  EXPECT_EQ(r.MidiImportCodePage, 0);
  for (int i = 0; i < kNbStylesPref; ++i) {
    const StyleTexte &a = r.StylesPref[i], &b = ecrit.StylesPref[i];
    // The seven members are put side by side in vectors, so a failure prints them together along
    // with the style's index.
    EXPECT_EQ(std::vector<int>({a.font, a.face, a.size, a.red, a.green, a.blue, a.extra}),
              std::vector<int>({b.font, b.face, b.size, b.red, b.green, b.blue, b.extra})) << i;
  }
  EXPECT_EQ(std::memcmp(r.Marques, ecrit.Marques, sizeof r.Marques), 0);
  EXPECT_EQ(r.ExternalModuleSearchPath[2].actif, 1);
  EXPECT_STREQ(r.ExternalModuleSearchPath[2].chemin, "/opt/modules");
  EXPECT_EQ(r.ModeSaveUnitsPreserve, 0);
  EXPECT_EQ(r.ModeDeleteUnits, 2);
  EXPECT_EQ(std::memcmp(r.TablePredefNuances, ecrit.TablePredefNuances, sizeof r.TablePredefNuances), 0);
  EXPECT_EQ(r.piedDePageDefaut.LeftMargin, 123);
  EXPECT_STREQ(r.enTeteDePageDefaut.MiddleTextString, "Titre");
}

// A value that holds a double quote is written cut there: it cannot add keys to the file.
TEST_F(ReglagesGenerauxCfg, AQuoteInATextCannotInjectAKey) {
  // Written whole, this value would close its quotes after "a" and leave NbAnnulationsMultiples 99
  // on a line of its own, where the reader would take it as a key. Cut at the first quote, the
  // name reads back as "a" and the count stays at its default of 8.
  std::snprintf(ReglagesGeneraux().SoundFontFileName, 780, "a\" \nNbAnnulationsMultiples 99 \"");
  const std::string texte = TexteEcrit();
  InitReglagesGeneraux(1);
  ASSERT_TRUE(Lit(texte));
  EXPECT_STREQ(ReglagesGeneraux().SoundFontFileName, "a");
  EXPECT_EQ(ReglagesGeneraux().NbAnnulationsMultiples, 8);
}

TEST_F(ReglagesGenerauxCfg, KeysReadWithTheirBoundsAndForms) {
  struct Cas {
    const char* block;
    int64_t (*field)();
    int64_t expected;
  };
  const auto& r = ReglagesGeneraux();
  // The field column is a plain function pointer, so its lambdas cannot capture. A static pointer
  // to the live record is what they can still reach, and they are called after the load to see the
  // new value.
  static const ReglagesGenerauxRecord* rr = &r;
  // Numbers outside a key's range are replaced (100 becomes 16384, 40000 becomes 39264), entries
  // with a bad index are dropped, and a number that is no number reads as 0. An unknown key is
  // passed over with its value. The code page depends on two keys: MidiExportCharSet 0 alone gives
  // 20, but 13 after a code page line. The marks case packs four members into one number: only
  // MarkX is set, so 12 * 100 = 1200, and mark 113 changes nothing. With two blocks in a text, the
  // later one wins.
  const Cas cases[] = {
      {"scale 2", [] { return int64_t{rr->scale}; }, 200},
      {"scale 150", [] { return int64_t{rr->scale}; }, 150},
      // Keys of older files set flags of the default graphic setup.
      {"JoindreParties 0", [] { return int64_t{GetGraphicSetupDefaut()->JoinParts}; }, 0},
      {"AncienSoupir 1", [] { return int64_t{GetGraphicSetupDefaut()->OldQuarterRest}; }, 1},
      {"tailleBufferNumerique 100", [] { return int64_t{rr->tailleBufferNumerique}; }, 16384},
      {"VersionOstinelSave 40000", [] { return int64_t{static_cast<uint16_t>(rr->VersionOstinelSave)}; }, 39264},
      {"VersionOstinelSave 39000", [] { return int64_t{static_cast<uint16_t>(rr->VersionOstinelSave)}; }, 39000},
      {"ExternalModuleSearchPath 7 1 \"/x\"", [] { return int64_t{rr->ExternalModuleSearchPath[3].actif}; }, 0},
      {"MidiExportCodePage Windows-1252 (ANSI)  \nMidiExportCharSet 0", [] { return int64_t{rr->MidiExportCodePage}; }, 13},
      {"MidiExportCharSet 0", [] { return int64_t{rr->MidiExportCodePage}; }, 20},
      {"MidiImportCodePage nothing known\nMidiImportCharSet 1", [] { return int64_t{rr->MidiImportCodePage}; }, 13},
      {"", [] { return int64_t{rr->MidiImportCodePage}; }, -1},
      {"", [] { return int64_t{rr->MidiExportCodePage}; }, 0},
      {"NbAnnulationsMultiples abc", [] { return int64_t{rr->NbAnnulationsMultiples}; }, 0},
      {"EchoNotePosee yes", [] { return int64_t{rr->EchoNotePosee}; }, 0},
      {"EchoNoteCurseur TRUE", [] { return int64_t{rr->EchoNoteCurseur}; }, 1},
      {"CentrePosMusique -2", [] { return int64_t{rr->CentrePosMusique}; }, -2},
      {"CentrePosMusique 65535", [] { return int64_t{rr->CentrePosMusique}; }, -1},
      {"DockSaturation 250", [] { return static_cast<int64_t>(std::llround(rr->DockSaturation * 1000)); }, 250},
      {"organeAdaptationTessaro 12", [] { return int64_t{rr->subTypeOrganeAdaptationTessaro}; }, 3},
      {"tabPredefNuances 15 1", [] { return int64_t{rr->TablePredefNuances[14]}; }, 100},
      {"tabPredefNuances 2 61", [] { return int64_t{rr->TablePredefNuances[2]}; }, 61},
      {"MODE_DELETE_UNITS_CLOSE", [] { return int64_t{rr->ModeDeleteUnits}; }, 2},
      {"CleInconnue 5 NbAnnulationsMultiples 3", [] { return int64_t{rr->NbAnnulationsMultiples}; }, 3},
      {"MarksBegin MarkBegin 5 MarkX 12 MarkFin MarkBegin 113 MarkY 1 MarkFin MarksFin",
       [] { return int64_t{rr->Marques[5].MarkOrigine} * 1000000 + rr->Marques[5].MarkStem * 10000 + rr->Marques[5].MarkX * 100 + rr->Marques[5].MarkY; },
       1200},
      {"DebutPref NbAnnulationsMultiples 4 FinPref\nDebutPref NbAnnulationsMultiples 5 FinPref",
       [] { return int64_t{rr->NbAnnulationsMultiples}; }, 5},
  };
  for (const Cas& c : cases) {
    // Each case starts from the defaults, so the empty blocks show the default itself and no case
    // sees a value left by another.
    InitReglagesGeneraux(1);
    const std::string block = c.block;
    // Cases that bring their own DebutPref are read as they stand, the others are wrapped in one.
    // That is what lets a case hold two blocks.
    const std::string texte = block.rfind("DebutPref", 0) == 0 ? block : "\nDebutPref \n" + block + "\nFinPref \n";
    EXPECT_TRUE(Lit(texte)) << c.block;
    EXPECT_EQ(c.field(), c.expected) << c.block;
  }
}

TEST_F(ReglagesGenerauxCfg, AStyleOfIndexSeventeenChangesNothingAndReportsNothing) {
  std::vector<std::string> messages;
  // The hook is a plain function pointer too, so it reaches the local list through a static
  // pointer. The empty hooks installed at the end keep later messages from being added to a list
  // that no longer exists.
  static std::vector<std::string>* recus = &messages;
  IxelAppHooks hooks{};
  hooks.collapse = [](const char* m) { recus->push_back(m); };
  InstallIxelHooks(hooks);
  const ReglagesGenerauxRecord avant = ReglagesGeneraux();
  // The fields after the key are the index, the font number, the font name, the face, the size and
  // three colour values. Index 17 is the first one past the table: it is skipped in silence, and
  // the block still counts as well formed.
  EXPECT_TRUE(Lit("\nDebutPref \nStyleFonte 17 3 \"Times\" 1 40 0 0 0 \nFinPref "));
  EXPECT_EQ(std::memcmp(ReglagesGeneraux().StylesPref, avant.StylesPref, sizeof avant.StylesPref), 0);
  EXPECT_TRUE(messages.empty());
  // A name that is not installed gives the interface font, whatever the stored number.
  EXPECT_TRUE(Lit("\nDebutPref \nStyleFonte 2 5 \"No Such Font\" 1 40 0 0 0 \nFinPref "));
  EXPECT_EQ(ReglagesGeneraux().StylesPref[2].font, GetInterfaceFontNum());
  EXPECT_EQ(ReglagesGeneraux().StylesPref[2].size, 40);
  EXPECT_EQ(ReglagesGeneraux().StylesPref[2].face, 1);
  // A negative index is also ignored by the reader's result, which stays true, but unlike 17 it is
  // reported through the hook.
  EXPECT_TRUE(Lit("\nDebutPref \nStyleFonte -1 3 \"Times\" 1 40 0 0 0 \nFinPref "));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "ForceStylePref bad index -1");
  InstallIxelHooks(IxelAppHooks{});
}

// The keys read before the damage stay, the others keep their defaults.
TEST_F(ReglagesGenerauxCfg, ADamagedTextKeepsTheKeysReadBeforeTheDamage) {
  // Four kinds of damage: no FinPref, control bytes between keys, a number too large for its key,
  // and a group of marks that never ends.
  const std::string cases[] = {
      std::string("\nDebutPref \nNbAnnulationsMultiples 3 \nscale 150 "),
      std::string("\nDebutPref \nNbAnnulationsMultiples 3 \n\x01\x02 scale 150 \nFinPref ", 46),
      std::string("\nDebutPref \nNbAnnulationsMultiples 3 \nCanalMIDIBatterie 99999999 \nscale 150 \nFinPref "),
      std::string("\nDebutPref \nNbAnnulationsMultiples 3 \nMarksBegin MarkBegin 1 MarkX 1 "),
  };
  for (const std::string& texte : cases) {
    InitReglagesGeneraux(1);
    EXPECT_FALSE(Lit(texte)) << texte;
    EXPECT_EQ(ReglagesGeneraux().NbAnnulationsMultiples, 3) << texte;
    // The value 99999999 is refused, not brought back into range: the channel keeps its default of
    // 10.
    EXPECT_EQ(ReglagesGeneraux().CanalMIDIBatterie, 10) << texte;
    // Here the damage comes before scale, so the reader must have stopped and left 100. In the
    // first text scale 150 stands before the missing end, so its value is not checked.
    if (texte.find("\x01") != std::string::npos || texte.find("99999999") != std::string::npos) {
      EXPECT_EQ(ReglagesGeneraux().scale, 100) << texte;
    }
  }
}

TEST_F(ReglagesGenerauxCfg, TheBackgroundLengthIsCheckedAgainstTheBytes) {
  struct Cas {
    std::string bytes;
    bool ok;
    int32_t kind;
    int32_t length;
  };
  // The data starts with a 16-bit signed kind and a 32-bit length, high byte first: 00 03 00 00 00
  // 02 is kind 3 with 2 bytes to follow, and FF FE is -2. The strings are given their length
  // because they hold zero bytes. A length of 3 with 2 bytes present is refused, as is a header
  // shorter than 6 bytes, and a refusal leaves kind 0 and no data.
  const Cas cases[] = {
      {std::string("\x00\x03\x00\x00\x00\x02PN", 8), true, 3, 2},
      {std::string("\xFF\xFE\x00\x00\x00\x00", 6), true, -2, 0},
      {std::string("\x00\x03\x00\x00\x00\x03PN", 8), false, 0, 0},
      {std::string("\x00\x03\xFF\xFF\xFF\xFF", 6), false, 0, 0},
      {std::string("\x00\x03\x00", 3), false, 0, 0},
  };
  for (const Cas& c : cases) {
    EXPECT_EQ(LitDonneesFondBureau(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()), c.ok);
    const FondBureau& f = ReglagesGeneraux().fond;
    EXPECT_EQ(f.kind, c.kind);
    EXPECT_EQ(f.donnees != nullptr ? GetHandleSize(f.donnees) : 0, c.length);
  }
}

// The files in a user data folder of the test's own.
class FichiersPreferences : public ReglagesGenerauxCfg {
 protected:
  // The folder is installed after the base has reset the record, and TearDown goes the other way
  // round.
  void SetUp() override {
    ReglagesGenerauxCfg::SetUp();
    utilisateur.Installe();
  }
  void TearDown() override {
    utilisateur.Retire();
    ReglagesGenerauxCfg::TearDown();
  }
  std::string Fichier(const std::string& nom) const { return utilisateur.Fichier(nom); }

  // Must stay ahead of the three references below: members are initialised in the order they are
  // declared, and the references are bound to parts of this object.
  testsupport::DossierUtilisateur utilisateur;
  testsupport::TempFolder& config = utilisateur.config;
  const std::string& dossier = utilisateur.dossier;
  std::vector<std::string>& recus = utilisateur.avertissements;
};

TEST_F(FichiersPreferences, NoFileKeepsTheDefaultsAndASaveReadsBack) {
  // With no file the load returns false and the record keeps its defaults, such as 54000.
  EXPECT_FALSE(ChargeReglagesGeneraux());
  EXPECT_EQ(ReglagesGeneraux().TempsPreviensModif, 54000);
  ReglagesGeneraux().NbAnnulationsMultiples = 20;
  // Kind 3, length 3, then the three bytes: 9 bytes in all. The saved file is expected to be these
  // same 9 bytes, so it has the layout that the reader takes.
  static const uint8_t png[] = {0, 3, 0, 0, 0, 3, 'P', 'N', 'G'};
  ASSERT_TRUE(LitDonneesFondBureau(png, sizeof png));
  EXPECT_EQ(EcritFichiersPreferences(), 0);
  EXPECT_EQ(testsupport::ReadFileText(Fichier("desktopbackground.dat")), std::string(reinterpret_cast<const char*>(png), 9));
  InitReglagesGeneraux(1);
  EXPECT_TRUE(ChargeReglagesGeneraux());
  EXPECT_EQ(ReglagesGeneraux().NbAnnulationsMultiples, 20);
  ASSERT_NE(ReglagesGeneraux().fond.donnees, nullptr);
  EXPECT_EQ(GetHandleSize(ReglagesGeneraux().fond.donnees), 3);
  EXPECT_TRUE(recus.empty());
  // No picture: the file goes.
  LitDonneesFondBureau(nullptr, 0);
  EXPECT_EQ(EcritFichiersPreferences(), 0);
  EXPECT_FALSE(std::filesystem::exists(Fichier("desktopbackground.dat")));
  // A save goes through a temporary file, and none may be left in the folder once it is done.
  for (const auto& e : std::filesystem::directory_iterator(dossier))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// The note names follow the setting the start reads: the interface language's default
// without a file (letters in English, syllables in French), the file's value when it has one.
TEST_F(FichiersPreferences, TheNoteNamesFollowTheSettingRead) {
  RessourcesApplication res;  // the names' string lists
  char nom[4] = "";
  // Each pair is a language and the name expected for note 0. The load returns false here, yet it
  // must still refresh the names; filled beforehand with the opposite setting, they would
  // otherwise be wrong.
  for (const auto& [langue, attendu] : {std::pair<int16_t, const char*>{1, "C"}, {0, "Do"}}) {
    // The names filled before the settings, the other way.
    ReglagesGeneraux().NoteAmericaine = langue == 0 ? 1 : 0;
    RemplitNomsNotes();
    InitReglagesGeneraux(langue);
    EXPECT_FALSE(ChargeReglagesGeneraux());
    GetNomNoteDiatonique(nom, 0);
    EXPECT_STREQ(nom, attendu) << "language " << langue;
  }
  InitReglagesGeneraux(1);
  ReglagesGeneraux().NoteAmericaine = 0;
  ASSERT_EQ(EcritFichiersPreferences(), 0);
  // Language 1 sets the names to letters again, so the "Do" checked below can come from the file
  // alone.
  InitReglagesGeneraux(1);
  RemplitNomsNotes();
  EXPECT_TRUE(ChargeReglagesGeneraux());
  GetNomNoteDiatonique(nom, 0);
  EXPECT_STREQ(nom, "Do");
  // The names are shared like the record, but the reset alone does not refill them. This puts the
  // letters back for the tests that follow.
  InitReglagesGeneraux(1);
  RemplitNomsNotes();
}

TEST_F(FichiersPreferences, ADamagedFileIsCopiedAsideAndReportedOnce) {
  // The length is given because the text holds zero bytes: 38 characters up to the end of the
  // key's line, 2 zeros and 7 letters make 47.
  const std::string abime("\nDebutPref \nNbAnnulationsMultiples 3 \n\x00\x00garbage", 47);
  testsupport::WriteFileText(Fichier("GENERAL.CFG"), abime);
  // True although the text is damaged: the file was found and its first key was used. The damage
  // is told by one warning that names the file, and by a copy with the same bytes beside it.
  EXPECT_TRUE(ChargeReglagesGeneraux());
  EXPECT_EQ(ReglagesGeneraux().NbAnnulationsMultiples, 3);
  ASSERT_EQ(recus.size(), 1u);
  EXPECT_NE(recus[0].find("GENERAL.CFG"), std::string::npos);
  EXPECT_EQ(testsupport::ReadFileText(Fichier("GENERAL.CFG.damaged")), abime);
}

TEST_F(FichiersPreferences, OnlyTheJapaneseInterfaceRewritesTheStyleFonts) {
  // LangueProgramme is a global, so it is saved here and put back before the checks of the last
  // loop.
  const int16_t langue = LangueProgramme;
  // Font 3, face 1, size 12. The file written below gives style 4 a size of 20, so the size tells
  // whether the style was read again or left as it was in memory.
  StyleTexte times{3, 1, 12, 0, 0, 0, 0};
  ForceStylePref(4, &times);
  const int32_t sauvegardes = NbSauvegardesSetupTheme();
  // With language 1 the call changes no font and saves nothing, as the counter of saves shows.
  LangueProgramme = 1;
  ChangeLangueStylesPref(0);
  EXPECT_EQ(GetFontStylePref(4), 3);
  EXPECT_EQ(NbSauvegardesSetupTheme(), sauvegardes);
  testsupport::WriteFileText(Fichier("GENERAL.CFG"), "\nDebutPref \nStyleFonte 4 0 \"\" 1 20 0 0 0 \nFinPref ");
  LangueProgramme = 5;
  ChangeLangueStylesPref(1);
  LangueProgramme = langue;
  for (int16_t i = 0; i < kNbStylesPref; ++i) EXPECT_EQ(GetFontStylePref(i), GetInterfaceFontNum()) << i;
  EXPECT_EQ(GetSizeStylePref(4), 20);  // read again from the file, other fields kept
  EXPECT_EQ(NbSauvegardesSetupTheme(), sauvegardes + 1);
}

// A save that cannot make its temporary file fails and leaves the old file whole.
TEST_F(FichiersPreferences, AFailedSaveLeavesThePreviousFile) {
  testsupport::WriteFileText(Fichier("GENERAL.CFG"), "\nDebutPref \nNbAnnulationsMultiples 3 \nFinPref ");
  // The save tries numbered temporary names. With tmp0 to tmp99 already there it finds none free
  // and gives up before it touches GENERAL.CFG.
  for (int k = 0; k < 100; ++k) testsupport::WriteFileText(Fichier("GENERAL.CFG.tmp" + std::to_string(k)), "");
  EXPECT_EQ(WriteSetupTheme(), 0);  // no writer installed here
  InstalleRappelsReglages();
  EXPECT_EQ(WriteSetupTheme(), -1);
  // Takes the writer out again, so that WriteSetupTheme goes back to doing nothing for the other
  // tests.
  InstalleRappelsPreferences(RappelsPreferences{});
  EXPECT_EQ(testsupport::ReadFileText(Fichier("GENERAL.CFG")), "\nDebutPref \nNbAnnulationsMultiples 3 \nFinPref ");
}

}  // namespace
