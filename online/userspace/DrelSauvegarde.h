// The backup of a whole user space into one local file, and its restore, in Base64 blocks
// of the service exchange with the transfer window held over the whole operation.
#pragma once

#include <cstdint>

// Blocks: at most 2 MiB asked per download request, 512 KiB sent per restore request.
constexpr int32_t kDrelBlocSauvegarde = 2097152;
constexpr int32_t kDrelBlocRestauration = 524288;

// The space written to path (through a file beside it, renamed when complete); true when
// written whole, or when the space is empty (no file then).
bool DownloadSiteUserSpace(uint8_t tilde, const char* path);
// A "tgz" file in one request, any other file in blocks; true when the service accepted all.
bool DrelRestoreUserSpace(uint8_t tilde, const char* path);
