#pragma once
// What the device knows about its own network without asking anyone: whether an interface
// is up that could reach the internet, and the addresses of its interfaces. Both read the
// interface list (getifaddrs), so neither waits on the network.
#include <functional>
#include <string>
#include <vector>

namespace engine::web {

enum class Reachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

// An interface that is up and running with an address other than loopback counts; mobile
// data interfaces (names "rmnet…", "wwan…", "ccmni…") report carrier data.
Reachability InternetReachability();

enum class AddressFamily { IPv4, IPv6 };
// Addresses of the interfaces that are up, in the system's order, loopback excluded; through
// the tap when one is set.
std::vector<std::string> InterfaceAddresses(AddressFamily family);
// Sees each answer and returns what the caller gets (a session recorder notes it, a replayer
// answers from its file; {} removes it).
using AddressTap =
    std::function<std::vector<std::string>(AddressFamily, std::vector<std::string> live)>;
void SetAddressTap(AddressTap tap);

}  // namespace engine::web
