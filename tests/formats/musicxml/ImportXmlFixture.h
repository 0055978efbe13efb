// The MusicXML import tests' fixture: a document to import into, the notes of a score and
// those the independent reader lists, and the builders of small one-part files.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "formats/musicxml/DocumentXmlFixture.h"
#include "engine/files/ActionsMesures.h"
#include "engine/files/Chargement.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/links/OstLiaison.h"
#include "engine/files/DocumentFichier.h"
#include "engine/files/EcritureNative.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Recalcul.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/text/MesureTexte.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/chords/Chords.h"
#include "engine/chords/Dynamiques.h"
#include "engine/diagrams/Diagrams.h"
#include "engine/dynamics/Dynamics.h"
#include "engine/links/OstLiaisonCoule.h"
#include "engine/score/ParamVoix.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/utils/EngineUtils.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/score/Armure.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Clef.h"
#include "engine/score/Document.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Tablature.h"
#include "engine/layout/Vues.h"
#include "engine/layout/EntetesMesures.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/layout/AjustementPages.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/ModesVue.h"
#include "engine/drawing/SignesGroupes.h"
#include "engine/drawing/ObjetGraphique.h"
#include "toolkit/images/IxelImageCodec.h"
#include "toolkit/drawing/IxelRects.h"
#include "engine/editing/ActionsMesure.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/TableMesures.h"
#include "engine/score/PreserveObjets.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MetriquesPages.h"
#include "engine/files/ObjetsGraphiquesPage.h"
#include "engine/samples/Samples.h"
#include "engine/text/Text.h"
#include "formats/musicxml/ExportMusicXML.h"
#include "formats/musicxml/ImportMusicXML.h"
#include "formats/musicxml/ImportMusicXMLInternal.h"
#include "formats/musicxml/XMLTree.h"
#include "support/PagesMiseEnPage.h"
#include "support/ScoreHelpers.h"
#include "support/FilesAndPrograms.h"
// Documents are freed with their instruments, as the program frees them.
#include "support/ModelObservers.h"
#include "support/TempFolder.h"
#include "support/TestEnvironment.h"
#include "toolkit/memory/IxelMemory.h"

namespace importxml {

// (staff index, start, duration, pitch) of every note of the score.
using Note = std::tuple<int, int, int, int>;

// The name is relative to the corpus folder and may include a subfolder.
inline std::string Fixture(const std::string& name) {
  return testsupport::SourceDir() + "/tests/corpus/musicxml/" + name;
}

// Tests import a file, then compare Notes with Oracle: both return the same tuples in the same
// sorted order, so a plain vector comparison is enough.
class ImportXml : public musicxmltest::DocumentXml {
 protected:
  PartitionHandle Score() const { return doc->currentScore; }
  // The length is passed along with the text, which therefore needs no terminator.
  bool Import(const std::string& text) { return ImportMusicXML(doc, text.data(), text.size()); }
  // Works on the score it is given rather than the current one, so two scores can be compared.
  // Rests and other events with a negative pitch are left out.
  static std::vector<Note> Notes(PartitionHandle score) {
    std::vector<Note> v;
    for (int s = 0; s < (*score)->staffCount; ++s) {
      PorteeHandle staff = (*score)->staves[s];
      const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
      for (int32_t i = 0; i < (*staff)->eventCount; ++i)
        // A silent twin carries a second tie or slur end and sounds nothing.
        if (ev[i].pitch >= 0 && !(ev[i].velocity == 0 && ev[i].volume == 0))
          v.emplace_back(s, GetDebutEvenement(staff, i), ev[i].duration, ev[i].pitch);
    }
    // Tuples sort by staff, start, duration and pitch. Notes of a chord share a start, and sorting
    // removes any dependence on the order in which they are stored.
    std::sort(v.begin(), v.end());
    return v;
  }
  // The notes the independent reader lists, on the staves the import makes for them.
  std::vector<Note> Oracle(const std::string& path) {
    // The name is fixed, so a second call in the same test replaces the first listing.
    const std::string out = dir.Sub("oracle.txt");
    // An ASSERT can't be used in a function that returns a value; a failing script is recorded and
    // the function goes on with whatever was written.
    EXPECT_EQ(
        testsupport::RunProgram({"python3", testsupport::SourceDir() + "/tests/tools/musicxml_notes.py", path}, out),
        0);
    std::istringstream in(testsupport::ReadFileText(out));
    // Rows wait here until the whole output is read, because their staff index depends on the
    // staves lines, wherever those stand.
    std::vector<std::array<int, 6>> rows;
    std::map<std::tuple<int, int, int>, int> index;
    std::string word;
    int next = 0;
    for (std::string line; std::getline(in, line);) {
      std::istringstream l(line);
      // A staves line carries two numbers and a count, and reserves that many consecutive indexes.
      // For example "staves 1 1 2" followed by "staves 1 2 1" gives {1,1,1} index 0, {1,1,2} index
      // 1 and {1,2,1} index 2.
      if (line.rfind("staves", 0) == 0) {
        int p, s, v;
        l >> word >> p >> s >> v;
        for (int k = 1; k <= v; ++k) index[{p, s, k}] = next++;
        continue;
      }
      // The first three numbers form the key into the index, the last three are start, duration
      // and pitch. The array starts at zero, so numbers missing from a short line read as 0.
      std::array<int, 6> r{};
      for (int& x : r) l >> x;
      rows.push_back(r);
    }
    std::vector<Note> v;
    for (const auto& r : rows) v.emplace_back(index[{r[0], r[1], r[2]}], r[3], r[4], r[5]);
    std::sort(v.begin(), v.end());
    return v;
  }
};

// A one-part score in 4/4 (divisions 1) of the measures given, numbered from 1.
inline std::string UnePartie(const std::vector<std::string>& mesures, const std::string& attributs = "") {
  // Only the first measure carries attributes. The extra ones go after the time signature, where
  // the format expects elements such as staves or clef. The measure bodies are inserted as they
  // are, so they must be well-formed.
  std::string m;
  for (size_t i = 0; i < mesures.size(); ++i)
    m += "<measure number=\"" + std::to_string(i + 1) + "\">" +
         (i == 0 ? "<attributes><divisions>1</divisions><time><beats>4</beats><beat-type>4</beat-type></time>" +
                       attributs + "</attributes>"
                 : "") +
         mesures[i] + "</measure>";
  // The id P1 appears twice on purpose: it ties the part to its entry in the part list.
  return "<score-partwise><part-list><score-part id=\"P1\"><part-name>A</part-name></score-part></part-list>"
         "<part id=\"P1\">" + m + "</part></score-partwise>";
}

// A duration of 1 is a quarter under the divisions UnePartie declares. The attributes go straight
// after the tag name and need a leading space, as in " default-x=\"10\""; the extra elements come
// after the duration.
inline std::string Noire(const std::string& step = "C", int octave = 4, const std::string& extra = "",
                         const std::string& attrs = "") {
  return "<note" + attrs + "><pitch><step>" + step + "</step><octave>" + std::to_string(octave) +
         "</octave></pitch><duration>1</duration>" + extra + "</note>";
}

// Four quarters, 4 x 1 division, fill one 4/4 measure exactly.
inline std::string Mesure4(const std::string& step = "C") {
  return Noire(step) + Noire(step) + Noire(step) + Noire(step);
}

}  // namespace importxml
