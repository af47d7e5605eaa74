// The fuzz targets hand the transport an in-memory socket; the platform's
// real one is not built here.
#include "platform/net/TcpSocket.h"

namespace plat {
std::unique_ptr<TcpSocket> TcpSocket::create(Runtime&) { return nullptr; }
}  // namespace plat
