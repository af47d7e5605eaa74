#pragma once
// The Node peer runner now lives with the shared test helpers.
#include "support/NodePeer.h"
