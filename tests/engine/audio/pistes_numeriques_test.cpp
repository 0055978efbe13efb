#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/codecs/Codecs.h"
#include "engine/files/PackedStream.h"
#include "engine/score/Portee.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/audio/DecodageMpegFlux.h"
#include "engine/audio/EcrituresCompressees.h"
#include "engine/audio/Flux.h"
#include "engine/audio/Marqueurs.h"
#include "engine/audio/PistesNumeriques.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/stream/EnregistrementsCommuns.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/stream/FluxMemoire.h"
#include "support/FluxBytes.h"
#include "support/ScoreFixture.h"
#include "support/TempFolder.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

using Bytes = std::vector<unsigned char>;

std::vector<std::string>* gRapports = nullptr;

class PistesNumeriques : public ScoreFixture {
 protected:
  testsupport::TempFolder dossier;
  std::vector<std::string> rapports;
  IxelAppHooks avant{};
  PorteeHandle piste = nullptr;

  void SetUp() override {
    SetDossierTemporairePrefere(dossier.path.c_str());
    ASSERT_TRUE(InitDossierTemporaire());
    InstalleRappelsEchantillonsPackes({CompresseOctetsPackes, DecompresseOctetsPackes});
    avant = IxelHooks();
    IxelAppHooks h = avant;
    gRapports = &rapports;
    h.collapse = [](const char* m) { gRapports->push_back(m); };
    InstallIxelHooks(h);
    MakeScore(2);
    piste = AddStaff({}, TypePorteeAudio);
    SetLectureEndommagee(false);
    EffaceLectureCourte();
  }
  void TearDown() override {
    for (PorteeHandle s : staves) {
      EffaceMarqueurs(s);
      LibereFlux((*s)->streamNumber);
      (*s)->streamNumber = 0;
    }
    InstallIxelHooks(avant);
    gRapports = nullptr;
    InstalleRappelsEchantillonsPackes({});
    SetLectureEndommagee(false);
    EffaceLectureCourte();
    LibereFichiersTemporaires();
    ResetFichiersTemporaires();
    SetDossierTemporairePrefere("");
    ScoreFixture::TearDown();
  }

  // The track made a 16-bit (or bits) track at the rate holding the samples.
  void Remplit(PorteeHandle s, const std::vector<int32_t>& v, int16_t bits = 16, int32_t rate = 44100) {
    LibereFlux((*s)->streamNumber);
    (*s)->streamNumber = CreeFlux("t", 0, 1, rate, bits);
    (*s)->sampleRate = rate;
    (*s)->sampleBits = bits;
    ASSERT_NE((*s)->streamNumber, 0);
    if (!v.empty()) {
      ASSERT_EQ(WriteData32bPisteNumerique(s, 0, v.data(), static_cast<int32_t>(v.size())), 1);
    }
  }
  std::vector<int32_t> Contenu(PorteeHandle s) {
    std::vector<int32_t> v(static_cast<size_t>(LongueurFluxPiste(s)));
    if (!v.empty()) LitPiste32(s, 0, v.data(), static_cast<int32_t>(v.size()));
    return v;
  }
  Bytes Ecrit(PorteeHandle s, int32_t mode, int32_t version = 0) {
    bool ok = false;
    Bytes b = testsupport::BytesEcrits([&] { ok = EcritPisteNumerique(s, mode); }, version);
    EXPECT_TRUE(ok);
    return b;
  }
  // Reads the block into a new audio staff; the bytes left unread, -1 on failure.
  int32_t Lit(const Bytes& b, PorteeHandle* out, bool skip = false, int32_t version = 0) {
    *out = AddStaff({}, TypePorteeAudio);
    const int32_t garde = SetReadVersion(version);
    EffaceLectureCourte();
    SetLectureEndommagee(false);
    bool ok = false;
    const int32_t reste = testsupport::LitOctets(b, [&] { ok = LitPisteNumerique(*out, skip); });
    SetReadVersion(garde);
    return ok ? reste : -1;
  }
};

// Bytes of the block before its chunks at the current version: rate, bits, volume, pan,
// count, 6 display bytes, the style, the markers, the mode and its value.
size_t DebutMorceaux(const Bytes& b, int32_t markers) {
  const Bytes style = testsupport::BytesEcrits([] {
    TextStyleRecord t{};
    WriteTextStyle(&t);
  });
  return 4 + 2 + 2 + 2 + 4 + 6 + style.size() + 2 + 4 * static_cast<size_t>(markers) + 1 + 4 + 0 * b.size();
}

int32_t Be32(const Bytes& b, size_t at) {
  return static_cast<int32_t>(static_cast<uint32_t>(b[at]) << 24 | static_cast<uint32_t>(b[at + 1]) << 16 |
                              static_cast<uint32_t>(b[at + 2]) << 8 | b[at + 3]);
}

// (type, count) of each chunk of a raw block from `at`.
std::vector<std::pair<int, int32_t>> MorceauxBruts(const Bytes& b, size_t at, int32_t octets) {
  std::vector<std::pair<int, int32_t>> out;
  while (at + 5 <= b.size()) {
    const int type = b[at];
    const int32_t n = Be32(b, at + 1);
    out.push_back({type, n});
    at += 5 + (type == 1 ? static_cast<size_t>(n) * static_cast<size_t>(octets) : 0);
  }
  return out;
}

std::vector<std::pair<int, int32_t>> MorceauxCodes(const Bytes& b, size_t at) {
  std::vector<std::pair<int, int32_t>> out;
  while (at + 5 <= b.size()) {
    const int type = b[at];
    const int32_t n = Be32(b, at + 1);
    out.push_back({type, n});
    at += 5 + (type == 1 ? 4 + static_cast<size_t>(Be32(b, at + 5)) : 0);
  }
  return out;
}

std::vector<int32_t> Ton(int32_t n, double amplitude = 0.5, double hz = 440) {
  std::vector<int32_t> v(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i)
    v[static_cast<size_t>(i)] =
        static_cast<int32_t>(std::lround(amplitude * 32767 * std::sin(2 * M_PI * hz * i / 44100.0 + 1.0))) * 65536;
  return v;
}

// Normalised cross-correlation at lag 0.
double Correlation(const std::vector<int32_t>& a, const std::vector<int32_t>& b) {
  double ab = 0, aa = 0, bb = 0;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    const double x = a[i] / 65536.0, y = b[i] / 65536.0;
    ab += x * y;
    aa += x * x;
    bb += y * y;
  }
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

}  // namespace

TEST_F(PistesNumeriques, RawBlocksKeepSilenceAsCountsAndSamplesAsTheirLowBytesFirst) {
  // 1000 zero samples: one silence chunk, reloaded at its length.
  Remplit(piste, std::vector<int32_t>(1000, 0));
  Bytes b = Ecrit(piste, kStockagePisteBrut);
  const size_t debut = DebutMorceaux(b, 0);
  EXPECT_EQ(MorceauxBruts(b, debut, 2), (std::vector<std::pair<int, int32_t>>{{0, 1000}}));
  PorteeHandle lu = nullptr;
  EXPECT_EQ(Lit(b, &lu), 0);
  EXPECT_EQ(LongueurFluxPiste(lu), 1000);

  // A 300-sample zero run inside sound is its own chunk; a 255 one stays in the audio.
  std::vector<int32_t> v = Ton(500);
  v.insert(v.end(), 300, 0);
  const std::vector<int32_t> fin = Ton(400);
  v.insert(v.end(), fin.begin(), fin.end());
  v.insert(v.end(), 255, 0);
  v.push_back(1 << 16);
  Remplit(piste, v);
  b = Ecrit(piste, kStockagePisteBrut);
  EXPECT_EQ(MorceauxBruts(b, debut, 2), (std::vector<std::pair<int, int32_t>>{{1, 500}, {0, 300}, {1, 656}}));
  // The last sample, value 1, is stored as 01 00.
  EXPECT_EQ(b[b.size() - 2], 0x01);
  EXPECT_EQ(b[b.size() - 1], 0x00);
  EXPECT_EQ(Lit(b, &lu), 0);
  EXPECT_EQ(Contenu(lu), v);

  // 8 bits: the stored byte is the value minus 128; 24 bits: three bytes, low first.
  Remplit(piste, {static_cast<int32_t>(0x05u << 24), static_cast<int32_t>(0xFBu << 24)}, 8);
  b = Ecrit(piste, kStockagePisteBrut);
  EXPECT_EQ(Bytes(b.end() - 2, b.end()), (Bytes{0x05, 0xFB}));
  EXPECT_EQ(Lit(b, &lu), 0);
  EXPECT_EQ(BitsPisteNumerique(lu), 8);
  EXPECT_EQ(Contenu(lu), (std::vector<int32_t>{0x05 << 24, static_cast<int32_t>(0xFBu << 24)}));
  Remplit(piste, {0x123456 << 8}, 24, 48000);
  b = Ecrit(piste, kStockagePisteBrut);
  EXPECT_EQ(Bytes(b.end() - 3, b.end()), (Bytes{0x56, 0x34, 0x12}));
  EXPECT_EQ(Lit(b, &lu), 0);
  EXPECT_EQ(FrequencePisteNumerique(lu), 48000);
  EXPECT_EQ(Contenu(lu), (std::vector<int32_t>{0x123456 << 8}));
  EXPECT_TRUE(rapports.empty());
}

TEST_F(PistesNumeriques, TheSettingsAndMarkersComeBack) {
  Remplit(piste, Ton(3000));
  (*piste)->pan = 0;
  (*piste)->volume = 90;
  (*piste)->audioDisplay.frame = 0;
  (*piste)->audioDisplay.waveform = 1;
  (*piste)->audioDisplay.frameColour = 12;
  (*piste)->audioDisplay.fillColour = 7;
  (*piste)->audioDisplay.waveformColour = 3;
  (*piste)->audioDisplay.timeLabel = 1;
  (*piste)->audioDisplay.timeLabelStyle.size = 11;
  AjouteMarqueur(piste, 2500);
  AjouteMarqueur(piste, 100);
  PorteeHandle lu = nullptr;
  ASSERT_EQ(Lit(Ecrit(piste, kStockagePisteBrut), &lu), 0);
  EXPECT_EQ((*lu)->pan, 0);
  EXPECT_EQ((*lu)->volume, 90);
  const AffichagePisteAudio& a = (*lu)->audioDisplay;
  EXPECT_EQ(a.frame, 0);
  EXPECT_EQ(a.frameColour, 12);
  EXPECT_EQ(a.fillColour, 7);
  EXPECT_EQ(a.waveform, 1);
  EXPECT_EQ(a.waveformColour, 3);
  EXPECT_EQ(a.timeLabel, 1);
  EXPECT_EQ(a.timeLabelStyle.size, 11);
  ASSERT_EQ(NombreMarqueurs(lu), 2);
  EXPECT_EQ(GetMarqueur(lu, 0), 100);
  EXPECT_EQ(GetMarqueur(lu, 1), 2500);
}

TEST_F(PistesNumeriques, CodedModesReloadToTheSavedLengthAndKeepTheSound) {
  // Sound, a 300 run, sound, a 5000 run, sound, and a quiet end of 2500.
  std::vector<int32_t> v = Ton(20000);
  v.insert(v.end(), 300, 0);
  std::vector<int32_t> t = Ton(10000, 0.3, 660);
  v.insert(v.end(), t.begin(), t.end());
  v.insert(v.end(), 5000, 0);
  t = Ton(8000, 0.4, 330);
  v.insert(v.end(), t.begin(), t.end());
  v.insert(v.end(), 2500, 0);
  Remplit(piste, v);
  const size_t debut = DebutMorceaux({}, 0);
  struct Cas {
    int32_t mode;
    double correlationMin;
  };
  for (const Cas& c : {Cas{kStockagePisteMp3, 0.99}, Cas{kStockagePisteOgg, 0.99}, Cas{kStockagePistePacke, 1.0}}) {
    SCOPED_TRACE(c.mode);
    const Bytes b = Ecrit(piste, c.mode);
    EXPECT_EQ(b[debut - 5], c.mode);
    // The 300 run stays inside the first chunk; the 5000 run and the end are silence chunks.
    EXPECT_EQ(MorceauxCodes(b, debut),
              (std::vector<std::pair<int, int32_t>>{{1, 30300}, {0, 5000}, {1, 8000}, {0, 2500}}));
    PorteeHandle lu = nullptr;
    ASSERT_EQ(Lit(b, &lu), 0);
    const std::vector<int32_t> r = Contenu(lu);
    ASSERT_EQ(r.size(), v.size());
    if (c.correlationMin >= 1.0) {
      EXPECT_EQ(r, v);
    } else {
      EXPECT_GE(Correlation(r, v), c.correlationMin);

      // The silence chunks are exact.
      EXPECT_EQ(std::vector<int32_t>(r.begin() + 30300, r.begin() + 35300), std::vector<int32_t>(5000, 0));
    }
  }
  // MP3 stores its delay as the mode value.
  InfosQualiteAudio q{};
  ASSERT_TRUE(InfosQualiteMP3(ReglagesGeneraux().QualiteExportNumerique, 44100, 16, 1, &q));
  const Bytes b = Ecrit(piste, kStockagePisteMp3);
  EXPECT_EQ(Be32(b, debut - 4), q.Retard);
  // Packed needs 16 bits: a 24-bit track is written raw.
  Remplit(piste, {1 << 8, 0, 5 << 8}, 24);
  EXPECT_EQ(Ecrit(piste, kStockagePistePacke)[debut - 5], kStockagePisteBrut);
}

// A stream's samples from its position encoded onto the output and decoded back at another
// stream's position: as many samples as asked (silence past the data), the sound kept; bytes
// that are no Ogg data or run past the input fail.
TEST_F(PistesNumeriques, CodedDataOfAStreamDecodesBackIntoAStream) {
  const std::vector<int32_t> ton = Ton(6000);
  const int16_t source = CreeFlux("src", 0, 1, 44100, 16);
  ASSERT_NE(source, 0);
  ASSERT_EQ(WriteFlux32b(ton.data(), static_cast<int32_t>(ton.size()), source), 6000);
  SetPosFlux(source, 1000);
  bool ok = false;
  const std::vector<unsigned char> b = testsupport::BytesEcrits([&] { ok = EncodeOggPiste(source, 4000, 5); });
  ASSERT_TRUE(ok);
  ASSERT_GT(b.size(), 100u);
  const int16_t cible = CreeFlux("dst", 0, 1, 44100, 16);
  ASSERT_NE(cible, 0);
  int32_t r = 1;
  EXPECT_EQ(testsupport::LitOctets(b, [&] { r = DecodeOggPiste(cible, static_cast<int32_t>(b.size()), 4500); }), 0);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(PositionFlux(cible), 4500);
  std::vector<int32_t> lu(4500);
  ASSERT_EQ(ReadFlux32Pos(cible, 0, lu.data(), 4500), 4500);
  EXPECT_GE(Correlation(std::vector<int32_t>(lu.begin() + 200, lu.begin() + 3800),
                        std::vector<int32_t>(ton.begin() + 1200, ton.begin() + 4800)),
            0.99);
  EXPECT_EQ(std::vector<int32_t>(lu.begin() + 4100, lu.end()), std::vector<int32_t>(400, 0));
  // A reader that stops the encoding makes it fail.
  const auto refuse = [](void*, int16_t*, int32_t) -> int32_t { return -1; };
  testsupport::BytesEcrits([&] { ok = EncodeOgg(nullptr, refuse, 1, 44100, 2); });
  EXPECT_FALSE(ok);
  const std::vector<unsigned char> bruit(300, 0x55);
  testsupport::LitOctets(bruit, [&] { r = DecodeOggPiste(cible, 300, 100); });
  EXPECT_EQ(r, 1);
  testsupport::LitOctets(bruit, [&] { r = DecodeOggPiste(cible, 301, 100); });
  EXPECT_EQ(r, 1);
  // The same samples as MP3 at the stream's rate decode back through the MPEG decoder.
  const std::vector<unsigned char> mp3 = testsupport::BytesEcrits([&] { ok = EncodeFluxMP3(source, 4000, 2); });
  ASSERT_TRUE(ok);
  SetPosFlux(cible, 0);
  EXPECT_EQ(testsupport::LitOctets(mp3, [&] { r = DecodeMpegFlux(cible, static_cast<int32_t>(mp3.size()), 4000, 0); }), 0);
  EXPECT_EQ(r, 0);
  EXPECT_FALSE(EncodeFluxMP3(source, 0, 2));
  LibereFlux(source);
  LibereFlux(cible);
}

TEST_F(PistesNumeriques, OlderVersionsReadTheirLayouts) {
  // Version 2403: no rate or bits (44100 Hz, 16 bits), no mode value, big-endian samples.
  Remplit(piste, {1 << 16, -2 * 65536}, 16, 22050);
  Bytes b = Ecrit(piste, kStockagePisteBrut, 2403);
  PorteeHandle lu = nullptr;
  ASSERT_EQ(Lit(b, &lu, false, 2403), 0);
  EXPECT_EQ(FrequencePisteNumerique(lu), 44100);
  EXPECT_EQ(BitsPisteNumerique(lu), 16);
  // Converted to 44100 Hz: twice the samples.
  EXPECT_EQ(LongueurFluxPiste(lu), 4);
  EXPECT_EQ(Bytes(b.end() - 2, b.end()), (Bytes{0xFF, 0xFE}));

  // Version 38000 with mode 1: no mode value, the delay is 576.
  const std::vector<int32_t> ton = Ton(6000);
  std::vector<int16_t> s(ton.size() + kSilenceCodeMin, 0);
  for (size_t i = 0; i < ton.size(); ++i) s[i] = static_cast<int16_t>(ton[i] >> 16);
  const std::vector<uint8_t> mp3 = EncodeMP3Mono44100(s.data(), static_cast<int32_t>(s.size()), 2);
  ASSERT_FALSE(mp3.empty());
  Remplit(piste, {});
  b = testsupport::BytesEcrits(
      [&] {
        WriteLong(44100);
        WriteShort(16);
        WriteShort(127);
        WriteShort(64);
        WriteLong(6000);
        for (int i = 0; i < 6; ++i) enregistrements::EcritOctet(0);
        TextStyleRecord t{};
        WriteTextStyle(&t);
        WriteShort(0);
        enregistrements::EcritOctet(1);
        enregistrements::EcritOctet(1);
        WriteLong(6000);
        WriteLong(static_cast<int32_t>(mp3.size()));
        WriteBlock(mp3.data(), static_cast<int32_t>(mp3.size()));
      },
      38000);
  ASSERT_EQ(Lit(b, &lu, false, 38000), 0);
  const std::vector<int32_t> r = Contenu(lu);
  ASSERT_EQ(r.size(), 6000u);
  // The track is the decode less its first 576 samples, its first 104 rising from 0.
  std::vector<int16_t> decode;
  int32_t rate = 0;
  bool stereo = false;
  ASSERT_EQ(DecodeMpegMemoire(
                mp3.data(), static_cast<int32_t>(mp3.size()),
                [](const int16_t* x, int32_t n, void* u) { static_cast<std::vector<int16_t>*>(u)->insert(static_cast<std::vector<int16_t>*>(u)->end(), x, x + n); },
                &decode, &rate, &stereo),
            0);
  ASSERT_GE(decode.size(), 6576u);
  for (size_t i : {0, 1, 52, 103, 104, 250, 3000, 5999}) {
    const int32_t n = static_cast<int32_t>(std::min<size_t>(i, 104));
    EXPECT_EQ(r[i], n * decode[i + 576] / 104 * 65536) << i;
  }
}

TEST_F(PistesNumeriques, DamagedBlocksFailWithoutAStreamAndSkipPassesTheWholeBlock) {
  std::vector<int32_t> v = Ton(1000);
  v.insert(v.end(), 400, 0);
  Remplit(piste, v);
  Bytes b = Ecrit(piste, kStockagePisteBrut);
  b.push_back(0xAB);  // what follows the block
  const size_t debut = DebutMorceaux(b, 0);

  // Skip: the stream is made, empty, and the reader stands right after the block.
  PorteeHandle lu = nullptr;
  EXPECT_EQ(Lit(b, &lu, true), 1);
  EXPECT_NE((*lu)->streamNumber, 0);
  EXPECT_EQ(LongueurFluxPiste(lu), 0);
  for (int32_t mode : {kStockagePisteOgg, kStockagePistePacke}) {
    Bytes c = Ecrit(piste, mode);
    c.push_back(0xAB);
    EXPECT_EQ(Lit(c, &lu, true), 1);
  }

  // A chunk type of 5.
  Bytes c = b;
  c[debut] = 5;
  rapports.clear();
  EXPECT_EQ(Lit(c, &lu), -1);
  EXPECT_EQ((*lu)->streamNumber, 0);
  EXPECT_EQ(rapports, std::vector<std::string>{kMessageMauvaisMorceau});

  // An audio chunk announcing more bytes than the file holds, a cut file, a negative count.
  struct Cas {
    const char* nom;
    std::function<void(Bytes&)> abime;
  };
  const Cas cas[] = {
      {"huge chunk", [&](Bytes& x) { x[debut + 1] = 0x40; }},
      {"cut", [&](Bytes& x) { x.resize(debut + 300); }},
      {"negative chunk", [&](Bytes& x) { x[debut + 1] = 0x80; }},
      {"bad width", [&](Bytes& x) { x[5] = 12; }},
      {"bad mode", [&](Bytes& x) { x[debut - 5] = 9; }},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.nom);
    c = b;
    k.abime(c);
    EXPECT_EQ(Lit(c, &lu), -1);
    EXPECT_EQ((*lu)->streamNumber, 0);
  }

  // Chunks holding more than the count: reported, the read succeeds at the count.
  c = b;
  c[13] = static_cast<unsigned char>(c[13] - 100);  // the count's low byte: 1400 - 100
  rapports.clear();
  EXPECT_EQ(Lit(c, &lu), 1);
  EXPECT_EQ(LongueurFluxPiste(lu), 1300);
  EXPECT_EQ(rapports, std::vector<std::string>{kMessageTropDeDonnees});
}

TEST_F(PistesNumeriques, TrackOperationsAtPositions) {
  Remplit(piste, Ton(1000));
  // Reading past the end gives silence.
  std::vector<int32_t> b(10, 7);
  EXPECT_EQ(LitPiste32(piste, 995, b.data(), 10), 1);
  EXPECT_EQ(std::vector<int32_t>(b.begin() + 5, b.end()), std::vector<int32_t>(5, 0));
  // Extending past the end pads with silence.
  EXPECT_EQ(SetPosPiste(piste, 1100, false), 0);
  EXPECT_EQ(LongueurFluxPiste(piste), 1000);
  EXPECT_EQ(SetPosPiste(piste, 1100, true), 1);
  EXPECT_EQ(LongueurFluxPiste(piste), 1100);
  std::vector<int32_t> c = Contenu(piste);
  EXPECT_EQ(std::vector<int32_t>(c.begin() + 1000, c.end()), std::vector<int32_t>(100, 0));
  // A write past the end reaches it through silence.
  const int32_t un = 1 << 16;
  EXPECT_EQ(WriteData32bPisteNumerique(piste, 1200, &un, 1), 1);
  EXPECT_EQ(LongueurFluxPiste(piste), 1201);
  // Erasing inside keeps the length; a range reaching the end cuts the track and answers 0.
  EXPECT_EQ(EraseDataPisteNumerique(piste, 10, 20), 1);
  EXPECT_EQ(LongueurFluxPiste(piste), 1201);
  EXPECT_EQ(Contenu(piste)[15], 0);
  EXPECT_EQ(EraseDataPisteNumerique(piste, 900, 400), 0);
  EXPECT_EQ(LongueurFluxPiste(piste), 900);
  EXPECT_TRUE(TransfereBlockFichier(0, 0, 0));
}

// A source stream's range copied into a fresh track by each kind: overwritten, inserted,
// mixed, cut at the track's start, rescaled from another rate and held to a limit.
TEST_F(PistesNumeriques, ImportingARangeOverwritesInsertsOrMixes) {
  struct Cas {
    const char* nom;
    int16_t kind;
    int32_t destination, start, end;
    bool limited;
    int32_t limit, rate;
    std::vector<int32_t> attendu;
  };
  const std::vector<Cas> cas = {
      {"overwrite", 0, 2, 1, 3, false, -1, 44100, {1, 2, 20, 30, 5, 6}},
      {"insert", 1, 1, 0, 2, false, -1, 44100, {1, 10, 20, 2, 3, 4, 5, 6}},
      {"mix", 2, 0, 0, 2, false, -1, 44100, {11, 22, 3, 4, 5, 6}},
      {"before the start", 0, -1, 0, 3, false, -1, 44100, {20, 30, 3, 4, 5, 6}},
      {"past the end", 0, 5, 0, 3, false, -1, 44100, {1, 2, 3, 4, 5, 10, 20, 30}},
      {"limit", 0, 2, 0, 4, true, 3, 44100, {1, 2, 10, 20, 30, 6}},
      {"other rate", 0, 6, 0, 2, false, -1, 22050, {1, 2, 3, 4, 5, 6, 10, 10, 10, 10}},
  };
  for (const Cas& c : cas) {
    std::vector<int32_t> v;
    for (int32_t x : {1, 2, 3, 4, 5, 6}) v.push_back(x << 16);
    Remplit(piste, v);
    const std::vector<int16_t> octets = c.rate == 44100 ? std::vector<int16_t>{10, 20, 30, 40}
                                                        : std::vector<int16_t>{10, 10, 10, 10};
    const int16_t source = CreeFlux("s", 0, 1, c.rate, 16);
    ASSERT_NE(source, 0);
    ASSERT_EQ(WriteFluxNatifPos(source, 0, octets.data(), 4), 4);
    EXPECT_EQ(ImportePiste((*piste)->score, piste, source, c.destination, c.kind, c.limited, c.start, c.end, c.limit), 1)
        << c.nom;
    std::vector<int32_t> attendu;
    for (int32_t x : c.attendu) attendu.push_back(x << 16);
    EXPECT_EQ(Contenu(piste), attendu) << c.nom;
    if (c.destination >= 0) {
      EXPECT_EQ(NombreMarqueurs(piste), c.destination > 0 ? 1 : 0) << c.nom;
    }
    LibereFlux(source);
    EffaceMarqueurs(piste);
  }
}

TEST_F(PistesNumeriques, BoundedInsertionsAndRemovalsStopAtTheNextMarker) {
  std::vector<int32_t> v(1000);
  for (int32_t i = 0; i < 1000; ++i) v[static_cast<size_t>(i)] = (i + 1) << 16;
  Remplit(piste, v);
  AjouteMarqueur(piste, 500);
  // Bounded: the audio from 100 to the marker moves 50 later, what passes the marker is lost.
  EXPECT_EQ(InserePiste(piste, 100, 50, true), 0);
  std::vector<int32_t> c = Contenu(piste);
  ASSERT_EQ(c.size(), 1000u);
  EXPECT_EQ(c[99], 100 << 16);
  EXPECT_EQ(c[100], 0);
  EXPECT_EQ(c[150], 101 << 16);
  EXPECT_EQ(c[499], 450 << 16);
  EXPECT_EQ(c[500], 501 << 16);
  EXPECT_EQ(GetMarqueur(piste, 0), 500);
  // Bounded removal: the audio up to the marker moves earlier, silence fills before it.
  Remplit(piste, v);
  EXPECT_EQ(SupprimePiste(piste, 100, 50, true), 1);
  c = Contenu(piste);
  ASSERT_EQ(c.size(), 1000u);
  EXPECT_EQ(c[100], 151 << 16);
  EXPECT_EQ(c[449], 500 << 16);
  EXPECT_EQ(c[450], 0);
  EXPECT_EQ(c[500], 501 << 16);
  // Unbounded: the track grows or shrinks; markers stay where they are unless removed.
  EXPECT_EQ(InserePiste(piste, 100, 50, false), 0);
  EXPECT_EQ(LongueurFluxPiste(piste), 1050);
  EXPECT_EQ(Contenu(piste)[150], 151 << 16);
  EXPECT_EQ(SupprimePiste(piste, 400, 200, false), 1);
  EXPECT_EQ(LongueurFluxPiste(piste), 850);
  EXPECT_EQ(NombreMarqueurs(piste), 0);
}
