// The chord-diagram library: the next-fingering search on one record (its best shape already
// in the list, as the neck editor's next-fingering command has it; the aim is under 16 ms), the
// fingering of a neck's chords of every root and kind (what a neck's first use costs in part),
// and reading a 2000-record chord file as the start-up does (aim: under 20 ms).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/diagrams/Diagrams.h"
#include "engine/stream/Stream.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

void Guitare() {
  LibereNecks();
  NeckRecord n{};
  n.ID = 1001;
  n.stringCount = 6;
  const int16_t cordes[6] = {64, 59, 55, 50, 45, 40};
  for (int i = 0; i < 6; ++i) n.strings[i] = CordeNeck{cordes[i], 24, 0};
  AjouteNeck(&n);
}

AccordRecord Accord(int root, int accidental, int third, int seventh) {
  AccordRecord r{};
  r.chord.neck = 1001;
  r.chord.RootNote = static_cast<uint8_t>(root);
  r.chord.Accidental = static_cast<uint8_t>(accidental);
  r.chord.Third = static_cast<int16_t>(third);
  r.chord.Seventh = static_cast<int16_t>(seventh);
  r.chord.Ninth = 2;
  r.chord.Octave = 4;
  r.firstFret = 1;
  return r;
}

void BM_NextFingeringOfOneRecord(benchmark::State& state) {
  Guitare();
  AccordRecord premier = Accord(0, 2, 0, 2);
  CalculeDoigteAccord(nullptr, &premier, -1, false);
  Handle liste = IxelNewHandle(static_cast<int32_t>(sizeof(AccordRecord)), FourCC("bnch"));
  *reinterpret_cast<AccordRecord*>(*liste) = premier;
  for (auto _ : state) {
    AccordRecord r = Accord(0, 2, 0, 2);
    benchmark::DoNotOptimize(CalculeDoigteAccord(liste, &r, -1, false));
  }
  IxelDisposeHandle(liste);
  LibereNecks();
}

// Twelve roots (sharps), four kinds: major, minor, dominant seventh, minor seventh.
void BM_FingerFortyEightChords(benchmark::State& state) {
  Guitare();
  const int lettres[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
  const int alterations[12] = {2, 1, 2, 1, 2, 2, 1, 2, 1, 2, 1, 2};
  for (auto _ : state) {
    Handle liste = nullptr;
    for (int k = 0; k < 4; ++k)
      for (int i = 0; i < 12; ++i) {
        AccordRecord r = Accord(lettres[i], alterations[i], k % 2 == 0 ? 0 : -1, k < 2 ? 2 : -1);
        if (CalculeDoigteAccord(liste, &r, -1, false)) {
          const int32_t n = GetNbAccordsAlloue(&liste);
          reinterpret_cast<AccordRecord*>(*liste)[n] = r;
        }
      }
    benchmark::DoNotOptimize(GetNbAccords(liste));
    LibereListeAccords(&liste);
  }
  LibereNecks();
}

void BM_ReadTwoThousandRecords(benchmark::State& state) {
  Guitare();
  Handle liste = nullptr;
  for (int i = 0; i < 2000; ++i) {
    const int32_t n = GetNbAccordsAlloue(&liste);
    AccordRecord& r = reinterpret_cast<AccordRecord*>(*liste)[n];
    r = Accord(i % 7, 2, 0, 2);
    std::snprintf(r.chord.name, sizeof r.chord.name, "Chord %d", i);
    TexteVersDiagramme(i % 2 ? "x32010" : "133211", &r);
    r.key = SignatureAccord(&r);
  }
  Handle octets = IxelNewHandle(0, FourCC("bnch"));
  OuvreFluxMemoire(octets);
  WriteListeDiagrammes(liste, -1);
  const int32_t taille = FermeFluxMemoire();
  for (auto _ : state) {
    OuvreFluxTampon(*octets, taille);
    Handle lu = ReadListeDiagrammes();
    RestaureFlux();
    benchmark::DoNotOptimize(GetNbAccords(lu));
    IxelDisposeHandle(lu);
  }
  IxelDisposeHandle(octets);
  LibereListeAccords(&liste);
  LibereNecks();
}

BENCHMARK(BM_NextFingeringOfOneRecord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FingerFortyEightChords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTwoThousandRecords)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
