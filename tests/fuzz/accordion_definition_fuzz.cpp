// Fuzz entry point of the accordion definition files: the bytes as a text definition. What is
// read holds terminated texts, written and read again it writes the same text, and every
// position it gives stays within its columns and rows.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/instruments/Instruments.h"
#include "engine/instruments/Accordeon.h"
#include "fuzz/FuzzSupport.h"

namespace {

// An unopenable file gives the same empty string as an empty one, so the final comparison relies
// on the checked writes before it.
std::string Lit(const std::string& path) {
  std::string t;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char b[4096];
    size_t n;
    while ((n = std::fread(b, 1, sizeof b, f)) > 0) t.append(b, n);
    std::fclose(f);
  }
  return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Home();
  const std::string chemin = fuzzsupport::HomeFile("model.acc");
  FUZZ_CHECK(fuzzsupport::WriteFile(chemin, data, size));
  DefinitionAccordeon d;
  // The non-zero fill makes the terminator checks meaningful: a final byte that the reader left
  // unwritten would still hold 0x5A and fail.
  std::memset(&d, 0x5A, sizeof d);
  // Reading must succeed for every input, even an empty one; there is no refusal path here.
  FUZZ_CHECK(LitFichierAccordeon(chemin.c_str(), &d));
  FUZZ_CHECK(d.NomFr[63] == 0 && d.NomGb[63] == 0 && d.Comment[254] == 0 && d.LibMainGauche[254] == 0);
  for (const auto& ligne : d.mainGauche)
    for (const auto& b : ligne) FUZZ_CHECK(b.pousse.notes[35] == 0 && b.tire.nom[11] == 0);
  for (int16_t pitch = 0; pitch < 128; ++pitch) {
    int16_t colonne = 0, rangee = 0, sens = 0;
    if (ChercheBouton(&d, pitch, 0, 0, &colonne, &rangee, &sens)) {
      FUZZ_CHECK(colonne >= 0 && colonne < 16 && rangee >= 0 && rangee < 3 && (sens == 1 || sens == 2));
      // The lookup must invert the search. Row 1 with direction 2 gives row byte 0x11, and column
      // 3 with a BaseNum of 1 gives button 4.
      FUZZ_CHECK(NoteDePositionDefinition(&d, static_cast<uint8_t>(rangee | (sens == 2 ? 0x10 : 0)),
                                          static_cast<uint8_t>(d.BaseNum + colonne)) == pitch);
    }
    uint8_t octetRangee = 0, bouton = 0;
    if (PremierePositionDefinition(&d, pitch, &octetRangee, &bouton) >= 0) FUZZ_CHECK((octetRangee & 0x0F) < 3);
  }
  int16_t notes[7];
  FUZZ_CHECK(NotesBoutonBasseDefinition(&d, d.mainGauche[0][0].pousse.nom, notes) <= 6);
  const std::string copie = fuzzsupport::HomeFile("copy.acc"), copie2 = fuzzsupport::HomeFile("copy2.acc");
  FUZZ_CHECK(EcritFichierAccordeon(copie.c_str(), &d));
  DefinitionAccordeon relu{};
  FUZZ_CHECK(LitFichierAccordeon(copie.c_str(), &relu));
  FUZZ_CHECK(EcritFichierAccordeon(copie2.c_str(), &relu));
  // The two written copies are compared, not the input, because arbitrary bytes need not be laid
  // out as the writer would lay them out.
  FUZZ_CHECK(Lit(copie) == Lit(copie2));
  return 0;
}
