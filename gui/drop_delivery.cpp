/*
 * Moves each drop into a heap record that travels through Tcl's idle queue as ClientData; the
 * callback takes ownership back, so it must run once per record.
 */
#include "gui/drop_delivery.h"

#include <memory>

namespace tessaly {
namespace {

struct pending_drop {
  drop_receiver receiver;
  file_flow flow;
  std::vector<std::string> files;
};

void deliver(ClientData data) {
  std::unique_ptr<pending_drop> drop(static_cast<pending_drop*>(data));
  drop->receiver(drop->flow, std::move(drop->files));
}

}  // namespace

void deliver_when_idle(const drop_receiver& receiver, file_flow flow,
                       std::vector<std::string> files) {
  Tcl_DoWhenIdle(deliver, new pending_drop{receiver, flow, std::move(files)});
}

}  // namespace tessaly
