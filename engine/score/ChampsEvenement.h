// Fields that drawing and hit-testing keep in the spare bytes of an event record.
#pragma once

#include <cstdint>
#include <cstring>
#include "engine/score/EvenementRecord.h"

namespace champs_evenement {
constexpr int kAlteration = 0;  // i8: accidental offset in points
constexpr int kPosition = 1;    // i16 v, i16 h: drawn position stored by drawing
constexpr int kMarge = 5;       // i16 first, i16 last: edge range
constexpr int kGraveur = 9;     // f32: order of the event in the engraver's spacing
constexpr int kCouleur = 13;    // i16: palette colour index, -1 or 0 none
// Bytes kept for the score file. kAlteration doubles as a rest's vertical offset.
constexpr int kTupletDrapeaux = 15;     // bits 0-5: full, bracket, slur, no number, no beam, inverted
constexpr int kTupletDecalageH = 16;    // tuplet symbol horizontal offset
constexpr int kTupletDecalageV = 17;    // tuplet symbol vertical offset
constexpr int kTupletTension = 18;      // tuplet symbol curve tension
constexpr int kTupletValeurV = 19;      // tuplet value vertical offset
constexpr int kHauteurHampe = 20;       // stem height
constexpr int kPointDecalageX = 21;     // dot offsets
constexpr int kPointDecalageY = 22;
constexpr int kDureeAffichee = 23;     // i32: duration shown when a merge lengthened the note, 0 none
constexpr int kXGrave = 56;            // i32: engraved x from the start of the measure's notes
// Bytes 36 to 41 are the chord drawing's caches (engine/stafftypes/AccordsPortee.cpp).
// The tablature line of an event of a staff with a part record: the high byte of its
// tablature position (the second link), 255 for none.
inline uint8_t GetTabLine(const EvenementRecord& e) {
  return static_cast<uint8_t>(static_cast<uint16_t>(e.secondLink) >> 8);
}
inline int16_t Lit16(const EvenementRecord& e, int o) {
  int16_t v;
  std::memcpy(&v, e.rest + o, sizeof v);
  return v;
}
inline void Ecrit16(EvenementRecord& e, int o, int16_t v) { std::memcpy(e.rest + o, &v, sizeof v); }
}  // namespace champs_evenement

// The 16-bit flag word: flags in the low byte, marks in the high byte.
inline uint16_t MotDrapeaux(const EvenementRecord& e) {
  return static_cast<uint16_t>(e.flags | (e.marks << 8));
}
inline bool EvtAvanceTemps(const EvenementRecord& e) { return (e.flags & EvtChaine) == 0; }

inline int8_t GetDecalageAlteration(const EvenementRecord& e) {
  return static_cast<int8_t>(e.rest[champs_evenement::kAlteration]);
}
inline void SetDecalageAlteration(EvenementRecord& e, int8_t v) {
  e.rest[champs_evenement::kAlteration] = static_cast<uint8_t>(v);
}
// A rest's vertical offset, in points upwards from its line; 0 for every other symbol, whose
// byte there is its accidental's offset.
inline int8_t GetDecalageVerticalSilence(const EvenementRecord& e) {
  return e.pitch == HauteurSilence || e.pitch == HauteurSilenceMesure ? GetDecalageAlteration(e) : int8_t{0};
}
inline void GetPositionDessinee(const EvenementRecord& e, int16_t* v, int16_t* h) {
  *v = champs_evenement::Lit16(e, champs_evenement::kPosition);
  *h = champs_evenement::Lit16(e, champs_evenement::kPosition + 2);
}
inline void SetPositionDessinee(EvenementRecord& e, int16_t v, int16_t h) {
  champs_evenement::Ecrit16(e, champs_evenement::kPosition, v);
  champs_evenement::Ecrit16(e, champs_evenement::kPosition + 2, h);
}
inline void GetMargeEvenement(const EvenementRecord& e, int16_t* premier, int16_t* dernier) {
  *premier = champs_evenement::Lit16(e, champs_evenement::kMarge);
  *dernier = champs_evenement::Lit16(e, champs_evenement::kMarge + 2);
}
inline void SetMargeEvenement(EvenementRecord& e, int16_t premier, int16_t dernier) {
  champs_evenement::Ecrit16(e, champs_evenement::kMarge, premier);
  champs_evenement::Ecrit16(e, champs_evenement::kMarge + 2, dernier);
}
inline float GetPositionGraveur(const EvenementRecord& e) {
  float v;
  std::memcpy(&v, e.rest + champs_evenement::kGraveur, sizeof v);
  return v;
}
inline void SetPositionGraveur(EvenementRecord& e, float v) {
  std::memcpy(e.rest + champs_evenement::kGraveur, &v, sizeof v);
}

// Engraved x of the event, written by the engraver's spacing.
inline int32_t GetXGrave(const EvenementRecord& e) {
  int32_t v;
  std::memcpy(&v, e.rest + champs_evenement::kXGrave, sizeof v);
  return v;
}
inline void SetXGrave(EvenementRecord& e, int32_t v) {
  std::memcpy(e.rest + champs_evenement::kXGrave, &v, sizeof v);
}

// Colour index of the event (palette index; -1 or 0 none).
inline int16_t GetCouleurEvenement(const EvenementRecord& e) {
  return champs_evenement::Lit16(e, champs_evenement::kCouleur);
}
inline void SetCouleurEvenement(EvenementRecord& e, int16_t v) {
  champs_evenement::Ecrit16(e, champs_evenement::kCouleur, v);
}

// Marks the tuplet drawing leaves on a symbol: first and last of its tuplet, drawn inverted.
namespace champs_evenement {
constexpr int kNoletPremier = 27;
constexpr int kNoletDernier = 28;
constexpr int kNoletInverse = 29;
constexpr int kEtatChiffrage = 32;  // i32: figured-bass continuation state
constexpr int kHauteurJouee = 30;   // u8: the pitch playback uses, the written one moved by octave lines
constexpr int kTenueLibre = 42;     // u8: 1 the note's tie is open ("let ring"), kept in files
constexpr int kIdScript = 44;       // u32: the id scripts know the event by, 0 none (not in files)
}  // namespace champs_evenement

inline uint32_t GetIdScriptEvenement(const EvenementRecord& e) {
  uint32_t v;
  std::memcpy(&v, e.rest + champs_evenement::kIdScript, sizeof v);
  return v;
}
inline void SetIdScriptEvenement(EvenementRecord& e, uint32_t v) {
  std::memcpy(e.rest + champs_evenement::kIdScript, &v, sizeof v);
}

// An open tie ("let ring"): the note is tied to no other, drawn with a short tie after its head
// and left sounding on.
inline bool EstTenueLibre(const EvenementRecord& e) { return e.pitch >= 0 && e.rest[champs_evenement::kTenueLibre] != 0; }
inline void SetTenueLibre(EvenementRecord& e, bool on) { e.rest[champs_evenement::kTenueLibre] = on ? 1 : 0; }

inline uint8_t GetHauteurJouee(const EvenementRecord& e) { return e.rest[champs_evenement::kHauteurJouee]; }
inline void SetHauteurJouee(EvenementRecord& e, uint8_t v) { e.rest[champs_evenement::kHauteurJouee] = v; }
// The pitch a note sounds at: its played pitch; a rest or symbol keeps its code.
inline int32_t HauteurSonnee(const EvenementRecord& e) {
  return e.pitch >= 0 && GetHauteurJouee(e) <= 127 ? GetHauteurJouee(e) : e.pitch;
}

// Figured-bass continuation of a note: 0 none, 1 before a run of "_" figures (its figures are
// held), 2 a "_" note (reuses the held figures, draws none), 3 the note that ends the run.
enum : int32_t { EtatChiffrageAucun = 0, EtatChiffrageTenu = 1, EtatChiffrageExtension = 2, EtatChiffrageFin = 3 };
inline int32_t GetEtatChiffrage(const EvenementRecord& e) {
  int32_t v;
  std::memcpy(&v, e.rest + champs_evenement::kEtatChiffrage, sizeof v);
  return v;
}
inline void SetEtatChiffrage(EvenementRecord& e, int32_t v) {
  std::memcpy(e.rest + champs_evenement::kEtatChiffrage, &v, sizeof v);
}
