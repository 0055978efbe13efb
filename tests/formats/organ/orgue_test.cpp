// Organ definitions: the 27-key defaults, the file written and read back in hundredths, older
// versions keeping the defaults of what they lack, refused files, the bounds, "OrgStd.prf".
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "formats/organ/FichiersOrgue.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "engine/stream/FluxMemoire.h"

namespace orgue_test {

// Turns a definition into file bytes through the shared memory stream. The 64 KiB buffer is cut to
// the stream position, which has to be read before RestaureFlux ends the use of this buffer.
std::vector<uint8_t> Ecrit(const DefinitionOrgue& d) {
  std::vector<uint8_t> tampon(1 << 16);
  OuvreFluxTamponEcriture(tampon.data(), static_cast<int32_t>(tampon.size()));
  EcritDefinitionOrgue(d);
  tampon.resize(static_cast<size_t>(PositionFlux()));
  RestaureFlux();
  return tampon;
}

// Gives the reader's own result: 1 for an accepted file, 0 for a refused one. The stream is
// restored in both cases, so refused reads can follow one another.
int16_t Lit(const std::vector<uint8_t>& octets, DefinitionOrgue* d) {
  OuvreFluxTampon(octets.data(), static_cast<int32_t>(octets.size()));
  const int16_t r = LitFichierOrgue(d);
  RestaureFlux();
  return r;
}

// Big-endian writers for files of older versions.
struct Octets {
  std::vector<uint8_t> v;
  void Court(int v16) { v.push_back(static_cast<uint8_t>(v16 >> 8)); v.push_back(static_cast<uint8_t>(v16)); }
  // The shift works on the unsigned value, so a negative length keeps its two's complement bytes:
  // -100 becomes FF FF FF 9C.
  void Long(int32_t x) {
    for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<uint8_t>(static_cast<uint32_t>(x) >> s));
  }
  // One length byte, then the characters without a terminator; a string must stay within 255
  // bytes.
  void Chaine(const std::string& s) { v.push_back(static_cast<uint8_t>(s.size())); v.insert(v.end(), s.begin(), s.end()); }
};

// A file of version 4096 or 4097: notes only, then the lengths and flags (and the lyrics
// advance from 4097), no colour flag.
std::vector<uint8_t> FichierAncien(int version, int32_t vitesseCentiemes, int32_t largeurCentiemes, int32_t trouCentiemes) {
  Octets o;
  o.Court(version);
  o.Chaine("Old organ");
  o.Chaine("twenty pipes");
  // One byte for each pipe slot: the first 20 hold notes 40 to 59, the rest 0, which means no
  // pipe.
  for (int i = 0; i < kNbTuyauxOrgue; ++i) o.v.push_back(static_cast<uint8_t>(i < 20 ? 40 + i : 0));
  // Lengths are in hundredths and their order is the file's: book width second, speed third, hole
  // width sixth. A speed of 4000 reads back as 40.
  for (int32_t x : {0, largeurCentiemes, vitesseCentiemes, 500, 400, trouCentiemes, 90 * 100, 150}) o.Long(x);
  for (uint8_t b : {0, 0, 1, 0, 1, 1, 0, 1}) o.v.push_back(b);
  // Reads back as 123.45. A 4096 file ends before this field, so the reader has to supply the
  // default of 200.
  if (version > 4096) o.Long(12345);
  return o.v;
}

TEST(Orgue, TheDefaultsAreA27KeyOrganOrNoPipeAtAll) {
  DefinitionOrgue d;
  InitDefinitionOrgue(&d, true);
  EXPECT_STREQ(d.nom, "Orgue 27 touches");
  std::vector<int> notes;
  for (const TuyauOrgue& t : d.tuyaux)
    if (t.note != 0) notes.push_back(t.note);
  const std::vector<int> attendues = {48, 50, 53, 55, 60, 62, 64, 65, 66, 67, 69, 70, 71, 72,
                                      73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 86};
  EXPECT_EQ(notes, attendues);
  EXPECT_EQ(d.tuyaux[26].note, 86);
  // Slots without a pipe get a regular position too: the last one stands at 6.75 + 5.5 * 511 =
  // 2817.25.
  EXPECT_FLOAT_EQ(d.tuyaux[511].position, 6.75f + 5.5f * 511);
  EXPECT_FLOAT_EQ(d.tuyaux[511].largeur, 2);
  EXPECT_FLOAT_EQ(d.largeurCarton, 154);
  EXPECT_FLOAT_EQ(d.vitesse, 60);
  EXPECT_EQ(d.orientation, 2);
  EXPECT_FLOAT_EQ(d.avanceParoles, 200);
  // Without the default pipes the positions are cleared as well, so slot 3 holds 0 and not 23.25.
  InitDefinitionOrgue(&d, false);
  for (const TuyauOrgue& t : d.tuyaux) EXPECT_EQ(t.note, 0);
  EXPECT_FLOAT_EQ(d.tuyaux[3].position, 0);
}

TEST(Orgue, AFileReadsBackInHundredthsWithEveryField) {
  DefinitionOrgue d;
  InitDefinitionOrgue(&d, true);
  std::strcpy(d.nom, "Street organ");
  std::strcpy(d.commentaire, "for the fair");
  d.regulier = 0;
  // More decimals than the file keeps: 5.555 is stored as 556 hundredths and 1.234 as 123.
  d.ecartPistes = 5.555f;
  d.premierePiste = 1.234f;
  d.vitesse = 75.5f;
  d.longueurPli = -0.005f;
  d.avanceParoles = 12.5f;
  d.couleurNotes = 0;
  d.orientation = 3;
  // 20.125 tells the two encodings apart: stored in hundredths it could not come back exactly.
  d.tuyaux[3] = TuyauOrgue{61, 20.125f, 3.25f, 1};
  const std::vector<uint8_t> octets = Ecrit(d);
  EXPECT_EQ(octets[0], 4099 >> 8);
  EXPECT_EQ(octets[1], 4099 & 0xFF);
  DefinitionOrgue lue;
  // Starts from an empty definition, so the notes and values checked below can only come from the
  // read.
  InitDefinitionOrgue(&lue, false);
  ASSERT_EQ(Lit(octets, &lue), 1);
  EXPECT_STREQ(lue.nom, "Street organ");
  EXPECT_STREQ(lue.commentaire, "for the fair");
  EXPECT_EQ(lue.regulier, 0);
  EXPECT_FLOAT_EQ(lue.ecartPistes, 5.56f);
  EXPECT_FLOAT_EQ(lue.premierePiste, 1.23f);
  EXPECT_FLOAT_EQ(lue.vitesse, 75.5f);
  EXPECT_FLOAT_EQ(lue.longueurPli, -0.01f);  // half away from zero
  EXPECT_FLOAT_EQ(lue.avanceParoles, 12.5f);
  EXPECT_EQ(lue.couleurNotes, 0);
  EXPECT_EQ(lue.orientation, 3);
  EXPECT_EQ(lue.tuyaux[3].note, 61);
  EXPECT_FLOAT_EQ(lue.tuyaux[3].position, 20.125f);  // positions are plain floats
  EXPECT_FLOAT_EQ(lue.tuyaux[3].largeur, 3.25f);
  EXPECT_EQ(lue.tuyaux[3].trousRonds, 1);
  EXPECT_EQ(lue.tuyaux[26].note, 86);
}

TEST(Orgue, OlderVersionsKeepTheDefaultsOfWhatTheyLack) {
  for (int version : {4096, 4097}) {
    SCOPED_TRACE(version);
    DefinitionOrgue d;
    // No positions are set here, so the regular ones found after the read were put there by the
    // reader.
    InitDefinitionOrgue(&d, false);
    ASSERT_EQ(Lit(FichierAncien(version, 4000, 20000, 250), &d), 1);
    EXPECT_STREQ(d.nom, "Old organ");
    EXPECT_EQ(d.tuyaux[0].note, 40);
    EXPECT_EQ(d.tuyaux[19].note, 59);
    EXPECT_EQ(d.tuyaux[20].note, 0);
    // No per-pipe positions: the regular ones of the defaults.
    EXPECT_FLOAT_EQ(d.tuyaux[5].position, 6.75f + 5.5f * 5);
    EXPECT_FLOAT_EQ(d.tuyaux[5].largeur, 2);
    EXPECT_EQ(d.regulier, 1);
    EXPECT_FLOAT_EQ(d.vitesse, 40);
    EXPECT_FLOAT_EQ(d.largeurCarton, 200);
    EXPECT_FLOAT_EQ(d.largeurTrou, 2.5f);
    EXPECT_FLOAT_EQ(d.avanceParoles, version == 4096 ? 200 : 123.45f);
    EXPECT_EQ(d.couleurNotes, 1);  // from 4098 only
  }
}

TEST(Orgue, RefusedFilesLeaveTheDefinitionAndBoundsApply) {
  DefinitionOrgue d;
  InitDefinitionOrgue(&d, true);
  // A name found neither in the defaults nor in the old files, so a reset or a partial read would
  // show.
  std::strcpy(d.nom, "Kept");
  const DefinitionOrgue avant = d;
  auto inchangee = [&] { return std::memcmp(&d, &avant, sizeof d) == 0; };
  std::vector<uint8_t> plus = Ecrit(avant);
  // Only the low byte changes: 4099 is 0x1003 and 4100 is 0x1004, one above the version written.
  plus[1] = 4100 & 0xFF;  // version 4100
  EXPECT_EQ(Lit(plus, &d), 0);
  EXPECT_TRUE(inchangee());
  EXPECT_EQ(Lit({0xFF, 0xFF}, &d), 0);  // 65535, not -1
  // A hole width of zero or less refuses the whole file, while a speed or book width that is too
  // small is raised to its minimum.
  EXPECT_EQ(Lit(FichierAncien(4097, 4000, 20000, 0), &d), 0);  // no hole width
  EXPECT_EQ(Lit(FichierAncien(4097, 4000, 20000, -100), &d), 0);
  std::vector<uint8_t> coupe = Ecrit(avant);
  // The cut is at the very end, so the earlier fields are all present, yet none of them may reach
  // the definition.
  coupe.resize(coupe.size() - 3);
  EXPECT_EQ(Lit(coupe, &d), 0);
  EXPECT_EQ(Lit({}, &d), 0);
  EXPECT_TRUE(inchangee());
  // A speed of 0 becomes 1, a book width of 5 becomes 10.
  ASSERT_EQ(Lit(FichierAncien(4097, 0, 500, 200), &d), 1);
  EXPECT_FLOAT_EQ(d.vitesse, 1);
  EXPECT_FLOAT_EQ(d.largeurCarton, 10);
  d.premierePiste = -3;
  d.pontMinimum = -1;
  d.longueurNote = 0;
  // NaN fails every ordered comparison, so a plain range test would miss it. The slot gets its
  // default place, 6.75 + 2 * 5.5 = 17.75, even though premierePiste itself is bounded to 0.
  d.tuyaux[2].position = std::nanf("");
  BorneDefinitionOrgue(&d);
  EXPECT_FLOAT_EQ(d.premierePiste, 0);
  EXPECT_FLOAT_EQ(d.pontMinimum, 0);
  EXPECT_FLOAT_EQ(d.longueurNote, 1);
  EXPECT_FLOAT_EQ(d.tuyaux[2].position, 6.75f + 11.0f);
}

TEST(Orgue, TheStandardFileOfTheUserFolderKeepsTheLastDefinition) {
  testsupport::TempFolder config;
  const char* avant = std::getenv("XDG_CONFIG_HOME");
  // Copied before setenv, which may invalidate the text getenv returned; afterwards the pointer
  // only tells whether the variable was set.
  const std::string garde = avant != nullptr ? avant : "";
  setenv("XDG_CONFIG_HOME", config.path.c_str(), 1);
  DefinitionOrgue* d = DefinitionOrgueCourante();
  std::strcpy(d->nom, "Changed");
  // A false result still changes the current definition: it goes back to the defaults.
  EXPECT_FALSE(ChargeOrgueStandard());  // missing: the defaults
  EXPECT_STREQ(d->nom, "Orgue 27 touches");
  std::strcpy(d->nom, "Mine");
  d->vitesse = 33;
  ASSERT_TRUE(EnregistreOrgueStandard());
  // Emptied first, so the name, speed and first pipe checked next must come from the saved file.
  InitDefinitionOrgue(d, false);
  EXPECT_TRUE(ChargeOrgueStandard());
  EXPECT_STREQ(d->nom, "Mine");
  EXPECT_FLOAT_EQ(d->vitesse, 33);
  EXPECT_EQ(d->tuyaux[0].note, 48);
  // A file of a newer version there is refused: the defaults.
  const std::string chemin = config.path + "/Vorlane/OrgStd.prf";
  std::string octets = testsupport::ReadFileText(chemin);
  ASSERT_GT(octets.size(), 2u);
  // The high byte of the version goes from 0x10 to 0x20, which makes 0x2003, far above 4099.
  octets[0] = 0x20;
  ASSERT_TRUE(testsupport::WriteFileText(chemin, octets));
  EXPECT_FALSE(ChargeOrgueStandard());
  EXPECT_STREQ(d->nom, "Orgue 27 touches");
  EXPECT_FALSE(EcritFichierOrgue((config.path + "/missing/organ.org").c_str()));
  if (avant != nullptr) setenv("XDG_CONFIG_HOME", garde.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
  // The current definition is shared by the whole process, so it is left at its defaults for the
  // tests that follow.
  InitDefinitionOrgue(d, true);
}

TEST(Orgue, PipeNamesGiveTheLetterASharpAndTheOctave) {
  char nom[12];
  const struct {
    // The octave is note / 12 - 1 and the remainder picks the letter: 66 gives 4 and 6, F#4; 127
    // gives 9 and 7, G9. Note 0, the empty slot's value, is still named, as C-1.
    uint8_t note;
    const char* nom;
  } cas[] = {{60, "C4"}, {66, "F#4"}, {48, "C3"}, {86, "D6"}, {0, "C-1"}, {127, "G9"}, {70, "A#4"}};
  for (const auto& c : cas) {
    NomTuyauOrgue(c.note, nom);
    EXPECT_STREQ(nom, c.nom) << int(c.note);
  }
}

}  // namespace orgue_test
