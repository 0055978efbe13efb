// VCVoice objects through real script text: the voice prepared by the first assignment, the
// clamps and factors of the stored values, the staff kinds that cannot sing, languages,
// CopyTo and the marks every assignment leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/paths/Dossiers.h"
#include "engine/score/ParamVoix.h"
#include "engine/score/Portee.h"
#include "support/DossierUtilisateur.h"
#include "support/ProgrammeTessaro.h"
#include "tests/script/objects/ShownScoreFixture.h"

namespace {

class VCVoiceObject : public ShownScoreFixture {
 protected:
  void SetUp() override {
    ShownScoreFixture::SetUp();
    // Scripts of this fixture start with both st, the first staff, and v, its voice object.
    // Getting v does not prepare a voice yet.
    prefix = "local st = FrontScore().FirstStaff local v = st.VocalithVoice ";
  }
  // Goes through the staff's handles again at each call, so no pointer into a record is kept
  // between scripts. It must be called only once voiceParams is set, that is, after a first
  // assignment.
  ParamVoixRecord* Voice() const { return reinterpret_cast<ParamVoixRecord*>(*(*StaffAt(0))->voiceParams); }
};

// Before any assignment a stored value such as OctaveShift reads nil, while the state members
// answer 0 and the language falls back to 0, with the code aaa-0.
TEST_F(VCVoiceObject, NeverSungStaffHasNoVoiceValues) {
  EXPECT_EQ(Values("return v.OctaveShift == nil, v.IsActive, v.IsPossible, v.Language, v.LanguageCode"),
            (std::vector<std::string>{"true", "0", "0", "0", "aaa-0"}));
}

TEST_F(VCVoiceObject, StoredValuesAndTheirFactors) {
  // ChoirSize is held between 1 and 20, so 50 reads 20 and 0 reads 1. DriftF0MaxTime = 250 is cut
  // to 200. Adding 0.5 before math.floor rounds the values that went through a float, so a tiny
  // error does not change the text.
  ASSERT_EQ(Values("st.LyricsText = 'la la' v.IsActive = 1 v.ChoirSize = 50 local a = v.ChoirSize v.ChoirSize = 0 "
                   "v.Formant1Ratio = 120 v.DriftF0MaxTime = 250 v.JitterSpeed = 10 "
                   "return v.IsActive, v.IsPossible, a, v.ChoirSize, math.floor(v.Formant1Ratio + 0.5), "
                   "math.floor(v.DriftF0MaxTime + 0.5), math.floor(v.JitterSpeed + 0.5)"),
            (std::vector<std::string>{"1", "1", "20", "1", "120", "200", "10"}));
  EXPECT_EQ(Voice()->choirSize, 1);
  // The record keeps other units than the script: 120 becomes 1.2 (divided by 100), the drift time
  // 200 becomes 2000 (times 10) and the jitter speed 10 becomes 2 (divided by 5).
  EXPECT_FLOAT_EQ(Voice()->formantRatio[0], 1.2f);
  EXPECT_FLOAT_EQ(Voice()->driftF0MaxTime, 2000.0f);
  EXPECT_FLOAT_EQ(Voice()->jitterSpeed, 2.0f);
  // An unknown code does not raise an error but gives language 0. The code ger-0 gives language 10
  // and reads back unchanged.
  EXPECT_EQ(Values("v.LanguageCode = 'zzz-2' local a = v.Language v.LanguageCode = 'ger-0' "
                   "return a, v.Language, v.LanguageCode"),
            (std::vector<std::string>{"0", "10", "ger-0"}));
  // The doubled backslash lets Lua, not C++, turn \n into a line break, so the quoted script
  // string stays on one line.
  EXPECT_EQ(Values("v.FragmentString = 'FragmentListStart\\nFragment 5 7\\nFragmentListEnd\\n' return v.FragmentString"),
            (std::vector<std::string>{"FragmentListStart\nFragment 5 7\nFragmentListEnd\n"}));
  ASSERT_EQ(Values("v.DefaultFragments = 'ah' return 0"), (std::vector<std::string>{"0"}));
  const std::string path = Save();
  testsupport::AvecDocumentDuFichier(path, [&](DocumentPartition* back) {
    PorteeHandle staff = (*back->currentScore)->staves[0];
    ASSERT_NE((*staff)->voiceParams, nullptr);
    const auto* v = reinterpret_cast<const ParamVoixRecord*>(*(*staff)->voiceParams);
    EXPECT_EQ(v->choirSize, 1);
    EXPECT_FLOAT_EQ(v->formantRatio[0], 1.2f);
    EXPECT_STREQ(v->defaultFragments, "ah");
    // The count is asserted before the fragments handle is followed, so the test stops here if no
    // fragment came back.
    ASSERT_EQ(v->nbFragments, 1);
    // The length is the second number of the line 'Fragment 5 7'.
    EXPECT_EQ(reinterpret_cast<const FragmentVoix*>(*v->fragments)[0].longueur, 7);
    // The language is kept in the staff's singing state, not in the voice record, so it is checked
    // apart.
    EXPECT_EQ((*staff)->singingState.langue, 10);
  });
}

TEST_F(VCVoiceObject, TheLanguageIsGuessedFromTheLyrics) {
  // The shipped models are read from the installation's Data folder.
  testsupport::DossierUtilisateur utilisateur;
  // The user folder is put in place before the installation folders are set up, and removed at the
  // end of the test.
  utilisateur.Installe();
  ASSERT_EQ(InitDossiersInstallation(nullptr, 0), kDossiersOK);
  // The lyrics must be assigned before SetDefaultLanguage, which guesses from the text the staff
  // holds at that moment.
  EXPECT_EQ(Values("st.LyricsText = 'les enfants chantent dans la lumiere du jardin ' v.SetDefaultLanguage() "
                   "return v.Language"),
            (std::vector<std::string>{"1"}));
  EXPECT_EQ(Values("st.LyricsText = 'wenn die sonne scheint singen wir ' v.SetDefaultLanguage() return v.LanguageCode"),
            (std::vector<std::string>{"ger-0"}));
  EXPECT_EQ(Values("st.LyricsText = '-- ' v.SetDefaultLanguage() return v.LanguageCode"),
            (std::vector<std::string>{"eng-0"}))
      << "no letter: English";
  utilisateur.Retire();
}

TEST_F(VCVoiceObject, DrumStaffCannotSing) {
  (*StaffAt(0))->kind = TypePorteeBatterie;
  // The kind was written straight into the record. On such a staff the assignment to IsActive
  // raises no error but has no effect: no voice is prepared, so OctaveShift stays nil.
  EXPECT_EQ(Values("v.IsActive = 1 return v.IsActive, v.IsPossible, v.OctaveShift == nil"),
            (std::vector<std::string>{"0", "0", "true"}));
  EXPECT_EQ((*StaffAt(0))->sung, 0);
  (*StaffAt(0))->kind = TypePorteeNotation;
}

TEST_F(VCVoiceObject, UnknownNamesMarkTheScoreAndCopyToChecksItsArgument) {
  // Cleared first, so that a nonzero value below can only come from the refused assignment.
  d->modified = 0;
  EXPECT_NE(Error("v.Zork = 1").find("SetValueVCVoice : Field 'Zork' unknown in VCVoice"), std::string::npos);
  // The score is marked as changed even though the name was unknown and no value was stored.
  EXPECT_NE(d->modified, 0);
  EXPECT_NE(Error("v.CopyTo(5)").find("VCVoice.CopyTo : bad argument"), std::string::npos);
  EXPECT_NE(Error("return v.Zork").find("Method 'Zork' is not part of object VCVoice"), std::string::npos);
  // The second voice has had no assignment of its own, so the 7 it reads has come through CopyTo.
  ASSERT_EQ(Values("FrontScore().AddStaff(0, 0, 'B') st.LyricsText = 'la' v.IsActive = 1 v.ChoirSize = 7 "
                   "local other = st.Next.VocalithVoice v.CopyTo(other) return other.ChoirSize"),
            (std::vector<std::string>{"7"}));
}

TEST_F(VCVoiceObject, ProtectedScoreRefuses) {
  ASSERT_TRUE(testsupport::ProtegeEdition(d));
  EXPECT_NE(Error("v.PanningPlacement = 3").find("protected by its author"), std::string::npos);
  // PanningPlacement is kept in the staff's own pan field, which must not have taken the refused
  // 3.
  EXPECT_NE((*StaffAt(0))->pan, 3);
}

}  // namespace
