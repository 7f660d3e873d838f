// The cluster that all the tests of one test program share, started by CTest
// before them and stopped after them, with the shipped sample in a template
// database that each test copies into a database of its own; and a copy of
// its data from which a test that needs a cluster of its own makes one.
//
//   tralmona_test_cluster start <state file>   starts it and writes where it is
//   tralmona_test_cluster stop <state file>    stops and removes it
//
// Its guard waits for the process that ran `start`'s parent, CTest, so a run
// that is cut short leaves no server behind; `start` also stops the cluster
// of an earlier run that its state file still names.
#include <unistd.h>

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "tests/support/PgCluster.h"

namespace {

void Stop(const std::filesystem::path& state) {
  if (auto cluster = testsupport::PgCluster::Attach(state)) cluster->Remove();
  std::error_code ignored;
  std::filesystem::remove(state, ignored);
}

void Start(const std::filesystem::path& state) {
  Stop(state);
  if (!testsupport::PgCluster::ServerPrograms()) {
    std::cout << "The PostgreSQL server programs are not installed: the server's cases are skipped.\n";
    return;
  }
  testsupport::PgCluster cluster(getppid());
  cluster.CreateSampleTemplate();
  cluster.SaveAsTemplate();  // for the tests that need a cluster of their own, since they stop it
  cluster.WriteState(state);
  cluster.Keep();
  std::cout << "A cluster for the tests in " << cluster.SocketFolder() << ", port " << cluster.Port() << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc == 3 ? argv[1] : "";
  if (command != "start" && command != "stop") {
    std::cerr << "usage: tralmona_test_cluster start|stop <state file>\n";
    return 2;
  }
  try {
    command == "start" ? Start(argv[2]) : Stop(argv[2]);
    return 0;
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
}
