#include "BundleInfo.h"

std::string BundleInfo::version()
{
    return SONARO_VERSION;
}
