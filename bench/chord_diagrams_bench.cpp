// The chord-diagram library: the next-fingering search on one record (its best shape already
// in the list, as the neck editor's next-fingering command has it; the aim is under 16 ms), the
// fingering of a neck's chords of every root and kind (what a neck's first use costs in part),
// and reading a 2000-record chord file as the start-up does (aim: under 20 ms).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/chords/NotesAccords.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/diagrams/DiagrammesNecks.h"
#include "engine/diagrams/DoigtesDiagrammes.h"
#include "engine/diagrams/Manches.h"
#include "engine/stream/FluxMemoire.h"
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

// A neck's first use with an empty library: its 161 chords generated into one list, each
// fingered against the shapes chosen before it (aim: under 1 s). The fingerings are checked
// against a search that tests the duplicates for every candidate, in the same order.
bool MemesFormes(const AccordRecord& a, const AccordRecord& b) {
  return a.firstFret == b.firstFret && a.NumberOfFingers == b.NumberOfFingers &&
         std::memcmp(a.fingers, b.fingers, sizeof a.fingers) == 0 && std::memcmp(a.frets, b.frets, 6) == 0;
}

// The search as first written: every candidate built, checked against the list, then scored.
bool Reference(Handle liste, AccordRecord* r) {
  const int16_t open[6] = {40, 45, 50, 55, 59, 64};
  PartieAccord c = r->chord;
  c.Octave = 0;
  int16_t notes[5];
  CalcNotesDefAccord(&c, notes, false);
  int8_t cand[6] = {}, best[6] = {};
  int32_t bestScore = 0, bestPos = -1;
  AccordRecord essai = *r;
  for (int32_t pos = 0; pos < 12; ++pos) {
    for (int32_t code = 0; code < 15625; ++code) {
      // The same order as the recursion: string 0 varies slowest, -1 first.
      int32_t k = code;
      for (int32_t s = 5; s >= 0; --s) {
        cand[s] = static_cast<int8_t>(k % 5 - 1);
        k /= 5;
      }
      essai.NumberOfFingers = 0;
      std::memset(essai.frets, 0, 6);
      if (!ConstruitDoigtesDiagramme(6, pos, cand, &essai)) continue;
      bool doublon = false;
      for (int32_t i = 0; i < GetNbAccords(liste) && !doublon; ++i) {
        const AccordRecord& d = reinterpret_cast<const AccordRecord*>(*liste)[i];
        if (d.chord.neck != essai.chord.neck || d.NumberOfFingers != essai.NumberOfFingers) continue;
        bool tous = true;
        for (int32_t f = 0; f < essai.NumberOfFingers && tous; ++f) {
          bool vu = false;
          for (int32_t g = 0; g < d.NumberOfFingers && !vu; ++g) vu = std::memcmp(d.fingers[g].bytes, essai.fingers[f].bytes, 3) == 0;
          tous = vu;
        }
        doublon = tous;
      }
      const int32_t note = NoteDoigte(notes, open, 6, pos, cand);
      if (note > bestScore && !doublon) {
        bestScore = note;
        bestPos = pos;
        std::memcpy(best, cand, 6);
      }
    }
  }
  if (bestScore < 1) return false;
  std::memset(r->frets, 0, 6);
  return ConstruitDoigtesDiagramme(6, bestPos, best, r);
}

void BM_GenerateNeckDiagrams(benchmark::State& state) {
  Guitare();
  Handle liste = nullptr;
  for (auto _ : state) {
    liste = IxelNewHandle(0, FourCC("bnch"));
    benchmark::DoNotOptimize(GenereDiagrammesNeck(&liste, 1001));
    state.PauseTiming();
    LibereListeAccords(&liste);
    state.ResumeTiming();
  }
  // Checked once, untimed: the same shapes as the reference search, chord by chord.
  liste = IxelNewHandle(0, FourCC("bnch"));
  GenereDiagrammesNeck(&liste, 1001);
  Handle ref = IxelNewHandle(0, FourCC("bnch"));
  int32_t differentes = 0;
  for (int32_t i = 0; i < GetNbAccords(liste); ++i) {
    const int32_t n = GetNbAccordsAlloue(&ref);
    AccordRecord& r = reinterpret_cast<AccordRecord*>(*ref)[n];
    r.chord = reinterpret_cast<const AccordRecord*>(*liste)[i].chord;
    AccordRecord copie = r;
    Reference(ref, &copie);
    reinterpret_cast<AccordRecord*>(*ref)[n] = copie;
    if (!MemesFormes(copie, reinterpret_cast<const AccordRecord*>(*liste)[i])) ++differentes;
  }
  state.counters["chords"] = GetNbAccords(liste);
  state.counters["different_from_reference"] = differentes;
  if (differentes != 0) state.SkipWithError("fingerings differ from the reference search");
  LibereListeAccords(&ref);
  LibereListeAccords(&liste);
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
BENCHMARK(BM_GenerateNeckDiagrams)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadTwoThousandRecords)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
