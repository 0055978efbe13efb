// Horizontal geometry of measures, times and events on the current view's
// layout: positions in view units (72 per inch scaled by the view resolution).
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/score/LongRect.h"
#include "engine/score/PorteeOps.h"

// std::lround of the float as 32 bits; below 2^24 without the library call (the part past the
// truncation is exact there).
inline int32_t ArrondiProche(float v) {
  if (!(v > -16777216.0f && v < 16777216.0f)) return static_cast<int32_t>(std::lround(v));
  const int32_t t = static_cast<int32_t>(v);
  const float reste = v - static_cast<float>(t);
  return reste >= 0.5f ? t + 1 : reste <= -0.5f ? t - 1 : t;
}

// Ticks and view units.
int32_t TempsToUnitesX(PartitionHandle score, int32_t t);
int32_t UnitesXVersTemps(PartitionHandle score, int32_t u);

// x of a time.
int32_t GetXOfTemps(PartitionHandle score, int32_t t);
// The xs of n times of measure m, each as GetXOfTemps gives it, the measure read once.
void GetXsOfTempsMesure(PartitionHandle score, int32_t m, const int32_t* times, int32_t n, int32_t* xs);
// As GetXOfTemps, but one tick before a measure start gives its bar line.
int32_t GetXOfTempsSurBarre(PartitionHandle score, int32_t t);
// As GetXOfTemps without recomputation and without the engraver.
int32_t GetXOfTempsMiseEnPage(PartitionHandle score, int32_t t);
// The bar line when t is a measure start, else GetXOfTemps.
int32_t GetXOfTempsEx(PartitionHandle score, int32_t t);
// x of the playback position: across the whole measure unless precision is asked for.
int32_t GetXPositionMusicale(PartitionHandle score, int32_t t, bool precis);

// Time and measure under x.
int32_t GetTempsOfX(PartitionHandle score, int32_t x);
int32_t GetMesureAtX(PartitionHandle score, int32_t x);

// Measure starts and widths, extrapolated past the last measure.
int32_t GetXDebutMesure(PartitionHandle score, int32_t n);
int32_t GetXDebutNotesMesure(PartitionHandle score, int32_t n);
int32_t GetLargeurMesure(PartitionHandle score, int32_t n);
int32_t TicksVersLargeurMesure(PartitionHandle score, int32_t d, int32_t n);
int32_t GetLargeurGroupeSilence(PartitionHandle score, int32_t n);

// Layout fields of measure n of the current view's layout table.
int32_t GetDecalageNotesMesure(PartitionHandle score, int32_t n);
int32_t GetDecalageNotesMesureBrut(PartitionHandle score, int32_t n);
int32_t GetDecalageNotesApresEntete(PartitionHandle score, int32_t n);
int32_t GetLargeurEnteteMesure(PartitionHandle score, int32_t n);
int32_t GetEspaceDebutMesure(PartitionHandle score, int32_t n);
int32_t GetEspaceFinMesure(PartitionHandle score, int32_t n);
int32_t GetEspaceFinMesureBrut(PartitionHandle score, int32_t n);
int32_t GetLargeurNotesMesure(PartitionHandle score, int32_t n);
int32_t GetFacteurLargeurMesure(PartitionHandle score, int32_t n);
uint32_t GetValeurMiseEnPageMesure(PartitionHandle score, int32_t n);
bool EstMesureDebutLigne(PartitionHandle score, int32_t n);

// Rescales the rectangle's extent from the view-mode-0 to the view-mode-1 layout.
void AdapteRectLargeurMesure(PorteeHandle staff, int32_t n, int32_t offset, LongRect* rect);

// Window coordinates of the document's current score.
int32_t ConvertitXVueFenetre(DocumentPartition* doc, int32_t x);
int32_t GetXDebutNotesMesureVue(DocumentPartition* doc, int32_t n);
int32_t GetXDebutMesureVue(DocumentPartition* doc, int32_t n);
int32_t GetXFinMesureVue(DocumentPartition* doc, int32_t n);
int32_t GetXOfTempsDocument(DocumentPartition* doc, int32_t t);

// x of event n of a staff.
int32_t GetXEvenement(PorteeHandle staff, int32_t n);
// While one lives, the events and the layout stay as they are: each event's x is computed
// once (per staff and resolution), each time's measure and x within it once for all staves.
struct XEvenementsFiges {
  XEvenementsFiges();
  ~XEvenementsFiges();
  XEvenementsFiges(const XEvenementsFiges&) = delete;
  XEvenementsFiges& operator=(const XEvenementsFiges&) = delete;
};
int32_t GetXEvenementVue(PorteeHandle staff, int32_t n);
void GetXEtendueSymbole(PorteeHandle staff, int32_t n, int32_t* x, int32_t* y);
int32_t GetXEvenementDocument(PorteeHandle staff, int32_t n);
