// The tablature palette ("Tablature", 6032): the kind of tablature entered (0 fretted, 1
// harmonica, 2 accordion; only kinds the front score has), the fret position (the engine's
// note-input value) and harmonic switch, the harmonica's bend (0 to 7) and breath direction.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

void InstallePaletteTablature();
void DessineItemTablature(int16_t item, const Rect* r, int16_t zoom);
int32_t GetTypeTablature();
bool GetFlageoletTablature();
// The setters of the bend and breath direction also choose the harmonica (type 1) or the
// accordion (type 2).
int16_t GetBendTablature();
void SetBendTablature(int16_t bend);
// Bend 14 (the kind unchanged) and bend 15 (harmonica).
void SetBendTablature14();
void SetBendTablature15();
bool IsBendTablature14();
bool IsBendTablature15();
uint8_t GetSensSouffle();
void SetSensSouffleType1(uint8_t v);
void SetSensSouffleType2(uint8_t v);
int16_t GetValeurAccordeon();
void SetValeurAccordeon(int16_t v);
// Harmonic off, fret position 1, string 0.
void ResetTablature();
void RafraichitPaletteTablature();
