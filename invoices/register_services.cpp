/*
 * Keeps the one program-wide services record in a function-local static. It also provides a guard
 * that swaps in an empty record and, when destroyed, restores the one it saved.
 */
#include "invoices/register_services.h"

namespace nq {

RegisterServices& registerServices()
{
    static RegisterServices services;
    return services;
}

ScopedRegisterServices::ScopedRegisterServices() : previous_(registerServices())
{
    registerServices() = RegisterServices{};
}

ScopedRegisterServices::~ScopedRegisterServices()
{
    registerServices() = previous_;
}

} // namespace nq
