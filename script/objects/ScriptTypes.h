// The script object types: each type's registration, tag accessor, keyword collection,
// member getter and member setter, in the registry's order.
#pragma once

#include <cstdint>

#include "script/engine/ScriptEngine.h"

struct DocumentPartition;
struct TERec;

void RegisterTypeRawTable(ScriptState* state);
int32_t ScriptTagRawTable();
void CollectKeywordsRawTable(ScriptState* state);
int VXGetValueRawTable(ScriptState* state);
int VXSetValueRawTable(ScriptState* state);

void RegisterTypeApplication(ScriptState* state);
int32_t ScriptTagApplication();
void CollectKeywordsApplication(ScriptState* state);
int VXGetValueApplication(ScriptState* state);
int VXSetValueApplication(ScriptState* state);

void RegisterTypeScore(ScriptState* state);
int32_t ScriptTagScore();
void CollectKeywordsScore(ScriptState* state);
int VXGetValueScore(ScriptState* state);
int VXSetValueScore(ScriptState* state);

void RegisterTypeGlobalBarSetting(ScriptState* state);
int32_t ScriptTagGlobalBarSetting();
void CollectKeywordsGlobalBarSetting(ScriptState* state);
int VXGetValueGlobalBarSetting(ScriptState* state);
int VXSetValueGlobalBarSetting(ScriptState* state);

void RegisterTypeBarAction(ScriptState* state);
int32_t ScriptTagBarAction();
void CollectKeywordsBarAction(ScriptState* state);
int VXGetValueBarAction(ScriptState* state);
int VXSetValueBarAction(ScriptState* state);

void RegisterTypeStaff(ScriptState* state);
int32_t ScriptTagStaff();
void CollectKeywordsStaff(ScriptState* state);
int VXGetValueStaff(ScriptState* state);
int VXSetValueStaff(ScriptState* state);

void RegisterTypeBarSetting(ScriptState* state);
int32_t ScriptTagBarSetting();
void CollectKeywordsBarSetting(ScriptState* state);
int VXGetValueBarSetting(ScriptState* state);
int VXSetValueBarSetting(ScriptState* state);

void RegisterTypeClef(ScriptState* state);
int32_t ScriptTagClef();
void CollectKeywordsClef(ScriptState* state);
int VXGetValueClef(ScriptState* state);
int VXSetValueClef(ScriptState* state);

void RegisterTypeKeySignature(ScriptState* state);
int32_t ScriptTagKeySignature();
void CollectKeywordsKeySignature(ScriptState* state);
int VXGetValueKeySignature(ScriptState* state);
int VXSetValueKeySignature(ScriptState* state);

void RegisterTypeCurve(ScriptState* state);
int32_t ScriptTagCurve();
void CollectKeywordsCurve(ScriptState* state);
int VXGetValueCurve(ScriptState* state);
int VXSetValueCurve(ScriptState* state);

void RegisterTypeInstrument(ScriptState* state);
int32_t ScriptTagInstrument();
void CollectKeywordsInstrument(ScriptState* state);
int VXGetValueInstrument(ScriptState* state);
int VXSetValueInstrument(ScriptState* state);

void RegisterTypeVelocityFilter(ScriptState* state);
int32_t ScriptTagVelocityFilter();
void CollectKeywordsVelocityFilter(ScriptState* state);
int VXGetValueVelocityFilter(ScriptState* state);
int VXSetValueVelocityFilter(ScriptState* state);

void RegisterTypeDigitalSound(ScriptState* state);
int32_t ScriptTagDigitalSound();
void CollectKeywordsDigitalSound(ScriptState* state);
int VXGetValueDigitalSound(ScriptState* state);
int VXSetValueDigitalSound(ScriptState* state);

void RegisterTypeDigitalData(ScriptState* state);
int32_t ScriptTagDigitalData();
void CollectKeywordsDigitalData(ScriptState* state);
int VXGetValueDigitalData(ScriptState* state);
int VXSetValueDigitalData(ScriptState* state);

void RegisterTypeDigitalTrack(ScriptState* state);
int32_t ScriptTagDigitalTrack();
void CollectKeywordsDigitalTrack(ScriptState* state);
int VXGetValueDigitalTrack(ScriptState* state);
int VXSetValueDigitalTrack(ScriptState* state);

void RegisterTypeFXProcessor(ScriptState* state);
int32_t ScriptTagFXProcessor();
void CollectKeywordsFXProcessor(ScriptState* state);
int VXGetValueFXProcessor(ScriptState* state);
int VXSetValueFXProcessor(ScriptState* state);

void RegisterTypeDynamic(ScriptState* state);
int32_t ScriptTagDynamic();
void CollectKeywordsDynamic(ScriptState* state);
int VXGetValueDynamic(ScriptState* state);
int VXSetValueDynamic(ScriptState* state);

void RegisterTypePicture(ScriptState* state);
int32_t ScriptTagPicture();
void CollectKeywordsPicture(ScriptState* state);
int VXGetValuePicture(ScriptState* state);
int VXSetValuePicture(ScriptState* state);

void RegisterTypeDiagram(ScriptState* state);
int32_t ScriptTagDiagram();
void CollectKeywordsDiagram(ScriptState* state);
int VXGetValueDiagram(ScriptState* state);
int VXSetValueDiagram(ScriptState* state);

void RegisterTypeRule(ScriptState* state);
int32_t ScriptTagRule();
void CollectKeywordsRule(ScriptState* state);
int VXGetValueRule(ScriptState* state);
int VXSetValueRule(ScriptState* state);

void RegisterTypeTablature(ScriptState* state);
int32_t ScriptTagTablature();
void CollectKeywordsTablature(ScriptState* state);
int VXGetValueTablature(ScriptState* state);
int VXSetValueTablature(ScriptState* state);

void RegisterTypeFrettedTab(ScriptState* state);
int32_t ScriptTagFrettedTab();
void CollectKeywordsFrettedTab(ScriptState* state);
int VXGetValueFrettedTab(ScriptState* state);
int VXSetValueFrettedTab(ScriptState* state);

void RegisterTypeHarmonicaTab(ScriptState* state);
int32_t ScriptTagHarmonicaTab();
void CollectKeywordsHarmonicaTab(ScriptState* state);
int VXGetValueHarmonicaTab(ScriptState* state);
int VXSetValueHarmonicaTab(ScriptState* state);

void RegisterTypeAccordionTab(ScriptState* state);
int32_t ScriptTagAccordionTab();
void CollectKeywordsAccordionTab(ScriptState* state);
int VXGetValueAccordionTab(ScriptState* state);
int VXSetValueAccordionTab(ScriptState* state);

void RegisterTypeStaffText(ScriptState* state);
int32_t ScriptTagStaffText();
void CollectKeywordsStaffText(ScriptState* state);
int VXGetValueStaffText(ScriptState* state);
int VXSetValueStaffText(ScriptState* state);

void RegisterSymbolType(ScriptState* state);
int32_t ScriptTagSymbol();
void CollectSymbolKeywords(ScriptState* state);
int VXGetValueSymbol(ScriptState* state);
int VXSetValueSymbol(ScriptState* state);

void RegisterTypeGraceNote(ScriptState* state);
int32_t ScriptTagGraceNote();
void CollectKeywordsGraceNote(ScriptState* state);
int VXGetValueGraceNote(ScriptState* state);
int VXSetValueGraceNote(ScriptState* state);

void RegisterTypeOrnament(ScriptState* state);
int32_t ScriptTagOrnament();
void CollectKeywordsOrnament(ScriptState* state);
int VXGetValueOrnament(ScriptState* state);
int VXSetValueOrnament(ScriptState* state);

void RegisterTypeChord(ScriptState* state);
int32_t ScriptTagChord();
void CollectKeywordsChord(ScriptState* state);
int VXGetValueChord(ScriptState* state);
int VXSetValueChord(ScriptState* state);

void RegisterTypeFreeObject(ScriptState* state);
int32_t ScriptTagFreeObject();
void CollectKeywordsFreeObject(ScriptState* state);
int VXGetValueFreeObject(ScriptState* state);
int VXSetValueFreeObject(ScriptState* state);

void RegisterTypeView(ScriptState* state);
int32_t ScriptTagView();
void CollectKeywordsView(ScriptState* state);
int VXGetValueView(ScriptState* state);
int VXSetValueView(ScriptState* state);

void RegisterTypeStorageArea(ScriptState* state);
int32_t ScriptTagStorageArea();
void CollectKeywordsStorageArea(ScriptState* state);
int VXGetValueStorageArea(ScriptState* state);
int VXSetValueStorageArea(ScriptState* state);

void RegisterTypeTextStyle(ScriptState* state);
int32_t ScriptTagTextStyle();
void CollectKeywordsTextStyle(ScriptState* state);
int VXGetValueTextStyle(ScriptState* state);
int VXSetValueTextStyle(ScriptState* state);

void RegisterTypeComment(ScriptState* state);
// The read-only tag for a document its author protects, else the writable one.
int32_t ScriptTagComment(DocumentPartition* doc = nullptr);
int32_t ScriptTagCommentReadOnly();
void CollectKeywordsComment(ScriptState* state);
int VXGetValueComment(ScriptState* state);
int VXSetValueComment(ScriptState* state);

void RegisterTypePageSetup(ScriptState* state);
// The read-only tag for a document its author protects, else the writable one.
int32_t ScriptTagPageSetup(DocumentPartition* doc = nullptr);
int32_t ScriptTagPageSetupReadOnly();
// The document's page setup of that kind (0 print, 1 export, 2 mechanical organ, 3 chord grid,
// 5 text) as a PageSetup object; nothing when memory runs out.
int ScriptPushDocumentPageSetup(ScriptState* state, DocumentPartition* doc, int32_t kind);
void CollectKeywordsPageSetup(ScriptState* state);
int VXGetValuePageSetup(ScriptState* state);
int VXSetValuePageSetup(ScriptState* state);

void RegisterTypePageHeader(ScriptState* state);
int32_t ScriptTagPageHeader();
void CollectKeywordsPageHeader(ScriptState* state);
int VXGetValuePageHeader(ScriptState* state);
int VXSetValuePageHeader(ScriptState* state);
// The page headers' text styles handed out as TextStyle objects (the toolkit's style form):
// the live header whose style field `field` is, null when none; `*held` tells whether the field
// is a style of a header of these types at all (live or not).
struct PageHeader;
// The Style items' Values handed out as TextStyle objects, each a reference to its dialog and
// item: IsScriptItemStyleRef tells whether p is one (live or not); the read and the write
// answer false when the item or its dialog is gone (a write redraws the item).
struct TextStyleRecord;
bool IsScriptItemStyleRef(const void* p);
bool ReadScriptItemStyle(const void* ref, TextStyleRecord* out);
bool WriteScriptItemStyle(const void* ref, const TextStyleRecord& style);
PageHeader* ScriptPageHeaderOfStyle(const void* field, bool* held);
// The header of a page setup (free-standing or a document's) holding the address; null when none.
PageHeader* ScriptPageSetupHeaderHolding(const void* p);
// A header of a setup of a document protected against editing.
bool ScriptPageSetupHeaderReadOnly(const PageHeader* header);
// A header of a document's setup passes the write gate first and is written back after.
bool ScriptPageSetupHeaderMayChange(const PageHeader* header);
void ScriptPageSetupHeaderChanged(const PageHeader* header);
// The TextStyle objects on the header's styles are gone (the header is released).
void ForgetScriptPageHeaderStyles(const PageHeader* header);

void RegisterTypeEngraverSetup(ScriptState* state);
int32_t ScriptTagEngraverSetup();
void CollectKeywordsEngraverSetup(ScriptState* state);
int VXGetValueEngraverSetup(ScriptState* state);
int VXSetValueEngraverSetup(ScriptState* state);

void RegisterTypeVCVoice(ScriptState* state);
int32_t ScriptTagVCVoice();
void CollectKeywordsVCVoice(ScriptState* state);
int VXGetValueVCVoice(ScriptState* state);
int VXSetValueVCVoice(ScriptState* state);

void RegisterTypeStavesGroup(ScriptState* state);
int32_t ScriptTagStavesGroup();
void CollectKeywordsStavesGroup(ScriptState* state);
int VXGetValueStavesGroup(ScriptState* state);
int VXSetValueStavesGroup(ScriptState* state);

void RegisterTypeTarget(ScriptState* state);
int32_t ScriptTagTarget();
void CollectKeywordsTarget(ScriptState* state);
int VXGetValueTarget(ScriptState* state);
int VXSetValueTarget(ScriptState* state);

void RegisterTypeDialog(ScriptState* state);
int32_t ScriptTagDialog();
void CollectKeywordsDialog(ScriptState* state);
int VXGetValueDialog(ScriptState* state);
int VXSetValueDialog(ScriptState* state);

void RegisterTypeDialogItem(ScriptState* state);
int32_t ScriptTagDialogItem();
// The function tag of the items' handlers.
int32_t ScriptTagDialogItemHandler();
void CollectKeywordsDialogItem(ScriptState* state);
int VXGetValueDialogItem(ScriptState* state);
int VXSetValueDialogItem(ScriptState* state);

void RegisterTypeMidi(ScriptState* state);
int32_t ScriptTagMidi();
void CollectKeywordsMidi(ScriptState* state);
int VXGetValueMidi(ScriptState* state);
int VXSetValueMidi(ScriptState* state);

void RegisterTypeTextWindow(ScriptState* state);
int32_t ScriptTagTextWindow();
void CollectKeywordsTextWindow(ScriptState* state);
int VXGetValueTextWindow(ScriptState* state);
int VXSetValueTextWindow(ScriptState* state);

void RegisterTypeProgressBar(ScriptState* state);
int32_t ScriptTagProgressBar();
void CollectKeywordsProgressBar(ScriptState* state);
int VXGetValueProgressBar(ScriptState* state);
int VXSetValueProgressBar(ScriptState* state);
// Closes a progress window that a script left open (a state closing, a run ending).
void ResetScriptProgress();

void RegisterTypeFile(ScriptState* state);
int32_t ScriptTagFile();
void CollectKeywordsFile(ScriptState* state);
int VXGetValueFile(ScriptState* state);
int VXSetValueFile(ScriptState* state);

void RegisterTypeGraph(ScriptState* state);
int32_t ScriptTagGraph();
// Pushes a Graph object on the port the document draws on (its GraphRecord member); nothing
// (result 0) for a closed document or one without a port. The object goes stale when the
// document closes or draws on another port.
int ScriptPushDocumentGraph(ScriptState* state, DocumentPartition* doc);
void CollectKeywordsGraph(ScriptState* state);
int VXGetValueGraph(ScriptState* state);
int VXSetValueGraph(ScriptState* state);

void RegisterTypeSurface(ScriptState* state);
int32_t ScriptTagSurface();
void CollectKeywordsSurface(ScriptState* state);
int VXGetValueSurface(ScriptState* state);
int VXSetValueSurface(ScriptState* state);

void RegisterTypePalette(ScriptState* state);
int32_t ScriptTagPalette();
void CollectKeywordsPalette(ScriptState* state);
int VXGetValuePalette(ScriptState* state);
int VXSetValuePalette(ScriptState* state);

void RegisterTypeInternet(ScriptState* state);
int32_t ScriptTagInternet();
void CollectKeywordsInternet(ScriptState* state);
int VXGetValueInternet(ScriptState* state);
int VXSetValueInternet(ScriptState* state);

void RegisterTypeText(ScriptState* state);
int32_t ScriptTagText();
void CollectKeywordsText(ScriptState* state);
int VXGetValueText(ScriptState* state);
int VXSetValueText(ScriptState* state);
// The Text object of an edit record; true while an open window holds the record.
void PushScriptText(ScriptState* state, TERec** te);
bool IsTextRecordLive(TERec** te);

void RegisterTypeJukebox(ScriptState* state);
int32_t ScriptTagJukebox();
void CollectKeywordsJukebox(ScriptState* state);
int VXGetValueJukebox(ScriptState* state);
int VXSetValueJukebox(ScriptState* state);

void RegisterTypeMovie(ScriptState* state);
int32_t ScriptTagMovie();
void CollectKeywordsMovie(ScriptState* state);
int VXGetValueMovie(ScriptState* state);
int VXSetValueMovie(ScriptState* state);
// True when the movie record is no longer open; CloseScriptMovies frees the movies a state opened.
bool IsMovieGone(const void* record);
void CloseScriptMovies(ScriptState* state);
// The platform movie layer's playing calls (each gets the movie's path); null members do nothing,
// as on this platform. Tests install their own.
struct ScriptMovieLayer {
  void (*start)(const char* path) = nullptr;
  void (*pause)(const char* path) = nullptr;
  void (*resume)(const char* path) = nullptr;
};
void InstallScriptMovieLayer(const ScriptMovieLayer& layer);

void RegisterTypeNeuralNetwork(ScriptState* state);
int32_t ScriptTagNeuralNetwork();
void CollectKeywordsNeuralNetwork(ScriptState* state);
int VXGetValueNeuralNetwork(ScriptState* state);
int VXSetValueNeuralNetwork(ScriptState* state);
