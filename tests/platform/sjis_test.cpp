/*
 * Checks conversion between UTF-8 and Shift-JIS, together with the helpers that classify lead
 * bytes, count characters and fold to half width. Known texts pin exact bytes, and loops over the
 * code ranges prove that round trips hold beyond those samples. Input that cannot be converted
 * becomes U+FFFD on the way to UTF-8 and a question mark on the way to Shift-JIS.
 */
#include "platform/sjis.h"

#include <gtest/gtest.h>

#include <string>

namespace vd::sjis {
namespace {

// Texts the program prints, with their Shift-JIS bytes.
struct KnownText {
  const char* utf8;
  std::string sjis;
};

const KnownText kKnownTexts[] = {
    {"ＧＲＡＰＨＩＣ ＶＥＬＤＲＡＮ",
     "\x82\x66\x82\x71\x82\x60\x82\x6F\x82\x67\x82\x68\x82\x62\x20"
     "\x82\x75\x82\x64\x82\x6B\x82\x63\x82\x71\x82\x60\x82\x6D"},
    {"どうぞ始めてください！",
     "\x82\xC7\x82\xA4\x82\xBC\x8E\x6E\x82\xDF\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x49"},
    {"ﾍﾟｲﾝﾄｻｲｽﾞ= ", "\xCD\xDF\xB2\xDD\xC4\xBB\xB2\xBD\xDE\x3D\x20"},
    {"青 赤 緑 輝", "\x90\xC2\x20\x90\xD4\x20\x97\xCE\x20\x8B\x50"},
    {"［Ｙ］キー｜", "\x81\x6D\x82\x78\x81\x6E\x83\x4C\x81\x5B\x81\x62"},
    {" 終了 :Y =", "\x20\x8F\x49\x97\xB9\x20\x3A\x59\x20\x3D"},
    {"FILE NAME ﾊ 8ﾊﾞｲﾄ入力｡", "FILE NAME \xCA 8\xCA\xDE\xB2\xC4\x93\xFC\x97\xCD\xA1"},
    {"～－", "\x81\x60\x81\x7C"},
};

TEST(Sjis, ProgramTextsConvertBothWays) {
  for (const auto& t : kKnownTexts) {
    EXPECT_EQ(fromUtf8(t.utf8), t.sjis) << t.utf8;
    EXPECT_EQ(toUtf8(t.sjis), t.utf8) << t.utf8;
  }
}

TEST(Sjis, LongProgramTextRoundTrips) {
  const std::string text =
      "同名のファイルがあります。上書きしますか？［Ｙ］キー｜上書きしない［Ｎ］キーのどちらかを押し"
      "てください。";
  const std::string sjis = fromUtf8(text);
  // A character that cannot be converted turns into '?', and the text itself has only the
  // full-width form, so finding none means nothing was lost. No trail byte can be mistaken for it,
  // since they start at 0x40.
  EXPECT_EQ(sjis.find('?'), std::string::npos);
  // The text has no single-byte characters, so the byte count must be exactly twice the character
  // count.
  EXPECT_EQ(sjis.size(), 2 * characterCount(sjis));
  EXPECT_EQ(toUtf8(sjis), text);
}

// Both JIS and CP932 spellings of the dash-like signs reach the same code.
TEST(Sjis, AlternativeUnicodeFormsMapTheCp932Way) {
  // Only the way to Shift-JIS is checked, because two spellings share a code and just one of them
  // can come back.
  const struct {
    const char* utf8;
    std::string sjis;
  } cases[] = {
      {"\uFF5E", "\x81\x60"},  // ～ full-width tilde
      {"\u301C", "\x81\x60"},  // 〜 wave dash
      {"\uFF0D", "\x81\x7C"},  // － full-width hyphen-minus
      {"\u2212", "\x81\x7C"},  // − minus sign
      {"\uFF5C", "\x81\x62"},  // ｜
      {"\u2225", "\x81\x61"},  // ∥
      {"\u2016", "\x81\x61"},  // ‖
  };
  for (const auto& c : cases) EXPECT_EQ(fromUtf8(c.utf8), c.sjis) << c.utf8;
}

TEST(Sjis, Code5CIsTheYenSign) {
  EXPECT_EQ(toUtf8("\x5C"), "¥");
  EXPECT_EQ(toUnicode(0x5C), U'¥');
  EXPECT_EQ(fromUtf8("¥"), "\x5C");
  // A backslash and a yen sign both become 5C, so a path keeps its separators as bytes, but 5C
  // comes back as the yen sign and not as a backslash.
  EXPECT_EQ(fromUtf8("A:\\WORK\\PIC1.P16"), "A:\x5CWORK\x5CPIC1.P16");
  EXPECT_EQ(toUtf8("~"), "~");
  EXPECT_EQ(fromUtf8("~"), "~");
}

TEST(Sjis, EveryHalfWidthKatakanaRoundTrips) {
  for (int code = 0xA1; code <= 0xDF; ++code) {
    const std::string byte(1, static_cast<char>(code));
    // The 63 codes map in order: A1 gives U+FF61, and DF lies 62 further on at U+FF9F.
    EXPECT_EQ(toUnicode(code), 0xFF61 + (code - 0xA1)) << code;
    EXPECT_EQ(fromUtf8(toUtf8(byte)), byte) << code;
  }
}

TEST(Sjis, AsciiRoundTripsUnchangedExceptTheYen) {
  for (int code = 0x20; code <= 0x7E; ++code) {
    const std::string byte(1, static_cast<char>(code));
    // This holds for 5C too, since the yen sign it turns into maps back to 5C.
    EXPECT_EQ(fromUtf8(toUtf8(byte)), byte) << code;
    if (code != 0x5C) {
      EXPECT_EQ(toUtf8(byte), byte) << code;
    }
  }
}

TEST(Sjis, EveryDoubleByteCharacterRoundTripsToAnEqualCharacter) {
  int characters = 0;
  // Every pair in the rectangle is tried, including leads and trails that are not valid; toUnicode
  // gives 0 for those and they are skipped.
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      const auto code = static_cast<uint16_t>(lead << 8 | trail);
      const char32_t c = toUnicode(code);
      if (c == 0) continue;
      ++characters;
      const std::string sjis = {static_cast<char>(lead), static_cast<char>(trail)};
      const std::string back = fromUtf8(toUtf8(sjis));
      // This must be an ASSERT, because the next check indexes both bytes.
      ASSERT_EQ(back.size(), 2u) << std::hex << code;
      // Duplicated characters (NEC and IBM rows) come back as one of their codes.
      EXPECT_EQ(toUnicode(static_cast<uint8_t>(back[0]) << 8 | static_cast<uint8_t>(back[1])), c)
          << std::hex << code;
    }
  }
  // Without a floor the loop would pass even if toUnicode gave 0 for every code.
  EXPECT_GT(characters, 7000);  // JIS X 0208 and the NEC and IBM extensions
}

TEST(Sjis, NecSelectedRowsArePreferredOverIbmExtensions) {
  EXPECT_EQ(fromUtf8("纊"), "\xED\x40");  // also FA5Ch in the IBM rows
}

TEST(Sjis, LeadBytes) {
  // The bytes sit on both sides of each range edge: 81 to 9F and E0 to FC are leads, and the gap
  // between them includes the half-width katakana.
  const struct {
    uint8_t byte;
    bool lead;
  } cases[] = {{0x80, false}, {0x81, true}, {0x9F, true}, {0xA0, false},
               {0xDF, false}, {0xE0, true}, {0xFC, true}, {0xFD, false}};
  for (const auto& c : cases) EXPECT_EQ(isLead(c.byte), c.lead) << int(c.byte);
}

TEST(Sjis, CodesWithoutCharacterBecomeReplacement) {
  EXPECT_EQ(toUnicode(0x8540), 0);  // unassigned row
  EXPECT_EQ(toUnicode(0x817F), 0);  // not a trail byte
  // 40 is a possible trail byte, so both bytes are used up and give a single replacement
  // character.
  EXPECT_EQ(toUtf8("\x85\x40"), "\uFFFD");
  EXPECT_EQ(toUtf8("\x80"), "\uFFFD");
  // A lead byte with no trail stands alone; the byte after it still counts.
  EXPECT_EQ(toUtf8("\x82"), "\uFFFD");
  // 20 cannot be a trail byte, so it survives as a space. The literal is split because A is a hex
  // digit and would otherwise join the escape.
  EXPECT_EQ(toUtf8("\x82\x20"
                   "A"),
            "\uFFFD A");
}

TEST(Sjis, CharactersWithoutShiftJisBecomeQuestionMarks) {
  EXPECT_EQ(fromUtf8("a€b"), "a?b");
  EXPECT_EQ(fromUtf8("😀"), "?");
  // Each byte of the broken sequence gives its own question mark, whereas a complete character
  // without a Shift-JIS code gives one, however many UTF-8 bytes it has.
  EXPECT_EQ(fromUtf8("\xE3\x81"), "??");  // cut-off UTF-8
  EXPECT_EQ(fromUtf8(std::string("A\0B", 3)), std::string("A\0B", 3));
}

TEST(Sjis, ToHalfWidth) {
  // A voiced kana is one full-width character but becomes two half-width ones, the base and its
  // mark. Hiragana, kanji and katakana without a half-width form pass through unchanged.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"Ｙ", "Y"},
      {"ｙ", "y"},
      {"ＹＥＳ　１２３！", "YES 123!"},
      {"ガ", "ｶﾞ"},
      {"パピプペポ", "ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ"},
      {"ヴ", "ｳﾞ"},
      {"ア", "ｱ"},
      {"ァッー・「」、。゛゜", "ｧｯｰ･｢｣､｡ﾞﾟ"},
      {"ヲン", "ｦﾝ"},
      {"漢", "漢"},
      {"ひらがな", "ひらがな"},
      {"ヵヰ", "ヵヰ"},  // no half-width form
      {"ABCｱ", "ABCｱ"},
  };
  for (const auto& c : cases) EXPECT_EQ(toUtf8(toHalfWidth(fromUtf8(c.in))), c.out) << c.in;
}

TEST(Sjis, ToHalfWidthKeepsStrayBytes) {
  const std::string stray = "A\x82";
  EXPECT_EQ(toHalfWidth(stray), stray);
}

TEST(Sjis, CharacterCount) {
  // A half-width voicing mark counts as a character of its own, which makes ﾍﾟｲﾝﾄ five. In the
  // mixed text two double-byte and four single-byte characters, 8 bytes, count as six.
  const struct {
    std::string sjis;
    int count;
  } cases[] = {
      {"", 0},
      {"ABC", 3},
      {fromUtf8("ﾍﾟｲﾝﾄ"), 5},
      {fromUtf8("青 赤"), 3},
      {fromUtf8("保存ｼﾏｽ?"), 6},
      {"\x82", 1},  // a lead byte at the end
  };
  for (const auto& c : cases) EXPECT_EQ(characterCount(c.sjis), c.count) << toUtf8(c.sjis);
}

TEST(Sjis, SjHelperConvertsLiterals) { EXPECT_EQ(sj("ｷｰ"), "\xB7\xB0"); }

}  // namespace
}  // namespace vd::sjis
