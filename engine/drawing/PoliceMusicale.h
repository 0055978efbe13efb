// The music-symbol font "SQuarvel" and the drawing of music characters through the
// character set of a staff: font and size selection, single characters, strings and
// rotated characters, widths, time-signature digits, rotated pen moves and the staff's
// glyph-based metrics.
#pragma once

#include <cstdint>

#include "engine/layout/NumeroPoliceMusicale.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelFloatGeometry.h"

// The set in use (-1: the plain music-symbol font) and the base size in screen units.
extern int16_t JeuCourant;
extern int16_t TailleJeu;


// Finds the family; alert 384 when it is missing or not the expected one.
void InitPoliceMusicale();
// 63574 stands for the music-symbol font; returns the size.
float SetTextFontSize(int16_t font, float size);
void SetPoliceMusicaleTaille(float size);
void SetPoliceMusicaleMetriques(int16_t size);
// The staff's set (or none) at the size in document units.
void ChoisitPolice(PorteeHandle staff, int16_t size);
int16_t GetTailleJeu();
int16_t SetTailleJeu(int16_t size);
// The font DessineCaractereJeu would use for the code (-1: the music font, or no set).
int16_t ChoisitPoliceCaractere(int16_t code);
// What drawing the codes through the current set depends on (the set, its base size, the music
// font, each code's entry), as 3 + 5 values a code written to out; the count written, or -1 when
// room is short.
int32_t EtatGlyphesJeu(const uint8_t* codes, int32_t n, int16_t* out, int32_t room);

void DessineCaractereJeu(int16_t code);
void DessineCaractereJeuAngle(int16_t code, int16_t angle);
void DessineChaineJeu(const char* codes);
void DessineCaractereAngle(int16_t code, int16_t angle);
void DessineTexteHalo(const char* text);

int16_t LargeurCaractereJeu(int16_t code);
int16_t LargeurChiffrage(const char* text);

void GetPlumeTournee(PointF* out, const Rect* r, float angle);
void MoveTourne(float angle, float dx, float dy);
void LineTourne(float angle, float dx, float dy);
void MoveToTourne(const Rect* r, float angle, float x, float y);
void LineToTourne(const Rect* r, float angle, float x, float y);

void MajMetriquesMusicalesPortee(PorteeHandle staff);
void SetModeMetriques(uint8_t on);
uint8_t GetModeMetriques();
