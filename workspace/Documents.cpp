/*
 * Finds open documents by walking the window list from its first non-floating window and passing
 * over windows without a document. The searches share one walk that stops at the first document a
 * test accepts, so window order decides between equal file names. The count makes its own walk, to
 * the end of the list.
 */
#include "workspace/Workspace.h"

#include <cstring>
#include <strings.h>

#include "engine/score/FenetreDocument.h"
#include "engine/score/Document.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

// The first non-floating window of the list, visible or not.
WindowPtr PremiereFenetreDocuments() {
  for (WindowPtr w = GetWindowListHead(); w != nullptr; w = w->nextWindow)
    if (w->windowClass != kFloatingClass) return w;
  return nullptr;
}

// The score windows from the front non-floating one, hidden ones with `cachees`.
template <typename F>
DocumentPartition* ChercheDocument(bool cachees, F accepte) {
  for (WindowPtr w = PremiereFenetreDocuments(); w != nullptr; w = w->nextWindow) {
    if (!cachees && !w->visible) continue;
    DocumentPartition* doc = GetDocumentOfWindow(w);
    if (doc != nullptr && accepte(doc)) return doc;
  }
  return nullptr;
}

// The part after the last slash: "a/b.x" gives "b.x", and a path without a slash is returned
// whole. The result points into doc->path, so it is good only as long as that text.
const char* NomFichierDocument(const DocumentPartition* doc) {
  const char* slash = std::strrchr(doc->path, '/');
  return slash != nullptr ? slash + 1 : doc->path;
}

}  // namespace

int32_t DocumentsOuverts(DocumentPartition** out, int32_t max) {
  int32_t n = 0;
  for (WindowPtr w = PremiereFenetreDocuments(); w != nullptr; w = w->nextWindow) {
    DocumentPartition* doc = GetDocumentOfWindow(w);
    if (doc == nullptr) continue;
    // n goes on counting past max: with 5 documents and max 3, three are stored and 5 is returned,
    // which tells the caller that out was too short.
    if (out != nullptr && n < max) out[n] = doc;
    n++;
  }
  return n;
}

DocumentPartition* DocumentDevant() {
  return ChercheDocument(false, [](DocumentPartition*) { return true; });
}

DocumentPartition* DocumentFenetreDevant() {
  return ChercheDocument(true, [](DocumentPartition*) { return true; });
}

DocumentPartition* DocumentDeNomFichier(const char* name) {
  if (name == nullptr) return nullptr;
  return ChercheDocument(true,
                         [name](DocumentPartition* doc) { return strcasecmp(NomFichierDocument(doc), name) == 0; });
}

DocumentPartition* DocumentVisibleDeNomFichier(const char* name) {
  if (name == nullptr) return nullptr;
  return ChercheDocument(false,
                         [name](DocumentPartition* doc) { return strcasecmp(NomFichierDocument(doc), name) == 0; });
}
