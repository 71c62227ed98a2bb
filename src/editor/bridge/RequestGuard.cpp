/*
 * Builds one host string from the port and holds both headers to it by exact comparison, so a
 * different spelling such as localhost is refused.
 */
#include "editor/bridge/RequestGuard.h"

#include <string>

namespace kavel
{

bool isFromOwnPage(const httplib::Request& request, int port)
{
    const std::string host = "127.0.0.1:" + std::to_string(port);
    if (request.remote_addr != "127.0.0.1") return false;
    if (request.get_header_value_count("Host") != 1 || request.get_header_value("Host") != host)
        return false;
    switch (request.get_header_value_count("Origin"))
    {
    case 0:
        return true;
    case 1:
        return request.get_header_value("Origin") == "http://" + host;
    default:
        return false;
    }
}

} // namespace kavel
