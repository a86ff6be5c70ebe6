// One running instance per user: a lock file taken with flock, and a Unix socket beside it over
// which a later start hands a window message (message, wParam, lParam) to the running instance.
// Only peers running as the same user are listened to.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace platform {

// A window message as it crosses the instance socket.
struct InstanceMessage {
  unsigned Message = 0;
  std::uintptr_t WParam = 0;
  std::intptr_t LParam = 0;
  friend bool operator==(const InstanceMessage&, const InstanceMessage&) = default;
};

// Wire form: "KVM1", then message (u32), wParam (u64), lParam (i64), all little-endian: 24 bytes.
constexpr std::size_t kInstanceMessageSize = 24;
std::array<std::byte, kInstanceMessageSize> EncodeInstanceMessage(const InstanceMessage& message);
// nullopt for anything but exactly one well-formed message.
std::optional<InstanceMessage> DecodeInstanceMessage(std::span<const std::byte> bytes);

// Why a peer is refused (or not).
enum class PeerVerdict { Accepted, NoCredentials, OtherUser };
// The socket's peer check: `peerUid` is what SO_PEERCRED reported (nullopt when it failed).
PeerVerdict CheckPeer(std::optional<uid_t> peerUid, uid_t ownUid);

class SingleInstance {
 public:
  enum class Outcome { Acquired, AlreadyRunning, Failed };

  // `name` names the lock; the folder is $XDG_RUNTIME_DIR when it is a folder of this user
  // closed to others, else /tmp/kelvane-<uid> (0700; a refused XDG_RUNTIME_DIR is named).
  explicit SingleInstance(std::string name);
  // Tests pick their own folder.
  SingleInstance(std::string name, std::filesystem::path folder);
  // Releases the lock and removes the socket when held.
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Takes the lock and opens the socket. Failed means the lock could not be set up at all (the
  // reason is in Error(): a folder or lock file that is not this user's alone); the caller may
  // run anyway.
  Outcome Acquire();
  const std::string& Error() const { return error_; }

  // The second instance's side: hands `message` to the running instance and waits until it was
  // handled (at most `timeoutMs`). False when nobody answered; `why` then says what failed.
  bool SendToRunning(const InstanceMessage& message, std::string& why, int timeoutMs = 2000) const;
  bool SendToRunning(const InstanceMessage& message, int timeoutMs = 2000) const;

  // The running instance's side: from now on, each accepted message is handed to `deliver` on
  // the main loop. Without a call, messages go to the application's main form HandleMessage.
  void SetHandler(std::function<void(const InstanceMessage&)> deliver);

  std::filesystem::path LockPath() const;
  std::filesystem::path SocketPath() const;

 private:
  struct PendingPeer;
  void OnConnection();
  void ReadFromPeer(std::uint64_t id);
  // Stops watching and closes a pending connection; `why` (when given) goes to stderr.
  void DropPeer(std::uint64_t id, const char* why);
  void Deliver(const InstanceMessage& message);

  std::string name_;
  std::filesystem::path folder_;
  std::string error_;
  int lockFd_ = -1;
  int listenFd_ = -1;
  std::function<void(const InstanceMessage&)> deliver_;
  std::map<std::uint64_t, std::unique_ptr<PendingPeer>> pending_;
  std::uint64_t nextPeerId_ = 0;
};

}  // namespace platform
