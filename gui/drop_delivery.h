// Hands a drop to its receiver once the event loop is next idle, so that the
// drag source hears at once that the drop was taken, before windows open.
// The platforms' drop files share it. UI thread only.
#pragma once

#include <string>
#include <vector>

#include "gui/file_drop.h"

namespace tessaly {

// The pending drop holds its own copy of `receiver`, so that the drop
// arrives even when the platform's hold on it has gone meanwhile.
void deliver_when_idle(const drop_receiver& receiver, file_flow flow,
                       std::vector<std::string> files);

}  // namespace tessaly
