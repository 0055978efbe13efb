// Record writers of the web export's annotations: the AnnoList of a score view and one Anno
// list's content, each at the current stream position inside the list it fills.
#pragma once

#include <cstdint>

struct DocumentPartition;
struct ReglagesVorWeb;

// One "Anno" list for each annotation of the view, in table order; true without a table.
bool WriteAnnotationsVorWeb(DocumentPartition* doc, ReglagesVorWeb* settings, int32_t viewId);
// The annotation's fields, its frame scaled as its renderer says, and its SVG picture; nothing
// (and true) when the renderer gives no picture.
bool WriteAnnotationVorWeb(DocumentPartition* doc, ReglagesVorWeb* settings, int32_t index);
