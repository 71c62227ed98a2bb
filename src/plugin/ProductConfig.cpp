#include "plugin/ProductConfig.h"

ProductConfig makeProductConfig()
{
    ProductConfig c;
    c.productName = "orvoKavel";
    c.vendor = "Wendmoor";
    c.version = "0.1.1";
    c.envPrefix = "ORVOKAVEL";
    c.webSite = kavelWebSite;
    c.manifestUrl = c.webSite + "/orvokavel/version.json";
    c.downloadUrl = c.webSite + "/orvokavel/#download";
    c.platform = "linux";
    return c;
}

const ProductConfig& kavelProductConfig()
{
    static const ProductConfig config = makeProductConfig();
    return config;
}
