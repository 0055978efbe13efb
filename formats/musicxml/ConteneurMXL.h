// The compressed MusicXML container (.mxl) and the zip entries read into memory through the
// byte stream (the zip codec: engine/codecs/Zip.h).
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/core/IxelTypes.h"

struct ZipLecture;

// The container text naming the MusicXML entry (XML-escaped), without a final line feed.
std::string MxlContainerText(const char* xmlName);

// A new archive at archivePath (replacing a file there): the XML file under its base name,
// "META-INF/container.xml", then every regular file of picturesFolder (null or "": none) as
// "images/<name>", each deleted once packed. 0 on success, -1 when the archive cannot be
// created, else the code of the first failed step.
int32_t WriteMxlContainer(const char* xmlFile, const char* archivePath, const char* picturesFolder);
// The named entry (exact case) in a new 'mxla' handle, null when absent ("file %s not found in
// the zipfile\n" printed) or not read whole.
Handle ZipReadEntry(const char* archivePath, const char* entryName);
// The entry at index (directory order) in a new 'mxla' handle and its name in nameBuffer (256
// bytes); null for a bad index or archive, or a failed extraction.
Handle ZipReadEntryAt(const char* archivePath, int32_t index, char* nameBuffer);
// The current entry of an open archive written to the current output stream with WriteBlock;
// 0, or a minizip error code (-1 also when a block is not written whole or the entry produces
// more than the zip entry cap).
int32_t ZipExtractCurrentEntry(ZipLecture* archive, bool withoutPath, bool overwrite, const char* password);
void ZipFreeEntry(Handle h);
