// What the page-following scenarios share: a long two-staff score, the notes of the MIDI
// capture, and the play cursor found between two captures.
#pragma once

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Seance.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/stafftypes/StaffTypes.h"
#include "support/FilesAndPrograms.h"
#include "toolkit/memory/IxelMemory.h"

namespace acceptance {

// Two staves of quarters over `mesures` 4/4 bars at the tempo, on the test sequencer's port.
inline bool EcritLongDuo(const std::string& path, int16_t mesures, float tempo) {
  PorteeHandle haut = nullptr;
  DocumentPartition* d = testsupport::NouveauDocumentUnePortee(mesures, &haut);
  if (d == nullptr || haut == nullptr) return false;
  PartitionHandle score = d->currentScore;
  PorteeHandle bas = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
  PorteeHandle t = CreePorteeTempo(score);
  if (bas == nullptr || t == nullptr || !testsupport::AjouteEvenementsPortee(t, {60}, mesures * 161280)) return false;
  SetTempoEvenement(reinterpret_cast<EvenementRecord*>(*(*t)->events), tempo);
  if ((*score)->instruments != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>((*score)->instruments));
  auto* ins = reinterpret_cast<InstrumentRecord*>(IxelNewPtrClear(static_cast<int32_t>(sizeof(InstrumentRecord)), FourCC("inst")));
  if (ins == nullptr) return false;
  (*score)->instruments = ins;
  ins->enService = 1;
  ins->source = FourCC("midi");
  (*score)->instrumentCount = 1;
  (*haut)->instrumentIndex = 0;
  (*bas)->instrumentIndex = 0;
  bool ok = true;
  for (int m = 0; m < mesures && ok; ++m) {
    ok = testsupport::AjouteEvenementsPortee(haut, {72, 74, 76, 77}, 40320) &&
         testsupport::AjouteEvenementsPortee(bas, {48, 43, 48, 43}, 40320);
  }
  return ok && testsupport::EcritEtLibereDocument(path, d);
}

// The note-ons the "-sortiemidi" capture holds (lines "slot tick status data data", in hex).
inline int NotesJouees(const std::string& path) {
  std::ifstream f(path);
  int n = 0;
  for (std::string ligne; std::getline(f, ligne);) {
    std::istringstream l(ligne);
    std::string slot, temps, statut, note, velocite;
    l >> slot >> temps >> statut >> note >> velocite;
    if (!velocite.empty() && std::stoi(statut, nullptr, 16) == 0x90 && std::stoi(velocite, nullptr, 16) > 0) ++n;
  }
  return n;
}

// A box of the window's capture.
struct Zone {
  int x0, x1, y0, y1;
};

// The columns of the zone where `a` is darker than `b` on at least `rangs` rows: a's cursor
// where b has none (the cursor inverts the page under it). A note drawn red in b while it
// sounded, black again in a, is no cursor.
inline std::vector<int> ColonnesCurseur(const Image& a, const Image& b, const Zone& z, int rangs) {
  auto lum = [](uint32_t p) { return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF); };
  auto rouge = [](uint32_t p) { return ((p >> 16) & 0xFF) > 150 && ((p >> 8) & 0xFF) < 110 && (p & 0xFF) < 110; };
  std::vector<int> x;
  for (int c = z.x0; c < z.x1; ++c) {
    int n = 0;
    for (int y = z.y0; y < z.y1; ++y) {
      const size_t i = static_cast<size_t>(y) * a.width + c;
      if (lum(a.pixels[i]) + 150 < lum(b.pixels[i]) && !rouge(b.pixels[i])) ++n;
    }
    if (n >= rangs) x.push_back(c);
  }
  return x;
}

// The box of the staves found, with room above for the bar numbers and the cursor.
inline Zone ZonePortees(const std::vector<PixelStaff>& p) {
  Zone z{100000, 0, 100000, 0};
  for (const PixelStaff& s : p) {
    z.x0 = std::min(z.x0, s.left - 4);
    z.x1 = std::max(z.x1, s.right + 4);
    z.y0 = std::min(z.y0, static_cast<int>(s.Top()) - 30);
    z.y1 = std::max(z.y1, static_cast<int>(s.Bottom()) + 4);
  }
  z.x0 = std::max(z.x0, 0);
  z.y0 = std::max(z.y0, 0);
  return z;
}

}  // namespace acceptance
