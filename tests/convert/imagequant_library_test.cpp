#include "convert/imagequant_library.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "convert_fixture.h"

namespace vd {
namespace {

namespace fs = std::filesystem;
class ProgramReduction : public test::ConvertFixture {};

// Without the library a reduction fails with a message that says what is missing.
TEST(ImageQuantLibrary, AMissingLibraryIsNamedInTheFailure) {
  const char* missing = "libimagequant-not-installed.so.0";
  try {
    loadImageQuant(missing);
    FAIL() << "loaded a library that does not exist";
  } catch (const std::runtime_error& e) {
    const std::string said = e.what();
    EXPECT_NE(said.find(std::string("cannot load ") + missing), std::string::npos) << said;
    EXPECT_NE(said.find("--reduce needs libimagequant"), std::string::npos) << said;
  }
}

// The program itself finds the library when, and only when, it reduces a picture.
TEST_F(ProgramReduction, TheProgramLoadsLibImageQuantToReduceAPicture) {
  constexpr int kWidth = 64, kHeight = 4;  // far more than 16 colours at 4 bits a gun
  std::vector<uint8_t> rgba;
  for (int i = 0; i < kWidth * kHeight; ++i)
    rgba.insert(rgba.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(i * 5),
                             static_cast<uint8_t>(i * 3), 255});
  test::writeRgbaPng(at("ramp.png"), kWidth, kHeight, rgba);
  const fs::path trace = at("trace.txt");
  const std::string command = "cd " + dir.string() +
                              " && LD_DEBUG=files " VELDRAN_BIN
                              " import ramp.png RAMP.p16 --reduce >out.txt 2>" +
                              trace.string();
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  std::ifstream in(trace);
  const std::string log(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(WEXITSTATUS(raw), 0) << log.substr(log.size() > 2000 ? log.size() - 2000 : 0);
  EXPECT_NE(log.find(kImageQuantFile), std::string::npos) << "libimagequant never loaded";
  std::ifstream said(at("out.txt"));
  EXPECT_NE(std::string(std::istreambuf_iterator<char>(said), {}).find("mean error"),
            std::string::npos);
}

}  // namespace
}  // namespace vd
