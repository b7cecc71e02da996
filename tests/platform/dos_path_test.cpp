/*
 * Checks how DOS path texts become a drive and a list of components, which names are refused, and
 * how wildcard patterns match. Most tests run a table of cases through parse, isValidComponent or
 * matches, which need no drive or host file. Names are Shift-JIS bytes: a second byte may equal a
 * backslash or a small letter, so splitting and upper-casing must go character by character.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos/path.h"
#include "platform/error.h"
#include "platform/sjis.h"

namespace vd::dospath {
namespace {

struct ParseCase {
  std::string text;
  char drive;
  std::vector<std::string> components;
};

TEST(DosPathTest, ParsesDriveAndNormalisesComponents) {
  // ".." is resolved on the text alone, with no look at the disk: WORK, "..", "..", ETC drops
  // WORK, ignores the second ".." at the root and leaves ETC. A text without a drive letter yields
  // kCurrentDrive, and a trailing dot with no extension is dropped.
  const std::vector<ParseCase> cases = {
      {"A:\\WORK\\PIC1.p16", 'A', {"WORK", "PIC1.P16"}},
      {"b:work\\x.ptn", 'B', {"WORK", "X.PTN"}},
      {"A:", 'A', {}},
      {"C:\\", 'C', {}},
      {"", kCurrentDrive, {}},
      {"\\X.PTN", kCurrentDrive, {"X.PTN"}},
      {"  A:\\X  ", 'A', {"X"}},
      {"A:\\\\WORK\\\\X", 'A', {"WORK", "X"}},  // empty components skipped
      {"A:/WORK/X", 'A', {"WORK", "X"}},
      {"A:\\.\\WORK\\.\\X", 'A', {"WORK", "X"}},
      {"A:\\WORK\\..\\X", 'A', {"X"}},
      {"A:\\..\\..\\X.PTN", 'A', {"X.PTN"}},  // ".." stops at the root
      {"A:\\WORK\\..\\..\\ETC", 'A', {"ETC"}},
      {"A:\\X.", 'A', {"X"}},
      {"A:\\ABCDEFGH.EXT", 'A', {"ABCDEFGH.EXT"}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.text);
    const Path p = parse(c.text, Wildcards::kRefused);
    EXPECT_EQ(p.drive, c.drive);
    EXPECT_EQ(p.components, c.components);
  }
}

TEST(DosPathTest, RefusesMalformedNamesWith56) {
  // Entries with an explicit length need it for control bytes: without the 6, the text with a zero
  // byte would end early as the valid "A:\A".
  std::vector<std::string> bad = {
      "A:\\ABCDEFGHI.PTN",  // 9-byte name
      "A:\\ABC.PTNX",       // 4-byte extension
      "A:\\A.B.C",          // two dots
      "A:\\.PTN",           // no name
      "A:\\...",            // no name
      "A:\\A:B",            // colon inside a name
      "1:\\X",              // not a drive letter
      std::string("A:\\A\x01", 5),
      std::string("A:\\A\0B", 6),
      "A:\\A\x7F",
      "A:\\*.PTN",
      "A:\\X?.PTN",  // wildcards where they are not allowed
      "A:\\\x83",    // a lead byte without its second byte
      "A:\\\x80",    // a byte without a character
      "A:\\\xA0",
      "A:\\\xFD",
  };
  // The blank belongs here too: it is refused inside a name, though blanks around the whole text
  // are trimmed.
  for (char forbidden : std::string_view("<>|\"+;,=[] ")) {
    bad.push_back(std::string("A:\\A") + forbidden + "B");
  }
  for (const std::string& text : bad) {
    SCOPED_TRACE(text);
    try {
      parse(text, Wildcards::kRefused);
      // Records the failure and goes on, so one run reports every bad text that was accepted.
      ADD_FAILURE() << "accepted";
    } catch (const MachineError& e) {
      EXPECT_EQ(e.number, err::kBadFileName);
    }
  }
}

TEST(DosPathTest, WildcardsOnlyInTheLastComponent) {
  EXPECT_EQ(parse("A:\\WORK\\*.P16", Wildcards::kInLastComponent).components.back(), "*.P16");
  EXPECT_THROW(parse("A:\\W*\\X", Wildcards::kInLastComponent), MachineError);
  // The ".." would remove the "*" component, yet the text is refused: wildcards are checked before
  // ".." takes effect.
  EXPECT_THROW(parse("A:\\*\\..", Wildcards::kInLastComponent), MachineError);
}

TEST(DosPathTest, SplitsAtSeparatorsOnlyOutsideDoubleByteCharacters) {
  // The second byte of "ソ" and "表" is 5Ch, the code of "\".
  for (const char* utf8 : {"ソ", "表"}) {
    const std::string name = sj(utf8);
    // Confirms that the conversion gives the bytes this test depends on; otherwise it would prove
    // nothing about separators.
    ASSERT_EQ(name.size(), 2u);
    ASSERT_EQ(name[1], '\\');
    const Path p = parse("A:\\" + name + "\\" + name + ".PTN", Wildcards::kRefused);
    EXPECT_EQ(p.components, (std::vector<std::string>{name, name + ".PTN"}));
  }
}

TEST(DosPathTest, UpperCasesAsciiOnly) {
  // The second byte of "ヂ" is 61h, "a".
  const std::string kana = sj("ヂ");
  ASSERT_EQ(kana[1], 'a');
  EXPECT_EQ(upperAscii("pic1.p16"), "PIC1.P16");
  // Changing 61h to 41h byte by byte would turn the kana into another character; only the
  // single-byte "x" may change.
  EXPECT_EQ(upperAscii(kana + "x"), kana + "X");
  EXPECT_EQ(upperAscii(sj("ｱｲｳ") + "b"), sj("ｱｲｳ") + "B");  // half-width katakana are single bytes
  EXPECT_EQ(parse("a:\\" + kana + "b.ptn", Wildcards::kRefused).components.back(), kana + "B.PTN");
}

// The limit counts Shift-JIS bytes, not characters: four kanji fill the 8 bytes, and one more
// digit makes 9.
TEST(DosPathTest, AcceptsShiftJisNamesUpToEightBytes) {
  EXPECT_TRUE(isValidComponent(sj("絵1.PTN"), Wildcards::kRefused));
  EXPECT_TRUE(isValidComponent(sj("ｶﾞｿﾞｳ.P16"), Wildcards::kRefused));
  EXPECT_TRUE(isValidComponent(sj("絵絵絵絵.PTN"), Wildcards::kRefused));
  EXPECT_FALSE(isValidComponent(sj("絵絵絵絵1.PTN"), Wildcards::kRefused));
}

struct MatchCase {
  std::string pattern;
  std::string name;
  std::string extension;
  bool matches;
};

TEST(DosPathTest, MatchesLikeDos) {
  // Name and extension are compared separately, each as if padded with blanks. In "*.?" against
  // "BC" the pattern's second place is a blank, which does not equal "C", so it fails. "*.*" also
  // accepts an empty extension, while "*" accepts nothing else.
  const std::vector<MatchCase> cases = {
      {"*.*", "PIC1", "P16", true},
      {"*.*", "README", "", true},
      {"*.*", "..", "", true},
      {"*", "README", "", true},
      {"*", "PIC1", "P16", false},
      {"*.P16", "PIC1", "P16", true},
      {"*.P16", "PIC1", "C16", false},
      {"PIC?.P16", "PIC1", "P16", true},
      {"PIC?.P16", "PIC", "P16", true},  // "?" matches the padding too
      {"PIC?.P16", "PIC12", "P16", false},
      {"P*.*", "PIC12", "C16", true},
      {"P*X.*", "PIC12", "C16", true},  // what follows "*" is not looked at
      {"PIC1.P16", "PIC1", "P16", true},
      {"PIC1.P16", "PIC2", "P16", false},
      {"PIC1.", "PIC1", "", true},
      {"PIC1.", "PIC1", "P16", false},
      {"*.?", "A", "B", true},
      {"*.?", "A", "BC", false},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.pattern + " / " + c.name + "." + c.extension);
    EXPECT_EQ(matches(c.pattern, {c.name, c.extension}), c.matches);
  }
}

}  // namespace
}  // namespace vd::dospath
