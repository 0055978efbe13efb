#include "script/objects/KeywordFactory.h"

#include "engine/hooks/ServicesDocuments.h"
#include "script/objects/ScriptTypes.h"

namespace {

using Collect = void (*)(ScriptState*);

void CollectEach(ScriptState* state, const Collect* collects, int count) {
  for (int i = 0; i < count; ++i) collects[i](state);
}

}  // namespace

// Least form: the types' collections take no owner yet; the hidden scratch document is made and
//   closed around the score steps, and the factory's scratch elements (dialog, bar action, dynamic,
//   graphic, diagram, rule, staff text, note, mark, chord entry, staves group, target) are made as
//   the types that need them land.
void CollectAllTypeKeywords(ScriptState* state) {
  const Collect noOwner[] = {CollectKeywordsApplication, CollectKeywordsMidi,   CollectKeywordsTextWindow,
                             CollectKeywordsProgressBar, CollectKeywordsFile,   CollectKeywordsGraph,
                             CollectKeywordsSurface,     CollectKeywordsPalette, CollectKeywordsComment,
                             CollectKeywordsNeuralNetwork};
  CollectEach(state, noOwner, sizeof noOwner / sizeof noOwner[0]);
  const Collect dialog[] = {CollectKeywordsDialog, CollectKeywordsDialogItem, CollectKeywordsText};
  CollectEach(state, dialog, sizeof dialog / sizeof dialog[0]);
  DocumentPartition* scratch = CreeDocumentCache();
  const Collect onScore[] = {
      CollectKeywordsScore,        CollectKeywordsTextStyle,     CollectKeywordsPageSetup,
      CollectKeywordsPageHeader,   CollectKeywordsInternet,      CollectKeywordsEngraverSetup,
      CollectKeywordsGlobalBarSetting, CollectKeywordsBarAction, CollectKeywordsStaff,
      CollectKeywordsBarSetting,   CollectKeywordsClef,          CollectKeywordsKeySignature,
      CollectKeywordsInstrument,   CollectKeywordsVelocityFilter, CollectKeywordsDigitalTrack,
      CollectKeywordsDigitalSound, CollectKeywordsCurve,         CollectKeywordsDigitalData,
      CollectKeywordsRawTable,     CollectKeywordsFXProcessor,   CollectKeywordsDynamic,
      CollectKeywordsPicture,      CollectKeywordsDiagram,       CollectKeywordsRule,
      CollectKeywordsStorageArea,  CollectKeywordsTablature,     CollectKeywordsFrettedTab,
      CollectKeywordsHarmonicaTab, CollectKeywordsAccordionTab,  CollectKeywordsStaffText,
      CollectSymbolKeywords,       CollectKeywordsOrnament,      CollectKeywordsGraceNote,
      CollectKeywordsVCVoice,      CollectKeywordsJukebox,       CollectKeywordsChord,
      CollectKeywordsFreeObject,   CollectKeywordsView,          CollectKeywordsMovie,
      CollectKeywordsStavesGroup,  CollectKeywordsTarget};
  CollectEach(state, onScore, sizeof onScore / sizeof onScore[0]);
  if (scratch != nullptr) FermeDocumentCache(scratch);
}
