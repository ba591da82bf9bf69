// The SDK interface identifiers the harness asks for, for the build that opens the bundle and so has
// no wrapper (which defines them) linked in.

#include <pluginterfaces/base/coreiids.cpp>
#include <pluginterfaces/base/funknown.cpp>
#include <pluginterfaces/vst/ivstcomponent.h>

namespace Steinberg::Vst
{
DEF_CLASS_IID(IComponent)
} // namespace Steinberg::Vst
