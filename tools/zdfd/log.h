// One line on standard error per request and per job, whole lines written at
// once so that the threads' lines never mix.
#ifndef ZDFD_LOG_H
#define ZDFD_LOG_H

#include <string>

#include "job.h"

namespace zdfd {

void LogLine(const std::string& line);
void LogRequest(unsigned long long id, const std::string& method, const std::string& target, unsigned status,
                const std::string& printer, const std::string& key, double seconds);
void LogJob(const std::string& printer, const std::string& kind, const std::string& key, const Answer& answer,
            double seconds);

}  // namespace zdfd

#endif
