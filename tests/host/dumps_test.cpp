#include "host/headless/dumps.h"

#include <gtest/gtest.h>

#include "platform/sjis.h"

namespace vd {
namespace {

std::string lastLine(const std::string& dump) {
  const size_t end = dump.size() - 1;  // the closing newline
  return dump.substr(dump.rfind('\n', end - 1) + 1, end - dump.rfind('\n', end - 1) - 1);
}

TEST(TextDump, TheLastLineShowsTheFunctionKeyTextsWhileTheRowIsOn) {
  TextLayer text;
  text.setWindow(0, kFunctionKeyRow, false);
  text.locate(0, kFunctionKeyRow);
  text.print("under the row");
  text.setFunctionKeyText(1, "load ");
  text.setFunctionKeyText(3, "go to");
  text.setFunctionKeyText(6, sj("漢字です"));
  text.setFunctionKeyText(9, "edit .\r");
  text.setFunctionKeyText(10, "longer than six");
  EXPECT_EQ(lastLine(textDump(text)), "under the row" + std::string(67, ' '));
  text.setFunctionKeyRow(true);
  // Boxes of six cells from columns 4 and 42, seven apart; a control code shows as a blank.
  const std::string expected =
      "    load          go to                 "
      "  漢字で               edit . longer    ";
  EXPECT_EQ(lastLine(textDump(text)), expected);
}

}  // namespace
}  // namespace vd
