// MIDI files: the first byte chooses the file name's extension (low two bits: mid, kar,
// sty) and the mode (bit 2: the single-track body reading of outside readers, bits 3-7 its
// division); the rest is the file. The whole import runs non-interactively. A refused file
// leaves the document's score as it was; a score read is exported as a MIDI file, which the
// import reads again.
#include "FuzzSupport.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "FuzzDocument.h"
#include "engine/stream/FluxMemoire.h"
#include "formats/midi/FichiersMidi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t choix = data[0];
  ++data;
  --size;
  static const char* const kNoms[] = {"in.mid", "in.kar", "in.sty", "in.MID"};
  DocumentPartition* doc = fuzzsupport::NewDocument();
  std::snprintf(doc->path, sizeof doc->path, "%s", fuzzsupport::HomeFile(kNoms[choix & 3]).c_str());
  OuvreFluxTampon(data, static_cast<int32_t>(size));
  bool lu = false;
  if (choix & 4) {
    SetDivisionMidi(choix >> 3);
    DebutLectureMidiExterne(doc->currentScore, nullptr);
    int16_t page = -2;
    FUZZ_CHECK(LitPistesMidi(doc->currentScore, kParolesMidi, true, &page) <= 1);
    FinLectureMidiExterne(doc->currentScore);
    SetDivisionMidi(96);
    lu = true;
  } else {
    PartitionHandle avant = doc->currentScore;
    const int16_t portees = (*avant)->staffCount;
    lu = LitFichierMidi(doc, false, nullptr, false, false);
    if (!lu && doc->currentScore == avant) FUZZ_CHECK((*avant)->staffCount == portees);
    lu = doc->currentScore != nullptr;
  }
  RestaureFlux();
  if (lu && !(choix & 4)) {
    Handle h = IxelNewHandle(0, FourCC("fuzz"));
    OuvreFluxMemoire(h);
    const bool ecrit = ExporteFichierMidi(doc, 1);
    const int32_t n = FermeFluxMemoire();
    if (ecrit && n > 0) {
      std::vector<uint8_t> octets(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + n);
      DocumentPartition* encore = fuzzsupport::NewDocument();
      std::snprintf(encore->path, sizeof encore->path, "%s", fuzzsupport::HomeFile("again.mid").c_str());
      OuvreFluxTampon(octets.data(), n);
      FUZZ_CHECK(LitFichierMidi(encore, false, nullptr, false, false));
      RestaureFlux();
      fuzzsupport::FreeDocument(encore, true);
    }
    IxelDisposeHandle(h);
  }
  fuzzsupport::FreeDocument(doc, lu);
  return 0;
}
