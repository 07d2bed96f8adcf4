#include "platform/db/KeyDerivation.h"

#include "platform/system/SysUtils.h"

namespace
{
int GIterations = TKeyDerivation::DefaultIterations;
} // namespace

int TKeyDerivation::Iterations()
{
    return GIterations;
}

void TKeyDerivation::SetTestIterations(int AIterations)
{
    KQ_ASSERT(AIterations >= 0);
    GIterations = AIterations > 0 ? AIterations : DefaultIterations;
}
