// The karaoke window (dialog 1037, modal): the lyrics of the sung staves while the score
// plays, the sung syllable highlighted, with the tempo, text size, transposition and volume
// changed by keys and their items; Karaoke.cfg keeps its area and sizes.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/events/IxelEvents.h"

struct DocumentPartition;

constexpr int16_t kDialogueKaraoke = 1037;
constexpr int16_t kChainesKaraoke = 6112;

// Runs the window until it is closed; true when the user asked to stop (the close-and-stop
// button, Escape), false when closed with item 1 or, with stopWithPlayback, when playback
// ended. False at once when no staff has lyrics. The tempo, the staves' volumes and the
// transposition are given back at closing.
bool FenetreKaraoke(DocumentPartition* doc, bool stopWithPlayback, bool offerRecording, bool askStaff);

// True when a staff of the document's score has lyrics to show.
bool APorteeParolesKaraoke(DocumentPartition* doc);

// The open window, for its key filter and for inspection.
bool IsKaraokeOuvert();
// Every staff of the window followed up to the play time (ticks); nothing for a negative time.
void MajKaraoke(DialogPtr window, int32_t time);
// The window's key filter: true when the key is taken.
bool ToucheKaraoke(const EventRecord* event);
int16_t NbPorteesKaraoke();
// The next-staff button shows (several staves).
bool BoutonPorteeSuivanteKaraoke();
int16_t PorteeCouranteKaraoke();
int16_t TailleCarCouranteKaraoke();
bool ParolesCentreesKaraoke();
// The current staff's lyrics text and its sung syllable (offset, -1 for none).
std::string TexteParolesKaraoke();
int32_t SyllabeKaraoke(int16_t* length);
