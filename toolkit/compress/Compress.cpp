// zlib framing for handles, streams and files.
#include <zlib.h>

#include <climits>
#include <cstring>

#include "toolkit/compress/IxelCompress.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr size_t kInflatePass = 102400;
constexpr size_t kGzipChunk = 16384;
constexpr size_t kGunzipChunk = 204800;

// The write callback returns nothing, so a failed append is remembered here for ZipDecodeHandle to
// find after the inflation.
struct AppendState {
  Handle result;
  bool failed;
};

void AppendToHandle(void* userData, const void* bytes, size_t count) {
  AppendState* state = static_cast<AppendState*>(userData);
  // After one failure later chunks are ignored, since appending them would leave a gap in the
  // output.
  if (state->failed || count == 0) return;
  long before = IxelGetHandleSize(state->result);
  IxelPtrAndHand(bytes, state->result, static_cast<long>(count));
  if (MemError() != noErr || IxelGetHandleSize(state->result) != before + static_cast<long>(count))
    state->failed = true;
}

// Size of an open file, or -1.
long StreamSize(FILE* f) {
  // On success the position is back at the start, which CompressFileToFile relies on when it reads
  // straight away. A failing ftell gives -1 by itself.
  if (fseek(f, 0, SEEK_END) != 0) return -1;
  long size = ftell(f);
  if (fseek(f, 0, SEEK_SET) != 0) return -1;
  return size;
}

// Runs the inflate passes over `strm` with the given output buffer; `emit`
// receives each pass's output and returns false to stop with -13.
template <typename Emit>
int InflatePasses(z_stream* strm, unsigned char* out, uInt capacity, Emit emit) {
  // The caller has initialised the stream and set its whole input. Every way out of here ends the
  // stream, so the caller must not call inflateEnd. The output buffer is reused from its start in
  // each pass, so emit has to consume the bytes before it returns. Input that stops before the
  // stream's end makes inflate report Z_BUF_ERROR once it can make no progress, which ends the
  // loop.
  int ret;
  do {
    strm->next_out = out;
    strm->avail_out = capacity;
    ret = inflate(strm, Z_SYNC_FLUSH);
    size_t produced = capacity - strm->avail_out;
    if (ret == Z_OK || ret == Z_STREAM_END) {
      if (!emit(out, produced)) {
        inflateEnd(strm);
        return -13;
      }
    }
  } while (ret == Z_OK);
  // Success is the 0 of inflateEnd. Input bytes after the end of the stream are ignored.
  if (ret == Z_STREAM_END) return inflateEnd(strm);
  inflateEnd(strm);
  // A stream that needs a preset dictionary cannot be read here: a data error, since
  // zlib's own code for it (2) is above 0 and callers take 0 and above for success.
  return ret == Z_NEED_DICT ? Z_DATA_ERROR : ret;
}

}  // namespace

// Takes over the handle: it is disposed of whether or not compression succeeds. The result is a
// bare zlib stream that does not record the original size, so the decoder has to grow its output.
Handle IxelZipHandleAndFree(Handle handle) {
  if (handle == nullptr) return nullptr;
  long size = IxelGetHandleSize(handle);
  // compressBound is the worst case for this size, so compress cannot run out of output room.
  long capacity = static_cast<long>(compressBound(static_cast<uLong>(size)));
  Handle result = IxelNewHandle(capacity, FourCC("data"));
  if (result == nullptr || *result == nullptr) {
    IxelDisposeHandle(result);
    IxelDisposeHandle(handle);
    return nullptr;
  }
  uLongf outLength = static_cast<uLongf>(capacity);
  static const Bytef kEmpty[1] = {0};
  const Bytef* source = size > 0 ? reinterpret_cast<const Bytef*>(*handle) : kEmpty;
  int err = compress(reinterpret_cast<Bytef*>(*result), &outLength, source, static_cast<uLong>(size));
  // The input can go only after compress has read it; disposing before the error check covers both
  // outcomes with one call.
  IxelDisposeHandle(handle);
  if (err != Z_OK) {
    IxelDebugTrace("IxelZipHandleAndFree :  error %d", err);
    IxelDisposeHandle(result);
    return nullptr;
  }
  IxelSetHandleSize(result, static_cast<long>(outLength));
  return result;
}

// The reverse of IxelZipHandleAndFree, and it too consumes its argument on success and on failure.
// The result starts empty and grows by AppendToHandle with each inflated chunk.
Handle ZipDecodeHandle(Handle handle) {
  if (handle == nullptr) return nullptr;
  AppendState state = {IxelNewHandle(0, FourCC("data")), false};
  if (state.result == nullptr) {
    IxelDisposeHandle(handle);
    return nullptr;
  }
  long size = IxelGetHandleSize(handle);
  int err = InflateToCallback(AppendToHandle, &state, size > 0 ? *handle : nullptr,
                              static_cast<size_t>(size));
  // Output that could not be appended is a failure, not a short result.
  if (err == Z_OK && state.failed) err = Z_MEM_ERROR;
  IxelDisposeHandle(handle);
  if (err != Z_OK) {
    std::printf("ZipDecodeHandle err %d", err);
    std::fflush(stdout);
    IxelDisposeHandle(state.result);
    return nullptr;
  }
  return state.result;
}

int InflateToCallback(InflateWriteProc write, void* userData, const void* input, size_t inputLength) {
  // zlib counts input in an unsigned int, so a longer length would be cut by the cast below.
  if (inputLength > UINT_MAX) return Z_BUF_ERROR;
  // The buffer sets the size of a pass, not a limit on the output. With 1000 bytes of input it
  // holds 20000, so 50000 bytes of output reach the callback in three chunks.
  size_t capacity = 20 * inputLength;
  if (capacity > UINT_MAX) capacity = UINT_MAX;
  unsigned char* out = nullptr;
  if (capacity > 0) {
    out = reinterpret_cast<unsigned char*>(IxelNewPtr(static_cast<long>(capacity), FourCC("zinf")));
    if (out == nullptr) return Z_MEM_ERROR;
  }
  z_stream strm;
  std::memset(&strm, 0, sizeof strm);
  int ret = inflateInit(&strm);
  if (ret != Z_OK) {
    IxelDisposePtr(reinterpret_cast<Ptr>(out));
    return ret;
  }
  // Stays across resets: never written.
  static unsigned char kNone[1];
  // zlib wants pointers that are not null even when the lengths are zero. Empty input then ends as
  // Z_BUF_ERROR, not as an empty success.
  strm.next_in = const_cast<Bytef*>(static_cast<const Bytef*>(input != nullptr ? input : kNone));
  strm.avail_in = input != nullptr ? static_cast<uInt>(inputLength) : 0;
  ret = InflatePasses(&strm, out != nullptr ? out : kNone, static_cast<uInt>(capacity),
                      [&](const unsigned char* bytes, size_t n) {
                        // A null callback inflates and discards the output, which still tells
                        // whether the data is sound. The callback cannot stop the inflation, hence
                        // the constant true.
                        if (write != nullptr) write(userData, bytes, n);
                        return true;
                      });
  IxelDisposePtr(reinterpret_cast<Ptr>(out));
  return ret;
}

int InflateToStream(FILE* stream, void* outputBuffer, size_t* outputCapacity, const void* input,
                    size_t inputLength) {
  // The caller's buffer is only working space: its size sets the size of a pass, and
  // *outputCapacity is read but never updated. The stream is left open, and a short write ends the
  // call with -13.
  if (inputLength > UINT_MAX) return Z_BUF_ERROR;
  if (stream == nullptr || outputBuffer == nullptr || outputCapacity == nullptr) return Z_STREAM_ERROR;
  size_t capacity = *outputCapacity;
  if (capacity > UINT_MAX) capacity = UINT_MAX;
  z_stream strm;
  std::memset(&strm, 0, sizeof strm);
  int ret = inflateInit(&strm);
  if (ret != Z_OK) return ret;
  static unsigned char kNone[1];
  strm.next_in = const_cast<Bytef*>(static_cast<const Bytef*>(input != nullptr ? input : kNone));
  strm.avail_in = input != nullptr ? static_cast<uInt>(inputLength) : 0;
  return InflatePasses(&strm, static_cast<unsigned char*>(outputBuffer), static_cast<uInt>(capacity),
                       [&](const unsigned char* bytes, size_t n) {
                         return n == 0 || fwrite(bytes, 1, n, stream) == n;
                       });
}

// Returns 0, a zlib error, or its own code: -10 when the source cannot be read, -11 when the
// target cannot be opened, -12 for lack of memory and -13 for a failed write. Both the file and
// its compressed form are held in memory.
int CompressFileToFile(const char* sourcePath, const char* targetPath) {
  FILE* in = OpenFileByPathAlt(sourcePath, "rb");
  if (in == nullptr) return -10;
  long size = StreamSize(in);
  if (size < 0) {
    fclose(in);
    return -10;
  }
  // Twice the input, but never less than zlib's bound, so small files fit.
  uLong capacity = 2 * static_cast<uLong>(size);
  if (capacity < compressBound(static_cast<uLong>(size))) capacity = compressBound(static_cast<uLong>(size));
  Ptr input = size > 0 ? IxelNewPtr(size, FourCC("zcin")) : nullptr;
  Ptr output = IxelNewPtr(static_cast<long>(capacity), FourCC("zcou"));
  if ((size > 0 && input == nullptr) || output == nullptr) {
    IxelDisposePtr(input);
    IxelDisposePtr(output);
    fclose(in);
    return -12;
  }
  bool readOk = size == 0 || fread(input, 1, static_cast<size_t>(size), in) == static_cast<size_t>(size);
  fclose(in);
  if (!readOk) {
    IxelDisposePtr(input);
    IxelDisposePtr(output);
    return -10;
  }
  static const Bytef kEmpty[1] = {0};
  uLongf outLength = capacity;
  int err = compress(reinterpret_cast<Bytef*>(output), &outLength,
                     input != nullptr ? reinterpret_cast<const Bytef*>(input) : kEmpty,
                     static_cast<uLong>(size));
  IxelDisposePtr(input);
  if (err != Z_OK) {
    IxelDisposePtr(output);
    return err;
  }
  // The target is opened only once the compressed data is complete, so an earlier failure leaves
  // an existing target untouched. The source is already closed, so both paths may name the same
  // file.
  FILE* out = OpenFileByPathAlt(targetPath, "wb");
  if (out == nullptr) {
    IxelDisposePtr(output);
    return -11;
  }
  bool writeOk = fwrite(output, 1, outLength, out) == outLength;
  // Buffered bytes may reach the disk only in fclose, so its failure counts as a failed write.
  if (fclose(out) != 0) writeOk = false;
  IxelDisposePtr(output);
  return writeOk ? 0 : -13;
}

// Inflates the zlib stream that starts offset bytes into the source, with the error codes of
// CompressFileToFile.
int InflateFileToFile(const char* sourcePath, const char* targetPath, long offset) {
  FILE* in = OpenFileByPathAlt(sourcePath, "rb");
  if (in == nullptr) return -10;
  long size = StreamSize(in);
  if (size < 0 || offset < 0) {
    fclose(in);
    return -10;
  }
  // With 100 bytes and an offset of 8, 92 are read. An offset at or past the end leaves no input,
  // which inflate then reports as an error.
  long length = offset < size ? size - offset : 0;
  Ptr input = length > 0 ? IxelNewPtr(length, FourCC("zfin")) : nullptr;
  Ptr pass = IxelNewPtr(static_cast<long>(kInflatePass), FourCC("zfou"));
  if ((length > 0 && input == nullptr) || pass == nullptr) {
    IxelDisposePtr(input);
    IxelDisposePtr(pass);
    fclose(in);
    return -12;
  }
  bool readOk = length == 0 || (fseek(in, offset, SEEK_SET) == 0 &&
                                fread(input, 1, static_cast<size_t>(length), in) == static_cast<size_t>(length));
  fclose(in);
  if (!readOk) {
    IxelDisposePtr(input);
    IxelDisposePtr(pass);
    return -10;
  }
  // Opened before inflating, so data that proves damaged leaves the target with whatever was
  // written up to that point.
  FILE* out = OpenFileByPathAlt(targetPath, "wb");
  if (out == nullptr) {
    IxelDisposePtr(input);
    IxelDisposePtr(pass);
    return -11;
  }
  z_stream strm;
  std::memset(&strm, 0, sizeof strm);
  int ret = inflateInit(&strm);
  if (ret == Z_OK) {
    static unsigned char kNone[1];
    strm.next_in = input != nullptr ? reinterpret_cast<Bytef*>(input) : kNone;
    strm.avail_in = static_cast<uInt>(length);
    ret = InflatePasses(&strm, reinterpret_cast<unsigned char*>(pass), static_cast<uInt>(kInflatePass),
                        [&](const unsigned char* bytes, size_t n) {
                          return n == 0 || fwrite(bytes, 1, n, out) == n;
                        });
  }
  // A failed close is reported only when nothing failed before it, so the first error is the one
  // returned.
  if (fclose(out) != 0 && ret == Z_OK) ret = -13;
  IxelDisposePtr(input);
  IxelDisposePtr(pass);
  return ret;
}

int GzipFile(const char* sourcePath, const char* targetPath) {
  FILE* in = fopen(sourcePath, "rb");
  if (in == nullptr) return -1;
  gzFile out = gzopen(targetPath, "wb");
  if (out == nullptr) {
    fclose(in);
    return -1;
  }
  // gzwrite returns an int, and the comparison below is exact only while a chunk fits in one.
  static_assert(kGzipChunk <= INT_MAX);
  unsigned char buffer[kGzipChunk];
  bool failed = false;
  for (;;) {
    size_t n = fread(buffer, 1, sizeof buffer, in);
    // A short read means either the end or an error, and ferror tells them apart. Bytes read
    // before the error are still written, but the call returns -1.
    if (ferror(in)) failed = true;
    if (n > 0 && gzwrite(out, buffer, static_cast<unsigned>(n)) != static_cast<int>(n)) {
      failed = true;
      break;
    }
    if (n < sizeof buffer || failed) break;
  }
  fclose(in);
  // gzclose writes out the remaining compressed data and the trailer, so the file is complete only
  // if it succeeds.
  if (gzclose(out) != Z_OK) failed = true;
  return failed ? -1 : 0;
}

int GunzipToStream(const char* gzipPath, FILE* stream) { return GunzipToStreamCapped(gzipPath, stream, UINT64_MAX); }

// Takes over the stream and closes it on every return except that for a null stream. Returns 0,
// 255 when the gzip file cannot be opened or read or memory runs out, 254 for a failed write, 253
// for a failed close of the input, or 252 for the limit.
int GunzipToStreamCapped(const char* gzipPath, FILE* stream, uint64_t maxBytes) {
  if (stream == nullptr) return -1;
  gzFile in = gzopen(gzipPath, "rb");
  if (in == nullptr) {
    fclose(stream);
    return 255;
  }
  Ptr buffer = IxelNewPtr(static_cast<long>(kGunzipChunk), FourCC("gzrd"));
  if (buffer == nullptr) {
    gzclose(in);
    fclose(stream);
    return 255;
  }
  int result = 0;
  uint64_t produced = 0;
  for (;;) {
    int n = gzread(in, buffer, static_cast<unsigned>(kGunzipChunk));
    if (n < 0) {
      result = 255;
      break;
    }
    if (n == 0) break;
    // The bytes really produced count, whatever the file states.
    produced += static_cast<uint64_t>(n);
    // Checked before writing, so the stream never receives more than maxBytes. With a limit of
    // 300000 and full chunks, the first 204800 bytes are written and the second chunk, making
    // 409600, ends the loop.
    if (produced > maxBytes) {
      result = 252;
      break;
    }
    if (fwrite(buffer, 1, static_cast<size_t>(n), stream) != static_cast<size_t>(n)) {
      result = 254;
      break;
    }
  }
  IxelDisposePtr(buffer);
  // For a file cut off in the middle, gzread can end without an error and gzclose is what reports
  // it.
  if (gzclose(in) != Z_OK && result == 0) result = 253;
  if (fclose(stream) != 0 && result == 0) result = 254;
  return result;
}
