#pragma once

// Whether the web editor can run here, asked of the web view helper itself:
// it loads GTK and WebKitGTK by their versioned names and says whether they
// load. Doing it in a short-lived child keeps those libraries (and the threads
// they start) out of the host's process.

#include <chrono>
#include <string>

bool webViewHelperWorks(const std::string& helperPath,
                        std::chrono::milliseconds timeout = std::chrono::seconds(5));
