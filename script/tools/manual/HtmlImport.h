// The help's HTML pages imported into manual text: a page's body between its "pagestart" and
// "pageend" anchors, bold and italic, lists as bullets, tables as table rows, links as jumps.
#pragma once

#include <cstddef>
#include <string>

struct ManualContext;

// Imports one page's bytes under its name (the target written at its top is the name
// without its extension).
void ImportHtmlText(const char* fileName, const char* text, size_t length, ManualContext* c);
// Reads the page from the help folder given; false when it cannot be read.
bool ImportHtmlPage(const char* fileName, const char* helpFolder, ManualContext* c);
// Every page of the folder's "summary.htm" after its "idxstart" anchor, each under a
// numbered heading; false when the summary cannot be read.
bool ImportHtmlHelp(const char* helpFolder, ManualContext* c);
// A link's file name without folder or extension; "" for anything but a plain name.
std::string HtmlLinkTarget(const std::string& href);
