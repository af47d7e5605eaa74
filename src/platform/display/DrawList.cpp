/*
 * Empties a finished draw list for reuse, estimates its draw calls and gathers the render targets
 * it samples.
 */
#include "platform/display/DrawList.h"

#include <algorithm>

#include "platform/display/FragmentFilter.h"

namespace plat {

void DrawList::clear() {
    vertices.clear();
    indices.clear();
    batches.clear();
    masks.clear();
    filters.clear();
    commands.clear();
    staging_.clear();
}

// Walks the commands once. A mask shape of 2 batches counts 2 when passed and 2 more at its
// MaskEnd.
int DrawList::drawCallCount() const {
    int n = 0;
    for (auto& c : commands) {
        switch (c.op) {
            case Op::Batch: ++n; break;
            case Op::MaskEnd: {
                // The mask shape is drawn again to take it out of the stencil.
                const DrawMask& m = masks[c.index];
                for (uint32_t i = m.firstCommand; i < m.endCommand; ++i)
                    if (commands[i].op == Op::Batch) ++n;
                break;
            }
            case Op::FilterEnd: {
                const DrawFilter& f = filters[c.index];
                // Glow counts as 4 draws; another kind, or a missing filter, counts as 1.
                n += f.filter && f.filter->kind() == FragmentFilter::Kind::Glow ? 4 : 1;
                break;
            }
            default: break;
        }
    }
    return n;
}

// Appends to out and skips targets already in it, so one vector can serve several lists.
void DrawList::collectRenderTargets(std::vector<Texture*>& out) const {
    for (auto& b : batches) {
        if (b.texture && b.texture->renderTarget() &&
            std::find(out.begin(), out.end(), b.texture.get()) == out.end())
            out.push_back(b.texture.get());
    }
}

}  // namespace plat
