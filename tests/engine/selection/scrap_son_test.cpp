/*
 * Exercises the sound scrap: blocks of samples written to a temporary file, then inserted or mixed
 * into audio tracks, plus deleting, erasing and the clipboard commands built on it. The fixture
 * sets up a private temporary folder and a small score; its helpers create streams, attach them to
 * staves and set the audio selection. A typical test selects a range, copies it, moves the
 * selection, pastes, then reads the streams back. Expected samples are in a common 32-bit form,
 * with narrower samples held in the high bits, so 16-bit value 3 appears as 3 << 16. The read
 * position in the scrap matters, since blocks are consumed in order.
 */
#include "engine/selection/ScrapSon.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/drawing/TempsAudio.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/samples/ConversionEchantillons.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/selection/PressePapiersSelection.h"
#include "engine/selection/SelectionPlages.h"
#include "engine/audio/NomsFlux.h"
#include "support/ScoreFixture.h"
#include "support/TempFolder.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/sound/IxelWav.h"

namespace {

// Reads a whole stream in the 32-bit form. An empty stream gives an empty vector without a read
// call, as there would be no buffer to pass.
std::vector<int32_t> Lit(int16_t flux) {
  std::vector<int32_t> v(static_cast<size_t>(LongueurFlux(flux)));
  if (!v.empty()) LitEchantillons32Flux(flux, 0, v.data(), static_cast<int32_t>(v.size()));
  return v;
}

std::vector<uint8_t> Octets(int16_t slot) {
  char chemin[782];
  GetNomFichierTemporaire(slot, chemin);
  // Closed before the path is opened a second time, so the bytes compared are those that reached
  // the file.
  FermeFichierTemporaire(slot);
  std::ifstream f(chemin, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Builds the 12-byte block header by hand: rate, bits per sample and sample count, each a 32-bit
// integer in host byte order. The bit depth takes four bytes here although streams hold it as
// int16_t.
std::vector<uint8_t> Entete(int32_t rate, int32_t bits, int32_t n) {
  std::vector<uint8_t> b(12);
  std::memcpy(b.data(), &rate, 4);
  std::memcpy(b.data() + 4, &bits, 4);
  std::memcpy(b.data() + 8, &n, 4);
  return b;
}

// Places an 8-bit sample in the top byte of the 32-bit form: k8(64) is 0x40000000 and k8(-128) is
// INT32_MIN. The shift is done unsigned because v may be negative.
constexpr int32_t k8(int v) { return static_cast<int32_t>(static_cast<uint32_t>(v) << 24); }

class ScrapSon : public ScoreFixture {
 protected:
  // Outlives TearDown, as members are destroyed with the fixture object, so the folder still
  // exists while the temporary files are released.
  testsupport::TempFolder base;
  // Streams made by Flux, kept so that TearDown can free them even when a test stops early on a
  // failed ASSERT.
  std::vector<int16_t> flux;

  void SetUp() override {
    // The preferred folder must be set before initialisation for the temporary files to land under
    // base.
    SetDossierTemporairePrefere(base.path.c_str());
    ASSERT_TRUE(InitDossierTemporaire());
    MakeScore(4);
  }
  void TearDown() override {
    for (int16_t f : flux) LibereFlux(f);
    LibereFichiersTemporaires();
    ResetFichiersTemporaires();
    SetDossierTemporairePrefere("");
    ScoreFixture::TearDown();
  }
  // Makes a stream from samples in the 32-bit form and registers it for release. A failure is
  // reported with EXPECT because ASSERT cannot be used in a function that returns a value.
  int16_t Flux(int32_t rate, int16_t bits, const std::vector<int32_t>& samples) {
    int16_t f = CreeFlux("t", 0, 1, rate, bits);
    EXPECT_NE(f, 0);
    WriteFlux32b(samples.data(), static_cast<int32_t>(samples.size()), f);
    flux.push_back(f);
    return f;
  }
  // Adds an audio staff with its own stream. Rate and bit depth are copied to the staff as well,
  // so both descriptions of the sound agree.
  PorteeHandle Piste(int32_t rate, int16_t bits, const std::vector<int32_t>& samples) {
    PorteeHandle s = AddStaff({}, TypePorteeAudio);
    (*s)->streamNumber = Flux(rate, bits, samples);
    (*s)->sampleRate = rate;
    (*s)->sampleBits = bits;
    return s;
  }
  // Audio mode over staves first..last, times in 1/100000 s.
  void ModeAudio(int32_t first, int32_t last, int32_t start, int32_t end) {
    (*score)->selectionShown = 0;
    (*score)->audioSelection = 1;
    (*score)->firstSelectedStaff = first;
    (*score)->lastSelectedStaff = last;
    (*score)->audioSelectionPos[0] = start;
    (*score)->audioSelectionPos[1] = end;
  }
  // The scrap made of these bytes.
  void Scrap(const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(NouveauScrapSon());
    if (!bytes.empty())
      EcritFichierTemporaire(bytes.data(), 1, static_cast<int32_t>(bytes.size()), GetFichierScrapSon());
    // Writing leaves the position after the last byte; the tests read from the first block.
    RembobineScrapSon();
  }
};

// Acceptance depends on the claimed size, not on the buffer, which holds just the header. Three
// 16-bit samples need 12 + 3 x 2 = 18 bytes, so 18 passes and 17 fails. For the last case
// 0x40000000 x 4 is 2^32, which would wrap to 0 in 32 bits and seem to fit.
TEST(EnteteBlocSon, HeadersAreReadWithinTheData) {
  struct Cas {
    int32_t rate, bits, n;
    int64_t available;
    bool ok;
  } cas[] = {
      {44100, 16, 3, 18, true},   {44100, 16, 3, 17, false},  // one byte short of the samples
      {44100, 16, 0, 12, true},   {44100, 16, 0, 11, false},  // the header itself cut short
      {1, 8, 4, 16, true},        {0, 8, 1, 13, false},       {768001, 8, 1, 13, false},
      {44100, 12, 1, 14, false},  {44100, 24, -1, 100, false},
      {44100, 32, 0x40000000, 0x7FFFFFFF, false},  // n x 4 past 32 bits
  };
  for (const Cas& c : cas) {
    std::vector<uint8_t> b = Entete(c.rate, c.bits, c.n);
    EnteteBlocSon h{};
    EXPECT_EQ(LitEnteteBlocSon(b.data(), c.available, &h), c.ok) << c.rate << " " << c.bits << " " << c.n;
    // The count is checked for accepted headers alone; nothing is expected of h after a refusal.
    if (c.ok) {
      EXPECT_EQ(h.count, c.n);
    }
  }
}

TEST_F(ScrapSon, BlockHeaderIsInHostOrderFollowedByNativeSamples) {
  int16_t f = Flux(22050, 16, {1 << 16, -(2 << 16), 3 << 16, 4 << 16});
  ASSERT_TRUE(NouveauScrapSon());
  // The end is exclusive: samples 1 and 2 are written, -2 and 3 in 16 bits. The reversed range
  // that follows still yields a header, with a count of 0, so the file holds 12 + 4 + 12 bytes.
  ASSERT_TRUE(EcritBlocScrapSon(f, 1, 3));
  ASSERT_TRUE(EcritBlocScrapSon(f, 3, 1));  // an empty block
  std::vector<uint8_t> b = Octets(GetFichierScrapSon());
  std::vector<uint8_t> attendu = Entete(22050, 16, 2);
  const int16_t s[2] = {-2, 3};
  attendu.insert(attendu.end(), reinterpret_cast<const uint8_t*>(s), reinterpret_cast<const uint8_t*>(s) + 4);
  std::vector<uint8_t> vide = Entete(22050, 16, 0);
  attendu.insert(attendu.end(), vide.begin(), vide.end());
  EXPECT_EQ(b, attendu);
}

TEST_F(ScrapSon, ScrapFileIsPrivateAndPassesOverAPlantedLink) {
  const std::string dossier = GetCheminDossierTemporaire();
  const std::string cible = base.File("victim");
  { std::ofstream(cible) << "keep"; }
  // The link takes a name the scrap could use, before the scrap exists. Creation has to choose
  // another name; writing through the link would replace the "keep" in the target.
  ASSERT_EQ(symlink(cible.c_str(), (dossier + "TessScrap9640.tmp").c_str()), 0);
  Piste(44100, 16, {5 << 16, 6 << 16});
  ModeAudio(0, 0, 0, 100000);
  ASSERT_TRUE(CopieSelectionScrapSon(score));
  char chemin[782];
  GetNomFichierTemporaire(GetFichierScrapSon(), chemin);
  EXPECT_NE(std::string(chemin).find("Scrap964"), std::string::npos);
  struct stat st{}, sd{};
  // lstat does not follow links, so a scrap that was itself a link would fail the regular file
  // check.
  ASSERT_EQ(lstat(chemin, &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(dossier.c_str(), &sd), 0);
  EXPECT_EQ(sd.st_mode & 0777, 0700u);
  std::ifstream in(cible);
  std::string reste((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(reste, "keep");
}

TEST_F(ScrapSon, TwoBlocksIntoThreeTracksLeaveTheThirdAlone) {
  PorteeHandle a = Piste(100, 16, {1 << 16, 2 << 16, 3 << 16, 4 << 16});
  PorteeHandle b = Piste(100, 16, {10 << 16, 20 << 16, 30 << 16, 40 << 16});
  // An end before the start copies the whole tracks.
  ModeAudio(0, 1, 3000, 1000);
  ASSERT_TRUE(CopieSelectionScrapSon(score));
  // Added after the copy, so the scrap has two blocks for three selected tracks. Blocks go to
  // tracks in order, and the third finds none.
  PorteeHandle c = Piste(100, 16, {7 << 16});
  ModeAudio(0, 2, 1000, 1000);  // sample 1
  int32_t fin = -1;
  ASSERT_TRUE(InsereScrapSonSelection(score, &fin));
  EXPECT_EQ(Lit((*a)->streamNumber),
            (std::vector<int32_t>{1 << 16, 1 << 16, 2 << 16, 3 << 16, 4 << 16, 2 << 16, 3 << 16, 4 << 16}));
  EXPECT_EQ(Lit((*b)->streamNumber).size(), 8u);
  EXPECT_EQ(Lit((*c)->streamNumber), (std::vector<int32_t>{7 << 16}));
  // The audio selection is an insertion point at the end of the pasted sound.
  EXPECT_EQ((*score)->audioSelectionPos[0], 1000 + 4000);
  EXPECT_EQ((*score)->audioSelectionPos[1], 1000 + 4000);
  EXPECT_TRUE(HasScrapSound());
}

// Doubling the rate turns 4 samples into 8, and the returned count is in samples of the target.
// Between 64 and -128 the inserted value is -32; the final 100 has no right neighbour and is
// repeated.
TEST_F(ScrapSon, LowRateNarrowBlockIsInterpolatedIntoTheTrack) {
  int16_t source = Flux(22050, 8, {k8(0), k8(64), k8(-128), k8(100)});
  ASSERT_TRUE(NouveauScrapSon());
  ASSERT_TRUE(EcritBlocScrapSon(source, 0, 4));
  RembobineScrapSon();
  int16_t cible = Flux(44100, 16, {});
  ASSERT_EQ(InsereDataScrapPisteNumerique(cible, 0), 8);
  // Halfway values between neighbours; the last sample is held, never read past.
  EXPECT_EQ(Lit(cible), (std::vector<int32_t>{k8(0), k8(32), k8(64), k8(-32), k8(-128), k8(-14), k8(100),
                                              k8(100)}));
  // The scrap stands after the block: nothing more to insert.
  EXPECT_EQ(InsereDataScrapPisteNumerique(cible, 0), 0);
  EXPECT_EQ(LongueurFlux(cible), 8);
}

TEST_F(ScrapSon, MixingClipsAtTheCommonFormLimits) {
  int16_t f = Flux(44100, 32, {INT32_MIN, INT32_MAX, 1000, -7});
  const int32_t ajout[3] = {INT32_MIN, INT32_MAX, 1000};
  ASSERT_TRUE(MixeDataPisteNumerique(f, 0, ajout, 44100, 32, 3));
  // The upper limit is 0x7FFF0000, the largest 16-bit sample in the 32-bit form, not INT32_MAX;
  // the lower one is INT32_MIN. The fourth sample lies beyond the three mixed in and keeps its
  // value.
  EXPECT_EQ(Lit(f), (std::vector<int32_t>{INT32_MIN, 2147418112, 2000, -7}));

  // Through the scrap, a target range shorter than the block; the next track still gets the
  // next block from its start.
  PorteeHandle a = Piste(44100, 32, {INT32_MIN, INT32_MAX, 5, 6});
  PorteeHandle b = Piste(44100, 32, {1, 2, 3});
  ModeAudio(0, 1, 0, 100000);
  ASSERT_TRUE(CopieSelectionScrapSon(score));  // blocks of 4 and 3 samples
  // 5 units at 44100 Hz make 2.2 samples, cut to 2. The first block has 4, so its other two must
  // be skipped; otherwise the second track would receive them instead of 1 and 2.
  ModeAudio(0, 1, 0, 5);                      // 2 samples
  ASSERT_TRUE(MixeScrapSonSelection(score));
  EXPECT_EQ(Lit((*a)->streamNumber), (std::vector<int32_t>{INT32_MIN, 2147418112, 5, 6}));
  EXPECT_EQ(Lit((*b)->streamNumber), (std::vector<int32_t>{2, 4, 3}));
}

TEST_F(ScrapSon, RefusedBlocksLeaveTheStreamUnchanged) {
  int16_t f = Flux(44100, 16, {1 << 16, 2 << 16});
  const std::vector<int32_t> avant = Lit(f);
  std::vector<uint8_t> court = Entete(44100, 16, 5);
  court.resize(court.size() + 6);  // 3 of the 5 samples
  // In turn: samples cut short, a count far beyond the data, a zero rate, an unsupported depth of
  // 7 bits, and a header one byte too short.
  for (const std::vector<uint8_t>& b : {court, Entete(44100, 16, 0x7FFFFFFF), Entete(0, 16, 0), Entete(44100, 7, 1),
                                        std::vector<uint8_t>(11, 1)}) {
    Scrap(b);
    EXPECT_EQ(InsereDataScrapPisteNumerique(f, 1), 0);
    // Written afresh so that the second attempt does not depend on where the refused read left the
    // position.
    Scrap(b);
    EXPECT_FALSE(AjouteDataScrapPisteNumerique(f, 0, 2));
    EXPECT_EQ(Lit(f), avant);
  }
  // The selection commands report that nothing was pasted.
  PorteeHandle p = Piste(44100, 16, {3 << 16});
  (*score)->staves[0] = p;
  ModeAudio(0, 0, 0, 0);
  Scrap(court);
  EXPECT_FALSE(InsereScrapSonSelection(score, nullptr));
  EXPECT_FALSE(MixeScrapSonSelection(score));
  EXPECT_EQ(Lit((*p)->streamNumber), (std::vector<int32_t>{3 << 16}));
}

TEST_F(ScrapSon, DeleteRemovesTheAudioRangeAndCollapsesIt) {
  PorteeHandle a = Piste(100, 16, {1 << 16, 2 << 16, 3 << 16, 4 << 16});
  // At 100 Hz these times are samples 1 to 3, end excluded, so the two middle samples go.
  ModeAudio(0, 0, 1000, 3000);
  ASSERT_TRUE(SupprimeSonSelection(score));
  EXPECT_EQ(Lit((*a)->streamNumber), (std::vector<int32_t>{1 << 16, 4 << 16}));
  EXPECT_EQ((*score)->audioSelectionPos[1], 1000);
  // A one-tick range selection outside audio mode deletes nothing.
  (*score)->audioSelection = 0;
  (*score)->selectionShown = 1;
  (*score)->selectionStart = 0;
  (*score)->selectionEnd = 1;
  EXPECT_FALSE(SupprimeSonSelection(score));
  EXPECT_EQ(LongueurFlux((*a)->streamNumber), 2);
  // This test never copies anything, so the paste has no scrap to read and reports failure.
  EXPECT_FALSE(InsereScrapSonSelection(score, nullptr));  // no scrap yet
}

// Erasing keeps the length of the tracks and writes zeros, unlike deleting. Times are converted
// with the rate of each track, so the same range covers 2 samples in one and 4 in the other.
TEST_F(ScrapSon, EraseSilencesTheSelectedSamplesOfEveryTrack) {
  PorteeHandle a = Piste(100, 16, {1 << 16, 2 << 16, 3 << 16, 4 << 16});
  AddStaff({{60, 100}});
  PorteeHandle c = Piste(200, 16, {1 << 16, 2 << 16, 3 << 16, 4 << 16, 5 << 16, 6 << 16, 7 << 16});
  DocumentPartition doc{};
  doc.currentScore = score;
  // Sample 1 to 3 at 100 Hz, 2 to 6 at 200 Hz; the staff in between has no sound.
  ModeAudio(0, 2, 1000, 3000);
  EXPECT_EQ(EffaceSelectionAudio(&doc), 0);
  EXPECT_EQ(Lit((*a)->streamNumber), (std::vector<int32_t>{1 << 16, 0, 0, 4 << 16}));
  EXPECT_EQ(Lit((*c)->streamNumber), (std::vector<int32_t>{1 << 16, 2 << 16, 0, 0, 0, 0, 7 << 16}));
  // Tracks outside the selected staves, and a document without score, are left alone.
  ModeAudio(1, 1, 0, 3000);
  EXPECT_EQ(EffaceSelectionAudio(&doc), 0);
  // The range starts at 0, so sample 0 would have become silent had this staff been included.
  EXPECT_EQ(Lit((*a)->streamNumber)[0], 1 << 16);
  DocumentPartition vide{};
  EXPECT_EQ(EffaceSelectionAudio(&vide), 0);
  EXPECT_EQ(EffaceSelectionAudio(nullptr), 0);
}

TEST_F(ScrapSon, ClipboardCommandsCarryTheSound) {
  PorteeHandle a = Piste(44100, 16, {1 << 16, 2 << 16, 3 << 16});
  ModeAudio(0, 0, 0, 5);  // 2 samples
  CopieSelectionPressePapiers(score);
  ASSERT_TRUE(HasScrapSound());
  EffaceSelection(score, 1);  // the clearing part of a cut
  EXPECT_EQ(Lit((*a)->streamNumber), (std::vector<int32_t>{3 << 16}));
  CollePressePapiers(score);
  EXPECT_EQ(Lit((*a)->streamNumber), (std::vector<int32_t>{1 << 16, 2 << 16, 3 << 16}));
  ModeAudio(0, 0, 0, 3);  // 1 sample
  // Adds the first copied sample to the one already there, 1 + 1 = 2, and leaves the length alone,
  // where the paste before it lengthened the track.
  AjoutePressePapiers(score);
  EXPECT_EQ(Lit((*a)->streamNumber), (std::vector<int32_t>{2 << 16, 2 << 16, 3 << 16}));
}

// The selection ends 10 ticks into measure 1, which is played as entries 1 and 3. The end is taken
// from entry 3, its last pass, while the start comes from the first pass of measure 0, at time 0.
TEST_F(ScrapSon, RangeFromRepeatedMeasuresRunsFromFirstToLastPass) {
  PorteeHandle a = Piste(100, 16, {});
  // Measures 0, 1, 0, 1 played.
  (*score)->playOrder = IxelNewHandle(4 * sizeof(EntreeOrdreJeu), FourCC("T099"));
  (*score)->playOrderCount = 4;
  auto* e = reinterpret_cast<EntreeOrdreJeu*>(*(*score)->playOrder);
  const int32_t mesure = GetTempsDebutMesure(score, 1);
  for (int i = 0; i < 4; ++i) e[i] = EntreeOrdreJeu{i * mesure, i < 2 ? 1 : 2, i % 2, (i % 2) * mesure};
  (*score)->selectionShown = 1;
  (*score)->audioSelection = 0;
  (*score)->firstSelectedStaff = (*score)->lastSelectedStaff = 0;
  (*score)->selectionStart = 0;
  (*score)->selectionEnd = mesure + 10;
  PorteeHandle s = nullptr;
  int32_t debut = -1, fin = -1;
  ASSERT_TRUE(GetSelectedAudioRange(score, &s, &debut, &fin));
  EXPECT_EQ(s, a);
  EXPECT_EQ(debut, 0);
  EXPECT_EQ(fin, TempsDebutMesureCentMillieme(score, 3) + TicksEnCentMillieme(score, 10));
  // The play order was allocated by the test, so it is disposed of here and the score's fields are
  // cleared, leaving no dangling handle for the teardown.
  IxelDisposeHandle((*score)->playOrder);
  (*score)->playOrder = nullptr;
  (*score)->playOrderCount = 0;
}

// Real WAV files made by sox: three formats through copy, conversion and mix.
TEST_F(ScrapSon, SoxFilesGoThroughCopyConversionAndMix) {
  if (std::system("command -v sox >/dev/null 2>&1") != 0) GTEST_SKIP() << "sox is not installed";
  struct Fichier {
    int32_t rate;
    int16_t bits;
  } formats[] = {{22050, 8}, {44100, 16}, {44100, 24}};
  std::vector<PorteeHandle> pistes;
  for (const Fichier& f : formats) {
    const std::string wav = base.File("s" + std::to_string(f.bits) + ".wav");
    // Plain PCM headers (wavpcm): the WAV reader takes no extensible format.
    const std::string cmd = "sox -q -n -r " + std::to_string(f.rate) + " -b " + std::to_string(f.bits) + " -c 1 -e " +
                            (f.bits == 8 ? "unsigned" : "signed") + "-integer -t wavpcm " + wav +
                            " synth 0.01 sine 440 vol 0.5 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(wav, std::ios::binary);
    std::vector<uint8_t> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const uint8_t* donnees = b.data();
    int32_t taille = 0, rate = 0;
    int16_t bits = 0, canaux = 0;
    // Moves donnees from the start of the file to the first sample and gives the data size in
    // bytes, hence the division by bits / 8 for the sample count below.
    ASSERT_TRUE(ParseWavHeader(&donnees, static_cast<int32_t>(b.size()), &taille, &rate, &bits, &canaux));
    ASSERT_EQ(rate, f.rate);
    ASSERT_EQ(bits, f.bits);
    PorteeHandle p = Piste(rate, bits, {});
    ASSERT_EQ(WriteFluxNatif(donnees, taille / (bits / 8), (*p)->streamNumber), taille / (bits / 8));
    pistes.push_back(p);
  }
  // Taken before any edit, as the comparisons below need the original sounds after two of the
  // tracks have changed.
  const std::vector<int32_t> s8 = Lit((*pistes[0])->streamNumber);
  const std::vector<int32_t> s16 = Lit((*pistes[1])->streamNumber);
  const std::vector<int32_t> s24 = Lit((*pistes[2])->streamNumber);
  const size_t n8 = s8.size();
  ASSERT_GT(n8, 100u);

  // The 22050 Hz 8-bit sound copied whole and inserted at the start of the 16-bit track.
  ModeAudio(0, 0, 1, 0);
  ASSERT_TRUE(CopieSelectionScrapSon(score));
  (*score)->firstSelectedStaff = (*score)->lastSelectedStaff = 1;
  (*score)->audioSelectionPos[0] = (*score)->audioSelectionPos[1] = 0;
  ASSERT_TRUE(InsereScrapSonSelection(score, nullptr));
  const std::vector<int32_t> t16 = Lit((*pistes[1])->streamNumber);
  ASSERT_EQ(t16.size(), s16.size() + 2 * n8);
  // Even positions hold source samples, odd ones the mean of two neighbours. The loop stops before
  // the last position, whose right neighbour would lie outside s8. The tolerance is one 16-bit
  // step, 65536.
  for (size_t j = 0; j + 1 < 2 * n8; ++j) {
    const double v = j % 2 == 0 ? s8[j / 2] : (static_cast<double>(s8[j / 2]) + s8[j / 2 + 1]) / 2;
    EXPECT_NEAR(t16[j], v, 65536.0) << j;
  }
  // The old content must follow the inserted sound bit for bit.
  EXPECT_EQ(std::vector<int32_t>(t16.begin() + static_cast<std::ptrdiff_t>(2 * n8), t16.end()), s16);

  // The same 8-bit sound mixed into the 24-bit track from its start.
  RembobineScrapSon();
  ModeAudio(2, 2, 1, 0);
  ASSERT_TRUE(MixeScrapSonSelection(score));
  const std::vector<int32_t> t24 = Lit((*pistes[2])->streamNumber);
  // A mix lengthens the track when the added sound runs past its end.
  ASSERT_EQ(t24.size(), std::max(s24.size(), 2 * n8));
  // Both sines peak at half scale: their sum touches the clipping limits.
  for (size_t j = 0; j < s24.size() && j < 2 * n8; ++j)
    EXPECT_NEAR(t24[j], std::clamp(static_cast<double>(s24[j]) + t16[j], -2147483648.0, 2147418112.0), 65536.0 + 256.0)
        << j;
}

}  // namespace
