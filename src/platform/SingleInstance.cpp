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
#include <string>
#include <utility>

#include "platform/Application.h"
#include "platform/EventLoop.h"

namespace platform {

// --- wire form

namespace {

constexpr char kMagic[4] = {'K', 'V', 'M', '1'};

void PutLittleEndian(std::byte* out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<std::byte>((value >> (8 * i)) & 0xFF);
}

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
  PutLittleEndian(bytes.data() + 16, static_cast<std::uint64_t>(message.LParam), 8);
  return bytes;
}

std::optional<InstanceMessage> DecodeInstanceMessage(std::span<const std::byte> bytes) {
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
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

std::filesystem::path DefaultFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') return runtime;
  return "/tmp/kelvane-" + std::to_string(getuid());
}

// A folder under /tmp can be planted by anyone: it must be ours, a real folder, and closed to
// others, or we would hand our lock and socket to whoever made it.
std::string PrepareFolder(const std::filesystem::path& folder) {
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    return "cannot create " + folder.string() + ": " + std::strerror(errno);
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0)
    return "cannot examine " + folder.string() + ": " + std::strerror(errno);
  if (!S_ISDIR(info.st_mode)) return folder.string() + " is not a folder";
  if (info.st_uid != geteuid()) return folder.string() + " belongs to another user";
  if ((info.st_mode & 077) != 0 && folder.string().starts_with("/tmp/"))
    return folder.string() + " is open to other users";
  return {};
}

bool FillSocketAddress(const std::filesystem::path& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  if (text.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return true;
}

std::optional<uid_t> PeerUid(int fd) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
      size != sizeof credentials)
    return std::nullopt;
  return credentials.uid;
}

// Reads exactly one message; a sender gets half a second to deliver it.
std::optional<InstanceMessage> ReadMessage(int fd) {
  timeval timeout{0, 500000};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  // One byte more than a message, to notice senders that say too much.
  std::array<std::byte, kInstanceMessageSize + 1> buffer{};
  std::size_t received = 0;
  while (received < kInstanceMessageSize) {
    const ssize_t n = recv(fd, buffer.data() + received, kInstanceMessageSize - received, 0);
    if (n <= 0) break;
    received += static_cast<std::size_t>(n);
  }
  if (received == kInstanceMessageSize && recv(fd, buffer.data() + received, 1, MSG_DONTWAIT) == 1)
    ++received;
  return DecodeInstanceMessage(std::span(buffer.data(), received));
}

}  // namespace

// --- SingleInstance

SingleInstance::SingleInstance(std::string name)
    : SingleInstance(std::move(name), DefaultFolder()) {}

SingleInstance::SingleInstance(std::string name, std::filesystem::path folder)
    : name_(std::move(name)), folder_(std::move(folder)) {}

SingleInstance::~SingleInstance() {
  if (listenFd_ >= 0) {
    EventLoop::Main().UnwatchFd(listenFd_);
    close(listenFd_);
    unlink(SocketPath().c_str());
  }
  if (lockFd_ >= 0) close(lockFd_);
}

std::filesystem::path SingleInstance::LockPath() const { return folder_ / (name_ + ".lock"); }

std::filesystem::path SingleInstance::SocketPath() const { return folder_ / (name_ + ".sock"); }

SingleInstance::Outcome SingleInstance::Acquire() {
  if (lockFd_ >= 0) return Outcome::Acquired;
  if (std::string problem = PrepareFolder(folder_); !problem.empty()) {
    error_ = problem;
    return Outcome::Failed;
  }
  FileDescriptor lock(open(LockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (lock.get() < 0) {
    error_ = "cannot open " + LockPath().string() + ": " + std::strerror(errno);
    return Outcome::Failed;
  }
  if (flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return Outcome::AlreadyRunning;
    error_ = "cannot lock " + LockPath().string() + ": " + std::strerror(errno);
    return Outcome::Failed;
  }
  lockFd_ = lock.release();

  // The lock is ours, so a socket file left there is stale.
  sockaddr_un address;
  if (!FillSocketAddress(SocketPath(), address)) {
    error_ = "socket path too long: " + SocketPath().string();
    std::fprintf(stderr, "kelvane: %s; a second start cannot reach this one\n", error_.c_str());
    return Outcome::Acquired;
  }
  unlink(SocketPath().c_str());
  FileDescriptor listener(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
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
  EventLoop::Main().WatchFd(listenFd_, [this] { OnConnection(); });
  return Outcome::Acquired;
}

bool SingleInstance::SendToRunning(const InstanceMessage& message, int timeoutMs) const {
  sockaddr_un address;
  if (!FillSocketAddress(SocketPath(), address)) return false;
  FileDescriptor connection(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (connection.get() < 0) return false;
  if (connect(connection.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    return false;
  const auto bytes = EncodeInstanceMessage(message);
  if (send(connection.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL) !=
      static_cast<ssize_t>(bytes.size()))
    return false;
  // The running instance answers one byte once its main form has handled the message.
  pollfd answer{connection.get(), POLLIN, 0};
  if (poll(&answer, 1, timeoutMs) != 1) return false;
  char ack = 0;
  return recv(connection.get(), &ack, 1, 0) == 1;
}

void SingleInstance::SetHandler(std::function<void(const InstanceMessage&)> deliver) {
  deliver_ = std::move(deliver);
}

void SingleInstance::OnConnection() {
  for (;;) {
    FileDescriptor peer(accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC));
    if (peer.get() < 0) return;  // nobody else waiting
    switch (CheckPeer(PeerUid(peer.get()), geteuid())) {
      case PeerVerdict::Accepted:
        break;
      case PeerVerdict::NoCredentials:
        std::fprintf(stderr, "kelvane: instance socket: dropped a peer without credentials\n");
        continue;
      case PeerVerdict::OtherUser:
        std::fprintf(stderr, "kelvane: instance socket: dropped a peer of another user\n");
        continue;
    }
    const std::optional<InstanceMessage> message = ReadMessage(peer.get());
    if (!message) {
      std::fprintf(stderr, "kelvane: instance socket: dropped a malformed message\n");
      continue;
    }
    Deliver(*message);
    const char ack = 1;
    send(peer.get(), &ack, 1, MSG_NOSIGNAL);
  }
}

void SingleInstance::Deliver(const InstanceMessage& message) {
  if (deliver_) {
    deliver_(message);
    return;
  }
  if (TForm* form = Application->MainForm())
    form->HandleMessage(message.Message, message.WParam, message.LParam);
}

}  // namespace platform
