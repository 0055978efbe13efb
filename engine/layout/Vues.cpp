#include "engine/layout/Vues.h"

#include <cstdio>

#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

int32_t NbRecords(DocumentPartition* doc) {
  if (doc == nullptr || doc->views == nullptr) return 0;
  return IxelGetHandleSize(doc->views) / static_cast<int32_t>(sizeof(VueDocument));
}

}  // namespace

// Least form: "???" for every id (views carry no names yet).
void GetNomVue(DocumentPartition*, int32_t, char* out) {
  if (out != nullptr) std::snprintf(out, 256, "%s", "???");
}

// Least form: views are bare records of a measure table and its count in the document's view handle
//   (record 0 the default view); nothing creates views or calls `LibereVuesDocument` yet, and a
//   view's other settings are missing.
int16_t CountViews(DocumentPartition* doc) {
  int32_t n = NbRecords(doc);
  return static_cast<int16_t>(n > 1 ? n - 1 : 0);
}

// Least form: views are bare records of a measure table and its count in the document's view handle
//   (record 0 the default view); nothing creates views or calls `LibereVuesDocument` yet, and a
//   view's other settings are missing.
VueDocument* GetVueDocument(DocumentPartition* doc, int16_t i) {
  int32_t k = i + 1;
  if (k < 0 || k >= NbRecords(doc)) return nullptr;
  return reinterpret_cast<VueDocument*>(*doc->views) + k;
}

// Least form: views are bare records of a measure table and its count in the document's view handle
//   (record 0 the default view); nothing creates views or calls `LibereVuesDocument` yet, and a
//   view's other settings are missing.
void SelectionneVue(DocumentPartition* doc, int16_t i) {
  VueDocument* v = GetVueDocument(doc, i);
  if (v == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  (*score)->measureTables[0] = v->measureTable;
  (*score)->measureTableCount = v->measureTableCount;
  doc->currentView = i;
}

// Least form: views are bare records of a measure table and its count in the document's view handle
//   (record 0 the default view); nothing creates views or calls `LibereVuesDocument` yet, and a
//   view's other settings are missing.
void SauveVue(DocumentPartition* doc, int16_t i) {
  VueDocument* v = GetVueDocument(doc, i);
  if (v == nullptr || doc->currentScore == nullptr) return;
  v->measureTable = (*doc->currentScore)->measureTables[0];
  v->measureTableCount = (*doc->currentScore)->measureTableCount;
}

// Least form: views are bare records of a measure table and its count in the document's view handle
//   (record 0 the default view); nothing creates views or calls `LibereVuesDocument` yet, and a
//   view's other settings are missing.
void LibereVuesDocument(DocumentPartition* doc) {
  if (doc == nullptr || doc->views == nullptr) return;
  Handle garde = doc->currentScore ? (*doc->currentScore)->measureTables[0] : nullptr;
  int32_t n = NbRecords(doc);
  for (int32_t k = 0; k < n; k++) {
    VueDocument* v = reinterpret_cast<VueDocument*>(*doc->views) + k;
    if (v->measureTable != nullptr && v->measureTable != garde) IxelDisposeHandle(v->measureTable);
  }
  doc->views = IxelDisposeHandle(doc->views);
}

// Least form: switches the views' measure tables only; no redraw or zoom change.
void OnViewChange(DocumentPartition* doc, int16_t view, int16_t) {
  if (doc == nullptr || view == doc->currentView) return;
  if (GetVueDocument(doc, view) == nullptr) {
    doc->currentView = view;  // a view without a record of its own
    return;
  }
  SauveVue(doc, doc->currentView);
  SelectionneVue(doc, view);
}

// Least form: the view never follows the play position (no follow-scroll state yet).
bool GetEtatDefilement() { return false; }
