/*
 * Holds the provider in a function-local static, built on first use, so it can be installed or
 * asked even during the static initialization of other files.
 */
#include "common/MainFormLink.h"

#include <utility>

namespace {
std::function<bool()>& HouseProjectModeProvider()
{
    static std::function<bool()> provider;
    return provider;
}
}  // namespace

bool MfHouseProjectMode()
{
    const auto& p = HouseProjectModeProvider();
    return p ? p() : false;
}

void SetMfHouseProjectModeProvider(std::function<bool()> provider) { HouseProjectModeProvider() = std::move(provider); }
