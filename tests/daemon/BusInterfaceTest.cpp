// The daemon's bus API as published on the bus matches the interface file it installs:
// interfaces, members, signatures, argument names and directions, property access.
#include "DaemonHarness.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace kelvaned::testing {
namespace {

// The root object; sensors and controls are published as children under its /sensor and /control
// paths.
constexpr const char* kRoot = "/org/kelvane/FanControl1";
constexpr const char* kInterfacePrefix = "org.kelvane.FanControl1.";

// One interface as a client sees it; documentation is left out.
struct InterfaceShape {
  // "method name(direction name type, ...)", "signal name(...)" and
  // "property name type access emits" (whether and how it announces changes).
  std::set<std::string> members;
};

// Builds "direction name type" entries joined by ", ". A missing direction falls back to the D-Bus
// default (in for methods, out for signals), so an arg without a direction and one with it spelled
// out compare equal; a method arg named index of type u gives "in index u".
std::string Arguments(const pugi::xml_node& member, const char* defaultDirection) {
  std::string text;
  for (const pugi::xml_node& arg : member.children("arg")) {
    if (!text.empty()) text += ", ";
    text += std::string(arg.attribute("direction").as_string(defaultDirection)) + " " +
            arg.attribute("name").as_string() + " " + arg.attribute("type").as_string();
  }
  return text;
}

// An absent EmitsChangedSignal annotation means "true" by the D-Bus default, so omitting it in the
// file matches a bus that spells it out.
std::string Emits(const pugi::xml_node& property) {
  const pugi::xml_node annotation = property.find_child_by_attribute(
      "annotation", "name", "org.freedesktop.DBus.Property.EmitsChangedSignal");
  return annotation ? annotation.attribute("value").as_string() : "true";
}

// The daemon's own interfaces in an introspection document, by name.
std::map<std::string, InterfaceShape> Shapes(const std::string& xml, const std::string& what) {
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_string(xml.c_str());
  // Only EXPECT: a parse failure is reported with `what`, and the empty document then yields an
  // empty map.
  EXPECT_TRUE(parsed) << what << ": " << parsed.description();
  std::map<std::string, InterfaceShape> shapes;
  for (const pugi::xml_node& interface : document.child("node").children("interface")) {
    const std::string name = interface.attribute("name").as_string();
    // rfind at position 0 is a starts-with test.
    if (name.rfind(kInterfacePrefix, 0) != 0) continue;
    // operator[] creates the entry even for an interface with no members, so an empty interface
    // still counts as published.
    InterfaceShape& shape = shapes[name];
    // Members go into a set, so their order in the XML never matters.
    for (const pugi::xml_node& method : interface.children("method"))
      shape.members.insert("method " + std::string(method.attribute("name").as_string()) + "(" +
                           Arguments(method, "in") + ")");
    for (const pugi::xml_node& signal : interface.children("signal"))
      shape.members.insert("signal " + std::string(signal.attribute("name").as_string()) + "(" +
                           Arguments(signal, "out") + ")");
    for (const pugi::xml_node& property : interface.children("property"))
      shape.members.insert("property " + std::string(property.attribute("name").as_string()) + " " +
                           property.attribute("type").as_string() + " " +
                           property.attribute("access").as_string() + " " + Emits(property));
  }
  return shapes;
}

std::string Introspect(const std::string& path) {
  const CommandResult result = RunCommand({"/usr/bin/busctl", "--system", "introspect",
                                           "--xml-interface", "org.kelvane.FanControl1", path});
  EXPECT_EQ(result.status, 0) << path << ": " << result.err;
  return result.out;
}

// The first child object below `prefix`, as introspection lists it.
std::string FirstChild(const std::string& prefix) {
  pugi::xml_document document;
  document.load_string(Introspect(prefix).c_str());
  // The first nested node carries a name relative to `prefix`; with no children the name is empty
  // and "" is returned, which ExpectPublished's ASSERT_FALSE then stops on.
  const std::string name = document.child("node").child("node").attribute("name").as_string();
  return name.empty() ? "" : prefix + "/" + name;
}

class BusInterfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The file is read from the source tree for each test, so edits to it are checked without an
    // install.
    declared_ = Shapes(ReadText(std::filesystem::path(KELVANE_SOURCE_DIR) / "daemon" / "data" /
                                "org.kelvane.FanControl1.xml"),
                       "the interface file");
  }
  // What `path` publishes must be exactly the declared interfaces named in `expected`.
  void ExpectPublished(const std::string& path, const std::set<std::string>& expected) {
    ASSERT_FALSE(path.empty());
    const std::map<std::string, InterfaceShape> published = Shapes(Introspect(path), path);
    std::set<std::string> names;
    for (const auto& [name, shape] : published) names.insert(name);
    EXPECT_EQ(names, expected) << path;
    for (const auto& [name, shape] : published) {
      // ASSERT, so declared_.at below cannot throw on an unknown name.
      ASSERT_TRUE(declared_.contains(name)) << name << " is not in the interface file";
      EXPECT_EQ(shape.members, declared_.at(name).members) << name << " on " << path;
    }
  }
  std::map<std::string, InterfaceShape> declared_;
  DaemonHarness harness_;
};

TEST_F(BusInterfaceTest, TheSimulatedDaemonPublishesWhatTheInterfaceFileDeclares) {
  harness_.StartDaemon({"--backend", "sim"});
  // The root must carry exactly these two interfaces, and each child path exactly one.
  ExpectPublished(kRoot, {"org.kelvane.FanControl1.Manager", "org.kelvane.FanControl1.Simulation"});
  ExpectPublished(FirstChild(std::string(kRoot) + "/sensor"), {"org.kelvane.FanControl1.Sensor"});
  ExpectPublished(FirstChild(std::string(kRoot) + "/control"), {"org.kelvane.FanControl1.Control"});
}

}  // namespace
}  // namespace kelvaned::testing
