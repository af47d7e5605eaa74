#pragma once
// A quad showing a texture, tinted by its colour (multiplied in). With a
// nine-slice grid (a rectangle in texture points) the corners keep their size
// and the edges and centre stretch when the image is sized.

#include <optional>

#include "platform/display/Quad.h"

namespace plat {

class Image : public Quad {
public:
    explicit Image(std::shared_ptr<Texture> texture);

    // Keeps the current size; call readjustSize() to take the texture's.
    void setTexture(std::shared_ptr<Texture> t) override;
    void readjustSize();

    const std::optional<Rect>& scale9Grid() const { return grid_; }
    void setScale9Grid(std::optional<Rect> grid);

    // With a grid, sizing changes the geometry (corners stay); without, it
    // scales like any object.
    void setWidth(float w) override;
    void setHeight(float h) override;

protected:
    void updateGeometry() const override;
    Rect vertexRect() const override;

private:
    std::optional<Rect> grid_;
};

}  // namespace plat
