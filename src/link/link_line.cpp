/*
 * Each accessor forwards to the port; with none it gives an empty name, speed 0, closed, and
 * attaches nothing.
 */
#include "link/link_line.h"

#include "link/trf_port.h"

std::string LinkLine::PortName() const { return port_ ? port_->Port() : std::string(); }

int LinkLine::BaudRate() const { return port_ ? port_->BaudRate() : 0; }

bool LinkLine::IsOpen() const { return port_ && port_->Connected(); }

void LinkLine::AttachReceiver(RxObserver* receiver) {
  if (port_) port_->AttachRxObserver(receiver);
}
