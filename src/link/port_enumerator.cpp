/*
 * Decides where port lists come from: a process-wide enumerator pointer, when set, replaces the
 * default system enumerator, which reads a sysfs tty tree, a by-id link folder and a colon list of
 * extra paths. The free functions all go through Current(), so SetPortEnumerator changes the
 * source for every caller at once. Plain lists are sorted and de-duplicated. Choice lists put
 * device names first and by-id links after them, and the configured port is added only when it
 * exists and is not listed. ScanPortNames flattens choices to paths, treats a throwing listing as
 * empty, and keeps one path per device.
 */
#include <atomic>
#include <cstdlib>
#include <filesystem>

#include "link/port_list.h"
#include "link/trf_port.h"

// Each sorted, de-duplicated path becomes a choice with an empty target, so its label shows no
// arrow.
std::vector<PortChoice> PortEnumerator::choices() {
  std::vector<std::string> list = ports();
  SortPortNames(list);
  std::vector<PortChoice> out;
  out.reserve(list.size());
  for (std::string& p : list) out.push_back({std::move(p), {}});
  return out;
}

namespace {

class SysfsPortEnumerator : public PortEnumerator {
 public:
  explicit SysfsPortEnumerator(PortSources sources) : sources_(std::move(sources)) {}

  std::vector<std::string> ports() override {
    std::vector<std::string> list = ListTtyPorts(sources_.sysClassTty, sources_.devDir);
    // Extra paths that exist are merged before the sort, so an extra path that is also a tty
    // device appears once.
    for (std::string& p : ExistingExtraPorts(Extra())) list.push_back(std::move(p));
    SortPortNames(list);
    return list;
  }

  std::vector<PortChoice> choices() override {
    std::vector<PortChoice> out = PortEnumerator::choices();
    for (PortChoice& link : ListByIdLinks(sources_.byIdDir)) out.push_back(std::move(link));
    return out;
  }

 protected:
  virtual std::string Extra() const { return sources_.extraPorts; }

 private:
  PortSources sources_;
};

// Reads KR5100SK_EXTRA_PORTS at each listing (tests and the demo set it late).
class SystemEnumerator : public SysfsPortEnumerator {
 public:
  SystemEnumerator() : SysfsPortEnumerator(PortSources{}) {}

 protected:
  std::string Extra() const override {
    const char* extra = std::getenv("KR5100SK_EXTRA_PORTS");
    return extra ? extra : "";
  }
};

// Null selects the system enumerator. The release store and acquire load let an enumerator set on
// one thread be seen fully built by another thread that lists ports.
std::atomic<PortEnumerator*> current{nullptr};

PortEnumerator& Current() {
  PortEnumerator* e = current.load(std::memory_order_acquire);
  return e ? *e : SystemPortEnumerator();
}

}  // namespace

std::unique_ptr<PortEnumerator> MakeSysfsPortEnumerator(PortSources sources) {
  return std::make_unique<SysfsPortEnumerator>(std::move(sources));
}

PortEnumerator& SystemPortEnumerator() {
  static SystemEnumerator system;
  return system;
}

void SetPortEnumerator(PortEnumerator* enumerator) {
  current.store(enumerator, std::memory_order_release);
}

void EnumComPorts(std::vector<std::string>& list) {
  list = Current().ports();
  SortPortNames(list);
}

std::vector<PortChoice> EnumPortChoices(const std::string& configured) {
  return WithConfiguredPort(Current().choices(), configured);
}

std::vector<std::string> ScanPortNames(PortEnumerator* enumerator, const std::string& configured) {
  std::vector<std::string> names;
  try {
    for (PortChoice& c : (enumerator ? *enumerator : Current()).choices())
      names.push_back(std::move(c.path));
  } catch (const std::exception&) {
    names.clear();  // an unreadable list counts as empty
  }
  std::error_code ec;
  if (!configured.empty() && std::filesystem::exists(configured, ec)) names.push_back(configured);
  return DistinctDevices(names);
}
