#include "toolkit/images/IxelStbDecode.h"

#include <cstdlib>
#include <cstring>

namespace {

// Every allocation of a decode is counted against a budget that the image's stated size
// sets; one past it fails and the decode with it.
struct DecodeBudget {
  size_t limit = 0;
  size_t used = 0;
  size_t peak = 0;
};
// Stays across resets: set by the scope of one decoding.
thread_local DecodeBudget gBudget;
constexpr size_t kBlockHeader = 16;

void CountDecodeBytes(size_t more) {
  gBudget.used += more;
  if (gBudget.used > gBudget.peak) gBudget.peak = gBudget.used;
}

void* BudgetMalloc(size_t size) {
  if (size > gBudget.limit - gBudget.used) return nullptr;
  auto* block = static_cast<unsigned char*>(std::malloc(size + kBlockHeader));
  if (block == nullptr) return nullptr;
  std::memcpy(block, &size, sizeof size);
  CountDecodeBytes(size);
  return block + kBlockHeader;
}

void BudgetFree(void* p) {
  if (p == nullptr) return;
  unsigned char* block = static_cast<unsigned char*>(p) - kBlockHeader;
  size_t size = 0;
  std::memcpy(&size, block, sizeof size);
  gBudget.used -= size;
  std::free(block);
}

void* BudgetRealloc(void* p, size_t size) {
  if (p == nullptr) return BudgetMalloc(size);
  unsigned char* block = static_cast<unsigned char*>(p) - kBlockHeader;
  size_t old = 0;
  std::memcpy(&old, block, sizeof old);
  if (size > old && size - old > gBudget.limit - gBudget.used) return nullptr;
  auto* grown = static_cast<unsigned char*>(std::realloc(block, size + kBlockHeader));
  if (grown == nullptr) return nullptr;
  std::memcpy(grown, &size, sizeof size);
  gBudget.used -= old;
  CountDecodeBytes(size);
  return grown + kBlockHeader;
}

}  // namespace

// The decoders of the formats read, private to this file so that their memory goes
// through the budget.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_ONLY_GIF
#define STBI_MALLOC(size) BudgetMalloc(size)
#define STBI_REALLOC(p, size) BudgetRealloc(p, size)
#define STBI_FREE(p) BudgetFree(p)
#include <stb_image.h>

namespace {

// What a decode may hold: the bytes, 48 for each stated pixel (16-bit samples inflated,
// expanded and converted, the zlib buffer's doubling) and a fixed margin for tables.
constexpr int64_t kBudgetPerPixel = 48;
constexpr size_t kBudgetMargin = 8u << 20;

struct BudgetScope {
  explicit BudgetScope(size_t limit) { gBudget = DecodeBudget{limit, 0, 0}; }
  ~BudgetScope() { gBudget.limit = 0; }
};

}  // namespace

bool StbDecodeInfo(const uint8_t* data, int size, int* width, int* height) {
  BudgetScope scope(kBudgetMargin);
  int channels = 0;
  return stbi_info_from_memory(data, size, width, height, &channels) != 0;
}

uint8_t* StbDecodeRGBA(const uint8_t* data, int size, int width, int height) {
  BudgetScope scope(static_cast<size_t>(size) + static_cast<size_t>(kBudgetPerPixel * width * height) +
                    kBudgetMargin);
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(data, size, &w, &h, &channels, 4);
  if (!pixels) return nullptr;
  uint8_t* out = nullptr;
  if (w == width && h == height) {
    const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    out = static_cast<uint8_t*>(std::malloc(bytes));
    if (out) std::memcpy(out, pixels, bytes);
  }
  stbi_image_free(pixels);
  return out;
}

size_t StbDecodePeak() { return gBudget.peak; }
