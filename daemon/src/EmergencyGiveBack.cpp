/*
 * Prepares, for each taken output, open descriptors and ready-made text, so that a fatal-signal
 * handler can restore outputs using only pwrite, write and raise. Arm and Disarm run on the main
 * thread and fill or clear slots in a fixed array. The identity-to-slot map is touched only there.
 * InstallHandlers sets up the alternate stack and the fatal handler, and makes the meaningless
 * signals ignored.
 */
#include "EmergencyGiveBack.h"

#include "Log.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <unistd.h>

namespace kelvaned::emergency {
namespace {

// What the handler needs of one output, all of it ready before any signal comes.
struct Slot {
  // The handler reads this flag first. The other fields are filled before it turns true and
  // cleared only after it turns false.
  std::atomic<bool> armed{false};
  int dutyFile = -1;
  int modeFile = -1;
  char duty[8] = {};
  char mode[8] = {};
  std::size_t dutyLength = 0;
  std::size_t modeLength = 0;
};

// More outputs than any board has; an output beyond them is still given back by the record.
constexpr std::size_t kSlots = 64;
std::array<Slot, kSlots> slots;
std::map<std::string, std::size_t> slotOf;  // main thread only

// For example, 255 becomes "255\n" with length 4 and no terminating zero; Put relies on the stored
// length.
std::size_t Format(int value, char (&text)[8]) {
  const std::string formatted = std::to_string(value) + "\n";
  std::memcpy(text, formatted.data(), formatted.size());
  return formatted.size();
}

// Writing at offset 0 replaces the whole sysfs value whatever the file position. The result is
// true only when every byte went out.
bool Put(int file, const char* text, std::size_t length) {
  return ::pwrite(file, text, length, 0) == static_cast<ssize_t>(length);
}

// Digits are built from the end of a stack buffer, with no heap and no printf; 11 puts '1','1' in
// the last two places and writes two bytes.
void WriteNumber(int value) {
  char text[12];
  std::size_t length = 0;
  do {
    text[sizeof text - 1 - length++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0 && length < sizeof text);
  ssize_t ignored = ::write(STDERR_FILENO, text + sizeof text - length, length);
  (void)ignored;
}

void Say(const char* text) {
  ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
  (void)ignored;
}

// The same order and fallbacks as an ordinary give-back: the duty, then the recorded mode, else
// automatic mode 2, else mode 0 (full speed), else full duty.
void GiveEverythingBack() {
  for (Slot& slot : slots) {
    // The acquire pairs with the release in Arm, so the descriptors and texts read below are those
    // written before arming.
    if (!slot.armed.load(std::memory_order_acquire)) continue;
    Put(slot.dutyFile, slot.duty, slot.dutyLength);
    if (Put(slot.modeFile, slot.mode, slot.modeLength) || Put(slot.modeFile, "2\n", 2) ||
        Put(slot.modeFile, "0\n", 2))
      continue;
    Put(slot.dutyFile, "255\n", 4);
  }
}

void OnFatalSignal(int signal) {
  Say("kelvaned: fatal signal ");
  WriteNumber(signal);
  Say(": giving every output back\n");
  GiveEverythingBack();
  // The handler was reset on entry: the signal now ends the process as it would have.
  ::raise(signal);
}

constexpr int kFatal[] = {SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                          SIGFPE,  SIGSEGV, SIGSYS,  SIGXCPU, SIGXFSZ};
constexpr int kMeaningless[] = {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                                SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT};

}  // namespace

void InstallHandlers() {
  // A static 64 KiB stack, so a handler entered because the main stack overflowed still has room
  // to run.
  static std::array<char, 1 << 16> alternateStack;
  stack_t stack{};
  stack.ss_sp = alternateStack.data();
  stack.ss_size = alternateStack.size();
  if (::sigaltstack(&stack, nullptr) != 0) Log("no separate stack for fatal signals");

  struct sigaction fatal {};
  fatal.sa_handler = OnFatalSignal;
  fatal.sa_flags = SA_RESETHAND | SA_ONSTACK | SA_NODEFER;
  // Every other signal is blocked while the handler runs, so a second one cannot interrupt a
  // give-back halfway.
  sigfillset(&fatal.sa_mask);
  for (int signal : kFatal) ::sigaction(signal, &fatal, nullptr);

  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  for (int signal : kMeaningless) ::sigaction(signal, &ignore, nullptr);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) ::sigaction(signal, &ignore, nullptr);
}

void Arm(const RecordedOutput& recorded) {
  // An output already armed keeps its one slot when taken again.
  if (recorded.path.empty() || slotOf.count(recorded.identity)) return;
  std::size_t free = 0;
  while (free < kSlots && slots[free].armed.load()) ++free;
  if (free == kSlots) {
    Log(recorded.identity + ": no room to give it back on a crash; the record still has it");
    return;
  }
  Slot& slot = slots[free];
  // The mode file is the duty path with "_enable" appended: pwm2 gives pwm2_enable.
  const std::string enable = recorded.path + "_enable";
  slot.dutyFile = ::open(recorded.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
  slot.modeFile = ::open(enable.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
  if (slot.dutyFile < 0 || slot.modeFile < 0) {
    Log(recorded.identity + ": cannot open its files to give it back on a crash: " +
        std::strerror(errno) + "; the record still has it");
    if (slot.dutyFile >= 0) ::close(slot.dutyFile);
    if (slot.modeFile >= 0) ::close(slot.modeFile);
    slot.dutyFile = slot.modeFile = -1;
    return;
  }
  slot.dutyLength = Format(recorded.duty, slot.duty);
  slot.modeLength = Format(recorded.mode, slot.mode);
  // Set only once the descriptors and texts are complete.
  slot.armed.store(true, std::memory_order_release);
  slotOf[recorded.identity] = free;
}

void Disarm(const std::string& identity) {
  auto found = slotOf.find(identity);
  if (found == slotOf.end()) return;
  Slot& slot = slots[found->second];
  // Cleared before the descriptors close, so a signal arriving afterwards skips this slot rather
  // than writing to a closed or reused descriptor.
  slot.armed.store(false, std::memory_order_release);
  ::close(slot.dutyFile);
  ::close(slot.modeFile);
  slot.dutyFile = slot.modeFile = -1;
  slotOf.erase(found);
}

}  // namespace kelvaned::emergency
