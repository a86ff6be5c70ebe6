// A run-time library opened by path; closed when the object goes away.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

class DynamicLibrary {
 public:
  DynamicLibrary() = default;
  // Opens the library at once; IsLoaded() and Error() tell how it went.
  explicit DynamicLibrary(const std::filesystem::path& path);
  ~DynamicLibrary();

  DynamicLibrary(DynamicLibrary&& other) noexcept;
  DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  bool IsLoaded() const { return handle_ != nullptr; }
  // Why the last open or lookup failed, in the loader's words; empty after success.
  const std::string& Error() const { return error_; }

  // The address of an exported symbol, or null when the library lacks it (or is not loaded).
  void* Symbol(const char* name);

  // The symbol as a function pointer of type F, or null.
  template <class F>
  F Function(const char* name) {
    return reinterpret_cast<F>(Symbol(name));
  }

  void Unload();
  // Leaves the library loaded for the rest of the process; this object no longer refers to it.
  void KeepLoaded() { handle_ = nullptr; }

 private:
  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace platform
