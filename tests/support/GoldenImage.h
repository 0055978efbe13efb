// Golden images: a 32-bit image compared with a PNG under tests/golden/, read and written
// with libpng. On a mismatch the actual image and a difference image are written under the
// build folder ("golden-out/") and their paths printed; TESSARO_UPDATE_GOLDEN=1 rewrites
// the golden instead.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "support/TestEnvironment.h"

namespace testsupport {

// Pixels 0xAARRGGBB, row after row.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  // 0 outside the image: a capture the server refused is empty, and a test reading it reads
  // again rather than ending.
  uint32_t At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return pixels[static_cast<size_t>(y) * width + x];
  }
};

// The part of an image from its point (x0, y0), w by h; opaque black outside it.
inline Image Decoupe(const Image& image, int x0, int y0, int w, int h) {
  Image out;
  out.width = w;
  out.height = h;
  out.pixels.resize(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int sx = x0 + x, sy = y0 + y;
      out.pixels[static_cast<size_t>(y) * w + x] = sx >= 0 && sy >= 0 && sx < image.width && sy < image.height
                                                       ? image.pixels[static_cast<size_t>(sy) * image.width + sx]
                                                       : 0xFF000000u;
    }
  return out;
}

// An image of 32-bit pixels (0xAARRGGBB in memory order of the platform) of the given rows.
inline Image ImageOf32(const void* pixels, int width, int height, int rowBytes) {
  Image image;
  if (pixels == nullptr || width <= 0 || height <= 0) return image;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<size_t>(width) * height);
  const auto* bytes = static_cast<const unsigned char*>(pixels);
  for (int y = 0; y < height; ++y)
    std::memcpy(&image.pixels[static_cast<size_t>(y) * width], bytes + static_cast<size_t>(y) * rowBytes,
                static_cast<size_t>(width) * 4);
  return image;
}

// Writes the image as an 8-bit RGBA PNG; false when the file cannot be written.
inline bool WritePng(const std::string& path, const Image& image) {
  if (image.width <= 0 || image.height <= 0) return false;
  FILE* f = fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<unsigned char> row(static_cast<size_t>(image.width) * 4);
  bool ok = png != nullptr && info != nullptr;
  if (ok && setjmp(png_jmpbuf(png))) ok = false;
  if (ok) {
    png_init_io(png, f);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        uint32_t p = image.At(x, y);
        unsigned char* o = &row[static_cast<size_t>(x) * 4];
        o[0] = static_cast<unsigned char>(p >> 16);
        o[1] = static_cast<unsigned char>(p >> 8);
        o[2] = static_cast<unsigned char>(p);
        o[3] = static_cast<unsigned char>(p >> 24);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  return fclose(f) == 0 && ok;
}

// Reads any PNG as 8-bit RGBA into the image; false when the file is missing or bad.
inline bool ReadPng(const std::string& path, Image* image) {
  png_image read;
  std::memset(&read, 0, sizeof read);
  read.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&read, path.c_str())) return false;
  read.format = PNG_FORMAT_BGRA;  // 0xAARRGGBB words on a little-endian machine
  std::vector<uint32_t> pixels(static_cast<size_t>(read.width) * read.height);
  if (!png_image_finish_read(&read, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&read);
    return false;
  }
  image->width = static_cast<int>(read.width);
  image->height = static_cast<int>(read.height);
  image->pixels = std::move(pixels);
  return true;
}

// Largest difference of one channel between two pixels.
inline int ChannelDifference(uint32_t a, uint32_t b) {
  int most = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    int d = std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
    if (d > most) most = d;
  }
  return most;
}

// Compares the image with tests/golden/<name>.png: it matches when at most allowedPixels
// pixels differ by more than tolerance in a channel.
inline ::testing::AssertionResult MatchesGolden(const std::string& name, const Image& actual,
                                                int tolerance = 0, int allowedPixels = 0) {
  std::string golden = SourceDir() + "/tests/golden/" + name + ".png";
  const char* update = getenv("TESSARO_UPDATE_GOLDEN");
  if (update != nullptr && std::strcmp(update, "1") == 0) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(golden).parent_path(), ec);
    if (!WritePng(golden, actual)) return ::testing::AssertionFailure() << "cannot write " << golden;
    return ::testing::AssertionSuccess() << "rewrote " << golden;
  }
  Image expected;
  bool read = ReadPng(golden, &expected);
  std::string why;
  int differing = 0;
  Image difference;
  if (!read) {
    why = "no golden image " + golden + " (TESSARO_UPDATE_GOLDEN=1 writes it)";
  } else if (expected.width != actual.width || expected.height != actual.height) {
    why = "size " + std::to_string(actual.width) + "x" + std::to_string(actual.height) +
          ", golden " + std::to_string(expected.width) + "x" + std::to_string(expected.height);
  } else {
    difference = actual;
    for (size_t i = 0; i < actual.pixels.size(); ++i) {
      bool off = ChannelDifference(actual.pixels[i], expected.pixels[i]) > tolerance;
      if (off) ++differing;
      difference.pixels[i] = off ? 0xFFFF0000u : 0xFFFFFFFFu;
    }
    if (differing <= allowedPixels) return ::testing::AssertionSuccess();
    why = std::to_string(differing) + " pixels differ by more than " + std::to_string(tolerance);
  }
  std::string folder = BinaryDir() + "/golden-out";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::string actualPath = folder + "/" + name + ".actual.png";
  // A name with folders ("script/editor") keeps them under the output folder.
  std::filesystem::create_directories(std::filesystem::path(actualPath).parent_path(), ec);
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << name << ": " << why;
  if (WritePng(actualPath, actual)) failure << "; actual image " << actualPath;
  if (!difference.pixels.empty()) {
    std::string differencePath = folder + "/" + name + ".diff.png";
    if (WritePng(differencePath, difference)) failure << "; difference image " << differencePath;
  }
  return failure;
}

}  // namespace testsupport
