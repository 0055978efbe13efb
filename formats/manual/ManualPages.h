// The help manual's pages file ("printable.htm"): every page between "<!--|" and
// "<!--ENDPAGE-->", cut into HTML pages poured into the manual's template with a menu of
// its chapters, a header of previous and next links and a footer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

constexpr int32_t kManualTextSize = 255;  // titles and names: 254 characters and the zero

// Writes one file per page (but the "summary.txt" page that defines the menu) into the
// folder of the pages file; the template is "templates/template.htm" of that folder's
// parent. Pages whose name is not a plain file name are skipped with a note on standard
// error. 0 when the file cannot be opened, else 1.
int32_t BuildManualPages(const char* path);

// The next page's body (decoded for escaped pages) as a block the caller frees with
// IxelDisposePtr, its title and file name into the buffers (kManualTextSize bytes each);
// null at the end of the file or for an empty page.
char* ReadManualPage(FILE* file, char* title, char* name);

// The body of an escaped page decoded: tab '>', '|' '<', 0xA7 '|', "-%" "--"; a '<' goes
// with the 3 characters after it, a '>' with the 2 written before it.
std::string DecodeManualBody(std::string_view escaped);
