// Record writers of the web export's data: the Header's general fields, the background
// pictures and the page picture of a score view. Each writes the content of the list it is
// called in, at the current stream position.
#pragma once

#include <cstdint>
#include <string>

struct DocumentPartition;
struct ReglagesVorWeb;

bool WriteGeneralFieldsVorWeb(DocumentPartition* doc, ReglagesVorWeb* settings);
// The frame (left, top, right, bottom) of an SVG file's viewBox, its numbers truncated, or of
// a PNG file's header (0, 0, width, height); false when there is none.
bool LitCadreImageVorWeb(const std::string& bytes, bool svg, int32_t frame[4]);
// Picture slot 0 (behind the pages), 1 (around them) or 2 (behind the lyrics): its frame,
// its placement and the picture (SVG and PNG as they are, other images as PNG).
bool VectBackGroundVorWeb(DocumentPartition* doc, ReglagesVorWeb* settings, int slot);
// The placement word of mode 0 to 7 ("mosaic" for others).
const char* ModePlacementVorWeb(int32_t mode);
// The pages' range and frame, and the picture the settings' callback renders (or the one set
// aside, used once).
bool WritePagePictureVorWeb(DocumentPartition* doc, ReglagesVorWeb* settings);
