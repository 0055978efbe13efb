// Areas of the web export: rectangles on a picture, each with its page and, for bars, the
// positions inside it. One process-wide table is filled, written as "Area" lists and
// discarded; the area-time table keeps when each lyrics area starts, for the Synchro section.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/core/IxelTypes.h"

struct DocumentPartition;
struct ReglagesVorWeb;

struct ZoneVorWeb {
  int32_t value;                  // page index from 0; 0 for lyrics
  int32_t left, right, top, bottom;
  std::vector<int32_t> ranges;    // pairs
};

// Empties the table and opens it.
void InitZonesVorWeb();
// Empties and closes it; adding then reports the fault and adds nothing.
void LibereZonesVorWeb();
const std::vector<ZoneVorWeb>* GetZonesVorWeb();
// The rectangle's coordinates times scale, truncated; ranges: pairs, may be null.
void AddAreaVorWeb(int32_t value, const Rect& r, const std::vector<int32_t>* ranges, float scale);
bool WriteAreaVorWeb(DocumentPartition* doc, ReglagesVorWeb* settings, int32_t index);
// One "Area" list per entry; nothing (and true) without entries.
bool WriteAreaListVorWeb(DocumentPartition* doc, ReglagesVorWeb* settings);
// One area per bar up to the last bar the pages show, in thousandths of the page width; a bar no
// system shows has a zero rectangle. Written, then the table is discarded.
bool BuildPageAreasVorWeb(DocumentPartition* doc, ReglagesVorWeb* settings);
// Those areas read from the layout now and kept for the next BuildPageAreasVorWeb, which then
// only writes them (LibereZonesVorWeb drops them).
void CollectPageAreasVorWeb(DocumentPartition* doc, ReglagesVorWeb* settings);

// Staff k's lyrics, 600 wide, as the content of a Picture list ("Range" 1 1, "Frame", "SvgFile");
// fills the area table (one area a syllable sung, rests longer than a quarter, a closing one)
// and the area-time table. False, writing nothing, for a staff without lyrics.
bool WriteLyricsPictureVorWeb(DocumentPartition* doc, ReglagesVorWeb* settings, int16_t k);
// A Lyrics list's content for staff k: its identity, one page, the lyrics background, the
// Picture and the AreaList; the area table is discarded after.
bool WriteLyricsViewVorWeb(DocumentPartition* doc, ReglagesVorWeb* settings, int16_t k);

struct TempsZoneVorWeb {
  int16_t staff;
  int16_t area;
  int32_t ms;
};
void InitTempsZonesVorWeb();
void AjouteTempsZoneVorWeb(int16_t staff, int16_t area, int32_t ms);
const std::vector<TempsZoneVorWeb>& GetTempsZonesVorWeb();
void LibereTempsZonesVorWeb();
