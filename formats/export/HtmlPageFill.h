// HTML page templates.
#pragma once

// Fills the page template of a copied "printable.htm" in place.
void FillPrintablePage(const char* path);
