// A firmware item, decoded from its description: argument 0 the id, 1 the name, 2 unused, 3 the
// current value or option index, then what its kind needs (see the derived classes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "hw/ArgumentReader.h"

template <class C>
class BasicBiosItem {
 public:
  using String = std::basic_string<C>;
  using Text = std::basic_string_view<C>;

  virtual ~BasicBiosItem() = default;
  virtual int Count() const { return 0; }
  virtual int CurrentIndex() const = 0;
  // Bits 20-23 of the id are 8.
  virtual bool TestFlags() const;
  // The base refuses the conversions with a message box naming the item.
  virtual bool IndexToRational(int index, double& numerator, double& denominator) const;
  virtual double IndexToValue(int index) const;
  virtual String IndexToString(int index) const;

  // Keeps a copy of the description and decodes it; false when it lacks what the kind needs.
  bool Init(const void* description, std::uint32_t size);
  String Name() const { return String(name_); }
  // AcpiGetItem / AcpiSetItem with this item's id; true when bit 0 of the answer is set. Set
  // stores the value in the item store: false when it was not kept (a read-only store, a store
  // changed behind the program's back), and the stored value is then the old one.
  bool Get(std::int32_t* value) const;
  [[nodiscard]] bool Set(std::int32_t value) const;
  std::uint32_t Id() const { return id_; }
  int Kind() const { return static_cast<int>((id_ >> 16) & 0xF); }

 protected:
  // Called with the arguments positioned on argument 1; steps over 1 (the name) and 2.
  virtual bool Parse(ArgumentReader& arguments);
  void Refuse(const char* operation) const;

 private:
  std::unique_ptr<std::byte[]> description_;  // kAcpiBufferSize bytes, zero after the copy
  std::uint32_t size_ = 0;
  std::uint32_t id_ = 0;
  Text name_;  // inside description_
};

using BiosItemA = BasicBiosItem<char>;

extern template class BasicBiosItem<char>;
