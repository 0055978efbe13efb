// Following one staff's lyrics in the karaoke window: the sung syllable stepped up to the play
// time, its selection in the lyrics box and the staff's band of the scrolling line (the line
// being sung, the syllable centred, the sung text before it).
#pragma once

#include <cstdint>
#include <string>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"

struct KaraokePortee {
  int16_t index = 0;
  PorteeHandle staff = nullptr;
  Handle syllables = nullptr;  // the lyric map of AnalyseParoles
  std::string lyrics;          // the text the offsets count in
  int32_t current = -1;        // offset of the syllable shown as current
  std::string history;         // the text already sung, most recent character first
  int16_t savedVolume = 127;
  int32_t followTime = -1;     // ticks; -1 starts again
  Rect line{};                 // this staff's band of the scrolling line
  int32_t selStart = 0, selEnd = 0;
  bool inBox = false;          // the staff shown in the lyrics box
  bool changed = false;        // the box's selection moved since it was drawn
  // What the band shows: the syllable, the rest of its line, the history before it.
  std::string bandSyllable, bandRest, bandHistory;
};

constexpr int32_t kPasSuiviKaraoke = 2520;
constexpr size_t kHistoriqueKaraoke = 512;

// Brings the staff's display up to the play time (ticks); a time before the last one followed
// starts again from 0 with an empty line and history. window may be null (nothing drawn).
void SuitLectureKaraoke(DialogPtr window, PartitionHandle score, KaraokePortee* k, int32_t time);
// Selects [start, end) of the lyrics, both held to the text and the start moved past control
// characters; visible marks the box for drawing.
void SurligneParolesKaraoke(int32_t start, int32_t end, KaraokePortee* k, bool visible);
// Shows the syllable and the rest of its line in the staff's band (marked for drawing in the
// window); the syllable then joins the history.
void DessineLigneDefilanteKaraoke(DialogPtr window, KaraokePortee* k, const char* syllable, const char* rest);
// Draws the band in the current port: the syllable centred in red over the line in blue, the
// rest after it and the sung text before it, as far as they fit.
void DessineBandeKaraoke(const KaraokePortee& k);
// The staff drawn into the rectangle as one line of music centred on the play time (ticks, play
// order) on the background, with a 2-pixel marker bar in the palette colour at the play position
// (at the centre once the strip has left the score's start). The staff's frame is put back.
void DessinePorteeDefilante(PartitionHandle score, PorteeHandle staff, int16_t scale, const Rect& rect, int32_t time,
                            const RGBColor& background, int16_t markerColour);
// The same strip at a written time of the staff (the play order already mapped).
void DessinePorteeDefilanteEcrite(PartitionHandle score, PorteeHandle staff, int16_t scale, const Rect& rect,
                                  int32_t written, const RGBColor& background, int16_t markerColour);
// Where a strip that wide starts on the staff's line (0 at the score's start) and where its
// marker stands in it.
void CadrageBandePortee(PartitionHandle score, int32_t width, int32_t time, int32_t* start, int32_t* marker);
// The rest of the line after an offset: up to two carriage returns, the end, or 255 bytes.
std::string RestePhraseKaraoke(const std::string& lyrics, int32_t from);
