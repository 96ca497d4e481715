#pragma once
// Loopback sockets for tests of failing connections.

#include <vector>

namespace testing_support {

// A port on which nothing listens: bound once, then closed.
int UnusedPort();

// A listener whose accept queue is full and never drained: new connections hang in
// the handshake until the client gives up.
class FullBacklogListener {
 public:
  FullBacklogListener();
  ~FullBacklogListener();
  FullBacklogListener(const FullBacklogListener&) = delete;
  FullBacklogListener& operator=(const FullBacklogListener&) = delete;
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::vector<int> fillers_;
};

}  // namespace testing_support
