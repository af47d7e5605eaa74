#pragma once
// A mesh style with a program of its own: the standard textured one under
// another name, with one extra float per vertex. Batches apart from the
// standard ones, and as a mask it takes the stencil.

#include <memory>

#include "platform/display/MeshStyle.h"

namespace okey_test {

class ExtraFloatStyle : public plat::MeshStyle {
public:
    explicit ExtraFloatStyle(float value = 0.25f) : value_(value) {}
    std::shared_ptr<const plat::ShaderProgram> program(bool textured) const override {
        if (!textured) return plat::ShaderProgram::standard(false);
        static auto p = [] {
            auto s = std::make_shared<plat::ShaderProgram>(*plat::ShaderProgram::standard(true));
            s->name = "test.extra";
            s->extraAttributes = {{"aThreshold", 1}};
            return s;
        }();
        return p;
    }
    void writeExtra(int, float* out) const override { out[0] = value_; }

private:
    float value_;
};

}  // namespace okey_test
