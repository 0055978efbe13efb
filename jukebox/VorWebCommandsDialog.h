// The player commands dialog (6201): the rows of vorweb_commands.txt with their values in the
// commands text, each set, changed or reset by its type; the page template's user copy.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/core/IxelTypes.h"

// Edits the commands text (at most limit bytes with its terminator) against the rows of the
// description file (a support file, the user's copy first); the text is replaced only when
// the user confirms. True when confirmed.
bool EditPlayerCommands(const char* descriptionFile, char* commands, int32_t limit);

// Row r of the list in rect of the current port: headings on blue, otherwise the name, the
// value (bold blue when set, the default in black, a swatch for colours) and the grey range
// and label in the interface language.
void DrawCommandRow(const std::vector<std::string>& lines, int32_t row, const char* commands, const Rect* rect,
                    int32_t language);

// Edits row r's value by its type: an entry field over valueRect for texts and numbers, the
// colour chooser, or a pop-up of the choices at the mouse. False for headings and rows outside
// the lines.
bool EditeValeurCommandeVorWeb(const std::vector<std::string>& lines, int32_t row, char* commands, int32_t limit,
                               const Rect* valueRect);
