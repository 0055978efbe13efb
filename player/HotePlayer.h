// The player's requests to its host (the information page, the mail link, the version line),
// the host's stand-in services of this program, the player's strings and small services.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "toolkit/core/IxelTypes.h"

struct PlayerInstance;

// The host services: every address request is refused (-1), the status line and the Firefox
// opener do nothing, there is no user agent (0).
int16_t HostGetURL(void* host, const char* address, const char* target);
void HostStatus(void* host, const char* text);
int16_t HostUserAgent(void* host, char* buffer, size_t size);
int16_t HostOpenFirefox(void* host, const char* path);
void GetVersionPlayer(char* buffer, size_t size);

// Every byte but the unreserved ones and those of keep percent-encoded.
std::string EncodeUrlPlayer(const std::string& s, const char* keep);

// The information page's server ("" when no server is set) and its address.
std::string AdresseInfoPlayer();
// "home=1", then "&" and what follows the page address's first "?".
std::string RequeteInfoPlayer(const char* pageAddress);
// The query with the computer, the base location and the version added.
std::string RequeteEtenduePlayer(const char* query, const char* baseLocation, const char* version);

void NPN_GetURL(PlayerInstance* instance, const char* baseUrl, const char* query, bool newWindow);
void PlugInInfo(PlayerInstance* instance);
void PlugInMailAuteur(PlayerInstance* instance);
// "Software version %s, Sound base %s,compiled %s %s".
std::string LigneVersionPlayer();
void PlugInVersionStatus(PlayerInstance* instance);
// The string list of the interface language, and its entry n unconverted.
int16_t ListeChainesPlayer(int16_t language);
const char* ChainePlayer(int16_t n);
void LaissePasserEvenements();
void GetMousePlayer(PlayerInstance* instance, Point* where);
void SetPlayerCourant(PlayerInstance* instance);
PlayerInstance* GetPlayerCourant();

// The about box's text: title, subtitle, comment and the version lines, paragraphs apart.
std::string TexteAProposPlayer(const PlayerInstance* instance);
// The box's size for the text: its widest line + 16 by its height + 60.
Point TailleAProposPlayer(const PlayerInstance* instance);
// Opens the about box: drawn over the page area, or dialog 301 when it does not fit there.
void PlugInAbout(PlayerInstance* instance);
void DessineAProposPlayer(PlayerInstance* instance);
// The sound settings of the program running as a single-document player: 44100 Hz, 16 bits,
// stereo, 2048 voices, quality 2, effects on, 440 Hz; a 262144-byte buffer and MIDI effects.
void ReglagesSonPlayer();
