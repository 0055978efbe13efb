// Compressed handles and compressed files (zlib stream and gzip file forms).
#pragma once

#include <cstddef>
#include <cstdio>

#include "toolkit/core/IxelTypes.h"

// Receives each chunk of inflated output.
typedef void (*InflateWriteProc)(void* userData, const void* bytes, size_t count);

Handle IxelZipHandleAndFree(Handle handle);
Handle ZipDecodeHandle(Handle handle);

int InflateToCallback(InflateWriteProc write, void* userData, const void* input, size_t inputLength);
int InflateToStream(FILE* stream, void* outputBuffer, size_t* outputCapacity, const void* input,
                    size_t inputLength);

int CompressFileToFile(const char* sourcePath, const char* targetPath);
int InflateFileToFile(const char* sourcePath, const char* targetPath, long offset);
int GzipFile(const char* sourcePath, const char* targetPath);
int GunzipToStream(const char* gzipPath, FILE* stream);
// As GunzipToStream, failing with 252 once more than maxBytes come out.
int GunzipToStreamCapped(const char* gzipPath, FILE* stream, uint64_t maxBytes);
