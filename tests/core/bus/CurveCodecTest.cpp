// The one bus encoding of curves and profiles: what one peer writes the other reads back, and a
// curve longer than the reader takes is refused rather than cut short.
#include "core/bus/BusHandles.h"
#include "core/bus/CurveCodec.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace core::bus {
namespace {

struct Point {
  int temperature = 0;
  int speed = 0;
  friend bool operator==(const Point&, const Point&) = default;
};
using Curve = std::vector<Point>;

class CurveCodecTest : public ::testing::Test {
 protected:
  // Messages are made on a bus; one end of a socket pair is enough, nothing is sent.
  void SetUp() override {
    int sockets[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets), 0);
    peer_ = sockets[1];
    ASSERT_GE(sd_bus_new(Out(bus_)), 0);
    ASSERT_GE(sd_bus_set_fd(bus_.get(), sockets[0], sockets[0]), 0);
    ASSERT_GE(sd_bus_start(bus_.get()), 0);
    ASSERT_GE(sd_bus_message_new_method_call(bus_.get(), Out(message_), "org.kelvane.Test", "/",
                                             "org.kelvane.Test", "Take"),
              0);
  }
  void TearDown() override { close(peer_); }

  // Seals the message and goes back to its start, as the receiving peer reads it.
  void ReadFromStart() {
    ASSERT_GE(sd_bus_message_seal(message_.get(), 1, 0), 0);
    ASSERT_GE(sd_bus_message_rewind(message_.get(), 1), 0);
  }

  int peer_ = -1;
  BusConnection bus_;
  BusMessage message_;
};

TEST_F(CurveCodecTest, ACurveAndProfilesComeBackAsWritten) {
  const Curve curve{{30, 60}, {50, 120}, {70, 255}};
  const std::vector<WireProfile> profiles{{"Silent", ToWire(curve)}, {"User", {}}};
  ASSERT_GE(AppendCurve(message_.get(), ToWire(curve)), 0);
  ASSERT_GE(AppendProfiles(message_.get(), profiles), 0);
  EXPECT_STREQ(sd_bus_message_get_signature(message_.get(), 1),
               (std::string(kCurveSignature) + kProfilesSignature).c_str());
  ReadFromStart();

  WireCurve read;
  ASSERT_GE(ReadCurve(message_.get(), read, 4), 0);
  EXPECT_EQ(FromWire<Curve>(read), curve);
  std::vector<WireProfile> readProfiles;
  ASSERT_GE(ReadProfiles(message_.get(), readProfiles, 4), 0);
  ASSERT_EQ(readProfiles.size(), 2u);
  EXPECT_EQ(readProfiles[0].name, "Silent");
  EXPECT_EQ(FromWire<Curve>(readProfiles[0].curve), curve);
  EXPECT_EQ(readProfiles[1].name, "User");
  EXPECT_TRUE(readProfiles[1].curve.empty());
  EXPECT_EQ(sd_bus_message_at_end(message_.get(), 1), 1);
}

TEST_F(CurveCodecTest, MorePointsThanTheReaderTakesAreRefused) {
  const WireCurve five{{10, 0}, {20, 50}, {30, 100}, {40, 150}, {50, 200}};
  ASSERT_GE(AppendCurve(message_.get(), five), 0);
  ASSERT_GE(AppendProfiles(message_.get(), {{"User", five}}), 0);
  ReadFromStart();

  WireCurve read;
  EXPECT_EQ(ReadCurve(message_.get(), read, 4), -E2BIG);
  ASSERT_GE(sd_bus_message_rewind(message_.get(), 1), 0);
  read.clear();
  EXPECT_GE(ReadCurve(message_.get(), read, 5), 0);  // exactly as many as taken is fine
  std::vector<WireProfile> profiles;
  EXPECT_EQ(ReadProfiles(message_.get(), profiles, 4), -E2BIG);
  EXPECT_TRUE(profiles.empty());
}

TEST_F(CurveCodecTest, AnotherTypeIsNotReadAsACurve) {
  ASSERT_GE(sd_bus_message_append(message_.get(), "as", 1, "30"), 0);
  ReadFromStart();
  WireCurve read;
  EXPECT_LT(ReadCurve(message_.get(), read, 4), 0);
  std::vector<WireProfile> profiles;
  ASSERT_GE(sd_bus_message_rewind(message_.get(), 1), 0);
  EXPECT_LT(ReadProfiles(message_.get(), profiles, 4), 0);
  EXPECT_TRUE(read.empty());
  EXPECT_TRUE(profiles.empty());
}

}  // namespace
}  // namespace core::bus
