// Loads libquillmon.so from the program folder as the program does, on a simulated demo board.

#include "demo/DemoWorld.h"
#include "quillmon/quillmon.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

namespace {

using GetData = int32_t (*)(int32_t, QuillmonProbeRecord*);
using SetData = int32_t (*)(int32_t, const QuillmonProbeRecord*);
using SetDefault = int32_t (*)();

// The library reads its settings once, at its first call, so the whole process shares one world.
class QuillmonLibrary : public ::testing::Test {
 protected:
  // Runs once for the suite. The demo world's environment is set before dlopen and before any
  // call, because the library reads its settings only at its first call. A failed ASSERT here
  // returns early and leaves a null handle or null entry points, which SetUp then reports in every
  // test.
  static void SetUpTestSuite() {
    world = new outside_test::TemporaryFolder();
    auto prepared = kelvane::demo::PrepareDemoWorld("VANTARA VKC", world->Path());
    ASSERT_TRUE(prepared.ok) << prepared.error;
    for (const auto& setting : prepared.environment)
      ::setenv(setting.name.c_str(), setting.value.c_str(), 1);
    // RTLD_NOW resolves every symbol at load, so a missing dependency fails here with dlerror;
    // RTLD_LOCAL keeps the library's symbols out of the global lookup.
    handle = ::dlopen(KELVANE_BIN_DIR "/libquillmon.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << ::dlerror();
    // A missing export leaves a null pointer, and SetUp checks all three before any test calls
    // them.
    getData = reinterpret_cast<GetData>(::dlsym(handle, "HM_GetData"));
    setData = reinterpret_cast<SetData>(::dlsym(handle, "HM_SetData"));
    setDefault = reinterpret_cast<SetDefault>(::dlsym(handle, "HM_SetDefault"));
  }
  static void TearDownTestSuite() { delete world; }

  void SetUp() override {
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(getData && setData && setDefault);
  }

  static std::vector<QuillmonProbeRecord> Read(int32_t kind) {
    // A null table asks only for the count; the second call fills the table and must return the
    // same count.
    std::vector<QuillmonProbeRecord> table(static_cast<std::size_t>(getData(kind, nullptr)));
    EXPECT_EQ(getData(kind, table.data()), static_cast<int32_t>(table.size()));
    return table;
  }

  // Static, so every test shares the single world, handle and entry points.
  static inline outside_test::TemporaryFolder* world = nullptr;
  static inline void* handle = nullptr;
  static inline GetData getData = nullptr;
  static inline SetData setData = nullptr;
  static inline SetDefault setDefault = nullptr;
};

TEST_F(QuillmonLibrary, SimulatesTheDemoBoard) {
  // The demo board has 8 voltages, 12 temperatures and 5 fans.
  EXPECT_EQ(getData(QUILLMON_KIND_VOLTAGE, nullptr), 8);
  EXPECT_EQ(getData(QUILLMON_KIND_TEMPERATURE, nullptr), 12);
  EXPECT_EQ(getData(QUILLMON_KIND_FAN, nullptr), 5);
  auto temperatures = Read(QUILLMON_KIND_TEMPERATURE);
  EXPECT_STREQ(temperatures[5].name, "iGPU");
  // Between 20 and 90 degrees, in tenths.
  EXPECT_GT(temperatures[0].value, 200);
  EXPECT_LT(temperatures[0].value, 900);
  auto fans = Read(QUILLMON_KIND_FAN);
  EXPECT_STREQ(fans[3].name, "Assistant Fan 1");
  EXPECT_EQ(fans[3].id, 0x06080004);
}

TEST_F(QuillmonLibrary, KeepsWhatTheCallerHandsBackInTheStateFolder) {
  auto fans = Read(QUILLMON_KIND_FAN);
  // Fan 2 of 5 is renamed and its alert muted; setData takes the whole fan table and returns its
  // count.
  std::strcpy(fans[2].name, "Top Fan");
  fans[2].alertEnabled = 0;
  ASSERT_EQ(setData(QUILLMON_KIND_FAN, fans.data()), 5);
  auto again = Read(QUILLMON_KIND_FAN);
  EXPECT_STREQ(again[2].name, "Top Fan");
  EXPECT_EQ(again[2].alertEnabled, 0);
  // The rename is stored in the state file inside the world folder.
  EXPECT_NE(outside_test::ReadFile(world->Path() / "state/quillmon.state").find("\"Top Fan\""),
            std::string::npos);

  // Restoring defaults returns 0 and brings back the demo name, so later tests see an unchanged
  // board.
  ASSERT_EQ(setDefault(), 0);
  EXPECT_STREQ(Read(QUILLMON_KIND_FAN)[2].name, "Chassis Fan 2");
}

TEST_F(QuillmonLibrary, RefusesUnknownKindsAndMissingTables) {
  QuillmonProbeRecord record{};
  // Kinds 0, 1, 5 and 7 are refused, with or without a table.
  EXPECT_EQ(getData(1, nullptr), QUILLMON_ERROR_KIND);
  EXPECT_EQ(getData(5, &record), QUILLMON_ERROR_KIND);
  EXPECT_EQ(setData(0, &record), QUILLMON_ERROR_KIND);
  // A valid kind without a table is a separate error for setData.
  EXPECT_EQ(setData(QUILLMON_KIND_FAN, nullptr), QUILLMON_ERROR_NULL_TABLE);
}

// The program shows a sensor's identity in its panel and writes DEMO on a simulated board.
TEST_F(QuillmonLibrary, SaysEachSensorsIdentityAndThatItIsSimulated) {
  using GetIdentity = int32_t (*)(int32_t, int32_t, char*, int32_t);
  using IsSimulated = int32_t (*)();
  auto getIdentity = reinterpret_cast<GetIdentity>(::dlsym(handle, "HM_GetIdentity"));
  auto isSimulated = reinterpret_cast<IsSimulated>(::dlsym(handle, "HM_IsSimulated"));
  ASSERT_TRUE(getIdentity && isSimulated);
  EXPECT_EQ(isSimulated(), 1);

  char text[64];
  // The return is the identity's length without the NUL.
  const int32_t length = getIdentity(QUILLMON_KIND_TEMPERATURE, 5, text, sizeof text);
  EXPECT_EQ(length, static_cast<int32_t>(std::strlen(text)));
  EXPECT_STREQ(text, "sim/temperature/5");
  // Cut to the buffer, NUL-terminated, with the full length returned.
  char small[5];
  // With five bytes, four characters fit before the NUL, and the full length of 17 is still
  // returned.
  EXPECT_EQ(getIdentity(QUILLMON_KIND_TEMPERATURE, 5, small, sizeof small), length);
  EXPECT_STREQ(small, "sim/");
  // A null buffer of size 0 asks only for the length.
  EXPECT_EQ(getIdentity(QUILLMON_KIND_TEMPERATURE, 5, nullptr, 0), length);
  // With 12 temperatures, index 12 is one past the end; -1 is refused as well.
  EXPECT_EQ(getIdentity(QUILLMON_KIND_TEMPERATURE, 12, text, sizeof text), QUILLMON_ERROR_INDEX);
  EXPECT_EQ(getIdentity(QUILLMON_KIND_TEMPERATURE, -1, text, sizeof text), QUILLMON_ERROR_INDEX);
  EXPECT_EQ(getIdentity(7, 0, text, sizeof text), QUILLMON_ERROR_KIND);
}

TEST_F(QuillmonLibrary, ExportsOnlyItsEntryPoints) {
  // A mangled internal C++ symbol of the library must not be found; only the HM_ entry points are
  // exported.
  EXPECT_EQ(
      ::dlsym(handle, "_ZN8quillmon7FitNameENSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE"),
      nullptr);
}

}  // namespace
