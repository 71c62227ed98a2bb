#pragma once

// The product settings: one shared record, built on first use, read
// by the processor, the update check and the web editor.
// Plain C++ so that any target can link it.

#include <string>

struct ProductConfig
{
    std::string productName; // also the name of the per-user settings folder
    std::string vendor;
    std::string version;     // the installed version
    std::string envPrefix;   // prefix of the environment variables ("ORVOKAVEL")
    std::string webSite;     // the maker's web site, without a trailing "/"
    std::string manifestUrl; // the update manifest: webSite + "/orvokavel/version.json"
    std::string downloadUrl; // the download page: webSite + "/orvokavel/#download"
    std::string platform;    // "linux"
    std::string about;       // the editors' about text: what it is, who makes it, where
};

// The maker's web site: the one place its address is kept.
inline constexpr const char* kavelWebSite = "https://orvokavel.wendmoor.com";

// The record with the shipped values (independent of the shared one; tests
// and the update check take copies of it).
ProductConfig makeProductConfig();

// The shared record, built on the first call (thread-safe).
const ProductConfig& kavelProductConfig();
