#pragma once
// The base of the application's views: a layout group that is opened with
// data (set by its creator before it initialises) and tells listeners about
// every child given to addChild, just before the child goes in.

#include <nlohmann/json.hpp>

#include "platform/core/Signal.h"
#include "platform/ui/LayoutGroup.h"

namespace okey {

class LayoutGroupInject : public plat::ui::LayoutGroup {
public:
    LayoutGroupInject() = default;

    const nlohmann::json& injectedData() const { return injectedData_; }
    // Views that show the data again when it changes override this.
    virtual void setInjectedData(nlohmann::json data) { injectedData_ = std::move(data); }

    // Dispatched by addChild (not by addChildAt) before the child is added.
    plat::Signal<plat::DisplayObject&> addedChild;

protected:
    void onAddChild(plat::DisplayObject& child) override { addedChild.dispatch(child); }

private:
    nlohmann::json injectedData_;
};

}  // namespace okey
