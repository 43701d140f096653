// test_postgres_cluster start|stop STATEFILE: the PostgreSQL cluster a whole backend suite
// shares, started before its tests and stopped after them (ctest fixtures).
#include <cstdio>
#include <string>

#include "tests/support/TestDatabase.h"

int main(int argc, char** argv) {
  using namespace testing_support;
  const std::string command = argc == 3 ? argv[1] : "";
  if (command == "start") {
    // A cluster left by a run that never reached its stop is stopped and removed as the
    // adopted one goes, before its state file is written over.
    AdoptCluster(argv[2]);
    std::string error;
    // No fsync: a test cluster dies with its run; grants are still committed before replies.
    auto cluster = TestPostgres::Create({"fsync = off", "full_page_writes = off"}, error);
    if (!cluster || !WriteClusterState(*cluster, argv[2])) {
      std::fprintf(stderr, "test_postgres_cluster: %s\n", error.c_str());
      return 1;
    }
    cluster->Release();
    std::printf("PostgreSQL on 127.0.0.1:%d in %s\n", cluster->Port(), cluster->Dir().c_str());
    return 0;
  }
  if (command == "stop") {
    auto cluster = AdoptCluster(argv[2]);
    std::remove(argv[2]);
    return 0;  // the cluster is stopped and removed as `cluster` goes
  }
  std::fprintf(stderr, "usage: test_postgres_cluster start|stop STATEFILE\n");
  return 2;
}
