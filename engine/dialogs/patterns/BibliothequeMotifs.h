// The pattern library ("Pattern Bank" in the user's documents folder): its entries with
// their row texts, the index file "Patterns.cfg" that keeps them, the choice of an entry
// for an accompaniment's pattern, and patterns saved into the library.
//
// Public headers of engine/dialogs/patterns/:
//   BibliothequeMotifs.h DialogueAccompagnement.h
#pragma once

#include <cstdint>

#include "engine/files/MotifsFichier.h"
#include "toolkit/core/IxelTypes.h"

struct EntreeMotif {
  char name[256];       // file name without its extension
  char extension[8];    // "mus", "vor" or "mu3"
  char subfolder[256];  // folder below the library root, "" the root
  char info[64];        // " (4/4,2 bars)", empty until the file was read
  int32_t value;        // kept with the entry by the index
};

struct IndexMotifs {
  int32_t versions[2];  // installed revision, user revision (one more at each write)
  Rect area;            // the browser window
  int32_t entryCount;
  Handle entries;       // EntreeMotif ('Mot ')
};

// Accepts a file name whose extension is "mus", "vor" or "mu3" (any case): the entry is
// cleared and gets the name and the extension apart.
bool FiltreFichierMotif(const char* fileName, EntreeMotif* entry);
// " (%d/%d,%d bar%s)": the time signature, the measures of the pattern and "s" from two on.
void TexteInfoMotif(const MotifAccompagnement* pattern, char* out, int32_t size);
// A name typed for a pattern file: refused when empty or holding a path separator or "..".
bool NomMotifAccepte(const char* name);

EntreeMotif* EntreesMotifs(const IndexMotifs* index);
void LibereIndexMotifs(IndexMotifs* index);
// Reads "Patterns.cfg"; a file that cannot be read or is damaged leaves the index as it was
// (false). Entries naming a path outside the library are dropped.
bool LitIndexMotifs(const char* path, IndexMotifs* index);
// Writes the index through a temporary file renamed over path once every byte is written;
// nothing is written for an index without entries. False when path was not replaced.
bool EcritIndexMotifs(const char* path, IndexMotifs* index);

// Lists the pattern files of the library folder root (and of its folders one level down)
// into the index, keeping the stored row texts of files still there and reading the files
// whose text is empty. The entry holding the current pattern (same name ignoring case, same
// content) is returned, -1 when none.
int32_t ListeMotifs(const char* root, IndexMotifs* index, const MotifAccompagnement* current);
// The full path of entry n; false when n is out of range or the path does not fit.
bool CheminEntreeMotif(const char* root, const IndexMotifs* index, int32_t n, char* out, int32_t size);
// Loads entry n into the pattern, named after the entry's file (colons and backslashes made
// blanks), its instrument resolved against target; false leaves the pattern as it was.
bool ChargeMotifChoisi(const char* root, const IndexMotifs* index, int32_t n, MotifAccompagnement* pattern,
                       int16_t* instrumentOut, bool* instrumentAdded, PartitionHandle target);
// Names the pattern and saves it as fileName in folder (an existing file is replaced only
// once confirmed); false for a refused name or when nothing was written.
bool SauveMotifBibliotheque(MotifAccompagnement* pattern, const char* name, const char* fileName, const char* folder,
                            PartitionHandle source, int16_t instrument);
