// A two-staff score for the page exports: a treble and a bass staff under a brace in D major
// and 4/4, `measures` measures of quarters with heads on the staff and on ledger lines above
// and below it, a title and a composer; each head's staff step is given apart from the
// drawing code, from its pitch and clef.
#pragma once

#include <cstdio>
#include <string>

#include "engine/editing/LignesParoles.h"
#include "engine/score/Armure.h"
#include "engine/text/OSTTEXT.h"
#include "support/PartitionPiano.h"

namespace testsupport {

// D5, A5 (a ledger above), C#6 (two), C#4 (one below); D3, C#4 (one above), E2 (one below), G2.
inline constexpr int kAigusLignes[4] = {74, 81, 85, 61};
inline constexpr int kGravesLignes[4] = {50, 61, 40, 43};
inline constexpr char kTitreLignes[] = "Sonatina in D";
inline constexpr char kCompositeurLignes[] = "Clara Weber";

// Half spaces above the staff's bottom line (E4 in the treble clef, G2 in the bass clef) of a
// pitch of the D major scale.
inline int PasPortee(int pitch, bool treble) {
  static const int kDegre[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};  // sharps on the note below
  const int diatonique = (pitch / 12 - 1) * 7 + kDegre[pitch % 12];
  return diatonique - (treble ? 4 * 7 + 2 : 2 * 7 + 4);
}

// lyrics (UTF-8), when given, go under the treble staff's first measure.
inline DocumentPartition* GenerePartitionLignes(int16_t measures, const char* lyrics = nullptr) {
  ArmureRecord re{};
  InitArmure(2, ModeMajeur, &re);
  DocumentPartition* doc = GenereDeuxPortees(measures, kAigusLignes, kGravesLignes, &re);
  if (doc == nullptr) return doc;
  PartitionHandle score = doc->currentScore;
  PorteeHandle aigu = score != nullptr && (*score)->staffCount > 0 ? (*score)->staves[0] : nullptr;
  if (lyrics != nullptr && aigu != nullptr) {
    (*aigu)->lyricsFlag = 1;
    InsertTextBlock(aigu, 0, 0, BlocTexteParoles, lyrics, nullptr);
    ElargitMesuresParolesPartition(score);
  }
  std::snprintf(doc->fichier.titles[0].text, sizeof doc->fichier.titles[0].text, "%s", kTitreLignes);
  std::snprintf(doc->fichier.titles[1].text, sizeof doc->fichier.titles[1].text, "%s", kCompositeurLignes);
  return doc;
}

// The score written to the native file; false when it did not write.
inline bool EcritPartitionLignes(const std::string& path, int16_t measures, const char* lyrics = nullptr) {
  DocumentPartition* doc = GenerePartitionLignes(measures, lyrics);
  return doc != nullptr && doc->currentScore != nullptr && EcritEtLibereDocument(path, doc);
}

}  // namespace testsupport
