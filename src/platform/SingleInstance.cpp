/*
 * Keeps one instance per user. Acquire makes a private folder, takes a non-blocking exclusive
 * flock on a lock file there, then binds a non-blocking Unix listening socket beside it and hands
 * it to the main event loop. A later start calls SendToRunning, which writes one 24-byte encoded
 * message and waits for a one-byte answer. On the running side, OnConnection accepts peers, checks
 * their uid and files them in pending_ with a deadline timer. ReadFromPeer gathers bytes until a
 * whole message is there, delivers it and answers. DropPeer removes a peer from the loop, the
 * timers and the map.
 */
#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <array>
#include <string>
#include <utility>

#include "platform/Application.h"
#include "platform/EventLoop.h"

namespace platform {

// --- wire form

namespace {

// Decoding refuses any bytes that do not start with these four.
constexpr char kMagic[4] = {'K', 'V', 'M', '1'};

// Writes the low `bytes` bytes of value, least significant first: 0x0102 in 4 bytes becomes 02 01
// 00 00.
void PutLittleEndian(std::byte* out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<std::byte>((value >> (8 * i)) & 0xFF);
}

// Reverses PutLittleEndian: the bytes 02 01 00 00 read as 0x0102.
std::uint64_t GetLittleEndian(const std::byte* in, int bytes) {
  std::uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint64_t>(in[i]) << (8 * i);
  return value;
}

}  // namespace

std::array<std::byte, kInstanceMessageSize> EncodeInstanceMessage(const InstanceMessage& message) {
  std::array<std::byte, kInstanceMessageSize> bytes{};
  std::memcpy(bytes.data(), kMagic, sizeof kMagic);
  PutLittleEndian(bytes.data() + 4, message.Message, 4);
  PutLittleEndian(bytes.data() + 8, message.WParam, 8);
  // The cast keeps the bit pattern, so an LParam of -1 travels as eight 0xFF bytes and decodes
  // back to -1 where intptr_t is 64 bits.
  PutLittleEndian(bytes.data() + 16, static_cast<std::uint64_t>(message.LParam), 8);
  return bytes;
}

std::optional<InstanceMessage> DecodeInstanceMessage(std::span<const std::byte> bytes) {
  // The size must match exactly: 23 or 25 bytes both give nullopt.
  if (bytes.size() != kInstanceMessageSize) return std::nullopt;
  if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return std::nullopt;
  InstanceMessage message;
  message.Message = static_cast<unsigned>(GetLittleEndian(bytes.data() + 4, 4));
  message.WParam = static_cast<std::uintptr_t>(GetLittleEndian(bytes.data() + 8, 8));
  message.LParam = static_cast<std::intptr_t>(GetLittleEndian(bytes.data() + 16, 8));
  return message;
}

PeerVerdict CheckPeer(std::optional<uid_t> peerUid, uid_t ownUid) {
  if (!peerUid) return PeerVerdict::NoCredentials;
  return *peerUid == ownUid ? PeerVerdict::Accepted : PeerVerdict::OtherUser;
}

// --- the lock folder

namespace {

// Closes a descriptor on every way out.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // After release the destructor closes nothing, so the caller now owns the descriptor.
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// The lock and the socket must be in a folder only this user can reach, or we would hand them
// to whoever made it: a real folder (no link), ours, closed to others. Empty when it is.
std::string ProblemOfFolder(const std::filesystem::path& folder) {
  // lstat looks at the path itself, so a symbolic link to a folder fails the folder test.
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0)
    return "cannot examine " + folder.string() + ": " + std::strerror(errno);
  if (!S_ISDIR(info.st_mode)) return folder.string() + " is not a folder";
  if (info.st_uid != geteuid()) return folder.string() + " belongs to another user";
  // 077 covers every group and other permission bit: a mode of 0700 passes, 0755 does not.
  if ((info.st_mode & 077) != 0) return folder.string() + " is open to other users";
  return {};
}

std::filesystem::path DefaultFolder() {
  // The fallback is per effective uid, e.g. /tmp/kelvane-1000 for uid 1000.
  std::filesystem::path own = "/tmp/kelvane-" + std::to_string(geteuid());
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || runtime[0] == '\0') return own;
  if (runtime[0] != '/') {
    std::fprintf(stderr, "kelvane: XDG_RUNTIME_DIR=%s is not an absolute path; using %s\n", runtime,
                 own.c_str());
    return own;
  }
  // A runtime folder shared with others (XDG_RUNTIME_DIR=/tmp) is not one.
  if (std::string problem = ProblemOfFolder(runtime); !problem.empty()) {
    std::fprintf(stderr, "kelvane: XDG_RUNTIME_DIR is not a private folder (%s); using %s\n",
                 problem.c_str(), own.c_str());
    return own;
  }
  return runtime;
}

std::string PrepareFolder(const std::filesystem::path& folder) {
  // An existing folder is accepted here, but ProblemOfFolder then checks its owner and mode, so
  // one made by someone else is reported, not reused.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    return "cannot create " + folder.string() + ": " + std::strerror(errno);
  return ProblemOfFolder(folder);
}

bool FillSocketAddress(const std::filesystem::path& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  // The copy needs room for the terminating NUL, so the path must be strictly shorter than
  // sun_path; that is why the copy takes size() + 1 bytes.
  if (text.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return true;
}

std::optional<uid_t> PeerUid(int fd) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  // SO_PEERCRED reports the credentials of the connecting process; an answer of the wrong size
  // counts as none.
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
      size != sizeof credentials)
    return std::nullopt;
  return credentials.uid;
}

// A sender gets this long from its connection to deliver its whole message.
constexpr int kMessageDeadlineMs = 500;
// Connections that have not yet delivered their message; beyond this, new ones are dropped.
constexpr std::size_t kMostPendingPeers = 32;

void Note(const char* what) { std::fprintf(stderr, "kelvane: instance socket: %s\n", what); }

}  // namespace

// --- SingleInstance

SingleInstance::SingleInstance(std::string name)
    : SingleInstance(std::move(name), DefaultFolder()) {}

// Nothing is created on disk until Acquire.
SingleInstance::SingleInstance(std::string name, std::filesystem::path folder)
    : name_(std::move(name)), folder_(std::move(folder)) {}

// One accepted connection still delivering its message. The main thread never waits for it:
// it reads what has arrived whenever the socket is readable, and drops it at its deadline.
struct SingleInstance::PendingPeer {
  // Owned by this entry and closed only by DropPeer.
  int fd = -1;
  // DropPeer removes this timer, so it never fires for a peer that is already gone.
  EventLoop::TimerId deadline = 0;
  // One byte more than a message, to notice senders that say too much.
  std::array<std::byte, kInstanceMessageSize + 1> buffer{};
  // Counts the bytes in buffer; it can reach 25, one past a message.
  std::size_t received = 0;
};

SingleInstance::~SingleInstance() {
  while (!pending_.empty()) DropPeer(pending_.begin()->first, nullptr);
  if (listenFd_ >= 0) {
    EventLoop::Main().UnwatchFd(listenFd_);
    close(listenFd_);
    // The socket file is removed while the flock is still held. A later start can only take the
    // lock after that, so this unlink cannot remove that start's fresh socket.
    unlink(SocketPath().c_str());
  }
  // Closing the last descriptor of the lock file releases the flock.
  if (lockFd_ >= 0) close(lockFd_);
}

std::filesystem::path SingleInstance::LockPath() const { return folder_ / (name_ + ".lock"); }

std::filesystem::path SingleInstance::SocketPath() const { return folder_ / (name_ + ".sock"); }

SingleInstance::Outcome SingleInstance::Acquire() {
  // A repeated call keeps the lock and socket it already has.
  if (lockFd_ >= 0) return Outcome::Acquired;
  if (std::string problem = PrepareFolder(folder_); !problem.empty()) {
    error_ = problem;
    return Outcome::Failed;
  }
  // O_NOFOLLOW refuses a symbolic link at the lock path. O_CLOEXEC keeps child programs from
  // inheriting the descriptor, which would keep the flock held after this process exits.
  FileDescriptor lock(open(LockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (lock.get() < 0) {
    error_ = "cannot open " + LockPath().string() + ": " + std::strerror(errno);
    return Outcome::Failed;
  }
  // A lock file someone else made could be held by them for ever.
  struct stat lockInfo {};
  // fstat checks the file actually opened, not whatever the path names afterwards.
  if (fstat(lock.get(), &lockInfo) != 0 || !S_ISREG(lockInfo.st_mode) ||
      lockInfo.st_uid != geteuid()) {
    error_ = LockPath().string() + " is not a lock file of this user";
    return Outcome::Failed;
  }
  // LOCK_NB makes a lock held elsewhere fail at once with EWOULDBLOCK instead of waiting.
  if (flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return Outcome::AlreadyRunning;
    error_ = "cannot lock " + LockPath().string() + ": " + std::strerror(errno);
    return Outcome::Failed;
  }
  // From here on the lock is kept even if the socket fails. Those failures still return Acquired,
  // with error_ set and printed.
  lockFd_ = lock.release();

  // The lock is ours, so a socket file left there is stale.
  sockaddr_un address;
  if (!FillSocketAddress(SocketPath(), address)) {
    error_ = "socket path too long: " + SocketPath().string();
    std::fprintf(stderr, "kelvane: %s; a second start cannot reach this one\n", error_.c_str());
    return Outcome::Acquired;
  }
  // bind fails with EADDRINUSE while a file exists at the path.
  unlink(SocketPath().c_str());
  FileDescriptor listener(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  // With umask 077 the socket file is created for the owner only; the old mask is restored
  // straight after bind.
  const mode_t oldMask = umask(077);
  const bool bound =
      listener.get() >= 0 &&
      bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  umask(oldMask);
  if (!bound || listen(listener.get(), 8) != 0) {
    error_ = "cannot listen on " + SocketPath().string() + ": " + std::strerror(errno);
    std::fprintf(stderr, "kelvane: %s; a second start cannot reach this one\n", error_.c_str());
    return Outcome::Acquired;
  }
  listenFd_ = listener.release();
  // The destructor unwatches this descriptor before the object goes away.
  EventLoop::Main().WatchFd(listenFd_, [this] { OnConnection(); });
  return Outcome::Acquired;
}

bool SingleInstance::SendToRunning(const InstanceMessage& message, int timeoutMs) const {
  std::string ignored;
  return SendToRunning(message, ignored, timeoutMs);
}

bool SingleInstance::SendToRunning(const InstanceMessage& message, std::string& why,
                                   int timeoutMs) const {
  auto fail = [&why](std::string reason) {
    why = std::move(reason);
    return false;
  };
  sockaddr_un address;
  if (!FillSocketAddress(SocketPath(), address))
    return fail("the socket path " + SocketPath().string() + " is longer than " +
                std::to_string(sizeof address.sun_path - 1) + " bytes");
  FileDescriptor connection(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (connection.get() < 0)
    return fail(std::string("cannot make a socket: ") + std::strerror(errno));
  // Fails when no instance is listening, e.g. when the socket file is missing or stale.
  if (connect(connection.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    return fail("cannot connect to " + SocketPath().string() + ": " + std::strerror(errno));
  const auto bytes = EncodeInstanceMessage(message);
  // A short send counts as failure. MSG_NOSIGNAL turns a closed connection into an error instead
  // of a SIGPIPE that would end the process.
  if (send(connection.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL) !=
      static_cast<ssize_t>(bytes.size()))
    return fail("cannot send to " + SocketPath().string() + ": " + std::strerror(errno));
  // The running instance answers one byte once its main form has handled the message.
  pollfd answer{connection.get(), POLLIN, 0};
  char ack = 0;
  // A timeout makes poll return 0. A running instance that closes without answering, as when it
  // drops a malformed message, makes recv return 0. Both fail.
  if (poll(&answer, 1, timeoutMs) != 1 || recv(connection.get(), &ack, 1, 0) != 1)
    return fail("no answer on " + SocketPath().string() + " within " + std::to_string(timeoutMs) +
                " ms");
  return true;
}

void SingleInstance::SetHandler(std::function<void(const InstanceMessage&)> deliver) {
  deliver_ = std::move(deliver);
}

void SingleInstance::OnConnection() {
  for (;;) {
    // The loop drains every queued connection; accept4 fails with nothing waiting, which ends it.
    FileDescriptor peer(accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    if (peer.get() < 0) return;  // nobody else waiting
    switch (CheckPeer(PeerUid(peer.get()), geteuid())) {
      case PeerVerdict::Accepted:
        break;
      case PeerVerdict::NoCredentials:
        Note("dropped a peer without credentials");
        // continue leaves the loop body, so peer's destructor closes the refused connection and
        // the sender sees it end without an answer.
        continue;
      case PeerVerdict::OtherUser:
        Note("dropped a peer of another user");
        continue;
    }
    if (pending_.size() >= kMostPendingPeers) {
      Note("dropped a peer: too many connections are still delivering their message");
      continue;
    }
    // Ids only grow and are never reused, so a late timer or watch callback for a dropped id finds
    // nothing.
    const std::uint64_t id = nextPeerId_++;
    auto pending = std::make_unique<PendingPeer>();
    pending->fd = peer.release();
    EventLoop& loop = EventLoop::Main();
    pending->deadline = loop.AddTimer(kMessageDeadlineMs, [this, id] {
      DropPeer(id, "dropped a peer that did not deliver its message in time");
    });
    loop.WatchFd(pending->fd, [this, id] { ReadFromPeer(id); });
    pending_.emplace(id, std::move(pending));
    // Reads at once whatever arrived with the connection, so a complete message is handled in the
    // same turn.
    ReadFromPeer(id);  // what arrived with the connection
  }
}

void SingleInstance::ReadFromPeer(std::uint64_t id) {
  const auto found = pending_.find(id);
  if (found == pending_.end()) return;  // dropped earlier in this turn
  PendingPeer& peer = *found->second;
  for (;;) {
    // The buffer has room for 25 bytes, so a sender of 30 bytes yields received 25, which exceeds
    // 24 and is dropped.
    const ssize_t n = recv(peer.fd, peer.buffer.data() + peer.received,
                           peer.buffer.size() - peer.received, MSG_DONTWAIT);
    if (n > 0) {
      peer.received += static_cast<std::size_t>(n);
      if (peer.received > kInstanceMessageSize) return DropPeer(id, "dropped a malformed message");
      continue;
    }
    // An interrupted read is retried.
    if (n < 0 && errno == EINTR) continue;
    const bool ended = n == 0;
    if (!ended && errno != EAGAIN && errno != EWOULDBLOCK)
      return DropPeer(id, "dropped a peer whose connection failed");
    // A short message followed by end of stream is malformed; a short one followed by EAGAIN waits
    // for more.
    if (peer.received < kInstanceMessageSize) {
      if (ended) DropPeer(id, "dropped a malformed message");
      return;  // the rest may still come, until the deadline
    }
    break;
  }
  const std::optional<InstanceMessage> message =
      DecodeInstanceMessage(std::span(peer.buffer.data(), peer.received));
  if (!message) return DropPeer(id, "dropped a malformed message");
  const int fd = peer.fd;
  // Handled first, answered after: the sender waits until the message took effect.
  Deliver(*message);
  const char ack = 1;
  // The send result is not checked; if the byte is lost, the sender sees no answer within its
  // timeout.
  send(fd, &ack, 1, MSG_NOSIGNAL);
  // A null why closes the handled peer silently.
  DropPeer(id, nullptr);
}

void SingleInstance::DropPeer(std::uint64_t id, const char* why) {
  const auto found = pending_.find(id);
  if (found == pending_.end()) return;
  // The entry is moved out before erase, so the peer stays alive until its fd is unwatched, its
  // timer removed and the fd closed.
  std::unique_ptr<PendingPeer> peer = std::move(found->second);
  pending_.erase(found);
  EventLoop::Main().UnwatchFd(peer->fd);
  EventLoop::Main().RemoveTimer(peer->deadline);
  close(peer->fd);
  if (why != nullptr) Note(why);
}

void SingleInstance::Deliver(const InstanceMessage& message) {
  // A handler set with SetHandler takes precedence over the main form.
  if (deliver_) {
    deliver_(message);
    return;
  }
  // Without a main form the message is discarded, yet ReadFromPeer still answers the sender.
  if (TForm* form = Application->MainForm())
    form->HandleMessage(message.Message, message.WParam, message.LParam);
}

}  // namespace platform
