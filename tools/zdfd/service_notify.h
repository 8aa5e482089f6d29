// Tells the service manager (systemd, Type=notify) that the service is ready
// or stopping; nothing happens when it was not started by one.
#ifndef ZDFD_SERVICE_NOTIFY_H
#define ZDFD_SERVICE_NOTIFY_H

namespace zdfd {

void NotifyReady();
void NotifyStopping();

}  // namespace zdfd

#endif
