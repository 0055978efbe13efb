// Requests to the program's web service: a post over HTTPS to the server of the settings, and
// the page-template requests of the online user space.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/core/IxelTypes.h"

// The service's settings (section "Support" of the toolkit preferences): "Server", the base
// address ("https://host[:port]/"; anything not https gives none), "CAFile", a certificate
// bundle trusted instead of the system's (empty: the system's).
void GetServeurWeb(char* out, int32_t size);
void GetCertificatsWeb(char* out, int32_t size);

// Every byte but the unreserved characters of URIs (letters, digits, "-._~") as "%XX".
std::string EncodePourcent(const std::string& text);

// Progress mode of a request that shows nothing, neither progress nor warnings.
constexpr int16_t kRequeteSilencieuse = -2;

// Posts the content handle's bytes to server + path. Unless progressMode is negative a
// progress display is shown while it runs. reply (256 bytes, may be null) gets the answer from
// its first '#'. 0 when that text begins "#00 OK" (immediate: another text than
// "#00 OK FORCED : checked" also shows entry 10 of list 1004), 11 for another answer (after
// entries 11 and 12 of list 1004), -1 when no answer came (after entry 12).
int16_t PosteRequeteWeb(const char* server, const char* path, Handle content, bool immediate, int16_t progressMode,
                        char* reply);

// The raw answer of a post of the body to the service's server + path (a block tagged 'rweb'),
// or null when no server is set or no answer came. Nothing is shown.
Handle DemandeRequeteWeb(const char* path, const void* body, int32_t size);
// Posts the handle's bytes to the service's server + path without showing anything: 0 when
// the server answered "#00 OK", another value otherwise.
int16_t EnvoieFichierWeb(const char* path, Handle content);

// ---- The page templates of the online user space

// The style of a text area.
struct StyleZoneModele {
  int16_t font, face, size;
  uint16_t red, green, blue;
  uint8_t alignment;
  char colourPlugin[64];
  char commandPlugin[64];
};
// One area of a template: its name, kind ("picture" or "text"), the text shown under the
// mouse, its rectangle in the preview's coordinates, the server's weight and the text style.
struct ZoneModele {
  char name[256];
  char kind[256];
  char info[256];
  int16_t top, left, bottom, right;
  int16_t weight;
  StyleZoneModele style;
};

// The posted bytes' answer whole (a block tagged 'rweb' without its status line) when the
// text before its first line end begins "#00 OK"; null otherwise. Nothing is shown.
Handle PosteRequeteWebDonnees(const char* server, const char* path, const void* body, int32_t size);

// The template requests as actions of the user space (online/userspace/DrelActions.h); the
// connection is the space's tilde flag. Sends one area's change ("setareadatagz": the name, a
// picture file or a text style, none of them for a plain fetch) and answers the preview (BMP
// or zlib data) at width x height; *inverted is sent when not negative and takes the
// service's value; areas (a block of ZoneModele, may be null) is refilled. Null when the
// service gave nothing.
Handle EnvoieZoneModele(uint8_t connection, const char* areaName, const char* picturePath,
                        const ZoneModele* styleArea, int16_t width, int16_t height, int16_t* inverted, Handle areas);
// "validateareadata" with 1 or 0; true when the service said yes.
bool ValideZonesModele(uint8_t connection, int16_t value);
// The template file's bytes ("downloadtemplate"); null on failure.
Handle TelechargeModele(uint8_t connection);
// Sends the file's text, up to a zero byte ("uploadtemplate"); true when the service said yes.
bool TeleverseModele(uint8_t connection, const char* path);
