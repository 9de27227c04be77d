#include <atomic>
#include <cstdlib>

#include "link/port_list.h"
#include "link/trf_port.h"

namespace {

class SysfsPortEnumerator : public PortEnumerator {
 public:
  std::vector<std::string> ports() override {
    std::vector<std::string> list = ListTtyPorts();
    if (const char* extra = std::getenv("KR5100SK_EXTRA_PORTS")) {
      for (std::string& p : ExistingExtraPorts(extra)) list.push_back(std::move(p));
    }
    SortPortNames(list);
    return list;
  }
};

std::atomic<PortEnumerator*> current{nullptr};

}  // namespace

PortEnumerator& SystemPortEnumerator() {
  static SysfsPortEnumerator system;
  return system;
}

void SetPortEnumerator(PortEnumerator* enumerator) {
  current.store(enumerator, std::memory_order_release);
}

void EnumComPorts(std::vector<std::string>& list) {
  PortEnumerator* e = current.load(std::memory_order_acquire);
  list = (e ? *e : SystemPortEnumerator()).ports();
  SortPortNames(list);
}
