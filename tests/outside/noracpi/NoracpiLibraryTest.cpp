// Loads libnoracpi.so from the program folder as the program does and walks a demo board's
// firmware through the C interface.

#include "demo/DemoWorld.h"
#include "noracpi/noracpi.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <vector>

namespace {

// Each pointer takes the exact type of the header's declaration through decltype, so Bind casts
// each symbol to the signature the header gives.
struct Api {
  decltype(&AcpiInit) init;
  decltype(&AcpiGGrp) group;
  decltype(&AcpiCallMethod) callMethod;
  decltype(&AcpiGetArgCount) argCount;
  decltype(&AcpiFirstArg) firstArg;
  decltype(&AcpiNextArg) nextArg;
  decltype(&AcpiGetArgData) argData;
  decltype(&AcpiGetArgType) argType;
  decltype(&AcpiGetItem) getItem;
  decltype(&AcpiGetItemEx) getItemEx;
  decltype(&AcpiGetItemBuffer) getItemBuffer;
  decltype(&AcpiSetItem) setItem;
  decltype(&AcpiMbif) mbif;
};

template <typename F>
void Bind(void* handle, F& function, const char* name) {
  // dlsym returns void*, which is cast to the function pointer type; a missing symbol fails the
  // assertion, naming the symbol. The ASSERT returns only from Bind, not from its caller.
  function = reinterpret_cast<F>(::dlsym(handle, name));
  ASSERT_NE(function, nullptr) << name;
}

class NoracpiLibrary : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The demo world is built once for the suite and deleted in TearDownTestSuite, so a store
    // change made by one test is still in the file for the next.
    world = new outside_test::TemporaryFolder();
    auto prepared = kelvane::demo::PrepareDemoWorld("VANTARA VKD", world->Path());
    ASSERT_TRUE(prepared.ok) << prepared.error;
    // The environment is set before dlopen, so the library sees the demo world's settings from its
    // first call.
    for (const auto& setting : prepared.environment)
      ::setenv(setting.name.c_str(), setting.value.c_str(), 1);
    // RTLD_NOW resolves all of the library's symbols at load, so an unresolved one fails here
    // rather than at its first use.
    void* handle = ::dlopen(KELVANE_BIN_DIR "/libnoracpi.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << ::dlerror();
    Bind(handle, api.init, "AcpiInit");
    Bind(handle, api.group, "AcpiGGrp");
    Bind(handle, api.callMethod, "AcpiCallMethod");
    Bind(handle, api.argCount, "AcpiGetArgCount");
    Bind(handle, api.firstArg, "AcpiFirstArg");
    Bind(handle, api.nextArg, "AcpiNextArg");
    Bind(handle, api.argData, "AcpiGetArgData");
    Bind(handle, api.argType, "AcpiGetArgType");
    Bind(handle, api.getItem, "AcpiGetItem");
    Bind(handle, api.getItemEx, "AcpiGetItemEx");
    Bind(handle, api.getItemBuffer, "AcpiGetItemBuffer");
    Bind(handle, api.setItem, "AcpiSetItem");
    Bind(handle, api.mbif, "AcpiMbif");
    // Set last, so an assertion that ends SetUpTestSuite early leaves it false, and every test
    // then fails in SetUp instead of calling null pointers.
    bound = true;
  }
  static void TearDownTestSuite() { delete world; }

  void SetUp() override {
    ASSERT_TRUE(bound);
    ::setenv("NORACPI_STORE", StoreFile().c_str(), 1);
    // Init reads the store named by NORACPI_STORE and returns 1 on success, so each test starts
    // from what the file holds now.
    ASSERT_EQ(api.init(), 1);
  }

  static std::string StoreFile() { return (world->Path() / "firmware.items").string(); }
  static std::int32_t IntAt(void* argument) {
    std::int32_t v;
    // memcpy copies the 4 data bytes without relying on the alignment of the returned pointer.
    std::memcpy(&v, api.argData(argument), 4);
    return v;
  }
  static std::string TextAt(void* argument) {
    return static_cast<const char*>(api.argData(argument));
  }

  // The item's id, name and option texts, read through a group walk as the program does.
  struct Found {
    std::int32_t id = 0;
    std::string name;
    std::vector<std::string> options;
  };
  static std::vector<Found> WalkGroup(std::int32_t group) {
    std::vector<Found> items;
    // Static, so every call shares the same 4096-byte list, and each call fills it before reading
    // it.
    alignas(4) static unsigned char list[4096];
    std::int32_t size = sizeof list;
    // For a group the library does not know, the call fails and the result stays empty.
    if (!api.group(group, list, &size)) return items;
    void* entry = api.firstArg(list);
    for (std::int32_t i = 0; i < api.argCount(list); ++i, entry = api.nextArg(entry)) {
      alignas(4) unsigned char description[4096];
      std::int32_t descriptionSize = sizeof description;
      // Each group-list entry's data, the item id, goes to AcpiCallMethod, which writes that
      // item's description.
      EXPECT_EQ(api.callMethod(api.argData(entry), description, &descriptionSize), 1);
      EXPECT_LE(descriptionSize, 4096);
      Found found;
      void* argument = api.firstArg(description);
      found.id = IntAt(argument);
      argument = api.nextArg(argument);
      EXPECT_EQ(api.argType(argument), NORACPI_ARG_TEXT);
      found.name = TextAt(argument);
      // Bits 16 to 19 of the id hold the kind, and kind 8 marks a string item, whose description
      // goes on with default, value, option count and the options.
      if ((((found.id >> 16) & 0xF) == 8)) {
        argument = api.nextArg(api.nextArg(api.nextArg(argument)));  // default, value, count
        std::int32_t count = IntAt(argument);
        for (std::int32_t k = 0; k < count; ++k) {
          argument = api.nextArg(argument);
          found.options.push_back(TextAt(argument));
        }
      }
      items.push_back(found);
    }
    return items;
  }

  static inline outside_test::TemporaryFolder* world = nullptr;
  static inline Api api{};
  static inline bool bound = false;
};

TEST_F(NoracpiLibrary, GroupsListTheDemoBoardsItems) {
  auto fans = WalkGroup(6);
  // The demo board lists five items in group 6, from 0x06080001 to 0x06080005.
  ASSERT_EQ(fans.size(), 5u);
  EXPECT_EQ(fans[0].id, 0x06080001);
  EXPECT_EQ(fans[0].name, "CPU_FAN");
  EXPECT_EQ(fans[4].id, 0x06080005);

  bool sawOvertime = false;
  for (const Found& item : WalkGroup(4)) {
    // Fan Stop is not among the demo board's group 4 items.
    EXPECT_NE(item.id, 0x04070025);
    if (item.id == 0x04080024) {
      sawOvertime = true;
      EXPECT_EQ(item.options, (std::vector<std::string>{"Disabled", "1 Minute", "3 Minutes",
                                                        "5 Minutes", "10 Minutes"}));
    }
  }
  EXPECT_TRUE(sawOvertime);
  // Group 9 does not exist on the demo board.
  EXPECT_TRUE(WalkGroup(9).empty());
}

TEST_F(NoracpiLibrary, SetItemSavesIntoTheStoreAndRefusesBadValues) {
  std::int32_t value = -1;
  // Only bit 0 of AcpiGetItem's and AcpiSetItem's results is checked here, as the success flag.
  ASSERT_EQ(api.getItem(0x04080024, &value) & 1, 1);
  EXPECT_EQ(value, 0);
  ASSERT_EQ(api.setItem(0x04080024, 3, NORACPI_SET_PERSIST) & 1, 1);
  ASSERT_EQ(api.getItem(0x04080024, &value) & 1, 1);
  EXPECT_EQ(value, 3);
  // A persisted set rewrites the item's line in the store file.
  EXPECT_NE(outside_test::ReadFile(StoreFile())
                .find("string 0x04080024 \"Fan Overtime\" value 3 default 0"),
            std::string::npos);

  // Fan Overtime has five options, 0 to 4, so 5 is refused; the flag value 6 is refused too, and
  // 0x0408FFFF is not in the store.
  EXPECT_EQ(api.setItem(0x04080024, 5, NORACPI_SET_PERSIST), 0);
  EXPECT_EQ(api.setItem(0x04080024, 1, 6), 0);
  EXPECT_EQ(api.setItem(0x0408FFFF, 0, NORACPI_SET_PERSIST), 0);
  EXPECT_EQ(api.getItem(0x0408FFFF, &value), 0);
  std::int32_t current = -1, fallback = -1;
  // AcpiGetItemEx gives both the current value and the default, 3 and 0 here.
  ASSERT_EQ(api.getItemEx(0x04080024, &current, &fallback), 1);
  EXPECT_EQ(current, 3);
  EXPECT_EQ(fallback, 0);

  ASSERT_EQ(api.init(), 1);  // reloading reads the saved value
  ASSERT_EQ(api.getItem(0x04080024, &value), 1);
  EXPECT_EQ(value, 3);
}

TEST_F(NoracpiLibrary, DescribesItemsByIdAndTheBoard) {
  alignas(4) unsigned char buffer[4096];
  std::int32_t size = sizeof buffer;
  ASSERT_EQ(api.getItemBuffer(0x06080002, buffer, &size), 1);
  // The second argument of an item description is its name.
  EXPECT_EQ(TextAt(api.nextArg(api.firstArg(buffer))), "CHA_FAN1");
  size = sizeof buffer;
  ASSERT_EQ(api.mbif(buffer, &size), 1);
  // The board description holds three arguments, the board name first.
  EXPECT_EQ(api.argCount(buffer), 3);
  EXPECT_EQ(TextAt(api.firstArg(buffer)), "VANTARA VKD");
}

TEST_F(NoracpiLibrary, MalformedStoreMeansNoItemsAndIsNotTouched) {
  const std::string broken = "group 4\nboolean 0x04070025 \"Fan Stop\" value 9\n";
  const auto brokenFile = world->Path() / "broken.items";
  outside_test::WriteFile(brokenFile, broken);
  ::setenv("NORACPI_STORE", brokenFile.c_str(), 1);
  // The load error goes to stderr, which is captured so its text can be checked.
  testing::internal::CaptureStderr();
  EXPECT_EQ(api.init(), 0);
  std::string message = testing::internal::GetCapturedStderr();
  EXPECT_NE(message.find("broken.items is malformed: line 2: the value 9"), std::string::npos)
      << message;
  std::int32_t value = 0;
  // After a failed load there are no items, so reads, sets and group walks all find nothing.
  EXPECT_EQ(api.getItem(0x04070025, &value), 0);
  EXPECT_EQ(api.setItem(0x04070025, 1, NORACPI_SET_PERSIST), 0);
  EXPECT_TRUE(WalkGroup(4).empty());
  // The failed load leaves the file as it was.
  EXPECT_EQ(outside_test::ReadFile(brokenFile), broken);

  ::unsetenv("NORACPI_STORE");
  testing::internal::CaptureStderr();
  // With NORACPI_STORE unset, init fails and says so; SetUp sets the variable again for the next
  // test.
  EXPECT_EQ(api.init(), 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("NORACPI_STORE is not set"),
            std::string::npos);
}

}  // namespace
