// Reader utilities: the ordinals of jump labels per kind.
#include <cstdio>
#include <cstring>
#include <vector>

#include "formats/musicxml/ImportMusicXMLInternal.h"
#include "formats/musicxml/XMLTree.h"
#include "toolkit/core/StateResets.h"

namespace {

// Numbers jump labels by order of first appearance within their kind, and offers small lookups on
// the XML tree. The numbering lives in one shared list that grows until XMLFreeLabels or a state
// reset empties it, so ordinals are comparable only between two clearings.
struct EtiquetteSaut {
  char kind[10];
  char label[100];
};

// The labels of one import, in the order they were first seen.
std::vector<EtiquetteSaut> gEtiquettes;
void ResetEtiquettes() { std::vector<EtiquetteSaut>().swap(gEtiquettes); }
[[maybe_unused]] const bool kEtiquettesReset = RegisterStateReset(StateLayer::kUpper, ResetEtiquettes);

}  // namespace

int32_t XMLLabelOrdinal(const char* kind, const char* label) {
  EtiquetteSaut e{};
  std::snprintf(e.kind, sizeof e.kind, "%s", kind != nullptr ? kind : "");
  // Stored and searched labels are cut to the same 99 characters, kinds to 9, and null becomes the
  // empty string.
  std::snprintf(e.label, sizeof e.label, "%s", label != nullptr ? label : "");
  // Counts the other labels of this kind: with A and B already stored for a kind, a new C gets 2.
  int32_t autres = 0;
  for (const EtiquetteSaut& r : gEtiquettes) {
    if (std::strcmp(r.kind, e.kind) != 0) continue;
    if (std::strcmp(r.label, e.label) == 0) return autres;
    ++autres;
  }
  gEtiquettes.push_back(e);
  return autres;
}

void XMLFreeLabels() { ResetEtiquettes(); }

int32_t TexteEntierEnfant(XMLNode* n, const char* nom) { return XMLGetTextInt(XMLGetChild(n, nom, 0)); }

XMLNode* XMLMeasureAttribute(XMLNode* measure, const char* middle, const char* name) {
  if (measure == nullptr) return nullptr;
  for (XMLNode* a : measure->children()) {
    // An attributes element without the wanted child doesn't end the search; the next one is
    // tried.
    if (a->name != "attributes") continue;
    if (middle == nullptr) {
      if (XMLNode* n = XMLGetChild(a, name, 0)) return n;
      continue;
    }
    for (XMLNode* m : a->children())
      if (m->name == middle)
        if (XMLNode* n = XMLGetChild(m, name, 0)) return n;
  }
  return nullptr;
}
