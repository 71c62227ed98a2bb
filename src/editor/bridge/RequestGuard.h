#pragma once

#include <httplib.h>

namespace kavel
{

// Whether a request can only have come from our own page, checked before any
// routing: the peer is this machine's 127.0.0.1; the Host header names exactly
// 127.0.0.1 and our port, which a page that reached us through a rebound DNS
// name cannot claim; and an Origin header, when the browser sends one, is
// exactly our own origin. Repeated Host or Origin headers fail.
bool isFromOwnPage(const httplib::Request& request, int port);

} // namespace kavel
