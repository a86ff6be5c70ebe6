/*
 * Tests SingleInstance, which lets one process per name hold a lock in a folder. A later start can
 * then hand that process an InstanceMessage over a Unix-domain socket. The file also covers the
 * wire format and the peer-credential check. Each fixture test gets a fresh folder under the temp
 * directory, named with the process id, and removes it afterwards. Messages go through ServeWhile
 * from a worker thread, because SendToRunning waits for an answer that only the main event loop,
 * turned by hand here, produces.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <cstring>
#include <filesystem>
#include <future>
#include <vector>

#include "VirtualTimeTest.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/SingleInstance.h"

using platform::DecodeInstanceMessage;
using platform::EncodeInstanceMessage;
using platform::InstanceMessage;
using platform::PeerVerdict;
using platform::SingleInstance;

namespace fs = std::filesystem;

namespace {

class SingleInstanceTest : public VirtualTimeTest {
 protected:
  void SetUp() override {
    VirtualTimeTest::SetUp();
    folder = fs::temp_directory_path() / ("kelvane-instance-test-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directory(folder);
    // Replaces the permissions with owner-only read, write and execute, so the folder belongs to
    // this user alone.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
  }
  void TearDown() override {
    fs::remove_all(folder);
    VirtualTimeTest::TearDown();
  }

  // Runs `send` on another thread (it blocks until handled) while the main loop serves it.
  template <class Send>
  auto ServeWhile(Send send) {
    auto result = std::async(std::launch::async, send);
    // Polls the future without waiting and otherwise turns the main loop with RunOnce(10). This
    // lets the listener accept and answer while the worker's send blocks.
    while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
      platform::EventLoop::Main().RunOnce(10);
    return result.get();
  }

  fs::path folder;
};

TEST_F(SingleInstanceTest, SecondStartFindsTheFirstAndHandsItAMessage) {
  SingleInstance first("app", folder);
  ASSERT_EQ(first.Acquire(), SingleInstance::Outcome::Acquired) << first.Error();
  std::vector<InstanceMessage> received;
  first.SetHandler([&](const InstanceMessage& m) { received.push_back(m); });

  SingleInstance second("app", folder);
  // The same name in the same folder finds the lock held and reports AlreadyRunning instead of
  // acquiring.
  EXPECT_EQ(second.Acquire(), SingleInstance::Outcome::AlreadyRunning);
  const InstanceMessage bringToFront{1027, 85, -1};
  // The handler receives the message field for field as it was sent.
  EXPECT_TRUE(ServeWhile([&] { return second.SendToRunning(bringToFront); }));
  EXPECT_EQ(received, std::vector<InstanceMessage>{bringToFront});

  // Another name is another lock.
  SingleInstance other("other", folder);
  EXPECT_EQ(other.Acquire(), SingleInstance::Outcome::Acquired);
}

TEST_F(SingleInstanceTest, LockIsFreeAgainWhenTheFirstEnds) {
  {
    SingleInstance first("app", folder);
    ASSERT_EQ(first.Acquire(), SingleInstance::Outcome::Acquired);
  }
  SingleInstance again("app", folder);
  // Leaving the scope destroyed first, which freed the lock, so this Acquire succeeds and the next
  // one finds it held.
  EXPECT_EQ(again.Acquire(), SingleInstance::Outcome::Acquired);
  SingleInstance late("app", folder);
  EXPECT_EQ(late.Acquire(), SingleInstance::Outcome::AlreadyRunning);

  // Nobody listens on a vanished socket: the sender gives up instead of waiting.
  SingleInstance none("nobody", folder);
  // No instance named "nobody" holds a socket, so SendToRunning returns false within its 100
  // limit.
  EXPECT_FALSE(none.SendToRunning({1027, 85, 0}, 100));
}

TEST_F(SingleInstanceTest, MalformedMessagesAreDroppedAndTheSocketKeepsServing) {
  SingleInstance first("app", folder);
  ASSERT_EQ(first.Acquire(), SingleInstance::Outcome::Acquired);
  int delivered = 0;
  first.SetHandler([&](const InstanceMessage&) { ++delivered; });

  // A raw client writes the given bytes and shuts down its write side so the instance sees the
  // end. It then reports whether a one-byte answer came back; a dropped message gets none.
  auto sendRaw = [&](std::vector<char> bytes) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, first.SocketPath().c_str());
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return false;
    send(fd, bytes.data(), bytes.size(), 0);
    shutdown(fd, SHUT_WR);
    char ack = 0;
    const bool answered = recv(fd, &ack, 1, 0) == 1;
    close(fd);
    return answered;
  };
  testing::internal::CaptureStderr();
  EXPECT_FALSE(ServeWhile([&] { return sendRaw({'h', 'e', 'l', 'l', 'o'}); }));
  // 30 bytes behind the right four-byte prefix are still refused, because the message length does
  // not match the encoded form.
  std::vector<char> tooLong(30, 0);
  std::memcpy(tooLong.data(), "KVM1", 4);
  EXPECT_FALSE(ServeWhile([&] { return sendRaw(tooLong); }));
  const std::string notes = testing::internal::GetCapturedStderr();
  EXPECT_EQ(delivered, 0);
  // Each drop is reported on stderr with the word "malformed".
  EXPECT_NE(notes.find("malformed"), std::string::npos);

  SingleInstance second("app", folder);
  // A proper message afterwards is delivered, so the drops left the listening socket serving.
  EXPECT_TRUE(ServeWhile([&] { return second.SendToRunning({1024, 85, 0}); }));
  EXPECT_EQ(delivered, 1);
}

TEST_F(SingleInstanceTest, UnsafeFolderIsRefusedWithAReason) {
  const fs::path notAFolder = folder / "file";
  std::FILE* f = std::fopen(notAFolder.c_str(), "w");
  std::fclose(f);
  // A regular file given as the folder fails with a "not a folder" reason.
  SingleInstance onFile("app", notAFolder);
  EXPECT_EQ(onFile.Acquire(), SingleInstance::Outcome::Failed);
  EXPECT_NE(onFile.Error().find("not a folder"), std::string::npos) << onFile.Error();

  const fs::path symlink = folder / "link";
  // A directory symlink pointing at the valid folder is refused as well.
  fs::create_directory_symlink(folder, symlink);
  SingleInstance onLink("app", symlink);
  EXPECT_EQ(onLink.Acquire(), SingleInstance::Outcome::Failed)
      << "a planted link is not our folder";
}

// Eight peers that connect and say nothing, and one that sends a byte at a time: the window's
// thread never waits for them, a good message gets through at once, and each slow peer is
// dropped when its time is up.
TEST_F(SingleInstanceTest, SilentOrSlowPeersNeverHoldTheMainThread) {
  SingleInstance first("app", folder);
  ASSERT_EQ(first.Acquire(), SingleInstance::Outcome::Acquired);
  std::vector<InstanceMessage> received;
  first.SetHandler([&](const InstanceMessage& m) { received.push_back(m); });
  auto connectRaw = [&] {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, first.SocketPath().c_str());
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return fd;
  };
  std::vector<int> silent;
  for (int i = 0; i < 8; ++i) silent.push_back(connectRaw());
  const int trickling = connectRaw();
  const auto message = EncodeInstanceMessage({1027, 85, 7});
  // Only the first three bytes of a valid message are sent, leaving this peer half-way through.
  send(trickling, message.data(), 3, MSG_NOSIGNAL);

  // The good sender is served while every slow peer is still connected (virtual time stands).
  SingleInstance second("app", folder);
  // Nine peers sit connected and unanswered, and virtual time stands still, yet the good sender is
  // answered.
  EXPECT_TRUE(ServeWhile([&] { return second.SendToRunning({1024, 85, 1}, 1000); }));
  EXPECT_EQ(received, std::vector<InstanceMessage>{(InstanceMessage{1024, 85, 1})});
  auto stillOpen = [](int fd) {
    char byte = 0;
    // A peer counts as open when a non-blocking read finds no data (EAGAIN), rather than end of
    // stream (0).
    return recv(fd, &byte, 1, MSG_DONTWAIT) < 0 && errno == EAGAIN;
  };
  for (int fd : silent) EXPECT_TRUE(stillOpen(fd)) << "a silent peer was waited for";
  EXPECT_TRUE(stillOpen(trickling));

  // Their time runs out: each is dropped, and its bytes never become a message.
  testing::internal::CaptureStderr();
  // Advancing virtual time by 600 and running pending work passes each peer's deadline, so the
  // instance closes them and notes it on stderr.
  platform::Clock::Advance(600);
  platform::EventLoop::Main().ProcessPending();
  const std::string notes = testing::internal::GetCapturedStderr();
  for (int fd : silent) {
    char byte = 0;
    // recv returning 0 means the instance closed its end.
    EXPECT_EQ(recv(fd, &byte, 1, 0), 0) << "closed by the instance";
    close(fd);
  }
  // The rest of the trickling message arrives after its peer was dropped, so received stays at
  // one.
  send(trickling, message.data() + 3, message.size() - 3, MSG_NOSIGNAL);
  platform::EventLoop::Main().ProcessPending();
  close(trickling);
  EXPECT_EQ(received.size(), 1u);
  EXPECT_NE(notes.find("did not deliver its message in time"), std::string::npos) << notes;
}

TEST_F(SingleInstanceTest, ALockFileOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "a file of another user needs root to make";
  const fs::path lock = folder / "app.lock";
  std::ofstream(lock).put('x');
  // Gives the lock file another user's id, which needs root.
  ASSERT_EQ(chown(lock.c_str(), 65534, 65534), 0);
  SingleInstance instance("app", folder);
  EXPECT_EQ(instance.Acquire(), SingleInstance::Outcome::Failed);
  EXPECT_NE(instance.Error().find("not a lock file of this user"), std::string::npos)
      << instance.Error();
}

// A runtime folder shared with others is not private, however it is named; the lock then goes
// to the user's own folder under /tmp.
TEST(SingleInstanceFolder, ASharedRuntimeFolderIsNotUsed) {
  const char* old = getenv("XDG_RUNTIME_DIR");
  const std::string saved = old != nullptr ? old : "";
  // /tmp is shared with other users, so the constructor rejects it. It falls back to a per-user
  // folder under /tmp named with the effective uid.
  setenv("XDG_RUNTIME_DIR", "/tmp", 1);
  testing::internal::CaptureStderr();
  SingleInstance instance("app");
  const std::string said = testing::internal::GetCapturedStderr();
  // The variable is put back, or removed if it was unset, so later tests see the environment as it
  // was.
  if (old != nullptr)
    setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  else
    unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(instance.LockPath(),
            fs::path("/tmp/kelvane-" + std::to_string(geteuid())) / "app.lock");
  EXPECT_NE(said.find("XDG_RUNTIME_DIR is not a private folder"), std::string::npos) << said;
}

TEST(InstanceMessageWire, RoundTripsAndRejectsEverythingElse) {
  const InstanceMessage message{536, 4, -123456789};
  const auto bytes = EncodeInstanceMessage(message);
  EXPECT_EQ(DecodeInstanceMessage(bytes), message);
  EXPECT_EQ(std::memcmp(bytes.data(), "KVM1", 4), 0);
  // The bytes start with the four-character tag, followed by the first field in little-endian
  // order, so byte 4 holds 536's low byte, 0x18.
  EXPECT_EQ(static_cast<int>(bytes[4]), 536 & 0xFF) << "little-endian";

  auto badMagic = bytes;
  badMagic[3] = std::byte{'2'};
  std::vector<std::byte> longer(bytes.begin(), bytes.end());
  longer.push_back(std::byte{0});
  // Empty input, one byte short, one byte long, and a changed tag byte all decode to nullopt.
  const std::vector<std::vector<std::byte>> malformed = {
      {}, {bytes.begin(), bytes.end() - 1}, longer, {badMagic.begin(), badMagic.end()}};
  for (const auto& input : malformed)
    EXPECT_EQ(DecodeInstanceMessage(input), std::nullopt) << input.size();
}

TEST(InstanceMessagePeer, OnlyTheSameUserIsAccepted) {
  struct Case {
    std::optional<uid_t> peer;
    uid_t own;
    PeerVerdict verdict;
  };
  // Only an equal uid is accepted, and root only when the own uid is also 0; missing credentials
  // give NoCredentials.
  const Case cases[] = {
      {1000, 1000, PeerVerdict::Accepted},
      {0, 0, PeerVerdict::Accepted},
      {0, 1000, PeerVerdict::OtherUser},
      {1001, 1000, PeerVerdict::OtherUser},
      {std::nullopt, 1000, PeerVerdict::NoCredentials},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::CheckPeer(c.peer, c.own), c.verdict)
        << (c.peer ? *c.peer : -1) << " vs " << c.own;
}

}  // namespace
