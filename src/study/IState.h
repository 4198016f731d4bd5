#pragma once
// The common type of the study run's states; the study manager holds exactly one at a time.
namespace Quovina::App::Study {

class IState {
public:
    virtual ~IState() = default;
};

}  // namespace Quovina::App::Study
