// Effect settings as preset text, as settings blocks and in the native stream.
#include "engine/playback/ReglagesFx.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/paths/FichiersCfg.h"
#include "engine/playback/EffetsFX.h"
#include "engine/language/Messages.h"
#include "engine/stream/FluxMemoire.h"
#include "support/TestEnvironment.h"
#include "support/FluxBytes.h"
#include "support/TempFolder.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Binary mode keeps line ends as stored, so two texts can be compared byte for byte. A file that
// does not open gives an empty string.
std::string Lit(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Replaces what the file held. The stream closes on return, so a reader called next finds the
// whole text.
void Ecrit(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
}

// The first word of every line outside the hexadecimal blocks.
std::vector<std::string> Cles(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string ligne;
  // True while inside a block: a line with '<' and no '>' opens it, and the lines after it are
  // skipped up to and including the one holding '>'. A block opened and closed on one line skips
  // nothing.
  bool hex = false;
  while (std::getline(in, ligne)) {
    if (hex) {
      hex = ligne.find('>') == std::string::npos;
      continue;
    }
    std::istringstream mots(ligne);
    std::string mot;
    // A blank line has no first word and adds no key.
    if (!(mots >> mot)) continue;
    out.push_back(mot);
    hex = ligne.find('<') != std::string::npos && ligne.find('>') == std::string::npos;
  }
  return out;
}

// A zeroed record with the default settings, a title, a comment and two icon patterns that differ
// from the first byte: pixels start 0, 7, 14 and wrap at 256 (i = 37 gives 3), colours start 255,
// 254, 253. The two arrays can therefore be told apart when read back or searched for in a stream.
ObjetFX Preset() {
  ObjetFX fx{};
  std::strcpy(fx.Title, "Essai");
  std::strcpy(fx.Comments, "Un essai");
  InitParamFx(&fx.paramFx);
  for (int i = 0; i < kTailleIconeFX; ++i) {
    fx.iconePixels[i] = static_cast<uint8_t>(i * 7);
    fx.iconeCouleurs[i] = static_cast<uint8_t>(255 - i);
  }
  return fx;
}

class ReglagesFx : public ::testing::Test {
 protected:
  testsupport::TempFolder dir;
  // Writes through the engine and returns the file's text. Each call reuses the same path, so keep
  // the returned text, not the file, when comparing two records.
  std::string Ecrite(const ObjetFX& fx) {
    const std::string path = dir.path + "/ecrit.fx";
    EXPECT_TRUE(EcritFichierPresetFx(path.c_str(), &fx));
    return Lit(path);
  }
  // Reads the text over a copy of depart: a field whose key is absent shows depart's value unless
  // the reader resets it. The caller chooses depart so that kept and reset values differ.
  ObjetFX Relue(const std::string& text, const ObjetFX& depart) {
    const std::string path = dir.path + "/lu.fx";
    Ecrit(path, text);
    ObjetFX fx = depart;
    EXPECT_TRUE(LitPresetFx(path.c_str(), &fx));
    return fx;
  }
};

TEST_F(ReglagesFx, APresetWithEveryUnitOffWritesItsHeaderAndTheSixActivities) {
  const ObjetFX fx = Preset();
  // Comparing the whole list checks the order of the keys and also that no unit's section slips
  // in.
  EXPECT_EQ(Cles(Ecrite(fx)),
            (std::vector<std::string>{"Debut", "Nom", "Commentaire", "Icone", "Couleur", "DebutParamFx",
                                      "ActiviteResonateur", "ActiviteDistorsion", "ActiviteFlanger",
                                      "ActiviteEqualizer", "ActivitePanning", "ActiviteReverb", "DebutFinParamFx",
                                      "Fin"}));
}

// With the resonator, distortion, panning or reverb active, the sections of all that unit's
// variants are expected, whichever activity is set. The equalizer goes by its number: 1 writes no
// section, 2 the plain one, 3 the multiband one.
TEST_F(ReglagesFx, EachActiveUnitWritesEveryVariantAndTheEqualizerOnlyItsOwn) {
  struct Cas {
    // A pointer to member, so that each row names the one unit it switches on in a fresh preset.
    int32_t ParamFx::*unite;
    int32_t activite;
    std::vector<std::string> sections;
  } const cas[] = {
      {&ParamFx::ResonatorType, 2, {"DebutResonateurFixe", "DebutResonateurLFO", "DebutWah"}},
      {&ParamFx::DistortionType, 1, {"DebutDistorsion", "DebutOverdrive"}},
      {&ParamFx::FlangerType, 3, {"DebutFlanger"}},
      {&ParamFx::EqualizerType, 1, {}},
      {&ParamFx::EqualizerType, 2, {"DebutEqualizer"}},
      {&ParamFx::EqualizerType, 3, {"DebutMultibandEqualizer"}},
      {&ParamFx::PanningType, 2, {"DebutPanningFixe", "DebutPanningLFO"}},
      {&ParamFx::ReverbType, 4, {"DebutReverbDelai", "DebutReverbDelaiMult", "DebutReverb"}},
  };
  for (const Cas& c : cas) {
    ObjetFX fx = Preset();
    fx.paramFx.*c.unite = c.activite;
    const std::vector<std::string> cles = Cles(Ecrite(fx));
    std::vector<std::string> sections;
    int bandes = 0;
    for (const std::string& k : cles) {
      // Keeps the keys that open a unit's section. The three left out frame the preset and its
      // settings; DebutFinParamFx closes the settings although it starts with "Debut".
      if (k.rfind("Debut", 0) == 0 && k != "Debut" && k != "DebutParamFx" && k != "DebutFinParamFx")
        sections.push_back(k);
      // Cles keeps one word per line, so reaching 11 also means that the writer puts each band on
      // its own line.
      bandes += k == "MultiBandLevel";
    }
    EXPECT_EQ(sections, c.sections) << c.activite;
    EXPECT_EQ(bandes, c.sections == std::vector<std::string>{"DebutMultibandEqualizer"} ? 11 : 0);
    EXPECT_EQ(cles[cles.size() - 2], "DebutFinParamFx");
    if (c.unite == &ParamFx::ResonatorType) {
      // The LFO resonator's section closes with its own key.
      EXPECT_NE(std::find(cles.begin(), cles.end(), "FinResonateurLFP"), cles.end());
      EXPECT_EQ(std::find(cles.begin(), cles.end(), "FinResonateurLFO"), cles.end());
    }
  }
}

TEST_F(ReglagesFx, EveryKeyedFieldComesBackFromTheFile) {
  ObjetFX fx = Preset();
  ParamFx& p = fx.paramFx;
  // Every unit is on so that its sections are written; equalizer activity 3 selects the multiband
  // section, the one holding the gain and the eleven levels set below.
  p.ResonatorType = 3, p.DistortionType = 2, p.FlangerType = 2, p.EqualizerType = 3, p.PanningType = 3,
  p.ReverbType = 2;
  int16_t v = 1;
  // The forty fields get distinct values in steps of 37, from -263 (v = 1) to 1180 (v = 40), so
  // two swapped keys show. The series passes from -4 to 33 without touching 0, so a field the
  // reader missed cannot match by chance in a zeroed record.
  for (int16_t* f : {&p.FixedResonatorFrequency, &p.FixedResonatorResonance, &p.FixedResonatorGain,
                     &p.LFOResonatorStartFrequency, &p.LFOResonatorMinFrequency, &p.LFOResonatorMaxFrequency,
                     &p.LFOResonatorResonance, &p.LFOResonatorGain, &p.LFOResonatorPeriod,
                     &p.WahResonatorMinFrequency, &p.WahResonatorMaxFrequency, &p.WahResonatorMinVolume,
                     &p.WahResonatorMaxVolume, &p.WahResonatorResonance, &p.WahResonatorGain, &p.DistortionPower,
                     &p.DistortionGain, &p.DistortionTone, &p.OverdrivePower, &p.OverdriveGain, &p.OverdriveTone,
                     &p.FlangerMinDelay, &p.FlangerMaxDelay, &p.FlangerPeriod, &p.FlangerPower, &p.MultibandEQGain,
                     &p.FixedPanningValue, &p.FixedFadingValue, &p.LFOPanningStartValue, &p.LFOPanningMinValue,
                     &p.LFOPanningMaxValue, &p.LFOFaderMinValue, &p.LFOFaderMaxValue, &p.LFOPanningPeriod,
                     &p.DelayTime, &p.DelayPower, &p.MultipleDelayTime, &p.MultipleDelayPower, &p.ReverbTime,
                     &p.ReverbPower})
    *f = static_cast<int16_t>(-300 + 37 * v++);
  // Levels -5 to 5, so negative bands go through the text too.
  for (int i = 0; i < 11; ++i) p.MultibandEQLevels[i] = static_cast<int16_t>(i - 5);
  p.LFOResonatorDirection = 200, p.EqualizerGainSmooth = 1, p.FixedPanningSmooth = 1, p.LFOPanningDirection = 1;
  p.DelayPingPong = 1, p.MultipleDelayPingPong = 1, p.ReverbPingPong = 255;
  const std::string texte = Ecrite(fx);
  // The direction byte is written unsigned: as a signed byte 200 would appear as -56.
  EXPECT_NE(texte.find("Sens 200 "), std::string::npos);
  ObjetFX vide{};
  const ObjetFX lu = Relue(texte, vide);
  EXPECT_STREQ(lu.Title, "Essai");
  EXPECT_STREQ(lu.Comments, "Un essai");
  EXPECT_EQ(std::memcmp(lu.iconePixels, fx.iconePixels, kTailleIconeFX), 0);
  EXPECT_EQ(std::memcmp(lu.iconeCouleurs, fx.iconeCouleurs, kTailleIconeFX), 0);
  // The two-band equalizer's section is not written at activity 3: its fields stay as they were.
  ParamFx attendu = p;
  // The record read into started zeroed, so 0 is what these unread fields hold.
  attendu.EqualizerGain = attendu.EqualizerLimiter = attendu.EqualizerBass = attendu.EqualizerTreble = 0;
  // A byte comparison of the whole structure, so a change to a field not listed above fails as
  // well.
  EXPECT_EQ(std::memcmp(&lu.paramFx, &attendu, sizeof attendu), 0);
}

TEST_F(ReglagesFx, TheReaderKeepsAbsentKeysFillsMissingBandsAndStaysInsideAnUnclosedSection) {
  // The starting values 9 and 33 differ from the 0 and -100 that the reader fills in, so each case
  // tells a kept field from a reset one. The reverb time of 3000 expected below comes from the
  // preset's defaults.
  ObjetFX depart = Preset();
  for (int i = 0; i < 11; ++i) depart.paramFx.MultibandEQLevels[i] = 9;
  depart.paramFx.LFOFaderMinValue = depart.paramFx.LFOFaderMaxValue = 33;
  // Bands are counted through the whole file: in the two-preset case the second preset goes on at
  // the eighth band, even inside the plain equalizer's section, and values 12 and 13 are dropped.
  // The fading limits become -100 only where an LFO panning section is present without them.
  // FinResonateurLFO does not close its section, so the later "Temps 800" does not reach the
  // reverb; with FinResonateurLFP it does.
  struct Cas {
    const char* nom;
    std::string texte;
    int16_t fadingMin, fadingMax;
    std::vector<int16_t> bandes;
    int16_t reverbTime;
  } const cas[] = {
      {"no LFO panning section", "Debut\n DebutParamFx\n ActivitePanning 3\n DebutFinParamFx\nFin\n", 33, 33,
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 3000},
      {"LFO panning without fading",
       "Debut\n DebutPanningLFO\n Stereo 5\n FinPanningLFO\nFin\n", -100, -100, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       3000},
      {"five bands", "Debut\n DebutMultibandEqualizer\n MultiBandLevel 1 MultiBandLevel 2 MultiBandLevel 3\n"
                     " MultiBandLevel 4 MultiBandLevel 5\n FinMultibandEqualizer\nFin\n",
       33, 33, {1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0}, 3000},
      {"thirteen bands, two presets",
       "Debut\n DebutMultibandEqualizer\n MultiBandLevel 1 MultiBandLevel 2 MultiBandLevel 3 MultiBandLevel 4\n"
       " MultiBandLevel 5 MultiBandLevel 6 MultiBandLevel 7\n FinMultibandEqualizer\nFin\n"
       "Debut\n DebutEqualizer\n MultiBandLevel 8 MultiBandLevel 9 MultiBandLevel 10 MultiBandLevel 11\n"
       " MultiBandLevel 12 MultiBandLevel 13\n FinEqualizer\nFin\n",
       33, 33, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 3000},
      {"an LFO resonator closed with O hides the later sections",
       "Debut\n DebutResonateurLFO\n Gain 7\n FinResonateurLFO\n DebutReverb\n Temps 800\n FinReverb\nFin\n", 33, 33,
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 3000},
      {"the same closed with P", "Debut\n DebutResonateurLFO\n Gain 7\n FinResonateurLFP\n DebutReverb\n Temps 800\n"
                                 " FinReverb\nFin\n",
       33, 33, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 800},
  };
  for (const Cas& c : cas) {
    // Each case starts again from the same depart, so nothing carries over from the previous text.
    const ObjetFX lu = Relue(c.texte, depart);
    EXPECT_EQ(lu.paramFx.LFOFaderMinValue, c.fadingMin) << c.nom;
    EXPECT_EQ(lu.paramFx.LFOFaderMaxValue, c.fadingMax) << c.nom;
    EXPECT_EQ(std::vector<int16_t>(lu.paramFx.MultibandEQLevels, lu.paramFx.MultibandEQLevels + 11), c.bandes)
        << c.nom;
    EXPECT_EQ(lu.paramFx.ReverbTime, c.reverbTime) << c.nom;
    // None of the texts has a Nom key, so the title stays that of depart.
    EXPECT_STREQ(lu.Title, "Essai") << c.nom;
  }
  // A file that does not open leaves the record, but its bands become 0.
  ObjetFX fx = depart;
  EXPECT_FALSE(LitPresetFx((dir.path + "/absent.fx").c_str(), &fx));
  EXPECT_EQ(fx.paramFx.MultibandEQLevels[10], 0);
  EXPECT_EQ(fx.paramFx.LFOFaderMinValue, 33);
}

TEST_F(ReglagesFx, SettingsBlocksStartFromTheDefaultsAndTheSecondBlockOverridesItsKeys) {
  // The stray "x" checks that text before a block is passed over. The second block replaces the
  // time 900 with 1200 but leaves the power 20 and the activity 4 from the first: the defaults are
  // set once, not at each block.
  const std::string texte =
      "x DebutParamFx\n ActiviteReverb 4\n DebutReverb\n Temps 900\n Puissance 20\n FinReverb\n DebutFinParamFx\n"
      "DebutParamFx\n DebutReverb\n Temps 1200\n FinReverb\n DebutFinParamFx\n";
  // The handle has exactly the text's size, with no terminating zero behind it.
  Handle h = IxelNewHandle(static_cast<int32_t>(texte.size()), FourCC("test"));
  std::memcpy(*h, texte.data(), texte.size());
  ParamFx p{};
  // Filled with a foreign value so that any byte the defaults do not replace fails the comparison
  // below.
  std::memset(&p, 0x11, sizeof p);
  EXPECT_TRUE(LitBlocParamFx(h, &p));
  // The test made the handle and disposes of it once the read is over; the settings remain usable
  // without it.
  IxelDisposeHandle(h);
  ParamFx attendu{};
  InitParamFx(&attendu);
  attendu.ReverbType = 4;
  attendu.ReverbTime = 1200;
  attendu.ReverbPower = 20;
  EXPECT_EQ(std::memcmp(&p, &attendu, sizeof p), 0);
}

TEST_F(ReglagesFx, TheSearchIgnoresLetterCaseGoesIntoSubfoldersAndNotThroughLinks) {
  namespace fs = std::filesystem;
  fs::create_directories(dir.path + "/aa/Sons/Graves");
  fs::create_directories(dir.path + "/zz");
  // The file to be found, two folders down and with other letter case than the name asked for. Its
  // title tells it from the file in zz, which lies outside the starting folder and could be
  // reached only through the link.
  Ecrit(dir.path + "/aa/Sons/Graves/Big Room.FX.fx", "Debut\n Nom \"trouve\" \nFin\n");
  Ecrit(dir.path + "/zz/Big room.fx", "Debut\n Nom \"premier\" \nFin\n");
  // A link back to the top would loop for ever.
  fs::create_directory_symlink(dir.path, dir.path + "/aa/Sons/boucle");
  char avant[kIxelPathBufferSize];
  ASSERT_NE(GetCurrentFolderPath(avant), 0);
  // The search starts from the current folder, so this sets its top.
  ASSERT_TRUE(ChangeToFolderPath((dir.path + "/aa").c_str()));
  ObjetFX fx{};
  EXPECT_TRUE(ChercheEtLitPresetFx("big room.fx.FX", &fx));
  EXPECT_STREQ(fx.Title, "trouve");
  // A name that exists nowhere makes the search go through the whole tree, and it still has to
  // end.
  EXPECT_FALSE(ChercheEtLitPresetFx("ailleurs.fx", &fx));
  // Puts back the folder saved above, so that tests run later in the same process do not start
  // from this one.
  ChangeToFolderPath(avant);
}

TEST_F(ReglagesFx, TheInstalledPresetsReadAndAreWrittenBackTheSame) {
  const std::string dossier = testsupport::BinaryDir() + "/resources/FXs";
  int n = 0;
  bool voix = false;
  for (const auto& e : std::filesystem::directory_iterator(dossier)) {
    if (e.path().extension() != ".fx") continue;
    ++n;
    ObjetFX fx{};
    ASSERT_TRUE(LitPresetFx(e.path().c_str(), &fx)) << e.path();
    EXPECT_NE(fx.Title[0], 0) << e.path();
    // The record is filled from the file alone, so equal bytes mean that reading lost nothing the
    // writer puts out, spacing and number format included.
    EXPECT_EQ(Ecrite(fx), Lit(e.path())) << e.path();
    voix |= e.path().filename() == "Voice reverb.fx";
  }
  // Without a minimum count, an empty folder would pass with no preset checked.
  EXPECT_GE(n, 8);
  EXPECT_TRUE(voix);
}

// ---- The stream form ----

ParamFx Remplie() {
  ParamFx p{};
  uint8_t* octets = reinterpret_cast<uint8_t*>(&p);
  // Neighbouring bytes differ (1, 14, 27, and after 248 the value wraps to 5), so a field read
  // from the wrong place or with its bytes swapped shows.
  for (size_t i = 0; i < sizeof p; ++i) octets[i] = static_cast<uint8_t>(i * 13 + 1);
  // Activities are stored in 16 bits; the reserve bytes are not stored.
  for (int32_t* a : {&p.ResonatorType, &p.DistortionType, &p.FlangerType, &p.EqualizerType, &p.PanningType,
                     &p.ReverbType})
    *a = static_cast<int16_t>(*a);
  // Cleared because the reading side starts from a zeroed record and the two are compared byte for
  // byte.
  p.reserve1 = p.reserve2 = p.reserve3 = p.reserve4 = p.reserve5 = p.reserve7 = p.reserve8 = p.reserve9 = 0;
  p.reserve6 = 0;
  p.reserve10 = 0;
  std::memset(p.reserve11, 0, sizeof p.reserve11);
  // Values above 1 check that these flags travel as whole bytes and are not reduced to 0 or 1.
  p.FixedPanningSmooth = 255, p.MultipleDelayPingPong = 254, p.ReverbPingPong = 200, p.DelayPingPong = 255;
  return p;
}

// The save dialog's stand-in: it notes the prompt and the proposed name, and answers the path set
// (none: cancelled).
std::string gInvite, gNomPropose, gReponseFx;
// The hook is a plain function and cannot capture the test's variables, so it talks to the test
// through the globals: gReponseFx is set before each save, the other two are read after it.
int16_t ChoisitNomFx(Point, const char* prompt, const char* defaultName, StandardFileReply* reply, FileFilterProc,
                     void*) {
  // A std::string may not be built from a null pointer, so null is noted as empty.
  gInvite = prompt != nullptr ? prompt : "";
  gNomPropose = defaultName != nullptr ? defaultName : "";
  // On cancel the reply stays all zero, good included.
  std::memset(reply, 0, sizeof *reply);
  if (gReponseFx.empty()) return 0;
  std::snprintf(reply->name, sizeof reply->name, "%s", gReponseFx.c_str());
  reply->good = 1;
  return 1;
}

TEST_F(ReglagesFx, SavingProposesTheNameAsAnFxFileAndWritesThePresetWithThatExtension) {
  IxelAppHooks h{};
  h.saveFileDialog = ChoisitNomFx;
  InstallIxelHooks(h);
  char avant[kIxelPathBufferSize];
  ASSERT_NE(GetCurrentFolderPath(avant), 0);
  ObjetFX fx = Preset();
  fx.paramFx.ReverbType = 4;
  // Differs from the default 3000, so finding 2500 again proves that it came from the file.
  fx.paramFx.ReverbTime = 2500;
  // The proposed name is the title cut at its dot ("Big.reverb" gives "Big.fx") and at 25
  // characters, with ".fx" added after the cut. In the chosen path an existing extension is
  // replaced: "grande.txt" is written as "grande.fx".
  struct Cas {
    const char* titre;
    const char* propose;  // null: "effect-" and a number
    const char* choisi;
    const char* ecrit;
  } const cas[] = {
      {"Hall", "Hall.fx", "salle", "salle.fx"},
      {"Big.reverb", "Big.fx", "grande.txt", "grande.fx"},
      {"A name longer than twenty-five letters", "A name longer than twenty.fx", "long.fx", "long.fx"},
      {"", nullptr, "sans titre", "sans titre.fx"},
      {"Room", "Room.fx", "presets.v2/chambre", "presets.v2/chambre.fx"},  // a dotted folder keeps its name
  };
  ASSERT_EQ(mkdir((dir.path + "/presets.v2").c_str(), 0700), 0);
  for (const Cas& c : cas) {
    std::snprintf(fx.Title, sizeof fx.Title, "%s", c.titre);
    gReponseFx = dir.path + "/" + c.choisi;
    EXPECT_TRUE(SauvePresetFx(&fx)) << c.titre;
    EXPECT_EQ(gInvite, GetChaineMessage(48));
    if (c.propose != nullptr) {
      EXPECT_EQ(gNomPropose, c.propose);
    } else {
      // The number in the middle is not fixed, so only the two ends of the name are checked.
      EXPECT_EQ(gNomPropose.rfind("effect-", 0), 0u) << gNomPropose;
      EXPECT_EQ(gNomPropose.substr(gNomPropose.size() - 3), ".fx") << gNomPropose;
    }
    ObjetFX lu{};
    InitParamFx(&lu.paramFx);
    ASSERT_TRUE(LitPresetFx((dir.path + "/" + c.ecrit).c_str(), &lu)) << c.ecrit;
    EXPECT_STREQ(lu.Title, fx.Title);
    EXPECT_EQ(lu.paramFx.ReverbTime, 2500);
    // The chosen path is absolute and may lie in another folder; saving there must not leave the
    // program in it.
    char apres[kIxelPathBufferSize];
    ASSERT_NE(GetCurrentFolderPath(apres), 0);
    EXPECT_STREQ(apres, avant) << "the current folder is kept";
  }
  // Cancelled, or a folder that cannot take the file: false.
  gReponseFx.clear();
  EXPECT_FALSE(SauvePresetFx(&fx));
  gReponseFx = dir.path + "/missing/folder/x";
  EXPECT_FALSE(SauvePresetFx(&fx));
  InstallIxelHooks(IxelAppHooks{});
}

TEST(ReglagesFxFlux, TheCurrentVersionGivesTheRecordBackFieldForField) {
  const ParamFx p = Remplie();
  // The same version is given to the writer and, below, to the reader: it decides which fields are
  // in the stream. LitOctets returns the number of bytes left unread, so 0 means that both sides
  // agree on the length.
  const auto octets = testsupport::BytesEcrits([&] { WriteParamFx(&p); }, 0x9960);
  ParamFx lu{};
  SetReadVersion(0x9960);
  EXPECT_EQ(testsupport::LitOctets(octets, [&] { ReadParamFx(&lu); }), 0);
  EXPECT_EQ(std::memcmp(&lu, &p, sizeof p), 0);
}

TEST(ReglagesFxFlux, OlderVersionsLackTheirFieldsAndTheExtensionLength) {
  const ParamFx p = Remplie();
  // From 2404 on, 32 bytes are added to the 107: three fading values (6), the multiband gain (2),
  // the band count (2) and eleven levels (22). Version 38917 adds 4 more for the extension length.
  // The rows sit on both sides of each change.
  struct Cas {
    int32_t version;
    size_t taille;  // bytes written
    bool fading, egaliseur, bandes;
  } const cas[] = {
      {1807, 107, false, false, false},
      {2403, 107, false, true, false},
      {2404, 139, true, true, true},
      {38916, 139, true, true, true},
      {38917, 143, true, true, true},
  };
  for (const Cas& c : cas) {
    const auto octets = testsupport::BytesEcrits([&] { WriteParamFx(&p); }, c.version);
    EXPECT_EQ(octets.size(), c.taille) << c.version;
    ParamFx lu{};
    // Starts from the defaults and keeps a copy, so that a field the version lacks can be shown to
    // be untouched.
    InitParamFx(&lu);
    const ParamFx avant = lu;
    SetReadVersion(c.version);
    const int32_t reste = testsupport::LitOctets(octets, [&] { ReadParamFx(&lu); });
    // The equalizer's row is always written; a reader before 1808 leaves it in the stream.
    EXPECT_EQ(reste, c.egaliseur ? 0 : 12) << c.version;
    // Present in every version, this field checks that the part before the changes is read in
    // place.
    EXPECT_EQ(lu.LFOResonatorGain, p.LFOResonatorGain) << c.version;
    // The fading values are expected to be -100 outright, while the other absent fields are
    // compared with the copy taken before reading.
    EXPECT_EQ(lu.FixedFadingValue, c.fading ? p.FixedFadingValue : -100) << c.version;
    EXPECT_EQ(lu.LFOFaderMaxValue, c.fading ? p.LFOFaderMaxValue : -100) << c.version;
    EXPECT_EQ(lu.EqualizerLimiter, c.egaliseur ? p.EqualizerLimiter : avant.EqualizerLimiter) << c.version;
    EXPECT_EQ(lu.EqualizerType, c.egaliseur ? p.EqualizerType : avant.EqualizerType) << c.version;
    EXPECT_EQ(lu.MultibandEQGain, c.bandes ? p.MultibandEQGain : avant.MultibandEQGain) << c.version;
    EXPECT_EQ(lu.MultibandEQLevels[10], c.bandes ? p.MultibandEQLevels[10] : avant.MultibandEQLevels[10]) << c.version;
  }
}

TEST(ReglagesFxFlux, BandCountsOtherThanElevenKeepTheStreamInStep) {
  const ParamFx p = Remplie();
  // One count below the record's eleven bands and one above it.
  for (int16_t n : {5, 13}) {
    // Version 38916 is the last one without the extension length, so the bands end the stream and
    // can be cut off and replaced.
    auto octets = testsupport::BytesEcrits([&] { WriteParamFx(&p); }, 38916);
    // The band count is the last 2 + 22 bytes: rewrite it with n values then a marker.
    octets.resize(octets.size() - 24);
    // Numbers are stored with the high byte first, hence the 0 before each small value.
    octets.push_back(0);
    octets.push_back(static_cast<uint8_t>(n));
    for (int16_t i = 1; i <= n; ++i) {
      octets.push_back(0);
      octets.push_back(static_cast<uint8_t>(i));
    }
    octets.push_back(0x7A);
    ParamFx lu{};
    // Bands missing from the stream must become 0; this filling shows any that were merely left
    // alone.
    std::memset(lu.MultibandEQLevels, 0x33, sizeof lu.MultibandEQLevels);
    SetReadVersion(38916);
    int marqueur = -1;
    testsupport::LitOctets(octets, [&] {
      ReadParamFx(&lu);
      // Read straight after the settings, the marker comes out right only if exactly n levels were
      // consumed. With 13 the two extra ones have to be read and dropped.
      marqueur = ReadCar();
    });
    EXPECT_EQ(marqueur, 0x7A) << n;
    for (int16_t i = 0; i < 11; ++i) EXPECT_EQ(lu.MultibandEQLevels[i], i < n ? i + 1 : 0) << n << " " << i;
  }
}

TEST(ReglagesFxFlux, AnEffectObjectComesBackWholeAndOldFilesHaveNoOffsets) {
  ObjetFX fx = Preset();
  fx.style.font = 3, fx.style.size = 9;
  // The right edge of 215000 does not fit in 16 bits, and the negative top and bottom need their
  // sign kept.
  fx.AreaLeft = 10, fx.AreaRight = 215000, fx.AreaTop = -59, fx.AreaBottom = -27;
  fx.decalageGauche = -4, fx.decalageDroite = 7;
  fx.shown = 0;
  fx.paramFx = Remplie();
  // Set here and expected to be 0 after reading: the selection does not come back with the object.
  fx.IsSelected = 1;
  // 2048 is the first version with the two offsets, 2047 the last without; there they stay 0 and
  // the rest of the object must still be read in step.
  for (int32_t version : {0x9960, 2048, 2047}) {
    const auto octets = testsupport::BytesEcrits([&] { WriteObjetFX(&fx); }, version);
    ObjetFX lu{};
    SetReadVersion(version);
    EXPECT_EQ(testsupport::LitOctets(octets, [&] { EXPECT_TRUE(ReadObjetFX(&lu)); }), 0) << version;
    EXPECT_STREQ(lu.Title, fx.Title);
    EXPECT_EQ(lu.AreaRight, 215000);
    EXPECT_EQ(lu.AreaTop, -59);
    EXPECT_EQ(lu.decalageGauche, version >= 2048 ? -4 : 0) << version;
    EXPECT_EQ(lu.decalageDroite, version >= 2048 ? 7 : 0) << version;
    EXPECT_EQ(lu.shown, 0);
    EXPECT_EQ(lu.IsSelected, 0);
    EXPECT_EQ(std::memcmp(lu.iconePixels, fx.iconePixels, kTailleIconeFX), 0);
    EXPECT_EQ(std::memcmp(lu.iconeCouleurs, fx.iconeCouleurs, kTailleIconeFX), 0);
    EXPECT_EQ(lu.paramFx.ReverbPingPong, fx.paramFx.ReverbPingPong);
    EXPECT_EQ(lu.paramFx.DistortionTone, fx.paramFx.DistortionTone);
  }
  // Pixels come before the colours in the stream.
  const auto octets = testsupport::BytesEcrits([&] { WriteObjetFX(&fx); }, 0x9960);
  const std::string s(octets.begin(), octets.end());
  // The length is given because the pattern begins with a zero byte, which would otherwise end the
  // string at once. Finding it also shows that the icon is stored as raw bytes.
  const size_t pixels = s.find(std::string(reinterpret_cast<const char*>(fx.iconePixels), 64));
  const size_t couleurs = s.find(std::string(reinterpret_cast<const char*>(fx.iconeCouleurs), 64));
  ASSERT_NE(pixels, std::string::npos);
  EXPECT_LT(pixels, couleurs);
}

}  // namespace
