#pragma once
// The GL driver's shared libraries stay loaded for the rest of the process
// once a context was made. SDL unloads the driver with its last GL window;
// the driver does not unload cleanly (what its globals held is stranded and
// a leak checker reports it as lost), and loading it again for the next
// window costs time for nothing.

namespace plat::gl {

// Marks every library loaded now as never to be unloaded. Called after a
// context is made, when the driver is in.
void keepDriverLoaded();

}  // namespace plat::gl
