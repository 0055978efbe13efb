// The MusicXML writer's state and output primitives, shared by its files. Internal to
// formats/musicxml.
#pragma once

#include <cstdint>
#include <locale.h>
#include <string>

#include "formats/musicxml/ExportMusicXMLInternal.h"

namespace ecriturexml {

// Writer state, one set per export.
struct EtatEcriture {
  Handle out = nullptr;
  int32_t capacity = 0;
  int32_t used = 0;
  int16_t depth = 0;
  bool failed = false;
  std::string line;  // the format buffer: grows with the line
  bool firstTempo = false;
  int32_t beamSlots[6] = {};
  uint32_t tieSlots[6] = {};
  uint32_t slurSlots[6] = {};
  int32_t groupNumber = 1;
  bool syllableOpen[2][16] = {};  // a word begun and not ended, per staff of the part and verse
  double k = 1.0;
  double mm40 = 10.0;
  bool imagesAsFiles = false;
  std::string imagesFolder;
};
extern EtatEcriture gW;

// The C locale the numbers are formatted in.
locale_t LocaleC();
void Out(const char* bytes, int32_t n);
// A line at the current depth of tabs.
void OutLine(const char* text);
__attribute__((format(printf, 1, 2))) void OutLineF(const char* format, ...);
// A line, then one level deeper.
__attribute__((format(printf, 1, 2))) void OutOpenF(const char* format, ...);
void OutOpen(const char* text);
// One level up, then the line.
void OutClose(const char* text);
// The program's processing instruction, whole or its opening and closing halves.
__attribute__((format(printf, 1, 2))) void OutPI(const char* format, ...);
__attribute__((format(printf, 1, 2))) void OutPIOpen(const char* format, ...);
__attribute__((format(printf, 1, 2))) void OutPIClose(const char* format, ...);
void OutBase64(const uint8_t* bytes, int32_t n);
// An escaped copy of a model text.
std::string Texte(Handle h);
// Points in tenths of the staff space the writer's scaling gives.
double Tenths(double v);
int32_t ArrondiEcriture(double v);
int32_t FontPoints(double f);
// A font's family name, escaped ("Times New Roman" for none).
std::string FontName(int32_t font);

inline constexpr const char* kSteps[7] = {"C", "D", "E", "F", "G", "A", "B"};
inline constexpr int32_t kSemitones[7] = {0, 2, 4, 5, 7, 9, 11};
inline constexpr int32_t kStepOfClass[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
inline constexpr int32_t kAlterOfClass[12] = {0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0};

// The score header: the credits, the pages' pictures and graphics, the part list.
void WriteCredits(const ExportScore* s);
void WritePictures(const ExportScore* s);
void WritePageGraphics(const ExportScore* s);
void WritePartList(const ExportScore* s);

}  // namespace ecriturexml
