#include "formats/export/HtmlPageFill.h"

// Templates are not filled yet: the page keeps its text.
// Least form: does nothing; the page template is not filled.
void FillPrintablePage(const char*) {}
