// Basic types of the Ixel toolkit, shared by every module.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/IxelResultCodes.h"

typedef int32_t OSStatus;
typedef uint32_t OSType;   // four-character code, first character most significant
typedef uint32_t ResType;
typedef unsigned char Boolean;

typedef char* Ptr;
typedef Ptr* Handle;       // address of a master pointer

typedef unsigned char Str255[256];  // length-prefixed strings
typedef unsigned char Str63[64];
typedef unsigned char Str31[32];
typedef unsigned char Str32[33];
typedef unsigned char Str15[16];
typedef unsigned char* StringPtr;
typedef const unsigned char* ConstStringPtr;

struct Point {
  int16_t v;
  int16_t h;
};

struct Rect {
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};

struct RGBColor {
  uint16_t red;
  uint16_t green;
  uint16_t blue;
};

// Four-character code from a literal: FourCC("T059").
constexpr OSType FourCC(const char (&s)[5]) {
  return (static_cast<OSType>(static_cast<unsigned char>(s[0])) << 24) |
         (static_cast<OSType>(static_cast<unsigned char>(s[1])) << 16) |
         (static_cast<OSType>(static_cast<unsigned char>(s[2])) << 8) |
         static_cast<OSType>(static_cast<unsigned char>(s[3]));
}
