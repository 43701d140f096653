#pragma once
// What the device knows about its own network without asking anyone: whether an interface
// is up that could reach the internet, and the addresses of its interfaces. Both read the
// interface list (getifaddrs), so neither waits on the network.
#include <string>
#include <vector>

namespace engine::web {

enum class Reachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

// An interface that is up and running with an address other than loopback counts; mobile
// data interfaces (names "rmnet…", "wwan…", "ccmni…") report carrier data.
Reachability InternetReachability();

enum class AddressFamily { IPv4, IPv6 };
// Addresses of the interfaces that are up, in the system's order, loopback excluded.
std::vector<std::string> InterfaceAddresses(AddressFamily family);

}  // namespace engine::web
