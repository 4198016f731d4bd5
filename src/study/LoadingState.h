#pragma once
// The state while a run starts, is restored or reloads after a mode change.
#include "platform/base/TypeName.h"
#include "study/IState.h"

namespace Quovina::App::Study {

class LoadingState : public IState {};

}  // namespace Quovina::App::Study

QVN_TYPE_NAME(Quovina::App::Study::LoadingState, "Quovina.App.Study.LoadingState");
