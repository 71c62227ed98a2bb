/*
 * Fills the product settings record from fixed text and hands out one shared copy of it.
 */
#include "plugin/ProductConfig.h"

ProductConfig makeProductConfig()
{
    ProductConfig c;
    c.productName = "orvoKavel";
    c.vendor = "Wendmoor";
    c.version = KAVEL_VERSION_TEXT;
    c.envPrefix = "ORVOKAVEL";
    c.webSite = kavelWebSite;
    // The addresses and the about text are joined from fields assigned above them, so those
    // assignments must come first.
    c.manifestUrl = c.webSite + "/orvokavel/version.json";
    c.downloadUrl = c.webSite + "/orvokavel/#download";
    c.platform = "linux";
    c.about = c.productName + " " + c.version + " by " + c.vendor +
              ": a tempo-synchronised time effect that plays your audio through patterns of "
              "repeats, speeds, reverse, tape stops, scratches, volume and filter shapes. " +
              c.webSite;
    return c;
}

const ProductConfig& kavelProductConfig()
{
    static const ProductConfig config = makeProductConfig();
    return config;
}
