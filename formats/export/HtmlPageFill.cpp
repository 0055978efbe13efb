#include "formats/export/HtmlPageFill.h"

// Templates are not filled yet: the page keeps its text.
void FillPrintablePage(const char*) {}
