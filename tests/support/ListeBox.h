// Writes .box list files of any version 0 to 13 field by field from the file's layout (the
// header raw, the body through the stream's LZW coder), for the reader's fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/stream/FluxMemoire.h"

namespace testsupport {

// Streams a described list out in one pass: the caller fills the list and its entries, and
// EcritListeBox writes them through the one currently open file, since the write calls take no
// handle. The order of the calls is therefore the file layout. The version number decides which
// fields go out, so a value set for a newer version is silently left out of an older file; no gate
// lies above 12, so 13 differs from 12 in the version number alone.
struct EntreeBox {
  uint32_t date = 0;
  std::string folder, name, relative;
  int32_t duration = 0;
  uint8_t lyrics = 0;
  int32_t styles[3] = {-1, -1, -1};
  int16_t member = 0;
  std::string memberName;
  int32_t size = 0;
  std::string title, author, remark;
  uint32_t editingTime = 0;
  uint8_t protectedFlag = 0;
  std::string web, email;
  uint8_t colour = 0, markCount = 0, markKind = 0, edition = 0;
  std::string freeText, playOrder, album;
  int16_t version = 0;
  // Mixer records: each a pair of texts with its first two values.
  struct Mixage {
    int16_t v1, v2;
    std::string t1, t2;
  };
  std::vector<Mixage> mixer;
};

struct ListeBox {
  uint16_t version = 12;
  uint8_t pathStyle = 0, karaoke = 0, flags = 0;
  int16_t sortKind = -1;
  uint8_t sortAscending = 1;
  int16_t listWidth = 300;
  int16_t selected = 0;
  float scales[2] = {1.0f, 1.0f};
  // (visible, kind, width) per column; the version's count is written, padded with kind 1.
  std::vector<uint8_t> kinds;
  uint8_t pause = 0;
  std::vector<EntreeBox> entries;
  // Changes the count field alone: the entries written still follow the vector, so the count and
  // the body can disagree. The field is 16 bits, so 70000 is stored as 4464. INT32_MIN stands for
  // unset, which leaves -1 usable as a count.
  int32_t countOverride = INT32_MIN;  // written in place of the entry count when set
  bool mixerMarker = true;
};

// Version 4 gives 16 columns, version 2 none. The writer loops on this count, so a changed step
// shifts every byte after the column table.
inline int32_t NbColonnesBox(uint16_t v) {
  return v >= 12 ? 22 : v == 11 ? 21 : v >= 7 ? 20 : v >= 5 ? 17 : v >= 3 ? 16 : 0;
}

inline bool EcritListeBox(const std::string& path, const ListeBox& l) {
  if (!OuvreFichier(path.c_str(), "wb")) return false;
  for (char c : std::string("MBox")) WriteCar(static_cast<uint8_t>(c));
  WriteShort(static_cast<int16_t>(l.version));
  SetLZW(true);
  const uint16_t v = l.version;
  WriteCar(l.pathStyle);
  WriteCar(l.karaoke);
  WriteCar(l.flags);
  WriteShort(static_cast<int16_t>(l.countOverride != INT32_MIN ? l.countOverride : static_cast<int32_t>(l.entries.size())));
  if (v >= 3) {
    WriteShort(l.sortKind);
    WriteCar(l.sortAscending);
  }
  if (v >= 7) {
    WriteCar(1);
    WriteShort(l.listWidth);
    WriteShort(600);
    const Rect area{100, 50, 500, 650};
    WriteRect(&area);
    WriteShort(l.selected);
    // Seven single bytes with a 16-bit zero in fifth place, nine bytes in all.
    for (int i = 0; i < 8; ++i) {
      if (i == 4) WriteShort(0);
      else WriteCar(0);
    }
    WriteShort(0);
  }
  if (v >= 9) WriteFloat(l.scales[0]);
  if (v >= 10) WriteFloat(l.scales[1]);
  for (int32_t i = 0; i < NbColonnesBox(v); ++i) {
    WriteCar(1);
    // With kinds {5}, column 0 gets kind 5 and the others 1; kinds past the version's count are
    // ignored.
    WriteCar(i < static_cast<int32_t>(l.kinds.size()) ? l.kinds[static_cast<size_t>(i)] : 1);
    WriteShort(static_cast<int16_t>(40 + i));
  }
  WriteCar(l.pause);
  WriteCar(0);
  WriteCar(0);
  WriteZeros(13);
  for (const EntreeBox& e : l.entries) {
    WriteLong(static_cast<int32_t>(e.date));
    WriteShort(0);
    WriteLong(0);
    WriteString(e.folder.c_str());
    WriteString(e.name.c_str());
    WriteLong(e.duration);
    WriteCar(e.lyrics);
    if (v >= 3) {
      for (int32_t s : e.styles) WriteLong(s);
    }
    WriteString(e.relative.c_str());
    if (v >= 2) {
      WriteShort(e.member);
      WriteString(e.memberName.c_str());
    }
    if (v >= 3) {
      WriteLong(e.size);
      WriteString(e.title.c_str());
      WriteString(e.author.c_str());
      WriteString(e.remark.c_str());
      WriteLong(static_cast<int32_t>(e.editingTime));
      WriteCar(e.protectedFlag);
      WriteString(e.web.c_str());
      WriteString(e.email.c_str());
    }
    WriteCar(e.colour);
    WriteCar(e.markCount);
    WriteCar(e.markKind);
    WriteCar(e.edition);
    WriteLong(0);
    if (v >= 7) {
      WriteString(e.freeText.c_str());
      WriteString(e.playOrder.c_str());
    }
    if (v >= 8) WriteShort(e.version);
    if (v >= 12) WriteString(e.album.c_str());
    WriteZeros(8);
  }
  // This block does not depend on the version. Its records carry no key to their entry: they
  // follow entry order, so an entry without mixer records still writes a zero count to keep the
  // later ones aligned.
  if (l.mixerMarker) {
    WriteLong(static_cast<int32_t>(0xCAFEDECBu));
    for (const EntreeBox& e : l.entries) {
      WriteShort(static_cast<int16_t>(e.mixer.size()));
      for (const EntreeBox::Mixage& m : e.mixer) {
        WriteShort(m.v1);
        WriteShort(m.v2);
        WriteString(m.t1.c_str());
        WriteString(m.t2.c_str());
        for (int k = 0; k < 2; ++k) WriteShort(0);
        WriteCar(0);
        for (int k = 0; k < 2; ++k) WriteShort(0);
        WriteCar(0);
        WriteZeros(16);
      }
    }
  }
  return CloseFile() == 0;
}

}  // namespace testsupport
