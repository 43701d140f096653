#include "engine/web/HostLookup.h"

namespace engine::web {

// A page has no name resolution of its own: the browser resolves inside its requests.
struct HostLookup::Pending {};

HostLookup::HostLookup(std::string host)
    : m_Error("a browser page cannot resolve names (\"" + host + "\")") {}
HostLookup::HostLookup(HostLookup&&) noexcept = default;
HostLookup& HostLookup::operator=(HostLookup&&) noexcept = default;
HostLookup::~HostLookup() = default;

bool HostLookup::IsDone() {
  return true;
}

}  // namespace engine::web
