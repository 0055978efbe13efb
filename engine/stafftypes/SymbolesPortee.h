// What the staff symbol drawing shares: the music-font services through their hook table,
// the staff's drawing metrics, the symbol fields it reads and the process-wide drawing state.
#pragma once

#include <cstdint>

#include "engine/score/ChampsEvenement.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

struct PortRecord;

// Music font of the staff (or the plain music font) at size points.
void PoliceSymboles(PorteeHandle staff, int16_t size);
void CaractereSymbole(int16_t code);
// A microtonal accidental kind at the pen (strokes at size, points / 72).
void AlterationSymbole(int32_t kind, float size);
void ChaineSymboles(const char* codes);
float LargeurSymbole(int16_t code);
struct TextStyle;
void TexteStylePortee(const char* text, int32_t length, const Rect* r, int16_t justification,
                      const TextStyle* style);
void SilenceCourtSymbole(int32_t ticks);
// The marks of event n's slot through the drawing hook; the pen and colour kept.
void MarquesSymbole(PorteeHandle staff, int32_t n, const EvenementRecord* event, bool onTablature, int16_t slot,
                    float x, float y);
// The ties and slurs of event n's slot through the drawing hook; the pen and colour kept.
void LiaisonsSymbole(PorteeHandle staff, int32_t measureX, int32_t n, const EvenementRecord* event, bool onTablature,
                     int16_t slot);
// The written diatonic step of a note at the time and the accidental kind it shows.
int16_t DegreNoteEcrite(PorteeHandle staff, const EvenementRecord* note, int32_t time, uint8_t* kind);
PortRecord* OffscreenSymboles();

// The music size in points (a size of 0 or below counts as 72) and the staff metrics in
// screen units.
int16_t TailleMusiquePortee(PorteeHandle staff);
// Inline: the marks and the note heights ask them for every note (the line spacing and head
// width are layout values 1 and 0).
inline float InterligneEcranPortee(PorteeHandle staff) {
  return staff == nullptr || *staff == nullptr ? 0.0f : (*staff)->layoutValues[1];
}
inline float LargeurTeteEcranPortee(PorteeHandle staff) {
  return staff == nullptr || *staff == nullptr ? 0.0f : (*staff)->layoutValues[0];
}
// y of the bottom staff line.
inline int32_t YBasePortee(PorteeHandle staff) {
  if (staff == nullptr || *staff == nullptr) return 0;
  return (*staff)->frame.top + (*staff)->formesBande.ligneBaseEcran;
}
// Index of the top line counted from the bottom line (4 on five lines, 3 on plainchant).
int16_t LigneHautPortee(PorteeHandle staff);
// Whether staff line n (bottom line 0, -5 to 10) is drawn as a staff line.
bool LigneDessineePortee(PorteeHandle staff, int32_t n);

// Symbol fields.
inline uint8_t FormeSymbole(const EvenementRecord& e) { return e.style; }
// Scale in percent; 0 counts as 100.
inline int32_t EchelleSymbole(const EvenementRecord& e) { return e.volume == 0 ? 100 : e.volume; }
inline int8_t HauteurHampeSymbole(const EvenementRecord& e) {
  return static_cast<int8_t>(e.rest[champs_evenement::kHauteurHampe]);
}
inline bool PointsInversesSymbole(const EvenementRecord& e) { return (e.flags & 0x40) != 0; }
inline bool ParenthesesSymbole(const EvenementRecord& e) { return ((e.marks >> 5) & 1) != 0; }

// Extent of what the symbol drawing drew (process-wide, screen units).
struct EtendueDessin {
  float xMin, xMax, yMin, yMax;
};
EtendueDessin* GetEtendueSymboles();
EtendueDessin* GetEtendueHampes();
void ElargitEtendue(EtendueDessin* e, float x, float y);

// Parts of ResetDessinSymboles.
void ResetListeHampes();
void ResetSubdivisionLigatures();
void ResetPicturesRepetition();
