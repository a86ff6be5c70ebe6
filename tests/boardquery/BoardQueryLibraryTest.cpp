// Loads libboardquery.so from the program folder and calls GetModel as the program does.

#include "boardquery/boardquery.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

namespace {

using outside_test::TemporaryFolder;
using outside_test::WriteFile;

// Each test opens the library anew with RTLD_NOW, points KELVANE_SYSFS_ROOT at a fresh temporary
// folder and fills the buffer with 0xAB, so BufferUntouched can tell whether GetModel wrote
// anything.
class BoardQueryLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    handle = ::dlopen(KELVANE_BIN_DIR "/libboardquery.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << ::dlerror();
    getModel = reinterpret_cast<decltype(&GetModel)>(::dlsym(handle, "GetModel"));
    ASSERT_NE(getModel, nullptr);
    ::setenv("KELVANE_SYSFS_ROOT", root.Path().c_str(), 1);
    buffer.fill('\xAB');
  }
  void TearDown() override {
    ::unsetenv("KELVANE_SYSFS_ROOT");
    if (handle) ::dlclose(handle);
  }
  bool BufferUntouched() const {
    for (char c : buffer)
      if (c != '\xAB') return false;
    return true;
  }

  TemporaryFolder root;
  void* handle = nullptr;
  decltype(&GetModel) getModel = nullptr;
  std::array<char, BOARDQUERY_BUFFER_SIZE> buffer;
};

TEST_F(BoardQueryLibrary, WritesTheBoardNameInCodePage437) {
  WriteFile(root / "class/dmi/id/board_name", "VANTARA VKA/GEN3 R2.0 \xE2\x82\xAC\xC3\xA9\n");
  ASSERT_EQ(getModel(buffer.data()), BOARDQUERY_OK);
  // The trailing line end is dropped, and the non-ASCII tail must come out as exactly the bytes
  // given here.
  EXPECT_STREQ(buffer.data(), "VANTARA VKA/GEN3 R2.0 ?\x82");
}

TEST_F(BoardQueryLibrary, LongNamesAreCutTo511Characters) {
  WriteFile(root / "class/dmi/id/board_name", std::string(2000, 'N') + "\n");
  ASSERT_EQ(getModel(buffer.data()), BOARDQUERY_OK);
  // A 2000-character name is cut, not refused: GetModel still returns BOARDQUERY_OK, with 511
  // characters.
  EXPECT_EQ(std::strlen(buffer.data()), 511u);
}

TEST_F(BoardQueryLibrary, LeavesTheBufferUntouchedWithoutAName) {
  // No file and a file holding only a line end both give BOARDQUERY_NO_NAME; a folder in the
  // file's place gives BOARDQUERY_READ_FAILED. None of them writes to the buffer.
  EXPECT_EQ(getModel(buffer.data()), BOARDQUERY_NO_NAME);
  EXPECT_TRUE(BufferUntouched());
  WriteFile(root / "class/dmi/id/board_name", "\n");
  EXPECT_EQ(getModel(buffer.data()), BOARDQUERY_NO_NAME);
  EXPECT_TRUE(BufferUntouched());
  std::filesystem::remove(root / "class/dmi/id/board_name");
  std::filesystem::create_directory(root / "class/dmi/id/board_name");
  EXPECT_EQ(getModel(buffer.data()), BOARDQUERY_READ_FAILED);
  EXPECT_TRUE(BufferUntouched());
  EXPECT_EQ(getModel(nullptr), BOARDQUERY_NULL_BUFFER);
}

TEST_F(BoardQueryLibrary, ExportsGetModelOnly) {
  // Looks the symbol up by its mangled C++ name and expects the library not to export it.
  EXPECT_EQ(
      ::dlsym(handle, "_ZN4core11Utf8ToCp437B5cxx11ESt17basic_string_viewIcSt11char_traitsIcEEm"),
      nullptr);
}

}  // namespace
