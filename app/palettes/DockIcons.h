// The Dock's icon images: picture files of the icon folder, text icons and symbols the
// program draws, kept between runs in DockIconCache.dat, and their sized renderings kept
// per Dock window in the rendered-icon cache (DockZoomIconCache.dat).
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/palettes/Dock.h"
#include "toolkit/collections/IxelCollections.h"

constexpr int32_t kDockIconCacheVersion = 16;
constexpr OSType kDockIconCacheTag = 0x69636F6E;  // 'icon'
constexpr int32_t kDockIconMaxSide = 100;           // longer side of a stored image
constexpr int32_t kDockIconCanvas = 300;            // drawing canvas of text and generated icons
constexpr int32_t kDockRenderCacheBytes = 20000000;
constexpr int32_t kDockRenderCacheEntries = 5000;
constexpr const char* kDockIconCacheFile = "DockIconCache.dat";
constexpr const char* kDockZoomIconCacheFile = "DockZoomIconCache.dat";

// Key of a sized rendering.
struct DockRenderKey {
  int32_t iconId;
  int32_t width;
  int32_t height;
  int32_t shadowH;
  int32_t shadowV;
  int32_t shadowBlur;
  int32_t shadowOpacity;
  int32_t variantValue;
};
static_assert(sizeof(DockRenderKey) == 32);
uint16_t DockRenderBucket(const DockRenderKey* key);

// Resources: the tables, the loaded icons, the frame lists and the rendered-icon cache.
DockResources* NewDockResources(WindowPtr window, DockGroupDef* groupDefs, DockSectionDef* sectionDefs,
                                DockIconDef* catalogue, DockAnimDef* animDefs);
void DisposeDockResources(DockResources* resources);

// Gives every icon and sub-icon of the catalogue its image, through DockIconCache.dat.
void DockLoadIcons(DockResources* resources, DockIconDef* catalogue);
void DockReleaseIcons(DockIconDef* catalogue);
// The icon cache, valid inside DockLoadIcons (or between a load and a save).
PortRecord* GetCachedDockIcon(uint32_t id, const char* name, int32_t checkValue);
void PutCachedDockIcon(uint32_t id, const char* name, int32_t checkValue, PortRecord* image);
// The file's read (an empty cache unless the version is 16) and write (true when written).
void LoadDockIconCache();
bool SaveDockIconCache();
// The file's bytes for the cache as it is (a new handle; null without cache).
Handle DockIconCacheBytes();
// The icon cache read from bytes as the file holds them: every item that is not a well-formed
// icon is dropped; the count of items kept.
int32_t ReadDockIconCacheBytes(const uint8_t* data, size_t size);
// Items in the icon cache now; the cache's collection (null when none).
int32_t CountDockIconCacheItems();
void DisposeDockIconCache();
// Whether the last DockLoadIcons stored or removed an item.
bool DockIconCacheChanged();

// Sub-icon n of a generated entry, and its image.
void DockGenerateIcon(DockIconDef* catalogue, int32_t entryIndex, int32_t n);
// The 100 x 100 image of a text icon ("@" and the text).
PortRecord* DockMakeTextIcon(const char* text);
// The font size a text icon is set in once measured at size 225 (width in pixels).
int16_t DockTextIconSize(int32_t width);
void DockAddIconShadow(DockIconDef* icon);

// A new image of exactly width x height with the margins (percent; null for none); null when
// a size is not positive or there is no image. With a bar, through its rendered-icon cache.
PortRecord* DockRenderIcon(DockBar* bar, uint32_t iconId, PortRecord* image, uint8_t blackFlag, const int16_t* margins,
                           int32_t width, int32_t height, int32_t shadowH, int32_t shadowV, int32_t shadowBlur,
                           int32_t shadowOpacity, int32_t variantValue);
PortRecord* DockRenderFrame(DockCell* frame, int32_t width, int32_t height, int32_t shadowH, int32_t shadowV,
                            int32_t shadowBlur, int32_t shadowOpacity);
void DockDrawWaitFrame(PortRecord* waitImage, int16_t centreH, int16_t centreV, int32_t size, int32_t frameNumber);
