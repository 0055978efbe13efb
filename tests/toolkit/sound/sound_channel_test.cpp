/*
 * Builds 'snd ' resources and WAV images in memory, then checks their conversion and their
 * playback. Convert passes a resource through SndResourceToWav and reads the result back with
 * ParseWavHeader, so rate, channels and samples can be compared. The ShortSounds tests play
 * through ALSA, whose default device is set up to write to a file that they then read. That file
 * is read only after a blocking call has returned or the sound has been stopped.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/Bytes.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/sound/IxelSound.h"
#include "toolkit/sound/IxelWav.h"

namespace {

using testsupport::Bytes;

// The caller owns the handle and disposes of it after use.
Handle HandleOf(const Bytes& b) {
  Handle h = IxelNewHandle(static_cast<int32_t>(b.size()), FourCC("test"));
  if (!b.empty()) memcpy(*h, b.data(), b.size());
  return h;
}

// Appends the low n bytes of v, highest first. The rate 22050 << 16 in 4 bytes becomes 56 22 00
// 00.
void Be(Bytes* b, uint64_t v, int n) {
  for (int i = n - 1; i >= 0; i--) b->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A format 1 'snd ' with one modifier and one command, then the sound header.
Bytes SndResource(uint8_t encoding, int channels, int bits, const Bytes& samples, bool marker,
                  uint32_t rate = 22050u << 16) {
  // The parts before the sound header take 2 + 2 + 6 + 2 + 8 = 20 bytes, so H in the notes below
  // is byte 20. The command itself is left all zeros.
  Bytes b;
  Be(&b, 1, 2);  // format
  Be(&b, 1, 2);  // one modifier
  b.insert(b.end(), 6, 0);
  Be(&b, 1, 2);  // one command
  b.insert(b.end(), 8, 0);
  // Zero channels give a frame size of 0, so the frame count is set to 0 instead of dividing by
  // it.
  const int frameBytes = channels * bits / 8;
  const int frames = frameBytes ? static_cast<int>(samples.size()) / frameBytes : 0;
  Be(&b, 0, 4);                                         // sample pointer
  // The same four bytes hold the sample byte count for encoding 0 and the channel count for the
  // other encodings.
  Be(&b, encoding == 0 ? static_cast<uint32_t>(samples.size()) : channels, 4);
  Be(&b, rate, 4);
  Be(&b, 0, 8);
  b.push_back(encoding);
  b.push_back(60);
  // With encoding 0 the samples start right here, at H + 22. The other encodings carry a longer
  // header and start at H + 64.
  if (encoding == 0) {
    b.insert(b.end(), samples.begin(), samples.end());
    return b;
  }
  Be(&b, static_cast<uint32_t>(frames), 4);  // H + 22
  b.insert(b.end(), 22, 0);                  // to H + 48
  Be(&b, static_cast<uint32_t>(bits), 2);
  b.push_back(marker ? 0xBE : 0);
  b.push_back(marker ? 0x16 : 0);
  b.insert(b.end(), 12, 0);  // to H + 64
  b.insert(b.end(), samples.begin(), samples.end());
  return b;
}

struct Converted {
  OSErr err = 0;
  int32_t rate = 0;
  int16_t bits = 0, channels = 0;
  Bytes samples;
};

Converted Convert(const Bytes& resource) {
  Handle snd = HandleOf(resource);
  Handle wav = nullptr;
  Converted c;
  c.err = SndResourceToWav(snd, &wav);
  // Checked for refused resources too: a conversion must not resize its source, whatever the
  // outcome.
  EXPECT_EQ(IxelGetHandleSize(snd), static_cast<int32_t>(resource.size())) << "left as it is";
  if (wav) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(*wav);
    int32_t size = 0;
    // ParseWavHeader moves p from the start of the image to the first sample, so p and size
    // together bound the data copied next. When the conversion fails wav stays null, and the
    // result keeps its zero format and empty samples.
    EXPECT_TRUE(ParseWavHeader(&p, IxelGetHandleSize(wav), &size, &c.rate, &c.bits, &c.channels));
    c.samples.assign(p, p + size);
    IxelDisposeHandle(wav);
  }
  IxelDisposeHandle(snd);
  return c;
}

TEST(SndResource, ConversionToWav) {
  const Bytes pcm16 = {0x12, 0x34, 0x56, 0x78};
  Converted swapped = Convert(SndResource(0xFF, 1, 16, pcm16, false));
  EXPECT_EQ(swapped.err, noErr);
  EXPECT_EQ(swapped.samples, (Bytes{0x34, 0x12, 0x78, 0x56}));
  EXPECT_EQ(swapped.rate, 22050);
  EXPECT_EQ(swapped.bits, 16);
  Converted kept = Convert(SndResource(0xFF, 1, 16, pcm16, true));
  EXPECT_EQ(kept.err, noErr);
  EXPECT_EQ(kept.samples, pcm16) << "the 0xBE 0x16 marker: already little-endian";
  // The low 28 bits of 0xF0005622 are 0x5622, or 22050. Read as 16.16 fixed point like the other
  // rates, it would be 61440.
  Converted plain = Convert(SndResource(0, 1, 8, {0x80, 0x90, 0x70}, false, 0xF0005622u));
  EXPECT_EQ(plain.err, noErr);
  EXPECT_EQ(plain.samples, (Bytes{0x80, 0x90, 0x70}));
  EXPECT_EQ(plain.rate, 0x5622) << "an integer rate in the low 28 bits";
  EXPECT_EQ(plain.channels, 1);

  Bytes format3 = SndResource(0, 1, 8, {1}, false);
  // Byte 1 is the low byte of the big-endian format number.
  format3[1] = 3;
  Bytes shortSamples = SndResource(0xFF, 2, 16, {1, 2, 3, 4, 5, 6, 7, 8}, true);
  // The header still promises two 4-byte frames, but only 3 sample bytes remain. That is less than
  // one frame, so the conversion succeeds with no samples.
  shortSamples.resize(shortSamples.size() - 5);
  const struct {
    const char* what;
    Bytes resource;
    OSErr err;
  } refused[] = {
      {"encoding 1", SndResource(1, 1, 8, {1, 2}, false), -206},
      {"format 3", format3, -204},
      {"header past the end", Bytes{0, 1, 0, 0, 0, 0}, -207},
      {"no data", Bytes{}, -207},
      {"24 bits", SndResource(0xFF, 1, 24, {1, 2, 3}, true), -207},
      {"no channels", SndResource(0xFF, 0, 8, {}, true), -207},
  };
  for (const auto& r : refused) EXPECT_EQ(Convert(r.resource).err, r.err) << r.what;
  Converted cut = Convert(shortSamples);
  EXPECT_EQ(cut.err, noErr);
  EXPECT_EQ(cut.samples.size(), 0u) << "frames stop at the resource's end";
}

TEST(SndResource, SetupSndHeaderIsReadBack) {
  Handle snd = IxelNewHandle(0, FourCC("test"));
  int16_t length = 0;
  ASSERT_EQ(SetupSndHeader(snd, 2, 44100u << 16, 16, 0, 60, 8, &length), noErr);
  EXPECT_EQ(length, 70);
  const uint8_t samples[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // The samples go directly behind the header, so SetupSndHeader has to run first. The 8 bytes
  // match the size given to it and make two 16-bit stereo frames.
  IxelPtrAndHand(samples, snd, 8);
  Handle wav = nullptr;
  ASSERT_EQ(SndResourceToWav(snd, &wav), noErr);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(*wav);
  int32_t size = 0, rate = 0;
  int16_t bits = 0, channels = 0;
  ASSERT_TRUE(ParseWavHeader(&p, IxelGetHandleSize(wav), &size, &rate, &bits, &channels));
  // The bytes return in the order they were added, so the header must mark them as little-endian
  // already.
  EXPECT_EQ(Bytes(p, p + size), Bytes(samples, samples + 8));
  EXPECT_EQ(rate, 44100);
  EXPECT_EQ(channels, 2);
  IxelDisposeHandle(wav);
  IxelDisposeHandle(snd);
}

// ALSA writes what reaches the default PCM into a file; HOME stays the same for the
// whole program, as ALSA reads its configuration once.
class ShortSounds : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    home_ = new testsupport::TempFolder;
    // Has to happen before the first sound is played, since a configuration ALSA has already read
    // would not change.
    setenv("HOME", home_->path.c_str(), 1);
    testsupport::WriteFileText(home_->File(".asoundrc"),
                               "pcm.!default {\n type file\n slave.pcm \"null\"\n file \"" +
                                   home_->File("out.raw") + "\"\n format \"raw\"\n}\n");
  }
  static void TearDownTestSuite() {
    delete home_;
    home_ = nullptr;
  }
  // Removes the output of the previous test, which could otherwise be taken for this one's.
  void SetUp() override { remove(Output().c_str()); }
  static std::string Output() { return home_->File("out.raw"); }
  // Owned by the suite and null outside it, so Output may be called only between the suite's setup
  // and teardown.
  static testsupport::TempFolder* home_;
};
testsupport::TempFolder* ShortSounds::home_ = nullptr;

Bytes Wav(int32_t rate, int16_t bits, int16_t channels, const Bytes& samples) {
  int32_t bytes = 0;
  // The header needs the number of frames, not bytes: 8820 bytes of 16-bit mono are 4410 frames.
  // The handle holds only the header, and the samples are appended afterwards.
  Handle h = MakeWavHeader(rate, bits, channels, channels == 1 ? 1 : 3,
                           static_cast<int32_t>(samples.size()) / (bits / 8 * channels), 0, 0, 0,
                           &bytes);
  Bytes b(*h, *h + IxelGetHandleSize(h));
  IxelDisposeHandle(h);
  b.insert(b.end(), samples.begin(), samples.end());
  return b;
}

TEST_F(ShortSounds, BlockingSoundIsPaddedWithSilence) {
  Bytes tone(2205, 0xC0);  // 0.1 s at 22050 Hz
  Bytes wav = Wav(22050, 8, 1, tone);
  ASSERT_TRUE(PlayShortSound(wav.data(), static_cast<int32_t>(wav.size()), 0));
  Bytes out = testsupport::ReadFile(Output());
  // The sound lasts 0.1 s, but the output must cover at least three quarters of a second. The call
  // blocks, so the file can be read at once.
  ASSERT_GE(out.size(), 22050u * 3 / 4);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 2205), tone);
  // Unsigned 8-bit samples have their middle at 0x80, so zeros here would not be silence. For
  // 16-bit samples silence is 0.
  EXPECT_EQ(out[2205], 0x80) << "8-bit silence";
  EXPECT_EQ(out.back(), 0x80);
}

TEST_F(ShortSounds, BackgroundSoundReachesTheDevice) {
  Bytes tone;
  for (int i = 0; i < 4410; i++) {
    // The low byte counts up, so lost or repeated samples would break the comparison below.
    tone.push_back(static_cast<uint8_t>(i));
    tone.push_back(0x10);
  }
  Bytes wav = Wav(44100, 16, 1, tone);
  ASSERT_TRUE(PlayShortSound(wav.data(), static_cast<int32_t>(wav.size()), 1));
  // Called straight after the start, yet the file must hold the entire tone: stopping may not cut
  // off samples still waiting.
  StopShortSound();
  Bytes out = testsupport::ReadFile(Output());
  ASSERT_GE(out.size(), tone.size());
  EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<long>(tone.size())), tone);
  for (size_t i = tone.size(); i < out.size(); i++) ASSERT_EQ(out[i], 0) << "16-bit silence";
}

TEST_F(ShortSounds, FilesAndWaveData) {
  Bytes wav = Wav(22050, 8, 1, Bytes(100, 0x90));
  // Both files hold the same WAV bytes, so the different results come from the names alone. The
  // extension matches in upper case too.
  std::string upper = home_->File("x.WAV"), aiff = home_->File("x.aiff");
  testsupport::WriteFile(upper, wav);
  testsupport::WriteFile(aiff, wav);
  EXPECT_TRUE(PlaySoundFile(upper.c_str(), 0));
  EXPECT_GE(testsupport::ReadFile(Output()).size(), 22050u * 3 / 4);
  EXPECT_FALSE(PlaySoundFile(aiff.c_str(), 0));
  EXPECT_FALSE(PlaySoundFile(home_->File("missing.wav").c_str(), 0));
  EXPECT_FALSE(PlaySoundFile("wav", 0));

  EXPECT_EQ(PlayWaveData(wav.data(), static_cast<int32_t>(wav.size()), false), 1);
  EXPECT_EQ(StopSound(), 1);
  Bytes noChannels = wav;
  // Byte 22 of the image is the low byte of the channel count.
  noChannels[22] = 0;  // channel count 0: no frame size to divide by
  // PlayWaveData returns 1 once started and a negative error for a bad image, so its result cannot
  // be tested as a plain truth value. PlayWaveFile gives 0 for a file it refuses.
  EXPECT_EQ(PlayWaveData(noChannels.data(), static_cast<int32_t>(noChannels.size()), false), -207);
  EXPECT_EQ(PlayWaveData("RIFF", 4, false), -207);
  EXPECT_EQ(PlayWaveFile(upper.c_str(), false), 1);
  EXPECT_EQ(PlayWaveFile(aiff.c_str(), false), 0);
  StopSound();
  // Bytes that are no WAV image count as started and play nothing.
  EXPECT_TRUE(PlayShortSound("nothing", 7, 1));
}

int gCallbacks = 0;
void CountCallback(SndChannel*, SndCommand* command) {
  EXPECT_EQ(command->cmd, kSndCallBackCmd);
  gCallbacks++;
}

TEST_F(ShortSounds, ChannelCommands) {
  SndChannel* channel = nullptr;
  // Given a null pointer, the call allocates the channel itself and marks it with ownedHere.
  ASSERT_EQ(SndNewChannel(&channel, 0, 0, CountCallback), noErr);
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(channel->ownedHere, 1);

  SndCommand volume{kSndVolumeCmd, 0, 0};
  // The beep is switched on first so that the effect of volume 0 can be seen: it turns the beep
  // off, and a nonzero volume turns it on again.
  EnableSysBeep();
  EXPECT_EQ(SndDoCommand(channel, &volume, 0), noErr);
  // Starts at the opposite of the expected value, so a getter that wrote nothing would fail the
  // check.
  int16_t enabled = 1;
  GetSysBeepEnabled(&enabled);
  EXPECT_EQ(enabled, 0);
  volume.param2 = 0x20;
  SndDoCommand(channel, &volume, 0);
  GetSysBeepEnabled(&enabled);
  EXPECT_EQ(enabled, 1);
  SetSysBeepEnabled(0);

  SndCommand callback{kSndCallBackCmd, 0, 0};
  gCallbacks = 0;
  EXPECT_EQ(SndDoCommand(channel, &callback, 1), noErr);
  // The count is read with no waiting, so the callback must have run before SndDoCommand returned.
  EXPECT_EQ(gCallbacks, 1);

  Handle snd = HandleOf(SndResource(1, 1, 8, {1, 2}, false));
  EXPECT_EQ(SndPlay(channel, snd, 1), -206);
  // A buffer command carries the handle itself as an integer in param2, and must report the same
  // error as SndPlay for the same resource.
  SndCommand buffer{kSndBufferCmd, 0, reinterpret_cast<int64_t>(snd)};
  EXPECT_EQ(SndDoCommand(channel, &buffer, 1), -206);
  IxelDisposeHandle(snd);

  // Two sounds back to back: the second replaces the first.
  Handle a = HandleOf(SndResource(0, 1, 8, Bytes(300, 0xA0), false));
  Handle b = HandleOf(SndResource(0, 1, 8, Bytes(300, 0xB0), false));
  EXPECT_EQ(SndPlay(channel, a, 1), noErr);
  EXPECT_EQ(SndPlay(channel, b, 1), noErr);
  StopShortSound();
  Bytes out = testsupport::ReadFile(Output());
  ASSERT_GE(out.size(), 300u);
  EXPECT_EQ(out[0], 0xB0);
  // The sound still held: the status plays the silent default sound to the end.
  SCStatus status{};
  EXPECT_EQ(SndChannelStatus(channel, sizeof status, &status), noErr);
  // The channel must be idle here, before the two handles behind its sounds are disposed of.
  EXPECT_EQ(status.scChannelBusy, 0);
  IxelDisposeHandle(a);
  IxelDisposeHandle(b);

  SndCommand available{kSndAvailableCmd, 0, 0};
  SndControl(3, &available);
  EXPECT_EQ(available.param1, 1);
  // Starts nonzero to show that the call really writes 0.
  int16_t error = 5;
  EXPECT_EQ(SndPumpChannel(&error), 0);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(SndDisposeChannel(channel, true), noErr);
}

}  // namespace
