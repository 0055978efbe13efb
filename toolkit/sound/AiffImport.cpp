// AIFF / AIFC ("NONE", "sowt") reader.
#include <cstdio>
#include <cstring>

#include "toolkit/drawing/ByteCursor.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/sound/IxelAiff.h"

namespace {

constexpr long kPassBytes = 4096;

bool ReadExact(FILE* f, void* buffer, size_t n) { return fread(buffer, 1, n, f) == n; }

// Sample rate from an 80-bit extended number: exponent word and the upper
// 32 bits of the mantissa; 0 when the value is not a rate from 1 Hz to 4 GHz.
uint32_t ExtendedToRate(const unsigned char ext[10]) {
  uint16_t exponent = BigEndian16At(ext);
  uint32_t mantissa = BigEndian32At(ext + 2);
  if (exponent & 0x8000) return 0;
  int e = static_cast<int>(exponent) - 16383;
  if (e < 0 || e > 31) return 0;
  // The top bit of the mantissa is the leading 1 of the number, so the shift leaves the whole part
  // and drops the fraction. For 44100 Hz the exponent word is 0x400E, e is 15, and 0xAC440000 >>
  // 16 gives 0xAC44, which is 44100.
  return mantissa >> (31 - e);
}

// Reverses the bytes of each sample in place, turning big-endian samples into little-endian ones.
// Bytes left over after the last whole sample stay as they are, and one-byte samples need no
// change.
void PutSamplesInHostOrder(unsigned char* p, long bytes, int sampleBytes) {
  switch (sampleBytes) {
    case 2:
      for (long i = 0; i + 1 < bytes; i += 2) {
        unsigned char t = p[i];
        p[i] = p[i + 1];
        p[i + 1] = t;
      }
      break;
    case 3:
      for (long i = 0; i + 2 < bytes; i += 3) {
        unsigned char t = p[i];
        p[i] = p[i + 2];
        p[i + 2] = t;
      }
      break;
    case 4:
      for (long i = 0; i + 3 < bytes; i += 4) {
        unsigned char a = p[i], b = p[i + 1];
        p[i] = p[i + 3];
        p[i + 1] = p[i + 2];
        p[i + 2] = b;
        p[i + 3] = a;
      }
      break;
    default:
      break;
  }
}

// What the COMM chunk said. It stays unfound until that chunk's values have passed their checks,
// and sample data met before then count as a failure.
struct Format {
  bool found;
  int channels;
  int bits;
  bool littleEndian;
};

// Reads the sample data of an "SSND" chunk of `size` bytes whose data start
// at the stream's position. False on a malformed chunk or lack of memory.
bool ReadSoundData(FILE* f, uint32_t size, const Format& format, Handle result) {
  unsigned char head[8];
  if (size < 8 || !ReadExact(f, head, 8)) return false;
  uint32_t offset = BigEndian32At(head);
  // Tested against the size less the 8 bytes just read, so that the subtraction for remaining
  // cannot wrap.
  if (offset > size - 8) return false;
  if (offset > 0 && fseek(f, static_cast<long>(offset), SEEK_CUR) != 0) return false;
  long remaining = static_cast<long>(size - 8 - offset);
  const int sampleBytes = (format.bits + 7) / 8;
  const long frame = sampleBytes * (format.channels > 1 ? 2 : 1);
  // A pass is a multiple of the frame, so a sample is not split between two full reads, which
  // would spoil the byte swap. Stereo 24-bit samples have a frame of 6 bytes and the pass shrinks
  // from 4096 to 4092; at 16 bits it stays 4096.
  const long passBytes = kPassBytes - kPassBytes % frame;
  Ptr buffer = IxelNewPtr(passBytes, FourCC("impb"));
  if (buffer == nullptr) return false;
  bool ok = true;
  while (remaining > 0) {
    long want = remaining < passBytes ? remaining : passBytes;
    long got = static_cast<long>(fread(buffer, 1, static_cast<size_t>(want), f));
    // When the data end in the middle of a sample, the incomplete one is dropped.
    long whole = got - got % sampleBytes;
    if (!format.littleEndian) PutSamplesInHostOrder(reinterpret_cast<unsigned char*>(buffer), whole, sampleBytes);
    if (whole > 0) {
      long before = IxelGetHandleSize(result);
      IxelPtrAndHand(buffer, result, whole);
      if (MemError() != noErr || IxelGetHandleSize(result) != before + whole) {
        ok = false;
        break;
      }
    }
    remaining -= got;
    if (got < want) break;  // truncated file: keep what was read
  }
  IxelDisposePtr(buffer);
  return ok;
}

}  // namespace

Handle IxelDoImportAiff(const char* path, int32_t* sampleRateOut, Boolean* stereoOut, int16_t* bitsOut,
                        int16_t* foundOut) {
  Handle result = nullptr;
  FILE* f = OpenFileByPath(path, "rb");
  if (f == nullptr) {
    std::printf("IxelDoImportAiff can't open %s\n", path);
  } else {
    long fileSize = -1;
    if (fseek(f, 0, SEEK_END) == 0) fileSize = ftell(f);
    unsigned char head[12];
    if (fileSize < 0 || fseek(f, 0, SEEK_SET) != 0 || !ReadExact(f, head, 4) || memcmp(head, "FORM", 4) != 0) {
      std::printf("IxelDoImportAiff %s : chunck FORM not foundFORM\n", path);
    } else if (ReadExact(f, head + 4, 8) && (result = IxelNewHandle(0, FourCC("aiff"))) != nullptr &&
               (memcmp(head + 8, "AIFF", 4) == 0 || memcmp(head + 8, "AIFC", 4) == 0)) {
      const bool aifc = memcmp(head + 8, "AIFC", 4) == 0;
      Format format = {false, 0, 0, false};
      bool failed = false;
      // Walks the chunks up to the sample data, the end of the file or a failure. The size in the
      // FORM header is not used; the real file length sets the limit. Running out of chunks is not
      // a failure: the handle is then returned with no bytes in it.
      for (;;) {
        long pos = ftell(f);
        if (pos < 0 || pos + 8 > fileSize) break;
        unsigned char chunk[8];
        if (!ReadExact(f, chunk, 8)) break;
        const uint32_t size = BigEndian32At(chunk + 4);
        const long long dataStart = pos + 8;
        // Chunks are padded to an even length: one that starts at 12 with 5 data bytes has its
        // data at 20 and ends at 26.
        const long long chunkEnd = dataStart + size + (size & 1);
        if (memcmp(chunk, "SSND", 4) == 0) {
          if (!format.found || !ReadSoundData(f, size, format, result)) failed = true;
          break;
        }
        if (memcmp(chunk, "COMM", 4) == 0) {
          unsigned char comm[22];
          // Channels are at 0, bits at 6 and the rate at 8. The frame count at 2 is passed over,
          // as the length of the SSND chunk decides how much is read.
          if (size < 18 || !ReadExact(f, comm, 18)) {
            failed = true;
            break;
          }
          format.channels = BigEndian16At(comm);
          format.bits = BigEndian16At(comm + 6);
          uint32_t rate = ExtendedToRate(comm + 8);
          if (format.channels == 0 || format.bits == 0 || format.bits > 32 || rate == 0) {
            failed = true;
            break;
          }
          format.found = true;
          // The outputs are set before the AIFC compression type is tested, so foundOut tells that
          // a format was read, not that samples came back.
          if (sampleRateOut != nullptr) *sampleRateOut = static_cast<int32_t>(rate);
          if (bitsOut != nullptr) *bitsOut = static_cast<int16_t>(format.bits);
          if (stereoOut != nullptr) *stereoOut = format.channels > 1;
          if (foundOut != nullptr) *foundOut = 1;
          if (aifc) {
            bool known = size >= 22 && ReadExact(f, comm + 18, 4);
            // Samples marked "sowt" are little-endian already and skip the swap; "NONE" samples
            // are big-endian, as in plain AIFF.
            format.littleEndian = known && memcmp(comm + 18, "sowt", 4) == 0;
            if (!known || (memcmp(comm + 18, "NONE", 4) != 0 && !format.littleEndian)) {
              IxelCollapse("This is a compressed AIFF Type C: Can't decompress this file");
              failed = true;
              break;
            }
          }
        }
        // FVER and every other chunk: go on after it.
        if (chunkEnd > fileSize || fseek(f, static_cast<long>(chunkEnd), SEEK_SET) != 0) break;
      }
      if (failed) result = IxelDisposeHandle(result);
    }
    fclose(f);
  }
  if (bitsOut != nullptr && *bitsOut > 16) *bitsOut = 16;
  return result;
}
