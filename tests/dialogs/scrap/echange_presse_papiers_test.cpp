// The scrap's text offered to the X clipboard: the converters' buffers are given back.
#include "dialogs/scrap/EchangePressePapiers.h"

#include <gtest/gtest.h>

#include <string>

#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/scrap/IxelScrap.h"

// Texts shorter and longer than the converters' pooled buffers, more turns than the pool has
// buffers: the leak checker at the program's end sees a buffer the exchange kept.
TEST(EchangePressePapiers, ScrapToXClipboardGivesTheConvertersBuffersBack) {
  for (const std::string& text : {std::string("caf\x8E"), std::string(3000, 'x')}) {
    for (int turn = 0; turn < 8; ++turn) {
      ZeroScrap();
      PutScrap(static_cast<int32_t>(text.size()), FourCC("TEXT"), text.data());
      ExporteTexteSysteme();
      ZeroScrap();
      int32_t units = 0;
      UniChar* utf16 = MacRomanToUTF16(text.data(), 0, static_cast<int32_t>(text.size()), &units);
      ASSERT_NE(utf16, nullptr);
      PutScrap(units * 2, FourCC("utxt"), utf16);
      ReleaseConvertedString(utf16);
      ExporteTexteSysteme();
    }
  }
  ZeroScrap();
}
