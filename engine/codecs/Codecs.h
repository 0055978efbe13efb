// The codecs: bytes in, samples or bytes out. The MPEG and Ogg Vorbis codecs of 16-bit
// samples held in memory here; the LZW coder and the zip archives beside.
// Other folders include the public headers listed here; the folder's other headers
// are internal to it.
//
// Public headers of engine/codecs/:
//   BlocsVorbis.h LZW.h Zip.h
#pragma once

#include <cstdint>
#include <cstdio>

#include "toolkit/core/IxelTypes.h"

// Receives each decoded block: values 16-bit samples (interleaved when stereo).
typedef void (*BlocMp3Decode)(const int16_t* samples, int32_t values, void* user);

// Decodes an MPEG-1 or MPEG-2 audio stream of Layer II or III, handing each block of 576 sample
// frames to block; 0 on success, sets the rate in hertz and the stereo flag. The whole stream is
// decoded from its first frame header (past an ID3 tag and other bytes), with the coder's
// lead-in kept. Layer I frames give no output; a Layer II frame without an allocation table
// (MPEG-1 at 32 kHz, or a bit rate per channel of none) asks whether it is skipped, and a "no"
// fails the decoding. -1 for a stream without a header, an MPEG 2.5 stream, a declined
// question, or while another decoding runs.
int32_t DecodeMpegMemoire(const uint8_t* data, int32_t length, BlocMp3Decode block, void* user, int32_t* rate,
                         bool* stereo);
// Decodes the MPEG audio stream read from the open file, as DecodeMpegMemoire does.
int32_t DecodeMpegFichier(FILE* file, BlocMp3Decode block, void* user, int32_t* rate, bool* stereo);
// True when the first frame header of the MPEG audio stream is found and is not mono.
bool PremierEnteteMpegStereo(const uint8_t* data, int32_t length);
// The Layer II allocation table of the frame whose 4 header bytes are given: 'a', 'b' or 'c'
// (MPEG-1 by rate and bit rate per channel), 'l' (MPEG-2 LSF), 0 when none applies (such a
// frame asks whether it is skipped) or the bytes are no Layer II header.
char TableAllocationCoucheII(const uint8_t header[4]);
// The MPEG stream of byteCount bytes of 16-bit mono samples at the rate; quality 0 to 4 (the
// export setting); null on failure.
Handle CompresseMP3(const int16_t* samples, int32_t byteCount, int32_t rate, int32_t quality);
// The Ogg decoder's callbacks: the read fills up to count bytes and answers how many (0 at
// the end of the data, negative on an error); the write takes bytes of interleaved 16-bit
// samples and answers false to stop the decoding.
typedef int32_t (*LectureOgg)(void* source, uint8_t* out, int32_t count);
typedef bool (*EcritureOgg)(void* arg, const int16_t* samples, int32_t bytes);
// Decodes the Ogg Vorbis data read through `read`, its logical streams one after the other
// (a chained stream of other channels or rate ends it, with a warning), into `write`. True
// when at least one stream was decoded and the writer never refused; the outs get the
// stream's rate, channels above one, 16 bits and signed samples.
bool DecodeOgg(void* source, LectureOgg read, void* arg, EcritureOgg write, int32_t* rate, bool* stereo, int16_t* bits,
               bool* sign);
// At most maximumBytes of the decoded 16-bit samples (interleaved when stereo) of an Ogg
// Vorbis stream; null when the data is not such a stream.
Handle DecodeOggMemoire(const uint8_t* data, int32_t length, int32_t maximumBytes, int32_t* rate, bool* stereo);
// The Ogg Vorbis stream of byteCount bytes of 16-bit samples (interleaved when two channels);
// null on failure.
Handle EncodeOggMemoire(const int16_t* samples, int32_t byteCount, int32_t channels, int32_t rate, int32_t quality);
// The encoder's reader: up to `frames` frames of 16-bit samples (interleaved when two
// channels) into `out`; how many, 0 at the end, negative to stop the encoding.
typedef int32_t (*LectureEncodageOgg)(void* arg, int16_t* out, int32_t frames);
// The writer of the encoded pages: n bytes; false when they could not be written.
typedef bool (*EcritureEncodageOgg)(const void* bytes, int32_t n);
// The Ogg Vorbis stream of what `read` gives, its pages handed to `write`; true when the
// reader never stopped and every page was written.
bool EncodeOggVers(void* arg, LectureEncodageOgg read, EcritureEncodageOgg write, int32_t channels, int32_t rate,
                   int32_t quality);
