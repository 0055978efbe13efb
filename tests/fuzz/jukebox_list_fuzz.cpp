// Fuzz entry point of the .box list reader: the bytes as a list file opened from File > Open.
// What it reads keeps its entries within the count, its texts ended inside their fields and
// its column kinds in the table; the list written back reads again with the same entries.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "jukebox/ListeJukebox.h"

namespace {

bool Termine(const char* field, size_t size) { return std::memchr(field, 0, size) != nullptr; }

void VerifieListe(const JukeboxList& list) {
  FUZZ_CHECK(list.count >= 0);
  FUZZ_CHECK(list.count == 0 || list.entries != nullptr);
  for (const JukeboxColumn& c : list.columns) FUZZ_CHECK(c.kind >= 0 && c.kind < kNbGenresColonneJukebox);
  FUZZ_CHECK(list.sortKind >= -1 && list.sortKind < kNbGenresColonneJukebox);
  FUZZ_CHECK(list.listWidth >= 32);
  for (int16_t i = 0; i < list.count; ++i) {
    const JukeboxEntry* e = EntreeJukebox(&list, i);
    FUZZ_CHECK(e != nullptr);
    FUZZ_CHECK(Termine(e->folder, sizeof e->folder) && Termine(e->fileName, sizeof e->fileName));
    FUZZ_CHECK(Termine(e->relativeFolder, sizeof e->relativeFolder) && Termine(e->title, sizeof e->title));
    FUZZ_CHECK(Termine(e->album, sizeof e->album) && Termine(e->playOrder, sizeof e->playOrder));
    FUZZ_CHECK(e->editingTime < 3240001u);
    FUZZ_CHECK(std::strchr(e->relativeFolder, '\\') == nullptr || list.pathStyle != 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzzsupport::HomeFile("fuzz.box");
  if (!fuzzsupport::WriteFile(path, data, size)) return 0;
  JukeboxList list{};
  if (LitListeJukebox(nullptr, path.c_str(), &list)) {
    VerifieListe(list);
    const std::string back = fuzzsupport::HomeFile("back.box");
    if (list.entries != nullptr && EcritListeJukebox(nullptr, back.c_str(), &list)) {
      JukeboxList again{};
      FUZZ_CHECK(LitListeJukebox(nullptr, back.c_str(), &again));
      FUZZ_CHECK(again.count == list.count);
      for (int16_t i = 0; i < list.count; ++i) {
        FUZZ_CHECK(std::strcmp(EntreeJukebox(&again, i)->fileName, EntreeJukebox(&list, i)->fileName) == 0);
      }
      ReinitListeJukebox(&again);
    }
  }
  ReinitListeJukebox(&list);
  ResetListeJukebox();
  return 0;
}
