// A console program has no service manager to tell that it is ready or
// stopping (systemd's notification has no Windows counterpart outside the
// service control manager, which runs services, not console programs): the
// log's "listening" and "stopping" lines are what there is.
#include "service_notify.h"

namespace zdfd {

void NotifyReady() {}
void NotifyStopping() {}

}  // namespace zdfd
