/*
 * Checks the automation layer. OleObject wraps a dispatch object together with a dotted path, and
 * turns each failed Get, Put, Call or argument conversion into an EOleError whose message starts
 * with that path. CreateOleObject looks up a ProgID's library in a registry store, loads it from
 * the program folder and asks its entry point for the root object. A fake collection exercises
 * paths and messages. The fixture keeps a registry file in a per-process folder removed after each
 * test, and points the program folder at the built test servers.
 */
#include "platform/Automation.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/AutomationRegistration.h"
#include "platform/ProgramFolder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// A collection of six items; "Item" hands out the index it was asked for in a child object.
class FakeCollection : public core::IDispatchObject {
 public:
  // Every child is a fresh FakeCollection, so paths such as Controls.Item(2) can nest to any
  // depth.
  core::DispatchResult Get(std::string_view member, const core::VariantArgs& args) override {
    if (member == "Count") return core::DispatchResult::Value(6);
    if (member == "Controls")
      return core::DispatchResult::Value(core::Variant(std::make_shared<FakeCollection>()));
    if (member == "Item") {
      try {
        // A missing or unconvertible argument throws EVariantError here, which is handed back as
        // an ordinary failure so OleObject can prefix it with the path.
        int index = args.at(0).ToInt();
        if (index < 0 || index > 5)
          return core::DispatchResult::Failure("index out of range (0..5)");
      } catch (const core::EVariantError& error) {
        return core::DispatchResult::Failure(error.what());
      }
      return core::DispatchResult::Value(core::Variant(std::make_shared<FakeCollection>()));
    }
    return core::DispatchResult::Failure("no member \"" + std::string(member) + "\"");
  }
  core::DispatchResult Put(std::string_view member, const core::VariantArgs&,
                           const core::Variant& value) override {
    // The member name and index arguments are ignored; only the value is kept for the test to
    // inspect.
    last = value;
    return core::DispatchResult::Done();
  }
  core::DispatchResult Call(std::string_view member, const core::VariantArgs& args) override {
    // Answers the argument count, so Sum(1, 2, 3) yields 3.
    return core::DispatchResult::Value(static_cast<int>(args.size()));
  }
  core::Variant last;
};

TEST(OleObjectTest, MessagesNameThePathTheMemberAndTheCause) {
  OleObject manager(std::make_shared<FakeCollection>(), "FanControlManager");
  // Each GetObject appends ".member" to the path, plus "(args)" when arguments were given.
  OleObject controls = manager.GetObject("Controls", {});
  EXPECT_EQ(controls.Path(), "FanControlManager.Controls");
  // Item(2) answers an object; Count an integer, which GetObject refuses.
  EXPECT_EQ(controls.GetObject("Item", {2}).Path(), "FanControlManager.Controls.Item(2)");

  struct Case {
    std::function<void()> call;
    const char* message;
  };
  const Case cases[] = {
      {[&] { controls.Get("Item", {7}); },
       "FanControlManager.Controls.Item(7): index out of range (0..5)"},
      {[&] { controls.Get("Colour"); }, "FanControlManager.Controls.Colour: no member \"Colour\""},
      {[&] { controls.GetObject("Count"); },
       "FanControlManager.Controls.Count: answered integer 6 where an object was expected"},
      {[&] {
         // In the message the string argument is printed quoted and the boolean as true, and the
         // conversion failure reported by Item follows the path.
         controls.Get("Item", {u"x", true});
       },
       "FanControlManager.Controls.Item(\"x\", true): string \"x\" cannot be converted to integer: "
       "not a number"},
  };
  // Each case must throw; a case that returns normally is reported by its expected message.
  for (const Case& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const EOleError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

TEST(OleObjectTest, PutAndCallReachTheObject) {
  auto fake = std::make_shared<FakeCollection>();
  OleObject object(fake, "Fake");
  object.Put("Value", {1}, core::Variant(u"seven"));
  EXPECT_EQ(fake->last, core::Variant(u"seven"));
  EXPECT_EQ(object.Call("Sum", {1, 2, 3}).ToInt(), 3);
  // AsVariant hands back the very object that was wrapped, compared by pointer.
  EXPECT_EQ(object.AsVariant().ToObject(), fake);
}

// Each test gets its own registry store and points the program folder at the test servers.
class CreateOleObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running in parallel from sharing a folder.
    folder_ = fs::temp_directory_path() / ("kelvane-automation-test-" + std::to_string(getpid()));
    fs::create_directories(folder_);
    SetProgramFolder(AUTOMATION_SERVER_DIR);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Writes the library file name under the ProgID's server key when one is given; with nullptr the
  // ProgID stays unregistered.
  TRegistry Registry(const char16_t* progId, const char16_t* library) {
    TRegistry registry(folder_ / "registry");
    if (library != nullptr) {
      EXPECT_TRUE(registry.OpenKey(ServerKeyOf(progId), true));
      EXPECT_TRUE(registry.WriteString(kServerLibraryValue, library));
      registry.CloseKey();
    }
    return registry;
  }

  // Returns the error text, or "created" when nothing is thrown, so each case reads as one string.
  std::string CreateError(const char16_t* progId, const char16_t* library) {
    TRegistry registry = Registry(progId, library);
    try {
      CreateOleObject(progId, registry);
    } catch (const EOleError& error) {
      return error.what();
    }
    return "created";
  }

  fs::path folder_;
};

TEST_F(CreateOleObjectTest, RegisteredLibraryServesTheRoot) {
  TRegistry registry = Registry(u"Kelvane.Greeter", u"libtestserver.so");
  OleObject greeter = CreateOleObject(u"Kelvane.Greeter", registry);
  EXPECT_EQ(greeter.Path(), "Greeter");
  EXPECT_EQ(greeter.Get("Greeting").ToString(), u"hello");
}

TEST_F(CreateOleObjectTest, FailuresNameTheProgIdAndTheCause) {
  const std::string dir = AUTOMATION_SERVER_DIR;
  struct Case {
    const char16_t* progId;
    const char16_t* library;
    std::string expectedStart;
  };
  const Case cases[] = {
      {u"Kelvane.Unknown", nullptr, "Kelvane.Unknown: class not registered"},
      {u"Kelvane.Greeter", u"libmissing.so",
       "Kelvane.Greeter: cannot load " + dir + "/libmissing.so: "},
      {u"Kelvane.Greeter", u"libnoentry.so",
       "Kelvane.Greeter: " + dir +
           "/libnoentry.so has no entry point KelvaneCreateAutomationObject"},
      {u"Kelvane.Other", u"libtestserver.so",
       "Kelvane.Other: " + dir + "/libtestserver.so does not serve this ProgID"},
      {u"Kelvane.Greeter", u"../automation_servers/libtestserver.so",
       "Kelvane.Greeter: registered library \"../automation_servers/libtestserver.so\" is not a "
       "file name"},
  };
  for (const Case& c : cases) {
    std::string message = CreateError(c.progId, c.library);
    // Only the start is compared, because the loader's own reason that follows is not fixed by the
    // test.
    EXPECT_EQ(message.substr(0, c.expectedStart.size()), c.expectedStart) << message;
    // Deleting the store between cases keeps one case's registration from carrying over into the
    // next.
    fs::remove(folder_ / "registry");
  }
}

TEST_F(CreateOleObjectTest, FanControlServiceHasADefaultRegistration) {
  SetProgramFolder(KELVANE_BIN_DIR);
  setenv("KELVANE_STATE_DIR", folder_.c_str(), 1);
  setenv("KELVANE_FAN_SERVICE", "local", 1);  // the in-process service, not the daemon
  TRegistry registry = Registry(u"unused", nullptr);
  // No key was written for this ProgID, so the object comes from a built-in default registration
  // resolved against the program binaries folder.
  OleObject manager = CreateOleObject(u"NorvikFanControlService.FanControlManager", registry);
  EXPECT_EQ(manager.Path(), "FanControlManager");
  EXPECT_GT(manager.GetObject("Controls").Get("Count").ToInt(), 0);
}

}  // namespace
}  // namespace platform
