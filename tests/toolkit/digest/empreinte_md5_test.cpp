/*
 * Checks MD5 digests as text, as a 32-bit code and through the stream functions, whose state lives
 * outside the caller: begin, add the pieces, then read the code.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "toolkit/digest/EmpreinteMD5.h"

TEST(EmpreinteMD5, TextCodeAndStreamAgree) {
  struct Cas {
    const char* entree;
    const char* texte;
  } cas[] = {{"abc", "900150983cd24fb0d6963f7d28e17f72"}, {"", "d41d8cd98f00b204e9800998ecf8427e"}};
  for (const Cas& c : cas) {
    MD5Value v;
    MD5DigestBytes(c.entree, static_cast<int32_t>(std::strlen(c.entree)), &v);
    char texte[33];
    MD5ToText(v, texte);
    EXPECT_STREQ(texte, c.texte) << c.entree;
  }

  uint32_t code = 0;
  MD5Digest("abc", 3, &code);
  // The code is the digest's four big-endian words combined by exclusive or: 0x90015098 ^
  // 0x3CD24FB0 ^ 0xD6963F7D ^ 0x28E17F72.
  EXPECT_EQ(code, 0x52A45F27u);
  MD5StreamBegin();
  MD5StreamAdd("a", 1);
  MD5StreamAdd("bc", 2);
  EXPECT_EQ(MD5StreamCode32(), 0x52A45F27u);
  EXPECT_EQ(MD5StreamCode32(), 0u);  // the stream was cleared
}

TEST(EmpreinteMD5, Comparisons) {
  MD5Value zero{}, dernier{{0, 0, 0, 1}}, abc;
  MD5DigestBytes("abc", 3, &abc);
  EXPECT_FALSE(MD5IsNonZero(zero));
  EXPECT_TRUE(MD5IsNonZero(dernier));
  EXPECT_TRUE(MD5Equal(abc, abc));
  EXPECT_FALSE(MD5Equal(abc, dernier));
}
