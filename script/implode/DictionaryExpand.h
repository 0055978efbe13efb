// Expansion of streams of the dictionary coder with fixed Huffman codes (binary and ASCII
// literals, dictionaries of 1024, 2048 or 4096 bytes) into an output written in blocks.
#pragma once

#include <cstddef>
#include <cstdint>

// Result codes of ExpandDictionaryStream.
enum DictionaryExpandCode : int {
  kDictionaryExpandDone = 0,           // the end marker was read, all output written
  kDictionaryExpandBadDictionary = 1,  // byte 1 is not 4, 5 or 6
  kDictionaryExpandBadMode = 2,        // byte 0 is neither 0 nor 1
  kDictionaryExpandBadLength = 3,      // an input of exactly 4 bytes
  kDictionaryExpandTruncated = 4,      // the input ended before the end marker
  kDictionaryExpandWriteFailed = 5,    // the writer refused a block
  kDictionaryExpandBadDistance = 6,    // a copy reached before the first output byte
};

// Takes n bytes of output; false when they could not be written.
using DictionaryExpandWriter = bool (*)(void* context, const uint8_t* bytes, size_t n);

// Expands the length bytes of data through the writer, in blocks of at most 4096 bytes.
// What was decoded before a truncation or a bad distance is written too. Never reads past
// the input; uses a fixed amount of memory.
int ExpandDictionaryStream(const uint8_t* data, size_t length, DictionaryExpandWriter write, void* context);
