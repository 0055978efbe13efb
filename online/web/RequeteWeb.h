// Requests to the program's web service: a post over HTTPS to the server of the settings, and
// the page-template requests of the online user space.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// The service's settings (section "Support" of the toolkit preferences): "Server", the base
// address ("https://host[:port]/"; anything not https gives none), "CAFile", a certificate
// bundle trusted instead of the system's (empty: the system's).
void GetServeurWeb(char* out, int32_t size);
void GetCertificatsWeb(char* out, int32_t size);

// Progress mode of a request that shows nothing, neither progress nor warnings.
constexpr int16_t kRequeteSilencieuse = -2;

// Posts the content handle's bytes to server + path. Unless progressMode is negative a
// progress display is shown while it runs. reply (256 bytes, may be null) gets the answer from
// its first '#'. 0 when that text begins "#00 OK" (immediate: another text than
// "#00 OK FORCED : checked" also shows entry 10 of list 1004), 11 for another answer (after
// entries 11 and 12 of list 1004), -1 when no answer came (after entry 12).
int16_t PosteRequeteWeb(const char* server, const char* path, Handle content, bool immediate, int16_t progressMode,
                        char* reply);
