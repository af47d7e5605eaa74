// Stands in until the platform's real socket is linked; weak, so the real
// definition wins wherever it is present.
#include "platform/net/TcpSocket.h"

namespace plat {
__attribute__((weak)) std::unique_ptr<TcpSocket> TcpSocket::create(Runtime&) { return nullptr; }
}  // namespace plat
