#pragma once

#include <memory>

#include "platform/Registry.h"

namespace abouttest {

// The registry the test gives the program, for the test's lifetime.
class GivenHive {
 public:
  GivenHive() : hive_(std::make_shared<platform::RegistryHive>()) { platform::UseRegistryHive(hive_); }
  ~GivenHive() { platform::UseRegistryHive(nullptr); }
  GivenHive(const GivenHive&) = delete;
  GivenHive& operator=(const GivenHive&) = delete;

  platform::RegistryHive& operator*() { return *hive_; }
  platform::RegistryHive* operator->() { return hive_.get(); }

 private:
  std::shared_ptr<platform::RegistryHive> hive_;
};

}  // namespace abouttest
